/*
 * Words errors for the client and keeps them until they are read. push sends code and detail
 * through errorOf, which cuts and cleans the text once; next hands entries out oldest first, and
 * errorResponse adds the wording and the quotes. eventStatusBitOf goes by the code's range alone
 * and does not touch the queue.
 */
#include "scpi/error_queue.h"

namespace vortak::scpi {

namespace {

constexpr std::size_t longestDetail = 100;

std::string printable(std::string_view text)
{
    std::string kept(text.substr(0, longestDetail));
    for (char& c : kept)
        if (c < 0x20 || c > 0x7e)
            c = '?';
    return kept;
}

} // namespace

std::string_view errorMessage(int code)
{
    switch (code) {
    case code::none:
        return "No error";
    case code::invalidCharacter:
        return "Invalid character";
    case code::syntaxError:
        return "Syntax error";
    case code::invalidSeparator:
        return "Invalid separator";
    case code::dataTypeError:
        return "Data type error";
    case code::parameterNotAllowed:
        return "Parameter not allowed";
    case code::missingParameter:
        return "Missing parameter";
    case code::headerTooLong:
        return "Program mnemonic too long";
    case code::undefinedHeader:
        return "Undefined header";
    case code::invalidSuffix:
        return "Invalid suffix";
    case code::suffixNotAllowed:
        return "Suffix not allowed";
    case code::invalidCharacterData:
        return "Invalid character data";
    case code::initIgnored:
        return "Init ignored";
    case code::settingsConflict:
        return "Settings conflict";
    case code::outOfRange:
        return "Data out of range";
    case code::tooMuchData:
        return "Too much data";
    case code::illegalParameterValue:
        return "Illegal parameter value";
    case code::massStorageError:
        return "Mass storage error";
    case code::queueOverflow:
        return "Queue overflow";
    case code::vcoOutsideRange:
        return "VCO outside 55 to 400 MHz";
    case code::boardLost:
        return "Board lost";
    case code::lineStalled:
        return "Line stalled";
    case code::portNotOpen:
        return "Port not open";
    case code::earlierFrameInDoubt:
        return "Earlier frame in doubt";
    // A code without wording here still gives a well-formed response.
    default:
        return "Error";
    }
}

int eventStatusBitOf(int code)
{
    if (code <= -100 && code > -200)
        return 32;
    if (code <= -200 && code > -300)
        return 16;
    if (code <= -300 && code > -400)
        return 8;
    if (code <= -400 && code > -500)
        return 4;
    // 200 to 203 count as device errors; 100, the VCO warning, and 0 set no bit.
    return code >= 200 ? 8 : 0;
}

Error errorOf(int code, std::string_view detail) { return {code, printable(detail)}; }

std::string errorResponse(const Error& error)
{
    std::string inside(errorMessage(error.code));
    if (!error.detail.empty())
        inside += ";" + error.detail;
    std::string text = std::to_string(error.code) + ",\"";
    // Doubling is done on the joined text: the detail A"B under -113 comes out as -113,"Undefined
    // header;A""B".
    for (const char c : inside)
        text += c == '"' ? std::string("\"\"") : std::string(1, c);
    return text + "\"";
}

void ErrorQueue::push(int code, std::string_view detail)
{
    if (errors.size() >= capacity) {
        // The newest kept entry is given up along with the new one: at the 17th error the 15
        // oldest stay and the last place becomes -350, and further errors write the same there
        // again.
        errors.back() = {code::queueOverflow, {}};
        return;
    }
    errors.push_back(errorOf(code, detail));
}

Error ErrorQueue::next()
{
    if (errors.empty())
        return {};
    // Moved out before pop_front destroys the entry.
    Error oldest = std::move(errors.front());
    errors.pop_front();
    return oldest;
}

} // namespace vortak::scpi
