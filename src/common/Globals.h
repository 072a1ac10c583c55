// The shared state of the program: its module variables, one instance each for the whole
// program run. Each has one writer set; the comment says what it holds. ResetGlobals puts
// every variable back to its value at program start (tests call it between cases).
#pragma once

#include "common/LastRun.h"
#include "platform/basic/Variant.h"

#include <QString>
#include <array>
#include <optional>

namespace dv::g {

// Files and folders
inline QString AppPath;            // the program folder
inline QString WorkDB;             // the working database: AppPath + "/new.mdb"
inline QString BasinDB;            // the user's basin file

// The open basin
inline int16_t NumZones = 1;       // 1 to 16
inline int16_t UnitSystem = -1;    // -1 not yet chosen, 0 metric, 1 English

// The run. The run's own names for the fields of the last run (Last), which a run sets as it
// goes and everything else reads.
inline int16_t& ClimateStep = Last.climateStep;
inline Date SimPeriodStart;        // first and last day of the selected simulation
inline Date SimPeriodEnd;
inline Date& StepStartDate = Last.stepStart;  // first and last day of the current pass
inline Date& StepEndDate = Last.stepEnd;
inline float InitialRunoff = 0;    // runoff on the day before the pass period, m3/s or ft3/s
inline int16_t& ForecastInterval = Last.forecastInterval;
inline bool NoSnowMode = false;    // year-round runs without snow cover
inline float LapseElevUnit = 100;  // elevation step of a lapse rate: 100 m or 1000 ft
inline int16_t& RunSeason = Last.season;
inline int16_t& RunKind = Last.kind;
inline QString& RunTitle = Last.title;
// Days of month m in element m; February is set for the year at hand.
inline std::array<int16_t, 13> DaysInMonth{0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Custom time-lag distribution: [0] number of days (0 none), [1..6] fractions for the current
// day and the five days before.
inline std::array<float, 8> TimeLagDist{};

// Climate-change totals of the snow and runoff passes, for every zone (1 to 16; index 0 is
// not used).
inline std::array<std::array<float, 5>, 17> WinterPrecip{};
inline std::array<std::array<std::array<float, 5>, 5>, 17> WinterInput{};
inline std::array<float, 7>& RunEndQ = Last.runEndQ;

// Flags
inline bool SavePending = false;     // the working copy holds changes not yet saved
inline bool ChangedSinceRun = false; // data changed since the last run
inline bool& ResultsValid = Last.valid;
inline QString& LastRunSimulation = Last.simulation;

// Simulation window hand-over
inline int16_t SimEditMode = 0;      // 0 new simulation, 1 edit, 2 legacy import
inline std::array<QString, 81> ImportFields;
inline std::array<QString, 11> InitialParamValues;

inline QString ScenarioName;         // the climate scenario in use (the last run's: Last.scenario)
inline QString ScenarioComments;

inline const std::array<QString, 13> MonthNames{" ",   "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void ResetGlobals();

}  // namespace dv::g

// ---- Simulation engine (snow pass, run statistics) ----
namespace dv::g {
inline float SnowStore = 0;        // new snow in store of the zone in hand, cm or in
inline Date& WinterEnd = Last.winterEnd;
// Run statistics of the last run. The difference and R2 are empty when the run could not
// compute them (measured volume not above 0; measured runoff without variation): reports
// and plots then show nothing for them.
inline float& StatVolMeas = Last.volMeas;
inline float& StatAvgMeas = Last.avgMeas;
inline float& StatVolComp = Last.volComp;
inline float& StatAvgComp = Last.avgComp;
inline std::optional<float>& StatVolDiff = Last.volDiff;  // percent
inline std::optional<float>& StatR2 = Last.r2;
}  // namespace dv::g

// ---- Shared services (QuickHelp, window positions, start-up defaults, settings) ----
#include <cstdint>
#include <vector>

namespace dv::g {
// A resizable two-dimensional array of Single values indexed from 0, as the plot keeps its
// points (series, point). Redim clears every element to 0.
struct SingleMatrix {
    int rows = 0;
    int cols = 0;
    std::vector<float> data;
    void Redim(int upper1, int upper2)
    {
        rows = upper1 + 1;
        cols = upper2 + 1;
        data.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), 0.0f);
    }
    float& operator()(int i, int j) { return data.at(static_cast<size_t>(i * cols + j)); }
    float operator()(int i, int j) const { return data.at(static_cast<size_t>(i * cols + j)); }
};

// Window slots, twips: per slot s (a window's help context number) Top, Left, Height,
// Width. Top 0 means no position stored. Slots 0 to 14 keep Top and Left in the settings.
inline std::array<std::array<int32_t, 4>, 31> FormPositions{};
// The main window was maximized when it was last closed or rebuilt: it opens maximized again,
// its normal place in slot 0. In the settings as "Form# 0 Maximized:" = True, written only
// while it holds (settings without it, as from earlier versions, read as not maximized).
inline bool MainMaximized = false;
// The main window's QuickHelp texts from number 49 on: element m holds text 49 + m.
inline std::array<QString, 51> MainHelpOverflow;
// Text and back colour of every QuickHelp pane, colour Longs (red + 256 green + 65536 blue).
inline int32_t QHelpFor = 0;            // black
inline int32_t QHelpBak = 0xC0FFFF;     // pale yellow
inline QString QuickHelpSelfText;       // the QuickHelp text of the pane itself
inline int16_t InitDone = 0;            // 1 once Init_Globals has run
inline SingleMatrix PlotX;              // plot points (series, point)
inline SingleMatrix PlotY;
// Plot series s: (s, 0) line style 0 solid .. 4 dash-dot-dot, (s, 1) colour Long,
// (s, 2) width in pixels (at least 1), (s, 3) fill style. (0, 0) = -1: no stored attributes.
inline std::array<std::array<int32_t, 4>, 16> LineAttributes{};
// Unit captions: (k, 0) metric, (k, 1) English, k = 1..6.
inline std::array<std::array<QString, 2>, 9> UnitLabels;
inline bool ShowSplash = true;          // show the splash window at start-up
inline bool PrinterData = false;        // printer flag, kept in the settings only
// Page margins in inches (left, top, right, bottom), orientation (1 portrait, 2 landscape),
// an extra page value.
inline std::array<float, 6> PageMargins{};
inline int16_t HelpTopic = 0;           // topic of the help window
inline int16_t PlotType = 0;            // plot chosen in the plot window, 1 to 23

// Puts the variables above back to their values at program start (tests).
void ResetSharedServices();
}  // namespace dv::g

// ---- Basin database and legacy import ----
namespace dv::g {
// The period of the last imported legacy file (the plot axes reuse the first four as scratch
// values): first day's day and month, last day's day and month, the year as the file wrote it
// (85 or 1985), and the first and last day.
inline int WorkDay = 0;
inline int WorkMonth = 0;
inline int WorkEndDay = 0;
inline int WorkEndMonth = 0;
inline int16_t WorkYear = 0;
inline Date WorkDate;
inline Date WorkEndDate;
// The data view's query text; the import leaves it on the PhysicalData rows of the imported
// period.
inline QString DataSql;
// The rest of the data-view request, set by whoever opens the data-view window: the ORDER BY
// after the zone number, the table the mass edit updates, the layout (0 daily data,
// 1 parameters, 2 results, 3 climate-change view), the columns whose widths are kept, the data
// cells' text colour, whether the view is locked, the tool tip's lead text and the period
// shown (0 the period of record, 1 the current simulation's).
inline QString SqlOrderBy;
inline QString DataTable;
inline int32_t DataEntryMode = 0;
inline int32_t DataColumns = 0;
inline int32_t DataCellColor = 0;
inline bool DataReadOnly = false;
inline QString DataCaption;
inline QString DataSimulation;  // the simulation a view of scope 1 shows (its name as stored)
inline int16_t DataViewScope = 0;
}  // namespace dv::g

// ---- Main window (start-up and shut-down, basin files) ----
namespace dv::g {
inline bool NewDatabase = true;     // the basin has not been opened from or saved to a file
inline int16_t SplashShown = 0;     // 1 once the splash window was shown in this program run
inline bool SplashExit = false;     // the splash window's exit button ends the program
inline int16_t CurrentRunNumber = 0;  // run number of the selected simulation
inline QString CurrentTempType;       // its temperature values: "Average" or "Max/Min"
inline QString ImportDir;             // folder of the last imported legacy file, with its "/"
// Puts the variables of this block back to their values at program start (tests).
inline void ResetMainWindow()
{
    NewDatabase = true;
    SplashShown = 0;
    SplashExit = false;
    CurrentRunNumber = 0;
    CurrentTempType.clear();
    ImportDir.clear();
}
}  // namespace dv::g

// ---- Shared services II (common dialogs, printing) ----
namespace dv::g {
// The printer confirmed in the page set-up dialog, in upper case; empty until the user has
// confirmed a page set-up in this program run (not kept in the settings).
inline QString PrinterName;
// The colour dialog's 16 custom colours (colour Longs), black at start, kept for the run.
inline std::array<int32_t, 16> CustomColors{};
// The report file the printing engine prints (program folder + "/NVKrpts.out").
inline QString ReportFilePath;
// Page counter of the text reports: the report writer's and the printing engine's footers.
inline int16_t ReportPage = 0;
// The first 11 lines of the report being printed, repeated on its continuation pages.
inline std::array<QString, 11> ReportHeaderLines;
// True only while the report viewer prints without page breaks.
inline bool NoPageBreaks = false;
// The report viewer's title: the one report's caption, or "Multiple NVK Reports".
inline QString ReportTitle;
}  // namespace dv::g

// ---- Shared services III (help window, splash, about and QuickHelp colour windows) ----
namespace dv::g {
// The help text's font, kept for the rest of the program run once the help window has
// opened (an empty name until then): face, size in points, bold, italic.
struct HelpFontSpec {
    QString name;
    double size = 0;
    bool bold = false;
    bool italic = false;
};
inline HelpFontSpec HelpFont;
inline int32_t HelpFontColor = 0;   // text colour chosen in the help window's font dialog
inline bool SplashFromMenu = false; // true while the splash window is open from the Help menu
// Puts the variables of this block back to their values at program start (tests).
inline void ResetHelpWindows()
{
    HelpFont = HelpFontSpec{};
    HelpFontColor = 0;
    SplashFromMenu = false;
}
}  // namespace dv::g

// ---- Simulation setup (the definition window, populating rows) ----
namespace dv::g {
// DataEntryMode (declared with the data-view request above) also says which rows
// Populate_Records fills and which question it asks: 0 daily rows of PhysicalData,
// 1 parameter rows (the definition window's question), 2 and 3 parameter rows.
// The period Populate_Records fills, as its caller sets it.
inline Date PopulateStart;
inline Date PopulateEnd;
// Puts the variables of this block back to their values at program start (tests).
inline void ResetSimulationSetup()
{
    PopulateStart = PopulateEnd = Date();
}
}  // namespace dv::g

// ---- Climate change (scenarios, the six-step run) ----
namespace dv::g {
// The scenario chosen in the climate-change run window's list: the scenario step 1 applies.
inline QString ScenarioChoice;
// The first day of the summer of the last climate-change run, set when step 6 completes.
inline Date& SummerStart = Last.summerStart;
inline void ResetClimate() { ScenarioChoice.clear(); }
}  // namespace dv::g
