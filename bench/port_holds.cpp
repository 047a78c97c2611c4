// How long the window's event loop is held by what the port does, in the
// cases that once froze it: a stalled line (with the Linux answer to "can I
// write now", and with the Windows one, always yes), a board unplugged, an
// opening that takes 2 s, and a byte whose cancel the driver never completes
// (held for 3 s here). A timer of 1 ms ticks in the window's thread; the
// longest gap between two ticks is the longest hold. Twenty slider clicks
// come 100 ms apart, then the window is left idle for a second. The board is
// the simulator on a pseudo-terminal.
//
//   port_holds [rounds per case, default 3]
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <thread>

#include "link/qt_serial_library.h"
#include "tests/forwarding_library.h"
#include "tests/simulated_board.h"
#include "ui/form1.h"
#include "ui/port_problems.h"

namespace {

using namespace vortak;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Case {
    const char* name;
    bool answerAsWindowsDoes = false;
    bool stall = false;
    bool unplug = false;
    std::chrono::milliseconds openingTakes{0}; // of the COMx opening the case asks for
    std::chrono::milliseconds firstByteTakes{0};
};

// The serial layer, with an opening or a byte as slow as the case wants it.
class CaseLibrary final : public ForwardingLibrary {
public:
    CaseLibrary(SerialLibrary& inner, const Case& shape) : ForwardingLibrary(inner), shape(shape) {}

    std::int16_t OPENCOM(std::string_view description) override
    {
        if (armed)
            std::this_thread::sleep_for(shape.openingTakes);
        return inner.OPENCOM(description);
    }
    ByteOutcome SENDBYTE(std::int16_t byte) override
    {
        if (armed && ++bytes == 1)
            std::this_thread::sleep_for(shape.firstByteTakes);
        if (armed)
            ++attempts;
        return inner.SENDBYTE(byte);
    }
    bool takesBytesNow() override { return shape.answerAsWindowsDoes || inner.takesBytesNow(); }

    std::atomic<bool> armed = false;
    std::atomic<int> attempts = 0;

private:
    const Case& shape;
    int bytes = 0;
};

class NoMessages final : public UserMessages {
public:
    void show(std::optional<PortOption>, const std::vector<PortStatus>&) override {}
};

struct Holds {
    double longestMs = 0;
    int attempts = 0;
};

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

Holds measure(const Case& shape)
{
    SimulatedBoard board(true);
    ::setenv("VORTAK_COM1", board.device.c_str(), 1);
    std::ostringstream diagnostics;
    QtSerialLibrary library(diagnostics, problemLine);
    CaseLibrary port(library, shape);
    NoMessages messages;
    Holds holds;
    {
        Form1 window(port, messages);
        window.load();
        window.HScroll1->setValue(500); // a word the board has, before the case begins
        while (window.portBusy())
            QCoreApplication::processEvents();
        if (shape.stall)
            board.stallOutput(true);
        if (shape.unplug)
            board.unplug();
        port.armed = true;
        if (shape.openingTakes > 0ms) {
            window.Text13->setText(QString::fromStdString(board.device));
            window.Option5->click();
        }

        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        Clock::time_point last = Clock::now();
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const auto now = Clock::now();
            holds.longestMs = std::max(holds.longestMs, msBetween(last, now));
            last = now;
        });
        int clicks = 0;
        QTimer click;
        click.setInterval(100);
        QObject::connect(&click, &QTimer::timeout, [&] {
            if (++clicks <= 20)
                window.HScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        });
        QEventLoop loop;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit); // 20 clicks, then a second idle
        last = Clock::now();
        tick.start();
        click.start();
        loop.exec();
        holds.attempts = port.attempts;
        if (shape.stall)
            board.stallOutput(false);
    } // the window waits for its port thread here, outside the measurement
    ::unsetenv("VORTAK_COM1");
    return holds;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The unplugged boards and the cancels leave records of their cut frames:
    // they go into a folder of the benchmark's own, removed at its end.
    const QTemporaryDir records;
    if (!records.isValid())
        return 1;
    qputenv("VORTAK_RECORD_FOLDER", records.path().toUtf8());
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    const Case cases[] = {
        {"healthy line", false, false, false, 0ms, 0ms},
        {"stalled line, Linux answer", false, true, false, 0ms, 0ms},
        {"stalled line, Windows answer", true, true, false, 0ms, 0ms},
        {"board unplugged, Linux answer", false, false, true, 0ms, 0ms},
        {"board unplugged, Windows answer", true, false, true, 0ms, 0ms},
        {"opening takes 2 s", false, false, false, 2000ms, 0ms},
        {"cancel never completes (3 s), Linux answer", false, false, false, 0ms, 3000ms},
        {"cancel never completes (3 s), Windows answer", true, false, false, 0ms, 3000ms},
    };
    std::printf("%-46s %18s %18s\n", "case", "longest hold (ms)", "SENDBYTE calls");
    for (const Case& shape : cases) {
        double longest = 0;
        int attempts = 0;
        for (int round = 0; round < rounds; ++round) {
            const Holds holds = measure(shape);
            longest = std::max(longest, holds.longestMs);
            attempts = std::max(attempts, holds.attempts);
        }
        std::printf("%-46s %18.1f %18d\n", shape.name, longest, attempts);
    }
    return 0;
}
