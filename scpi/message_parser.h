#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Reads one program message, a unit at a time: units are separated by ";",
// a unit is a header (a common "*IDN?" or mnemonics joined by ":", a leading
// ":" for the root, "?" for a query) and, after white space, parameters
// separated by ",". Only printable ASCII, blanks and tabs are taken; any
// other byte is an invalid character. Nothing here knows the commands.
namespace vortak::scpi {

struct ProgramUnit {
    bool common = false;            // "*IDN?": the mnemonic keeps its "*"
    bool rooted = false;            // began with ":"
    std::vector<std::string> nodes; // the mnemonics, upper-cased
    bool query = false;
    std::vector<std::string> parameters; // each as written, blanks around it trimmed
};

struct ParsedUnit {
    ProgramUnit unit;
    int error = 0;      // a command error; the rest of the message is then dropped
    std::string detail; // the text the error is about
};

class MessageParser {
public:
    explicit MessageParser(std::string message) : text(std::move(message)) {}

    // No unit is left.
    bool done() const;
    // The next unit; after an error, done() holds.
    ParsedUnit next();

private:
    std::string text;
    std::size_t position = 0;
};

// Whether the message asks something: a "?" outside quoted strings.
bool holdsQuery(std::string_view message);

// Longest mnemonic the standard allows.
inline constexpr std::size_t longestMnemonic = 12;

} // namespace vortak::scpi
