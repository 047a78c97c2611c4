// vortak-cli's commands, on Qt: the options read, each command run. The
// program's main (cli/main.cpp) answers --version and --help before this
// part is loaded.
#include "cli/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <iostream>
#include <optional>

#include "cli/board_crystals.h"
#include "cli/commands.h"
#include "cli/help_text.h"
#include "cli/plan_command.h"
#include "cli/usage.h"
#include "version.h"

using namespace vortak::cli;

namespace {

// Qt's own warnings, too, say which program speaks.
void sayAsVortakCli(QtMsgType, const QMessageLogContext&, const QString& message)
{
    std::cerr << "vortak-cli: " << message.toStdString() << std::endl;
}

// Qt reads the arguments as text: one that is not valid UTF-8 (a port name
// of other bytes) would become another name than the one given.
bool allArgumentsAreText(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
        if (QString::fromUtf8(argv[i]).toUtf8() != QByteArray(argv[i]))
            return false;
    return true;
}

// The application object costs some 0.5 ms of each start (the system's
// locale, the event dispatcher): the commands that only compute and print
// run without it. On Windows the arguments come from it, read from the
// system's wide command line; elsewhere from argv, which is UTF-8 text.
QStringList argumentsOf(int& argc, char* argv[], std::optional<QCoreApplication>& app)
{
#ifdef Q_OS_WIN
    app.emplace(argc, argv);
    return QCoreApplication::arguments();
#else
    (void)app;
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromUtf8(argv[i]);
    return arguments;
#endif
}

// Every command but those that only plan and decode may open a port, and
// waits on it with the application's events.
bool reachesTheBoard(const QCommandLineParser& parser)
{
    const QStringList positional = parser.positionalArguments();
    const QString command = positional.isEmpty() ? QString() : positional.front();
    return command != "plan" && command != "decode";
}

PlanRequest planRequestOf(const QCommandLineParser& options, const QStringList& arguments)
{
    PlanRequest request{.all = options.isSet("all"),
                        .csv = options.isSet("csv"),
                        .json = options.isSet("json"),
                        .precise = options.isSet("precise"),
                        .reference = valueOf(options, "ref"),
                        .frequencies = {}};
    for (const QString& argument : arguments)
        request.frequencies.push_back(argument.toStdString());
    return request;
}

// plan --port BOARD: the crystal kept for the board is found first.
int planFor(const QCommandLineParser& options, const QStringList& arguments)
{
    PlanRequest request = planRequestOf(options, arguments);
    if (options.isSet("port")) {
        const OutputCrystal crystal = outputCrystal(options, AbsentBoard::Refused);
        if (!crystal.hertz)
            return crystal.failure;
        request.crystalHz = crystal.hertz;
    }
    return plan(request);
}

int run(const QCommandLineParser& parser)
{
    QStringList arguments = parser.positionalArguments();
    const QString command = arguments.isEmpty() ? QString() : arguments.takeFirst();
    if (const auto refused = refuseForeignOptions(parser, command))
        return *refused;
    if (command == "plan")
        return planFor(parser, arguments);
    if (command == "set")
        return set(parser, arguments);
    if (command == "sweep")
        return sweep(parser, arguments);
    if (command == "decode")
        return decode(parser, arguments);
    if (command == "ports")
        return ports(parser, arguments);
    if (command == "plot")
        return plot(parser, arguments);
    if (command == "preset")
        return preset(parser, arguments);
    if (command == "list")
        return list(parser, arguments);
    if (command == "reference")
        return reference(parser, arguments);
    return refuse(command.isEmpty() ? "no command given"
                                    : "unknown command \"" + command.toStdString() + "\"");
}

} // namespace

int vortak_cli_run(int argc, char* argv[])
{
    qInstallMessageHandler(sayAsVortakCli);
    if (!allArgumentsAreText(argc, argv))
        return refuse("an argument is not valid UTF-8, so it cannot name a port as written");
    QCoreApplication::setApplicationName("vortak-cli");
    QCoreApplication::setApplicationVersion(VORTAK_VERSION);
    std::optional<QCoreApplication> app;
    const QStringList arguments = argumentsOf(argc, argv, app);
    QCommandLineParser parser;
    describeOptions(parser);
    if (const auto refused = refuseUnreadableArguments(arguments))
        return *refused;
    if (!parser.parse(withNegativeCorrections(arguments)))
        return refuse("the options could not be read; vortak-cli --help lists them");
    if (parser.isSet("help")) {
        const QStringList positional = parser.positionalArguments();
        std::cout << helpText(positional.isEmpty() ? std::string()
                                                   : positional.front().toStdString());
        return done;
    }
    if (parser.isSet("version")) {
        std::cout << "vortak-cli " << VORTAK_VERSION << std::endl;
        return done;
    }
    if (!app && reachesTheBoard(parser))
        app.emplace(argc, argv);
    return run(parser);
}
