/*
 * Applies the socket tuning with plain system calls; a refused option goes unreported and the
 * connection carries on without it.
 */
#include "scpi/server/socket_tuning.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace vortak::scpi {

namespace {

void setOption(qintptr socket, int option)
{
    const int on = 1;
    ::setsockopt(static_cast<int>(socket), IPPROTO_TCP, option, &on, sizeof on);
}

} // namespace

void sendAtOnce(qintptr socket) { setOption(socket, TCP_NODELAY); }

// Where the system lacks TCP_QUICKACK the body is empty and the parameter unused.
void acknowledgeAtOnce([[maybe_unused]] qintptr socket)
{
#ifdef TCP_QUICKACK
    setOption(socket, TCP_QUICKACK);
#endif
}

void endSending(qintptr socket) { ::shutdown(static_cast<int>(socket), SHUT_WR); }

} // namespace vortak::scpi
