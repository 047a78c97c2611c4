#pragma once

#include <QHostAddress>
#include <QPair>
#include <QString>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "scpi/server/device_writers.h"
#include "scpi/server/peer_owner.h"

// Who may connect. A connection from this machine is let in when the user
// owning its far end may write the board's device, as it could then drive
// the board without the server; one from elsewhere when its address lies in
// a network the server was told to allow. Anything the server cannot tell is
// refused.
namespace vortak::scpi {

using Network = QPair<QHostAddress, int>; // address and prefix length

// "10.0.0.0/8,192.168.1.7" into networks; nullopt when one does not read.
std::optional<std::vector<Network>> readNetworks(const QString& text);

struct Admitted {
    std::string peer; // whom the connection counts against: "user 1000", "address 10.0.0.7"
};

struct Refused {
    std::string reply; // the one line the peer is told
    std::string log;   // what standard error says of it
};

using Admission = std::variant<Admitted, Refused>;

class Door {
public:
    Door(std::string device, std::vector<Network> allowed);

    Admission judge(const SocketEnds& ends);
    // What the server says at start of who may connect.
    std::string whoMayConnect();

private:
    Admission judgeLocal(const SocketEnds& ends, const QString& from);

    DeviceWriters writers;
    std::vector<Network> allowed;
};

} // namespace vortak::scpi
