// The floor the window's start-up is measured against: the same 20 Qt
// controls at the same places, in the same style and font, with nothing
// behind them (no port, no plan, no icon, no completions, no accessibility).
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace {

// The parent owns the new control and deletes it with itself, so no pointer is kept.
template <typename Control> void place(QWidget* parent, const char* text, QRect geometry)
{
    (new Control(text, parent))->setGeometry(geometry);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    // Declared after app and so destroyed before it: a widget must not outlive its QApplication.
    QWidget window;
    window.setWindowTitle("ICS307-2");
    QFont font = window.font();
    // In pixels, not points, so that the text keeps its size against the fixed geometry at any
    // font DPI.
    font.setPixelSize(10);
    window.setFont(font);
    window.setFixedSize(475, 276);
    auto* slider = new QScrollBar(Qt::Horizontal, &window);
    slider->setGeometry(40, 40, 401, 25);
    // A step stands for 20 kHz: 100 to 6000 spans the 2000 kHz and 120 MHz of the end labels, and
    // 400 is 8000 kHz.
    slider->setRange(100, 6000);
    slider->setValue(400);
    place<QLabel>(&window, "2000 kHz", {40, 72, 57, 17});
    place<QLabel>(&window, "120 MHz", {400, 72, 57, 17});
    place<QLineEdit>(&window, "Text1", {48, 104, 57, 25});
    place<QLabel>(&window, "kHz", {112, 112, 57, 17});
    place<QLineEdit>(&window, "Text2", {48, 144, 153, 25});
    place<QLabel>(&window, "Ckl2, fVCO, RDW, VDW  ", {216, 152, 177, 17});
    place<QLineEdit>(&window, "Text3", {48, 184, 153, 25});
    place<QLabel>(&window, "Byte1, Byte2, Byte3", {216, 192, 113, 17});
    place<QLineEdit>(&window, "5000", {152, 8, 57, 19});
    place<QPushButton>(&window, "set", {224, 8, 73, 17});
    place<QPushButton>(&window, "EEPROM", {264, 96, 89, 33});
    place<QLineEdit>(&window, "10", {408, 240, 49, 25});
    // The first element spells out std::pair to fix the list's element type; the others are
    // converted to it. The order of creation, not the position, sets the default tab order.
    for (const auto& [caption, left] :
         {std::pair{"COMx", 344}, {"COM4", 264}, {"COM3", 176}, {"COM1", 16}, {"COM2", 96}})
        place<QRadioButton>(&window, caption, {left, 240, 73, 17});
    place<QLabel>(&window, "", {16, 211, 443, 14});
    place<QLabel>(&window, "Port COM1 /dev/pts/0", {16, 225, 443, 14});
    slider->setFocus();
    window.show();
    return QApplication::exec();
}
