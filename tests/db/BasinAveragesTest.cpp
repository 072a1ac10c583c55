// The averages table (check, repair, placeholder rows) and the extent of the daily data.
#include "DbFixture.h"

#include "db/Schema.h"
#include "platform/basic/DateTime.h"

using namespace dv;
using dv::test::BasinFixture;

namespace {

const QStringList Months{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Twelve rows per zone in stored order, zone 1 January first, with the given means text.
QStringList expectedRows(int zones, const QString& means)
{
    QStringList out;
    for (int z = 1; z <= zones; ++z)
        for (const QString& m : Months)
            out << QString::number(z) + QLatin1Char('|') + m + QLatin1Char('|') + means;
    return out;
}

}  // namespace

class BasinAverages : public BasinFixture {
protected:
    void setZones(const char* zones) { exec(QStringLiteral("UPDATE BasinDescription SET Zones = ") + zones); }
    void makeTable(int rows)
    {
        db::Database d = open();
        d.CreateTable(schema::BasinAverages, schema::BasinAveragesFields());
        for (int i = 0; i < rows; ++i)
            d.Execute(QStringLiteral("INSERT INTO BasinAverages VALUES (?, 'Xyz', 1.5, 2.5, 3.5, 4.5)"),
                      {Variant(int16_t(i / 12 + 1))});
        d.Close();
    }
    QStringList table() { return rows(QStringLiteral("SELECT * FROM BasinAverages")); }
};

TEST_F(BasinAverages, TooFewRowsAreReplacedByTwelveZeroRowsPerZone)
{
    setZones("3");
    makeTable(30);
    EXPECT_TRUE(Check_Basin_Averages(main)) << "the rows replaced held means";
    EXPECT_EQ(table(), expectedRows(3, "0|0|0|0"));  // 30 < 36: all replaced
    // Rows that hold only the placeholders, zeros or nothing: replaced, and no means lost.
    for (const char* placeholder : {"0", "Null"}) {
        exec(QStringLiteral("DELETE FROM BasinAverages WHERE Zone = 3"));
        exec(QStringLiteral("UPDATE BasinAverages SET TMaxN = %1, TMinN = %1, TAvgN = %1, PrecipN = %1").arg(placeholder));
        EXPECT_FALSE(Check_Basin_Averages(main)) << placeholder;
        EXPECT_EQ(table(), expectedRows(3, "0|0|0|0")) << placeholder;
    }
    EXPECT_TRUE(ui.prompts().empty());
}

TEST_F(BasinAverages, EnoughRowsAreLeftAsTheyAre)
{
    setZones("2");
    makeTable(40);
    const QStringList before = table();
    EXPECT_FALSE(Check_Basin_Averages(main));
    EXPECT_EQ(table(), before);
    EXPECT_EQ(before.size(), 40);
}

TEST_F(BasinAverages, MissingTableIsCreatedWithItsRows)
{
    struct Case {
        const char* zones;  // BasinDescription.Zones
        QString box;        // the main window's zone box
        int expectZones;
    } cases[] = {
        {"2", "", 2},
        {"Null", "3", 3},  // an empty Zones leaves the box's count
        {"Null", "", 0},   // a new basin: the table and no rows
    };
    for (const Case& c : cases) {
        exec(QStringLiteral("DROP TABLE IF EXISTS BasinAverages"));
        setZones(c.zones);
        main.Text[1] = c.box;
        EXPECT_FALSE(Check_Basin_Averages(main)) << c.zones;
        db::Database d = open();
        ASSERT_TRUE(Table_Exists(d, QStringLiteral("BasinAverages"))) << c.zones;
        std::vector<db::FieldDef> f = d.Fields(QStringLiteral("BasinAverages"));
        d.Close();
        ASSERT_EQ(f.size(), 6u);
        EXPECT_EQ(f[0].name, "Zone");
        EXPECT_EQ(f[1].name, "Month");
        EXPECT_EQ(f[1].type, db::FieldType::Text);
        EXPECT_EQ(f[2].name, "TMaxN");
        EXPECT_EQ(f[5].name, "PrecipN");
        EXPECT_EQ(f[5].type, db::FieldType::Single);
        EXPECT_EQ(table(), expectedRows(c.expectZones, "0|0|0|0")) << c.zones << " " << c.box.toStdString();
    }
}

TEST_F(BasinAverages, OldLayoutIsRebuiltAndItsRowsReplaced)
{
    // An older table: an identifier first, the month and means after. It has more than twelve
    // rows per zone, which would otherwise keep it as it is.
    setZones("2");
    db::Database d = open();
    d.CreateTable(schema::BasinAverages, {{"Id", db::FieldType::Long, 0},
                                          {"Month", db::FieldType::Text, 10},
                                          {"TMaxN", db::FieldType::Double, 0},
                                          {"TMinN", db::FieldType::Double, 0},
                                          {"TAvgN", db::FieldType::Double, 0},
                                          {"PrecipN", db::FieldType::Double, 0}});
    for (int i = 0; i < 30; ++i)
        d.Execute(QStringLiteral("INSERT INTO BasinAverages VALUES (?, 'January', 1, 2, 3, 4)"), {Variant(int32_t(i))});
    d.Close();

    // The old rows were never readable as means: no means are lost.
    EXPECT_FALSE(Check_Basin_Averages(main));

    d = open();
    std::vector<db::FieldDef> f = d.Fields(QStringLiteral("BasinAverages"));
    d.Close();
    QStringList names;
    for (const db::FieldDef& x : f)
        names << x.name;
    EXPECT_EQ(names, QStringList({"Zone", "Month", "TMaxN", "TMinN", "TAvgN", "PrecipN"}));
    EXPECT_EQ(table(), expectedRows(2, "0|0|0|0"));
}

TEST_F(BasinAverages, TableExistsNeverThrows)
{
    db::Database d = open();
    EXPECT_TRUE(Table_Exists(d, QStringLiteral("PhysicalData")));
    EXPECT_TRUE(Table_Exists(d, QStringLiteral("physicaldata")));
    EXPECT_FALSE(Table_Exists(d, QStringLiteral("BasinAverages")));
    EXPECT_FALSE(Table_Exists(d, QStringLiteral("")));
    d.Close();
    db::Database closed;
    EXPECT_FALSE(Table_Exists(closed, QStringLiteral("PhysicalData")));
}

TEST_F(BasinAverages, DataRange)
{
    // Empty PhysicalData: the outputs keep their values.
    Date first(1), last(2);
    int16_t maxZone = 7;
    int32_t count = 9;
    Get_Data_Range(first, last, maxZone, count);
    EXPECT_EQ(first, Date(1));
    EXPECT_EQ(last, Date(2));
    EXPECT_EQ(maxZone, 7);
    EXPECT_EQ(count, 9);

    // June 1 to 10 for zones 1 to 3: 30 rows.
    db::Database d = open();
    for (int z = 1; z <= 3; ++z)
        for (int day = 1; day <= 10; ++day)
            d.Execute(QStringLiteral("INSERT INTO PhysicalData (Zone, Date) VALUES (?, ?)"),
                      {Variant(int16_t(z)), Variant(DateSerial(1990, 6, day))});
    d.Close();
    Get_Data_Range(first, last, maxZone, count);
    EXPECT_EQ(first, DateSerial(1990, 6, 1));
    EXPECT_EQ(last, DateSerial(1990, 6, 10));
    EXPECT_EQ(maxZone, 3);
    EXPECT_EQ(count, 30);

    g::WorkDB = dir.filePath(QStringLiteral("missing/new.mdb"));
    EXPECT_THROW(Get_Data_Range(first, last, maxZone, count), VbError);
}

TEST_F(BasinAverages, PopulateAddsTwelveEmptyRowsPerZoneEachTime)
{
    makeTable(0);
    g::NumZones = 2;
    Populate_BasinAverages(g::WorkDB);
    EXPECT_EQ(table(), expectedRows(2, "Null|Null|Null|Null"));
    Populate_BasinAverages(g::WorkDB);  // rows are only added
    EXPECT_EQ(table(), expectedRows(2, "Null|Null|Null|Null") + expectedRows(2, "Null|Null|Null|Null"));
    EXPECT_TRUE(ui.prompts().empty());  // the test locale's month names fit

    // A failure once the table is open ends the call with its message.
    exec(QStringLiteral("DROP TABLE BasinAverages"));
    db::Database d = open();
    d.CreateTable(schema::BasinAverages, {{"Zone", db::FieldType::Integer, 0}});
    d.Close();
    Populate_BasinAverages(g::WorkDB);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_TRUE(ui.prompts()[0].prompt.startsWith("Error # "));
    EXPECT_TRUE(ui.prompts()[0].prompt.endsWith(" raised in 'Populate_BasinAverages'"));
    EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical);

    // A database that cannot be opened goes to the caller.
    EXPECT_THROW(Populate_BasinAverages(dir.filePath(QStringLiteral("missing/new.mdb"))), VbError);
}
