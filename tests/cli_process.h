#pragma once

// vortak-cli and the board simulator run as a script runs them.
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include "simulated_board.h"

#include "tests/suite_devices.h"

namespace vortak {

struct Finished {
    int exitCode; // -1 when the program did not end by itself
    QString out;
    QString err;
};

// Waits for the program's end however long a loaded machine makes it take
// (the test's own time-out is the limit): a QProcess that went out of scope
// with it still running would kill it, leaving its port's lock behind.
inline Finished finish(QProcess& process)
{
    process.waitForFinished(-1);
    const bool ended =
        process.state() == QProcess::NotRunning && process.error() != QProcess::FailedToStart;
    return {ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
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

// The objects of JSON Lines.
inline std::vector<QJsonObject> jsonLines(const QString& out)
{
    std::vector<QJsonObject> objects;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts))
        objects.push_back(QJsonDocument::fromJson(line.toUtf8()).object());
    return objects;
}

// The simulator's device, as an argument of vortak-cli.
inline QString deviceOf(const SimulatedBoard& board)
{
    return QString::fromStdString(board.device);
}

// The next lines the board prints as it acts, up to the number expected.
inline QStringList boardLines(SimulatedBoard& board, int expected)
{
    QStringList lines;
    for (const std::string& line : board.lines(expected))
        lines << QString::fromStdString(line);
    return lines;
}

} // namespace vortak
