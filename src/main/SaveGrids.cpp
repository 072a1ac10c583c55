// Save_Grids: the basin panel, the simulation list and the zone table written back into a
// basin database, all or nothing.
#include "main/MainPanel.h"

#include "common/Globals.h"
#include "db/RunResults.h"
#include "db/Schema.h"
#include "main/BasinFiles.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"

#include <optional>
#include <vector>

namespace dv {

namespace {

const QString SaveErrorTitle = QStringLiteral("Missing/invalid simulation data");

// A number box as stored: empty is Null.
Variant boxNumber(const QString& text)
{
    if (text.trimmed().isEmpty())
        return Variant::Null();
    return Variant(Val(text));
}

QString placeholders(int n)
{
    QStringList q;
    for (int i = 0; i < n; ++i)
        q << QStringLiteral("?");
    return q.join(QStringLiteral(", "));
}

QString fieldList(const schema::Fields& fields)
{
    QStringList names;
    for (const auto& f : fields)
        names << db::QuoteName(f.name);
    return names.join(QStringLiteral(", "));
}

}  // namespace

int16_t Save_Grids(const QString& path, const MainState& main)
{
    const GridModel& sims = main.SimGrid;
    if (sims.MaxRows < 1) {
        MsgBox(QStringLiteral("You must define at least 1 simulation before saving!"), mb::Critical,
               QStringLiteral("Error during save"));
        return 1;
    }

    // Every row converted first: a bad cell stops the save before anything is written.
    std::vector<db::Params> simRows;
    for (int r = 1; r <= sims.MaxRows; ++r) {
        db::Params row(17, Variant::Null());
        for (int c = 1; c <= 16; ++c) {
            if (c == simcol::X || c == simcol::Y)
                continue;  // stored empty: the parameter table holds x and y
            if (c == simcol::StartDate || c == simcol::EndDate) {
                const QString t = sims.text(r, c).trimmed();
                const auto d = ParseDate(t);
                if (!d) {
                    MsgBox(QStringLiteral("The simulation '") + sims.text(r, simcol::Name) + QStringLiteral("' has ") +
                               (c == simcol::StartDate ? QStringLiteral("a starting date") : QStringLiteral("an ending date")) +
                               QStringLiteral(" that is not a date: '") + t +
                               QStringLiteral("'.  Nothing was saved; correct the date and save again."),
                           mb::Critical, SaveErrorTitle);
                    return 1;
                }
                row[c - 1] = Variant(*d);
            } else if (c >= simcol::Units && c <= simcol::RecessionDist && sims.value(r, c).isEmpty()) {
                // A choice the list does not hold is kept as it was stored (none: empty).
                row[c - 1] = Variant(sims.text(r, c));
            } else {
                row[c - 1] = Variant(sims.value(r, c));
            }
        }
        row[16] = Variant(sims.text(r, simcol::Comments));
        simRows.push_back(std::move(row));
    }
    std::vector<db::Params> zoneRows;
    for (int z = 1; z <= g::NumZones; ++z) {
        db::Params row;
        for (int c = 1; c <= 11; ++c) {
            const double v = Val(main.ZoneGrid.text(z, c));
            // The zone number is kept as the whole number it is.
            row.push_back(c == 1 ? Variant(QString::number(v, 'g', 15)) : Variant(v));
        }
        zoneRows.push_back(std::move(row));
    }

    bool begun = false;
    try {
        db::Database d = db::Database::Open(path);
        db::BeginTrans();
        begun = true;
        d.Execute(QStringLiteral("DELETE FROM SimulationIndex"));
        const QString simInsert = QStringLiteral("INSERT INTO SimulationIndex (%1) VALUES (%2)")
                                      .arg(fieldList(schema::SimulationIndexFields()), placeholders(17));
        for (const db::Params& row : simRows)
            d.Execute(simInsert, row);
        d.Execute(QStringLiteral("DELETE FROM ZoneDescription"));
        const QString zoneInsert = QStringLiteral("INSERT INTO ZoneDescription (%1) VALUES (%2)")
                                       .arg(fieldList(schema::ZoneDescriptionFields()), placeholders(11));
        for (const db::Params& row : zoneRows)
            d.Execute(zoneInsert, row);
        const QString zones = main.Text[1].trimmed();
        d.Execute(QStringLiteral("UPDATE BasinDescription SET BasinName = ?, Zones = ?, RefElev = ?, Latitude = ?, "
                                 "BasinDescription = ?, Longitude = ?"),
                  {Variant(main.Text[0]),
                   zones.isEmpty() ? Variant::Null() : Variant(static_cast<int16_t>(Val(zones))),
                   boxNumber(main.Text[2]), boxNumber(main.Text[3]), Variant(main.Text[4]),
                   boxNumber(main.Text[5])});
        // The mark that the last run is out of date goes in with the values: where the working
        // copy could not take it as the change was made (a full disk), the saved basin would
        // otherwise say its results are the data's.
        if (g::ChangedSinceRun)
            MarkDataChanged(d);
        begun = false;
        db::CommitTrans();
        d.Close();
    } catch (const VbError& e) {
        if (begun)
            db::Rollback();
        // The disk beneath the working copy failed (full, a file size limit, a read or write
        // error): nothing is saved, and the file and the system's reason say why.
        if (const std::optional<FileError> failed = db::DiskFailure(e, path))
            MsgBox(WorkingCopyNotWrittenText(failed->description()), mb::Critical, SaveFailedTitle);
        else
            MsgBox(e.description(), mb::Critical, SaveErrorTitle);
        return 1;
    } catch (const std::exception& e) {
        if (begun)
            db::Rollback();
        MsgBox(QString::fromLocal8Bit(e.what()), mb::Critical, SaveErrorTitle);
        return 1;
    }
    return 0;
}

}  // namespace dv
