#pragma once

#include <QCommandLineParser>
#include <optional>
#include <string>

// The board crystals as vortak-cli's commands meet them (board_crystal.h
// holds the file).
namespace vortak::cli {

// The reference --precise plans for: --ref when given; else the crystal kept
// for the board of --port, when it has one; else 20000 kHz. Empty, with the
// reason on standard error, when --ref cannot be used or the crystals
// cannot be read.
std::optional<long long> preciseReference(const QCommandLineParser& options);

// " with this board's crystal 19999.952 kHz" when the reference is the one
// kept for the board of --port (and --ref was not given); else empty.
std::string boardCrystalNote(const QCommandLineParser& options, long long referenceHz);

} // namespace vortak::cli
