// The headless run tool on a real basin whose zones and days are kept as texts, as another
// program may keep them: each runs as the same basin with numbers (ten zones, so that zone 10
// sorts before zone 2 as a text), and a zone or a day that reads as no number stops the run
// before anything runs, naming its table, field and value.
#include "support/DeclaredType.h"

#include "platform/basic/DateTime.h"
#include "platform/db/Database.h"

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
    int Run(const QString& basin)
    {
        QProcess run;
        run.start(tool, {basin, "Rhone2002", "--quiet"});
        EXPECT_TRUE(run.waitForFinished(300000));
        // The figures, not the file they came from nor the time the run took.
        out = QString::fromUtf8(run.readAllStandardOutput())
                  .replace(basin, "BASIN")
                  .replace(QRegularExpression(" \\(set-up, passes and statistics [0-9.]+ ms\\)"), "");
        err = QString::fromUtf8(run.readAllStandardError());
        return run.exitCode();
    }

    QString tool, out, err;
    QTemporaryDir dir;
};

// Sets every day of PhysicalData to the date text the program writes ("10/1/2001"), in its
// field declared DATETIME, where SQLite keeps such a text as it is.
void DaysAsDateTexts(const QString& path)
{
    db::Database d = db::Database::Open(path);
    std::vector<double> days;
    for (db::Recordset rs = d.OpenRecordset("SELECT DISTINCT Date FROM PhysicalData", db::RecordsetType::Snapshot);
         !rs.Eof(); rs.MoveNext())
        days.push_back(rs.Value(0).toDouble());
    for (double day : days)
        d.Execute("UPDATE PhysicalData SET Date = ? WHERE Date = ?", {Variant(ShortDate(Date(day))), Variant(day)});
    d.Close();
}

void Execute(const QString& path, const QString& sql)
{
    db::Database d = db::Database::Open(path);
    d.Execute(sql);
    d.Close();
}

TEST_F(HarnessKeyTypesTest, ZonesAndDaysKeptAsTextsRunAsNumbers)
{
    const QString numbers = Basin("numbers.mdb", nullptr);
    ASSERT_FALSE(numbers.isEmpty());
    ASSERT_EQ(Run(numbers), 0) << out.toStdString() << err.toStdString();
    const QString figures = out;
    // The basin's own figures (the volume difference and R²).
    for (const char* f : {"59.7536", "33.0092", "0.7693"})
        EXPECT_TRUE(figures.contains(f)) << f << "\n" << figures.toStdString();

    using test::DeclareField;
    struct Case {
        const char* name;
        std::function<void(const QString&)> edit;
    };
    const Case cases[] = {
        {"the daily data's zones declared TEXT", [](const QString& p) { DeclareField(p, "PhysicalData", "Zone", "TEXT"); }},
        {"the daily data's days declared TEXT", [](const QString& p) { DeclareField(p, "PhysicalData", "Date", "TEXT"); }},
        {"the parameters' zones declared VARCHAR(10)",
         [](const QString& p) { DeclareField(p, "Rhone2002", "Zone", "VARCHAR(10)"); }},
        {"the parameters' days declared TEXT", [](const QString& p) { DeclareField(p, "Rhone2002", "Date", "TEXT"); }},
        {"every zone and day declared TEXT",
         [](const QString& p) {
             for (const char* table : {"PhysicalData", "Rhone2002"})
                 for (const char* field : {"Zone", "Date"})
                     DeclareField(p, table, field, "TEXT");
         }},
        {"the daily data's zones written 1.0, the parameters' as texts",
         [](const QString& p) {
             DeclareField(p, "PhysicalData", "Zone", "TEXT");
             DeclareField(p, "Rhone2002", "Zone", "TEXT");
             Execute(p, "UPDATE PhysicalData SET Zone = Zone || '.0'");
         }},
        {"the daily data's days written as dates in their DATETIME field", DaysAsDateTexts},
        {"the daily data's days as dates in a TEXT field",
         [](const QString& p) {
             DeclareField(p, "PhysicalData", "Date", "TEXT");
             DaysAsDateTexts(p);
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString basin = Basin(QString("texts%1.mdb").arg(n++), c.edit);
        ASSERT_FALSE(basin.isEmpty());
        EXPECT_EQ(Run(basin), 0) << err.toStdString();
        EXPECT_EQ(out.toStdString(), figures.toStdString());
        EXPECT_EQ(err.toStdString(), "");
    }
}

TEST_F(HarnessKeyTypesTest, AZoneOrDayThatIsNoNumberStopsTheRunNamingIt)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> edit;
        const char* message;
    };
    const Case cases[] = {
        {"a zone as a word in the daily data's SHORT field",
         [](const QString& p) { Execute(p, "UPDATE PhysicalData SET Zone = 'x3' WHERE Zone = 3 AND Date = 37400"); },
         "The value 'x3' of field Zone in table PhysicalData is not a zone number."},
        {"a day no date in the parameters' TEXT field",
         [](const QString& p) {
             test::DeclareField(p, "Rhone2002", "Date", "TEXT");
             Execute(p, "UPDATE Rhone2002 SET Date = 'spring' WHERE Zone = 10 AND Date = '37400'");
         },
         "The value 'spring' of field Date in table Rhone2002 is not a date."},
        {"a day out of the calendar in the daily data's DATETIME field",
         [](const QString& p) { Execute(p, "UPDATE PhysicalData SET Date = '13/45/2002' WHERE Zone = 1 AND Date = 37400"); },
         "The value '13/45/2002' of field Date in table PhysicalData is not a date."},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString basin = Basin(QString("bad%1.mdb").arg(n++), c.edit);
        ASSERT_FALSE(basin.isEmpty());
        EXPECT_EQ(Run(basin), 1) << out.toStdString();
        EXPECT_TRUE(out.contains("Run status:  stopped")) << out.toStdString();
        EXPECT_EQ(err.count(QString(c.message) + "  Correct it in the data view, then run again."), 1)
            << err.toStdString();
    }
}

}  // namespace
}  // namespace dv
