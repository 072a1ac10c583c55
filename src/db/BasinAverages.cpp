// The long-term monthly means table and the extent of the daily data.
#include "db/BasinDb.h"
#include "db/Step.h"

#include "common/Globals.h"
#include "db/Schema.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/ui/Ui.h"

#include <exception>

namespace dv {

namespace {

// Twelve rows per zone, zone 1 January first, every mean 0: the placeholder rows the averages
// window fills when it computes the means.
void addZeroRows(db::Database& d, int zones)
{
    db::Batch batch(d);
    const QString insert = QStringLiteral(
        "INSERT INTO BasinAverages (Zone, Month, TMinN, TMaxN, TAvgN, PrecipN) VALUES (?, ?, ?, ?, ?, ?)");
    const Variant zero(0.0f);
    for (int z = 1; z <= zones; ++z)
        for (int m = 1; m <= 12; ++m)
            step([&] { d.Execute(insert, {Variant(int16_t(z)), Variant(g::MonthNames[m]), zero, zero, zero, zero}); });
}

}  // namespace

bool Table_Exists(db::Database& database, const QString& tableName)
{
    try {
        return database.TableExists(tableName);
    } catch (const std::exception&) {
        return false;
    }
}

bool Check_Basin_Averages(const MainState& main)
{
    bool meansReplaced = false;
    int zones = 0;
    step([&] { zones = ToInteger(Val(main.Text[1])); });

    db::Database d;
    if (!step([&] { d = db::Database::Open(g::WorkDB); }))
        return false;

    step([&] {
        db::Recordset rs = d.OpenRecordset(schema::BasinDescription, db::RecordsetType::Table);
        const Variant z = rs.Value(QStringLiteral("Zones"));
        rs.Close();
        zones = z.toInteger();  // an empty Zones fails here and the box's count stays
    });

    const schema::Fields& layout = schema::BasinAveragesFields();
    bool repaired = false;
    if (Table_Exists(d, schema::BasinAverages)) {
        QString first;
        const bool read = step([&] { first = d.Fields(schema::BasinAverages).at(0).name; });
        // Only a first field actually read and not Zone marks an older layout: a table whose
        // fields cannot be read is left as it is.
        if (read && first.compare(QStringLiteral("Zone"), Qt::CaseInsensitive) != 0) {
            // An older layout. Its rows hold nothing the present readers can use, and they read
            // the means by position, so the table is made anew in the present layout (its rows
            // are replaced below) rather than given the new fields behind its old first one.
            // A table that cannot be rebuilt (held by a window) keeps its rows.
            repaired = step([&] { d.DeleteTable(schema::BasinAverages); }) &&
                       step([&] { d.CreateTable(schema::BasinAverages, layout); });
            if (!repaired) {
                d.Close();
                return false;
            }
        }
    } else {
        step([&] { d.CreateTable(schema::BasinAverages, layout); });
    }

    step([&] {
        db::Recordset rs = d.OpenRecordset(QStringLiteral("SELECT count(*) AS n FROM BasinAverages"),
                                           db::RecordsetType::Snapshot);
        const int rows = rs.Value(0).toLong();
        rs.Close();
        if (rows < 12 * zones || repaired) {
            db::Recordset held = d.OpenRecordset(
                QStringLiteral("SELECT count(*) FROM BasinAverages WHERE TMaxN <> 0 OR TMinN <> 0 OR TAvgN <> 0 "
                               "OR PrecipN <> 0"),
                db::RecordsetType::Snapshot);
            const bool means = held.Value(0).toLong() > 0;
            held.Close();
            d.Execute(QStringLiteral("DELETE FROM BasinAverages"));
            meansReplaced = means;
            addZeroRows(d, zones);
        }
    });
    d.Close();
    return meansReplaced;
}

void Get_Data_Range(Date& firstDay, Date& lastDay, int16_t& maxZone, int32_t& dayCount)
{
    db::Database d = db::Database::Open(g::WorkDB);
    db::Recordset rs = d.OpenRecordset(
        QStringLiteral("SELECT count(Date) AS c1, max(Zone) AS mxzn, min(Date) AS mindate, max(Date) AS maxdate "
                       "FROM PhysicalData"),
        db::RecordsetType::Snapshot);
    if (!rs.Eof() && !rs.Value(QStringLiteral("c1")).isNull() && rs.Value(QStringLiteral("c1")).toLong() > 0) {
        firstDay = Date(rs.Value(QStringLiteral("mindate")).toDouble());
        lastDay = Date(rs.Value(QStringLiteral("maxdate")).toDouble());
        maxZone = rs.Value(QStringLiteral("mxzn")).toInteger();
        dayCount = rs.Value(QStringLiteral("c1")).toLong();
    }
    rs.Close();
    d.Close();
}

void Add_BasinAverages(db::Database& d)
{
    bool told = false;
    const QString insert = QStringLiteral("INSERT INTO BasinAverages (Zone, Month) VALUES (?, ?)");
    for (int z = 1; z <= g::NumZones; ++z) {
        for (int m = 1; m <= 12; ++m) {
            // Month is three characters wide: a longer regional name does not fit, and the
            // English abbreviation is stored in every case.
            const QString regional = RegionalMonthAbbrev(m);
            if (regional.size() > 3 && !told) {
                told = true;
                MsgBox(QStringLiteral("The month name, '") + regional +
                           QStringLiteral("' is being replaced by the Gregorian ") +
                           QStringLiteral("calendar abbreviation, '") + g::MonthNames[m] +
                           QStringLiteral("' in the Basin Averages table.  ") +
                           QStringLiteral("Be aware that month abbreviations appearing on reports and plots "
                                          "may be displayed in unexpected ways if your ") +
                           QStringLiteral("machine is set for any calendar other than 'Gregorian'.  Refer to "
                                          "the Microsoft web site for ") +
                           QStringLiteral("more information on customizing regional and language options on "
                                          "your machine"),
                       mb::Critical, QStringLiteral("Regional and Language Option Error"));
            }
            d.Execute(insert, {Variant(int16_t(z)), Variant(g::MonthNames[m])});
        }
    }
}

void Populate_BasinAverages(const QString& dbPath)
{
    db::Database d = db::Database::Open(dbPath);
    if (!d.TableExists(schema::BasinAverages))
        d.Fields(schema::BasinAverages);  // the table cannot be opened: error 3011 to the caller

    try {
        db::Batch batch(d);
        Add_BasinAverages(d);
    } catch (const VbError& e) {
        MsgBox(QStringLiteral("Error #") + Str(int32_t(e.number())) +
                   QStringLiteral(" raised in 'Populate_BasinAverages'"),
               mb::Critical, e.description());
    }
    d.Close();
}

}  // namespace dv
