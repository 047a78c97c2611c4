#pragma once

#include <string>
#include <sys/stat.h>

// Where the record of a board's last frame is kept on Linux. The shared
// folder lets the next program of any user pay what this one owed; where a
// stranger's file holds the shared place, or this user may not write it,
// the program keeps its record in a folder only its user may write, which
// another user's program does not see.
namespace vortak {

// A folder of the system's is trusted with the records of a device when
// root owns it, nobody else may write it but root's group where that is
// the device's own group (the package's /run/vortak, root and dialout).
bool trustedRecordFolder(const struct stat& folder, const struct stat& device);

// $VORTAK_RECORD_FOLDER when set (a folder of the caller's own, as tests
// use), else /run/vortak where it is trusted with the device's records,
// else the first of /var/lock, /run/lock and /tmp the user may write.
std::string recordFolder(const struct stat& device);

// "vortak-frame.136.3" for the connection "136:3".
std::string recordFileName(const std::string& identity);

// The record's path for that connection, in recordFolder.
std::string recordPathFor(const std::string& identity, const struct stat& device);

struct OwnRecordFolder {
    std::string path;   // empty when there is none
    bool made = false;  // made just now: the user has not been told of it yet
    std::string unkept; // why there is none
};

// The folder of this user's own records: $XDG_RUNTIME_DIR/vortak where the
// runtime folder is this user's alone, else vortak-<uid> in $TMPDIR or /tmp; made, for
// this user alone, when missing. Not made when `make` is false.
OwnRecordFolder ownRecordFolder(bool make = true);

} // namespace vortak
