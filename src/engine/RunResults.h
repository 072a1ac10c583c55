// Whether the basin holds the results of a run, whose they are, and what the windows say when
// it holds none. SimResults is made only by a run's set-up: a basin never run (a new basin, an
// imported one, a file saved before any run) has none, and a set-up or a run that stopped
// leaves rows that are no results (the inputs alone, or passes cut short). The working copy
// records which run made the rows (table ResultsRun, one row): the set-up clears the record
// as it drops SimResults, and a run that completes writes it. Everything that shows results
// (Data > Results and its menu item, the reports of results, the plots and exports of results)
// asks RunResultsOf first, so the user is told to run the simulation instead of being shown
// the inputs of a run that stopped, or another simulation's rows under the current name.
#pragma once

#include "platform/basic/DateTime.h"
#include "platform/basic/Variant.h"

#include <QString>

namespace dv {

namespace db {
class Database;
}

// The results the working copy holds.
struct HeldResults {
    // The rows are the results of a run that completed.
    bool completed = false;
    // The simulation whose run made them (its name as stored); empty when the basin was saved
    // by a version that did not record it: the rows are then the last run's, of whichever
    // simulation it ran.
    QString simulation;
    // The days the results cover.
    Date start, end;
    // 0 an ordinary or forecast run, 1 to 6 the climate-change step that made them.
    int climateStep = 0;

    // They are the named simulation's own results.
    bool Of(const QString& current) const
    {
        return completed && !simulation.isEmpty() && simulation.compare(current, Qt::CaseInsensitive) == 0;
    }
    // Their name in a title: the simulation's, or "the last run's results, from ... to ..." where
    // the basin does not say whose run it was.
    QString Name() const;
    // Whom they belong to, in a sentence: "simulation 'Sim1'", or "the last run (from ... to ...)"
    // where the basin does not say whose run it was.
    QString Owner() const;
};

// What the working database `workDb` holds. A basin without the record (saved by an older
// version) holds a completed run's results when SimResults holds computed runoff, over the
// days SimResults covers. Never throws: a database that cannot be read holds no results.
HeldResults RunResultsOf(const QString& workDb);
// The one rule: the working copy holds the results of a completed run.
inline bool HasRunResults(const QString& workDb) { return RunResultsOf(workDb).completed; }

// The set-up drops SimResults, or a change of the data outdates it: what it holds is no
// completed run's results any more. On an open handle (inside its transaction), or on the file.
void ForgetRunResults(db::Database& d);
void ForgetRunResults(const QString& workDb);
// A run of `simulation` completed over start..end (step 0, or the climate-change step): its
// results are in SimResults. Failures are skipped: the results are then not offered.
void RecordRunResults(const QString& workDb, const QString& simulation, Date start, Date end, int climateStep = 0);

// The message for `what` (a report's title, "Data > Results", ...) when the basin has no
// results of a run yet; `simulation` is the current simulation's name, or empty where the
// caller does not know it.
QString NoResultsText(const QString& what, const QString& simulation);
inline const QString NoResultsTitle = QStringLiteral("No results yet");

// The message for `what` when the results held are another simulation's than `current`.
QString OtherResultsText(const QString& what, const QString& current, const HeldResults& held);

}  // namespace dv
