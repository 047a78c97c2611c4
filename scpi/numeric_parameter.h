#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A numeric parameter as the standard writes it: NR1 "15", NR2 "15.02",
// NR3 "1.502E+07", each with an optional unit suffix ("15.02 MHZ"), or one
// of the words MINimum, MAXimum and DEFault. Read exactly, in whole units of
// the caller's choosing, in every locale.
namespace vortak::scpi {

enum class Keyword { None, Minimum, Maximum, Default };

// A suffix the parameter may carry, and the power of ten it scales by to the
// caller's unit: for Hz, {"HZ", 0}, {"KHZ", 3}, {"MHZ", 6}.
struct Suffix {
    std::string_view name; // upper case
    int powerOfTen;
};

struct NumericParameter {
    Keyword keyword = Keyword::None;
    long long value = 0; // in the caller's unit, the nearest whole one (a half away from zero)
    int error = 0;       // why it cannot be read; 0 when it can
};

// `suffixes` empty: no suffix is taken. Without a suffix the value is in
// the caller's unit times 10^bareScale.
NumericParameter readNumeric(std::string_view text, const std::vector<Suffix>& suffixes,
                             int bareScale = 0);

// A character parameter: the index of the choice whose long or short form
// it is (each choice written as "SWEep"), empty when it is none of them.
std::optional<int> readChoice(std::string_view text, const std::vector<std::string_view>& choices);

// A string parameter, "ntsc" or 'ntsc', a quote doubled inside it standing
// for one: its text; empty when it is none.
std::optional<std::string> readString(std::string_view text);

// Whether an upper-cased word is the long or the short form of "FREQuency".
bool isFormOf(std::string_view word, std::string_view mnemonic);

} // namespace vortak::scpi
