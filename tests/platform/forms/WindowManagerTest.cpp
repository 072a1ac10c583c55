// Windows under a real window manager (X with openbox, started by tests/run-under-wm.sh): a
// window's place and size go round, also for a window that shows itself in its load before
// it takes its place (as the main window does at every load), for a modal window, and for a
// window whose controls need more room than the size it takes in its load; a dialog opened
// from a modal window comes up in front with the focus. On any other platform (the offscreen
// one of the ordinary run) these tests skip themselves.
#include "platform/forms/Form.h"
#include "platform/forms/QtUi.h"
#include "platform/system/Screen.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QVBoxLayout>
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
// ones; the main window shows itself in its load before that. Its controls, laid out, may need
// more height than that size (a window whose stored size is from before its controls grew, or
// whose controls differ from one opening to the next).
class PlacedForm : public Form {
public:
    PlacedForm(bool showsItself, int contentHeight)
        : Form("frmPlace", 0), showsItself_(showsItself), contentHeight_(contentHeight)
    {
    }
    std::array<double, 4> place{};  // top, left, inside height, inside width (twips)

protected:
    void BuildControls(QDialog* w) override
    {
        if (contentHeight_ == 0)
            return;
        auto* layout = new QVBoxLayout(w);
        auto* box = new QWidget(w);
        box->setMinimumHeight(contentHeight_);
        layout->addWidget(box);
    }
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
    int contentHeight_;
};

TEST_F(WindowManager, APlaceAndSizeGoRoundOverFiveRebuilds)
{
    struct Case {
        const char* name;
        bool showsItself, modal;
        int contentHeight;  // pixels the controls need inside (0: no controls)
    };
    const Case cases[] = {
        {"shown after its load", false, false, 0},
        {"shows itself in its load", true, false, 0},
        {"modal", false, true, 0},
        {"controls taller than the size it takes", false, false, 450},
        {"modal, controls taller than the size it takes", false, true, 450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlacedForm f(c.showsItself, c.contentHeight);
        f.place = {3000, 4500, 6000, 9000};
        // The controls' height, with the layout's margins, once they need more than 400.
        int insideHeight = 400;
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            bool seen = false;
            QPoint framePlace;
            QSize size;
            std::array<double, 4> saved{};
            // Where the window comes up, and what it saves, as the program saves it: the
            // frame's place and the inside size.
            const auto look = [&] {
                QDialog* w = f.Window();
                seen = settle([&] { return framed(w) && w->isVisible(); });
                settle([&] { return w->frameGeometry().topLeft() == QPoint(300, 200); });
                framePlace = w->frameGeometry().topLeft();
                size = w->size();
                saved = {f.Top(), f.Left(), f.InsideHeight(), f.InsideWidth()};
            };
            if (c.modal) {
                QTimer::singleShot(0, [&] {
                    look();
                    f.Unload();
                });
                f.Show(true);
            } else {
                f.Show();
                look();
                f.Unload();
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(seen) << "never framed";
            EXPECT_EQ(framePlace, QPoint(300, 200)) << "frame at " << framePlace.x() << "," << framePlace.y();
            if (i == 0 && c.contentHeight > 0) {
                insideHeight = size.height();
                EXPECT_GT(insideHeight, c.contentHeight);
            }
            EXPECT_EQ(size, QSize(600, insideHeight));
            EXPECT_EQ(saved[0], 3000);
            EXPECT_EQ(saved[1], 4500);
            EXPECT_EQ(saved[2], insideHeight * 15);
            EXPECT_EQ(saved[3], 9000);
            f.place = saved;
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
