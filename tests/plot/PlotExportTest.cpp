// The plot text file and the daily runoff file, exact text against small fixtures.
#include "plot/PlotFixture.h"

#include "common/Utilities.h"

#include <QFile>
#include <QRegularExpression>

namespace dv::test {
namespace {

// Returns the written file's lines, failing the check if any line feed lacks a carriage return
// before it; a file that cannot be opened yields the single line "<missing>", so the comparison
// that follows fails and shows why.
QStringList ReadLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<missing>")};
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));  // CR LF only
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // The last line ends in CR LF too, which leaves one empty string after the split; dropping it
    // makes "a\r\nb\r\n" give {"a", "b"}.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

class ExportTest : public PlotTest {};

TEST_F(ExportTest, PlotTextHasTheHeaderAndOneBlockPerSeriesInTheRange)
{
    // Two zones and five days from 3/28/2005, so the series below run from 3/28 to 4/1.
    MakeRun(2, DateSerial(2005, 3, 28), 5);
    g::PlotType = 2;
    g::PlotZoneName = QStringLiteral("All Zones");
    g::PlotLabels = {QStringLiteral("Snow-covered Area (S)"), QStringLiteral("Sim1 (basin.mdb)"), {}, {}, {},
                     QStringLiteral("Zone A"), QStringLiteral("Zone B")};
    // Each series row holds its point count in column 0 and its points in columns 1 to 5; series 0
    // takes the ys values and series 1 takes 1 to 5.
    g::PlotX.Redim(2, 5);
    g::PlotY.Redim(2, 5);
    const float ys[] = {12.5f, 0.5f, -0.25f, 0, 1};
    for (int s = 0; s < 2; ++s) {
        g::PlotX(s, 0) = 5;
        for (int p = 1; p <= 5; ++p) {
            // Point p falls on 3/(27+p): p=1 is 3/28 and p=5 is 4/1.
            g::PlotX(s, p) = float(DateSerial(2005, 3, 27 + p).serial);
            g::PlotY(s, p) = s == 0 ? ys[p - 1] : float(p);
        }
    }
    // Zoomed to 3/29 .. 3/31: three points of each series.
    g::PlotLimits = {float(DateSerial(2005, 3, 29).serial), float(DateSerial(2005, 3, 31).serial), 0, 1};
    const QString path = dir.path() + QStringLiteral("/plot.txt");
    plot::Save_Plot_Text(main, g::PlotX, g::PlotY, path);
    // Only points inside the limits are written: p=2..4, giving .5, -.25 and 0 for series 0, and
    // 2, 3 and 4 for series 1.
    const QStringList expected{
        "Program    : Tarnwell for Windows (Dravik)",
        "Version    : " + Version_String(QString()),
        "VersionDate: " + ShortDate(Build_Date()),
        "Data Source: Sim1 (basin.mdb)",
        "Run Date   : " + ShortDate(Today()),
        "",
        "Basin      : Synthetic",
        "Zone       : All Zones",
        "Plot Name  : Snow-covered Area (S)",
        "",
        "Line# 1: Zone A",
        "3/29/2005   .5 ",
        "3/30/2005  -.25 ",
        "3/31/2005   0 ",
        "",
        "Line# 2: Zone B",
        "3/29/2005   2 ",
        "3/30/2005   3 ",
        "3/31/2005   4 ",
    };
    EXPECT_EQ(ReadLines(path), expected);
    // The export raised no message box.
    EXPECT_TRUE(ui.prompts().empty());
}

TEST_F(ExportTest, NumericPlotTextTabsToColumnFifteenAndKeepsEveryRowRead)
{
    // 2004 is a leap year, so 366 days from 1/1 end on 12/31/2004.
    MakeRun(1, DateSerial(2004, 1, 1), 366);
    // Drawing fills g::PlotX and g::PlotY, which the save then writes out.
    Draw(15, 1);
    const QString path = dir.path() + QStringLiteral("/azm.txt");
    plot::Save_Plot_Text(main, g::PlotX, g::PlotY, path);
    const QStringList lines = ReadLines(path);
    // Two blocks of all 366 days (the last day too).
    EXPECT_EQ(lines.size(), 9 + 2 * (2 + 366));
    // Index 10 is the first block's "Line#" row, after header rows 0 to 8 and the blank at 9; each
    // block is a blank, a "Line#" row and 366 rows.
    EXPECT_TRUE(lines[10].startsWith(QStringLiteral("Line# 1: AZM_incl")));
    // Row 11+365 is the block's 366th data row, so the last day is written too.
    EXPECT_TRUE(lines[11 + 365].startsWith(QStringLiteral("12/31/2004  ")));

    Draw(14, 1);
    plot::Save_Plot_Text(main, g::PlotX, g::PlotY, path);
    const QStringList numeric = ReadLines(path);
    // x as a number, then y from column 15: " 0            .55 "
    const QString& row = numeric[11];
    // Each value has a sign place (a blank or a minus), and the row ends in a blank.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[ -][0-9.E+-]+ +[ -][0-9.E+-]+ $")).match(row).hasMatch()) << qPrintable(row);
    // A blank at index 13 and a character at index 15 fix where the y field starts.
    EXPECT_EQ(row[13], QLatin1Char(' '));
    EXPECT_NE(row[15], QLatin1Char(' '));
}

TEST_F(ExportTest, DailyRunoffInCubicMetresWithTwoDecimals)
{
    MakeRun(1, DateSerial(2001, 4, 1), 4);
    db::Database d = db::Database::Open(g::WorkDB);
    // Halves go to the even neighbour on the binary value: 2.125 is exact, 12.345 as a
    // Single lies just above the half.
    const double q[] = {double(12.345f), 2.125, 3, 0.5};
    // Sets DailyQ on each of the run's four days, matched by date.
    for (int i = 0; i < 4; ++i)
        d.Execute(QStringLiteral("UPDATE SimResults SET DailyQ = ? WHERE Date = ?"),
                  {Variant(q[i]), Variant(Date(g::StepStartDate.serial + i))});
    const QString path = dir.path() + QStringLiteral("/q.flx");
    plot::Export_Daily_Runoff(path);
    // At most two decimals with trailing zeros dropped: 12.345f becomes 12.35, the exact tie 2.125
    // becomes 2.12, and 3 stays 3.
    EXPECT_EQ(ReadLines(path), (QStringList{"2001 04 01 12.35", "2001 04 02 2.12", "2001 04 03 3",
                                            "2001 04 04 0.5"}));
    EXPECT_FALSE(g::PlotRs.isOpen());
    // English units: ft3/s written as m3/s.
    g::UnitSystem = 1;
    plot::Export_Daily_Runoff(path);
    // Day 3 holds 3 ft3/s, which is about 0.08495 m3/s, written as 0.08.
    EXPECT_EQ(ReadLines(path).value(2), QStringLiteral("2001 04 03 0.08"));
    // No runoff rows of the run's period (none of zone 1, which holds the basin's runoff), and none at all (a basin never
    // run): the message says so, never the database's words, and no file is written.
    g::UnitSystem = 0;
    const QString none = dir.path() + QStringLiteral("/none.flx");
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* message;
    } cases[] = {
        {"an empty period", [] { db::Database::Open(g::WorkDB).Execute(QStringLiteral("UPDATE SimResults SET Zone = 2")); },
         "The daily runoff export found no results of a completed run to write.\r\nRun the simulation again, "
         "then export."},
        {"no results table", [] { db::Database::Open(g::WorkDB).DeleteTable(QStringLiteral("SimResults")); },
         "The daily runoff export needs the results of a run, and this basin has none yet.\r\nRun the simulation "
         "first (Run > Simulation, Run > Forecast or Run > Climate Change), then try again."},
    };
    for (const Case& c : cases) {
        // Arrangements accumulate: the table is deleted after the first case has already moved
        // every row to zone 2.
        c.arrange();
        ui.clear();
        // Queues OK as the reply to the single message box expected.
        ui.answer(mb::OK);
        plot::Export_Daily_Runoff(none);
        // Asserting the count first keeps prompts()[0] below within range.
        ASSERT_EQ(ui.prompts().size(), 1u) << c.what;
        EXPECT_EQ(ui.prompts()[0].title, QStringLiteral("No results yet")) << c.what;
        EXPECT_EQ(ui.prompts()[0].prompt, QString::fromLatin1(c.message)) << c.what;
        EXPECT_FALSE(QFile::exists(none)) << c.what;
        EXPECT_FALSE(g::PlotRs.isOpen()) << c.what;
    }
}

}  // namespace
}  // namespace dv::test
