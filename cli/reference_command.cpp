// vortak-cli reference: each board's measured crystal in the user's
// configuration, kept with "reference BOARD KHZ" or "reference BOARD
// -2.4ppm", taken out with "reference BOARD --clear", listed with
// "reference"; --precise plans for it.
#include <iostream>

#include "cli/arguments.h"
#include "cli/board_crystals.h"
#include "cli/commands.h"
#include "cli/port_problems.h"
#include "cli/usage.h"
#include "config/board_crystal.h"
#include "config/board_name.h"
#include "config/config_file.h"
#include "config/crystal_file.h"
#include "plan/number_text.h"
#include "plan/precise_plan.h"

namespace vortak::cli {

namespace {

void say(const std::string& problem) { std::cerr << "vortak-cli: " << problem << std::endl; }

// The file's lines; none when it is not there yet. Empty, with the reason on
// standard error, when it cannot be read.
std::optional<CrystalFile> readCrystals()
{
    auto file = readCrystalFile();
    if (!file.value)
        say(file.problem);
    return std::move(file.value);
}

// The name the board at the port is kept under (see boardNameAt).
std::optional<std::string> boardName(const std::string& port, bool sayWhyNot = true)
{
    const BoardName board = boardNameAt(port);
    if (!board.name && sayWhyNot)
        say("no board at " + port + ": " + problemText(board.problem));
    return board.name;
}

void noteBadLine(const CrystalFile& crystals, std::size_t i) { say(badLineText(crystals, i)); }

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
    for (const CrystalLine& line : crystals->lines)
        if (line.board && line.crystal)
            std::cout << *line.board << " " << crystalText(*line.crystal) << "\n";
    std::cout << std::flush;
    return noteBadLines(*crystals) ? notRead : done;
}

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
    if (!crystal && !lineOfBoard(*crystals, *board)) {
        std::cout << "no crystal kept for " << *board << "\n";
        return done;
    }
    const ConfigWriting writing = writeConfigFile(
        crystals->path, withCrystal(crystals->lines, *board, crystal, crystals->lineEnd));
    if (!writing.written) {
        say(writing.problem);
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
    const bool clear = options.isSet("clear");
    if (arguments.isEmpty() && !clear)
        return listCrystals();
    if (clear && arguments.size() == 1)
        return keep(arguments[0].toStdString(), std::nullopt);
    if (!clear && arguments.size() == 2)
        return keep(arguments[0].toStdString(), arguments[1].toStdString());
    return refuse("reference takes BOARD KHZ, BOARD PPMppm, BOARD --clear, or nothing");
}

std::optional<long long> preciseReference(const QCommandLineParser& options)
{
    if (options.isSet("ref") || !options.isSet("port"))
        return readReference(valueOf(options, "ref"));
    const auto crystals = readCrystals();
    if (!crystals)
        return std::nullopt;
    const auto board = boardName(options.value("port").toStdString(), false);
    if (!board) // the port's own opening says why
        return defaultReferenceHz;
    const auto line = lineOfBoard(*crystals, *board);
    if (line && !crystals->lines[*line].crystal) { // never the 20000 kHz over a doubt
        noteBadLine(*crystals, *line);
        return std::nullopt;
    }
    return line ? crystals->lines[*line].crystal->hertz : defaultReferenceHz;
}

std::string boardCrystalNote(const QCommandLineParser& options, long long referenceHz)
{
    if (options.isSet("ref") || !options.isSet("port") || !options.isSet("precise"))
        return {};
    const auto crystals = readCrystals();
    const auto board =
        crystals ? boardName(options.value("port").toStdString(), false) : std::nullopt;
    const auto crystal = board ? crystalOf(crystals->lines, *board) : std::nullopt;
    if (!crystal || crystal->hertz != referenceHz)
        return {};
    return " with this board's crystal " + kHzText(crystal->hertz) + " kHz";
}

} // namespace vortak::cli
