// The report writer's choices and failures: what it reads of the current simulation, long
// periods, the ending snow table, units, and its stops and messages.
#include "ReportBasin.h"

#include "common/Utilities.h"
#include "platform/basic/Text.h"
#include "reports/ReportFormat.h"

#include <QFile>
#include <QRegularExpression>
#include <functional>

using namespace dv;
using namespace dv::test;

namespace {

QStringList lines(const QString& text) { return text.split(QStringLiteral("\r\n")); }

int pages(const QString& text)
{
    const QString mark = QString(QChar(1)) + QStringLiteral("\r\n");
    return int(text.count(mark + mark + mark));
}

ReportBasinPlan small(int zones, Date first, int days)
{
    ReportBasinPlan s;
    s.zones = zones;
    s.first = first;
    s.days = days;
    return s;
}

const QString kNoRows = QStringLiteral(
    "Your current simulation is different from the one most recently executed.\r\n"
    "Reports that include calculated values cannot be produced until a simulation\r\n"
    "or climate change run is performed!");

}  // namespace

// The temperature flag, the run number and the comments come from the current simulation's
// row, not from the definition buffer that an earlier new simulation or import left behind.
TEST(ReportWriter, ReadsTheCurrentSimulationNotTheStaleBuffer)
{
    ReportBasinPlan s = small(2, DateSerial(2004, 4, 1), 30);
    s.tempByZone = true;
    s.runNumber = QStringLiteral("7");
    s.comments = QStringLiteral("Calibrated on the 2004 melt");
    ReportBasin basin(s);
    ASSERT_TRUE(basin.run());
    g::ImportFields[1] = QStringLiteral("1");
    g::ImportFields[7] = QStringLiteral("0");
    g::ImportFields[13] = QStringLiteral("Comments concerning the simulation go here");

    const QString temps = basin.write({1});
    EXPECT_EQ(pages(temps), 2);  // one table per zone
    EXPECT_TRUE(temps.contains(QStringLiteral("Synthetic  --  Zone B")));

    const QString summary = basin.write({7});
    EXPECT_EQ(lines(summary)[1], QStringLiteral("                             Input Summary Report                     Run: 7"));
    EXPECT_TRUE(summary.contains(QStringLiteral("-- Program Comments --\r\nCalibrated on the 2004 melt\r\n\r\n\r\n")));
    EXPECT_FALSE(summary.contains(QStringLiteral("Comments concerning")));

    // Basin-wide temperatures: a single table without a zone in its header.
    basin.main.SimGrid.setValue(1, simcol::TempDist, QStringLiteral("0"));
    const QString single = basin.write({1});
    EXPECT_EQ(pages(single), 1);
    EXPECT_TRUE(lines(single)[1].startsWith(QStringLiteral("Basin:      Synthetic      ")));
}

// A period of 366 days that ends in its first calendar month keeps all thirteen months: the
// first March holds days 15 to 31, the last one days 1 to 14, on a third page.
TEST(ReportWriter, PeriodReturningToItsFirstMonthKeepsEveryMonth)
{
    ReportBasinPlan s = small(1, DateSerial(2003, 3, 15), 366);
    s.maxMin = true;
    ReportBasin basin(s);
    ASSERT_TRUE(basin.run());
    const QString text = basin.write({1});
    ASSERT_EQ(pages(text), 3);
    const QStringList l = lines(text);
    auto monthLine = [&](int page) {
        int seen = 0;
        for (const QString& x : l)
            if (x.startsWith(QStringLiteral("            ")) && x.trimmed().size() >= 3 && x.trimmed()[0].isUpper()
                && ++seen == page)
                return x.simplified();
        return QString();
    };
    EXPECT_EQ(monthLine(1), QStringLiteral("Mar Apr May Jun Jul Aug"));
    EXPECT_EQ(monthLine(2), QStringLiteral("Sep Oct Nov Dec Jan Feb"));
    EXPECT_EQ(monthLine(3), QStringLiteral("Mar"));
    // Day rows of the first and the last March.
    auto dayRow = [&](int page, int day) {
        int seen = 0;
        const QString head = Format_Fixed(float(day), 0, 2);
        for (qsizetype i = 0; i < l.size(); ++i) {
            if (l[i].startsWith(QStringLiteral("    ----")))
                ++seen;
            if (seen == page && l[i].startsWith(head) && l[i].size() > 20)
                return l[i];
        }
        return QString();
    };
    EXPECT_EQ(dayRow(1, 14).mid(2, 20), QStringLiteral("    0.00      0.00  "));
    EXPECT_NE(dayRow(1, 15).mid(2, 20), QStringLiteral("    0.00      0.00  "));
    EXPECT_NE(dayRow(3, 14).mid(2, 20), QStringLiteral("    0.00      0.00  "));
    EXPECT_EQ(dayRow(3, 15).mid(2, 20), QStringLiteral("    0.00      0.00  "));

    const QString summary = basin.write({7});
    EXPECT_EQ(summary.count(QStringLiteral("  Mar |")), 2);
    EXPECT_EQ(summary.count(QRegularExpression(QStringLiteral("\r\n  [A-Z][a-z][a-z] \\|"))), 13);
    EXPECT_TRUE(summary.contains(QStringLiteral("  Mar |    /.45 |")));  // no 1 March in the first
    EXPECT_TRUE(summary.contains(QStringLiteral("  Mar | .45/    |")));   // no 16 March in the last
    EXPECT_TRUE(summary.contains(QStringLiteral("Basin Year     : 2003-04")));
}

// After the fourth climate-change step the ending snow table lists every zone, 14 here, with
// the last day's snow on store of each; the present climate's figures show when the
// climate-change run keeps them.
TEST(ReportWriter, EndingSnowTableListsEveryZoneWithItsLastDay)
{
    ReportBasin basin(small(14, DateSerial(2004, 4, 1), 30));
    ASSERT_TRUE(basin.run());
    {
        db::Database d = db::Database::Open(g::WorkDB);
        d.Execute(QStringLiteral("UPDATE SimResults SET SnowOnStore = 99"));
        d.Execute(QStringLiteral("UPDATE SimResults SET SnowOnStore = Zone + 0.25 WHERE Date = ?"),
                  {Variant(DateSerial(2004, 4, 30))});
    }
    g::ClimateStep = 4;
    const QString text = basin.write({6});
    const QStringList l = lines(text);
    const qsizetype head = l.indexOf(QStringLiteral("Ending Snow on Store (cm)        :  Zone   Present  Changed"));
    ASSERT_GE(head, 0);
    EXPECT_EQ(l[head + 1], QString(38, ' ') + QStringLiteral("#    Climate  Climate"));
    EXPECT_EQ(l[head + 2], QString(60, '-'));
    for (int z = 1; z <= 14; ++z)
        EXPECT_EQ(l[head + 2 + z], QString(37, ' ') + Format_Fixed(float(z), 0, 2) + QStringLiteral("      n/a")
                                       + Format_Fixed(z + 0.25f, 2, 9))
            << z;

    basin.context.presentSnowStoreEnd.assign(14, 3.5f);
    const QString withPresent = basin.write({7});
    EXPECT_TRUE(withPresent.contains(QString(37, ' ') + QStringLiteral("14     3.50    14.25\r\n")));
    EXPECT_TRUE(withPresent.contains(QStringLiteral("WARNING!  The parameter values")));
    EXPECT_TRUE(withPresent.contains(QStringLiteral("Run/Step: 1/4")));
}

TEST(ReportWriter, EnglishUnitsNameSquareMilesAndCubicFeet)
{
    ReportBasinPlan s = small(1, DateSerial(2004, 4, 1), 30);
    s.english = true;
    ReportBasin basin(s);
    ASSERT_TRUE(basin.run());
    const QString summary = basin.write({7});
    EXPECT_TRUE(summary.contains(QString::fromUtf8("Basin Area     : 110.00 mi\u00b2 ")));
    EXPECT_TRUE(summary.contains(QString::fromUtf8("Zone Area: 110.00 mi\u00b2    Hypsometric Mean: 1700.00 ft")));
    EXPECT_TRUE(summary.contains(QString::fromUtf8("Measured Runoff Volume (10^6 f\u00b3) : ")));
    const QString runoff = basin.write({6});
    EXPECT_TRUE(runoff.contains(QString::fromUtf8("Measured vs Computed Snowmelt Runoff (f\u00b3/s) \r\n")));
    EXPECT_TRUE(runoff.contains(QStringLiteral(" 1        20        ")));  // no decimals in English units
}

// Monthly totals of report 1 wider than their field keep every digit and their sign: January
// -209.25 takes one of the three blanks before it, March 12400 two, February fits as it is;
// the day rows keep their columns.
TEST(ReportWriter, TemperatureTotalsKeepTheirSignAndDigits)
{
    ReportBasin basin(small(1, DateSerial(2004, 1, 1), 91));
    {
        db::Database d = db::Database::Open(g::WorkDB);
        const struct {
            int month;
            double tavg;
        } months[] = {{1, -6.75}, {2, 10.5}, {3, 400}};
        for (const auto& m : months)
            d.Execute(QStringLiteral("UPDATE PhysicalData SET Tavg = ? WHERE Date >= ? AND Date < ?"),
                      {Variant(m.tavg), Variant(DateSerial(2004, m.month, 1)), Variant(DateSerial(2004, m.month + 1, 1))});
    }
    ASSERT_TRUE(basin.run());
    const QStringList l = lines(basin.write({1}));
    const qsizetype totals = l.indexOf(QRegularExpression(QStringLiteral("Total .*")));
    ASSERT_GE(totals, 0);
    EXPECT_EQ(l[totals], QStringLiteral("Total   -209.250") + QString(10, ' ') + QStringLiteral("   304.500")
                             + QString(10, ' ') + QStringLiteral(" 12400.000") + QString(10, ' '));
    const qsizetype day1 = l.indexOf(QRegularExpression(QStringLiteral(" 1 .*")));
    ASSERT_GE(day1, 0);
    EXPECT_EQ(l[day1], QStringLiteral(" 1") + QString(7, ' ') + QStringLiteral(" -6.750") + QString(6 + 7, ' ')
                           + QStringLiteral(" 10.500") + QString(6 + 7, ' ') + QStringLiteral("400.000") + QString(6, ' ')
                           + QStringLiteral(" "));
}

// With another simulation selected than the one last run, the results query finds nothing:
// the writer says so once, writes nothing of that report, and the reports chosen after it
// are not written.
TEST(ReportWriter, NoResultsStopsTheRunOfReports)
{
    ReportBasin basin(small(1, DateSerial(2004, 4, 1), 30));
    ASSERT_TRUE(basin.run());
    g::StepStartDate = DateSerial(2005, 4, 1);
    g::StepEndDate = DateSerial(2005, 4, 30);
    basin.ui.answer(mb::OK);
    LineBuilder out;
    std::vector<int16_t> seen;
    for (int16_t n : {int16_t(1), int16_t(4), int16_t(5)}) {
        Write_Report(n, basin.context, out);
        seen.push_back(n);
        if (n == -1)
            break;
    }
    EXPECT_EQ(seen, (std::vector<int16_t>{1, -1}));
    const QString text = out.take();
    EXPECT_EQ(pages(text), 1);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Tarnwell")));
    ASSERT_EQ(basin.ui.prompts().size(), 1u);
    EXPECT_EQ(basin.ui.prompts()[0].title, QStringLiteral("Missing data!"));
    EXPECT_EQ(basin.ui.prompts()[0].prompt, kNoRows);
}

// A failure inside a report ends that report only, with its message; the next is written.
TEST(ReportWriter, FailuresEndOneReportWithTheirMessage)
{
    ReportBasin basin(small(1, DateSerial(2004, 4, 1), 30));
    ASSERT_TRUE(basin.run());
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int report;
        const char* title;
        QString text;
    };
    const Case cases[] = {
        {"winter report missing", [] {}, 8, "Error during report generation!", VbErrorText(err::FileNotFound)},
        {"empty winter report",
         [] {
             QFile f(g::AppPath + QStringLiteral("/NVK_DfGN.out"));
             (void)f.open(QIODevice::WriteOnly);
         },
         8, "Error during report generation!", VbErrorText(err::InputPastEnd)},
        {"no unit system", [] { g::UnitSystem = -1; }, 2, "Error during report generation!",
         VbErrorText(err::SubscriptRange)},
        {"parameter table missing",
         [] {
             db::Database d = db::Database::Open(g::WorkDB);
             d.Execute(QStringLiteral("DROP TABLE Sim1"));
         },
         3, "Error during report generation!",
         QStringLiteral("The database engine cannot find the input table or query 'Sim1'.  Make sure it exists and "
                        "that its name is spelled correctly.")},
    };
    for (const Case& c : cases) {
        basin.ui.clear();
        c.arrange();
        basin.ui.answer(mb::OK);
        LineBuilder out;
        int16_t n = int16_t(c.report);
        Write_Report(n, basin.context, out);
        EXPECT_EQ(n, c.report) << c.what;
        ASSERT_EQ(basin.ui.prompts().size(), 1u) << c.what;
        EXPECT_EQ(basin.ui.prompts()[0].title, QString::fromLatin1(c.title)) << c.what;
        EXPECT_EQ(basin.ui.prompts()[0].prompt, c.text) << c.what;
        g::UnitSystem = 0;
    }
}

// Degree days of a run whose data have changed since are not shown: "**" in every cell and
// total, and the note to run again on every page; precipitation and snow cover as loaded.
TEST(ReportWriter, ChangedDataHideTheDegreeDays)
{
    ReportBasin basin(small(1, DateSerial(2004, 4, 1), 30));
    ASSERT_TRUE(basin.run());
    g::ChangedSinceRun = true;
    const QStringList l = lines(basin.write({4}));
    EXPECT_EQ(l[12].left(10), QStringLiteral(" 1    **  "));
    const qsizetype total = l.indexOf(QStringLiteral("T.    **    6.00   -   "));
    ASSERT_GE(total, 0);
    EXPECT_EQ(l[total + 1], QString());
    EXPECT_EQ(l[total + 2], QStringLiteral("** - Variables and/or parameters have changed.  To insure accuracy of DDs, "
                                           "please rerun this simulation."));
}

TEST(ReportWriter, WriteReportFileWritesTheChosenReportsInOrder)
{
    ReportBasin basin(small(1, DateSerial(2004, 4, 1), 30));
    ASSERT_TRUE(basin.run());
    std::array<bool, 12> chosen{};
    chosen[2] = chosen[6] = true;
    const QString path = g::AppPath + QStringLiteral("/NVKrpts.out");
    const ReportRun run = Write_Report_File(path, chosen, basin.context);
    EXPECT_EQ(run.written, 2);
    EXPECT_EQ(run.lastWritten, 6);
    EXPECT_FALSE(run.stopped);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), basin.write({2, 6}));
}

// The climate-change step chooses the columns: step 3 computes from the present-climate
// runoff, step 6 compares present against changed runoff and reads the changed climate's
// inputs and adjusted snow cover; step 1 reads the present climate throughout.
TEST(ReportWriter, ClimateStepChoosesTheColumns)
{
    ReportBasin basin(small(1, DateSerial(2004, 4, 1), 30));
    ASSERT_TRUE(basin.run());
    {
        db::Database d = db::Database::Open(g::WorkDB);
        d.Execute(QStringLiteral("UPDATE SimResults SET DailyQPresent = 77, ActualQ = 11, DailyQ = 22, "
                                 "ZoneDD = 1, ZoneDDCC = 5, Precip = 0, PrecipCC = 2, SCA = 0.25, "
                                 "SCAclimWAMA = 0.5, SCACC = 0.75"));
    }
    struct Case {
        int16_t step;
        const char* runoffRow;  // day 1 of report 6
        const char* ddRow;      // day 1 of report 4
        const char* head;
    };
    const Case cases[] = {
        {1, " 1    11.000    22.000 ", " 1   1.000  0.00 0.250", "Measured  Computed"},
        {3, " 1    11.000    77.000 ", " 1   1.000  0.00 0.250", "Measured  Computed"},
        {6, " 1    77.000    22.000 ", " 1   5.000  2.00 0.500", " Present   Changed"},
    };
    for (const Case& c : cases) {
        g::ClimateStep = c.step;
        const QStringList runoff = lines(basin.write({6}));
        EXPECT_TRUE(runoff.contains(QString::fromLatin1(c.runoffRow))) << c.step;
        EXPECT_EQ(runoff.indexOf(QRegularExpression(QStringLiteral("^    ") + QRegularExpression::escape(QString::fromLatin1(c.head)) + QStringLiteral(".*"))),
                  c.step > 0 ? 11 : 10)
            << c.step;  // a climate step's header names the scenario
        const QStringList dd = lines(basin.write({4}));
        EXPECT_TRUE(dd.contains(QString::fromLatin1(c.ddRow) + ' ')) << c.step;
    }
}

// The run description: a forecast names its updating interval, a simulation its title
// alone; No Snow mode shows in the statistics and, in an ordinary run, under the period.
TEST(ReportWriter, RunDescriptionOfForecastsAndNoSnowMode)
{
    ReportBasinPlan p = small(1, DateSerial(2004, 4, 1), 30);
    p.runNumber = QStringLiteral("12");
    ReportBasin basin(p);
    ASSERT_TRUE(basin.run());
    basin.context.runKind = 0;
    basin.context.runTitle = QStringLiteral("Melt Season Forecast");
    g::ForecastInterval = 3;
    g::Last.noSnow = true;
    const QStringList l = lines(basin.write({6}));
    EXPECT_EQ(l[2], QStringLiteral("Period:     4/1/2004 to 4/30/2004") + QString(31, ' ') + QStringLiteral("Run:  12 "));  // "2" in column 72
    EXPECT_EQ(l[3], QString(57, ' ') + QStringLiteral("Mode: 'No Snow'"));  // ends in column 72
    EXPECT_TRUE(l.contains(QStringLiteral("Run Type: Melt Season Forecast (updated with actual Q every 3 days)")));
    EXPECT_TRUE(l.contains(QStringLiteral("Mode    : No Snow")));

    basin.context.runKind = 3;
    basin.context.runTitle = QStringLiteral("Year round Simulation");
    g::Last.noSnow = false;
    const QStringList s = lines(basin.write({7}));
    EXPECT_TRUE(s.contains(QStringLiteral("Run Type: Year round Simulation")));
    EXPECT_TRUE(s.contains(QStringLiteral("Mode    : Normal")));
}

// The climate-change run writes its winter report in UTF-8, earlier versions wrote it in the
// Western code page; report 8 copies either with its middle dots and degree signs as they
// were written.
TEST(ReportWriter, WinterReportKeepsItsCharactersInEitherEncoding)
{
    ReportBasin basin(small(1, DateSerial(2004, 4, 1), 30));
    const QString winter = QString::fromUtf8("Units:            \u00b0C, cm\r\n     Sum M\u00b7S     = 12.5\r\n"
                                             "\r\n\f\r\n");
    for (const QByteArray& bytes : {winter.toUtf8(), EncodeWindows1252(winter)}) {
        SCOPED_TRACE(bytes.toHex(' ').toStdString());
        QFile f(g::AppPath + QStringLiteral("/NVK_DfGN.out"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        EXPECT_EQ(basin.write({8}), winter);
        EXPECT_TRUE(basin.ui.prompts().empty());
    }
}

// The report headers (and the input summary) name the program's one version text, the one
// the about box and the page footers show.
TEST(ReportWriter, HeadersNameTheProgramsVersion)
{
    ReportBasin basin(small(1, DateSerial(2004, 4, 1), 30));
    const QString version = QStringLiteral("Version ") + Version_String(QString());
    for (int n : {0, 1, 2}) {
        const QStringList lines = basin.write({n}).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty()) << n;
        EXPECT_TRUE(lines[0].endsWith(version)) << n << ": " << lines[0].toStdString();
    }
}

// The run number is the current simulation's text, which may hold more than a 16-bit number:
// the header prints it whole, its last digit in column W - 1, rather than failing the report.
TEST(ReportWriter, RunNumberOfAnySizeInTheHeader)
{
    ReportBasin basin(small(1, DateSerial(2004, 4, 1), 30));
    ASSERT_TRUE(basin.run());
    struct Case {
        const char* text;
        const char* run;   // the end of the period line, step 0
        const char* step;  // the end of the period line, climate step 2
    };
    const Case cases[] = {
        {"7", "Run:  7 ", "Run/Step: 7/2"},
        {"40000", "Run:  40000 ", "Run/Step: 40000/2"},
        {"2004001", "Run:  2004001 ", "Run/Step: 2004001/2"},
        {"", "Run:  0 ", "Run/Step: 0/2"},
    };
    for (const Case& c : cases) {
        basin.main.SimGrid.setText(1, simcol::RunNumber, QString::fromLatin1(c.text));
        g::ClimateStep = 0;
        const QString period = lines(basin.write({2})).value(2);
        EXPECT_TRUE(period.endsWith(QString::fromLatin1(c.run))) << c.text << ": " << period.toStdString();
        EXPECT_EQ(period.size(), 73) << c.text;
        g::ClimateStep = 2;
        const QString step = lines(basin.write({2})).value(2);
        EXPECT_TRUE(step.endsWith(QString::fromLatin1(c.step))) << c.text << ": " << step.toStdString();
        EXPECT_EQ(step.size(), 72) << c.text;
        EXPECT_TRUE(basin.ui.prompts().empty()) << c.text;
    }
    g::ClimateStep = 0;
}

namespace {

void execute(const QString& sql)
{
    db::Database d = db::Database::Open(g::WorkDB);
    d.Execute(sql);
}

// The lines of the first page of zone `letter` from its first day row on.
QStringList zonePage(const QString& text, QChar letter)
{
    const qsizetype at = text.indexOf(QStringLiteral("  --  Zone ") + letter);
    if (at < 0)
        return {};
    QStringList l = lines(text.mid(at));
    while (!l.isEmpty() && !l.first().startsWith(QStringLiteral(" 1 ")))
        l.removeFirst();
    return l;
}

}  // namespace

// A simulation of daily-average temperatures needs no maximum or minimum: Temperature Values
// shows the averages (the max/min columns are left out) when the basin holds none; one of
// max/min temperatures shows them without averages.
TEST(ReportWriter, TemperatureValuesPrintWhatTheSimulationsTemperaturesAre)
{
    for (const bool maxMin : {false, true}) {
        SCOPED_TRACE(maxMin ? "max/min" : "average");
        ReportBasinPlan p = small(2, DateSerial(2004, 4, 1), 30);
        p.maxMin = maxMin;
        p.tempByZone = true;
        ReportBasin basin(p);
        execute(maxMin ? QStringLiteral("UPDATE PhysicalData SET TAvg = NULL")
                       : QStringLiteral("UPDATE PhysicalData SET Tmax = NULL, Tmin = NULL"));
        ASSERT_TRUE(basin.run());
        LineBuilder out;
        int16_t n = 1;
        EXPECT_TRUE(Write_Report(n, basin.context, out));
        EXPECT_TRUE(basin.ui.prompts().empty());
        const QString text = out.take();
        EXPECT_EQ(pages(text), 2);
        EXPECT_EQ(text.contains(QStringLiteral("   Daily Average  ")), !maxMin);
        // Zone B's first day: 4 + 12 sin(-80 * 2 pi / 365) - 2.4, and max/min 5 above and below
        // (cut, not rounded, to their decimals).
        const QString day1 = zonePage(text, 'B').value(0);
        if (maxMin)
            EXPECT_TRUE(day1.startsWith(QStringLiteral(" 1   -5.17    -15.17  "))) << day1.toStdString();
        else
            EXPECT_TRUE(day1.startsWith(QStringLiteral(" 1       -10.175      "))) << day1.toStdString();
    }
}

// A report whose data lack a value it prints names what is missing, in which zone and on which
// days; it writes nothing and the reports after it are still written. Values it does not
// print (another zone's temperatures of basin-wide temperatures) are not asked for.
TEST(ReportWriter, MissingValuesNameTheDataTheZoneAndTheDays)
{
    ReportBasinPlan p = small(2, DateSerial(2004, 4, 1), 30);
    p.maxMin = true;
    p.tempByZone = true;
    ReportBasin basin(p);
    ASSERT_TRUE(basin.run());
    const QString temps = QStringLiteral("Temperature Values cannot be produced: values are missing in the basin's "
                                         "daily data:\r\n");
    struct Case {
        const char* what;
        QString sql;
        int report;
        QString message;
    };
    const Case cases[] = {
        {"maximum temperature on some days",
         "UPDATE PhysicalData SET Tmax = NULL WHERE Zone = 2 AND (Date BETWEEN 38080 AND 38082 OR Date = 38086)", 1,
         temps + "maximum temperature, zone B: 4/3/2004 to 4/5/2004, 4/9/2004"},
        {"two quantities, many days",
         "UPDATE PhysicalData SET Tmin = NULL WHERE Zone = 1 AND Date % 2 = 0", 1,
         temps + "minimum temperature, zone A: 4/1/2004, 4/3/2004, 4/5/2004, 4/7/2004 and 11 more days\r\n"
                 "maximum temperature, zone B: 4/3/2004 to 4/5/2004, 4/9/2004"},
        {"a parameter", "UPDATE Sim1 SET An = NULL WHERE Zone = 2 AND Date = 38087", 2,
         "Degree Day Factors, Runoff Coefficients cannot be produced: values are missing in the parameters of "
         "simulation 'Sim1':\r\ndegree-day factor, zone B: 4/10/2004"},
        {"a result", "UPDATE SimResults SET M1S = NULL WHERE Zone = 1", 5,
         ReportTitles()[5] + " cannot be produced: values are missing in the results of the last run:\r\n"
                             "melt on new snow, zone A: 4/1/2004 to 4/30/2004"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        execute(c.sql);
        basin.ui.clear();
        basin.ui.answer(mb::OK);
        LineBuilder out;
        int16_t n = int16_t(c.report);
        EXPECT_FALSE(Write_Report(n, basin.context, out));
        EXPECT_EQ(n, c.report);
        EXPECT_TRUE(out.take().isEmpty());
        ASSERT_EQ(basin.ui.prompts().size(), 1u);
        EXPECT_EQ(basin.ui.prompts()[0].title, QStringLiteral("Missing data!"));
        EXPECT_EQ(basin.ui.prompts()[0].prompt.toStdString(), c.message.toStdString());
    }

    // Basin-wide temperatures: one table of zone 1, whatever zone 2 lacks.
    execute("UPDATE PhysicalData SET Tmin = 0");
    basin.main.SimGrid.setValue(1, simcol::TempDist, QStringLiteral("0"));
    basin.ui.clear();
    const QString single = basin.write({1});
    EXPECT_TRUE(basin.ui.prompts().empty());
    EXPECT_EQ(pages(single), 1);

    // A period the basin's data do not reach: the report says so and the run of reports stops.
    g::SimPeriodStart = DateSerial(2005, 4, 1);
    g::SimPeriodEnd = DateSerial(2005, 4, 30);
    basin.ui.answer(mb::OK);
    LineBuilder out;
    int16_t n = 1;
    EXPECT_FALSE(Write_Report(n, basin.context, out));
    EXPECT_EQ(n, -1);
    ASSERT_EQ(basin.ui.prompts().size(), 1u);
    EXPECT_EQ(basin.ui.prompts()[0].prompt, QStringLiteral("Temperature Values cannot be produced: the basin's daily "
                                                           "data hold no values from 4/1/2005 to 4/30/2005."));
}

// Runoff coefficients, critical temperature and lapse rate given basin-wide are zone 1's in
// every zone of the run: the parameter reports print those, as the input summary does; given
// by zone, each zone's own.
TEST(ReportWriter, BasinWideParametersPrintTheValuesTheRunUses)
{
    ReportBasin basin(small(2, DateSerial(2004, 4, 1), 30));
    execute("UPDATE Sim1 SET Cs = 0.7, Cr = 0.6, Tcrit = 1.5, LapseRate = 0.5 WHERE Zone = 2");
    ASSERT_TRUE(basin.run());
    struct Case {
        const char* coeff;  // the distributions' list values: 0 basin-wide, 1 by zone
        const char* tcrit;
        const char* lapse;
        const char* report2;  // zone B's first day
        const char* report3;
    };
    const Case cases[] = {
        {"0", "0", "1", " 1   0.45  0.90  0.80 ", " 1  0.50  0.75  0    6 "},
        {"1", "1", "1", " 1   0.45  0.70  0.60 ", " 1  0.50  1.50  0    6 "},
        {"0", "1", "0", " 1   0.45  0.90  0.80 ", " 1  0.65  1.50  0    6 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.coeff) + c.tcrit + c.lapse);
        basin.main.SimGrid.setValue(1, simcol::CoeffDist, QString::fromLatin1(c.coeff));
        basin.main.SimGrid.setValue(1, simcol::TcritDist, QString::fromLatin1(c.tcrit));
        basin.main.SimGrid.setValue(1, simcol::LapseDist, QString::fromLatin1(c.lapse));
        EXPECT_TRUE(zonePage(basin.write({2}), 'B').value(0).startsWith(QString::fromLatin1(c.report2)))
            << zonePage(basin.write({2}), 'B').value(0).toStdString();
        EXPECT_TRUE(zonePage(basin.write({3}), 'B').value(0).startsWith(QString::fromLatin1(c.report3)))
            << zonePage(basin.write({3}), 'B').value(0).toStdString();
        EXPECT_TRUE(basin.ui.prompts().empty());
    }
    // The run's own values, basin-wide coefficients and critical temperature: zone B's April
    // row of the input summary.
    const QString summary = basin.write({7});
    const QString zoneB = summary.mid(summary.indexOf(QStringLiteral(" Zone B ")));
    EXPECT_TRUE(zoneB.contains(QStringLiteral("  Apr |   .45   |   .9    |   .8    |   .5    |   .75   |")))
        << zoneB.left(400).toStdString();
}
