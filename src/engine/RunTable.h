// SimResults in memory: the run reads the table once, its passes work on these rows, and the
// table is written once at the end, with no database work inside the model's loops.
//
// A cell holds what SQLite stores (Null, a whole number, a real or a text). Reading a cell
// gives the value a recordset would give for the field's type, and setting one stores what a
// recordset update would store, so a run in memory leaves the table exactly as a run through
// recordsets would.
#pragma once

#include "platform/basic/Variant.h"
#include "platform/db/Database.h"

#include <QHash>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace dv::engine {

class RunTable {
public:
    enum Kind : uint8_t { Null, Integer, Real, Text };
    struct Cell {
        double num = 0;
        Kind kind = Null;
    };

    static constexpr int kFields = 57;  // the fields of SimResults
    static int FieldCount() { return kFields; }
    // The field's position in SimResults (names match without regard to case); -1 if none.
    static int Field(const QString& name);

    // The whole table in stored order. Throws VbError (3078 when there is no SimResults).
    static RunTable Load(db::Database& db);

    size_t rows() const { return rowid_.size(); }
    // The cell as a recordset reads it (a Single field gives a Single, a Date field a Date...).
    Variant Value(size_t row, int field) const;
    // Stores a value as a recordset update would: converted to the field's type (VbError when
    // it cannot be), Null for Null and Empty. Marks the row as changed.
    void Set(size_t row, int field, const Variant& v);
    // A cell as SQLite gives it (the set-up's copy), stored without conversion.
    void SetStored(size_t row, int field, const Cell& c, const QString& text = QString());
    // A new row at the end, all Null, with the next row id.
    size_t Append();

    // The rows of the period first..last (by their Date field), in the order of
    // "ORDER BY Zone, Date" (byDate false) or "ORDER BY Date, Zone" (true); rows that compare
    // equal keep their stored order.
    std::vector<size_t> Period(Date first, Date last, bool byDate) const;

    // Writes the changed rows back in one batch: every row of a table that is not in the
    // database yet (inserted), else the changed rows (updated). Throws VbError.
    void Store(db::Database& db);
    void MarkStored();           // the database holds every row as it stands
    void Reserve(size_t rows) { cells_.reserve(rows * kFields); rowid_.reserve(rows); changed_.reserve(rows); }
    bool Changed() const { return anyChanged_; }

private:
    const Cell& at(size_t row, int field) const { return cells_[row * kFields + size_t(field)]; }
    Cell& at(size_t row, int field) { return cells_[row * kFields + size_t(field)]; }
    Variant StoredValue(size_t row, int field) const;  // by storage, as SQLite gives it

    std::vector<Cell> cells_;
    std::vector<int64_t> rowid_;
    std::vector<uint8_t> changed_;
    std::array<bool, kFields> fieldChanged_{};
    QHash<size_t, QString> texts_;  // the texts of Text cells, by cell index
    bool inDatabase_ = false;       // the rows were read from (or written to) the table
    bool anyChanged_ = false;
};

// Whether the SimResults field of that name holds Single values.
bool IsSingleField(const QString& name);

// The rows a pass works on: within Run_Model the run's one copy of the table (read when the
// first pass needs it and written once when the run ends); for a pass called on its own a
// copy of its own, written back when the pass ends. Throws VbError when the table cannot be
// read.
class PassRows {
public:
    PassRows(bool byDate, Date first, Date last);  // the rows of the pass period first..last
    ~PassRows();
    PassRows(const PassRows&) = delete;
    PassRows& operator=(const PassRows&) = delete;

    size_t size() const { return index_.size(); }
    bool empty() const { return index_.empty(); }
    Variant Value(size_t i, int field) const { return table_->Value(index_[i], field); }
    // The row's day and zone (none when empty), and a number that may be missing.
    Date DateOf(size_t i) const { return Value(i, 1).toDate(); }
    std::optional<int> ZoneOf(size_t i) const
    {
        const Variant z = Value(i, 0);
        return z.isNull() ? std::nullopt : std::optional<int>(z.toInteger());
    }
    std::optional<float> Single(size_t i, int field) const
    {
        const Variant v = Value(i, field);
        return v.isNull() || v.isEmpty() ? std::nullopt : std::optional<float>(v.toSingle());
    }
    std::optional<double> Double(size_t i, int field) const
    {
        const Variant v = Value(i, field);
        return v.isNull() || v.isEmpty() ? std::nullopt : std::optional<double>(v.toDouble());
    }
    void Set(size_t i, int field, const Variant& v) { table_->Set(index_[i], field, v); }
    static int col(const char* name) { return RunTable::Field(QString::fromLatin1(name)); }

    // Stores a pass's own copy now (the destructor then has nothing to do); a failure is
    // said and gives false. Within a run it does nothing: the run stores its rows.
    bool Store();

private:
    RunTable* table_ = nullptr;
    std::unique_ptr<RunTable> own_;
    std::vector<size_t> index_;
};

// The set-up's rows, kept in memory for the run that follows: the run's first pass takes them
// instead of reading SimResults again, provided that nothing has written to the working
// database since the set-up wrote them (its change counter has not moved, and no transaction
// was open that could hold unwritten changes). Anything else reads the table.
void KeepForRun(RunTable&& rows);
void DropKeptRows();
// Rows not yet written, handed to the Run_Model that follows at once: it writes them.
void HandToRun(RunTable&& rows);
// Writes rows handed on when no run follows after all; false (after the message) on failure.
bool StoreHandedRows();
// Whether the working file is as it was when the rows were handed on (true when none were).
bool HandedRowsCurrent();

// Run_Model's scope: the passes it runs share one copy of SimResults, stored by Finish.
class RunInHand {
public:
    RunInHand();
    ~RunInHand();  // stores what Finish did not (when a pass's error passes to the caller)
    RunInHand(const RunInHand&) = delete;
    RunInHand& operator=(const RunInHand&) = delete;
    // Writes the run's rows; false (after the message) when they could not be stored.
    bool Finish();
};

}  // namespace dv::engine
