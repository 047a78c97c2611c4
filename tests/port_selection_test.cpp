/*
 * Checks which serial calls are made, and in what order, when the window starts, when a port
 * option is clicked and when a port is opened by name. A recording library opens just the settings
 * a scenario lists and logs each call with its result. The whole log is compared, so an extra,
 * missing or moved call fails the test.
 */
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "port_wait.h"
#include "recording_library.h"
#include "ui/form1.h"

namespace vortak {
namespace {

using Calls = std::vector<std::string>;

// What the user does after start-up; the start-up calls are left out of the
// expected calls for these.
struct Click {
    // A pointer to member, because the table exists before any window does; the test applies it to
    // each scenario's own window.
    QRadioButton* Form1::*option;
    const char* comxText = "10";
};

// The openable entries are whole settings strings, so a port listed with two stop bits does not
// open with one. Without a click, the start-up calls themselves are compared.
struct Scenario {
    const char* shows;
    std::set<std::string, std::less<>> openable;
    std::optional<Click> click;
    Calls calls;
    QRadioButton* Form1::*selected;
};

// Where start-up falls back to COM2, the timeouts and lines are set twice: first by COM2's option,
// then by start-up itself after TIMEINIT. In the row that clicks the selected option, COM1 opened
// with "8,2" at start-up, but the click asks for "8,1", which is not listed, hence the error.
const Scenario scenarios[] = {
    {"COM1 present: opened with two stop bits, no message",
     {"COM1:9600,N,8,2"},
     {},
     {"OPENCOM COM1:9600,N,8,2 -> 1", "TIMEINIT", "TIMEOUTS 300", "DTR 1", "RTS 1"},
     &Form1::Option1},
    {"COM1 missing, COM2 present: COM2 opened once, by its option",
     {"COM2:9600,N,8,2"},
     {},
     {"OPENCOM COM1:9600,N,8,2 -> 0", "CLOSECOM", "OPENCOM COM2:9600,N,8,2 -> 1", "TIMEOUTS 300",
      "DTR 1", "RTS 1", "TIMEINIT", "TIMEOUTS 300", "DTR 1", "RTS 1"},
     &Form1::Option2},
    {"neither present: COM2 Error, then COM Error",
     {},
     {},
     {"OPENCOM COM1:9600,N,8,2 -> 0", "CLOSECOM", "OPENCOM COM2:9600,N,8,2 -> 0",
      "message COM2 Error", "TIMEOUTS 300", "DTR 1", "RTS 1", "TIMEINIT", "TIMEOUTS 300",
      "message COM Error", "DTR 1", "RTS 1"},
     &Form1::Option2},
    {"COMx with 10 fails, lines still switched on",
     {"COM1:9600,N,8,2"},
     Click{&Form1::Option5},
     {"CLOSECOM", "OPENCOM COM10:9600,N,8,2 -> 0", "message COMx Error", "TIMEOUTS 300", "DTR 1",
      "RTS 1"},
     &Form1::Option5},
    {"COMx takes the box's text as it stands",
     {"COM1:9600,N,8,2", "COMttyUSB0:9600,N,8,2"},
     Click{&Form1::Option5, "ttyUSB0"},
     {"CLOSECOM", "OPENCOM COMttyUSB0:9600,N,8,2 -> 1", "TIMEOUTS 300", "DTR 1", "RTS 1"},
     &Form1::Option5},
    {"COMx with an empty box",
     {"COM1:9600,N,8,2"},
     Click{&Form1::Option5, ""},
     {"CLOSECOM", "OPENCOM COM:9600,N,8,2 -> 0", "message COMx Error", "TIMEOUTS 300", "DTR 1",
      "RTS 1"},
     &Form1::Option5},
    {"COM1 later: one stop bit, DTR and RTS left alone",
     {"COM2:9600,N,8,2", "COM1:9600,N,8,1"},
     Click{&Form1::Option1},
     {"CLOSECOM", "OPENCOM COM1:9600,N,8,1 -> 1", "TIMEOUTS 300"},
     &Form1::Option1},
    {"clicking the selected option opens it again",
     {"COM1:9600,N,8,2"},
     Click{&Form1::Option1},
     {"CLOSECOM", "OPENCOM COM1:9600,N,8,1 -> 0", "message COM1 Error", "TIMEOUTS 300"},
     &Form1::Option1},
    {"COM3 and COM4 use two stop bits",
     {"COM1:9600,N,8,2", "COM4:9600,N,8,2"},
     Click{&Form1::Option4},
     {"CLOSECOM", "OPENCOM COM4:9600,N,8,2 -> 1", "TIMEOUTS 300", "DTR 1", "RTS 1"},
     &Form1::Option4},
};

TEST(PortSelection, OpensPortsAsTheOptionsSay)
{
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.shows);
        RecordingLibrary library;
        library.openable = scenario.openable;
        // One recorder fills both roles, so messages and serial calls share a single log and their
        // order can be checked.
        Form1 window(library, library);
        window.load();
        if (scenario.click) {
            library.calls.clear();
            // The box must be filled before the click, which is when its text is read.
            window.Text13->setText(scenario.click->comxText);
            QRadioButton* option = window.*scenario.click->option;
            QTest::mouseClick(option, Qt::LeftButton, {}, option->rect().center());
            waitForPort(window);
        }
        EXPECT_EQ(library.calls, scenario.calls);
        // The option stays selected even when its port failed to open.
        EXPECT_TRUE((window.*scenario.selected)->isChecked());
    }
}

// The command line's "set" opens its port as the COMx option does; a port
// that does not open gets nothing more.
TEST(PortSelection, NamedPortOpensForFramesAsComxDoes)
{
    RecordingLibrary library;
    library.openable = {"COMttyUSB0:9600,N,8,2"};
    EXPECT_TRUE(openNamedPort(library, "ttyUSB0"));
    EXPECT_FALSE(openNamedPort(library, "3"));
    // Both attempts share one log, so its ending at the failed COM3 shows that no timeouts, lines
    // or message followed. TIMEINIT appears here though not after a COMx click, where start-up has
    // already called it.
    EXPECT_EQ(library.calls,
              (Calls{"OPENCOM COMttyUSB0:9600,N,8,2 -> 1", "TIMEINIT", "TIMEOUTS 300", "DTR 1",
                     "RTS 1", "OPENCOM COM3:9600,N,8,2 -> 0"}));
}

} // namespace
} // namespace vortak
