#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scpi/instrument.h"
#include "scpi/numeric_parameter.h"

// What the commands share: the replies they give and how they read their
// parameters, each mistake reported to the client's session.
namespace vortak::scpi {

inline const std::vector<Suffix> hertzSuffixes = {{"HZ", 0}, {"KHZ", 3}, {"MHZ", 6}, {"GHZ", 9}};
inline const std::vector<Suffix> secondSuffixes = {{"S", 3}, {"MS", 0}}; // to ms
inline constexpr long long longestDwellMs = 3'600'000;
// Why a command that would send a frame or change a setting is refused.
inline constexpr const char* sweepRunning = "a sweep or a list runs; ABORt first";
inline constexpr const char* notANumber = "9.91E+37"; // what nothing has set yet

Reply answer(std::string text);
// A string response: the text in double quotes, a double quote in it doubled.
std::string quoted(std::string_view text);
Reply answer(long long number);
Reply sendFrame(const FrameRequest& frame);
// An event register's value, the register cleared.
Reply readAndClear(int& event);

// The unit's parameters number `wanted`; otherwise says so and is false.
bool parameterCount(Session& session, const ProgramUnit& unit, std::size_t wanted);
// The unit's one parameter; otherwise the error is reported.
const std::string* onlyParameter(Session& session, const ProgramUnit& unit);

// A register's new value, NR1 0 to 32767.
std::optional<int> registerValue(Session& session, const std::string& text);

struct Bounds {
    long long lowest;
    long long highest;
    long long byDefault;
};

// A numeric parameter within the bounds, MINimum, MAXimum and DEFault
// standing for them; otherwise the error is reported.
std::optional<long long> valueWithin(Session& session, const std::string& text,
                                     const std::vector<Suffix>& suffixes, int bareScale,
                                     const Bounds& bounds);

// A string parameter's text, its quotes taken off; otherwise -104 is reported.
std::optional<std::string> stringOf(Session& session, const std::string& text);

std::optional<int> choiceOf(Session& session, const std::string& text,
                            const std::vector<std::string_view>& choices);

} // namespace vortak::scpi
