/*
 * Runs the checks made before a simulation: the basin's reference elevation and zone table, the
 * current simulation's choice columns and its initial runoff. CheckZones and CheckBasin return the
 * first fault found, with its row and column, for the caller to report. DefinitionProblem returns
 * a message, empty when all is well. RunnableInitialRunoff combines the runoff check with
 * DefinitionProblem, shows at most one message box and yields the runoff only when both pass.
 */
#include "common/RunChecks.h"

#include "platform/basic/Convert.h"
#include "platform/ui/Ui.h"

#include <cmath>
#include <limits>

namespace dv::runchecks {

QString InitialRunoffText(const QString& simulation)
{
    return QStringLiteral("Initial runoff of simulation '") + simulation +
           QStringLiteral("' is missing or not a number.  Enter it in the simulation list before running.");
}

ZoneFault CheckZones(const GridModel& zones, int numZones)
{
    // Starts just below zero, so the first zone may lie at elevation 0 but not below it. After
    // that, elevations must rise strictly: 100 then 100 fails at row 2, column 3.
    float previous = -0.00001f;
    for (int z = 1; z <= numZones; ++z) {
        if (!(Val(zones.text(z, 2)) > 0))
            return {z, 2, ZoneAreaText};
        const float elevation = static_cast<float>(Val(zones.text(z, 3)));
        if (!(elevation > previous))
            return {z, 3, ElevationOrderText};
        previous = elevation;
    }
    return {};
}

BasinWarning CheckBasin(const MainState& main, int numZones)
{
    // The reference elevation is checked before any zone, so at most one warning is returned.
    if (main.Text[2].trimmed().isEmpty())
        return {RefElevText, RefElevTitle};
    const ZoneFault fault = CheckZones(main.ZoneGrid, numZones);
    if (fault.row > 0)
        return {fault.message, ZoneTitle, fault.row, fault.col};
    return {};
}

QString DefinitionProblem(const MainState& main)
{
    const GridModel& sims = main.SimGrid;
    const int row = CurrentSimRow(main);
    // Every choice of the definition is read by the run, and a value outside its list would be
    // read as one of the items (or not at all) without a word.
    for (int c = simcol::Units; c <= simcol::RecessionDist; ++c) {
        // Only a column whose value is empty is reported, the first one from Units on, and its
        // shown text goes into the message.
        if (!sims.value(row, c).isEmpty())
            continue;
        const QString found = sims.text(row, c);
        const QString field = QString::fromLatin1(SimColumnFields[c - 1]);
        // Items A and B give A" or "B, which the surrounding quotes in the message complete to "A"
        // or "B".
        const QString items = sims.listItems(c).join(QStringLiteral("\" or \""));
        // The units column is hidden: the simulation window gives the simulation the basin's.
        const QString remedy =
            c == simcol::Units
                ? QStringLiteral("Open it with Edit Simulation and Accept it to give it the basin's units (\"") +
                      items + QStringLiteral("\"), then run again.")
                : QStringLiteral("Choose \"") + items +
                      QStringLiteral("\" in that column of the simulation list, then run again.");
        return QStringLiteral("Simulation '") + main.lblSimName + QStringLiteral("' cannot run: its ") +
               QString::fromUtf8(SimColumnHeadings[c - 1]).simplified() + QStringLiteral(" (field ") + field +
               QStringLiteral(" of table SimulationIndex) ") +
               (found.isEmpty() ? QStringLiteral("is empty") : QStringLiteral("holds '") + found + '\'') +
               QStringLiteral(".  ") + remedy;
    }
    return {};
}

std::optional<float> InitialRunoffOf(const MainState& main)
{
    const int row = CurrentSimRow(main);
    if (row < 1)
        return std::nullopt;
    const QString text = main.SimGrid.text(row, simcol::InitialRunoff).trimmed();
    double value = 0;
    try {
        if (text.isEmpty() || !ParseNumber(text, value))
            return std::nullopt;
    } catch (const VbError&) {
        return std::nullopt;  // beyond a Double
    }
    // The negated test also rejects NaN. "1e39" parses as a Double but exceeds the largest float,
    // so it is refused.
    if (!(std::fabs(value) <= std::numeric_limits<float>::max()))
        return std::nullopt;  // beyond a Single: the set-up could not take it
    return static_cast<float>(value);
}

std::optional<float> RunnableInitialRunoff(const MainState& main)
{
    const std::optional<float> initial = InitialRunoffOf(main);
    // The runoff is checked before the definition, so a simulation that fails both shows only the
    // runoff message.
    if (!initial) {
        MsgBox(InitialRunoffText(main.lblSimName), mb::Critical, InitialRunoffTitle);
        return std::nullopt;
    }
    if (const QString problem = DefinitionProblem(main); !problem.isEmpty()) {
        MsgBox(problem, mb::Critical, DefinitionTitle);
        return std::nullopt;
    }
    return initial;
}

}  // namespace dv::runchecks
