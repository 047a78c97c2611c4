#pragma once

#include <string>
#include <sys/stat.h>

// What a board is on Linux, whatever name it was opened under: the device's
// number; where it is a USB adapter, the adapter's vendor, product and
// serial number as sysfs gives them; and when the device's node was made. A
// device node, a link to it (/dev/serial/by-id) and a bind mount of it are
// one board; a board replugged or replaced at the same number is another.
namespace vortak {

// "136:3": what the record's file is named by, so that the board that held
// the number before is found there too.
std::string deviceNumber(dev_t device);

// "188:0-0403:6001:A50285BI@1767525062.798590941" for the open device: its
// number, the USB ids where it is on USB, and its node's birth time where the
// file system keeps one (devtmpfs), else the time its node last changed
// owner or mode (a pseudo-terminal's, when it was made).
std::string boardIdentity(int deviceFd, const struct stat& device);

} // namespace vortak
