// The welcome window and the about box from the keyboard, shown modally as the program
// shows them: Return on the welcome window starts (its Start button is the default and has
// the focus), Escape closes the about box.
#include "common/Globals.h"
#include "common/ServicesFixture.h"
#include "common/gui/frmAbout.h"
#include "common/gui/frmSplash.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace dv::test {
namespace {

class StartKeysTest : public ServicesTest {
protected:
    void TearDown() override
    {
        g::SplashFromMenu = false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ServicesTest::TearDown();
    }

    // Runs `keys` on the modal window once it shows; closes the window if the keys left it
    // open (so a fault fails, never hangs). True when the keys closed it.
    bool keysClose(const std::function<void(QWidget*)>& keys, const std::function<void()>& show)
    {
        bool closed = true;
        bool reached = false;
        QObject context;
        QTimer::singleShot(0, &context, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                return;
            reached = true;
            keys(w);
            QTimer::singleShot(0, &context, [&, w] {
                if (QApplication::activeModalWidget() == w) {
                    closed = false;
                    w->close();
                }
            });
        });
        show();
        EXPECT_TRUE(reached);
        return reached && closed;
    }
};

TEST_F(StartKeysTest, ReturnOnTheWelcomeWindowStarts)
{
    for (bool fromMenu : {false, true}) {
        SCOPED_TRACE(fromMenu ? "from the menu" : "at start-up");
        g::SplashFromMenu = fromMenu;
        g::SplashExit = true;  // so that Start is seen to clear it
        bool startHasFocus = false;
        bool startIsDefault = false;
        const bool closed = keysClose(
            [&](QWidget* w) {
                auto* start = w->findChild<QPushButton*>(QStringLiteral("Command1(0)"));
                startHasFocus = start && w->focusWidget() == start;
                startIsDefault = start && start->isDefault();
                QTest::keyClick(w, Qt::Key_Return);
            },
            [] { ShowSplashWindow(); });
        EXPECT_TRUE(startHasFocus);
        EXPECT_TRUE(startIsDefault);
        EXPECT_TRUE(closed);
        EXPECT_FALSE(g::SplashExit);
    }
    EXPECT_TRUE(ui.prompts().empty());
}

TEST_F(StartKeysTest, EscapeClosesTheAboutBox)
{
    const bool closed = keysClose([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); },
                                  [] { ShowAboutWindow(); });
    EXPECT_TRUE(closed);
    EXPECT_NE(g::FormPositions[frmAbout::ContextID][2], 0);  // its place kept, as by Close
    EXPECT_TRUE(ui.prompts().empty());
}

}  // namespace
}  // namespace dv::test
