#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

// A client's error queue: the oldest error first, at most `capacity` kept;
// when it is full the newest entry becomes -350, "Queue overflow".
namespace vortak::scpi {

// The codes the instrument reports. Negative ones are the standard's, the
// positive ones are the board's own.
namespace code {
inline constexpr int none = 0;
inline constexpr int invalidCharacter = -101;
inline constexpr int syntaxError = -102;
inline constexpr int invalidSeparator = -103;
inline constexpr int dataTypeError = -104;
inline constexpr int parameterNotAllowed = -108;
inline constexpr int missingParameter = -109;
inline constexpr int headerTooLong = -112;
inline constexpr int undefinedHeader = -113;
inline constexpr int invalidSuffix = -131;
inline constexpr int suffixNotAllowed = -138;
inline constexpr int invalidCharacterData = -141;
inline constexpr int initIgnored = -213;
inline constexpr int settingsConflict = -221;
inline constexpr int outOfRange = -222;
inline constexpr int tooMuchData = -223;
inline constexpr int illegalParameterValue = -224;
inline constexpr int massStorageError = -250; // the user's configuration not read or written
inline constexpr int queueOverflow = -350;
inline constexpr int vcoOutsideRange = 100; // a warning: the frame was sent
inline constexpr int boardLost = 200;
inline constexpr int lineStalled = 201;
inline constexpr int portNotOpen = 202;
inline constexpr int earlierFrameInDoubt = 203; // the frame went out, after the doubt was settled
} // namespace code

// The standard's wording of a code, "Undefined header".
std::string_view errorMessage(int code);

// The *ESR? bit an error sets: 32 command, 16 execution, 8 device-specific,
// 0 for a warning.
int eventStatusBitOf(int code);

// Errors -100 to -199: the message is not carried out past them.
inline bool isCommandError(int code) { return code <= -100 && code > -200; }

struct Error {
    int code = code::none;
    std::string detail; // printable ASCII only
};

// The error with its detail cut to 100 characters, anything but printable
// ASCII in it become '?'.
Error errorOf(int code, std::string_view detail);

// -113,"Undefined header;FREQX" as SYSTem:ERRor? answers: a string, a
// double quote in it doubled.
std::string errorResponse(const Error& error);

class ErrorQueue {
public:
    static constexpr std::size_t capacity = 16;

    // The detail is kept as errorOf keeps it.
    void push(int code, std::string_view detail = {});
    // The oldest error, taken out; 0,"No error" when there is none.
    Error next();
    bool empty() const { return errors.empty(); }
    std::size_t size() const { return errors.size(); }
    void clear() { errors.clear(); }

private:
    std::deque<Error> errors;
};

} // namespace vortak::scpi
