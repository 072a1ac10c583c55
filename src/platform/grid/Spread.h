// The spreadsheet grid control: a table view over a GridModel, with the properties and
// Action codes the program drives it by. Rows and columns count from 1 (row 0 and column 0
// are the headers). The program sets Row, Col (and Row2, Col2 for a block) and then reads or
// writes Text and Value, or sets an Action:
//
//   0   make the cell Col, Row the active cell (the block selection is cleared)
//   2   select the block Col, Row to Col2, Row2 (Row = -1: whole columns)
//   3   clear the texts of the block Col, Row to Col2, Row2 (-1: the whole extent)
//   5   delete the row Row
//   7   insert an empty row before Row (MaxRows + 1 appends)
//   15  save the grid's data to its bound data source (the BoundSave hook)
//   18  load selection number MultiSelIndex into Col, Row, Col2, Row2 (-1 for whole
//       columns or rows)
//   22  copy the block (BlockMode) or the cell Col, Row to the clipboard
//   23  cut: copy, then clear those cells (locked and required cells keep their text)
//   24  paste the clipboard with its top left cell at Col, Row (clipped at the grid's last
//       shown row and column; locked cells and cells that refuse the text keep theirs;
//       PasteFellShort tells what was left out and refused)
//
// The clipboard holds tab-separated cells, rows ended by CR LF.
//
// The grid shows its own cells, or a GridModel the program keeps (SetGridModel): then the
// program writes that model and calls Refresh. Code writes never raise Change; typing,
// and the grid's own cut and paste, do.
#pragma once

#include "platform/grid/GridPrint.h"
#include "platform/ui/GridModel.h"

#include <QFontMetricsF>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <set>
#include <vector>

namespace dv {

class SpreadModel;

// What a paste could not put in. The rows and columns of the pasted block that reach past the
// grid's last shown row and column are left out; the cells that refuse their text keep theirs.
struct PasteShortfall {
    int rowsLeftOut = 0, rows = 0;  // of the block's rows, how many were left out
    int colsLeftOut = 0, cols = 0;  // of its columns
    // The cells refused, and the first of them in reading order: where, the value pasted
    // there and why it was refused.
    int refused = 0;
    int row = 0, col = 0;
    QString value, why;
};

// What a window says of a paste that fell short, in one message: the rows and columns left out,
// then the refused cells counted and the first one's pasted value (a long one shortened,
// QuotedValue) with why it was refused (why as the window words it).
QString PasteShortfallText(const PasteShortfall& s, const QString& why);

class Spread : public QTableView {
    Q_OBJECT
public:
    explicit Spread(QWidget* parent = nullptr);
    ~Spread() override;

    // The cells. Change MaxRows and MaxCols through SetMaxRows/SetMaxCols.
    const GridModel& Cells() const { return *cells_; }
    GridModel& Cells() { return *cells_; }
    int MaxRows() const { return cells_->MaxRows; }
    int MaxCols() const { return cells_->MaxCols; }
    void SetMaxRows(int rows);
    void SetMaxCols(int cols);

    // Shows the program's model instead of the grid's own (nullptr: back to its own). The
    // model must outlive its display here.
    void SetGridModel(GridModel* model);
    // Shows the model again after the program changed it: size, cells, formats, hidden rows
    // and columns, column widths and header visibility.
    void Refresh();

    // The cell or block the next read, write or Action works on.
    int Row = 0;
    int Col = 0;
    int Row2 = 0;
    int Col2 = 0;
    bool BlockMode = false;   // Actions 22, 23 work on the block Col, Row to Col2, Row2
    int MultiSelIndex = 0;    // which selection Action 18 loads
    bool DAutoSave = true;    // edits are saved to the bound source as they are made
    bool ChangeMade = false;  // set by edits and pastes; the window clears it

    QString Text() const { return cells_->text(Row, Col); }
    QString Value() const { return cells_->value(Row, Col); }
    void SetText(const QString& t);
    void SetValue(const QString& v);
    QString CellText(int row, int col) const { return cells_->text(row, col); }
    void SetCellText(int row, int col, const QString& t);
    void SetCellValue(int row, int col, const QString& v);
    void SetListItems(int col, const QStringList& items);

    // Formats of a block (see GridModel), shown at once.
    void SetCellType(const CellBlock& b, CellType t);
    void SetDecimals(const CellBlock& b, int decimals);
    void SetRange(const CellBlock& b, double min, double max);
    void SetItems(const CellBlock& b, const QStringList& items);
    void SetLock(const CellBlock& b, bool on);
    void SetForeColor(const CellBlock& b, int32_t colour);
    void SetBackColor(const CellBlock& b, int32_t colour);
    void SetAlign(const CellBlock& b, CellAlign a);
    void SetMaxLength(const CellBlock& b, int length);
    void SetDateMin(const CellBlock& b, const QDate& d);
    void SetDateMax(const CellBlock& b, const QDate& d);
    bool Lock(int row, int col) const { return cells_->locked(row, col); }
    // Shows formats the program set on Cells() directly.
    void FormatsChanged();

    // Layout. Widths in twips; in characters of the grid's font (the average character
    // width), as the data views keep them. Column 0 is the header column.
    int ColWidthTwips(int col) const;
    void SetColWidthTwips(int col, int twips);
    double ColWidth(int col) const;
    void SetColWidth(int col, double chars);
    // The characters the column's longest text needs (headers excluded).
    double MaxTextColWidth(int col) const;
    // The pixels column col needs so that no text of a shown row is cut and its header shows
    // whole: every word of it when the headers wrap their words, else its whole text. Column
    // 0 is the header column (its row numbers).
    int NeededColWidth(int col) const;
    // Sets column col to what it needs, and to least pixels at the least.
    void FitColWidth(int col, int least);
    // Columns that keep fitting their texts: whenever a text of such a column changes (typed,
    // pasted, cut, written by the program, shown anew by Refresh or by a change of formats),
    // the column grows to what it needs; it never narrows by itself. Turning it on fits the
    // column at once. A column the user drags keeps the dragged width and stops fitting.
    void SetFitsTexts(int col, bool on);
    bool FitsTexts(int col) const { return fitting_.count(col) > 0; }
    void SetRowHidden(int row, bool hidden);
    void SetColHidden(int col, bool hidden);
    void SetColHeadersShow(bool show);
    void SetRowHeadersShow(bool show);
    // First row and column in view.
    int TopRow() const;
    int LeftCol() const;
    void SetTopRow(int row);
    void SetLeftCol(int col);

    // The cell with the focus and whether a block (more than that one cell) is selected.
    int ActiveRow() const;
    int ActiveCol() const;
    void SetActiveCell(int col, int row);
    bool IsBlockSelected() const;
    // Stores what the open cell editor holds, as leaving the cell does: for a window that
    // closes, or asks about its changes, while the user is still typing in a cell. False when
    // the cell refused the text (EditRefused has said why); true when it took it, or when no
    // editor was open.
    bool commitOpenEditor();
    // Closes the open cell editor without storing what it holds: for a window that drops the
    // edits it is asked to leave.
    void dropOpenEditor();
    int SelectionCount() const;

    bool ReDraw() const { return updatesEnabled(); }
    void SetReDraw(bool on) { setUpdatesEnabled(on); }

    void Action(int code);

    // Pastes made between HoldRefusals(true) and HoldRefusals(false) tell their refused cells
    // as one paste, when the hold ends: a block pasted again and again down a selection. Its
    // columns past the grid's last are told once; rows past the last are not told, as the
    // selection it repeats down is filled.
    void HoldRefusals(bool on);

    // Writes the grid into the table it is bound to (Action 15).
    std::function<void()> BoundSave;

    // Sheet files (see GridModel); false on failure, the grid unchanged.
    bool SaveToFile(const QString& path) const { return cells_->SaveToFile(path); }
    bool LoadFromFile(const QString& path);

    // The key code a KeyDown passes for a Qt key (46 Delete, 13 Enter, 65.. letters...).
    static int KeyCodeOf(int qtKey);

    // The grid's print settings (job name, font, margins, header, footer...), which stay on
    // the grid from one print to the next; the print itself is in SpreadPrint.h.
    GridPrintSettings PrintSetup;

signals:
    // A cell (row 0: a column header; column 0: a row header) clicked by the user.
    void Click(int col, int row);
    void DblClick(int col, int row);
    void RightClick(int col, int row, const QPoint& globalPos);
    // The user changed the cell's text (typing, or the grid's cut and paste).
    void Change(int col, int row);
    // The cell refused what the user typed (a typed text it does not take has been beeped
    // at); why says why in the user's words. A paste tells its refusals by PasteFellShort.
    void EditRefused(int col, int row, const QString& why);
    // A paste (Action 24) left rows or columns out or refused cells, told once the cells taken
    // are in.
    void PasteFellShort(const PasteShortfall& shortfall);
    // The user moves the active cell; setting cancel keeps it where it was.
    void LeaveCell(int col, int row, int newCol, int newRow, bool& cancel);
    // A key pressed in the grid; setting keyCode to 0 swallows it. shift: 1 Shift, 2 Ctrl,
    // 4 Alt.
    void KeyDown(int& keyCode, int shift);
    // The user dragged the width of the columns col1 to col2.
    void ColWidthChange(int col1, int col2);
    // Focus gained or lost, not counting the grid's own cell editor, menus or a switch of
    // the active window.
    void GotFocus();
    void LostFocus();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    // A right click leaves the selection as it is, for the menu that works on it.
    void mousePressEvent(QMouseEvent* e) override;
    // The typed text of the cell editor is stored (and Change raised) inside this call.
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    friend class SpreadModel;
    void copyBlock(bool cut);
    void paste();
    struct Refusal {
        int row, col;
        QString value, why;
    };
    // Tells what a paste (or the pastes held) could not put in, and forgets it.
    void tellShortfall(PasteShortfall& shortfall, std::vector<Refusal>& refusals);
    // The last row and column the user sees: the grid's last, less the hidden ones after it.
    int lastShownRow() const;
    int lastShownCol() const;
    // The block an Action works on, whole columns or rows resolved to the grid's size.
    void blockBounds(int& r1, int& c1, int& r2, int& c2) const;
    void cellChanged(int row, int col);
    // Every change of a cell's text passes here: its column grows when it fits its texts and
    // the new text needs more room. Column 0 is the row-header column.
    void textChanged(int row, int col);
    // Every column that fits its texts grows to what it needs now.
    void growFittingColumns();
    void growTo(int col, int px);
    // The pixels the text of one cell needs (0 for none, a hidden row or a spread cell), with
    // the grid's font metrics and cellMargins.
    int cellNeed(int row, int col, const QFontMetricsF& fm, int margins) const;
    int cellMargins() const;
    void applyLayout();
    // The column header as high as its labels need at their sections' widths (the designed
    // height at the least).
    void fitHeaderHeight();
    void userEdited(int row, int col);
    double charWidth() const;

    GridModel own_;
    GridModel* cells_ = &own_;
    SpreadModel* model_;
    bool codeMove_ = false;    // the program, not the user, moves the active cell
    bool codeResize_ = false;  // the program sets a column width
    bool focusInside_ = false;
    bool userStep_ = false;  // storing the editor's text, leaving a cell or a double-click, for the user
    QPointer<QWidget> handedOver_;  // the editor whose text was stored when the user left its cell
    bool editRefused_ = false;      // the last typed text stored was refused
    std::set<int> fitting_;  // columns that fit their texts
    bool holdRefusals_ = false;
    std::vector<Refusal> heldRefusals_;
    PasteShortfall heldShortfall_;  // the columns the held pastes left out
};

}  // namespace dv
