// Climate scenarios of a simulation: the index ClimateScenarioIndex (one row per simulation
// and scenario: SimulationFile, ScenarioFile, WinterEndDate, CreationDate, Comments) and one
// table per scenario, named by the user (ScenarioCodes.h gives its fields and codes).
//
// ScenarioForm is the scenario window's logic without widgets: what the window shows, as
// plain state, and what each of its commands does to the working database. Every change is
// written at once; names reach SQL only as bound values or through QuoteName.
#pragma once

#include "common/MainState.h"
#include "platform/basic/Variant.h"
#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace dv::climate {

// The winter end date a new scenario gets: the day before the middle of the period, an
// exact half day going to the even day number.
Date DefaultWinterEnd(Date start, Date end);

// The Zones list: "A" alone for one zone, else "All", "A", "B", ... (code k = zone k).
QStringList ZoneListItems(int zones);

// Why a name typed for a new scenario cannot be one, before any table is made: empty when
// it may be tried. Refused: AUXILIARY and NONE (any case, blanks around), the program's own
// tables and SQLite's, and the characters no table name may hold.
struct NameRefusal {
    QString text;
    QString title;
    bool refused() const { return !title.isEmpty(); }
};
NameRefusal CheckScenarioName(const QString& name);

// One row of a scenario table, fields in table order; Null where the grid's cell is empty.
using ScenarioRow = std::array<Variant, 6>;
// The rows of a scenario table in stored order.
std::vector<ScenarioRow> LoadScenarioRows(db::Database& db, const QString& table);
// Rewrites the table from the grid's rows, in grid order, in one transaction: every row with
// at least one value becomes one row of the table.
void SaveScenarioRows(db::Database& db, const QString& table, const std::vector<ScenarioRow>& rows);

// Runs `write` as one change of the working copy: whole, or not at all when it throws. On an
// engine's failure `failed` gets the error once the change is undone, and the result is false;
// any other failure is undone as well and goes on to the caller.
bool WriteWhole(const std::function<void()>& write, const std::function<void(const VbError&)>& failed);

// What became of a value the user left in one of the window's boxes.
enum class Entry {
    Stored,     // in the working copy (or it held it already)
    Refused,    // not a value the box takes: a message said why, the box keeps the text
    NotStored,  // the working copy could not take it: a box said why, the stored value is shown again
};

class ScenarioForm {
public:
    explicit ScenarioForm(MainState& main);
    ~ScenarioForm();

    // Called whenever the grid must show another scenario table (already checked to exist).
    std::function<void(const QString& table)> bindGrid;
    // Called when the value left in a box was not stored, once the form holds the stored value
    // again (WinterEndText or Comments) and before the box that says why: the window shows it.
    enum class Box { WinterEnd, Comments };
    std::function<void(Box)> showStored;

    // Opening. False when the window must close at once: no scenario was made, or the index
    // row opening removes (a lone "None", a row whose table is gone) could not be removed (a
    // box said why).
    bool Load();
    // A scenario chosen in the list (also set by the commands). -1: none.
    void Choose(int index);
    void New();
    void Delete();
    // The winter end date box losing the focus. Refused: the focus goes back to the box.
    // NotStored: WinterEndText is the stored date again, for the box to show.
    Entry WinterEndLeft(const QString& text);
    // The comments box losing the focus. NotStored: Comments is the stored text again.
    Entry CommentsLeft(const QString& text);
    // Edits in the grid while the window is not filling it itself.
    void MarkChanged();
    // The user changed the text of a box (not while the window fills it). ScenarioChanged is
    // set; should the edit not be stored when the box is left, it goes back to what it was
    // before the edit.
    void BoxEdited(Box box);
    void Done();
    // The window goes (Done, Cancel or the close box). What it wrote stays in the working copy
    // however it goes: the basin is then changed and not saved.
    void Closed();

    // What the window shows.
    QString SimulationName;          // lblSimName at load
    QString Caption;
    QString SimStart, SimEnd;        // txtSimDate(0), (1): the period, mm/dd/yyyy
    QString ExistingCaption = QStringLiteral("Existing Scenarios:");
    QString ScenarioCaption = QStringLiteral("Climate Scenario: ");
    QStringList List;                // DBCombo1
    int ListIndex = -1;
    QString ListText;
    QString WinterEndText;           // MaskEdBox2
    QString Comments;                // txtComments
    QStringList ZoneList;
    bool ScenarioEnabled = true;     // list, Print, Delete, grid and the two boxes
    QString CurrentScenario;         // the table the grid shows
    bool ScenarioChanged = false;
    bool LoadingValues = false;
    // The window changed the working copy: an index row, a scenario table or its rows.
    bool BasinWritten = false;

private:
    // The end of a box's edit (the box left, its value stored or not).
    void BoxEditEnded(Box box, bool stored);
    // The simulation's scenarios are gone (New removed the placeholder): none is shown.
    void ShowNoScenario();
    bool ReadPeriod(Date& start, Date& end) const;
    // The winter end date and comments of the scenario chosen, as the index holds them.
    void ReadIndexRow();
    int IndexRowCount();
    // False when a row without its table could not be removed (a box said why).
    bool FillList();
    db::Params Key(const QString& scenario) const;

    MainState& main_;
    db::Database db_;
    // An edit of a box (by Box) not ended yet, and whether the window's edits had changed
    // anything before it.
    struct BoxEdit {
        bool open = false;
        bool changedBefore = false;
    };
    std::array<BoxEdit, 2> boxEdits_{};
};

}  // namespace dv::climate
