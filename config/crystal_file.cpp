/*
 * Joins the crystal file's place, its reading and its parsed lines, and finds or quotes a line by
 * its index.
 */
#include "config/crystal_file.h"

#include "config/config_file.h"

namespace vortak {

std::string crystalFilePath() { return configFilePath("crystals", "crystals.txt"); }

Reading<CrystalFile> readCrystalFile()
{
    const auto file = readConfigFile(crystalFilePath(), "board crystals");
    if (!file.value)
        return {{}, file.problem};
    // The line end found is kept with the lines, because linesOf strips it and a rewrite needs it
    // again.
    return {CrystalFile{file.value->path, readCrystalLines(file.value->text),
                        std::string(lineEndOf(file.value->text))},
            {}};
}

std::optional<std::size_t> lineOfBoard(const CrystalFile& crystals, const std::string& board)
{
    for (std::size_t i = 0; i < crystals.lines.size(); ++i)
        if (crystals.lines[i].board == board)
            return i;
    return std::nullopt;
}

std::string badLineText(const CrystalFile& crystals, std::size_t line)
{
    // Indexes count from 0 and a reader's lines from 1. The index must be one of the file's lines,
    // as it is not checked here.
    return crystals.path + ":" + std::to_string(line + 1) + ": \"" + crystals.lines[line].text +
           "\": " + crystals.lines[line].problem;
}

} // namespace vortak
