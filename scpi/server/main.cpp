// vortak-scpi: the board as a lab instrument. Opens the board's port as
// vortak-cli does and answers SCPI commands on a TCP socket, by default on
// the loopback address only, port 5025.
#include <QCoreApplication>
#include <QTcpServer>
#include <iostream>

#include "app/quit_on_signal.h"
#include "config/board_name.h"
#include "plan/number_text.h"
#include "plan/precise_plan.h"
#include "scpi/server/board_files.h"
#include "scpi/server/connection_limit.h"
#include "scpi/server/scpi_server.h"
#include "scpi/server/serial_board.h"
#include "scpi/server/server_options.h"
#include "version.h"

namespace {

using namespace vortak::scpi;

constexpr int failed = 1;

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

std::string shown(const QHostAddress& host, quint16 port)
{
    const QString address = host.protocol() == QAbstractSocket::IPv6Protocol
                                ? "[" + host.toString() + "]"
                                : host.toString();
    return address.toStdString() + ":" + std::to_string(port);
}

// The name the board's crystal and memories are kept under, as vortak-cli
// keeps them: its /dev/serial/by-id link, else its device.
std::string keptName(const std::string& port, const std::string& device)
{
    const vortak::BoardName name = vortak::boardNameAt(port);
    return name.name ? *name.name : device;
}

struct StartingCrystal {
    CrystalStart crystal;
    std::string said; // where it comes from, for standard output
};

// --ref, else the crystal kept for the board, else 20000 kHz; empty, with the
// reason on standard error, when the board's line cannot be read: the
// server never plans for 20000 kHz in place of a crystal it cannot read.
std::optional<StartingCrystal> startCrystal(const ServerOptions& options, BoardStore& files)
{
    const long long byDefault = options.referenceHz.value_or(vortak::defaultReferenceHz);
    const std::string board = " for " + files.board();
    if (options.referenceHz)
        return StartingCrystal{{byDefault, byDefault}, " (--ref)"};
    const CrystalRead kept = files.crystal();
    if (kept.problem) {
        std::cerr << "vortak-scpi: the board's crystal cannot be read (--ref KHZ serves "
                     "without it): "
                  << kept.problem->why << std::endl;
        return std::nullopt;
    }
    if (!kept.hertz)
        return StartingCrystal{{byDefault, byDefault}, " (none is kept" + board + ")"};
    return StartingCrystal{{*kept.hertz, byDefault}, ", kept" + board};
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("vortak-scpi");
    QCoreApplication::setApplicationVersion(VORTAK_VERSION);
    const auto read = readOptions(app.arguments());
    if (const auto* end = std::get_if<EndNow>(&read))
        return end->status;
    const ServerOptions& options = std::get<ServerOptions>(read);
    Limits limits = options.limits;
    limits.total = mostConnections(limits.total);
    limits.perPeer = std::min(limits.perPeer, limits.total);

    // The address first: a second instance on a port already taken ends
    // here, before it opens the board's port and raises DTR.
    QTcpServer listening;
    listening.setListenBacklogSize(256); // a crowd arriving at once waits, not refused
    if (!listening.listen(options.host, options.listenPort)) {
        std::cerr << "vortak-scpi: cannot listen on " << shown(options.host, options.listenPort)
                  << ": " << listening.errorString().toStdString() << std::endl;
        return failed;
    }
    SerialBoard board;
    if (!board.open(options.port))
        return failed;
    BoardFiles files(keptName(options.port, board.device()));
    const auto crystal = startCrystal(options, files);
    if (!crystal)
        return failed;
    Instrument instrument(identity(board.device()), board.device(), crystal->crystal, files);
    Door door(board.device(), options.allowed);
    ScpiServer server(instrument, board, door, listening, limits);
    std::cout << "vortak-scpi: listening on " << shown(options.host, listening.serverPort())
              << " for " << board.device()
              << "\nvortak-scpi: who may connect: " << door.whoMayConnect()
              << "\nvortak-scpi: the board's crystal " << vortak::kHzText(crystal->crystal.hertz)
              << " kHz" << crystal->said << std::endl;
    vortak::onTerminationSignal(&app, [] { QCoreApplication::quit(); });
    return app.exec();
}
