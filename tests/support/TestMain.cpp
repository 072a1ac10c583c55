// Test entry point: every test program runs on the offscreen platform (tests/run-under-wm.sh
// runs the window-manager tests on X instead, through DRAVIK_TEST_PLATFORM). The window tests run
// in a QApplication, so windows and dialogs can be built without a screen; the core
// libraries' tests in a QGuiApplication (images, fonts), without Qt Widgets.
#ifdef DRAVIK_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const QByteArray platform = qgetenv("DRAVIK_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    TestApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Corvane");
    QCoreApplication::setApplicationName("Dravik-tests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
