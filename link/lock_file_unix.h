#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

// Qt SerialPort's lock file of a device ("LCK.." and the device's path below
// /dev), looked at as a file anyone may have made: /var/lock lets every user
// create files. Nothing here follows a link, blocks on a FIFO or opens a
// device; Qt itself reads whatever it finds there, and waits forever for the
// writer of a FIFO, so the opening looks first.
namespace vortak {

// "LCK..pts_3" for /dev/pts/3; "LCK.._tmp_board" for /tmp/board.
std::string lockFileName(std::string_view devicePath);

// The lock file Qt uses for the device: in the first of Qt's lock folders
// that may be read and already holds the file or may be written.
std::string qtLockFilePath(std::string_view devicePath);

struct FoundLockFile {
    enum class Kind { None, PlainFile, Other } kind = Kind::None;
    std::string text; // PlainFile: its first 4 kB
    uid_t owner = 0;  // PlainFile and Other: who made it
    std::string what; // Other: "a FIFO", "a folder", "a symbolic link", ...
};

// What is at the path. Only a plain file is opened, without following a
// link and without blocking, and checked again once open.
FoundLockFile lookAtLockFile(const std::string& path);

// "a FIFO", "a folder", "a symbolic link", "a device", "a socket".
std::string fileKind(mode_t mode);

} // namespace vortak
