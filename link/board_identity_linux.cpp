/*
 * Builds a text that tells one board from another by device number, USB ids and the time its node
 * was made. The number comes first and alone names the record's file, while the later parts change
 * when another board takes that number.
 */
#include "link/board_identity_linux.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/sysmacros.h>

namespace vortak {

namespace {

// Letters, digits, '.', '-' and '_' only, as the record's text needs one
// word; at most 64 of them.
std::string sanitized(std::string text)
{
    // Taking the smaller size only ever shortens; a plain resize to 64 would pad short text with
    // null characters.
    text.resize(std::min<std::size_t>(text.size(), 64));
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_')
            c = '_';
    return text;
}

std::string firstLineOf(const std::string& path)
{
    std::string line;
    // A file that is missing leaves the line empty, which usbIds relies on to tell that a folder
    // has no ids.
    std::getline(std::ifstream(path), line);
    return line;
}

// "0403:6001:A50285BI" from the USB device above the tty in sysfs; empty
// where the device is no USB adapter.
std::string usbIds(dev_t device)
{
    const std::string node = "/sys/dev/char/" + deviceNumber(device);
    char resolved[PATH_MAX];
    if (!::realpath(node.c_str(), resolved))
        return {};
    // Climbs from the tty's folder one parent at a time until one has an idVendor, and gives up
    // once only "/sys" is left.
    for (std::string folder = resolved; folder.size() > 5; folder.resize(folder.rfind('/'))) {
        const std::string vendor = firstLineOf(folder + "/idVendor");
        if (vendor.empty())
            continue;
        return sanitized(vendor) + ":" + sanitized(firstLineOf(folder + "/idProduct")) + ":" +
               sanitized(firstLineOf(folder + "/serial"));
    }
    return {};
}

std::string madeAt(int deviceFd)
{
    struct statx status {};
    // The empty path with AT_EMPTY_PATH asks about the open descriptor itself, so a node since
    // replaced under the same name is not mistaken for it.
    if (::statx(deviceFd, "", AT_EMPTY_PATH, STATX_BTIME | STATX_CTIME, &status) != 0)
        return "unknown";
    const statx_timestamp made =
        (status.stx_mask & STATX_BTIME) != 0 ? status.stx_btime : status.stx_ctime;
    char text[40];
    // Nanoseconds are padded to nine digits, so 5 ns reads .000000005 and not .5.
    std::snprintf(text, sizeof text, "%lld.%09u", static_cast<long long>(made.tv_sec),
                  made.tv_nsec);
    return text;
}

} // namespace

std::string deviceNumber(dev_t device)
{
    return std::to_string(major(device)) + ":" + std::to_string(minor(device));
}

std::string boardIdentity(int deviceFd, const struct stat& device)
{
    const std::string usb = usbIds(device.st_rdev);
    return deviceNumber(device.st_rdev) + (usb.empty() ? "" : "-" + usb) + "@" + madeAt(deviceFd);
}

} // namespace vortak
