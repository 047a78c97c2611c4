#pragma once

#include <filesystem>
#include <string>
#include <vector>

// CH340-class USB serial adapters that are plugged in but have no serial
// port: the kernel's ch341 driver made a ttyUSB for a moment, then another
// program took the adapter (brltty claims it through usbfs for a braille
// display of the same chip) or left it with no driver at all. Such an
// adapter appears and vanishes; Vortak can only name what holds it.
namespace vortak {

// What the adapter's interface is bound to instead of a serial port.
enum class AdapterHold {
    Program,     // usbfs: a program holds the adapter itself
    NoDriver,    // none: no driver took it back once a program let it go
    OtherDriver, // a driver that made no serial port (ch341 without its ttyUSB)
};

struct HeldAdapter {
    std::string place;   // "1-1.2": where it sits on the USB buses
    std::string ids;     // "1a86:7523"
    std::string product; // "USB Serial", as the adapter names itself; may be empty
    std::string usbNode; // "/dev/bus/usb/001/005", through which a program holds it
    AdapterHold hold = AdapterHold::NoDriver;
    std::string driver; // the interface's driver, "usbfs"; empty for none
};

// The sysfs of this system: "/sys" on Linux, nothing elsewhere.
std::filesystem::path systemSysfs();

// The CH34x adapters under sysfsRoot's bus/usb/devices with no tty below any
// of their interfaces. Empty where that folder is not there (no sysfs, not
// Linux).
std::vector<HeldAdapter> heldAdapters(const std::filesystem::path& sysfsRoot);

// What ports and the window's port line tooltip say of the adapters held:
// each adapter, what holds it, and how to keep it, naming brltty's udev rule
// in the folders given where one is in effect. Empty when none is held.
std::string heldAdaptersNote(const std::vector<HeldAdapter>& held,
                             const std::vector<std::filesystem::path>& ruleFolders);

} // namespace vortak
