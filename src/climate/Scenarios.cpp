/*
 * Keeps a simulation's climate change scenarios in the basin database. Each ClimateScenarioIndex
 * row, keyed by simulation and scenario name, names a table of the same name that holds the
 * scenario's edits, and a placeholder row and table stand for no scenario. ScenarioForm is the
 * definition window's state: Load repairs the index, and New, Delete and the winter end and
 * comments boxes write at once, each through WriteWhole, so an index row and its table change
 * together or not at all. ScenarioChanged, BasinWritten and the per-box edit records decide, at
 * Done or close, whether the basin is marked changed and whether a save is pending.
 */
#include "climate/Scenarios.h"

#include "common/Globals.h"
#include "common/NotStored.h"
#include "common/Utilities.h"
#include "db/RunResults.h"
#include "db/Schema.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/Text.h"
#include "platform/ui/Ui.h"

namespace dv::climate {

namespace {

const QString NoneName = schema::NoScenario;

QString DateBoxText(Date d) { return Format(Variant(d), QStringLiteral("mm/dd/yyyy")); }

// After New or Delete was not stored.
const QString ScenariosShown = QStringLiteral(
    "The window shows the scenarios the working copy holds.  Make sure that the program's folder can be written "
    "(not read-only, not full), then try again.");

// After a repair of the index at opening was not stored.
const QString OpeningEnds = QStringLiteral(
    "The window closes.  Make sure that the program's folder can be written (not read-only, not full), then open "
    "it again.");

}  // namespace

// Runs write in one transaction and returns true only after the commit. A VbError is rolled back
// if the transaction began, passed to failed, and false is returned. Any other exception is rolled
// back and rethrown. A failing BeginTrans reaches failed with nothing to roll back.
bool WriteWhole(const std::function<void()>& write, const std::function<void(const VbError&)>& failed)
{
    bool begun = false;
    try {
        db::BeginTrans();
        begun = true;
        write();
        // A commit that fails ends the transaction itself.
        begun = false;
        db::CommitTrans();
        return true;
    } catch (const VbError& e) {
        if (begun) {
            try {
                db::Rollback();
            } catch (const VbError&) {
                // the failure told is the first one
            }
        }
        failed(e);
    } catch (...) {
        if (begun) {
            try {
                db::Rollback();
            } catch (...) {
                // the failure passed on is the first one
            }
        }
        throw;
    }
    return false;
}

Date DefaultWinterEnd(Date start, Date end)
{
    // The day before the period's midpoint: start serial 100 and end 200 give 100 + (50 - 1) =
    // 149.
    return Date(RoundHalfEven(start.serial + ((end.serial - start.serial) / 2 - 1)));
}

QStringList ZoneListItems(int zones)
{
    // One zone, or none, offers only "A".
    if (zones <= 1)
        return {QStringLiteral("A")};
    // Position 0 is "All" (AllZones) and position k the letter of zone k: 3 zones give All, A, B,
    // C.
    QStringList items{QStringLiteral("All")};
    for (int k = 1; k <= zones; ++k)
        items << QString(QChar(64 + k));
    return items;
}

NameRefusal CheckScenarioName(const QString& name)
{
    // Reserved words are compared trimmed and upper-cased, so " none " is refused; the table-name
    // and character checks see the name as typed.
    const QString word = UCase(Trim(name));
    if (word == QStringLiteral("AUXILIARY") || word == QStringLiteral("NONE"))
        return {QStringLiteral("Invalid scenario name"), QStringLiteral("Reserved word ")};
    if (schema::IsReservedTableName(name))
        return {QStringLiteral("'") + name +
                    QStringLiteral("' names one of the basin database's own tables.  Please choose another "
                                   "name for the scenario."),
                QStringLiteral("Invalid scenario name")};
    if (schema::HasRefusedNameCharacter(name))
        return {QStringLiteral("The name selected, ") + name + QStringLiteral(", contains invalid character(s)"),
                QStringLiteral("Invalid scenario name")};
    // An empty refusal accepts the name.
    return {};
}

std::vector<ScenarioRow> LoadScenarioRows(db::Database& db, const QString& table)
{
    std::vector<ScenarioRow> rows;
    // Rows come in the table's stored order, six fields each, in the field order ScenarioCodes.h
    // gives.
    db::Recordset rs = db.OpenRecordset(db::QuoteName(table), db::RecordsetType::Table);
    for (; !rs.Eof(); rs.MoveNext()) {
        ScenarioRow r;
        for (int f = 0; f < 6; ++f)
            r[static_cast<size_t>(f)] = rs.Value(f);
        rows.push_back(r);
    }
    return rows;
}

void SaveScenarioRows(db::Database& db, const QString& table, const std::vector<ScenarioRow>& rows)
{
    // The old rows are deleted and the new ones inserted in one batch, committed at the end.
    db::Batch batch(db);
    const QString t = db::QuoteName(table);
    db.Execute(QStringLiteral("DELETE FROM ") + t);
    for (const ScenarioRow& r : rows) {
        // A row whose every field is Null or empty is skipped, so the grid's blank rows are not
        // stored; in a kept row, empty fields go in as Null.
        bool any = false;
        for (const Variant& v : r)
            any = any || !(v.isNull() || v.isEmpty());
        if (!any)
            continue;
        db::Params p;
        for (const Variant& v : r)
            p.push_back(v.isEmpty() ? Variant::Null() : v);
        db.Execute(QStringLiteral("INSERT INTO ") + t +
                       QStringLiteral(" (VarParm, StartDate, EndDate, EditAction, EditFactor, Zones) "
                                      "VALUES (?, ?, ?, ?, ?, ?)"),
                   p);
    }
    batch.Commit();
}

ScenarioForm::ScenarioForm(MainState& main) : main_(main) {}

// The database Load opened is closed with the form.
ScenarioForm::~ScenarioForm() { db_.Close(); }

db::Params ScenarioForm::Key(const QString& scenario) const
{
    // The parameters of the index's "SimulationFile = ? AND ScenarioFile = ?" conditions.
    return {Variant(SimulationName), Variant(scenario)};
}

bool ScenarioForm::ReadPeriod(Date& start, Date& end) const
{
    // The period texts Load took from the simulation grid; when either does not parse, the result
    // is false and start and end are left as they were.
    const auto s = ParseDate(SimStart), e = ParseDate(SimEnd);
    if (!s || !e)
        return false;
    start = *s;
    end = *e;
    return true;
}

int ScenarioForm::IndexRowCount()
{
    db::Recordset rs = db_.OpenRecordset(
        QStringLiteral("SELECT count(*) FROM ClimateScenarioIndex WHERE SimulationFile = ?"),
        db::RecordsetType::Snapshot, {Variant(SimulationName)});
    return rs.Value(0).toLong();
}

bool ScenarioForm::Load()
{
    // The simulation's name, caption and period texts are taken once, from the main window's
    // current simulation row.
    SimulationName = main_.lblSimName;
    Caption = QStringLiteral("Climate Change Scenario Definition for Simulation: ") + main_.lblSimVisible;
    // Set before any box is filled so the fills are not taken as edits; ReadIndexRow clears it
    // again.
    LoadingValues = true;
    const int row = CurrentSimRow(main_);
    SimStart = main_.SimGrid.text(row, simcol::StartDate);
    SimEnd = main_.SimGrid.text(row, simcol::EndDate);
    db_ = db::Database::Open(g::WorkDB);

    // A lone "None" row stands for no scenario: the user is asked for one at once.
    {
        db::Recordset rs = db_.OpenRecordset(
            QStringLiteral("SELECT ScenarioFile FROM ClimateScenarioIndex WHERE SimulationFile = ? ORDER BY _rowid_"),
            db::RecordsetType::Snapshot, {Variant(SimulationName)});
        // Only the first index row in rowid order is checked for the placeholder name.
        const bool none = !rs.Eof() && rs.Value(0).toString() == NoneName;
        rs.Close();
        if (none) {
            // Not removed: the window shows nothing and closes.
            if (!WriteWhole(
                    [&] {
                        db_.Execute(QStringLiteral("DELETE FROM ClimateScenarioIndex WHERE SimulationFile = ? AND "
                                                   "ScenarioFile = ?"),
                                    Key(NoneName));
                    },
                    [&](const VbError& e) {
                        TellNotStored(QStringLiteral("The deletion of the placeholder scenario ") + NoneName, e,
                                      OpeningEnds);
                    }))
                return false;
            // BasinWritten records that the working copy was written, for Closed.
            BasinWritten = true;
        }
    }
    // Rows whose table is gone are removed, each with a message; when none is left the user
    // is asked for a new scenario, as for a simulation without one.
    for (int round = 0; round < 2; ++round) {
        // At most two rounds. An empty index asks for a new scenario, and if the user gives none
        // the window does not open. A round in which every row lacked its table leaves List empty
        // and runs again, so the now empty index asks for a new scenario.
        if (IndexRowCount() == 0)
            New();
        if (IndexRowCount() == 0)
            return false;
        if (!FillList())
            return false;
        if (!List.isEmpty())
            break;
    }
    // Still empty after both rounds: the window does not open.
    if (List.isEmpty())
        return false;

    ExistingCaption = QStringLiteral("Existing Scenarios for ") + main_.lblSimVisible;
    // The zone list takes the number in main_.Text[1] as its zone count.
    ZoneList = ZoneListItems(static_cast<int>(Val(main_.Text[1])));
    Choose(0);
    return true;
}

bool ScenarioForm::FillList()
{
    // Table names are read once and compared case-sensitively with the index names.
    const QStringList tables = db_.TableNames();
    QStringList names;
    {
        db::Recordset rs = db_.OpenRecordset(
            QStringLiteral("SELECT ScenarioFile FROM ClimateScenarioIndex WHERE SimulationFile = ? ORDER BY _rowid_"),
            db::RecordsetType::Snapshot, {Variant(SimulationName)});
        for (; !rs.Eof(); rs.MoveNext())
            names << (rs.Value(0).isNull() ? QString() : rs.Value(0).toString());
    }
    List.clear();
    for (const QString& name : names) {
        if (tables.contains(name, Qt::CaseSensitive)) {
            List << name;
            continue;
        }
        // Each unresolved row is reported and deleted in its own transaction; a failed deletion
        // ends loading.
        MsgBox(QStringLiteral("A reference to a climate change scenario, '") + name +
                   QStringLiteral("', could not be resolved.  The reference will be deleted from the basin "
                                  "database."),
               mb::Critical,
               QStringLiteral("Missing climate change scenario for Simulation '") + SimulationName +
                   QStringLiteral("'"));
        if (!WriteWhole(
                [&] {
                    db_.Execute(QStringLiteral("DELETE FROM ClimateScenarioIndex WHERE SimulationFile = ? AND "
                                               "ScenarioFile IS ?"),
                                {Variant(SimulationName), name.isNull() ? Variant::Null() : Variant(name)});
                },
                [&](const VbError& e) {
                    TellNotStored(QStringLiteral("The deletion of the reference to the scenario ") + name, e,
                                  OpeningEnds);
                }))
            return false;
        MarkDataChanged();
        BasinWritten = true;
    }
    // When only the placeholder is left, the scenario controls are disabled.
    ScenarioEnabled = !(List.size() == 1 && List.front() == NoneName);
    return true;
}

void ScenarioForm::Choose(int index)
{
    // An index outside the list clears the selection.
    if (index < 0 || index >= List.size()) {
        ListIndex = -1;
        ListText.clear();
        return;
    }
    const QString name = List[index];
    // A scenario whose table is gone is reported, and the selection stays as it was.
    if (!db_.TableNames().contains(name, Qt::CaseSensitive)) {
        MsgBox(QStringLiteral("Scenario is missing, the reference if being removed from the index of scenarios "),
               mb::Critical, QStringLiteral("Missing climate change scenario"));
        return;
    }
    ListIndex = index;
    ListText = name;
    CurrentScenario = name;
    // bindGrid, when set, binds the grid to the chosen scenario's table.
    if (bindGrid)
        bindGrid(name);
    ReadIndexRow();
    ScenarioCaption = QStringLiteral("Climate Scenario: ") + Escape_Ampersands(name);
}

void ScenarioForm::ReadIndexRow()
{
    db::Recordset rs = db_.OpenRecordset(
        QStringLiteral("SELECT WinterEndDate, Comments FROM ClimateScenarioIndex WHERE SimulationFile = ? AND "
                       "ScenarioFile = ?"),
        db::RecordsetType::Snapshot, Key(ListText));
    // LoadingValues brackets the box updates so MarkChanged and BoxEdited ignore them; with no
    // matching row, the boxes keep their text.
    LoadingValues = true;
    if (!rs.Eof()) {
        const Variant w = rs.Value(0), c = rs.Value(1);
        WinterEndText = w.isNull() ? QString() : DateBoxText(w.toDate());
        Comments = c.isNull() ? QString() : c.toString();
    }
    LoadingValues = false;
}

void ScenarioForm::New()
{
    const QString name = InputBox(QStringLiteral("Enter a name for the new climate change scenario:"),
                                  QStringLiteral("Create New Climate Change Scenario"), QString());
    // An empty or blank name cancels without a message.
    if (Trim(name).isEmpty())
        return;
    const NameRefusal refusal = CheckScenarioName(name);
    if (refusal.refused()) {
        MsgBox(refusal.text, mb::Critical, refusal.title);
        return;
    }
    const QString what = QStringLiteral("The new scenario ") + name;
    // The placeholder goes first, its row and its table together, as the simulation is to get a
    // real scenario; a refusal after that leaves the simulation without a scenario.
    const bool placeholder =
        db_.OpenRecordset(QStringLiteral("SELECT 1 FROM ClimateScenarioIndex WHERE SimulationFile = ? AND "
                                         "ScenarioFile = ?"),
                          db::RecordsetType::Snapshot, Key(NoneName))
            .RecordCount() > 0;
    if (placeholder) {
        // The grid is unbound from the placeholder table while that table is dropped, and bound
        // again if the removal fails; ItemNotFound on the drop counts as done.
        const bool shown = bindGrid && CurrentScenario == NoneName;
        if (shown)
            bindGrid(QString());
        const bool removed = WriteWhole(
            [&] {
                db_.Execute(
                    QStringLiteral("DELETE FROM ClimateScenarioIndex WHERE SimulationFile = ? AND ScenarioFile = ?"),
                    Key(NoneName));
                try {
                    db_.DeleteTable(NoneName);
                } catch (const VbError& e) {
                    if (e.number() != err::ItemNotFound)
                        throw;
                }
            },
            [&](const VbError& e) { TellNotStored(what, e, ScenariosShown); });
        if (!removed) {
            if (shown)
                bindGrid(NoneName);
            return;
        }
        BasinWritten = true;
        // The list is emptied, since the placeholder is no longer a scenario.
        ShowNoScenario();
    }
    Date start, end;
    // The period's end serial must be at least two past its start: start 100 with end 101 is
    // refused, with end 102 accepted.
    if (!ReadPeriod(start, end) || end.serial - start.serial < 2) {
        MsgBox(QStringLiteral("Simulation period too small to perform a meaningful climate change simulation"),
               mb::Critical, QStringLiteral("Period too short for climate change"));
        return;
    }
    // The scenario's table and its index row go in together, or neither does.
    bool creating = false;
    const bool made = WriteWhole(
        [&] {
            // creating is true only while CreateTable runs, so the handler can tell a name in use,
            // or a table that could not be made, from a failed index insert or commit.
            creating = true;
            db_.CreateTable(name, schema::ScenarioTableFields());
            creating = false;
            // The new index row gets DefaultWinterEnd of the period as its winter end and today as
            // its creation date.
            db_.Execute(QStringLiteral("INSERT INTO ClimateScenarioIndex (SimulationFile, ScenarioFile, "
                                       "WinterEndDate, CreationDate, Comments) VALUES (?, ?, ?, ?, ?)"),
                        {Variant(SimulationName), Variant(name), Variant(DefaultWinterEnd(start, end)),
                         Variant(Today()), Variant(QStringLiteral("Place your comments here!"))});
        },
        [&](const VbError& e) {
            if (creating && e.number() == err::TableExists)
                MsgBox(QStringLiteral("This name is already in use in this database."), mb::Critical,
                       QStringLiteral("Error naming new climate scenario"));
            else if (creating && !db::DiskFailure(e, g::WorkDB))
                MsgBox(QStringLiteral("The scenario table '") + name + QStringLiteral("' could not be created: ") +
                           e.description(),
                       mb::Critical, QStringLiteral("Error naming new climate scenario"));
            else
                TellNotStored(what, e, ScenariosShown);
        });
    if (!made)
        return;
    BasinWritten = true;
    // The new scenario goes to the end of the list and is chosen.
    List << name;
    ScenarioEnabled = true;
    Choose(static_cast<int>(List.size()) - 1);
}

void ScenarioForm::ShowNoScenario()
{
    // Clears the selection and the boxes; LoadingValues keeps the clearing from marking a change.
    List.clear();
    ListIndex = -1;
    ListText.clear();
    CurrentScenario.clear();
    LoadingValues = true;
    WinterEndText.clear();
    Comments.clear();
    LoadingValues = false;
    ScenarioCaption = QStringLiteral("Climate Scenario: ");
    ScenarioEnabled = false;
}

void ScenarioForm::MarkChanged()
{
    if (LoadingValues)
        return;
    // Each box edit still open takes the change as its earlier state, so a box edit that is later
    // not stored does not clear this mark.
    ScenarioChanged = true;
    // A change kept stays marked whatever becomes of an edit still open in a box.
    for (BoxEdit& edit : boxEdits_)
        edit.changedBefore = true;
}

void ScenarioForm::BoxEdited(Box box)
{
    if (LoadingValues)
        return;
    BoxEdit& edit = boxEdits_[static_cast<size_t>(box)];
    // The first change of an edit opens it and remembers whether the scenario was already marked.
    if (!edit.open) {
        edit.open = true;
        edit.changedBefore = ScenarioChanged;
    }
    ScenarioChanged = true;
}

void ScenarioForm::BoxEditEnded(Box box, bool stored)
{
    BoxEdit& edit = boxEdits_[static_cast<size_t>(box)];
    // Ending with no open edit changes nothing.
    if (!edit.open)
        return;
    edit.open = false;
    // A stored edit marks the scenario, and one not stored restores the mark: unmarked, then typed
    // in, then a failed write leaves it unmarked.
    if (stored)
        MarkChanged();
    else
        ScenarioChanged = edit.changedBefore;
}

void ScenarioForm::Delete()
{
    const QString name = ListText;
    // Nothing is deleted without a selection or while only the placeholder is shown, and only Yes
    // goes on.
    if (ListIndex < 0 || !ScenarioEnabled)
        return;
    if (MsgBox(QStringLiteral("Delete '") + name + QStringLiteral("' scenario table?"), mb::YesNoCancel) != mb::Yes)
        return;
    // The index row (or the placeholder in its place) and the table go together, or neither does.
    const bool several = IndexRowCount() > 1;
    // several is counted before the transaction. With more than one index row, the row is deleted.
    // Otherwise it becomes the placeholder row, with the period start as winter end, and the
    // placeholder table is made, an existing one kept.
    bool dropping = false;
    const bool deleted = WriteWhole(
        [&] {
            if (several) {
                db_.Execute(
                    QStringLiteral("DELETE FROM ClimateScenarioIndex WHERE SimulationFile = ? AND ScenarioFile = ?"),
                    Key(name));
            } else {
                Date start, end;
                ReadPeriod(start, end);
                db_.Execute(QStringLiteral("UPDATE ClimateScenarioIndex SET ScenarioFile = ?, WinterEndDate = ?, "
                                           "CreationDate = ?, Comments = ? WHERE SimulationFile = ? AND "
                                           "ScenarioFile = ?"),
                            {Variant(NoneName), Variant(start), Variant(Today()),
                             Variant(QStringLiteral("No climate change")), Variant(SimulationName), Variant(name)});
                try {
                    db_.CreateTable(NoneName, schema::ScenarioTableFields());
                } catch (const VbError& e) {
                    if (e.number() != err::TableExists)
                        throw;
                }
            }
            // A table already gone is no loss.
            dropping = true;
            try {
                // dropping tells the handler that the failure came at the drop, which is reported
                // with its description unless it is a disk failure.
                db_.DeleteTable(name);
            } catch (const VbError& e) {
                if (e.number() != err::ItemNotFound)
                    throw;
            }
        },
        [&](const VbError& e) {
            if (dropping && !db::DiskFailure(e, g::WorkDB))
                MsgBox(QStringLiteral("The scenario table '") + name + QStringLiteral("' could not be deleted: ") +
                           e.description(),
                       mb::Critical, QStringLiteral("Error deleting climate scenario"));
            else
                TellNotStored(QStringLiteral("The deletion of the scenario ") + name, e, ScenariosShown);
        });
    if (!deleted)
        return;
    BasinWritten = true;
    if (several) {
        List.removeAt(ListIndex);
    } else {
        List = QStringList{NoneName};
        ScenarioEnabled = false;
    }
    // The first remaining scenario is shown, or the placeholder.
    Choose(0);
    // The scenario the last run changed the climate by is gone: that run is out of date.
    if (g::Last.climateStep > 0 && g::Last.scenario == name && g::Last.Of(SimulationName))
        MarkDataChanged();
}

Entry ScenarioForm::WinterEndLeft(const QString& text)
{
    // A date that does not parse, lies outside the period (both ends included) or comes with an
    // unreadable period is refused, and the box edit stays open. Step 1 of a climate run refuses a
    // winter end on the period's last day, which is accepted here.
    const auto d = ParseDate(text);
    Date start, end;
    QString refusal;
    if (!d)
        refusal = QStringLiteral("Invalid date value!");
    else if (!ReadPeriod(start, end) || d->serial < start.serial || d->serial > end.serial)
        refusal = QStringLiteral("Invalid winter end date!");
    if (!refusal.isEmpty()) {
        MsgBox(refusal, mb::Critical);
        return Entry::Refused;
    }
    // Leaving the box as it was is no change of the basin.
    const auto shown = ParseDate(WinterEndText);
    // An unchanged date is only reformatted, with no write.
    if (shown && shown->serial == d->serial) {
        WinterEndText = DateBoxText(*d);
        BoxEditEnded(Box::WinterEnd, true);
        return Entry::Stored;
    }
    const bool stored = WriteWhole(
        [&] {
            db_.Execute(QStringLiteral("UPDATE ClimateScenarioIndex SET WinterEndDate = ? WHERE SimulationFile = ? "
                                       "AND ScenarioFile = ?"),
                        {Variant(*d), Variant(SimulationName), Variant(ListText)});
        },
        [&](const VbError& e) {
            // On failure the boxes are read back from the index, and showStored redisplays the
            // stored value before the message.
            ReadIndexRow();
            if (showStored)
                showStored(Box::WinterEnd);
            TellNotStored(QStringLiteral("The winter end date ") + DateBoxText(*d) +
                              QStringLiteral(" of the scenario ") + ListText,
                          e);
        });
    // An edit not stored is no change: the mark goes back to what it was before it.
    BoxEditEnded(Box::WinterEnd, stored);
    if (!stored)
        return Entry::NotStored;
    BasinWritten = true;
    WinterEndText = DateBoxText(*d);
    return Entry::Stored;
}

Entry ScenarioForm::CommentsLeft(const QString& text)
{
    // Compared as exact text: an unchanged text ends the edit with no write.
    if (text == Comments) {
        BoxEditEnded(Box::Comments, true);
        return Entry::Stored;
    }
    const bool stored = WriteWhole(
        [&] {
            db_.Execute(QStringLiteral("UPDATE ClimateScenarioIndex SET Comments = ? WHERE SimulationFile = ? AND "
                                       "ScenarioFile = ?"),
                        {Variant(text), Variant(SimulationName), Variant(ListText)});
        },
        [&](const VbError& e) {
            ReadIndexRow();
            if (showStored)
                showStored(Box::Comments);
            TellNotStored(QStringLiteral("The change to the comments of the scenario ") + ListText, e);
        });
    BoxEditEnded(Box::Comments, stored);
    if (!stored)
        return Entry::NotStored;
    BasinWritten = true;
    Comments = text;
    return Entry::Stored;
}

void ScenarioForm::Done()
{
    // Done marks the data changed only when the scenario changed, but always sets a save pending.
    if (ScenarioChanged)
        MarkDataChanged();
    g::SavePending = true;
}

void ScenarioForm::Closed()
{
    // The grid and the boxes wrote their changes at once: Cancel and the close box keep them,
    // so they are the basin's unsaved changes as after Done, asked about before another basin
    // replaces the working copy.
    if (ScenarioChanged)
        MarkDataChanged();
    // After Cancel or the close box, a save is pending only when the basin was written.
    if (BasinWritten)
        g::SavePending = true;
}

}  // namespace dv::climate
