// A legacy data file imported into a fresh basin runs: the import's basin, zones, daily data
// and parameters are what the run set-up and the passes need.
#include "Golden.h"

#include "db/BasinDb.h"
#include "support/RunFromState.h"
#include "engine/BuildSimResults.h"
#include "engine/Engine.h"
#include "engine/ResultsModel.h"
#include "platform/basic/Convert.h"
#include "platform/ui/ScriptedUi.h"
#include "support/BasinFixture.h"

#include <QFile>

namespace dv {
namespace {

TEST(LegacyRun, ImportedBasinRunsOverItsWholePeriod)
{
    test::TempBasin basin;
    basin.main.Text[0] = schema::NoBasinName;
    basin.main.Text[1].clear();
    const QString file = "three_zone_v310_crossing.nvk";
    ASSERT_TRUE(QFile::copy(QStringLiteral(DRAVIK_SOURCE_DIR "/tests/db/fixtures/") + file,
                            basin.dir.filePath(file)));
    ScriptedUi ui;
    ui.acceptAll();
    ui.type("Crossing");
    QString name = file;
    Import_DOS_File(name, basin.main, basin.dir.path());
    ASSERT_EQ(name, "Crossing");
    ASSERT_EQ(g::NumZones, 3);

    // The simulation as the simulation window accepts an import: its row in the grid.
    MainState& main = basin.main;
    main.lblSimName = main.lblSimVisible = name;
    GridModel& sim = main.SimGrid;
    sim.MaxRows = sim.Row = 1;
    sim.setText(1, simcol::Name, name);
    sim.setText(1, simcol::StartDate, g::ImportFields[2]);
    sim.setText(1, simcol::EndDate, g::ImportFields[4]);
    sim.setValue(1, simcol::Units, g::ImportFields[3].trimmed());
    sim.setValue(1, simcol::TempType, g::ImportFields[6].trimmed());
    for (int c = simcol::TempDist; c <= simcol::RecessionDist; ++c)
        sim.setValue(1, c, "0");
    sim.setText(1, simcol::InitialRunoff, g::ImportFields[20].trimmed());
    sim.setText(1, simcol::PrecipThreshold, g::ImportFields[27].trimmed());
    for (int z = 1; z <= 3; ++z)
        ASSERT_FALSE(main.ZoneGrid.text(z, 2).isEmpty()) << "zone area of zone " << z;

    g::SimPeriodStart = g::StepStartDate = CDate(Variant(g::ImportFields[2]));
    g::SimPeriodEnd = g::StepEndDate = CDate(Variant(g::ImportFields[4]));
    g::InitialRunoff = CSng(Variant(g::ImportFields[20]));
    g::ClimateStep = 0;

    int16_t setup = -1;
    Build_SimResults(main, setup);
    ASSERT_EQ(setup, 0);
    bool status = true;
    ResultsModel results;
    Run_Model(main, RunViews{&results, nullptr}, status);
    EXPECT_TRUE(status);

    // Every day of the period has a computed runoff on its zone-1 row.
    db::Database d = basin.open();
    db::Recordset rs = d.OpenRecordset(
        "SELECT count(*), count(DailyQ) FROM SimResults WHERE Zone = 1");
    EXPECT_GT(rs.Value(0).toLong(), 300);
    EXPECT_EQ(rs.Value(0).toLong(), rs.Value(1).toLong());
    EXPECT_TRUE(results.Loaded);
    EXPECT_FALSE(results.SpdStat.text(4, 2).isEmpty());  // computed volume
    rs.Close();
    d.Close();

    // Every cell of the run, and its statistics, as they stood when the golden was written.
    QString record;
    for (int row = 1; row <= 8; ++row)
        record += QStringLiteral("results row %1: %2\n").arg(row).arg(results.SpdStat.value(row, 2));
    record += QStringLiteral("runoff at the end: %1\n").arg(QString::number(g::RunEndQ[0], 'g', 9));
    test::ExpectGoldenRun(QStringLiteral("legacy_crossing"), record);

    // The Run menu's path (set-up and passes together, the rows in memory) leaves the same.
    ResultsModel again;
    setup = -1;
    status = false;
    Build_And_Run(main, RunViews{&again, nullptr}, setup, status);
    ASSERT_EQ(setup, 0);
    EXPECT_TRUE(status);
    QString recordAgain;
    for (int row = 1; row <= 8; ++row)
        recordAgain += QStringLiteral("results row %1: %2\n").arg(row).arg(again.SpdStat.value(row, 2));
    recordAgain += QStringLiteral("runoff at the end: %1\n").arg(QString::number(g::RunEndQ[0], 'g', 9));
    test::ExpectGoldenRun(QStringLiteral("legacy_crossing"), recordAgain);
}

}  // namespace
}  // namespace dv
