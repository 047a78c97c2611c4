#pragma once

#include <QHostAddress>
#include <QStringList>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "scpi/server/crowd.h"
#include "scpi/server/door.h"

// vortak-scpi's command line.
namespace vortak::scpi {

struct ServerOptions {
    std::string port; // the board's serial port
    QHostAddress host{QHostAddress::LocalHost};
    quint16 listenPort = 5025;
    std::vector<Network> allowed;         // networks beyond this machine that may connect
    std::optional<long long> referenceHz; // --ref; else the board's kept crystal, else 20000 kHz
    Limits limits;
};

// What to do instead of serving: the status to end with, after --help,
// --version or a usage error (said on standard error).
struct EndNow {
    int status;
};

std::variant<ServerOptions, EndNow> readOptions(const QStringList& arguments);

} // namespace vortak::scpi
