// Run > Simulation on the real Rhone basin (10 zones) whose zones and days another program keeps
// as texts: the run's statistics are those of the basin with numbers; a zone that is no number
// stops the run before anything runs, naming its table, field and value.
#include "MainWindowFixture.h"
#include "common/Globals.h"
#include "main/gui/frmNVK.h"
#include "platform/db/Database.h"
#include "platform/grid/Spread.h"
#include "platform/ui/ScriptedUi.h"
#include "reports/gui/Results.h"
#include "support/DeclaredType.h"

#include <QAction>
#include <QMenu>
#include <functional>
#include <gtest/gtest.h>

namespace dv {
namespace {

class RunKeyTypesTest : public test::MainWindowFixture<> {
protected:
    // File > Open of a copy of the shared Rhone basin changed by `edit`, its simulation selected.
    QString openRhone(const QString& name, const std::function<void(const QString&)>& edit)
    {
        const QString path = dir.filePath(name);
        if (!test::CopySharedBasin("rhone-gletsch-2002.mdb", path))
            return {};
        if (edit)
            edit(path);
        ui.clear();
        ui.acceptAll();
        if (g::SavePending)
            ui.answer(mb::No);
        ui.chooseFile(path);
        form->mnuFileItem[1]->trigger();
        ui.acceptAll(false);
        EXPECT_EQ(g::BasinDB, path);
        emit form->DBGrid1->Click(1, 1);
        EXPECT_EQ(form->State().lblSimName, "Rhone2002");
        ui.clear();
        return path;
    }
    // Run > Simulation > Melt season, as the headless tool runs it; what it said.
    QStringList run()
    {
        ui.acceptAll();
        emit form->mnuRun->aboutToShow();
        emit form->mnuRunSim->menu()->aboutToShow();
        form->mnuRunSimVar[0]->trigger();
        ui.acceptAll(false);
        QStringList said;
        for (const Prompt& p : ui.prompts())
            said << p.title + ": " + p.prompt;
        ui.clear();
        if (ResultsWindow().Loaded())
            ResultsWindow().Unload();
        return said;
    }
    // The statistics of the last run, as the results window shows them.
    static QString statistics()
    {
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(double(g::StatVolMeas), 0, 'g', 9)
            .arg(double(g::StatVolComp), 0, 'g', 9)
            .arg(double(g::StatAvgMeas), 0, 'g', 9)
            .arg(double(g::StatVolDiff.value_or(-999)), 0, 'g', 9)
            .arg(double(g::StatR2.value_or(-999)), 0, 'g', 9);
    }
};

TEST_F(RunKeyTypesTest, ZonesAndDaysKeptAsTextsRunAsNumbers)
{
    ASSERT_FALSE(openRhone("numbers.mdb", nullptr).isEmpty());
    EXPECT_TRUE(run().isEmpty());
    ASSERT_TRUE(g::ResultsValid);
    const QString numbers = statistics();
    ASSERT_TRUE(g::StatR2.has_value());
    EXPECT_NEAR(*g::StatR2, 0.7693, 5e-5);
    ASSERT_TRUE(g::StatVolDiff.has_value());

    using test::DeclareField;
    struct Case {
        const char* name;
        std::function<void(const QString&)> edit;
    };
    const Case cases[] = {
        {"the daily data's zones declared TEXT", [](const QString& p) { DeclareField(p, "PhysicalData", "Zone", "TEXT"); }},
        {"the daily data's days declared TEXT", [](const QString& p) { DeclareField(p, "PhysicalData", "Date", "TEXT"); }},
        {"the parameters' zones and days declared TEXT",
         [](const QString& p) {
             DeclareField(p, "Rhone2002", "Zone", "TEXT");
             DeclareField(p, "Rhone2002", "Date", "TEXT");
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = openRhone(QString("texts%1.mdb").arg(n++), c.edit);
        ASSERT_FALSE(path.isEmpty());
        g::StatR2.reset();
        const QStringList said = run();
        EXPECT_TRUE(said.isEmpty()) << said.join('\n').toStdString();
        EXPECT_TRUE(g::ResultsValid);
        EXPECT_EQ(statistics().toStdString(), numbers.toStdString());
        // Saved and opened again, the run is believed: nothing is said, its results stay valid.
        g::SavePending = true;
        ui.acceptAll();
        form->mnuFileItem[4]->trigger();
        ui.acceptAll(false);
        ui.clear();
        EXPECT_FALSE(g::SavePending);
        ui.chooseFile(path);
        ui.acceptAll();
        form->mnuFileItem[1]->trigger();
        ui.acceptAll(false);
        QStringList atOpen;
        for (const Prompt& p : ui.prompts())
            if (p.kind != Prompt::Kind::FileDialog)
                atOpen << p.title + ": " + p.prompt;
        ui.clear();
        EXPECT_TRUE(atOpen.isEmpty()) << atOpen.join('\n').toStdString();
        EXPECT_TRUE(g::ResultsValid);
    }
}

TEST_F(RunKeyTypesTest, AZoneThatIsNoNumberStopsTheRunNamingIt)
{
    ASSERT_FALSE(openRhone("bad.mdb", [](const QString& p) {
                     test::DeclareField(p, "PhysicalData", "Zone", "TEXT");
                     db::Database d = db::Database::Open(p);
                     d.Execute("UPDATE PhysicalData SET Zone = 'ten' WHERE Zone = '10' AND Date = 37400");
                     d.Close();
                 }).isEmpty());
    EXPECT_EQ(run().join('\n').toStdString(),
              "Simulation aborted: The value 'ten' of field Zone in table PhysicalData is not a zone number.  "
              "Correct it in the data view, then run again.");
    EXPECT_FALSE(g::ResultsValid);
}

}  // namespace
}  // namespace dv
