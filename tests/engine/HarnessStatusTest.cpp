// The headless run tool's exit status: a run whose statistics failed is a failed run, with
// the statistics' message, never "complete"; a mistyped option runs nothing. The step lines
// of a climate-change run name what each step compares with.
#include "support/SyntheticBasin.h"

#include "db/Schema.h"
#include "platform/basic/DateTime.h"
#include "platform/db/Database.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace dv {
namespace {

constexpr const char* StatisticsOverflow = "Run statistics failed, probably caused by missing/invalid data: Overflow";

// A one-zone, 30-day basin from 1 April 2001 with its simulation "Hot" listed, and the tool
// run on it.
class HarnessStatusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifndef DRAVIK_BENCH_DIR
        GTEST_SKIP() << "the benchmarks are not built";
#else
        tool = QStringLiteral(DRAVIK_BENCH_DIR) + "/bench_run_harness";
        if (!QFileInfo::exists(tool))
            GTEST_SKIP() << "no " << tool.toStdString();
#endif
        ASSERT_TRUE(dir.isValid());
        basin = dir.filePath("hot.mdb");
        test::MakeSyntheticBasin(basin, 1, first, 30, "Hot");
        ASSERT_TRUE(test::ListSyntheticSimulation(basin, "Hot"));
    }

    // Temperatures no statistics can add up.
    void Overheat(const std::function<void(db::Database&)>& more = {})
    {
        db::Database d = db::Database::Open(basin);
        d.Execute("UPDATE PhysicalData SET Tmax = 1e38, Tmin = 1e38, Tavg = 1e38");
        if (more)
            more(d);
        d.Close();
    }

    // Runs the tool with the basin, "Hot" and these options; returns its exit code.
    int Run(const QStringList& options)
    {
        QProcess run;
        run.start(tool, QStringList{basin, "Hot"} + options);
        EXPECT_TRUE(run.waitForFinished(60000));
        out = QString::fromUtf8(run.readAllStandardOutput());
        err = QString::fromUtf8(run.readAllStandardError());
        return run.exitCode();
    }

    const Date first = DateSerial(2001, 4, 1);
    QString tool, basin, out, err;
    QTemporaryDir dir;
};

TEST_F(HarnessStatusTest, ARunWhoseStatisticsOverflowFails)
{
    Overheat();
    EXPECT_EQ(Run({"--quiet"}), 1) << out.toStdString() << err.toStdString();
    EXPECT_TRUE(out.contains("Run status:  failed")) << out.toStdString();
    EXPECT_FALSE(out.contains("complete")) << out.toStdString();
    EXPECT_TRUE(err.contains(StatisticsOverflow)) << err.toStdString();
}

TEST_F(HarnessStatusTest, AClimateStepWhoseStatisticsOverflowFails)
{
    Overheat([&](db::Database& d) {
        // A scenario that adds nothing, its winter ending on the tenth day.
        d.CreateTable("Same", schema::ScenarioTableFields());
        d.Execute("INSERT INTO [Same] VALUES (1, ?, ?, 0, 0, 0)", {Variant(first), Variant(Date(first.serial + 29))});
        d.Execute("INSERT INTO ClimateScenarioIndex VALUES ('Hot', 'Same', ?, ?, '')",
                  {Variant(Date(first.serial + 9)), Variant(first)});
    });
    EXPECT_EQ(Run({"--climate", "Same", "--quiet"}), 1) << out.toStdString() << err.toStdString();
    EXPECT_TRUE(out.contains("Step 1:      failed (the run statistics failed)")) << out.toStdString();
    EXPECT_FALSE(out.contains("complete")) << out.toStdString();
    EXPECT_TRUE(err.contains(StatisticsOverflow)) << err.toStdString();
}

TEST_F(HarnessStatusTest, StepSixNamesThePresentClimateItComparesWith)
{
    // A scenario that adds nothing, its winter ending on the tenth day.
    {
        db::Database d = db::Database::Open(basin);
        d.CreateTable("Same", schema::ScenarioTableFields());
        d.Execute("INSERT INTO [Same] VALUES (1, ?, ?, 0, 0, 0)", {Variant(first), Variant(Date(first.serial + 29))});
        d.Execute("INSERT INTO ClimateScenarioIndex VALUES ('Hot', 'Same', ?, ?, '')",
                  {Variant(Date(first.serial + 9)), Variant(first)});
        d.Close();
    }
    ASSERT_EQ(Run({"--climate", "Same", "--quiet"}), 0) << out.toStdString() << err.toStdString();
    const QStringList lines = out.split('\n');
    const auto stepLine = [&](int step) {
        for (const QString& l : lines)
            if (l.startsWith(QString("Step %1:").arg(step)))
                return l;
        return QString();
    };
    // Steps 1 to 3 compare with the measured runoff, step 6 with step 3's present climate.
    for (int step : {1, 2, 3}) {
        EXPECT_TRUE(stepLine(step).contains("  measured volume ")) << stepLine(step).toStdString();
        EXPECT_TRUE(stepLine(step).contains(", average measured ")) << stepLine(step).toStdString();
    }
    const QString six = stepLine(6);
    EXPECT_TRUE(six.contains("complete  present-climate volume ")) << six.toStdString();
    EXPECT_TRUE(six.contains(", present-climate average ")) << six.toStdString();
    EXPECT_TRUE(six.contains("computed volume ")) << six.toStdString();
    EXPECT_FALSE(six.contains("measured")) << six.toStdString();
}

TEST_F(HarnessStatusTest, AMistypedOptionIsRefusedBeforeAnyRun)
{
    // "--report" for "--reports": no run that writes no reports and says "complete".
    EXPECT_EQ(Run({"--report", dir.filePath("r.out")}), 2);
    EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    EXPECT_TRUE(err.contains("unknown option or missing value: --report")) << err.toStdString();
    EXPECT_TRUE(err.contains("[--reports file]")) << err.toStdString();
}

}  // namespace
}  // namespace dv
