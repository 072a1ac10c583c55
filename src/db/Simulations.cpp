// Naming a new simulation (its empty parameter table) and deleting one.
#include "db/BasinDb.h"
#include "db/RunResults.h"
#include "db/Step.h"

#include "common/Globals.h"
#include "db/Schema.h"
#include "platform/basic/Text.h"
#include "platform/ui/Ui.h"

#include <exception>
#include <utility>

namespace dv {

namespace {

SimOptionsOpener& opener()
{
    static SimOptionsOpener o;
    return o;
}

// A table that is not a simulation's parameter table: the basin's own tables, SQLite's, the
// climate scenarios (listed in ClimateScenarioIndex, plus any other table whose fields are not
// a parameter table's). Overwriting such a "simulation" would drop the table and its data.
bool isOtherTable(db::Database& d, const QString& name)
{
    if (schema::IsReservedTableName(name))
        return true;
    bool scenario = false;
    step([&] {
        if (!d.TableExists(schema::ClimateScenarioIndex))
            return;
        db::Recordset rs = d.OpenRecordset(QStringLiteral("SELECT ScenarioFile FROM ClimateScenarioIndex"),
                                           db::RecordsetType::Snapshot);
        for (; !rs.Eof() && !scenario; rs.MoveNext()) {
            const Variant v = rs.Value(0);
            scenario = !v.isNull() && v.toString().trimmed().compare(name, Qt::CaseInsensitive) == 0;
        }
        rs.Close();
    });
    if (scenario)
        return true;
    bool foreign = false;
    step([&] {
        if (!d.TableExists(name))
            return;
        const std::vector<db::FieldDef> fields = d.Fields(name);
        const schema::Fields& layout = schema::ParameterTableFields();
        foreign = fields.size() != layout.size();
        for (size_t i = 0; !foreign && i < fields.size(); ++i)
            foreign = fields[i].name.compare(layout[i].name, Qt::CaseInsensitive) != 0;
    });
    return foreign;
}

}  // namespace

SimOptionsOpener SetSimOptionsOpener(SimOptionsOpener o) { return std::exchange(opener(), std::move(o)); }

namespace {
std::function<void(int)>& rowSelector()
{
    static std::function<void(int)> s;
    return s;
}
}  // namespace

void SetSimRowSelector(std::function<void(int row)> selector) { rowSelector() = std::move(selector); }

void Select_Simulation_Row(int row)
{
    if (rowSelector())
        rowSelector()(row);
}

QString Name_Simulation(QString& simName, const std::function<bool(const VbError&)>& creationFailed)
{
    const QString title = simName.isEmpty() ? QStringLiteral("Name the New Simulation")
                                             : QStringLiteral("Name the Imported Simulation");
    QString prompt = QStringLiteral("Enter a unique name to associate with this data");
    db::Database d;
    while (true) {
        simName = Trim(InputBox(prompt, title, simName));
        if (simName.isEmpty())
            return simName;
        if (schema::HasRefusedNameCharacter(simName)) {
            prompt = QStringLiteral("Invalid character(s) in name, please re-enter");
            continue;
        }
        step([&] { d = db::Database::Open(g::WorkDB); });
        if (d.isOpen() && isOtherTable(d, simName)) {
            prompt = QStringLiteral("'") + simName +
                     QStringLiteral("' names one of the basin database's own tables or a climate scenario, "
                                    "please enter another name");
            d.Close();
            continue;
        }
        if (d.isOpen() && Table_Exists(d, simName)) {
            const int answer =
                MsgBox(QStringLiteral("The current database already contains a simulation named '") + simName +
                           QStringLiteral(" '.  Overwrite?"),
                       mb::YesNo + mb::Question + mb::DefaultButton2, QStringLiteral("Duplicate simulation same"));
            if (answer == mb::No) {
                d.Close();
                simName.clear();
                return simName;
            }
            // The simulation's definition goes now, whatever its window does next.
            step([&] {
                d.DeleteTable(simName);
                MarkDataChanged(d);
            });
        }
        break;
    }

    // The empty parameter table; the simulation window or the import writes its rows.
    try {
        if (!d.isOpen())
            d = db::Database::Open(g::WorkDB);
        d.CreateTable(simName, schema::ParameterTableFields());
    } catch (const VbError& e) {
        if (!creationFailed || !creationFailed(e))
            MsgBox(QStringLiteral("The table of the simulation '") + simName +
                       QStringLiteral("' could not be created in the working database (error ") +
                       QString::number(e.number()) + QStringLiteral(": ") + e.description() +
                       QStringLiteral(").  The simulation was not added."),
                   mb::Critical, QStringLiteral("Simulation not created"));
        simName.clear();
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("The table of the simulation '") + simName +
                   QStringLiteral("' could not be created in the working database (") +
                   QString::fromLocal8Bit(e.what()) + QStringLiteral(").  The simulation was not added."),
               mb::Critical, QStringLiteral("Simulation not created"));
        simName.clear();
    }
    step([&] { d.Close(); });
    return simName;
}

void Show_Or_Delete_Simulation(int mode, const QString& simName, MainState& main)
{
    if (mode < 2) {
        if (opener())
            opener()(main);
        return;
    }
    db::Database d;
    step([&] { d = db::Database::Open(g::WorkDB); });
    // The grid row goes first; the list of simulations reaches the database only when the basin
    // is saved, while the parameter table goes at once.
    GridModel& grid = main.SimGrid;
    grid.deleteRow(grid.Row);  // also shortens the grid by the row
    grid.Row = grid.MaxRows;
    // A grid row can name one of the basin's own tables (a damaged list): never drop those.
    if (d.isOpen() && !schema::IsReservedTableName(simName))
        step([&] { d.DeleteTable(simName); });
    step([&] { d.Close(); });
    MarkDataChanged();
    g::SavePending = true;
}

}  // namespace dv
