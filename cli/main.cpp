// vortak-cli: plans frequencies and sets the board from scripts, with the
// window's own plan and serial link, and without a display.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <iostream>

#include "cli/plan_report.h"
#include "link/device_commands.h"
#include "link/port_list.h"
#include "link/port_selection.h"
#include "link/qt_serial_library.h"
#include "plan/frequency_entry.h"
#include "version.h"

namespace {

using namespace vortak;

enum ExitStatus { done = 0, portFailed = 1, badUsage = 2 };

constexpr const char* usage = "usage: vortak-cli plan [--csv | --json] (--all | KHZ...)\n"
                              "       vortak-cli set KHZ --port PORT [--store]\n"
                              "       vortak-cli ports";

int refuse(const std::string& problem)
{
    std::cerr << "vortak-cli: " << problem << "\n" << usage << std::endl;
    return badUsage;
}

// The frequencies named on the command line, each moved to the 20 kHz grid.
std::optional<std::vector<int>> frequenciesFrom(const QStringList& arguments)
{
    std::vector<int> frequencies;
    for (const QString& argument : arguments) {
        const auto read = cli::readFrequencyArgument(argument.toStdString());
        if (!read.problem.empty()) {
            refuse(read.problem);
            return std::nullopt;
        }
        if (read.offGrid)
            std::cerr << "vortak-cli: " << argument.toStdString()
                      << " kHz is off the 20 kHz grid; using " << read.frequencyKHz << " kHz\n";
        frequencies.push_back(read.frequencyKHz);
    }
    return frequencies;
}

int plan(const QCommandLineParser& options, const QStringList& arguments)
{
    if (options.isSet("csv") && options.isSet("json"))
        return refuse("--csv and --json exclude each other");
    if (options.isSet("all") == !arguments.isEmpty())
        return refuse("plan takes either --all or frequencies");
    std::vector<int> frequencies;
    if (options.isSet("all")) {
        for (int position = lowestPosition; position <= highestPosition; ++position)
            frequencies.push_back(frequencyAtPosition(position));
    } else if (auto named = frequenciesFrom(arguments)) {
        frequencies = *named;
    } else {
        return badUsage;
    }
    const auto format = options.isSet("csv")    ? cli::Format::Csv
                        : options.isSet("json") ? cli::Format::Json
                                                : cli::Format::Table;
    std::string out;
    if (const std::string top = cli::header(format); !top.empty())
        out += top + "\n";
    for (const int kHz : frequencies)
        out += cli::row(format, cli::planned(kHz)) + "\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return done;
}

std::string frameText(const char* name, int command, const ProgrammingWord& word)
{
    return std::string(name) + " " + std::to_string(command) + " " + std::to_string(word.Byte1) +
           " " + std::to_string(word.Byte2) + " " + std::to_string(word.Byte3);
}

// Opens the port as the window's COMx option does and sends the frames.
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
    const ProgrammingWord word = cli::planned(kHz).word;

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

std::string orDash(const std::string& text) { return text.empty() ? "-" : text; }

int ports(const QStringList& arguments)
{
    if (!arguments.isEmpty())
        return refuse("ports takes no arguments");
    std::cout << "device\tby-id\tdescription\tusb\taccess\n";
    for (const PresentPort& present : presentPorts())
        std::cout << present.device << "\t" << orDash(present.stableName) << "\t"
                  << orDash(present.description) << "\t" << orDash(present.usbId) << "\t"
                  << (present.problem.empty() ? "yes" : present.problem) << "\n";
    return done;
}

void describeOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        "Plans ICS307-2 frequencies and sets the board on a serial port.\n\n"
        "  plan KHZ...     what the window would show and send for each frequency\n"
        "  set KHZ         sends the apply frame to --port, and with --store the store frame\n"
        "  ports           the serial ports present, and whether this user may open them\n\n"
        "KHZ is a decimal number from 2000 to 120000, moved to the nearest 20 kHz step.\n"
        "PORT is what the window's COMx box takes: a number n is COMn, anything else a "
        "device.\nExit status: 0 done, 1 the port failed, 2 bad usage.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("command", "plan, set or ports");
    parser.addOptions({
        {"all", "plan: every slider frequency, 2000 to 120000 kHz in steps of 20"},
        {"csv", "plan: comma-separated values with a header row"},
        {"json", "plan: JSON Lines, one object per frequency"},
        {"port", "set: the board's port", "PORT"},
        {"store", "set: then make the board store the word in its EEPROM"},
    });
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("vortak-cli");
    QCoreApplication::setApplicationVersion(VORTAK_VERSION);
    QCommandLineParser parser;
    describeOptions(parser);
    if (!parser.parse(QCoreApplication::arguments()))
        return refuse(parser.errorText().toStdString());
    if (parser.isSet("help")) {
        std::cout << parser.helpText().toStdString();
        return done;
    }
    if (parser.isSet("version")) {
        std::cout << "vortak-cli " << VORTAK_VERSION << std::endl;
        return done;
    }
    QStringList arguments = parser.positionalArguments();
    const QString command = arguments.isEmpty() ? QString() : arguments.takeFirst();
    if (command == "plan")
        return plan(parser, arguments);
    if (command == "set")
        return set(parser, arguments);
    if (command == "ports")
        return ports(arguments);
    return refuse(command.isEmpty() ? "no command given"
                                    : "unknown command \"" + command.toStdString() + "\"");
}
