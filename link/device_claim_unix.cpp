#include "link/device_claim.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "link/board_identity_linux.h"
#include "link/device_commands.h"
#include "link/frame_record.h"
#include "link/port_device.h"
#include "link/record_file_unix.h"
#include "link/record_notes.h"
#include "link/record_place_unix.h"

namespace vortak {

namespace {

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
    RecordFile(int deviceFd, std::string path, std::string board)
        : deviceFd(deviceFd), path(std::move(path)), board(std::move(board))
    {
    }
    ~RecordFile() override
    {
        if (fd >= 0) {
            if (kept.clear())
                ::unlink(path.c_str()); // while still locked: nobody else holds this file
            ::close(fd);
        }
        ::close(deviceFd);
    }

    FrameDebt debt() const override { return kept; }
    bool strangersFrame() const override { return stranger && !kept.clear(); }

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
        const std::string text = recordText(board, debt);
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, text.data(), text.size(), 0);
    }

    // Takes the record over from an earlier program. Returns what to tell the
    // user; sets held, to its holder where known, when another program has it.
    std::string takeOver(const struct stat& device, std::optional<std::string>& held)
    {
        const OpenedRecord opened = openRecord(path, device);
        if (opened.held) {
            held = opened.holder;
            return {};
        }
        std::string note;
        if (!opened.untrusted.empty())
            note = leaveUnpaid(opened.untrusted);
        else if (opened.fd >= 0)
            note = takeOverFound(opened.fd);
        if (fd < 0)
            return joined(note, keepOwnRecord(device, opened.unkept));
        return joined(note, payOwnRecord(device));
    }

private:
    std::string takeOverFound(int found)
    {
        fd = found;
        const Takeover taken = takeOverRecord(readRecordText(contentsOf(fd), board), path);
        kept = taken.kept;
        stranger = taken.stranger;
        if (taken.emptied) [[maybe_unused]]
            const int cleared = ::ftruncate(fd, 0);
        return taken.note;
    }

    // Where the shared place holds a stranger's file, or this user may not
    // write it, the record goes to this user's own folder: a cut frame still
    // outlives the program, for this user's next one.
    std::string keepOwnRecord(const struct stat& device, const std::string& unkept)
    {
        const std::string shared = path;
        const OwnRecordFolder own = ownRecordFolder();
        const std::string ownPath = own.path + "/" + fileOf(shared);
        const OpenedRecord opened = own.path.empty() ? OpenedRecord{} : openRecord(ownPath, device);
        if (opened.fd < 0)
            return "cannot keep the record of frames " +
                   (unkept.empty() ? std::string() : "in " + shared + " (" + unkept + ") nor ") +
                   "in a folder of this user's own (" + (own.path.empty() ? own.unkept : ownPath) +
                   "); a cut frame will not outlive this program";
        path = ownPath;
        fd = opened.fd;
        const ReadRecord read = readRecordText(contentsOf(fd), board);
        if (read.verdict == RecordVerdict::Owes) {
            kept = read.debt;
            return debtFoundNote(read.debt);
        }
        [[maybe_unused]] const int cleared = ::ftruncate(fd, 0);
        if (stranger)
            return "this program keeps its record of frames in " + path +
                   " instead, which another user's program would not see";
        if (own.made)
            return "the records of frames are kept in " + own.path + ", as this user may not " +
                   "write " + folderOf(shared) + " (" + unkept +
                   "); another user's program would not see them";
        return {};
    }

    // A record this user kept in its own folder while the shared place could
    // not hold it is paid too, and goes: from now on the shared one is kept.
    std::string payOwnRecord(const struct stat& device)
    {
        const OwnRecordFolder own = ownRecordFolder(false);
        const std::string ownPath = own.path + "/" + fileOf(path);
        struct stat found {};
        if (own.path.empty() || ownPath == path || ::lstat(ownPath.c_str(), &found) != 0)
            return {};
        const OpenedRecord opened = openRecord(ownPath, device);
        if (opened.fd < 0)
            return {};
        const ReadRecord read = readRecordText(contentsOf(opened.fd), board);
        ::unlink(ownPath.c_str()); // while still locked: nobody else holds this file
        ::close(opened.fd);
        if (read.verdict != RecordVerdict::Owes || kept.owesBytes())
            return {};
        record(read.debt);
        return debtFoundNote(read.debt);
    }

    static std::string joined(const std::string& first, const std::string& second)
    {
        return first.empty() ? second : second.empty() ? first : first + "; " + second;
    }

    static std::string folderOf(const std::string& file) { return file.substr(0, file.rfind('/')); }
    static std::string fileOf(const std::string& file) { return file.substr(file.rfind('/') + 1); }

    std::string leaveUnpaid(const std::string& why)
    {
        kept = silenceOwed;
        stranger = true;
        return leftUnpaidNote(path, why);
    }

    int deviceFd; // held open while the port is: it carries the device's lock
    int fd = -1;  // the record; -1 when it is kept in memory only
    std::string path;
    std::string board;
    FrameDebt kept;
    bool stranger = false; // what was found there could not be believed
};

Claimed refused(PortFault fault, std::string systemMessage = {})
{
    return {nullptr, {fault, FaultCase::Plain, std::move(systemMessage)}, {}};
}

Claimed heldBy(std::string holder)
{
    return {nullptr, {PortFault::InUse, FaultCase::Plain, {}, std::move(holder)}, {}};
}

// The terminal's exclusive mode refused the opening. It stays after the
// program that set it has ended, killed before it could clear it, while
// another program (the simulator) keeps the terminal open.
Claimed heldExclusively(const std::string& devicePath)
{
    struct stat named {};
    if (const std::string holder = ::stat(devicePath.c_str(), &named) == 0 ? lockHolder(named) : "";
        !holder.empty())
        return heldBy(holder);
    // A program of Qt's (Vortak among them) names itself in its lock file.
    if (const PortProblem locked = heldPortProblem(devicePath); !locked.holder.empty())
        return {nullptr, locked, {}};
    return {nullptr, {PortFault::InUse, FaultCase::HeldByEndedProgram}, {}};
}

Claimed openingFailure(int error, const std::string& devicePath)
{
    switch (error) {
    case EBUSY:
        return heldExclusively(devicePath);
    case ENOENT:
    case ENXIO:
    case ENODEV:
        return refused(PortFault::NoSuchDevice);
    case EACCES:
    case EPERM:
        return refused(PortFault::Permission);
    default:
        return refused(PortFault::System, std::strerror(error));
    }
}

} // namespace

Claimed claimDevice(const std::string& devicePath)
{
    const int deviceFd = ::open(devicePath.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (deviceFd < 0)
        return openingFailure(errno, devicePath);
    struct stat status {};
    if (::fstat(deviceFd, &status) != 0 || !S_ISCHR(status.st_mode)) {
        ::close(deviceFd);
        return refused(PortFault::NotASerialPort);
    }
    // Holds across every path to this node; other programs (picocom, for
    // one) take the same lock.
    if (::flock(deviceFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(deviceFd);
        return heldBy(lockHolder(status));
    }
    if (::isatty(deviceFd) != 1) {
        ::close(deviceFd);
        return refused(PortFault::NotASerialPort);
    }
    const std::string board = boardIdentity(deviceFd, status);
    auto claim = std::make_unique<RecordFile>(
        deviceFd, recordPathFor(deviceNumber(status.st_rdev), status), board);
    std::optional<std::string> held;
    std::string notes = claim->takeOver(status, held);
    if (held)
        return heldBy(*held);
    return {std::move(claim), {}, notes};
}

std::string frameRecordPath(const std::string& devicePath)
{
    struct stat status {};
    return ::stat(devicePath.c_str(), &status) == 0
               ? recordPathFor(deviceNumber(status.st_rdev), status)
               : std::string();
}

std::string frameRecordBoard(const std::string& devicePath)
{
    const int node = ::open(devicePath.c_str(), O_PATH | O_CLOEXEC); // the node, not the device
    struct stat status {};
    const std::string board =
        node >= 0 && ::fstat(node, &status) == 0 ? boardIdentity(node, status) : std::string();
    if (node >= 0)
        ::close(node);
    return board;
}

} // namespace vortak
