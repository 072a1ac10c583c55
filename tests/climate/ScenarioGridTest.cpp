// The scenario grid: the shipped layout file, the editing rules as a table, Delete Line, and
// the rows written to the table in grid order.
#include "climate/ScenarioCodes.h"
#include "climate/ScenarioGrid.h"
#include "support/BasinFixture.h"

#include <QFile>

namespace dv {
namespace {

using namespace climate;

// The layout as the program ships it.
GridModel Shipped()
{
    // The shipped layout is read from the source tree's data folder. A failed load fails the test
    // but still returns an empty grid.
    GridModel g;
    EXPECT_TRUE(g.LoadFromFile(QStringLiteral(DRAVIK_SOURCE_DIR) + "/data/" + ScenarioLayoutFile));
    return g;
}

// The grid is saved to path and the bytes read back, so two grids can be compared by their file
// contents.
QByteArray SheetText(const GridModel& g, const QString& path)
{
    EXPECT_TRUE(g.SaveToFile(path));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// The built layout must save to the same bytes as the shipped file. The checks below pin its size,
// headers, column lists and cell types.
TEST(ScenarioGrid, ShippedLayoutFileIsTheGridsLayout)
{
    QTemporaryDir dir;
    GridModel built;
    BuildScenarioLayout(built);
    const GridModel shipped = Shipped();
    EXPECT_EQ(SheetText(shipped, dir.filePath("shipped")), SheetText(built, dir.filePath("built")));
    EXPECT_EQ(shipped.MaxRows, 500);
    EXPECT_EQ(shipped.MaxCols, 6);
    EXPECT_EQ(shipped.text(0, 1), "Variable/Parameter");
    EXPECT_EQ(shipped.text(0, 6), "Zones");
    EXPECT_EQ(shipped.listItems(7, 1), VariableItems);
    EXPECT_EQ(shipped.listItems(7, 4), QStringList(BaseActionItems) << "Normalize");
    EXPECT_EQ(shipped.cellType(9, 2), CellType::Date);
    EXPECT_EQ(shipped.cellType(9, 5), CellType::Number);
}

// The cases use variable codes 0 for max/min temperature, 1 for average temperature and 2 for
// precipitation. Action codes are 1 "Multiply each", 2 "Shift backward", 3 shifted back to
// "Add/subtract to each" and 4 "Normalize".
TEST(ScenarioGrid, EditingRules)
{
    // Each case: a row's variable and action as set before, the cell the user changes, and
    // what the row then holds.
    struct Case {
        const char* what;
        QString variable, action;  // codes ("" empty)
        int col;
        QString newValue;
        QString actionText;        // column 4's text afterwards
        bool normalizeOffered;
        bool beep;
    } cases[] = {
        {"shift forward is set back", "1", "", 4, "3", "Add/subtract to each", true, true},
        {"normalize of average temperature is silent", "1", "", 4, "4", "Normalize", true, false},
        {"normalize of precipitation beeps and stays", "2", "", 4, "4", "Normalize", true, true},
        {"a row becoming max/min temperature loses normalize", "1", "4", 1, "0", "", false, false},
        {"and offers it again as precipitation", "0", "1", 1, "2", "Multiply each", true, false},
        {"other actions pass", "0", "", 4, "2", "Shift backward", false, false},
    };
    for (const Case& c : cases) {
        GridModel g = Shipped();
        DropNormalizeFromTemperatureRows(g, 0);
        if (!c.variable.isEmpty())
            g.setValue(3, 1, c.variable);
        // The variable's change is applied before the action is set, as when the user picks the
        // variable first.
        ScenarioCellChanged(g, 1, 3);
        if (!c.action.isEmpty())
            g.setValue(3, 4, c.action);
        g.setValue(3, c.col, c.newValue);
        // The return value tells whether the change beeped.
        EXPECT_EQ(ScenarioCellChanged(g, c.col, 3), c.beep) << c.what;
        EXPECT_EQ(g.text(3, 4), c.actionText) << c.what;
        EXPECT_EQ(g.listItems(3, 4).contains("Normalize"), c.normalizeOffered) << c.what;
        // Whatever is dropped or added, the list still begins with the four base actions.
        EXPECT_EQ(g.listItems(3, 4).mid(0, 4), BaseActionItems) << c.what << ": written out whole";
    }
}

TEST(ScenarioGrid, LeavingDoubleClickAndDeleteLine)
{
    GridModel g = Shipped();
    const QStringList zones = ZoneListItems(3);
    SetZoneList(g, zones);
    EXPECT_EQ(g.listItems(40, 6), zones);

    g.setValue(2, 1, "1");
    g.setValue(2, 4, "4");
    g.setText(2, 5, "2.5");
    // Leaving a Normalize row sets its factor to 0.
    ScenarioLeaveCell(g, zones, 4, 2, 3);
    EXPECT_EQ(g.value(2, 5), "0") << "Normalize has no factor";

    // A double click on an empty date cell fills the period's start in column 2 and its end in
    // column 3.
    ScenarioDoubleClick(g, 2, 4, "10/01/1980", "09/30/1981");
    ScenarioDoubleClick(g, 3, 4, "10/01/1980", "09/30/1981");
    EXPECT_EQ(g.text(4, 2), "10/01/1980");
    EXPECT_EQ(g.text(4, 3), "09/30/1981");
    g.setText(5, 3, "03/01/1981");
    ScenarioDoubleClick(g, 3, 5, "10/01/1980", "09/30/1981");
    EXPECT_EQ(g.text(5, 3), "03/01/1981") << "a filled cell keeps its date";
    QString kept;
    EXPECT_FALSE(g.acceptEdit(5, 3, "10/01/1981", &kept)) << "past the period's end";

    EXPECT_TRUE(DeleteLineOffered(4, 4));
    EXPECT_FALSE(DeleteLineOffered(4, 5));
    EXPECT_FALSE(DeleteLineOffered(0, 0));
    // Row 5 moves up to row 4 and the grid keeps 500 rows. The new bottom row gets the zone list.
    DeleteScenarioLine(g, 4, zones);
    EXPECT_EQ(g.MaxRows, 500);
    EXPECT_EQ(g.text(4, 3), "03/01/1981");
    EXPECT_EQ(g.listItems(500, 6), zones);
}

// Only filled rows are written, in grid order: row 1, then row 3, then the half-done row 5. Row 2
// is skipped. In each ScenarioRow, index 0 is the variable, 1 the start date, 4 the factor and 5
// the zone.
TEST(ScenarioGrid, RowsGoToTheTableInGridOrder)
{
    test::TempBasin basin(2);
    db::Database db = basin.open();
    db.CreateTable("S", schema::ScenarioTableFields());
    GridModel g = Shipped();
    SetZoneList(g, ZoneListItems(2));
    // Filled out of order: row 3 first, then row 1; row 2 stays empty, row 5 is half done.
    g.setValue(3, 1, "2");
    g.setText(3, 2, "10/01/1980");
    g.setText(3, 3, "10/31/1980");
    g.setValue(3, 4, "1");
    g.setText(3, 5, "1.2");
    g.setValue(3, 6, "2");
    g.setValue(1, 1, "0");
    g.setText(1, 2, "11/01/1980");
    g.setText(1, 3, "11/30/1980");
    g.setValue(1, 4, "0");
    g.setText(1, 5, "-1.5");
    g.setValue(1, 6, "0");
    g.setValue(5, 1, "1");
    SaveScenarioRows(db, "S", RowsOfScenarioGrid(g));
    const std::vector<ScenarioRow> rows = LoadScenarioRows(db, "S");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][4].toSingle(), -1.5f);
    EXPECT_EQ(rows[1][0].toLong(), 2);
    EXPECT_EQ(rows[1][1].toDate().serial, DateSerial(1980, 10, 1).serial);
    EXPECT_EQ(rows[1][4].toSingle(), 1.2f);
    EXPECT_EQ(rows[1][5].toLong(), 2);
    EXPECT_TRUE(rows[2][1].isNull()) << "a half-done row is kept with its empty cells";

    GridModel shown = Shipped();
    SetZoneList(shown, ZoneListItems(2));
    // Reloading packs the three rows into grid rows 1 to 3. Zone value 2 shows as "B", the third
    // item of "All", "A", "B".
    FillScenarioGrid(shown, rows);
    EXPECT_EQ(shown.text(2, 1), "Precipitation");
    EXPECT_EQ(shown.text(2, 4), "Multiply each");
    EXPECT_EQ(shown.text(2, 6), "B");
    EXPECT_EQ(shown.text(1, 3), "11/30/1980");
    EXPECT_EQ(shown.text(3, 1), "Average Temperature");
    // Row 1 holds variable 0, so it loses Normalize, while precipitation in row 2 keeps it.
    DropNormalizeFromTemperatureRows(shown, 3);
    EXPECT_FALSE(shown.listItems(1, 4).contains("Normalize"));
    EXPECT_TRUE(shown.listItems(2, 4).contains("Normalize"));
}

}  // namespace
}  // namespace dv
