// Small basins for the report tests, run through the engine as the Run menu runs them: the
// working copy in a temporary program folder, the main window's model filled from it, the
// clock pinned and the shared state of a completed run.
#pragma once

#include "runtool/RunSetup.h"
#include "common/InitGlobals.h"
#include "reports/ReportWriter.h"
#include "platform/ui/ScriptedUi.h"
#include "support/SyntheticBasin.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dv::test {

struct ReportBasinPlan {
    int zones = 2;
    Date first;
    int days = 0;
    bool english = false;
    bool maxMin = false;   // temperature type Max/Min (else Average)
    bool tempByZone = false;
    QString runNumber = "1";
    QString comments;
    // Zone 1's degree-day factor rises to 0.5 from 16 May 2004 on; zone 2 counts rain over
    // its whole area (RCA 1).
    bool varyParameters = false;
};

class ReportBasin {
public:
    explicit ReportBasin(const ReportBasinPlan& plan, const QString& sim = QStringLiteral("Sim1"))
    {
        EXPECT_TRUE(dir.isValid());
        g::ResetGlobals();
        Init_Globals();
        SetFixedNow(DateSerial(2024, 1, 2).serial + 15.0 / 24 + 4.0 / 1440 + 5.0 / 86400);
        const QString basin = dir.path() + QStringLiteral("/basin.mdb");
        MakeSyntheticBasin(basin, plan.zones, plan.first, plan.days, sim);
        {
            db::Database d = db::Database::Open(basin);
            d.Execute(QStringLiteral("UPDATE BasinDescription SET Units = ?"), {Variant(int16_t(plan.english ? 1 : 0))});
            const Date last(plan.first.serial + plan.days - 1);
            d.Execute(QStringLiteral("INSERT INTO SimulationIndex (SimName, SimRunNumber, SimStartDate, SimEndDate, "
                                     "SimUnits, SimTempType, SimTemp_Distribution, SimP_Distribution, "
                                     "SimLR_Distribution, SimCoeff_Distribution, SimTcrit_Distribution, "
                                     "SimInitialRunoff, SimPrecipThreshold, SimX, SimY, SimAlt1X, SimComments) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, '0', '1', '0', '0', '0', '20.00', ?, '1.05', "
                                     "'0.02', ?)"),
                      {Variant(sim), Variant(plan.runNumber), Variant(plan.first), Variant(last),
                       Variant(QString(plan.english ? "1" : "0")), Variant(QString(plan.maxMin ? "1" : "0")),
                       Variant(QString(plan.tempByZone ? "1" : "0")),
                       Variant(QString(plan.english ? "2.36" : "6.00")), Variant(plan.comments)});
            if (plan.varyParameters) {
                d.Execute("UPDATE " + db::QuoteName(sim) + " SET An = 0.5 WHERE Zone = 1 AND Date >= ?",
                          {Variant(DateSerial(2004, 5, 16))});
                d.Execute("UPDATE " + db::QuoteName(sim) + " SET RCA = 1 WHERE Zone = 2");
            }
        }
        g::AppPath = dir.path();
        g::WorkDB = dir.path() + QStringLiteral("/new.mdb");
        db::CopyDatabaseFile(basin, g::WorkDB);
        g::BasinDB = QStringLiteral("/data/basin.mdb");
        const QString missing = runtool::LoadMainState(main, sim);
        EXPECT_TRUE(missing.isEmpty()) << missing.toStdString();
        // As selecting the simulation's row sets them.
        g::SimPeriodStart = g::StepStartDate = plan.first;
        g::SimPeriodEnd = g::StepEndDate = Date(plan.first.serial + plan.days - 1);
        context.main = &main;
        context.runKind = 2;
        context.runTitle = QStringLiteral("Melt Season Simulation");
    }
    ~ReportBasin() { SetFixedNow(std::nullopt); }

    // The Run menu's ordinary run and what it records when the run completes.
    bool run()
    {
        ResultsModel results;
        const bool ok = runtool::RunSimulation(main, 0, results);
        g::ResultsValid = ok;
        g::ChangedSinceRun = false;
        g::LastRunSimulation = main.lblSimName;
        return ok;
    }

    // Reports written one after another as the output dialog writes them; stops at -1.
    QString write(std::initializer_list<int> reports)
    {
        LineBuilder out;
        g::ReportPage = 0;
        for (int r : reports) {
            int16_t n = int16_t(r);
            Write_Report(n, context, out);
            if (n == -1)
                break;
        }
        return out.take();
    }

    ScriptedUi ui;
    QTemporaryDir dir;
    MainState main;
    ReportContext context;
};

}  // namespace dv::test
