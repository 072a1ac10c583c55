// The windows of other subsystems that the main window's menus and buttons open, and the
// zone totals the Run menu prepares for the plots after every run.
//
// Each slot is filled by the subsystem that owns the window, with one line in Openers.cpp
// (InstallOpeners) that includes its window header. A slot left empty leaves its menu item
// without effect. frmNVK's constructor installs the slots, so the program and every test that
// constructs the main window get the same ones; a test may replace a slot and put it back.
#pragma once

#include <functional>

namespace dv {

struct Openers {
    // Graphics: the plot window frmNVKPlot, modal.
    std::function<void()> Plot;
    // Run menu, after every run that reached the passes: Compute_Zone_Totals.
    std::function<void()> ZoneTotals;
    // Reports: the output definition dialog frmPrint, modal.
    std::function<void()> OutputDialog;
    // The report viewer frmFileDisp over the report file just written.
    std::function<void()> ReportViewer;
    // Data > Climate Change Scenario Definition: the scenario window frmCC, modal.
    std::function<void()> ClimateScenario;
    // Run > Climate Change: the climate-change run window frmCtrlClim, modeless.
    std::function<void()> ClimateRun;
    // The data-view window frmData for the data-view request set in the globals, modeless.
    std::function<void()> DataView;
    // Tools > Calculate Long-term Monthly Averages: frmLongTermAvg, modal.
    std::function<void()> LongTermAverages;
    // Tools > Define a custom time lag distribution: frmTimeLagDist, modeless.
    std::function<void()> TimeLag;
    // After a new basin's zones are confirmed: the populate window frmPopulate, modal. True
    // when daily rows were written (Data > Variables > Period of record is then enabled).
    std::function<bool()> Populate;
};

// The installed slots.
Openers& openers();

// Fills the slots once per program run (later calls do nothing).
void InstallOpeners();

// Runs the slot when it is filled; false when it is empty.
bool Open(const std::function<void()>& slot);

}  // namespace dv
