#include "ui/form1.h"

#include <QButtonGroup>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include "link/platform_words.h"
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
constexpr int portWatchIntervalMs = 500;

template <typename Control>
Control* place(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* control = new Control(text, parent);
    control->setObjectName(name);
    control->setGeometry(geometry);
    return control;
}

QString fromStd(const std::string& text) { return QString::fromStdString(text); }

QString kHzText(int position) { return QString::number(frequencyAtPosition(position)) + " kHz"; }

} // namespace

Form1::Form1(SerialLibrary& port, UserMessages& messages, QWidget* parent)
    : QWidget(parent), messageRelay(messages), portThread(port, messageRelay)
{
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
    setFocusOrder();
    connectHandlers();
    connectPortReports();
    new PortCompleter(Text13);
    HScroll1->setFocus();
}

void Form1::createControls()
{
    HScroll1 = new FocusFramedScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName("HScroll1");
    HScroll1->setGeometry(40, 40, 401, 25);
    HScroll1->setRange(lowestPosition, highestPosition);
    HScroll1->setValue(initialPosition);
    HScroll1->setSingleStep(1);
    HScroll1->setPageStep(1);
    HScroll1->setTracking(false); // a drag reports only where the thumb comes to rest
    HScroll1->setFocusPolicy(Qt::StrongFocus);
    HScroll1->setInvertedControls(false); // scroll bars invert keys by default: Right must go up

    Label2 = place<QLabel>(this, "Label2", "2000 kHz", {40, 72, 57, 17});
    Label4 = place<QLabel>(this, "Label4", "120 MHz", {400, 72, 57, 17});
    Text1 = place<QLineEdit>(this, "Text1", "Text1", {48, 104, 57, 25});
    Label5 = place<QLabel>(this, "Label5", "kHz", {112, 112, 57, 17});
    Text2 = place<QLineEdit>(this, "Text2", "Text2", {48, 144, 153, 25});
    Label6 = place<QLabel>(this, "Label6", "Ckl2, fVCO, RDW, VDW  ", {216, 152, 177, 17});
    Text3 = place<QLineEdit>(this, "Text3", "Text3", {48, 184, 153, 25});
    Label7 = place<QLabel>(this, "Label7", "Byte1, Byte2, Byte3", {216, 192, 113, 17});
    Text4 = place<QLineEdit>(this, "Text4", "5000", {152, 8, 57, 19});
    Command1 = place<QPushButton>(this, "Command1", "set", {224, 8, 73, 17});
    Command2 = place<QPushButton>(this, "Command2", "EEPROM", {264, 96, 89, 33});
    Command2->setEnabled(false); // nothing to store before the first word exists
    Text13 = place<QLineEdit>(this, "Text13", "10", {408, 240, 49, 25});
    Option5 = place<QRadioButton>(this, "Option5", "COMx", {344, 240, 57, 17});
    Option4 = place<QRadioButton>(this, "Option4", "COM4", {264, 240, 73, 17});
    Option3 = place<QRadioButton>(this, "Option3", "COM3", {176, 240, 73, 17});
    Option1 = place<QRadioButton>(this, "Option1", "COM1", {16, 240, 73, 17});
    Option2 = place<QRadioButton>(this, "Option2", "COM2", {96, 240, 73, 17});
    Option1->setChecked(true);

    for (QLineEdit* result : {Text1, Text2, Text3})
        result->setReadOnly(true); // still selectable and copyable

    portOptions = new QButtonGroup(this);
    QRadioButton* options[] = {Option1, Option2, Option3, Option4, Option5};
    for (int id = 1; auto* option : options)
        portOptions->addButton(option, id++);
}

void Form1::createStatusLines()
{
    OutputLine = place<QLabel>(this, "OutputLine", "", {16, 211, 443, 14});
    OutputLine->setTextFormat(Qt::RichText);
    // Selectable, so that the figures can be copied; clicked into, not tabbed to.
    OutputLine->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    OutputLine->setFocusPolicy(Qt::ClickFocus);
    PortLine = place<QLabel>(this, "PortLine", "", {16, 225, 443, 14});
    // Beside "set", which it explains.
    EntryNote = place<QLabel>(this, "EntryNote", "", {304, 2, 165, 36});
    EntryNote->setWordWrap(true);
    EntryNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Beside "EEPROM", whose frame it mostly tells of.
    SentNote = place<QLabel>(this, "SentNote", "", {358, 92, 112, 56});
    SentNote->setWordWrap(true);
    SentNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    portWatch = new QTimer(this);
    portWatch->setInterval(portWatchIntervalMs);
}

Form1::~Form1()
{
    messageRelay.close(); // a box the port thread still waits for is not shown
}

void Form1::describeControls()
{
    const std::pair<QWidget*, const char*> names[] = {
        {HScroll1, "Frequency slider, kHz"},
        {Text1, "Frequency, kHz"},
        {Text2, "Settings: frequency, fVCO, RDW, VDW"},
        {Text3, "Programming word: Byte1, Byte2, Byte3"},
        {Text4, "Frequency to set, kHz"},
        {Command1, "Set the typed frequency"},
        {Command2, "Store the word in the board's EEPROM"},
        {Text13, "COMx port name"},
        {Option1, "Port COM1"},
        {Option2, "Port COM2"},
        {Option3, "Port COM3"},
        {Option4, "Port COM4"},
        {Option5, "Port COMx, named in the box beside it"},
    };
    for (const auto& [control, name] : names)
        control->setAccessibleName(name);
    HScroll1->setAccessibleDescription(kHzText(HScroll1->value()));
    Text13->setToolTip(words::comxTooltip);
}

void Form1::setFocusOrder()
{
    QWidget* order[] = {HScroll1, Text1,   Text2,   Text3,   Text4,   Command1, Command2,
                        Text13,   Option5, Option4, Option3, Option1, Option2};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void Form1::connectHandlers()
{
    connect(HScroll1, &QScrollBar::valueChanged, this, &Form1::HScroll1Change);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2Click);
    connect(portOptions, &QButtonGroup::idClicked, this, &Form1::OptionClick);
    connect(Text4, &QLineEdit::returnPressed, Command1, &QPushButton::click);
    connect(Text13, &QLineEdit::returnPressed, Option5, &QRadioButton::click);
    new ArrowsMoveBetweenOptions({Option1, Option2, Option3, Option4, Option5}, this);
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
    connect(worker, &PortWorker::applied, this,
            [this](const ProgrammingWord& word) { Text3->setText(fromStd(bytesLine(word))); });
    // Selected as a click would, without posting the click's opening: start-up makes it.
    connect(worker, &PortWorker::com2Selected, this, [this] { Option2->setChecked(true); });
}

void Form1::load(std::string_view firstPort)
{
    QEventLoop startingUp; // the window is not shown yet: only the boxes can be answered
    connect(portThread.worker(), &PortWorker::startedUp, &startingUp, &QEventLoop::quit);
    // The selected option is the port opened: COMx, naming it, for one not COM1 to COM4.
    const PortOption first = optionNaming(firstPort);
    if (first == PortOption::COMx)
        Text13->setText(QString::fromUtf8(firstPort.data(), static_cast<int>(firstPort.size())));
    portOptions->button(static_cast<int>(first))->setChecked(true);
    post([port = std::string(firstPort)](PortWorker& worker) { worker.startUp(port); });
    startingUp.exec();
    portWatch->start();
}

void Form1::post(std::function<void(PortWorker&)> request)
{
    ++requestsPosted;
    portThread.post(std::move(request));
}

void Form1::HScroll1Change(int position)
{
    const int frequency = frequencyAtPosition(position);
    Text1->setText(QString::number(frequency));
    EntryNote->clear(); // a note tells of the "set" that moved the slider, if one did
    SentNote->clear();
    HScroll1->setAccessibleDescription(kHzText(position));
    const auto plan = planFrequency(frequency);
    if (!plan)
        return; // every slider position has a plan; nothing is sent without one
    Text2->setText(fromStd(settingsLine(*plan)));
    showChipOutput(*plan);
    storedWord = makeWord(*plan);
    Command2->setEnabled(true);
    post([word = *storedWord](PortWorker& worker) { worker.apply(word); }); // shows Text3 once sent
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
            awaitSent("the apply frame for " + kHzText(position).toStdString() + " again");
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
    awaitSent("the store frame for " + kHzText(HScroll1->value()).toStdString());
}

void Form1::awaitSent(const std::string& frame)
{
    awaitedFrames.emplace_back(requestsPosted, frame);
}

// Said once the port thread has handled the request that carried the frame
// and the frame went out whole, or nowhere.
void Form1::confirmSent(const PortReport& report, int done)
{
    while (!awaitedFrames.empty() && awaitedFrames.front().first <= done) {
        const QString line =
            fromStd(sentLine(awaitedFrames.front().second, report.status, report.boardBehind));
        if (line.isEmpty())
            return; // the port line says the board has not yet received it; a later report will
        awaitedFrames.pop_front();
        SentNote->setText(line);
        announcer.announce(Topic::Sent, line);
    }
}

void Form1::OptionClick(int option)
{
    awaitedFrames.clear(); // nothing wanted earlier goes to the port opened now
    post([option = static_cast<PortOption>(option), comxText = Text13->text().toStdString()](
             PortWorker& worker) { worker.open(option, comxText); });
}

void Form1::showChipOutput(const FrequencyPlan& plan)
{
    const ChipOutput output = chipOutput(plan);
    const QString said = "Output " + fromStd(outputText(output));
    const QString range = fromStd(vcoRangeText(output));
    if (said == outputSaid && range == outputRange)
        return;
    outputSaid = said;
    outputRange = range;
    paintOutputLine();
    announcer.announce(Topic::Output, range.isEmpty() ? said : said + ", " + range);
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
    const PortLineText line = portLine(status, report.boardBehind, report.settling);
    const QFontMetrics metrics = PortLine->fontMetrics();
    const QString before = fromStd(line.before);
    const QString after = fromStd(line.after);
    const int room = PortLine->width() - metrics.horizontalAdvance(before + after);
    const QString name = metrics.elidedText(fromStd(line.name), Qt::ElideMiddle, room);
    const std::string problem = problemLine(status);
    const QString whole = fromStd(line.before + line.name + line.after);
    const QString tip = whole + (problem.empty() ? "" : "\n" + fromStd(problem));
    if (PortLine->toolTip() != tip)
        PortLine->setToolTip(tip);
    if (PortLine->text() == before + name + after)
        return; // the watch looks twice a second; most times nothing changed
    PortLine->setText(before + name + after);
    announcer.announce(Topic::Port, whole);
}

} // namespace vortak
