/*
 * Holds a spreadsheet grid's texts, formats, list items and layout, and turns what a user types
 * into the text a cell keeps. Cell texts live in a map keyed by row and column, and formats live
 * in four layers: cell, row, column and sheet. find walks those layers for one property at a time,
 * and text, value, acceptEdit, cellType and styleAt build on it. set writes one property over a
 * block and clears it from the narrower layers it covers. SaveToFile and LoadFromFile turn the
 * whole model into tab-separated lines and back; a load fills a fresh model and takes its place
 * only when every record parsed.
 */
#include "platform/ui/GridModel.h"

#include "platform/basic/Format.h"
#include "platform/basic/Variant.h"
#include "platform/ui/QuotedValue.h"

#include <QFile>
#include <QSaveFile>
#include <QStringConverter>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <type_traits>

namespace dv {

namespace {

// A number as the grid reads typing and stored texts: a point as the decimal separator.
std::optional<double> toNumber(const QString& t)
{
    bool ok = false;
    const double v = t.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// "mm/dd/yyyy" (one-digit month and day too), or the 8 digits mmddyyyy.
QDate toDate(const QString& t)
{
    const QString s = t.trimmed();
    // In the 8-digit form the first two digits are the month, the next two the day and the last
    // four the year. An impossible combination, such as month 13, gives an invalid QDate that
    // callers check with isValid.
    if (s.size() == 8 && std::all_of(s.begin(), s.end(), [](QChar ch) { return ch.isDigit(); }))
        return QDate(s.mid(4, 4).toInt(), s.left(2).toInt(), s.mid(2, 2).toInt());
    const QStringList parts = s.split('/');
    // A year of other than four digits is refused, so a two-digit year is never read as a year in
    // the first century.
    if (parts.size() != 3 || parts[2].size() != 4)
        return {};
    bool okM = false, okD = false, okY = false;
    const QDate d(parts[2].toInt(&okY), parts[0].toInt(&okM), parts[1].toInt(&okD));
    // A part that is not a number fails even when the other two would make a valid date.
    return okM && okD && okY ? d : QDate();
}

// Month and day always get two digits, so this text reads back through toDate unchanged.
QString dateText(const QDate& d) { return d.toString(QStringLiteral("MM/dd/yyyy")); }

// Returns a copy of a row-keyed map in which every key at or after from is moved by `by` rows. It
// works both for maps keyed by row alone and for maps keyed by (row, column).
template <class Map>
Map shiftRows(const Map& m, int from, int by)
{
    Map out;
    for (const auto& [key, v] : m) {
        auto k = key;
        // Chooses at compile time between a plain row key and a (row, column) pair, whose column
        // is left as it is.
        if constexpr (std::is_same_v<std::decay_t<decltype(k)>, int>) {
            if (k >= from)
                k += by;
        } else if (k.first >= from) {
            k.first += by;
        }
        // The callers first drop or make room for the target rows, so moved keys never collide; if
        // one did, emplace would keep the entry already there.
        out.emplace(k, v);
    }
    return out;
}

}  // namespace

// Shortens a user's text for a refusal message. A 40-character text becomes its first 29
// characters plus an ellipsis, which is 30 in all.
QString QuotedValue(const QString& value)
{
    constexpr qsizetype shown = 30;
    if (value.size() <= shown)
        return value;
    return value.left(shown - 1) + QChar(0x2026);
}

// ---- Cells ----

QString GridModel::rawText(int row, int col) const
{
    // A cell with no entry reads as an empty string, because setText never stores empty texts.
    auto it = cells_.find({row, col});
    return it == cells_.end() ? QString() : it->second;
}

QString GridModel::text(int row, int col) const
{
    QString t = rawText(row, col);
    // Header cells, empty cells and grids with no formats at all are returned as stored; only
    // number and integer cells are reformatted.
    if (t.isEmpty() || row < 1 || col < 1 || !hasStyles())
        return t;
    const CellType type = cellType(row, col);
    if (type != CellType::Number && type != CellType::Integer)
        return t;
    const auto v = toNumber(t);
    if (!v)
        return t;
    const int* d = find(&CellStyle::decimals, row, col);
    // Integer cells show no decimals, and number cells show the format's decimals or 2. Stored
    // "3.14159" in a number cell without decimals shows as "3.14".
    return QString::number(*v, 'f', type == CellType::Integer ? 0 : d ? *d : 2);
}

QString GridModel::value(int row, int col) const
{
    QString t = rawText(row, col);
    // Only data cells of list type turn their text into an index; every other cell's value is its
    // raw text.
    if (row == 0 || col == 0 || cellType(row, col) != CellType::List)
        return t;
    // With items {"Low","High"}, a cell holding "High" gives "1". A text that is not among the
    // items gives an empty value.
    const int index = listItems(row, col).indexOf(t);
    return index < 0 ? QString() : QString::number(index);
}

void GridModel::setText(int row, int col, const QString& t)
{
    // An empty text removes the entry, so the map holds only non-empty cells.
    if (t.isEmpty())
        cells_.erase({row, col});
    else
        cells_[{row, col}] = t;
}

void GridModel::setValue(int row, int col, const QString& v)
{
    // Header cells are treated as plain text whatever the formats say.
    const CellType type = row == 0 || col == 0 ? CellType::Edit : cellType(row, col);
    if (type == CellType::List) {
        const QStringList items = listItems(row, col);
        bool ok = false;
        const int index = v.trimmed().toInt(&ok);
        // An index that is not a number, is negative or is past the last item clears the cell.
        setText(row, col, ok && index >= 0 && index < items.size() ? items[index] : QString());
        return;
    }
    if (type == CellType::Date) {
        // The 8 digits mmddyyyy are the date's value; any other text is kept as written.
        const QString t = v.trimmed();
        // Only exactly eight digits are converted here; a valid date in that form is stored as
        // mm/dd/yyyy.
        const bool digits = t.size() == 8 && std::all_of(t.begin(), t.end(), [](QChar ch) { return ch.isDigit(); });
        const QDate d = digits ? toDate(t) : QDate();
        setText(row, col, d.isValid() ? dateText(d) : v);
        return;
    }
    setText(row, col, v);
}

// Checks run in this order: the cell exists, the cell can be edited, a required cell is not
// emptied, the cell's type accepts the text, and finally rowCheck. The first failure sets *why and
// returns false, and *stored is written only on success.
bool GridModel::acceptEdit(int row, int col, const QString& typed, QString* stored, QString* why) const
{
    auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    // MaxRows and MaxCols bound the editable cells; headers at 0 are never editable.
    if (row < 1 || col < 1 || row > MaxRows || col > MaxCols)
        return refuse(QStringLiteral("There is no cell here"));
    if (readOnly(row, col))
        return refuse(QStringLiteral("This cell cannot be changed"));
    // keep starts as the untrimmed typing; the type branches below replace it with a normalised
    // form where they accept the input.
    QString keep = typed;
    const QString t = typed.trimmed();
    const double* lo = find(&CellStyle::min, row, col);
    const double* hi = find(&CellStyle::max, row, col);
    // "(values run from 0 to 99.99)", as far as the range goes.
    auto numberRange = [&]() -> QString {
        auto text = [&](double v) { return numberText(row, col, v); };
        if (lo && hi)
            return QStringLiteral(" (values run from %1 to %2)").arg(text(*lo), text(*hi));
        if (lo)
            return QStringLiteral(" (values start at %1)").arg(text(*lo));
        if (hi)
            return QStringLiteral(" (values go up to %1)").arg(text(*hi));
        return {};
    };
    // The refusal mentions the cell's current shown text so the user sees what stays.
    if (t.isEmpty() && required(row, col)) {
        const QString now = text(row, col);
        return refuse((cellType(row, col) == CellType::Date ? QStringLiteral("A date is required")
                                                             : QStringLiteral("A value is required")) +
                      (now.isEmpty() ? QString() : QStringLiteral(": the cell keeps ") + now));
    }
    switch (cellType(row, col)) {
    case CellType::Number:
    case CellType::Integer: {
        if (t.isEmpty()) {
            keep.clear();
            break;
        }
        const auto v = toNumber(t);
        // Each numeric refusal carries the range text, so the user sees which values would be
        // taken.
        if (!v)
            return refuse(QStringLiteral("Not a number: ") + QuotedValue(t) + numberRange());
        if (cellType(row, col) == CellType::Integer && *v != std::floor(*v))
            return refuse(QStringLiteral("Not a whole number: ") + QuotedValue(t) + numberRange());
        if ((lo && *v < *lo) || (hi && *v > *hi))
            return refuse(QStringLiteral("Out of range: ") + QuotedValue(t) + numberRange());
        // Normalised with 15 significant digits, so "1.50" is kept as "1.5".
        keep = QString::number(*v, 'g', 15);
        break;
    }
    case CellType::Date: {
        if (t.isEmpty()) {
            keep.clear();
            break;
        }
        const QDate* dlo = find(&CellStyle::dateMin, row, col);
        const QDate* dhi = find(&CellStyle::dateMax, row, col);
        // With no date bounds the hint shows the expected format instead of a range.
        const QString range = dlo && dhi ? QStringLiteral(" (dates run from %1 to %2)").arg(dateText(*dlo), dateText(*dhi))
                              : dlo      ? QStringLiteral(" (dates start at %1)").arg(dateText(*dlo))
                              : dhi      ? QStringLiteral(" (dates go up to %1)").arg(dateText(*dhi))
                                         : QStringLiteral(" (dates are written mm/dd/yyyy)");
        const QDate d = toDate(t);
        // A valid date outside the bounds gets the same "Not a date" message, followed by the
        // range.
        if (!d.isValid() || (dlo && d < *dlo) || (dhi && d > *dhi))
            return refuse(QStringLiteral("Not a date: ") + QuotedValue(t) + range);
        keep = dateText(d);
        break;
    }
    case CellType::List:
        // The untrimmed typing must equal an item exactly and is kept as typed; only an empty
        // typing skips the check.
        if (!t.isEmpty() && !listItems(row, col).contains(typed))
            return refuse(QStringLiteral("Not one of the choices: ") + QuotedValue(t) + QStringLiteral(" (choose ") +
                          listItems(row, col).join(QStringLiteral(", ")) + QLatin1Char(')'));
        break;
    default: {
        // A text cell with a range takes a number in it; it keeps the number with the cell's
        // decimals when it has them (the number shown is the number kept), else as typed.
        if ((lo || hi) && !t.isEmpty()) {
            const auto v = toNumber(t);
            if (!v)
                return refuse(QStringLiteral("Not a number: ") + QuotedValue(t) + numberRange());
            if ((lo && *v < *lo) || (hi && *v > *hi))
                return refuse(QStringLiteral("Out of range: ") + QuotedValue(t) + numberRange());
            if (find(&CellStyle::decimals, row, col)) {
                keep = numberText(row, col, *v);
                // Rounding up to the decimals must not leave the range (99.999 is no 100.00).
                const auto kept = toNumber(keep);
                if (!kept || (lo && *kept < *lo) || (hi && *kept > *hi))
                    return refuse(QStringLiteral("Out of range: ") + QuotedValue(t) + QStringLiteral(" shows as ") + keep +
                                  numberRange());
            }
        }
        // An overlong text is cut to the maximum length rather than refused.
        if (const int* n = find(&CellStyle::maxLength, row, col); n && keep.size() > *n)
            keep.truncate(*n);
        break;
    }
    }
    // rowCheck sees the normalised text, not the raw typing, so it compares values as they would
    // be stored.
    if (rowCheck) {
        if (const QString reason = rowCheck(*this, row, col, keep); !reason.isEmpty())
            return refuse(reason);
    }
    if (stored)
        *stored = keep;
    return true;
}

bool GridModel::required(int row, int col) const
{
    const bool* r = find(&CellStyle::required, row, col);
    return r && *r;
}

// Without decimals a number keeps 15 significant digits; with them it goes through Format with a
// pattern such as "0.00" for 2 or "0" for 0.
QString GridModel::numberText(int row, int col, double v) const
{
    const int* d = find(&CellStyle::decimals, row, col);
    if (!d)
        return QString::number(v, 'g', 15);
    return Format(Variant(v), *d > 0 ? QStringLiteral("0.") + QString(*d, QLatin1Char('0')) : QStringLiteral("0"));
}

void GridModel::setListItems(int col, const QStringList& items) { lists_[col] = items; }

QStringList GridModel::listItems(int col) const
{
    auto it = lists_.find(col);
    return it == lists_.end() ? QStringList() : it->second;
}

QStringList GridModel::listItems(int row, int col) const
{
    // A list set through a format on the cell, row, column or sheet takes precedence over the
    // column list from setListItems.
    if (const QStringList* items = find(&CellStyle::items, row, col))
        return *items;
    return listItems(col);
}

// ---- Formats ----

bool GridModel::hasStyles() const
{
    // Compared against a default CellStyle, so a sheet style whose properties were all cleared
    // counts as having none.
    return !cellStyles_.empty() || !rowStyles_.empty() || !colStyles_.empty() ||
           !(sheetStyle_ == CellStyle());
}

template <class T>
void GridModel::set(std::optional<T> CellStyle::*field, const CellBlock& b, const T& v)
{
    // -1 in either row field means every row, and -1 in either column field means every column, so
    // Column(5) sets column 5's layer.
    const bool allRows = b.row1 == -1 || b.row2 == -1;
    const bool allCols = b.col1 == -1 || b.col2 == -1;
    // The ends are sorted, so Columns(5,3) covers columns 3, 4 and 5.
    const int r1 = std::min(b.row1, b.row2), r2 = std::max(b.row1, b.row2);
    const int c1 = std::min(b.col1, b.col2), c2 = std::max(b.col1, b.col2);
    auto covered = [&](int r, int c) {
        return (allRows || (r >= r1 && r <= r2)) && (allCols || (c >= c1 && c <= c2));
    };
    // The wider setting takes the property back from the narrower ones inside it.
    if (allRows || allCols) {
        for (auto& [key, s] : cellStyles_)
            if (covered(key.first, key.second))
                s.*field = std::nullopt;
    }
    // A sheet-wide setting clears the property from every row and column layer as well, leaving
    // the sheet value as the only one in force.
    if (allRows && allCols) {
        for (auto& [r, s] : rowStyles_)
            s.*field = std::nullopt;
        for (auto& [c, s] : colStyles_)
            s.*field = std::nullopt;
        sheetStyle_.*field = v;
    } else if (allRows) {
        for (int c = c1; c <= c2; ++c)
            colStyles_[c].*field = v;
    } else if (allCols) {
        for (int r = r1; r <= r2; ++r)
            rowStyles_[r].*field = v;
    } else {
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                cellStyles_[{r, c}].*field = v;
    }
}

// These explicit instantiations make set available for these property types to code outside this
// file.
template void GridModel::set(std::optional<CellType> CellStyle::*, const CellBlock&, const CellType&);
template void GridModel::set(std::optional<CellAlign> CellStyle::*, const CellBlock&, const CellAlign&);
template void GridModel::set(std::optional<int> CellStyle::*, const CellBlock&, const int&);
template void GridModel::set(std::optional<bool> CellStyle::*, const CellBlock&, const bool&);
template void GridModel::set(std::optional<QDate> CellStyle::*, const CellBlock&, const QDate&);

template <class T>
const T* GridModel::find(std::optional<T> CellStyle::*field, int row, int col) const
{
    // Headers have no format at all.
    if (row < 1 || col < 1)
        return nullptr;
    // The empty checks skip map lookups on grids with few formats.
    if (!cellStyles_.empty()) {
        auto it = cellStyles_.find({row, col});
        if (it != cellStyles_.end() && (it->second.*field))
            return &*(it->second.*field);
    }
    if (!rowStyles_.empty()) {
        auto it = rowStyles_.find(row);
        if (it != rowStyles_.end() && (it->second.*field))
            return &*(it->second.*field);
    }
    if (!colStyles_.empty()) {
        auto it = colStyles_.find(col);
        if (it != colStyles_.end() && (it->second.*field))
            return &*(it->second.*field);
    }
    // The returned pointer points into the layer's storage, so it is only good until that layer
    // changes.
    return sheetStyle_.*field ? &*(sheetStyle_.*field) : nullptr;
}

void GridModel::setRange(const CellBlock& b, double min, double max)
{
    set(&CellStyle::min, b, min);
    set(&CellStyle::max, b, max);
}

// Setting items also makes the block list cells, so value and setValue treat them as indexes.
void GridModel::setItems(const CellBlock& b, const QStringList& items)
{
    set(&CellStyle::items, b, items);
    set(&CellStyle::type, b, CellType::List);
}

CellStyle GridModel::styleAt(int row, int col) const
{
    CellStyle s;
    // Copies each property as find resolves it, so the result mixes layers property by property.
    auto take = [&](auto field) {
        if (const auto* v = find(field, row, col))
            s.*field = *v;
    };
    take(&CellStyle::type);
    take(&CellStyle::decimals);
    take(&CellStyle::min);
    take(&CellStyle::max);
    take(&CellStyle::items);
    take(&CellStyle::lock);
    take(&CellStyle::foreColor);
    take(&CellStyle::backColor);
    take(&CellStyle::align);
    take(&CellStyle::maxLength);
    take(&CellStyle::dateMin);
    take(&CellStyle::dateMax);
    take(&CellStyle::required);
    return s;
}

CellType GridModel::cellType(int row, int col) const
{
    if (row < 1 || col < 1)
        return CellType::Edit;
    if (const CellType* t = find(&CellStyle::type, row, col))
        return *t;
    // With no type in any layer, a column that has items from setListItems makes list cells.
    return lists_.count(col) ? CellType::List : CellType::Edit;
}

bool GridModel::locked(int row, int col) const
{
    const bool* on = find(&CellStyle::lock, row, col);
    return on && *on;
}

bool GridModel::readOnly(int row, int col) const
{
    // Static cells refuse typing even when they are not locked.
    return locked(row, col) || cellType(row, col) == CellType::Static;
}

// ---- Layout ----

void GridModel::setRowHidden(int row, bool hidden)
{
    if (hidden)
        hiddenRows_.insert(row);
    else
        hiddenRows_.erase(row);
}

void GridModel::setColHidden(int col, bool hidden)
{
    if (hidden)
        hiddenCols_.insert(col);
    else
        hiddenCols_.erase(col);
}

int GridModel::colWidthTwips(int col) const
{
    auto it = widths_.find(col);
    return it == widths_.end() ? 0 : it->second;
}

void GridModel::setColWidthTwips(int col, int twips)
{
    // Zero or negative removes the width, so colWidthTwips falls back to 0, the grid's default.
    if (twips <= 0)
        widths_.erase(col);
    else
        widths_[col] = twips;
}

// ---- Rows ----

void GridModel::deleteRow(int row)
{
    if (row < 1 || row > MaxRows)
        return;
    // Erases every entry on the deleted row, whichever key form the map has, before the rows below
    // move up.
    auto drop = [row](auto& m) {
        for (auto it = m.begin(); it != m.end();) {
            int r;
            if constexpr (std::is_same_v<std::decay_t<decltype(it->first)>, int>)
                r = it->first;
            else
                r = it->first.first;
            it = r == row ? m.erase(it) : std::next(it);
        }
    };
    // Column-keyed maps, widths and hidden columns are unaffected by a row change.
    drop(cells_);
    drop(cellStyles_);
    drop(rowStyles_);
    // Shifting starts at row + 1, so rows above the deleted one and the header row keep their
    // numbers. Deleting row 3 moves row 4 to 3.
    cells_ = shiftRows(cells_, row + 1, -1);
    cellStyles_ = shiftRows(cellStyles_, row + 1, -1);
    rowStyles_ = shiftRows(rowStyles_, row + 1, -1);
    // Hidden rows renumber the same way: deleting row 3 turns {2,3,5} into {2,4}.
    std::set<int> hidden;
    for (int r : hiddenRows_)
        if (r != row)
            hidden.insert(r > row ? r - 1 : r);
    hiddenRows_ = std::move(hidden);
    // MaxRows shrinks even when the deleted row held nothing.
    --MaxRows;
}

void GridModel::insertRow(int row)
{
    if (row < 1 || row > MaxRows + 1)
        return;
    // Everything at row or below moves down one, which leaves row itself empty and without a
    // row-level format.
    cells_ = shiftRows(cells_, row, 1);
    cellStyles_ = shiftRows(cellStyles_, row, 1);
    rowStyles_ = shiftRows(rowStyles_, row, 1);
    std::set<int> hidden;
    // Inserting at row 2 turns hidden {2} into {3}, so the hidden row keeps its content.
    for (int r : hiddenRows_)
        hidden.insert(r >= row ? r + 1 : r);
    hiddenRows_ = std::move(hidden);
    ++MaxRows;
}

void GridModel::clearText(const CellBlock& b)
{
    const bool allRows = b.row1 == -1 || b.row2 == -1;
    const bool allCols = b.col1 == -1 || b.col2 == -1;
    const int r1 = std::min(b.row1, b.row2), r2 = std::max(b.row1, b.row2);
    const int c1 = std::min(b.col1, b.col2), c2 = std::max(b.col1, b.col2);
    for (auto it = cells_.begin(); it != cells_.end();) {
        const auto [r, c] = it->first;
        // Header texts at row or column 0 are never cleared, even for the whole-sheet block.
        const bool in = r >= 1 && c >= 1 && (allRows || (r >= r1 && r <= r2)) &&
                        (allCols || (c >= c1 && c <= c2));
        it = in ? cells_.erase(it) : std::next(it);
    }
}

void GridModel::clear()
{
    // Header texts go too, because they are stored in cells_ like data texts.
    cells_.clear();
    hiddenRows_.clear();
}

// ---- Sheet files ----

namespace {

// The first field of a sheet file's first line; a load refuses a file that does not start with it.
const QString Magic = QStringLiteral("DRAVIK-SHEET");

// Each backslash, tab and line break becomes a two-character escape, so a text fits in one
// tab-separated field on one line. "a<tab>b" becomes "a\tb".
QString escaped(const QString& t)
{
    QString out;
    out.reserve(t.size());
    for (QChar ch : t) {
        switch (ch.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += ch;
        }
    }
    return out;
}

QString unescaped(const QString& t)
{
    QString out;
    out.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        // A lone backslash at the very end is kept as it is.
        if (t[i] != '\\' || i + 1 == t.size()) {
            out += t[i];
            continue;
        }
        const QChar n = t[++i];
        // An escape other than t, n or r gives the escaped character itself, so "\\" reads back as
        // one backslash.
        out += n == 't' ? QChar('\t') : n == 'n' ? QChar('\n') : n == 'r' ? QChar('\r') : n;
    }
    return out;
}

// Indexed by the enum values, so both tables must list names in the order of CellType and
// CellAlign.
const char* const TypeNames[] = {"edit", "number", "integer", "list", "static", "date"};
const char* const AlignNames[] = {"default", "left", "right", "center"};

void writeStyle(QTextStream& out, int row, int col, const CellStyle& s)
{
    // Writes one line per property that is set; unset properties stay unset when read back.
    auto line = [&](const char* key, const QString& v) {
        out << "style\t" << row << '\t' << col << '\t' << key << '\t' << v << '\n';
    };
    if (s.type)
        line("type", QString::fromLatin1(TypeNames[static_cast<int>(*s.type)]));
    if (s.decimals)
        line("decimals", QString::number(*s.decimals));
    // 17 significant digits let a double read back to the same value.
    if (s.min)
        line("min", QString::number(*s.min, 'g', 17));
    if (s.max)
        line("max", QString::number(*s.max, 'g', 17));
    // The items are joined by tabs and then escaped, so the whole list sits in one field without
    // raw tabs.
    if (s.items)
        line("items", escaped(s.items->join('\t')));
    if (s.lock)
        line("lock", *s.lock ? QStringLiteral("1") : QStringLiteral("0"));
    if (s.foreColor)
        line("fore", QString::number(*s.foreColor));
    if (s.backColor)
        line("back", QString::number(*s.backColor));
    if (s.align)
        line("align", QString::fromLatin1(AlignNames[static_cast<int>(*s.align)]));
    if (s.maxLength)
        line("maxlength", QString::number(*s.maxLength));
    if (s.dateMin)
        line("datemin", s.dateMin->toString(Qt::ISODate));
    if (s.dateMax)
        line("datemax", s.dateMax->toString(Qt::ISODate));
    if (s.required)
        line("required", *s.required ? QStringLiteral("1") : QStringLiteral("0"));
}

template <std::size_t N>
int nameIndex(const char* const (&names)[N], const QString& v)
{
    // Returns -1 when the name is not in the table, which readStyle treats as a bad file.
    for (std::size_t i = 0; i < N; ++i)
        if (v == QLatin1String(names[i]))
            return static_cast<int>(i);
    return -1;
}

bool readStyle(CellStyle& s, const QString& key, const QString& v)
{
    bool ok = true;
    // Each key fills one property; a bad number, name or date makes the whole load fail.
    if (key == QLatin1String("type")) {
        const int i = nameIndex(TypeNames, v);
        ok = i >= 0;
        if (ok)
            s.type = static_cast<CellType>(i);
    } else if (key == QLatin1String("decimals")) {
        s.decimals = v.toInt(&ok);
    } else if (key == QLatin1String("min")) {
        s.min = v.toDouble(&ok);
    } else if (key == QLatin1String("max")) {
        s.max = v.toDouble(&ok);
    } else if (key == QLatin1String("items")) {
        s.items = unescaped(v).split('\t');
    } else if (key == QLatin1String("lock")) {
        // Any value other than "1" reads as false.
        s.lock = v == QLatin1String("1");
    } else if (key == QLatin1String("fore")) {
        s.foreColor = v.toInt(&ok);
    } else if (key == QLatin1String("back")) {
        s.backColor = v.toInt(&ok);
    } else if (key == QLatin1String("align")) {
        const int i = nameIndex(AlignNames, v);
        ok = i >= 0;
        if (ok)
            s.align = static_cast<CellAlign>(i);
    } else if (key == QLatin1String("maxlength")) {
        s.maxLength = v.toInt(&ok);
    } else if (key == QLatin1String("datemin")) {
        // Dates are stored as yyyy-MM-dd; an unreadable one leaves an invalid date, which sets ok
        // to false.
        s.dateMin = QDate::fromString(v, Qt::ISODate);
        ok = s.dateMin->isValid();
    } else if (key == QLatin1String("datemax")) {
        s.dateMax = QDate::fromString(v, Qt::ISODate);
        ok = s.dateMax->isValid();
    } else if (key == QLatin1String("required")) {
        s.required = v == QLatin1String("1");
    }
    // An unknown key leaves ok true, so the record is ignored rather than refused.
    return ok;
}

}  // namespace

bool GridModel::SaveToFile(const QString& path) const
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves any earlier file unchanged.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    // The version field is written as 1; LoadFromFile checks only that the field is there.
    out << Magic << "\t1\n";
    out << "size\t" << MaxRows << '\t' << MaxCols << '\n';
    if (ColHeadersShow)
        out << "headers\tcol\t" << (*ColHeadersShow ? 1 : 0) << '\n';
    if (RowHeadersShow)
        out << "headers\trow\t" << (*RowHeadersShow ? 1 : 0) << '\n';
    for (const auto& [c, w] : widths_)
        out << "width\t" << c << '\t' << w << '\n';
    for (int r : hiddenRows_)
        out << "hiderow\t" << r << '\n';
    for (int c : hiddenCols_)
        out << "hidecol\t" << c << '\n';
    // Row and column -1 mark sheet, column and row layers, in the same way as a CellBlock.
    writeStyle(out, -1, -1, sheetStyle_);
    for (const auto& [c, s] : colStyles_)
        writeStyle(out, -1, c, s);
    for (const auto& [c, items] : lists_)
        out << "list\t" << c << '\t' << escaped(items.join('\t')) << '\n';
    for (const auto& [r, s] : rowStyles_)
        writeStyle(out, r, -1, s);
    for (const auto& [key, s] : cellStyles_)
        writeStyle(out, key.first, key.second, s);
    for (const auto& [key, t] : cells_)
        out << "cell\t" << key.first << '\t' << key.second << '\t' << escaped(t) << '\n';
    out.flush();
    // A write error is caught before commit, and commit fails if any write did, so the target is
    // not replaced by a partial file.
    return out.status() == QTextStream::Ok && file.commit();
}

bool GridModel::LoadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    // The first line must have at least two tab-separated fields and start with the magic word.
    const QStringList head = in.readLine().split('\t');
    if (head.size() < 2 || head[0] != Magic)
        return false;

    // Records go into a separate model, so this grid changes only after the whole file has read
    // without error.
    GridModel g;
    // Accumulates into ok, so one bad number in a record fails the whole load.
    auto number = [](const QString& t, bool& ok) {
        bool good = false;
        const int v = t.toInt(&good);
        ok = ok && good;
        return v;
    };
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty())
            continue;
        const QStringList f = line.split('\t');
        const QString& kind = f[0];
        bool ok = true;
        // Records whose kind is unknown or that have too few fields match no branch, leave ok true
        // and are skipped.
        if (kind == QLatin1String("size") && f.size() >= 3) {
            g.MaxRows = number(f[1], ok);
            g.MaxCols = number(f[2], ok);
            // A negative size is refused.
            ok = ok && g.MaxRows >= 0 && g.MaxCols >= 0;
        } else if (kind == QLatin1String("headers") && f.size() >= 3) {
            (f[1] == QLatin1String("row") ? g.RowHeadersShow : g.ColHeadersShow) =
                f[2] == QLatin1String("1");
        } else if (kind == QLatin1String("width") && f.size() >= 3) {
            // A width of zero or less is not stored, as with setColWidthTwips.
            const int c = number(f[1], ok);
            g.setColWidthTwips(c, number(f[2], ok));
        } else if (kind == QLatin1String("hiderow") && f.size() >= 2) {
            g.hiddenRows_.insert(number(f[1], ok));
        } else if (kind == QLatin1String("hidecol") && f.size() >= 2) {
            g.hiddenCols_.insert(number(f[1], ok));
        } else if (kind == QLatin1String("list") && f.size() >= 3) {
            // The fields after the column are joined back by tabs before unescaping, so the value
            // is the rest of the line.
            g.lists_[number(f[1], ok)] = unescaped(f.mid(2).join('\t')).split('\t');
        } else if (kind == QLatin1String("style") && f.size() >= 5) {
            const int r = number(f[1], ok);
            const int c = number(f[2], ok);
            // The -1 markers choose the layer exactly as writeStyle wrote them, and operator[]
            // creates the row, column or cell entry on first use.
            CellStyle& s = r == -1 && c == -1 ? g.sheetStyle_
                           : r == -1          ? g.colStyles_[c]
                           : c == -1          ? g.rowStyles_[r]
                                              : g.cellStyles_[{r, c}];
            ok = ok && readStyle(s, f[3], f.mid(4).join('\t'));
        } else if (kind == QLatin1String("cell") && f.size() >= 4) {
            const int r = number(f[1], ok);
            const int c = number(f[2], ok);
            // setText drops empty texts, so a cell record with nothing after the column adds no
            // entry.
            g.setText(r, c, unescaped(f.mid(3).join('\t')));
        }
        // Returning here leaves this grid untouched, because only g has changed.
        if (!ok)
            return false;
    }
    if (in.status() != QTextStream::Ok)
        return false;
    // The current cell position is carried over from this grid; everything else comes from the
    // file.
    g.Row = Row;
    g.Col = Col;
    *this = std::move(g);
    return true;
}

}  // namespace dv
