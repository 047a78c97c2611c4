#pragma once

#include <QCommandLineParser>
#include <QStringList>

// The commands of vortak-cli on Qt's option reader; each returns the
// program's exit status. plan: cli/plan_command.h.
namespace vortak::cli {

int set(const QCommandLineParser& options, const QStringList& arguments);
int sweep(const QCommandLineParser& options, const QStringList& arguments);
int decode(const QCommandLineParser& options, const QStringList& arguments);
int ports(const QCommandLineParser& options, const QStringList& arguments);
int plot(const QCommandLineParser& options, const QStringList& arguments);
int preset(const QCommandLineParser& options, const QStringList& arguments);
int list(const QCommandLineParser& options, const QStringList& arguments);
int reference(const QCommandLineParser& options, const QStringList& arguments);

} // namespace vortak::cli
