#pragma once

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace vortak {

// A character device that is no terminal, for the tests that a port must be
// a terminal. Qt SerialPort locks a device by its path under /var/lock, so two
// test runs opening /dev/null at the same moment find it "in use by another
// program". Where the system lets this run make device nodes (as root), it
// gets a null device of its own, with a path and a lock of its own; elsewhere
// the runs take turns on /dev/null for as long as the device is held, by a
// lock on the /dev folder itself, which every run on the machine sees and
// none leaves behind (a lock file of its own would stay in /tmp).
class NonTerminalDevice {
public:
    NonTerminalDevice()
    {
        std::filesystem::create_directories(folder);
        const std::filesystem::path node = folder / "null";
        if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 && opens(node)) {
            path = node.string();
            return;
        }
        path = "/dev/null";
        turn = ::open("/dev", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (turn >= 0)
            ::flock(turn, LOCK_EX);
    }
    ~NonTerminalDevice()
    {
        if (turn >= 0)
            ::close(turn); // gives the turn on /dev/null to the next run
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    NonTerminalDevice(const NonTerminalDevice&) = delete;
    NonTerminalDevice& operator=(const NonTerminalDevice&) = delete;

    std::string path;

private:
    // A file system mounted nodev keeps its device nodes from opening.
    static bool opens(const std::filesystem::path& node)
    {
        const int fd = ::open(node.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
    }

    static std::filesystem::path folderOfItsOwn()
    {
        static int made = 0;
        return std::filesystem::temp_directory_path() /
               ("vortak-null-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    }

    const std::filesystem::path folder = folderOfItsOwn();
    int turn = -1;
};

} // namespace vortak
