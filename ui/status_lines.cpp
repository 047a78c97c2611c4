/*
 * Words the chip's output and the port's state twice: in full for the window's lines, and shorter
 * as Spoken values. Nothing is kept between calls; the caller passes in what the status alone does
 * not tell, such as whether the board is behind or which VCO limit was crossed before. Where
 * several conditions hold at once, the first one tested picks the text, so the order of the tests
 * is their priority.
 */
#include "ui/status_lines.h"

#include "plan/number_text.h"

namespace vortak {

std::string outputText(const ChipOutput& output)
{
    // A negative error brings its own minus sign; zero and above get a plus, so 0 reads "+0 ppm".
    return fixedText(output.clk2KHz, 3) + " kHz, " + (output.errorPpm < 0 ? "" : "+") +
           std::to_string(output.errorPpm) + " ppm";
}

std::string vcoRangeText(const ChipOutput& output)
{
    // The sign of vcoRangeCrossed tells the side: negative is below the lowest frequency, positive
    // above the highest, and 0 gives an empty text.
    if (output.vcoRangeCrossed == 0)
        return {};
    const bool below = output.vcoRangeCrossed < 0;
    return "VCO " + fixedText(output.vcoKHz / 1000, 1) + " MHz, " + (below ? "below" : "above") +
           " the chip's " + fixedText((below ? lowestVcoKHz : highestVcoKHz) / 1000, 0) + " MHz";
}

namespace {

constexpr const char* heldAdapter = "a CH34x adapter is held without its port";

} // namespace

// The line comes in three pieces, with the port's name alone in the middle one, except when no
// port is open. The last piece stays empty for an open port with nothing to report.
PortLineText portLine(const PortStatus& status, bool boardBehind, bool settling, bool adapterHeld)
{
    using State = PortStatus::State;
    if (status.state == State::None)
        return {"No port open", {}, adapterHeld ? std::string(": ") + heldAdapter : ""};
    PortLineText line{
        "Port ", status.port + (namesItsDevice(status) ? "" : " " + status.device), {}};
    // A lost port outranks everything else, then a board that is behind. A stalled port that also
    // owes bytes shows the bytes, not the stall; spokenPortLine must keep the same order to agree
    // with this line.
    if (status.state == State::Lost && adapterHeld)
        line.after = std::string(" lost: ") + heldAdapter;
    else if (status.state == State::Lost)
        line.after = " lost: nothing is sent until a port option opens a port";
    else if (boardBehind)
        line.after = std::string(status.state == State::Stalled ? " stalled" : "") +
                     ": the board has not yet received the shown frequency";
    else if (status.owedBytes > 0)
        line.after = ": the board is owed " + std::to_string(status.owedBytes) +
                     (status.owedBytes == 1 ? " byte" : " bytes") + " of a frame cut short";
    else if (status.strangersFrame)
        line.after = ": the board may still hold part of another program's frame";
    else if (settling)
        line.after = ": finished a frame cut short; 600 ms of silence follow";
    else if (status.state == State::Stalled)
        line.after = " stalled: the last frame was cut short";
    else if (status.doubtFound)
        line.after = ": an earlier run's frame was in doubt; the board was settled first";
    return line;
}

std::string sentLine(const std::string& frame, const PortStatus& status, bool boardBehind)
{
    using State = PortStatus::State;
    if (status.state == State::None)
        return "no port open: " + frame + " went nowhere";
    if (status.state == State::Lost)
        return "port lost: " + frame + " went nowhere";
    // Empty while the board is behind, as the frame cannot yet be called sent; portLine tells of
    // the delay.
    return boardBehind ? std::string() : "sent " + frame;
}

} // namespace vortak

namespace vortak {

namespace {

// "15040.000" as "15040", "15020.400" as "15020.4": a zero said is time lost.
std::string shortNumber(double value, int decimals)
{
    std::string text = fixedText(value, decimals);
    // Without a decimal point the zeros belong to the number: "100" would be cut to "1".
    if (text.find('.') == std::string::npos)
        return text;
    // The point itself stops the search, so "15040.000" becomes "15040." and keeps the zero before
    // it.
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

bool noPort(PortStatus::State state)
{
    return state == PortStatus::State::None || state == PortStatus::State::Lost;
}

constexpr const char* notSent = "not sent: no port";

} // namespace

Spoken spokenOutput(const ChipOutput& output, PortStatus::State port)
{
    const std::string ppm =
        (output.errorPpm < 0 ? "" : "+") + std::to_string(output.errorPpm) + " ppm";
    const std::string words = shortNumber(output.clk2KHz, 3) + " kHz, " + ppm;
    // The failure goes in front of the figures, so it is heard first. Only the result for an open
    // port carries the ppm text again as a separate third value.
    if (noPort(port))
        return {std::string(notSent) + ", " + words, true};
    return {words, false, ppm};
}

Spoken spokenVcoRange(const ChipOutput& output, int crossedBefore)
{
    if (output.vcoRangeCrossed == 0)
        return {};
    // The flag is true only when the crossing differs from the previous one: going from 1 to -1
    // sets it, staying at 1 does not, though the words are returned both times.
    return {output.vcoRangeCrossed < 0 ? "VCO below range" : "VCO above range",
            output.vcoRangeCrossed != crossedBefore};
}

// Follows portLine's order of cases in fewer words, but leaves out an earlier run's doubt: such a
// port is spoken by its name alone. The flag is true for a held adapter, a lost port, a board that
// is behind and a stall.
Spoken spokenPortLine(const PortStatus& status, bool boardBehind, bool settling, bool adapterHeld)
{
    using State = PortStatus::State;
    const std::string held = adapterHeld ? ", a USB adapter held without its port" : "";
    if (status.state == State::None)
        return {"no port open" + held, adapterHeld};
    if (status.state == State::Lost)
        return {"port lost" + held, true};
    if (boardBehind)
        return {status.state == State::Stalled ? "line stalled, not sent yet" : "not sent yet",
                true};
    if (status.owedBytes > 0)
        return {"finishing a frame cut short", false};
    if (status.strangersFrame)
        return {"the board may hold part of another program's frame", false};
    if (settling)
        return {"finished a frame cut short", false};
    if (status.state == State::Stalled)
        return {"line stalled", true};
    return {"Port " + status.port, false};
}

Spoken spokenSent(const std::string& frame, const PortStatus& status, bool boardBehind)
{
    if (noPort(status.state))
        return {frame + " " + notSent, true};
    // An empty result, as in sentLine: spokenPortLine already says "not sent yet".
    if (boardBehind)
        return {};
    return {frame + " sent", false};
}

} // namespace vortak
