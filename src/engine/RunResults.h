// Whether the basin holds the results of a run, and what the windows say when it does not.
// SimResults is made only by a run's set-up: a basin never run (a new basin, an imported one,
// a file saved before any run) has none, and a set-up that stopped may leave it empty. What
// needs a run's results asks here first, so the user is told to run the simulation instead of
// meeting the database's own words about a missing table.
#pragma once

#include <QString>

namespace dv {

// True when the working database `workDb` holds SimResults with at least one row. Never
// throws: a database that cannot be read holds no results either.
bool HasRunResults(const QString& workDb);

// The message for `what` (a report's title, "Data > Results", ...) when the basin has no
// results of a run yet; `simulation` is the current simulation's name, or empty where the
// caller does not know it.
QString NoResultsText(const QString& what, const QString& simulation);
inline const QString NoResultsTitle = QStringLiteral("No results yet");

}  // namespace dv
