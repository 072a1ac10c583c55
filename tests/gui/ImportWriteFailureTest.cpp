// File > Import whose writes the working copy's disk cannot take (a file size limit, a full
// disk, a write error), offscreen: the user is told with the working copy and the system's
// words, nothing of the file is imported, and the main window shows the basin as it was.
#include "MainWindowFixture.h"
#include "common/Globals.h"
#include "db/BasinDb.h"
#include "db/Schema.h"
#include "main/gui/frmNVK.h"
#include "platform/basic/DateTime.h"
#include "platform/db/Database.h"
#include "platform/grid/Spread.h"
#include "support/FileSizeLimit.h"
#include "support/FullDisk.h"
#include "support/IoErrors.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace dv {
namespace {

// Every row of every table of a database, table by table.
QStringList contents(const QString& path)
{
    QStringList out;
    db::Database d = db::Database::Open(path);
    for (const QString& table : d.TableNames()) {
        out << "[" + table + "]";
        db::Recordset rs = d.OpenRecordset("SELECT * FROM " + db::QuoteName(table), db::RecordsetType::Snapshot);
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList row;
            for (int i = 0; i < rs.FieldCount(); ++i) {
                const Variant v = rs.Value(i);
                row << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
            out << row.join('|');
        }
        rs.Close();
    }
    d.Close();
    return out;
}

// What the main window shows of a basin, and the flags the import sets.
struct Shown {
    QStringList boxes;
    QString zones, area, units, simulation;
    int simulations = 0;
    bool unitsOffered = false, savePending = false, changedSinceRun = false, saveEnabled = false;
    int16_t unitSystem = 0, numZones = 0;
    std::string text() const
    {
        return (boxes.join('|') + QString(" zones %1 area %2 units %3 simulation %4 of %5 offered %6 pending %7 "
                                          "changed %8 save %9 unit system %10 zones %11")
                                      .arg(zones, area, units, simulation)
                                      .arg(simulations)
                                      .arg(unitsOffered)
                                      .arg(savePending)
                                      .arg(changedSinceRun)
                                      .arg(saveEnabled)
                                      .arg(unitSystem)
                                      .arg(numZones))
            .toStdString();
    }
};

std::string joined(const QStringList& lines) { return lines.join('\n').toStdString(); }

class ImportWriteFailureTest : public test::MainWindowFixture<> {
protected:
    void SetUp() override
    {
        if (fullProgramFolder) {
            programDisk.emplace(dir.filePath("program"));
            if (!programDisk->made())
                GTEST_SKIP() << "no disk of its own can be mounted here";
        }
        MainWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        legacy = dir.filePath("legacy/one_zone_v311.nvk");
        ASSERT_TRUE(QDir().mkpath(dir.filePath("legacy")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(DRAVIK_SOURCE_DIR) + "/tests/db/fixtures/one_zone_v311.nvk", legacy));
        // The simulation window, opened once a simulation is imported.
        previousOpener = SetSimOptionsOpener([this](MainState&) { ++simulationWindows; });
    }
    void TearDown() override
    {
        // Only what SetUp saved goes back: a SetUp skipped or failed before it saved the opener
        // leaves the program's own in place.
        if (previousOpener)
            SetSimOptionsOpener(std::move(*previousOpener));
        MainWindowFixture::TearDown();
    }

    // A basin file with one zone of 50 km², metric, a few days of 1984 and the simulation
    // "Spring", opened with File > Open.
    void openBasin()
    {
        const QString path = dir.filePath("alpha.mdb");
        schema::BuildTemplate(path);
        {
            db::Database d = db::Database::Open(path);
            d.Execute("UPDATE BasinDescription SET BasinName = 'Alpha', Zones = 1, Units = 0, RefElev = 1000");
            d.Execute("INSERT INTO ZoneDescription (ZoneId, ZoneArea, HypsometricElevation) VALUES ('1', 50, 1500)");
            for (int day = 1; day <= 3; ++day)
                d.Execute("INSERT INTO PhysicalData (Zone, Date, Runoff, Tmax, Tmin, Tavg, SCA, Precip, NetRadiation) "
                          "VALUES (1, ?, 2.5, 10, 1, 5.5, 0.8, 0, 0)",
                          {Variant(DateSerial(1984, 5, day))});
            d.Execute("INSERT INTO SimulationIndex (SimName, SimRunNumber, SimStartDate, SimEndDate, SimUnits, "
                      "SimTempType, SimTemp_Distribution, SimP_Distribution, SimLR_Distribution, "
                      "SimCoeff_Distribution, SimTcrit_Distribution, SimInitialRunoff, SimPrecipThreshold, SimX, "
                      "SimComments) VALUES ('Spring', '1', ?, ?, '0', '0', '0', '0', '1', '0', '0', '0', '20', '6', '')",
                      {Variant(DateSerial(1984, 5, 1)), Variant(DateSerial(1984, 5, 3))});
            d.CreateTable("Spring", schema::ParameterTableFields());
            d.Close();
        }
        ui.chooseFile(path);
        form->mnuFileItem_Click(1);
        ASSERT_EQ(g::BasinDB, path);
        ASSERT_EQ(form->lblZones->text(), "1");
        ui.clear();
    }

    Shown shown() const
    {
        Shown s;
        for (int i = 0; i < 6; ++i)
            s.boxes << form->Text[i]->text();
        s.zones = form->lblZones->text();
        s.area = form->lblBasinArea->text();
        s.units = form->lblUnits->text();
        s.simulation = form->lblSimName->text();
        s.simulations = form->DBGrid1->MaxRows();
        s.unitsOffered = form->Combo1->isVisibleTo(form->Window());
        s.savePending = g::SavePending;
        s.changedSinceRun = g::ChangedSinceRun;
        s.saveEnabled = form->mnuFileItem[4]->isEnabled();
        s.unitSystem = g::UnitSystem;
        s.numZones = g::NumZones;
        return s;
    }

    // File > Import of the one-zone file while `fail` is in force (made in the call and ended
    // when it returns): the zone question answered Yes where it is asked, the simulation named
    // "Imported" where the import comes so far (named: the disk fails as the rows go in, not
    // before). The user is told that nothing was imported, with the working copy and `reason`;
    // the working copy holds what it held, the window shows it, and no simulation window opens.
    template <class Failure>
    void expectNothingImported(const std::function<Failure()>& fail, const QString& reason, bool zonesAsked,
                               bool named = true)
    {
        const QStringList before = contents(g::WorkDB);
        const Shown shownBefore = shown();
        const auto importFieldsBefore = g::ImportFields;
        ui.clear();
        ui.chooseFile(legacy);
        if (zonesAsked)
            ui.answer(mb::Yes);
        ui.type("Imported").answer(mb::OK);
        {
            [[maybe_unused]] const Failure failure = fail();
            form->mnuFileItem_Click(2);
        }
        QStringList said;
        for (const Prompt& p : ui.prompts())
            said << (p.kind == Prompt::Kind::FileDialog ? "[dialog] " : "[" + p.title + "] " + p.prompt);
        QStringList expected{"[dialog] "};
        if (zonesAsked)
            expected << "[Importing a .NVK file] A definition of the zones in this basin already exists.  Overwrite?";
        if (named)
            expected << "[Name the Imported Simulation] Enter a unique name to associate with this data";
        expected << "[Import failed.  The working copy could not be written.] one_zone_v311.nvk could not be "
                    "imported: its data could not be written into the program's working copy of the basin:\r\n" +
                        QFileInfo(g::WorkDB).canonicalFilePath() + ": " + reason +
                        "\r\n\r\nNothing of the file was imported; the basin is as it was before.  Make sure that "
                        "the program's folder can be written (not read-only, not full) and that no file size limit "
                        "keeps the working copy from growing, then import the file again.";
        EXPECT_EQ(joined(said), joined(expected));
        EXPECT_EQ(simulationWindows, 0);
        EXPECT_EQ(joined(contents(g::WorkDB)), joined(before));
        EXPECT_EQ(shown().text(), shownBefore.text());
        EXPECT_TRUE(g::ImportFields == importFieldsBefore);
    }

    bool fullProgramFolder = false;  // set in a derived fixture's constructor
    std::optional<test::FullDisk> programDisk;
    QString legacy;
    std::optional<SimOptionsOpener> previousOpener;
    int simulationWindows = 0;
};

// The working copy meets a file size limit as the file's rows go in: into an opened basin with
// its zones, daily data and a simulation, and into a new basin, which keeps its units, name and
// zone count unset.
TEST_F(ImportWriteFailureTest, AFileSizeLimitImportsNothing)
{
    struct Limit {
        explicit Limit(qint64 bytes) : limit(std::make_unique<test::FileSizeLimit>(bytes)) {}
        std::unique_ptr<test::FileSizeLimit> limit;
    };
    const auto atTheWorkingCopysSize = [] { return Limit(QFileInfo(g::WorkDB).size()); };
    {
        SCOPED_TRACE("a new basin");
        expectNothingImported<Limit>(atTheWorkingCopysSize, "File too large", false);
        EXPECT_TRUE(form->Combo1->isVisibleTo(form->Window()));  // the units still to be chosen
        EXPECT_EQ(g::UnitSystem, -1);
    }
    {
        SCOPED_TRACE("an opened basin");
        ASSERT_NO_FATAL_FAILURE(openBasin());
        expectNothingImported<Limit>(atTheWorkingCopysSize, "File too large", true);
        EXPECT_EQ(form->lblBasinArea->text(), "50.00");
        EXPECT_FALSE(g::SavePending);
    }
}

class FullProgramFolderImportTest : public ImportWriteFailureTest {
protected:
    FullProgramFolderImportTest() { fullProgramFolder = true; }
};

// The program folder's disk, where the working copy is, is full: the first write fails, that of
// the zones.
TEST_F(FullProgramFolderImportTest, AFullDiskImportsNothing)
{
    ASSERT_NO_FATAL_FAILURE(openBasin());
    struct Full {};
    expectNothingImported<Full>(
        [this] {
            programDisk->Fill();
            return Full{};
        },
        "No space left on device", true, false);
}

// With writes the disk fails (the library loaded into the test program by its own test entry;
// skipped elsewhere): the working copy's writes fail past its present size.
class ImportWriteFailureWithIoErrorsTest : public ImportWriteFailureTest {
protected:
    void SetUp() override
    {
        if (!test::IoErrorsLoaded())
            GTEST_SKIP() << "read and write errors are made where the test program is started with them";
        ImportWriteFailureTest::SetUp();
    }
};

TEST_F(ImportWriteFailureWithIoErrorsTest, AWriteErrorImportsNothing)
{
    ASSERT_NO_FATAL_FAILURE(openBasin());
    struct Errors {
        explicit Errors(qint64 from)
            : errors(std::make_unique<test::ReadWriteErrors>(test::IoErrors{"", "new.mdb", from}))
        {
        }
        std::unique_ptr<test::ReadWriteErrors> errors;
    };
    expectNothingImported<Errors>([] { return Errors(QFileInfo(g::WorkDB).size()); }, "Input/output error", true);
}

}  // namespace
}  // namespace dv
