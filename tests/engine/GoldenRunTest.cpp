// Golden runs: whole runs of small basins held cell by cell against stored tables (see
// Golden.h), and balance checks that hold over every day of those runs.
#include "Golden.h"

#include "support/RunFromState.h"
#include "engine/BuildSimResults.h"
#include "engine/Engine.h"
#include "engine/ResultsModel.h"
#include "platform/ui/ScriptedUi.h"
#include "support/BasinFixture.h"

#include <QFile>
#include <cmath>

namespace dv::test {
namespace {

// How a golden basin is made and run.
struct GoldenCase {
    const char* name;
    bool english = false;
    bool maxMin = false;
    int dist = 1;              // 0 every distribution basin-wide, 1 by zone
    int16_t forecast = 0;
    bool noSnow = false;
    bool lagDistribution = false;
    const char* threshold = "6";
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

Date First() { return DateSerial(2004, 2, 15); }
constexpr int kDays = 100;  // to 24 May: winter, the switch to the melt season, the melt
constexpr int kZones = 3;

// A small basin whose days cover what the passes branch on: snow and rain, new snow melting,
// a full snow cover in winter, a snow cover that ends and comes back, rain events above the
// threshold, precipitation below 0.00001, short and long lags. Every value is formed in single
// precision from whole numbers, so the basin is the same on every machine.
class GoldenBasin {
public:
    explicit GoldenBasin(const GoldenCase& c) : basin(kZones), c_(c)
    {
        const QString sim = QStringLiteral("Golden");
        basin.makeSimulation(sim);
        db::Database d = basin.open();
        d.Execute("UPDATE BasinDescription SET BasinName = ?, Zones = ?, RefElev = ?, Units = ?",
                  {Variant("Golden basin"), Variant(int16_t(kZones)), Variant(RefElev()),
                   Variant(int16_t(c.english ? 1 : 0))});
        db::Batch batch(d);
        // The day before the period carries the simulation's initial runoff.
        d.Execute("INSERT INTO PhysicalData (Zone, Date, Runoff) VALUES (1, ?, ?)",
                  {Variant(Date(First().serial - 1)), Variant(Flow(8.0f))});
        for (int z = 1; z <= kZones; ++z)
            for (int i = 0; i < kDays; ++i)
                AddDay(d, sim, z, i);
        SetMain();
    }

    float Temp(float celsius) const { return c_.english ? celsius * 1.8f + 32 : celsius; }
    float Depth(float cm) const { return c_.english ? cm / 2.54f : cm; }
    float Flow(float m3s) const { return c_.english ? m3s * 35.3147f : m3s; }
    double RefElev() const { return c_.english ? 4600 : 1400; }

    void AddDay(db::Database& d, const QString& sim, int z, int i)
    {
        const float wobble = float((i * 37 + z * 11) % 13 - 6) * 0.45f;
        const float tavg = -6.0f + 0.22f * float(i) + wobble - 2.5f * float(z - 1);
        float p = 0;
        if (i % 6 == 0)
            p = 1.5f + 0.3f * float(z);
        else if (i % 17 == 5)
            p = 7.5f + float(z);
        else if (i % 23 == 11)
            p = 0.000004f;
        float sca = 0;
        const int melt[] = {0, 0, 35, 50};  // the day the full cover starts to shrink
        if (z == 1)
            sca = std::max(0.0f, 0.9f - 0.015f * float(i));
        else
            sca = i < melt[z] ? 1.0f : std::max(0.0f, 1.0f - 0.025f * float(i - melt[z]));
        if (z == 1 && (i == 88 || i == 89))
            sca = 0.05f;  // a late snowfall: the cover comes back for two days
        const Date day(First().serial + i);
        d.Execute("INSERT INTO PhysicalData (Zone, Date, Runoff, Tmax, Tmin, Tavg, SCA, Precip, "
                  "NetRadiation) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {Variant(int16_t(z)), Variant(day),
                   Variant(Flow(8.0f + 0.4f * float(i) + float((i * 7) % 5))),
                   Variant(Temp(tavg + 4.0f + 0.5f * float(i % 5))),
                   Variant(Temp(tavg - 4.0f - 0.5f * float(i % 3))), Variant(Temp(tavg)), Variant(sca),
                   Variant(Depth(p)), Variant(0.0f)});
        const float lag = (i % 20 == 10) ? 22.0f : 6.0f + float(i % 4);
        d.Execute("INSERT INTO " + db::QuoteName(sim) +
                      " (Zone, Date, Tcrit, LagTime, LapseRate, An, Cs, Cr, RCA, Xcoeff, Ycoeff) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {Variant(int16_t(z)), Variant(day), Variant(Temp(0.75f + 0.1f * float(z - 1)) -
                                                              (c_.english ? 32.0f : 0.0f)),
                   Variant(lag), Variant(c_.english ? 3.5f : 0.65f),
                   Variant(c_.english ? (0.45f + 0.05f * float(z)) * 1.8f / 2.54f : 0.45f + 0.05f * float(z)),
                   Variant(0.9f), Variant(0.8f - 0.05f * float(z)), Variant(int16_t(z == 1 ? 1 : 0)),
                   Variant(1.0), Variant(0.04 + 0.001 * z)});
    }

    void SetMain()
    {
        MainState& m = basin.main;
        const double areas[] = {120, 85, 60}, elev[] = {1400, 1900, 2500};
        m.Text[0] = QStringLiteral("Golden basin");
        m.Text[1] = QString::number(kZones);
        m.Text[2] = QString::number(RefElev());
        m.Text[3] = QStringLiteral("46.5");
        m.ZoneGrid.MaxRows = kZones;
        double total = 0;
        for (int z = 1; z <= kZones; ++z) {
            const double a = c_.english ? areas[z - 1] / 2.59 : areas[z - 1];
            const double e = c_.english ? elev[z - 1] * 3.28 : elev[z - 1];
            m.ZoneGrid.setValue(z, 1, QString::number(z));
            m.ZoneGrid.setValue(z, 2, QString::number(a));
            m.ZoneGrid.setValue(z, 3, QString::number(e));
            total += a;
        }
        m.lblBasinArea = QString::number(total);
        GridModel& s = m.SimGrid;
        s.MaxRows = s.Row = 1;
        s.setText(1, simcol::Name, QStringLiteral("Golden"));
        s.setText(1, simcol::StartDate, ShortDate(First()));
        s.setText(1, simcol::EndDate, ShortDate(Date(First().serial + kDays - 1)));
        s.setValue(1, simcol::Units, c_.english ? "1" : "0");
        s.setValue(1, simcol::TempType, c_.maxMin ? "1" : "0");
        for (int col = simcol::TempDist; col <= simcol::RecessionDist; ++col)
            s.setValue(1, col, QString::number(c_.dist));
        s.setText(1, simcol::InitialRunoff, QString::number(Flow(8.0f)));
        s.setText(1, simcol::PrecipThreshold, QString::fromLatin1(c_.threshold));
        s.setText(1, simcol::Comments, QStringLiteral("golden run"));
        g::UnitSystem = c_.english ? 1 : 0;
        g::NumZones = kZones;
        g::NoSnowMode = c_.noSnow;
        if (c_.lagDistribution)
            g::TimeLagDist = {3, 0.2f, 0.5f, 0.3f};
    }

    TempBasin basin;

private:
    GoldenCase c_;
};

QString Num(float v) { return QString::number(v, 'g', 9); }
QString Num(const std::optional<float>& v) { return v ? Num(*v) : QStringLiteral("-"); }

// What a run said and computed besides its table.
struct Record {
    QString text;
    void Line(const QString& s) { text += s + QLatin1Char('\n'); }
    void Prompts(ScriptedUi& ui)
    {
        for (const Prompt& p : ui.prompts())
            Line(QStringLiteral("prompt [%1] %2").arg(p.title, p.prompt));
        ui.clear();
        ui.acceptAll();
    }
    void Stats()
    {
        Line(QStringLiteral("statistics %1 %2 %3 %4 %5 %6")
                 .arg(Num(g::StatVolMeas), Num(g::StatAvgMeas), Num(g::StatVolComp),
                      Num(g::StatAvgComp), Num(g::StatVolDiff), Num(g::StatR2)));
        Line(QStringLiteral("runoff at the end of step %1: %2")
                 .arg(g::ClimateStep)
                 .arg(Num(g::RunEndQ[size_t(g::ClimateStep)])));
    }
};

void SetPeriod(Date first, Date last)
{
    g::SimPeriodStart = g::StepStartDate = first;
    g::SimPeriodEnd = g::StepEndDate = last;
}

// A run's table, by zone and date.
struct RunRow {
    int zone = 0;
    Date date;
    std::map<QString, Variant> v;
    double d(const char* f) const { return v.at(QString::fromLatin1(f)).toDouble(); }
    bool null(const char* f) const { return v.at(QString::fromLatin1(f)).isNull(); }
};
std::vector<RunRow> ReadRun()
{
    db::Database d = db::Database::Open(g::WorkDB);
    db::Recordset rs = d.OpenRecordset("SELECT * FROM SimResults ORDER BY Zone, Date");
    std::vector<RunRow> rows;
    for (; !rs.Eof(); rs.MoveNext()) {
        RunRow r;
        r.zone = rs.Value(QStringLiteral("Zone")).toInteger();
        r.date = rs.Value(QStringLiteral("Date")).toDate();
        for (int f = 0; f < rs.FieldCount(); ++f)
            r.v[rs.FieldName(f)] = rs.Value(f);
        rows.push_back(std::move(r));
    }
    return rows;
}

bool Near(double a, double b, double tol = 1e-4) { return std::fabs(a - b) <= tol * std::max(1.0, std::fabs(b)); }

// Balances that hold over every day of an ordinary run, whatever the data.
void CheckBalances(const GoldenCase& c)
{
    const std::vector<RunRow> rows = ReadRun();
    ASSERT_EQ(rows.size(), size_t(kZones * kDays));
    int failures = 0;
    auto fail = [&](const RunRow& r, const QString& what) {
        if (failures++ < 5)
            ADD_FAILURE() << c.name << ": zone " << r.zone << ", " << ShortDate(r.date).toStdString()
                          << ": " << what.toStdString();
    };
    double sumQ = 0, sumMeas = 0;
    int days = 0, snowfalls = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const RunRow& r = rows[i];
        // The basin's runoff is carried by each day's zone-1 row, and by no other.
        if ((r.zone == 1) == r.null("DailyQ"))
            fail(r, QStringLiteral("computed runoff on the wrong row"));
        if (r.zone == 1) {
            sumQ += r.d("DailyQ");
            sumMeas += r.d("ActualQ");
            ++days;
        }
        // New snow: the store holds what it held the day before, less that day's melt, plus
        // the day's snowfall: none when the day is rain (degree days at or above the critical
        // temperature) or dry (below 0.00001), else all of the precipitation, or in winter
        // the part that falls on snow-free ground. The store is emptied under a full winter
        // cover and at the start of the melt season.
        const float store = float(r.d("SnowOnStore")), melt = float(r.d("NewMelt"));
        if (store < 0 || melt < 0 || melt > store + 1e-5f || melt > float(r.d("aT")) + 1e-5f)
            fail(r, QStringLiteral("melt %1 beyond the store %2 or the potential melt %3")
                        .arg(melt).arg(store).arg(r.d("aT")));
        const bool first = i == 0 || rows[i - 1].zone != r.zone;
        if (!first) {
            const RunRow& p = rows[i - 1];
            const bool winter = Month(p.date) < 4;
            const bool dropped = !c.noSnow && ((winter && p.d("SCA") > 0.999) ||
                                               (winter && Month(r.date) == 4));
            const double before = dropped ? 0.0 : p.d("SnowOnStore") - p.d("NewMelt");
            const double gain = store - before, precip = r.d("Precip");
            const bool snow = precip >= 0.00001 && r.d("ZoneDD") < r.d("Tcrit");
            const double share = !snow ? 0.0 : Month(r.date) < 4 ? precip * (1 - r.d("SCA")) : precip;
            snowfalls += share > 0;
            if (!Near(gain, share))
                fail(r, QStringLiteral("the store gained %1 with precipitation %2 (%3 expected)")
                            .arg(gain).arg(precip).arg(share));
        }
        if (!r.null("MDCincl") && r.d("MDCexcl") > r.d("MDCincl") + 1e-4)
            fail(r, QStringLiteral("the curve without new snow exceeds the curve with it"));
        if (c.noSnow && (r.d("SCA") != 0 || r.d("ZonalMelt") != 0))
            fail(r, QStringLiteral("snow cover or melt of the snow cover in no-snow mode"));
    }
    EXPECT_GT(snowfalls, 10) << c.name << ": too few days of new snow for the balance to hold anything";
    // The statistics' volumes and averages are those of the daily series (m3/s-days to
    // million m3).
    EXPECT_TRUE(Near(g::StatVolComp, sumQ * 0.0864, 1e-5)) << g::StatVolComp << " vs " << sumQ * 0.0864;
    EXPECT_TRUE(Near(g::StatVolMeas, sumMeas * 0.0864, 1e-5)) << g::StatVolMeas << " vs " << sumMeas * 0.0864;
    EXPECT_TRUE(Near(g::StatAvgComp, sumQ / days, 1e-5));
    EXPECT_TRUE(Near(g::StatAvgMeas, sumMeas / days, 1e-5));
}

// The Run menu's ordinary or forecast run, held against its golden: the set-up and the model
// called in turn, or together (the rows then go from the copy to the end in memory).
void OrdinaryRun(const GoldenCase& c, bool together)
{
    GoldenBasin gb(c);
    MainState& main = gb.basin.main;
    ScriptedUi ui;
    ui.acceptAll();
    SetPeriod(First(), Date(First().serial + kDays - 1));
    g::ClimateStep = 0;
    g::ForecastInterval = c.forecast;
    g::InitialRunoff = gb.Flow(8.0f) + 0.5f;  // differs from the measured: the set-up asks
    int16_t built = -1;
    bool status = true;
    ResultsModel results;
    if (together)
        Build_And_Run(main, {&results, nullptr}, built, status);
    else
        Build_SimResults(main, built);
    Record r;
    r.Line(QStringLiteral("set-up status %1").arg(built));
    if (built == 0 && !together)
        Run_Model(main, {&results, nullptr}, status);
    r.Line(QStringLiteral("run status %1").arg(status));
    r.Prompts(ui);
    r.Stats();
    for (int row = 1; row <= 8; ++row)
        r.Line(QStringLiteral("results row %1: %2").arg(row).arg(results.SpdStat.value(row, 2)));
    r.Line(QStringLiteral("threshold cell: %1").arg(main.SimGrid.text(1, simcol::PrecipThreshold)));
    ExpectGoldenRun(QString::fromLatin1(c.name), r.text);
    CheckBalances(c);
}

const GoldenCase kCases[] = {
    {"metric_by_zone"},
    {"english_basinwide_maxmin", true, true, 0, 0, false, false, ""},
    {"metric_forecast_3", false, false, 1, 3},
    {"metric_no_snow", false, false, 0, 0, true},
    {"metric_lag_distribution", false, false, 1, 0, false, true},
};

class GoldenRun : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenRun, WholeTableAndRecordMatchTheGolden)
{
    for (bool together : {false, true}) {
        SCOPED_TRACE(together ? "set-up and run together" : "set-up, then run");
        OrdinaryRun(GetParam(), together);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, GoldenRun, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Climate-change steps 1 to 3 run directly on the engine, as the climate-change run window
// drives them: step 1 builds the table (the scenario hook in use) and runs the winter on the
// present climate, step 2 the winter on the changed climate, step 3 the summer on the present
// climate from step 1's last runoff. The golden depends on what the scenario hook does to the
// changed-climate columns: write it anew when the scenario code replaces the hook.
TEST(GoldenClimateRun, StepsOneToThree)
{
    GoldenBasin gb({"climate"});
    MainState& main = gb.basin.main;
    ScriptedUi ui;
    ui.acceptAll();
    const Date last(First().serial + kDays - 1), winterEnd = DateSerial(2004, 3, 31);
    SetPeriod(First(), last);
    g::InitialRunoff = 8.0f;
    ClimateRunModel climate;
    Record r;
    for (int16_t step = 1; step <= 3; ++step) {
        g::ClimateStep = step;
        g::StepStartDate = step < 3 ? First() : Date(winterEnd.serial + 1);
        g::StepEndDate = step < 3 ? winterEnd : last;
        if (step == 3)
            g::InitialRunoff = g::RunEndQ[1];
        if (step == 1) {
            int16_t built = -1;
            Build_SimResults(main, built);
            ASSERT_EQ(built, 0);
        }
        bool status = true;
        Run_Model(main, {nullptr, &climate}, status);
        r.Line(QStringLiteral("step %1 status %2").arg(step).arg(status));
        r.Prompts(ui);
        r.Stats();
        if (step == 2)
            g::WinterEnd = winterEnd;
    }
    for (int z = 1; z <= kZones; ++z)
        for (int step = 1; step <= 3; ++step) {
            QString line = QStringLiteral("zone %1 step %2: precip %3, input").arg(z).arg(step).arg(
                Num(g::WinterPrecip[size_t(z)][size_t(step)]));
            for (int k = 1; k <= 4; ++k)
                line += QLatin1Char(' ') + Num(g::WinterInput[size_t(z)][size_t(step)][size_t(k)]);
            r.Line(line);
        }
    for (int row = 1; row <= 8; ++row) {
        QString line = QStringLiteral("statistics row %1:").arg(row);
        for (int col = 2; col <= 5; ++col)
            line += QStringLiteral(" '%1'").arg(climate.SpdStat.value(row, col));
        r.Line(line);
    }
    for (int row = 1; row <= 3; ++row)
        r.Line(QStringLiteral("volumes row %1: '%2' '%3'")
                   .arg(row)
                   .arg(climate.vaSpread1.value(row, 1), climate.vaSpread1.value(row, 2)));
    ExpectGoldenRun(QStringLiteral("climate_steps_1_2_3"), r.text);
}

}  // namespace
}  // namespace dv::test
