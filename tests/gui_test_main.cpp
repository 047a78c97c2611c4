#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Window tests run headless, also when test discovery lists them at build time.
// Without a session's runtime folder (a build, CI), Qt would make one in /tmp
// and leave it there: they get one of their own, removed as they end. The
// user's configuration (board crystals, last frequencies) is a folder of
// their own too, so that no user's file changes what a window shows.
int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QTemporaryDir> runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime = std::make_unique<QTemporaryDir>();
        qputenv("XDG_RUNTIME_DIR", runtime->path().toLocal8Bit());
    }
    const QTemporaryDir configuration;
    qputenv("XDG_CONFIG_HOME", configuration.path().toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
