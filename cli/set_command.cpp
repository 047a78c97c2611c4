// vortak-cli set: opens the port as the window's COMx option does and sends
// the apply frame, and with --store the store frame.
#include <iostream>

#include "cli/commands.h"
#include "cli/plan_report.h"
#include "cli/usage.h"
#include "link/device_commands.h"
#include "link/port_selection.h"
#include "link/qt_serial_library.h"

namespace vortak::cli {

namespace {

std::string frameText(const char* name, int command, const ProgrammingWord& word)
{
    return std::string(name) + " " + std::to_string(command) + " " + std::to_string(word.Byte1) +
           " " + std::to_string(word.Byte2) + " " + std::to_string(word.Byte3);
}

} // namespace

int set(const QCommandLineParser& options, const QStringList& arguments)
{
    if (arguments.size() != 1)
        return refuse("set takes one frequency");
    if (!options.isSet("port"))
        return refuse("set needs --port PORT");
    const auto frequencies = frequenciesFrom(arguments);
    if (!frequencies)
        return badUsage;
    const int kHz = frequencies->front();
    const ProgrammingWord word = planned(kHz).word;

    QtSerialLibrary port(std::cerr);
    if (!openNamedPort(port, options.value("port").toStdString()))
        return portFailed;
    if (!sendApply(port, word))
        return portFailed;
    std::cout << frameText("apply", 'A', word) << " (" << kHz << " kHz)" << std::endl;
    if (!options.isSet("store"))
        return done;
    if (!sendStore(port, word))
        return portFailed;
    std::cout << frameText("store", 'B', word) << " (" << kHz << " kHz)" << std::endl;
    return done;
}

} // namespace vortak::cli
