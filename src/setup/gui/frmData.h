// The data-view window frmData: one table of the working basin database (daily data, a
// simulation's parameters, the results of the last run, a climate-change view) in the grid,
// one zone at a time, as the data-view request in the globals describes it (common/Globals.h).
// Modeless. What the view writes is stored at once and noted: Done keeps it, Cancel or the
// close box put back the values the view changed (those still as the view left them; what
// other windows accepted meanwhile stays theirs, and what is typed in the main window's basin
// boxes and zone grid stays as typed). A value they cannot put back (a full disk) keeps the
// view open, showing what is stored, until a Cancel puts it back or Done keeps it. Other
// windows settle the view's edits through setup/DataViewSession.h.
//
// The grid is bound to the rows of the zone shown: every cell the user changes (typing, the
// Edit menu, the Delete key, the zero fill of emptied cells) is written at once to its row of
// g::DataTable, found by zone and date. The Date column is locked in every view.
#pragma once

#include "platform/forms/Form.h"
#include "setup/DataView.h"

#include <QPoint>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QToolButton;

namespace dv {

class RichTextBox;
class Spread;

// Formats the data-view grid for the request (cell types, locks, colours, captions) and sizes
// its managed columns from GridColWidths: a width the program chose grows to fit the texts,
// one the user dragged stays.
void Setup_Data_Grid(Spread& grid);

class frmData : public Form {
    Q_OBJECT
public:
    frmData();
    ~frmData() override;
    static constexpr int ContextID = 7;
    static inline const QString DesignCaption = QStringLiteral("Edit Variables");

    // The one data-view window of the program run.
    static frmData& Instance();

    // Opens the view on the request with this window title (the Data menu's Show_Data_Table):
    // zone 1 first; "Data table corrupt!" when the query cannot be read, the mismatch message
    // when it has no rows; read-only during climate-change steps 1 to 5.
    static void ShowDataTable(const QString& title);

    // ---- Controls (valid while loaded) ----
    QMenuBar* menuBar = nullptr;
    QMenu* mnuEdit = nullptr;
    std::array<QAction*, 10> mnuEditItm{};
    std::array<QAction*, 2> mnuEditItmAct{};
    Spread* grid = nullptr;  // "Spread"
    QGroupBox* Frame1 = nullptr;
    QLineEdit* Text1 = nullptr;
    std::array<QToolButton*, 2> UpDown1{};  // up, down
    std::array<QLabel*, 4> Label1{};
    std::array<QPushButton*, 4> Command1{};
    QToolButton* btnHelp = nullptr;
    RichTextBox* lblHelp = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanel1 = nullptr;

    // ---- Window state ----
    // The data-changed mark: a value of the view differs from the one stored when the view
    // opened (a value typed, pasted or filled and then put back is no change).
    bool DataChanged = false;
    static inline bool ScrollStyle = false;  // kept from one opening to the next
    std::array<QString, 67> QuickHelpText;
    int UpDownValue() const { return upDownValue_; }
    const DataViewRows& Rows() const { return rows_; }

    // ---- Handlers ----
    void Command1_Click(int index);  // 0 Done, 1 Cancel, 2 Print, 3 Help
    void Text1_Change();
    void UpDown1_Change(int value);
    void mnuEditItm_Click(int index);
    void mnuEditItmAct_Click(int index);  // 0 add, 1 multiply
    void btnHelp_Click();
    void Spread_Change(int col, int row);
    void Spread_Click(int col, int row);
    void Spread_KeyDown(int& keyCode, int shift);
    void Spread_LeaveCell(int col, int row, int newCol, int newRow, bool& cancel);
    void Spread_LostFocus();
    void Spread_RightClick(int col, int row, const QPoint& globalPos);
    void Spread_ColWidthChange(int col1, int col2);
    // Shows QuickHelp text n (0..66) in the pane.
    void ShowText(int n);

protected:
    // Clicks on the labels, pane, background, frame, zone box and status bar show their
    // QuickHelp texts, in or out of QuickHelp mode.
    bool eventFilter(QObject* watched, QEvent* e) override;
    void BuildControls(QDialog* window) override;
    void Form_Load() override;
    void Form_QueryUnload(bool& cancel, bool closing) override;
    void Form_Unload(bool& cancel) override;

private:
    void buildMenu(QDialog* w);
    // Done: with ask, the question about the results of the last run when anything changed.
    void done(bool ask);
    void showPane(const QString& text);
    // The labels, zone box, frame caption and QuickHelp texts of a view starting at zone 1.
    void startView();
    // Cancel: the values the view changed put back, the data-changed mark cleared, and the
    // view closed. With mayStay, a value that could not be put back keeps the view open, its
    // grid showing what is stored, for the user to make room and Cancel again: false then.
    bool cancelView(bool mayStay);
    // Cancel's steps before the view closes: false when the view stays (see cancelView).
    bool cancelSteps(bool mayStay);
    // Puts back the values the view wrote that are still as it left them; when a run completed
    // since the view's first write, its results are out of date. A value that could not be put
    // back is told; with mayStay it stays the view's, to take back by another Cancel (false),
    // else it stays changed and the basin is to be saved.
    bool takeBack(bool mayStay);
    // The results of the last run no longer belong to the data: out of date until the next run.
    void outdateLastRun();
    // Notes that the view writes a value now: how many runs had completed by its first write
    // and by its last.
    void noteWrite();
    // A run completed between the view's first write and its last: it read values the view
    // changed again after it.
    bool wroteAfterARun() const;
    void closeView();
    // Loads the zone's rows into the grid and formats it.
    void requery(int zone);
    // Runs a change by the grid's own code (clipboard, zero fill) and writes the cells it
    // changed to the database; a change that fails midway has the cells it changed written
    // too, and its failure passed on.
    // The cells it wrote and the cells it changed are counted in written and changed.
    void writeThrough(const std::function<void()>& change, int* written = nullptr, int* changed = nullptr);
    void writeCell(int row, int col);
    // Runs a write of the view. Where the working copy does not take it (a full disk, a file
    // size limit, a write error), the zone shown is read again, so that the grid shows what the
    // working copy holds, and the box says what was not stored and why; false then. `what`
    // names what was not stored; `stored(written, changed)` what of a block went in first.
    bool store(const std::function<void()>& write, const std::function<QString()>& what,
               const std::function<QString()>& partly = {});
    // After a write that failed: the zone shown as the working copy holds it, and the values
    // counted as changed as they are stored now (also in the other zones, where the failure
    // undid the transaction the view's earlier writes were in).
    void readAgain();
    // A gesture on a block of cells (Cut, Paste, Delete): the cells it changed written, and
    // where the working copy does not take them, the box names them after `gesture`.
    void blockGesture(const QString& gesture, const std::function<void()>& change);
    // The cell (row, column) of the zone shown as the box names it.
    QString cellWhat(int row, int col) const;
    // The cells a block gesture changed, as the box names them: `gesture` ("The paste into"),
    // the fields, the days and the zone.
    QString blockWhat(const QString& gesture, const GridModel& before) const;
    // The value of a cell as it is written to its row: none for an empty cell.
    static std::optional<double> cellValue(const GridModel& cells, int row, int col);
    // Counts the change of a cell of the zone shown from before to its present value, and sets
    // the data-changed mark from what differs now.
    void noteChange(int row, int col, std::optional<double> before);
    // After the grid was loaded: its values as the view shows them, before any change.
    void takeShown();
    // Back in front after a question about the view's changes was cancelled: the window
    // active, the grid with the keyboard focus.
    void comeBack();
    // Whether a value differs from the stored one, counting one still in a cell's open editor
    // (which is stored first).
    bool editsPending();
    // Ends the edit still open in a cell as Return does, before a gesture that changes cells:
    // false when the working copy did not take it (its box has said so); the gesture is then
    // not made.
    bool endOpenEdit();
    // Ends the grid's edit as losing the focus does, for Done and the close box: the open edit
    // as endOpenEdit, then the emptied cell the cursor is on becomes 0; false when the working
    // copy did not take either (its box has said so).
    bool leaveGrid();
    void zeroFillIfEmpty(int col, int row);
    bool quickHelp() const;
    int textBase() const;

    // The request the view was opened with. Other windows rewrite the shared request while
    // this one is open (a Data-menu view that is then declined, the populate mode of the
    // simulation definition): each handler puts the view's own back before it works.
    struct Request {
        QString sql, orderBy, table;
        int32_t mode = 0, columns = 0, color = 0;
        bool readOnly = false;
    } request_;
    void takeRequest();
    void useRequest() const;

    DataViewRows rows_;
    std::unique_ptr<db::Database> db_;
    int upDownValue_ = 1;
    int16_t savedPointer_ = 0;
    int32_t paneHeight_ = 0;
    int32_t paneWidth_ = 0;
    // The values the view wrote, for Cancel to take back; pending until Done or Cancel.
    DataViewUndo undo_;
    bool pending_ = false;
    // How many runs had completed when the view first wrote a value and when it last wrote
    // one: a run after its first write read the view's values.
    std::optional<int> runsAtFirstWrite_, runsAtLastWrite_;
    bool writing_ = false;   // writeThrough is writing: the Change handler leaves it
    // How many writes the working copy did not take, each told by its box: a button that ends
    // an edit whose write fails leaves the window open.
    int notStored_ = 0;
    // Cells (zone, row, column) that the user emptied: left empty, they become 0, and stay so
    // marked until that 0 is stored. A cell that was blank when loaded stays blank when the
    // cursor only passes over it.
    std::set<std::tuple<int, int, int>> emptied_;
    // Drops the marks of the zone shown whose cells show a value now.
    void keepEmptiedMarks();
    // The cells (zone, row, column) whose value differs from the stored one, with the stored
    // value; and the zone shown as it was last written, to tell what a change changed.
    std::map<std::tuple<int, int, int>, std::optional<double>> changed_;
    GridModel shown_;
    bool settled_ = false;   // Done or Cancel ran: the close box has nothing to roll back
    bool mainEditWasEnabled_ = true;  // the main window's Edit menu before the view opened
};

}  // namespace dv
