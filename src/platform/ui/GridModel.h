// The cells of a spreadsheet grid without the widget: what the program reads and writes
// through Row, Col, Text and Value. The grid widget displays one of these (its own, or one
// the program keeps, such as the main window's zone grid); the engine, the import and their
// tests use it directly.
//
// Rows and columns count from 1; row 0 and column 0 are the headers. A list (combo) cell
// has items: its Value is the index of the chosen item as text ("0" for the first), its Text
// the item. Other cells hold their text, and Value is the same text, except a number cell,
// whose Text is shown with the cell's decimals and whose Value is the number as stored.
//
// Formats (cell type, decimals, range, list, lock, colours, alignment) are set on a Block: a
// cell, a whole column (row -1), a whole row (column -1) or the whole sheet (both -1). A
// cell's format is its own, else its row's, else its column's, else the sheet's, per
// property; setting a property on a column, row or sheet takes it back from the cells in
// it, so the latest setting holds as a user of the grid expects.
//
// Sheet files (.ss2, SaveToFile/LoadFromFile) are UTF-8 text, one record a line, fields
// separated by tabs; in texts a backslash escapes \\ \t \n \r:
//   DRAVIK-SHEET<TAB>1                        first line
//   size<TAB>rows<TAB>cols
//   headers<TAB>col|row<TAB>0|1               header row or column shown
//   width<TAB>col<TAB>twips
//   hiderow<TAB>row        hidecol<TAB>col
//   style<TAB>row<TAB>col<TAB>key<TAB>value   row/col -1 as in a Block; keys: type
//       (edit number integer list static date), decimals, min, max, items (tab-separated,
//       escaped), lock (0 1), fore, back (colour Longs), align (left right center),
//       maxlength, datemin, datemax (yyyy-MM-dd), required (0 1)
//   cell<TAB>row<TAB>col<TAB>text
// Unknown records are skipped, so a newer file still loads its known parts.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace dv {

enum class CellType { Edit, Number, Integer, List, Static, Date };
enum class CellAlign { Default, Left, Right, Center };

// Cells a format applies to: row1..row2 x col1..col2; row -1 for whole columns, column -1
// for whole rows.
struct CellBlock {
    int row1 = -1;
    int col1 = -1;
    int row2 = -1;
    int col2 = -1;
    static CellBlock Cell(int row, int col) { return {row, col, row, col}; }
    static CellBlock Column(int col) { return {-1, col, -1, col}; }
    static CellBlock Columns(int col1, int col2) { return {-1, col1, -1, col2}; }
    static CellBlock Row(int row) { return {row, -1, row, -1}; }
    static CellBlock Sheet() { return {}; }
};

// One level's format; an unset property falls through to the next level.
struct CellStyle {
    std::optional<CellType> type;
    std::optional<int> decimals;
    std::optional<double> min;
    std::optional<double> max;
    std::optional<QStringList> items;
    std::optional<bool> lock;
    std::optional<int32_t> foreColor;  // colour Longs
    std::optional<int32_t> backColor;
    std::optional<CellAlign> align;
    std::optional<int> maxLength;
    std::optional<QDate> dateMin;
    std::optional<QDate> dateMax;
    std::optional<bool> required;  // typing may not empty the cell
    bool operator==(const CellStyle&) const = default;
};

class GridModel {
public:
    int MaxRows = 0;
    int MaxCols = 0;
    int Row = 0;  // current cell, as the program sets it before reading Text or Value
    int Col = 0;

    // The current cell.
    QString Text() const { return text(Row, Col); }
    QString Value() const { return value(Row, Col); }
    void SetText(const QString& t) { setText(Row, Col, t); }
    void SetValue(const QString& v) { setValue(Row, Col, v); }

    QString text(int row, int col) const;
    QString value(int row, int col) const;
    // The text as written, before a number cell's decimals.
    QString rawText(int row, int col) const;
    // Code writes: no lock or range applies.
    void setText(int row, int col, const QString& t);
    // For a list cell, v is the item index as text (an index outside the list clears the
    // cell); for a date cell, 8 digits mmddyyyy are taken as that date; elsewhere the same
    // as setText.
    void setValue(int row, int col, const QString& v);

    // What a user's typing into a cell becomes: false when the cell refuses it (locked,
    // static, not a number, outside the range, not an item, not a date in the range, empty
    // in a required cell); otherwise *stored is the text to keep (numbers and dates
    // normalised). *why gets the reason of a refusal, in words for the user.
    bool acceptEdit(int row, int col, const QString& typed, QString* stored, QString* why = nullptr) const;
    // A check of the row that an entry the cell's own format took would make (cells of a row
    // that must agree, such as a period's first and last day): "" to accept, otherwise the
    // reason of the refusal, in words for the user. stored is the text the cell would keep.
    std::function<QString(const GridModel& grid, int row, int col, const QString& stored)> rowCheck;

    // A number as the cell keeps it: with the cell's decimals when it has them (a text cell
    // with a range and decimals keeps typing so), else in full.
    QString numberText(int row, int col, double v) const;

    // A column of list cells with these items.
    void setListItems(int col, const QStringList& items);
    QStringList listItems(int col) const;
    QStringList listItems(int row, int col) const;

    // ---- Formats ----
    void setCellType(const CellBlock& b, CellType t) { set(&CellStyle::type, b, t); }
    void setDecimals(const CellBlock& b, int d) { set(&CellStyle::decimals, b, d); }
    // On a text cell: typing must be a number in the range, and is kept as typed, or with
    // the cell's decimals when they are set.
    void setRange(const CellBlock& b, double min, double max);
    void setItems(const CellBlock& b, const QStringList& items);  // also makes them list cells
    void setLock(const CellBlock& b, bool on) { set(&CellStyle::lock, b, on); }
    void setForeColor(const CellBlock& b, int32_t c) { set(&CellStyle::foreColor, b, c); }
    void setBackColor(const CellBlock& b, int32_t c) { set(&CellStyle::backColor, b, c); }
    void setAlign(const CellBlock& b, CellAlign a) { set(&CellStyle::align, b, a); }
    void setMaxLength(const CellBlock& b, int n) { set(&CellStyle::maxLength, b, n); }
    void setDateMin(const CellBlock& b, const QDate& d) { set(&CellStyle::dateMin, b, d); }
    void setDateMax(const CellBlock& b, const QDate& d) { set(&CellStyle::dateMax, b, d); }
    void setRequired(const CellBlock& b, bool on) { set(&CellStyle::required, b, on); }
    bool required(int row, int col) const;

    // The format in force for a cell (headers have none).
    CellStyle styleAt(int row, int col) const;
    CellType cellType(int row, int col) const;
    bool locked(int row, int col) const;
    // Refuses typing: locked or static text.
    bool readOnly(int row, int col) const;

    // ---- Layout ----
    bool rowHidden(int row) const { return hiddenRows_.count(row) != 0; }
    void setRowHidden(int row, bool hidden);
    bool colHidden(int col) const { return hiddenCols_.count(col) != 0; }
    void setColHidden(int col, bool hidden);
    const std::set<int>& hiddenRows() const { return hiddenRows_; }
    const std::set<int>& hiddenCols() const { return hiddenCols_; }
    // Column widths in twips; 0 when the grid's default applies.
    int colWidthTwips(int col) const;
    void setColWidthTwips(int col, int twips);
    const std::map<int, int>& colWidths() const { return widths_; }
    // Whether the header row and the header column show; unset leaves the widget's own.
    std::optional<bool> ColHeadersShow;
    std::optional<bool> RowHeadersShow;

    // ---- Rows ----
    // Deletes a row (the rows below move up; MaxRows shrinks by one).
    void deleteRow(int row);
    // Inserts an empty row before row (MaxRows + 1 appends); MaxRows grows by one.
    void insertRow(int row);
    // Clears the texts of a block's data cells (rows and columns from 1); formats stay.
    void clearText(const CellBlock& b = CellBlock::Sheet());
    // Clears every text (headers too) and the hidden rows; formats and lists stay.
    void clear();

    // ---- Sheet files ----
    // Both return false on failure; a failed load leaves the grid as it was.
    bool SaveToFile(const QString& path) const;
    bool LoadFromFile(const QString& path);

private:
    template <class T>
    void set(std::optional<T> CellStyle::*field, const CellBlock& b, const T& v);
    template <class T>
    const T* find(std::optional<T> CellStyle::*field, int row, int col) const;
    bool hasStyles() const;

    std::map<std::pair<int, int>, QString> cells_;
    std::map<int, QStringList> lists_;  // a list column's items, kept apart from formats
    std::set<int> hiddenRows_;
    std::set<int> hiddenCols_;
    std::map<int, int> widths_;
    CellStyle sheetStyle_;
    std::map<int, CellStyle> rowStyles_;
    std::map<int, CellStyle> colStyles_;
    std::map<std::pair<int, int>, CellStyle> cellStyles_;
};

}  // namespace dv
