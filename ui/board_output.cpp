/*
 * Looks up the crystal kept for the board at the open port, and words the output line, its VCO
 * warning and its tooltip to match. boardSettingsFor reads the crystals file; the three text
 * functions only format its result. They recalculate nothing, so the ChipOutput passed in must
 * already be made from the same board's crystal.
 */
#include "ui/board_output.h"

#include "config/board_name.h"
#include "config/crystal_file.h"
#include "link/port_device.h"
#include "plan/number_text.h"
#include "ui/status_lines.h"

namespace vortak {

BoardSettings boardSettingsFor(const PortStatus& status)
{
    using State = PortStatus::State;
    // A stalled port still has its board; any other state but Open gives an empty board name.
    if ((status.state != State::Open && status.state != State::Stalled) || status.device.empty())
        return {};
    BoardSettings settings{keptBoardName(status.device, stableNameFor(status.device)), {}, {}};
    if (crystalFilePath().empty())
        return settings; // no place for the file, so no crystal is kept
    const auto crystals = readCrystalFile();
    if (!crystals.value) {
        settings.problem = crystals.problem;
        return settings;
    }
    // With no line for this board, crystal and problem both stay empty, and the output line reads
    // as for 20000 kHz without complaint.
    if (const auto line = lineOfBoard(*crystals.value, settings.board)) {
        settings.crystal = crystals.value->lines[*line].crystal;
        if (!settings.crystal)
            settings.problem = badLineText(*crystals.value, *line);
    }
    return settings;
}

std::string outputLineText(const ChipOutput& output, const BoardSettings& board)
{
    if (board.crystal)
        return "Output " + fixedText(output.clk2KHz, 3) + " kHz with this board's crystal " +
               kHzText(board.crystal->hertz) + " kHz";
    return "Output " + outputText(output) +
           (board.problem.empty() ? "" : " from 20000 kHz: this board's crystal is unreadable");
}

std::string vcoWarningText(const ChipOutput& output, const BoardSettings& board)
{
    // The sign picks the side: -1 gives "VCO below range".
    if (!board.crystal || output.vcoRangeCrossed == 0)
        return vcoRangeText(output);
    return output.vcoRangeCrossed < 0 ? "VCO below range" : "VCO above range";
}

std::string outputLineTip(const ChipOutput& output, const BoardSettings& board)
{
    if (!board.crystal)
        return board.problem;
    const std::string range = vcoRangeText(output);
    return outputText(output) + (range.empty() ? "" : "; " + range) + " from " + board.board +
           "'s crystal, " + crystalText(*board.crystal) + ", kept in " + crystalFilePath();
}

} // namespace vortak
