// What the windows say after a save stays true: the climate scenario's name with the climate
// results through Save and Save As, the simulation that Data > Results names, a basin file the
// user made read-only, a name typed without its extension in Save As.
#include "MainWindowFixture.h"
#include "climate/gui/frmCtrlClim.h"
#include "common/Globals.h"
#include "db/Schema.h"
#include "main/BasinFiles.h"
#include "main/gui/frmNVK.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/LineBuilder.h"
#include "platform/canvas/Canvas.h"
#include "platform/db/Database.h"
#include "platform/grid/Spread.h"
#include "platform/ui/ScriptedUi.h"
#include "plot/gui/frmNVKPlot.h"
#include "reports/ReportWriter.h"
#include "reports/gui/Results.h"
#include "reports/gui/frmPrint.h"
#include "setup/gui/frmData.h"
#include "support/ClimateSteps.h"
#include "support/SyntheticBasin.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace dv {
namespace {

QByteArray bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SavedStaysTrueTest : public test::MainWindowFixture<> {
protected:
    SavedStaysTrueTest()
    {
        modalShower = [](Form& f) {
            if (f.Loaded())
                f.Unload();
        };
    }
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(QFile::copy(QStringLiteral(DRAVIK_SOURCE_DIR) + "/data/climate_1.SS2", program + "/climate_1.SS2"));
    }
    void TearDown() override
    {
        if (frmData::Instance().Loaded())
            frmData::Instance().Unload();
        if (ResultsWindow().Loaded())
            ResultsWindow().Unload();
        MainWindowFixture::TearDown();
    }

    // A basin file of two zones and 60 days from 10/01/2003 with the simulations given (the
    // first one's data), the scenario "Warm2Wet10" for the first.
    QString makeBasin(const QString& name, const QStringList& sims = {"Bow"})
    {
        const QString path = dir.filePath(name);
        test::MakeSyntheticBasin(path, 2, first, 60, sims[0]);
        db::Database d = db::Database::Open(path);
        d.Execute("UPDATE BasinDescription SET BasinName = 'Chamonix', RefElev = 1500, Latitude = 46");
        d.Close();
        EXPECT_TRUE(test::ListSyntheticSimulation(path, sims[0]));
        d = db::Database::Open(path);
        for (int i = 1; i < sims.size(); ++i) {
            d.Execute("CREATE TABLE " + db::QuoteName(sims[i]) + " AS SELECT * FROM " + db::QuoteName(sims[0]));
            d.Execute("INSERT INTO SimulationIndex SELECT ?, SimRunNumber, SimStartDate, ?, SimUnits, SimTempType, "
                      "SimTemp_Distribution, SimP_Distribution, SimLR_Distribution, SimCoeff_Distribution, "
                      "SimTcrit_Distribution, SimInitialRunoff, SimPrecipThreshold, SimX, SimY, SimAlt1X, "
                      "SimComments FROM SimulationIndex WHERE SimName = ?",
                      {Variant(sims[i]), Variant(Date(first.serial + 39 + i)), Variant(sims[0])});
        }
        d.CreateTable(scenario, schema::ScenarioTableFields());
        d.Execute("INSERT INTO " + db::QuoteName(scenario) + " VALUES (2, ?, ?, 1, 1.1, 0)",
                  {Variant(first), Variant(Date(first.serial + 59))});
        d.Execute("INSERT INTO ClimateScenarioIndex VALUES (?, ?, ?, ?, 'two degrees warmer, ten per cent wetter')",
                  {Variant(sims[0]), Variant(scenario), Variant(Date(first.serial + 29)), Variant(first)});
        d.Close();
        return path;
    }
    void open(const QString& path)
    {
        ui.chooseFile(path);
        form->mnuFileItem_Click(1);
        ASSERT_EQ(g::BasinDB, path);
        ui.clear();
    }
    // A click on the simulation's row, as the user selects it.
    void select(int row)
    {
        emit form->DBGrid1->Click(1, row);
        ASSERT_EQ(form->State().SimGrid.Row, row);
    }
    void runSimulation()
    {
        ui.acceptAll();
        emit form->mnuRun->aboutToShow();
        emit form->mnuRunSim->menu()->aboutToShow();
        form->mnuRunSimVar[1]->trigger();
        ui.acceptAll(false);
        ASSERT_TRUE(g::ResultsValid);
        if (ResultsWindow().Loaded())
            ResultsWindow().Unload();
        ui.clear();
    }
    // The climate-change run window, as Run > Climate Change shows it, driven through its six
    // steps with the test's scenario, then Done.
    void runClimate()
    {
        ASSERT_NO_FATAL_FAILURE(test::RunClimateSteps(ui, scenario, 2));
        ASSERT_EQ(g::ClimateStep, 6);
        ASSERT_TRUE(g::ResultsValid);
        ui.clear();
    }
    // The third title line of the runoff plot: the basin, and the scenario after a climate run.
    QString plotBasinLine()
    {
        frmNVKPlot plot(form->State());
        plot.Load();
        plot.Model().surface.picture.StartRecording();
        plot.PlotItem_Click(1);
        QString line;
        for (const CanvasOp& op : plot.Model().surface.picture.Ops())
            if (op.kind == CanvasOp::Text && op.text.startsWith("Chamonix"))
                line = op.text;
        plot.Unload();
        return line;
    }
    // The "Scenario  :" line of the daily runoff report's header ("" when it has none).
    QString reportScenarioLine()
    {
        int16_t report = 1;
        LineBuilder out;
        Write_Report(report, MainWindowReportContext(), out);
        for (const QString& line : out.text().split(QRegularExpression("[\r\n]+")))
            if (line.startsWith("Scenario"))
                return line.trimmed();
        return {};
    }

    const Date first = DateSerial(2003, 10, 1);
    const QString scenario = QStringLiteral("Warm2Wet10");
};

// The scenario's name is shown with the climate results it belongs to: after Save and after
// Save As, in the plot's title and in the report's header, as before either.
TEST_F(SavedStaysTrueTest, TheScenarioNameStaysWithTheClimateResultsThroughSaveAndSaveAs)
{
    const QString basin = makeBasin("Cham.mdb");
    open(basin);
    select(1);
    runClimate();
    const QString title = "Chamonix, Warm2Wet10 Scenario";
    ASSERT_EQ(plotBasinLine().toStdString(), title.toStdString());
    ASSERT_EQ(reportScenarioLine().toStdString(), "Scenario  : Warm2Wet10");

    struct Case {
        const char* name;
        std::function<void()> save;
    };
    const Case cases[] = {
        {"Save", [&] { form->mnuFileItem[4]->trigger(); }},
        {"Save As", [&] {
             ui.chooseFile(dir.filePath("Cham2.mdb"));
             form->mnuFileItem[5]->trigger();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->Text[0]->setText("Chamonix");  // a change to save
        g::SavePending = true;
        c.save();
        for (const Prompt& p : ui.prompts())
            EXPECT_EQ(p.kind, Prompt::Kind::FileDialog) << p.prompt.toStdString();
        EXPECT_FALSE(g::SavePending);
        EXPECT_EQ(g::ClimateStep, 6);
        EXPECT_EQ(g::Last.scenario.toStdString(), scenario.toStdString());
        EXPECT_EQ(plotBasinLine().toStdString(), title.toStdString());
        EXPECT_EQ(reportScenarioLine().toStdString(), "Scenario  : Warm2Wet10");
        ui.clear();
    }
    EXPECT_EQ(g::BasinDB, dir.filePath("Cham2.mdb"));

    // An ordinary run ends the climate results, and the scenario is no longer named.
    runSimulation();
    EXPECT_EQ(g::ClimateStep, 0);
    EXPECT_EQ(plotBasinLine().toStdString(), "Chamonix");
    EXPECT_EQ(reportScenarioLine().toStdString(), "");
}

// Data > Results shows SimResults, which holds the last run: the view names the simulation
// of that run, whichever row of the list is selected.
TEST_F(SavedStaysTrueTest, DataResultsNamesTheSimulationWhoseRunItShows)
{
    open(makeBasin("Two.mdb", {"Real2003", "Second"}));
    struct Case {
        int run, selected;
        const char* named;
    };
    const Case cases[] = {
        {2, 1, "Second"},    // Second run, Real2003 selected
        {1, 2, "Real2003"},  // and the other way round
        {2, 2, "Second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("run ") + std::to_string(c.run) + ", selected " + std::to_string(c.selected));
        select(c.run);
        runSimulation();
        select(c.selected);
        form->mnuDataOpt[7]->trigger();
        EXPECT_TRUE(ui.prompts().empty());
        frmData& view = frmData::Instance();
        ASSERT_TRUE(view.Loaded());
        EXPECT_FALSE(view.Label1[1]->isHidden());
        EXPECT_EQ(view.Label1[3]->text().toStdString(), c.named);
        EXPECT_TRUE(view.grid->toolTip().endsWith(c.named)) << view.grid->toolTip().toStdString();
        // The rows of that run's period.
        const int days = c.named == std::string("Second") ? 41 : 60;
        EXPECT_EQ(view.grid->MaxRows(), days);
        view.Command1[1]->click();  // Cancel
        ASSERT_FALSE(view.Loaded());
        EXPECT_EQ(form->State().lblSimName, form->State().SimGrid.text(c.selected, simcol::Name));
        ui.clear();
    }
}

// File > Save onto a basin file that nobody may write (mode 0444, in a folder that may be
// written) is refused as a save into a read-only folder is: the message names the file,
// nothing is written, the basin stays unsaved. The check is the file's permission bits, so
// the test holds for the superuser too.
TEST_F(SavedStaysTrueTest, SaveRefusesABasinFileTheUserMadeReadOnly)
{
    const QString basin = makeBasin("Protected.mdb");
    open(basin);
    ASSERT_EQ(::chmod(QFile::encodeName(basin).constData(), 0444), 0);
    const QByteArray before = bytes(basin);
    form->Text[0]->setText("Chamonix 2");
    ASSERT_TRUE(g::SavePending);
    ui.answer(mb::OK);
    form->mnuFileItem[4]->trigger();
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt.toStdString(), SaveFailedText(basin, "the file is read-only: you may not write it").toStdString());
    EXPECT_EQ(ui.prompts()[0].title, "Basin not saved");
    EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical);
    EXPECT_EQ(bytes(basin), before) << "nothing written";
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(basin).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_TRUE(g::SavePending) << "the work is kept";
    EXPECT_EQ(form->Text[0]->text(), "Chamonix 2");
    EXPECT_EQ(g::BasinDB, basin);
    ui.clear();

    // The question at the end still asks, and Yes is refused the same way.
    ui.answer(mb::Yes).answer(mb::OK);
    EXPECT_FALSE(form->AskBeforeEnd());
    ASSERT_EQ(ui.prompts().size(), 2u);
    EXPECT_EQ(ui.prompts()[1].prompt.toStdString(), SaveFailedText(basin, "the file is read-only: you may not write it").toStdString());
    EXPECT_EQ(bytes(basin), before);
    EXPECT_TRUE(g::SavePending);
    ui.clear();

    // Made writable again, the save goes through.
    ASSERT_EQ(::chmod(QFile::encodeName(basin).constData(), 0644), 0);
    form->mnuFileItem[4]->trigger();
    EXPECT_TRUE(ui.prompts().empty());
    EXPECT_FALSE(g::SavePending);
    EXPECT_NE(bytes(basin), before);
}

// Save As with a name typed without an extension saves "name.mdb", which the Open dialog
// lists; the question before replacing a file and the refusals are about that name.
TEST_F(SavedStaysTrueTest, SaveAsAddsTheBasinExtensionToABareName)
{
    open(makeBasin("Cham.mdb"));
    const QString bare = dir.filePath("cham3"), withExt = dir.filePath("cham3.mdb");

    form->Text[0]->setText("Chamonix 3");
    ui.chooseFile(bare);
    form->mnuFileItem[5]->trigger();
    EXPECT_TRUE(ui.prompts().size() == 1u && ui.prompts()[0].kind == Prompt::Kind::FileDialog);
    EXPECT_FALSE(QFile::exists(bare));
    ASSERT_TRUE(QFile::exists(withExt));
    EXPECT_EQ(g::BasinDB, withExt);
    EXPECT_FALSE(g::SavePending);
    ui.clear();

    // cham3.mdb is there now: typing cham3 again asks before replacing it; No opens the
    // dialog again on that name, and a cancel there writes nothing.
    const QByteArray saved = bytes(withExt);
    form->Text[0]->setText("Chamonix 4");
    ui.chooseFile(bare).answer(mb::No).cancelFile();
    form->mnuFileItem[5]->trigger();
    ASSERT_EQ(ui.prompts().size(), 3u);
    EXPECT_EQ(ui.prompts()[1].prompt.toStdString(), ("\r" + withExt + " already exists!\r  Do you want to replace it?").toStdString());
    EXPECT_EQ(ui.prompts()[1].title, "Save a Dravik data base as ...");
    EXPECT_EQ(ui.fileDialogs()[1].fileName, "cham3.mdb");
    EXPECT_EQ(bytes(withExt), saved);
    EXPECT_TRUE(g::SavePending);
    ui.clear();

    // Read-only, cham3.mdb is refused under that name after Yes.
    ASSERT_EQ(::chmod(QFile::encodeName(withExt).constData(), 0444), 0);
    ui.chooseFile(bare).answer(mb::Yes).answer(mb::OK);
    form->mnuFileItem[5]->trigger();
    ASSERT_EQ(ui.prompts().size(), 3u);
    EXPECT_EQ(ui.prompts()[2].prompt.toStdString(), SaveFailedText(withExt, "the file is read-only: you may not write it").toStdString());
    EXPECT_EQ(bytes(withExt), saved);
    EXPECT_TRUE(g::SavePending);
    ui.clear();

    // "new" is the working copy's name once it has its extension.
    ui.chooseFile(dir.filePath("new")).answer(mb::OK);
    form->mnuFileItem[5]->trigger();
    ASSERT_EQ(ui.prompts().size(), 2u);
    EXPECT_EQ(ui.prompts()[1].prompt, "This database file name, new.mdb, is reserved for system use.  Please choose another.");
    EXPECT_FALSE(QFile::exists(dir.filePath("new.mdb")));
    EXPECT_FALSE(QFile::exists(dir.filePath("new")));

    // A name with another extension is a basin file all the same: ".mdb" follows it.
    ui.clear();
    ui.chooseFile(dir.filePath("cham4.db"));
    form->mnuFileItem[5]->trigger();
    EXPECT_FALSE(QFile::exists(dir.filePath("cham4.db")));
    EXPECT_TRUE(QFile::exists(dir.filePath("cham4.db.mdb")));
}

}  // namespace
}  // namespace dv
