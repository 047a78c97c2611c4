// CH34x adapters plugged in with no serial port, found in a sysfs tree made
// for each case in the suite's temporary folder: what holds each, and what
// ports and the window's port line say of it.
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "link/held_adapters.h"

namespace vortak {
namespace {

namespace fs = std::filesystem;

// One USB device as sysfs shows it below bus/usb/devices, with one interface.
struct UsbDevice {
    const char* place; // "1-1.2"
    const char* vendor;
    const char* product;
    const char* driver; // the interface's, nullptr for none
    bool tty;           // a ttyUSB0 below the interface
};

const UsbDevice rootHub{"usb1", "1d6b", "0002", "hub", false};

void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text << "\n"; }

void make(const fs::path& devices, const UsbDevice& device)
{
    const fs::path folder = devices / device.place;
    const fs::path interface = folder / (std::string(device.place) + ":1.0");
    fs::create_directories(interface);
    write(folder / "idVendor", device.vendor);
    write(folder / "idProduct", device.product);
    write(folder / "product", "USB Serial");
    write(folder / "busnum", "1");
    write(folder / "devnum", "5");
    if (device.driver) // as sysfs links it: to the driver's folder, far above
        fs::create_symlink(fs::path("../../../../../../bus/usb/drivers") / device.driver,
                           interface / "driver");
    if (device.tty)
        fs::create_directory(interface / "ttyUSB0");
}

struct HeldRow {
    const char* shows;
    bool sysfs; // bus/usb/devices there at all
    std::vector<UsbDevice> devices;
    const char* heldPlace; // the one adapter held, nullptr for none
    AdapterHold hold;
    const char* driver;
};

const HeldRow heldRows[] = {
    {"no sysfs", false, {}, nullptr, {}, ""},
    {"no USB device but the root hub", true, {rootHub}, nullptr, {}, ""},
    {"a CH340 with its ttyUSB",
     true,
     {rootHub, {"1-1", "1a86", "7523", "ch341", true}},
     nullptr,
     {},
     ""},
    {"a CH340 held by a program through usbfs, as brltty holds it",
     true,
     {rootHub, {"1-1", "1a86", "7523", "usbfs", false}},
     "1-1",
     AdapterHold::Program,
     "usbfs"},
    {"a CH340 with no driver once a program let it go",
     true,
     {rootHub, {"1-1.4", "1a86", "7523", nullptr, false}},
     "1-1.4",
     AdapterHold::NoDriver,
     ""},
    {"a CH340 on ch341 with no ttyUSB",
     true,
     {{"2-3", "1a86", "7523", "ch341", false}},
     "2-3",
     AdapterHold::OtherDriver,
     "ch341"},
    {"a CH341 under the maker's old vendor id, held",
     true,
     {{"1-2", "4348", "5523", "usbfs", false}},
     "1-2",
     AdapterHold::Program,
     "usbfs"},
    {"another maker's adapter held is not a CH34x",
     true,
     {rootHub, {"1-1", "0403", "6001", "usbfs", false}},
     nullptr,
     {},
     ""},
    {"the CH340's product number under another vendor",
     true,
     {{"1-1", "10c4", "7523", "usbfs", false}},
     nullptr,
     {},
     ""},
    {"of two CH340s, the one without its ttyUSB",
     true,
     {{"1-1", "1a86", "7523", "ch341", true}, {"1-2", "1a86", "7523", "usbfs", false}},
     "1-2",
     AdapterHold::Program,
     "usbfs"},
};

TEST(HeldAdapters, FindsCh34xAdaptersWithNoSerialPort)
{
    for (const HeldRow& row : heldRows) {
        SCOPED_TRACE(row.shows);
        QTemporaryDir scratch;
        const fs::path root = scratch.path().toStdString();
        const fs::path devices = root / "bus" / "usb" / "devices";
        if (row.sysfs)
            fs::create_directories(devices);
        for (const UsbDevice& device : row.devices)
            make(devices, device);
        const std::vector<HeldAdapter> held = heldAdapters(root);
        ASSERT_EQ(held.size(), row.heldPlace ? 1u : 0u);
        if (held.empty())
            continue;
        EXPECT_EQ(held[0].place, row.heldPlace);
        EXPECT_EQ(held[0].hold, row.hold);
        EXPECT_EQ(held[0].driver, row.driver);
        EXPECT_EQ(held[0].ids,
                  std::string(row.devices.back().vendor) + ":" + row.devices.back().product);
        EXPECT_EQ(held[0].usbNode, "/dev/bus/usb/001/005");
    }
}

// The note names the adapter and what holds it, and how to keep it: the rule
// file where brltty's rule is in effect, else brltty's removal.
TEST(HeldAdapters, NoteNamesTheAdapterWhatHoldsItAndTheRuleFound)
{
    const HeldAdapter byProgram{
        "1-1.2", "1a86:7523", "USB Serial", "/dev/bus/usb/001/005", AdapterHold::Program, "usbfs"};
    EXPECT_EQ(heldAdaptersNote({}, {}), "");

    const std::string plain = heldAdaptersNote({byProgram}, {});
    EXPECT_NE(plain.find("the CH34x USB serial adapter 1a86:7523 (USB Serial) at USB 1-1.2 is "
                         "plugged in but has no serial port: a program holds it through usbfs "
                         "(sudo fuser -v /dev/bus/usb/001/005 names it)"),
              std::string::npos)
        << plain;
    EXPECT_NE(plain.find("sudo apt remove brltty"), std::string::npos) << plain;

    QTemporaryDir scratch;
    const fs::path rules = scratch.path().toStdString();
    std::ofstream(rules / "85-brltty.rules")
        << "ENV{PRODUCT}==\"1a86/7523/*\", ENV{BRLTTY_BRAILLE_DRIVER}=\"bm\", "
           "GOTO=\"brltty_usb_run\"\n";
    const HeldAdapter unbound{"1-1.2", "1a86:7523", "", "", AdapterHold::NoDriver, ""};
    const std::string withRule = heldAdaptersNote({unbound}, {rules});
    EXPECT_NE(withRule.find("1a86:7523 at USB 1-1.2 is plugged in but has no serial port: no "
                            "driver is bound to it"),
              std::string::npos)
        << withRule;
    EXPECT_NE(withRule.find("brltty's udev rule " + (rules / "85-brltty.rules").string() +
                            " claims such adapters"),
              std::string::npos)
        << withRule;
    EXPECT_NE(withRule.find("sudo ln -s /dev/null /etc/udev/rules.d/85-brltty.rules"),
              std::string::npos)
        << withRule;
}

} // namespace
} // namespace vortak
