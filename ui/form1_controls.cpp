// The window's controls: where each stands with its caption, its name for a
// screen reader, and the focus order.
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QTimer>

#include "link/platform_words.h"
#include "plan/frequency_entry.h"
#include "ui/form1.h"
#include "ui/keyboard.h"
#include "ui/window_style.h"

namespace vortak {

namespace {

// The timer gets this interval in createStatusLines() but runs only once load() starts it.
constexpr int portWatchIntervalMs = 500;

// Control needs a constructor taking a text and a parent. The text is the caption of a label or
// button, but the content of a line edit. The parent owns the control.
template <typename Control>
Control* place(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* control = new Control(text, parent);
    control->setObjectName(name);
    control->setGeometry(geometry);
    return control;
}

} // namespace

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
    Text1 = place<QuietLineEdit>(this, "Text1", "Text1", {48, 104, 57, 25});
    Label5 = place<QLabel>(this, "Label5", "kHz", {112, 112, 57, 17});
    Text2 = place<QuietLineEdit>(this, "Text2", "Text2", {48, 144, 153, 25});
    Label6 = place<QLabel>(this, "Label6", "Ckl2, fVCO, RDW, VDW  ", {216, 152, 177, 17});
    Text3 = place<QuietLineEdit>(this, "Text3", "Text3", {48, 184, 153, 25});
    Label7 = place<QLabel>(this, "Label7", "Byte1, Byte2, Byte3", {216, 192, 113, 17});
    auto* typed = place<QuietLineEdit>(this, "Text4", "5000", {152, 8, 57, 19});
    typed->startShownWhenLeft = true; // the digits of a long typed value
    Text4 = typed;
    Command1 = place<QPushButton>(this, "Command1", "set", {224, 8, 73, 17});
    Command2 = place<QPushButton>(this, "Command2", "EEPROM", {264, 96, 89, 33});
    Command2->setEnabled(false); // nothing to store before the first word exists
    Text13 = place<QuietLineEdit>(this, "Text13", "10", {408, 240, 49, 25});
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
    announcer.placeNoticesIn(PortLine);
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
    Text13->setToolTip(words::comxTooltip);
}

// The slider, text boxes and option buttons in the user's style, their
// track, text and marks kept readable (MarkedStyle).
void Form1::styleControls()
{
    const QString base = QApplication::style()->name();
    if (!QStyleFactory::keys().contains(base, Qt::CaseInsensitive))
        return; // a style made by the program, not by name: left as it is
    auto* style = new MarkedStyle(base);
    style->setParent(this);
    QWidget* controls[] = {HScroll1, Text1,   Text2,   Text3,   Text4,  Text13,
                           Option1,  Option2, Option3, Option4, Option5};
    for (QWidget* control : controls)
        control->setStyle(style);
}

void Form1::setFocusOrder()
{
    QWidget* order[] = {HScroll1, Text1,   Text2,   Text3,   Text4,   Command1, Command2,
                        Text13,   Option5, Option4, Option3, Option1, Option2};
    // Each call puts a control right after the one before it, so the pairs must be linked from
    // front to back. OutputLine is left out, as it takes focus by click only.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

} // namespace vortak
