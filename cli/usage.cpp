#include "cli/usage.h"

#include <iostream>
#include <map>
#include <set>

#include "cli/arguments.h"

namespace vortak::cli {

namespace {

constexpr const char* usage =
    "usage: vortak-cli plan [--csv | --json] (--all | KHZ...)\n"
    "       vortak-cli plan --precise [--ref KHZ] [--csv | --json] KHZ...\n"
    "       vortak-cli set [--precise [--ref KHZ]] KHZ --port PORT [--store] [--wait SECONDS]\n"
    "       vortak-cli sweep [--precise [--ref KHZ]] FROM TO STEP --port PORT --dwell MS\n"
    "       vortak-cli decode [--ref KHZ] [--json] BYTE1 BYTE2 BYTE3...\n"
    "       vortak-cli ports [--json]\n"
    "       vortak-cli --help | --version";

constexpr const char* commandsAndOptions = R"(
Plans ICS307-2 frequencies and sets the board on a serial port.

Commands:
  plan      what the window would show and send for each frequency
  set       sends the apply frame to PORT, and with --store then the store frame
  sweep     one apply frame per step from FROM to TO, on one opening of PORT
  decode    what the chip makes of programming words, such as ones read from
            the board's EEPROM, and whether the datasheet allows them
  ports     the serial ports present and the devices COMn names open, with
            those names, and whether this user may open each

Options:
  --all          plan: every slider frequency, 2000 to 120000 kHz in steps of 20
  --csv          plan: comma-separated values with a header row
  --json         plan, decode, ports: JSON Lines, one object per frequency,
                 word or port
  --precise      plan, set, sweep: the setting of any output divider, RDW and
                 VDW whose output is nearest KHZ, to 1 Hz, with the VCO inside
                 55 to 400 MHz, instead of the window's 20 kHz grid
  --ref KHZ      with --precise, and decode: the reference crystal, 5000 to
                 27000 kHz as the datasheet allows; 20000 when not given
  --port PORT    set, sweep: the board's port
  --store        set: then make the board store the word in its EEPROM
  --wait SECONDS set: how long a stalled line may hold each frame (the bytes a
                 frame cut earlier still owes the board go first), 2 unless given
  --dwell MS     sweep: the pause from the end of one frame to the next
  -h, --help     this help
  -v, --version  the version

KHZ on the grid is a decimal number from 2000 to 120000, moved to the nearest
20 kHz step; with --precise it is kHz with up to three decimals, 2750 to
100000 from a 20000 kHz reference. STEP is a multiple of 20 on the grid.
PORT is what the window's COMx box takes: a number n is COMn ($VORTAK_COMn
when set, else /dev/ttyS<n-1>), anything else a device such as ttyUSB0.
BYTE is 0 to 255, in decimal or in hexadecimal after 0x.

Examples:
  vortak-cli plan --precise --json 14318.18 24576
  vortak-cli set 15020 --port /dev/serial/by-id/usb-YOUR-ADAPTER --store
  vortak-cli sweep 10000 10200 20 --port /dev/serial/by-id/usb-YOUR-ADAPTER --dwell 500
  vortak-cli decode 60 88 47
  vortak-cli ports

Exit status: 0 done, 1 the port failed, 2 bad usage; 129, 130 or 143 after
SIGHUP, SIGINT or SIGTERM, which wait until the frame on the wire is whole.
)";

const std::map<QString, std::set<QString>> optionsOfCommand = {
    {"plan", {"all", "csv", "json", "precise", "ref"}},
    {"set", {"precise", "ref", "port", "store", "wait"}},
    {"sweep", {"precise", "ref", "port", "dwell"}},
    {"decode", {"ref", "json"}},
    {"ports", {"json"}},
};

const std::set<QString> optionsWithValues = {"--port", "--ref", "--dwell", "--wait"};

} // namespace

int refuse(const std::string& problem)
{
    std::cerr << "vortak-cli: " << problem << "\n" << usage << std::endl;
    return badUsage;
}

void describeOptions(QCommandLineParser& parser)
{
    parser.addOptions({
        {{"h", "help"}, "this help"},
        {{"v", "version"}, "the version"},
        {"all", "plan: every slider frequency"},
        {"csv", "plan: comma-separated values"},
        {"json", "plan, decode, ports: JSON Lines"},
        {"precise", "plan, set, sweep: any divider, to 1 Hz"},
        {"ref", "the reference crystal", "KHZ"},
        {"port", "set, sweep: the board's port", "PORT"},
        {"store", "set: then store the word"},
        {"dwell", "sweep: ms between frames", "MS"},
        {"wait", "set: s a stalled line may hold each frame", "SECONDS"},
    });
}

std::string helpText() { return std::string(usage) + "\n" + commandsAndOptions; }

std::optional<int> refuseNegativeNumbers(const QStringList& arguments)
{
    QString command;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == "--")
            return std::nullopt;
        if (optionsWithValues.contains(argument)) {
            ++i; // the option's value, refused or taken by its own reader
            continue;
        }
        if (looksLikeNegativeNumber(argument.toStdString()))
            return refuse(argument.toStdString() +
                          (command == "decode" ? ": a byte is 0 to 255"
                                               : ": a frequency must be positive (a leading - "
                                                 "starts an option, unless -- ended them)"));
        if (command.isEmpty() && !argument.startsWith('-'))
            command = argument;
    }
    return std::nullopt;
}

std::optional<int> refuseForeignOptions(const QCommandLineParser& options, const QString& command)
{
    const auto known = optionsOfCommand.find(command);
    if (known == optionsOfCommand.end())
        return std::nullopt; // an unknown command is refused as such
    for (const QString& name : options.optionNames()) {
        if (!known->second.contains(name))
            return refuse(command.toStdString() + " takes no " + (name.size() > 1 ? "--" : "-") +
                          name.toStdString());
    }
    if (options.isSet("ref") && command != "decode" && !options.isSet("precise"))
        return refuse("--ref needs --precise: the window's grid plan is for a 20000 kHz "
                      "reference");
    return std::nullopt;
}

std::optional<std::string> valueOf(const QCommandLineParser& options, const QString& name)
{
    if (!options.isSet(name))
        return std::nullopt;
    return options.value(name).toStdString();
}

std::optional<std::string> portFrom(const QCommandLineParser& options, const QString& command)
{
    const auto port = valueOf(options, "port");
    if (!port) {
        refuse(command.toStdString() + " needs --port PORT");
        return std::nullopt;
    }
#ifndef _WIN32
    if (looksLikeComName(*port)) {
        refuse("--port " + *port + ": a COM port is given by its number: --port " +
               port->substr(3) + " for " + *port);
        return std::nullopt;
    }
#endif
    return port;
}

} // namespace vortak::cli
