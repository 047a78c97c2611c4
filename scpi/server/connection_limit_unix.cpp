#include "scpi/server/connection_limit.h"

#include <algorithm>
#include <sys/resource.h>

namespace vortak::scpi {

// Each connection is a file descriptor: the hard limit, not the soft one,
// is what the system allows this program. A few are kept for the port, its
// lock and record, and the libraries.
std::size_t mostConnections(std::size_t wanted)
{
    constexpr rlim_t kept = 64;
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0)
        return wanted;
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
    ::getrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur == RLIM_INFINITY)
        return wanted;
    return files.rlim_cur > kept ? std::min<std::size_t>(wanted, files.rlim_cur - kept) : 1;
}

} // namespace vortak::scpi
