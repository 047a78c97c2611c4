/*
 * Turns parameter text into checked values, and values into replies, for the commands. A reader
 * that fails reports one error to the session and returns an empty result, null or false, so its
 * caller has only to stop and must not report again. The parsing itself is left to the read
 * functions, which are not given the session; the errors they find are reported here.
 */
#include "scpi/command_support.h"

namespace vortak::scpi {

namespace {

constexpr int highestRegister = 32767; // the 16-bit registers keep bit 15 clear

} // namespace

Reply answer(std::string text)
{
    Reply reply;
    reply.response = std::move(text);
    return reply;
}
Reply answer(long long number) { return answer(std::to_string(number)); }

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::optional<std::string> stringOf(Session& session, const std::string& text)
{
    if (const auto read = readString(text))
        return read;
    session.report(code::dataTypeError, "not a string in quotes");
    return std::nullopt;
}

Reply sendFrame(const FrameRequest& frame)
{
    Reply reply;
    reply.frame = frame;
    return reply;
}

Reply readAndClear(int& event)
{
    // Copied before the clearing, since event refers to the register itself; a second read with no
    // new event between gives 0.
    const int value = event;
    event = 0;
    return answer(value);
}

bool parameterCount(Session& session, const ProgramUnit& unit, std::size_t wanted)
{
    if (unit.parameters.size() < wanted)
        session.report(code::missingParameter);
    else if (unit.parameters.size() > wanted)
        session.report(code::parameterNotAllowed);
    return unit.parameters.size() == wanted;
}

// The pointer leads into unit.parameters, so it holds only while the unit lives and its parameters
// stay unchanged. Null means the error is already reported.
const std::string* onlyParameter(Session& session, const ProgramUnit& unit)
{
    if (unit.parameters.empty())
        session.report(code::missingParameter);
    else if (unit.parameters.size() > 1)
        session.report(code::parameterNotAllowed);
    return unit.parameters.size() == 1 ? &unit.parameters[0] : nullptr;
}

std::optional<int> registerValue(Session& session, const std::string& text)
{
    // No suffixes are given, and a keyword such as MINimum is refused as a data type error,
    // because a register takes only a number.
    const NumericParameter value = readNumeric(text, {});
    if (value.error != 0 || value.keyword != Keyword::None) {
        session.report(value.error != 0 ? value.error : code::dataTypeError);
        return std::nullopt;
    }
    if (value.value < 0 || value.value > highestRegister) {
        session.report(code::outOfRange);
        return std::nullopt;
    }
    // The range check above has to come first: it makes the narrowing to int lossless.
    return static_cast<int>(value.value);
}

std::optional<long long> valueWithin(Session& session, const std::string& text,
                                     const std::vector<Suffix>& suffixes, int bareScale,
                                     const Bounds& bounds)
{
    const NumericParameter value = readNumeric(text, suffixes, bareScale);
    if (value.error != 0) {
        session.report(value.error);
        return std::nullopt;
    }
    // A keyword returns its bound at once, without the range check below, so the caller must give
    // a byDefault that is itself allowed.
    switch (value.keyword) {
    case Keyword::Minimum:
        return bounds.lowest;
    case Keyword::Maximum:
        return bounds.highest;
    case Keyword::Default:
        return bounds.byDefault;
    case Keyword::None:
        break;
    }
    // Both ends are allowed: with highest at 3600000, 3600000 passes and 3600001 is out of range.
    if (value.value < bounds.lowest || value.value > bounds.highest) {
        session.report(code::outOfRange);
        return std::nullopt;
    }
    return value.value;
}

std::optional<int> choiceOf(Session& session, const std::string& text,
                            const std::vector<std::string_view>& choices)
{
    const auto choice = readChoice(text, choices);
    if (!choice)
        session.report(code::invalidCharacterData);
    return choice;
}

} // namespace vortak::scpi
