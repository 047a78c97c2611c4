/*
 * Settles which crystal a command calculates with, from the options, the board at the port and the
 * crystals file. outputCrystal makes the choice and pairs it with an exit status; sendingCrystal
 * passes on its frequency alone, and boardCrystalNote looks the board up afresh to word a remark.
 * The file is read again on each lookup, as nothing is kept between calls.
 */
#include "cli/board_crystals.h"

#include <iostream>

#include "cli/arguments.h"
#include "cli/port_problems.h"
#include "config/board_name.h"
#include "plan/number_text.h"
#include "plan/precise_plan.h"

namespace vortak::cli {

namespace {

void say(const std::string& problem) { std::cerr << "vortak-cli: " << problem << std::endl; }

} // namespace

std::optional<CrystalFile> readCrystals()
{
    auto file = readCrystalFile();
    if (!file.value)
        say(file.problem);
    return std::move(file.value);
}

std::optional<std::string> boardName(const std::string& port, bool sayWhyNot)
{
    const BoardName board = boardNameAt(port);
    if (!board.name && sayWhyNot)
        say("no board at " + port + ": " + problemText(board.problem));
    return board.name;
}

void noteBadLine(const CrystalFile& crystals, std::size_t line)
{
    say(badLineText(crystals, line));
}

OutputCrystal outputCrystal(const QCommandLineParser& options, AbsentBoard absent)
{
    if (options.isSet("port") && !portFrom(options, {})) // "--port COM3" on Linux
        return {std::nullopt, badUsage, false};
    // With LeftToTheOpening both options may stand together, and the next test then lets --ref win
    // without looking at the board.
    if (absent == AbsentBoard::Refused && options.isSet("port") && options.isSet("ref")) {
        refuse("--ref and --port both name the crystal: give one of them");
        return {std::nullopt, badUsage, false};
    }
    if (options.isSet("ref") || !options.isSet("port")) {
        const auto referenceHz = readReference(valueOf(options, "ref"));
        return {referenceHz, referenceHz ? done : badUsage, false};
    }
    const auto crystals = readCrystals();
    if (!crystals)
        return {std::nullopt, notRead, false};
    const auto board =
        boardName(options.value("port").toStdString(), absent == AbsentBoard::Refused);
    // A missing board is an error only for Refused, where boardName has just said why; otherwise
    // the default stands in and the status stays done.
    if (!board)
        return absent == AbsentBoard::Refused ? OutputCrystal{std::nullopt, portFailed, false}
                                              : OutputCrystal{defaultReferenceHz, done, false};
    const auto line = lineOfBoard(*crystals, *board);
    // A board with a line but no crystal on it ends in notRead, while a board with no line at all
    // gets the default below.
    if (line && !crystals->lines[*line].crystal) { // never the 20000 kHz over a doubt
        noteBadLine(*crystals, *line);
        return {std::nullopt, notRead, false};
    }
    if (!line)
        return {defaultReferenceHz, done, false};
    return {crystals->lines[*line].crystal->hertz, done, true};
}

std::optional<long long> sendingCrystal(const QCommandLineParser& options)
{
    return outputCrystal(options, AbsentBoard::LeftToTheOpening).hertz;
}

std::string boardCrystalNote(const QCommandLineParser& options, long long referenceHz)
{
    if (options.isSet("ref") || !options.isSet("port"))
        return {};
    const auto crystals = readCrystals();
    const auto board =
        crystals ? boardName(options.value("port").toStdString(), false) : std::nullopt;
    // Each step passes an empty result on, so an unreadable file or a missing board ends in an
    // empty note.
    const auto crystal = board ? crystalOf(crystals->lines, *board) : std::nullopt;
    // The frequency in use must equal the kept one, or the note would credit the board with a
    // crystal that was not used.
    if (!crystal || crystal->hertz != referenceHz)
        return {};
    return " with this board's crystal " + kHzText(crystal->hertz) + " kHz";
}

} // namespace vortak::cli
