// The data views without their window: the request the Data menu fills, the rows of one zone
// loaded into a grid model and written back cell by cell, the grid's formats per view, the
// mass edit of a column, and the check and top-up of missing days.
//
// The views read and write the working database (g::WorkDB). Dates go into SQL as serials
// (the stored form); a user-named table only through QuoteName.
#pragma once

#include "common/MainState.h"
#include "platform/basic/Variant.h"
#include "platform/db/Database.h"
#include "platform/ui/GridModel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

struct sqlite3;

namespace dv {

// Column widths the data views keep for the program run, per view layout (0 to 3) and grid
// column (0 to 57), in the grid's character units; 0 until a width is chosen.
inline std::array<std::array<float, 58>, 4> GridColWidths{};
// The widths of GridColWidths the user dragged; the others are the program's and grow to fit
// wider texts when a view is set up again.
inline std::array<std::array<bool, 58>, 4> GridColWidthsDragged{};

// The rows of one zone of the view g::DataSql describes, as the grid shows them.
class DataViewRows {
public:
    // Loads zone's rows into grid: row 0 the field names, column 1 the dates, the other
    // columns the fields after Date; MaxRows and MaxCols become the query's. The query is
    // g::DataSql + the zone as Str writes it (" 2") + g::SqlOrderBy. Throws VbError.
    void Load(db::Database& d, int zone, GridModel& grid);
    int Zone() const { return zone_; }
    // The field shown in grid column col (1 is Date).
    QString Field(int col) const;
    // The stored date of grid row row.
    Date RowDate(int row) const { return dates_.at(static_cast<size_t>(row - 1)); }
    int RowCount() const { return static_cast<int>(dates_.size()); }
    // Writes the text of a data cell into g::DataTable's row of this zone and the row's date:
    // an empty cell as Null. Throws VbError.
    void WriteCell(db::Database& d, const GridModel& grid, int row, int col) const;

private:
    int zone_ = 0;
    QStringList fields_;
    std::vector<Date> dates_;
};

// What a data view wrote, to take back on its Cancel. The view's edits are stored as they are
// made, so that what other windows accept while the view is open stays theirs: Cancel puts
// back only the values the view changed, and only where the value stored is still the one
// the view wrote (a value another window wrote since is that window's, and stays).
//
// Each write is noted row by row, by the table's own row (its rowid: a day held twice is two
// rows; in a table without rowids, which another program may have made, its primary key), with the value it replaced and the value it left, both exactly as SQLite stores them
// (an integer, a real, a text, a blob or Null, never converted), and is taken back in reverse
// order. A table dropped since (made again under its name or not) holds none of the view's
// values and receives none.
class DataViewUndo {
public:
    // A value the view changed that could not be put back, and why.
    struct NotPutBack {
        QString table, field;
        int zone = 0;
        Date day;
        QString reason;
    };
    struct Outcome {
        int putBack = 0;  // how many values (a row's field) were put back
        std::vector<NotPutBack> failed;
    };

    DataViewUndo() = default;
    DataViewUndo(const DataViewUndo&) = delete;
    DataViewUndo& operator=(const DataViewUndo&) = delete;
    ~DataViewUndo() { Clear(); }

    // Runs `write` (which changes `field` of `table` for zone's days first..last) and notes the
    // values before and after it, also when it fails part way (the rows it wrote before the
    // failure are the view's too). Rethrows what `write` threw.
    void Record(db::Database& d, const QString& table, const QString& field, int zone, Date first, Date last,
                const std::function<void()>& write);
    // Puts back every value the view changed that is still as the view left it, last written
    // first. A value that cannot be put back is named in the outcome and the others are put
    // back all the same. The log keeps the values not put back (each with the view's earlier
    // writes of it), so that another Undo, once the cause is gone, puts them back too; it is
    // empty afterwards when every value was put back.
    Outcome Undo(db::Database& d);
    // The view's edits are kept: nothing to take back.
    void Clear();
    bool Empty() const { return writes_.empty(); }

    // The message of a Cancel that could not put back every value: each value by its zone,
    // day and field, with the reason.
    static QString FailureText(const std::vector<NotPutBack>& failed);

    // A value exactly as stored: its storage class and its content.
    struct Stored {
        enum class Kind { Null, Integer, Real, Text, Blob } kind = Kind::Null;
        qint64 integer = 0;
        double real = 0;
        QByteArray bytes;  // a text (UTF-8) or a blob
        bool operator==(const Stored& o) const;
        // An order of stored values, for keeping rows by their key.
        bool operator<(const Stored& o) const;
    };
    // A row by the table's own key: its rowid, or the values of its primary key as stored.
    using RowKey = std::vector<Stored>;

private:
    struct Write {
        QString table, field;
        QString watch;           // the mark of the table the view wrote to (see watch())
        RowKey row;
        Stored zone, date;       // the row's key as stored, to tell the row is still that day's
        int zoneNumber = 0;
        Date day;
        Stored before, after;
    };
    // A mark on the table as it is now, which SQLite drops with the table: the table is the one
    // the view wrote to while its mark is there. Made on the first write to the table.
    QString watch(db::Database& d, const QString& table);
    void dropWatches();

    std::vector<Write> writes_;           // first written first
    std::map<QString, QString> watches_;  // table (lower case) -> its mark
    std::vector<QString> marks_;          // every mark made, also one that went with a renamed table
    db::Database db_;                     // the database of the marks
};

// While it lives: whether SQLite rolled back a transaction that was open on d's connection
// when it was made. Some failures of a write (a journal the disk fails to write, a file size
// limit) end the whole transaction, and every write made in it before is undone with it.
class TransactionEndWatch {
public:
    explicit TransactionEndWatch(db::Database& d);
    ~TransactionEndWatch();
    TransactionEndWatch(const TransactionEndWatch&) = delete;
    TransactionEndWatch& operator=(const TransactionEndWatch&) = delete;
    // The writes made before in the transaction open when the watch began are undone.
    bool EarlierWritesUndone() const { return inTransaction_ && rolledBack_; }

private:
    sqlite3* handle_ = nullptr;
    bool inTransaction_ = false;
    bool rolledBack_ = false;
};

// The data-view SELECT of a zone, as the window sends it.
QString DataViewQuery(int zone);

// The formats of a view's grid (cell types, decimals, ranges, alignment, colours, locks and
// the captions that change) for g::DataEntryMode, g::DataCellColor and g::DataReadOnly. The
// Date column is locked in every view: its dates are the rows' keys.
void FormatDataGrid(GridModel& grid);
// The locks alone, as QuickHelp mode puts them back: the data cells by g::DataReadOnly,
// the Date column always.
void LockDataGrid(GridModel& grid);

// ---- Mass edit ----
enum class MassEditResult { Done, ReadOnly, NotADataColumn, Refused, Cancelled, Failed };
// Adds the value the user gives to (op 0) or multiplies (op 1) by it every value of the
// selected column of the zone shown, from the date of row1 to that of row2, in g::DataTable.
// Asks with the Ui service; ReadOnly and NotADataColumn are left to the window (a beep).
// The values it changes are noted in `undo` when one is given. A statement refused is told
// ("Mass edit failed.") and Failed; a failure of the disk beneath the working copy (full, a file
// size limit, a write error) is thrown for the window to tell what was not stored.
MassEditResult MassEdit(int op, int col1, int col2, int row1, int row2, const DataViewRows& rows,
                        db::Database& d, DataViewUndo* undo = nullptr);

// ---- Missing days ----
// The daily rows of PhysicalData from first to last (whole days).
int CountDailyRows(db::Database& d, Date first, Date last);
// Adds the rows a table lacks for zones 1..g::NumZones and the days first..last, after the
// user agreed to it: daily rows of zeros (simulation empty), or the parameter rows of a
// simulation, copied from the nearest row of their zone. False, after a message, when the
// rows could not be written.
bool AddMissingRows(const QString& simulation, Date first, Date last);

// ---- The Data menu's views ----
// Fills the request for the daily-data views (index 0 period of record, 1 the current
// simulation's period) and checks the period's days, offering to add the missing ones.
// False when no view is to open (the user declined, or a step failed with its message).
bool PrepareVariablesView(int index, const MainState& main);
// Fills the request for the Parameters (5) and Results (7) views after their checks, adding
// a simulation's missing parameter rows over its period when the user agrees. False when no
// view is to open.
bool PrepareDataOptView(int index, MainState& main);
// The window title of the view last prepared.
QString DataWindowTitle();

}  // namespace dv
