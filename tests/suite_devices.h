#pragma once

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace vortak {

// Notes a device the suite made in the file $VORTAK_SUITE_DEVICES names, so
// that the suite's last test looks for locks and records of its own devices
// only, and not of a suite run beside it.
inline void noteSuiteDevice(const std::string& path)
{
    const char* list = std::getenv("VORTAK_SUITE_DEVICES");
    if (!list || !*list)
        return;
    const int fd = ::open(list, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const std::string line = path + "\n";
    [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
    ::close(fd);
}

} // namespace vortak
