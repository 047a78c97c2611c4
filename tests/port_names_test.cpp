// What the serial layer tells about ports without opening them: the rows and
// USB ids the ports command lists, and why a held port is held, read from
// lock files in a folder of the test's own, so that no privilege is needed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli/port_rows.h"
#include "link/port_description.h"
#include "link/port_device.h"
#include "link/port_list.h"
#include "ui/port_problems.h"

namespace vortak {
namespace {

namespace fs = std::filesystem;

// Both ids must be present for any text. When one is missing the result is empty, while 0 counts
// as a real id and gives 0000. Each id fills four hex digits in lower case, so 0x000A becomes
// 000a.
TEST(UsbIds, AreWrittenAsLsusbWritesThem)
{
    // The ids are optional so that an absent id and an id of 0 stay two different cases.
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
        // One test walks the whole table, so the trace is what names the failing row in the
        // output.
        SCOPED_TRACE(row.shows);
        EXPECT_EQ(usbIdText(row.vendor, row.product), row.text);
    }
}

// Each case is written twice, as a tab-separated line and as JSON. The line puts "-" where nothing
// is known, so that the columns keep their places. The JSON keeps the key with an empty string, an
// empty list or null. An empty problem means the port may be opened, shown as "yes" and true, and
// otherwise its text takes the place of the "yes".
TEST(PortsList, RowsTellWhatIsKnownAndWhetherThisUserMayOpenThePort)
{
    struct Row {
        const char* shows;
        cli::PortRow port;
        const char* line;
        const char* json;
    };
    // A row holds the COM names, then the port (device, by-id link, description, USB id, problem),
    // then the crystal, which reads "-" and null when left out. The crystal is kept in Hz and
    // shown in kHz: 19999952 becomes 19999.952, with its ppm text unchanged behind it in the line
    // only. The key crystal_unreadable appears just in the case whose flag is set. Quotes inside a
    // problem are escaped in the JSON but not in the line.
    const Row rows[] = {
        {"USB adapter this user may open",
         {{"COM3"},
          {"/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI-if00", "FT232R USB UART", "0403:6001", {}}},
         "COM3\t/dev/ttyUSB0\t/dev/serial/by-id/usb-FTDI-if00\tFT232R USB UART\t0403:6001\tyes\t-",
         "{\"com\":[\"COM3\"],\"device\":\"/dev/ttyUSB0\",\"by_id\":\"/dev/serial/by-id/"
         "usb-FTDI-if00\",\"description\":\"FT232R USB UART\",\"usb\":\"0403:6001\","
         "\"may_open\":true,\"problem\":\"\",\"crystal_khz\":null}"},
        {"built-in port, nothing known but the device and its COM names",
         {{"COM1", "COM5"}, {"/dev/ttyS0", "", "", "", {}}},
         "COM1 COM5\t/dev/ttyS0\t-\t-\t-\tyes\t-",
         "{\"com\":[\"COM1\",\"COM5\"],\"device\":\"/dev/ttyS0\",\"by_id\":\"\","
         "\"description\":\"\",\"usb\":\"\",\"may_open\":true,\"problem\":\"\",\"crystal_khz\":"
         "null}"},
        {"access denied, with the reason, and no COM name",
         {{},
          {"/dev/ttyACM0", "", "", "2341:0043", {PortFault::Permission, FaultCase::NotInDialout}}},
         "-\t/dev/ttyACM0\t-\t-\t2341:0043\tpermission denied; is the user in the dialout "
         "group?\t-",
         "{\"com\":[],\"device\":\"/dev/ttyACM0\",\"by_id\":\"\",\"description\":\"\","
         "\"usb\":\"2341:0043\",\"may_open\":false,\"problem\":\"permission denied; is "
         "the user in the dialout group?\",\"crystal_khz\":null}"},
        {"a name whose reason quotes it",
         {{"COM6"},
          {"",
           "",
           "",
           "",
           {PortFault::BadName, FaultCase::MappingNotAbsolute, {}, {}, "VORTAK_COM6", "pts/7"}}},
         "COM6\t-\t-\t-\t-\tVORTAK_COM6 must name a device by its absolute path, not \"pts/7\"\t-",
         "{\"com\":[\"COM6\"],\"device\":\"\",\"by_id\":\"\",\"description\":\"\","
         "\"usb\":\"\",\"may_open\":false,\"problem\":\"VORTAK_COM6 must name a device by its "
         "absolute path, not \\\"pts/7\\\"\",\"crystal_khz\":null}"},
        {"a board with its crystal kept, and one whose line cannot be read",
         {{"COM7"}, {"/dev/ttyUSB1", "", "", "", {}}, {BoardCrystal{"-2.4ppm", 19999952}, false}},
         "COM7\t/dev/ttyUSB1\t-\t-\t-\tyes\t19999.952 kHz (-2.4ppm)",
         "{\"com\":[\"COM7\"],\"device\":\"/dev/ttyUSB1\",\"by_id\":\"\",\"description\":\"\","
         "\"usb\":\"\",\"may_open\":true,\"problem\":\"\",\"crystal_khz\":19999.952}"},
        {"a board whose line in the crystals file cannot be read",
         {{"COM8"}, {"/dev/ttyUSB2", "", "", "", {}}, {std::nullopt, true}},
         "COM8\t/dev/ttyUSB2\t-\t-\t-\tyes\tunreadable",
         "{\"com\":[\"COM8\"],\"device\":\"/dev/ttyUSB2\",\"by_id\":\"\",\"description\":\"\","
         "\"usb\":\"\",\"may_open\":true,\"problem\":\"\",\"crystal_khz\":null,"
         "\"crystal_unreadable\":true}"},
    };
    // Called without columns, the header, the line and the JSON take the same default layout, so
    // the seven titles here must match the seven fields of each line above.
    EXPECT_EQ(cli::portsHeader(), "com\tdevice\tby-id\tdescription\tusb\taccess\tcrystal");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        EXPECT_EQ(cli::portRow(row.port), row.line);
        EXPECT_EQ(cli::portJson(row.port), row.json);
    }
}

// Where the system names its ports (Windows), a row is that name, the
// description and the USB id; whether it may be opened only when asked.
TEST(PortsList, RowsWhereTheSystemNamesItsPortsHoldThatNameAndAccessOnlyWhenAsked)
{
    // The two ports are named objects because the rows below only refer to them, one of them
    // twice.
    const cli::PortRow usb{{"COM3"}, {"COM3", "", "USB Serial Port (COM3)", "0403:6001", {}}};
    // This port has no COM name at all, yet its row must begin with CNCA0, so the first column
    // comes from the device and not from the COM names.
    const cli::PortRow held{{}, {"CNCA0", "", "", "", {PortFault::InUse}}};
    struct Row {
        const char* shows;
        const cli::PortRow& port;
        // When this is false, the access column goes from the header and the line, and both
        // may_open and problem go from the JSON.
        bool access;
        const char* header;
        const char* line;
        const char* json;
    };
    const Row rows[] = {
        {"a USB adapter, access not asked", usb, false, "port\tdescription\tusb\tcrystal",
         "COM3\tUSB Serial Port (COM3)\t0403:6001\t-",
         "{\"port\":\"COM3\",\"description\":\"USB Serial Port "
         "(COM3)\",\"usb\":\"0403:6001\",\"crystal_khz\":null}"},
        {"a USB adapter that may be opened", usb, true, "port\tdescription\tusb\taccess\tcrystal",
         "COM3\tUSB Serial Port (COM3)\t0403:6001\tyes\t-",
         "{\"port\":\"COM3\",\"description\":\"USB Serial Port (COM3)\",\"usb\":\"0403:6001\","
         "\"may_open\":true,\"problem\":\"\",\"crystal_khz\":null}"},
        {"a held port of another name, nothing else known", held, true,
         "port\tdescription\tusb\taccess\tcrystal", "CNCA0\t-\t-\tin use by another program\t-",
         "{\"port\":\"CNCA0\",\"description\":\"\",\"usb\":\"\",\"may_open\":false,"
         "\"problem\":\"in use by another program\",\"crystal_khz\":null}"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        // The first flag selects the layout by system name, which also leaves out the by-id column
        // and the JSON keys com, device and by_id.
        const cli::PortColumns columns{true, row.access};
        EXPECT_EQ(cli::portsHeader(columns), row.header);
        EXPECT_EQ(cli::portRow(row.port, columns), row.line);
        EXPECT_EQ(cli::portJson(row.port, columns), row.json);
    }
}

// Linux tells access without opening a port, so it is always shown there.
TEST(PortsList, LinuxShowsAccessUnasked)
{
    // The argument says whether access was asked for. Both answers must give true here, so the
    // result doesn't depend on it.
    const cli::PortColumns here = cli::portColumnsHere(false);
    EXPECT_FALSE(here.systemNames);
    EXPECT_TRUE(here.access);
    EXPECT_TRUE(cli::portColumnsHere(true).access);
}

// Which rows the COMn names give: a name joins the port it opens, also
// through a link to it; a name of $VORTAK_COMn whose device is not listed
// (a pseudo-terminal) gets a row of its own; a default name leading to a
// device that is not there gets none.
TEST(PortsList, EachComNameJoinsThePortItOpens)
{
    // The process number keeps test programs that run side by side out of each other's folder.
    const fs::path folder =
        fs::temp_directory_path() / ("vortak-ports-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string device = (folder / "ttyUSB7").string();
    // An ordinary file takes the part of the device. The temporary stream closes at the end of the
    // statement, so the file exists before the link to it is made.
    std::ofstream(device).put('x');
    // The link's path differs from the device's path, so COM3 can join the port only if the link
    // is followed.
    fs::create_symlink(device, folder / "by-id-link");
    // A pseudo-terminal that has gone: a path of the test's own, where a
    // number under /dev/pts may be taken by another program at any time.
    const std::string gone = (folder / "pts-77").string();
    const std::vector<PresentPort> present = {{"/dev/ttyS0", "", "", "", {}},
                                              {device, "", "", "", {}}};
    // The last field is true for a name that was set and false for a default one. It decides what
    // happens to an unlisted device: COM2 is dropped, while COM4 keeps a row.
    const std::vector<cli::ComName> names = {
        {"COM1", "/dev/ttyS0", {}, false},
        {"COM2", "/dev/ttyS1", {}, false},
        {"COM3", (folder / "by-id-link").string(), {}, true},
        {"COM4", gone, {}, true},
        {"COM6",
         "",
         {PortFault::BadName, FaultCase::MappingNotAbsolute, {}, {}, "VORTAK_COM6", "pts/7"},
         true},
        {"COM9", gone, {}, true},
    };
    // The rows must be built while the folder still exists, since the link is followed on disk.
    // The folder is removed before the first check, so a failed assertion leaves nothing behind.
    const auto rows = cli::portRows(present, names);
    fs::remove_all(folder);
    // Six names give four rows: the two present ports in their order, one row for the missing
    // device and one for the bad name. The test must stop here on another size, because the lines
    // below index the rows.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].comNames, std::vector<std::string>{"COM1"});
    EXPECT_EQ(rows[1].comNames, std::vector<std::string>{"COM3"});
    // COM4 and COM9 lead to the same missing path, so they share one row instead of getting one
    // each.
    EXPECT_EQ(rows[2].comNames, (std::vector<std::string>{"COM4", "COM9"}));
    EXPECT_EQ(rows[2].port.device, gone);
    // The names went in without a problem, so this fault is found while the rows are built.
    EXPECT_EQ(rows[2].port.problem.fault, PortFault::NoSuchDevice);
    EXPECT_EQ(rows[3].comNames, std::vector<std::string>{"COM6"});
    // Index 4 is COM6. Its problem must come through unchanged, as it has no device to look up.
    EXPECT_EQ(rows[3].port.problem, names[4].problem);
}

// A process number that names no running process: a child that has ended.
pid_t endedProcess()
{
    const pid_t child = fork();
    // _exit ends the child at once, without running the exit handlers or flushing the output
    // buffers it copied from the test program.
    if (child == 0)
        _exit(0);
    // Until the parent has waited for it, an ended child still holds its process number and would
    // pass for an existing process.
    waitpid(child, nullptr, 0);
    return child;
}

// One board under every way Windows lets its port be written: the lock and
// the record go by the one name.
TEST(WindowsPortNames, EverySpellingOfAPortIsOneName)
{
    struct Row {
        const char* written;
        const char* canonical;
    };
    const Row rows[] = {
        {"COM1", "COM1"},          {"com1", "COM1"},         {"COM1:", "COM1"},
        {"\\\\.\\COM1", "COM1"},   {"\\\\.\\com1:", "COM1"}, {"Com10", "COM10"},
        {"\\\\.\\CNCA0", "CNCA0"}, {"COM1::", "COM1:"},      {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.written);
        EXPECT_EQ(canonicalWindowsPortName(row.written), row.canonical);
    }
}

// Gives each test two empty lock folders under one root, which stand in for the system's and are
// handed to heldPortProblem in a fixed order.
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

    // Goes through problemText, so the tests check the sentence a user reads and not just the
    // fault behind it.
    std::string problem(const std::string& device)
    {
        return problemText(heldPortProblem(device, {folders[0].string(), folders[1].string()}));
    }

    // The root must be declared before the folders: members are initialised in the order of
    // declaration, and the folder paths are built from it.
    const fs::path root = fs::temp_directory_path() / ("vortak-locks-" + std::to_string(getpid()));
    const fs::path folders[2] = {root / "var-lock", root / "run-lock"};
};

TEST_F(HeldPortTest, NamesTheHolderOrTheStaleLockFile)
{
    const pid_t ended = endedProcess();
    // The test's own process certainly runs while the locks are read, so it serves as the live
    // holder.
    const std::string running = std::to_string(getpid());
    // The file name is LCK.. and the device path without /dev/, with slashes turned into
    // underscores: /dev/pts/7 gives pts_7. A path outside /dev keeps its leading slash, so
    // /tmp/vortak-board gives _tmp_vortak-board.
    lock(folders[0], "LCK..pts_7", running);
    lock(folders[0], "LCK..ttyUSB0", std::to_string(ended));
    lock(folders[1], "LCK..serial_by-id_usb-FTDI", running);
    lock(folders[0], "LCK.._tmp_vortak-board", running);
    lock(folders[0], "LCK..ttyS3", "garbage");
    lock(folders[0], "LCK..ttyACM0", "0");
    // Opening a FIFO to read normally blocks until someone opens it to write, and nobody does
    // here, so a plain open would hang the test.
    ASSERT_EQ(mkfifo((folders[0] / "LCK..ttyACM1").c_str(), 0644), 0);

    struct Row {
        const char* shows;
        std::string device;
        // Holds only the beginning of the expected sentence, since some texts go on with details
        // such as the FIFO's owner.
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
        {"a FIFO where the lock file belongs, read without waiting for its writer", "/dev/ttyACM1",
         "locked by " + (folders[0] / "LCK..ttyACM1").string() + ", which is a FIFO of user "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        const std::string said = problem(row.device);
        EXPECT_TRUE(said.starts_with(row.problem)) << said;
        // The plain sentence is also the beginning of the one that names a process, so the check
        // above would accept a holder where none is expected. This one demands the bare sentence
        // exactly where the row has it, and nowhere else.
        EXPECT_EQ(said == "in use by another program", row.problem == "in use by another program")
            << said;
    }
}

} // namespace
} // namespace vortak
