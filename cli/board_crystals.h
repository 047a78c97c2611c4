#pragma once

#include <QCommandLineParser>
#include <cstddef>
#include <optional>
#include <string>

#include "cli/usage.h"
#include "config/crystal_file.h"

// The board crystals as vortak-cli's commands meet them (config/ holds the
// file and its lines).
namespace vortak::cli {

// The crystals file; nothing, with the reason on standard error, when it
// cannot be read.
std::optional<CrystalFile> readCrystals();

// The name the board at the port is kept under (see boardNameAt); nothing,
// with the reason on standard error when sayWhyNot, when no board is there.
std::optional<std::string> boardName(const std::string& port, bool sayWhyNot = true);

// Names a line that holds no crystal on standard error.
void noteBadLine(const CrystalFile& crystals, std::size_t line);

// What a command does when --port names no board there: plan, decode and
// plot refuse, as they would report the output for a crystal nobody meant;
// set, sweep and list leave it to the port's own opening, which says why.
enum class AbsentBoard { Refused, LeftToTheOpening };

// The crystal the chip's output is worked out from: --ref when given; else
// the crystal kept for the board of --port, when it has one; else 20000 kHz.
struct OutputCrystal {
    std::optional<long long> hertz; // empty when it cannot be told; the reason
                                    // is then on standard error
    int failure = done;             // the exit status then
    bool boards = false;            // the crystal kept for the board of --port
};

OutputCrystal outputCrystal(const QCommandLineParser& options, AbsentBoard absent);

// As outputCrystal for set, sweep and list, with the board's opening to come:
// the crystal --precise plans for, and the one the grid's output is reported
// from (the grid's word stays the window's). Empty when --ref cannot be used
// or the crystals cannot be read.
std::optional<long long> sendingCrystal(const QCommandLineParser& options);

// " with this board's crystal 19999.952 kHz" when the crystal is the one
// kept for the board of --port (and --ref was not given); else empty.
std::string boardCrystalNote(const QCommandLineParser& options, long long referenceHz);

} // namespace vortak::cli
