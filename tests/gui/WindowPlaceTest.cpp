// Windows keep their place and size: the main window rebuilt by File > New, the Parameters
// data view and the plot window, each closed and opened again ten times, store the same
// place and size each time and open where they were; so does the simulation window opened
// in turn to edit a simulation and to add one; a place stored off the screen opens on it.
#include "MainWindowFixture.h"

#include "common/Globals.h"
#include "db/Schema.h"
#include "main/MainPanel.h"
#include "main/gui/frmNVK.h"
#include "platform/basic/DateTime.h"
#include "platform/db/Database.h"
#include "platform/system/Screen.h"
#include "plot/gui/frmNVKPlot.h"
#include "setup/gui/SimOptions.h"
#include "setup/gui/frmData.h"

#include <QDialog>
#include <QPushButton>
#include <array>
#include <functional>
#include <gtest/gtest.h>

namespace dv {
namespace {

constexpr double Apr1 = 32964;  // 4/1/1990

class WindowPlaceTest : public test::MainWindowFixture<> {
protected:
    WindowPlaceTest() { splashOpener = [] {}; }
    void TearDown() override
    {
        if (frmData::Instance().Loaded())
            frmData::Instance().Unload();
        MainWindowFixture::TearDown();
    }
    // The simulation "Sim" with parameters for ten days in two zones.
    void simulation()
    {
        g::NumZones = 2;
        db::Database d = db::Database::Open(g::WorkDB);
        d.CreateTable("Sim", schema::ParameterTableFields());
        for (int z = 1; z <= 2; ++z)
            for (int i = 0; i < 10; ++i)
                d.Execute("INSERT INTO Sim (Zone, Date, Tcrit, LagTime, LapseRate, An, Cs, Cr, RCA, Xcoeff, Ycoeff) "
                          "VALUES (?, ?, 0.75, 6, 0.65, 0.45, 0.9, 0.8, 0, 1.05, 0.02)",
                          {Variant(int16_t(z)), Variant(Date(Apr1 + i))});
        MainState& s = form->State();
        s.Text[2] = "1500";
        s.SimGrid.MaxRows = 1;
        s.SimGrid.setText(1, simcol::Name, "Sim");
        s.SimGrid.setText(1, simcol::StartDate, ShortDate(Date(Apr1)));
        s.SimGrid.setText(1, simcol::EndDate, ShortDate(Date(Apr1 + 9)));
        s.lblSimName = s.lblSimVisible = "Sim";
        form->ShowState();
    }
    // The frame's place and the inside size of a window on the screen, pixels.
    static std::array<int, 4> onScreen(Form& f)
    {
        QDialog* w = f.Window();
        return {w->frameGeometry().y(), w->frameGeometry().x(), w->height(), w->width()};
    }
};

TEST_F(WindowPlaceTest, WindowsKeepTheirPlaceAndSizeOverTenOpenings)
{
    Screen::SetSize(1366 * 15.0, 768 * 15.0);
    simulation();
    frmNVKPlot plot(form->State());
    struct Case {
        const char* name;
        int slot;
        Form& window;
        std::function<void()> open, close;
    };
    const Case cases[] = {
        {"Data > Parameters", frmData::ContextID, frmData::Instance(), [&] { form->mnuDataOpt_Click(5); },
         [] { frmData::Instance().Unload(); }},
        {"Graphics", frmNVKPlot::ContextID, plot, [&] { plot.Show(); }, [&] { plot.Unload(); }},
        {"main window rebuilt by File > New", 0, *form, [&] { form->mnuFileItem_Click(0); }, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A place of its own, away from where the window opens by design (the main window
        // saves where it stands when File > New rebuilds it).
        g::FormPositions[c.slot] = {1200, 1800, 0, 0};
        if (c.slot == 0) {
            form->SetTop(1200);
            form->SetLeft(1800);
            ui.answer(mb::No);  // the boxes filled above are not to be saved
        }
        c.open();
        ASSERT_TRUE(c.window.Loaded());
        const std::array<int, 4> first = onScreen(c.window);
        c.close();
        const std::array<int32_t, 4> saved = g::FormPositions[c.slot];
        EXPECT_EQ(saved[0], 1200);
        EXPECT_EQ(saved[1], 1800);
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE(i);
            c.open();
            ASSERT_TRUE(c.window.Loaded());
            EXPECT_EQ(onScreen(c.window), first);
            c.close();
            EXPECT_EQ(g::FormPositions[c.slot], saved);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].title, "Save Data?");
    EXPECT_EQ(ui.unanswered(), 0);
}

// The simulation window from the main window's buttons, in turn Edit Simulation on the
// listed simulation and Add Simulation (Cancel each time): its controls differ (values shown
// as text or in boxes), its place and size do not.
TEST_F(WindowPlaceTest, SimulationWindowKeepsItsPlaceAndSizeForEditAndAdd)
{
    Screen::SetSize(1366 * 15.0, 768 * 15.0);
    test::SelectSyntheticSimulation(*form, Date(Apr1), 10);
    form->State().lblUnits = "Metric";
    form->State().ZonesBoxEnabled = false;
    form->ShowState();
    form->Panel().Repaint_Sim_Grid();  // the simulation buttons, as File > Open leaves them
    form->Panel().Sim_Click(simcol::Name, 1);
    ASSERT_TRUE(form->Command1[2]->isEnabled());
    g::FormPositions[2] = {1200, 1800, 0, 0};
    std::vector<std::array<int, 4>> seen;
    const auto previous = SetModalShower([&](Form& f) {
        auto* w = dynamic_cast<SimOptions*>(&f);
        ASSERT_NE(w, nullptr);
        w->Show();
        seen.push_back(onScreen(*w));
        w->Command1[1]->click();  // Cancel
    });
    std::array<int32_t, 4> saved{};
    for (int i = 0; i < 10; ++i) {
        const bool add = i % 2 == 1;
        SCOPED_TRACE(add ? "Add Simulation" : "Edit Simulation");
        SCOPED_TRACE(i);
        if (add)
            ui.type("New" + QString::number(i));
        form->Command1[add ? 0 : 2]->click();
        ASSERT_EQ(seen.size(), size_t(i + 1));
        EXPECT_EQ(seen.back(), seen.front());
        if (i == 0) {
            saved = g::FormPositions[2];
            EXPECT_EQ(saved[0], 1200);
            EXPECT_EQ(saved[1], 1800);
            EXPECT_EQ(saved[2], seen.front()[2] * 15);  // the size it had
            EXPECT_EQ(saved[3], seen.front()[3] * 15);
        }
        EXPECT_EQ(g::FormPositions[2], saved);
    }
    SetModalShower(previous);
    EXPECT_EQ(ui.unanswered(), 0);
    ASSERT_EQ(ui.prompts().size(), 5u);
    for (const Prompt& p : ui.prompts())
        EXPECT_EQ(p.title, "Name the New Simulation");
}

// A place stored above or beside the screen (a title bar out of reach) opens on the screen,
// the whole window with its frame inside it.
TEST_F(WindowPlaceTest, APlaceStoredOffTheScreenOpensOnIt)
{
    simulation();
    struct Case {
        const char* name;
        std::array<int32_t, 4> stored;
    };
    const Case cases[] = {
        {"above the top edge", {-270, 1800, 0, 0}},
        {"far beyond the right edge", {1200, 5000 * 15, 0, 0}},
        {"below the bottom edge", {20000, 1800, 0, 0}},
        {"left of the screen and taller than it", {1200, -3000, 20000, 9000}},
    };
    const QRect screen(0, 0, static_cast<int>(Screen::Width() / Screen::TwipsPerPixelX()),
                       static_cast<int>(Screen::Height() / Screen::TwipsPerPixelY()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g::FormPositions[frmData::ContextID] = c.stored;
        form->mnuDataOpt_Click(5);
        ASSERT_TRUE(frmData::Instance().Loaded());
        const QRect outer = frmData::Instance().Window()->frameGeometry();
        EXPECT_TRUE(screen.contains(outer)) << outer.x() << "," << outer.y() << " " << outer.width() << "x"
                                            << outer.height();
        frmData::Instance().Unload();
        EXPECT_GE(g::FormPositions[frmData::ContextID][0], 0);
    }
}

}  // namespace
}  // namespace dv
