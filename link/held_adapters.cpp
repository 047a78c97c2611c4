/*
 * Walks the USB devices in sysfs, keeps the CH34x adapters that have no serial port, and words a
 * note about them. heldAdapters hands each entry of the devices folder to heldAdapterAt, which
 * checks the ids first, then looks for a tty below the interfaces, and only then gathers the name,
 * node and driver. heldAdaptersNote turns the result into one sentence per adapter and ends with a
 * single piece of advice about brltty.
 */
#include "link/held_adapters.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "link/brltty_rule.h"

namespace vortak {

namespace {

namespace fs = std::filesystem;

// Ids are held in lower case, because isCh34x compares them exactly.
struct UsbId {
    std::string_view vendor;
    std::string_view product;
};

// The ids the kernel's ch341 driver makes a ttyUSB for: the CH340, CH341 and
// their kin, under the maker's two vendor ids and one other seen on them.
constexpr UsbId ch34xIds[] = {{"1a86", "7523"}, {"1a86", "7522"}, {"1a86", "5523"},
                              {"1a86", "5512"}, {"4348", "5523"}, {"9986", "7523"}};

// A missing or unreadable file gives an empty string. getline also drops the newline that ends a
// sysfs value, which would spoil the comparison of ids.
std::string firstLineOf(const fs::path& file)
{
    std::string line;
    std::getline(std::ifstream(file), line);
    return line;
}

// Only A to F can occur in a hexadecimal id: "1A86" becomes "1a86".
std::string lowerCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'F')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool isCh34x(const std::string& vendor, const std::string& product)
{
    return std::any_of(std::begin(ch34xIds), std::end(ch34xIds), [&](const UsbId& id) {
        return id.vendor == vendor && id.product == product;
    });
}

// The entries of a folder, by name; none where it cannot be read.
std::vector<fs::path> entriesOf(const fs::path& folder)
{
    std::vector<fs::path> entries;
    std::error_code error;
    // A folder that cannot be opened makes the iterator equal to end, and a failing step sets
    // error, so neither throws.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
        entries.push_back(entry->path());
    // Directory order is unspecified: sorting keeps the note's order stable and settles which
    // interface heldAdapterAt finds at the front.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// A serial port made for the interface: ttyUSB0 below it (ch341), or a tty
// folder (cdc-acm).
bool hasTty(const fs::path& interface)
{
    const auto entries = entriesOf(interface);
    return std::any_of(entries.begin(), entries.end(), [](const fs::path& entry) {
        return entry.filename().string().starts_with("tty");
    });
}

std::string driverOf(const fs::path& interface)
{
    std::error_code error;
    // The link's target ends in the driver's name, so ".../drivers/usbfs" gives "usbfs". With no
    // link to read the result is empty, which holdOf takes as no driver.
    const fs::path target = fs::read_symlink(interface / "driver", error);
    return error ? std::string() : target.filename().string();
}

// "1-1.2:1.0": the device's interfaces are the folders below it named after it.
std::vector<fs::path> interfacesOf(const fs::path& device)
{
    std::vector<fs::path> interfaces;
    // The colon keeps out devices plugged in below a hub: for "1-1", the folder "1-1:1.0" matches
    // and "1-1.2" does not.
    const std::string prefix = device.filename().string() + ":";
    for (const fs::path& entry : entriesOf(device))
        if (entry.filename().string().starts_with(prefix))
            interfaces.push_back(entry);
    return interfaces;
}

std::string usbNodeOf(const fs::path& device)
{
    const std::string bus = firstLineOf(device / "busnum");
    const std::string number = firstLineOf(device / "devnum");
    // Without both numbers there is no node to name, and whatHolds then leaves out its fuser hint.
    if (bus.empty() || number.empty())
        return {};
    char node[48];
    std::snprintf(node, sizeof node, "/dev/bus/usb/%03d/%03d", std::atoi(bus.c_str()),
                  std::atoi(number.c_str()));
    return node;
}

AdapterHold holdOf(const std::string& driver)
{
    if (driver.empty())
        return AdapterHold::NoDriver;
    return driver == "usbfs" ? AdapterHold::Program : AdapterHold::OtherDriver;
}

std::optional<HeldAdapter> heldAdapterAt(const fs::path& device)
{
    const std::string vendor = lowerCase(firstLineOf(device / "idVendor"));
    const std::string product = lowerCase(firstLineOf(device / "idProduct"));
    // Interface folders such as "1-1:1.0" are listed beside the devices and have no idVendor file,
    // so their empty ids drop them here.
    if (!isCh34x(vendor, product))
        return std::nullopt;
    const auto interfaces = interfacesOf(device);
    if (std::any_of(interfaces.begin(), interfaces.end(), hasTty))
        return std::nullopt;
    // Only the first interface's driver is reported. A device that shows no interfaces counts as
    // having no driver.
    const std::string driver = interfaces.empty() ? std::string() : driverOf(interfaces.front());
    return HeldAdapter{
        device.filename().string(), vendor + ":" + product, firstLineOf(device / "product"),
        usbNodeOf(device),          holdOf(driver),         driver};
}

std::string whatHolds(const HeldAdapter& adapter)
{
    switch (adapter.hold) {
    case AdapterHold::Program:
        return "a program holds it through usbfs" +
               (adapter.usbNode.empty() ? std::string()
                                        : " (sudo fuser -v " + adapter.usbNode + " names it)");
    case AdapterHold::NoDriver:
        return "no driver is bound to it: a program let it go without giving it back to ch341, "
               "or the ch341 module is not loaded (sudo modprobe ch341)";
    case AdapterHold::OtherDriver:
        break;
    }
    return "its driver " + adapter.driver + " made no serial port";
}

std::string adapterSentence(const HeldAdapter& adapter)
{
    return "the CH34x USB serial adapter " + adapter.ids +
           (adapter.product.empty() ? "" : " (" + adapter.product + ")") + " at USB " +
           adapter.place + " is plugged in but has no serial port: " + whatHolds(adapter) + ".";
}

} // namespace

fs::path systemSysfs()
{
#ifdef _WIN32
    return {};
#else
    return "/sys";
#endif
}

std::vector<HeldAdapter> heldAdapters(const fs::path& sysfsRoot)
{
    std::vector<HeldAdapter> held;
    // An empty root would make the path below relative, and "bus/usb/devices" would be looked up
    // in the working directory.
    if (sysfsRoot.empty())
        return held;
    for (const fs::path& device : entriesOf(sysfsRoot / "bus" / "usb" / "devices"))
        if (const auto adapter = heldAdapterAt(device))
            held.push_back(*adapter);
    return held;
}

std::string heldAdaptersNote(const std::vector<HeldAdapter>& held,
                             const std::vector<fs::path>& ruleFolders)
{
    if (held.empty())
        return {};
    std::string note;
    for (const HeldAdapter& adapter : held)
        note += adapterSentence(adapter) + " ";
    // The advice comes once, after all the sentences, and does not depend on what holds each
    // adapter.
    if (const auto rule = brlttysRuleInEffect(ruleFolders))
        return note + "brltty's udev rule " + rule->string() +
               " claims such adapters for braille displays. " + maskingAdvice(*rule);
    return note + "brltty, the braille display daemon, takes such adapters where its udev rules "
                  "name them: where no braille display is used, remove it (sudo apt remove "
                  "brltty), then plug the adapter in again";
}

} // namespace vortak
