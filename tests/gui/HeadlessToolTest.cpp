// The headless run tool and the main window load a basin with the same loader: on the same
// basin, simulation and run, the tool's report file is the one the window's output dialog
// prints to a file, line for line, but for the date and time of the run and the file line.
#include "MainWindowFixture.h"
#include "common/gui/ModalWindows.h"
#include "db/Schema.h"
#include "main/OpenDb.h"
#include "main/gui/frmNVK.h"
#include "platform/basic/DateTime.h"
#include "platform/db/Database.h"
#include "platform/grid/Spread.h"
#include "platform/printer/RecordingPrinter.h"
#include "reports/gui/Results.h"
#include "reports/gui/frmPrint.h"
#include "support/SyntheticBasin.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace dv {
namespace {

// A basin whose numbers need the window's formats: zone areas whose sum is no exact single
// (73.40 km²), hypsometric elevations with decimals, a period from a one-digit month and day;
// two simulations, of which the second is run (the first has its parameter table, empty, as
// every listed simulation has one).
void makeBasin(const QString& path)
{
    const Date first = DateSerial(2002, 10, 1);
    const int days = 150;
    test::MakeSyntheticBasin(path, 2, first, days, "Second");
    db::Database d = db::Database::Open(path);
    d.CreateTable("First", schema::ParameterTableFields());
    d.Execute("UPDATE BasinDescription SET BasinName = 'Tool basin', RefElev = 1500.5, Latitude = 46.25");
    d.Execute("UPDATE ZoneDescription SET ZoneArea = 36.7, HypsometricElevation = 1850.7 WHERE ZoneId = '1'");
    d.Execute("UPDATE ZoneDescription SET ZoneArea = 36.7, HypsometricElevation = 2050.7 WHERE ZoneId = '2'");
    const QString insert = "INSERT INTO SimulationIndex VALUES (?, ?, ?, ?, '0', '0', '0', '0', '0', '1', '0', '0', ?, "
                           "'6', '0.98', '0.03', ?)";
    d.Execute(insert, {Variant(QString("First")), Variant(QString("1")), Variant(first), Variant(Date(first.serial + 30)),
                       Variant(QString("12")), Variant(QString("not run"))});
    d.Execute(insert, {Variant(QString("Second")), Variant(QString("7")), Variant(first),
                       Variant(Date(first.serial + days - 1)), Variant(QString("20.5")),
                       Variant(QString("The run the tool repeats."))});
    d.Close();
}

QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<no file>");
}

// Where two models differ (empty when they are the same): boxes, labels, units and zone-count
// controls, every cell's text and value and the hidden rows and columns of both grids, the
// simulation grid's current row.
QString Difference(const MainState& a, const MainState& b)
{
    for (int i = 0; i < 6; ++i)
        if (a.Text[size_t(i)] != b.Text[size_t(i)])
            return QString("Text(%1): %2 | %3").arg(i).arg(a.Text[size_t(i)], b.Text[size_t(i)]);
    const QStringList la{a.lblSimName, a.lblSimVisible, a.lblBasinArea, a.lblUnits, a.lblZones, a.UnitsText};
    const QStringList lb{b.lblSimName, b.lblSimVisible, b.lblBasinArea, b.lblUnits, b.lblZones, b.UnitsText};
    if (la != lb)
        return la.join('|') + " / " + lb.join('|');
    if (a.UnitsEnabled != b.UnitsEnabled || a.ZonesBoxEnabled != b.ZonesBoxEnabled ||
        a.lblZonesEnabled != b.lblZonesEnabled)
        return "units or zone-count controls";
    for (const auto& [name, ga, gb] : {std::tuple{"zone grid", &a.ZoneGrid, &b.ZoneGrid},
                                       std::tuple{"simulation grid", &a.SimGrid, &b.SimGrid}}) {
        if (ga->MaxRows != gb->MaxRows || ga->MaxCols != gb->MaxCols)
            return QString(name) + ": size";
        for (int r = 0; r <= ga->MaxRows; ++r) {
            if (ga->rowHidden(r) != gb->rowHidden(r))
                return QString("%1 row %2 hidden").arg(name).arg(r);
            for (int c = 1; c <= ga->MaxCols; ++c)
                if (ga->text(r, c) != gb->text(r, c) || ga->value(r, c) != gb->value(r, c))
                    return QString("%1 (%2, %3): %4 | %5").arg(name).arg(r).arg(c).arg(ga->text(r, c), gb->text(r, c));
        }
        for (int c = 1; c <= ga->MaxCols; ++c)
            if (ga->colHidden(c) != gb->colHidden(c))
                return QString("%1 column %2 hidden").arg(name).arg(c);
    }
    if (a.SimGrid.Row != b.SimGrid.Row)
        return "current simulation row";
    return {};
}

// The report file with the date and time of the run blanked and the file lines left out.
QStringList comparable(const QString& reports)
{
    static const QRegularExpression date(QStringLiteral("\\b\\d\\d-\\d\\d-\\d{4}\\b"));
    static const QRegularExpression time(QStringLiteral("\\b\\d{1,2}:\\d\\d(:\\d\\d)?( ?[AP]M)?"));
    QStringList lines;
    for (QString line : reports.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QLatin1String("File:")))
            continue;
        lines << line.replace(date, QStringLiteral("<date>")).replace(time, QStringLiteral("<time>"));
    }
    return lines;
}

class HeadlessToolTest : public test::MainWindowFixture<> {
protected:
    HeadlessToolTest()
    {
        // The output dialog writes every report it offers and shows the viewer, which is
        // closed at once.
        modalShower = [this](Form& f) {
            if (auto* dialog = dynamic_cast<frmPrint*>(&f)) {
                dialog->Load();
                dialog->Command1_Click(2);  // All
                for (int i = 0; i < 12; ++i)
                    offered.push_back(dialog->Check1[size_t(i)]->isChecked());
                dialog->Option1[1]->setChecked(true);  // view
                dialog->Command1_Click(1);
                // Printed to a file, the reports the user keeps.
                PrintDialogResult toFile;
                toFile.ok = true;
                toFile.printer = QStringLiteral("Recorder");
                toFile.flags = pd::PrintToFile;
                ui.print(toFile).chooseFile(printed);
                dialog->Option1[0]->setChecked(true);  // print
                dialog->Command1_Click(1);
                dialog->Unload();
                return;
            }
            if (f.Loaded())
                f.Unload();
        };
    }

    // The user's way: File > Open, a click on the simulation's row, Run > Simulation > the
    // season's item, Reports with every report chosen, viewed and printed to a file. Returns the
    // file printed.
    QString windowReports(const QString& basin, int row, int season)
    {
        ui.chooseFile(basin);
        form->mnuFileItem_Click(1);
        EXPECT_EQ(g::BasinDB, basin);
        ui.clear();
        const QPoint at = form->DBGrid1->visualRect(form->DBGrid1->model()->index(row - 1, 0)).center();
        for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(t, at, form->DBGrid1->viewport()->mapToGlobal(at), Qt::LeftButton,
                          t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(form->DBGrid1->viewport(), &e);
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(form->State().lblSimName, "Second");
        ui.acceptAll();
        emit form->mnuRun->aboutToShow();
        emit form->mnuRunSim->menu()->aboutToShow();
        form->mnuRunSimVar[size_t(season)]->trigger();
        ui.acceptAll(false);
        EXPECT_TRUE(g::ResultsValid);
        if (ResultsWindow().Loaded())
            ResultsWindow().Unload();
        offered.clear();
        QFile::remove(printed);
        form->mnuReports->trigger();
        return readFile(printed);
    }

    // The tool on the same file: its report file and its exit status.
    QString toolReports(const QString& basin, const QString& season, int& status)
    {
        const QString out = dir.filePath("tool-" + season + ".out");
        QProcess tool;
        tool.start(QStringLiteral(DRAVIK_RUN_TOOL),
                   {basin, "Second", "--season", season, "--reports", out, "--quiet"});
        EXPECT_TRUE(tool.waitForFinished(120000));
        status = tool.exitCode();
        return readFile(out);
    }

    std::vector<bool> offered;
    const QString printed = dir.filePath("printed.txt");
    RecordingPrinterList printers;
};

// Where a text holds a control character other than the line ends: "" when nowhere.
QString controlCharacter(const QString& text)
{
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < lines.size(); ++i)
        for (const QChar c : lines[i])
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                return QString("code %1 on line %2").arg(c.unicode()).arg(i + 1);
    return {};
}

TEST_F(HeadlessToolTest, ToolWritesTheWindowsReportsForBothSeasons)
{
    const QString basin = dir.filePath("Tool.mdb");
    makeBasin(basin);
    for (const auto& [season, name, runType] :
         {std::tuple{0, QString("melt"), QString("Run Type: Melt Season Simulation")},
          std::tuple{1, QString("year"), QString("Run Type: Year round Simulation")}}) {
        SCOPED_TRACE(name.toStdString());
        const QStringList window = comparable(windowReports(basin, 2, season));
        // All chooses reports 1 to 7 after an ordinary run (the hidden box 0 stays clear) and
        // the tool writes those.
        ASSERT_EQ(offered.size(), 12u);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(offered[size_t(i)], i >= 1 && i <= 7) << "report " << i;
        int status = -1;
        const QString toolFile = toolReports(basin, name, status);
        EXPECT_EQ(status, 0);
        // Text only, as the window's file: the report file's page ends are empty lines.
        EXPECT_EQ(controlCharacter(toolFile).toStdString(), "");
        EXPECT_EQ(controlCharacter(window.join("\r\n")).toStdString(), "");
        const QStringList tool = comparable(toolFile);
        // The formats the window's cells give.
        const QString summary = window.filter(QRegularExpression("Basin Area|Date: |Hypsometric Mean")).join('\n');
        const auto has = [&](const char* pattern) {
            return QRegularExpression(QString::fromUtf8(pattern), QRegularExpression::MultilineOption)
                .match(summary)
                .hasMatch();
        };
        EXPECT_TRUE(has("^Basin Area     : 73\\.40 km²\\s+X: 1\\.05")) << summary.toStdString();
        EXPECT_TRUE(has("Date: 10/01/2002\\s*$")) << summary.toStdString();
        EXPECT_TRUE(has("Hypsometric Mean: 1850\\.70 m\\s*$")) << summary.toStdString();
        EXPECT_TRUE(window.contains(runType));
        ASSERT_GT(window.size(), 100);
        for (qsizetype i = 0; i < std::max(window.size(), tool.size()); ++i)
            ASSERT_EQ(tool.value(i).toStdString(), window.value(i).toStdString()) << "line " << i + 1;
    }
}

// A basin of daily-average temperatures holds no maximum or minimum: after a complete run
// Reports > All writes reports 1 to 7 with no message, Temperature Values showing the averages,
// and the tool writes the same seven and says so.
TEST_F(HeadlessToolTest, DailyAverageBasinGivesEveryReportInTheWindowAndTheTool)
{
    const QString basin = dir.filePath("Average.mdb");
    makeBasin(basin);
    {
        db::Database d = db::Database::Open(basin);
        d.Execute("UPDATE PhysicalData SET Tmax = NULL, Tmin = NULL");
    }
    const QString reports = windowReports(basin, 2, 0);
    // No message: only the print dialog and its file dialog.
    ASSERT_EQ(ui.prompts().size(), 2u) << (ui.prompts().empty() ? "" : ui.prompts()[0].prompt.toStdString());
    EXPECT_EQ(ui.prompts()[0].kind, Prompt::Kind::PrintDialog);
    EXPECT_EQ(ui.prompts()[1].kind, Prompt::Kind::FileDialog);
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(reports.contains("\r\n" + ReportTitles()[size_t(i)])) << "report " << i;
    EXPECT_TRUE(reports.contains("Input Summary Report"));
    EXPECT_TRUE(reports.contains("   Daily Average  "));

    const QString out = dir.filePath("tool-average.out");
    QProcess tool;
    tool.start(QStringLiteral(DRAVIK_RUN_TOOL), {basin, "Second", "--reports", out, "--quiet"});
    ASSERT_TRUE(tool.waitForFinished(120000));
    const QString said = QString::fromUtf8(tool.readAllStandardOutput());
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_TRUE(said.contains("Reports:     7 written to " + out + "\n")) << said.toStdString();
    EXPECT_EQ(comparable(readFile(out)), comparable(reports));
}

// The loader gives the model File > Open and a click on the row give the window, and the
// shared state the run reads.
TEST_F(HeadlessToolTest, LoaderGivesTheWindowsModelAfterOpenAndARowClick)
{
    const QString basin = dir.filePath("Tool.mdb");
    makeBasin(basin);
    windowReports(basin, 2, 0);
    const MainState window = form->State();
    const Date start = g::SimPeriodStart, end = g::SimPeriodEnd;
    const int16_t units = g::UnitSystem, zones = g::NumZones, run = g::CurrentRunNumber;
    const QString tempType = g::CurrentTempType;
    EXPECT_EQ(window.lblBasinArea, "73.40");
    EXPECT_EQ(window.ZoneGrid.text(0, 2), "Zone Area (km\u00B2)");

    MainState loaded;
    MainView view;
    ASSERT_EQ(Open_Basin(g::WorkDB, loaded, view).result, 0);
    ASSERT_EQ(Select_Simulation("second", loaded, view), 2);  // names match in any case
    EXPECT_EQ(Difference(loaded, window).toStdString(), "");
    EXPECT_EQ(g::SimPeriodStart, start);
    EXPECT_EQ(g::SimPeriodEnd, end);
    EXPECT_EQ(g::UnitSystem, units);
    EXPECT_EQ(g::NumZones, zones);
    EXPECT_EQ(g::CurrentRunNumber, run);
    EXPECT_EQ(g::CurrentTempType, tempType);
    EXPECT_EQ(Select_Simulation("Third", loaded, view), 0);
}

// The tool makes the checks of every run, for an ordinary and a climate-change run: where the
// Run menu warns as it opens, the tool prints the same words (also with --quiet) and the run
// goes on; where a run is refused, the tool prints why and exits with 1.
TEST_F(HeadlessToolTest, ToolMakesTheChecksOfEveryRun)
{
    const QString base = dir.filePath("Checks.mdb");
    makeBasin(base);  // Second: daily data 10/1/2002 to 2/27/2003
    {
        db::Database d = db::Database::Open(base);
        d.CreateTable("Warm", schema::ScenarioTableFields());
        d.Execute("INSERT INTO Warm VALUES (1, ?, ?, 0, 2, 0)",
                  {Variant(DateSerial(2000, 1, 1)), Variant(DateSerial(2004, 12, 31))});
        d.Execute("INSERT INTO ClimateScenarioIndex VALUES ('Second', 'Warm', ?, ?, 'c')",
                  {Variant(DateSerial(2002, 12, 15)), Variant(DateSerial(2002, 10, 1))});
    }
    const QString area = "[Invalid zone description] Zone area must be greater than zero!\n";
    const QString outOfData = "Run aborting, incomplete daily data: The simulation period of 'Second', ";
    const QString cover = "the variables and parameters cover 10/1/2002 to 2/27/2003 only.  Change the simulation's "
                          "starting or ending date, or add the missing days, then run again.\n";
    struct Case {
        const char* what;
        const char* change;  // of the basin file
        QString said;        // on stderr
        int status;
    } cases[] = {
        {"as it is", "", "", 0},
        {"zone area 0", "UPDATE ZoneDescription SET ZoneArea = 0 WHERE ZoneId = '2'", area, 0},
        {"zone area -1", "UPDATE ZoneDescription SET ZoneArea = -1 WHERE ZoneId = '2'", area, 0},
        {"zone area a word", "UPDATE ZoneDescription SET ZoneArea = 'abc' WHERE ZoneId = '2'", area, 0},
        {"zone area empty", "UPDATE ZoneDescription SET ZoneArea = NULL WHERE ZoneId = '2'", area, 0},
        {"elevations out of order", "UPDATE ZoneDescription SET HypsometricElevation = 1000 WHERE ZoneId = '2'",
         "[Invalid zone description] Hypsometric elevations must be in increasing order by zone\n", 0},
        // The run goes on, and the zone pass cannot take a blank reference elevation.
        {"no reference elevation", "UPDATE BasinDescription SET RefElev = NULL",
         "[Missing a required value] Please provide a basin reference elevation before continuing\n", 1},
        {"a bad definition choice", "UPDATE SimulationIndex SET SimTempType = 'x' WHERE SimName = 'Second'",
         "Simulation definition incomplete: Simulation 'Second' cannot run: its Temperature Values (field "
         "SimTempType of table SimulationIndex) holds 'x'.  Choose \"Average\" or \"Max/Min\" in that column of the "
         "simulation list, then run again.\n",
         1},
        {"a distribution outside its list", "UPDATE SimulationIndex SET SimTemp_Distribution = '7' WHERE SimName = 'Second'",
         "Simulation definition incomplete: Simulation 'Second' cannot run: its Temperature Distribution (field "
         "SimTemp_Distribution of table SimulationIndex) holds '7'.  Choose \"Basinwide\" or \"By Zone\" in that "
         "column of the simulation list, then run again.\n",
         1},
        // A day missing in every zone on the period's first day, with data before it, has no row.
        {"the first day missing in every zone",
         "UPDATE SimulationIndex SET SimStartDate = SimStartDate + 1 WHERE SimName = 'Second'; "
         "DELETE FROM PhysicalData WHERE Date = (SELECT SimStartDate FROM SimulationIndex WHERE SimName = 'Second')",
         "", 0},
        // The field named for the precipitation threshold holds the initial runoff.
        {"no initial runoff", "UPDATE SimulationIndex SET SimPrecipThreshold = NULL WHERE SimName = 'Second'",
         "Invalid initial runoff: Initial runoff of simulation 'Second' is missing or not a number.  Enter it in the "
         "simulation list before running.\n",
         1},
        {"a period starting before the data", "UPDATE SimulationIndex SET SimStartDate = SimStartDate - 30 WHERE SimName = 'Second'",
         outOfData + "9/1/2002 to 2/27/2003, starts before the first day of daily data: " + cover, 1},
        {"a period ending after the data", "UPDATE SimulationIndex SET SimEndDate = SimEndDate + 30 WHERE SimName = 'Second'",
         outOfData + "10/1/2002 to 3/29/2003, ends after the last day of daily data: " + cover, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString basin = dir.filePath(QString("Checks%1.mdb").arg(++n));
        ASSERT_TRUE(QFile::copy(base, basin));
        if (*c.change) {
            db::Database d = db::Database::Open(basin);
            for (const QString& statement : QString(c.change).split("; "))
                d.Execute(statement);
        }
        for (const QStringList& how : {QStringList{}, QStringList{"--climate", "Warm"}}) {
            SCOPED_TRACE(std::string(c.what) + (how.isEmpty() ? "" : ", climate change"));
            QProcess tool;
            tool.start(QStringLiteral(DRAVIK_RUN_TOOL), QStringList{basin, "Second", "--quiet"} + how);
            ASSERT_TRUE(tool.waitForFinished(120000));
            const QString said = QString::fromUtf8(tool.readAllStandardError());
            const QString out = QString::fromUtf8(tool.readAllStandardOutput());
            EXPECT_EQ(tool.exitCode(), c.status) << said.toStdString() << out.toStdString();
            // Said once; a warning lets the run go on, and the tool says how it ended.
            if (c.said.isEmpty())
                EXPECT_EQ(said.toStdString(), "");
            else
                EXPECT_EQ(said.count(c.said), 1) << said.toStdString();
            EXPECT_TRUE(out.contains(how.isEmpty() ? (c.status == 0 ? "Run status:  complete" : "Run status:  stopped")
                                                   : (c.status == 0 ? "Step 6:      complete" : "Step 1:      stopped")))
                << out.toStdString();
        }
    }
}

}  // namespace
}  // namespace dv
