// vortak-scpi: the board as a lab instrument. Opens the board's port as
// vortak-cli does and answers SCPI commands on a TCP socket, by default on
// the loopback address only, port 5025.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <iostream>

#include "app/quit_on_signal.h"
#include "plan/precise_plan.h"
#include "scpi/numeric_parameter.h"
#include "scpi/server/scpi_server.h"
#include "scpi/server/serial_board.h"
#include "version.h"

namespace {

using namespace vortak::scpi;

// Exit codes: badUsage for a command line that cannot be used, failed when the board's port or the
// listening socket does not open.
constexpr int badUsage = 2;
constexpr int failed = 1;

struct ListenAddress {
    QHostAddress host;
    quint16 port = 5025;
};

// "127.0.0.1:5025", "[::1]:5025" or "0.0.0.0:0" (any free port).
std::optional<ListenAddress> readListen(const QString& text)
{
    // The last colon parts host and port, so the colons of an IPv6 address stay in the host:
    // "[::1]:5025" gives "[::1]" and "5025". With no colon, or nothing before it, there is no host
    // to read.
    const qsizetype colon = text.lastIndexOf(':');
    if (colon <= 0)
        return std::nullopt;
    QString host = text.left(colon);
    if (host.startsWith('[') && host.endsWith(']'))
        host = host.mid(1, host.size() - 2);
    bool number = false;
    const uint port = text.mid(colon + 1).toUInt(&number);
    // The cast cuts the port to 16 bits, so the check below looks at the uncut number: 70000 is
    // refused, not taken as 4464. A host that is no numeric address makes a null QHostAddress;
    // names are not looked up.
    ListenAddress address{QHostAddress(host), static_cast<quint16>(port)};
    if (!number || port > 65535 || address.host.isNull())
        return std::nullopt;
    return address;
}

// The reference crystal in kHz, as vortak-cli takes it: 5000 to 27000.
std::optional<long long> readReferenceKHz(const QString& text)
{
    // The scale of 3 turns kHz into Hz: "20000" is read as 20000000, and the limits are compared
    // in Hz. With no suffixes given, "20 MHZ" is refused.
    const NumericParameter value = readNumeric(text.toStdString(), {}, 3);
    if (value.error != 0 || value.keyword != Keyword::None ||
        value.value < vortak::lowestReferenceHz || value.value > vortak::highestReferenceHz)
        return std::nullopt;
    return value.value;
}

int refuse(const std::string& why)
{
    std::cerr << "vortak-scpi: " << why << "\nusage: vortak-scpi --port DEVICE "
              << "[--listen ADDRESS:PORT] [--ref KHZ]" << std::endl;
    return badUsage;
}

std::string identity(const std::string& device)
{
    std::string field = device;
    // A comma would add a field to the comma-separated identity and a ";" would look like the
    // start of another answer, so "a,b" becomes "a_b".
    for (char& c : field)
        if (c == ',' || c == ';' || c < 0x20 || c > 0x7e)
            c = '_';
    return std::string("Vortak,vortak-scpi,") + field + "," + VORTAK_VERSION;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("vortak-scpi");
    QCoreApplication::setApplicationVersion(VORTAK_VERSION);
    QCommandLineParser options;
    options.setApplicationDescription("The board as a SCPI instrument on a TCP socket.");
    options.addHelpOption();
    options.addVersionOption();
    options.addOptions(
        {{"port", "The board's serial port, e.g. /dev/ttyUSB0.", "device"},
         {"listen", "Where to listen (default 127.0.0.1:5025).", "address:port", "127.0.0.1:5025"},
         {"ref", "The reference crystal in kHz (default 20000).", "kHz", "20000"}});
    // parse() does not end the program by itself as process() does, so mistakes leave through
    // refuse(). Help and version then have to be handled here, ahead of the check for --port, so
    // that they work without it.
    if (!options.parse(app.arguments()))
        return refuse(options.errorText().toStdString());
    if (options.isSet("help"))
        options.showHelp(0);
    if (options.isSet("version"))
        options.showVersion();
    if (!options.isSet("port") || !options.positionalArguments().isEmpty())
        return refuse("--port names the board's serial port");
    const auto listen = readListen(options.value("listen"));
    if (!listen)
        return refuse("--listen takes ADDRESS:PORT, such as 127.0.0.1:5025");
    const auto referenceHz = readReferenceKHz(options.value("ref"));
    if (!referenceHz)
        return refuse("--ref takes the reference crystal in kHz, 5000 to 27000");

    // The server keeps references to the instrument and the board, so it is declared last and
    // destroyed first. The board is opened before the instrument is made because the identity
    // takes its device name.
    SerialBoard board;
    if (!board.open(options.value("port").toStdString()))
        return failed;
    Instrument instrument(identity(board.device()), board.device(), *referenceHz);
    ScpiServer server(instrument, board);
    QString problem;
    if (!server.listen(listen->host, listen->port, problem)) {
        std::cerr << "vortak-scpi: cannot listen on " << options.value("listen").toStdString()
                  << ": " << problem.toStdString() << std::endl;
        return failed;
    }
    // Prints the port really bound, which differs from the one asked for when that was 0.
    std::cout << "vortak-scpi: listening on " << listen->host.toString().toStdString() << ":"
              << server.port() << " for " << board.device() << std::endl;
    vortak::onTerminationSignal(&app, [] { QCoreApplication::quit(); });
    return app.exec();
}
