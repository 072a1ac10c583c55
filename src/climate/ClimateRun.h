// The climate-change run: six steps run one at a time, in order, on the current simulation
// and a chosen scenario. Steps 1 and 2 run the winter (the period's first day to the
// scenario's winter end date) with the present and the changed climate, 3 and 4 the summer
// (4 only the zone and snow passes), 5 the winter adjustment (which also writes the summer's
// accumulated melt, since it depends only on the curves of steps 3 and 5), 6 the summer with
// the changed climate on the adjusted curves.
//
// ClimateRun is the run window's logic without widgets: the enabled and ticked states of its
// controls and what each step does, as plain state. Its context (simulation, period, winter
// end date, initial runoff) is taken once at step 1 and every step sets its own period, so
// nothing the main window does between steps changes the run.
#pragma once

#include "common/MainState.h"
#include "engine/ResultsModel.h"
#include "platform/basic/Variant.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace dv {

// Compute_Zone_Totals, run after step 2 once the plots provide it.
void SetZoneTotalsHook(std::function<void()> hook);

class ClimateRun {
public:
    ClimateRun(MainState& main, ClimateRunModel& stats);

    // Opening: the simulation's scenarios (index rows in stored order).
    void Load();
    void ChooseScenario(const QString& name);
    // Runs step index + 1 (the box Check1(index) clicked). Returns the step's status.
    bool RunStep(int index);
    void Done();   // ClimateStep stays
    void Abort();  // once a step began, the last run ends: ClimateStep 0
    // Closing by any way: once a step began, the results are valid only after a complete run.
    void Closing();
    // QuickHelp on: every step box, the list and Check2 off, their states kept; off: restored.
    void SetQuickHelp(bool on);
    // A click on the seasonal summary after step 6: the cell and the statistics cells its
    // volume comes from are highlighted (column 3 "Year" adds winter and summer).
    void SummaryClick(int col, int row);

    // What the window shows.
    QStringList Scenarios;
    QString ScenarioText;
    bool ListEnabled = true;
    bool Reuse = false;            // Check2
    bool ReuseEnabled = true;
    std::array<bool, 6> StepEnabled{};
    std::array<bool, 6> StepTicked{};
    bool DoneEnabled = false, AbortEnabled = true, PrintEnabled = false;
    int StatRowsShown = 8;         // SpdStat rows uncovered: 8, then one legend row per run
    QString SummaryCaption = QStringLiteral("Seasonal Summary of Runoff");
    // The main window while the run goes on.
    QString RunCaption = QStringLiteral("&Run");
    // Data > Results: the window takes the main window's state when it opens.
    bool ReportsEnabled = true, GraphicsEnabled = true;
    Date ScenarioWinterEnd;
    std::pair<int, int> SummaryHighlight{0, 0};         // (row, col) of vaSpread1; 0: none
    std::vector<std::pair<int, int>> StatHighlights;    // (row, col) of SpdStat

private:
    bool Step1(int index);
    void Step6Completion();
    void Refuse(int index);
    // The step's request (its period: the winter or the summer), set for the other windows,
    // and its inputs from the main window.
    RunInputs BeginStep(int16_t step, bool summer, float initialRunoff);

    MainState& main_;
    ClimateRunModel& stats_;
    QString simulation_;
    Date periodStart_, periodEnd_;
    float initialRunoff_ = 0;
    bool stepBegun_ = false;  // a step of this window became the last run
    struct Saved {
        std::array<bool, 6> steps{};
        bool list = false, reuse = false;
    } saved_;
    bool quickHelp_ = false;
};

}  // namespace dv
