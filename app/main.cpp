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
    vortak::MessageBoxes messages;
    bool ending = false;
    vortak::onTerminationSignal(&app, [&] {
        ending = true;
        messages.dismissAll();
        QApplication::quit();
    });
    vortak::QtSerialLibrary port(std::cerr);
    vortak::Form1 window(port, messages);
    window.load();
    if (ending)
        return 0; // stopped during start-up: the port closes as the program ends
    window.show();
    return QApplication::exec();
}
