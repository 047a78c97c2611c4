/*
 * Keeps one board's memories and crystal in two configuration files that hold lines for several
 * boards. Each call reads its file anew, and the keeping calls pass the lines just read, with this
 * board's changed, to a writer for the whole file. Nothing is cached between calls, so the board's
 * name is the only state. A failed read stops a keeping call before it writes, which protects the
 * lines already there.
 */
#include "scpi/server/board_files.h"

#include "config/config_file.h"
#include "config/crystal_file.h"
#include "plan/number_text.h"
#include "scpi/memory_lines.h"

namespace vortak::scpi {

namespace {

struct MemoryFile {
    std::string path;
    std::vector<MemoryLine> lines;
    std::string lineEnd;
};

// The line end is taken from the text as read, so that keepMemories can write the file back in the
// same style.
Reading<MemoryFile> readMemoryFile()
{
    const auto file = readConfigFile(configFilePath("memories", "memories.txt"), "memories");
    if (!file.value)
        return {{}, file.problem};
    return {MemoryFile{file.value->path, readMemoryLines(file.value->text),
                       std::string(lineEndOf(file.value->text))},
            {}};
}

std::optional<StoreProblem> written(const std::string& path, const std::string& text)
{
    const ConfigWriting writing = writeConfigFile(path, text);
    return writing.written ? std::nullopt : std::optional(StoreProblem{writing.problem});
}

} // namespace

MemoriesRead BoardFiles::memories()
{
    const auto file = readMemoryFile();
    if (!file.value)
        return {{}, StoreProblem{file.problem}};
    MemoriesRead read = memoriesOf(file.value->lines, name);
    // The problem found in the lines does not name the file, so its path is put in front for the
    // person who has to mend it.
    if (read.problem)
        read.problem->why = file.value->path + ": " + read.problem->why;
    return read;
}

std::optional<StoreProblem> BoardFiles::keepMemories(const Memories& memories)
{
    const auto file = readMemoryFile();
    if (!file.value)
        return StoreProblem{file.problem};
    return written(file.value->path,
                   withMemories(file.value->lines, name, memories, file.value->lineEnd));
}

CrystalRead BoardFiles::crystal()
{
    if (crystalFilePath().empty())
        return {}; // no place for a user's configuration: none is kept, and keeping says why
    const auto file = readCrystalFile();
    if (!file.value)
        return {{}, StoreProblem{file.problem}};
    const auto line = lineOfBoard(*file.value, name);
    if (!line)
        return {};
    // A line that names the board but whose crystal could not be read is a problem, unlike a board
    // without a line, which simply has no crystal kept.
    const auto& crystal = file.value->lines[*line].crystal;
    if (!crystal)
        return {{}, StoreProblem{badLineText(*file.value, *line)}};
    return {crystal->hertz, {}};
}

std::optional<StoreProblem> BoardFiles::keepCrystal(std::optional<long long> hertz)
{
    const auto file = readCrystalFile();
    if (!file.value)
        return StoreProblem{file.problem};
    std::optional<BoardCrystal> crystal;
    if (hertz) {
        // The value goes through its text form and the reader, so a frequency the reader refuses
        // is reported here and the file stays untouched.
        const auto read = readBoardCrystal(kHzText(*hertz));
        if (!read.value)
            return StoreProblem{read.problem};
        crystal = read.value;
    }
    return written(file.value->path,
                   withCrystal(file.value->lines, name, crystal, file.value->lineEnd));
}

} // namespace vortak::scpi
