#pragma once

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vortak {

// Notes the devices the suite makes in the file $VORTAK_SUITE_DEVICES names,
// each with the times it held them, so that the suite's last test looks only
// at the locks and records written on its own devices while it held them:
// a pseudo-terminal's number goes to another program once the suite lets it
// go, and what a suite beside this one (or anyone's program killed there)
// leaves on that number is not this suite's. One line per use:
//   <device> <made>            as the device is made
//   <device> <made> <released> once the suite no longer holds it
// in ns since the epoch; <made> is the device's change time, from the clock
// that times the lock files, so that no lock written later is older.
class SuiteDevices {
public:
    SuiteDevices() : owner(::getpid()) {}
    SuiteDevices(const SuiteDevices&) = delete;
    SuiteDevices& operator=(const SuiteDevices&) = delete;

    // Notes a device made just now; returns its <made> time (0 where unknown).
    long long made(const std::string& path)
    {
        struct stat device {};
        const long long at = ::stat(path.c_str(), &device) == 0 ? nanoseconds(device.st_ctim) : 0;
        if (!write(path + " " + std::to_string(at) + "\n"))
            return at;
        const std::lock_guard<std::mutex> guard(mutex);
        held.emplace_back(path, at);
        return at;
    }

    // Notes that the suite no longer holds the device it made at that time.
    void released(const std::string& path, long long madeAt)
    {
        {
            const std::lock_guard<std::mutex> guard(mutex);
            std::erase(held, std::pair(path, madeAt));
        }
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        write(path + " " + std::to_string(madeAt) + " " + std::to_string(nanoseconds(now)) + "\n");
    }

    // The devices still held are let go as the test program ends, which
    // closes what it kept open; a child that ends leaves its parent's alone.
    ~SuiteDevices()
    {
        if (::getpid() != owner)
            return;
        for (const auto& [path, madeAt] : std::vector(held)) // released() takes them out
            released(path, madeAt);
    }

private:
    static long long nanoseconds(const timespec& at)
    {
        return static_cast<long long>(at.tv_sec) * 1000000000LL + at.tv_nsec;
    }

    static bool write(const std::string& line)
    {
        const char* list = std::getenv("VORTAK_SUITE_DEVICES");
        if (!list || !*list)
            return false;
        const int fd = ::open(list, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
        ::close(fd);
        return true;
    }

    std::mutex mutex;
    std::vector<std::pair<std::string, long long>> held;
    const pid_t owner;
};

inline SuiteDevices suiteDevices;

// Notes a device the suite made; it counts as held until the test program
// ends, or until noteSuiteDeviceReleased.
inline long long noteSuiteDevice(const std::string& path) { return suiteDevices.made(path); }

inline void noteSuiteDeviceReleased(const std::string& path, long long madeAt)
{
    suiteDevices.released(path, madeAt);
}

} // namespace vortak
