#include "engine/RunResults.h"

#include "db/Schema.h"
#include "platform/db/Database.h"

#include <exception>

namespace dv {

bool HasRunResults(const QString& workDb)
{
    if (workDb.isEmpty())
        return false;
    try {
        db::Database d = db::Database::Open(workDb);
        if (!d.TableExists(schema::SimResults))
            return false;
        db::Recordset rs =
            d.OpenRecordset(QStringLiteral("SELECT 1 FROM SimResults LIMIT 1"), db::RecordsetType::Snapshot);
        return !rs.Eof();
    } catch (const std::exception&) {
        return false;
    }
}

QString NoResultsText(const QString& what, const QString& simulation)
{
    const QString which = simulation.isEmpty() ? QStringLiteral("the simulation")
                                               : QStringLiteral("simulation '") + simulation + '\'';
    return what + QStringLiteral(" needs the results of a run, and this basin has none yet.\r\nRun ") + which +
           QStringLiteral(" first (Run > Simulation, Run > Forecast or Run > Climate Change), then try again.");
}

}  // namespace dv
