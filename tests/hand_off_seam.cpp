// Preloaded into a real Vortak program (LD_PRELOAD), it sees each step of a
// frame's hand-off as the program makes it: a write(2) to the board's device,
// and each rewrite of the board's record of frames (pwrite, ftruncate of a
// file named vortak-frame.*). It can list the steps, and it can kill the
// program with SIGKILL (or signal it otherwise) exactly before or after one
// of them, so that a test reaches every point of a hand-off, not only the
// ones a timed kill happens to land on.
//
//   VORTAK_SEAM_DEVICE=/dev/pts/3   the board's device (required)
//   VORTAK_SEAM_STEPS=FILE          appends one line per step to FILE:
//                                   "device 65 56 6 3", "record sent 1 handing 1"
//   VORTAK_SEAM_KILL=before:N       SIGKILL just before step N (from 0),
//   VORTAK_SEAM_KILL=after:N        or just after it
//   VORTAK_SEAM_KILL=before:N:INT   SIGINT there instead (INT, TERM or HUP)
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using WriteCall = ssize_t (*)(int, const void*, size_t);
using PwriteCall = ssize_t (*)(int, const void*, size_t, off_t);
using TruncateCall = int (*)(int, off_t);

template <typename Call> Call next(const char* name)
{
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

enum class Moment { Before, After };

struct Settings {
    bool active = false;
    dev_t device = 0;
    std::string stepsFile;
    bool kills = false;
    Moment moment = Moment::Before;
    long step = -1;
    int signal = SIGKILL;
};

int signalNamed(const char* name)
{
    if (std::strcmp(name, "INT") == 0)
        return SIGINT;
    if (std::strcmp(name, "TERM") == 0)
        return SIGTERM;
    return std::strcmp(name, "HUP") == 0 ? SIGHUP : SIGKILL;
}

Settings read()
{
    Settings settings;
    struct stat device {};
    const char* path = std::getenv("VORTAK_SEAM_DEVICE");
    if (!path || ::stat(path, &device) != 0)
        return settings;
    settings.active = true;
    settings.device = device.st_rdev;
    if (const char* steps = std::getenv("VORTAK_SEAM_STEPS"))
        settings.stepsFile = steps;
    if (const char* kill = std::getenv("VORTAK_SEAM_KILL")) {
        long step = -1;
        char moment[8] = {};
        char signal[8] = {};
        if (std::sscanf(kill, "%7[a-z]:%ld:%7[A-Z]", moment, &step, signal) >= 2 && step >= 0) {
            settings.kills = true;
            settings.moment = std::strcmp(moment, "after") == 0 ? Moment::After : Moment::Before;
            settings.step = step;
            settings.signal = signalNamed(signal);
        }
    }
    return settings;
}

const Settings& settings()
{
    static const Settings read_once = read();
    return read_once;
}

std::atomic<long> stepsTaken{0};

bool isBoard(int fd)
{
    struct stat file {};
    return ::fstat(fd, &file) == 0 && S_ISCHR(file.st_mode) && file.st_rdev == settings().device;
}

bool isRecord(int fd)
{
    struct stat file {};
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode))
        return false;
    char name[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), name, sizeof name - 1);
    if (length <= 0)
        return false;
    name[length] = '\0';
    const char* base = std::strrchr(name, '/');
    return base && std::strncmp(base + 1, "vortak-frame.", 13) == 0;
}

void note(const std::string& line)
{
    if (settings().stepsFile.empty())
        return;
    static const WriteCall write = next<WriteCall>("write");
    const int fd =
        ::open(settings().stepsFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t written = write(fd, text.data(), text.size());
    ::close(fd);
}

void killAt(long step, Moment moment)
{
    const Settings& s = settings();
    if (s.kills && s.step == step && s.moment == moment)
        ::kill(::getpid(), s.signal);
}

// Runs the call as step N of the hand-off, with the kill before or after it.
template <typename Call> auto step(const std::string& what, Call call)
{
    const long n = stepsTaken.fetch_add(1);
    killAt(n, Moment::Before);
    const int error = errno;
    note(what);
    errno = error;
    const auto result = call();
    const int callError = errno;
    killAt(n, Moment::After);
    errno = callError;
    return result;
}

std::string bytesText(const void* data, size_t count)
{
    std::string text;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < count; ++i)
        text += " " + std::to_string(bytes[i]);
    return text;
}

// The record's last two lines: "sent 2 settled 0", "sent 0 handing 4".
std::string progressOf(const void* data, size_t count)
{
    std::string text(static_cast<const char*>(data), count);
    const std::size_t sent = text.rfind("sent ");
    text = sent == std::string::npos ? text : text.substr(sent);
    for (char& c : text)
        c = c == '\n' ? ' ' : c;
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

} // namespace

extern "C" {

ssize_t write(int fd, const void* data, size_t count)
{
    static const WriteCall real = next<WriteCall>("write");
    if (!settings().active || !isBoard(fd))
        return real(fd, data, count);
    return step("device" + bytesText(data, count), [&] { return real(fd, data, count); });
}

ssize_t pwrite(int fd, const void* data, size_t count, off_t offset)
{
    static const PwriteCall real = next<PwriteCall>("pwrite");
    if (!settings().active || !isRecord(fd))
        return real(fd, data, count, offset);
    return step("record " + progressOf(data, count), [&] { return real(fd, data, count, offset); });
}

ssize_t pwrite64(int fd, const void* data, size_t count, off_t offset)
{
    return pwrite(fd, data, count, offset);
}

int ftruncate(int fd, off_t length)
{
    static const TruncateCall real = next<TruncateCall>("ftruncate");
    if (!settings().active || !isRecord(fd))
        return real(fd, length);
    return step("record clear", [&] { return real(fd, length); });
}

int ftruncate64(int fd, off_t length) { return ftruncate(fd, length); }
}
