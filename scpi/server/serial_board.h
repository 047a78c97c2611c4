#pragma once

#include "link/qt_serial_library.h"
#include "scpi/server/board_port.h"

// The board on a serial port through the same link as the window and
// vortak-cli: the same frames, pauses, owed bytes and locks. Each frame is
// tried once; a stalled line costs at most its byte time-outs.
namespace vortak::scpi {

class SerialBoard final : public BoardPort {
public:
    SerialBoard();

    // False when the port does not open; the reason is on standard error.
    bool open(const std::string& portName);
    // The device the port leads to, "/dev/ttyUSB0".
    std::string device() const { return deviceName; }

    void send(const FrameRequest& frame, std::function<void(FrameOutcome)> done) override;
    bool reopen(std::string& problem) override;
    bool present() override;

private:
    QtSerialLibrary port;
    std::string portName;
    std::string deviceName;
};

} // namespace vortak::scpi
