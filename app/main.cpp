#include <QApplication>
#include <iostream>

#include "app/quit_on_signal.h"
#include "link/qt_serial_library.h"
#include "ui/form1.h"
#include "ui/message_boxes.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("vortak");
    QApplication::setStyle("Fusion");
    vortak::quitOnTerminationSignals(&app);
    vortak::QtSerialLibrary port(std::cerr);
    vortak::MessageBoxes messages;
    vortak::Form1 window(port, messages);
    window.load();
    window.show();
    return QApplication::exec();
}
