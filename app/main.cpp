#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/display_check.h"
#include "app/quit_on_signal.h"
#include "app/window_icon_pixels.h"
#include "link/platform_words.h"
#include "link/qt_serial_library.h"
#include "ui/form1.h"
#include "ui/message_boxes.h"
#include "ui/port_problems.h"
#include "ui/window_style.h"
#include "version.h"

namespace {

// One id for the desktop entry, the metainfo and the icon.
constexpr const char* applicationId = "org.vortak.Vortak";

// Through stdio, not iostreams: the C++ streams' first use builds every
// locale facet, some 0.3 MB of the program's resident memory.
void printLine(std::FILE* stream, const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

void sayUsage(const std::string& problem)
{
    printLine(stderr,
              "vortak: " + problem + "\nusage: vortak [--port PORT] [--restore] [Qt options]");
}

// The window's icon, built into the program. No icon theme is asked: its
// lookup costs about 0.9 MB, and the theme's icon for this id is these same
// pictures. The sizes a window list and a task switcher take; the others
// scale from them.
#ifdef VORTAK_ICON_PIXELS
// The pictures are the pixels QPixmap holds (app/icon_pixels.cpp made them
// from the PNGs); the pixmaps use them where they lie.
QIcon windowIcon()
{
    QIcon icon;
    for (const vortak::IconPicture& picture : vortak::windowIconPictures())
        icon.addPixmap(QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(picture.pixels),
                                                 picture.size, picture.size, picture.size * 4,
                                                 QImage::Format_ARGB32_Premultiplied)));
    return icon;
}
#else
// Read as PNG, so that no other image format's plugin is looked at.
QIcon windowIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 128}) {
        QImageReader reader(QString(":/icons/%1x%1/apps/%2.png").arg(size).arg(applicationId),
                            "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImageReader(&reader));
    }
    return icon;
}
#endif

// The icon is no part of the first picture of the window: it is set once
// that picture is painted, so that start-up does not wait for the PNGs.
class IconAfterFirstPaint : public QObject {
public:
    explicit IconAfterFirstPaint(QWidget* window) : QObject(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [] { QApplication::setWindowIcon(windowIcon()); });
        }
        return false;
    }
};

void describeOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        "Sets the output frequency of the ICS307-2 clock synthesizer on a board attached to a "
        "serial port.\nQt's own options, such as -platform and -style, apply too.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({"port", vortak::words::windowPortOption, "PORT"});
    parser.addOption({"restore", "send the frequency last sent to the board at start, and keep "
                                 "each board's last one in the user's configuration"});
}

// Qt reads the arguments as text: a port name of other bytes than UTF-8
// would become another name than the one given.
bool allArgumentsAreText(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
        if (QString::fromUtf8(argv[i]).toUtf8() != QByteArray(argv[i]))
            return false;
    return true;
}

// --help and --version print without opening a window, so they are answered
// before the application, which needs a display, exists.
bool answeredWithoutWindow(int argc, char* argv[])
{
    if (argc < 2)
        return false; // the start from the desktop: nothing to parse
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    describeOptions(parser);
    parser.parse(arguments); // Qt's own options are unknown here; they do not matter yet
    const bool help = parser.isSet("help") || parser.isSet("help-all");
    if (parser.isSet("version"))
        printLine(stdout, "vortak " VORTAK_VERSION);
    else if (help)
        std::fputs(parser.helpText().replace("<executable_name>", "vortak").toUtf8().constData(),
                   stdout);
    return parser.isSet("version") || help;
}

struct WindowOptions {
    std::string firstPort = "1"; // COM1 unless --port names another
    bool restore = false;
};

// The options from the arguments Qt left; none when the arguments are wrong,
// which is said. Without arguments the parser is not made: its code is some
// 64 kB of the window's resident memory.
std::optional<WindowOptions> windowOptions()
{
    if (QApplication::arguments().size() < 2)
        return WindowOptions{};
    QCommandLineParser parser;
    describeOptions(parser);
    if (!parser.parse(QApplication::arguments()) || !parser.positionalArguments().isEmpty()) {
        sayUsage(parser.errorText().isEmpty() ? "unexpected argument"
                                              : parser.errorText().toStdString());
        return std::nullopt;
    }
    return WindowOptions{parser.isSet("port") ? parser.value("port").toStdString() : "1",
                         parser.isSet("restore")};
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName("vortak");
    QCoreApplication::setApplicationVersion(VORTAK_VERSION);
    if (answeredWithoutWindow(argc, argv))
        return 0;
    if (!allArgumentsAreText(argc, argv)) {
        sayUsage("an argument is not valid UTF-8, so it cannot name a port as written");
        return 2;
    }
    if (const std::string missing = vortak::missingDisplay(argc, argv); !missing.empty()) {
        printLine(stderr, missing);
        return 1;
    }
    // Fusion, unless the user chose a style: read before Qt takes -style out.
    const bool styleChosen = vortak::userChoseStyle(
        std::vector<std::string_view>(argv, argv + argc), std::getenv("QT_STYLE_OVERRIDE"));
    QApplication app(argc, argv); // takes Qt's own options out of the arguments
    const std::optional<WindowOptions> options = windowOptions();
    if (!options)
        return 2;
    if (!styleChosen)
        QApplication::setStyle("Fusion");
    QGuiApplication::setDesktopFileName(applicationId);
    vortak::MessageBoxes messages;
    bool ending = false;
    vortak::onTerminationSignal(&app, [&] {
        ending = true;
        messages.dismissAll();
        QApplication::quit();
    });
    vortak::QtSerialLibrary library([](const std::string& line) { printLine(stderr, line); },
                                    vortak::problemLine);
    // The port opens on its thread while the window's controls are built;
    // the window shows once the opening is over, after any box it brings.
    vortak::Form1 window(library, messages, options->firstPort);
    messages.placeOver(&window);
    new IconAfterFirstPaint(&window);
    window.load(options->firstPort, options->restore);
    if (ending)
        return 0; // stopped during start-up: the port closes as the program ends
    window.show();
    return QApplication::exec();
}
