#include "link/device_claim.h"

#include <QSerialPort>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "link/device_commands.h"
#include "link/frame_record.h"

namespace vortak {

namespace {

// Where Qt SerialPort keeps its lock files, in its order, then a folder
// every system has.
std::string recordFolder()
{
    for (const char* folder : {"/var/lock", "/run/lock"})
        if (::access(folder, W_OK) == 0)
            return folder;
    return "/tmp";
}

std::string deviceNumber(dev_t device)
{
    return std::to_string(major(device)) + ":" + std::to_string(minor(device));
}

std::string recordPathFor(dev_t device)
{
    return recordFolder() + "/vortak-frame." + std::to_string(major(device)) + "." +
           std::to_string(minor(device));
}

bool sameFile(int fd, const std::string& path)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// The record file, locked. It is removed whenever it is clear, so the lock
// is only good on the file the path still names: a file removed between
// opening and locking is left for the one that is there now.
int openLockedRecord(const std::string& path, std::string& problem)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            problem = "cannot keep the record of frames in " + path + " (" + std::strerror(errno) +
                      "); a cut frame will not outlive this program";
            return -1;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            problem = "in use by another program";
            return -2;
        }
        if (sameFile(fd, path))
            return fd;
        ::close(fd);
    }
    problem = "cannot lock " + path;
    return -1;
}

std::string contentsOf(int fd)
{
    std::string text;
    char chunk[256];
    for (ssize_t got;
         (got = ::pread(fd, chunk, sizeof chunk, static_cast<off_t>(text.size()))) > 0 &&
         text.size() < 4096;)
        text.append(chunk, static_cast<std::size_t>(got));
    return text;
}

class RecordFile final : public DeviceClaim {
public:
    RecordFile(int fd, std::string path, std::string device)
        : fd(fd), path(std::move(path)), device(std::move(device))
    {
    }
    ~RecordFile() override
    {
        if (fd < 0)
            return;
        if (kept.clear())
            ::unlink(path.c_str()); // while still locked: nobody else holds this file
        ::close(fd);
    }

    FrameDebt debt() const override { return kept; }

    // A write per byte, no fsync: the record must outlive the program, not
    // the machine.
    void record(const FrameDebt& debt) override
    {
        kept = debt;
        if (fd < 0)
            return;
        if (debt.clear()) {
            [[maybe_unused]] const int cleared = ::ftruncate(fd, 0);
            return;
        }
        const std::string text = recordText(device, debt);
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, text.data(), text.size(), 0);
    }

    // Reads what an earlier program left; a record that cannot be trusted
    // is removed and said, never paid.
    std::string takeOver()
    {
        const ReadRecord found = readRecordText(contentsOf(fd), device);
        if (!found.problem.empty()) {
            record({});
            return "removed " + path + " unpaid: " + found.problem;
        }
        kept = found.debt;
        if (found.debt.owesBytes())
            return "an earlier run cut a frame short; " + owedBytesText(found.debt) +
                   " go out first, then " + std::to_string(settleTime.count()) + " ms of silence";
        if (!found.debt.clear())
            return "an earlier run cut a frame short; " + std::to_string(settleTime.count()) +
                   " ms of silence go first";
        return {};
    }

private:
    int fd; // -1: the record is kept in memory only
    std::string path;
    std::string device;
    FrameDebt kept;
};

} // namespace

Claimed claimDevice(QSerialPort& port)
{
    const int deviceFd = static_cast<int>(port.handle());
    struct stat status {};
    if (::fstat(deviceFd, &status) != 0)
        return {nullptr, std::strerror(errno), {}};
    // Holds across every path to this node; other programs (picocom, for
    // one) take the same lock.
    if (::flock(deviceFd, LOCK_EX | LOCK_NB) != 0)
        return {nullptr, "in use by another program", {}};
    const std::string path = recordPathFor(status.st_rdev);
    std::string problem;
    const int fd = openLockedRecord(path, problem);
    if (fd == -2)
        return {nullptr, problem, {}};
    auto claim = std::make_unique<RecordFile>(fd, path, deviceNumber(status.st_rdev));
    std::string notes = fd < 0 ? problem : claim->takeOver();
    return {std::move(claim), {}, notes};
}

std::string frameRecordPath(const std::string& devicePath)
{
    struct stat status {};
    return ::stat(devicePath.c_str(), &status) == 0 ? recordPathFor(status.st_rdev) : std::string();
}

bool lineTakesByteNow(QSerialPort& port)
{
    pollfd watch{static_cast<int>(port.handle()), POLLOUT, 0};
    return ::poll(&watch, 1, 0) > 0 && (watch.revents & POLLOUT) != 0;
}

} // namespace vortak
