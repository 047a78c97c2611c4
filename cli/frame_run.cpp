/*
 * Sends a run's frames over one board link, each planned only after the dwell that follows the
 * frame before it.
 */
#include "cli/frame_run.h"

#include "cli/board_crystals.h"
#include "cli/board_link.h"
#include "cli/usage.h"

namespace vortak::cli {

int sendRun(const QCommandLineParser& options, const std::string& portName, long long crystalHz,
            const FrameRun& run)
{
    const std::string crystalNote = boardCrystalNote(options, crystalHz);
    BoardLink board(options.isSet("json"));
    if (!board.open(portName))
        return portFailed;
    int dwellMs = 0;
    for (long long index = 0; index < run.count; ++index) {
        // The first frame goes out at once, and the dwell of the last is not waited for.
        if (index > 0)
            board.dwell(dwellMs);
        if (const auto stopped = board.stopped())
            return *stopped;
        const RunFrame frame = run.frameAt(index);
        // When a frame fails and a stop was noted as well, the stop's status is returned instead
        // of portFailed.
        if (!board.apply(frame.row.report.word, frameLineOf(frame.row, crystalNote)))
            return board.stopped().value_or(portFailed);
        dwellMs = frame.dwellMs;
    }
    if (run.afterTheLast)
        run.afterTheLast();
    return board.stopped().value_or(done);
}

} // namespace vortak::cli
