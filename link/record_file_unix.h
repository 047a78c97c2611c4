#pragma once

#include <string>
#include <sys/stat.h>

// Where the record of a board's last frame lives on Linux, and whether a file
// found there may be believed. A record makes the next program send bytes
// before its own frame, so it is paid only when its writer could have sent
// those bytes itself: root, the running user, or a user who may write the
// device. Anything else found at a record's place is left as it is, unpaid.
namespace vortak {

// Why a file found at a record's place cannot be believed, judged against
// the device it would be paid to; empty when it can.
std::string distrust(const struct stat& file, const struct stat& device);

// "user nobody", or "uid 1234" for a user the system does not name.
std::string userName(uid_t user);

// The program holding a lock on the file, as "process 123 (picocom)"; empty
// where the system does not say.
std::string lockHolder(const struct stat& file);

struct OpenedRecord {
    int fd = -1;           // the record, locked and writable; -1 when none is kept
    std::string untrusted; // why the file found there is not believed, naming its owner
    std::string holder;    // who has the record locked, where the system says
    std::string unkept;    // why no record can be kept there
    bool held = false;     // another program has the record locked
};

// Opens the record at path without following links and without creating it
// over a file of another owner, and locks it.
OpenedRecord openRecord(const std::string& path, const struct stat& device);

} // namespace vortak
