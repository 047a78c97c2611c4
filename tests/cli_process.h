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
