#pragma once

#include <QCommandLineParser>
#include <functional>
#include <optional>
#include <string>

#include "cli/plan_rows.h"

// A run of apply frames on one opening of the port, as list and sweep send
// them: each planned once it is due, a dwell after each before the next.
namespace vortak::cli {

struct RunFrame {
    PlanRow row;
    int dwellMs; // after its frame, before the next
};

struct FrameRun {
    long long count;
    std::function<RunFrame(long long index)> frameAt; // may warn as it plans
    std::function<void()> afterTheLast;               // once the last frame has gone
};

// Opens the port and sends the run's frames in turn, each frame's line
// ending with the board's crystal when crystalHz (what the frames' output is
// worked out from) is the one kept for it. A
// signal is heeded between frames only. Returns the exit status: done,
// portFailed (the port did not open, or a frame did not go out whole), or
// 128 + a signal's number.
int sendRun(const QCommandLineParser& options, const std::string& portName, long long crystalHz,
            const FrameRun& run);

} // namespace vortak::cli
