// What the reports and the runoff plot say of the last run stays as the run left it through
// everything that is not a run, a change of the data, Open or New: Save, Save As, a Run
// submenu opened and escaped, the simulation window cancelled, a data view opened and closed.
// Open of another basin after a climate run shows that basin as a new start shows it.
#include "MainWindowFixture.h"
#include "climate/gui/frmCC.h"
#include "climate/Scenarios.h"
#include "climate/gui/frmCtrlClim.h"
#include "common/Globals.h"
#include "db/RunResults.h"
#include "db/Schema.h"
#include "main/BasinFiles.h"
#include "main/MainPanel.h"
#include "main/gui/Openers.h"
#include "main/gui/frmNVK.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/canvas/Canvas.h"
#include "platform/db/Database.h"
#include "platform/grid/Spread.h"
#include "platform/ui/ScriptedUi.h"
#include "plot/PlotState.h"
#include "plot/PlotWindow.h"
#include "plot/gui/frmNVKPlot.h"
#include "reports/gui/Results.h"
#include "reports/gui/frmPrint.h"
#include "setup/gui/SetupWidgets.h"
#include "setup/gui/SimOptions.h"
#include "setup/gui/frmData.h"
#include "setup/gui/frmLongTermAvg.h"
#include "setup/gui/frmTimeLagDist.h"
#include "support/ClimateSteps.h"
#include "support/FileSizeLimit.h"
#include "support/SyntheticBasin.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace dv {
namespace {

QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The lines of a report or export file without what changes from one writing to the next:
// today's date, the time of day, the basin file's name (Save As gives it another).
QStringList comparable(const QString& text)
{
    static const QRegularExpression time(QStringLiteral("\\b\\d{1,2}:\\d\\d(:\\d\\d)?( ?[AP]M)?"));
    static const QRegularExpression file(QStringLiteral("/\\S*\\.mdb"));
    const QString today = ShortDate(Today());
    const QString todayDashed = QString(today).replace('/', '-');
    QStringList lines;
    for (QString line : text.split(QRegularExpression(QStringLiteral("\r?\n")))) {
        if (line.startsWith(QLatin1String("File:")))
            continue;
        lines << line.replace(today, QStringLiteral("<date>"))
                     .replace(todayDashed, QStringLiteral("<date>"))
                     .replace(time, QStringLiteral("<time>"))
                     .replace(file, QStringLiteral("<file>"));
    }
    return lines;
}

class LastRunTest : public test::MainWindowFixture<> {
protected:
    LastRunTest()
    {
        modalShower = [this](Form& f) {
            if (auto* dialog = dynamic_cast<frmPrint*>(&f)) {
                // Reports > All (or the boxes asked for) > View; the viewer is closed at once.
                dialog->Load();
                if (boxes.empty())
                    dialog->Command1_Click(2);
                for (int b : boxes)
                    dialog->Check1[size_t(b)]->setChecked(true);
                offered.clear();
                for (QCheckBox* box : dialog->Check1)
                    offered << (box && box->isChecked() ? "x" : "-");
                dialog->Option1[1]->setChecked(true);
                dialog->Command1_Click(1);
                if (dialog->Loaded())
                    dialog->Unload();
                return;
            }
            if (auto* sim = dynamic_cast<SimOptions*>(&f)) {
                if (definitionScript) {
                    // The definition as it stands, with the script's changes, accepted.
                    sim->Load();
                    definitionScript(*sim);
                    sim->Command1_Click(0);
                    if (sim->Loaded())
                        sim->Unload();
                    return;
                }
                if (acceptDefinition) {
                    // A new simulation over the basin's year, accepted.
                    sim->Load();
                    sim->mtxt[2]->SetText("10/01/2002");
                    sim->mtxt[3]->SetText("09/30/2003");
                    sim->Command1_Click(0);
                    if (sim->Loaded())
                        sim->Unload();
                    return;
                }
                sim->Show();
                sim->Command1[1]->click();  // Cancel
                return;
            }
            if (f.Loaded())
                f.Unload();
        };
    }
    // The clock stands still (6/15/2026 noon): what is written before and after an action, and
    // what is taken out of it as today's date, is of the same day even where the run goes over
    // midnight.
    void SetUp() override
    {
        SetFixedNow(DateSerial(2026, 6, 15).serial + TimeSerial(12, 0, 0).serial);
        MainWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        g::ResetPlotState();
        ASSERT_TRUE(QFile::copy(QStringLiteral(DRAVIK_SOURCE_DIR) + "/data/climate_1.SS2", program + "/climate_1.SS2"));
        savedClimateOpener = openers().ClimateRun;
        openers().ClimateRun = [this] { driveClimateRun(); };
    }
    void TearDown() override
    {
        openers().ClimateRun = savedClimateOpener;
        if (frmData::Instance().Loaded())
            frmData::Instance().Unload();
        if (ResultsWindow().Loaded())
            ResultsWindow().Unload();
        MainWindowFixture::TearDown();
        SetFixedNow(std::nullopt);
    }

    // A basin file of ten zones and a hydrological year from 10/01/2002 with the simulation
    // "Rhone" and the scenario "Warm2" (two degrees warmer) whose winter ends 03/31/2003.
    QString makeBasin(const QString& name, const QString& basinName)
    {
        const QString path = dir.filePath(name);
        test::MakeSyntheticBasin(path, 10, first, 365, "Rhone");
        db::Database d = db::Database::Open(path);
        d.Execute("UPDATE BasinDescription SET BasinName = ?", {Variant(basinName)});
        d.Close();
        EXPECT_TRUE(test::ListSyntheticSimulation(path, "Rhone"));
        d = db::Database::Open(path);
        d.CreateTable(scenario, schema::ScenarioTableFields());
        d.Execute("INSERT INTO " + db::QuoteName(scenario) + " VALUES (2, ?, ?, 1, 1, 0)",
                  {Variant(first), Variant(Date(first.serial + 364))});
        d.Execute("INSERT INTO ClimateScenarioIndex VALUES ('Rhone', ?, ?, ?, 'two degrees warmer')",
                  {Variant(scenario), Variant(DateSerial(2003, 3, 31)), Variant(first)});
        d.Close();
        return path;
    }
    void open(const QString& path)
    {
        ui.chooseFile(path);
        form->mnuFileItem[1]->trigger();
        ASSERT_EQ(g::BasinDB, path);
        ui.clear();
    }
    void select(int row)
    {
        emit form->DBGrid1->Click(1, row);
        ASSERT_EQ(form->State().SimGrid.Row, row);
    }
    void closeResults()
    {
        if (ResultsWindow().Loaded())
            ResultsWindow().Unload();
    }
    // Run > Simulation > the season's item.
    void runSimulation(int season)
    {
        ui.acceptAll();
        emit form->mnuRun->aboutToShow();
        emit form->mnuRunSim->menu()->aboutToShow();
        form->mnuRunSimVar[size_t(season)]->trigger();
        ui.acceptAll(false);
        ASSERT_TRUE(g::ResultsValid);
        closeResults();
        ui.clear();
    }
    // Run > Forecast > the season's item, updating every `days` days.
    void runForecast(int season, int days)
    {
        ui.acceptAll();
        ui.type(QString::number(days));
        emit form->mnuRun->aboutToShow();
        emit form->mnuRunFor->menu()->aboutToShow();
        form->mnuRunForVar[size_t(season)]->trigger();
        ui.acceptAll(false);
        ASSERT_TRUE(g::ResultsValid);
        closeResults();
        ui.clear();
    }
    // Run > Climate Change: the window driven through its six steps with Warm2, then Done.
    void runClimate()
    {
        emit form->mnuRun->aboutToShow();
        form->mnuRunClim->trigger();
        ASSERT_TRUE(climateDone);
        ASSERT_TRUE(g::ResultsValid);
        closeResults();
        ui.clear();
    }
    // Run > Climate Change: the first `steps` steps with Warm2 (each zone's winter change as
    // proposed), then the window's close box.
    void runClimateThenClose(int steps)
    {
        climateScript = [&](frmCtrlClim& run) {
            const int at = run.CmboScenario->findText(scenario);
            ASSERT_GE(at, 0);
            run.CmboScenario->setCurrentIndex(at);
            emit run.CmboScenario->activated(at);
            ui.acceptAll();
            for (int z = 0; z < 10; ++z)
                ui.type("");
            for (int step = 0; step < steps; ++step) {
                run.Check1[size_t(step)]->click();
                closeResults();
            }
            ui.acceptAll(false);
            ui.clear();
            run.Unload();  // the close box
        };
        emit form->mnuRun->aboutToShow();
        form->mnuRunClim->trigger();
        climateScript = nullptr;
    }
    void driveClimateRun()
    {
        climateDone = false;
        if (climateScript) {
            frmCtrlClim run;
            run.Show(false);
            ASSERT_TRUE(run.Loaded());
            climateScript(run);
            return;
        }
        ASSERT_NO_FATAL_FAILURE(test::RunClimateSteps(ui, scenario, 10, [this] { closeResults(); }));
        climateDone = true;
    }

    // Reports > All (or `boxes`) as viewed: what the dialog chose, any message, the report file.
    QStringList reportsSaid()
    {
        QStringList out;
        ui.clear();
        ui.acceptAll();
        QFile::remove(frmPrint::ReportPath());
        if (form->mnuReports->isEnabled())
            form->mnuReports->trigger();
        out << "== chosen " + offered.join("");
        for (const Prompt& p : ui.prompts())
            out << "message: " + p.title + ": " + p.prompt;
        out << "== reports" << comparable(readFile(frmPrint::ReportPath()));
        ui.clear();
        return out;
    }
    // Everything the window says of the last run: Reports > All as viewed (with what the
    // dialog chose and any message), the runoff plot's texts and its text export.
    QStringList said()
    {
        QStringList out = reportsSaid();

        frmNVKPlot plot(form->State());
        plot.Load();
        plot.Model().surface.picture.StartRecording();
        plot.PlotItem_Click(1);
        out << "== runoff plot";
        QStringList texts;
        for (const CanvasOp& op : plot.Model().surface.picture.Ops())
            if (op.kind == CanvasOp::Text)
                texts << op.text;
        out << comparable(texts.join('\n'));
        const QString text = dir.filePath("runoff.txt");
        QFile::remove(text);
        ui.chooseFile(text, 2);
        plot.Model().SaveAs();
        out << "== runoff export" << comparable(readFile(text));
        plot.Unload();
        for (const Prompt& p : ui.prompts())
            if (p.kind != Prompt::Kind::FileDialog)
                out << "message: " + p.title + ": " + p.prompt;
        ui.acceptAll(false);
        ui.clear();
        return out;
    }
    // Graphics: the temperature plot, exported as text, has one line a day of the simulation's
    // whole period.
    void expectWholePeriodPlotted()
    {
        frmNVKPlot plot(form->State());
        plot.Load();
        plot.PlotItem_Click(2);
        const QString text = dir.filePath("temperature.txt");
        ui.chooseFile(text, 2);
        plot.Model().SaveAs();
        plot.Unload();
        ui.clear();
        static const QRegularExpression day(QStringLiteral("^\\s*\\d{1,2}/\\d{1,2}/\\d{4}\\b"));
        QStringList days;
        for (const QString& line : readFile(text).split(QRegularExpression(QStringLiteral("\r?\n"))))
            if (const auto m = day.match(line); m.hasMatch())
                days << m.captured().trimmed();
        days.removeDuplicates();
        ASSERT_FALSE(days.isEmpty()) << readFile(text).left(400).toStdString();
        EXPECT_EQ(days.first(), "10/1/2002");
        EXPECT_EQ(days.size(), 365);
    }
    // Each menu item's caption with its state, in menu order.
    QStringList menuStates()
    {
        QStringList out;
        for (QAction* a : form->findChildren<QAction*>())
            out << a->objectName() + " " + a->text() + (a->isEnabled() ? " on" : " off") +
                       (a->isCheckable() ? (a->isChecked() ? " checked" : " clear") : "");
        return out;
    }
    static void expectSame(const QStringList& before, const QStringList& after)
    {
        for (qsizetype i = 0; i < std::max(before.size(), after.size()); ++i)
            if (before.value(i) != after.value(i)) {
                ADD_FAILURE() << "line " << i + 1 << "\n  before: " << before.value(i).toStdString()
                              << "\n  after:  " << after.value(i).toStdString();
                return;
            }
    }

    const Date first = DateSerial(2002, 10, 1);
    const QString scenario = QStringLiteral("Warm2");
    QStringList offered;
    std::vector<int> boxes;  // the report boxes checked in place of All
    bool climateDone = false;
    std::function<void(frmCtrlClim&)> climateScript;  // in place of the six steps and Done
    std::function<void()> savedClimateOpener;
    bool acceptDefinition = false;  // the simulation window's Accept in place of its Cancel
    std::function<void(SimOptions&)> definitionScript;  // Edit Simulation: changes, then Accept

    // Data > Results as the user meets it: the item's state, then the view's simulation line
    // (the view closed again), or the message that kept it shut.
    QString resultsView()
    {
        emit form->mnuData->aboutToShow();
        QString out = form->mnuDataOpt[7]->isEnabled() ? "offered: " : "not offered: ";
        ui.clear();
        ui.acceptAll();
        form->mnuDataOpt_Click(7);
        ui.acceptAll(false);
        frmData& view = frmData::Instance();
        if (view.Loaded()) {
            out += view.Label1[1]->text() + " " + view.Label1[3]->text();
            view.Command1[1]->click();
        }
        for (const Prompt& p : ui.prompts())
            out += "message: " + (p.title.isEmpty() ? p.prompt : p.title);
        ui.clear();
        return out;
    }
    // Report 4 alone as viewed: its message, or its "Simulation:" line and whether every
    // degree-day cell is blanked.
    QString report4()
    {
        boxes = {4};
        const QStringList said = reportsSaid();
        boxes.clear();
        QString out;
        for (const QString& line : said)
            if (line.startsWith("message: "))
                out += line.section(':', 1, 1).trimmed() + ";";
        const QStringList sim = said.filter(QRegularExpression("^Simulation: "));
        if (!sim.isEmpty())
            out += sim.first() + (said.filter("**").isEmpty() ? "" : " with **");
        return out;
    }
    // What the program says of the last run and the basin's file keeps: Data > Results, report
    // 4 alone, reports 1 to 4 as viewed.
    QStringList kept()
    {
        QStringList out{"== results view", resultsView(), "== report 4", report4()};
        boxes = {1, 2, 3, 4};
        out << reportsSaid();
        boxes.clear();
        return out;
    }
    bool runoffPlotOffered()
    {
        frmNVKPlot plot(form->State());
        plot.Load();
        const bool offered = plot.Model().itemEnabled[1];
        plot.Unload();
        return offered;
    }
    // File > Save of the basin marked unsaved.
    void save()
    {
        g::SavePending = true;
        ui.acceptAll();
        form->mnuFileItem[4]->trigger();
        ui.acceptAll(false);
        ui.clear();
        ASSERT_FALSE(g::SavePending);
    }
    // File > Save, then File > Open of the same file.
    void saveAndOpen(const QString& path)
    {
        ASSERT_NO_FATAL_FAILURE(save());
        open(path);
    }
    // File > Open of `path`: what it said besides the file dialog.
    QStringList openSaying(const QString& path)
    {
        ui.chooseFile(path);
        ui.acceptAll();
        form->mnuFileItem[1]->trigger();
        ui.acceptAll(false);
        QStringList said;
        for (const Prompt& p : ui.prompts())
            if (p.kind != Prompt::Kind::FileDialog)
                said << p.title + ": " + p.prompt;
        ui.clear();
        return said;
    }
    // Data > Parameters: a value typed, Done, Yes to the question about the results.
    void recordAParameterEdit()
    {
        form->mnuDataOpt[5]->trigger();
        frmData& view = frmData::Instance();
        ASSERT_TRUE(view.Loaded());
        QAbstractItemModel* m = view.grid->model();
        ASSERT_TRUE(m->setData(m->index(0, 1), "0.5", Qt::EditRole));
        ui.answer(mb::Yes);
        view.Command1[0]->click();
        ASSERT_FALSE(view.Loaded());
    }
    // A second simulation "Alps", a copy of "Rhone" over the same year.
    static void addAlps(const QString& path)
    {
        db::Database d = db::Database::Open(path);
        d.CreateTable("Alps", d.Fields("Rhone"));
        d.Execute("INSERT INTO Alps SELECT * FROM Rhone");
        d.Close();
        ASSERT_TRUE(test::ListSyntheticSimulation(path, "Alps"));
    }
};

// A run of each kind, then File > Save and File > Open of the same file: the results view, the
// reports of the basin's data and report 4 say what they said before, with the run's period,
// step, scenario and title; the reports and plots of the run's statistics are either what they
// were or withheld until the next run.
// Each run kind is a case of its own.
constexpr int SaveAndOpenRuns = 3;
class SaveAndOpenChangeNothing : public LastRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(SaveAndOpenChangeNothing, TheProgramSaysOfTheLastRun)
{
    struct Run {
        const char* name;
        std::function<void()> run;
        const char* shows;  // a line the reports print of this run
    };
    const Run runs[] = {
        {"melt-season simulation", [&] { runSimulation(0); }, "Simulation: Rhone"},
        {"forecast every 3 days", [&] { runForecast(0, 3); }, "Simulation: Rhone"},
        {"climate run", [&] { runClimate(); }, "Scenario  : Warm2"},
    };
    static_assert(sizeof(runs) / sizeof(runs[0]) == SaveAndOpenRuns);
    {
        const Run& r = runs[GetParam()];
        SCOPED_TRACE(r.name);
        const QString path = makeBasin(QString("Rhone%1.mdb").arg(GetParam()), "Rhone");
        open(path);
        select(1);
        ASSERT_NO_FATAL_FAILURE(r.run());
        const QStringList before = kept();
        const QStringList all = reportsSaid();
        ASSERT_EQ(before.value(1), "offered: Simulation: Rhone");
        ASSERT_FALSE(before.filter(r.shows).isEmpty()) << before.mid(0, 40).join('\n').toStdString();
        ASSERT_NO_FATAL_FAILURE(saveAndOpen(path));
        expectSame(before, kept());
        const QStringList allAfter = reportsSaid();
        if (allAfter.value(0) == all.value(0))
            expectSame(all, allAfter);
        else
            EXPECT_EQ(allAfter.value(0), "== chosen -xxxx-------");  // 5 to 8 wait for a run
    }
}

INSTANTIATE_TEST_SUITE_P(LastRunTest, SaveAndOpenChangeNothing, ::testing::Range(0, SaveAndOpenRuns));

// Every kind of change of the data after a completed run puts it out of date: Data > Results
// names why it is not offered, report 4 prints its degree days as "**", the reports of results
// and the runoff plot are withheld. Save and Open keep it so: each says what it said before.
constexpr int EveryChangeOfTheDataCases = 11;

// Each change is a case of its own: a basin made, run, changed, saved and opened again.
class EveryChangeOfTheData : public LastRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(EveryChangeOfTheData, PutsTheLastRunOutOfDateAlsoOnceSavedAndOpened)
{
    const auto savedAverages = openers().LongTermAverages;
    const auto savedScenario = openers().ClimateScenario;
    openers().LongTermAverages = [] {
        frmLongTermAvg w;
        w.Load();
        w.Command1_Click(0);  // Accept
    };
    bool scenarioCancelled = false;
    openers().ClimateScenario = [&] {
        frmCC w;
        w.Show(false);
        ASSERT_TRUE(w.Loaded());
        w.vaSpread1->model()->setData(w.vaSpread1->model()->index(0, 4), "3", Qt::EditRole);  // factor
        w.Command1_Click(scenarioCancelled ? 0 : 1);  // Cancel keeps what the grid wrote; Done
    };
    struct Change {
        const char* name;
        std::function<void()> make;
        std::function<void(const QString&)> before = nullptr;  // the basin file made before the run
    };
    const Change changes[] = {
        {"zone 1's area deleted in the zone grid", [&] {
             form->vaSpread1->setFocus();
             form->vaSpread1->setCurrentIndex(form->vaSpread1->model()->index(0, 1));
             QTest::keyClick(form->vaSpread1, Qt::Key_Delete);
         }},
        {"the reference elevation typed into", [&] {
             form->Text[2]->setFocus();
             QTest::keyClick(form->Text[2], Qt::Key_End);
             QTest::keyClicks(form->Text[2], "5");
         }},
        {"Edit Simulation: another initial runoff, Accept", [&] {
             definitionScript = [](SimOptions& sim) { sim.mtxt[4]->SetText("3.5"); };
             form->Command1[2]->click();
             definitionScript = nullptr;
         }},
        {"a data view's edit recorded", [&] { recordAParameterEdit(); }},
        {"long-term averages accepted", [&] { form->mnuToolsItm[0]->trigger(); }},
        {"a scenario's row changed, Done", [&] { form->mnuDataOpt[2]->trigger(); }},
        {"another simulation deleted", [&] {
             select(2);
             ui.answer(mb::Yes);
             form->Panel().DeleteSimulation(2);
             select(1);
         }},
        {"a scenario's row changed, Cancel", [&] {
             scenarioCancelled = true;
             form->mnuDataOpt[2]->trigger();
             scenarioCancelled = false;
         }},
        {"a day missing in every zone added from Data > Variables, the view cancelled",
         [&] {
             form->mnuDataOptVar_Click(1);  // "The physical data table is missing days.  Add?" Yes
             frmData& view = frmData::Instance();
             ASSERT_TRUE(view.Loaded());
             view.Command1[1]->click();  // Cancel: the rows added stay
             ASSERT_FALSE(view.Loaded());
         },
         [](const QString& path) {
             db::Database d = db::Database::Open(path);
             d.Execute("DELETE FROM PhysicalData WHERE Date = ?", {Variant(DateSerial(2003, 1, 15))});
             d.Close();
         }},
        {"the simulation overwritten by Add Simulation, its window cancelled", [&] {
             ui.type("Rhone");
             ui.answer(mb::Yes);  // "... already contains a simulation named 'Rhone '.  Overwrite?"
             form->Panel().NewSimulation();
             select(1);
         }},
        {"Edit Simulation accepted while a data view is open, the view cancelled", [&] {
             form->mnuDataOpt[5]->trigger();  // Data > Parameters
             frmData& view = frmData::Instance();
             ASSERT_TRUE(view.Loaded());
             definitionScript = [](SimOptions& sim) { sim.mtxt[4]->SetText("3.5"); };
             form->Command1[2]->click();
             definitionScript = nullptr;
             view.Command1[1]->click();  // Cancel
             ASSERT_FALSE(view.Loaded());
         }},
    };
    const QStringList outOfDate{"== results view", "not offered: message: Results out of date", "== report 4",
                                "Simulation: Rhone with **"};
    static_assert(sizeof(changes) / sizeof(changes[0]) == EveryChangeOfTheDataCases);
    {
        const Change& c = changes[GetParam()];
        SCOPED_TRACE(c.name);
        const QString path = makeBasin(QString("Rhone%1.mdb").arg(GetParam()), "Rhone");
        ASSERT_NO_FATAL_FAILURE(addAlps(path));
        if (c.before)
            c.before(path);
        open(path);
        select(1);
        ASSERT_NO_FATAL_FAILURE(runSimulation(0));
        ASSERT_EQ(resultsView(), "offered: Simulation: Rhone");
        ui.acceptAll();
        c.make();
        ui.acceptAll(false);
        ui.clear();
        ASSERT_EQ(form->lblSimVisible->text(), "Rhone");
        EXPECT_TRUE(g::SavePending);
        const QStringList before = kept();
        EXPECT_EQ(before.mid(0, 4).join(" | ").toStdString(), outOfDate.join(" | ").toStdString());
        EXPECT_FALSE(runoffPlotOffered());
        EXPECT_EQ(reportsSaid().value(0), "== chosen -xxxx-------");
        ASSERT_NO_FATAL_FAILURE(saveAndOpen(path));
        expectSame(before, kept());
        EXPECT_FALSE(runoffPlotOffered());
        EXPECT_EQ(reportsSaid().value(0), "== chosen -xxxx-------");
    }
    openers().LongTermAverages = savedAverages;
    openers().ClimateScenario = savedScenario;
}

INSTANTIATE_TEST_SUITE_P(LastRunTest, EveryChangeOfTheData, ::testing::Range(0, EveryChangeOfTheDataCases));

// What a run that is refused, or cut short, leaves, and a change of the scenario a climate run
// used: the program says the same of the last run before File > Save and after File > Open.
TEST_F(LastRunTest, ARunRefusedOrCutShortAndAScenarioDeletedSaySoAlsoOnceSavedAndOpened)
{
    const auto savedScenario = openers().ClimateScenario;
    openers().ClimateScenario = [&] {
        frmCC w;
        w.Show(false);
        ASSERT_TRUE(w.Loaded());
        ui.answer(mb::Yes);      // "Delete 'Warm2' scenario table?"
        w.Command2_Click(2);     // Delete
        w.Command1_Click(1);     // Done
    };
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* results;  // what Data > Results says then
    };
    const Case cases[] = {
        {"another simulation's run refused before its set-up (no rows)",
         [&] {
             select(2);
             ui.acceptAll();
             emit form->mnuRun->aboutToShow();
             emit form->mnuRunSim->menu()->aboutToShow();
             form->mnuRunSimVar[0]->trigger();
             ui.acceptAll(false);
             EXPECT_FALSE(ui.prompts().empty());
             closeResults();
             ui.clear();
             select(1);
         },
         "not offered: message: No results yet"},
        {"a climate run's window closed after step 3", [&] { runClimateThenClose(3); },
         "not offered: message: No results yet"},
        {"the climate run's scenario deleted", [&] { form->mnuDataOpt[2]->trigger(); },
         "not offered: message: Results out of date"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeBasin(QString("Rhone%1.mdb").arg(i++), "Rhone");
        ASSERT_NO_FATAL_FAILURE(addAlps(path));
        {
            db::Database d = db::Database::Open(path);
            d.Execute("DELETE FROM Alps");
            d.Close();
        }
        open(path);
        select(1);
        ASSERT_NO_FATAL_FAILURE(runClimate());
        ASSERT_EQ(resultsView(), "offered: Simulation: Rhone");
        c.make();
        ASSERT_EQ(form->lblSimVisible->text(), "Rhone");
        const QStringList before = kept();
        EXPECT_EQ(before.value(1), c.results);
        ASSERT_NO_FATAL_FAILURE(saveAndOpen(path));
        select(1);
        expectSame(before, kept());
    }
    openers().ClimateScenario = savedScenario;
}

// The climate-change window closed after its first step: the results are no change of the
// basin's own, and File > Open asks nothing, as after an ordinary run.
TEST_F(LastRunTest, AClimateStepAloneLeavesNothingToSave)
{
    const QString path = makeBasin("Rhone.mdb", "Rhone");
    {
        // A threshold of its own (grid column 14, field SimX): the run writes none into the list.
        db::Database d = db::Database::Open(path);
        d.Execute("UPDATE SimulationIndex SET SimX = '6'");
        d.Close();
    }
    open(path);
    select(1);
    ASSERT_FALSE(g::SavePending);
    runClimateThenClose(1);
    EXPECT_FALSE(g::SavePending);
    ui.chooseFile(path);
    form->mnuFileItem[1]->trigger();
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].kind, Prompt::Kind::FileDialog);
    ui.clear();
}

// Each run kind against each action that is no run: the reports and the runoff plot say the
// same before and after.
// Each run kind is a case of its own.
constexpr int ReportsAndRunoffPlotRuns = 4;
class ReportsAndRunoffPlot : public LastRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(ReportsAndRunoffPlot, StayAsTheRunLeftThem)
{
    const QString basin = makeBasin("Rhone.mdb", "Rhone");
    struct Run {
        const char* name;
        std::function<void()> run;
    };
    const Run runs[] = {
        {"melt-season simulation", [&] { runSimulation(0); }},
        {"year-round simulation", [&] { runSimulation(1); }},
        {"forecast every 3 days", [&] { runForecast(0, 3); }},
        {"climate run", [&] { runClimate(); }},
    };
    struct Action {
        const char* name;
        std::function<void()> act;
    };
    int saveAs = 0;
    const Action actions[] = {
        {"Save", [&] {
             g::SavePending = true;
             form->mnuFileItem[4]->trigger();
         }},
        {"Save As", [&] {
             ui.chooseFile(dir.filePath(QStringLiteral("Copy%1.mdb").arg(++saveAs)));
             form->mnuFileItem[5]->trigger();
         }},
        {"Run > Simulation escaped", [&] {
             emit form->mnuRun->aboutToShow();
             emit form->mnuRunSim->menu()->aboutToShow();
             emit form->mnuRunSim->menu()->aboutToHide();
         }},
        {"Run > Forecast escaped", [&] {
             emit form->mnuRun->aboutToShow();
             emit form->mnuRunFor->menu()->aboutToShow();
             emit form->mnuRunFor->menu()->aboutToHide();
         }},
        {"Edit Simulation, Cancel", [&] { form->Command1[2]->click(); }},
        {"Add Simulation named, then Cancel", [&] {
             ui.type("Second");
             form->Command1[0]->click();
         }},
        {"data view opened and closed", [&] {
             form->mnuDataOptVar[1]->trigger();
             frmData& view = frmData::Instance();
             ASSERT_TRUE(view.Loaded());
             view.Command1[1]->click();
             ASSERT_FALSE(view.Loaded());
         }},
        {"a click on the simulation's row", [&] { select(1); }},
    };
    static_assert(sizeof(runs) / sizeof(runs[0]) == ReportsAndRunoffPlotRuns);
    {
        const Run& r = runs[GetParam()];
        SCOPED_TRACE(r.name);
        open(basin);
        select(1);
        ASSERT_NO_FATAL_FAILURE(r.run());
        const QStringList before = said();
        ASSERT_TRUE(before.contains("== reports"));
        ASSERT_GT(before.size(), 200) << before.join('\n').toStdString();
        for (const Action& a : actions) {
            SCOPED_TRACE(a.name);
            ui.acceptAll();
            a.act();
            ui.acceptAll(false);
            ui.clear();
            expectSame(before, said());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LastRunTest, ReportsAndRunoffPlot, ::testing::Range(0, ReportsAndRunoffPlotRuns));

// Options > No Snow chooses how the next run goes: the reports and the runoff plot go on
// saying how the last run went.
TEST_F(LastRunTest, NoSnowModeChosenAfterARunLeavesWhatItSaysOfThatRun)
{
    const QString basin = makeBasin("Rhone.mdb", "Rhone");
    const auto toggleNoSnow = [&] {
        ui.acceptAll();
        form->mnuOptItem[0]->trigger();
        ui.acceptAll(false);
        ui.clear();
    };
    struct Case {
        const char* name;
        bool noSnowRun;  // the run made in No Snow mode, which is then turned off
    } cases[] = {{"a normal run, No Snow turned on", false}, {"a No Snow run, No Snow turned off", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (g::SavePending)
            ui.answer(mb::No);  // the run before is not saved
        open(basin);
        select(1);
        if (c.noSnowRun)
            toggleNoSnow();
        ASSERT_EQ(g::NoSnowMode, c.noSnowRun);
        ASSERT_NO_FATAL_FAILURE(runSimulation(1));
        const QStringList before = said();
        ASSERT_EQ(before.contains("Mode    : No Snow"), c.noSnowRun);
        toggleNoSnow();
        ASSERT_NE(g::NoSnowMode, c.noSnowRun);
        expectSame(before, said());
        if (g::NoSnowMode)
            toggleNoSnow();
    }
}

// The climate-change run window opened after a run and closed or aborted before any step ran,
// also after step 1 refused the scenario: what the reports and the runoff plot say of the run
// stays.
TEST_F(LastRunTest, ClimateWindowClosedBeforeAnyStepRanLeavesTheLastRun)
{
    const QString basin = makeBasin("Rhone.mdb", "Rhone");
    {
        // A scenario whose winter outlasts the simulation: step 1 refuses it.
        db::Database d = db::Database::Open(basin);
        d.Execute("INSERT INTO ClimateScenarioIndex VALUES ('Rhone', 'Late', ?, ?, 'winter too long')",
                  {Variant(DateSerial(2004, 1, 1)), Variant(first)});
        d.Close();
    }
    QStringList before;
    const auto refuseStep1 = [&](frmCtrlClim& run) {
        const int at = run.CmboScenario->findText("Late");
        ASSERT_GE(at, 0);
        run.CmboScenario->setCurrentIndex(at);
        emit run.CmboScenario->activated(at);
        ui.acceptAll();
        run.Check1[0]->click();
        ui.acceptAll(false);
        ASSERT_EQ(ui.prompts().size(), 1u);
        EXPECT_EQ(ui.prompts()[0].title, "Invalid dates");
        ui.clear();
        expectSame(before, said());  // the Reports menu while the window is still open
    };
    struct Case {
        const char* name;
        std::function<void(frmCtrlClim&)> script;
    } cases[] = {
        {"closed at once", [](frmCtrlClim& run) { run.Unload(); }},
        {"step 1 refused, then closed", [&](frmCtrlClim& run) {
             ASSERT_NO_FATAL_FAILURE(refuseStep1(run));
             run.Unload();
         }},
        {"Abort at once", [](frmCtrlClim& run) { run.Command1[1]->click(); }},
        {"step 1 refused, then Abort", [&](frmCtrlClim& run) {
             ASSERT_NO_FATAL_FAILURE(refuseStep1(run));
             run.Command1[1]->click();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (g::SavePending)
            ui.answer(mb::No);  // the run before is not saved
        open(basin);
        select(1);
        ASSERT_NO_FATAL_FAILURE(runSimulation(0));
        before = said();
        climateScript = c.script;
        emit form->mnuRun->aboutToShow();
        form->mnuRunClim->trigger();
        climateScript = nullptr;
        expectSame(before, said());
        EXPECT_TRUE(form->mnuDataOpt[7]->isEnabled());
    }
}

// A climate-change run aborted after its third step leaves no run to speak of: the plots of
// the basin's data show the simulation's whole period again, not the aborted step's.
TEST_F(LastRunTest, AnAbortedClimateRunLeavesThePlotsTheWholePeriod)
{
    open(makeBasin("Rhone.mdb", "Rhone"));
    select(1);
    climateScript = [&](frmCtrlClim& run) {
        const int at = run.CmboScenario->findText(scenario);
        ASSERT_GE(at, 0);
        run.CmboScenario->setCurrentIndex(at);
        emit run.CmboScenario->activated(at);
        ui.acceptAll();
        for (int z = 0; z < 10; ++z)
            ui.type("");
        for (int i = 0; i < 3; ++i) {
            run.Check1[size_t(i)]->click();
            closeResults();
        }
        run.Command1[1]->click();  // Abort
        ui.acceptAll(false);
        ui.clear();
        ASSERT_FALSE(run.Loaded());
    };
    emit form->mnuRun->aboutToShow();
    form->mnuRunClim->trigger();
    climateScript = nullptr;
    ASSERT_FALSE(g::ResultsValid);
    EXPECT_EQ(reportsSaid().value(0), "== chosen -xxxx-------");  // no report of the results

    expectWholePeriodPlotted();
}

// A change of the data recorded after a climate-change run: the results are out of date, and
// the plots of the basin's data show the simulation's whole period, not the last step's.
TEST_F(LastRunTest, DataChangedAfterAClimateRunLeavesThePlotsTheWholePeriod)
{
    open(makeBasin("Rhone.mdb", "Rhone"));
    select(1);
    ASSERT_NO_FATAL_FAILURE(runClimate());
    form->mnuDataOpt[5]->trigger();  // Data > Parameters
    frmData& view = frmData::Instance();
    ASSERT_TRUE(view.Loaded());
    QAbstractItemModel* m = view.grid->model();
    ASSERT_TRUE(m->setData(m->index(0, 1), "0.5", Qt::EditRole));
    ui.answer(mb::Yes);  // the changes recorded, the results out of date
    view.Command1[0]->click();
    ASSERT_FALSE(view.Loaded());
    ui.clear();
    ASSERT_FALSE(g::ResultsValid);
    expectWholePeriodPlotted();
}

// After a climate run, File > Open of another basin shows that basin as a new start does:
// the same reports and plot, the same menu states.
TEST_F(LastRunTest, OpenAfterAClimateRunShowsTheOtherBasinAsANewStartDoes)
{
    const QString rhone = makeBasin("Rhone.mdb", "Rhone");
    const QString other = makeBasin("Other.mdb", "Other");
    {
        db::Database d = db::Database::Open(other);
        d.Execute("UPDATE PhysicalData SET Tavg = Tavg - 3, SCA = 0.954 WHERE Zone = 1");
        d.Close();
    }
    open(rhone);
    select(1);
    ASSERT_NO_FATAL_FAILURE(runClimate());
    said();  // its reports and plots viewed
    ui.answer(mb::No);  // the climate run's results not saved
    open(other);
    const QStringList afterRun = said(), afterRunMenus = menuStates();

    form->Unload();
    form.reset();
    g::ResetGlobals();
    g::ResetPlotState();
    form = std::make_unique<frmNVK>();
    form->SetProgramFolder(program);
    form->Load();
    ASSERT_TRUE(form->Loaded());
    open(other);
    const QStringList fresh = said();
    EXPECT_TRUE(fresh.filter("Run/Step").isEmpty());
    expectSame(fresh, afterRun);
    expectSame(menuStates(), afterRunMenus);
}

// After a climate run the input summary has the scenario line as the other reports have.
TEST_F(LastRunTest, InputSummaryNamesTheScenarioAfterAClimateRun)
{
    open(makeBasin("Rhone.mdb", "Rhone"));
    select(1);
    ASSERT_NO_FATAL_FAILURE(runClimate());
    const QStringList lines = said();
    const qsizetype summary = lines.indexOf(QRegularExpression(".*Input Summary Report.*"));
    ASSERT_GE(summary, 0);
    qsizetype scenarioLines = 0;
    for (qsizetype i = lines.indexOf("== reports"); i < lines.indexOf("== runoff plot"); ++i)
        if (lines[i].startsWith("Scenario"))
            ++scenarioLines;
    const QStringList header = lines.mid(summary, 20);
    EXPECT_TRUE(header.contains("Scenario  : Warm2")) << header.join('\n').toStdString();
    EXPECT_GT(scenarioLines, 1);
}

// A basin never run has no results: Data > Results is not offered, and the report of degree
// days, precipitation and snow cover says that the simulation has none yet and how to make
// them, never what the database says of a missing table; so also after Run > Climate Change
// closed or aborted before a step. After a run both work as before.
TEST_F(LastRunTest, ResultsNotMadeYetAreNamedAsSuch)
{
    open(makeBasin("Rhone.mdb", "Rhone"));
    select(1);
    const QString noReport4 =
        "message: No results yet: The report \"Zone Degree Days, Observed Precipitation, Snow Covered Area (S)\" "
        "needs the results of a run, and this basin has none yet.\r\nRun simulation 'Rhone' first (Run > "
        "Simulation, Run > Forecast or Run > Climate Change), then try again.";
    const auto expectNoResults = [&] {
        EXPECT_FALSE(form->mnuDataOpt[7]->isEnabled());
        // Report 4 alone: the message, and no report file.
        boxes = {4};
        EXPECT_EQ(reportsSaid(), QStringList({"== chosen ----x-------", noReport4, "== reports", ""}));
        EXPECT_FALSE(QFile::exists(frmPrint::ReportPath()));
        // All: reports 1 to 3 are written and shown, report 4 says why it is not.
        boxes.clear();
        const QStringList all = reportsSaid();
        ASSERT_GE(all.size(), 3);
        EXPECT_EQ(all.mid(0, 3), QStringList({"== chosen -xxxx-------", noReport4, "== reports"}));
        EXPECT_FALSE(all.filter("Lapse Rate, Critical Temperature").isEmpty());
        EXPECT_EQ(all.filter("Zone Degree Days").size(), 1);  // the message's only
        EXPECT_TRUE(all.filter("database engine").isEmpty());
    };
    {
        SCOPED_TRACE("never run");
        expectNoResults();
        // Reached all the same, Data > Results names the cause and opens no view.
        ui.answer(mb::OK);
        form->mnuDataOpt_Click(7);
        ASSERT_EQ(ui.prompts().size(), 1u);
        EXPECT_EQ(ui.prompts()[0].title, "No results yet");
        EXPECT_EQ(ui.prompts()[0].prompt,
                  "Data > Results needs the results of a run, and this basin has none yet.\r\nRun simulation "
                  "'Rhone' first (Run > Simulation, Run > Forecast or Run > Climate Change), then try again.");
        EXPECT_FALSE(frmData::Instance().Loaded());
        ui.clear();
    }
    struct Case {
        const char* name;
        std::function<void(frmCtrlClim&)> script;
    } cases[] = {
        {"Run > Climate Change closed before a step", [](frmCtrlClim& run) { run.Unload(); }},
        {"Run > Climate Change aborted before a step", [](frmCtrlClim& run) { run.Command1[1]->click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        climateScript = c.script;
        emit form->mnuRun->aboutToShow();
        form->mnuRunClim->trigger();
        climateScript = nullptr;
        expectNoResults();
    }

    SCOPED_TRACE("after a run");
    ASSERT_NO_FATAL_FAILURE(runSimulation(0));
    ASSERT_TRUE(form->mnuDataOpt[7]->isEnabled());
    form->mnuDataOpt[7]->trigger();
    ASSERT_TRUE(frmData::Instance().Loaded());
    EXPECT_GT(frmData::Instance().grid->MaxRows(), 0);
    frmData::Instance().Command1[1]->click();
    ASSERT_FALSE(frmData::Instance().Loaded());
    EXPECT_TRUE(ui.prompts().empty());
    boxes = {4};
    const QStringList report4 = reportsSaid();
    EXPECT_EQ(report4.value(0), "== chosen ----x-------");
    EXPECT_EQ(report4.value(1), "== reports");
    EXPECT_GT(report4.filter("Zone Degree Days").size(), 0);
    boxes.clear();
    EXPECT_EQ(reportsSaid().value(0), "== chosen -xxxxxxx----");
}


// Only a completed run's results are offered. A run that stopped in its set-up (the basin lacks
// one day of zone 3), and climate step 1 cancelled at the initial-runoff question (then Abort,
// or the close box), leave rows that are no results: Data > Results is off, a click on the
// simulation's row leaves it off, the view and report 4 say that there are no results yet.
TEST_F(LastRunTest, OnlyACompletedRunsResultsAreOffered)
{
    const QString noResults = "not offered: message: No results yet";
    const QString noReport4 = "No results yet;";
    struct Case {
        const char* name;
        std::function<void()> stop;
    } cases[] = {
        {"a run stopped by a missing day",
         [this] {
             db::Database d = db::Database::Open(g::WorkDB);
             d.Execute("DELETE FROM PhysicalData WHERE Zone = 3 AND Date = ?", {Variant(DateSerial(2002, 12, 10))});
             d.Close();
             ui.acceptAll();
             emit form->mnuRun->aboutToShow();
             emit form->mnuRunSim->menu()->aboutToShow();
             form->mnuRunSimVar[1]->trigger();
             ui.acceptAll(false);
             QStringList titles;
             for (const Prompt& p : ui.prompts())
                 titles << p.title;
             EXPECT_TRUE(titles.contains("Run aborting, incomplete daily data")) << titles.join(", ").toStdString();
             closeResults();
             ui.clear();
         }},
        {"climate step 1 cancelled, then Abort",
         [this] {
             climateScript = [this](frmCtrlClim& run) {
                 run.CmboScenario->setCurrentIndex(run.CmboScenario->findText(scenario));
                 emit run.CmboScenario->activated(run.CmboScenario->currentIndex());
                 ui.answer(mb::Cancel);  // the initial-runoff question
                 ui.acceptAll();
                 run.Check1[0]->click();
                 ui.acceptAll(false);
                 QStringList titles;
                 for (const Prompt& p : ui.prompts())
                     titles << p.title;
                 EXPECT_TRUE(titles.contains("Warning, possible data problem")) << titles.join(", ").toStdString();
                 EXPECT_FALSE(form->mnuDataOpt[7]->isEnabled()) << "while the window is open";
                 ui.clear();
                 run.Command1[1]->click();  // Abort
             };
         }},
        {"climate step 1 cancelled, then the close box",
         [this] {
             climateScript = [this](frmCtrlClim& run) {
                 run.CmboScenario->setCurrentIndex(run.CmboScenario->findText(scenario));
                 emit run.CmboScenario->activated(run.CmboScenario->currentIndex());
                 ui.answer(mb::Cancel);
                 ui.acceptAll();
                 run.Check1[0]->click();
                 ui.acceptAll(false);
                 EXPECT_FALSE(form->mnuDataOpt[7]->isEnabled()) << "while the window is open";
                 ui.clear();
                 run.Unload();  // the close box
             };
         }},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(makeBasin(QString("Rhone%1.mdb").arg(i++), "Rhone"));
        select(1);
        ASSERT_NO_FATAL_FAILURE(runSimulation(0));
        ASSERT_EQ(resultsView(), "offered: Simulation: Rhone");
        c.stop();
        if (climateScript) {
            // Far from day 1's measured runoff: step 1's set-up asks whether to go on.
            form->State().SimGrid.setValue(1, simcol::InitialRunoff, "1000");
            emit form->mnuRun->aboutToShow();
            form->mnuRunClim->trigger();
            climateScript = nullptr;
            ui.clear();
        }
        EXPECT_EQ(resultsView(), noResults) << "right after";
        select(1);
        EXPECT_EQ(resultsView(), noResults) << "after a click on the row";
        EXPECT_EQ(report4(), noReport4);
        ui.answer(mb::No);  // not saved
    }
}

// The results are named after the run that made them. A basin saved after a run of Rhone and
// opened again offers them at once, under Rhone's name also with Alps chosen, and report 4 for
// Alps says whose they are instead of printing Alps over Rhone's rows. A deleted simulation's
// results go with it: one added under its name has none. A data edit answered Yes puts them out
// of date.
TEST_F(LastRunTest, ResultsAreNamedAfterTheRunThatMadeThem)
{
    const QString path = makeBasin("Rhone.mdb", "Rhone");
    ASSERT_NO_FATAL_FAILURE(addAlps(path));
    open(path);
    select(1);
    ASSERT_NO_FATAL_FAILURE(runSimulation(0));
    form->mnuFileItem[4]->trigger();  // Save
    ui.clear();
    open(path);
    {
        SCOPED_TRACE("opened again");
        EXPECT_TRUE(form->mnuDataOpt[7]->isEnabled()) << "at once";
        EXPECT_EQ(resultsView(), "offered: Simulation: Rhone");
        EXPECT_EQ(report4(), "Simulation: Rhone");
        select(2);
        EXPECT_EQ(resultsView(), "offered: Simulation: Rhone");
        boxes = {4};
        const QStringList said = reportsSaid();
        boxes.clear();
        EXPECT_TRUE(said.filter("Simulation: Alps").isEmpty()) << said.join('\n').toStdString();
        EXPECT_EQ(said.value(1),
                  "message: Missing data!: The report \"Zone Degree Days, Observed Precipitation, Snow Covered Area "
                  "(S)\" shows the results of a run of the current simulation, 'Alps', and this basin holds those "
                  "of simulation 'Rhone' (10/1/2002 to 9/30/2003).\r\nRun 'Alps' first, or choose 'Rhone'.");
    }
    {
        SCOPED_TRACE("the simulation run deleted, another added under its name");
        select(1);
        ui.answer(mb::Yes);
        form->Panel().DeleteSimulation(1);  // Edit > Delete: Rhone
        ui.clear();
        EXPECT_EQ(resultsView(), "not offered: message: Please select a simulation first.");
        acceptDefinition = true;
        ui.type("Rhone");
        ui.acceptAll();
        form->Panel().NewSimulation();
        ui.acceptAll(false);
        acceptDefinition = false;
        ui.clear();
        ASSERT_EQ(form->lblSimVisible->text(), "Rhone");
        EXPECT_EQ(resultsView(), "not offered: message: No results yet");
        EXPECT_EQ(report4(), "No results yet;");
    }
    {
        SCOPED_TRACE("a data edit answered Yes");
        ASSERT_NO_FATAL_FAILURE(runSimulation(0));
        EXPECT_EQ(resultsView(), "offered: Simulation: Rhone");
        form->mnuDataOptVar[0]->trigger();  // Data > Variables > Period of record
        frmData& view = frmData::Instance();
        ASSERT_TRUE(view.Loaded());
        QAbstractItemModel* m = view.grid->model();
        ASSERT_TRUE(m->setData(m->index(0, 1), "7.5", Qt::EditRole));
        ui.answer(mb::Yes);
        view.Command1[0]->click();
        ASSERT_FALSE(view.Loaded());
        ASSERT_EQ(ui.prompts().size(), 1u);
        EXPECT_EQ(ui.prompts()[0].title,
                  "Database changes disable all model output (plots, reports) that utilize computed values");
        ui.clear();
        EXPECT_EQ(resultsView(), "not offered: message: Results out of date");
        EXPECT_EQ(report4(), "Simulation: Rhone with **");
    }
    ui.answer(mb::No);
}

// A basin saved by a version that did not record whose run its results are: they are offered
// as the last run's, named by the days they cover, never under the current simulation's name.
TEST_F(LastRunTest, ResultsOfAnOlderBasinAreNamedAsTheLastRuns)
{
    const QString path = makeBasin("Rhone.mdb", "Rhone");
    ASSERT_NO_FATAL_FAILURE(addAlps(path));
    open(path);
    select(1);
    ASSERT_NO_FATAL_FAILURE(runSimulation(0));
    {
        db::Database d = db::Database::Open(g::WorkDB);
        d.Execute("DROP TABLE \"SimResults.Run\"");
        d.Close();
    }
    form->mnuFileItem[4]->trigger();  // Save
    ui.clear();
    open(path);
    select(2);
    EXPECT_EQ(resultsView(), "offered: Simulation: the last run's results, from 10/1/2002 to 9/30/2003");
    EXPECT_EQ(report4(), "Simulation: the last run's results, from 10/1/2002 to 9/30/2003");
    {
        // A change of the data puts them out of date, as any run's, also once saved and opened.
        SCOPED_TRACE("a zone's area changed");
        const QString copy = dir.filePath("Changed.mdb");
        ASSERT_TRUE(QFile::copy(path, copy));
        open(copy);
        select(2);
        form->vaSpread1->setFocus();
        form->vaSpread1->setCurrentIndex(form->vaSpread1->model()->index(0, 1));
        QTest::keyClick(form->vaSpread1, Qt::Key_Delete);
        const QStringList before = kept();
        EXPECT_EQ(before.value(1), "not offered: message: Results out of date");
        EXPECT_EQ(before.value(3), "Simulation: the last run's results, from 10/1/2002 to 9/30/2003 with **");
        ASSERT_NO_FATAL_FAILURE(saveAndOpen(copy));
        select(2);
        expectSame(before, kept());
        open(path);
        select(2);
    }
    {
        // They may be any simulation's: a simulation deleted takes them with it.
        SCOPED_TRACE("a simulation deleted");
        const QString copy = dir.filePath("Copy.mdb");
        ASSERT_TRUE(QFile::copy(path, copy));
        open(copy);
        select(2);
        ui.answer(mb::Yes);
        form->Panel().DeleteSimulation(2);
        ui.clear();
        select(1);
        EXPECT_EQ(resultsView(), "not offered: message: No results yet");
        ui.answer(mb::No);  // not saved
        open(path);
        select(2);
    }
    // Stopped set-up rows alone (no computed runoff) are no results.
    {
        db::Database d = db::Database::Open(g::WorkDB);
        d.Execute("UPDATE SimResults SET DailyQ = NULL");
        d.Close();
    }
    select(2);
    EXPECT_EQ(resultsView(), "not offered: message: No results yet");
}

// The record of whose results they are, or the results table, damaged in the file: nothing is
// offered, and the next run's results are recorded and offered again. A simulation may be
// named as the record was in earlier builds of this version ("ResultsRun"): it opens and runs.
TEST_F(LastRunTest, ADamagedResultsRecordOrTableOffersNothingUntilTheNextRun)
{
    const QString path = makeBasin("Rhone.mdb", "Rhone");
    open(path);
    select(1);
    ASSERT_NO_FATAL_FAILURE(runSimulation(0));
    const auto damageAndReopen = [&](std::initializer_list<const char*> sql) {
        {
            db::Database d = db::Database::Open(g::WorkDB);
            for (const char* statement : sql)
                d.Execute(statement);
            d.Close();
        }
        form->mnuFileItem[4]->trigger();  // Save
        ui.clear();
        open(path);
        select(1);
    };
    damageAndReopen({"DROP TABLE \"SimResults.Run\"", "CREATE TABLE \"SimResults.Run\" (Simulation TEXT)"});
    EXPECT_EQ(resultsView(), "not offered: message: No results yet");
    EXPECT_EQ(report4(), "No results yet;");
    ASSERT_NO_FATAL_FAILURE(runSimulation(0));
    EXPECT_EQ(resultsView(), "offered: Simulation: Rhone");

    damageAndReopen({"ALTER TABLE SimResults DROP COLUMN DailyQ"});
    EXPECT_EQ(resultsView(), "not offered: message: No results yet");
    EXPECT_EQ(report4(), "No results yet;");

    const QString named = dir.filePath("Named.mdb");
    test::MakeSyntheticBasin(named, 3, first, 365, "ResultsRun");
    ASSERT_TRUE(test::ListSyntheticSimulation(named, "ResultsRun"));
    open(named);
    select(1);
    ASSERT_NO_FATAL_FAILURE(runSimulation(0));
    EXPECT_EQ(resultsView(), "offered: Simulation: ResultsRun");
    db::Database d = db::Database::Open(g::WorkDB);
    EXPECT_GT(d.OpenRecordset("SELECT Count(*) FROM ResultsRun", db::RecordsetType::Snapshot).Value(0).toLong(), 0)
        << "the simulation's parameters were emptied";
}

// Data > Climate Change Scenario Definition needs a simulation: after the only one is deleted
// it is off, and back with a simulation chosen.
TEST_F(LastRunTest, ClimateScenarioDefinitionWaitsForASimulation)
{
    open(makeBasin("Rhone.mdb", "Rhone"));
    select(1);
    EXPECT_TRUE(form->mnuDataOpt[2]->isEnabled());
    ui.answer(mb::Yes);
    form->Panel().DeleteSimulation(1);  // Edit > Delete: Rhone, the only one
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].title, "Delete a simulation");
    ui.clear();
    ASSERT_EQ(form->State().SimGrid.MaxRows, 0);
    EXPECT_FALSE(form->mnuDataOpt[2]->isEnabled());
    ui.answer(mb::No);
}

// What each window accepted while a data view was open stays when the view is then cancelled:
// the view's Cancel puts back the values it changed itself, and only those. Every window then
// shows what the working copy holds.
class DataViewCancelTest : public LastRunTest {
protected:
    // Leaves the view with its edits dropped: by its Cancel (0), its close box (1) or File > Save
    // (2), the last two answering No to the question about the view's edits.
    void LeaveDroppingTheViewsEdits(frmData& view, int leave)
    {
        SCOPED_TRACE(leave == 0 ? "Cancel" : leave == 1 ? "close box, No" : "File > Save, No");
        if (leave == 0) {
            view.Command1[1]->click();
        } else {
            ui.answer(mb::No);  // "The data view has changes that are not recorded yet. ..." No drops them
            if (leave == 1)
                view.Window()->close();
            else
                form->mnuFileItem[4]->trigger();
            ASSERT_EQ(ui.prompts().size(), 1u);
            EXPECT_EQ(ui.prompts()[0].title, PendingEditsTitle);
            ui.clear();
        }
        ASSERT_FALSE(view.Loaded());
    }
    // The rows of a query, fields separated by commas and rows by semicolons.
    static QString rows(db::Database& d, const QString& sql)
    {
        QStringList out;
        db::Recordset rs = d.OpenRecordset(sql, db::RecordsetType::Snapshot);
        while (!rs.Eof()) {
            QStringList row;
            for (int f = 0; f < rs.FieldCount(); ++f)
                row << rs.Value(f).toString();
            out << row.join(',');
            rs.MoveNext();
        }
        return out.join(';');
    }
    // What the working copy holds of each window's change, and what the main window lists.
    QStringList stored()
    {
        db::Database d = db::Database::Open(g::WorkDB);
        QStringList out{"averages " + rows(d, "SELECT TavgN, PrecipN FROM BasinAverages WHERE Zone = 1"),
                        "scenario " + rows(d, "SELECT * FROM " + db::QuoteName(scenario))};
        QStringList listed, withoutTable;
        const GridModel& sims = form->State().SimGrid;
        for (int r = 1; r <= sims.MaxRows; ++r) {
            const QString name = sims.text(r, simcol::Name);
            listed << name;
            if (!d.TableExists(name))
                withoutTable << name;
            else
                out << name + " rows " + rows(d, "SELECT count(*) FROM " + db::QuoteName(name));
        }
        out << "listed " + listed.join(',') << "listed without a table: " + withoutTable.join(',');
        out << QString("Alps table %1").arg(d.TableExists("Alps") ? "kept" : "gone");
        out << QString("results out of date %1").arg(RunResultsOf(g::WorkDB).outOfDate);
        d.Close();
        return out;
    }
    QString firstRunoff()
    {
        db::Database d = db::Database::Open(g::WorkDB);
        const QString v = rows(d, "SELECT Runoff FROM PhysicalData WHERE Zone = 1 ORDER BY Date LIMIT 1");
        d.Close();
        return v;
    }
    // Data > Variables over the simulation's period, its first runoff typed over.
    frmData& viewWithAnEdit()
    {
        form->mnuDataOptVar[1]->trigger();
        frmData& view = frmData::Instance();
        EXPECT_TRUE(view.Loaded());
        QAbstractItemModel* m = view.grid->model();
        EXPECT_TRUE(m->setData(m->index(0, 1), "123.5", Qt::EditRole));
        EXPECT_EQ(firstRunoff(), "123.5");
        return view;
    }
};

TEST_F(DataViewCancelTest, WhatAnotherWindowAcceptedStays)
{
    const auto savedAverages = openers().LongTermAverages;
    const auto savedScenario = openers().ClimateScenario;
    openers().LongTermAverages = [] {
        frmLongTermAvg w;
        w.Load();
        w.Command1_Click(3);  // Recalculate
        w.Command1_Click(0);  // Accept
    };
    openers().ClimateScenario = [&] {
        frmCC w;
        w.Show(false);
        ASSERT_TRUE(w.Loaded());
        w.vaSpread1->model()->setData(w.vaSpread1->model()->index(0, 4), "3", Qt::EditRole);  // factor
        w.Command1_Click(1);  // Done
    };
    struct Change {
        const char* name;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"long-term averages recalculated, Accept", [&] { form->mnuToolsItm[0]->trigger(); }},
        {"Edit Simulation: another initial runoff, Accept", [&] {
             definitionScript = [](SimOptions& sim) { sim.mtxt[4]->SetText("3.5"); };
             form->Command1[2]->click();
             definitionScript = nullptr;
         }},
        {"Add Simulation 'Second', Accept", [&] {
             acceptDefinition = true;
             ui.type("Second");
             form->Panel().NewSimulation();
             acceptDefinition = false;
             select(1);
         }},
        {"simulation 'Alps' deleted", [&] {
             select(2);
             ui.answer(mb::Yes);
             form->Panel().DeleteSimulation(2);
             select(1);
         }},
        {"a scenario's factor changed, Done", [&] { form->mnuDataOpt[2]->trigger(); }},
    };
    int i = 0;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        const QString path = makeBasin(QString("Rhone%1.mdb").arg(i++), "Rhone");
        ASSERT_NO_FATAL_FAILURE(addAlps(path));
        if (g::SavePending)
            ui.answer(mb::No);  // the previous case's basin not saved
        open(path);
        {
            // A marker the recalculation replaces.
            db::Database d = db::Database::Open(g::WorkDB);
            d.Execute("UPDATE BasinAverages SET TavgN = 99 WHERE Zone = 1");
            d.Close();
        }
        select(1);
        ASSERT_NO_FATAL_FAILURE(runSimulation(0));
        const QString runoff = firstRunoff();
        frmData& view = viewWithAnEdit();
        ASSERT_TRUE(view.Loaded());
        const QStringList before = stored();
        ui.acceptAll();
        c.make();
        ui.acceptAll(false);
        ui.clear();
        const QStringList accepted = stored();
        ASSERT_NE(before, accepted);
        // The view's edit dropped by its Cancel, by its close box, or at File > Save.
        const int leave = (i - 1) % 3;
        ASSERT_NO_FATAL_FAILURE(LeaveDroppingTheViewsEdits(view, leave));
        EXPECT_TRUE(ui.prompts().empty());
        EXPECT_EQ(stored().join('\n').toStdString(), accepted.join('\n').toStdString());
        EXPECT_TRUE(stored().contains("listed without a table: "));
        EXPECT_EQ(firstRunoff(), runoff);  // the view's own edit taken back
        EXPECT_EQ(g::SavePending, leave != 2);
        ui.clear();
    }
    openers().LongTermAverages = savedAverages;
    openers().ClimateScenario = savedScenario;
}

// A run made while a data view is open keeps its results when the view is cancelled; they are
// out of date when the view's Cancel takes back values the run read.
TEST_F(DataViewCancelTest, ARunMadeWhileAViewIsOpenKeepsItsResults)
{
    struct Case {
        const char* name;
        bool edit;
        const char* results;  // Data > Results after the view's Cancel
    };
    const Case cases[] = {
        {"no value changed in the view", false, "offered: Simulation: Rhone"},
        {"a value the run read taken back", true, "not offered: message: Results out of date"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeBasin(QString("Rhone%1.mdb").arg(i++), "Rhone");
        if (g::SavePending)
            ui.answer(mb::No);
        open(path);
        select(1);
        const QString runoff = firstRunoff();
        frmData* view = nullptr;
        if (c.edit) {
            view = &viewWithAnEdit();
        } else {
            form->mnuDataOptVar[1]->trigger();
            view = &frmData::Instance();
        }
        ASSERT_TRUE(view->Loaded());
        ASSERT_NO_FATAL_FAILURE(runSimulation(0));
        ASSERT_TRUE(view->Loaded());
        view->Command1[1]->click();  // Cancel
        ASSERT_FALSE(view->Loaded());
        EXPECT_EQ(firstRunoff(), runoff);
        EXPECT_EQ(resultsView(), c.results);
        const QStringList before = kept();
        ASSERT_NO_FATAL_FAILURE(saveAndOpen(path));
        expectSame(before, kept());
    }
}

// The long-term averages window's Recalculate, then Cancel or its close box: the averages are as
// they were, and so is everything said of the last run, before and after Save and Open.
TEST_F(LastRunTest, LongTermAveragesRecalculatedThenCancelledLeaveTheLastRunAsItWas)
{
    const auto savedAverages = openers().LongTermAverages;
    bool closeBox = false;
    openers().LongTermAverages = [&] {
        frmLongTermAvg w;
        w.Load();
        w.Command1_Click(3);  // Recalculate
        if (closeBox)
            w.Unload();
        else
            w.Command1_Click(1);  // Cancel
    };
    int i = 0;
    for (bool box : {false, true}) {
        SCOPED_TRACE(box ? "close box" : "Cancel");
        closeBox = box;
        const QString path = makeBasin(QString("Rhone%1.mdb").arg(i++), "Rhone");
        if (g::SavePending)
            ui.answer(mb::No);
        open(path);
        select(1);
        ASSERT_NO_FATAL_FAILURE(runSimulation(0));
        const QStringList before = kept();
        const QString chosen = reportsSaid().value(0);
        ASSERT_EQ(before.value(1), "offered: Simulation: Rhone");
        ui.acceptAll();
        form->mnuToolsItm[0]->trigger();
        ui.acceptAll(false);
        ui.clear();
        EXPECT_FALSE(g::ChangedSinceRun);
        expectSame(before, kept());
        EXPECT_EQ(reportsSaid().value(0), chosen);
        ASSERT_NO_FATAL_FAILURE(saveAndOpen(path));
        expectSame(before, kept());
    }
    openers().LongTermAverages = savedAverages;
}

// The simulation's scenarios as a basin file holds them: each index row (name, winter end,
// comments), then each scenario table's rows.
QString scenariosIn(const QString& path)
{
    db::Database d = db::Database::Open(path);
    QStringList out;
    QStringList names;
    {
        db::Recordset rs = d.OpenRecordset("SELECT ScenarioFile, WinterEndDate, Comments FROM ClimateScenarioIndex "
                                           "WHERE SimulationFile = 'Rhone' ORDER BY _rowid_");
        for (; !rs.Eof(); rs.MoveNext()) {
            names << rs.Value(0).toString();
            out << rs.Value(0).toString() + " | " + Format(rs.Value(1), "mm/dd/yyyy") + " | " + rs.Value(2).toString();
        }
    }
    for (const QString& name : names) {
        if (!d.TableExists(name))
            continue;
        for (const climate::ScenarioRow& row : climate::LoadScenarioRows(d, name)) {
            QStringList cells;
            for (const Variant& v : row)
                cells << (v.isNull() ? QStringLiteral("Null") : CStr(v));
            out << name + ": " + cells.join(' ');
        }
    }
    d.Close();
    return out.join('\n');
}

// What the scenario window wrote stays in the working copy however the window is left: Done,
// Cancel and the close box leave it an unsaved change of the basin, which File > Open of
// another basin asks about, and Yes puts it into the basin's file. The factor of a "Normalize"
// row set back to 0 as its action cell is left is such a change too. A window that wrote
// nothing leaves nothing to ask about.
TEST_F(LastRunTest, WhatTheScenarioWindowWroteIsAskedAboutAtOpenHoweverTheWindowIsLeft)
{
    const auto savedScenario = openers().ClimateScenario;
    enum Leave { Done, Cancel, CloseBox };
    const auto typeCell = [](frmCC& w, int row, int col, const QString& text) {
        QAbstractItemModel* m = w.vaSpread1->model();
        ASSERT_TRUE(m->setData(m->index(row - 1, col - 1), text, Qt::EditRole));
    };
    const auto leave = [](QWidget* box) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &out);
    };
    struct Case {
        const char* name;
        std::function<void(frmCC&)> edit;
        Leave how;
        bool changed;  // the working copy's scenarios differ from the file's
    };
    const Case cases[] = {
        {"a factor typed, Done", [&](frmCC& w) { typeCell(w, 1, 5, "3"); }, Done, true},
        {"a factor typed, Cancel", [&](frmCC& w) { typeCell(w, 1, 5, "3"); }, Cancel, true},
        {"a factor typed, close box", [&](frmCC& w) { typeCell(w, 1, 5, "3"); }, CloseBox, true},
        {"the winter end date typed and left, Cancel",
         [&](frmCC& w) {
             w.MaskEdBox2->setText("02/28/2003");
             leave(w.MaskEdBox2);
         },
         Cancel, true},
        {"comments typed, close box", [&](frmCC& w) { QTest::keyClicks(w.txtComments, ", drier"); }, CloseBox, true},
        {"a scenario made with New, Cancel",
         [&](frmCC& w) {
             ui.type("Cold");
             w.Command2[1]->click();
         },
         Cancel, true},
        {"a Normalize row's factor set back to 0 as its action cell is left, Cancel",
         [&](frmCC& w) {
             QAbstractItemModel* m = w.vaSpread1->model();
             w.vaSpread1->setCurrentIndex(m->index(1, 3));
             w.vaSpread1->setCurrentIndex(m->index(2, 1));
             EXPECT_EQ(w.GridCells().text(2, 5).toDouble(), 0.0);
         },
         Cancel, true},
        {"the winter end date left as it was, Cancel", [&](frmCC& w) { leave(w.MaskEdBox2); }, Cancel, false},
        {"nothing done, close box", [](frmCC&) {}, CloseBox, false},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString a = makeBasin(QString("A%1.mdb").arg(i), "Rhone");
        const QString b = makeBasin(QString("B%1.mdb").arg(i++), "Rhone");
        {
            // A second row as the window leaves one for "Normalize" with a factor typed after it.
            db::Database d = db::Database::Open(a);
            d.Execute("INSERT INTO " + db::QuoteName(scenario) + " VALUES (2, ?, ?, 4, 3, 0)",
                      {Variant(first), Variant(Date(first.serial + 364))});
            d.Close();
        }
        open(a);
        select(1);
        ASSERT_FALSE(g::SavePending);
        openers().ClimateScenario = [&] {
            frmCC w;
            w.Show(false);
            ASSERT_TRUE(w.Loaded());
            c.edit(w);
            if (c.how == CloseBox)
                w.Window()->close();
            else
                w.Command1[c.how == Done ? 1 : 0]->click();
            EXPECT_FALSE(w.Loaded());
        };
        form->mnuDataOpt[2]->trigger();
        const QString working = scenariosIn(g::WorkDB), saved = scenariosIn(a);
        EXPECT_EQ(working != saved, c.changed) << working.toStdString();
        ui.clear();
        ui.answer(mb::Yes).chooseFile(b);
        form->mnuFileItem[1]->trigger();
        ASSERT_FALSE(ui.prompts().empty());
        const Prompt& asked = ui.prompts()[0];
        if (c.changed) {
            EXPECT_EQ(asked.kind, Prompt::Kind::MsgBox);
            EXPECT_EQ(asked.prompt.toStdString(), ("Save changes to " + a).toStdString());
            EXPECT_EQ(asked.title.toStdString(), "Save Data?");
            EXPECT_EQ(asked.buttons, mb::YesNoCancel);
            EXPECT_EQ(scenariosIn(a).toStdString(), working.toStdString()) << "Yes saved the change";
        } else {
            EXPECT_EQ(asked.kind, Prompt::Kind::FileDialog) << asked.prompt.toStdString();
            EXPECT_EQ(scenariosIn(a).toStdString(), saved.toStdString());
        }
        EXPECT_EQ(g::BasinDB.toStdString(), b.toStdString());
        ui.clear();
    }
    openers().ClimateScenario = savedScenario;
}

// File > Open makes the averages table whole (twelve rows a zone). Where that replaces means
// the basin's file held, the basin opened is not the file's: the last run is out of date and
// File > Open of another basin asks to save it. A table made anew, or filled with its zeros
// where it held no means, is no change: the results stay offered and nothing is asked.
// Each case is a ctest entry of its own.
constexpr int OpenThatReplacesCases = 5;
class OpenThatReplacesTheBasinsAverages : public LastRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(OpenThatReplacesTheBasinsAverages, SaysSo)
{
    struct Case {
        const char* name;
        std::vector<const char*> edits;  // made to the file after the run was saved
        bool changed;
    };
    const Case cases[] = {
        {"zone 10's rows gone, zone 1's January means computed",
         {"UPDATE BasinAverages SET TMaxN = 5.5, TMinN = -3.25, TAvgN = 1.125, PrecipN = 2 "
          "WHERE Zone = 1 AND Month = 'Jan'",
          "DELETE FROM BasinAverages WHERE Zone = 10"},
         true},
        {"zone 10's rows gone, only a precipitation mean computed",
         {"UPDATE BasinAverages SET PrecipN = 0.75 WHERE Zone = 3 AND Month = 'Jul'",
          "DELETE FROM BasinAverages WHERE Zone = 10"},
         true},
        {"zone 10's rows gone, the rest zeros", {"DELETE FROM BasinAverages WHERE Zone = 10"}, false},
        {"zone 10's rows gone, the rest empty",
         {"UPDATE BasinAverages SET TMaxN = NULL, TMinN = NULL, TAvgN = NULL, PrecipN = NULL",
          "DELETE FROM BasinAverages WHERE Zone = 10"},
         false},
        {"the table gone", {"DROP TABLE BasinAverages"}, false},
    };
    static_assert(sizeof(cases) / sizeof(cases[0]) == OpenThatReplacesCases);
    {
        const Case& c = cases[GetParam()];
        SCOPED_TRACE(c.name);
        const QString path = makeBasin(QString("Rhone%1.mdb").arg(GetParam()), "Rhone");
        const QString other = makeBasin(QString("Other%1.mdb").arg(GetParam()), "Rhone");
        open(path);
        select(1);
        ASSERT_NO_FATAL_FAILURE(runSimulation(0));
        ASSERT_NO_FATAL_FAILURE(saveAndOpen(path));
        ASSERT_EQ(resultsView(), "offered: Simulation: Rhone");
        {
            db::Database d = db::Database::Open(path);
            for (const char* sql : c.edits)
                d.Execute(sql);
            d.Close();
        }
        open(path);
        select(1);
        EXPECT_EQ(resultsView().toStdString(),
                  c.changed ? "not offered: message: Results out of date" : "offered: Simulation: Rhone");
        EXPECT_EQ(report4().toStdString(), c.changed ? "Simulation: Rhone with **" : "Simulation: Rhone");
        EXPECT_EQ(g::SavePending, c.changed);
        ui.clear();
        ui.answer(mb::No).chooseFile(other);
        form->mnuFileItem[1]->trigger();
        ASSERT_FALSE(ui.prompts().empty());
        if (c.changed) {
            EXPECT_EQ(ui.prompts()[0].prompt.toStdString(), ("Save changes to " + path).toStdString());
            EXPECT_EQ(ui.prompts()[0].title.toStdString(), "Save Data?");
        } else {
            EXPECT_EQ(ui.prompts()[0].kind, Prompt::Kind::FileDialog) << ui.prompts()[0].prompt.toStdString();
        }
        EXPECT_EQ(g::BasinDB.toStdString(), other.toStdString());
        ui.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(LastRunTest, OpenThatReplacesTheBasinsAverages, ::testing::Range(0, OpenThatReplacesCases));

// The months the reports print: each page's month line, in file order.
QStringList pagesOf(const QStringList& said)
{
    static const QStringList names{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QStringList out;
    for (const QString& line : said) {
        const QStringList words = line.simplified().split(' ', Qt::SkipEmptyParts);
        if (!words.isEmpty() && std::all_of(words.begin(), words.end(), [&](const QString& w) { return names.contains(w); }))
            out << words.join(' ');
    }
    return out;
}

// After a six-step climate-change run, every kind of change puts the results out of date the
// same way: reports 1 to 4 print the same pages over the simulation's whole period (as the plots
// of the basin's data show it), report 4 with its degree days as "**", and so once saved and
// opened again.
TEST_F(LastRunTest, EveryKindOfChangeAfterAClimateRunGivesTheReportsOnePeriod)
{
    const auto savedAverages = openers().LongTermAverages;
    const auto savedScenario = openers().ClimateScenario;
    const auto savedTimeLag = openers().TimeLag;
    openers().LongTermAverages = [] {
        frmLongTermAvg w;
        w.Load();
        w.Command1_Click(0);  // Accept
    };
    openers().ClimateScenario = [] {
        frmCC w;
        w.Show(false);
        ASSERT_TRUE(w.Loaded());
        w.vaSpread1->model()->setData(w.vaSpread1->model()->index(0, 4), "3", Qt::EditRole);  // factor
        w.Command1_Click(1);  // Done
    };
    openers().TimeLag = [] {
        frmTimeLagDist w;
        w.Load();
        w.Text1[0]->setText("2");
        w.Text1_LostFocus(0);
        w.Text1[1]->setText("0.6");
        w.Text1_LostFocus(1);
        w.Text1[2]->setText("0.4");
        w.Text1_LostFocus(2);
        w.Command1_Click(0);  // Accept
        ASSERT_FALSE(w.Loaded());
    };
    struct Change {
        const char* name;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"zone 1's area deleted in the zone grid", [&] {
             form->vaSpread1->setFocus();
             form->vaSpread1->setCurrentIndex(form->vaSpread1->model()->index(0, 1));
             QTest::keyClick(form->vaSpread1, Qt::Key_Delete);
         }},
        {"the scenario's row changed, Done", [&] { form->mnuDataOpt[2]->trigger(); }},
        {"Edit Simulation: another initial runoff, Accept", [&] {
             definitionScript = [](SimOptions& sim) { sim.mtxt[4]->SetText("3.5"); };
             form->Command1[2]->click();
             definitionScript = nullptr;
         }},
        {"a custom time lag accepted", [&] { form->mnuToolsItm[4]->trigger(); }},
        {"the reference elevation typed into", [&] {
             form->Text[2]->setFocus();
             QTest::keyClick(form->Text[2], Qt::Key_End);
             QTest::keyClicks(form->Text[2], "5");
         }},
        {"long-term averages accepted", [&] { form->mnuToolsItm[0]->trigger(); }},
        {"a data view's edit recorded", [&] { recordAParameterEdit(); }},
    };
    QStringList first;
    int i = 0;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        g::TimeLagDist = {};
        const QString path = makeBasin(QString("Rhone%1.mdb").arg(i++), "Rhone");
        open(path);
        select(1);
        ASSERT_NO_FATAL_FAILURE(runClimate());
        ui.acceptAll();
        c.make();
        ui.acceptAll(false);
        ui.clear();
        ASSERT_EQ(resultsView(), "not offered: message: Results out of date");
        boxes = {1, 2, 3, 4};
        const QStringList said = reportsSaid();
        const QStringList pages = pagesOf(said);
        ASSERT_FALSE(pages.isEmpty()) << said.mid(0, 30).join('\n').toStdString();
        EXPECT_TRUE(pages.first().startsWith("Oct")) << pages.join(" | ").toStdString();
        EXPECT_TRUE(pages.last().endsWith("Sep")) << pages.join(" | ").toStdString();
        EXPECT_FALSE(said.filter("**").isEmpty());
        if (first.isEmpty())
            first = pages;
        else
            EXPECT_EQ(pages.join(" | ").toStdString(), first.join(" | ").toStdString());
        ASSERT_NO_FATAL_FAILURE(saveAndOpen(path));
        select(1);
        EXPECT_EQ(pagesOf(reportsSaid()).join(" | ").toStdString(), pages.join(" | ").toStdString())
            << "saved and opened";
        boxes.clear();
    }
    g::TimeLagDist = {};
    openers().LongTermAverages = savedAverages;
    openers().ClimateScenario = savedScenario;
    openers().TimeLag = savedTimeLag;
}

// The record of the last run in a saved basin, edited by another program so that it no longer
// fits the basin, is not believed at File > Open: the user is told why, the results are out of
// date (Data > Results not offered and saying why, report 4's degree days "**", the reports of
// results withheld), and nothing of the record that does not fit is shown: no step that is no
// step of a run, no scenario or simulation the basin does not hold, no period but the
// simulation's. The same once saved and opened again. A record as the run left it is read as it
// stands.
// One test a record, each on a basin run and saved anew, so that each stays within a test's time
// on a slow build and the records are tried side by side.
class MisfitRecordTest : public LastRunTest, public ::testing::WithParamInterface<int> {
public:
    static constexpr int Records = 48;  // the records below
};

TEST_P(MisfitRecordTest, IsNotBelievedAtOpen)
{
    const QString saved = makeBasin("Rhone.mdb", "Rhone");
    open(saved);
    select(1);
    ASSERT_NO_FATAL_FAILURE(runSimulation(0));
    form->mnuFileItem[4]->trigger();  // Save
    ui.clear();
    const QString record = "UPDATE \"SimResults.Run\" SET ";
    const auto day = [](int y, int m, int d) { return QString::number(DateSerial(y, m, d).serial); };
    // What another program may write where the program keeps the reason a record did not fit.
    const QString forged = QString(20000, 'x');
    const QString storedElsewhere =
        "Data > Results shows the results of a run, and the record this basin keeps of that run was put in place of "
        "one that did not fit the basin when the basin was opened before.\r\nRun the simulation again, then try again.";
    // The results table as another program may make it, its fields without types.
    QStringList names;
    for (const db::FieldDef& f : schema::SimResultsFields())
        names << f.name;
    const QString untypedFields = names.join(", ");
    struct Case {
        const char* name;
        std::vector<QString> edits;  // made in the saved file
        const char* why;             // what the record does not fit; nullptr: it fits
        const char* report4;         // report 4's "Simulation:" line
        QString outOfDate = {};      // nothing said at Open, and Data > Results says this
        bool recorded = true;        // the file keeps a record (a table) of the run
    };
    std::vector<Case> cases = {
        {"as the run left it", {}, nullptr, "Simulation: Rhone"},
        {"as the run left it, the simulation's dates written as texts by another program",
         {"UPDATE SimulationIndex SET SimStartDate = '10/01/2002', SimEndDate = '09/30/2003'"}, nullptr,
         "Simulation: Rhone"},
        {"climate step 99", {record + "ClimateStep = 99"},
         "it names climate-change step 99, and the steps of a run are 1 to 6 (0 for a run without climate change)",
         "Simulation: Rhone with **"},
        {"climate step -3", {record + "ClimateStep = -3"},
         "it names climate-change step -3, and the steps of a run are 1 to 6 (0 for a run without climate change)",
         "Simulation: Rhone with **"},
        {"climate step 2 with no climate run going on", {record + "ClimateStep = 2, Scenario = 'Warm2'"},
         "it names climate-change step 2, and no climate-change run is going on (a run's results are kept once it "
         "completed step 6)",
         "Simulation: Rhone with **"},
        {"climate step 6 of a scenario the basin does not hold",
         {record + "ClimateStep = 6, Scenario = 'Nope', PeriodStart = " + day(2003, 4, 1)},
         "it names scenario 'Nope', which this basin does not hold", "Simulation: Rhone with **"},
        {"climate step 6 of another simulation's scenario",
         {record + "ClimateStep = 6, Scenario = 'Warm2', PeriodStart = " + day(2003, 4, 1),
          "UPDATE ClimateScenarioIndex SET SimulationFile = 'Alps'"},
         "it names scenario 'Warm2', which is a scenario of simulation 'Alps', not of 'Rhone'",
         "Simulation: Rhone with **"},
        {"climate step 6 over the simulation's whole period", {record + "ClimateStep = 6, Scenario = 'Warm2'"},
         "its climate-change step 6 of simulation 'Rhone' covered 10/1/2002 to 9/30/2003, and that step runs from the "
         "day after the winter's end to the end of the simulation's period, 9/30/2003",
         "Simulation: Rhone with **"},
        {"results cut short", {"DELETE FROM SimResults WHERE Date > " + day(2003, 3, 20)},
         "its results of zone 1 hold 171 days, from 10/1/2002 to 3/20/2003, where a run of simulation 'Rhone' makes "
         "one for each day of its period that both the daily data and its parameters hold: 365 days, from 10/1/2002 "
         "to 9/30/2003; the first day that differs is 3/21/2003, which a run makes and they lack",
         "Simulation: Rhone with **"},
        // Whatever the record says, or where there is none: results not named are offered under the
        // current simulation, and checked as its run's.
        {"a record with no name, its results cut short",
         {record + "Simulation = ''", "DELETE FROM SimResults WHERE Date > " + day(2003, 3, 20)},
         "its results of zone 1 hold 171 days, from 10/1/2002 to 3/20/2003, where a run of the current simulation, "
         "'Rhone', makes one for each day of its period that both the daily data and its parameters hold: 365 days, "
         "from 10/1/2002 to 9/30/2003; the first day that differs is 3/21/2003, which a run makes and they lack",
         "Simulation: the last run's results, from 10/1/2002 to 3/20/2003 with **"},
        {"no record, results that lack a zone",
         {"DROP TABLE \"SimResults.Run\"", "DELETE FROM SimResults WHERE Zone = 3"}, "its results hold no day of zone 3",
         "Simulation: the last run's results, from 10/1/2002 to 9/30/2003 with **", {}, false},
        {"a record that is a view, its results cut short",
         {"DROP TABLE \"SimResults.Run\"",
          "CREATE VIEW \"SimResults.Run\" AS SELECT 'Rhone' AS Simulation, " + day(2002, 10, 1) + " AS PeriodStart, " +
              day(2003, 9, 30) + " AS PeriodEnd, 0 AS ClimateStep, -1 AS Completed",
          "DELETE FROM SimResults WHERE Date > " + day(2003, 3, 20)},
         "its results of zone 1 hold 171 days, from 10/1/2002 to 3/20/2003, where a run of the current simulation, "
         "'Rhone', makes one for each day of its period that both the daily data and its parameters hold: 365 days, "
         "from 10/1/2002 to 9/30/2003; the first day that differs is 3/21/2003, which a run makes and they lack",
         "Simulation: the last run's results, from 10/1/2002 to 3/20/2003 with **", {}, false},
        // Each zone's days as a set: as many days, the same ends and the same sum are not the same days.
        {"two days moved onto days the daily data lack",
         {"DELETE FROM PhysicalData WHERE Date IN (" + day(2003, 6, 1) + ", " + day(2003, 6, 2) + ")",
          "DELETE FROM SimResults WHERE Date IN (" + day(2003, 6, 1) + ", " + day(2003, 6, 2) + ")",
          "UPDATE SimResults SET Date = " + day(2003, 6, 1) + " WHERE Zone = 6 AND Date = " + day(2003, 5, 31),
          "UPDATE SimResults SET Date = " + day(2003, 6, 2) + " WHERE Zone = 6 AND Date = " + day(2003, 6, 3)},
         "its results of zone 6 hold 363 days, as many as a run of simulation 'Rhone' makes, and not the same: the "
         "first day that differs is 5/31/2003, which a run makes and they lack",
         "Simulation: Rhone with **"},
        {"two days stored with a fraction",
         {"UPDATE SimResults SET Date = Date + 0.5 WHERE Zone = 6 AND Date = " + day(2003, 1, 10),
          "UPDATE SimResults SET Date = Date - 0.5 WHERE Zone = 6 AND Date = " + day(2003, 1, 12)},
         "its results of zone 6 hold 365 days, as many as a run of simulation 'Rhone' makes, and not the same: the "
         "first day that differs is 1/10/2003, which they hold as 37631.5, not as a whole day",
         "Simulation: Rhone with **"},
        {"two days stored with a fraction, the results without their index (an older file)",
         {"DROP INDEX " + db::QuoteName(schema::SimResultsIndex),
          "UPDATE SimResults SET Date = Date + 0.5 WHERE Zone = 6 AND Date = " + day(2003, 1, 10),
          "UPDATE SimResults SET Date = Date - 0.5 WHERE Zone = 6 AND Date = " + day(2003, 1, 12)},
         "its results of zone 6 hold 365 days, as many as a run of simulation 'Rhone' makes, and not the same: the "
         "first day that differs is 1/10/2003, which they hold as 37631.5, not as a whole day",
         "Simulation: Rhone with **"},
        {"a parameter day deleted after the run", {"DELETE FROM Rhone WHERE Date = " + day(2003, 1, 15)},
         "its results of zone 1 hold 365 days, from 10/1/2002 to 9/30/2003, where a run of simulation 'Rhone' makes "
         "one for each day of its period that both the daily data and its parameters hold: 364 days, from 10/1/2002 "
         "to 9/30/2003; the first day that differs is 1/15/2003, which they hold and the simulation's parameters lack",
         "Simulation: Rhone with **"},
        {"results that lack a zone", {"DELETE FROM SimResults WHERE Zone = 4"}, "its results hold no day of zone 4",
         "Simulation: Rhone with **"},
        {"a day stored as bytes", {"UPDATE SimResults SET Date = X'00' WHERE Zone = 6 AND Date = " + day(2003, 1, 10)},
         "its results of zone 6 hold the bytes X'00' as a date, which is no day", "Simulation: Rhone with **"},
        {"a day far beyond any calendar", {"UPDATE SimResults SET Date = 1e300 WHERE Zone = 6 AND Date = " + day(2003, 1, 10)},
         "its results of zone 6 hold 1e+300 as a date, which is no day", "Simulation: Rhone with **"},
        {"a zone stored as a text in a table without types",
         {"ALTER TABLE SimResults RENAME TO Typed", "CREATE TABLE SimResults (" + untypedFields + ")",
          "INSERT INTO SimResults SELECT * FROM Typed", "DROP TABLE Typed",
          "UPDATE SimResults SET Zone = '1' WHERE Zone = 1 AND Date = " + day(2003, 1, 10)},
         "its results hold the text '1' as a zone, and the zones of this basin are the numbers 1 to 10",
         "Simulation: Rhone with **"},
        {"rows deleted behind the results' index",
         {"PRAGMA writable_schema = ON; UPDATE sqlite_schema SET tbl_name = 'PhysicalData', sql = replace(sql, 'ON "
          "SimResults', 'ON PhysicalData') WHERE name = '" + schema::SimResultsIndex + "'",
          "DELETE FROM SimResults WHERE Zone = 3 AND Date > " + day(2003, 3, 20),
          "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET tbl_name = 'SimResults', sql = replace(sql, 'ON "
          "PhysicalData', 'ON SimResults') WHERE name = '" + schema::SimResultsIndex + "'"},
         "its results table holds 3456 rows, and its index by zone and date 3650", "Simulation: Rhone with **"},
        {"results of a zone the basin does not have",
         {"INSERT INTO SimResults SELECT * FROM SimResults WHERE Zone = 10 AND Date = " + day(2003, 1, 1),
          "UPDATE SimResults SET Zone = 11, Date = " + day(2003, 10, 1) +
              " WHERE rowid = (SELECT Max(rowid) FROM SimResults)"},
         "its results hold zone 11, and the zones of this basin are 1 to 10", "Simulation: Rhone with **"},
        {"results reaching past the period",
         {"INSERT INTO SimResults SELECT * FROM SimResults WHERE Zone = 3 AND Date = " + day(2003, 9, 30),
          "UPDATE SimResults SET Date = " + day(2003, 10, 1) + " WHERE rowid = (SELECT Max(rowid) FROM SimResults)"},
         "its results of zone 3 run from 10/1/2002 to 10/1/2003, and a run of simulation 'Rhone' makes days of its "
         "period only, 10/1/2002 to 9/30/2003",
         "Simulation: Rhone with **"},
        // Each way a zone's dates may not be the days of a run is told naming the day.
        {"a result without a date", {"UPDATE SimResults SET Date = NULL WHERE Zone = 6 AND Date = " + day(2003, 1, 10)},
         "its results of zone 6 hold a result without a date", "Simulation: Rhone with **"},
        {"a fraction on the last day",
         {"UPDATE SimResults SET Date = Date + 0.5 WHERE Zone = 6 AND Date = " + day(2003, 9, 30)},
         "its results of zone 6 hold 365 days, as many as a run of simulation 'Rhone' makes, and not the same: the "
         "first day that differs is 9/30/2003, which they hold as 37894.5, not as a whole day",
         "Simulation: Rhone with **"},
        {"a fraction before the first day",
         {"UPDATE SimResults SET Date = Date - 0.5 WHERE Zone = 6 AND Date = " + day(2002, 10, 1)},
         "its results of zone 6 run from 9/30/2002 (held as 37529.5, not as a whole day) to 9/30/2003, and a run of "
         "simulation 'Rhone' makes days of its period only, 10/1/2002 to 9/30/2003",
         "Simulation: Rhone with **"},
        {"results holding a day twice",
         {"INSERT INTO SimResults SELECT * FROM SimResults WHERE Zone = 2 AND Date = " + day(2003, 5, 5)},
         "its results hold a day of zone 2 more than once", "Simulation: Rhone with **"},
        {"results ending a day after the record's period", {record + "PeriodEnd = " + day(2003, 9, 29)},
         "its run of simulation 'Rhone' covered 10/1/2002 to 9/29/2003, and a run of that simulation covers its whole "
         "period, 10/1/2002 to 9/30/2003",
         "Simulation: Rhone with **"},
        {"a day the daily data lack in every zone, as the run left it",
         {"DELETE FROM PhysicalData WHERE Date = " + day(2003, 6, 1), "DELETE FROM SimResults WHERE Date = " + day(2003, 6, 1)},
         nullptr, "Simulation: Rhone"},
        {"a reason written where the program keeps one, the results said current", {record + "Unfit = '" + forged + "'"},
         "it says that it stands in for a record that did not fit the basin, and yet that its results are current",
         "Simulation: Rhone with **"},
        {"a reason written where the program keeps one, the results out of date",
         {record + "Unfit = '" + forged + "', Valid = 0, Changed = -1"}, nullptr, "Simulation: Rhone with **",
         storedElsewhere},
        {"two rows, the second out of date",
         {"INSERT INTO \"SimResults.Run\" SELECT * FROM \"SimResults.Run\"",
          "UPDATE \"SimResults.Run\" SET Changed = -1 WHERE rowid = (SELECT Max(rowid) FROM \"SimResults.Run\")"},
         "it holds 2 rows, and it is kept of one run", "Simulation: Rhone with **"},
        {"a simulation the basin does not hold", {record + "Simulation = 'Nope'"},
         "it names simulation 'Nope', which this basin does not hold",
         "Simulation: the last run's results, from 10/1/2002 to 9/30/2003 with **"},
        {"the simulation's period changed in the file",
         {"UPDATE SimulationIndex SET SimStartDate = " + QString::number(DateSerial(2002, 12, 10).serial) +
          ", SimEndDate = " + QString::number(DateSerial(2003, 6, 28).serial)},
         "its run of simulation 'Rhone' was over 10/1/2002 to 9/30/2003, and the simulation runs from 12/10/2002 to "
         "6/28/2003",
         "Simulation: Rhone with **"},
        {"a text in a field of whole numbers", {record + "ClimateStep = 'six'"},
         "its field ClimateStep holds 'six', which is not a whole number", "Simulation: Rhone with **"},
        {"a text in a field of days", {record + "PeriodEnd = 'soon'"},
         "its field PeriodEnd holds 'soon', which is not a day", "Simulation: Rhone with **"},
        {"bytes in a field of names", {record + "Simulation = X'4E6F7065'"},
         "its field Simulation holds X'4E6F7065', which is not a text",
         "Simulation: the last run's results, from 10/1/2002 to 9/30/2003 with **"},
        {"a season outside its values", {record + "Season = 5"},
         "it names season 5, and the seasons are 0 (melt season) and 1 (year round)", "Simulation: Rhone with **"},
        {"a run kind outside its values", {record + "Kind = 7"}, "it names run kind 7, and the kinds are 0 to 3",
         "Simulation: Rhone with **"},
        {"a forecast interval outside its values", {record + "ForecastInterval = 12"},
         "it names a forecast interval of 12 days, and an interval is 0 to 9 days", "Simulation: Rhone with **"},
        {"a yes/no field holding neither", {record + "Changed = 5"},
         "its field Changed holds 5, which is neither yes (-1) nor no (0)", "Simulation: Rhone with **"},
    };
    // Read as 0, an empty field would describe another run (a year-round run as a melt-season
    // forecast), or results as current.
    const std::pair<const char*, const char*> emptyFields[] = {
        {"ClimateStep", "its field ClimateStep is empty"}, {"Kind", "its field Kind is empty"},
        {"Season", "its field Season is empty"},           {"ForecastInterval", "its field ForecastInterval is empty"},
        {"NoSnow", "its field NoSnow is empty"},           {"Valid", "its field Valid is empty"},
        {"Changed", "its field Changed is empty"}};
    for (const auto& [field, why] : emptyFields)
        cases.push_back({field, {record + field + " = NULL"}, why, "Simulation: Rhone with **"});
    // Data > Results chosen: its message.
    const auto resultsMessage = [&] {
        ui.acceptAll();
        form->mnuDataOpt_Click(7);
        ui.acceptAll(false);
        if (frmData::Instance().Loaded())
            frmData::Instance().Command1[1]->click();
        const QString text = ui.prompts().empty() ? QString() : ui.prompts().back().prompt;
        ui.clear();
        return text;
    };
    ASSERT_EQ(int(cases.size()), Records) << "MisfitRecordTest::Records counts the records tried";
    // A do-while of one pass: each "continue" below ends this record's checks.
    const Case& c = cases[size_t(GetParam())];
    do {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString("Edited%1.mdb").arg(GetParam()));
        ASSERT_TRUE(QFile::copy(saved, path));
        // Each edit on the file as it stands after the last (a schema written by hand is read anew).
        for (const QString& sql : c.edits) {
            db::Database d = db::Database::Open(path);
            if (sql.startsWith("PRAGMA"))
                ASSERT_EQ(sqlite3_exec(d.handle(), sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
                    << sqlite3_errmsg(d.handle());
            else
                d.Execute(sql);
            d.Close();
        }
        const QStringList atOpen = openSaying(path);
        ASSERT_EQ(g::BasinDB, path);
        EXPECT_FALSE(atOpen.join('\n').contains("xxxxxxxxxx")) << "a reason read from the file";
        select(1);
        const QStringList before = kept();
        if (!c.outOfDate.isEmpty()) {
            // Nothing to say at Open: the results are out of date, for the program's reason.
            EXPECT_TRUE(atOpen.isEmpty()) << atOpen.join('\n').left(300).toStdString();
            EXPECT_EQ(before.value(1).toStdString(), "not offered: message: Results out of date");
            EXPECT_EQ(resultsMessage().toStdString(), c.outOfDate.toStdString());
            EXPECT_EQ(before.value(3).toStdString(), c.report4);
            EXPECT_EQ(reportsSaid().value(0), "== chosen -xxxx-------") << "the reports of results withheld";
            g::SavePending = true;
            ui.acceptAll();
            form->mnuFileItem[4]->trigger();
            ui.acceptAll(false);
            ui.clear();
            EXPECT_TRUE(openSaying(path).isEmpty());
            select(1);
            expectSame(before, kept());
            EXPECT_EQ(resultsMessage().toStdString(), c.outOfDate.toStdString());
            continue;
        }
        if (!c.why) {
            EXPECT_TRUE(atOpen.isEmpty()) << atOpen.join('\n').toStdString();
            EXPECT_EQ(before.value(1).toStdString(), "offered: Simulation: Rhone");
            EXPECT_EQ(before.value(3).toStdString(), c.report4);
            continue;
        }
        // Where the file keeps no record of the run, none is said to be there.
        EXPECT_EQ(atOpen.join('\n').toStdString(),
                  ("Results out of date: " +
                   QString(c.recorded ? "The record of the last run in " + path + " does not fit the basin: "
                                      : "The results of the last run in " + path + " do not fit the basin: ") +
                   c.why + ".\r\nIts results are shown as out of date until the simulation is run again.")
                      .toStdString());
        EXPECT_EQ(before.value(1).toStdString(), "not offered: message: Results out of date");
        EXPECT_EQ(resultsMessage().toStdString(),
                  (QString(c.recorded ? "Data > Results shows the results of a run, and the record this basin keeps "
                                        "of that run does not fit the basin: "
                                      : "Data > Results shows the results of a run, and they do not fit the basin: ") +
                   c.why + ".\r\nRun the simulation again, then try again.")
                      .toStdString());
        EXPECT_EQ(before.value(3).toStdString(), c.report4);
        EXPECT_EQ(reportsSaid().value(0), "== chosen -xxxx-------") << "the reports of results withheld";
        EXPECT_FALSE(runoffPlotOffered());
        // Nothing the record says that the basin does not hold is shown as the run's.
        for (const char* never : {"Run/Step", "Scenario", "Nope", "values are missing"})
            EXPECT_TRUE(before.filter(never).isEmpty()) << never << "\n" << before.filter(never).join('\n').toStdString();
        {
            // The temperature plot's title names no step or scenario of the record.
            frmNVKPlot plot(form->State());
            plot.Load();
            plot.Model().surface.picture.StartRecording();
            plot.PlotItem_Click(2);
            QStringList texts;
            for (const CanvasOp& op : plot.Model().surface.picture.Ops())
                if (op.kind == CanvasOp::Text)
                    texts << op.text;
            plot.Unload();
            ui.clear();
            EXPECT_FALSE(texts.isEmpty());
            EXPECT_TRUE(texts.filter(QRegularExpression("^Step |Scenario|Nope")).isEmpty()) << texts.join('\n').toStdString();
        }
        // The reports of the basin's data print the simulation's own period.
        const QStringList periods = before.filter(QRegularExpression("^Period: "));
        ASSERT_FALSE(periods.isEmpty());
        for (const QString& p : periods)
            EXPECT_TRUE(p.startsWith(c.edits.front().startsWith("UPDATE SimulationIndex")
                                         ? "Period:     12/10/2002 to 6/28/2003"
                                         : "Period:     10/1/2002 to 9/30/2003"))
                << p.toStdString();
        // Saved and opened again: the same, without a word at Open (the record kept now fits).
        g::SavePending = true;
        ui.acceptAll();
        form->mnuFileItem[4]->trigger();
        ui.acceptAll(false);
        ui.clear();
        EXPECT_TRUE(openSaying(path).isEmpty());
        select(1);
        expectSame(before, kept());
        // The reason found at the first Open is not read back from the file.
        EXPECT_EQ(resultsMessage().toStdString(), storedElsewhere.toStdString());
    } while (false);
}

INSTANTIATE_TEST_SUITE_P(EachRecord, MisfitRecordTest, ::testing::Range(0, MisfitRecordTest::Records));

// A run as the program left it, saved and opened again, is believed whatever its kind and
// whatever the basin's days: nothing is said at Open, Data > Results is offered, report 4 prints
// its degree days. The same of an older file that keeps no record of whose run it was.
// One test a run, so that each stays within a test's time on a slow build.
class HonestSavedRunTest : public LastRunTest, public ::testing::WithParamInterface<int> {
public:
    static constexpr int Runs = 9;  // the runs below
};

TEST_P(HonestSavedRunTest, IsBelievedAtOpen)
{
    const auto basin = [&](const QString& name, int zones, Date from, int days) {
        const QString path = dir.filePath(name);
        test::MakeSyntheticBasin(path, zones, from, days, "Rhone");
        EXPECT_TRUE(test::ListSyntheticSimulation(path, "Rhone"));
        return path;
    };
    const auto withoutDays = [&](const QString& path) {
        db::Database d = db::Database::Open(path);
        for (const Date gone : {DateSerial(2003, 6, 1), DateSerial(2003, 6, 2), DateSerial(2003, 8, 20)})
            d.Execute("DELETE FROM PhysicalData WHERE Date = ?", {Variant(gone)});
        d.Close();
        return path;
    };
    // The record of the last run as the file keeps it.
    const auto recordIn = [](const QString& path) {
        db::Database d = db::Database::Open(path);
        QStringList fields;
        if (d.TableExists(schema::ResultsRun))
            for (db::Recordset rs = d.OpenRecordset("SELECT * FROM \"SimResults.Run\"", db::RecordsetType::Snapshot);
                 !rs.Eof(); rs.MoveNext())
                for (int i = 0; i < rs.FieldCount(); ++i)
                    fields << rs.FieldName(i) + " = " + (rs.Value(i).isNull() ? QString("Null") : rs.Value(i).toString());
        return fields;
    };
    struct Case {
        const char* name;
        std::function<QString()> basin;
        std::function<void()> run;
        bool older = false;  // the record and the results' index dropped before Save, as an older version kept none
    };
    int n = 0;
    const auto next = [&] { return QString("Honest%1.mdb").arg(n++); };
    const std::vector<Case> cases = {
        {"melt-season simulation", [&] { return makeBasin(next(), "Rhone"); }, [&] { runSimulation(0); }},
        {"year-round simulation", [&] { return makeBasin(next(), "Rhone"); }, [&] { runSimulation(1); }},
        {"forecast every 3 days", [&] { return makeBasin(next(), "Rhone"); }, [&] { runForecast(0, 3); }},
        {"six-step climate run", [&] { return makeBasin(next(), "Rhone"); }, [&] { runClimate(); }},
        {"one zone", [&] { return basin(next(), 1, first, 365); }, [&] { runSimulation(0); }},
        {"a leap day", [&] { return basin(next(), 3, DateSerial(2003, 10, 1), 366); }, [&] { runSimulation(1); }},
        {"days missing in every zone", [&] { return withoutDays(makeBasin(next(), "Rhone")); },
         [&] { runSimulation(1); }},
        {"an older file, melt season", [&] { return makeBasin(next(), "Rhone"); }, [&] { runSimulation(0); }, true},
        {"an older file, days missing in every zone", [&] { return withoutDays(makeBasin(next(), "Rhone")); },
         [&] { runSimulation(1); }, true},
    };
    ASSERT_EQ(int(cases.size()), Runs) << "HonestSavedRunTest::Runs counts the runs tried";
    {
        const Case& c = cases[size_t(GetParam())];
        SCOPED_TRACE(c.name);
        const QString path = c.basin();
        open(path);
        select(1);
        ASSERT_NO_FATAL_FAILURE(c.run());
        if (c.older) {
            db::Database d = db::Database::Open(g::WorkDB);
            d.Execute("DROP TABLE \"SimResults.Run\"");
            d.Execute("DROP INDEX " + db::QuoteName(schema::SimResultsIndex));
            d.Close();
        }
        const QStringList before = kept();
        ASSERT_NO_FATAL_FAILURE(save());
        const QStringList record = recordIn(path);
        const QStringList said = openSaying(path);
        EXPECT_TRUE(said.isEmpty()) << said.join('\n').toStdString();
        select(1);
        const QStringList after = kept();
        EXPECT_TRUE(after.value(1).startsWith("offered: Simulation: ")) << after.value(1).toStdString();
        EXPECT_FALSE(after.value(3).contains("**")) << after.value(3).toStdString();
        expectSame(before, after);
        // The record the run left (its kind, season and title) is the file's also after the next Save.
        ASSERT_NO_FATAL_FAILURE(save());
        EXPECT_EQ(recordIn(path).join('\n').toStdString(), record.join('\n').toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(EachRun, HonestSavedRunTest, ::testing::Range(0, HonestSavedRunTest::Runs));

// Results that do not fit the basin, in a file whose working copy cannot grow to keep the
// record put in their place (a file size limit the copy just meets, as a full disk would): the
// misfit is told all the same, with why the working copy could not keep it, and the results
// are out of date for the session. Once the limit is gone, Save and Open tell it again and keep it.
TEST_F(LastRunTest, AMisfitIsToldWhereTheWorkingCopyCannotKeepIt)
{
    const QString saved = makeBasin("Rhone.mdb", "Rhone");
    open(saved);
    select(1);
    ASSERT_NO_FATAL_FAILURE(runSimulation(0));
    form->mnuFileItem[4]->trigger();  // Save
    ui.clear();
    const auto day = [](int y, int m, int d) { return QString::number(DateSerial(y, m, d).serial); };
    struct Case {
        const char* name;
        std::vector<QString> edits;  // made in the saved file, which is then packed
        QString said;                // what Open says of the results, before the working copy's failure
        QString results;             // what Data > Results says
    };
    const QString cut = "its results of zone 1 hold 171 days, from 10/1/2002 to 3/20/2003, where a run of the current "
                        "simulation, 'Rhone', makes one for each day of its period that both the daily data and its "
                        "parameters hold: 365 days, from 10/1/2002 to 9/30/2003; the first day that differs is "
                        "3/21/2003, which a run makes and they lack";
    const std::vector<Case> cases = {
        {"no record, results cut short",
         {"DROP TABLE \"SimResults.Run\"", "DELETE FROM SimResults WHERE Date > " + day(2003, 3, 20)},
         "The results of the last run in %1 do not fit the basin: " + cut,
         "Data > Results shows the results of a run, and they do not fit the basin: " + cut},
        {"a record that is a view, results cut short",
         {"DROP TABLE \"SimResults.Run\"",
          "CREATE VIEW \"SimResults.Run\" AS SELECT 'Rhone' AS Simulation, " + day(2002, 10, 1) + " AS PeriodStart, " +
              day(2003, 9, 30) + " AS PeriodEnd, 0 AS ClimateStep, -1 AS Completed",
          "DELETE FROM SimResults WHERE Date > " + day(2003, 3, 20)},
         "The results of the last run in %1 do not fit the basin: " + cut,
         "Data > Results shows the results of a run, and they do not fit the basin: " + cut},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString("Unkept%1.mdb").arg(i++));
        ASSERT_TRUE(QFile::copy(saved, path));
        {
            db::Database d = db::Database::Open(path);
            for (const QString& sql : c.edits)
                d.Execute(sql);
            d.Close();
            d = db::Database::Open(path);
            d.Execute("VACUUM");  // no free page where the working copy could keep a record
            d.Close();
        }
        QStringList atOpen;
        {
            const test::FileSizeLimit limit(QFileInfo(path).size());
            atOpen = openSaying(path);
        }
        ASSERT_EQ(g::BasinDB, path);
        EXPECT_EQ(atOpen.join('\n').toStdString(),
                  ("Results out of date: " + c.said.arg(path) +
                   ".\r\nIts results are shown as out of date until the simulation is run again.\r\nThe working copy "
                   "could not keep this (" + g::WorkDB +
                   ": File too large): it holds for this session, and the basin is checked again when it is opened.")
                      .toStdString());
        select(1);
        const QStringList before = kept();
        EXPECT_EQ(before.value(1).toStdString(), "not offered: message: Results out of date");
        EXPECT_EQ(before.value(3).toStdString(), "Simulation: the last run's results, from 10/1/2002 to 3/20/2003 with **");
        EXPECT_EQ(reportsSaid().value(0), "== chosen -xxxx-------") << "the reports of results withheld";
        ui.acceptAll();
        form->mnuDataOpt_Click(7);
        ui.acceptAll(false);
        ASSERT_FALSE(ui.prompts().empty());
        EXPECT_EQ(ui.prompts().back().prompt.toStdString(), (c.results + ".\r\nRun the simulation again, then try again.").toStdString());
        ui.clear();
        // Saved and opened with room: told again, and kept this time.
        g::SavePending = true;
        ui.acceptAll();
        form->mnuFileItem[4]->trigger();
        ui.acceptAll(false);
        ui.clear();
        EXPECT_EQ(openSaying(path).join('\n').toStdString(),
                  ("Results out of date: " + c.said.arg(path) +
                   ".\r\nIts results are shown as out of date until the simulation is run again.")
                      .toStdString());
        select(1);
        EXPECT_EQ(kept().value(1).toStdString(), "not offered: message: Results out of date");
    }
}

// A file of an older version may hold anything under the name the program now gives the index
// of its results, and a simulation may be called so: the basin opens and runs as before, and
// its run is believed once saved and opened again. A file holding something under the index's
// own name runs too, its results read whole.
TEST_F(LastRunTest, WhateverTheFileHoldsUnderTheResultsIndexNameItRunsAsBefore)
{
    struct Case {
        const char* name;
        const char* simulation;
        std::vector<QString> edits;  // made in the basin's file before it is opened
    };
    const std::vector<Case> cases = {
        {"a table called SimResultsZoneDate", "Rhone", {"CREATE TABLE SimResultsZoneDate (Note TEXT)"}},
        {"an index of the daily data called SimResultsZoneDate", "Rhone",
         {"CREATE INDEX SimResultsZoneDate ON PhysicalData (Date)"}},
        {"a simulation called SimResultsZoneDate", "SimResultsZoneDate", {}},
        {"a table under the index's own name", "Rhone",
         {"CREATE TABLE " + db::QuoteName(schema::SimResultsIndex) + " (Note TEXT)"}},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString("Named%1.mdb").arg(i++));
        test::MakeSyntheticBasin(path, 3, first, 365, c.simulation);
        ASSERT_TRUE(test::ListSyntheticSimulation(path, c.simulation));
        {
            db::Database d = db::Database::Open(path);
            for (const QString& sql : c.edits)
                d.Execute(sql);
            d.Close();
        }
        const QStringList atOpen = openSaying(path);
        EXPECT_TRUE(atOpen.isEmpty()) << atOpen.join('\n').toStdString();
        ASSERT_EQ(g::BasinDB, path);
        select(1);
        ASSERT_NO_FATAL_FAILURE(runSimulation(1));
        const QStringList before = kept();
        EXPECT_EQ(before.value(1).toStdString(), std::string("offered: Simulation: ") + c.simulation);
        ASSERT_NO_FATAL_FAILURE(save());
        const QStringList said = openSaying(path);
        EXPECT_TRUE(said.isEmpty()) << said.join('\n').toStdString();
        select(1);
        expectSame(before, kept());
    }
}

// What the user types in the main window while a data view holds an edit is not the view's:
// the view's Cancel, its close box ("No") and File > Save ("No") take back the view's own
// value and leave the zone grid and the basin boxes as typed, with the basin area the sum of
// the areas shown; File > Save puts what is shown into the basin's file.
TEST_F(DataViewCancelTest, WhatIsTypedInTheMainWindowStaysAsTyped)
{
    // A box as the user types into it: focus, its text replaced, Enter.
    const auto typeInBox = [this](int box, const QString& text) {
        QLineEdit* b = form->Text[size_t(box)];
        b->setFocus();
        b->selectAll();
        QTest::keyClicks(b, text);
        QTest::keyClick(b, Qt::Key_Return);
    };
    struct Edit {
        const char* name;
        std::function<void()> type;
        std::function<QString()> shown;
        const char* shownText;
        const char* storedSql;  // the value in the basin's file
        double stored;
    };
    const Edit edits[] = {
        {"zone 1's area",
         [&] {
             Spread* g = form->vaSpread1;
             g->setFocus();
             g->SetActiveCell(2, 1);
             g->edit(g->model()->index(0, 1));
             QLineEdit* editor = nullptr;
             for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
                 if (e->isVisible())
                     editor = e;
             ASSERT_NE(editor, nullptr);
             editor->setText("8.5");
             QTest::keyClick(editor, Qt::Key_Return);
             QApplication::processEvents();
         },
         [&] { return form->State().ZoneGrid.text(1, 2); }, "8.50", "SELECT ZoneArea FROM ZoneDescription WHERE ZoneId = 1",
         8.5},
        {"the reference elevation", [&] { typeInBox(2, "1234"); }, [&] { return form->Text[2]->text(); }, "1234",
         "SELECT RefElev FROM BasinDescription", 1234},
        {"the latitude", [&] { typeInBox(3, "45.5"); }, [&] { return form->Text[3]->text(); }, "45.5",
         "SELECT Latitude FROM BasinDescription", 45.5},
    };
    const char* leaves[] = {"Cancel", "close box, No", "File > Save, No"};
    form->Window()->show();
    int i = 0;
    for (const Edit& e : edits) {
        for (int leave = 0; leave < 3; ++leave) {
            SCOPED_TRACE(std::string(e.name) + ", " + leaves[leave]);
            const QString path = makeBasin(QString("Rhone%1.mdb").arg(i++), "Rhone");
            if (g::SavePending)
                ui.answer(mb::No);  // the previous case's basin not saved
            open(path);
            select(1);
            const QString runoff = firstRunoff();
            frmData& view = viewWithAnEdit();
            ASSERT_TRUE(view.Loaded());
            ui.acceptAll();
            ASSERT_NO_FATAL_FAILURE(e.type());
            ui.acceptAll(false);
            ui.clear();
            ASSERT_EQ(e.shown().toStdString(), e.shownText);
            ASSERT_NO_FATAL_FAILURE(LeaveDroppingTheViewsEdits(view, leave));
            EXPECT_EQ(firstRunoff(), runoff) << "the view's own edit taken back";
            EXPECT_EQ(e.shown().toStdString(), e.shownText);
            double area = 0;
            for (int z = 1; z <= g::NumZones; ++z)
                area += Val(form->vaSpread1->CellText(z, 2));
            EXPECT_EQ(form->lblBasinArea->text().toStdString(), Format(Variant(area), "0.00").toStdString());
            if (leave != 2) {
                ui.acceptAll();
                form->mnuFileItem[4]->trigger();  // File > Save
                ui.acceptAll(false);
                ui.clear();
            }
            EXPECT_FALSE(g::SavePending);
            db::Database d = db::Database::Open(path);
            EXPECT_DOUBLE_EQ(d.OpenRecordset(e.storedSql, db::RecordsetType::Snapshot).Value(0).toDouble(), e.stored);
            EXPECT_EQ(rows(d, "SELECT Runoff FROM PhysicalData WHERE Zone = 1 ORDER BY Date LIMIT 1"), runoff);
            d.Close();
        }
    }
}

// A change of the basin panel made while a data view is open and a run that reads it: the
// view's Cancel, which changed nothing, leaves the panel as the run read it, and the run's
// results stand.
TEST_F(DataViewCancelTest, APanelChangeARunReadStaysWithItsResults)
{
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"the reference elevation typed into", [&] {
             form->Text[2]->setFocus();
             QTest::keyClick(form->Text[2], Qt::Key_End);
             QTest::keyClicks(form->Text[2], "5");
         }},
        {"zone 1's area deleted in the zone grid", [&] {
             form->vaSpread1->setFocus();
             form->vaSpread1->setCurrentIndex(form->vaSpread1->model()->index(0, 1));
             QTest::keyClick(form->vaSpread1, Qt::Key_Delete);
         }},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeBasin(QString("Rhone%1.mdb").arg(i++), "Rhone");
        if (g::SavePending)
            ui.answer(mb::No);
        open(path);
        select(1);
        const QString elevation = form->Text[2]->text();
        const QString area = form->State().ZoneGrid.text(1, 2);
        form->mnuDataOptVar[1]->trigger();
        frmData& view = frmData::Instance();
        ASSERT_TRUE(view.Loaded());
        ui.acceptAll();
        c.change();
        ui.acceptAll(false);
        ui.clear();
        const QString changedElevation = form->Text[2]->text();
        const QString changedArea = form->State().ZoneGrid.text(1, 2);
        ASSERT_TRUE(changedElevation != elevation || changedArea != area);
        ASSERT_NO_FATAL_FAILURE(runSimulation(0));
        ASSERT_TRUE(view.Loaded());
        view.Command1[1]->click();  // Cancel
        ASSERT_FALSE(view.Loaded());
        // The panel as the run read it.
        EXPECT_EQ(form->Text[2]->text(), changedElevation);
        EXPECT_EQ(form->State().ZoneGrid.text(1, 2), changedArea);
        EXPECT_EQ(resultsView().toStdString(), "offered: Simulation: Rhone");
        EXPECT_EQ(report4().toStdString(), "Simulation: Rhone");
    }
}

// The long-term averages window's Recalculate taken back by Cancel leaves the basin as it was:
// File > Open of another basin then asks nothing.
TEST_F(LastRunTest, AveragesRecalculatedThenCancelledLeaveNothingToSave)
{
    const auto savedAverages = openers().LongTermAverages;
    openers().LongTermAverages = [&] {
        frmLongTermAvg w;
        w.Load();
        w.Command1_Click(3);  // Recalculate
        w.Command1_Click(1);  // Cancel
    };
    const QString path = makeBasin("Rhone0.mdb", "Rhone"), other = makeBasin("Other.mdb", "Other");
    open(path);
    select(1);
    ASSERT_FALSE(g::SavePending);
    ui.acceptAll();
    form->mnuToolsItm[0]->trigger();
    ui.acceptAll(false);
    ui.clear();
    EXPECT_FALSE(g::SavePending);
    ui.chooseFile(other);
    ui.answer(mb::No);
    form->mnuFileItem[1]->trigger();
    QStringList asked;
    for (const Prompt& p : ui.prompts())
        if (p.kind == Prompt::Kind::MsgBox)
            asked << p.title + ": " + p.prompt;
    EXPECT_TRUE(asked.isEmpty()) << asked.join("\n").toStdString();
    ui.clear();
    openers().LongTermAverages = savedAverages;
}

// A value typed in a data view, a run that reads it, then the value typed back as it was (the
// view writes it at once): the data are as before the view, not as the run read them, so Cancel
// and Done both leave the run's results out of date.
TEST_F(DataViewCancelTest, AValueTypedBackAfterARunPutsItsResultsOutOfDate)
{
    int i = 0;
    for (const bool done : {false, true}) {
        SCOPED_TRACE(done ? "Done" : "Cancel");
        const QString path = makeBasin(QString("Rhone%1.mdb").arg(i++), "Rhone");
        if (g::SavePending)
            ui.answer(mb::No);
        open(path);
        select(1);
        const QString runoff = firstRunoff();
        frmData& view = viewWithAnEdit();  // 123.5 over the first runoff
        ASSERT_NO_FATAL_FAILURE(runSimulation(0));
        ASSERT_TRUE(view.Loaded());
        QAbstractItemModel* m = view.grid->model();
        ASSERT_TRUE(m->setData(m->index(0, 1), runoff, Qt::EditRole));
        ASSERT_EQ(firstRunoff(), runoff) << "typed back, and stored at once";
        ui.acceptAll();
        view.Command1[done ? 0 : 1]->click();
        ui.acceptAll(false);
        ui.clear();
        ASSERT_FALSE(view.Loaded());
        EXPECT_EQ(firstRunoff(), runoff);
        EXPECT_EQ(resultsView().toStdString(), "not offered: message: Results out of date")
            << "the run read 123.5, the data hold " << runoff.toStdString();
    }
}

}  // namespace
}  // namespace dv
