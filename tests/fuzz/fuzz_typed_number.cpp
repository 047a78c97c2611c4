// The typed-frequency reader against a reference built on strtod in the C
// locale: both must read every text as the same double, and every double
// must give a slider position in range.
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "plan/frequency_entry.h"

namespace {

// What the reader promises, spelt out with strtod: blanks and tabs dropped,
// the text cut where it leaves the characters of a decimal number (so that
// strtod sees no hexadecimal, "inf" or "nan"), and a number beyond the range
// of a double read as the largest one of its sign.
double reference(const std::string& text)
{
    std::string number;
    for (const char c : text) {
        if (c == ' ' || c == '\t')
            continue;
        if (std::string_view("0123456789+-.eE").find(c) == std::string_view::npos)
            break;
        number += c;
    }
    const double value = std::strtod(number.c_str(), nullptr);
    if (std::isinf(value))
        return std::copysign(std::numeric_limits<double>::max(), value);
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::setlocale(LC_ALL, "C");
    const std::string text(reinterpret_cast<const char*>(data), size);
    const double read = vortak::readTypedNumber(text);
    const double expected = reference(text);
    if (read != expected && !(std::isnan(read) && std::isnan(expected)))
        std::abort();
    const int position = vortak::sliderPositionFor(read);
    if (position < vortak::lowestPosition || position > vortak::highestPosition)
        std::abort();
    return 0;
}
