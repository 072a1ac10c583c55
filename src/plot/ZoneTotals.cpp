// Accumulated melt of a plot's rows, and the winter totals per zone of the last run.
#include "plot/Plot.h"

namespace dv::g {

// Closes the two recordsets first and the database last. ResetPlotState uses this to drop any open
// plot connection.
void ClosePlotConnection()
{
    PlotRs.Close();
    StatsRs.Close();
    PlotDb.Close();
}

// Clears the shared plot state to start values. UserLimitsSet becomes false, so no typed limits
// stay in force, and the zone totals are emptied too.
void ResetPlotState()
{
    ClosePlotConnection();
    PlotTypeWork = 0;
    PlotZone = 0;
    PlotZoneName.clear();
    PlotLimits = {};
    UserLimitsSet = false;
    PlotLabels.clear();
    AxisTitleX.clear();
    AxisTitleY.clear();
    FirstPlotPoint = LastPlotPoint = 0;
    GridMode = 0;
    ShowDataPoints = false;
    SelectedLine = 0;
    FillSeeds = {};
    ZoneTotals = {};
}

}  // namespace dv::g

namespace dv::plot {

namespace {
float SumOf(db::Recordset& rs, const char* name)
{
    // SQL Sum over no rows gives Null. Null reads as 0 here, so a zone without rows in the period
    // totals 0.
    const Variant v = rs.Value(QString::fromLatin1(name));
    return v.isNull() ? 0.0f : static_cast<float>(v.toDouble());
}
}  // namespace

void Compute_Zone_Totals()
{
    // One aggregate query per zone on the work database fills ZoneTotals[1..] for StepStartDate to
    // WinterEnd. Slot 0 is never written.
    const Date start = g::StepStartDate, end = g::WinterEnd;
    db::Database d;
    try {
        // On a failed open all 16 slots are reset, not just NumZones of them.
        d = db::Database::Open(g::WorkDB);
    } catch (const std::exception&) {
        // Totals of another basin or run must not survive a failed read.
        for (int z = 1; z <= 16; ++z)
            g::ZoneTotals[static_cast<size_t>(z)] = {start, end};
        return;
    }
    const QString sql = QStringLiteral(
        "SELECT Min(Date) AS Min_Date, Max(Date) AS Max_Date, Sum(Precip) AS Max_P, "
        "Sum(Cpr) AS Max_Rain, Sum(ZonalMelt) AS Max_MS, Sum(M1S) AS Max_M1S "
        "FROM SimResults WHERE Zone = ? AND (Date >= ? AND Date <= ?)");
    // Zones above 16 have no slot and are skipped, even when NumZones is larger.
    for (int z = 1; z <= g::NumZones && z <= 16; ++z) {
        g::ZoneTotalsRec& t = g::ZoneTotals[static_cast<size_t>(z)];
        t = {start, end};  // a zone without rows in the period sums to 0
        try {
            db::Recordset rs = d.OpenRecordset(sql, db::RecordsetType::Snapshot,
                                               {Variant(int16_t(z)), Variant(start), Variant(end)});
            t.Max_P = SumOf(rs, "Max_P");
            t.Max_Rain = SumOf(rs, "Max_Rain");
            t.Max_M1S = SumOf(rs, "Max_M1S");
            t.Max_MS = SumOf(rs, "Max_MS");
        } catch (const std::exception&) {
            // If any field read fails, the whole zone goes back to zero sums. Fields already set
            // cannot stay behind.
            t = {start, end};
        }
    }
}

void Accumulate_Zonal_Melt(db::Recordset& rows, g::SingleMatrix& x, g::SingleMatrix& y)
{
    // Each read is guarded, so a missing field keeps the previous value and does not stop the
    // loop.
    auto guarded = [](auto&& f) {
        try {
            f();
        } catch (const std::exception&) {
        }
    };
    guarded([&] { rows.MoveFirst(); });
    int k = 0;
    float cm = 0, cn = 0;
    // Fills columns from 1 up, column 0 untouched. Row 0 is the running ZonalMelt. Row 1 is that
    // minus the running NewMelt*SCA, clipped at 0. Example: melts 1 and 5 with products 0 and 6
    // give row 0 = 1, 6 and row 1 = 1, 0 (6-6). Being a do-while, it writes column 1 even for an
    // empty recordset.
    do {
        ++k;
        if (k >= x.cols)
            break;
        guarded([&] { cm = cm + rows.Value(QStringLiteral("ZonalMelt")).toSingle(); });
        guarded([&] {
            cn = cn + rows.Value(QStringLiteral("NewMelt")).toSingle() * rows.Value(QStringLiteral("SCA")).toSingle();
        });
        guarded([&] { x(0, k) = x(1, k) = static_cast<float>(rows.Value(QStringLiteral("Date")).toDouble()); });
        y(0, k) = cm;
        y(1, k) = cm - cn;
        if (g::ClimateStep == 6)
            guarded([&] { y(1, k) = rows.Value(QStringLiteral("AZMexclWA")).toSingle(); });
        if (y(1, k) < 0)
            y(1, k) = 0;
        guarded([&] { rows.MoveNext(); });
    } while (rows.isOpen() && !rows.Eof());
}

}  // namespace dv::plot
