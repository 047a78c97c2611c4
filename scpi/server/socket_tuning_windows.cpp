#include "scpi/server/socket_tuning.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace vortak::scpi {

namespace {

// Windows acknowledges every segment at once once asked, for the socket's
// whole life (SIO_TCP_SET_ACK_FREQUENCY, where mstcpip.h lacks it). Wine
// leaves acknowledgements to its host and refuses the request: harmless.
constexpr DWORD setAckFrequency = _WSAIOW(IOC_VENDOR, 23);

} // namespace

void sendAtOnce(qintptr socket)
{
    const auto handle = static_cast<SOCKET>(socket);
    const BOOL on = TRUE;
    ::setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    DWORD everySegment = 1;
    DWORD returned = 0;
    ::WSAIoctl(handle, setAckFrequency, &everySegment, sizeof everySegment, nullptr, 0, &returned,
               nullptr, nullptr);
}

// Asked once for good in sendAtOnce.
void acknowledgeAtOnce(qintptr) {}

void endSending(qintptr socket) { ::shutdown(static_cast<SOCKET>(socket), SD_SEND); }

} // namespace vortak::scpi
