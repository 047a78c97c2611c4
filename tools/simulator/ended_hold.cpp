#include "tools/simulator/ended_hold.h"

#include <cstdio>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace vortak::sim {

namespace {

// Whether /proc/locks lists a lock (flock or fcntl) on the file.
bool anyoneLocks(const struct stat& file)
{
    std::FILE* locks = std::fopen("/proc/locks", "re");
    if (!locks)
        return true; // cannot tell: leave the mode as it is
    bool locked = false;
    char line[256];
    while (!locked && std::fgets(line, sizeof line, locks)) {
        unsigned int fileMajor = 0;
        unsigned int fileMinor = 0;
        unsigned long inode = 0;
        locked = std::sscanf(line, "%*d: %*s %*s %*s %*d %x:%x:%lu", &fileMajor, &fileMinor,
                             &inode) == 3 &&
                 makedev(fileMajor, fileMinor) == file.st_dev && inode == file.st_ino;
    }
    std::fclose(locks);
    return locked;
}

} // namespace

bool clearEndedHold(int device)
{
    int exclusive = 0;
    struct stat status {};
    if (ioctl(device, TIOCGEXCL, &exclusive) != 0 || exclusive == 0 ||
        fstat(device, &status) != 0 || anyoneLocks(status))
        return false;
    return ioctl(device, TIOCNXCL) == 0;
}

} // namespace vortak::sim
