// The program's windows under a real window manager (openbox, icewm or fluxbox, whose frames differ,
// started by tests/run-under-wm.sh; elsewhere these tests skip themselves): About, Help,
// Graphics, a data view and the simulation window, opened from the main window's menus and
// buttons with nothing stored, come up centred on the screen's free area with their title bars
// on it, and keep that place and size over ten openings; the main window keeps its place over
// five rebuilds and five starts; a maximized main window stays maximized through File > Save
// and a new start, and comes back to its normal place when restored. Places are measured as
// the X server has them (the frame round the inside as the window manager reports it).
#include "MainWindowFixture.h"

#include "common/Globals.h"
#include "db/Schema.h"
#include "platform/basic/DateTime.h"
#include "platform/db/Database.h"
#include "main/MainPanel.h"
#include "main/gui/frmNVK.h"
#include "reports/gui/Results.h"
#include "platform/forms/ScreenQt.h"
#include "platform/system/Screen.h"
#include "support/SyntheticBasin.h"

#include <QApplication>
#include <QMenu>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "support/FrameOnScreen.h"


namespace dv {
namespace {

constexpr double Apr1 = 32964;  // 4/1/1990

using test::frameOnScreen;
using test::settle;

std::string text(const QRect& r)
{
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

Form* loadedForm(const QString& name)
{
    for (Form* f : Form::LoadedForms())
        if (f->Name() == name)
            return f;
    return nullptr;
}

class WindowPlaceUnderWm : public test::MainWindowFixture<> {
protected:
    WindowPlaceUnderWm()
    {
        splashOpener = [] {};
        loadInSetUp = false;
    }
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "runs under a window manager only (tests/run-under-wm.sh)";
        MainWindowFixture::SetUp();
        SyncScreenFromQt();
        area = QGuiApplication::primaryScreen()->availableGeometry();
        form->Load();
        ASSERT_TRUE(form->Loaded());
        ASSERT_TRUE(settle([&] { return !frameOnScreen(form->Window()).isEmpty(); })) << "never framed";
    }
    void TearDown() override
    {
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            MainWindowFixture::TearDown();
    }
    // The synthetic basin saved as a file of its own and opened with File > Open.
    void openBasin()
    {
        basin = dir.filePath("basin.mdb");
        test::MakeSyntheticBasin(basin, 2, Date(Apr1), 30, "Synth");
        ui.chooseFile(basin);
        form->mnuFileItem_Click(1);
        ASSERT_EQ(g::BasinDB, basin);
    }
    // The simulation "Sim" with parameters for ten days in two zones, listed and current.
    void parameters()
    {
        db::Database d = db::Database::Open(g::WorkDB);
        d.CreateTable("Sim", schema::ParameterTableFields());
        for (int z = 1; z <= 2; ++z)
            for (int i = 0; i < 10; ++i)
                d.Execute("INSERT INTO Sim (Zone, Date, Tcrit, LagTime, LapseRate, An, Cs, Cr, RCA, Xcoeff, Ycoeff) "
                          "VALUES (?, ?, 0.75, 6, 0.65, 0.45, 0.9, 0.8, 0, 1.05, 0.02)",
                          {Variant(int16_t(z)), Variant(Date(Apr1 + i))});
        MainState& m = form->State();
        m.SimGrid.MaxRows = 1;
        m.SimGrid.setText(1, simcol::Name, "Sim");
        m.SimGrid.setText(1, simcol::StartDate, ShortDate(Date(Apr1)));
        m.SimGrid.setText(1, simcol::EndDate, ShortDate(Date(Apr1 + 9)));
        m.lblSimName = m.lblSimVisible = "Sim";
        form->ShowState();
    }
    bool centred(const QRect& r) const
    {
        return std::abs(r.center().x() - area.center().x()) <= 1
            && (std::abs(r.center().y() - area.center().y()) <= 1 || (r.height() >= area.height() - 1 && r.top() == area.top()));
    }
    // Opens a window (modal or not), waits until the window manager has framed it and cond
    // holds of its frame, notes the frame and closes it.
    QRect openAndLook(const QString& name, const std::function<void()>& open, const std::function<bool(QRect)>& cond)
    {
        QRect seen;
        bool done = false;
        // Looked for every 10 ms while the window opens (a modal one runs its own loop).
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            Form* f = loadedForm(name);
            if (!f || !f->Visible())
                return;
            timer.stop();
            settle([&] { return !frameOnScreen(f->Window()).isEmpty(); });
            settle([&] { return cond(frameOnScreen(f->Window())); });
            seen = frameOnScreen(f->Window());
            f->Unload();
            done = true;
        });
        timer.start();
        open();
        settle([&] { return done; });
        timer.stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return seen;
    }

    // The program ended (its settings saved) and started again on the same program folder.
    void newStart()
    {
        form->Unload();
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        g::ResetGlobals();
        g::ResetSharedServices();
        g::ResetMainWindow();
        SyncScreenFromQt();
        form = std::make_unique<frmNVK>();
        form->SetProgramFolder(program);
        form->Load();
        ASSERT_TRUE(form->Loaded());
    }
    // Run > Simulation > Melt Season Simulation, as a user chooses it.
    void runMeltSeason()
    {
        emit form->mnuRun->aboutToShow();
        emit form->mnuRunSim->menu()->aboutToShow();
        form->mnuRunSimVar[0]->trigger();
    }
    // A click on the main window where the window w leaves it free (a corner of its status
    // line), with w active before: the window manager raises the main window and makes it active.
    void clickMain(QWidget* w)
    {
        QWidget* main = form->Window();
        w->activateWindow();
        settle([&] { return test::activeWindow() == w->winId(); });
        // Its status line's corners, else a point on its left edge; a window that hides all of
        // them is first moved aside.
        const auto freePoint = [&] {
            const QRect inside(main->mapToGlobal(QPoint(0, 0)), main->size());
            const QRect other = frameOnScreen(w);
            std::vector<QPoint> points = {inside.bottomLeft() + QPoint(4, -4), inside.bottomRight() + QPoint(-4, -4)};
            for (int y = inside.bottom() - 24; y > inside.top(); y -= 24)
                points.push_back(QPoint(inside.left() + 4, y));
            for (const QPoint p : points)
                if (!other.contains(p) && area.contains(p))
                    return p;
            return QPoint();
        };
        QPoint at = freePoint();
        if (at.isNull()) {
            Form* f = loadedFormOf(w);
            ASSERT_NE(f, nullptr);
            f->SetLeft((area.right() + 1 - frameOnScreen(w).width()) * 15);
            f->SetTop((area.bottom() + 1 - frameOnScreen(w).height()) * 15);
            settle([&] { return !(at = freePoint()).isNull(); });
        }
        ASSERT_FALSE(at.isNull()) << "no free part of the main window to click";
        ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()),
                                                "click", "1"}),
                  0);
        // The window manager raises the window clicked and (most make it so) makes it active.
        settle([&] { return test::activeWindow() == main->winId(); });
    }
    static Form* loadedFormOf(QWidget* w)
    {
        for (Form* f : Form::LoadedForms())
            if (f->Window() == w)
                return f;
        return nullptr;
    }

    QRect area;
    QString basin;
};

TEST_F(WindowPlaceUnderWm, WindowsOpenCentredAndKeepTheirPlaceOverTenOpenings)
{
    test::SelectSyntheticSimulation(*form, Date(Apr1), 10);
    form->State().lblUnits = "Metric";
    form->State().ZonesBoxEnabled = false;
    form->ShowState();
    form->Panel().Repaint_Sim_Grid();
    form->Panel().Sim_Click(simcol::Name, 1);
    ASSERT_TRUE(form->Command1[2]->isEnabled());
    struct Case {
        const char* name;
        QString form;
        int slot;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"About", "frmAbout", 11, [&] { form->mnuHelpItm_Click(3); }},
        {"Help", "frmNVKHelp", 14, [&] { form->mnuHelpItm_Click(0); }},
        {"Graphics", "frmNVKPlot", 18, [&] { form->mnuWinGraphics_Click(); }},
        {"Edit Simulation", "SimOptions", 2, [&] { form->Command1[2]->click(); }},
        {"Data > Parameters", "frmData", 7, [&] { form->mnuDataOpt_Click(5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.slot == 7)
            parameters();
        g::FormPositions[c.slot] = {0, 0, 0, 0};
        const QRect first = openAndLook(c.form, c.open, [&](QRect r) { return centred(r); });
        ASSERT_FALSE(first.isEmpty()) << "never framed; last prompt: "
                                       << (ui.prompts().empty() ? std::string() : ui.prompts().back().title.toStdString());
        EXPECT_TRUE(centred(first)) << text(first) << " in " << text(area);
        EXPECT_GE(first.top(), area.top()) << text(first);
        EXPECT_TRUE(area.contains(first)) << text(first) << " in " << text(area);
        const std::array<int32_t, 4> saved = g::FormPositions[c.slot];
        EXPECT_EQ(saved[0], first.top() * 15);
        EXPECT_EQ(saved[1], first.left() * 15);
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE(i);
            const QRect r = openAndLook(c.form, c.open, [&](QRect r) { return r == first; });
            EXPECT_EQ(r, first) << text(r) << " first " << text(first);
            EXPECT_EQ(g::FormPositions[c.slot], saved);
        }
    }
    EXPECT_EQ(ui.unanswered(), 0);
}

// The main window: a place of its own kept over five rebuilds (File > Save) and five starts;
// maximized, it stays maximized through File > Save and a new start, and restored it comes
// back to that place.
TEST_F(WindowPlaceUnderWm, MainWindowKeepsItsPlaceAndStaysMaximizedThroughSaveAndANewStart)
{
    ASSERT_NO_FATAL_FAILURE(openBasin());
    const QPoint place(137, 91);
    form->SetLeft(place.x() * 15);
    form->SetTop(place.y() * 15);
    ASSERT_TRUE(settle([&] { return frameOnScreen(form->Window()).topLeft() == place; }))
        << text(frameOnScreen(form->Window()));
    const QSize size = form->Window()->size();
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        if (i < 5) {
            form->mnuFileItem_Click(4);  // File > Save rebuilds the window
        } else {
            ASSERT_NO_FATAL_FAILURE(newStart());
        }
        QWidget* w = form->Window();
        EXPECT_TRUE(settle([&] { return frameOnScreen(w).topLeft() == place && w->size() == size; }))
            << text(frameOnScreen(w));
    }

    // Maximized, then File > Save, then a new start. Maximized is the frame over the whole free
    // area (within a pixel), not a step on the way there: fluxbox widens the window before it
    // makes it taller and gives it its maximized frame.
    const auto maximizedOnScreen = [&](QWidget* w) {
        const QRect r = frameOnScreen(w);
        return w->isMaximized() && r.width() >= area.width() - 1 && r.height() >= area.height() - 1;
    };
    form->Window()->showMaximized();
    ASSERT_TRUE(settle([&] { return form->Window()->isMaximized(); }));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "File > Save" : "a new start");
        if (i == 0)
            form->mnuFileItem_Click(4);
        else
            ASSERT_NO_FATAL_FAILURE(newStart());
        QWidget* w = form->Window();
        EXPECT_TRUE(settle([&] { return maximizedOnScreen(w); })) << text(frameOnScreen(w));
        EXPECT_TRUE(form->Maximized());
        EXPECT_EQ(form->Top(), place.y() * 15);
        EXPECT_EQ(form->Left(), place.x() * 15);
    }
    QWidget* w = form->Window();
    w->showNormal();
    EXPECT_TRUE(settle([&] { return !w->isMaximized() && frameOnScreen(w).topLeft() == place && w->size() == size; }))
        << text(frameOnScreen(w));
    EXPECT_EQ(ui.unanswered(), 0);
}

}  // namespace
}  // namespace dv

namespace dv {
namespace {

// "Statistics, Melt Season Simulation", opened by a run from the Run menu with nothing stored:
// centred with its title bar on the screen at its first opening, then the same place and size
// at each of ten openings and after each of five new starts.
TEST_F(WindowPlaceUnderWm, StatisticsWindowKeepsItsPlaceAndHeightOverOpeningsAndStarts)
{
    test::SelectSyntheticSimulation(*form, Date(Apr1), 10);
    Results& r = ResultsWindow();
    g::FormPositions[Results::ContextID] = {0, 0, 0, 0};
    QRect first;
    QSize inside;
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i < 10 ? "opening " + std::to_string(i) : "start " + std::to_string(i - 9));
        if (i >= 10) {
            ASSERT_NO_FATAL_FAILURE(newStart());
            test::SelectSyntheticSimulation(*form, Date(Apr1), 10);
        }
        runMeltSeason();
        ASSERT_TRUE(r.Visible()) << (ui.prompts().empty() ? std::string() : ui.prompts().back().prompt.toStdString());
        EXPECT_EQ(r.Caption(), "Statistics, Melt Season Simulation");
        QWidget* w = r.Window();
        ASSERT_TRUE(settle([&] { return !frameOnScreen(w).isEmpty(); })) << "never framed";
        if (i == 0) {
            ASSERT_TRUE(settle([&] { return centred(frameOnScreen(w)); })) << text(frameOnScreen(w));
            first = frameOnScreen(w);
            inside = w->size();
        }
        EXPECT_TRUE(settle([&] { return frameOnScreen(w) == first && w->size() == inside; }))
            << text(frameOnScreen(w)) << " first " << text(first);
        EXPECT_GE(frameOnScreen(w).top(), area.top());
        EXPECT_TRUE(area.contains(frameOnScreen(w))) << text(frameOnScreen(w)) << " in " << text(area);
        r.Command1[0]->click();  // Done
        ASSERT_FALSE(r.Loaded());
        EXPECT_EQ(g::FormPositions[Results::ContextID][0], first.top() * 15);
        EXPECT_EQ(g::FormPositions[Results::ContextID][1], first.left() * 15);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(ui.unanswered(), 0);
}

// The windows that lock the main window's menus (the statistics window and the climate-change
// run window) are the main window's own (transient for it, so the window manager keeps them in
// front of it and minimizes them with it), and stay in front of it when the user clicks it.
TEST_F(WindowPlaceUnderWm, WindowsThatLockTheMainWindowStayAboveIt)
{
    test::SelectSyntheticSimulation(*form, Date(Apr1), 10);
    const auto above = [&](QWidget* w) {
        const std::vector<uint32_t> order = test::stackingOrder();
        const auto at = [&](QWidget* x) { return std::find(order.begin(), order.end(), uint32_t(x->winId())); };
        return at(w) != order.end() && at(form->Window()) != order.end() && at(w) > at(form->Window());
    };
    struct Case {
        const char* name;
        QString form;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"statistics", "Results", [&] { runMeltSeason(); }},
        {"climate-change run", "frmCtrlClim", [&] { form->mnuRunClim_Click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        Form* f = loadedForm(c.form);
        ASSERT_NE(f, nullptr);
        QWidget* w = f->Window();
        ASSERT_TRUE(settle([&] { return !frameOnScreen(w).isEmpty(); })) << "never framed";
        ASSERT_FALSE(form->mnuRun->menuAction()->isEnabled());
        EXPECT_EQ(test::transientFor(w), form->Window()->winId()) << "not the main window's own";
        ASSERT_NO_FATAL_FAILURE(clickMain(w));
        EXPECT_TRUE(settle([&] { return above(w); })) << "behind the main window";
        f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form->mnuRun->menuAction()->isEnabled());
    }
    EXPECT_EQ(ui.unanswered(), 0);
}

}  // namespace
}  // namespace dv
