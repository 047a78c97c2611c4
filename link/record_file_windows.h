#pragma once

#include <string>
#include <windows.h>

// Where the record of a board's last frame lives on Windows, the lock that
// keeps a board to one Vortak, and whether a file found at a record's place
// may be believed. Both live in %ProgramData%\Vortak, a folder for all users,
// so that the next program to open the board, of whichever user, pays what
// this one owed. A record makes that program send bytes before its own
// frame, so it is paid only when its owner could have sent them: the
// running user, an administrator or SYSTEM, with nobody else allowed to
// write it.
namespace vortak {

// %ProgramData%\Vortak, made when missing; empty when it cannot be.
std::wstring recordFolder();

// What names the board's connection: its USB adapter's vendor, product and
// serial number (or device instance) where Windows knows them, such as
// "usb-0403-6001-A50285BI", else the port's name, such as "COM1". Only
// letters, digits, '.', '-' and '_'. The files are named "board-COM1.lock"
// and "board-COM1.record": "COM1.record" would name the port itself, as
// every name of COM1 to COM9, LPT1 to LPT9, CON, PRN, AUX and NUL does,
// whatever its extension.
std::string boardIdentity(const std::string& portName);

// "process 1234 (vortak-cli.exe)": this program, as a refused one names it.
std::string thisHolder();

struct PortLock {
    HANDLE file = INVALID_HANDLE_VALUE; // held open while the port is
    std::string holder;                 // when another program holds it: who, as it wrote
    std::string unkept;                 // when no lock can be taken: why
};

// Takes the board's lock: a file opened for this program alone, which holds
// the holder's name; the system lets go of it when the program ends,
// however it ends.
PortLock lockBoard(const std::wstring& folder, const std::string& identity);

// Why the open file cannot be believed, naming its owner or who else may
// write it; empty when it can.
std::string distrust(HANDLE file);

struct OpenedRecord {
    HANDLE file = INVALID_HANDLE_VALUE; // the record, writable; invalid when none is kept
    std::string untrusted;              // why the file found there is not believed
    std::string unkept;                 // why no record can be kept there
};

// Opens the record at path without following links, creating it, writable
// by this user only, when there is none.
OpenedRecord openRecord(const std::wstring& path);

// A path as the user reads it.
std::string narrowPath(const std::wstring& path);

} // namespace vortak
