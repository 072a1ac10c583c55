// The main window's Run, Options, Tools, Graphics and Reports menus and the Results window,
// offscreen: a two-zone synthetic basin in the working copy, its simulation selected as the
// simulation list would select it.
#include "MainWindowFixture.h"
#include "climate/gui/frmCtrlClim.h"
#include "db/Schema.h"
#include "common/Globals.h"
#include "common/gui/ModalWindows.h"
#include "common/gui/frmNVKHelp.h"
#include "main/MainPanel.h"
#include "main/gui/Openers.h"
#include "main/gui/frmNVK.h"
#include "platform/basic/DateTime.h"
#include "platform/db/Database.h"
#include "platform/forms/RichTextBox.h"
#include "platform/grid/Spread.h"
#include "platform/system/Screen.h"
#include "common/Registry.h"
#include "platform/printer/RecordingPrinter.h"
#include "platform/system/Settings.h"
#include "plot/PlotState.h"
#include "platform/ui/ScriptedUi.h"
#include "reports/ReportWriter.h"
#include "reports/ResultsText.h"
#include "reports/gui/frmPrint.h"
#include "platform/basic/LineBuilder.h"
#include "reports/gui/Results.h"
#include "setup/DataView.h"
#include "setup/gui/frmData.h"
#include "support/WatchingUi.h"
#include "support/SyntheticBasin.h"

#include <QClipboard>
#include <QGuiApplication>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

namespace dv {
namespace {

const QString Note = QStringLiteral("  Menu items are disabled when 'QuickHelp' is on.");

class RunMenuWindowTest : public test::MainWindowFixture<test::WatchingUi> {
protected:
    RunMenuWindowTest()
    {
        modalShower = [this](Form& f) {
            modal << f.Name();
            f.Unload();
        };
    }
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        saved = openers();
    }
    void TearDown() override
    {
        openers() = saved;
        MainWindowFixture::TearDown();
    }

    // The basin and its simulation "Synth", selected: what the simulation list leaves.
    void selectSimulation(Date first = DateSerial(2001, 4, 1), int days = 120)
    {
        test::SelectSyntheticSimulation(*form, first, days);
        form->State().SimGrid.setText(1, 17, "a comment");
        form->ShowState();
    }
    // Opens the Run menu and chooses Simulation > item, as a user does.
    void runSimulation(int item)
    {
        emit form->mnuRun->aboutToShow();
        emit form->mnuRunSim->menu()->aboutToShow();
        form->mnuRunSimVar[size_t(item)]->trigger();
    }
    // File > Open of the basin file at path (changes not saved are dropped), then a click on
    // its first simulation.
    void openAndSelect(const QString& path)
    {
        ui.clear();
        if (g::SavePending)
            ui.answer(mb::No);
        ui.chooseFile(path);
        form->mnuFileItem[1]->trigger();
        ASSERT_EQ(g::BasinDB, path);
        emit form->DBGrid1->Click(1, 1);
        ASSERT_EQ(form->State().lblSimName, "Synth");
        ui.clear();
    }
    QString pane() const { return form->lblHelp->Text(); }
    bool enabled(QMenu* m) const { return m->menuAction()->isEnabled(); }

    Openers saved;
    QStringList modal;
    RecordingPrinterList printers;
};

TEST_F(RunMenuWindowTest, OpeningTheRunMenuChecksTheBasin)
{
    // Before a simulation is selected the menu checks nothing.
    emit form->mnuRun->aboutToShow();
    EXPECT_TRUE(ui.prompts().empty());

    selectSimulation();
    emit form->mnuRun->aboutToShow();
    EXPECT_TRUE(ui.prompts().empty());

    // No current simulation (the labels read "--", as after a delete) and a blank reference
    // elevation: both messages, in that order; the zones are not examined. The grid's cursor
    // row does not stand for a simulation.
    form->State().lblSimName = form->State().lblSimVisible = "--";
    form->State().SimGrid.Row = 1;
    form->State().Text[2] = " ";
    form->State().ZoneGrid.setText(1, 2, "0");
    ui.answer(mb::OK).answer(mb::OK);
    QList<QColor> boxColours;
    ui.watch = [&] { boxColours << form->Text[2]->palette().color(QPalette::Base); };
    emit form->mnuRun->aboutToShow();
    // The box is light red only while its own message is up.
    EXPECT_EQ(boxColours, QList<QColor>({Qt::white, QColor(255, 128, 128)}));
    ASSERT_EQ(ui.prompts().size(), 2u);
    EXPECT_EQ(ui.prompts()[0].prompt, "Identify a simulation before attempting a calculation!");
    EXPECT_EQ(ui.prompts()[0].title, "Simulation Error!");
    EXPECT_EQ(ui.prompts()[0].buttons, mb::OKOnly);
    EXPECT_EQ(ui.prompts()[1].prompt, "Please provide a basin reference elevation before continuing");
    EXPECT_EQ(ui.prompts()[1].title, "Missing a required value");
    EXPECT_EQ(ui.prompts()[1].buttons, mb::Critical);
    EXPECT_EQ(form->Text[2]->palette().color(QPalette::Base), QColor(Qt::white));

    // A zone area of 0: the cell becomes the active cell.
    ui.clear();
    form->State().lblSimName = form->State().lblSimVisible = "Synth";
    form->State().Text[2] = "1500";
    form->ShowState();
    ui.answer(mb::OK);
    std::optional<int32_t> cellColour;
    ui.watch = [&] { cellColour = form->vaSpread1->Cells().styleAt(1, 2).backColor; };
    emit form->mnuRun->aboutToShow();
    ui.watch = nullptr;
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, "Zone area must be greater than zero!");
    EXPECT_EQ(cellColour, 0x8080FF);
    EXPECT_EQ(form->vaSpread1->Cells().styleAt(1, 2).backColor, 0xFFFFFF);
    EXPECT_EQ(ui.prompts()[0].title, "Invalid zone description");
    EXPECT_EQ(form->vaSpread1->ActiveRow(), 1);
    EXPECT_EQ(form->vaSpread1->ActiveCol(), 2);
    // No item is disabled by the checks.
    EXPECT_TRUE(form->mnuRunSim->isEnabled());

    // In QuickHelp mode the menu checks nothing.
    ui.clear();
    Screen::SetMousePointer(mp::ArrowQuestion);
    emit form->mnuRun->aboutToShow();
    EXPECT_TRUE(ui.prompts().empty());
}

TEST_F(RunMenuWindowTest, OrdinaryRunShowsTheResultsAndLocksTheMainWindow)
{
    selectSimulation();
    form->mnuReports->setEnabled(true);
    g::ChangedSinceRun = true;
    runSimulation(1);
    EXPECT_TRUE(ui.prompts().empty());
    EXPECT_EQ(g::RunKind, 3);
    EXPECT_EQ(g::RunSeason, 1);
    EXPECT_EQ(g::RunTitle, "Year round Simulation");
    EXPECT_EQ(g::ForecastInterval, 0);
    EXPECT_TRUE(g::ResultsValid);
    EXPECT_FALSE(g::ChangedSinceRun);
    EXPECT_EQ(g::LastRunSimulation, "Synth");
    EXPECT_TRUE(form->mnuDataOpt[7]->isEnabled());

    Results& r = ResultsWindow();
    ASSERT_TRUE(r.Loaded());
    EXPECT_TRUE(r.Visible());
    EXPECT_EQ(r.Caption(), "Statistics, Year round Simulation");
    EXPECT_EQ(r.Lbl[7]->text(), "Synthetic");
    EXPECT_EQ(r.Lbl[8]->text(), "Synth");
    EXPECT_EQ(r.Lbl[9]->text(), ShortDate(Today()));
    EXPECT_EQ(r.RichTextBox1->Text(), "a comment");
    // The statistics the engine computed, with their captions.
    const Spread& grid = *r.SpdStat;
    EXPECT_EQ(grid.CellText(0, 1), "Statistics");
    EXPECT_EQ(grid.CellText(0, 2), "Run Results");
    EXPECT_EQ(grid.CellText(1, 1), "Measured Runoff Volume (10^6 m\u00B3)");
    EXPECT_EQ(grid.CellText(1, 2), results::ValueText(1, QString::number(g::StatVolMeas, 'g', 9)));
    EXPECT_EQ(grid.CellText(4, 2), results::ValueText(4, QString::number(g::StatVolComp, 'g', 9)));
    EXPECT_EQ(grid.CellText(2, 2), results::ValueText(2, QString::number(g::StatAvgMeas, 'g', 9)));
    ASSERT_TRUE(g::StatR2.has_value());
    EXPECT_EQ(grid.CellText(8, 2), results::ValueText(8, QString::number(*g::StatR2, 'g', 9)));
    EXPECT_FALSE(grid.CellText(8, 2).isEmpty());

    // Locked while open: File, Options, Run, Tools, QuickHelp and the simulation buttons.
    EXPECT_TRUE(form->mnuReports->isEnabled());
    for (QMenu* m : {form->mnuFile, form->mnuOpt, form->mnuRun, form->mnuTools})
        EXPECT_FALSE(enabled(m)) << m->objectName().toStdString();
    for (QMenu* m : {form->mnuEdit, form->mnuData, form->mnuHelp})
        EXPECT_TRUE(enabled(m)) << m->objectName().toStdString();
    EXPECT_FALSE(form->btnHelp->isEnabled());
    for (QPushButton* b : form->Command1)
        EXPECT_FALSE(b->isEnabled());

    // Done unlocks, and also enables Reports and Graphics.
    form->mnuReports->setEnabled(false);
    form->mnuRun->setTitle("changed");
    r.Command1[0]->click();
    EXPECT_FALSE(r.Loaded());
    for (QMenu* m : {form->mnuFile, form->mnuOpt, form->mnuRun, form->mnuTools})
        EXPECT_TRUE(enabled(m));
    EXPECT_EQ(form->mnuRun->title(), "&Run");
    EXPECT_TRUE(form->mnuReports->isEnabled());
    EXPECT_TRUE(form->mnuWinGraphics->isEnabled());
    EXPECT_TRUE(form->btnHelp->isEnabled());
    for (QPushButton* b : form->Command1)
        EXPECT_TRUE(b->isEnabled());
}

// The window shows the run that opened it: nothing the main window still offers while it is
// open (a simulation row clicked, a zone area left) may unlock the Run menu for a second run.
TEST_F(RunMenuWindowTest, ResultsWindowKeepsTheRunMenuLockedUntilItCloses)
{
    selectSimulation();
    runSimulation(1);
    ASSERT_TRUE(ResultsWindow().Loaded());
    const std::pair<const char*, std::function<void()>> actions[] = {
        {"simulation row clicked", [this] { form->Panel().Sim_Click(1, 1); }},
        {"row selected by the Down key", [this] { form->Panel().Sim_KeyDown(40, 1); }},
        {"zone area left", [this] { form->Panel().ShowBasinArea(); }},
    };
    for (const auto& [what, act] : actions) {
        act();
        for (QMenu* m : {form->mnuFile, form->mnuOpt, form->mnuRun, form->mnuTools})
            EXPECT_FALSE(enabled(m)) << what << ": " << m->objectName().toStdString();
    }
    EXPECT_TRUE(ui.prompts().empty());

    ResultsWindow().Command1[0]->click();
    ASSERT_FALSE(ResultsWindow().Loaded());
    for (QMenu* m : {form->mnuFile, form->mnuOpt, form->mnuRun, form->mnuTools})
        EXPECT_TRUE(enabled(m)) << m->objectName().toStdString();
    // Closed, the row click governs the Run menu again.
    form->State().lblBasinArea = "--";
    form->Panel().Sim_Click(1, 1);
    EXPECT_FALSE(enabled(form->mnuRun));
    form->State().lblBasinArea = "230";
    form->Panel().Sim_Click(1, 1);
    EXPECT_TRUE(enabled(form->mnuRun));

    // The climate-change run window holds the Run menu the same way (its zone grid stays
    // usable).
    form->mnuRunClim->trigger();
    ASSERT_FALSE(enabled(form->mnuRun));
    form->Panel().ShowBasinArea();
    EXPECT_FALSE(enabled(form->mnuRun));
    EXPECT_FALSE(enabled(form->mnuTools));
    for (Form* f : Form::LoadedForms())
        if (f->Name() == "frmCtrlClim")
            f->Unload();
    EXPECT_TRUE(enabled(form->mnuRun));
}

// A run made while a data view is open is no edit of the view's: Cancel in the view, which
// changed nothing, leaves the run's results and its claim to them as the run left them.
TEST_F(RunMenuWindowTest, DataViewCancelKeepsTheResultsOfARunMadeWhileItWasOpen)
{
    selectSimulation();
    db::Database d = db::Database::Open(g::WorkDB);
    auto hasResults = [&] { return d.TableExists("SimResults"); };
    auto openView = [this] {
        ASSERT_TRUE(PrepareVariablesView(0, form->State()));
        frmData::ShowDataTable(DataWindowTitle());
        ASSERT_TRUE(frmData::Instance().Loaded());
    };

    // No results before the view: the run's stand after the Cancel.
    g::ChangedSinceRun = true;
    openView();
    runSimulation(1);
    ResultsWindow().Unload();
    ASSERT_TRUE(g::ResultsValid);
    frmData::Instance().Command1[1]->click();  // Cancel
    ASSERT_FALSE(frmData::Instance().Loaded());
    EXPECT_TRUE(hasResults());
    EXPECT_TRUE(g::ResultsValid);
    EXPECT_EQ(g::LastRunSimulation, "Synth");
    EXPECT_FALSE(g::ChangedSinceRun);
    EXPECT_TRUE(form->mnuDataOpt[7]->isEnabled());

    // A run before the view: the forecast made in the view is the last run after the Cancel.
    openView();
    ui.type("3");
    form->mnuRunForVar[1]->trigger();
    ResultsWindow().Unload();
    frmData::Instance().Command1[1]->click();
    EXPECT_TRUE(hasResults());
    EXPECT_TRUE(g::ResultsValid);
    EXPECT_EQ(g::LastRunSimulation, "Synth");
    EXPECT_EQ(g::ForecastInterval, 3);
    EXPECT_FALSE(g::ChangedSinceRun);
    EXPECT_TRUE(form->mnuDataOpt[7]->isEnabled());

    // Done keeps the run made inside the view.
    openView();
    form->State().SimGrid.setText(1, 13, "");  // no initial runoff: refused, nothing written
    ui.answer(mb::OK);
    runSimulation(1);
    form->State().SimGrid.setText(1, 13, "20");
    runSimulation(1);
    ResultsWindow().Unload();
    frmData::Instance().Command1[0]->click();
    EXPECT_TRUE(hasResults());
    EXPECT_TRUE(g::ResultsValid);
    EXPECT_EQ(g::LastRunSimulation, "Synth");
}

TEST_F(RunMenuWindowTest, ForecastAsksItsIntervalFirst)
{
    selectSimulation();
    // Refused answers: no run, and the last run stays as it was.
    for (const char* answer : {"10", "0", "", "5."}) {
        ui.clear();
        g::RunKind = 3;
        ui.type(answer).answer(mb::OK);
        form->mnuRunForVar[1]->trigger();
        ASSERT_EQ(ui.prompts().size(), 2u) << answer;
        EXPECT_EQ(ui.prompts()[0].prompt,
                  "Enter the frequency (1-9 days) for updating simulated runoff with observed values");
        EXPECT_EQ(ui.prompts()[0].title, "Enter Forecast Frequency");
        EXPECT_EQ(ui.prompts()[1].prompt,
                  "Updating interval for forecasting must be 1-9 (days).  Forecast run aborted.");
        EXPECT_EQ(ui.prompts()[1].title, "Invalid forecast frequency!");
        EXPECT_EQ(ui.prompts()[1].buttons, mb::Critical);
        EXPECT_EQ(g::RunKind, 3);
        EXPECT_EQ(g::RunTitle, "");
        EXPECT_EQ(g::ForecastInterval, 0);
        EXPECT_FALSE(ResultsWindow().Loaded());
    }

    ui.clear();
    ui.type(" 3 ");
    form->mnuRunForVar[0]->trigger();
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(g::RunKind, 0);
    EXPECT_EQ(g::RunSeason, 0);
    EXPECT_EQ(g::RunTitle, "Melt Season Forecast");
    EXPECT_EQ(g::ForecastInterval, 3);
    EXPECT_TRUE(g::ResultsValid);
    ASSERT_TRUE(ResultsWindow().Loaded());
    EXPECT_EQ(ResultsWindow().Caption(), "Statistics, Melt Season Forecast (updating every 3 days)");
}

TEST_F(RunMenuWindowTest, ZoneTotalsFollowEveryRunThatReachedThePasses)
{
    int totals = 0;
    openers().ZoneTotals = [&] { ++totals; };
    selectSimulation();
    runSimulation(0);
    EXPECT_EQ(totals, 1);
    ResultsWindow().Unload();

    // No initial runoff, through the menu: refused before the set-up; Data > Results as it was.
    form->State().SimGrid.setText(1, 13, "");
    ui.answer(mb::OK);
    runSimulation(0);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].title, "Invalid initial runoff");
    EXPECT_EQ(totals, 1);
    EXPECT_TRUE(form->mnuDataOpt[7]->isEnabled());
    EXPECT_TRUE(g::ResultsValid);

    // No to the latitude question after the set-up rebuilt the results: they are gone.
    ui.clear();
    form->State().SimGrid.setText(1, 13, "20");
    form->State().Text[3].clear();
    ui.answer(mb::No);
    runSimulation(0);
    EXPECT_EQ(ui.prompts().at(0).title, "Missing latitude");
    EXPECT_EQ(totals, 1);
    EXPECT_FALSE(form->mnuDataOpt[7]->isEnabled());
    EXPECT_FALSE(g::ResultsValid);
    EXPECT_TRUE(g::LastRunSimulation.isEmpty());
    EXPECT_FALSE(ResultsWindow().Loaded());

    // An error no pass handles (a basin area that is not a number) is reported; the results
    // the set-up dropped are not offered.
    ui.clear();
    g::ResultsValid = true;
    form->mnuDataOpt[7]->setEnabled(true);
    form->State().Text[3] = "46.5";
    form->State().lblBasinArea = "abc";
    ui.answer(mb::OK);
    runSimulation(0);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_TRUE(ui.prompts()[0].prompt.startsWith("Run-time error")) << ui.prompts()[0].prompt.toStdString();
    EXPECT_FALSE(g::ResultsValid);
    EXPECT_FALSE(form->mnuDataOpt[7]->isEnabled());
    EXPECT_EQ(Screen::MousePointer(), mp::Default);
}

TEST_F(RunMenuWindowTest, QuickHelpModeShowsTheTextAndRunsNothing)
{
    selectSimulation();
    Screen::SetMousePointer(mp::ArrowQuestion);
    runSimulation(1);
    EXPECT_TRUE(pane().startsWith("Year round Simulation:"));
    EXPECT_TRUE(pane().endsWith(Note));
    EXPECT_EQ(g::RunKind, 0);  // nothing ran: the last run stays as it was
    EXPECT_EQ(g::RunSeason, 0);
    EXPECT_FALSE(ResultsWindow().Loaded());

    form->mnuRunForVar[0]->trigger();
    EXPECT_TRUE(pane().startsWith("Melt Season Forecast:"));
    form->mnuOptItem[0]->trigger();
    EXPECT_TRUE(pane().startsWith("No Snow mode:"));
    EXPECT_FALSE(g::NoSnowMode);
    EXPECT_FALSE(form->mnuOptItem[0]->isChecked());
    int plots = 0;
    openers().Plot = [&] { ++plots; };
    form->mnuWinGraphics->setEnabled(true);
    form->mnuWinGraphics->trigger();
    EXPECT_TRUE(pane().startsWith("Graphics:"));
    EXPECT_EQ(plots, 0);
    form->mnuHelpItm[3]->trigger();
    EXPECT_TRUE(pane().startsWith("About:"));
    EXPECT_TRUE(modal.isEmpty());
    EXPECT_TRUE(ui.prompts().empty());
}

// In QuickHelp mode every command of the Data, Run, Options, Tools, Graphics, Reports and Help
// menus explains itself (some texts serve two items) and does nothing else.
TEST_F(RunMenuWindowTest, EveryMenuCommandShowsItsOwnTextInQuickHelpMode)
{
    selectSimulation();
    const std::pair<QAction*, const char*> items[] = {
        {form->mnuDataOpt[0], "Simulation Definition"},
        {form->mnuDataOpt[2], "Climate Change Scenario Definition"},
        {form->mnuDataOptVar[0], "Variables"},
        {form->mnuDataOptVar[1], "Variables"},
        {form->mnuDataOpt[5], "Parameters"},
        {form->mnuDataOpt[7], "Results"},
        {form->mnuRunSimVar[0], "Melt Season Simulation"},
        {form->mnuRunSimVar[1], "Year round Simulation"},
        {form->mnuRunForVar[0], "Melt Season Forecast"},
        {form->mnuRunForVar[1], "Year round Forecast"},
        {form->mnuRunClim, "Climate Change"},
        {form->mnuOptItem[0], "No Snow"},
        {form->mnuOptItem[5], "Clear Recent Files"},
        {form->mnuToolsItm[0], "Long-term Monthly Averages"},
        {form->mnuToolsItm[2], "Convert from Metric to English"},
        {form->mnuToolsItm[4], "time lag distribution"},
        {form->mnuWinGraphics, "Graphics"},
        {form->mnuReports, "Reports"},
        {form->mnuHelpItm[0], "Help for Dravik main window"},
        {form->mnuHelpItm[1], "Welcome"},
        {form->mnuHelpItm[3], "About"},
        {form->mnuHelpItm[4], "System Information"},
    };
    Screen::SetMousePointer(mp::ArrowQuestion);
    for (const auto& [action, words] : items) {
        form->lblHelp->SetText(QString());
        action->setEnabled(true);
        action->trigger();
        EXPECT_TRUE(pane().contains(words)) << words << ": " << pane().toStdString();
        EXPECT_TRUE(pane().endsWith(Note)) << words;
    }
    EXPECT_TRUE(ui.prompts().empty());
    EXPECT_TRUE(modal.isEmpty());
    EXPECT_FALSE(ResultsWindow().Loaded());
}

TEST_F(RunMenuWindowTest, NoSnowModeAndClearRecentFiles)
{
    selectSimulation();
    ui.answer(mb::OK);
    form->mnuOptItem[0]->trigger();
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].title, "No Snow Description");
    EXPECT_EQ(ui.prompts()[0].buttons, mb::Information);
    EXPECT_TRUE(ui.prompts()[0].prompt.startsWith(
        "When this menu is checked, the model is modified to run only year-round forecasts and "
        "simulations.  In 'no snow' mode,"));
    EXPECT_TRUE(ui.prompts()[0].prompt.endsWith(
        "whichever occurs first.\r\n\r\nExisting snow depletion data is unaffected while this "
        "option is 'on', but are not used for any plots or reports."));
    EXPECT_TRUE(g::NoSnowMode);
    EXPECT_TRUE(form->mnuOptItem[0]->isChecked());
    EXPECT_FALSE(form->mnuRunSimVar[0]->isEnabled());
    EXPECT_FALSE(form->mnuRunForVar[0]->isEnabled());
    EXPECT_FALSE(form->mnuRunClim->isEnabled());
    EXPECT_TRUE(form->mnuRunSimVar[1]->isEnabled());

    // A year-round run in no-snow mode says so in the Results caption.
    ui.clear();
    runSimulation(1);
    EXPECT_EQ(ResultsWindow().Caption(), "Statistics, Year round Simulation  {no snow}");
    ResultsWindow().Unload();

    ui.clear();
    form->mnuOptItem[0]->trigger();
    EXPECT_TRUE(ui.prompts().empty());
    EXPECT_FALSE(g::NoSnowMode);
    EXPECT_FALSE(form->mnuOptItem[0]->isChecked());
    for (QAction* a : {form->mnuRunSimVar[0], form->mnuRunForVar[0], form->mnuRunClim})
        EXPECT_TRUE(a->isEnabled());

    // Clear Recent Files: four files read from the settings at a load.
    form->Unload();
    sys::SaveSetting("Dravik", "Recent Files", "1", "/basins/a.mdb");
    ASSERT_TRUE(Set_Key_Value(reg::HKCU, reg::Startup, reg::REG_SZ, "SplashScreen:", "0"));
    for (int i = 1; i <= 4; ++i)
        ASSERT_TRUE(Set_Key_Value(reg::HKCU, reg::RecentFiles, reg::REG_SZ, QString::number(i),
                                  QString("/basins/%1.mdb").arg(i)));
    form->Load();
    ASSERT_EQ(form->RecentFiles().size(), 4);
    form->mnuOptItem[5]->trigger();
    EXPECT_TRUE(form->RecentFiles().isEmpty());
    EXPECT_EQ(form->mnuFileArray.size(), 1u);
    EXPECT_FALSE(form->mnuFileArray[0]->isVisible());
    EXPECT_EQ(sys::GetSetting("Dravik", "Recent Files", "1"), "");
}

TEST_F(RunMenuWindowTest, ToolsGraphicsAndReportsOpenTheirWindowsThroughTheirSlots)
{
    QStringList opened;
    openers().Plot = [&] { opened << "plot"; };
    openers().OutputDialog = [&] { opened << "print"; };
    openers().LongTermAverages = [&] { opened << "averages"; };
    openers().TimeLag = [&] { opened << "lag"; };
    openers().ClimateRun = [&] { opened << "climate"; };
    selectSimulation();
    form->mnuWinGraphics->setEnabled(true);
    form->mnuReports->setEnabled(true);
    form->mnuToolsItm[0]->setEnabled(true);
    form->mnuWinGraphics->trigger();
    form->mnuReports->trigger();
    form->mnuToolsItm[0]->trigger();
    form->mnuToolsItm[4]->trigger();
    form->mnuRunClim->trigger();
    EXPECT_EQ(opened, QStringList({"plot", "print", "averages", "lag", "climate"}));
    EXPECT_EQ(g::RunKind, 0);
    // The simulation was never run: opening the climate-change run window offers no results.
    EXPECT_FALSE(form->mnuDataOpt[7]->isEnabled());

    ui.answer(mb::OK);
    form->mnuToolsItm[2]->trigger();
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, "Database conversion routine in development");
    EXPECT_EQ(ui.prompts()[0].title, "");
    EXPECT_EQ(ui.prompts()[0].buttons, mb::OKOnly);

    // An empty slot leaves its item without effect.
    openers().Plot = nullptr;
    form->mnuWinGraphics->trigger();
    EXPECT_EQ(opened.size(), 5);

    // The hidden melting procedure puts its caption into the status bar.
    form->mnuOptSubItem[1]->setEnabled(true);
    form->mnuOptSubItem[1]->trigger();
    EXPECT_TRUE(form->mnuOptSubItem[1]->isChecked());
    EXPECT_FALSE(form->mnuOptSubItem[0]->isChecked());
    EXPECT_EQ(form->StatusPanelText(2), "Temperature/Radiation");
}

TEST_F(RunMenuWindowTest, ResultsWindowQuickHelpHelpAndPrint)
{
    selectSimulation();
    runSimulation(0);
    Results& r = ResultsWindow();
    ASSERT_TRUE(r.Loaded());
    const int32_t collapsed = r.CollapsedHeight;
    // The heights are the inside's, as the window's stored place has them.
    EXPECT_EQ(std::lround(r.InsideHeight()), collapsed);
    EXPECT_GT(r.ExpandedHeight, collapsed);
    EXPECT_FALSE(r.lblHelp->isVisible());

    r.Toolbar1->actions().at(0)->trigger();
    EXPECT_EQ(Screen::MousePointer(), mp::ArrowQuestion);
    EXPECT_TRUE(r.lblHelp->isVisible());
    EXPECT_EQ(std::lround(r.InsideHeight()), r.ExpandedHeight);
    EXPECT_EQ(r.Toolbar1->toolTip(), "Hide 'QuickHelp'");
    EXPECT_TRUE(r.lblHelp->Text().startsWith("QuickHelp is on"));
    // Done in QuickHelp mode shows its text and leaves the window open.
    r.Command1[0]->click();
    EXPECT_TRUE(r.Loaded());
    EXPECT_TRUE(r.lblHelp->Text().startsWith("Done:"));
    r.Lbl_Click(8);
    EXPECT_TRUE(r.lblHelp->Text().startsWith("Simulation:"));
    r.Toolbar1->actions().at(0)->trigger();
    EXPECT_EQ(Screen::MousePointer(), mp::Default);
    EXPECT_FALSE(r.lblHelp->isVisible());
    EXPECT_EQ(std::lround(r.InsideHeight()), collapsed);
    EXPECT_EQ(r.Toolbar1->toolTip(), "Show 'QuickHelp'");

    r.Command1[1]->click();
    EXPECT_EQ(modal, QStringList{"frmNVKHelp"});
    EXPECT_EQ(g::HelpTopic, Results::ContextID);

    // Print: no selection choice, no print to file; cancelled, nothing printed; then printed.
    ui.print(PrintDialogResult{});
    r.Command1[2]->click();
    ASSERT_EQ(ui.printDialogs().size(), 1u);
    EXPECT_TRUE(ui.printDialogs()[0].flags & pd::NoSelection);
    EXPECT_TRUE(ui.printDialogs()[0].flags & pd::DisablePrintToFile);
    EXPECT_TRUE(printers.recorder().Documents().empty());
    PrintDialogResult ok;
    ok.ok = true;
    ok.printer = "Recorder";
    ui.print(ok);
    r.Command1[2]->click();
    EXPECT_EQ(printers.recorder().Documents().size(), 1u);
    EXPECT_EQ(ui.unanswered(), 0);

    r.Command1[0]->click();
    EXPECT_FALSE(r.Loaded());
    // A second opening starts collapsed again with the first opening's heights.
    runSimulation(0);
    ASSERT_TRUE(r.Loaded());
    EXPECT_EQ(r.CollapsedHeight, collapsed);
    EXPECT_EQ(std::lround(r.InsideHeight()), collapsed);
}

// What a user reads of a run: the stored results, the statistics and the zone totals the
// plots draw from.
std::vector<double> RunResult()
{
    std::vector<double> v;
    db::Database d = db::Database::Open(g::WorkDB);
    db::Recordset rs = d.OpenRecordset(
        "SELECT COUNT(*), SUM(DailyQ), SUM(SnowOnStore), SUM(CPr), SUM(M1S), SUM(MDCincl), "
        "SUM(MDCexcl), SUM(NewMelt) FROM SimResults",
        db::RecordsetType::Snapshot);
    for (int i = 0; i < 8; ++i)
        v.push_back(rs.Value(i).isNull() ? -1e30 : rs.Value(i).toDouble());
    for (double s : {double(g::StatVolMeas), double(g::StatVolComp), double(g::StatAvgComp),
                     double(g::StatR2.value_or(-1e30f)), double(g::StatVolDiff.value_or(-1e30f))})
        v.push_back(s);
    for (int z = 1; z <= 2; ++z)
        for (double t : {double(g::ZoneTotals[size_t(z)].StartDate.serial), double(g::ZoneTotals[size_t(z)].EndDate.serial),
                         double(g::ZoneTotals[size_t(z)].Max_P), double(g::ZoneTotals[size_t(z)].Max_MS)})
            v.push_back(t);
    return v;
}

// Runs met one after another in one program run give what each gives when started fresh.
TEST_F(RunMenuWindowTest, EachRunGivesItsFreshResultWhateverRanBefore)
{
    selectSimulation(DateSerial(2000, 10, 1), 300);
    ui.acceptAll();
    const auto run = [&](int item, const char* forecast = nullptr) {
        if (forecast) {
            ui.type(forecast);
            form->mnuRunForVar[size_t(item)]->trigger();
        } else {
            runSimulation(item);
        }
        EXPECT_TRUE(ResultsWindow().Loaded());
        ResultsWindow().Unload();
        return RunResult();
    };
    const auto yearRound = run(1), meltSeason = run(0);

    EXPECT_NE(run(1, "3"), yearRound) << "the forecast updates";
    EXPECT_EQ(run(1), yearRound) << "year round after a forecast";
    EXPECT_EQ(run(0), meltSeason) << "melt season after a forecast";

    form->mnuOptItem[0]->trigger();  // no snow on
    ASSERT_TRUE(g::NoSnowMode);
    run(1);
    form->mnuOptItem[0]->trigger();  // off
    ASSERT_FALSE(g::NoSnowMode);
    EXPECT_EQ(run(1), yearRound) << "year round after a no-snow run";
    EXPECT_EQ(run(0), meltSeason) << "melt season after a no-snow run";
}

// A run made while a data view is open stays the last run after the view's Cancel: its table,
// and what the statistics window, the reports and the plots say of it.
TEST_F(RunMenuWindowTest, DataViewCancelKeepsTheRunMadeWhileItWasOpenWithItsStatistics)
{
    selectSimulation(DateSerial(2000, 10, 1), 300);
    ui.acceptAll();
    const auto seen = [this] {
        std::vector<QString> v;
        for (double x : RunResult())
            v.push_back(QString::number(x, 'g', 9));
        v.push_back(QString("%1 %2 %3 %4 %5").arg(g::RunKind).arg(g::RunSeason).arg(g::RunTitle).arg(g::ForecastInterval).arg(g::ClimateStep));
        for (int16_t report : {6, 7}) {
            LineBuilder out;
            Write_Report(report, MainWindowReportContext(), out);
            v.push_back(out.text());
        }
        return v;
    };
    runSimulation(1);
    ResultsWindow().Unload();
    const auto before = seen();

    ASSERT_TRUE(PrepareVariablesView(0, form->State()));
    frmData::ShowDataTable(DataWindowTitle());
    ui.type("3");
    form->mnuRunForVar[1]->trigger();
    ResultsWindow().Unload();
    const auto forecast = seen();
    ASSERT_NE(forecast, before) << "the forecast in the view";
    frmData::Instance().Command1[1]->click();  // Cancel
    ASSERT_TRUE(g::ResultsValid);
    const auto after = seen();
    ASSERT_EQ(after.size(), forecast.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].toStdString(), forecast[i].toStdString()) << i;
}

}  // namespace
}  // namespace dv

namespace dv {
namespace {

// The first and last day of the last run's SimResults.
std::pair<Date, Date> RunPeriod()
{
    db::Database d = db::Database::Open(g::WorkDB);
    db::Recordset rs = d.OpenRecordset("SELECT MIN(Date), MAX(Date) FROM SimResults", db::RecordsetType::Snapshot);
    return {rs.Value(0).toDate(), rs.Value(1).toDate()};
}

// Dates typed into the Starting and Ending Date cells of the current simulation: a cell takes
// only a date from 01/01/1900 to 12/31/2300 and cannot be emptied, a date that would make the
// pair no period of 2 to 366 days is refused as it is typed, in either column (the cell keeps
// its date, no message box when the cell is left), and the period, a click on the row and the
// run that follows always use the dates the cells show. Every refusal says why in the status
// bar.
TEST_F(RunMenuWindowTest, DateCellsTakeOnlyValidDatesAndTheRunUsesThem)
{
    const Date first = DateSerial(2001, 4, 1), last = DateSerial(2001, 7, 29);
    selectSimulation(first, 120);
    struct Case {
        int col;
        const char* typed;
        const char* shown;  // the cell's text after it is left
        Date start, end;    // the period, and the run's first and last day
        QString status;     // the status bar's message afterwards
    };
    const QString range = " (dates run from 01/01/1900 to 12/31/2300)";
    const QString keeps = "Date range error: a simulation ends after it starts and runs at most 366 days; the cell "
                          "keeps ";
    const Case cases[] = {
        {3, "4/15/2001", "04/15/2001", DateSerial(2001, 4, 15), last, {}},
        {4, "07/01/2001", "07/01/2001", first, DateSerial(2001, 7, 1), {}},
        {3, "02/30/2001", "4/1/2001", first, last, "Not a date: 02/30/2001" + range},  // no such day
        {3, "12/31/1899", "4/1/2001", first, last, "Not a date: 12/31/1899" + range},  // before the range
        {4, "01/01/2301", "7/29/2001", first, last, "Not a date: 01/01/2301" + range},  // after the range
        {3, "4/1/01", "4/1/2001", first, last, "Not a date: 4/1/01" + range},  // a two-digit year
        {3, "abc", "4/1/2001", first, last, "Not a date: abc" + range},
        {3, "", "4/1/2001", first, last, "A date is required: the cell keeps 4/1/2001"},  // emptied
        {4, "  ", "7/29/2001", first, last, "A date is required: the cell keeps 7/29/2001"},
        {4, "03/01/2001", "7/29/2001", first, last, keeps + "7/29/2001"},  // ends before it starts
        {4, "4/1/2001", "7/29/2001", first, last, keeps + "7/29/2001"},    // ends as it starts
        {4, "4/15/2002", "7/29/2001", first, last, keeps + "7/29/2001"},   // over 366 days
        {3, "10/01/2001", "4/1/2001", first, last, keeps + "4/1/2001"},    // starts after it ends
        {3, "7/29/2001", "4/1/2001", first, last, keeps + "4/1/2001"},     // starts as it ends
        {3, "7/28/2000", "4/1/2001", first, last, keeps + "4/1/2001"},     // over 366 days
    };
    Spread* grid = form->DBGrid1;
    QAbstractItemModel* model = grid->model();
    GridModel& sims = form->State().SimGrid;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.typed) + " in column " + std::to_string(k.col));
        sims.setText(1, 3, ShortDate(first));
        sims.setText(1, 4, ShortDate(last));
        form->ShowState();
        emit grid->Click(1, 1);
        ui.clear();

        grid->setCurrentIndex(model->index(0, k.col - 1));
        model->setData(model->index(0, k.col - 1), QString(k.typed), Qt::EditRole);
        grid->setCurrentIndex(model->index(0, simcol::Comments - 1));  // the cell is left
        EXPECT_EQ(sims.text(1, k.col), k.shown);
        EXPECT_EQ(model->data(model->index(0, k.col - 1)).toString(), k.shown);
        EXPECT_TRUE(ui.prompts().empty());
        EXPECT_EQ(form->StatusMessage(), k.status);
        form->ShowStatusMessage(QString());
        EXPECT_EQ(g::SimPeriodStart, k.start);
        EXPECT_EQ(g::SimPeriodEnd, k.end);

        // A click on the row takes the same period, and the run goes over it.
        emit grid->Click(1, 1);
        EXPECT_EQ(g::SimPeriodStart, k.start);
        EXPECT_EQ(g::SimPeriodEnd, k.end);
        ui.clear();
        runSimulation(1);
        EXPECT_TRUE(ui.prompts().empty());
        ASSERT_TRUE(ResultsWindow().Loaded());
        ResultsWindow().Unload();
        EXPECT_EQ(RunPeriod(), std::make_pair(k.start, k.end));
    }
}

// A date pair pasted with Edit > Paste is checked as the paste leaves the row: a valid pair
// that lies wholly after the old one is taken, a backwards or too long pair is refused (the
// status bar says why; a refused cell keeps its date, and the other cell is taken only if it
// makes a period with the date kept), and a pasted start alone is checked against the end the
// row keeps.
TEST_F(RunMenuWindowTest, APastedDatePairIsCheckedAsItLeavesTheRow)
{
    const Date first = DateSerial(2001, 4, 1), last = DateSerial(2001, 7, 29);
    selectSimulation(first, 120);
    struct Case {
        int col;
        const char* pasted;
        const char* start;  // the cells afterwards
        const char* end;
        bool refused;
    };
    const Case cases[] = {
        {3, "04/01/2002\t07/29/2002", "04/01/2002", "07/29/2002", false},  // the whole pair moves on
        {3, "04/01/2000\t07/29/2000", "04/01/2000", "07/29/2000", false},  // and back
        {3, "07/29/2002\t06/01/2002", "4/1/2001", "7/29/2001", true},     // backwards
        {3, "04/01/2002\t04/15/2003", "4/1/2001", "7/29/2001", true},     // over 366 days
        {3, "08/01/2001", "4/1/2001", "7/29/2001", true},                  // a start after the kept end
        {3, "08/01/2001\t07/01/2001", "4/1/2001", "07/01/2001", true},    // the start refused, the end taken
        {4, "06/30/2001", "4/1/2001", "06/30/2001", false},                // an end alone
    };
    Spread* grid = form->DBGrid1;
    QAbstractItemModel* model = grid->model();
    GridModel& sims = form->State().SimGrid;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.pasted) + " at column " + std::to_string(k.col));
        sims.setText(1, 3, ShortDate(first));
        sims.setText(1, 4, ShortDate(last));
        form->ShowState();
        emit grid->Click(1, 1);
        form->ShowStatusMessage(QString());
        ui.clear();
        QGuiApplication::clipboard()->setText(QString::fromLatin1(k.pasted));
        grid->setFocus();
        grid->setCurrentIndex(model->index(0, k.col - 1));
        form->mnuEditItem[2]->trigger();
        EXPECT_EQ(sims.text(1, 3), k.start);
        EXPECT_EQ(sims.text(1, 4), k.end);
        EXPECT_EQ(form->StatusMessage().startsWith("Refused ") && form->StatusMessage().contains(": Date range error: "),
                  k.refused)
            << qPrintable(form->StatusMessage());
        EXPECT_TRUE(ui.prompts().empty());
    }
}

// Every run of the Run menu makes the same checks, whichever item starts it: the simulation
// items, the forecast items and step 1 of the climate-change run window opened from the menu.
// The basin checks warn as the menu opens and the run goes on; an initial runoff or a
// definition choice the run cannot take refuses the run, and so does a simulation period that
// reaches beyond the daily data.
TEST_F(RunMenuWindowTest, EveryRunItemMakesTheSameChecks)
{
    const Date first = DateSerial(2001, 4, 1);
    selectSimulation(first, 120);  // daily data 4/1/2001 to 7/29/2001
    {
        db::Database db = db::Database::Open(g::WorkDB);
        db.CreateTable("Warm", schema::ScenarioTableFields());
        db.Execute("INSERT INTO Warm VALUES (1, ?, ?, 0, 2, 0)",
                   {Variant(DateSerial(2000, 1, 1)), Variant(DateSerial(2002, 12, 31))});
        db.Execute("INSERT INTO ClimateScenarioIndex VALUES ('Synth', 'Warm', ?, ?, 'c')",
                   {Variant(DateSerial(2001, 5, 15)), Variant(first)});
    }
    const MainState selected = form->State();
    const Date start = g::SimPeriodStart, end = g::SimPeriodEnd;
    std::unique_ptr<frmCtrlClim> climate;
    openers().ClimateRun = [&] {
        climate = std::make_unique<frmCtrlClim>();
        climate->Show(false);
    };

    enum class Then { Runs, FailsInPasses, Refused };
    const QString zoneTitle = "Invalid zone description";
    const QString area = "Zone area must be greater than zero!";
    const QString outOfData = "Run aborting, incomplete daily data";
    struct Case {
        const char* what;
        std::function<void(MainState&)> change;
        QString warning, warningTitle;  // as the menu opens
        Then then;
        QString refusal, refusalTitle;  // as the run is chosen
    } cases[] = {
        {"zone area 0", [](MainState& m) { m.ZoneGrid.setText(2, 2, "0"); }, area, zoneTitle, Then::Runs, "", ""},
        {"zone area -1", [](MainState& m) { m.ZoneGrid.setText(2, 2, "-1"); }, area, zoneTitle, Then::Runs, "", ""},
        {"zone area a word", [](MainState& m) { m.ZoneGrid.setText(2, 2, "abc"); }, area, zoneTitle, Then::Runs, "", ""},
        {"zone area empty", [](MainState& m) { m.ZoneGrid.setText(2, 2, ""); }, area, zoneTitle, Then::Runs, "", ""},
        {"elevations out of order", [](MainState& m) { m.ZoneGrid.setText(2, 3, "1600"); },
         "Hypsometric elevations must be in increasing order by zone", zoneTitle, Then::Runs, "", ""},
        {"no reference elevation", [](MainState& m) { m.Text[2] = ""; },
         "Please provide a basin reference elevation before continuing", "Missing a required value",
         Then::FailsInPasses, "", ""},
        {"a bad definition choice", [](MainState& m) { m.SimGrid.setText(1, simcol::TempType, "Hourly"); }, "", "",
         Then::Refused,
         "Simulation 'Synth' cannot run: its Temperature Values (field SimTempType of table SimulationIndex) holds "
         "'Hourly'.  Choose \"Average\" or \"Max/Min\" in that column of the simulation list, then run again.",
         "Simulation definition incomplete"},
        {"no initial runoff", [](MainState& m) { m.SimGrid.setText(1, simcol::InitialRunoff, ""); }, "", "",
         Then::Refused,
         "Initial runoff of simulation 'Synth' is missing or not a number.  Enter it in the simulation list before "
         "running.",
         "Invalid initial runoff"},
        {"a period starting before the data",
         [](MainState& m) {
             m.SimGrid.setText(1, simcol::StartDate, "3/2/2001");
             g::SimPeriodStart = DateSerial(2001, 3, 2);
         },
         "", "", Then::Refused,
         "The simulation period of 'Synth', 3/2/2001 to 7/29/2001, starts before the first day of daily data: the "
         "variables and parameters cover 4/1/2001 to 7/29/2001 only.  Change the simulation's starting or ending "
         "date, or add the missing days, then run again.",
         outOfData},
        {"a period ending after the data",
         [](MainState& m) {
             m.SimGrid.setText(1, simcol::EndDate, "8/28/2001");
             g::SimPeriodEnd = DateSerial(2001, 8, 28);
         },
         "", "", Then::Refused,
         "The simulation period of 'Synth', 4/1/2001 to 8/28/2001, ends after the last day of daily data: the "
         "variables and parameters cover 4/1/2001 to 7/29/2001 only.  Change the simulation's starting or ending "
         "date, or add the missing days, then run again.",
         outOfData},
    };
    // The ways to a run: the two simulation items, a forecast item, the climate window's step 1.
    const QStringList items{"Melt Season Simulation", "Year round Simulation", "Melt Season Forecast",
                            "Climate Change"};
    for (const Case& c : cases) {
        for (int item = 0; item < items.size(); ++item) {
            SCOPED_TRACE(std::string(c.what) + ", " + items[item].toStdString());
            form->State() = selected;
            g::SimPeriodStart = start;
            g::SimPeriodEnd = end;
            c.change(form->State());
            form->ShowState();
            g::ResultsValid = false;
            ui.clear();
            ui.acceptAll();
            emit form->mnuRun->aboutToShow();
            if (c.warning.isEmpty()) {
                EXPECT_TRUE(ui.prompts().empty());
            } else {
                ASSERT_EQ(ui.prompts().size(), 1u);
                EXPECT_EQ(ui.prompts()[0].prompt, c.warning);
                EXPECT_EQ(ui.prompts()[0].title, c.warningTitle);
                EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical);
            }
            ui.clear();
            bool ran = false;
            if (item < 2) {
                emit form->mnuRunSim->menu()->aboutToShow();
                form->mnuRunSimVar[size_t(item)]->trigger();
                ran = g::ResultsValid && g::LastRunSimulation == "Synth";
            } else if (item == 2) {
                ui.type("3");
                form->mnuRunForVar[0]->trigger();
                ran = g::ResultsValid && g::LastRunSimulation == "Synth";
            } else {
                form->mnuRunClim->trigger();
                ASSERT_TRUE(climate && climate->Loaded());
                climate->CmboScenario->setCurrentIndex(0);
                emit climate->CmboScenario->activated(0);
                climate->Check1[0]->click();
                ran = climate->Check1[0]->isChecked() && g::ResultsValid;
                // A step refused or failed is ready to be run again.
                EXPECT_EQ(climate->Check1[0]->isEnabled(), !ran);
            }
            // The messages of the choice: those of the forecast interval aside.
            std::vector<Prompt> said;
            for (const Prompt& p : ui.prompts())
                if (p.kind == Prompt::Kind::MsgBox)
                    said.push_back(p);
            EXPECT_EQ(ran, c.then == Then::Runs);
            if (c.then == Then::Refused) {
                EXPECT_EQ(said.size(), 1u);
                EXPECT_EQ(said.empty() ? "" : said[0].prompt.toStdString(), c.refusal.toStdString());
                EXPECT_EQ(said.empty() ? "" : said[0].title, c.refusalTitle);
                EXPECT_EQ(said.empty() ? 0 : said[0].buttons, mb::Critical);
            } else if (c.then == Then::FailsInPasses) {
                EXPECT_EQ(said.empty() ? "" : said[0].title, "Error during temperature lapse processing phase");
            } else {
                EXPECT_TRUE(said.empty()) << said[0].title.toStdString();
            }
            if (climate && climate->Loaded())
                climate->Command1[1]->click();  // Abort
            if (ResultsWindow().Loaded())
                ResultsWindow().Unload();
        }
    }
}

// A basin file of two zones and 120 days of daily data from 4/1/2001 with its simulation
// "Synth" listed over those days, made in the test's folder as `name`; change, when given, is
// made to it (one statement each).
QString makeListedBasin(const QTemporaryDir& dir, const QString& name, const QList<std::pair<QString, db::Params>>& change = {})
{
    const QString path = dir.filePath(name);
    test::MakeSyntheticBasin(path, 2, DateSerial(2001, 4, 1), 120, "Synth");
    EXPECT_TRUE(test::ListSyntheticSimulation(path, "Synth"));
    db::Database d = db::Database::Open(path);
    for (const auto& [sql, params] : change)
        d.Execute(sql, params);
    return path;
}

// Every choice of the simulation list (the units, the temperature values and the six
// distributions) is read by the run. A basin file whose choice holds no item of its list shows
// the value in its cell as stored, and every run refuses it naming the simulation, the column,
// its field and the value found; only an empty choice is called empty. The value is kept as it
// was stored by a save. The item's own word is that item.
TEST_F(RunMenuWindowTest, AChoiceOutsideItsListRefusesTheRunNamingIt)
{
    const QString choose = "Choose \"Basinwide\" or \"By Zone\" in that column of the simulation list, then run again.";
    struct Field {
        int col;
        const char* field;
        const char* column;
        QString remedy;
    } fields[] = {
        {simcol::Units, "SimUnits", "Units",
         "Open it with Edit Simulation and Accept it to give it the basin's units (\"Metric\" or \"English\"), then "
         "run again."},
        {simcol::TempType, "SimTempType", "Temperature Values",
         "Choose \"Average\" or \"Max/Min\" in that column of the simulation list, then run again."},
        {simcol::TempDist, "SimTemp_Distribution", "Temperature Distribution", choose},
        {simcol::PrecipDist, "SimP_Distribution", "Precipitation Distribution", choose},
        {simcol::LapseDist, "SimLR_Distribution", "Lapse Rate Distribution", choose},
        {simcol::CoeffDist, "SimCoeff_Distribution", "Runoff Coefficient Distribution", choose},
        {simcol::TcritDist, "SimTcrit_Distribution", "Critical Temp Distribution", choose},
        {simcol::RecessionDist, "SimInitialRunoff", "X/Y Recession Coefficient Distribution", choose},
    };
    struct Case {
        const Field* field;
        Variant stored;
        QString found;  // as the message says it; empty: the run goes on
        QString item = {};  // the item the cell shows where the run goes on
    };
    std::vector<Case> cases;
    for (const Field& f : fields)
        for (const char* value : {"7", "Daily"})
            cases.push_back({&f, Variant(QString(value)), QString("holds '%1'").arg(value)});
    for (const char* value : {"-1", "2", "1.5", " 1x", "1,5"})
        cases.push_back({&fields[1], Variant(QString(value)), QString("holds '%1'").arg(value)});
    cases.push_back({&fields[1], Variant(1.5), "holds '1.5'"});
    cases.push_back({&fields[1], Variant::Null(), "is empty"});
    cases.push_back({&fields[3], Variant(QString()), "is empty"});
    cases.push_back({&fields[1], Variant(QString("Average")), ""});
    cases.push_back({&fields[2], Variant(QString("By Zone")), ""});
    // A whole number in any form a number is stored in is that item.
    for (const Variant& one : {Variant(1.0), Variant(QString("1.0")), Variant(QString(" 1")), Variant(QString("1e0"))}) {
        cases.push_back({&fields[1], one, "", "Max/Min"});
        cases.push_back({&fields[5], one, "", "By Zone"});
    }
    cases.push_back({&fields[4], Variant(0.0), "", "Basinwide"});

    int n = 0;
    for (const Case& c : cases) {
        const QString stored = c.stored.isNull() ? QString() : c.stored.toString();
        SCOPED_TRACE(std::string(c.field->field) + (c.stored.isNull() ? " Null" : " holding '" + stored.toStdString() + "'"));
        // A basin in English units: a simulation's units outside the list leave the basin's.
        const bool english = c.field->col == simcol::Units;
        const QString path = makeListedBasin(
            dir, QString("Choice%1.mdb").arg(++n),
            {{QString("UPDATE SimulationIndex SET %1 = ?").arg(c.field->field), {c.stored}},
             {"UPDATE BasinDescription SET Units = ?", {Variant(int16_t(english ? 1 : 0))}}});
        ASSERT_NO_FATAL_FAILURE(openAndSelect(path));
        EXPECT_EQ(g::UnitSystem, english ? 1 : 0);
        if (c.found.isEmpty()) {
            if (!c.item.isEmpty()) {
                EXPECT_EQ(form->State().SimGrid.text(1, c.field->col), c.item);
            }
            ui.clear();
            ui.acceptAll();
            runSimulation(0);
            EXPECT_TRUE(g::ResultsValid);
            EXPECT_EQ(g::LastRunSimulation, "Synth");
            if (ResultsWindow().Loaded())
                ResultsWindow().Unload();
            continue;
        }
        // The cell shows what the file holds.
        EXPECT_EQ(form->State().SimGrid.text(1, c.field->col), stored);
        const QString refusal = QString("Simulation 'Synth' cannot run: its %1 (field %2 of table SimulationIndex) %3.  ")
                                    .arg(c.field->column, c.field->field, c.found) +
                                c.field->remedy;
        for (int item : {0, 1}) {
            ui.clear();
            ui.acceptAll();
            g::ResultsValid = false;
            runSimulation(item);
            std::vector<Prompt> said;
            for (const Prompt& p : ui.prompts())
                if (p.kind == Prompt::Kind::MsgBox)
                    said.push_back(p);
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(said[0].prompt.toStdString(), refusal.toStdString());
            EXPECT_EQ(said[0].title, "Simulation definition incomplete");
            EXPECT_EQ(said[0].buttons, mb::Critical);
            EXPECT_FALSE(g::ResultsValid);
            EXPECT_FALSE(ResultsWindow().Loaded());
        }
        // Saved, the file keeps what it held.
        if (n == 1 || c.stored.isNull()) {
            const QString copy = dir.filePath(QString("Saved%1.mdb").arg(n));
            ui.clear();
            ui.acceptAll();
            ui.chooseFile(copy);
            form->mnuFileItem[5]->trigger();
            ASSERT_EQ(g::BasinDB, copy);
            db::Database d = db::Database::Open(copy);
            db::Recordset rs = d.OpenRecordset(QString("SELECT %1 FROM SimulationIndex").arg(c.field->field));
            ASSERT_FALSE(rs.Eof());
            EXPECT_EQ(rs.Value(0).isNull() ? QString() : rs.Value(0).toString(), stored);
        }
    }
}

// A day missing in every zone is a day without a row, also on the period's first or last day
// with daily data before or after it: the run goes on. A period that reaches beyond the daily
// data is refused naming the days the data really cover, whatever days are missing inside.
TEST_F(RunMenuWindowTest, ADayMissingInEveryZoneOnThePeriodsFirstOrLastDayHasNoRow)
{
    const Date first = DateSerial(2001, 4, 1), last = DateSerial(2001, 7, 29);  // the daily data
    const QString cover = "the variables and parameters cover 4/1/2001 to 7/29/2001 only.  Change the simulation's "
                          "starting or ending date, or add the missing days, then run again.";
    struct Case {
        const char* what;
        Date start, end, missing;
        QString refusal;  // empty: the run goes on
    } cases[] = {
        {"the first day", DateSerial(2001, 4, 2), last, DateSerial(2001, 4, 2), ""},
        {"the last day", first, DateSerial(2001, 7, 28), DateSerial(2001, 7, 28), ""},
        {"the last day, the period starting before the data", DateSerial(2001, 3, 31), DateSerial(2001, 7, 28),
         DateSerial(2001, 7, 28),
         "The simulation period of 'Synth', 3/31/2001 to 7/28/2001, starts before the first day of daily data: " +
             cover},
        {"the first day, the period ending after the data", DateSerial(2001, 4, 2), DateSerial(2001, 7, 30),
         DateSerial(2001, 4, 2),
         "The simulation period of 'Synth', 4/2/2001 to 7/30/2001, ends after the last day of daily data: " + cover},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = makeListedBasin(
            dir, QString("Missing%1.mdb").arg(++n),
            {{"UPDATE SimulationIndex SET SimStartDate = ?, SimEndDate = ?", {Variant(c.start), Variant(c.end)}},
             {"DELETE FROM PhysicalData WHERE Date = ?", {Variant(c.missing)}}});
        ASSERT_NO_FATAL_FAILURE(openAndSelect(path));
        ASSERT_EQ(g::SimPeriodStart, c.start);
        ASSERT_EQ(g::SimPeriodEnd, c.end);
        ui.clear();
        ui.acceptAll();
        g::ResultsValid = false;
        runSimulation(1);  // the year round: every day of the period
        std::vector<Prompt> said;
        for (const Prompt& p : ui.prompts())
            if (p.kind == Prompt::Kind::MsgBox && p.buttons == mb::Critical)
                said.push_back(p);
        if (!c.refusal.isEmpty()) {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(said[0].prompt.toStdString(), c.refusal.toStdString());
            EXPECT_EQ(said[0].title, "Run aborting, incomplete daily data");
            EXPECT_FALSE(g::ResultsValid);
            continue;
        }
        EXPECT_TRUE(said.empty()) << said[0].prompt.toStdString();
        EXPECT_TRUE(g::ResultsValid);
        EXPECT_EQ(g::LastRunSimulation, "Synth");
        if (ResultsWindow().Loaded())
            ResultsWindow().Unload();
        // Every other day of the period has its rows, the missing one none.
        db::Database d = db::Database::Open(g::WorkDB);
        db::Recordset rs = d.OpenRecordset("SELECT Count(*), Sum(Date = ?), Min(Date), Max(Date) FROM SimResults",
                                           {Variant(c.missing)});
        EXPECT_EQ(rs.Value(0).toLong(), 2 * (long(c.end.serial - c.start.serial + 1) - 1));
        EXPECT_EQ(rs.Value(1).toLong(), 0);
        EXPECT_EQ(rs.Value(2).toDouble(), c.missing == c.start ? c.start.serial + 1 : c.start.serial);
        EXPECT_EQ(rs.Value(3).toDouble(), c.missing == c.end ? c.end.serial - 1 : c.end.serial);
    }
}

}  // namespace
}  // namespace dv
