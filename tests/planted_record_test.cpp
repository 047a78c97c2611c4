// Files planted where the record of a board's cut frame is kept: whatever is
// found there, only a record its writer could have sent itself is paid.
// Everything else reaches the board as nothing at all; the program says whose
// file it is, leaves files that are not its own as they are, and keeps the
// silence before its first frame that a board holding part of another
// program's frame needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <map>
#include <memory>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "link/device_claim.h"
#include "link/device_commands.h"
#include "link/frame_record.h"
#include "link/port_selection.h"
#include "link/qt_serial_library.h"
#include "link/record_notes.h"
#include "record_folders.h"
#include "simulated_board.h"
#include "tests/forwarding_library.h"
#include "ui/port_problems.h"

namespace vortak {
namespace {

namespace fs = std::filesystem;

constexpr ProgrammingWord latest{56, 66, 37}; // 7180 kHz

// Notes whether the line was kept silent for the settle time before the
// first byte of the program's own.
class SilenceWatch final : public ForwardingLibrary {
public:
    using ForwardingLibrary::ForwardingLibrary;
    void DELAY(double ms) override
    {
        if (bytes == 0 && ms >= static_cast<double>(settleTime.count()))
            silenceFirst = true;
        inner.DELAY(ms);
    }
    ByteOutcome SENDBYTE(std::int16_t byte) override
    {
        ++bytes;
        return inner.SENDBYTE(byte);
    }
    bool silenceFirst = false;
    int bytes = 0;
};

std::string recordOf(const std::string& board, const char* frame, int sent, int settled)
{
    return "vortak frame record\ndevice " + board + "\nframe " + frame + "\nsent " +
           std::to_string(sent) + "\nsettled " + std::to_string(settled) + "\n";
}

// Where the row plants its file: the record's path, the board it is for, and
// a file of the planter's that a link may lead to.
struct Place {
    std::string record;
    std::string board;
    std::string precious;
};

struct PlantedRow {
    const char* shows;
    std::function<void(const Place&)> plant;
    const char* said;           // what the program says of it
    bool removed = false;       // the planter's own record of a state never written is removed
    bool byAnotherUser = false; // planted by nobody, a user who may not write the device
};

void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

const PlantedRow plantedRows[] = {
    {"well formed by a user who may not write the device",
     [](const Place& p) { write(p.record, recordOf(p.board, "065 056 065 176", 2, 0)); },
     "it belongs to user nobody, who may not write this device", false, true},
    {"a settled frame, which is never written",
     [](const Place& p) { write(p.record, recordOf(p.board, "065 056 065 176", 2, 1)); },
     "unpaid: it is not a frame record", true},
    {"a count never written",
     [](const Place& p) { write(p.record, recordOf(p.board, "066 056 065 176", 0, 0)); },
     "unpaid: it is not a frame record", true},
    {"bytes outside any word",
     [](const Place& p) { write(p.record, recordOf(p.board, "065 000 255 066", 1, 0)); },
     "unpaid: its frame carries no programming word", true},
    {"a hard link to another file",
     [](const Place& p) { fs::create_hard_link(p.precious, p.record); },
     "with 2 names (a hard link)"},
    {"a symbolic link to another file",
     [](const Place& p) { fs::create_symlink(p.precious, p.record); }, "it is a symbolic link of"},
    {"a FIFO", [](const Place& p) { ASSERT_EQ(mkfifo(p.record.c_str(), 0600), 0); },
     "it is a FIFO of"},
    {"huge",
     [](const Place& p) {
         write(p.record, recordOf(p.board, "065 056 065 176", 2, 0) + std::string(1 << 20, '\n'));
     },
     "larger than any record"},
    {"a file anyone may write",
     [](const Place& p) {
         write(p.record, recordOf(p.board, "065 056 065 176", 2, 0));
         fs::permissions(p.record, fs::perms::all);
     },
     "that anyone may write"},
    {"for another board",
     [](const Place& p) { write(p.record, recordOf("4:64", "065 056 065 176", 2, 0)); },
     "it belongs to board 4:64, not to this one", true},
};

// Every file of the folder as it stands: its kind, owner, size, mode and text.
std::map<std::string, std::string> filesIn(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        struct stat status {};
        lstat(entry.path().c_str(), &status);
        std::ostringstream seen;
        seen << status.st_mode << " " << status.st_uid << " " << status.st_ino << " "
             << status.st_size << " " << status.st_nlink;
        if (S_ISREG(status.st_mode))
            seen << " " << std::ifstream(entry.path()).rdbuf();
        files[entry.path().filename()] = seen.str();
    }
    return files;
}

// Plants the row's file, opens the board's port and sends one apply frame,
// as the user of this process; returns what was said, and "silence first"
// when the settle time was kept before the first byte.
std::string plantAndApply(const PlantedRow& row, const Place& place, const std::string& device)
{
    if (!row.byAnotherUser)
        row.plant(place);
    std::ostringstream diagnostics;
    QtSerialLibrary library(diagnostics, problemLine);
    SilenceWatch watch(library);
    if (!openNamedPort(watch, device))
        return diagnostics.str() + "(the port did not open)";
    const bool strangerShown = library.checkPort().strangersFrame;
    sendApply(watch, latest);
    const bool strangerAfter = library.checkPort().strangersFrame;
    watch.CLOSECOM();
    return diagnostics.str() + (watch.silenceFirst ? "silence first\n" : "") +
           (strangerShown && !strangerAfter ? "port line told of it\n" : "");
}

// As plantAndApply, in a child running as the given user, which owns the
// device and the folder as a board's user would.
// What a child wrote into the pipe, to its end; the pipe is closed after.
std::string everythingFrom(int pipe)
{
    std::string text;
    char chunk[512];
    for (ssize_t got; (got = read(pipe, chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(got));
    close(pipe);
    return text;
}

std::string plantAndApplyAs(uid_t user, const PlantedRow& row, const Place& place,
                            const std::string& device)
{
    int said[2];
    if (pipe(said) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(said[0]);
        if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0)
            _exit(3);
        const std::string text = plantAndApply(row, place, device);
        [[maybe_unused]] const ssize_t written = ::write(said[1], text.data(), text.size());
        _exit(0);
    }
    close(said[1]);
    const std::string text = everythingFrom(said[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "the child failed";
}

uid_t nobody()
{
    const passwd* account = getpwnam("nobody");
    return account ? account->pw_uid : 65534;
}

class PlantedRecord : public ::testing::TestWithParam<std::tuple<const PlantedRow*, bool>> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folders.make("vortak-planted-"));
        folder = folders.shared;
        runtime = folders.runtime;
    }
    RecordFolders folders;
    std::string folder;
    std::string runtime;
};

TEST_P(PlantedRecord, NoStrangersByteReachesTheBoardAndNoOtherFileChanges)
{
    const auto [row, asNobody] = GetParam();
    const bool root = geteuid() == 0;
    if ((row->byAnotherUser || asNobody) && !root)
        GTEST_SKIP() << "needs root to plant as another user or to become nobody";
    SimulatedBoard board(true);
    const std::string preciousFile = folder + "/precious";
    write(preciousFile, "a file of the planter's own\n");
    if (asNobody) {
        ASSERT_EQ(chown(folder.c_str(), nobody(), nobody()), 0);
        ASSERT_EQ(chown(preciousFile.c_str(), nobody(), nobody()), 0);
        ASSERT_EQ(chown(board.device.c_str(), nobody(), nobody()), 0);
        ASSERT_EQ(chown(runtime.c_str(), nobody(), nobody()), 0);
    }
    // After the device's owner changed: a pseudo-terminal's node keeps no
    // birth time, and the time of that change stands in for it.
    const Place place{frameRecordPath(board.device), frameRecordBoard(board.device), preciousFile};
    if (row->byAnotherUser) {
        row->plant(place);
        ASSERT_EQ(chown(place.record.c_str(), nobody(), nobody()), 0);
    }
    std::map<std::string, std::string> before;
    const std::string said =
        asNobody ? plantAndApplyAs(nobody(), *row, place, board.device)
                 : (before = filesIn(folder), plantAndApply(*row, place, board.device));
    if (asNobody || !row->byAnotherUser)
        before = {}; // planted inside the run: compared by kind below

    EXPECT_NE(said.find(row->said), std::string::npos) << said;
    EXPECT_NE(said.find("the board may still hold part of another program's frame, so 600 ms "
                        "of silence go first"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("silence first"), std::string::npos) << said;
    // A file left in its place cannot switch the record off: this program
    // keeps its own.
    EXPECT_EQ(said.find("this program keeps its record of frames in " + runtime + "/vortak/") !=
                  std::string::npos,
              !row->removed)
        << said;
    EXPECT_NE(said.find("port line told of it"), std::string::npos) << said;
    std::vector<std::string> received = board.finish();
    for (std::string& line : received)
        line = line.substr(0, line.starts_with("vortak-sim:") ? line.size() : line.find(':'));
    EXPECT_EQ(received, (std::vector<std::string>{"apply 65 56 66 37",
                                                  "vortak-sim: 1 applied, 0 stored, 0 ignored"}));
    EXPECT_EQ(fs::exists(fs::symlink_status(place.record)), !row->removed);
    std::ostringstream precious;
    precious << std::ifstream(place.precious).rdbuf();
    EXPECT_EQ(precious.str(), "a file of the planter's own\n");
    if (!before.empty()) {
        EXPECT_EQ(filesIn(folder), before);
    }
}

std::string rowName(const ::testing::TestParamInfo<PlantedRecord::ParamType>& info)
{
    std::string name = std::get<0>(info.param)->shows;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name + (std::get<1>(info.param) ? "_run_by_nobody" : "");
}

std::vector<std::tuple<const PlantedRow*, bool>> everyPlantedCase()
{
    std::vector<std::tuple<const PlantedRow*, bool>> cases;
    for (const PlantedRow& row : plantedRows) {
        cases.emplace_back(&row, false);
        if (!row.byAnotherUser)
            cases.emplace_back(&row, true);
    }
    return cases;
}

// Root's run is cut after two bytes of a frame and ends without paying. A
// user who may write the device only through its group (nobody, given the
// device's group) pays it, since root's record is the group's to rewrite. A
// user who may write it only as anyone may (mode 0666) cannot rewrite root's
// record: it is left unpaid, the silence kept first, so that a time-out
// board drops what it holds of root's frame, and the user keeps a record of
// its own.
TEST(RecordAcrossUsers, RootsDebtIsPaidByAUserOfTheDevicesGroupAndLeftByAnyoneElse)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to cut a frame as root and pay it as another user";
    struct Row {
        const char* shows;
        bool ofTheDevicesGroup;
        const char* said;
        std::vector<std::string> frames; // what the board acted on
    };
    const Row rows[] = {
        {"a user of the device's group",
         true,
         "an earlier run cut a frame short; the last 2 bytes",
         {"apply 65 56 65 176", "apply 65 56 66 37"}},
        {"a user who may write the device as anyone may",
         false,
         "as it is, unpaid: it is a file of user root that this user may not rewrite",
         {"apply 65 56 66 37"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        std::string name = (fs::temp_directory_path() / "vortak-shared-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        const std::string folder = name;
        const std::string kept = getenv("VORTAK_RECORD_FOLDER");
        // Gone, and the suite's own record folder back, however the test ends.
        const std::shared_ptr<void> restored(nullptr, [&](void*) {
            setenv("VORTAK_RECORD_FOLDER", kept.c_str(), 1);
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        });
        ASSERT_EQ(chmod(folder.c_str(), 01777), 0);      // as /var/lock
        const std::string runtime = folder + "/runtime"; // nobody's own, where a record may go
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
        ASSERT_EQ(chown(runtime.c_str(), nobody(), nobody()), 0);
        setenv("VORTAK_RECORD_FOLDER", folder.c_str(), 1);
        SimulatedBoard board(row.ofTheDevicesGroup); // the time-out board where a silence counts
        struct stat device {};
        if (!row.ofTheDevicesGroup) {
            ASSERT_EQ(chmod(board.device.c_str(), 0666), 0);
        }
        ASSERT_EQ(stat(board.device.c_str(), &device), 0);
        ASSERT_NE(device.st_mode & S_IWGRP, 0u);
        {
            std::ostringstream ignored;
            QtSerialLibrary first(ignored, problemLine);
            ASSERT_TRUE(openNamedPort(first, board.device));
            first.SENDBYTE('A');
            first.SENDBYTE(56);
            first.recordFrame({{'A', 56, 65, 176}, 2, false}); // as killed after two bytes
        } // a record that is not clear outlives its program, as after a kill
        ASSERT_TRUE(fs::exists(frameRecordPath(board.device)));

        int said[2];
        ASSERT_EQ(pipe(said), 0);
        const pid_t payer = fork();
        if (payer == 0) {
            close(said[0]);
            const gid_t group = device.st_gid;
            if (setgroups(row.ofTheDevicesGroup ? 1 : 0, &group) != 0 || setgid(nobody()) != 0 ||
                setuid(nobody()) != 0)
                _exit(3);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            std::ostringstream diagnostics;
            QtSerialLibrary next(diagnostics, problemLine);
            const bool sent = openNamedPort(next, board.device) && sendApply(next, latest);
            next.CLOSECOM();
            const std::string text = diagnostics.str();
            [[maybe_unused]] const ssize_t written = ::write(said[1], text.data(), text.size());
            _exit(sent ? 0 : 1);
        }
        close(said[1]);
        const std::string text = everythingFrom(said[0]);
        int status = 0;
        waitpid(payer, &status, 0);
        EXPECT_EQ(WEXITSTATUS(status), 0) << text;
        EXPECT_NE(text.find(row.said), std::string::npos) << text;
        std::vector<std::string> frames;
        for (const std::string& line : board.finish())
            if (line.starts_with("apply") || line.starts_with("store"))
                frames.push_back(line.substr(0, line.find(':')));
        EXPECT_EQ(frames, row.frames);
        std::error_code ignored;
        fs::remove(frameRecordPath(board.device), ignored); // root's, left unpaid
    }
}

// Every state the program writes is believed on reading, as it was written.
TEST(RecordText, EveryStateTheProgramWritesIsReadBack)
{
    for (const std::uint8_t command : {'A', 'B'})
        for (int sent = 0; sent <= 4; ++sent)
            for (const bool handing : {false, true}) {
                if ((sent == 0 && !handing) || (sent == 4 && handing))
                    continue; // never written: a clear record, a byte past the frame
                const FrameDebt written{{command, 56, 65, 176}, sent, false, handing};
                const ReadRecord read = readRecordText(recordText("136:3", written), "136:3");
                EXPECT_EQ(read.problem, "") << sent << handing;
                EXPECT_EQ(read.debt, written) << sent << handing;
            }
    // a frame handed over whole, in one write
    for (const std::uint8_t command : {'A', 'B'}) {
        const FrameDebt written{{command, 56, 65, 176}, 0, false, true, true};
        EXPECT_EQ(readRecordText(recordText("136:3", written), "136:3").debt, written);
    }
    // "handing 4" only ever begins a frame
    FrameDebt past{{'B', 56, 65, 176}, 1, false, true, true};
    EXPECT_EQ(readRecordText(recordText("136:3", past), "136:3").verdict, RecordVerdict::Untrusted);
    EXPECT_EQ(readRecordText("", "136:3").debt, FrameDebt{}); // a clear record is an empty file
}

// What a record found is worth, the one rule of every platform: paid when it
// owes, emptied unpaid with the silence first when it cannot be believed or
// names another board.
TEST(RecordTakeover, EachVerdictHasOneOutcome)
{
    const FrameDebt cut{{'A', 56, 65, 176}, 2, false};
    struct Row {
        const char* shows;
        std::string text;
        FrameDebt kept;
        bool stranger;
        const char* note;
    };
    const Row rows[] = {
        {"a clear record", "", {}, false, ""},
        {"a cut frame", recordText("136:3@1.0", cut), cut, false,
         "an earlier run cut a frame short; the last 2 bytes"},
        {"a frame in doubt",
         recordText("136:3@1.0", {cut.frame, 2, false, true}),
         {cut.frame, 2, false, true},
         false,
         "in doubt: an earlier run was ended while handing byte 3"},
        {"a store frame in doubt, handed over whole",
         recordText("136:3@1.0", {{'B', 56, 65, 176}, 0, false, true, true}),
         {{'B', 56, 65, 176}, 0, false, true, true},
         false,
         "in doubt: an earlier run was ended while handing the store frame 66 56 65 176 to the "
         "driver in one write, so the board has all of it or none (it stored that word or not); "
         "nothing more of it goes out, then 600 ms of silence"},
        {"another board's", recordText("136:3@9.0", cut), silenceOwed, true,
         "removed /run/vortak/vortak-frame.136.3 unpaid: it belongs to board 136:3@9.0"},
        {"not a record", "garbage", silenceOwed, true,
         "removed /run/vortak/vortak-frame.136.3 unpaid: it is not a frame record"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        const Takeover taken =
            takeOverRecord(readRecordText(row.text, "136:3@1.0"), "/run/vortak/vortak-frame.136.3");
        EXPECT_EQ(taken.kept, row.kept);
        EXPECT_EQ(taken.stranger, row.stranger);
        EXPECT_EQ(taken.emptied, row.stranger);
        EXPECT_TRUE(taken.note.starts_with(row.note)) << taken.note;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, PlantedRecord, ::testing::ValuesIn(everyPlantedCase()), rowName);

} // namespace
} // namespace vortak
