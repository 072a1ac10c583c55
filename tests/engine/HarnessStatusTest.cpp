// The headless run tool's exit status: a run whose statistics failed is a failed run, with
// the statistics' message, never "complete".
#include "support/SyntheticBasin.h"

#include "db/Schema.h"
#include "platform/basic/DateTime.h"
#include "platform/db/Database.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dv {
namespace {

TEST(HarnessStatusTest, ARunWhoseStatisticsOverflowFails)
{
#ifndef DRAVIK_BENCH_DIR
    GTEST_SKIP() << "the benchmarks are not built";
#else
    const QString tool = QStringLiteral(DRAVIK_BENCH_DIR) + "/bench_run_harness";
    if (!QFileInfo::exists(tool))
        GTEST_SKIP() << "no " << tool.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString basin = dir.filePath("hot.mdb");
    test::MakeSyntheticBasin(basin, 1, DateSerial(2001, 4, 1), 30, "Hot");
    ASSERT_TRUE(test::ListSyntheticSimulation(basin, "Hot"));
    {
        db::Database d = db::Database::Open(basin);
        d.Execute("UPDATE PhysicalData SET Tmax = 1e38, Tmin = 1e38, Tavg = 1e38");
        d.Close();
    }
    QProcess run;
    run.start(tool, {basin, "Hot", "--quiet"});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    const QString err = QString::fromUtf8(run.readAllStandardError());
    EXPECT_EQ(run.exitCode(), 1) << out.toStdString() << err.toStdString();
    EXPECT_TRUE(out.contains("Run status:  failed")) << out.toStdString();
    EXPECT_FALSE(out.contains("complete")) << out.toStdString();
    EXPECT_TRUE(err.contains("Run statistics failed, probably caused by missing/invalid data: Overflow"))
        << err.toStdString();
#endif
}

TEST(HarnessStatusTest, AClimateStepWhoseStatisticsOverflowFails)
{
#ifndef DRAVIK_BENCH_DIR
    GTEST_SKIP() << "the benchmarks are not built";
#else
    const QString tool = QStringLiteral(DRAVIK_BENCH_DIR) + "/bench_run_harness";
    if (!QFileInfo::exists(tool))
        GTEST_SKIP() << "no " << tool.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString basin = dir.filePath("hot.mdb");
    const Date first = DateSerial(2001, 4, 1);
    test::MakeSyntheticBasin(basin, 1, first, 30, "Hot");
    ASSERT_TRUE(test::ListSyntheticSimulation(basin, "Hot"));
    {
        db::Database d = db::Database::Open(basin);
        d.Execute("UPDATE PhysicalData SET Tmax = 1e38, Tmin = 1e38, Tavg = 1e38");
        // A scenario that adds nothing, its winter ending on the tenth day.
        d.CreateTable("Same", schema::ScenarioTableFields());
        d.Execute("INSERT INTO [Same] VALUES (1, ?, ?, 0, 0, 0)", {Variant(first), Variant(Date(first.serial + 29))});
        d.Execute("INSERT INTO ClimateScenarioIndex VALUES ('Hot', 'Same', ?, ?, '')",
                  {Variant(Date(first.serial + 9)), Variant(first)});
        d.Close();
    }
    QProcess run;
    run.start(tool, {basin, "Hot", "--climate", "Same", "--quiet"});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    const QString err = QString::fromUtf8(run.readAllStandardError());
    EXPECT_EQ(run.exitCode(), 1) << out.toStdString() << err.toStdString();
    EXPECT_TRUE(out.contains("Step 1:      failed (the run statistics failed)")) << out.toStdString();
    EXPECT_FALSE(out.contains("complete")) << out.toStdString();
    EXPECT_TRUE(err.contains("Run statistics failed, probably caused by missing/invalid data: Overflow"))
        << err.toStdString();
#endif
}

TEST(HarnessStatusTest, AMistypedOptionIsRefusedBeforeAnyRun)
{
#ifndef DRAVIK_BENCH_DIR
    GTEST_SKIP() << "the benchmarks are not built";
#else
    const QString tool = QStringLiteral(DRAVIK_BENCH_DIR) + "/bench_run_harness";
    if (!QFileInfo::exists(tool))
        GTEST_SKIP() << "no " << tool.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString basin = dir.filePath("b.mdb");
    test::MakeSyntheticBasin(basin, 1, DateSerial(2001, 4, 1), 30, "Sim");
    ASSERT_TRUE(test::ListSyntheticSimulation(basin, "Sim"));
    // "--report" for "--reports": no run that writes no reports and says "complete".
    QProcess run;
    run.start(tool, {basin, "Sim", "--report", dir.filePath("r.out")});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    const QString err = QString::fromUtf8(run.readAllStandardError());
    EXPECT_EQ(run.exitCode(), 2);
    EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    EXPECT_TRUE(err.contains("unknown option or missing value: --report")) << err.toStdString();
    EXPECT_TRUE(err.contains("[--reports file]")) << err.toStdString();
#endif
}

}  // namespace
}  // namespace dv
