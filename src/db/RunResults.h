// Whether the basin holds the results of a run, whose they are, what the program says of that
// run, and what the windows say when it holds none. SimResults is made only by a run's set-up: a basin never run (a new basin, an
// imported one, a file saved before any run) has none, and a set-up or a run that stopped
// leaves rows that are no results (the inputs alone, or passes cut short). The working copy
// records which run made the rows (table ResultsRun, one row): the set-up clears the record
// as it drops SimResults, and a run that completes writes it. Everything that shows results
// (Data > Results and its menu item, the reports of results, the plots and exports of results)
// asks RunResultsOf first, so the user is told to run the simulation instead of being shown
// the inputs of a run that stopped, or another simulation's rows under the current name.
//
// The record is also the one place that keeps what the program says of the last run: its kind,
// title, season, forecast interval, climate step and scenario, its periods, and whether the
// basin's data or the simulation's definition changed since. It is written as the run completes
// and whenever the session changes what it says of the run (MarkDataChanged, StoreLastRun), and
// read back into g::Last as a basin opens (LoadLastRun), so that Save and Open change nothing the
// program says of the run. The run statistics and the climate run's sums are the session's.
#pragma once

#include "platform/basic/DateTime.h"
#include "platform/basic/Variant.h"

#include <QString>

namespace dv {

namespace db {
class Database;
}

// Whose results: the simulation's name as stored, compared exactly (the run's record, the
// session's last run and the current simulation are all asked this one way).
inline bool SameSimulation(const QString& owner, const QString& current)
{
    return !owner.isEmpty() && owner == current;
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
    // The basin's data or the simulation's definition changed since the run: the results are
    // out of date and are not offered as results (report 4 prints its degree days as "**").
    bool outOfDate = false;
    // Why the record of the run did not fit the basin when it was opened (empty when it did):
    // the results are then out of date until the next run, whatever the record said of them.
    // Always the program's words: the reason found at this session's Open, or, once the basin
    // was saved and opened again, that the record was put in place of one that did not fit.
    QString misfit;
    // The misfit is of results whose run the basin keeps no record of (an older file, a record
    // that is a view): the words then name no record.
    bool unrecorded = false;

    // They are the named simulation's own results.
    bool Of(const QString& current) const { return completed && SameSimulation(simulation, current); }
    // They are results to offer: a completed run's, nothing changed since.
    bool Current() const { return completed && !outOfDate; }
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
// The one rule: the working copy holds the results of a completed run, nothing changed since.
inline bool HasRunResults(const QString& workDb) { return RunResultsOf(workDb).Current(); }

// The set-up drops SimResults, or a change of the data outdates it: what it holds is no
// completed run's results any more. On an open handle (inside its transaction), or on the file.
void ForgetRunResults(db::Database& d);
void ForgetRunResults(const QString& workDb);
// A run of `simulation` completed over start..end (step 0, or the climate-change step): its
// results are in SimResults. The rest of the record is what g::Last says of the run. Failures
// are skipped: the results are then not offered.
void RecordRunResults(const QString& workDb, const QString& simulation, Date start, Date end, int climateStep = 0);
// How many runs of this session completed (RecordRunResults calls): a window that takes back
// data a run may have read asks whether one completed since.
int RunsRecorded();

// Writes what the session says of the last run (g::Last) into the record of the results held;
// a basin without results keeps no record. Whether the data changed since the run is the
// record's own (MarkDataChanged sets it, a completed run clears it). Failures are skipped.
void StoreLastRun(db::Database& d);
void StoreLastRun(const QString& workDb);
// As a basin opens or begins: g::Last says of the last run what its record says
// (nothing where the basin holds no completed run's results). The run statistics are not in the
// record: g::Last.statistics stays false, and what needs them waits for a run.
// The record is the file's, which another program may have written: one that does not fit the
// basin (more than one row, a field of the wrong type, a field it must have empty, a step, kind,
// season or interval outside its values, a simulation the basin does not hold, results said to be
// current of another period than the simulation's, of a scenario that is not the simulation's, or
// over a results table that does not hold what a run of the simulation makes of the basin's data,
// a climate step 1 to 5 with no climate-change run going on) is not believed. Results it does not
// name, or that it does not record (an older file, a record that is no table), are offered under
// whichever simulation is current: they are believed only where they are what a run of the
// simulation current as the basin opens makes of its data. The results are compared day by day,
// each zone's days with those of the period that the daily data and the parameters both hold, as
// the run's own join takes them (a basin that keeps a zone or a day as a text is refused as it
// opens). The working copy keeps in its place the results SimResults holds as the last run's, out
// of date, of the simulation named where the basin holds it, with the reason, which is returned
// (empty when the record fits, or records no results). The reason kept in the file is never
// shown: opened again, the record says only that it stands in for one that did not fit. Where the
// working copy cannot take that record (a full disk, a file size limit), nothing of it is
// written, the results are out of date for the session all the same, and why the copy could not
// keep it is returned too.
struct Misfit {
    // Why the results held do not fit the basin; empty when they fit, or the basin holds none.
    QString why;
    // The basin keeps a record (a table) of the run whose results they are.
    bool recorded = true;
    // Why the working copy could not keep the record put in place of the one that did not fit
    // (the file and the system's reason); empty when it kept it.
    QString unwritten;
    // Nothing to tell: the results fit, and the working copy kept what it was given.
    bool isEmpty() const { return why.isEmpty() && unwritten.isEmpty(); }
};
Misfit LoadLastRun(const QString& workDb);

// The one place for a change of the basin's data or of a simulation's definition: the last run
// is out of date, in the working copy's record (so also once the basin is saved and opened
// again: it stays so until the next completed run) and g::ChangedSinceRun is set. Callers mark
// the basin unsaved themselves where the change is not yet in the file; those that also clear
// g::ResultsValid do so first. On an open handle (inside its
// transaction), or on the working copy.
void MarkDataChanged(db::Database& d);
void MarkDataChanged();

// The message for `what` (a report's title, "Data > Results", ...) when the basin has no
// results of a run yet; `simulation` is the current simulation's name, or empty where the
// caller does not know it.
QString NoResultsText(const QString& what, const QString& simulation);
inline const QString NoResultsTitle = QStringLiteral("No results yet");

// The last run's results stand for the data of `current` (the current simulation): the run
// completed, it ran that simulation, and nothing changed since, neither in this session nor, as
// the working copy's record says, before the basin was saved and opened. The statistics of the
// run need not be at hand (LastRunIsCurrent asks for them too).
bool LastRunStands(const QString& current);
// The pass period that the reports and plots show while `current` is the current simulation,
// whose own period is first..last: the last run's while it stands (LastRunStands), else (another
// simulation, a run cut short, any change of the data since, whatever its kind) the simulation's
// whole period.
Date ShownPassStart(const QString& current, Date first);
Date ShownPassEnd(const QString& current, Date last);

// The session's last run is `current`'s (the current simulation's), it completed in this session
// (its statistics are at hand), and nothing changed since: neither in this session nor, as the
// working copy's record says, before the basin was saved and opened. The reports and plots of
// the run's statistics are offered by this one rule.
bool LastRunIsCurrent(const QString& current);

// The message for `what` when the basin's data or the simulation's definition changed since the
// run that made the results held.
QString OutOfDateText(const QString& what, const HeldResults& held);
inline const QString OutOfDateTitle = QStringLiteral("Results out of date");

// What File > Open says of a basin file whose results of the last run do not fit it (as
// LoadLastRun found them).
QString MisfitText(const QString& basinFile, const Misfit& misfit);

// The message for `what` when the results held are another simulation's than `current`.
QString OtherResultsText(const QString& what, const QString& current, const HeldResults& held);

}  // namespace dv
