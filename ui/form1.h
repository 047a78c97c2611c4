#pragma once

#include <QWidget>
#include <deque>
#include <memory>
#include <optional>

#include "link/message_relay.h"
#include "link/port_thread.h"
#include "plan/chip_output.h"
#include "plan/frequency_plan.h"
#include "plan/programming_word.h"
#include "ui/accessibility.h"
#include "ui/announcer.h"
#include "ui/board_output.h"
#include "ui/status_lines.h"

class QButtonGroup;
class QEventLoop;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTimer;

namespace vortak {

// The one window: frequency entry by slider or typed value, the three result
// lines, the "EEPROM" button and the port options. It only wires its controls
// to plain functions and to the port's thread: it posts what the board should
// get and shows what the port thread reports, so that nothing the port does
// holds the window.
class Form1 : public QWidget {
    Q_OBJECT

public:
    // port is used on the port's thread only, from here on; messages on the
    // window's thread.
    Form1(SerialLibrary& port, UserMessages& messages, QWidget* parent = nullptr);
    // The same, with the start-up opening of firstPort begun on the port's
    // thread at once, while the controls are built; load(firstPort) then
    // waits for it. Its message boxes still come only in load().
    Form1(SerialLibrary& port, UserMessages& messages, std::string_view firstPort,
          QWidget* parent = nullptr);
    ~Form1() override;

    // The start-up opening of the port; run once, before the window is shown.
    // It returns once the opening is over, its message boxes closed.
    // firstPort, named as the COMx box names ports, takes COM1's place.
    // With restoreLast (vortak --restore), the window keeps the frequency it
    // last sent to each board in the user's configuration, and sends the one
    // kept for the board opened now; without it, nothing is kept or sent.
    void load(std::string_view firstPort = "1", bool restoreLast = false);

    // True while something posted to the port's thread is not yet answered.
    bool portBusy() const { return requestsDone < requestsPosted; }

signals:
    // The port thread has answered all that was posted to it.
    void portIdle();

public:
    QScrollBar* HScroll1;
    QLabel* Label2;
    QLabel* Label4;
    QLineEdit* Text1;
    QLabel* Label5;
    QLineEdit* Text2;
    QLabel* Label6;
    QLineEdit* Text3;
    QLabel* Label7;
    QLineEdit* Text4;
    QPushButton* Command1;
    QPushButton* Command2;
    QLineEdit* Text13;
    QRadioButton* Option5;
    QRadioButton* Option4;
    QRadioButton* Option3;
    QRadioButton* Option1;
    QRadioButton* Option2;

    // Additions in the window's free strip below the bytes line.
    QLabel* OutputLine;        // what the chip makes, and a VCO outside its range
    QLabel* PortLine;          // which device is open, or that none is
    QLabel* EntryNote;         // what "set" read and set, when that surprises
    QLabel* SentNote;          // what became of a frame a click asked for
    Announcer announcer{this}; // what a screen reader is told of a change

private:
    void build(std::optional<std::string_view> openingFirst);
    void beginStartUp(std::string_view firstPort);
    void createControls();
    void createStatusLines();
    void describeControls();
    void styleControls();
    void setFocusOrder();
    void connectHandlers();

    void changeEvent(QEvent* event) override;
    void showChipOutput(const FrequencyPlan& plan);
    void makeOutputLine(const FrequencyPlan& plan);
    void takeBoardSettings(const PortStatus& status);
    void restoreLastSent();
    void keepLastSent(const ProgrammingWord& word);
    void connectPortReports();
    void paintOutputLine();
    void showPortStatus(const PortReport& report);
    void post(std::function<void(PortWorker&)> request);
    void postLatestApply(const ProgrammingWord& word);
    void awaitSent(const std::string& frame, const std::string& spoken);
    void say(Topic topic, const Spoken& spoken);
    void confirmSent(const PortReport& report, int done);

    void HScroll1Change(int position);
    void Command1Click();
    void Command2Click();
    void OptionClick(int option);

    QButtonGroup* portOptions;
    QTimer* portWatch;                         // notices a board unplugged while nothing is sent
    std::optional<ProgrammingWord> storedWord; // empty until the first plan is made
    MessageRelay messageRelay;                 // the port thread's boxes, shown here
    PortThread portThread;                     // owns the port; outlived by the relay
    // The slider's apply request while it waits for the port thread: a newer
    // word takes its place, so that the board is not kept on stale ones.
    std::shared_ptr<WaitingApply> waitingApply;
    int requestsPosted = 0;
    bool startUpBegun = false;
    bool startUpOver = false;
    QEventLoop* startingUp = nullptr; // load()'s wait for the start-up opening
    int requestsDone = 0;
    // A frame a click asked for, with the request that carries it to the
    // port thread.
    struct AwaitedFrame {
        int request;
        std::string shown;  // "the store frame for 15020 kHz"
        std::string spoken; // "store frame"
    };
    std::deque<AwaitedFrame> awaitedFrames;
    PortStatus::State portState = PortStatus::State::None; // as the port thread last reported
    std::optional<ChipOutput> shownOutput;                 // on the output line
    QString outputSaid;                                    // "Output 2000.000 kHz, +0 ppm"
    QString outputRange;                                   // the VCO warning beside it, if any
    std::optional<FrequencyPlan> shownPlan;                // whose output the line shows
    // The board at the open port, and its crystal, which the output line is
    // for; read again at each opening.
    BoardSettings boardSettings;
    bool boardSettingsStale = true;
    PortStatus boardStatus; // the status they were read for
    // With restoring asked for: the slider frequency of the word posted last,
    // kept as the board's once the port thread applies that word.
    bool keepsLastSent = false;
    std::optional<std::pair<ProgrammingWord, int>> lastPosted;
};

} // namespace vortak
