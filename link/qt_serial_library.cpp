#include "link/qt_serial_library.h"

#include <QSerialPort>
#include <algorithm>
#include <ostream>
#include <thread>

#include "link/native_port.h"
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
std::string openingProblem(const QSerialPort& port)
{
    switch (port.error()) {
    case QSerialPort::PermissionError:
        return "in use by another program";
    case QSerialPort::DeviceNotFoundError:
        return "no such device";
    default:
        return "not a serial port (" + port.errorString().toStdString() + ")";
    }
}

} // namespace

QtSerialLibrary::QtSerialLibrary(std::ostream& diagnostics) : diagnostics(diagnostics) {}

QtSerialLibrary::~QtSerialLibrary() = default;

std::int16_t QtSerialLibrary::OPENCOM(std::string_view description)
{
    CLOSECOM();
    const auto line = parsePortDescription(description);
    if (!line) {
        report(std::string(description), "not a port description");
        return 0;
    }
    const PortDevice device = locatePortDevice(line->portName);
    const std::string label = "COM" + line->portName + " (" + device.shownName + ")";
    if (!device.problem.empty()) {
        report(label, device.problem);
        return 0;
    }
    auto opened = std::make_unique<QSerialPort>();
    opened->setPortName(QString::fromStdString(device.openPath));
    applyLineSettings(*opened, *line);
    if (!opened->open(QIODevice::WriteOnly)) {
        report(label, openingProblem(*opened));
        return 0;
    }
    if (!native::isTerminal(*opened)) {
        report(label, "not a serial port");
        return 0;
    }
    port = std::move(opened);
    portLabel = label;
    return 1;
}

void QtSerialLibrary::CLOSECOM() { port.reset(); }

void QtSerialLibrary::TIMEOUTS(std::int16_t milliseconds)
{
    if (port)
        writeTimeout = std::chrono::milliseconds(std::max<std::int16_t>(milliseconds, 0));
}

void QtSerialLibrary::TIMEINIT() { native::prepareTimer(); }

void QtSerialLibrary::DTR(std::int16_t on) { switchLine(&QSerialPort::setDataTerminalReady, on); }

void QtSerialLibrary::RTS(std::int16_t on) { switchLine(&QSerialPort::setRequestToSend, on); }

void QtSerialLibrary::switchLine(bool (QSerialPort::*setLine)(bool), std::int16_t on)
{
    if (!port)
        return;
    (port.get()->*setLine)(on != 0);
    port->clearError(); // Qt's error is sticky; a pseudo-terminal has no modem lines
}

void QtSerialLibrary::SENDBYTE(std::int16_t byte)
{
    if (!port)
        return;
    const auto sent = native::sendByte(*port, static_cast<std::uint8_t>(byte), writeTimeout);
    if (sent.outcome != native::SendResult::PortLost)
        return;
    report(portLabel, "lost (" + sent.reason +
                          "); nothing more is sent until a port option opens a port again");
    CLOSECOM();
}

void QtSerialLibrary::DELAY(double milliseconds)
{
    // sleep_until checks the monotonic clock again after waking, so it never
    // returns early; TIMEINIT keeps it from waking late.
    const auto pause = std::chrono::duration<double, std::milli>(std::max(milliseconds, 0.0));
    std::this_thread::sleep_until(Clock::now() +
                                  std::chrono::duration_cast<Clock::duration>(pause));
}

void QtSerialLibrary::report(const std::string& port, const std::string& problem)
{
    diagnostics << "vortak: " << port << ": " << problem << std::endl;
}

} // namespace vortak
