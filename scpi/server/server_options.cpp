/*
 * Turns the command line into the settings to serve with, or into the status to end with.
 * readOptions parses everything first, then takes the options one after another and stops at the
 * first it cannot accept, so a usage error names one reason. refuse and showHelp do the printing
 * and hand back an EndNow, which readOptions returns as it is. Defaults are kept as text in
 * describe and pass the same checks as typed values.
 */
#include "scpi/server/server_options.h"

#include <QCommandLineParser>
#include <iostream>

#include "plan/precise_plan.h"
#include "scpi/numeric_parameter.h"

namespace vortak::scpi {

namespace {

constexpr int badUsage = 2;

struct ListenAddress {
    QHostAddress host;
    quint16 port = 5025;
};

// "127.0.0.1:5025", "[::1]:5025" or "0.0.0.0:0" (any free port).
std::optional<ListenAddress> readListen(const QString& text)
{
    // The last colon, since an IPv6 address has its own: "[::1]:5025" splits at index 5 into
    // "[::1]" and "5025". No colon, or nothing before it, is refused.
    const qsizetype colon = text.lastIndexOf(':');
    if (colon <= 0)
        return std::nullopt;
    QString host = text.left(colon);
    if (host.startsWith('[') && host.endsWith(']'))
        host = host.mid(1, host.size() - 2);
    bool number = false;
    const uint port = text.mid(colon + 1).toUInt(&number);
    // The cast may wrap, 70000 to 4464, so the range is tested on the uncast port below.
    // QHostAddress resolves no names: "localhost" gives a null address and is refused. The number
    // flag tells an unreadable port from 0, which is allowed.
    ListenAddress address{QHostAddress(host), static_cast<quint16>(port)};
    if (!number || port > 65535 || address.host.isNull())
        return std::nullopt;
    return address;
}

// The reference crystal in kHz, as vortak-cli takes it: 5000 to 27000.
std::optional<long long> readReferenceKHz(const QString& text)
{
    // The value comes back in Hz, the unit of the bounds: "20000" becomes 20000000. A keyword in
    // place of a number is refused.
    const NumericParameter value = readNumeric(text.toStdString(), {}, 3);
    if (value.error != 0 || value.keyword != Keyword::None ||
        value.value < vortak::lowestReferenceHz || value.value > vortak::highestReferenceHz)
        return std::nullopt;
    return value.value;
}

constexpr const char* usage =
    "usage: vortak-scpi --port DEVICE [--listen ADDRESS:PORT [--allow NETWORKS]] [--ref KHZ] "
    "[--idle-timeout SECONDS] [--peer-connections COUNT]\n"
    "       vortak-scpi --help | --version\n";

// Who may drive the board, and how a port is named, on this system.
#ifdef _WIN32
constexpr const char* whoMayConnect =
    "A connection from this machine is served when the program at its other end runs as\n"
    "this server's own user or as an administrator, as Windows lets any user open a COM\n"
    "port; others get one refusal line and are closed. A line that is an HTTP request (a\n"
    "web page's) closes the connection with nothing run.\n";
constexpr const char* portExample = "COM3";
#else
constexpr const char* whoMayConnect =
    "A connection from this machine is served when its user may write the board's device;\n"
    "others get one refusal line and are closed. A line that is an HTTP request (a web\n"
    "page's) closes the connection with nothing run.\n";
constexpr const char* portExample = "/dev/ttyUSB0";
#endif

// Begins as a std::string because two const char pointers cannot be added; the system's own texts
// are then appended as the program starts.
const std::string helpText =
    std::string("\n"
                "The board as a SCPI instrument on a TCP socket (PyVISA: "
                "TCPIP::127.0.0.1::5025::SOCKET,\n"
                "\"\\n\" as the read and write termination).\n"
                "\n") +
    whoMayConnect +
    "\n"
    "Options:\n"
    "  --port DEVICE            the board's serial port, e.g. " +
    portExample +
    "\n"
    "  --listen ADDRESS:PORT    where to listen (default 127.0.0.1:5025); an address\n"
    "                           beyond the loopback one needs --allow\n"
    "  --allow NETWORKS         the networks beyond this machine that may connect, e.g.\n"
    "                           192.168.1.0/24,10.0.0.7: anyone there may set and store\n"
    "                           the board's frequency (no password, no encryption)\n"
    "  --ref KHZ                the board's reference crystal in kHz for this run (default:\n"
    "                           the one kept for the board, as vortak-cli reference keeps\n"
    "                           it, else 20000)\n"
    "  --idle-timeout SECONDS   closes a connection that has sent nothing and been\n"
    "                           answered everything for this long (default 3600; 0: never)\n"
    "  --peer-connections COUNT the connections one user (or one address from elsewhere)\n"
    "                           may hold at once (default 256); a newcomer beyond them\n"
    "                           closes that peer's longest idle one\n"
    "  --help, --version        this text, or the version\n"
    "\n"
    "More in vortak-scpi(1).\n";

// Writes to standard error only, so standard output stays empty on a usage error.
EndNow refuse(const std::string& why)
{
    std::cerr << "vortak-scpi: " << why << "\n" << usage << std::flush;
    return {badUsage};
}

EndNow showHelp()
{
    std::cout << usage << helpText << std::flush;
    return {0};
}

// An option without a default here, such as ref, is told apart by isSet.
void describe(QCommandLineParser& options)
{
    options.addOptions({{{"h", "help"}, "this text"},
                        {{"v", "version"}, "the version"},
                        {"port", "", "device"},
                        {"listen", "", "address:port", "127.0.0.1:5025"},
                        {"allow", "", "networks"},
                        {"ref", "", "kHz"},
                        {"idle-timeout", "", "seconds", "3600"},
                        {"peer-connections", "", "count", "256"}});
}

} // namespace

std::variant<ServerOptions, EndNow> readOptions(const QStringList& arguments)
{
    QCommandLineParser options;
    describe(options);
    // parse() reports a bad option and returns, where process() would print its own message and
    // end the program.
    if (!options.parse(arguments))
        return refuse(options.errorText().toStdString());
    // Asked before --port is required, so that --help works alone.
    if (options.isSet("help"))
        return showHelp();
    // showVersion() ends the process itself, so nothing below runs.
    if (options.isSet("version"))
        options.showVersion();
    if (!options.isSet("port") || !options.positionalArguments().isEmpty())
        return refuse("--port names the board's serial port");
    ServerOptions read;
    read.port = options.value("port").toStdString();
    const auto listen = readListen(options.value("listen"));
    if (!listen)
        return refuse("--listen takes ADDRESS:PORT, such as 127.0.0.1:5025");
    read.host = listen->host;
    read.listenPort = listen->port;
    // A repeated --allow adds up: the values are joined by commas and read as one list.
    const auto allowed = readNetworks(options.values("allow").join(','));
    if (!allowed)
        return refuse("--allow takes networks such as 192.168.1.0/24 or 10.0.0.7, comma-separated");
    read.allowed = *allowed;
    if (!read.host.isLoopback() && read.allowed.empty())
        return refuse("--listen " + options.value("listen").toStdString() +
                      " reaches beyond this machine: say with --allow which networks may connect");
    if (options.isSet("ref")) {
        read.referenceHz = readReferenceKHz(options.value("ref"));
        if (!read.referenceHz)
            return refuse("--ref takes the reference crystal in kHz, 5000 to 27000");
    }
    bool number = false;
    const uint idle = options.value("idle-timeout").toUInt(&number);
    // The bound is 604800, a week. A negative number fails in toUInt; 0 passes, and the server
    // then starts no idle timer.
    if (!number || idle > 7 * 24 * 3600)
        return refuse("--idle-timeout takes seconds, 0 (never) to 604800");
    read.limits.idleTimeout = std::chrono::seconds(idle);
    const uint perPeer = options.value("peer-connections").toUInt(&number);
    // The default of 256 is checked here too: a limits.total below it would refuse even a command
    // line without this option.
    if (!number || perPeer < 1 || perPeer > read.limits.total)
        return refuse("--peer-connections takes 1 to " + std::to_string(read.limits.total));
    read.limits.perPeer = perPeer;
    return read;
}

} // namespace vortak::scpi
