/*
 * Tests how the long-term monthly averages of the BasinAverages table are read and recalculated,
 * through ReadZoneAverages, MonthOfText and RecalculateAverages. A helper writes each zone's
 * twelve rows in reverse order and can leave one zone-month out, so passing tests show that rows
 * are matched by zone and month name, not by position. Each test opens the temporary basin, runs
 * the code under test and reads the result back through ReadZoneAverages. It then checks TMaxN,
 * which encodes the zone and month of the row it came from.
 */
#include "setup/LongTermAverages.h"

#include "support/BasinFixture.h"

#include <gtest/gtest.h>

using namespace dv;
using dv::test::TempBasin;

namespace {

// BasinAverages with the twelve rows of each zone written in reverse order (December first,
// the last zone first), each month's TMaxN = 100 * zone + month.
void ReversedAverages(TempBasin& b, int zones, const QString& skipMonth = {}, int skipZone = 0)
{
    db::Database d = b.open();
    d.CreateTable(schema::BasinAverages, schema::BasinAveragesFields());
    for (int z = zones; z >= 1; --z)
        for (int m = 12; m >= 1; --m) {
            // Leaving one zone-month out makes a gap, seen later as found[m] false and complete()
            // false for that zone. The default skipZone of 0 never matches, since zones start at
            // 1.
            if (z == skipZone && g::MonthNames[size_t(m)] == skipMonth)
                continue;
            // Only TMaxN carries a value that tells rows apart, and the other three means are
            // zero. For example, zone 2's July reads 207.
            d.Execute("INSERT INTO BasinAverages (Zone, Month, TMaxN, TMinN, TAvgN, PrecipN) VALUES (?, ?, ?, 0, 0, 0)",
                      {Variant(int16_t(z)), Variant(g::MonthNames[size_t(m)]), Variant(float(100 * z + m))});
        }
}

// A month's means are indexed by month number from 1 to 12. Index 0 within a month is the first
// mean column, TMaxN.
float TMax(const ZoneAverages& z, int m) { return z.means[size_t(m)][0].toSingle(); }

}  // namespace

TEST(LongTermAverages, RowsAreFoundByZoneAndMonthWhateverTheirOrder)
{
    TempBasin b(2);
    // Zone 2 lacks June, so zone 2 must read as incomplete while zone 1 finds all twelve months
    // despite the reversed order.
    ReversedAverages(b, 2, "Jun", 2);
    db::Database d = b.open();
    const ZoneAverages one = ReadZoneAverages(d, 1);
    EXPECT_TRUE(one.complete());
    EXPECT_EQ(TMax(one, 1), 101.0f);
    EXPECT_EQ(TMax(one, 12), 112.0f);
    const ZoneAverages two = ReadZoneAverages(d, 2);
    EXPECT_FALSE(two.complete());
    EXPECT_FALSE(two.found[6]);
    EXPECT_EQ(TMax(two, 7), 207.0f);
    // Month text is trimmed and matched against the abbreviations whatever its case, month numbers
    // are accepted, and unreadable text gives 0.
    EXPECT_EQ(MonthOfText(" feb "), 2);
    EXPECT_EQ(MonthOfText("12"), 12);
    EXPECT_EQ(MonthOfText("Foo"), 0);
}

TEST(LongTermAverages, RecalculateWritesEachMonthIntoItsOwnRow)
{
    TempBasin b(2);
    ReversedAverages(b, 2, "Apr", 2);
    // Zone 1: March to October of two years; March's precipitation is missing.
    for (int y : {1990, 1991})
        for (int m = 3; m <= 10; ++m) {
            dv::test::DayValues v;
            v.tmax = float(m);
            v.tmin = float(-m);
            v.tavg = 0.5f * float(m);
            // March's precipitation is Null in both years, so March's row is left as written. The
            // other months get 1 in 1990 and 2 in 1991.
            v.precip = m == 3 ? Variant::Null() : Variant(float(y - 1989));
            b.addDay(1, DateSerial(y, m, 1), v);
        }
    // Zone 2: April only (its row is missing).
    dv::test::DayValues april;
    april.tmax = 4.0f;
    april.precip = 2.0f;
    b.addDay(2, DateSerial(1990, 4, 15), april);

    db::Database d = b.open();
    // Zone 2 has no April row but has April data, so the recalculation must insert that row and
    // update the existing ones.
    const RecalcOutcome out = RecalculateAverages(d, 2);
    EXPECT_FALSE(out.noData);
    EXPECT_EQ(out.updated, 7);  // April to October of zone 1
    EXPECT_EQ(out.added, 1);    // zone 2's April
    const ZoneAverages one = ReadZoneAverages(d, 1);
    EXPECT_EQ(TMax(one, 3), 103.0f);  // no precipitation value: kept
    EXPECT_EQ(TMax(one, 2), 102.0f);  // no data: kept
    for (int m = 4; m <= 10; ++m) {
        EXPECT_EQ(TMax(one, m), float(m)) << m;
        EXPECT_EQ(one.means[size_t(m)][1].toSingle(), float(-m));
        EXPECT_EQ(one.means[size_t(m)][3].toSingle(), 1.5f);  // mean of 1 and 2
    }
    const ZoneAverages two = ReadZoneAverages(d, 2);
    EXPECT_TRUE(two.complete());
    EXPECT_EQ(TMax(two, 4), 4.0f);
    // Months without daily data keep their written averages, so zone 2's May stays 205.
    EXPECT_EQ(TMax(two, 5), 205.0f);
}

TEST(LongTermAverages, NoDailyDataChangesNothing)
{
    TempBasin b(1);
    ReversedAverages(b, 1);
    db::Database d = b.open();
    // Without daily rows, noData is set and the table is left untouched.
    const RecalcOutcome out = RecalculateAverages(d, 1);
    EXPECT_TRUE(out.noData);
    EXPECT_EQ(TMax(ReadZoneAverages(d, 1), 5), 105.0f);
}
