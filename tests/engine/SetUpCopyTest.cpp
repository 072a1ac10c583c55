// The set-up's copy of the daily data joined with the simulation's parameters, held against
// the database's own join: the same rows in the same order, converted by the SQL functions
// CSng, CInt and CDbl as one INSERT ... SELECT does, also for the data a join treats
// specially (a zone stored as a real, rows without a partner, empty keys, a day twice).
#include "support/RunFromState.h"
#include "engine/BuildSimResults.h"
#include "platform/ui/ScriptedUi.h"
#include "support/BasinFixture.h"
#include "support/SimResultsCsv.h"
#include "MainWindowState.h"

namespace dv::test {
namespace {

// Shorthand for DateSerial that keeps the case table and the fills short.
Date D(int y, int m, int d) { return DateSerial(y, m, d); }

// The database's join written into a table of SimResults's fields: the oracle.
void JoinInTheDatabase(const QString& table, const QString& sim, bool noSnow)
{
    // Each pair names a SimResults field and the SQL expression that fills it. A field and its CC
    // twin read the same source column, and the fields derived later start at 0. The marker %snow
    // stands for the two snow-cover fields, whose source depends on noSnow.
    const char* const copies[][2] = {
        {"Zone", "CInt(PhysicalData.Zone)"}, {"Date", "PhysicalData.Date"}, {"ActualQ", "CSng(Runoff)"},
        {"TMax", "CSng(Tmax)"}, {"TMaxCC", "CSng(Tmax)"}, {"Tmin", "CSng(Tmin)"}, {"TminCC", "CSng(Tmin)"},
        {"TAvg", "CSng(Tavg)"}, {"TAvgCC", "CSng(Tavg)"}, {"Precip", "CSng(Precip)"},
        {"PrecipCC", "CSng(Precip)"}, {"SCA", "%snow"}, {"SCACC", "%snow"}, {"LR", "CSng(LapseRate)"},
        {"LRCC", "CSng(LapseRate)"}, {"Tcrit", "CSng(Tcrit)"}, {"TcritCC", "CSng(Tcrit)"},
        {"AN", "CSng(AN)"}, {"ANCC", "CSng(AN)"}, {"CS", "CSng(CS)"}, {"CSCC", "CSng(CS)"},
        {"CR", "CSng(cr)"}, {"CRCC", "CSng(cr)"}, {"LagTime", "CSng(LagTime)"},
        {"LagTimeCC", "CSng(LagTime)"}, {"RCA", "CInt(RCA)"}, {"RCACC", "CInt(RCA)"},
        {"NetRad", "CSng(NetRadiation)"}, {"NetRadCC", "CSng(NetRadiation)"},
        {"Xcoeff", "CDbl(Xcoeff)"}, {"XcoeffCC", "CDbl(Xcoeff)"}, {"YCoeff", "CDbl(Ycoeff)"},
        {"YCoeffCC", "CDbl(Ycoeff)"}, {"SCAclim", "0"}, {"SCAclimWA", "0"}, {"SCAclimWAMA", "0"},
        {"MDCincl", "0"}, {"MDCexcl", "0"}, {"MDCexclWA", "0"}, {"MDCexclWAnew", "0"},
        {"MeltOffset", "0"}, {"DailyQPresent", "0"}};
    QStringList targets, values;
    for (const auto& c : copies) {
        targets << c[0];
        // In no-snow mode both snow-cover fields are written as CSng(0) instead of the stored SCA.
        values << QString(c[1]).replace("%snow", noSnow ? "CSng(0)" : "CSng(SCA)");
    }
    // Both the oracle table and the set-up's SimResults live in g::WorkDB, so the two dumps below
    // come from one file.
    db::Database d = db::Database::Open(g::WorkDB);
    d.CreateTable(table, schema::SimResultsFields());
    const QString q = db::QuoteName(sim);
    // The INNER JOIN keeps only rows whose zone and date match on both sides, so rows without a
    // partner and rows with an empty key drop out. ORDER BY zone, then date, fixes the row order
    // that the text comparison depends on.
    d.Execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM PhysicalData INNER JOIN %4 ON "
                             "PhysicalData.Zone = %4.Zone AND PhysicalData.Date = %4.Date WHERE "
                             "PhysicalData.Date >= ? AND PhysicalData.Date <= ? ORDER BY "
                             "PhysicalData.Zone, PhysicalData.Date")
                  .arg(table, targets.join(", "), values.join(", "), q),
              {Variant(g::SimPeriodStart), Variant(g::SimPeriodEnd)});
}

// Each case alters the filled basin one way, builds SimResults through the set-up, builds the
// oracle through the join, and requires the two CSV dumps to be identical.
TEST(SetUpCopy, EqualsTheJoinOfTheDatabase)
{
    struct Case {
        const char* what;
        const char* change;  // SQL on the filled basin; ?1 the period's second day
        bool noSnow = false;
    };
    const Case cases[] = {
        {"every day once", ""},
        {"no snow", "", true},
        {"a zone stored as a real on one side", "UPDATE PhysicalData SET Zone = 2.0 WHERE Zone = 2"},
        {"a zone between whole numbers", "UPDATE PhysicalData SET Zone = 1.5 WHERE Zone = 1 AND Date = ?1"},
        {"parameters without daily data", "INSERT INTO \"Sim 1\" (Zone, Date, Tcrit) VALUES (3, ?1, 1)"},
        {"daily data without parameters", "DELETE FROM \"Sim 1\" WHERE Zone = 2 AND Date = ?1"},
        {"an empty zone", "UPDATE PhysicalData SET Zone = NULL WHERE Zone = 1 AND Date = ?1"},
        {"an empty date", "UPDATE \"Sim 1\" SET Date = NULL WHERE Zone = 2 AND Date = ?1"},
        {"a day twice", "INSERT INTO PhysicalData (Zone, Date, Runoff, Tavg) VALUES (1, ?1, 99, 7)"},
        {"parameters twice", "INSERT INTO \"Sim 1\" (Zone, Date, Tcrit, AN) VALUES (2, ?1, 3, 0.25)"},
        {"a zone as text", "UPDATE \"Sim 1\" SET Zone = 'x' WHERE Zone = 1 AND Date = ?1"},
        {"a measured value as text", "UPDATE PhysicalData SET Runoff = '12.5' WHERE Zone = 2 AND Date = ?1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempBasin basin(2);
        basin.makeSimulation("Sim 1");
        DayValues v;
        v.tavg = 2.5f;
        ParamValues p;
        p.x = 1.0625;
        // The data runs to 4 April but the period ends on the 3rd, so both tables must also leave
        // out the last filled day.
        basin.fill("Sim 1", D(1985, 4, 1), D(1985, 4, 4), v, p);
        basin.setPeriod(D(1985, 4, 1), D(1985, 4, 3));
        ShowSimulation(basin.main, 2, "Sim 1");
        // This flag and the oracle's noSnow come from the same case, so both sides copy the same
        // snow cover.
        g::NoSnowMode = c.noSnow;
        g::InitialRunoff = 10.0f;
        // An empty change leaves the basin as filled. Only changes that mention ?1 get the
        // period's second day bound to it.
        if (*c.change) {
            db::Database d = basin.open();
            d.Execute(c.change, QString(c.change).contains("?1") ? db::Params{Variant(D(1985, 4, 2))} : db::Params{});
        }
        ScriptedUi ui;
        ui.acceptAll();
        // The value left in built is not checked here, only the table the build writes.
        int16_t built = -1;
        Build_SimResults(basin.main, built);
        JoinInTheDatabase("Oracle", "Sim 1", c.noSnow);
        const QString oracle = SimResultsCsv(g::WorkDB, "Oracle");
        // Requiring more than four newlines keeps two empty or near-empty tables from passing as
        // equal.
        EXPECT_GT(oracle.count('\n'), 4);
        EXPECT_EQ(SimResultsCsv(g::WorkDB), oracle);
    }
}

}  // namespace
}  // namespace dv::test
