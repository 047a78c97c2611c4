#include <QApplication>

#include "ui/form1.h"

namespace {

// Until the serial link is wired in, the words go nowhere.
class Unconnected final : public vortak::DeviceCommands {
public:
    void sendApply(const vortak::ProgrammingWord&) override {}
    void sendStore(const vortak::ProgrammingWord&) override {}
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("vortak");
    QApplication::setStyle("Fusion");
    Unconnected device;
    vortak::Form1 window(device);
    window.show();
    return QApplication::exec();
}
