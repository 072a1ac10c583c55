#include "engine/RunStatistics.h"

#include "common/Globals.h"
#include "engine/Engine.h"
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

namespace {

QString NumberText(float v) { return Variant(v).toString(); }
QString NumberText(const Variant& v) { return v.isNull() ? QString() : v.toString(); }
QString NumberText(const std::optional<float>& v) { return v ? NumberText(*v) : QString(); }

}  // namespace

void Compute_Run_Statistics(MainState& main, const RunViews& views)
{
    using namespace dv::g;
    const int16_t step = ClimateStep;
    // Results of an earlier run must not stand for this one.
    StatVolDiff.reset();
    StatR2.reset();
    try {
        const QString measured = step == 6 ? QStringLiteral("DailyQPresent") : QStringLiteral("ActualQ");
        const QString computed = step == 3 ? QStringLiteral("DailyQPresent") : QStringLiteral("DailyQ");
        db::Database db = db::Database::Open(WorkDB);
        struct Closer {
            db::Database& d;
            ~Closer() { d.Close(); }
        } closer{db};
        const db::Params period{Variant(StepStartDate), Variant(StepEndDate)};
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

        const Variant avgActual = totals.Value(QStringLiteral("Average Actual"));
        const Variant avgComputed = totals.Value(QStringLiteral("Average Computed"));
        StatAvgMeas = avgActual.toSingle();
        StatVolMeas = stats::Volume(totals.Value(QStringLiteral("Total Actual")).toSingle());
        StatAvgComp = avgComputed.toSingle();
        StatVolComp = stats::Volume(totals.Value(QStringLiteral("Total Computed")).toSingle());
        Screen::SetMousePointer(mp::Default);

        ResultsModel* results = step == 0 ? views.results : nullptr;
        ClimateRunModel* climate = step != 0 ? views.climate : nullptr;
        int statCol = 0;
        if (results) {
            results->Loaded = true;
            results->Visible = false;
            results->Lbl[7] = main.Text[0];
            results->Lbl[8] = main.lblSimVisible;
            results->Lbl[9] = ShortDate(Today());
            main.SimGrid.Col = simcol::Comments;
            results->Comments = main.SimGrid.Text();
            GridModel& grid = results->SpdStat;
            for (int row = 1; row <= 8; ++row)
                grid.setValue(row, 2, QString());
            grid.setValue(1, 2, NumberText(StatVolMeas));
            grid.setValue(2, 2, NumberText(avgActual));
            grid.setValue(4, 2, NumberText(StatVolComp));
            grid.setValue(5, 2, NumberText(avgComputed));
            grid.Col = 2;
            grid.Row = 7;
        }
        if (climate) {
            GridModel& volumes = climate->vaSpread1;
            switch (step) {
            case 1:
                volumes.setValue(1, 1, NumberText(StatVolMeas));
                volumes.setValue(2, 1, NumberText(StatVolComp));
                break;
            case 2:
                volumes.setValue(3, 1, NumberText(StatVolComp));
                break;
            case 3:
                volumes.setValue(1, 2, NumberText(StatVolMeas));
                volumes.setValue(2, 2, NumberText(StatVolComp));
                break;
            case 6:
                volumes.setValue(3, 2, NumberText(StatVolComp));
                break;
            default:
                break;
            }
            statCol = std::min(step + 1, 5);
            GridModel& grid = climate->SpdStat;
            grid.setText(0, statCol, QStringLiteral("Step ") + QString::number(step));
            grid.setColHidden(statCol, false);
            for (int row : {1, 2, 5})
                climate->SpdStatDecimals[{row, statCol}] = 3;
            for (int row = 1; row <= 8; ++row)
                grid.setValue(row, statCol, QString());
            grid.setValue(1, statCol, NumberText(StatVolMeas));
            grid.setValue(2, statCol, NumberText(avgActual));
            grid.setValue(4, statCol, NumberText(StatVolComp));
            grid.setValue(5, statCol, NumberText(avgComputed));
            grid.Col = statCol;
            grid.Row = 7;
            // The window widens to show every step's column.
            int width = climate->SpdStatColWidth[1];
            for (int c = 2; c <= 5; ++c)
                if (!grid.colHidden(c))
                    width += climate->SpdStatColWidth[c];
            climate->SpdStatWidth = width;
            climate->Width = climate->SpdStatLeft + width + climate->ClimFormMargin;
        }

        std::vector<stats::DayPair> days;
        days.reserve(daily.RecordCount());
        const int cMeas = daily.FieldIndex(QStringLiteral("QBefore")),
                  cComp = daily.FieldIndex(QStringLiteral("QAfter"));
        for (daily.MoveFirst(); !daily.Eof(); daily.MoveNext())
            days.push_back({engine::ToNDouble(daily.Value(cMeas)), engine::ToNDouble(daily.Value(cComp))});
        StatR2 = stats::R2(days, StatAvgMeas, step != 6);
        StatVolDiff = stats::VolumeDifference(StatVolMeas, StatVolComp);

        if (results) {
            results->SpdStat.setValue(7, 2, NumberText(StatVolDiff));
            results->SpdStat.setValue(8, 2, NumberText(StatR2));
            results->Visible = true;
            if (results->onShow)
                results->onShow();
        } else if (climate && step >= 1 && step <= 5) {
            climate->SpdStat.setValue(7, statCol, NumberText(StatVolDiff));
            climate->SpdStat.setValue(8, statCol, NumberText(StatR2));
        }
    } catch (const VbError& e) {
        MsgBox(e.description(), mb::Critical,
               QStringLiteral("Run statistics failed, probably caused by missing/invalid data"));
    }
}

void Run_Model(MainState& main, const RunViews& views, bool& status)
{
    // In every case, also when an error passes to the caller, the pointer is the default
    // again at the end (which also ends QuickHelp mode).
    struct PointerReset {
        ~PointerReset() { Screen::SetMousePointer(mp::Default); }
    } pointerReset;
    {
        // The passes work on one copy of SimResults in memory, written once when they end.
        engine::RunInHand run;
        Compute_Zone_Variables(main, status);
        if (status)
            Precip(main, status);
        if (status) {
            if (g::TimeLagDist[0] > 0)
                Compute_Runoff_Lag_Distribution(main, status);
            else
                Compute_Runoff_Lag_Time(main, status);
        }
        if (!run.Finish())
            status = false;
    }
    if (status)
        Compute_Run_Statistics(main, views);
}

}  // namespace dv
