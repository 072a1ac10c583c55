// Windows under a real window manager (X with openbox, started by tests/run-under-wm.sh): a
// window's place and size go round whether they are set before the window is shown or just
// after, before the window manager has put its frame round it, as the main window does at
// every load; a dialog opened from a modal window comes up in front with the focus. On any
// other platform (the offscreen one of the ordinary run) these tests skip themselves.
#include "platform/forms/Form.h"
#include "platform/forms/QtUi.h"
#include "platform/system/Screen.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTimer>
#include <array>
#include <functional>
#include <gtest/gtest.h>

namespace dv {
namespace {

bool underWindowManager() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// Runs the event loop until cond holds or the window manager has had 5 s to answer.
bool settle(const std::function<bool()>& cond)
{
    const QDeadlineTimer deadline(5000);
    while (!cond() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return cond();
}

bool framed(QWidget* w) { return w->frameGeometry() != w->geometry(); }

class WindowManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!underWindowManager())
            GTEST_SKIP() << "runs under a window manager only (tests/run-under-wm.sh)";
        Screen::Reset();
    }
};

// Saved as the program saves it: the frame's place and the inside size, twips.
std::array<double, 4> saved(Form& f) { return {f.Top(), f.Left(), f.InsideHeight(), f.InsideWidth()}; }

TEST_F(WindowManager, APlaceAndSizeGoRoundOverFiveRebuilds)
{
    struct Case {
        const char* name;
        bool showFirst;  // shown before its place is set (the main window shows itself in its load)
    };
    for (const Case& c : {Case{"set before showing", false}, Case{"set just after showing", true}}) {
        SCOPED_TRACE(c.name);
        Form f("frmPlace", 0);
        std::array<double, 4> place{3000, 4500, 6000, 9000};  // top, left, height, width
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            f.Load();
            if (c.showFirst)
                f.Show();
            f.SetInsideSize(place[3], place[2]);
            f.SetTop(place[0]);
            f.SetLeft(place[1]);
            // Read back at once (the frame may not be there yet) and once framed and placed.
            EXPECT_EQ(saved(f), place);
            if (!c.showFirst)
                f.Show();
            QDialog* w = f.Window();
            ASSERT_TRUE(settle([&] {
                return framed(w) && w->frameGeometry().topLeft() == QPoint(300, 200);
            })) << "frame at " << w->frameGeometry().x() << "," << w->frameGeometry().y();
            EXPECT_EQ(w->size(), QSize(600, 400));
            EXPECT_EQ(saved(f), place);
            place = saved(f);
            f.Unload();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

TEST_F(WindowManager, ADialogFromAModalWindowIsInFrontWithTheFocus)
{
    Form main("frmMain", 0);
    main.Show();
    Form modal("frmModal", 7);
    QtUi qt(main.Window());
    bool inFront = false, focusInName = false, owned = false;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            QWidget* d = nullptr;
            settle([&] {
                d = QApplication::activeModalWidget();
                return d && d != modal.Window() && QApplication::activeWindow() == d
                    && QApplication::focusWidget();
            });
            if (d && d != modal.Window()) {
                owned = d->parentWidget() == modal.Window();
                inFront = QApplication::activeWindow() == d;
                QWidget* focus = QApplication::focusWidget();
                focusInName = focus && focus->objectName() == QLatin1String("fileNameEdit");
                static_cast<QDialog*>(d)->done(0);
            }
        });
        FileDialogRequest r;
        r.save = true;
        r.title = "Print to a PDF file";
        r.filters = {{"PDF Files (*.pdf)", "*.pdf"}};
        qt.FileDialog(r);
        modal.Hide();
    });
    modal.Show(true);
    EXPECT_TRUE(owned);
    EXPECT_TRUE(inFront);
    EXPECT_TRUE(focusInName);
    modal.Unload();
    main.Unload();
}

}  // namespace
}  // namespace dv
