// Start-up decisions and the database part of binding a basin, without widgets.
#include "common/Globals.h"
#include "common/MainState.h"
#include "db/Schema.h"
#include "main/OpenDb.h"
#include "main/StartUp.h"
#include "platform/basic/DateTime.h"
#include "platform/db/Database.h"
#include "platform/ui/ScriptedUi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dv {
namespace {

// WriteTest returns 0 when it can make a file named "test" in the folder, and otherwise returns an
// error number.
TEST(WriteTest, ErrorNumbersAndTitle)
{
    QTemporaryDir dir;
    EXPECT_EQ(startup::WriteTest(dir.path()), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("test")));  // made and removed again
    EXPECT_EQ(startup::WriteTest(dir.filePath("missing")), 76);  // path not found
    // A folder already named "test" is in the way of the file WriteTest makes.
    ASSERT_TRUE(QDir(dir.path()).mkdir("test"));
    EXPECT_EQ(startup::WriteTest(dir.path()), 75);  // "test" is a folder
    // Two blanks before the number.
    EXPECT_EQ(startup::WriteTestTitle(70),
              "Dravik cannot run, insufficient permission level (Error code  70)");
}

TEST(TemplateCopy, MessageNamesBothPaths)
{
    // The text puts the reason, then ".  Error# = " and the number, then each path on its own CRLF
    // line, with WorkDB padded by two blanks so the two values line up.
    EXPECT_EQ(startup::TemplateCopyFailedText(53, "File not found", "/p/null.mdb", "/p/new.mdb"),
              "File not found.  Error# = 53\r\n\r\nBasinDB = /p/null.mdb\r\nWorkDB  = /p/new.mdb\r\n");
}

TEST(CloseErrors, WindowAndPrinterErrorsAreSilent)
{
    // Numbers 5 and 482 are not shown while 70 is; its text is the reason followed by ", Error
    // Code #" and the number.
    EXPECT_FALSE(startup::CloseErrorShown(5));
    EXPECT_FALSE(startup::CloseErrorShown(482));
    EXPECT_TRUE(startup::CloseErrorShown(70));
    EXPECT_EQ(startup::CloseErrorText(70, "Permission denied"), "Permission denied, Error Code #70");
}

// Each case gives the list before, the path opened and the list Update_MRU_List must return.
TEST(RecentFiles, UpdateMruList)
{
    const QString a = "/b/a.mdb", b = "/b/b.mdb", c = "/b/c.mdb", d = "/b/d.mdb", e = "/b/e.mdb";
    struct Case {
        QStringList before;
        QString opened;
        QStringList after;
    };
    const Case cases[] = {
        {{}, a, {a}},
        {{a, b, c}, b, {b, a, c}},           // moved to the top, not repeated
        {{a, b, c, d}, e, {e, a, b, c}},     // four at most: the oldest drops out
        {{a}, "/b/A.mdb", {"/b/A.mdb", a}},  // paths compare exactly
        {{a}, "/prog/null.mdb", {a}},        // the template never enters
    };
    for (const Case& k : cases)
        EXPECT_EQ(startup::Update_MRU_List(k.before, k.opened), k.after) << k.opened.toStdString();
}

class LoadBasinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The globals are reset before the paths are set, so the reset cannot wipe out the paths.
        g::ResetGlobals();
        g::AppPath = dir.path();
        g::WorkDB = dir.filePath("new.mdb");
        g::BasinDB = dir.filePath("basin.mdb");
        // Only WorkDB is built from the template; BasinDB is a name and nothing more.
        schema::BuildTemplate(g::WorkDB);
    }
    QTemporaryDir dir;
    ScriptedUi ui;
    MainState main;
};

TEST_F(LoadBasinTest, TemplateFillsThePanelOnly)
{
    main.SimGrid.MaxRows = 2;
    // A leftover "old" entry in the simulation grid shows whether loading clears it.
    main.SimGrid.setText(1, 1, "old");
    const BasinLoad load = Load_Basin(g::WorkDB, main);
    EXPECT_EQ(load.result, 0);
    // The bare template gives units of -1 and no simulations.
    EXPECT_EQ(load.units, -1);
    EXPECT_EQ(load.simulations, 0);
    EXPECT_EQ(main.Text[0], "<basin name>");
    EXPECT_EQ(main.Text[1], "");
    EXPECT_EQ(main.SimGrid.text(1, 1), "");  // the grid's text is cleared
    EXPECT_EQ(main.ZoneGrid.text(MainState::TotalAreaRow, 2), "");
    EXPECT_TRUE(ui.prompts().empty());
}

TEST_F(LoadBasinTest, BasinWithZonesAndASimulation)
{
    {
        // The database and recordset go out of scope at the end of this block, before Load_Basin
        // opens the same file.
        db::Database d = db::Database::Open(g::WorkDB);
        d.Execute("UPDATE BasinDescription SET BasinName = 'Kolva', Zones = 2, RefElev = 1500, "
                  "Latitude = 46.5, Units = 0");
        d.Execute("INSERT INTO ZoneDescription (ZoneId, ZoneArea, HypsometricElevation) VALUES "
                  "('1', 12.25, 1700), ('2', 18.25, 2100)");
        db::Recordset rs = d.OpenRecordset(schema::SimulationIndex);
        rs.AddNew();
        rs(0) = Variant("Spring 1980");
        rs(1) = Variant("3");
        rs(2) = Variant(DateSerial(1980, 4, 1));
        rs(3) = Variant(DateSerial(1980, 9, 30));
        rs(4) = Variant("0");
        rs(5) = Variant("1");
        rs(6) = Variant("0");
        rs(12) = Variant("20");
        rs.Update();  // comments, x and y stay Null
    }
    // This matches the Zones = 2 written to BasinDescription.
    g::NumZones = 2;
    const BasinLoad load = Load_Basin(g::WorkDB, main);
    EXPECT_TRUE(ui.prompts().empty());
    EXPECT_EQ(load.result, 0);
    EXPECT_EQ(load.units, 0);
    EXPECT_EQ(load.simulations, 1);
    EXPECT_EQ(main.Text[0], "Kolva");
    EXPECT_EQ(main.Text[1], "2");
    EXPECT_EQ(main.Text[2], "1500");
    EXPECT_EQ(main.Text[3], "46.5");
    EXPECT_EQ(main.ZoneGrid.text(1, 1), "1");
    EXPECT_EQ(main.ZoneGrid.text(2, 2), "18.25");
    // Elevations and the total area are shown with two decimals, while the zone areas appear as
    // stored.
    EXPECT_EQ(main.ZoneGrid.text(1, 3), "1700.00");
    EXPECT_EQ(main.ZoneGrid.text(MainState::TotalAreaRow, 2), "30.50");  // 12.25 + 18.25
    EXPECT_FALSE(main.ZoneGrid.rowHidden(1));
    EXPECT_FALSE(main.ZoneGrid.rowHidden(2));
    EXPECT_EQ(main.SimGrid.MaxRows, 1);
    EXPECT_EQ(main.SimGrid.text(1, simcol::Name), "Spring 1980");
    // The stored dates show as month/day/year.
    EXPECT_EQ(main.SimGrid.text(1, simcol::StartDate), "04/01/1980");
    EXPECT_EQ(main.SimGrid.text(1, simcol::EndDate), "09/30/1980");
    // The stored codes show as words in the grid, while TempDist keeps its stored "0" as the
    // cell's value.
    EXPECT_EQ(main.SimGrid.text(1, simcol::Units), "Metric");
    EXPECT_EQ(main.SimGrid.text(1, simcol::TempType), "Max/Min");
    EXPECT_EQ(main.SimGrid.value(1, simcol::TempDist), "0");
    EXPECT_EQ(main.SimGrid.text(1, simcol::InitialRunoff), "20");
    EXPECT_EQ(main.SimGrid.text(1, simcol::Comments), "");
}

TEST_F(LoadBasinTest, FileThatIsNoBasinDatabase)
{
    // A plain text file under a .mdb name is what Load_Basin must reject with result -1 and a
    // single critical message.
    QFile f(dir.filePath("other.mdb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is a text file, not a basin\r\n");
    f.close();
    const BasinLoad load = Load_Basin(dir.filePath("other.mdb"), main);
    EXPECT_EQ(load.result, -1);
    ASSERT_EQ(ui.prompts().size(), 1u);
    // The message always names BasinDB.
    EXPECT_EQ(ui.prompts()[0].prompt,
              "The file you have selected, " + g::BasinDB + ", has an unrecognized format");
    EXPECT_EQ(ui.prompts()[0].title, "Error encountered while reading this basin database");
    EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical);
}

}  // namespace
}  // namespace dv
