// A basin for the engine's tests: a working database of its own in a temporary folder, the
// main window's model with one simulation row, and a ScriptedUi answering every prompt.
// SimResults rows are written directly, as the run set-up would leave them, so each test
// states exactly what its pass reads.
#pragma once

#include "common/Globals.h"
#include "common/MainState.h"
#include "db/Schema.h"
#include "support/RunFromState.h"
#include "engine/Engine.h"
#include "platform/basic/DateTime.h"
#include "platform/db/Database.h"
#include "platform/ui/ScriptedUi.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace dv::test {

// One SimResults row: the inputs of a zone and day, written into both column sets.
struct SimRow {
    int zone = 1;
    Date date;
    std::map<QString, Variant> values;  // field -> value; base fields fill the CC twin too
};

class EngineTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        g::ResetGlobals();
        g::SnowStore = 0;
        g::WinterEnd = Date();
        g::StatVolMeas = g::StatAvgMeas = g::StatVolComp = g::StatAvgComp = 0;
        g::StatVolDiff.reset();
        g::StatR2.reset();
        // A fresh file for every set-up, also when a test sets up again for its next case.
        g::WorkDB = dir.path() + QStringLiteral("/new%1.mdb").arg(++cases_);
        db = db::Database::Create(g::WorkDB);
        db.CreateTable(schema::SimResults, schema::SimResultsFields());
        SetBasin(1, {100}, {1000}, 1000);
        SetSimulation();
    }
    void TearDown() override { db.Close(); }

    // Basin panel and zone grid: areas (km2 or mi2) and elevations (m or ft).
    void SetBasin(int zones, std::vector<double> areas, std::vector<double> elevations, double refElev,
                  const QString& latitude = QString())
    {
        g::NumZones = static_cast<int16_t>(zones);
        main.Text[0] = QStringLiteral("Test basin");
        main.Text[1] = QString::number(zones);
        main.Text[2] = QString::number(refElev);
        main.Text[3] = latitude;
        main.ZoneGrid.MaxRows = zones;
        double total = 0;
        for (int z = 1; z <= zones; ++z) {
            main.ZoneGrid.setValue(z, 1, QString::number(z));
            main.ZoneGrid.setValue(z, 2, QString::number(areas[z - 1]));
            main.ZoneGrid.setValue(z, 3, QString::number(elevations[z - 1]));
            total += areas[z - 1];
        }
        main.lblBasinArea = QString::number(total);
    }

    // The selected simulation's row: list columns by item index, English 0/1, temperature
    // type 0 average / 1 max-min, distributions 0 "Basinwide" / 1 "By Zone".
    void SetSimulation(int english = 0, int maxMin = 0, int dist = 0, const QString& threshold = "6",
                       const QString& comments = "test run")
    {
        main.SimGrid.MaxRows = 1;
        main.SimGrid.Row = 1;
        main.SimGrid.setText(1, simcol::Name, QStringLiteral("Sim1"));
        main.lblSimName = main.lblSimVisible = QStringLiteral("Sim1");
        main.SimGrid.setValue(1, simcol::Units, QString::number(english));
        main.SimGrid.setValue(1, simcol::TempType, QString::number(maxMin));
        for (int c = simcol::TempDist; c <= simcol::RecessionDist; ++c)
            main.SimGrid.setValue(1, c, QString::number(dist));
        main.SimGrid.setText(1, simcol::PrecipThreshold, threshold);
        main.SimGrid.setText(1, simcol::Comments, comments);
        g::UnitSystem = static_cast<int16_t>(english);
    }

    void SetPeriod(Date start, Date end)
    {
        g::SimPeriodStart = g::StepStartDate = start;
        g::SimPeriodEnd = g::StepEndDate = end;
    }

    // Writes rows as the set-up does: each base value also into its CC twin; the columns
    // the set-up zeroes are 0.
    void AddRows(const std::vector<SimRow>& rows)
    {
        static const QStringList twins{"TMax", "Tmin", "TAvg", "Precip", "SCA", "LR", "Tcrit",
                                       "AN", "CS", "CR", "LagTime", "RCA", "NetRad", "Xcoeff",
                                       "YCoeff"};
        db::Batch batch(db);
        db::Recordset rs = db.OpenRecordset(schema::SimResults, db::RecordsetType::Table);
        for (const SimRow& r : rows) {
            rs.AddNew();
            rs(QStringLiteral("Zone")) = Variant(int16_t(r.zone));
            rs(QStringLiteral("Date")) = Variant(r.date);
            for (const char* zero : {"SCAclim", "SCAclimWA", "SCAclimWAMA", "MDCincl", "MDCexcl",
                                     "MDCexclWA", "MDCexclWAnew", "MeltOffset", "DailyQPresent"})
                rs(QString::fromLatin1(zero)) = Variant(0.0f);
            for (const auto& [field, value] : r.values) {
                rs(field) = value;
                for (const QString& t : twins)
                    if (t.compare(field, Qt::CaseInsensitive) == 0)
                        rs(field + QStringLiteral("CC")) = value;
            }
            rs.Update();
        }
        rs.Close();
    }

    Variant Get(int zone, Date date, const QString& field)
    {
        db::Recordset rs = db.OpenRecordset(
            QStringLiteral("SELECT %1 FROM SimResults WHERE Zone = ? AND Date = ?").arg(field),
            db::RecordsetType::Snapshot, {Variant(int16_t(zone)), Variant(date)});
        if (rs.Eof())
            return Variant();
        return rs.Value(0);
    }
    double D(int zone, Date date, const QString& field) { return Get(zone, date, field).toDouble(); }
    int RowCount()
    {
        db::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Count(*) AS n FROM SimResults"),
                                            db::RecordsetType::Snapshot);
        return rs.Value(0).toLong();
    }

    static Date Day(int y, int m, int d) { return DateSerial(y, m, d); }
    static Date Plus(Date d, int days) { return Date(d.serial + days); }

    QTemporaryDir dir;
    db::Database db;
    ScriptedUi ui;
    MainState main;

private:
    int cases_ = 0;
};

}  // namespace dv::test
