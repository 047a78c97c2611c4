#pragma once

#include <QSerialPort>
#include <chrono>
#include <cstdint>
#include <string>

// The few things Qt SerialPort leaves to the platform: waiting until a byte
// has left the port, checking that an open device is a terminal, and a
// finer timer.
namespace vortak::native {

struct SendResult {
    enum { Sent, GivenUp, PortLost } outcome;
    std::string reason; // for PortLost: what the system said
};

// Writes the byte and waits until it has been transmitted, at most until the
// time-out; a byte that cannot go by then is discarded.
SendResult sendByte(QSerialPort& port, std::uint8_t byte, std::chrono::milliseconds timeout);

bool isTerminal(QSerialPort& port);

// Makes short sleeps wake close to their deadline.
void prepareTimer();

} // namespace vortak::native
