/* What Wine's table of connections names: connects to itself on the
 * loopback address, reads the table as vortak-scpi.exe would on Windows
 * (GetExtendedTcpTable, TCP_TABLE_OWNER_PID_ALL) and prints how many rows
 * name a program, how long the reading took, and which process the row of
 * its own connection names. Built and run by tools/windows/lib/scpi.sh. */
#include <winsock2.h>
/* after winsock2.h */
#include <windows.h>
/* after both */
#include <iphlpapi.h>
#include <stdio.h>
#include <stdlib.h>

int main(void)
{
    WSADATA data;
    struct sockaddr_in end = {0};
    int size = sizeof end;
    SOCKET listening, client, served;
    LARGE_INTEGER frequency, start, stop;
    DWORD bytes = 0, naming = 0, own = (DWORD)-1, i;
    MIB_TCPTABLE_OWNER_PID* table;

    WSAStartup(MAKEWORD(2, 2), &data);
    listening = socket(AF_INET, SOCK_STREAM, 0);
    end.sin_family = AF_INET;
    end.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listening, (struct sockaddr*)&end, sizeof end) != 0 || listen(listening, 1) != 0 ||
        getsockname(listening, (struct sockaddr*)&end, &size) != 0)
        return 2;
    client = socket(AF_INET, SOCK_STREAM, 0);
    if (connect(client, (struct sockaddr*)&end, sizeof end) != 0)
        return 2;
    served = accept(listening, NULL, NULL);
    size = sizeof end;
    getsockname(client, (struct sockaddr*)&end, &size); /* the client's own end */

    QueryPerformanceFrequency(&frequency);
    GetExtendedTcpTable(NULL, &bytes, FALSE, AF_INET, TCP_TABLE_OWNER_PID_ALL, 0);
    for (;;) { /* the table may grow while it is read */
        DWORD result;
        bytes += 1024 * sizeof(MIB_TCPROW_OWNER_PID);
        table = malloc(bytes);
        QueryPerformanceCounter(&start);
        result = GetExtendedTcpTable(table, &bytes, FALSE, AF_INET, TCP_TABLE_OWNER_PID_ALL, 0);
        QueryPerformanceCounter(&stop);
        if (result == NO_ERROR)
            break;
        free(table);
        if (result != ERROR_INSUFFICIENT_BUFFER)
            return 3;
    }
    for (i = 0; i < table->dwNumEntries; ++i) {
        const MIB_TCPROW_OWNER_PID* row = &table->table[i];
        if (row->dwOwningPid != 0)
            ++naming;
        if (row->dwLocalAddr == end.sin_addr.s_addr && (u_short)row->dwLocalPort == end.sin_port)
            own = row->dwOwningPid;
    }
    printf("%lu rows in %.0f ms, %lu naming a program; its own connection ", table->dwNumEntries,
           (double)(stop.QuadPart - start.QuadPart) * 1000.0 / (double)frequency.QuadPart, naming);
    if (own == (DWORD)-1)
        printf("not listed\n");
    else
        printf("listed as process %lu's (it is process %lu)\n", own, GetCurrentProcessId());
    closesocket(served);
    closesocket(client);
    return own == (DWORD)-1 ? 1 : 0;
}
