// What the serial layer tells about ports without opening them: the rows and
// USB ids the ports command lists, and why a held port is held, read from
// lock files in a folder of the test's own, so that no privilege is needed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "cli/port_rows.h"
#include "link/port_device.h"
#include "link/port_list.h"

namespace vortak {
namespace {

namespace fs = std::filesystem;

TEST(UsbIds, AreWrittenAsLsusbWritesThem)
{
    struct Row {
        const char* shows;
        std::optional<std::uint16_t> vendor;
        std::optional<std::uint16_t> product;
        const char* text;
    };
    const Row rows[] = {
        {"FTDI FT232R: vendor, then product", 0x0403, 0x6001, "0403:6001"},
        {"letters in lower case", 0x1A86, 0x7523, "1a86:7523"},
        {"leading zeros kept", 0x0001, 0x000A, "0001:000a"},
        {"highest ids", 0xFFFF, 0xFFFE, "ffff:fffe"},
        {"zero is an id too", 0, 0, "0000:0000"},
        {"no vendor id: not on USB", std::nullopt, 0x6001, ""},
        {"no product id", 0x0403, std::nullopt, ""},
        {"neither", std::nullopt, std::nullopt, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        EXPECT_EQ(usbIdText(row.vendor, row.product), row.text);
    }
}

TEST(PortsList, RowsTellWhatIsKnownAndWhetherThisUserMayOpenThePort)
{
    struct Row {
        const char* shows;
        PresentPort port;
        const char* line;
    };
    const Row rows[] = {
        {"USB adapter this user may open",
         {"/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI-if00", "FT232R USB UART", "0403:6001", ""},
         "/dev/ttyUSB0\t/dev/serial/by-id/usb-FTDI-if00\tFT232R USB UART\t0403:6001\tyes"},
        {"built-in port, nothing known but the device",
         {"/dev/ttyS0", "", "", "", ""},
         "/dev/ttyS0\t-\t-\t-\tyes"},
        {"access denied, with the reason",
         {"/dev/ttyACM0", "", "", "2341:0043",
          "permission denied; is the user in the dialout group?"},
         "/dev/ttyACM0\t-\t-\t2341:0043\tpermission denied; is the user in the dialout group?"},
    };
    EXPECT_EQ(cli::portsHeader(), "device\tby-id\tdescription\tusb\taccess");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        EXPECT_EQ(cli::portRow(row.port), row.line);
    }
}

// A process number that names no running process: a child that has ended.
pid_t endedProcess()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

class HeldPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const fs::path& folder : folders)
            fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(root); }

    // A lock file as Qt SerialPort writes it: process number, program, host.
    void lock(const fs::path& folder, const std::string& name, const std::string& pid)
    {
        std::ofstream(folder / name) << pid << "\nvortak\nhost\n";
    }

    std::string problem(const std::string& device)
    {
        return heldPortProblem(device, {folders[0].string(), folders[1].string()});
    }

    const fs::path root = fs::temp_directory_path() / ("vortak-locks-" + std::to_string(getpid()));
    const fs::path folders[2] = {root / "var-lock", root / "run-lock"};
};

TEST_F(HeldPortTest, NamesTheHolderOrTheStaleLockFile)
{
    const pid_t ended = endedProcess();
    const std::string running = std::to_string(getpid());
    lock(folders[0], "LCK..pts_7", running);
    lock(folders[0], "LCK..ttyUSB0", std::to_string(ended));
    lock(folders[1], "LCK..serial_by-id_usb-FTDI", running);
    lock(folders[0], "LCK.._tmp_vortak-board", running);
    lock(folders[0], "LCK..ttyS3", "garbage");
    lock(folders[0], "LCK..ttyACM0", "0");

    struct Row {
        const char* shows;
        std::string device;
        std::string problem;
    };
    const Row rows[] = {
        {"held by a running process", "/dev/pts/7",
         "in use by another program (process " + running + ")"},
        {"lock of a process that no longer runs", "/dev/ttyUSB0",
         "locked by " + (folders[0] / "LCK..ttyUSB0").string() + ", which process " +
             std::to_string(ended) + " left behind and no longer runs"},
        {"lock in the second folder, slashes below /dev as underscores",
         "/dev/serial/by-id/usb-FTDI", "in use by another program (process " + running + ")"},
        {"device outside /dev named by its whole path", "/tmp/vortak-board",
         "in use by another program (process " + running + ")"},
        {"no lock file", "/dev/ttyS0", "in use by another program"},
        {"lock file without a process number, left by a program ended while opening", "/dev/ttyS3",
         "locked by " + (folders[0] / "LCK..ttyS3").string() + ", which a program left empty"},
        {"process number 0 names no process", "/dev/ttyACM0",
         "locked by " + (folders[0] / "LCK..ttyACM0").string() + ", which process 0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        const std::string said = problem(row.device);
        EXPECT_TRUE(said.starts_with(row.problem)) << said;
        EXPECT_EQ(said == "in use by another program", row.problem == "in use by another program")
            << said;
    }
}

} // namespace
} // namespace vortak
