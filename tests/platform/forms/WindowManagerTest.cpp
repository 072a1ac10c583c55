// Windows under a real window manager (X with openbox, started by tests/run-under-wm.sh): a
// window's place and size go round, also for a window that shows itself in its load before
// it takes its place (as the main window does at every load); a dialog opened from a modal window comes up in front with the focus. On any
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

// A window that takes its place and size in its load, as every window restores its stored
// ones; the main window shows itself in its load before that.
class PlacedForm : public Form {
public:
    explicit PlacedForm(bool showsItself) : Form("frmPlace", 0), showsItself_(showsItself) {}
    std::array<double, 4> place{};  // top, left, inside height, inside width (twips)

protected:
    void Form_Load() override
    {
        if (showsItself_)
            Show();
        SetInsideSize(place[3], place[2]);
        SetTop(place[0]);
        SetLeft(place[1]);
    }

private:
    bool showsItself_;
};

TEST_F(WindowManager, APlaceAndSizeGoRoundOverFiveRebuilds)
{
    for (bool showsItself : {false, true}) {
        SCOPED_TRACE(showsItself ? "shows itself in its load" : "shown after its load");
        PlacedForm f(showsItself);
        f.place = {3000, 4500, 6000, 9000};
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            f.Show();
            QDialog* w = f.Window();
            ASSERT_TRUE(settle([&] {
                return framed(w) && w->frameGeometry().topLeft() == QPoint(300, 200);
            })) << "frame at " << w->frameGeometry().x() << "," << w->frameGeometry().y();
            EXPECT_EQ(w->size(), QSize(600, 400));
            // Saved as the program saves it: the frame's place and the inside size.
            const std::array<double, 4> saved{f.Top(), f.Left(), f.InsideHeight(), f.InsideWidth()};
            EXPECT_EQ(saved, f.place);
            f.place = saved;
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
