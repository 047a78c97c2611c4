/*
 * Turns the text of the memories file into one record per line, those records into the registers
 * of one board, and registers back into text. Each record keeps the row as it stood beside what
 * was read from it, so withMemories can write other boards' lines and comments back untouched. A
 * line that cannot be read carries its problem along and fails only the board it belongs to.
 * readRegister and lineOf are the two directions of the same format and have to change together.
 */
#include "scpi/memory_lines.h"

#include "plan/khz_number.h"
#include "plan/number_text.h"

namespace vortak::scpi {

namespace {

constexpr std::size_t longestName = 12;
constexpr const char* nothing = "-";

// The words are views into the line, so they last no longer than its text. Runs of blanks, and
// blanks at either end, give no empty words.
std::vector<std::string_view> wordsOf(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The register a line of words holds, or why it holds none.
std::string readRegister(const std::vector<std::string_view>& words, MemoryLine& line)
{
    if (words.size() < 4 || words.size() > 5)
        return "not a board, a register, a frequency in kHz and GRID or PREC, then a name";
    const std::string_view memory = words[1];
    // One character exactly, so "03" and "10" are refused, and the subtraction below gives the
    // register: '3' - '0' is 3.
    if (memory.size() != 1 || memory[0] < '0' + firstMemory || memory[0] > '0' + lastMemory)
        return "the register is not 1 to 9";
    line.memory = memory[0] - '0';
    if (words.size() == 5) {
        if (!isMemoryName(words[4]))
            return "the name is not 1 to 12 letters, digits and _, starting with a letter";
        line.contents.name = words[4];
    }
    // The name has been read by now, because a line with "-" in both columns is only good if it
    // has one. An empty text means no problem.
    if (words[2] == nothing && words[3] == nothing)
        return line.contents.name.empty() ? "the register holds neither a frequency nor a name"
                                          : "";
    const Reading<long long> hertz = readWholeHertz(words[2], "a frequency");
    if (!hertz.value)
        return hertz.problem;
    if (words[3] != "GRID" && words[3] != "PREC")
        return "the resolution is not GRID or PREC";
    line.contents.state = Memory{*hertz.value, words[3] == "PREC"};
    return {};
}

std::string lineOf(const std::string& board, int memory, const MemoryRegister& contents)
{
    std::string line = board + " " + std::to_string(memory) + " ";
    if (contents.state)
        line += kHzText(contents.state->hertz) + (contents.state->precise ? " PREC" : " GRID");
    else
        line += std::string(nothing) + " " + nothing;
    return contents.name.empty() ? line : line + " " + contents.name;
}

// Such a register must not be written: its line would be "- -" without a name, which readRegister
// refuses, and memoriesOf would then give none of the board's registers.
bool isEmpty(const MemoryRegister& contents) { return !contents.state && contents.name.empty(); }

} // namespace

bool isMemoryName(std::string_view name)
{
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (name.empty() || name.size() > longestName || !letter(name[0]))
        return false;
    for (const char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '_')
            return false;
    return true;
}

std::vector<MemoryLine> readMemoryLines(std::string_view text)
{
    std::vector<MemoryLine> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // Without a further "\n" the end is the text's size, so a last line without one is still
        // read. For "a\nb" the rows end at 1 and 3; a "\n" at the very end adds no empty row.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view row = text.substr(start, end - start);
        if (row.ends_with('\r'))
            row.remove_suffix(1);
        start = end + 1;
        MemoryLine line;
        line.text = row;
        const auto words = wordsOf(row);
        if (!words.empty() && !words[0].starts_with('#')) {
            // Set before the rest is read, so that a bad line still counts as its board's.
            line.board = words[0];
            line.problem = readRegister(words, line);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

MemoriesRead memoriesOf(const std::vector<MemoryLine>& lines, const std::string& board)
{
    MemoriesRead read;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const MemoryLine& line = lines[i];
        if (line.board != board)
            continue;
        // The number counts comments and blank lines too, so it matches what an editor shows.
        if (!line.problem.empty())
            return {{}, StoreProblem{"line " + std::to_string(i + 1) + ": " + line.problem}};
        // When two lines give the same register, the later one wins.
        read.memories[line.memory] = line.contents;
    }
    return read;
}

std::string withMemories(const std::vector<MemoryLine>& lines, const std::string& board,
                         const Memories& memories, std::string_view lineEnd)
{
    std::string kept;
    if (lines.empty())
        kept = std::string("# vortak-scpi's memories (*SAV 1 to 9): a board, a register, the "
                           "frequency in kHz,") +
               std::string(lineEnd) + "# GRID or PREC, then the register's name" +
               std::string(lineEnd);
    std::string boardLines;
    for (const auto& [memory, contents] : memories)
        if (!isEmpty(contents))
            boardLines += lineOf(board, memory, contents) + std::string(lineEnd);
    bool placed = false;
    for (const MemoryLine& line : lines) {
        // The first of the board's lines gives way to the whole block and the rest are dropped.
        // Lines A1, B1, A2 with registers 1 and 3 kept for A become A1, A3, B1; with none kept,
        // only B1 is left.
        if (line.board == board) {
            if (!placed)
                kept += boardLines;
            placed = true;
            continue;
        }
        kept += line.text + std::string(lineEnd);
    }
    return placed ? kept : kept + boardLines;
}

} // namespace vortak::scpi
