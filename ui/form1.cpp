#include "ui/form1.h"
#include "ui/port_problems.h"

#include <QButtonGroup>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include "config/last_sent.h"
#include "plan/chip_output.h"
#include "plan/frequency_entry.h"
#include "plan/frequency_plan.h"
#include "plan/typed_value_note.h"
#include "ui/keyboard.h"
#include "ui/port_completer.h"
#include "ui/result_lines.h"
#include "ui/status_lines.h"
#include "ui/window_style.h"

namespace vortak {

namespace {

constexpr QSize clientSize{475, 276};
constexpr int fontPixelSize = 10;

QString fromStd(const std::string& text) { return QString::fromStdString(text); }

QString kHzText(int position) { return QString::number(frequencyAtPosition(position)) + " kHz"; }

} // namespace

Form1::Form1(SerialLibrary& port, UserMessages& messages, QWidget* parent)
    : QWidget(parent), messageRelay(messages), portThread(port, messageRelay)
{
    build(std::nullopt);
}

Form1::Form1(SerialLibrary& port, UserMessages& messages, std::string_view firstPort,
             QWidget* parent)
    : QWidget(parent), messageRelay(messages), portThread(port, messageRelay)
{
    build(firstPort);
}

// The port's reports are wired first, so that an opening begun here reports
// to the window; they reach it queued, once load() waits for them, by then
// with every control built.
void Form1::build(std::optional<std::string_view> openingFirst)
{
    connectPortReports();
    if (openingFirst)
        beginStartUp(*openingFirst);
    installAccessibleInterfaces();
    setObjectName("Form1");
    setWindowTitle("ICS307-2");
    QFont font = this->font();
    font.setPixelSize(fontPixelSize);
    setFont(font);
    setFixedSize(clientSize);
    createControls();
    createStatusLines();
    describeControls();
    styleControls();
    setFocusOrder();
    connectHandlers();
    new PortCompleter(Text13);
    HScroll1->setFocus();
}

Form1::~Form1()
{
    messageRelay.close(); // a box the port thread still waits for is not shown
}

void Form1::connectHandlers()
{
    connect(HScroll1, &QScrollBar::valueChanged, this, &Form1::HScroll1Change);
    // Before the step's value changes: what it brings waits while steps come.
    connect(HScroll1, &QScrollBar::actionTriggered, &announcer, &Announcer::stepped);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2Click);
    connect(portOptions, &QButtonGroup::idClicked, this, &Form1::OptionClick);
    connect(Text4, &QLineEdit::returnPressed, Command1, &QPushButton::click);
    connect(Text13, &QLineEdit::returnPressed, Option5, &QRadioButton::click);
    new ArrowsMoveBetweenOptions({Option1, Option2, Option3, Option4, Option5}, this);
    new TabEntersOnTheSelected({Option1, Option2, Option3, Option4, Option5}, this);
    new ReturnPressesButtons({Command1, Command2}, this);
    connect(portWatch, &QTimer::timeout, this, [this] {
        if (!portBusy()) // a port thread still busy reports when it is done
            post([](PortWorker& worker) { worker.lookAtPort(); });
    });
}

void Form1::connectPortReports()
{
    const PortWorker* worker = portThread.worker();
    connect(worker, &PortWorker::reported, this, [this](const PortReport& report, int done) {
        requestsDone = done;
        showPortStatus(report);
        confirmSent(report, done);
        if (!portBusy())
            emit portIdle();
    });
    connect(worker, &PortWorker::applied, this, [this](const ProgrammingWord& word) {
        Text3->setText(fromStd(bytesLine(word)));
        keepLastSent(word);
    });
    // Selected as a click would, without posting the click's opening: start-up makes it.
    connect(worker, &PortWorker::com2Selected, this, [this] { Option2->setChecked(true); });
    connect(worker, &PortWorker::startedUp, this, [this] {
        startUpOver = true;
        if (startingUp)
            startingUp->quit();
    });
}

void Form1::beginStartUp(std::string_view firstPort)
{
    startUpBegun = true;
    post([port = std::string(firstPort)](PortWorker& worker) { worker.startUp(port); });
}

void Form1::load(std::string_view firstPort, bool restoreLast)
{
    // The selected option is the port opened: COMx, naming it, for one not
    // COM1 to COM4. Set before the port thread's reports are taken, so that
    // a fall-back to COM2 comes after it.
    const PortOption first = optionNaming(firstPort);
    if (first == PortOption::COMx)
        Text13->setText(QString::fromUtf8(firstPort.data(), static_cast<int>(firstPort.size())));
    portOptions->button(static_cast<int>(first))->setChecked(true);
    if (!startUpBegun)
        beginStartUp(firstPort);
    if (!startUpOver) {
        QEventLoop waiting; // the window is not shown yet: only the boxes can be answered
        startingUp = &waiting;
        waiting.exec();
        startingUp = nullptr;
    }
    portWatch->start();
    keepsLastSent = restoreLast;
    if (restoreLast)
        restoreLastSent();
}

// Part of the start-up the user asked for: the slider is set to the
// frequency last sent to the board, which sends it again.
void Form1::restoreLastSent()
{
    if (boardSettings.board.empty())
        return; // no port open: no board to restore
    const Reading<int> kept = lastSentTo(boardSettings.board);
    if (!kept.value) {
        if (!kept.problem.empty()) {
            EntryNote->setText("Nothing restored: the last frequency cannot be read");
            EntryNote->setToolTip(fromStd(kept.problem));
        }
        return;
    }
    const int position = sliderPositionFor(*kept.value);
    if (position != HScroll1->value())
        HScroll1->setValue(position);
    else
        HScroll1Change(position); // the slider reports no change at its own position
    EntryNote->setText("Restored " + kHzText(position) + ", last sent to this board");
}

// Kept for the board at the port the word went to, while the port is open.
void Form1::keepLastSent(const ProgrammingWord& word)
{
    using State = PortStatus::State;
    if (!keepsLastSent || !lastPosted || !(lastPosted->first == word) ||
        boardSettings.board.empty() || (portState != State::Open && portState != State::Stalled))
        return;
    const ConfigWriting writing = vortak::keepLastSent(boardSettings.board, lastPosted->second);
    EntryNote->setToolTip(writing.written ? QString() : fromStd(writing.problem));
}

void Form1::post(std::function<void(PortWorker&)> request)
{
    waitingApply.reset(); // a later word must not overtake this request
    ++requestsPosted;
    portThread.post(std::move(request));
}

// While the port thread is busy with a frame, the words of further changes
// replace each other: the board gets the one current when the line is free.
void Form1::postLatestApply(const ProgrammingWord& word)
{
    ++requestsPosted;
    if (waitingApply && waitingApply->replace(word))
        return;
    waitingApply = std::make_shared<WaitingApply>(word);
    portThread.post([waiting = waitingApply](PortWorker& worker) { worker.applyLatest(*waiting); });
}

void Form1::HScroll1Change(int position)
{
    const int frequency = frequencyAtPosition(position);
    Text1->setText(QString::number(frequency));
    EntryNote->clear(); // a note tells of the "set" that moved the slider, if one did
    SentNote->clear();
    const auto plan = planFrequency(frequency);
    if (!plan)
        return; // every slider position has a plan; nothing is sent without one
    Text2->setText(fromStd(settingsLine(*plan)));
    showChipOutput(*plan);
    storedWord = makeWord(*plan);
    Command2->setEnabled(true);
    lastPosted = {*storedWord, frequency};
    postLatestApply(*storedWord); // shows Text3 once sent
}

void Form1::Command1Click()
{
    const std::string typed = Text4->text().toStdString();
    const int position = sliderPositionFor(readTypedNumber(typed));
    const bool wordShown = storedWord.has_value();
    if (position != HScroll1->value()) {
        HScroll1->setValue(position);
    } else {
        HScroll1Change(position); // the slider reports no change: the word goes out again
        if (wordShown)
            awaitSent("the apply frame for " + kHzText(position).toStdString() + " again", "apply");
    }
    const QString note = fromStd(typedValueNote(typed));
    EntryNote->setText(note);
    if (!note.isEmpty())
        announcer.announce(Topic::Entry, note);
}

void Form1::Command2Click()
{
    if (!storedWord)
        return;
    post([word = *storedWord](PortWorker& worker) { worker.store(word); });
    awaitSent("the store frame for " + kHzText(HScroll1->value()).toStdString(), "store");
}

void Form1::awaitSent(const std::string& frame, const std::string& spoken)
{
    awaitedFrames.push_back({requestsPosted, frame, spoken});
}

// Said once the port thread has handled the request that carried the frame
// and the frame went out whole, or nowhere.
void Form1::confirmSent(const PortReport& report, int done)
{
    while (!awaitedFrames.empty() && awaitedFrames.front().request <= done) {
        const AwaitedFrame& frame = awaitedFrames.front();
        const QString line = fromStd(sentLine(frame.shown, report.status, report.boardBehind));
        if (line.isEmpty())
            return; // the port line says the board has not yet received it; a later report will
        const Spoken spoken = spokenSent(frame.spoken, report.status, report.boardBehind);
        awaitedFrames.pop_front();
        SentNote->setText(line);
        say(Topic::Sent, spoken);
    }
}

void Form1::OptionClick(int option)
{
    awaitedFrames.clear();     // nothing wanted earlier goes to the port opened now
    boardSettingsStale = true; // another board, or its crystal kept anew
    // Blanks around the name are no part of it: " 10" would name "/dev/  10".
    const QString comxText = Text13->text().trimmed();
    if (comxText != Text13->text())
        Text13->setText(comxText);
    post([option = static_cast<PortOption>(option), comxText = comxText.toStdString()](
             PortWorker& worker) { worker.open(option, comxText); });
}

void Form1::showChipOutput(const FrequencyPlan& plan)
{
    const QString said = outputSaid;
    const QString range = outputRange;
    const int crossedBefore = shownOutput ? shownOutput->vcoRangeCrossed : 0;
    makeOutputLine(plan);
    if (said == outputSaid && range == outputRange && portState != PortStatus::State::Lost &&
        portState != PortStatus::State::None)
        return; // said already; with no port, each change is said not to have been sent
    say(Topic::Range, spokenVcoRange(*shownOutput, crossedBefore));
    say(Topic::Output, spokenOutput(*shownOutput, portState));
}

// What the chip makes of the plan's word: from the board's crystal where one
// is kept for it, else from 20000 kHz.
void Form1::makeOutputLine(const FrequencyPlan& plan)
{
    const ChipOutput output =
        boardSettings.crystal ? chipOutput(plan, boardSettings.crystal->hertz) : chipOutput(plan);
    shownPlan = plan;
    shownOutput = output;
    outputSaid = fromStd(outputLineText(output, boardSettings));
    outputRange = fromStd(vcoWarningText(output, boardSettings));
    OutputLine->setToolTip(fromStd(outputLineTip(output, boardSettings)));
    paintOutputLine();
}

// Read at each opening, and when the port the status names changes; the
// line shown is made again for them, and not said again.
void Form1::takeBoardSettings(const PortStatus& status)
{
    const bool sameBoard = status.state == boardStatus.state && status.device == boardStatus.device;
    if (sameBoard && !boardSettingsStale)
        return;
    if (status.state == PortStatus::State::Lost)
        return; // the board unplugged is still the one whose output is shown
    boardStatus = status;
    boardSettingsStale = false;
    boardSettings = boardSettingsFor(status);
    if (shownPlan)
        makeOutputLine(*shownPlan);
}

// With the slider focused, the screen reader says its frequency itself.
void Form1::say(Topic topic, const Spoken& spoken)
{
    announcer.announce(topic, fromStd(spoken.words),
                       spoken.urgent ? Urgency::Urgent : Urgency::Polite,
                       HScroll1->hasFocus() ? fromStd(spoken.afterValue) : QString());
}

// The VCO warning in a red that stands out on the window's palette.
void Form1::paintOutputLine()
{
    QString line = outputSaid.toHtmlEscaped();
    const QColor warning = warningColour(palette().color(QPalette::Window));
    if (!outputRange.isEmpty())
        line += "&nbsp;&nbsp;<b><font color=\"" + warning.name() + "\">" +
                outputRange.toHtmlEscaped() + "</font></b>";
    OutputLine->setText(line);
}

void Form1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !outputSaid.isEmpty())
        paintOutputLine();
}

// The port's name and device are shortened in the middle when the line would
// not fit; the tooltip has it whole, with the reason of the last failure.
void Form1::showPortStatus(const PortReport& report)
{
    const PortStatus& status = report.status;
    const auto noPort = [](PortStatus::State state) {
        return state == PortStatus::State::Lost || state == PortStatus::State::None;
    };
    const bool lostNow = noPort(status.state) && !noPort(portState);
    portState = status.state;
    takeBoardSettings(status);
    if (lostNow && shownOutput && announcer.waits(Topic::Output)) // not as sent
        say(Topic::Output, spokenOutput(*shownOutput, portState));
    const bool held = !report.heldAdapters.empty();
    const PortLineText line = portLine(status, report.boardBehind, report.settling, held);
    const QFontMetrics metrics = PortLine->fontMetrics();
    const QString before = fromStd(line.before);
    const QString after = fromStd(line.after);
    const int room = PortLine->width() - metrics.horizontalAdvance(before + after);
    const QString name = metrics.elidedText(fromStd(line.name), Qt::ElideMiddle, room);
    const std::string problem = problemLine(status);
    const QString whole = fromStd(line.before + line.name + line.after);
    QString tip = whole + (problem.empty() ? "" : "\n" + fromStd(problem));
    if (held) // as rich text, which a tooltip wraps: the note is long
        tip = "<p>" + tip.toHtmlEscaped().replace("\n", "<br>") + "</p><p>" +
              fromStd(report.heldAdapters).toHtmlEscaped() + "</p>";
    if (PortLine->toolTip() != tip)
        PortLine->setToolTip(tip);
    if (PortLine->text() == before + name + after)
        return; // the watch looks twice a second; most times nothing changed
    PortLine->setText(before + name + after);
    say(Topic::Port, spokenPortLine(status, report.boardBehind, report.settling, held));
}

} // namespace vortak
