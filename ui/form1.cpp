#include "ui/form1.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "link/device_commands.h"
#include "plan/frequency_entry.h"
#include "plan/frequency_plan.h"
#include "ui/result_lines.h"

namespace vortak {

namespace {

constexpr QSize clientSize{475, 276};
constexpr int fontPixelSize = 10;

template <typename Control>
Control* place(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* control = new Control(text, parent);
    control->setObjectName(name);
    control->setGeometry(geometry);
    return control;
}

} // namespace

Form1::Form1(SerialLibrary& port, UserMessages& messages, QWidget* parent)
    : QWidget(parent), port(port), messages(messages)
{
    setObjectName("Form1");
    setWindowTitle("ICS307-2");
    QFont font = this->font();
    font.setPixelSize(fontPixelSize);
    setFont(font);
    setFixedSize(clientSize);
    createControls();
    setFocusOrder();
    connectHandlers();
    HScroll1->setFocus();
}

void Form1::createControls()
{
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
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

    portOptions = new QButtonGroup(this);
    QRadioButton* options[] = {Option1, Option2, Option3, Option4, Option5};
    for (int id = 1; auto* option : options)
        portOptions->addButton(option, id++);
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
}

void Form1::load()
{
    openAtStartup(port, messages, [this] { Option2->click(); });
}

void Form1::HScroll1Change(int position)
{
    const int frequency = frequencyAtPosition(position);
    Text1->setText(QString::number(frequency));
    const auto plan = planFrequency(frequency);
    if (!plan)
        return; // every slider position has a plan; nothing is sent without one
    Text2->setText(QString::fromStdString(settingsLine(*plan)));
    storedWord = makeWord(*plan);
    Command2->setEnabled(true);
    sendApply(port, *storedWord);
    Text3->setText(QString::fromStdString(bytesLine(*storedWord)));
}

void Form1::Command1Click()
{
    const double typed = readTypedNumber(Text4->text().toStdString());
    HScroll1->setValue(sliderPositionFor(typed));
}

void Form1::Command2Click()
{
    if (storedWord)
        sendStore(port, *storedWord);
}

void Form1::OptionClick(int option)
{
    openOption(port, messages, static_cast<PortOption>(option), Text13->text().toStdString());
}

} // namespace vortak
