// The basin panel: the order a new basin is defined in, the checks of its boxes, and the
// units and zone-count confirmations.
#include "main/MainPanel.h"

#include "common/Globals.h"
#include "common/NotStored.h"
#include "db/BasinDb.h"
#include "db/RunResults.h"
#include "db/Schema.h"
#include "platform/basic/Convert.h"
#include "platform/basic/Format.h"
#include "platform/basic/Text.h"
#include "platform/db/Database.h"
#include "platform/system/Screen.h"
#include "platform/ui/Ui.h"

#include <QScopeGuard>

namespace dv {

namespace {

// The inclusive range a numeric box accepts, and the text and title of the message box
// Text_LostFocus shows when a typed value falls outside it.
struct Limit {
    float min;
    float max;
    const char* message;
    const char* title;
};

// The range of box 1, 2, 3 or 5; box 2's maximum follows the units (metres or feet).
Limit limitOf(int index)
{
    // Box 1 takes 1 to 16 zones. Box 2 is the elevation, box 3 the latitude, and the default case
    // serves box 5, the longitude. Only numeric boxes reach this switch.
    switch (index) {
    case 1:
        return {1, 16, "Number of zones must be between 1 and 16", "Invalid zone specification"};
    case 2:
        // Only UnitSystem 0 gets the metre maximum. Any other value, including -1 while no units
        // are stored, gets the foot maximum of 29035.
        return {0, g::UnitSystem == 0 ? 8849.0f : 29035.0f, "Basin elevation out of range!",
                "Unreasonable basin elevation"};
    case 3:
        return {-90, 90, "Latitude must be between 90\u00B0 North and 90\u00B0 South (-90\u00B0)",
                "Latitude out of range"};
    default:
        return {-180, 180, "Longitude must be between 180\u00B0 East and 180\u00B0 West (-180\u00B0)",
                "Longitude out of range"};
    }
}

// Boxes 0 (name) and 4 (description) are free text. Every other box is checked as a number.
bool numericBox(int index) { return index == 1 || index == 2 || index == 3 || index == 5; }

// The name of a box in the user's words.
QString boxName(int index)
{
    // The default case names box 5, so BoxRefusalText and the status texts read "The longitude"
    // for it.
    switch (index) {
    case 0: return QStringLiteral("The basin name");
    case 1: return QStringLiteral("The number of zones");
    case 2: return QStringLiteral("The reference elevation");
    case 3: return QStringLiteral("The latitude");
    case 4: return QStringLiteral("The description");
    default: return QStringLiteral("The longitude");
    }
}

// The values of the panel that go into the working copy at once, as the box that says one was
// not stored names them.
QString zoneCountName(int zones) { return QStringLiteral("The number of zones, %1,").arg(zones); }
QString unitsName(const QString& units) { return QStringLiteral("The choice of units, %1,").arg(units); }

}  // namespace

// Boxes 3 and 5 take a signed decimal and the others a whole number. For example,
// BoxRefusalText(1) gives "The number of zones takes digits only (a whole number, not negative)".
QString BoxRefusalText(int index)
{
    return index == 3 || index == 5
               ? boxName(index) + QStringLiteral(" takes digits, one decimal point and a leading negative sign")
               : boxName(index) + QStringLiteral(" takes digits only (a whole number, not negative)");
}

namespace {

// The metric text "(m) " is padded to four characters like "(ft)", so zone grid headers keep their
// width. RefElevationCaption strips the pad.
QString elevationUnit(bool english) { return english ? QStringLiteral("(ft)") : QStringLiteral("(m) "); }
QString areaUnit(bool english) { return english ? QStringLiteral("mi") : QStringLiteral("km"); }

}  // namespace

// Keeps the first 20 characters of the caption, drops the rest, and appends the unit without its
// pad, then a colon.
QString RefElevationCaption(const QString& current, bool english)
{
    return current.left(20) + elevationUnit(english).remove(QLatin1Char(' ')) + QLatin1Char(':');
}

// Replaces only the two characters at positions 12 and 13 with "mi" or "km" and keeps everything
// around them.
QString BasinAreaCaption(const QString& current, bool english)
{
    return current.left(12) + areaUnit(english) + current.mid(14);
}

// The same two-character swap as BasinAreaCaption, but at positions 11 and 12 of the zone grid's
// area header.
QString ZoneAreaHeader(const QString& current, bool english)
{
    return current.left(11) + areaUnit(english) + current.mid(13);
}

// Everything after keep characters is replaced by the padded unit. Combo1_Click keeps 27
// characters for column 3 and 25 for columns 5, 7, 9 and 11.
QString ZoneElevationHeader(const QString& current, int keep, bool english)
{
    return current.left(keep) + elevationUnit(english);
}

// QuickHelp mode is recognised by the mouse pointer showing the arrow with a question mark.
bool MainPanel::quickHelpOn() const { return Screen::MousePointer() == mp::ArrowQuestion; }

// Every edit path in this file marks a change through here, so the data-changed mark and
// SavePending are always set together.
void MainPanel::markChanged()
{
    MarkDataChanged();
    g::SavePending = true;
}

// Gives -1 when no unit is chosen, and also when the text is not in UnitsList (indexOf's -1).
int MainPanel::UnitsIndex() const
{
    return s_.UnitsText.isEmpty() ? -1 : static_cast<int>(s_.UnitsList.indexOf(s_.UnitsText));
}

// ---------------------------------------------------------------------------------------
// Boxes

bool MainPanel::Text_KeyPress(int index, QChar key)
{
    // Enter moves along the defining order and is itself discarded. Name leads to units if
    // enabled, else zones if enabled, else elevation; then zones, elevation, latitude, longitude,
    // description, zone grid.
    if (key == QLatin1Char('\r')) {
        // Enter moves on along the defining order.
        PanelControl next = PanelControl::Text2;
        switch (index) {
        case 0:
            next = s_.UnitsEnabled ? PanelControl::Combo1
                   : s_.ZonesBoxEnabled ? PanelControl::Text1
                                        : PanelControl::Text2;
            break;
        case 1: next = PanelControl::Text2; break;
        case 2: next = PanelControl::Text3; break;
        case 3: next = PanelControl::Text5; break;
        case 4: next = PanelControl::ZoneGrid; break;
        case 5: next = PanelControl::Text4; break;
        default: return false;
        }
        v_.SetFocus(next);
        return false;
    }
    // Backspace, and every key in the name and description boxes, pass unchecked. Their length is
    // enforced in Text_Change.
    if (key == QLatin1Char('\b') || !numericBox(index))
        return true;
    const QString& text = s_.Text[index];
    const bool signed_ = index == 3 || index == 5;
    // A second "-" is refused here, but the caret position is not known. A "-" that does not end
    // up first is removed in Text_Change.
    if (key == QLatin1Char('-')) {
        if (!signed_) {
            v_.Beep();
            v_.ShowStatus(boxName(index) + QStringLiteral(" cannot be negative: \"-\" is not taken"));
            return false;
        }
        if (text.contains(QLatin1Char('-'))) {
            v_.ShowStatus(boxName(index) + QStringLiteral(" takes one negative sign, as its first character"));
            return false;
        }
        return true;
    }
    if (key == QLatin1Char('.')) {
        if (!signed_) {
            v_.ShowStatus(boxName(index) + QStringLiteral(" is a whole number: \".\" is not taken"));
            return false;
        }
        if (text.contains(QLatin1Char('.'))) {
            v_.Beep();
            v_.ShowStatus(boxName(index) + QStringLiteral(" takes one decimal point"));
            return false;
        }
        return true;
    }
    if (key >= QLatin1Char('0') && key <= QLatin1Char('9'))
        return true;
    // The refusal repeats BoxRefusalText with its first letter lowered. For example, "x" in box 2
    // shows "\"x\" is not taken: the reference elevation takes digits only (a whole number, not
    // negative)".
    v_.ShowStatus(QStringLiteral("\"") + key + QStringLiteral("\" is not taken: ") + BoxRefusalText(index).at(0).toLower() +
                  BoxRefusalText(index).mid(1));
    return false;
}

void MainPanel::Text_Change(int index)
{
    QString& text = s_.Text[index];
    // The name holds at most 50 characters and the description 255. For numeric boxes max is 0,
    // meaning no length limit.
    const int max = index == 0 ? 50 : index == 4 ? 255 : 0;
    if (max > 0 && text.size() > max) {
        text.truncate(max);
        v_.Beep();
        v_.ShowStatus(boxName(index) + QStringLiteral(" holds at most %1 characters: the rest is cut off").arg(max));
        v_.Refresh();
    }
    if (index == 3 || index == 5) {
        // Only a first "-" at position 1 or later triggers this, so "-1-2" passes unchanged.
        // "12-3" loses every "-" and becomes "123".
        if (text.indexOf(QLatin1Char('-')) >= 1) {
            const QString what = index == 3 ? QStringLiteral("latitude") : QStringLiteral("longitude");
            MsgBox(QStringLiteral("If needed, negative sign must be the leftmost character of ") + what,
                   mb::Critical, QStringLiteral("Invalid character"));
            text.remove(QLatin1Char('-'));
            v_.ShowStatus(QStringLiteral("If needed, negative sign must be the leftmost character of ") + what +
                          QStringLiteral(": every \"-\" is removed"));
            v_.Refresh();
            v_.SetFocus(TextBox(index));
        }
    }
    // The marks as they were before the zone count was typed: a count the working copy does
    // not take changed nothing.
    if (index == 1 && !marksBeforeZones_)
        marksBeforeZones_ = Marks{g::SavePending, g::ChangedSinceRun};
    // Any change, even one just cut off above, invalidates the run results and marks the basin
    // changed.
    g::ResultsValid = false;
    markChanged();
}

void MainPanel::Text_LostFocus(int index)
{
    // A message box of this handler must not start it again.
    if (inLostFocus_)
        return;
    inLostFocus_ = true;
    const auto release = qScopeGuard([this] { inLostFocus_ = false; });
    // The marks taken when the count was typed serve this leaving of the box only: a count
    // refused or left empty is no change the next one could undo.
    const auto forgetMarks = qScopeGuard([this, index] {
        if (index == 1)
            marksBeforeZones_.reset();
    });

    QString& text = s_.Text[index];
    if (index == 0) {
        // An empty name is replaced by schema::NoBasinName, not left empty. A non-empty name is
        // taken without marking a change here.
        if (text.isEmpty()) {
            MsgBox(QStringLiteral("A basin name is required!"), mb::Critical);
            text = schema::NoBasinName;
            v_.ShowStatus(QStringLiteral("A basin name is required: the name is ") + text + QStringLiteral(" until one is typed"));
            v_.Refresh();
        }
        return;
    }
    if (!numericBox(index))
        return;
    // A numeric box left empty is neither checked nor marked as changed.
    if (Trim(text).isEmpty())
        return;
    const float value = static_cast<float>(Val(text));
    const Limit limit = limitOf(index);
    // For example, latitude "95" exceeds 90. The box is flashed in CheckBackColor while the modal
    // message is open, then turned white again, cleared and given the focus back.
    if (value < limit.min || value > limit.max) {
        v_.ShowStatus(QString::fromUtf8(limit.message) + QStringLiteral(": ") + Trim(text) +
                      QStringLiteral(" is not taken"));
        v_.SetBackColor(TextBox(index), CheckBackColor);
        MsgBox(QString::fromUtf8(limit.message), mb::Critical, QString::fromUtf8(limit.title));
        v_.SetBackColor(TextBox(index), WhiteBackColor);
        text.clear();
        v_.Refresh();
        v_.SetFocus(TextBox(index));
        return;
    }
    // Elevation, latitude and longitude only mark the change. Box 1 continues to confirmZones,
    // with the value truncated to an int.
    if (index != 1) {
        markChanged();
        return;
    }
    confirmZones(static_cast<int>(value));
}

void MainPanel::confirmZones(int zones)
{
    // The count waits for the units to be stored. Without them the typed count is cleared and the
    // focus goes to the list.
    if (s_.UnitsText.isEmpty()) {
        s_.Text[1].clear();
        v_.Refresh();
        MsgBox(QStringLiteral("Select the numeric units that will be used in this basin before continuing"),
               mb::Critical, QStringLiteral("Numeric units are undefined"));
        v_.ShowStatus(QStringLiteral("The number of zones waits for the units: select the numeric units first"));
        v_.SetFocus(PanelControl::Combo1);
        return;
    }
    const int answer = MsgBox(QStringLiteral("Once the number of zones is defined for a basin ") +
                                  QStringLiteral("it cannot be changed.  Are you sure about your zone definition?"),
                              mb::YesNoCancel, QStringLiteral("Zone definition"));
    // No and Cancel both clear the count, and the panel is still marked changed.
    if (answer != mb::Yes) {
        s_.Text[1].clear();
        v_.Refresh();
        v_.SetFocus(PanelControl::Text1);
        markChanged();
        return;
    }

    // The zone rows, the count and the zones' long-term averages rows go into the working copy
    // together, before the panel shows them: a write the working copy does not take leaves the
    // basin and the panel as they were, the count still to be given.
    const int16_t zonesBefore = g::NumZones;
    bool averages = false;
    // begun is cleared just before CommitTrans, so a commit that throws is not followed by a
    // Rollback.
    bool begun = false;
    try {
        db::Database d = db::Database::Open(g::WorkDB);
        averages = d.TableExists(schema::BasinAverages);
        db::BeginTrans();
        begun = true;
        // A row a save wrote while no count was given (the grid's first row) is the grid's:
        // the grid is written again whole when the basin is saved.
        d.Execute(QStringLiteral("DELETE FROM ZoneDescription"));
        // Writes ZoneId as the text of each number, "1" up to the count. Old rows were deleted
        // first, so each zone is listed once.
        for (int z = 1; z <= zones; ++z)
            d.Execute(QStringLiteral("INSERT INTO ZoneDescription (ZoneId) VALUES (?)"),
                      {Variant(QString::number(z))});
        d.Execute(QStringLiteral("UPDATE BasinDescription SET Zones = ?"), {Variant(int16_t(zones))});
        g::NumZones = static_cast<int16_t>(zones);
        if (averages)
            Add_BasinAverages(d);
        begun = false;
        db::CommitTrans();
    } catch (const VbError& e) {
        g::NumZones = zonesBefore;
        if (begun) {
            try {
                db::Rollback();
            } catch (const VbError&) {
                // the failure told below is the first one
            }
        }
        // Restores SavePending and ChangedSinceRun to their state before the count was typed,
        // since Text_Change set both for a count that was not stored.
        if (marksBeforeZones_) {
            g::SavePending = marksBeforeZones_->savePending;
            g::ChangedSinceRun = marksBeforeZones_->changedSinceRun;
        }
        s_.Text[1].clear();
        v_.Refresh();
        TellNotStored(zoneCountName(zones), e);
        v_.ShowStatus(QStringLiteral("The number of zones was not stored: the basin has no zones yet"));
        v_.SetFocus(PanelControl::Text1);
        return;
    }
    // Only after the commit does the panel change. Rows 1 to the count are shown, an empty zone
    // cell gets its number, and the zones box gives way to its label.
    g::NumZones = static_cast<int16_t>(zones);
    s_.lblZones = s_.Text[1];
    GridModel& grid = s_.ZoneGrid;
    for (int z = 1; z <= zones; ++z) {
        if (grid.text(z, 1).isEmpty())
            grid.setText(z, 1, QString::number(z));
        grid.setRowHidden(z, false);
    }
    s_.ZonesBoxEnabled = false;
    s_.lblZonesEnabled = true;
    v_.Refresh();
    // A basin without a long-term averages table gets one built after the commit, outside the
    // transaction.
    if (!averages)
        Populate_BasinAverages(g::WorkDB);  // its missing table is the caller's error, as it was
    // The modal populate window comes first. Data > Variables and Tools are enabled only after it
    // closes.
    v_.OpenPopulate();
    v_.SetEnabled(PanelItem::DataVariables, true);
    v_.SetEnabled(PanelItem::Tools, true);
    markChanged();
}

// ---------------------------------------------------------------------------------------
// Units

void MainPanel::Combo1_Click()
{
    // Only the exact text "English" selects feet and miles. Any other unit text gets metres and
    // kilometres.
    const bool english = s_.UnitsText == QLatin1String("English");
    v_.SetCaption(PanelCaption::RefElevation, RefElevationCaption(v_.Caption(PanelCaption::RefElevation), english));
    v_.SetCaption(PanelCaption::BasinArea, BasinAreaCaption(v_.Caption(PanelCaption::BasinArea), english));
    GridModel& grid = s_.ZoneGrid;
    grid.setText(0, 2, ZoneAreaHeader(grid.text(0, 2), english));
    grid.setText(0, 3, ZoneElevationHeader(grid.text(0, 3), 27, english));
    for (int c : {5, 7, 9, 11})
        grid.setText(0, c, ZoneElevationHeader(grid.text(0, c), 25, english));
    // lblUnits' Change: the list's unit becomes the basin's.
    if (s_.lblUnits != s_.UnitsText) {
        s_.lblUnits = s_.UnitsText;
        if (UnitsIndex() >= 0)
            g::UnitSystem = static_cast<int16_t>(UnitsIndex());
    }
    v_.Refresh();
}

void MainPanel::Combo1_KeyPress(QChar key)
{
    if (key != QLatin1Char('\r')) {
        v_.ShowStatus(QStringLiteral("The units are chosen from the list, with the mouse or the arrow keys"));
        return;
    }
    if (!s_.UnitsText.isEmpty()) {
        v_.SetFocus(PanelControl::Text2);
        return;
    }
    v_.SetBackColor(PanelControl::Combo1, CheckBackColor);
    MsgBox(QStringLiteral("Please select a 'Units of Measurement' before continuing"), mb::Critical,
           QStringLiteral("No 'Units of Measurement' selected"));
    v_.ShowStatus(QStringLiteral("Please select a 'Units of Measurement' before continuing"));
    v_.SetBackColor(PanelControl::Combo1, WhiteBackColor);
}

void MainPanel::Combo1_LostFocus()
{
    // Skipped when no unit is chosen, when the units are already fixed (the list disabled), or on
    // re-entry from a message box.
    if (s_.UnitsText.isEmpty() || !s_.UnitsEnabled || inLostFocus_)
        return;
    inLostFocus_ = true;
    const auto release = qScopeGuard([this] { inLostFocus_ = false; });

    const int answer =
        MsgBox(QStringLiteral("All further data used in this basin must be expressed using these units.  Continue?"),
               mb::YesNo, QStringLiteral("Are you sure you want to use these units?"));
    // UnitsText is checked again because it may have been emptied while the modal question was
    // open.
    if (answer != mb::Yes || s_.UnitsText.isEmpty()) {
        s_.UnitsText.clear();
        v_.Refresh();
        return;
    }
    const int units = UnitsIndex();
    try {
        db::Database d = db::Database::Open(g::WorkDB);
        // The unit is stored as its position in UnitsList, the same number kept in g::UnitSystem.
        d.Execute(QStringLiteral("UPDATE BasinDescription SET Units = ?"), {Variant(int16_t(units))});
        d.Close();
    } catch (const VbError& e) {
        // The working copy holds no units yet: the list offers them again, none chosen.
        const QString chosen = s_.UnitsText;
        s_.UnitsText.clear();
        s_.lblUnits.clear();
        g::UnitSystem = -1;
        v_.Refresh();
        TellNotStored(unitsName(chosen), e);
        v_.ShowStatus(QStringLiteral("The units were not stored: choose them again"));
        v_.SetFocus(PanelControl::Combo1);
        return;
    }
    g::UnitSystem = static_cast<int16_t>(units);
    s_.lblUnits = s_.UnitsText;
    // The units are stored: a warning about them (not stored, none chosen) is no longer true.
    v_.ShowStatus(QString());
    // Once stored, the units are fixed. The list is disabled and the zones box opened, the next
    // step of the defining order.
    s_.UnitsEnabled = false;
    s_.lblZonesEnabled = false;
    s_.ZonesBoxEnabled = true;
    v_.Refresh();
    v_.SetFocus(PanelControl::Text1);
}

// ---------------------------------------------------------------------------------------
// Zone grid

void MainPanel::ShowBasinArea()
{
    GridModel& grid = s_.ZoneGrid;
    double total = 0;
    bool any = false;
    // Sums column 2 of rows 1 up to the total row, skipping hidden rows that are empty. For
    // example, 12.5 and 7.25 show "19.75". With no counted row the total is emptied and
    // lblBasinArea keeps its last value.
    for (int r = 1; r < MainState::TotalAreaRow; ++r) {
        if (grid.rowHidden(r) && grid.text(r, 2).isEmpty())
            continue;
        any = true;
        total += Val(grid.text(r, 2));
    }
    grid.setText(MainState::TotalAreaRow, 2, any ? Format(Variant(total), QStringLiteral("0.00")) : QString());
    if (!grid.text(MainState::TotalAreaRow, 2).isEmpty())
        s_.lblBasinArea = grid.text(MainState::TotalAreaRow, 2);
    UpdateRunMenu();
}

void MainPanel::UpdateRunMenu()
{
    const QString& area = s_.lblBasinArea;
    // The Run menu is disabled while the area label is empty or shows "--".
    v_.SetEnabled(PanelItem::RunMenu, !area.isEmpty() && area != QLatin1String("--"));
}

void MainPanel::Zone_LeaveCell(int col, int row)
{
    // A block action handles its cells itself, so per-cell handling is skipped while it runs.
    if (InBlockAction)
        return;
    GridModel& grid = s_.ZoneGrid;
    // An emptied cell holds 0, shown in its column's format.
    if (row >= 1 && row < MainState::TotalAreaRow && grid.text(row, col).isEmpty())
        grid.setText(row, col, grid.numberText(row, col, 0));
    if (col == 2)
        ShowBasinArea();
    v_.Refresh();
}

void MainPanel::Zone_LostFocus(int activeCol, int activeRow)
{
    GridModel& grid = s_.ZoneGrid;
    // Column 0 is excluded here, unlike in Zone_LeaveCell.
    if (activeRow >= 1 && activeRow < MainState::TotalAreaRow && activeCol >= 1 &&
        grid.text(activeRow, activeCol).isEmpty()) {
        grid.setText(activeRow, activeCol, grid.numberText(activeRow, activeCol, 0));
        if (activeCol == 2)
            ShowBasinArea();
        v_.Refresh();
    }
}

void MainPanel::Zone_Delete(int row1, int col1, int row2, int col2)
{
    GridModel& grid = s_.ZoneGrid;
    // The block is clipped to data rows and to columns 2 to MaxCols, so zone numbers, headers and
    // the total row are never zeroed. For example, rows 0 to 5 and columns 1 to 3 zero rows 1 to
    // 5, columns 2 to 3.
    for (int r = std::max(row1, 1); r <= std::min(row2, MainState::TotalAreaRow - 1); ++r)
        for (int c = std::max(col1, 2); c <= std::min(col2, grid.MaxCols); ++c)
            grid.setText(r, c, grid.numberText(r, c, 0));
    markChanged();
    // The total is recomputed only when the block covers the area column, column 2.
    if (col1 <= 2 && col2 >= 2)
        ShowBasinArea();
    v_.Refresh();
}

}  // namespace dv
