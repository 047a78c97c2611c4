/*
 * Declares the options of the command line to Qt's reader and refuses, in the program's own words,
 * arguments that do not fit. Two functions work on the raw argument list, whose first entry is the
 * program; the others ask a QCommandLineParser, which has answers only once it has parsed. In the
 * refusing functions a filled optional is the status to leave with, and an empty one means go on.
 * valueOf and portFrom turn this round: there an empty result means there is no value to use.
 */
#include "cli/usage.h"

#include <set>

#include "cli/arguments.h"
#include "cli/help_text.h"

namespace vortak::cli {

namespace {

// These two sets and the table in describeOptions must name the same options, with and without
// values alike. One added to the table alone would be refused here as unknown.
const std::set<QString> optionsWithValues = {"port", "ref", "dwell", "wait", "svg", "repeat"};
const std::set<QString> optionsWithoutValues = {"help",    "version", "all",    "csv",  "json",
                                                "precise", "store",   "access", "clear"};
constexpr QStringView shortOptions = u"hv";

// The problem with one option argument, such as "--bogus" or "--port" at the
// end; empty when it reads. A value it takes from the next argument counts in
// takesNext.
std::string optionProblem(const QString& argument, bool isLast, bool& takesNext)
{
    takesNext = false;
    if (!argument.startsWith("--")) {
        // Letters may be joined, so each is checked: -hv passes, -hx is refused for its x.
        for (const QChar letter : QStringView(argument).mid(1))
            if (!shortOptions.contains(letter))
                return "unknown option -" + QString(letter).toStdString() +
                       "; vortak-cli --help lists the options";
        return {};
    }
    const qsizetype equals = argument.indexOf('=');
    // A length of -1 takes the rest of the argument. In "--ref=20000" the sign is at 5, so three
    // characters from 2 on give "ref".
    const QString name = argument.mid(2, equals < 0 ? -1 : equals - 2);
    const std::string option = "--" + name.toStdString();
    if (optionsWithValues.contains(name)) {
        // "--port=X" carries its value; "--port X" leaves it in the next argument, which the
        // caller must then skip.
        takesNext = equals < 0;
        if (takesNext && isLast)
            return option + " needs a value after it";
        return {};
    }
    if (!optionsWithoutValues.contains(name))
        return "unknown option " + option + "; vortak-cli --help lists the options";
    if (equals >= 0)
        return option + " takes no value";
    return {};
}

} // namespace

void describeOptions(QCommandLineParser& parser)
{
    // A third text names the option's value and makes the reader expect one.
    parser.addOptions({
        {{"h", "help"}, "this help"},
        {{"v", "version"}, "the version"},
        {"all", "plan: every slider frequency"},
        {"csv", "plan, decode: comma-separated values"},
        {"json", "plan, decode, ports, set, sweep, list: JSON Lines"},
        {"access", "ports: whether each port may be opened"},
        {"precise", "plan, set, sweep, plot: any divider, to 1 Hz"},
        {"ref", "the reference crystal", "KHZ"},
        {"port", "set, sweep, list: the board's port; plan, decode, plot: its crystal", "PORT"},
        {"store", "set: then store the word"},
        {"dwell", "sweep, list: ms between frames", "MS"},
        {"wait", "set: s a stalled line may hold each frame", "SECONDS"},
        {"svg", "plot: the chart's file", "FILE"},
        {"repeat", "list: the times through the list", "N"},
        {"clear", "reference: forget the board's crystal"},
    });
}

QStringList withNegativeCorrections(QStringList arguments)
{
    // Index 0 is the program, so a command is found from 1 on. A "--" already present has ended
    // the options, and a second would be read as an argument.
    const qsizetype command = arguments.indexOf("reference");
    if (command < 1 || arguments.indexOf("--") >= 0)
        return arguments;
    for (qsizetype i = command + 1; i < arguments.size(); ++i)
        if (looksLikeNegativeNumber(arguments[i].toStdString())) {
            // "reference 1 -2.4ppm" becomes "reference 1 -- -2.4ppm". One is enough, since what
            // follows it is no longer read as options. The loop must stop here: the number has
            // moved to i + 1 and would be met again without end.
            arguments.insert(i, "--");
            break;
        }
    return arguments;
}

std::optional<int> refuseUnreadableArguments(const QStringList& arguments)
{
    // The first argument that is neither an option nor an option's value; it decides how a
    // negative number is treated.
    QString command;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == "--")
            return std::nullopt;
        if (command == "reference" && looksLikeNegativeNumber(argument.toStdString()))
            return std::nullopt; // a correction such as -2.4ppm; withNegativeCorrections
        // Must come before the option check, which would report -15020 as an unknown option -1.
        if (looksLikeNegativeNumber(argument.toStdString()))
            return refuse(argument.toStdString() +
                          (command == "decode" ? ": a byte is 0 to 255"
                                               : ": a frequency must be positive (a leading - "
                                                 "starts an option, unless -- ended them)"));
        // A lone "-" is not an option and counts as an ordinary argument.
        if (argument.size() > 1 && argument.startsWith('-')) {
            bool takesNext = false;
            const std::string problem =
                optionProblem(argument, i + 1 == arguments.size(), takesNext);
            if (!problem.empty())
                return refuse(problem);
            // Without the skip, the X of "--port X plan" would be taken for the command.
            i += takesNext ? 1 : 0; // the option's value, read by its own reader
            continue;
        }
        if (command.isEmpty())
            command = argument;
    }
    return std::nullopt;
}

std::optional<int> refuseForeignOptions(const QCommandLineParser& options, const QString& command)
{
    if (!isCommand(command.toStdString()))
        return std::nullopt; // an unknown command is refused as such
    for (const QString& name : options.optionNames()) {
        // Help may be asked for with whatever command.
        if (name == "help" || name == "h")
            continue;
        if (!takesOption(command.toStdString(), name.toStdString()))
            return refuse(command.toStdString() + " takes no " + (name.size() > 1 ? "--" : "-") +
                          name.toStdString());
    }
    // decode may take --ref alone; other commands that accept it need --precise beside it.
    if (options.isSet("ref") && command != "decode" && !options.isSet("precise"))
        return refuse("--ref needs --precise: the window's grid plan is for a 20000 kHz "
                      "reference");
    return std::nullopt;
}

std::optional<std::string> valueOf(const QCommandLineParser& options, const QString& name)
{
    if (!options.isSet(name))
        return std::nullopt;
    // For an option given twice Qt returns the last value. An empty value still counts as given,
    // unlike a missing option.
    return options.value(name).toStdString();
}

std::optional<std::string> portFrom(const QCommandLineParser& options, const QString& command)
{
    const auto port = valueOf(options, "port");
    // The refusal is spoken here, so a caller that gets nothing back has only its status to
    // return.
    if (!port) {
        refuse(command.toStdString() + " needs --port PORT");
        return std::nullopt;
    }
#ifndef _WIN32
    // substr(3) drops the letters COM, so COM3 is answered with "--port 3".
    if (looksLikeComName(*port)) {
        refuse("--port " + *port + ": a COM port is given by its number: --port " +
               port->substr(3) + " for " + *port);
        return std::nullopt;
    }
#endif
    return port;
}

} // namespace vortak::cli
