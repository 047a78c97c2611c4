/*
 * Sends one frame at a time to the board and calls back before send returns, judging a frame that
 * failed by the port's state afterwards. open comes first, since it keeps the name that reopen
 * tries again.
 */
#include "scpi/server/serial_board.h"

#include <iostream>

#include "link/device_commands.h"
#include "link/port_selection.h"
#include "scpi/server/port_problems.h"

namespace vortak::scpi {

SerialBoard::SerialBoard() : port(std::cerr, problemLine, "vortak-scpi") {}

bool SerialBoard::open(const std::string& name)
{
    portName = name;
    const bool opened = openNamedPort(port, name);
    const PortStatus status = port.checkPort();
    deviceName = status.device.empty() ? name : status.device;
    return opened;
}

void SerialBoard::send(const FrameRequest& frame, std::function<void(FrameOutcome)> done)
{
    if (!present()) {
        done(FrameOutcome::Lost);
        return;
    }
    const bool whole =
        frame.kind == FrameKind::Apply ? sendApply(port, frame.word) : sendStore(port, frame.word);
    // A frame cut short is Stalled while the port still counts as present, and Lost once it does
    // not.
    if (whole)
        done(FrameOutcome::Whole);
    else
        done(present() ? FrameOutcome::Stalled : FrameOutcome::Lost);
}

bool SerialBoard::reopen(std::string& problem)
{
    if (present())
        return true;
    if (openNamedPort(port, portName))
        return true;
    problem = problemText(port.checkPort().problem);
    return false;
}

bool SerialBoard::present()
{
    // A stalled port is still open, so send tries the next frame on it and reopen leaves it alone.
    const PortStatus::State state = port.checkPort().state;
    return state == PortStatus::State::Open || state == PortStatus::State::Stalled;
}

} // namespace vortak::scpi
