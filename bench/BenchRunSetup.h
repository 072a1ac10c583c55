// What the headless run tools share: the main window's model set up from a basin file as the
// main window would show it, a Ui that answers every question with its first button and
// logs it, and the run itself (set-up, passes, statistics) as the Run menu starts it.
#pragma once

#include "common/Globals.h"
#include "common/MainState.h"
#include "common/RunFromMain.h"
#include "db/Schema.h"
#include "engine/BuildSimResults.h"
#include "engine/Engine.h"
#include "engine/ResultsModel.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"
#include "support/SimResultsCsv.h"

#include <QFile>
#include <QTextStream>
#include <chrono>
#include <cstdio>

namespace dv::bench {

// Answers OK / Yes / the first button and writes each prompt to stderr (when verbose).
class ConsoleUi : public Ui {
public:
    explicit ConsoleUi(bool verbose) : verbose_(verbose) { previous_ = setUi(this); }
    ~ConsoleUi() override { setUi(previous_); }
    int MsgBox(const QString& prompt, int buttons, const QString& title) override
    {
        if (verbose_)
            std::fprintf(stderr, "[%s] %s\n", qPrintable(title.isEmpty() ? DefaultTitle : title),
                         qPrintable(prompt));
        const int kind = buttons & 7;
        return kind == mb::YesNo || kind == mb::YesNoCancel ? mb::Yes
               : kind == mb::AbortRetryIgnore              ? mb::Abort
               : kind == mb::RetryCancel                   ? mb::Retry
                                                           : mb::OK;
    }
    QString InputBox(const QString&, const QString&, const QString& defaultText) override
    {
        return defaultText;
    }

private:
    bool verbose_;
    Ui* previous_ = nullptr;
};

// Fills the basin boxes, the zone grid and the simulation grid's row 1 from the working
// database, for the simulation `sim`: its SimulationIndex row, or, when it has none, a
// definition made from its parameter table (basin units, average temperatures, everything
// basin-wide, the table's period, the first day's measured runoff, default threshold).
// Returns an empty text when all is well, else what is missing.
inline QString LoadMainState(MainState& main, const QString& sim)
{
    db::Database d = db::Database::Open(g::WorkDB);
    db::Recordset basin = d.OpenRecordset(schema::BasinDescription, db::RecordsetType::Table);
    if (basin.Eof())
        return QStringLiteral("the basin file has no BasinDescription row");
    const char* boxes[] = {"BasinName", "Zones", "RefElev", "Latitude", "BasinDescription", "Longitude"};
    for (int i = 0; i < 6; ++i) {
        const Variant v = basin.Value(QString::fromLatin1(boxes[i]));
        main.Text[i] = v.isNull() ? QString() : v.toString();
    }
    const Variant units = basin.Value(QStringLiteral("Units"));
    g::UnitSystem = units.isNull() ? int16_t(-1) : units.toInteger();
    g::NumZones = static_cast<int16_t>(Val(main.Text[1]));

    db::Recordset zones = d.OpenRecordset(schema::ZoneDescription, db::RecordsetType::Table);
    double area = 0;
    int row = 0;
    for (; !zones.Eof(); zones.MoveNext()) {
        ++row;
        for (int f = 0; f < zones.FieldCount(); ++f) {
            const Variant v = zones.Value(f);
            main.ZoneGrid.setValue(row, f + 1, v.isNull() ? QString() : v.toString());
        }
        if (row <= g::NumZones)
            area += Val(main.ZoneGrid.value(row, 2));
    }
    main.ZoneGrid.MaxRows = row;
    main.lblBasinArea = area > 0 ? CStr(area) : QStringLiteral("--");

    main.SimGrid.MaxRows = 1;
    main.SimGrid.Row = 1;
    main.lblSimName = main.lblSimVisible = sim;
    db::Recordset index = d.OpenRecordset(
        QStringLiteral("SELECT * FROM SimulationIndex WHERE SimName = ?"), {Variant(sim)});
    if (!index.Eof()) {
        for (int f = 0; f < 17 && f < index.FieldCount(); ++f) {
            const Variant v = index.Value(f);
            QString text;
            if (v.type() == VarType::Date)
                text = ShortDate(v.toDate());
            else if (!v.isNull())
                text = v.toString();
            main.SimGrid.setValue(1, f + 1, text);
        }
    } else {
        if (!d.TableExists(sim))
            return QStringLiteral("no simulation named '") + sim + QStringLiteral("'");
        db::Recordset range = d.OpenRecordset(
            QStringLiteral("SELECT Min(Date) AS First, Max(Date) AS Last FROM ") + db::QuoteName(sim));
        if (range.Value(0).isNull())
            return QStringLiteral("the parameter table '") + sim + QStringLiteral("' is empty");
        const Date first = range.Value(0).toDate(), last = range.Value(1).toDate();
        main.SimGrid.setText(1, simcol::Name, sim);
        main.SimGrid.setText(1, simcol::StartDate, ShortDate(first));
        main.SimGrid.setText(1, simcol::EndDate, ShortDate(last));
        main.SimGrid.setValue(1, simcol::Units, g::UnitSystem == 1 ? "1" : "0");
        for (int c = simcol::TempType; c <= simcol::RecessionDist; ++c)
            main.SimGrid.setValue(1, c, "0");
        db::Recordset q = d.OpenRecordset(
            QStringLiteral("SELECT Runoff FROM PhysicalData WHERE Date = ? ORDER BY Zone"),
            {Variant(first)});
        main.SimGrid.setText(1, simcol::InitialRunoff,
                             q.Eof() || q.Value(0).isNull() ? QStringLiteral("0") : q.Value(0).toString());
    }
    return QString();
}

// What the Run menu sets before an ordinary (interval 0) or forecast run of the simulation in
// row 1: its period as the pass period, climate step 0, its initial runoff, the interval.
inline RunRequest PrepareRun(const MainState& main, int16_t forecastInterval)
{
    g::SimPeriodStart = CDate(Variant(main.SimGrid.text(1, simcol::StartDate)));
    g::SimPeriodEnd = CDate(Variant(main.SimGrid.text(1, simcol::EndDate)));
    const RunRequest r = RunRequestOf(0, g::SimPeriodStart, g::SimPeriodEnd,
                                      static_cast<float>(Val(main.SimGrid.text(1, simcol::InitialRunoff))),
                                      forecastInterval);
    SetRunVariables(r);
    return r;
}

// The Run menu's ordinary (interval 0) or forecast run. Returns the run status; runMs, when
// given, receives the time of the whole run (set-up, passes and statistics).
inline bool RunSimulation(MainState& main, int16_t forecastInterval, ResultsModel& results,
                          double* runMs = nullptr)
{
    using Clock = std::chrono::steady_clock;
    const RunInputs in = RunInputsOf(main, PrepareRun(main, forecastInterval));
    RunOutputs out;
    int16_t built = 1;
    bool status = false;
    const auto t0 = Clock::now();
    Build_And_Run(in, out, built, status);
    if (runMs)
        *runMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    ShowRunInMain(main, out);
    ShowRunStatistics(results, in, out.stats);
    return status;
}

// The same run with the set-up and the passes called in turn and timed apart.
inline bool RunSimulation(MainState& main, int16_t forecastInterval, ResultsModel& results,
                          double* setupMs, double* modelMs)
{
    using Clock = std::chrono::steady_clock;
    const RunInputs in = RunInputsOf(main, PrepareRun(main, forecastInterval));
    RunOutputs out;
    int16_t built = 1;
    const auto t0 = Clock::now();
    Build_SimResults(in, built);
    const auto t1 = Clock::now();
    if (setupMs)
        *setupMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    if (built == 1)
        return false;
    bool status = true;
    Run_Model(in, out, status);
    if (modelMs)
        *modelMs = std::chrono::duration<double, std::milli>(Clock::now() - t1).count();
    ShowRunInMain(main, out);
    ShowRunStatistics(results, in, out.stats);
    return status;
}

// SimResults in stored order, all fields, as comma-separated text with a header line (the
// format of the engine's golden runs).
inline bool WriteSimResultsCsv(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    return file.write(test::SimResultsCsv(g::WorkDB).toUtf8()) >= 0;
}

}  // namespace dv::bench
