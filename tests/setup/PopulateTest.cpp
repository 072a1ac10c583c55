/*
 * Tests Populate_Records, which fills gaps in the PhysicalData daily table or in a simulation's
 * parameter table over the period in g::PopulateStart and g::PopulateEnd, with g::DataEntryMode
 * choosing which. Each test sets those globals through SetPeriod, scripts the message-box answers
 * with ScriptedUi, calls Populate_Records on g::WorkDB and reads the basin back through Rows and
 * KeyCount. The outcome reports whether a question was asked, the counts of rows added and
 * updated, whether the table was walked, and an error number. g::SimPeriodStart and
 * g::SimPeriodEnd show whether the period was taken as the simulation period.
 */
#include "setup/Populate.h"

#include "platform/ui/ScriptedUi.h"
#include "support/BasinFixture.h"

#include <gtest/gtest.h>

using namespace dv;
using dv::test::TempBasin;

namespace {

// Serials, not DateSerial: a namespace-scope initialiser must not rely on another file's statics.
constexpr Date Oct1(33147);   // 10/1/1990
constexpr Date Oct10(33156);  // 10/10/1990

// The rows of a query, values joined by "|".
QStringList Rows(const TempBasin& b, const QString& sql)
{
    QStringList out;
    db::Database d = b.open();
    db::Recordset rs = d.OpenRecordset(sql, db::RecordsetType::Snapshot);
    // The snapshot is read to Eof. Null cells print as the word Null so they differ from zero or
    // empty text.
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.FieldCount(); ++i)
            cells << (rs.Value(i).isNull() ? QStringLiteral("Null") : rs.Value(i).toString());
        out << cells.join('|');
    }
    return out;
}

int KeyCount(const TempBasin& b, const QString& table, int zone, Date day)
{
    db::Database d = b.open();
    // The day is matched as a half-open serial range, so rows that carry a time of day on that
    // date are counted too. The table name is quoted because simulation names hold spaces.
    db::Recordset rs = d.OpenRecordset("SELECT count(*) FROM " + db::QuoteName(table) +
                                           " WHERE Zone = ? AND Date >= ? AND Date < ?",
                                       {Variant(int16_t(zone)), Variant(day.serial), Variant(day.serial + 1)});
    return rs.Value(0).toLong();
}

// In these tests mode 0 writes daily rows, and modes 1 and 2 write a simulation's parameter rows.
void SetPeriod(Date a, Date b, int16_t mode)
{
    g::PopulateStart = a;
    g::PopulateEnd = b;
    g::DataEntryMode = mode;
}

}  // namespace

TEST(PopulateRecords, EmptyDailyTableAsksThenAddsEveryZoneAndDayZoneMajor)
{
    TempBasin b(3);
    ScriptedUi ui;
    ui.answer(mb::Yes);
    SetPeriod(Oct1, Oct10, 0);
    int16_t answer = 0;
    // An empty simulation name with mode 0 targets PhysicalData, and the user's answer comes back
    // through the reference argument.
    const PopulateOutcome out = Populate_Records(g::WorkDB, QString(), answer);

    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt,
              "Daily physical data records for the period '10/1/1990 to 10/10/1990' will be added to this "
              "basin's physical data table.  Ok?");
    EXPECT_EQ(ui.prompts()[0].buttons, mb::YesNo);
    EXPECT_EQ(answer, mb::Yes);
    // Three zones times ten days gives 30 rows, written zone by zone, so index 10 is zone 2's
    // first day.
    EXPECT_EQ(out.added, 30);
    EXPECT_EQ(out.errorNumber, 0);
    const QStringList rows = Rows(b, "SELECT Zone, Date, Runoff, Tmax, Tmin, Tavg, SCA, Precip, NetRadiation "
                                     "FROM PhysicalData ORDER BY rowid");
    ASSERT_EQ(rows.size(), 30);
    EXPECT_EQ(rows[0], "1|10/1/1990|0|0|0|0|0|0|0");
    EXPECT_EQ(rows[9], "1|10/10/1990|0|0|0|0|0|0|0");
    EXPECT_EQ(rows[10], "2|10/1/1990|0|0|0|0|0|0|0");
    // After a Yes, the populated period becomes the simulation period.
    EXPECT_EQ(g::SimPeriodStart, Oct1);
    EXPECT_EQ(g::SimPeriodEnd, Oct10);
}

// The merge must add exactly the missing keys: a duplicate row, a zone outside the basin and a
// row with a time of day used to stall the walk and have the rest of the period added again.
TEST(PopulateRecords, GapsAreFilledOnceWhateverOddRowsTheTableHolds)
{
    TempBasin b(3);
    // Zone 2 lacks days 3, 4 and 9, so 27 regular rows exist and exactly three must be added.
    for (int z = 1; z <= 3; ++z)
        for (int i = 0; i < 10; ++i)
            if (!(z == 2 && (i == 3 || i == 4 || i == 9)))
                b.addDay(z, Date(Oct1.serial + i), {7.0f});
    b.addDay(1, Date(Oct1.serial + 2), {8.0f});        // duplicate key
    b.addDay(9, Date(Oct1.serial + 1), {1.0f});        // no such zone
    b.addDay(3, Date(Oct1.serial + 0.5), {2.0f});      // a time of day on an existing day
    ScriptedUi ui;
    ui.answer(mb::Yes);
    SetPeriod(Oct1, Oct10, 0);
    int16_t answer = 0;
    const PopulateOutcome out = Populate_Records(g::WorkDB, QString(), answer);

    // Only the three missing zone 2 keys are added. The duplicate, the unknown zone and the timed
    // row neither stop the walk nor count as gaps.
    EXPECT_EQ(out.added, 3);
    for (int i : {3, 4, 9}) {
        EXPECT_EQ(KeyCount(b, "PhysicalData", 2, Date(Oct1.serial + i)), 1) << i;
        EXPECT_EQ(Rows(b, QString("SELECT Runoff FROM PhysicalData WHERE Zone = 2 AND Date = %1").arg(Oct1.serial + i)),
                  QStringList{"0"});
    }
    // The 27 regular rows, the three odd ones and the three added ones make 33.
    EXPECT_EQ(b.count("PhysicalData"), 27 + 3 + 3);
    // Existing rows keep their values.
    EXPECT_EQ(Rows(b, "SELECT count(*) FROM PhysicalData WHERE Runoff = 7"), QStringList{"27"});
}

TEST(PopulateRecords, NothingMissingAsksNothingAndChangesNothing)
{
    TempBasin b(2);
    for (int z = 1; z <= 2; ++z)
        for (int i = 0; i < 10; ++i)
            b.addDay(z, Date(Oct1.serial + i));
    ScriptedUi ui;  // any question fails the test
    SetPeriod(Oct1, Oct10, 0);
    // A sentinel start date and an answer of 99 show that neither the period nor the answer is
    // touched when nothing is missing.
    g::SimPeriodStart = DateSerial(1980, 1, 1);
    int16_t answer = 99;
    const PopulateOutcome out = Populate_Records(g::WorkDB, QString(), answer);
    EXPECT_FALSE(out.asked);
    EXPECT_EQ(answer, 99);
    EXPECT_EQ(b.count("PhysicalData"), 20);
    EXPECT_EQ(g::SimPeriodStart, DateSerial(1980, 1, 1));
}

TEST(PopulateRecords, AnswerNoWritesNothing)
{
    TempBasin b(2);
    ScriptedUi ui;
    ui.answer(mb::No);
    SetPeriod(Oct1, Oct10, 0);
    int16_t answer = 0;
    Populate_Records(g::WorkDB, QString(), answer);
    EXPECT_EQ(answer, mb::No);
    // A No leaves both the table and the simulation period at their defaults.
    EXPECT_EQ(b.count("PhysicalData"), 0);
    EXPECT_EQ(g::SimPeriodStart, Date());
}

TEST(PopulateRecords, EndBeforeStartAsksAddsNothingYetTakesThePeriod)
{
    TempBasin b(1);
    ScriptedUi ui;
    ui.answer(mb::Yes);
    // With the start after the end there is nothing to walk, yet the question is asked and the
    // period is copied in its reversed order.
    SetPeriod(Oct10, Oct1, 0);
    int16_t answer = 0;
    const PopulateOutcome out = Populate_Records(g::WorkDB, QString(), answer);
    EXPECT_TRUE(out.asked);
    EXPECT_EQ(out.added, 0);
    EXPECT_EQ(g::SimPeriodStart, Oct10);
    EXPECT_EQ(g::SimPeriodEnd, Oct1);
}

TEST(PopulateRecords, PeriodComesFromTheCurrentGridRowWhenThereIsOne)
{
    TempBasin b(1);
    b.main.SimGrid.MaxRows = 1;
    b.main.SimGrid.setText(1, simcol::StartDate, "10/01/1990");
    b.main.SimGrid.setText(1, simcol::EndDate, "10/05/1990");
    struct Case {
        int row;
        int expected;
    };
    // Grid row 1 gives 10/01 to 10/05, which is five days. Row 0 means no current grid row, so the
    // ten days of the globals apply.
    for (const Case c : {Case{1, 5}, Case{0, 10}}) {
        // Each case gets a fresh basin so the rows of one case are not counted in the next.
        TempBasin fresh(1);
        fresh.main.SimGrid = b.main.SimGrid;
        fresh.main.SimGrid.Row = c.row;
        ScriptedUi ui;
        ui.answer(mb::Yes);
        SetPeriod(Oct1, Oct10, 0);
        int16_t answer = 0;
        Populate_Records(g::WorkDB, QString(), answer, &fresh.main);
        // The question names the caller's period either way.
        EXPECT_TRUE(ui.prompts()[0].prompt.contains("10/1/1990 to 10/10/1990"));
        EXPECT_EQ(fresh.count("PhysicalData"), c.expected) << c.row;
    }
}

TEST(PopulateRecords, AcceptOverwritesTheSimulationsRowsAndAddsTheMissingOnes)
{
    TempBasin b(2);
    b.makeSimulation("Run A");
    b.addParams("Run A", 1, Oct1);
    b.addParams("Run A", 2, Date(Oct1.serial + 1));
    b.addParams("Run A", 1, DateSerial(1990, 9, 1));  // outside the period
    ScriptedUi ui;
    ui.answer(mb::OK);
    SetPeriod(Oct1, Oct10, 1);
    ParameterFill fill;
    // The nine texts are in the order An, Tcrit, LapseRate, LagTime, Cs, Cr, RCA, Xcoeff, Ycoeff,
    // the same order the query below reads back.
    fill.values = InitialParameters::FromTexts({"0.65", "2", "0.65", "18", "0.7", "0.6", "0", "1.02", "0.88"});
    fill.overwriteExisting = true;
    int16_t answer = 0;
    const PopulateOutcome out = Populate_Records(g::WorkDB, "Run A", answer, nullptr, &fill);

    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].buttons, mb::OKOnly);
    EXPECT_EQ(ui.prompts()[0].prompt,
              "The parameter table for this simulation will be created using the initial parameter table\r"
              "values shown on this window.  Once the parameter table for a simulation has been created,\r"
              " it may be edited by clicking 'Data/Parameters'.");
    // The two rows inside the period are overwritten, and the remaining 2 zones × 10 days − 2 = 18
    // keys are added. The September row keeps its value.
    EXPECT_EQ(out.updated, 2);
    EXPECT_EQ(out.added, 18);
    EXPECT_EQ(Rows(b, "SELECT DISTINCT An, Tcrit, LapseRate, LagTime, Cs, Cr, RCA, Xcoeff, Ycoeff FROM [Run A] "
                      "WHERE Date >= " + QString::number(Oct1.serial)),
              QStringList{"0.65|2|0.65|18|0.7|0.6|0|1.02|0.88"});
    EXPECT_EQ(Rows(b, "SELECT An FROM [Run A] WHERE Date < " + QString::number(Oct1.serial)), QStringList{"0.45"});
    EXPECT_EQ(b.count("PhysicalData"), 0);  // parameter mode writes no daily rows
    // Parameter mode does not take the period as the simulation period.
    EXPECT_EQ(g::SimPeriodStart, Date());
}

// A top-up outside the definition window must never overwrite the user's parameters; the new
// rows copy the nearest existing row of their zone.
TEST(PopulateRecords, TopUpOfParametersOnlyAddsRowsCopiedFromTheNearestDay)
{
    TempBasin b(2);
    b.makeSimulation("Run B");
    dv::test::ParamValues early, late;
    early.an = 0.3f;
    late.an = 0.5f;
    b.addParams("Run B", 1, Oct1, early);
    b.addParams("Run B", 1, Date(Oct1.serial + 8), late);
    ScriptedUi ui;
    ui.answer(mb::Yes);
    SetPeriod(Oct1, Oct10, 2);
    int16_t answer = 0;
    const PopulateOutcome out = Populate_Records(g::WorkDB, "Run B", answer);
    EXPECT_EQ(ui.prompts()[0].prompt, " message 2");
    EXPECT_EQ(out.updated, 0);
    // Nothing is overwritten. Zone 1 gains eight days and zone 2 ten, 18 in all.
    EXPECT_EQ(out.added, 18);
    // Day offsets 1 to 4 copy the offset-0 row, and offsets 5 to 7 and 9 copy the offset-8 row.
    // Offset 4 lies four days from each and takes the earlier one.
    EXPECT_EQ(Rows(b, "SELECT An FROM [Run B] WHERE Zone = 1 ORDER BY Date"),
              (QStringList{"0.3", "0.3", "0.3", "0.3", "0.3", "0.5", "0.5", "0.5", "0.5", "0.5"}));
    // Zone 2 has no row to copy: the given values (none here: zeros).
    EXPECT_EQ(Rows(b, "SELECT DISTINCT An, LagTime FROM [Run B] WHERE Zone = 2"), QStringList{"0|0"});
}

TEST(PopulateRecords, MissingTableIsReportedNotPassedOverAsSuccess)
{
    TempBasin b(1);
    ScriptedUi ui;
    SetPeriod(Oct1, Oct10, 1);
    int16_t answer = 0;
    // A simulation table that does not exist stops the call before the walk and gives a nonzero
    // error, rather than an outcome with zero rows added.
    const PopulateOutcome out = Populate_Records(g::WorkDB, "No Such", answer);
    EXPECT_FALSE(out.walked);
    EXPECT_NE(out.errorNumber, 0);
}

TEST(InitialParameters, LeadingNumbersWithLagTimeAndAreaRoundedHalfToEven)
{
    struct Case {
        QString lag, rca;
        int16_t lagOut, rcaOut;
    };
    // Halves round to the even integer: 2.5 gives 2, 3.5 gives 4, 0.5 gives 0 and 1.5 gives 2. A
    // trailing unit is ignored, and text with no leading number reads as 0.
    for (const Case& c : {Case{"2.5", "0.5", 2, 0}, Case{"3.5", "1.5", 4, 2}, Case{"18 h", "x", 18, 0}}) {
        // "0.65abc" reads by its leading number and the empty Tcrit text reads as 0.
        const InitialParameters p = InitialParameters::FromTexts({"0.65abc", "", "-1", c.lag, "0", "0", c.rca, "1", "1"});
        EXPECT_EQ(p.LagTime, c.lagOut) << c.lag.toStdString();
        EXPECT_EQ(p.RCA, c.rcaOut);
        EXPECT_FLOAT_EQ(p.An, 0.65f);
        EXPECT_EQ(p.Tcrit, 0.0f);
        EXPECT_EQ(p.LapseRate, -1.0f);
    }
}
