#pragma once

#include <QObject>
#include <atomic>
#include <deque>
#include <memory>

#include "link/port_thread.h"
#include "link/qt_serial_library.h"
#include "scpi/server/board_port.h"

// The board on a serial port through the same link as the window and
// vortak-cli: the same frames, pauses, owed bytes and locks, on the same
// port worker as the window, on a thread of its own. Each frame is tried
// once, in the order asked; a stalled line costs the frames waiting their
// byte time-outs, and costs the clients nothing.
namespace vortak::scpi {

class SerialBoard final : public QObject, public BoardPort {
    Q_OBJECT
public:
    SerialBoard();
    ~SerialBoard() override;

    // Opens the port on the port's thread and waits for it, before serving:
    // false when it does not open; the reason is on standard error.
    bool open(const std::string& portName);
    // The device the port leads to, "/dev/ttyUSB0".
    std::string device() const { return deviceName; }

    void send(const FrameRequest& frame, std::function<void(FrameOutcome)> done) override;
    void reopen(std::function<void(bool open, const std::string& problem)> done) override;
    bool present() override;

private:
    void heard(const PortReport& report);

    QtSerialLibrary library;
    std::unique_ptr<UserMessages>
        messages; // for the window's openings, which the server never asks
    std::unique_ptr<PortThread> thread;
    // Set as the server ends: the frames still waiting for the port are let
    // go, so that the port's thread ends with the frame on the wire.
    std::shared_ptr<std::atomic<bool>> ending = std::make_shared<std::atomic<bool>>(false);
    std::string portName;
    std::string deviceName;
    PortStatus lastStatus;
    bool doubtToSay = false; // the opening found an earlier frame in doubt; no client told yet
    quint64 nextTicket = 1;
    std::deque<std::pair<quint64, std::function<void(FrameOutcome)>>> waiting;
    std::deque<std::function<void(bool, const std::string&)>> reopening;
};

} // namespace vortak::scpi
