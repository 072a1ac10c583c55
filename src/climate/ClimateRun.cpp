#include "climate/ClimateRun.h"

#include "climate/ApplyScenario.h"
#include "climate/WinterAdjust.h"
#include "common/Globals.h"
#include "common/RunChecks.h"
#include "common/RunFromMain.h"
#include "db/RunResults.h"
#include "engine/BuildSimResults.h"
#include "engine/Engine.h"
#include "platform/basic/DateTime.h"
#include "platform/db/Database.h"
#include "platform/system/Screen.h"
#include "platform/ui/Ui.h"

#include <exception>

namespace dv {

namespace {

std::function<void()>& zoneTotalsHook()
{
    static std::function<void()> hook;
    return hook;
}

// The winter sums of one climate (1 present, 2 changed) back to 0 for every zone.
void ClearWinterSums(int climate)
{
    for (size_t z = 1; z < g::WinterPrecip.size(); ++z) {
        g::WinterPrecip[z][climate] = 0;
        for (int k = 1; k <= 4; ++k)
            g::WinterInput[z][climate][k] = 0;
    }
}

}  // namespace

void SetZoneTotalsHook(std::function<void()> hook) { zoneTotalsHook() = std::move(hook); }

ClimateRun::ClimateRun(MainState& main, ClimateRunModel& stats) : main_(main), stats_(stats) {}

void ClimateRun::Load()
{
    Scenarios.clear();
    db::Database db = db::Database::Open(g::WorkDB);
    db::Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT ScenarioFile, WinterEndDate FROM ClimateScenarioIndex WHERE SimulationFile = ? "
                       "ORDER BY _rowid_"),
        db::RecordsetType::Snapshot, {Variant(main_.lblSimName)});
    for (; !rs.Eof(); rs.MoveNext())
        if (!rs.Value(0).isNull())
            Scenarios << rs.Value(0).toString();
    rs.Close();
    db.Close();
    StepEnabled = {};
    StepTicked = {};
    RunCaption = QStringLiteral("&Run");
    stepBegun_ = false;
}

void ClimateRun::ChooseScenario(const QString& name)
{
    ScenarioText = name;
    if (!name.isEmpty() && !StepTicked[0])
        StepEnabled[0] = true;
}

RunInputs ClimateRun::BeginStep(int16_t step, bool summer, float initialRunoff)
{
    // The interval of an earlier forecast run would pull the changed climate back to the
    // measured runoff: a climate-change step is never updated.
    const RunRequest r = RunRequestOf(step, summer ? Date(ScenarioWinterEnd.serial + 1) : periodStart_,
                                      summer ? periodEnd_ : ScenarioWinterEnd, initialRunoff, 0);
    SetRunVariables(r);
    stepBegun_ = true;
    return RunInputsOf(main_, r);
}

void ClimateRun::Refuse(int index)
{
    StepTicked[index] = false;
    StepEnabled[index] = true;
    Screen::SetMousePointer(mp::Default);
}

bool ClimateRun::Step1(int index)
{
    // What every run refuses is refused here too, before anything changes.
    main_.SimGrid.Col = simcol::InitialRunoff;
    const std::optional<float> initial = runchecks::RunnableInitialRunoff(main_);
    if (!initial) {
        Refuse(index);
        return false;
    }
    ListEnabled = false;
    ReuseEnabled = false;
    AbortEnabled = true;
    ClearWinterSums(1);
    ClearWinterSums(2);

    // The run's context, taken once.
    simulation_ = main_.lblSimName;
    periodStart_ = g::SimPeriodStart;
    periodEnd_ = g::SimPeriodEnd;
    initialRunoff_ = *initial;

    Variant winterEnd, comments;
    {
        db::Database db = db::Database::Open(g::WorkDB);
        db::Recordset rs = db.OpenRecordset(
            QStringLiteral("SELECT WinterEndDate, Comments FROM ClimateScenarioIndex WHERE SimulationFile = ? AND "
                           "ScenarioFile = ?"),
            db::RecordsetType::Snapshot, {Variant(simulation_), Variant(ScenarioText)});
        if (rs.Eof()) {
            MsgBox(QStringLiteral("The scenario '") + ScenarioText + QStringLiteral("' of simulation '") + simulation_ +
                       QStringLiteral("' is no longer in the index of scenarios."),
                   mb::Critical, QStringLiteral("Missing climate change scenario"));
            Refuse(index);
            ListEnabled = true;
            return false;
        }
        rs.MoveLast();
        winterEnd = rs.Value(0);
        comments = rs.Value(1);
    }
    // The winter must leave a summer: steps 3 to 6 run after it.
    ScenarioWinterEnd = winterEnd.isNull() ? Date() : winterEnd.toDate();
    if (winterEnd.isNull() || ScenarioWinterEnd.serial < periodStart_.serial ||
        ScenarioWinterEnd.serial >= periodEnd_.serial) {
        MsgBox(QStringLiteral("Invalid date range.  Check the starting and ending dates in your current simulation "
                              "and the 'winter end date' in the selected climate scenario."),
               mb::Critical, QStringLiteral("Invalid dates"));
        Refuse(index);
        return false;
    }
    // A scenario's table goes when the placeholder "None" gives way to another simulation's
    // first scenario: an index row may outlive it.
    if (!Reuse && !db::Database::Open(g::WorkDB).TableExists(ScenarioText)) {
        MsgBox(QStringLiteral("The scenario '") + ScenarioText + QStringLiteral("' of simulation '") + simulation_ +
                   QStringLiteral("' has no table of climate changes in this basin.  Choose another scenario, or "
                                  "close this window and define the scenario again in Data > Climate Change "
                                  "Scenario Definition."),
               mb::Critical, QStringLiteral("Missing climate change scenario"));
        Refuse(index);
        ListEnabled = ReuseEnabled = true;
        return false;
    }
    g::ScenarioComments = comments.isNull() ? QString() : comments.toString();
    Screen::SetMousePointer(mp::Hourglass);

    if (Reuse) {
        const int answer =
            MsgBox(QStringLiteral("You are about to use the results of your most recent climate change scenario.\r\n"
                                  "The winter end date, ") +
                       ShortDate(ScenarioWinterEnd) + QStringLiteral(", is taken from ") + ScenarioText +
                       QStringLiteral(".  Continue?"),
                   mb::YesNo, QStringLiteral("Climate change validation"));
        if (answer != mb::Yes) {
            Refuse(index);
            ListEnabled = ReuseEnabled = true;
            return false;
        }
        // The changed climate of the last run is reused only when it covers the whole period.
        int rows = -1;
        try {
            db::Database db = db::Database::Open(g::WorkDB);
            db::Recordset rs = db.OpenRecordset(
                QStringLiteral("SELECT count(*) FROM SimResults WHERE Date >= ? AND Date <= ?"),
                db::RecordsetType::Snapshot, {Variant(periodStart_), Variant(periodEnd_)});
            rows = rs.Value(0).toLong();
        } catch (const VbError&) {
        }
        const double days = periodEnd_.serial - periodStart_.serial + 1;
        if (rows != static_cast<int>(days) * g::NumZones) {
            MsgBox(QStringLiteral("The results table does not hold the whole simulation period of every zone, so "
                                  "there is no changed climate to reuse.  Untick 'Use the climate changes defined "
                                  "in Results' to apply the scenario."),
                   mb::Critical, QStringLiteral("Climate change validation"));
            Refuse(index);
            ListEnabled = ReuseEnabled = true;
            return false;
        }
        if (!Clear_CC_Results()) {
            Refuse(index);
            ListEnabled = ReuseEnabled = true;
            return false;
        }
        g::ScenarioName = QStringLiteral("Auxiliary");
    } else {
        // Rows that cannot act are named before anything is changed; the user decides.
        std::vector<IdleScenarioRow> idle;
        try {
            db::Database db = db::Database::Open(g::WorkDB);
            idle = ScenarioRowsThatCannotAct(db, ScenarioText, main_, periodStart_, periodEnd_);
        } catch (const VbError&) {
            // A scenario table that cannot be read is reported by the application below.
        }
        if (!ConfirmRunWithoutRows(ScenarioText, idle)) {
            Refuse(index);
            ListEnabled = ReuseEnabled = true;
            return false;
        }
        std::vector<int> skipped;
        for (const IdleScenarioRow& r : idle)
            skipped.push_back(r.row);
        g::ScenarioName = ScenarioText;
        g::ScenarioChoice = ScenarioText;
        InstallScenarioApplication(std::move(skipped));
        int16_t stop = 0;
        Build_SimResults(BeginStep(1, false, initialRunoff_), stop);
        // The set-up drops the results table before it can stop: the last run's results are gone.
        g::ResultsValid = false;
        g::LastRunSimulation.clear();
        if (stop == 1) {
            Refuse(index);
            ListEnabled = ReuseEnabled = true;
            return false;
        }
    }
    return true;
}

bool ClimateRun::RunStep(int index)
{
    if (index < 0 || index > 5 || !StepEnabled[index] || quickHelp_)
        return false;
    StepTicked[index] = true;
    StepEnabled[index] = false;
    // The step becomes the last run where it begins (BeginStep): one refused leaves the last
    // run as it was.
    bool ok = true;
    bool errorShown = false;
    const auto step = static_cast<int16_t>(index + 1);
    RunOutputs out;
    try {
        switch (step) {
        case 1:
            if (!Step1(index))
                return false;  // refused: the box is ready for step 1 again
            RunCaption = QStringLiteral("Running Step1");
            Run_Model(BeginStep(1, false, initialRunoff_), out, ok);
            StatRowsShown = 11;  // rows 9 and 10 and the legend of step 1; a rerun adds none
            // The results are no change of the basin's own: the question to save is asked only
            // where something else changed, as after an ordinary run.
            g::ChangedSinceRun = g::ResultsValid = true;
            g::LastRunSimulation = main_.lblSimName;
            break;
        case 2:
            ClearWinterSums(2);  // a step run again must not add its winter a second time
            RunCaption = QStringLiteral("Running Step2");
            Run_Model(BeginStep(2, false, initialRunoff_), out, ok);
            StatRowsShown = 12;
            g::WinterEnd = ScenarioWinterEnd;
            if (zoneTotalsHook())
                zoneTotalsHook()();
            break;
        case 3:
            // The summer goes on from the present climate's winter.
            RunCaption = QStringLiteral("Running Step3");
            Run_Model(BeginStep(3, true, g::RunEndQ[1]), out, ok);
            StatRowsShown = 13;
            break;
        case 4: {
            const RunInputs in = BeginStep(4, true, g::RunEndQ[1]);
            RunCaption = QStringLiteral("Running Step4");
            ReportsEnabled = GraphicsEnabled = false;
            Screen::SetMousePointer(mp::Hourglass);
            Compute_Zone_Variables(in, out, ok);
            if (ok)
                Precip(in, out, ok);
            Screen::SetMousePointer(mp::Default);
            break;
        }
        case 5:
            BeginStep(5, true, g::InitialRunoff);
            RunCaption = QStringLiteral("Running Step5");
            ok = Winter_CC_Adjust(main_, ScenarioWinterEnd, ScenarioText);
            break;
        case 6:
            // The changed climate's summer goes on from the changed climate's winter.
            RunCaption = QStringLiteral("Running Step6");
            Run_Model(BeginStep(6, true, g::RunEndQ[2]), out, ok);
            StatRowsShown = 14;
            if (ok)
                Step6Completion();
            break;
        }
    } catch (const VbError& e) {
        ok = false;
        errorShown = true;
        MsgBox(QStringLiteral("Climate change, step ") + QString::number(index + 1) + QStringLiteral(" stopped: ") +
                   e.description(),
               mb::Critical, QStringLiteral("CC run suspended"));
    } catch (const std::exception& e) {
        ok = false;
        errorShown = true;
        MsgBox(QStringLiteral("Climate change, step ") + QString::number(index + 1) + QStringLiteral(" stopped: ") +
                   QString::fromLocal8Bit(e.what()),
               mb::Critical, QStringLiteral("CC run suspended"));
    }
    Screen::SetMousePointer(mp::Default);
    ShowRunInMain(main_, out);
    ShowStepStatistics(stats_, step, out.stats);

    if (ok) {
        if (index < 5)
            StepEnabled[index + 1] = true;
    } else {
        StepEnabled[index] = true;
        StepTicked[index] = false;
        if (!errorShown)
            MsgBox(QStringLiteral("Climate change, step ") + QString::number(index + 1) +
                       QStringLiteral(" was 'cancelled' by the user"),
                   mb::OKOnly, QStringLiteral("CC run suspended"));
    }
    g::LastRunSimulation.clear();
    if (ok) {
        g::ChangedSinceRun = false;
        g::ResultsValid = true;
        g::LastRunSimulation = main_.lblSimName;
        g::Last.statistics = true;
        RecordRunResults(g::WorkDB, main_.lblSimName, g::StepStartDate, g::StepEndDate, step);
    } else {
        ForgetRunResults(g::WorkDB);
    }
    return ok;
}

void ClimateRun::Step6Completion()
{
    DoneEnabled = PrintEnabled = true;
    AbortEnabled = false;
    g::SummerStart = g::StepStartDate;
    ReportsEnabled = GraphicsEnabled = true;
    RunCaption = QStringLiteral("Run completed");
    SummaryCaption = QStringLiteral("(click a cell to see corresponding value(s) in the Statistics grid)");
}

void ClimateRun::Done() {}

// A run cut short leaves nothing that the reports and plots could say of it: the last run
// ends (its climate step 0), and they show the simulation's own data and period. Before any
// step began here the last run is still the one made before the window opened: it stays.
void ClimateRun::Abort()
{
    if (stepBegun_) {
        g::Last = LastRun{};
        ForgetRunResults(g::WorkDB);
    }
}

void ClimateRun::Closing()
{
    RunCaption = QStringLiteral("&Run");
    ReportsEnabled = GraphicsEnabled = true;
    // The results table holds a run cut short only when a step began here; a window closed
    // before any step leaves the last run as it was.
    // As after Abort, the reports and plots then show the simulation's own data and period.
    if (stepBegun_ && g::ClimateStep < 6) {
        g::ResultsValid = false;
        g::Last = LastRun{};
        ForgetRunResults(g::WorkDB);
    }
}

void ClimateRun::SummaryClick(int col, int row)
{
    if (g::ClimateStep != 6)
        return;
    SummaryHighlight = {row, col};
    StatHighlights.clear();
    if (row < 1 || row > 3 || col < 1 || col > 3)
        return;
    // Statistics row of each summary row; its winter and summer columns.
    const int statRow = row == 1 ? 1 : 4;
    const int winter = row == 3 ? 3 : 2, summer = row == 3 ? 5 : 4;
    if (col != 2)
        StatHighlights.push_back({statRow, winter});
    if (col != 1)
        StatHighlights.push_back({statRow, summer});
}

void ClimateRun::SetQuickHelp(bool on)
{
    if (on == quickHelp_)
        return;
    quickHelp_ = on;
    if (on) {
        saved_ = {StepEnabled, ListEnabled, ReuseEnabled};
        StepEnabled = {};
        ListEnabled = ReuseEnabled = false;
    } else {
        StepEnabled = saved_.steps;
        ListEnabled = saved_.list;
        ReuseEnabled = saved_.reuse;
    }
}

}  // namespace dv
