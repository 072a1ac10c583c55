/*
 * Writes the text reports of a basin run, one after another, into one report file.
 * Write_Report_File walks the chosen report numbers and calls Write_Report for each. Write_Report
 * lets writeReport build the report in its own LineBuilder, so that only a finished report joins
 * the shared output. writeReport checks that the held run results belong to the current simulation
 * and queries the work database over the report's period. loadRows then fills a Report's day or
 * half-month tables and gathers the gaps, and dailyTables or inputSummary prints the result;
 * report 8 is a copy of a file in the application folder. The state comes from the last-run
 * globals and the main window's grids.
 */
#include "reports/ReportWriter.h"

#include "common/Globals.h"
#include "common/RunFromMain.h"
#include "common/Utilities.h"
#include "db/RunResults.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/FileError.h"
#include "platform/basic/Format.h"
#include "platform/basic/SeqInput.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"
#include "reports/ReportFormat.h"

#include <algorithm>
#include <exception>

namespace dv {

// Built on the first call and indexed by report number 0 to 11, the same numbers that the chosen
// array of Write_Report_File and writeReport use.
const std::array<QString, 12>& ReportTitles()
{
    static const std::array<QString, 12> titles{
        QStringLiteral("Current data description"),
        QStringLiteral("Temperature Values"),
        QStringLiteral("Degree Day Factors, Runoff Coefficients"),
        QStringLiteral("Lapse Rate, Critical Temperature, Rain Contributing Area, Lag Time"),
        QStringLiteral("Zone Degree Days, Observed Precipitation, Snow Covered Area (S)"),
        QString::fromUtf8("Melt Depth (M\u00b7S), Melt/New Snow (M\u00b7(1-S)), Contributing Rain (Cpr)"),
        QStringLiteral("Measured vs Computed Snowmelt Runoff"),
        QStringLiteral("Input Summary Report, Run Statistics"),
        QStringLiteral("Climate Change Deficit / Gain Summary"),
        QStringLiteral("unused"),
        QStringLiteral("unused"),
        QStringLiteral("unused")};
    return titles;
}

bool ResultsAreCurrent(const ReportContext& context)
{
    // False when there is no main window state; otherwise the last run must be the one of the
    // simulation shown.
    return context.main && LastRunIsCurrent(context.main->lblSimName);
}

ReportOffer OfferedReports(const ReportContext& context)
{
    ReportOffer offer;
    const bool current = ResultsAreCurrent(context);
    // Reports 1 to 4 print inputs and are always offered. Reports 5 to 7 print run results and are
    // offered only while those results belong to the shown simulation.
    for (int i = 1; i <= 7; ++i)
        offer.offered[size_t(i)] = i <= 4 || current;
    // A step-6 climate run retitles the runoff report and offers report 8, which copies the
    // climate run's own summary file.
    if (g::Last.climateStep == 6) {
        offer.titles[6] = kClimateRunoffTitle;
        offer.offered[8] = current;
    }
    return offer;
}

namespace {

// Zone z is shown as the letter at index z - 1, so zone 1 is A.
const QString kZoneLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
// Character code 1, written on three lines of its own by pageMark after each page or report
// section.
const QString kMarker = QString(QChar(1));
const QString kMissingTitle = QStringLiteral("Missing data!");

// Days at most in a table column, and the parameters of the half-month table (1 a, 2 Cs,
// 3 Cr, 4 Lr, 5 Tc, 6 RCA, 7 L).
constexpr int kDays = 32;
// Day slots run to 32 so that days 1 to 31 index directly. Parameters are numbered 1 to 7 as in
// the summary's columns, so their dimension has 8 slots.
constexpr int kParams = 8;

// One report's state: the period's months, the column heads, the units and the tables.
// Tables are indexed by the month's position in the period (0 for its first month), so that
// a period that returns to its first calendar month a year later keeps both years apart.
struct Report {
    int number = 0;
    // Every table gives zones + 1 zone slots, so that zone numbers index directly.
    int zones = 1;
    int startYear = 0;
    int startMonth = 1;
    int months = 1;  // positions 0 .. months - 1
    Date first, last;
    std::array<QString, 9> heads;
    bool english = false;
    // Decimals of the runoff columns: 3 for metric and 0 for English, as adaptHeadsAndUnits sets
    // them.
    int16_t runoffDecimals = 3;
    // Set while loading report 4 when its degree days do not belong to the current run. Those
    // cells and their totals then print as ** with a footnote.
    bool ddInvalid = false;
    // A report of results: the results held are a completed run's; their name in the header
    // (the simulation's, or the last run's with the days they cover). Empty otherwise.
    bool results = false;
    bool outOfDate = false;  // the data changed since the run that made them
    QString resultsName;
    QString xText, yText;
    // writeReport allocates and zeroes these four tables for every report except 7, each with
    // months x 32 x (zones + 1) floats.
    std::array<std::vector<float>, 4> day;  // (position, day, zone)
    // Allocated only for report 7: 8 parameters x months x 3 halves x (zones + 1). Half 1 holds
    // the 1st of the month and half 2 the 16th.
    std::vector<float> half;                // (parameter, position, half, zone)
    // Sums of the printed days, using columns 1 to 3. prepare zeroes them once, and dailyTables
    // adds each day as it prints.
    std::vector<float> totals;              // (position, column 0..4, zone)
    // Indexed by zone number. Zones with no row, and reports that do not load it, keep 0.
    std::vector<float> snowStoreEnd;        // zone: the last day's snow on store of the run

    size_t dayIndex(int p, int d, int z) const
    {
        // Row-major: position first, then day, then zone. With 3 zones, position 1, day 2 and zone
        // 3 lie at (1 x 32 + 2) x 4 + 3 = 139.
        return (static_cast<size_t>(p) * kDays + static_cast<size_t>(d)) * static_cast<size_t>(zones + 1)
            + static_cast<size_t>(z);
    }
    float& D(int t, int p, int d, int z) { return day[size_t(t)][dayIndex(p, d, z)]; }
    float& H(int k, int p, int h, int z)
    {
        // Layout of the half table: parameter, then position, then half, then zone.
        return half[((static_cast<size_t>(k) * size_t(months) + size_t(p)) * 3 + size_t(h)) * size_t(zones + 1)
                    + size_t(z)];
    }
    float& T(int p, int c, int z)
    {
        return totals[(static_cast<size_t>(p) * 5 + size_t(c)) * size_t(zones + 1) + size_t(z)];
    }
    // Position 0 is the start month. For a period starting in October, position 4 is month (9 + 4)
    // % 12 + 1 = 2, February, of year startYear + 13 / 12, the next year.
    int calendarMonth(int p) const { return (startMonth - 1 + p) % 12 + 1; }
    int calendarYear(int p) const { return startYear + (startMonth - 1 + p) / 12; }
    int daysIn(int p) const { return DaysInMonth(calendarYear(p), calendarMonth(p)); }
    // The position of a date's month, or -1 outside the period's months.
    int position(Date d) const
    {
        // After an October start, a date in the following February gives 1 x 12 + 2 - 10 = 4.
        const int p = (Year(d) - startYear) * 12 + Month(d) - startMonth;
        return p >= 0 && p < months ? p : -1;
    }
};

const MainState& mainOf(const ReportContext& c)
{
    // Every report reads the main window's state; without it the report ends with InvalidCall, and
    // Write_Report shows that as an error.
    if (!c.main)
        throw VbError(err::InvalidCall);
    return *c.main;
}

// Both read the simulation grid's current row, the simulation the reports describe.
QString simCell(const ReportContext& c, int col) { return mainOf(c).SimGrid.text(mainOf(c).SimGrid.Row, col); }
QString simValue(const ReportContext& c, int col) { return mainOf(c).SimGrid.value(mainOf(c).SimGrid.Row, col); }

// The pass period the reports show: the last run's while it stands for the current simulation,
// else that simulation's whole period.
Date stepStart(const ReportContext& c) { return ShownPassStart(mainOf(c).lblSimName, g::SimPeriodStart); }
Date stepEnd(const ReportContext& c) { return ShownPassEnd(mainOf(c).lblSimName, g::SimPeriodEnd); }

// The current simulation's own definition, from its row of the simulation grid.
bool tempByZone(const ReportContext& c) { return simValue(c, simcol::TempDist) == QLatin1String("1"); }
bool tempBasinWide(const ReportContext& c) { return simValue(c, simcol::TempDist) == QLatin1String("0"); }
QString tempType(const ReportContext& c) { return simCell(c, simcol::TempType); }
QString runNumberText(const ReportContext& c) { return simCell(c, simcol::RunNumber); }
// The run number at the start of its text, whole: the text may hold more than a 16-bit number.
double runNumber(const ReportContext& c) { return RoundHalfEven(Val(runNumberText(c))); }

// The comments as lines of at most 78 characters, broken between words.
QStringList commentLines(const QString& comments)
{
    // Runs of whitespace collapse to single blanks first. A word longer than 78 characters still
    // gets a line of its own and is not broken.
    QStringList lines;
    QString line;
    for (const QString& word : comments.simplified().split(' ', Qt::SkipEmptyParts)) {
        // A word that would push the line past 78 characters, counting its blank, starts a new
        // line.
        if (!line.isEmpty() && line.size() + 1 + word.size() > 78) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

QString unitLabel(int report)
{
    // UnitSystem picks the column of the label table and must be 0 or 1; any other value ends the
    // report with SubscriptRange.
    if (g::UnitSystem < 0 || g::UnitSystem > 1)
        throw VbError(err::SubscriptRange);
    return g::UnitLabels[size_t(report)][size_t(g::UnitSystem)];
}

QString digits(int x) { return QString::number(x); }

// ---- Page header and run statistics ----

void rightAligned(LineBuilder& out, int width, const QString& text)
{
    // Makes the text end at column `width` by tabbing to width minus its length first.
    out.tab(width - int(text.size())).text(text);
}

void pageHeader(LineBuilder& out, const Report& r, const ReportContext& c, QChar zoneLetter, int firstPos,
                int lastPos)
{
    const MainState& m = mainOf(c);
    const int k = lastPos - firstPos + 1;
    // The width the header's right-hand items end at. From five months on it is the table's own
    // width, 4 blanks plus 20 per month plus 1, so six months give 125; below five months it is a
    // fixed 73.
    const int W = k >= 5 ? 20 * k + 5 : 73;
    const int n = r.number;
    out.text(QStringLiteral("Tarnwell"));
    rightAligned(out, W, QStringLiteral("Version ") + Version_String(QString()));
    out.endLine();

    out.text(QStringLiteral("Basin: ")).tab(13).text(m.Text[0]);
    // The zone is named except on the runoff report and on Temperature Values of basin-wide
    // temperatures, the two that print only one table.
    if (n != 6 && !(n == 1 && tempBasinWide(c)))
        out.text(QStringLiteral("  --  ")).text(QStringLiteral("Zone ")).text(QString(zoneLetter));
    rightAligned(out, W, Format(Variant(Today()), QStringLiteral("mm-dd-yyyy")));
    out.endLine();

    out.text(QStringLiteral("Period: ")).tab(13).date(g::SimPeriodStart).text(QStringLiteral("to ")).date(g::SimPeriodEnd);
    // Runs outside climate change show their run number, with the No Snow mode under it. Climate
    // steps show run and step together as "Run/Step: r/s".
    if (g::Last.climateStep == 0) {
        const double run = runNumber(c);
        // Tabs so that "Run: " and the number end at column W.
        out.tab(W - int(Str(run).size()) - 5).text(QStringLiteral("Run: ")).number(run);
        out.endLine();
        if (g::Last.noSnow) {
            rightAligned(out, W, QStringLiteral("Mode: 'No Snow'"));
            out.endLine();
        }
    } else {
        rightAligned(out, W, QStringLiteral("Run/Step: ") + Str(runNumber(c)).trimmed() + '/' + digits(g::Last.climateStep));
        out.endLine();
    }
    out.text(QStringLiteral("File: ")).tab(13).text(g::BasinDB).endLine();
    // When the results came with a name, that name replaces the simulation's in the header.
    out.text(QStringLiteral("Simulation: ")).text(r.resultsName.isEmpty() ? m.lblSimName : r.resultsName).endLine();
    if (g::Last.climateStep > 0)
        out.text(QStringLiteral("Scenario  : ")).text(g::Last.scenario).endLine();
    out.endLine();
    out.endLine();
    // The report's title, followed by the unit label of the same report number.
    out.text(c.titles[size_t(n)]).text(unitLabel(n)).endLine();
    out.endLine();

    out.spc(4);
    for (int p = firstPos; p <= lastPos; ++p)
        out.spc(8).text(g::MonthNames[size_t(r.calendarMonth(p))]).spc(9);
    out.spc(1).endLine();
    out.spc(4);
    // Each head in r.heads is 18 characters, and with its 2 blanks each month's column is 20 wide,
    // matching the 20 x k dashes below.
    for (int p = firstPos; p <= lastPos; ++p)
        out.text(r.heads[size_t(n)]).spc(2);
    out.spc(1).endLine();
    out.spc(4).text(QString(20 * k, '-')).endLine();
}

// The description of the last run and its statistics. Leaves the last line open when it
// ends with the snow table.
void runStatistics(LineBuilder& out, const Report& r, const ReportContext& c)
{
    out.endLine();
    out.text(QStringLiteral("Run Type: "));
    // A climate-change step is no Run menu run: the Climate Change item leaves the title of the
    // last such run and no forecast interval. Its steps are simulations, of the changed
    // climate in steps 2, 4, 5 and 6.
    const bool climate = g::Last.climateStep > 0 || c.runKind >= 4;
    if (climate) {
        out.text(QStringLiteral("SIMULATION"));
        if (g::Last.climateStep == 2 || g::Last.climateStep > 3)
            out.text(QStringLiteral(" (CHANGED CLIMATE)"));
    } else if (c.runKind < 2) {
        // Run kinds below 2 print how many days pass between updates with measured runoff.
        out.text(c.runTitle).text(QStringLiteral(" (updated with actual Q every")).number(int32_t(g::Last.forecastInterval))
            .text(QStringLiteral("days)"));
    } else {
        out.text(c.runTitle);
    }
    out.endLine();
    if (!climate) {
        out.text(QStringLiteral("Mode    : ")).text(g::Last.noSnow ? QStringLiteral("No Snow") : QStringLiteral("Normal"));
        out.endLine();
    }
    out.endLine();

    const bool step6 = g::Last.climateStep == 6;
    // Step 6 compares the present climate's simulated runoff with the changed climate's; every
    // other run compares measured with computed runoff.
    QString volume = step6 ? QString::fromUtf8("Simulated Runoff Volume, Present Climate (10^6 m\u00b3) : ")
                           : QString::fromUtf8("Measured Runoff Volume (10^6 m\u00b3) : ");
    QString average = step6 ? QString::fromUtf8("Average Simulated Runoff, Present Climate   (m\u00b3/s) : ")
                            : QString::fromUtf8("Average Measured Runoff   (m\u00b3/s) : ");
    // English units put cubic feet in place of cubic metres in both labels.
    if (r.english) {
        volume.replace(QString::fromUtf8("m\u00b3"), QString::fromUtf8("f\u00b3"));
        average.replace(QString::fromUtf8("m\u00b3"), QString::fromUtf8("f\u00b3"));
    }
    out.text(volume).text(Format_Statistic(g::StatVolMeas, 2)).endLine();
    out.text(average).text(Format_Statistic(g::StatAvgMeas, 2)).endLine();
    out.endLine();
    const QString from = step6 ? QStringLiteral("Present") : QStringLiteral("Measured");
    const QString to = step6 ? QStringLiteral("Changed") : QStringLiteral("Computed");
    // replace changes volume and average in place, so "Measured Runoff Volume" becomes "Computed
    // Runoff Volume", or "Present" becomes "Changed" in step 6, and the colons stay aligned.
    out.text(volume.replace(from, to)).text(Format_Statistic(g::StatVolComp, 2)).endLine();
    out.text(average.replace(from, to)).text(Format_Statistic(g::StatAvgComp, 2)).endLine();
    out.endLine();
    out.text(QString::fromUtf8("Coefficient of Determination (R\u00b2): ")).text(Format_Statistic(g::StatR2, 4)).endLine();
    out.text(QStringLiteral("Volume Difference (%)            : ")).text(Format_Statistic(g::StatVolDiff, 4)).endLine();

    // Steps after 3 add each zone's ending snow on store: the present climate's value from the
    // context and the changed climate's from loadSnowStoreEnd.
    if (g::Last.climateStep > 3) {
        out.endLine();
        out.text(r.english ? QStringLiteral("Ending Snow on Store (in)        : ")
                           : QStringLiteral("Ending Snow on Store (cm)        : "))
            .text(QStringLiteral(" Zone   Present  Changed"))
            .endLine();
        out.tab(39).text(QStringLiteral("#    Climate  Climate")).endLine();
        out.text(QString(60, '-')).endLine();
        for (int z = 1; z <= r.zones; ++z) {
            FixedRow row;
            row.text(Format_Fixed(float(z), 0, 2));
            // The present climate's values are ordered by zone from index 0; a zone beyond their
            // count shows n/a in the 9-character field.
            if (size_t(z) <= c.presentSnowStoreEnd.size())
                row.fixed(c.presentSnowStoreEnd[size_t(z - 1)], 2, 9);
            else
                row.text(QStringLiteral("      n/a"));
            // r.snowStoreEnd is indexed by zone number and holds 0 for a zone with no row.
            row.fixed(r.snowStoreEnd[size_t(z)], 2, 9);
            out.tab(38).text(row.str());
        }
    }
}

void pageMark(LineBuilder& out)
{
    for (int i = 0; i < 3; ++i)
        out.line(kMarker);
}

// ---- Daily tables (reports 0 to 6) ----

void dailyTables(LineBuilder& out, Report& r, const ReportContext& c)
{
    const int n = r.number;
    const QString type = tempType(c);
    const bool maxMin = type == QLatin1String("Max/Min");
    // One table per zone, except for Temperature Values without zonal temperatures and for the
    // runoff report, which print zone 1 only.
    int tables = r.zones;
    if ((n == 1 && !tempByZone(c)) || n == 6)
        tables = 1;
    // Report 5's sum of melt, melt on new snow and contributing rain over every day on one page;
    // it is set back to 0 once its line is printed.
    float zoneInput = 0;
    for (int z = 1; z <= tables; ++z) {
        const QChar letter = kZoneLetters[z - 1];
        // Six months to a page: a 14-month period gives pages of positions 0-5, 6-11 and 12-13.
        for (int first = 0; first < r.months; first += 6) {
            const int last = std::min(first + 5, r.months - 1);
            pageHeader(out, r, c, letter, first, last);
            for (int d = 1; d <= 31; ++d) {
                FixedRow row;
                row.text(Format_Fixed(float(d), 0, 2));
                for (int p = first; p <= last; ++p) {
                    // Days past a month's end, such as the 31st in April or the 29th to 31st of a
                    // common February, are 20 blanks, so later months stay in their columns.
                    if (d > r.daysIn(p)) {
                        row.spc(20);
                        continue;
                    }
                    const float t1 = r.D(0, p, d, z), t2 = r.D(1, p, d, z), t3 = r.D(2, p, d, z);
                    // Each case writes 20 characters per month, the width of a column head.
                    // Reports 1, 4 and 5 also add the day's values to the month's totals.
                    switch (n) {
                    case 1:
                        if (maxMin)
                            row.fixed(t1, 2, 8).spc(2).fixed(t2, 2, 8).spc(2);
                        else
                            row.spc(7).fixed(t3, 3, 7).spc(6);
                        r.T(p, 1, z) += t1;
                        r.T(p, 2, z) += t2;
                        r.T(p, 3, z) += t3;
                        break;
                    case 2:
                        row.fixed(t1, 2, 7).fixed(t2, 2, 6).fixed(t3, 2, 6).spc(1);
                        break;
                    case 3:
                        row.fixed(t1, 2, 6).fixed(t2, 2, 6).fixed(t3, 0, 3).spc(1).fixed(r.D(3, p, d, z), 0, 4);
                        break;
                    case 4:
                        // Degree days not from the current run print as ** in place of their 8
                        // characters.
                        if (r.ddInvalid)
                            row.text(QStringLiteral("    **  "));
                        else
                            row.fixed(t1, 3, 8);
                        row.fixed(t2, 2, 6).fixed(t3, 3, 6);
                        r.T(p, 1, z) += t1;
                        r.T(p, 2, z) += t2;
                        break;
                    case 5:
                        row.fixed(t1, 3, 7).fixed(t2, 3, 7).fixed(t3, 2, 6);
                        r.T(p, 1, z) += t1;
                        r.T(p, 2, z) += t2;
                        r.T(p, 3, z) += t3;
                        zoneInput = zoneInput + t1 + t2 + t3;
                        break;
                    case 6:
                        row.fixed(t1, r.runoffDecimals, 10).fixed(t2, r.runoffDecimals, 10);
                        break;
                    default:
                        break;
                    }
                }
                out.text(row.str());
                // An empty line follows days 5, 10, 15, 20 and 25; days 30 and 31 end the block
                // without one.
                if (d % 5 == 0 && d < 30) {
                    out.endLine();
                    out.endLine();
                } else {
                    out.spc(1).endLine();
                }
            }
            out.endLine();

            // The totals line, left open.
            FixedRow totals;
            // Each label is as wide as what lies before the first total on the day rows, so the
            // totals line up. "Total " with 3 blanks and a 7-wide value ends at column 16, as the
            // day number, 7 blanks and the 7-wide average do.
            if (n == 1)
                totals.text(!maxMin && type == QLatin1String("Average") ? QStringLiteral("Total ") : QStringLiteral("T."));
            else if (n == 4)
                totals.text(QStringLiteral("T. "));
            else if (n == 5)
                totals.text(QStringLiteral("T."));
            for (int p = first; p <= last; ++p) {
                if (n == 1 && maxMin) {
                    totals.fixed(r.T(p, 1, z), 2, 8).spc(2).fixed(r.T(p, 2, z), 2, 8).spc(2);
                } else if (n == 1) {
                    totals.spc(3).fixed(r.T(p, 3, z), 3, 7).spc(10);
                } else if (n == 4) {
                    if (r.ddInvalid)
                        totals.text(QStringLiteral("   **  "));
                    else
                        totals.fixed(r.T(p, 1, z), 2, 7);
                    // Report 4's snow-covered area has no total; its column shows a dash.
                    totals.fixed(r.T(p, 2, z), 2, 6).text(QStringLiteral("   -   "));
                } else if (n == 5) {
                    totals.fixed(r.T(p, 1, z), 2, 7).fixed(r.T(p, 2, z), 2, 7).fixed(r.T(p, 3, z), 2, 6);
                }
            }
            out.text(totals.str());
            // Report 5 adds the zone's runoff input over the page's months. The runoff report
            // follows its single table with the run statistics.
            if (n == 5) {
                out.endLine();
                out.endLine();
                out.text(FixedRow()
                             .text(QStringLiteral("Total zone runoff input for above period ="))
                             .fixed(zoneInput, 3, 8)
                             .str())
                    .endLine();
                zoneInput = 0;
            } else if (n == 6) {
                out.endLine();
                runStatistics(out, r, c);
            }
            out.endLine();
            // A report whose degree days are out of date explains the ** on every page.
            if (r.ddInvalid) {
                out.endLine();
                out.line(QStringLiteral("** - Variables and/or parameters have changed.  To insure accuracy of DDs, please rerun this simulation."));
                out.endLine();
            }
            pageMark(out);
        }
    }
}

// ---- Input summary (report 7) ----

QString summaryCell(Report& r, int k, int p, int z)
{
    // Day-1 and day-16 values of parameter k. Equal halves print once, centred in 9 characters.
    // Unequal ones print as two values of at most 4 characters each: .65 and .7 give " .65/.7".
    const float v1 = r.H(k, p, 1, z), v2 = r.H(k, p, 2, z);
    const QString s1 = Format_Compact(v1);
    if (v2 == v1)
        return QString((9 - int(s1.size())) / 2, ' ') + s1;
    const QString left = s1.size() >= 4 ? s1.left(4) : QString(4 - s1.size(), ' ') + s1;
    return left + '/' + Format_Compact(v2).left(4);
}

void inputSummary(LineBuilder& out, Report& r, const ReportContext& c)
{
    const MainState& m = mainOf(c);
    const QString dateText = Format(Variant(Today()), QStringLiteral("mm-dd-yyyy"));
    out.text(dateText).tab(29).text(QStringLiteral("Tarnwell")).tab(69).text(QStringLiteral("Version ") + Version_String(QString())).endLine();
    out.tab(30).text(QStringLiteral("Input Summary Report"));
    QString run = runNumberText(c);
    if (g::Last.climateStep != 0) {
        // Climate runs print run number 1 when the grid holds no run number.
        if (run.isEmpty())
            run = QStringLiteral("1");
        out.tab(70).text(QStringLiteral("Run/Step: ")).text(run).text(QStringLiteral("/")).text(digits(g::Last.climateStep));
    } else {
        out.tab(71).text(QStringLiteral("Run: ")).text(run);
    }
    out.endLine();
    out.endLine();
    out.endLine();

    const QString areaUnit = r.english ? QString::fromUtf8(" mi\u00b2") : QString::fromUtf8(" km\u00b2");
    const QString elevUnit = r.english ? QStringLiteral(" ft") : QStringLiteral(" m");
    const QString runoffUnit = r.english ? QString::fromUtf8(" f\u00b3/s") : QString::fromUtf8(" m\u00b3/s");
    const QString precipUnit = r.english ? QStringLiteral(" in") : QStringLiteral(" cm");
    const QString aUnit = r.english ? QString::fromUtf8("in/(\u00b0F-32)\u00b7d") : QString::fromUtf8("cm/\u00b0C\u00b7d");
    const QString lrUnit = r.english ? QString::fromUtf8("\u00b0F/1000ft") : QString::fromUtf8("\u00b0C/100m");
    const QString tcUnit = r.english ? QString::fromUtf8("\u00b0F-32") : QString::fromUtf8("\u00b0C");

    const QString startText = simCell(c, simcol::StartDate);
    out.text(QStringLiteral("Basin Year     : ")).text(digits(Year(CDate(Variant(startText)))));
    // A period that reaches into a later calendar year adds the end year's last two digits, as in
    // 2019-20 or 2004-05.
    if (r.calendarYear(r.months - 1) > r.startYear)
        out.text(QStringLiteral("-")).text(Format(Variant(int32_t(Year(CDate(Variant(simCell(c, simcol::EndDate)))) % 100)),
                                                  QStringLiteral("00")));
    out.tab(32).text(QStringLiteral("Name: ")).text(m.Text[0]).endLine();
    out.text(QStringLiteral("Basin Area     : ")).text(m.lblBasinArea).text(areaUnit).tab(35).text(QStringLiteral("X: "))
        .text(r.xText).tab(62).endLine();
    out.text(QStringLiteral("Ref. Elevation : ")).text(m.Text[2]).text(elevUnit).tab(35).text(QStringLiteral("Y: "))
        .text(r.yText).tab(62).endLine();
    out.text(QStringLiteral("Begin Runoff   : ")).text(simCell(c, simcol::InitialRunoff)).text(runoffUnit).tab(32)
        .text(QStringLiteral("Date: ")).text(startText).endLine();
    out.text(QStringLiteral("Rain Threshold : ")).text(simCell(c, simcol::PrecipThreshold)).text(precipUnit).endLine();
    out.endLine();
    out.text(QStringLiteral("File: ")).text(g::BasinDB).endLine();
    out.text(QStringLiteral("Simulation: ")).text(r.resultsName.isEmpty() ? m.lblSimName : r.resultsName).endLine();
    if (g::Last.climateStep > 0)
        out.text(QStringLiteral("Scenario  : ")).text(g::Last.scenario).endLine();
    out.endLine();
    out.text(QStringLiteral("Units: a - ")).text(aUnit).text(QStringLiteral("       Lr - ")).text(lrUnit)
        .text(QStringLiteral("       Tc - ")).text(tcUnit).text(QStringLiteral("    Lag Time - hours")).endLine();
    out.endLine();

    // The simulation's comments, if any, come before the tables as lines of at most 78 characters.
    const QStringList comments = commentLines(simCell(c, simcol::Comments));
    if (!comments.isEmpty()) {
        out.line(QStringLiteral("-- Program Comments --"));
        for (const QString& line : comments)
            out.line(line);
        out.endLine();
        out.endLine();
    }
    if (g::Last.climateStep == 2 || g::Last.climateStep > 3) {
        out.line(QStringLiteral("WARNING!  The parameter values displayed in the following table(s) are taken "));
        out.line(QStringLiteral("  from the input data.  Refer to the climate change scenario to determine"));
        out.line(QStringLiteral("  how these parameters were shifted/adjusted during climate change processing."));
    }

    for (int z = 1; z <= r.zones; ++z) {
        out.endLine();
        out.text(QStringLiteral(" ")).text(QString(34, '=')).text(QStringLiteral(" Zone ")).text(QString(kZoneLetters[z - 1]))
            .text(QStringLiteral(" ")).text(QString(34, '=')).endLine();
        out.line(QStringLiteral(" 1/16 |    a         Cs        Cr       Lr        Tc        RCA        L  "));
        out.text(QStringLiteral(" ")).text(QString(76, '-')).endLine();
        for (int p = 0; p < r.months; ++p) {
            out.spc(2).text(g::MonthNames[size_t(r.calendarMonth(p))]).text(QStringLiteral(" |"));
            // Parameter k's cell starts at column 10k - 2 and its bar stands at 10k + 7, so a sits
            // at 8 and 17 and L at 68 and 77.
            for (int k = 1; k <= 7; ++k)
                out.tab(10 * k - 2).text(summaryCell(r, k, p, z)).tab(10 * k + 7).text(QStringLiteral("|"));
            out.spc(1).endLine();
        }
        out.endLine();
        // Zone area and hypsometric mean come from columns 2 and 3 of the zone grid's row z.
        out.text(QStringLiteral("Zone Area: ")).text(m.ZoneGrid.text(z, 2)).text(areaUnit).spc(4)
            .text(QStringLiteral("Hypsometric Mean: ")).text(m.ZoneGrid.text(z, 3)).text(elevUnit).endLine();
        out.endLine();
    }
    // The run statistics close the report after the last zone.
    runStatistics(out, r, c);
    out.endLine();
    pageMark(out);
}

// ---- Report 8 ----

void copyWinterReport(LineBuilder& out)
{
    // The climate-change run writes the winter report in UTF-8; earlier versions wrote it in
    // the Western code page.
    SequentialInput in = SequentialInput::open(g::AppPath + QStringLiteral("/NVK_DfGN.out"),
                                               SequentialInput::Encoding::Utf8OrWindows1252);
    do {
        // Each line of the winter report is copied unchanged, through out.line.
        out.line(in.lineInput());
    } while (!in.eof());
}

// ---- Queries and loading ----

QString periodClause() { return QStringLiteral(" Where (((Date) >= ? And (Date) <= ?)) ORDER BY date, Zone"); }

QString queryText(int n, bool changed, const QString& sim)
{
    // Step 6 takes the present climate's simulated runoff as the measured series; step 3 prints it
    // as the computed one.
    const QString qActual = g::Last.climateStep == 6 ? QStringLiteral("DailyQPresent") : QStringLiteral("ActualQ");
    const QString qCalc = g::Last.climateStep == 3 ? QStringLiteral("DailyQPresent") : QStringLiteral("DailyQ");
    // The snow-covered area of step 6's changed climate comes from a column of its own.
    const QString cdc = g::Last.climateStep == 6 ? QStringLiteral("SCAclimWAMA") : QStringLiteral("SCA");
    switch (n) {
    case 1:
        return changed ? QStringLiteral("SELECT Date, Zone, TmaxCC as MaximumTemp, TminCC as MinimumTemp, "
                                        "TAvgCC as AverageTemp from SimResults")
                       : QStringLiteral("SELECT Date, Zone, Tmax as MaximumTemp, Tmin as MinimumTemp, "
                                        "TAvg as AverageTemp from PhysicalData");
    case 2:
        return QStringLiteral("SELECT Date, Zone, ") + (changed ? QStringLiteral("AnCC") : QStringLiteral("An"))
            + QStringLiteral(" as DegreeDayFactor, ") + (changed ? QStringLiteral("CrCC") : QStringLiteral("Cr"))
            + QStringLiteral(" as RainRunoffCoeff, ") + (changed ? QStringLiteral("CsCC") : QStringLiteral("Cs"))
            + QStringLiteral(" as SnowRunoffCoeff from ") + (changed ? QStringLiteral("SimResults") : db::QuoteName(sim));
    case 3:
        return QStringLiteral("SELECT Date, Zone, ") + (changed ? QStringLiteral("LRCC") : QStringLiteral("LapseRate"))
            + QStringLiteral(" as Lapse, ") + (changed ? QStringLiteral("TcritCC") : QStringLiteral("Tcrit"))
            + QStringLiteral(" as CriticalTemp, ") + (changed ? QStringLiteral("RCACC") : QStringLiteral("RCA"))
            + QStringLiteral(" as RainfallContribArea, ") + (changed ? QStringLiteral("LagTimeCC") : QStringLiteral("LagTime"))
            + QStringLiteral(" as TimeLag from ") + (changed ? QStringLiteral("SimResults") : db::QuoteName(sim));
    default: {
        // Reports 4 to 7 share the results query; each reads only the columns it prints.
        const QString cc = changed ? QStringLiteral("CC") : QString();
        QString select;
        switch (n) {
        case 4:
            select = QStringLiteral("ZoneDD%1 as DegreeDays, Precip%1 as Precipitation, ").arg(cc)
                + (changed ? cdc : QStringLiteral("SCA")) + QStringLiteral(" as CDC");
            break;
        case 5:
            select = QStringLiteral("ZonalMelt, M1S, CPr");
            break;
        case 6:
            select = qActual + QStringLiteral(" as Qactual, ") + qCalc + QStringLiteral(" as Qcalc");
            break;
        // Report 7 reads every parameter, the two recession coefficients included.
        default:
            select = QStringLiteral("LR%1 as LapseRate, Tcrit%1 as CriticalTemp, An%1 as DegreeDayFactor, "
                                    "Cr%1 as RainRunoffCoeff, Cs%1 as SnowRunoffCoeff, RCA%1 as RainfallContribArea, "
                                    "Xcoeff%1 as XRecessionCoeff, Ycoeff%1 as YRecessionCoeff, LagTime%1 as TimeLag")
                         .arg(cc);
            break;
        }
        return QStringLiteral("SELECT Date, Zone, ") + select + QStringLiteral(" from SimResults");
    }
    }
}

// A field a report loads: the query's alias, the table it goes into (for report 7 the
// parameter index less 1) and what it stands for in a message.
struct LoadedField {
    const char* alias;
    int table;
    const char* what;
};

// The fields each report loads and prints. Temperature Values prints the maximum and minimum
// of a simulation with max/min temperatures and the average of any other.
std::vector<LoadedField> loadedFields(int n, bool maxMin)
{
    // Fields come in the order of the printed columns, and each table index names the day table
    // the value goes into.
    switch (n) {
    case 1:
        if (maxMin)
            return {{"MaximumTemp", 0, "maximum temperature"}, {"MinimumTemp", 1, "minimum temperature"}};
        return {{"AverageTemp", 2, "average temperature"}};
    case 2:
        return {{"DegreeDayFactor", 0, "degree-day factor"}, {"SnowRunoffCoeff", 1, "snow runoff coefficient"},
                {"RainRunoffCoeff", 2, "rain runoff coefficient"}};
    case 3:
        return {{"Lapse", 0, "lapse rate"}, {"CriticalTemp", 1, "critical temperature"},
                {"RainfallContribArea", 2, "rain contributing area"}, {"TimeLag", 3, "lag time"}};
    case 4:
        return {{"DegreeDays", 0, "zone degree days"}, {"Precipitation", 1, "precipitation"},
                {"CDC", 2, "snow-covered area"}};
    case 5:
        return {{"ZonalMelt", 0, "melt depth"}, {"M1S", 1, "melt on new snow"}, {"CPr", 2, "contributing rain"}};
    case 6:
        return {{"Qactual", 0, "measured runoff"}, {"Qcalc", 1, "computed runoff"}};
    // Report 7's tables 0 to 6 become parameters 1 to 7 through H(t + 1), in the summary's column
    // order a, Cs, Cr, Lr, Tc, RCA, L.
    default:
        return {{"DegreeDayFactor", 0, "degree-day factor"}, {"SnowRunoffCoeff", 1, "snow runoff coefficient"},
                {"RainRunoffCoeff", 2, "rain runoff coefficient"}, {"LapseRate", 3, "lapse rate"},
                {"CriticalTemp", 4, "critical temperature"}, {"RainfallContribArea", 5, "rain contributing area"},
                {"TimeLag", 6, "lag time"}};
    }
}

// What a report's rows are read from, as its messages name it.
QString sourceText(int n, bool changed, const QString& sim)
{
    // Changed-climate reports and results reports read SimResults. The present climate's reports 1
    // to 3 read the basin's data or the simulation's table, as queryText does.
    if (changed || n >= 4)
        return QStringLiteral("the results of the last run");
    if (n == 1)
        return QStringLiteral("the basin's daily data");
    return QStringLiteral("the parameters of simulation '") + sim + QStringLiteral("'");
}

// A report that cannot be written, and why.
struct NotWritten {
    QString message;
};

// The values a report prints that its rows do not hold: for each quantity and zone, the days.
class MissingValues {
public:
    void add(const QString& what, int zone, Date day)
    {
        // One gap per pair of quantity and zone, in the order of their first missing value.
        auto it = std::find_if(gaps_.begin(), gaps_.end(),
                               [&](const Gap& g) { return g.what == what && g.zone == zone; });
        if (it == gaps_.end())
            it = gaps_.insert(gaps_.end(), Gap{what, zone, {}});
        // Days keep the order of the rows, which the query sorts by date.
        it->days.push_back(day);
    }
    bool empty() const { return gaps_.empty(); }

    // "<title> cannot be produced: values are missing in <source>:", then a line for each
    // quantity and zone with its days, runs of days as "first to last".
    QString message(const QString& title, const QString& source) const
    {
        // The message holds at most 8 lines of quantities and zones and at most 4 runs per line;
        // the rest is counted, not listed.
        constexpr size_t kLines = 8;
        constexpr size_t kRuns = 4;
        QStringList lines{title + QStringLiteral(" cannot be produced: values are missing in ") + source
                          + QStringLiteral(":")};
        for (size_t i = 0; i < gaps_.size() && i < kLines; ++i) {
            const Gap& g = gaps_[i];
            QStringList runs;
            size_t shownDays = 0;
            for (size_t d = 0; d < g.days.size();) {
                size_t e = d;
                // Extends the run while the next day's serial is one more: days 1, 2, 3 and 5 give
                // the runs "1 to 3" and "5".
                while (e + 1 < g.days.size() && g.days[e + 1].serial == g.days[e].serial + 1)
                    ++e;
                // A fifth run stops the line. shownDays then counts the days of the first four
                // runs, and the rest appear as "and N more days".
                if (runs.size() == qsizetype(kRuns))
                    break;
                runs << (e == d ? ShortDate(g.days[d])
                                : ShortDate(g.days[d]) + QStringLiteral(" to ") + ShortDate(g.days[e]));
                shownDays = e + 1;
                d = e + 1;
            }
            QString line = g.what;
            // Zone 0, used for a row with no zone number, gets no zone letter.
            line += g.zone >= 1 && g.zone <= int(kZoneLetters.size())
                ? QStringLiteral(", zone ") + kZoneLetters[g.zone - 1]
                : QString();
            line += QStringLiteral(": ") + runs.join(QStringLiteral(", "));
            if (shownDays < g.days.size())
                line += QStringLiteral(" and %1 more days").arg(g.days.size() - shownDays);
            lines << line;
        }
        if (gaps_.size() > kLines)
            lines << QStringLiteral("and values of %1 more zones or quantities").arg(gaps_.size() - kLines);
        // The lines are joined with CR LF, as the other report messages are.
        return lines.join(QStringLiteral("\r\n"));
    }

private:
    struct Gap {
        QString what;
        int zone;
        std::vector<Date> days;
    };
    std::vector<Gap> gaps_;
};

void loadRows(Report& r, db::Recordset& rs, const ReportContext& c, bool changed)
{
    const int n = r.number;
    const int cDate = rs.FieldIndex(QStringLiteral("Date")), cZone = rs.FieldIndex(QStringLiteral("Zone"));
    const std::vector<LoadedField> fields = loadedFields(n, tempType(c) == QLatin1String("Max/Min"));
    std::vector<int> cols;
    for (const LoadedField& f : fields)
        cols.push_back(rs.FieldIndex(QString::fromLatin1(f.alias)));
    // Temperature Values of basin-wide temperatures and the runoff report print zone 1 only.
    const int printedZones = (n == 1 && !tempByZone(c)) || n == 6 ? 1 : r.zones;
    // A parameter given basin-wide is zone 1's for every zone in the run: the parameter
    // reports print the value the run uses. The changed climate's columns hold it already.
    std::vector<bool> basinwide(fields.size(), false);
    if ((n == 2 || n == 3) && !changed) {
        // The run's own inputs tell which of the simulation's parameters are basin-wide.
        const SimulationInputs sim = RunInputsOf(mainOf(c), RunRequest{}).sim;
        for (size_t k = 0; k < fields.size(); ++k) {
            const QLatin1String alias(fields[k].alias);
            // Lapse rate, critical temperature and the two runoff coefficients can be basin-wide;
            // every other field is taken as it stands.
            basinwide[k] = alias == QLatin1String("Lapse") ? sim.lapseBasinwide
                         : alias == QLatin1String("CriticalTemp") ? sim.tcritBasinwide.get()
                         : alias == QLatin1String("SnowRunoffCoeff") || alias == QLatin1String("RainRunoffCoeff")
                             ? sim.coeffBasinwide.get()
                             : false;
        }
    }
    // The last zone-1 value of each basin-wide field. The query orders by date, then zone, so a
    // day's zone-1 row comes before that day's other zones, and they take its value.
    std::vector<Variant> zone1(fields.size());
    MissingValues missing;
    const QString source = sourceText(n, changed, mainOf(c).lblSimName);
    // Records a null as missing for its quantity, zone and day, and tells whether the value can be
    // used.
    const auto need = [&](const Variant& v, const char* what, int zone, Date day) {
        if (!v.isNull())
            return true;
        missing.add(QString::fromLatin1(what), zone, day);
        return false;
    };

    rs.MoveFirst();
    // Report 7's recession coefficients are single values read from the first row; a null one is
    // reported under that row's zone and date.
    if (n == 7) {
        const Variant x = rs.Value(QStringLiteral("XRecessionCoeff")), y = rs.Value(QStringLiteral("YRecessionCoeff"));
        const Variant zone = rs.Value(cZone), day = rs.Value(cDate);
        const int z = zone.isNull() ? 0 : CInt(zone);
        if (need(x, "recession coefficient x", z, CDate(day)))
            r.xText = CStr(x);
        if (need(y, "recession coefficient y", z, CDate(day)))
            r.yText = CStr(y);
    }
    // Degree days are the run's: out of date once the data changed since (the record's word).
    const bool invalidDD = !r.results || r.outOfDate || g::ChangedSinceRun;
    for (; !rs.Eof(); rs.MoveNext()) {
        const Date date = CDate(rs.Value(cDate));
        const int day = Day(date);
        const Variant zoneValue = rs.Value(cZone);
        // A row without a zone is reported under zone 0 and skipped. A zone number outside 0 to
        // zones ends the report with SubscriptRange.
        if (!need(zoneValue, "zone number", 0, date))
            continue;
        const int zone = CInt(zoneValue);
        if (zone < 0 || zone > r.zones)
            throw VbError(err::SubscriptRange);
        // The input summary reads only the rows of the 1st and the 16th, its two half-month
        // values.
        if (n == 7 && day != 1 && day != 16)
            continue;
        const int p = r.position(date);
        for (size_t k = 0; k < fields.size(); ++k) {
            const int t = fields[size_t(k)].table;
            // The computed runoff is the basin's, held in zone 1's rows.
            if (n == 6 && t == 1 && zone != 1)
                continue;
            // Stale degree days are not read: the cell gets -999.999, and the report prints **
            // with a footnote.
            if (n == 4 && t == 0 && invalidDD) {
                if (p >= 0)
                    r.D(0, p, day, zone) = -999.999f;
                r.ddInvalid = true;
                continue;
            }
            Variant value = rs.Value(cols[k]);
            // For a basin-wide field, zone 1's value replaces every other zone's. Until a zone-1
            // row has been seen, a row keeps its own value.
            if (basinwide[k]) {
                if (zone == 1)
                    zone1[k] = value;
                else if (!zone1[k].isEmpty())
                    value = zone1[k];
            }
            // Zones that are not printed are neither checked nor stored, so their nulls raise no
            // message.
            if (zone > printedZones || !need(value, fields[k].what, zone, date))
                continue;
            float v = CSng(value);
            if (n == 4 && t == 1)
                v = static_cast<float>(static_cast<double>(v) + 0.0001);
            // Rows of months outside the period are still checked for nulls, but they are not
            // stored.
            if (p < 0)
                continue;
            // Day 1 goes to half 1 and day 16 to half 2, under parameter t + 1.
            if (n == 7)
                r.H(t + 1, p, day == 16 ? 2 : 1, zone) = v;
            else
                r.D(t, p, day, zone) = v;
        }
    }
    // Every gap is gathered before the report fails, so one message lists all the missing values.
    if (!missing.empty())
        throw NotWritten{missing.message(c.titles[size_t(n)], source)};
}

// The last day's snow on store of each zone in the run period.
void loadSnowStoreEnd(Report& r, db::Database& d, const ReportContext& c)
{
    r.snowStoreEnd.assign(size_t(r.zones + 1), 0.0f);
    // Only steps after 3 print the snow table, and only reports 6 and 7 print the run statistics
    // that hold it.
    if (g::Last.climateStep <= 3 || (r.number != 6 && r.number != 7))
        return;
    // The last date with results in the step period gives one row per zone.
    db::Recordset rs = d.OpenRecordset(
        QStringLiteral("SELECT Zone, SnowOnStore FROM SimResults WHERE Date = (SELECT Max(Date) FROM SimResults "
                       "WHERE Date >= ? And Date <= ?) ORDER BY Zone"),
        db::RecordsetType::Snapshot, {Variant(stepStart(c)), Variant(stepEnd(c))});
    for (; !rs.Eof(); rs.MoveNext()) {
        const int z = CInt(rs.Value(0));
        // Zones outside 1 to zones, and zones with null snow, keep 0.
        if (z >= 1 && z <= r.zones && !rs.Value(1).isNull())
            r.snowStoreEnd[size_t(z)] = CSng(rs.Value(1));
    }
}

// The period's months, the column heads and the totals, before the query.
void prepare(Report& r, int n, const ReportContext& c)
{
    r.number = n;
    r.zones = g::NumZones;
    // Climate steps cover the shown pass period; other runs cover the simulation period.
    const Date first = g::Last.climateStep > 0 ? stepStart(c) : g::SimPeriodStart;
    const Date last = g::Last.climateStep > 0 ? stepEnd(c) : g::SimPeriodEnd;
    r.startYear = Year(first);
    r.startMonth = Month(first);
    // Months are counted inclusively: October 2019 to March 2020 gives 1 x 12 + 3 - 10 + 1 = 6. An
    // end before the start still gives one month.
    r.months = std::max(1, (Year(last) - r.startYear) * 12 + Month(last) - r.startMonth + 1);
    // Heads are indexed by report number. Those of reports 1 to 6 are 18 characters each, the
    // width of a month's column less its 2 blanks.
    r.heads = {QStringLiteral(" "),
               QStringLiteral("Maximum   Minimum "),
               QStringLiteral("   a    Cs    Cr  "),
               QStringLiteral(" Lr    Tc  RCA  LT"),
               QStringLiteral("  DD     P     S  "),
               QString::fromUtf8(" M\u00b7S   M(1-S)  CPr"),
               QStringLiteral("Measured  Computed"),
               QStringLiteral(" "),
               QStringLiteral(" ")};
    // Zeroed here once, because dailyTables adds to these totals on every page.
    r.totals.assign(size_t(r.months) * 5 * size_t(r.zones + 1), 0.0f);
}

void adaptHeadsAndUnits(Report& r, const ReportContext& c)
{
    // Step 2 compares measured runoff with the changed climate's computed runoff; step 6 compares
    // the present climate with the changed one.
    if (g::Last.climateStep == 2)
        r.heads[6] = QStringLiteral("Measured  CompClim");
    else if (g::Last.climateStep == 6)
        r.heads[6] = QStringLiteral(" Present   Changed");
    if (tempType(c) == QLatin1String("Average"))
        r.heads[1] = QStringLiteral("   Daily Average  ");
    r.english = simCell(c, simcol::Units) == QLatin1String("English");
    // English runoff prints as whole numbers; metric runoff prints with three decimals.
    r.runoffDecimals = r.english ? 0 : 3;
}

// The message of a failure that ends a report.
ReportFailure failureOf(const VbError& e)
{
    // These two errors give the message that a run must be completed first. Any other error is
    // shown with its own description.
    if (e.number() == 3021 || e.number() == err::InvalidUseOfNull)
        return {0, kMissingTitle,
                QStringLiteral("Report(s) cannot be produced until a simulation, forecast or climate change run is run to completion!")};
    return {0, QStringLiteral("Error during report generation!"), e.description()};
}

// Writes report `report` into `out`; throws NotWritten or the error that ended it. Returns
// false, with `report` set to -1 and the message in `stop`, when its query found no rows.
bool writeReport(int16_t& report, const ReportContext& c, LineBuilder& out, ReportFailure& stop)
{
    const int n = report;
    Report r;
    prepare(r, n, c);
    const MainState& m = mainOf(c);

    db::Database d;
    db::Recordset rs;
    // Reports 1 to 3 read the changed-climate inputs in steps 2 and 6. Results reports read the CC
    // columns in steps 2, 4, 5 and 6.
    const bool changed = n <= 3 ? (g::Last.climateStep == 2 || g::Last.climateStep == 6)
                                : (g::Last.climateStep >= 2 && g::Last.climateStep != 3);
    // Reports 0 and 8 open no database. Report 0 then prints its pages from the zeroed tables,
    // with day numbers and no values.
    if (n >= 1 && n <= 7) {
        // A basin never run has no results table: the user is told to run it, not what the
        // database says of the missing table.
        if (n >= 4 || changed) {
            const QString what = QStringLiteral("The report \"") + c.titles[size_t(n)] + '"';
            const HeldResults held = RunResultsOf(g::WorkDB);
            // With no completed run, the message is set but report keeps its number, so
            // Write_Report_File goes on with the next chosen report.
            if (!held.completed) {
                stop.title = NoResultsTitle;
                stop.message = NoResultsText(what, m.lblSimName);
                return false;
            }
            // Another simulation's results are never printed under the current one's name.
            if (!held.simulation.isEmpty() && !held.Of(m.lblSimName)) {
                stop.title = kMissingTitle;
                stop.message = OtherResultsText(what, m.lblSimName, held);
                // Setting report to -1 tells Write_Report_File to try no further report.
                report = -1;
                return false;
            }
            r.results = true;
            r.outOfDate = held.outOfDate;
            r.resultsName = held.Name();
        }
        // Input reports use the simulation period; results reports use the run's pass period.
        const bool simPeriod = n <= 3;
        const Date first = simPeriod ? g::SimPeriodStart : stepStart(c);
        const Date last = simPeriod ? g::SimPeriodEnd : stepEnd(c);
        d = db::Database::Open(g::WorkDB);
        rs = d.OpenRecordset(queryText(n, changed, m.lblSimName) + periodClause(), db::RecordsetType::Snapshot,
                             {Variant(first), Variant(last)});
        // An empty result also stops the file, because report becomes -1.
        if (rs.RecordCount() == 0) {
            stop.title = kMissingTitle;
            // No results of the run period: the simulation run last is another one, or none.
            // A report of the inputs names the data it found empty instead.
            stop.message = n >= 4 || changed
                ? QStringLiteral("Your current simulation is different from the one most recently executed.\r\n"
                                 "Reports that include calculated values cannot be produced until a simulation\r\n"
                                 "or climate change run is performed!")
                : c.titles[size_t(n)] + QStringLiteral(" cannot be produced: ") + sourceText(n, changed, m.lblSimName)
                    + QStringLiteral(" hold no values from ") + ShortDate(first) + QStringLiteral(" to ")
                    + ShortDate(last) + QStringLiteral(".");
            report = -1;
            return false;
        }
    }
    adaptHeadsAndUnits(r, c);
    // Report 8 is a copy of the climate run's file and needs no tables.
    if (n == 8) {
        copyWinterReport(out);
        return true;
    }
    // Only the tables this report uses are allocated and zeroed.
    if (n == 7)
        r.half.assign(size_t(kParams) * size_t(r.months) * 3 * size_t(r.zones + 1), 0.0f);
    else
        for (auto& t : r.day)
            t.assign(size_t(r.months) * kDays * size_t(r.zones + 1), 0.0f);
    // Report 0 has no query, so nothing is loaded for it.
    if (n >= 1)
        loadRows(r, rs, c, changed);
    // Reports 6 and 7 may print the snow table. For every other case loadSnowStoreEnd only zeroes
    // it.
    if (n == 6 || n == 7)
        loadSnowStoreEnd(r, d, c);
    if (n == 7)
        inputSummary(out, r, c);
    else
        dailyTables(out, r, c);
    return true;
}

}  // namespace

bool Write_Report(int16_t& report, const ReportContext& context, LineBuilder& out, ReportFailure* failure)
{
    // n keeps the report number for the failure record, because writeReport may set report to -1.
    const int n = report;
    ReportFailure f;
    // A report reaches the file whole or not at all.
    LineBuilder own;
    // Every failure is shown in a critical message box and, when a failure record is given, handed
    // back. Standard exceptions become InvalidCall with their own text.
    try {
        if (writeReport(report, context, own, f)) {
            out.text(own.take());
            return true;
        }
    } catch (const NotWritten& e) {
        f = {0, kMissingTitle, e.message};
    } catch (const VbError& e) {
        f = failureOf(e);
    } catch (const std::exception& e) {
        f = failureOf(VbError(err::InvalidCall, QString::fromUtf8(e.what())));
    }
    f.report = n;
    MsgBox(f.message, mb::Critical, f.title);
    if (failure)
        *failure = f;
    return false;
}

QString ReportFileErrorText(const QString& path, const VbError& e)
{
    // A FileError already describes the file; any other error gets the path added through
    // FileErrorText.
    const auto* file = dynamic_cast<const FileError*>(&e);
    return QStringLiteral("The report file cannot be written:\r\n") +
           (file ? e.description() : FileErrorText(path, e.description()));
}

ReportRun Write_Report_File(const QString& path, const std::array<bool, 12>& chosen, const ReportContext& context)
{
    // Page numbers run on across the whole file.
    g::ReportPage = 0;
    ReportRun run;
    LineBuilder reports;
    for (int16_t n = 0; n < 12; ++n) {
        if (chosen[size_t(n)]) {
            // Write_Report may overwrite n with -1, so the box's own number is kept for
            // lastWritten.
            const int16_t box = n;
            ReportFailure failure;
            if (Write_Report(n, context, reports, &failure)) {
                ++run.written;
                run.lastWritten = box;
                continue;
            }
            run.failed.push_back(failure);
            // -1 ends the run: no later report is tried, and the reports already built are still
            // written.
            if (n == -1) {
                run.stopped = true;
                break;
            }
        }
    }
    // What the file held stays until a report replaces it.
    if (run.written > 0) {
        // The file is rewritten once, after the loop, with every report built in this run.
        TextFileWriter file(path);
        file.out().text(reports.take());
        file.close();
    }
    return run;
}

}  // namespace dv
