/*
 * Cuts the text into lines and each line into words, numbering the lines as it goes, passed-over
 * ones included. The dwell is checked here, while the frequency is kept as written. The first line
 * that fits no entry ends the reading, and the result then has its number and problem but no
 * entries.
 */
#include "cli/frequency_list.h"

#include <algorithm>

#include "cli/arguments.h"

namespace vortak::cli {

namespace {

constexpr std::string_view blanks = " \t";

std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> found;
    std::size_t at = line.find_first_not_of(blanks);
    while (at != std::string_view::npos) {
        // A word that ends the line has no blank after it; min turns the npos into the line's
        // size.
        const std::size_t end = std::min(line.find_first_of(blanks, at), line.size());
        found.push_back(line.substr(at, end - at));
        at = line.find_first_not_of(blanks, end);
    }
    return found;
}

} // namespace

FrequencyList readFrequencyList(std::string_view text)
{
    FrequencyList list;
    int number = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        // After a last line without a newline this lies past the size, which ends the loop.
        start = end + 1;
        ++number;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const std::vector<std::string_view> parts = words(line);
        if (parts.empty() || parts[0].starts_with('#'))
            continue;
        // Empty both for no dwell and for an unreadable one, so the test below looks at the number
        // of words too.
        const auto dwell = parts.size() == 2 ? dwellValue(parts[1]) : std::nullopt;
        if (parts.size() > 2 || (parts.size() == 2 && !dwell))
            return {{},
                    number,
                    "\"" + std::string(line) +
                        "\" is not a frequency in kHz and, after it, a dwell in ms, 0 to "
                        "86400000"};
        list.entries.push_back({number, std::string(parts[0]), dwell});
    }
    return list;
}

} // namespace vortak::cli
