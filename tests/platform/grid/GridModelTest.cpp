/*
 * Tests the grid model's rules for typed entries, how formatted cells show their text, how formats
 * set on cells, columns, rows and the whole sheet resolve, list cells, row insertion and deletion,
 * text clearing, and saving to and loading from a sheet file. Each test starts from a fresh model
 * built by sized(), so no format or text carries between cases. Formats are set through CellBlock
 * ranges, and a later setter overrides an earlier one wherever they overlap. acceptEdit is the
 * single entry point for typed input: it returns whether the text is taken, what would be stored
 * and, when asked, the reason for a refusal.
 */
#include "platform/ui/GridModel.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dv {
namespace {

// Sets only the two size fields, leaving every text and format at its default, so a case sees
// nothing but what its own format step adds.
GridModel sized(int rows, int cols)
{
    GridModel g;
    g.MaxRows = rows;
    g.MaxCols = cols;
    return g;
}

// What typing into a formatted cell becomes.
struct EditCase {
    const char* what;
    std::function<void(GridModel&)> format;  // on cell (1, 1)
    QString typed;
    // The return value expected from acceptEdit for this entry.
    bool accepted;
    // Checked only when the entry is accepted; a refused entry has no stored text to compare.
    QString stored;
};

TEST(GridModelTest, TypingIntoFormattedCells)
{
    const CellBlock c = CellBlock::Cell(1, 1);
    // Builds a format step rather than applying it, so each case can apply it to its own fresh
    // model.
    auto number = [c](int decimals, double lo, double hi) {
        return [=](GridModel& g) {
            g.setCellType(c, CellType::Number);
            g.setDecimals(c, decimals);
            g.setRange(c, lo, hi);
        };
    };
    auto integer = [c](double lo, double hi) {
        return [=](GridModel& g) {
            g.setCellType(c, CellType::Integer);
            g.setRange(c, lo, hi);
        };
    };
    auto date = [c](GridModel& g) {
        g.setCellType(c, CellType::Date);
        g.setDateMin(c, QDate(1900, 1, 1));
        g.setDateMax(c, QDate(2300, 12, 31));
    };
    auto list = [c](GridModel& g) { g.setItems(c, {"English", "Metric"}); };
    // The ranges are inclusive: with 0 to 42, "42" is taken and "43" refused. Surrounding spaces
    // are trimmed, as " 41.5 " shows. An emptied number cell is accepted with an empty text. Dates
    // are stored as mm/dd/yyyy with zero padding. A maximum length cuts the text short instead of
    // refusing it: "abcdef" becomes "abc".
    const EditCase cases[] = {
        {"plain text", [](GridModel&) {}, "abc", true, "abc"},
        {"number in range", number(3, 0, 42), " 41.5 ", true, "41.5"},
        {"number at the upper limit", number(3, 0, 42), "42", true, "42"},
        {"number above the range", number(3, 0, 42), "43", false, ""},
        {"number below the range", number(4, -9.99, 9.99), "-10", false, ""},
        {"not a number", number(3, 0, 42), "abc", false, ""},
        {"emptied number", number(3, 0, 42), "", true, ""},
        {"whole number 1", integer(0, 1), "1", true, "1"},
        {"whole number 2 out of range", integer(0, 1), "2", false, ""},
        {"whole number with a fraction", integer(0, 1), "0.5", false, ""},
        {"date", date, "4/1/1990", true, "04/01/1990"},
        {"date as 8 digits", date, "01011980", true, "01/01/1980"},
        {"date before the range", date, "12/31/1899", false, ""},
        {"date with a two-digit year", date, "4/1/90", false, ""},
        {"no such date", date, "2/30/1990", false, ""},
        {"list item", list, "Metric", true, "Metric"},
        {"not an item", list, "Imperial", false, ""},
        {"locked", [c](GridModel& g) { g.setLock(c, true); }, "x", false, ""},
        {"static text", [c](GridModel& g) { g.setCellType(c, CellType::Static); }, "x", false, ""},
        {"maximum length", [c](GridModel& g) { g.setMaxLength(c, 3); }, "abcdef", true, "abc"},
    };
    for (const EditCase& k : cases) {
        SCOPED_TRACE(k.what);
        GridModel g = sized(2, 2);
        k.format(g);
        // Seeded with a marker so the accepted cases prove acceptEdit wrote the stored text
        // itself.
        QString stored = "unchanged";
        EXPECT_EQ(g.acceptEdit(1, 1, k.typed, &stored), k.accepted);
        if (k.accepted) {
            EXPECT_EQ(stored, k.stored);
        }
    }
    GridModel g = sized(2, 2);
    // Row 0 is the header row, and row 3 lies past MaxRows of 2; both refusals also show that a
    // null pointer for the stored text is allowed.
    EXPECT_FALSE(g.acceptEdit(0, 1, "header", nullptr)) << "headers are not typed into";
    EXPECT_FALSE(g.acceptEdit(3, 1, "x", nullptr)) << "outside the grid";
}

// A refused entry comes with its reason in the user's words; a required cell refuses to be
// emptied and keeps its text.
TEST(GridModelTest, RefusalsSayWhy)
{
    const CellBlock c = CellBlock::Cell(1, 1);
    struct Case {
        std::function<void(GridModel&)> format;
        QString typed;
        QString why;
    };
    auto date = [c](GridModel& g) {
        g.setCellType(c, CellType::Date);
        g.setDateMin(c, QDate(1900, 1, 1));
        g.setDateMax(c, QDate(2300, 12, 31));
        g.setRequired(c, true);
        // Gives the required cell a current text; refusing to empty the cell must name this text
        // and leave it in place.
        g.setText(1, 1, "10/01/1980");
    };
    auto ranged = [c](GridModel& g) {
        g.setRange(c, 0, 99.99);
        g.setDecimals(c, 2);
    };
    // Appended to every date refusal when the cell has both a minimum and a maximum date.
    const QString dates = " (dates run from 01/01/1900 to 12/31/2300)";
    // A date past the maximum is reported as "Not a date" rather than out of range. Blanks count
    // as empty, so "   " meets the required rule. A date cell with no range names the expected
    // format instead of a range. "99.999" is refused because it lies above 99.99, not because of
    // its number of decimals.
    const Case cases[] = {
        {date, "02/30/2004", "Not a date: 02/30/2004" + dates},
        {date, "abc", "Not a date: abc" + dates},
        {date, "12/31/2301", "Not a date: 12/31/2301" + dates},
        {date, "", "A date is required: the cell keeps 10/01/1980"},
        {date, "   ", "A date is required: the cell keeps 10/01/1980"},
        {[c](GridModel& g) { g.setCellType(c, CellType::Date); }, "13/01/2000",
         "Not a date: 13/01/2000 (dates are written mm/dd/yyyy)"},
        {ranged, "100", "Out of range: 100 (values run from 0.00 to 99.99)"},
        {ranged, "99.999", "Out of range: 99.999 (values run from 0.00 to 99.99)"},
        {ranged, "x1", "Not a number: x1 (values run from 0.00 to 99.99)"},
        {[c](GridModel& g) { g.setCellType(c, CellType::Integer); }, "1.5", "Not a whole number: 1.5"},
        {[c](GridModel& g) { g.setItems(c, {"Average", "Max/Min"}); }, "Mean",
         "Not one of the choices: Mean (choose Average, Max/Min)"},
        {[c](GridModel& g) { g.setLock(c, true); }, "x", "This cell cannot be changed"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed.toStdString());
        GridModel g = sized(2, 2);
        k.format(g);
        QString stored = "unchanged", why;
        EXPECT_FALSE(g.acceptEdit(1, 1, k.typed, &stored, &why));
        EXPECT_EQ(why, k.why);
        // A refusal writes nothing to the stored text.
        EXPECT_EQ(stored, "unchanged");
    }
    // A required cell still takes a new date; an optional one may be emptied.
    GridModel g = sized(2, 2);
    date(g);
    QString stored;
    EXPECT_TRUE(g.acceptEdit(1, 1, "4/1/1990", &stored));
    EXPECT_EQ(stored, "04/01/1990");
    // Once the cell is no longer required, emptying it is accepted.
    g.setRequired(c, false);
    EXPECT_TRUE(g.acceptEdit(1, 1, "", &stored));
}

TEST(GridModelTest, NumberCellsShowTheirDecimalsAndKeepTheStoredValue)
{
    GridModel g = sized(3, 3);
    g.setCellType(CellBlock::Columns(2, 3), CellType::Number);
    g.setDecimals(CellBlock::Columns(2, 3), 3);
    // The later column setting overrides the block setting for column 3 alone, so -2 shows as
    // "-2.0000" while column 2 keeps 3 decimals.
    g.setDecimals(CellBlock::Column(3), 4);
    g.setText(1, 1, "12.5");  // column 1 keeps the plain text
    g.setText(1, 2, "12.34567");
    g.setText(1, 3, "-2");
    g.setText(2, 2, "n/a");
    EXPECT_EQ(g.text(1, 1), "12.5");
    EXPECT_EQ(g.text(1, 2), "12.346");
    // value returns the stored text and text returns the rounded display: 12.34567 shows as
    // "12.346".
    EXPECT_EQ(g.value(1, 2), "12.34567");
    EXPECT_EQ(g.text(1, 3), "-2.0000");
    EXPECT_EQ(g.text(2, 2), "n/a") << "a text that is not a number is shown as it is";
    // Switching the cell to Integer changes only its display; 12.34567 now shows as "12".
    g.setCellType(CellBlock::Cell(1, 2), CellType::Integer);
    EXPECT_EQ(g.text(1, 2), "12");
}

TEST(GridModelTest, TheLatestFormatHoldsAcrossCellColumnRowAndSheet)
{
    GridModel g = sized(4, 4);
    g.setLock(CellBlock::Column(1), true);
    EXPECT_TRUE(g.locked(3, 1));
    EXPECT_FALSE(g.locked(3, 2));

    // A cell may differ from its column...
    g.setLock(CellBlock::Cell(2, 1), false);
    EXPECT_FALSE(g.locked(2, 1));
    EXPECT_TRUE(g.locked(1, 1));
    // ...until the column is set again.
    g.setLock(CellBlock::Column(1), true);
    EXPECT_TRUE(g.locked(2, 1));

    // The whole sheet, then a block of cells, then a row.
    g.setLock(CellBlock::Sheet(), true);
    EXPECT_TRUE(g.locked(4, 4));
    // The block unlocks (3,3) but not (3,4), which lies outside it and keeps the sheet-wide lock.
    g.setLock(CellBlock{2, 2, 3, 3}, false);
    EXPECT_FALSE(g.locked(3, 3));
    EXPECT_TRUE(g.locked(3, 4));
    // The row setting comes last, so (3,3) is locked again while (2,2), outside row 3, stays
    // unlocked from the block.
    g.setLock(CellBlock::Row(3), true);
    EXPECT_TRUE(g.locked(3, 3));
    EXPECT_FALSE(g.locked(2, 2));

    // Colours resolve per property: a cell's back colour does not hide its column's text colour.
    g.setForeColor(CellBlock::Column(2), 0x0000FF);
    g.setBackColor(CellBlock::Cell(1, 2), 0xFFFFFF);
    const CellStyle s = g.styleAt(1, 2);
    EXPECT_EQ(s.foreColor, 0x0000FF);
    EXPECT_EQ(s.backColor, 0xFFFFFF);
    // Row 0 is a header row, so the column's text colour does not reach it.
    EXPECT_FALSE(g.styleAt(0, 2).foreColor) << "headers have no cell format";
}

TEST(GridModelTest, ListCellsPerCellAndPerColumn)
{
    GridModel g = sized(3, 2);
    // Gives all of column 1 a list, while the next line gives a list to one cell only.
    g.setListItems(1, {"a", "b", "c"});
    g.setItems(CellBlock::Cell(2, 2), {"x", "y"});
    // setValue takes a zero-based index into the cell's list: "2" shows as the third item, "c", in
    // the same way "1" shows as "y".
    g.setValue(1, 1, "2");
    g.setValue(2, 2, "1");
    g.setValue(3, 1, "7");
    EXPECT_EQ(g.text(1, 1), "c");
    EXPECT_EQ(g.value(1, 1), "2");
    EXPECT_EQ(g.text(2, 2), "y");
    EXPECT_EQ(g.text(3, 1), "") << "an index outside the list clears the cell";
    // The per-cell list on (2,2) does not spread to the rest of column 2, so (1,2) stays a plain
    // Edit cell.
    EXPECT_EQ(g.cellType(1, 2), CellType::Edit);
    g.setText(1, 1, "zz");
    EXPECT_EQ(g.value(1, 1), "") << "a text that is no item has no index";
}

TEST(GridModelTest, InsertingAndDeletingRowsMoveTextsFormatsAndHiddenRows)
{
    GridModel g = sized(5, 2);
    for (int r = 1; r <= 5; ++r)
        g.setText(r, 1, QString::number(r));
    g.setLock(CellBlock::Cell(4, 1), true);
    g.setBackColor(CellBlock::Row(5), 0x00FF00);
    g.setRowHidden(3, true);

    // Rows 2 to 5 move down one place, and their formats and hidden flags move with them: the lock
    // on row 4 lands on row 5, hidden row 3 becomes row 4, and row 5's back colour moves to row 6.
    g.insertRow(2);
    EXPECT_EQ(g.MaxRows, 6);
    EXPECT_EQ(g.text(2, 1), "");
    EXPECT_EQ(g.text(3, 1), "2");
    EXPECT_TRUE(g.locked(5, 1));
    EXPECT_FALSE(g.locked(4, 1));
    EXPECT_TRUE(g.rowHidden(4));
    EXPECT_EQ(g.styleAt(6, 2).backColor, 0x00FF00);

    g.deleteRow(5);  // the locked row "4"
    EXPECT_EQ(g.MaxRows, 5);
    // Deleting row 5 moves the old row 6 up, bringing its text "5" and its back colour.
    EXPECT_EQ(g.text(5, 1), "5");
    EXPECT_FALSE(g.locked(5, 1));
    EXPECT_EQ(g.styleAt(5, 2).backColor, 0x00FF00);

    // Inserting at MaxRows + 1 adds a row at the end; row 8 lies past that, and row 0 is the
    // header, so the next two calls leave the size as it is.
    g.insertRow(6);  // appends
    EXPECT_EQ(g.MaxRows, 6);
    g.insertRow(8);  // beyond: nothing
    g.deleteRow(0);
    EXPECT_EQ(g.MaxRows, 6);
}

TEST(GridModelTest, ClearTextKeepsHeadersAndFormats)
{
    GridModel g = sized(3, 3);
    for (int r = 0; r <= 3; ++r)
        for (int c = 0; c <= 3; ++c)
            g.setText(r, c, "t");
    g.setLock(CellBlock::Column(2), true);
    g.clearText(CellBlock{2, 2, 3, -1});  // rows 2 and 3, every column
    EXPECT_EQ(g.text(1, 2), "t");
    EXPECT_EQ(g.text(2, 1), "");
    EXPECT_EQ(g.text(3, 3), "");
    // Column 0 holds the row headers, which the clear leaves alone.
    EXPECT_EQ(g.text(3, 0), "t");
    // With no block given, every body cell is cleared, while the header row and the formats stay.
    g.clearText();
    EXPECT_EQ(g.text(1, 1), "");
    EXPECT_EQ(g.text(0, 1), "t");
    EXPECT_TRUE(g.locked(1, 2));
}

class SheetFileTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(name); }
    // Removed together with its files when the fixture is destroyed, so each test writes into its
    // own empty folder.
    QTemporaryDir dir;
};

TEST_F(SheetFileTest, AWholeSheetSurvivesSaveAndLoad)
{
    GridModel g = sized(500, 6);
    g.setText(0, 1, "Variable/Parameter");
    g.setText(0, 4, "Edit Action");
    // A tab, a backslash, a newline and a non-ASCII character in one text check that the file's
    // escaping round-trips them.
    g.setText(1, 1, "tab\there, back\\slash\nnew line, \u00B0C");
    g.setText(7, 5, "2.5");
    g.setItems(CellBlock::Column(1), {"Tavg", "Precip", "Tmax & Tmin"});
    g.setItems(CellBlock::Cell(3, 4), {"Add/subtract to each", "Normalize"});
    g.setListItems(6, {"All", "A"});
    g.setCellType(CellBlock::Columns(2, 3), CellType::Date);
    g.setDateMin(CellBlock::Column(2), QDate(1990, 4, 1));
    g.setDateMax(CellBlock::Cell(2, 3), QDate(2300, 12, 31));
    g.setCellType(CellBlock::Column(5), CellType::Number);
    g.setDecimals(CellBlock::Column(5), 3);
    g.setRange(CellBlock::Column(5), -100.999, 130.999);
    g.setLock(CellBlock::Sheet(), false);
    g.setLock(CellBlock::Row(9), true);
    g.setForeColor(CellBlock::Cell(4, 4), 0x8080FF);
    g.setBackColor(CellBlock::Column(6), 0xFFFF55);
    g.setAlign(CellBlock::Column(6), CellAlign::Center);
    g.setMaxLength(CellBlock::Column(1), 60);
    g.setRequired(CellBlock::Column(2), true);
    g.setColWidthTwips(1, 2000);
    // Column 0 is the row-header column, which has a width of its own in the file.
    g.setColWidthTwips(0, 400);
    g.setRowHidden(500, true);
    g.setColHidden(6, true);
    g.ColHeadersShow = true;
    g.RowHeadersShow = false;
    ASSERT_TRUE(g.SaveToFile(path("climate_1.SS2")));

    GridModel back;
    ASSERT_TRUE(back.LoadFromFile(path("climate_1.SS2")));
    EXPECT_EQ(back.MaxRows, 500);
    EXPECT_EQ(back.MaxCols, 6);
    // Compares the header row, the header column and the first ten rows, the part where every
    // format above was set.
    for (int r = 0; r <= 10; ++r)
        for (int c = 0; c <= 6; ++c) {
            SCOPED_TRACE(testing::Message() << "cell " << r << "," << c);
            EXPECT_EQ(back.rawText(r, c), g.rawText(r, c));
            EXPECT_TRUE(back.styleAt(r, c) == g.styleAt(r, c));
            EXPECT_EQ(back.listItems(r, c), g.listItems(r, c));
        }
    EXPECT_EQ(back.colWidths(), g.colWidths());
    EXPECT_EQ(back.hiddenRows(), g.hiddenRows());
    EXPECT_EQ(back.hiddenCols(), g.hiddenCols());
    EXPECT_EQ(back.ColHeadersShow, std::optional<bool>(true));
    EXPECT_EQ(back.RowHeadersShow, std::optional<bool>(false));
    // The loaded text of (1,1) is not one of column 1's items, so it has no list index.
    EXPECT_EQ(back.value(1, 1), "") << "the text is not one of the items";
}

TEST_F(SheetFileTest, AFailedLoadOrSaveReportsItAndLeavesTheGrid)
{
    GridModel g = sized(2, 2);
    g.setText(1, 1, "kept");
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path(name);
    };
    // A missing file, a first line that is not the sheet header, a size that is not a number, and
    // a cell type with no known name.
    const QString bad[] = {
        path("missing.ss2"),
        write("foreign.ss2", "not a sheet\n"),
        write("badsize.ss2", "DRAVIK-SHEET\t1\nsize\tx\t2\n"),
        write("badtype.ss2", "DRAVIK-SHEET\t1\nsize\t2\t2\nstyle\t1\t1\ttype\tpicture\n"),
    };
    for (const QString& p : bad) {
        SCOPED_TRACE(p.toStdString());
        EXPECT_FALSE(g.LoadFromFile(p));
        // Each failed load leaves the size and the texts exactly as they were before it.
        EXPECT_EQ(g.MaxRows, 2);
        EXPECT_EQ(g.text(1, 1), "kept");
    }
    // A save into a folder that does not exist returns false.
    EXPECT_FALSE(g.SaveToFile(path("no/such/folder/x.ss2")));

    // Records of a newer kind are passed over.
    const QString newer = write("newer.ss2", "DRAVIK-SHEET\t2\nsize\t3\t1\nsparkle\t1\ncell\t3\t1\tz\n");
    ASSERT_TRUE(g.LoadFromFile(newer));
    EXPECT_EQ(g.text(3, 1), "z");
    EXPECT_EQ(g.text(1, 1), "") << "a load replaces the whole sheet";
}

}  // namespace
}  // namespace dv
