#include "link/qt_serial_library.h"

#include <QSerialPort>
#include <algorithm>
#include <ostream>
#include <thread>
#include <utility>

#include "link/device_claim.h"
#include "link/frame_ledger.h"
#include "link/native_port.h"
#ifndef _WIN32
#include "link/native_port_unix.h"
#endif
#include "link/port_description.h"
#include "link/port_device.h"

namespace vortak {

namespace {

using Clock = std::chrono::steady_clock;

QSerialPort::Parity qtParity(Parity parity)
{
    switch (parity) {
    case Parity::Even:
        return QSerialPort::EvenParity;
    case Parity::Odd:
        return QSerialPort::OddParity;
    default:
        return QSerialPort::NoParity;
    }
}

void applyLineSettings(QSerialPort& port, const LineSettings& line)
{
    port.setBaudRate(line.baudRate);
    port.setDataBits(static_cast<QSerialPort::DataBits>(line.dataBits));
    port.setParity(qtParity(line.parity));
    port.setStopBits(line.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
}

// Why Qt could not open a device that exists and may be written to.
PortProblem openingProblem(const QSerialPort& port, const std::string& devicePath)
{
    switch (port.error()) {
    case QSerialPort::PermissionError:
        return heldPortProblem(devicePath); // held by another program, or not this user's
    case QSerialPort::DeviceNotFoundError:
        return {PortFault::NoSuchDevice};
    default:
        return {PortFault::NotASerialPort, FaultCase::Plain, port.errorString().toStdString()};
    }
}

PortStatus closedPort(std::string port, std::string device)
{
    PortStatus status;
    status.port = std::move(port);
    status.device = std::move(device);
    return status;
}

// "COM1" for a numbered port, else the name as typed into the COMx box.
std::string portShownAs(std::string_view portName)
{
    return isComNumber(portName) ? "COM" + std::string(portName) : std::string(portName);
}

// Qt takes a port name as text: a name that is not valid UTF-8 would be
// opened as another name than the one checked.
bool survivesQt(const std::string& path)
{
    return QString::fromStdString(path).toStdString() == path;
}

} // namespace

QtSerialLibrary::QtSerialLibrary(DiagnosticLines diagnostics, ProblemWords words,
                                 std::string programName)
    : diagnostics(std::move(diagnostics)), words(std::move(words)),
      programName(std::move(programName))
{
}

QtSerialLibrary::QtSerialLibrary(std::ostream& diagnostics, ProblemWords words,
                                 std::string programName)
    : QtSerialLibrary([&diagnostics](const std::string& line) { diagnostics << line << std::endl; },
                      std::move(words), std::move(programName))
{
}

QtSerialLibrary::~QtSerialLibrary() = default;

std::int16_t QtSerialLibrary::OPENCOM(std::string_view description)
{
    CLOSECOM();
    if (!survivesQt(std::string(description))) {
        status = closedPort(std::string(description), {});
        fail(PortStatus::State::None, {PortFault::BadName, FaultCase::NotUtf8});
        return 0;
    }
    const auto line = parsePortDescription(description);
    if (!line) {
        status = closedPort(std::string(description), {});
        fail(PortStatus::State::None, {PortFault::BadName, FaultCase::NotADescription});
        return 0;
    }
    const PortDevice device = locatePortDevice(line->portName);
    status = closedPort(portShownAs(line->portName), device.path);
    if (device.problem.any()) {
        fail(PortStatus::State::None, device.problem);
        return 0;
    }
    if (!survivesQt(device.path)) {
        fail(PortStatus::State::None, {PortFault::BadName, FaultCase::NotUtf8});
        return 0;
    }
    // Qt reads whatever it finds at its lock path, and would wait for ever
    // on a FIFO someone made there.
    if (const PortProblem lockPath = lockPathProblem(device.path); lockPath.any()) {
        fail(PortStatus::State::None, lockPath);
        return 0;
    }
    // Lock, then check, then configure: Qt applies the line settings as it
    // opens, so nothing touches a port another program holds.
    Claimed claimed = claimDevice(device.path);
    if (!claimed.claim) {
        fail(PortStatus::State::None, claimed.problem);
        return 0;
    }
    auto opened = std::make_unique<QSerialPort>();
    opened->setPortName(QString::fromStdString(device.path));
    applyLineSettings(*opened, *line);
    if (!native::open(*opened)) {
        fail(PortStatus::State::None, openingProblem(*opened, device.path));
        return 0;
    }
    if (!native::isTerminal(*opened)) {
        fail(PortStatus::State::None, {PortFault::NotASerialPort});
        return 0;
    }
    port = std::move(opened);
    claim = std::move(claimed.claim);
    status.state = PortStatus::State::Open;
    status.owedBytes = claimedDebtBytes();
    status.strangersFrame = claim->strangersFrame();
    if (const FrameDebt found = claim->debt(); found.handing)
        status.doubtFound = found;
    if (!claimed.notes.empty())
        say(claimed.notes);
    return 1;
}

void QtSerialLibrary::CLOSECOM()
{
    claim.reset(); // before the port: a clear record goes while the device is still held
    port.reset();
    if (status.state != PortStatus::State::Lost)
        status = {};
}

void QtSerialLibrary::TIMEOUTS(std::int16_t milliseconds)
{
    if (port)
        writeTimeout = std::chrono::milliseconds(std::max<std::int16_t>(milliseconds, 0));
}

void QtSerialLibrary::TIMEINIT() { native::prepareTimer(); }

void QtSerialLibrary::DTR(std::int16_t on)
{
    if (port)
        native::switchModemLine(*port, native::ModemLine::DTR, on != 0);
}

void QtSerialLibrary::RTS(std::int16_t on)
{
    if (port)
        native::switchModemLine(*port, native::ModemLine::RTS, on != 0);
}

ByteOutcome QtSerialLibrary::SENDBYTE(std::int16_t byte)
{
    if (!port)
        return ByteOutcome::NoPort;
    // The record says the byte is being handed over before it is, and moves
    // on the moment the driver has it: a program killed at any point leaves
    // a record that is right, or that says the board may have the byte.
    // Where the system keeps the write's end, the hand-off is armed first.
    const FrameDebt before = frameDebt();
    const FrameDebt taken = afterHandOff(before, static_cast<std::uint8_t>(byte));
    native::WriteEnd* end =
        claim && taken != before ? claim->beforeHandOff({before.frame, before.sent, 1}) : nullptr;
    if (taken != before)
        recordFrame(aboutToHand(before));
    bool handedOver = false;
    const auto sent = native::sendByte(
        *port, static_cast<std::uint8_t>(byte), writeTimeout,
        [&] {
            handedOver = true;
            if (taken != before)
                recordFrame(taken);
        },
        end);
    if (taken != before && (!handedOver || sent.outcome == native::SendResult::GivenUp))
        recordFrame(before); // never taken, or purged from the driver's queue: it never goes out
    return outcomeOf(sent);
}

std::optional<ByteOutcome> QtSerialLibrary::SENDFRAME(const std::array<std::uint8_t, 4>& frame)
{
    if (!port)
        return ByteOutcome::NoPort;
    const FrameDebt before = frameDebt();
    if (before != FrameDebt{frame, 0, false})
        return std::nullopt; // the frame's intent is not what the record says: byte by byte
#ifdef _WIN32
    // A driver with bytes still queued may take the frame's write a part at
    // a time, and its end tells how much only once it has ended: a program
    // killed meanwhile would leave a board that has part of it. Byte by byte,
    // each byte's end tells.
    if (!native::takesByteNow(*port))
        return std::nullopt;
#endif
    native::WriteEnd* end = claim ? claim->beforeHandOff({frame, 0, 4}) : nullptr;
    recordFrame(aboutToHandWhole(frame));
    int taken = 0;
    const auto sent = native::sendFrame(
        *port, frame, writeTimeout,
        [&](int count) {
            taken = count;
            recordFrame({frame, count, false});
        },
        end);
    if (taken == 0)
        recordFrame(before); // the driver took none of it: none of it goes out
    return outcomeOf(sent);
}

ByteOutcome QtSerialLibrary::outcomeOf(const native::SendResult& sent)
{
    switch (sent.outcome) {
    case native::SendResult::Sent:
        status.state = PortStatus::State::Open;
        status.problem = {};
        return ByteOutcome::Sent;
    case native::SendResult::Queued:
    case native::SendResult::GivenUp:
        if (status.state != PortStatus::State::Stalled)
            fail(PortStatus::State::Stalled,
                 {.fault = PortFault::Stalled,
                  .milliseconds = static_cast<int>(writeTimeout.count())});
        return sent.outcome == native::SendResult::Queued ? ByteOutcome::Queued
                                                          : ByteOutcome::GivenUp;
    default:
        loseThePort(sent.reason);
        return ByteOutcome::PortLost;
    }
}

void QtSerialLibrary::DELAY(double milliseconds)
{
    // A sleep may wake early: on Windows one of 1.99 ms is a 1 ms tick, and
    // sleep_until sleeps only once on a steady clock. So the monotonic clock
    // is read again after every wake, and each sleep rounded up to whole
    // milliseconds, which for the frames' whole-millisecond pauses costs Linux
    // nothing; TIMEINIT keeps the wakes prompt.
    const auto pause = std::chrono::duration<double, std::milli>(std::max(milliseconds, 0.0));
    const auto deadline = Clock::now() + std::chrono::ceil<Clock::duration>(pause);
    for (auto now = Clock::now(); now < deadline; now = Clock::now())
        std::this_thread::sleep_for(std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
}

PortStatus QtSerialLibrary::checkPort()
{
    if (port && native::hasGone(*port))
        loseThePort({}); // no reason: the device went away
    status.owedBytes = claimedDebtBytes();
    status.strangersFrame = claim && claim->strangersFrame();
    return status;
}

FrameDebt QtSerialLibrary::frameDebt() { return claim ? claim->debt() : FrameDebt{}; }

void QtSerialLibrary::recordFrame(const FrameDebt& debt)
{
    if (claim)
        claim->record(debt);
}

bool QtSerialLibrary::takesBytesNow() { return !port || native::takesByteNow(*port); }

int QtSerialLibrary::claimedDebtBytes() const
{
    const FrameDebt debt = claim ? claim->debt() : FrameDebt{};
    return debt.owesBytes() ? 4 - debt.sent : 0;
}

// A board unplugged has lost what it held of a cut frame: nothing is owed.
void QtSerialLibrary::loseThePort(std::string reason)
{
    fail(PortStatus::State::Lost, {PortFault::Lost, FaultCase::Plain, std::move(reason)});
    if (claim)
        claim->record({});
    claim.reset();
    port.reset();
}

void QtSerialLibrary::fail(PortStatus::State state, PortProblem problem)
{
    status.state = state;
    status.problem = std::move(problem);
    diagnostics(programName + ": " + words(status));
}

void QtSerialLibrary::say(const std::string& note)
{
    diagnostics(programName + ": " + portLabel(status) + ": " + note);
}

} // namespace vortak
