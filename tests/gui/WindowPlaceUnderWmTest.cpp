// The program's windows under a real window manager (openbox or icewm, whose frames differ,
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
#include "platform/forms/ScreenQt.h"
#include "platform/system/Screen.h"
#include "support/SyntheticBasin.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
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
    const auto newStart = [&] {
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
    };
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

    // Maximized, then File > Save, then a new start.
    form->Window()->showMaximized();
    ASSERT_TRUE(settle([&] { return form->Window()->isMaximized(); }));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "File > Save" : "a new start");
        if (i == 0)
            form->mnuFileItem_Click(4);
        else
            ASSERT_NO_FATAL_FAILURE(newStart());
        QWidget* w = form->Window();
        EXPECT_TRUE(settle([&] { return w->isMaximized() && frameOnScreen(w).width() >= area.width() - 1; }))
            << text(frameOnScreen(w));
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
