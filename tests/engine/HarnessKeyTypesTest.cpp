// The headless run tool on the real Rhone basin: kept as Dravik keeps it (its zones and days
// numbers, with or without the daily data's index, or declared with other types that keep
// numbers) it runs to its own figures; where its daily data or its simulation's parameters keep a
// zone or a day as a text (or as bytes), or a table declares a field where Dravik keeps a zone
// number or a day with a type that keeps numbers as texts, it is refused before anything runs,
// in the words File > Open uses ("missing variables" never comes), and nothing is written.
#include "support/FileDigest.h"
#include "support/KeysKeptAsText.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace dv {
namespace {

class HarnessKeyTypesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tool = QStringLiteral(DRAVIK_RUN_TOOL);
        ASSERT_TRUE(QFileInfo::exists(tool)) << tool.toStdString();
        ASSERT_TRUE(dir.isValid());
    }
    // A copy of the shared Rhone basin (10 zones, simulation Rhone2002) changed by `edit`.
    QString Basin(const QString& name, const std::function<void(const QString&)>& edit)
    {
        const QString path = dir.filePath(name);
        if (!test::CopySharedBasin("rhone-gletsch-2002.mdb", path))
            return {};
        if (edit)
            edit(path);
        return path;
    }
    // The tool on `basin` with its CSV and its reports asked for (csv, reports).
    int Run(const QString& basin)
    {
        QFile::remove(csv());
        QFile::remove(reports());
        QProcess run;
        run.start(tool, {basin, "Rhone2002", "--quiet", "--csv", csv(), "--reports", reports()});
        EXPECT_TRUE(run.waitForFinished(300000));
        // The figures, not the file they came from nor the time the run took.
        out = QString::fromUtf8(run.readAllStandardOutput())
                  .replace(basin, "BASIN")
                  .replace(QRegularExpression(" \\(set-up, passes and statistics [0-9.]+ ms\\)"), "");
        err = QString::fromUtf8(run.readAllStandardError());
        return run.exitCode();
    }
    QString csv() const { return dir.filePath("out.csv"); }
    QString reports() const { return dir.filePath("reports.txt"); }

    QString tool, out, err;
    QTemporaryDir dir;
};

TEST_F(HarnessKeyTypesTest, ZonesAndDaysKeptAsTextsAreRefusedBeforeAnyRun)
{
    // Kept as Dravik keeps it, with and without the daily data's index: the basin's own figures
    // (the volume difference and R²), the same both ways.
    const QString numbers = Basin("numbers.mdb", nullptr);
    ASSERT_FALSE(numbers.isEmpty());
    ASSERT_EQ(Run(numbers), 0) << out.toStdString() << err.toStdString();
    const QString figures = out;
    for (const char* f : {"59.7536", "33.0092", "0.7693"})
        EXPECT_TRUE(figures.contains(f)) << f << "\n" << figures.toStdString();
    EXPECT_TRUE(QFileInfo::exists(csv()));
    EXPECT_TRUE(QFileInfo::exists(reports()));
    const QString indexed = Basin("indexed.mdb", test::IndexDailyData);
    ASSERT_FALSE(indexed.isEmpty());
    EXPECT_EQ(Run(indexed), 0) << err.toStdString();
    EXPECT_EQ(out.toStdString(), figures.toStdString());
    // Declared with other types that keep numbers: the same figures.
    const QString declared = Basin("declared.mdb", test::DeclareKeepingNumbers);
    ASSERT_FALSE(declared.isEmpty());
    EXPECT_EQ(Run(declared), 0) << err.toStdString();
    EXPECT_EQ(out.toStdString(), figures.toStdString());

    int n = 0;
    for (const test::KeysKeptAsTextCase& c : test::KeysKeptAsTextCases()) {
        SCOPED_TRACE(c.name);
        const QString basin = Basin(QString("texts%1.mdb").arg(n++), c.edit);
        ASSERT_FALSE(basin.isEmpty());
        const QByteArray file = test::FileDigest(basin);
        EXPECT_EQ(Run(basin), 1) << out.toStdString();
        EXPECT_EQ(err.toStdString(),
                  "cannot run: the basin file " + basin.toStdString() + " has an unrecognized format: " + c.reason +
                      "\n");
        EXPECT_EQ(out.toStdString(), "") << "nothing runs";
        EXPECT_FALSE(QFileInfo::exists(csv())) << "the --csv file";
        EXPECT_FALSE(QFileInfo::exists(reports())) << "the --reports file";
        EXPECT_EQ(test::FileDigest(basin), file) << "the basin file";
    }
}

}  // namespace
}  // namespace dv
