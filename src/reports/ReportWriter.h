// The report writer: the nine fixed-width text reports of the open basin and its current
// simulation, written into the report file that the caller holds open.
//
//   0 the daily-table layout without values, 1 to 6 daily tables by zone (temperatures;
//   degree-day factor and runoff coefficients; lapse rate, critical temperature, rain
//   contributing area, lag time; degree days, precipitation, snow cover; melt; runoff with
//   the run statistics), 7 the input summary with the run statistics, 8 a copy of the winter
//   climate-change report NVK_DfGN.out of the program folder.
//
// The writer reads the working database and what the windows show through a ReportContext,
// and the shared state of the run (period, climate step, statistics, flags) from g::. It
// includes no widget header. Every message goes through the Ui service.
#pragma once

#include "common/MainState.h"
#include "platform/basic/LineBuilder.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace dv {

// The captions of the output dialog's twelve report boxes as designed (9 to 11 "unused").
const std::array<QString, 12>& ReportTitles();
// Box 6's caption after the sixth climate-change step.
inline const QString kClimateRunoffTitle = QStringLiteral("Simulated Runoff - Present vs. Changed Climate");

// What the reports read of the windows and of the last run.
struct ReportContext {
    // The main window: basin boxes Text(0) and Text(2), lblBasinArea, the zone grid, the
    // current simulation (lblSimName) and its row of the simulation grid (SimGrid.Row).
    const MainState* main = nullptr;
    // Report titles: the captions of the output dialog's report boxes.
    std::array<QString, 12> titles = ReportTitles();
    // The last run: 0 or 1 a forecast (melt season, year round), 2 or 3 a simulation; and
    // the caption of the Run menu item that started it.
    int16_t runKind = 2;
    QString runTitle;
    // Ending snow on store of each zone (element z - 1) at the end of the present-climate
    // run, when the climate-change run keeps it; empty: not known.
    std::vector<float> presentSnowStoreEnd;
};

// What the output dialog offers after the last run: the boxes that can be chosen (its "All"
// chooses these) and their captions. Reports 1 to 4 always; 5 to 7 while the results are those
// of the current simulation, unchanged since its run; after the sixth climate-change step also
// report 8 (the winter report), and box 6 compares the present with the changed climate.
struct ReportOffer {
    std::array<bool, 12> offered{};
    std::array<QString, 12> titles = ReportTitles();
};
bool ResultsAreCurrent(const ReportContext& context);
ReportOffer OfferedReports(const ReportContext& context);

// A report that was not written, and the message that said why.
struct ReportFailure {
    int report = 0;
    QString title;
    QString message;
};

// Appends report `report` (0 to 8) to `out` and returns true when it is written whole. When
// the report's query finds no rows it shows "Missing data!", writes nothing and sets `report`
// to -1 (a caller writing several reports stops there). A value the report prints that the
// data do not hold is named, with its zone and days, under "Missing data!"; a report of a run's
// results in a basin that holds none yet says so, under "No results yet"; any other failure
// shows "Error during report generation!". Such a failure ends this report only: `report` is
// left as it was. `failure`, when given, receives the message of a report not written.
bool Write_Report(int16_t& report, const ReportContext& context, LineBuilder& out,
                  ReportFailure* failure = nullptr);

// Writes the reports whose flag is set, in order, through Write_Report (g::ReportPage starts at
// 0), and then replaces the report file `path` with them. A run of reports that wrote none
// leaves the file as it was. Counts only the reports written whole, lists those that were not
// and sets `stopped` when the writer stopped the run of reports. A file that cannot be written
// is the FileError of TextFileWriter (thrown).
struct ReportRun {
    int written = 0;
    int lastWritten = -1;
    bool stopped = false;
    std::vector<ReportFailure> failed;
};
ReportRun Write_Report_File(const QString& path, const std::array<bool, 12>& chosen,
                            const ReportContext& context);

// The message of a report file that could not be written: the file and the system's reason.
QString ReportFileErrorText(const QString& path, const VbError& e);

}  // namespace dv
