/*
 * Keeps one slider frequency a board in a text file. Both lastSentTo and keepLastSent read the
 * whole file and parse it into lines; keepLastSent then puts the board's new line in and writes
 * everything back, so lines of other boards and comments survive.
 */
#include "config/last_sent.h"

#include "config/board_lines.h"
#include "config/config_file.h"
#include "plan/frequency_entry.h"
#include "plan/khz_number.h"

namespace vortak {

namespace {

constexpr int kHzPerStep = 20;

const char* const fileHeading =
    "# The frequency Vortak's window last sent to each board, in kHz, such as\n"
    "#   " VORTAK_EXAMPLE_BOARD " 15020\n"
    "# vortak --restore sends it again at start.\n";

// A slider frequency: 2000 to 120000 kHz, a whole number of 20 kHz steps.
std::optional<int> sliderKHz(std::string_view text)
{
    const auto number = readKHzNumber(text, "a frequency");
    // A slider step is 20000 Hz, so 15020 kHz passes as 751 steps, while 15010 kHz leaves 10000 Hz
    // over and is refused.
    if (!number.value || !number.value->hertz || *number.value->hertz % (kHzPerStep * 1000) != 0)
        return std::nullopt;
    const long long kHz = *number.value->hertz / 1000;
    // The range is checked on the long long, before the cast, so a huge number cannot wrap into a
    // valid int.
    if (kHz < frequencyAtPosition(lowestPosition) || kHz > frequencyAtPosition(highestPosition))
        return std::nullopt;
    return static_cast<int>(kHz);
}

LastSentLine lineOf(std::string_view raw)
{
    const BoardLineParts parts = boardLineParts(raw);
    if (parts.comment)
        return {std::nullopt, std::nullopt, std::string(raw), {}};
    const auto kHz = parts.board ? sliderKHz(parts.value) : std::nullopt;
    // A line of one word and a bad frequency end here alike; the board, where there is one, is
    // kept so that lastSentTo can report its line.
    if (!kHz)
        return {parts.board, std::nullopt, std::string(raw),
                "not a board and a slider frequency in kHz, such as \"" VORTAK_EXAMPLE_BOARD
                " 15020\""};
    return {parts.board, kHz, std::string(raw), {}};
}

} // namespace

std::string lastSentFilePath() { return configFilePath("last-sent", "last-sent.txt"); }

std::vector<LastSentLine> readLastSentLines(std::string_view text)
{
    std::vector<LastSentLine> lines;
    for (const std::string_view line : linesOf(text))
        lines.push_back(lineOf(line));
    return lines;
}

Reading<int> lastSentTo(const std::string& board)
{
    const auto file = readConfigFile(lastSentFilePath(), "last frequencies");
    if (!file.value)
        return {{}, file.problem};
    const std::vector<LastSentLine> lines = readLastSentLines(file.value->text);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].board == board) // a line it cannot read hides no other
            return {lines[i].kHz, lines[i].kHz
                                      ? std::string()
                                      : file.value->path + ":" + std::to_string(i + 1) + ": \"" +
                                            lines[i].text + "\": " + lines[i].problem};
    // Neither value nor problem: nothing is kept for this board, which is no failure.
    return {};
}

ConfigWriting keepLastSent(const std::string& board, int kHz)
{
    const auto file = readConfigFile(lastSentFilePath(), "last frequencies");
    // Stopping here protects a file that exists but cannot be read: going on would replace it with
    // this one board's line.
    if (!file.value)
        return {false, file.problem};
    const std::string text =
        withBoardValue(readLastSentLines(file.value->text), board, std::to_string(kHz), fileHeading,
                       lineEndOf(file.value->text));
    return writeConfigFile(file.value->path, text);
}

} // namespace vortak
