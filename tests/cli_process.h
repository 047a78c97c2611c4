#pragma once

// vortak-cli and the board simulator run as a script runs them.
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>
#include <utility>

#include "tests/suite_devices.h"

namespace vortak {

struct Finished {
    int exitCode; // -1 when the program did not end by itself
    QString out;
    QString err;
};

inline Finished finish(QProcess& process)
{
    process.waitForFinished(20000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

inline Finished run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return finish(process);
}

inline Finished cli(const QStringList& arguments) { return run(VORTAK_CLI, arguments); }

// The board simulator in the background, as a board on a serial port.
class Simulator {
public:
    Simulator()
    {
        process.start(VORTAK_SIM, {});
        process.waitForReadyRead(5000);
        const QString banner = QString::fromUtf8(process.readLine());
        device = QRegularExpression("board on (\\S+)").match(banner).captured(1);
        noteSuiteDevice(device.toStdString());
        clock.start();
    }
    ~Simulator()
    {
        process.terminate();
        process.waitForFinished(5000);
    }

    // The lines the board printed so far, each with the ms since the board
    // started at which the test read it, waiting up to 2 s for each.
    std::vector<std::pair<QString, qint64>> timedLines(int expected)
    {
        std::vector<std::pair<QString, qint64>> lines;
        while (std::ssize(lines) < expected &&
               (process.canReadLine() || process.waitForReadyRead(2000)))
            while (process.canReadLine())
                lines.emplace_back(QString::fromUtf8(process.readLine()).trimmed(),
                                   clock.elapsed());
        return lines;
    }

    QStringList frames(int expected)
    {
        QStringList lines;
        for (const auto& [line, at] : timedLines(expected))
            lines << line;
        return lines;
    }

    // Ends the simulator with the signal; its exit status, -1 when it was
    // killed by the signal rather than stopping on it.
    int stopWith(int signal)
    {
        ::kill(static_cast<pid_t>(process.processId()), signal);
        process.waitForFinished(5000);
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // What it said after the lines read so far, once it has ended.
    QString rest() { return QString::fromUtf8(process.readAllStandardOutput()); }

    QString device;

private:
    QProcess process;
    QElapsedTimer clock;
};

} // namespace vortak
