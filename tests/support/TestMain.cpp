// Test entry point: every test program runs on the offscreen platform (tests/run-under-wm.sh
// runs the window-manager tests on X instead, through DRAVIK_TEST_PLATFORM). The window tests run
// in a QApplication, so windows and dialogs can be built without a screen; the core
// libraries' tests in a QGuiApplication (images, fonts), without Qt Widgets. HOME is a
// temporary folder of the test program's own.
#ifdef DRAVIK_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const QByteArray platform = qgetenv("DRAVIK_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    // The file dialogs start in the home folder: a test's file chosen by a bare name lands in
    // a home folder of the test program's own, never in the user's.
    QTemporaryDir home;
    if (home.isValid())
        qputenv("HOME", QFile::encodeName(home.path()));
    TestApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Corvane");
    QCoreApplication::setApplicationName("Dravik-tests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
