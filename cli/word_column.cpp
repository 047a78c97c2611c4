/*
 * Turns a text into programming words, one result per line of content. readWordColumn splits the
 * text, lets the first line of content decide whether there is a header, and reads the later lines
 * either whole or from the named columns; both ways end in wordFromHex or wordFromBytes. A line
 * that does not read is kept with its problem and reading goes on, whereas a header without usable
 * columns ends it. The pieces in between are views into the caller's text, which must stay alive
 * during the call.
 */
#include "cli/word_column.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

#include "cli/arguments.h"

namespace vortak::cli {

namespace {

// Holds no carriage return; readWordColumn removes that itself.
constexpr std::string_view blanks = " \t";

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    // A character that is not blank exists here, so the search from the end finds one too.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Each character of between separates by itself, and empty parts are kept: "60,,47" gives three
// parts at a comma.
std::vector<std::string_view> split(std::string_view text, std::string_view between)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // The <= lets the part after a final separator count even when it is empty; an empty text
    // gives one empty part.
    while (start <= text.size()) {
        // Without a further separator the end is the text's size, and start then passes it, which
        // ends the loop.
        const std::size_t end = std::min(text.find_first_of(between, start), text.size());
        parts.push_back(trimmed(text.substr(start, end - start)));
        start = end + 1;
    }
    return parts;
}

// The blanks and commas between bytes: no empty parts.
std::vector<std::string_view> tokens(std::string_view text)
{
    std::vector<std::string_view> parts = split(text, " \t,");
    // In "60, 88" the comma and the blank each separate and leave an empty part between them.
    std::erase_if(parts, [](std::string_view part) { return part.empty(); });
    return parts;
}

// "0x3C582F" (one to six digits after 0x), or "3c582f" (six digits): a
// shorter number without 0x is more likely a byte than a word.
std::optional<ProgrammingWord> wordFromHex(std::string_view text)
{
    const bool prefixed = text.starts_with("0x") || text.starts_with("0X");
    // from_chars does not accept the prefix itself in base 16.
    if (prefixed)
        text.remove_prefix(2);
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // Six digits at most keep the value within 24 bits. The check on end below refuses a number
    // followed by something else, such as 3C58ZZ.
    const bool digits = prefixed ? !text.empty() && text.size() <= 6 : text.size() == 6;
    if (!digits || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    // The highest byte comes first: 0x3C582F gives 60, 88 and 47, and 0x47 gives 0, 0 and 71.
    return ProgrammingWord{static_cast<std::uint8_t>(value >> 16),
                           static_cast<std::uint8_t>((value >> 8) & 0xFF),
                           static_cast<std::uint8_t>(value & 0xFF)};
}

std::optional<ProgrammingWord> wordFromBytes(const std::vector<std::string_view>& parts)
{
    // Needs three parts. wordIn counts them first, and wordInColumns comes here with the three
    // byte columns.
    std::uint8_t bytes[3];
    for (std::size_t i = 0; i < 3; ++i) {
        const auto byte = byteValue(parts[i]);
        if (!byte)
            return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(*byte);
    }
    return ProgrammingWord{bytes[0], bytes[1], bytes[2]};
}

std::optional<ProgrammingWord> wordIn(std::string_view text)
{
    // The number of parts picks the form; two, or more than three, are no word. A lone "60" goes
    // to the hexadecimal reader and fails for want of six digits.
    const std::vector<std::string_view> parts = tokens(text);
    if (parts.size() == 1)
        return wordFromHex(parts[0]);
    if (parts.size() == 3)
        return wordFromBytes(parts);
    return std::nullopt;
}

bool canBeWord(std::string_view line)
{
    // Looks at the characters alone: "999 999" passes and is later reported as a bad line, while
    // the y of "byte1" makes a header.
    return line.find_first_not_of("0123456789abcdefABCDEFxX ,\t") == std::string_view::npos;
}

// Where a header's words are: the column "word", or the columns byte1 to byte3.
struct Columns {
    std::vector<std::size_t> at; // one column or three
};

std::optional<Columns> columnsNamed(std::string_view header)
{
    std::vector<std::string> names;
    for (const std::string_view name : split(header, ",")) {
        std::string lower(name);
        // Names match in either case. Only A to Z are changed, whatever the locale.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
        names.push_back(lower);
    }
    const auto column = [&](const char* name) {
        // A name that is absent gives names.size(), which the tests below take as not found; of
        // two equal names the first counts.
        return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) -
                                        names.begin());
    };
    // A "word" column wins over byte columns in the same header.
    if (column("word") < names.size())
        return Columns{{column("word")}};
    // "khz,byte1,byte2,byte3" gives 1, 2 and 3. The columns may stand in another order, but none
    // may be missing.
    const Columns bytes{{column("byte1"), column("byte2"), column("byte3")}};
    if (std::all_of(bytes.at.begin(), bytes.at.end(),
                    [&](std::size_t at) { return at < names.size(); }))
        return bytes;
    return std::nullopt;
}

std::optional<ProgrammingWord> wordInColumns(std::string_view line, const Columns& columns)
{
    // Split at commas alone, with empty cells kept, so that positions agree with the header's.
    const std::vector<std::string_view> cells = split(line, ",");
    std::vector<std::string_view> parts;
    for (const std::size_t at : columns.at) {
        if (at >= cells.size())
            return std::nullopt;
        parts.push_back(cells[at]);
    }
    // A cell of the word column may hold either form, so "60 88 47" in one cell reads too.
    return parts.size() == 1 ? wordIn(parts[0]) : wordFromBytes(parts);
}

std::string problemOf(std::string_view line, const std::optional<Columns>& columns)
{
    return "\"" + std::string(line) + "\" is not a word: " +
           (columns && columns->at.size() == 3
                ? "its byte1, byte2 and byte3 are each 0 to 255, in decimal or after 0x"
                : "three bytes, 0 to 255 in decimal or after 0x, or the 24-bit word in "
                  "hexadecimal, such as 0x3C582F or 3c582f");
}

} // namespace

WordColumn readWordColumn(std::string_view text)
{
    WordColumn column;
    std::optional<Columns> columns;
    bool first = true;
    int number = 0;
    for (std::string_view line : split(text, "\n")) {
        // Counted before lines are skipped, so the number is the line's place in the text.
        ++number;
        // For lines ending in CR LF. The second trim takes blanks that stood before the carriage
        // return.
        if (line.ends_with('\r'))
            line = trimmed(line.substr(0, line.size() - 1));
        if (line.empty() || line.starts_with('#'))
            continue;
        // The exchange must stand first so that it runs for each line that gets here. Blank lines
        // and comments have been passed over by then, so a header may follow them; a later line of
        // such text is a bad line, not a header.
        if (std::exchange(first, false) && !canBeWord(line)) {
            columns = columnsNamed(line);
            if (!columns)
                return {{},
                        "the header \"" + std::string(line) +
                            "\" names no column of words: word, or byte1, byte2 and byte3"};
            continue;
        }
        const auto word = columns ? wordInColumns(line, *columns) : wordIn(line);
        // The problem is empty exactly when the line holds a word.
        column.lines.push_back({number, word, word ? std::string() : problemOf(line, columns)});
    }
    return column;
}

} // namespace vortak::cli
