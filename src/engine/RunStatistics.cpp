#include "engine/RunStatistics.h"
#include "db/RunResults.h"

#include "common/Globals.h"
#include "engine/Engine.h"
#include "engine/StepColumns.h"
#include "platform/basic/DateTime.h"
#include "platform/system/Screen.h"
#include "platform/ui/Ui.h"

#include <QDate>
#include <algorithm>

namespace dv {

namespace stats {

float Volume(float totalRunoff)
{
    return static_cast<float>(static_cast<double>(totalRunoff) * 86400 / 1000000.0);
}

std::optional<float> VolumeDifference(float volMeas, float volComp)
{
    if (!(volMeas > 0))
        return std::nullopt;
    return (volMeas - volComp) / volMeas * 100;
}

std::optional<float> R2(const std::vector<DayPair>& days, float avgMeas, bool measuredSingle)
{
    if (days.empty())
        return std::nullopt;
    const double f = 1.0 / static_cast<double>(days.size());
    float ssTot = 0, ssRes = 0;
    for (const DayPair& d : days) {
        const double meas = engine::Need(d.measured);
        const double comp = engine::Need(d.computed);
        const double dev = measuredSingle
                               ? static_cast<double>(static_cast<float>(meas) - avgMeas)
                               : meas - static_cast<double>(avgMeas);
        ssTot = static_cast<float>(static_cast<double>(ssTot) + dev * dev);
        ssRes = static_cast<float>(static_cast<double>(ssRes) + (meas - comp) * (meas - comp));
    }
    const double tot = ssTot * f;
    if (!(tot > 0))
        return std::nullopt;
    return static_cast<float>((tot - ssRes * f) / tot);
}

}  // namespace stats

void Compute_Run_Statistics(const RunInputs& in, RunOutputs& out)
{
    struct Publish {
        const RunOutputs& out;
        ~Publish() { engine::PublishStatistics(out); }
    } publish{out};
    RunStatistics& st = out.stats;
    // Results of an earlier run must not stand for this one.
    st = RunStatistics{};
    st.ran = true;
    try {
        const engine::StepColumns& step = engine::ColumnsOf(in.run.climateStep);
        const QString measured = QString::fromLatin1(step.measuredQ);
        const QString computed = QString::fromLatin1(step.computedQ);
        db::Database db = db::Database::Open(g::WorkDB);
        struct Closer {
            db::Database& d;
            ~Closer() { d.Close(); }
        } closer{db};
        const db::Params period{Variant(in.run.stepStart), Variant(in.run.stepEnd)};
        db::Recordset daily = db.OpenRecordset(
            QStringLiteral("SELECT Date, Zone, %1 AS QBefore, %2 AS QAfter FROM SimResults "
                           "WHERE Zone = 1 AND Date BETWEEN ? AND ? ORDER BY Date")
                .arg(measured, computed),
            db::RecordsetType::Snapshot, period);
        db::Recordset totals = db.OpenRecordset(
            QStringLiteral("SELECT Avg(%1) AS \"Average Actual\", Avg(%2) AS \"Average Computed\", "
                           "Sum(%1) AS \"Total Actual\", Sum(%2) AS \"Total Computed\", "
                           "Count(%1) AS \"Total Days\" FROM SimResults "
                           "WHERE Zone = 1 AND Date BETWEEN ? AND ?")
                .arg(measured, computed),
            db::RecordsetType::Snapshot, period);
        if (daily.Eof())
            throw VbError(3021, QStringLiteral("No current record."));

        st.avgActual = totals.Value(QStringLiteral("Average Actual"));
        st.avgComputed = totals.Value(QStringLiteral("Average Computed"));
        // Each value is set as it is taken: a failure leaves the ones before it.
        st.avgMeas = st.avgActual.toSingle();
        st.volMeas = stats::Volume(totals.Value(QStringLiteral("Total Actual")).toSingle());
        st.avgComp = st.avgComputed.toSingle();
        st.volComp = stats::Volume(totals.Value(QStringLiteral("Total Computed")).toSingle());
        Screen::SetMousePointer(mp::Default);

        std::vector<stats::DayPair> days;
        days.reserve(daily.RecordCount());
        const int cMeas = daily.FieldIndex(QStringLiteral("QBefore")),
                  cComp = daily.FieldIndex(QStringLiteral("QAfter"));
        for (daily.MoveFirst(); !daily.Eof(); daily.MoveNext())
            days.push_back({engine::ToNDouble(daily.Value(cMeas)), engine::ToNDouble(daily.Value(cComp))});
        // A measured series in a Single column has its deviations formed in single precision.
        st.r2 = stats::R2(days, *st.avgMeas, engine::IsSingleField(measured));
        st.volDiff = stats::VolumeDifference(*st.volMeas, *st.volComp);
        st.complete = true;
    } catch (const VbError& e) {
        MsgBox(e.description(), mb::Critical,
               QStringLiteral("Run statistics failed, probably caused by missing/invalid data"));
    }
}

void Run_Model(const RunInputs& in, RunOutputs& out, bool& status)
{
    // In every case, also when an error passes to the caller, the pointer is the default
    // again at the end (which also ends QuickHelp mode).
    struct PointerReset {
        ~PointerReset() { Screen::SetMousePointer(mp::Default); }
    } pointerReset;
    {
        // The passes work on one copy of SimResults in memory, written once when they end.
        engine::RunInHand run;
        Compute_Zone_Variables(in, out, status);
        if (status)
            Precip(in, out, status);
        if (status) {
            if (in.sim.timeLagDist[0] > 0)
                Compute_Runoff_Lag_Distribution(in, out, status);
            else
                Compute_Runoff_Lag_Time(in, out, status);
        }
        if (!run.Finish())
            status = false;
    }
    // The working copy says whose results SimResults now holds: this run's once its passes
    // completed, none after a pass that failed.
    if (status)
        RecordRunResults(g::WorkDB, in.sim.name, in.run.stepStart, in.run.stepEnd, in.run.climateStep);
    else
        ForgetRunResults(g::WorkDB);
    if (status)
        Compute_Run_Statistics(in, out);
}

}  // namespace dv
