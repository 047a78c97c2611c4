// vortak-cli reference: each board's measured crystal in the user's
// configuration, kept with "reference BOARD KHZ" or "reference BOARD
// -2.4ppm", taken out with "reference BOARD --clear", listed with
// "reference"; --precise plans for it.
#include <iostream>

#include "cli/arguments.h"
#include "cli/board_crystals.h"
#include "cli/commands.h"
#include "cli/usage.h"
#include "config/board_crystal.h"
#include "config/config_file.h"
#include "plan/number_text.h"
#include "plan/precise_plan.h"

namespace vortak::cli {

namespace {

// Goes through all the lines instead of stopping at the first bad one, so a single run names each
// of them.
bool noteBadLines(const CrystalFile& crystals)
{
    bool bad = false;
    for (std::size_t i = 0; i < crystals.lines.size(); ++i)
        if (!crystals.lines[i].problem.empty()) {
            noteBadLine(crystals, i);
            bad = true;
        }
    return bad;
}

int listCrystals()
{
    const auto crystals = readCrystals();
    if (!crystals)
        return notRead;
    // Comments and lines with a problem are passed over here; noteBadLines() names the latter
    // afterwards.
    for (const CrystalLine& line : crystals->lines)
        if (line.board && line.crystal)
            std::cout << *line.board << " " << crystalText(*line.crystal) << "\n";
    std::cout << std::flush;
    return noteBadLines(*crystals) ? notRead : done;
}

// Keeps a crystal for the port's board, or clears it when no crystal argument is given. The value
// is checked before the board is looked up or the file read, so a mistyped one is refused first.
int keep(const std::string& port, const std::optional<std::string>& crystalArgument)
{
    std::optional<BoardCrystal> crystal;
    if (crystalArgument) {
        const auto reading = readBoardCrystal(*crystalArgument);
        if (!reading.value)
            return refuseValue(reading.problem);
        crystal = reading.value;
    }
    const auto board = boardName(port);
    if (!board)
        return portFailed;
    const auto crystals = readCrystals();
    if (!crystals)
        return notRead;
    // Clearing what is not there succeeds without writing the file. The test is for the board's
    // line, not for a readable crystal, so a line whose crystal cannot be read still goes on to
    // the write.
    if (!crystal && !lineOfBoard(*crystals, *board)) {
        std::cout << "no crystal kept for " << *board << "\n";
        return done;
    }
    // An empty crystal is what asks withCrystal() to take the board out.
    const ConfigWriting writing = writeConfigFile(
        crystals->path, withCrystal(crystals->lines, *board, crystal, crystals->lineEnd));
    if (!writing.written) {
        std::cerr << "vortak-cli: " << writing.problem << std::endl;
        return notWritten;
    }
    if (crystal)
        std::cout << *board << ": crystal " << crystalText(*crystal) << ", kept in "
                  << crystals->path << "\n";
    else
        std::cout << *board << ": crystal cleared from " << crystals->path << "\n";
    return done;
}

} // namespace

int reference(const QCommandLineParser& options, const QStringList& arguments)
{
    // Counted together with the arguments: --clear without a board is refused, not taken as a
    // request for the list, and so is --clear beside a value.
    const bool clear = options.isSet("clear");
    if (arguments.isEmpty() && !clear)
        return listCrystals();
    if (clear && arguments.size() == 1)
        return keep(arguments[0].toStdString(), std::nullopt);
    if (!clear && arguments.size() == 2)
        return keep(arguments[0].toStdString(), arguments[1].toStdString());
    return refuse("reference takes BOARD KHZ, BOARD PPMppm, BOARD --clear, or nothing");
}

} // namespace vortak::cli
