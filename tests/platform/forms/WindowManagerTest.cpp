// Windows under a real window manager (X with openbox, icewm or fluxbox, whose frames differ,
// started by tests/run-under-wm.sh): a window's place and size go round over ten openings, also
// for a window that shows itself in its load before it takes its place (as the main window does
// at every load), for a modal window, and for a window whose controls need more room than the
// size it takes in its load; a window given no place opens centred on the screen's free area
// with its title bar on the screen, also where the window manager answers late; a window moved
// while the window manager changes its frame ends where it was put; a maximized window keeps its
// normal place; a dialog opened from a modal window comes up in front with the focus. Places
// are measured as the X server has them, not as Qt last heard of them. On any other platform
// (the offscreen one of the ordinary run) these tests skip themselves.
#include "platform/forms/Form.h"
#include "platform/forms/QtUi.h"
#include "platform/forms/ScreenQt.h"
#include "platform/forms/X11Frame.h"
#include "platform/system/Screen.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QThread>
#include <QTimer>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "support/FrameOnScreen.h"

#include <QScreen>

#ifdef DRAVIK_HAVE_XCB
#include <poll.h>
#include <signal.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <algorithm>
#include <cstdlib>
#endif

namespace dv {
namespace {

bool underWindowManager() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

using test::frameOnScreen;
using test::settle;

bool framed(QWidget* w) { return w->isVisible() && !frameOnScreen(w).isEmpty(); }

class WindowManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!underWindowManager())
            GTEST_SKIP() << "runs under a window manager only (tests/run-under-wm.sh)";
        Screen::Reset();
        SyncScreenFromQt();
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
    bool maximizable = false;       // with the title bar's maximize button
    bool maximized = false;         // maximized in its load

protected:
    void BuildControls(QDialog* w) override
    {
        if (maximizable)
            w->setWindowFlags(w->windowFlags() | Qt::WindowMinMaxButtonsHint);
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
        if (maximized)
            SetMaximized(true);
    }

private:
    bool showsItself_;
    int contentHeight_;
};

// A window that can be maximized, with its frame at 300,200 and a 600 x 400 inside, shown.
void showMaximizable(PlacedForm& f)
{
    f.place = {3000, 4500, 6000, 9000};
    f.maximizable = true;
    f.Show();
}

// What Qt and the X server hold of a window's state and frame, for a failure's message.
std::string stateOf(QWidget* w)
{
    const QRect r = frameOnScreen(w);
    return "state " + std::to_string(int(w->windowState())) + ", on the X server maximized "
        + std::to_string(x11::Maximized(w)) + ", frame " + std::to_string(r.x()) + "," + std::to_string(r.y()) + " "
        + std::to_string(r.width()) + "x" + std::to_string(r.height());
}

TEST_F(WindowManager, APlaceAndSizeGoRoundOverTenOpenings)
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
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE(i);
            bool seen = false;
            QPoint framePlace;
            QSize size;
            std::array<double, 4> saved{};
            // Where the window comes up, and what it saves, as the program saves it: the
            // frame's place and the inside size.
            const auto look = [&] {
                QDialog* w = f.Window();
                seen = settle([&] { return framed(w); });
                settle([&] { return frameOnScreen(w).topLeft() == QPoint(300, 200); });
                framePlace = frameOnScreen(w).topLeft();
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

#ifdef DRAVIK_HAVE_XCB
// What a window manager tells a window of its frame (_NET_FRAME_EXTENTS).
void frameAsTheWindowManager(QWidget* w, QMargins m)
{
    xcb_connection_t* c = test::detail::connection();
    const xcb_atom_t extents = test::detail::atom(c, "_NET_FRAME_EXTENTS");
    if (extents == 0) {
        ADD_FAILURE() << "no _NET_FRAME_EXTENTS atom";
        return;
    }
    const uint32_t v[4] = {uint32_t(m.left()), uint32_t(m.right()), uint32_t(m.top()), uint32_t(m.bottom())};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(w->winId()), extents, XCB_ATOM_CARDINAL,
                        32, 4, v);
    xcb_flush(c);
}
#endif

// A window placed while the window manager frames it: asked for its left while it has no frame,
// and for its top once the frame is known (its extents are on the window) but before the window
// manager has carried out the move asked first. It goes where both say: the left asked is not
// taken back from where the X server still has the window. The window manager is held still
// (the server grabbed) so that the frame comes between the two, as a busy one's may.
TEST_F(WindowManager, APlaceAskedPieceByPieceWhileTheWindowIsFramedIsKept)
{
#ifdef DRAVIK_HAVE_XCB
    PlacedForm f(false, 0);
    f.place = {3000, 4500, 6000, 9000};
    // The window manager's frame, from a first opening.
    f.Show();
    ASSERT_TRUE(settle([&] { return framed(f.Window()); })) << "never framed";
    QMargins m;
    ASSERT_TRUE(x11::FrameOf(f.Window(), m));
    f.Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    xcb_connection_t* c = test::detail::connection();
    xcb_grab_server(c);
    f.Show();
    QDialog* w = f.Window();
    f.SetLeft(137 * 15);
    frameAsTheWindowManager(w, m);
    f.SetTop(91 * 15);
    EXPECT_EQ(f.Left(), 137 * 15);
    EXPECT_EQ(f.Top(), 91 * 15);
    xcb_ungrab_server(c);
    xcb_flush(c);
    EXPECT_TRUE(settle([&] { return frameOnScreen(w).topLeft() == QPoint(137, 91); })) << stateOf(w);
    EXPECT_EQ(w->size(), QSize(600, 400));
    EXPECT_EQ(f.Left(), 137 * 15);
    EXPECT_EQ(f.Top(), 91 * 15);
    f.Unload();
#else
    GTEST_SKIP() << "needs X";
#endif
}

// A window that takes no place in its load: its inside size, and whether it is shown modal.
class UnplacedForm : public Form {
public:
    explicit UnplacedForm(QSize inside) : Form("frmUnplaced", 0), inside_(inside) {}

protected:
    void Form_Load() override { SetInsideSize(inside_.width() * 15.0, inside_.height() * 15.0); }

private:
    QSize inside_;
};

// Given no place, a window opens in the middle of the screen's free area, its frame as the
// window manager draws it (centred within a pixel), and never with its title bar above the
// screen: at its first opening and at every one after.
TEST_F(WindowManager, AWindowGivenNoPlaceOpensCentredWithItsTitleBarOnTheScreen)
{
    struct Case {
        const char* name;
        QSize inside;
        bool modal;
    };
    const Case cases[] = {
        {"small", QSize(500, 300), false},
        {"small, modal", QSize(500, 300), true},
        {"as tall as the free area", QSize(700, 760), false},
        {"as tall as the free area, modal", QSize(700, 760), true},
    };
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            UnplacedForm f(c.inside);
            QRect frame;
            const auto look = [&] {
                QDialog* w = f.Window();
                settle([&] { return framed(w); });
                // Centred once framed (a window manager may frame it a moment later, and first
                // where it likes: openbox puts a frame taller than the free area at its top), and
                // where the program has put it: not on its way there.
                settle([&] {
                    const QRect r = frameOnScreen(w);
                    const QPoint placed(int(std::lround(f.Left() / Screen::TwipsPerPixelX())),
                                        int(std::lround(f.Top() / Screen::TwipsPerPixelY())));
                    return r.topLeft() == placed && std::abs(r.center().x() - area.center().x()) <= 1
                        && (std::abs(r.center().y() - area.center().y()) <= 1
                            || (r.top() == area.top() && r.height() <= area.height()));
                });
                frame = frameOnScreen(w);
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
            ASSERT_FALSE(frame.isEmpty()) << "never framed";
            const QString at = QString("frame %1,%2 %3x%4 in %5,%6 %7x%8")
                                   .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                                   .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
            EXPECT_GE(frame.top(), area.top()) << at.toStdString();
            EXPECT_LE(frame.height(), area.height()) << at.toStdString();
            EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 1) << at.toStdString();
            if (frame.height() < area.height())
                EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 1) << at.toStdString();
            else
                EXPECT_EQ(frame.top(), area.top()) << at.toStdString();
        }
    }
}

#ifdef DRAVIK_HAVE_XCB
// The window manager of the run, stopped until this goes: it hears nothing the program asks.
// A window manager holds the whole X server now and then (while it frames a window or lets one
// go); stopped then, it would hold every other client, the test too. So it is stopped only where
// the X server still answers another client, on a connection made before.
class StoppedWindowManager {
public:
    StoppedWindowManager()
        : pid_(pid_t(qEnvironmentVariableIntValue("DRAVIK_TEST_WM_PID"))), probe_(xcb_connect(nullptr, nullptr))
    {
    }
    ~StoppedWindowManager()
    {
        Go();
        xcb_disconnect(probe_);
    }
    bool Known() const { return pid_ > 0 && !xcb_connection_has_error(probe_); }
    // Whether it could be stopped with the X server free (tried for up to about 10 s).
    bool Stop()
    {
        for (int i = 0; i < 20 && !stopped_; ++i) {
            if (::kill(pid_, SIGSTOP) != 0)
                return false;
            stopped_ = serverAnswers();
            if (!stopped_) {
                ::kill(pid_, SIGCONT);  // stopped holding the server: let it finish first
                QThread::msleep(200);
            }
        }
        return stopped_;
    }
    void Go()
    {
        if (stopped_)
            ::kill(pid_, SIGCONT);
        stopped_ = false;
    }

private:
    bool serverAnswers()
    {
        const xcb_get_input_focus_cookie_t asked = xcb_get_input_focus(probe_);
        xcb_flush(probe_);
        const QDeadlineTimer deadline(300);
        pollfd fd{xcb_get_file_descriptor(probe_), POLLIN, 0};
        while (!deadline.hasExpired()) {
            void* reply = nullptr;
            xcb_generic_error_t* error = nullptr;
            if (xcb_poll_for_reply(probe_, asked.sequence, &reply, &error)) {
                std::free(reply);
                std::free(error);
                return true;
            }
            ::poll(&fd, 1, int(std::max<qint64>(1, deadline.remainingTime())));
        }
        return false;
    }

    pid_t pid_;
    xcb_connection_t* probe_;
    bool stopped_ = false;
};

// What a window manager tells a window of its place and size (a synthetic ConfigureNotify):
// the inside at place, size as given.
void reportAsTheWindowManager(QWidget* w, QPoint place, QSize size)
{
    xcb_connection_t* c = test::detail::connection();
    const auto id = static_cast<xcb_window_t>(w->winId());
    xcb_configure_notify_event_t e{};
    e.response_type = XCB_CONFIGURE_NOTIFY;
    e.event = id;
    e.window = id;
    e.x = int16_t(place.x());
    e.y = int16_t(place.y());
    e.width = uint16_t(size.width());
    e.height = uint16_t(size.height());
    xcb_send_event(c, 0, id, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&e));
    xcb_flush(c);
}

// The sizes the X server gives a window, in turn, as another client hears of them: the requests
// the window manager carries out, not the reports anyone sends.
class SizesGiven {
public:
    explicit SizesGiven(QWidget* w) : c_(xcb_connect(nullptr, nullptr))
    {
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, static_cast<xcb_window_t>(w->winId()), XCB_CW_EVENT_MASK, &mask);
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));  // selected before what follows
    }
    ~SizesGiven() { xcb_disconnect(c_); }
    bool Watching() const { return !xcb_connection_has_error(c_); }
    SizesGiven(const SizesGiven&) = delete;
    SizesGiven& operator=(const SizesGiven&) = delete;
    const std::vector<QSize>& Read()
    {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
            if (e->response_type == XCB_CONFIGURE_NOTIFY) {  // (one sent has the top bit set)
                const auto* n = reinterpret_cast<const xcb_configure_notify_event_t*>(e);
                sizes_.emplace_back(n->width, n->height);
            }
            std::free(e);
        }
        return sizes_;
    }

private:
    xcb_connection_t* c_;
    std::vector<QSize> sizes_;
};

// A window taller than the free area, given no place, is made smaller once framed. A window
// manager slow to answer may report a place on the way, and then the size from before, at once:
// the program puts the window in its place again at the first report, and what it asks must end
// with the place and size it wants, not with one it has only heard of (the old size, a frame
// taller than the screen's free area; a place with the title bar above the screen). Nor may it
// ask for the old size on the way: the window would grow back for a moment. The window
// manager is held while the window is shown, and the test tells the window what the window
// manager would; once let go, the window manager carries out the requests in turn.
TEST_F(WindowManager, ATallWindowMadeSmallerStaysSoWhenTheWindowManagerReportsItsOldSizeLate)
{
    StoppedWindowManager wm;
    if (!wm.Known())
        GTEST_SKIP() << "the window manager's process is not known";
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The frame this window manager gives such a window.
    QMargins frame;
    {
        UnplacedForm small(QSize(300, 200));
        small.Show();
        ASSERT_TRUE(settle([&] { return x11::FrameOf(small.Window(), frame) && !frame.isNull(); })) << "never framed";
        small.Unload();
    }
    UnplacedForm f(QSize(700, 760));
    QDialog* w = f.Window();
    ASSERT_TRUE(wm.Stop()) << "the window manager never let the X server go";
    f.Show();
    SizesGiven given(w);
    ASSERT_TRUE(given.Watching()) << "no second connection to the X server";
    settle([] { return false; }, 300);
    frameAsTheWindowManager(w, frame);
    ASSERT_TRUE(settle([&] { return w->height() < 760; })) << "not made smaller once framed";
    settle([] { return false; }, 300);
    const QPoint elsewhere = w->pos() + QPoint(1, 4);
    reportAsTheWindowManager(w, elsewhere, w->size());
    reportAsTheWindowManager(w, elsewhere, QSize(700, 760));
    settle([] { return false; }, 300);
    wm.Go();
    const auto inArea = [&] {
        const QRect r = frameOnScreen(w);
        return !r.isEmpty() && r.height() <= area.height() && r.top() >= area.top();
    };
    settle(inArea);
    settle([] { return false; }, 1000);  // nothing the window manager still has to do undoes it
    const QRect r = frameOnScreen(w);
    EXPECT_TRUE(inArea()) << "frame " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height()
                          << " in a free area " << area.height() << " high";
    std::string heights;
    bool smaller = false, grewBack = false;
    for (const QSize& s : given.Read()) {
        heights += ' ';
        heights += std::to_string(s.height());
        smaller = smaller || s.height() < 760;
        grewBack = grewBack || (smaller && s.height() >= 760);
    }
    EXPECT_TRUE(smaller) << "never seen made smaller; the heights in turn:" << heights;
    EXPECT_FALSE(grewBack) << "given the old size again once made smaller; the heights in turn:" << heights;
    f.Unload();
}

// A window manager may change a window's frame between the program's reading of it and its
// carrying out of a move the program asked (as one does when it brings a window back from
// maximized, with a frame first as the maximized window had it): the window ends where it was
// put all the same, and the program gives that place.
TEST_F(WindowManager, AWindowMovedAsTheWindowManagerChangesItsFrameEndsWhereItWasPut)
{
    StoppedWindowManager wm;
    if (!wm.Known())
        GTEST_SKIP() << "the window manager's process is not known";
    PlacedForm f(false, 0);
    f.place = {3000, 4500, 6000, 9000};
    f.Show();
    QDialog* w = f.Window();
    ASSERT_TRUE(settle([&] { return framed(w) && frameOnScreen(w).topLeft() == QPoint(300, 200); })) << stateOf(w);
    QMargins frame;
    ASSERT_TRUE(x11::FrameOf(w, frame));
    ASSERT_TRUE(wm.Stop()) << "the window manager never let the X server go";
    // The frame on the way (no border, the title bar a pixel lower than its own), read by the
    // program as it moves the window; then the window manager's own frame again.
    frameAsTheWindowManager(w, QMargins(0, frame.top() - 1, 0, std::max(0, frame.bottom() - 1)));
    f.SetTop(2400);
    f.SetLeft(3600);
    frameAsTheWindowManager(w, frame);
    wm.Go();
    const auto put = [&] { return frameOnScreen(w).topLeft() == QPoint(240, 160) && w->pos() == QPoint(240, 160); };
    settle(put);
    settle([] { return false; }, 500);  // nothing the window manager still has to do undoes it
    EXPECT_TRUE(put()) << stateOf(w) << ", Qt has the window at " << w->pos().x() << "," << w->pos().y();
    EXPECT_EQ(f.Top(), 2400);
    EXPECT_EQ(f.Left(), 3600);
    EXPECT_EQ(w->size(), QSize(600, 400));
    f.Unload();
}
#endif

// A maximized window gives its normal place and size (where it comes back when restored), not
// the maximized ones; loaded again maximized it opens maximized and comes back to that place.
TEST_F(WindowManager, AMaximizedWindowKeepsItsNormalPlace)
{
    PlacedForm f(true, 0);
    showMaximizable(f);
    QDialog* w = f.Window();
    ASSERT_TRUE(settle([&] { return framed(w) && frameOnScreen(w).topLeft() == QPoint(300, 200); }))
        << "never framed at 300,200: " << stateOf(w);
    w->showMaximized();
    ASSERT_TRUE(settle([&] { return w->isMaximized() && frameOnScreen(w).width() > 800; })) << stateOf(w);
    EXPECT_TRUE(f.Maximized());
    EXPECT_EQ(f.Top(), 3000);
    EXPECT_EQ(f.Left(), 4500);
    EXPECT_EQ(f.InsideHeight(), 6000);
    EXPECT_EQ(f.InsideWidth(), 9000);
    f.Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Loaded again with the place it gave, maximized.
    f.maximized = true;
    f.Load();
    w = f.Window();
    ASSERT_TRUE(settle([&] { return framed(w) && w->isMaximized() && frameOnScreen(w).width() > 800; }))
        << "never framed maximized: " << stateOf(w);
    EXPECT_EQ(f.Top(), 3000);
    EXPECT_EQ(f.Left(), 4500);
    w->showNormal();
    EXPECT_TRUE(settle([&] {
        return !w->isMaximized() && frameOnScreen(w).topLeft() == QPoint(300, 200) && w->size() == QSize(600, 400);
    })) << frameOnScreen(w).x() << "," << frameOnScreen(w).y();
    EXPECT_EQ(w->size(), QSize(600, 400));
    f.Unload();
}

// A window maximized the moment the window manager has framed it, before the program has heard
// what the window manager did while framing it (its first state, its frame, its place): the
// news that comes late must not undo the maximize (Qt takes any move or resize of the window
// for a restore). Through Qt and through the program, several times over.
TEST_F(WindowManager, AWindowMaximizedTheMomentItIsFramedStaysMaximized)
{
    struct Case {
        const char* name;
        bool throughTheProgram;
    };
    const Case cases[] = {{"through Qt", false}, {"through the program", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            PlacedForm f(true, 0);
            showMaximizable(f);
            QDialog* w = f.Window();
            // Waits on the X server alone: what it reports stays unread by the program.
            const QDeadlineTimer deadline(15000);
            while (frameOnScreen(w).topLeft() != QPoint(300, 200) && !deadline.hasExpired())
                QThread::msleep(5);
            ASSERT_EQ(frameOnScreen(w).topLeft(), QPoint(300, 200)) << "never framed";
            if (c.throughTheProgram)
                f.SetMaximized(true);
            else
                w->showMaximized();
            EXPECT_TRUE(settle([&] { return w->isMaximized() && x11::Maximized(w) && frameOnScreen(w).width() > 800; }))
                << stateOf(w);
            // and it stays so once everything reported has been read
            settle([] { return false; }, 300);
            EXPECT_TRUE(w->isMaximized() && x11::Maximized(w));
            EXPECT_TRUE(f.Maximized());
            EXPECT_EQ(f.Top(), 3000);
            EXPECT_EQ(f.Left(), 4500);
            EXPECT_EQ(f.InsideHeight(), 6000);
            EXPECT_EQ(f.InsideWidth(), 9000);
            f.Unload();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// A window the program maximizes, restored and moved by the user and maximized again through
// its title bar, gives the place it was moved to; also under a window manager that shows the
// maximized state only after its last move of the window (fluxbox) or whose state reports
// Qt reads late (openbox).
TEST_F(WindowManager, AWindowRestoredFromTheProgramsMaximizeNotesWhereItIsMoved)
{
    PlacedForm f(true, 0);
    showMaximizable(f);
    QDialog* w = f.Window();
    ASSERT_TRUE(settle([&] { return framed(w) && frameOnScreen(w).topLeft() == QPoint(300, 200); }))
        << "never framed at 300,200: " << stateOf(w);
    f.SetMaximized(true);
    // Maximized as the X server and Qt both have it (Qt may be told a state from before the
    // request first), then restored.
    ASSERT_TRUE(settle([&] { return x11::Maximized(w) && w->isMaximized(); })) << "never maximized: " << stateOf(w);
    w->showNormal();
    ASSERT_TRUE(settle([&] {
        return !w->isMaximized() && !x11::Maximized(w) && frameOnScreen(w).topLeft() == QPoint(300, 200);
    })) << "never restored to 300,200: " << stateOf(w);
    f.SetInsideSize(8250, 5250);
    f.SetTop(2400);
    f.SetLeft(3600);
    ASSERT_TRUE(settle([&] { return frameOnScreen(w).topLeft() == QPoint(240, 160) && w->size() == QSize(550, 350); }))
        << "never moved to 240,160 at 550 x 350 inside: " << stateOf(w) << ", inside " << w->width() << "x" << w->height();
    // The program has heard where the window stands before it is maximized again, as when the
    // user maximizes it after seeing it moved (a window manager may pass through places of its
    // own on the way, which the program hears of first).
    ASSERT_TRUE(settle([&] { return w->pos() == QPoint(240, 160); }))
        << "the program never heard of the move: Qt has the window at " << w->pos().x() << "," << w->pos().y();
    w->showMaximized();
    ASSERT_TRUE(settle([&] { return w->isMaximized() && x11::Maximized(w) && frameOnScreen(w).width() > 800; }))
        << "never maximized again: " << stateOf(w);
    EXPECT_EQ(f.Top(), 2400);
    EXPECT_EQ(f.Left(), 3600);
    EXPECT_EQ(f.InsideHeight(), 5250);
    EXPECT_EQ(f.InsideWidth(), 8250);
    f.Unload();
}

// On an X server whose window manager gives no frame that can be seen (here: none at all), a
// window loaded maximized is maximized all the same once the wait for its frame ends, and it
// keeps its normal place.
class NoWindowManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!underWindowManager() || qgetenv("DRAVIK_TEST_WM") != "none")
            GTEST_SKIP() << "runs on an X server without a window manager only (tests/run-under-wm.sh none)";
        Screen::Reset();
        SyncScreenFromQt();
    }
};

TEST_F(NoWindowManager, AWindowLoadedMaximizedIsMaximizedAllTheSame)
{
    PlacedForm f(true, 0);
    f.place = {3000, 4500, 6000, 9000};
    f.maximizable = true;
    f.maximized = true;
    f.Show();
    QDialog* w = f.Window();
    EXPECT_TRUE(settle([&] { return w->isMaximized(); }));
    EXPECT_TRUE(f.Maximized());
    EXPECT_EQ(f.Top(), 3000);
    EXPECT_EQ(f.Left(), 4500);
    f.Unload();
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
