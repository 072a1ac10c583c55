#include "setup/DataView.h"

#include "platform/basic/Colors.h"
#include "platform/ui/ScriptedUi.h"
#include "support/BasinFixture.h"

#include <gtest/gtest.h>

namespace dv {
namespace {

using test::TempBasin;

const Date Apr1(32964);  // 4/1/1990

// A grid laid out as a view of `cols` columns (captions as the query names them).
GridModel viewGrid(const QStringList& captions)
{
    GridModel g;
    g.MaxRows = 3;
    g.MaxCols = static_cast<int>(captions.size());
    for (int c = 1; c <= g.MaxCols; ++c)
        g.setText(0, c, captions[c - 1]);
    return g;
}

QStringList resultsCaptions()
{
    QStringList names;
    for (const auto& f : schema::SimResultsFields())
        names << f.name;
    return names.mid(1, 56);  // Date, then the fields 2 to 56
}

struct LayoutCase {
    int mode;
    bool readOnly;
    QStringList captions;
    std::function<void(const GridModel&)> check;
};

TEST(DataViewFormat, EachViewsLayout)
{
    const QStringList daily{"Date", "Runoff", "Tmax", "Tmin", "Tavg", "SCA", "Precip", "NetRadiation"};
    const QStringList params{"Date", "LapseRate", "Tcrit", "AN", "LagTime", "CS", "Cr", "RCA", "Xcoeff", "Ycoeff"};
    QStringList climate{"Date", "Runoff", "TMax", "Tmin", "Tavg", "Precip", "SCA", "NetRadiation", "LapseRate",
                        "Tcrit", "AN", "LagTime", "CS", "CR", "RCA", "Xcoeff", "Ycoeff"};
    auto accepts = [](const GridModel& g, int col, const QString& t) { return g.acceptEdit(1, col, t, nullptr); };
    const LayoutCase cases[] = {
        {0, false, daily,
         [&](const GridModel& g) {
             EXPECT_EQ(g.text(0, 6), "CDC");
             EXPECT_TRUE(g.locked(1, 1)) << "the Date column is the rows' key";
             EXPECT_FALSE(g.locked(1, 2));
             const CellStyle s = g.styleAt(2, 8);
             EXPECT_EQ(s.type, CellType::Number);
             EXPECT_EQ(s.decimals, 3);
             EXPECT_EQ(s.align, CellAlign::Center);
             EXPECT_EQ(s.foreColor, RGB(0, 0, 255));
             EXPECT_EQ(s.backColor, color::White);
             EXPECT_TRUE(accepts(g, 3, "-12.5"));
         }},
        {1, false, params,
         [&](const GridModel& g) {
             EXPECT_TRUE(accepts(g, 8, "0"));
             EXPECT_TRUE(accepts(g, 8, "1"));
             EXPECT_FALSE(accepts(g, 8, "2"));
             EXPECT_FALSE(accepts(g, 5, "43"));
             EXPECT_TRUE(accepts(g, 5, "42"));
             EXPECT_EQ(g.styleAt(1, 5).decimals, 3);
             EXPECT_EQ(g.styleAt(1, 9).decimals, 4);
             EXPECT_FALSE(accepts(g, 10, "10"));
             EXPECT_TRUE(accepts(g, 10, "-9.99"));
             EXPECT_EQ(g.text(0, 6), "CS");
         }},
        {2, false, resultsCaptions(),
         [&](const GridModel& g) {
             EXPECT_EQ(g.cellType(1, 28), CellType::Integer);
             EXPECT_EQ(g.cellType(1, 31), CellType::Integer);
             EXPECT_EQ(g.cellType(1, 32), CellType::Number);
             EXPECT_EQ(g.styleAt(1, 34).decimals, 4);
             EXPECT_EQ(g.styleAt(1, 38).decimals, 3);
             EXPECT_EQ(g.text(0, 41), "M\u00B7(1-S)");
             EXPECT_EQ(g.text(0, 11), "CDC");
             EXPECT_EQ(g.text(0, 12), "CDCCC");
             EXPECT_EQ(g.text(0, 15), "CDCclimWAMA");
         }},
        {3, true, climate,
         [&](const GridModel& g) {
             EXPECT_EQ(g.cellType(1, 15), CellType::Integer);
             EXPECT_EQ(g.styleAt(1, 17).decimals, 4);
             EXPECT_EQ(g.text(0, 7), "SCA") << "no caption changes in this view";
             for (int c = 1; c <= 17; ++c)
                 EXPECT_TRUE(g.readOnly(2, c)) << c;
             EXPECT_EQ(g.styleAt(1, 2).foreColor, color::Black);
         }},
    };
    for (const LayoutCase& k : cases) {
        SCOPED_TRACE(k.mode);
        g::ResetGlobals();
        g::DataEntryMode = k.mode;
        g::DataReadOnly = k.readOnly;
        g::DataCellColor = k.mode == 3 ? color::Black : RGB(0, 0, 255);
        GridModel g = viewGrid(k.captions);
        FormatDataGrid(g);
        k.check(g);
    }
}

TEST(DataViewFormat, QuickHelpLocksComeBackAsTheViewHasThem)
{
    g::ResetGlobals();
    GridModel g = viewGrid({"Date", "Runoff", "Tmax"});
    FormatDataGrid(g);
    g.setLock(CellBlock::Sheet(), true);  // QuickHelp on
    EXPECT_TRUE(g.locked(1, 2));
    LockDataGrid(g);  // and off
    EXPECT_FALSE(g.locked(1, 2));
    EXPECT_TRUE(g.locked(1, 1));
}

class DataViewDb : public ::testing::Test {
protected:
    // Zone 1's view over d, each write noted by its undo as the window notes it.
    struct ZoneOneView {
        explicit ZoneOneView(db::Database& db) : d(db) { rows.Load(d, 1, grid); }
        void write(int row, const QString& text)
        {
            grid.setText(row, 2, text);
            const Date day = rows.RowDate(row);
            undo.Record(d, "PhysicalData", "Runoff", 1, day, day, [&] { rows.WriteCell(d, grid, row, 2); });
        }
        db::Database& d;
        GridModel grid;
        DataViewRows rows;
        DataViewUndo undo;
    };
    DataViewDb() : basin(2)
    {
        for (int z = 1; z <= 2; ++z)
            for (int i = 0; i < 10; ++i)
                basin.addDay(z, Date(Apr1.serial + i), test::DayValues{float(z * 100 + i), 5.0f, -1.0f, 2.0f, 0.5f, 1.0f, 0.0f});
        g::DataTable = "PhysicalData";
        g::DataSql = "SELECT Date, Runoff, Tmax, Tmin, Tavg, SCA, Precip, NetRadiation from PhysicalData WHERE Zone = ";
        g::SqlOrderBy = " order by date;";
    }
    Variant value(const QString& sql)
    {
        db::Database d = basin.open();
        return d.OpenRecordset(sql, db::RecordsetType::Snapshot).Value(0);
    }
    TempBasin basin;
    ScriptedUi ui;
};

TEST_F(DataViewDb, ARowsEditsGoToItsZoneAndDayAndARollbackUndoesThem)
{
    EXPECT_EQ(DataViewQuery(2), "SELECT Date, Runoff, Tmax, Tmin, Tavg, SCA, Precip, NetRadiation from "
                                "PhysicalData WHERE Zone =  2 order by date;");
    db::Database d = basin.open();
    GridModel grid;
    DataViewRows rows;
    rows.Load(d, 2, grid);
    EXPECT_EQ(grid.MaxRows, 10);
    EXPECT_EQ(grid.MaxCols, 8);
    EXPECT_EQ(grid.text(0, 2), "Runoff");
    EXPECT_EQ(grid.text(1, 1), "4/1/1990");
    EXPECT_EQ(grid.text(3, 2), "202");

    db::BeginTrans();
    grid.setText(3, 2, "7.25");
    rows.WriteCell(d, grid, 3, 2);
    grid.setText(4, 7, "");
    rows.WriteCell(d, grid, 4, 7);
    EXPECT_DOUBLE_EQ(value("SELECT Runoff FROM PhysicalData WHERE Zone = 2 AND Date = 32966").toDouble(), 7.25);
    EXPECT_TRUE(value("SELECT Precip FROM PhysicalData WHERE Zone = 2 AND Date = 32967").isNull());
    EXPECT_DOUBLE_EQ(value("SELECT Runoff FROM PhysicalData WHERE Zone = 1 AND Date = 32966").toDouble(), 102);
    db::Rollback();
    EXPECT_DOUBLE_EQ(value("SELECT Runoff FROM PhysicalData WHERE Zone = 2 AND Date = 32966").toDouble(), 202);
    EXPECT_DOUBLE_EQ(value("SELECT Precip FROM PhysicalData WHERE Zone = 2 AND Date = 32967").toDouble(), 1);

    // An empty zone: no rows, the captions stay.
    rows.Load(d, 3, grid);
    EXPECT_EQ(grid.MaxRows, 0);
    EXPECT_EQ(grid.text(0, 8), "NetRadiation");
}

TEST_F(DataViewDb, MassEditOnARangeOfOneZone)
{
    db::Database d = basin.open();
    GridModel grid;
    DataViewRows rows;
    rows.Load(d, 1, grid);
    ui.type("1.5").type("0.5");
    EXPECT_EQ(MassEdit(0, 2, 2, 3, 5, rows, d), MassEditResult::Done);
    EXPECT_EQ(ui.prompts()[0].title, "Change each daily value of Runoff in the selection");
    EXPECT_EQ(ui.prompts()[0].prompt, "Enter a constant value (+,-) to add to each daily value in your selection");
    EXPECT_DOUBLE_EQ(value("SELECT Runoff FROM PhysicalData WHERE Zone = 1 AND Date = 32965").toDouble(), 101);
    EXPECT_DOUBLE_EQ(value("SELECT Runoff FROM PhysicalData WHERE Zone = 1 AND Date = 32966").toDouble(), 103.5);
    EXPECT_DOUBLE_EQ(value("SELECT Runoff FROM PhysicalData WHERE Zone = 1 AND Date = 32968").toDouble(), 105.5);
    EXPECT_DOUBLE_EQ(value("SELECT Runoff FROM PhysicalData WHERE Zone = 1 AND Date = 32969").toDouble(), 105);
    EXPECT_DOUBLE_EQ(value("SELECT Runoff FROM PhysicalData WHERE Zone = 2 AND Date = 32966").toDouble(), 202);

    EXPECT_EQ(MassEdit(1, 7, 7, 1, 10, rows, d), MassEditResult::Done);
    EXPECT_EQ(ui.prompts()[1].prompt, "Enter a desired proportion for each daily value in your selection");
    EXPECT_DOUBLE_EQ(value("SELECT sum(Precip) FROM PhysicalData WHERE Zone = 1").toDouble(), 5);
    EXPECT_DOUBLE_EQ(value("SELECT sum(Precip) FROM PhysicalData WHERE Zone = 2").toDouble(), 10);
}

// The view's Cancel puts back what the view wrote (cells and a mass edit, a null included),
// and nothing that another writer changed since: a value written over the view's, or a table
// dropped.
TEST_F(DataViewDb, UndoPutsBackOnlyWhatIsStillTheViews)
{
    db::Database d = basin.open();
    GridModel grid;
    DataViewRows rows;
    rows.Load(d, 1, grid);
    const auto runoff = [&](int day) {
        return value(QString("SELECT Runoff FROM PhysicalData WHERE Zone = 1 AND Date = %1").arg(Apr1.serial + day));
    };
    const auto write = [&](DataViewUndo& undo, int row, const QString& text) {
        grid.setText(row, 2, text);
        const Date day = rows.RowDate(row);
        undo.Record(d, "PhysicalData", "Runoff", 1, day, day, [&] { rows.WriteCell(d, grid, row, 2); });
    };

    DataViewUndo undo;
    write(undo, 1, "7.25");
    write(undo, 1, "8.5");  // written twice: the first value before it comes back
    write(undo, 2, "");     // emptied: Null, then the value back
    ui.type("1000");
    ASSERT_EQ(MassEdit(0, 2, 2, 4, 6, rows, d, &undo), MassEditResult::Done);
    write(undo, 8, "107");  // the value it held: nothing to put back
    // Another window writes over one of the view's values, and over one the view left alone.
    d.Execute(QString("UPDATE PhysicalData SET Runoff = 55 WHERE Zone = 1 AND Date = %1").arg(Apr1.serial + 4));
    d.Execute(QString("UPDATE PhysicalData SET Runoff = 66 WHERE Zone = 1 AND Date = %1").arg(Apr1.serial + 9));

    EXPECT_EQ(undo.Undo(d).putBack, 4);
    EXPECT_TRUE(undo.Empty());
    EXPECT_DOUBLE_EQ(runoff(0).toDouble(), 100);
    EXPECT_DOUBLE_EQ(runoff(1).toDouble(), 101);
    EXPECT_DOUBLE_EQ(runoff(3).toDouble(), 103);
    EXPECT_DOUBLE_EQ(runoff(4).toDouble(), 55);  // the other window's
    EXPECT_DOUBLE_EQ(runoff(5).toDouble(), 105);
    EXPECT_DOUBLE_EQ(runoff(9).toDouble(), 66);
    EXPECT_EQ(undo.Undo(d).putBack, 0);

    // Kept (Done): nothing to put back later.
    write(undo, 1, "8");
    undo.Clear();
    EXPECT_EQ(undo.Undo(d).putBack, 0);
    EXPECT_DOUBLE_EQ(runoff(0).toDouble(), 8);

    // A table dropped since the view wrote to it (a simulation deleted): nothing to put back.
    write(undo, 1, "9");
    d.Execute("DROP TABLE PhysicalData");
    EXPECT_EQ(undo.Undo(d).putBack, 0);
}

// Zone 1's runoff of each day as SQLite holds it: its storage class and its value as SQL
// writes it.
QStringList storedRunoff(db::Database& d)
{
    QStringList out;
    db::Recordset rs = d.OpenRecordset("SELECT typeof(Runoff) || ' ' || quote(Runoff) FROM PhysicalData "
                                       "WHERE Zone = 1 ORDER BY Date, _rowid_",
                                       db::RecordsetType::Snapshot);
    for (; !rs.Eof(); rs.MoveNext())
        out << rs.Value(0).toString();
    return out;
}

// What the view replaced comes back as it was stored, whatever it was: a number, a text
// (empty, as a blank cell shows it, or not a number), a Null or a blob kept by another program,
// a number the view emptied. None of them stops the others.
TEST_F(DataViewDb, UndoPutsBackEachValueAsItWasStored)
{
    struct Case {
        const char* stored;  // the day's runoff, as SQL writes it
        const char* typed;   // the view's value over it
    };
    const Case cases[] = {{"100.5", "99"}, {"''", "5"}, {"NULL", "6"}, {"'n/a'", "7"}, {"x'00ff'", "8"}, {"103", ""}};
    db::Database d = basin.open();
    for (size_t i = 0; i < std::size(cases); ++i)
        d.Execute(QString("UPDATE PhysicalData SET Runoff = %1 WHERE Zone = 1 AND Date = %2")
                      .arg(cases[i].stored)
                      .arg(Apr1.serial + double(i)));
    const QStringList before = storedRunoff(d);
    GridModel grid;
    DataViewRows rows;
    rows.Load(d, 1, grid);
    DataViewUndo undo;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const int row = int(i) + 1;
        grid.setText(row, 2, cases[i].typed);
        const Date day = rows.RowDate(row);
        undo.Record(d, "PhysicalData", "Runoff", 1, day, day, [&] { rows.WriteCell(d, grid, row, 2); });
    }
    ASSERT_NE(storedRunoff(d), before);
    undo.Undo(d);
    EXPECT_EQ(storedRunoff(d).join('\n').toStdString(), before.join('\n').toStdString());
}

// Each row the view wrote is its own: a day held twice is put back row by row, and a value
// another writer put between two of the view's writes is the one the later write replaced.
TEST_F(DataViewDb, UndoTakesBackEachRowInReverse)
{
    basin.addDay(1, Date(Apr1.serial + 3), test::DayValues{555.0f, 5.0f, -1.0f, 2.0f, 0.5f, 1.0f, 0.0f});
    db::Database d = basin.open();
    const QStringList before = storedRunoff(d);
    ZoneOneView view(d);
    const auto write = [&](int row, const QString& text) { view.write(row, text); };
    ASSERT_EQ(view.rows.RowDate(4).serial, view.rows.RowDate(5).serial) << "day 3, twice";
    write(4, "50");  // both rows of day 3
    write(1, "7");
    d.Execute(QString("UPDATE PhysicalData SET Runoff = 55 WHERE Zone = 1 AND Date = %1").arg(Apr1.serial));
    write(1, "9");
    view.undo.Undo(d);
    QStringList expected = before;
    expected[0] = "real 55.0";  // the other writer's, which the view's second write replaced
    EXPECT_EQ(storedRunoff(d).join('\n').toStdString(), expected.join('\n').toStdString());
}

// A table without rowids keeps its rows by its primary key, whatever the key: a day held twice
// under two keys is two rows, each put back as it was, in reverse order.
TEST_F(DataViewDb, UndoFindsTheRowsOfATableWithoutRowidsByItsKey)
{
    db::Database d = basin.open();
    d.Execute("CREATE TABLE Kept AS SELECT * FROM PhysicalData");
    d.Execute("DROP TABLE PhysicalData");
    d.Execute("CREATE TABLE PhysicalData (Id TEXT NOT NULL, Zone INTEGER, Date REAL, Runoff REAL, Tmax REAL, "
              "Tmin REAL, Tavg REAL, SCA REAL, Precip REAL, NetRadiation REAL, PRIMARY KEY (Id)) WITHOUT ROWID");
    d.Execute("INSERT INTO PhysicalData SELECT 'r' || Zone || '-' || Date, Zone, Date, Runoff, Tmax, Tmin, Tavg, SCA, "
              "Precip, NetRadiation FROM Kept");
    d.Execute("DROP TABLE Kept");
    d.Execute(QString("INSERT INTO PhysicalData VALUES ('again', 1, %1, '555', 5, -1, 2, 0.5, 1, 0)").arg(Apr1.serial + 3));
    const auto runoff = [&] {
        QStringList out;
        db::Recordset rs = d.OpenRecordset("SELECT Id || ' ' || typeof(Runoff) || ' ' || quote(Runoff) FROM PhysicalData "
                                           "WHERE Zone = 1 ORDER BY Id",
                                           db::RecordsetType::Snapshot);
        for (; !rs.Eof(); rs.MoveNext())
            out << rs.Value(0).toString();
        return out;
    };
    const QStringList before = runoff();
    ZoneOneView view(d);
    const auto write = [&](int row, const QString& text) { view.write(row, text); };
    write(4, "50");  // both rows of day 3
    write(1, "7");
    write(1, "9");
    ASSERT_NE(runoff(), before);
    const DataViewUndo::Outcome out = view.undo.Undo(d);
    EXPECT_TRUE(out.failed.empty()) << (out.failed.empty() ? "" : out.failed[0].reason.toStdString());
    EXPECT_EQ(out.putBack, 3);
    EXPECT_EQ(runoff().join('\n').toStdString(), before.join('\n').toStdString());
}

// A table dropped and made again under its name since the view wrote to it holds none of the
// view's values, even where it holds the same rows: it receives none of the old ones.
TEST_F(DataViewDb, ATableMadeAgainReceivesNoOldValue)
{
    db::Database d = basin.open();
    GridModel grid;
    DataViewRows rows;
    rows.Load(d, 1, grid);
    DataViewUndo undo;
    grid.setText(1, 2, "7.25");
    const Date day = rows.RowDate(1);
    undo.Record(d, "PhysicalData", "Runoff", 1, day, day, [&] { rows.WriteCell(d, grid, 1, 2); });
    // The same definition and the same rows, in the same order.
    const QString definition =
        d.OpenRecordset("SELECT sql FROM sqlite_schema WHERE name = 'PhysicalData'", db::RecordsetType::Snapshot)
            .Value(0)
            .toString();
    d.Execute("CREATE TABLE Kept AS SELECT * FROM PhysicalData ORDER BY _rowid_");
    d.Execute("DROP TABLE PhysicalData");
    d.Execute(definition);
    d.Execute("INSERT INTO PhysicalData SELECT * FROM Kept");
    d.Execute("DROP TABLE Kept");
    const QStringList remade = storedRunoff(d);
    ASSERT_EQ(remade[0], "real 7.25");
    undo.Undo(d);
    EXPECT_EQ(storedRunoff(d), remade);
}

// The marks the view puts on the tables it writes to go when it is done with them, also the mark
// of a table renamed meanwhile (it went with the table) and of the one made under the old name.
TEST_F(DataViewDb, NoMarkOutlivesTheUndo)
{
    db::Database d = basin.open();
    GridModel grid;
    DataViewRows rows;
    rows.Load(d, 1, grid);
    const Date day = rows.RowDate(1);
    const auto marks = [&] {
        return d.OpenRecordset("SELECT count(*) FROM sqlite_temp_schema WHERE type = 'trigger'",
                               db::RecordsetType::Snapshot)
            .Value(0)
            .toDouble();
    };
    for (const bool cleared : {false, true}) {
        SCOPED_TRACE(cleared ? "Clear" : "Undo");
        DataViewUndo undo;
        grid.setText(1, 2, "7.25");
        undo.Record(d, "PhysicalData", "Runoff", 1, day, day, [&] { rows.WriteCell(d, grid, 1, 2); });
        d.Execute("ALTER TABLE PhysicalData RENAME TO Moved");
        d.Execute("CREATE TABLE PhysicalData AS SELECT * FROM Moved");
        grid.setText(1, 2, "8.5");
        undo.Record(d, "PhysicalData", "Runoff", 1, day, day, [&] { rows.WriteCell(d, grid, 1, 2); });
        EXPECT_EQ(marks(), 2);
        if (cleared)
            undo.Clear();
        else
            undo.Undo(d);
        EXPECT_EQ(marks(), 0);
        d.Execute("DROP TABLE PhysicalData");
        d.Execute("ALTER TABLE Moved RENAME TO PhysicalData");
    }
}

TEST_F(DataViewDb, MassEditRefusals)
{
    db::Database d = basin.open();
    GridModel grid;
    DataViewRows rows;
    rows.Load(d, 1, grid);
    const double before = value("SELECT sum(Runoff) + sum(Tmax) FROM PhysicalData").toDouble();

    EXPECT_EQ(MassEdit(0, 2, 3, 1, 2, rows, d), MassEditResult::Refused);
    ui.type("");
    EXPECT_EQ(MassEdit(0, 2, 2, 1, 2, rows, d), MassEditResult::Cancelled);
    ui.type("abc");
    EXPECT_EQ(MassEdit(0, 2, 2, 1, 2, rows, d), MassEditResult::Refused);
    EXPECT_EQ(MassEdit(0, 1, 1, 1, 2, rows, d), MassEditResult::NotADataColumn);
    g::DataReadOnly = true;
    EXPECT_EQ(MassEdit(0, 2, 2, 1, 2, rows, d), MassEditResult::ReadOnly);
    g::DataReadOnly = false;
    g::DataTable = "No such table";
    ui.type("1");
    EXPECT_EQ(MassEdit(0, 2, 2, 1, 2, rows, d), MassEditResult::Failed);

    ASSERT_EQ(ui.prompts().size(), 6u);
    EXPECT_EQ(ui.prompts()[0].title, "Invalid selection");
    EXPECT_EQ(ui.prompts()[0].prompt, "The mass edit function may only be applied to one variable/parameter at a time");
    EXPECT_EQ(ui.prompts()[3].title, "Invalid (non-numeric) edit value");
    EXPECT_EQ(ui.prompts()[3].prompt, "Non-numeric edit factors are not allowed");
    EXPECT_TRUE(ui.prompts()[5].title.startsWith("ERROR - "));
    EXPECT_EQ(ui.prompts()[5].prompt, "Mass edit failed.  Make sure you have correctly 'selected' a group of cells.");
    EXPECT_DOUBLE_EQ(value("SELECT sum(Runoff) + sum(Tmax) FROM PhysicalData").toDouble(), before);
}

TEST_F(DataViewDb, MassEditOnAParameterTableWithABlankInItsName)
{
    basin.makeSimulation("Spring run");
    for (int i = 0; i < 3; ++i)
        basin.addParams("Spring run", 1, Date(Apr1.serial + i));
    g::DataTable = "Spring run";
    g::DataSql = "SELECT Date, LapseRate, Tcrit FROM \"Spring run\" WHERE Zone = ";
    db::Database d = basin.open();
    GridModel grid;
    DataViewRows rows;
    rows.Load(d, 1, grid);
    ui.type("2");
    EXPECT_EQ(MassEdit(1, 3, 3, 1, 3, rows, d), MassEditResult::Done);
    EXPECT_NEAR(value("SELECT sum(Tcrit) FROM \"Spring run\"").toDouble(), 4.5, 1e-6);
}

TEST_F(DataViewDb, MissingDaysAreExactlyTheAbsentKeys)
{
    // Zone 1 has days 1..10; zone 2 too. A duplicate, a zone-0 row and a day with a time part
    // must not make the top-up add what exists.
    basin.addDay(1, Date(Apr1.serial + 2));
    basin.addDay(0, Date(Apr1.serial + 3));
    basin.addDay(2, Date(Apr1.serial + 10.5));
    const Date last(Apr1.serial + 14);
    g::NumZones = 3;
    EXPECT_TRUE(AddMissingRows(QString(), Apr1, last));
    EXPECT_EQ(basin.count("PhysicalData"), 23 + 5 + 4 + 15);
    EXPECT_TRUE(AddMissingRows(QString(), Apr1, last));
    EXPECT_EQ(basin.count("PhysicalData"), 23 + 5 + 4 + 15);
    EXPECT_TRUE(ui.prompts().empty()) << "the caller asked already";
    EXPECT_DOUBLE_EQ(value("SELECT Tmax FROM PhysicalData WHERE Zone = 3 AND Date = 32964").toDouble(), 0);
}

TEST_F(DataViewDb, VariablesViewOffersTheMissingDays)
{
    basin.main.lblSimName = "Sim";
    basin.setPeriod(Apr1, Date(Apr1.serial + 11));  // two days beyond the data

    ui.answer(mb::No);
    EXPECT_FALSE(PrepareVariablesView(1, basin.main));
    EXPECT_EQ(basin.count("PhysicalData"), 20);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, "The physical data table is missing days.  Add?");
    EXPECT_EQ(ui.prompts()[0].buttons, mb::YesNo);

    ui.answer(mb::Yes);
    EXPECT_TRUE(PrepareVariablesView(1, basin.main));
    EXPECT_EQ(basin.count("PhysicalData"), 24);
    EXPECT_EQ(DataWindowTitle(), "Edit basin variables");
    EXPECT_EQ(g::DataEntryMode, 0);
    EXPECT_EQ(g::DataColumns, 8);
    EXPECT_EQ(g::DataViewScope, 1);

    // Complete now: no question; the view of zone 1 shows the period.
    EXPECT_TRUE(PrepareVariablesView(1, basin.main));
    EXPECT_EQ(ui.prompts().size(), 2u);
    db::Database d = basin.open();
    GridModel grid;
    DataViewRows rows;
    rows.Load(d, 1, grid);
    EXPECT_EQ(grid.MaxRows, 12);
    EXPECT_TRUE(PrepareVariablesView(0, basin.main));
    EXPECT_EQ(DataViewQuery(1), "SELECT Date, Runoff, Tmax, Tmin, Tavg, SCA, Precip, NetRadiation from "
                                "PhysicalData WHERE Zone =  1 order by date;");
}

class DataOptView : public DataViewDb {
protected:
    void simulationRow(const QString& start, const QString& end)
    {
        basin.makeSimulation("Sim");
        basin.main.SimGrid.MaxRows = 1;
        basin.main.SimGrid.setText(1, simcol::Name, "Sim");
        basin.main.SimGrid.setText(1, simcol::StartDate, start);
        basin.main.SimGrid.setText(1, simcol::EndDate, end);
    }
};

TEST_F(DataOptView, ParametersChecksAndRequest)
{
    // No simulation selected: a message, no view.
    basin.main.lblSimName = "--";
    EXPECT_FALSE(PrepareDataOptView(5, basin.main));
    ASSERT_EQ(ui.prompts().size(), 1u);

    simulationRow("10/01/1980", "10/02/1981");  // 367 days
    EXPECT_FALSE(PrepareDataOptView(5, basin.main));
    EXPECT_EQ(ui.prompts().back().prompt, "Date range error!  366 ");
    EXPECT_EQ(ui.prompts().back().buttons, mb::Critical);

    basin.main.SimGrid.setText(1, simcol::EndDate, "10/01/1980");  // start = end
    EXPECT_FALSE(PrepareDataOptView(5, basin.main));
    EXPECT_EQ(ui.prompts().back().prompt, "Date range error!  366 ");

    // Missing parameter rows: No opens nothing; Yes tops up over the row's period.
    basin.main.SimGrid.setText(1, simcol::EndDate, "10/03/1980");
    ui.answer(mb::No);
    EXPECT_FALSE(PrepareDataOptView(5, basin.main));
    EXPECT_EQ(ui.prompts().back().title, "Incomplete parameter table");
    EXPECT_EQ(ui.prompts().back().prompt, "This simulation, Sim, is missing data.  Add the additional daily records?");
    EXPECT_EQ(basin.count("Sim"), 0);
    ui.answer(mb::Yes);
    basin.addParams("Sim", 1, DateSerial(1980, 10, 2));  // the top-up copies a zone's nearest row
    EXPECT_TRUE(PrepareDataOptView(5, basin.main));
    EXPECT_EQ(basin.count("Sim"), 6) << "exactly the missing rows of the row's period";
    EXPECT_EQ(g::SimPeriodStart, DateSerial(1980, 10, 1));
    EXPECT_EQ(g::DataTable, "Sim");
    EXPECT_EQ(g::DataEntryMode, 1);
    EXPECT_EQ(g::DataColumns, 10);
    EXPECT_EQ(DataWindowTitle(), "Edit simulation parameters");

    // Complete: straight through; a bad date in the row is caught.
    const size_t asked = ui.prompts().size();
    EXPECT_TRUE(PrepareDataOptView(5, basin.main));
    EXPECT_EQ(ui.prompts().size(), asked);
    db::Database d = basin.open();
    GridModel grid;
    DataViewRows rows;
    rows.Load(d, 2, grid);
    EXPECT_EQ(grid.MaxRows, 3);
    EXPECT_EQ(grid.MaxCols, 10);
}

TEST_F(DataOptView, ResultsViewNamesEveryResultField)
{
    simulationRow("4/1/1990", "4/10/1990");
    for (int z = 1; z <= 2; ++z)
        for (int i = 0; i < 10; ++i)
            basin.addParams("Sim", z, Date(Apr1.serial + i));
    // No run yet (no results table), or a set-up that stopped (an empty one): no view, and
    // the message says why.
    db::Database d = basin.open();
    for (int i = 0; i < 2; ++i) {
        ui.clear();
        EXPECT_FALSE(PrepareDataOptView(7, basin.main)) << i;
        ASSERT_EQ(ui.prompts().size(), 1u) << i;
        EXPECT_EQ(ui.prompts()[0].title, "No results yet");
        EXPECT_TRUE(ui.prompts()[0].prompt.startsWith("Data > Results needs the results of a run"));
        if (i == 0)
            d.CreateTable("SimResults", schema::SimResultsFields());
    }
    // The rows of a set-up alone (no computed runoff) are no results either.
    for (int i = 0; i < 10; ++i)
        d.Execute("INSERT INTO SimResults (Zone, Date) VALUES (1, ?)", {Variant(Date(Apr1.serial + i))});
    ui.clear();
    EXPECT_FALSE(PrepareDataOptView(7, basin.main));
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].title, "No results yet");
    // A basin saved by an older version with a run's results: the view covers the days they do.
    d.Execute("UPDATE SimResults SET DailyQ = 5");
    ui.clear();
    EXPECT_TRUE(PrepareDataOptView(7, basin.main));
    EXPECT_TRUE(ui.prompts().empty());
    EXPECT_EQ(g::DataTable, "SimResults");
    EXPECT_EQ(g::DataEntryMode, 2);
    EXPECT_EQ(g::DataColumns, 55);
    EXPECT_TRUE(g::DataSql.startsWith("Select Date, ActualQ, TMax, TMaxCC, "));
    EXPECT_TRUE(g::DataSql.contains(", AZMexclWA, AZMwork from SimResults WHERE (Date >= 32964 And Date <= 32973) and Zone = "));
    GridModel grid;
    DataViewRows rows;
    rows.Load(d, 1, grid);
    EXPECT_EQ(grid.MaxCols, 56);
    EXPECT_EQ(grid.MaxRows, 10);
}

}  // namespace
}  // namespace dv
