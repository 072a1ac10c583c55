// The File menu and the working copy, offscreen: what every file operation leaves behind,
// failed copies that must lose nothing, the recent files, foreign files, the data view's
// unrecorded edits.
#include "MainWindowFixture.h"
#include "common/FileDialog.h"
#include "common/Globals.h"
#include "common/Registry.h"
#include "db/BasinDb.h"
#include "db/Schema.h"
#include "main/BasinFiles.h"
#include "main/MainPanel.h"
#include "main/gui/Openers.h"
#include "main/gui/frmNVK.h"
#include "platform/basic/DateTime.h"
#include "setup/DataViewSession.h"
#include "platform/db/Database.h"
#include "platform/grid/Spread.h"
#include "platform/printer/QtPrinter.h"
#include "platform/forms/RichTextBox.h"
#include "platform/system/Screen.h"
#include "platform/system/Settings.h"
#include "platform/ui/ScriptedUi.h"
#include "support/AnotherUser.h"
#include "support/ErrorOf.h"
#include "support/FileSizeLimit.h"
#include "support/FolderEntries.h"
#include "support/SimResultsCsv.h"
#include "support/SyntheticBasin.h"
#include "plot/PlotState.h"
#include "reports/gui/Results.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QLineEdit>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dv {
namespace {

QByteArray bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file's inode and modification time: the same file, untouched.
std::pair<ino_t, long long> identity(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return {st.st_ino, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
}

// A basin file with one zone and the named simulations.
void makeBasin(const QString& path, const QString& name, const QStringList& sims = {"Spring"})
{
    schema::BuildTemplate(path);
    db::Database d = db::Database::Open(path);
    d.Execute("UPDATE BasinDescription SET BasinName = ?, Zones = 1, Units = 0, RefElev = 1000", {Variant(name)});
    d.Execute("INSERT INTO ZoneDescription (ZoneId, ZoneArea, HypsometricElevation) VALUES ('1', 50, 1500)");
    for (const QString& s : sims) {
        d.Execute("INSERT INTO SimulationIndex (SimName, SimRunNumber, SimStartDate, SimEndDate, SimUnits, "
                  "SimTempType, SimTemp_Distribution, SimP_Distribution, SimLR_Distribution, "
                  "SimCoeff_Distribution, SimTcrit_Distribution, SimInitialRunoff, SimPrecipThreshold, "
                  "SimX, SimComments) VALUES (?, '1', ?, ?, '0', '0', '0', '0', '1', '0', '0', '0', '20', '6', '')",
                  db::Params{Variant(s), Variant(FromQDate(QDate(1985, 4, 1))), Variant(FromQDate(QDate(1985, 9, 30)))});
        d.CreateTable(s, schema::ParameterTableFields());
    }
    d.Close();
}

QString storedName(const QString& path)
{
    db::Database d = db::Database::Open(path);
    const QString n = d.OpenRecordset("SELECT BasinName FROM BasinDescription").Value(0).toString();
    d.Close();
    return n;
}

struct StandInDataView : PendingEdits {
    bool pending = true;
    int recorded = 0, dropped = 0;
    bool HasPendingEdits() const override { return pending; }
    void RecordEdits() override { ++recorded, pending = false; }
    bool DiscardEdits() override
    {
        ++dropped, pending = false;
        return true;
    }
};

class FileMenuTest : public test::MainWindowFixture<> {
public:
    struct Flags {
        QString basinDB;
        bool newDatabase, savePending, changedSinceRun, resultsValid;
        int climateStep;
        bool operator==(const Flags&) const = default;
    };

protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        a = dir.filePath("A.mdb");
        b = dir.filePath("B.mdb");
        makeBasin(a, "Alpha");
        makeBasin(b, "Beta", {"Summer", "Winter"});
    }
    void TearDown() override
    {
        db::SetCopyFileHook(nullptr);
        SetPendingEditsHolder(nullptr);
        MainWindowFixture::TearDown();
    }

    void open(const QString& path)
    {
        if (g::SavePending)
            ui.answer(mb::No);
        ui.chooseFile(path);
        form->mnuFileItem_Click(1);
        ASSERT_EQ(g::BasinDB, path);
        ui.clear();
    }
    // The user renames the basin in its box.
    void edit(const QString& name) { form->Text[0]->setText(name); }
    // Another program has put a link to the working copy where the basin file at path was.
    void replaceByLinkToWorkingCopy(const QString& path)
    {
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::link(program + "/new.mdb", path));
    }

    Flags flags() const
    {
        return {g::BasinDB, g::NewDatabase, g::SavePending, g::ChangedSinceRun, g::ResultsValid, g::ClimateStep};
    }

    QString a, b;
};

struct Case2 {
    QString chosen, expected;
};

void PrintTo(const FileMenuTest::Flags& f, std::ostream* os)
{
    *os << f.basinDB.toStdString() << " new=" << f.newDatabase << " pending=" << f.savePending
        << " changed=" << f.changedSinceRun << " valid=" << f.resultsValid << " step=" << f.climateStep;
}

// What each file operation leaves behind.
TEST_F(FileMenuTest, StateAfterEachFileOperation)
{
    const QString tmpl = program + "/null.mdb";
    struct Case {
        const char* name;
        std::function<void()> run;
        std::function<Flags()> expected;
    };
    const Case cases[] = {
        {"open", [&] { open(a); }, [&] { return Flags{a, false, false, false, false, 0}; }},
        {"save keeps the run state",
         [&] {
             open(a);
             edit("Alpha 2");
             g::ResultsValid = true;
             g::ClimateStep = 3;
             form->mnuFileItem_Click(4);
         },
         [&] { return Flags{a, false, false, false, true, 3}; }},
        {"save as",
         [&] {
             open(a);
             edit("Gamma");
             ui.chooseFile(dir.filePath("C.mdb"));
             form->mnuFileItem_Click(5);
         },
         [&] { return Flags{dir.filePath("C.mdb"), false, false, false, false, 0}; }},
        {"new after No",
         [&] {
             open(a);
             edit("Alpha 3");
             ui.answer(mb::No);
             form->mnuFileItem_Click(0);
         },
         [&] { return Flags{tmpl, true, false, false, false, 0}; }},
        {"new after Cancel changes nothing",
         [&] {
             open(a);
             edit("Alpha 4");
             g::ResultsValid = true;
             ui.answer(mb::Cancel);
             form->mnuFileItem_Click(0);
         },
         [&] { return Flags{a, false, true, true, true, 0}; }},
        {"new after Yes saves first",
         [&] {
             open(a);
             edit("Alpha 5");
             ui.answer(mb::Yes);
             form->mnuFileItem_Click(0);
             EXPECT_EQ(storedName(a), "Alpha 5");
         },
         [&] { return Flags{tmpl, true, false, false, false, 0}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g::SavePending = false;
        g::ResultsValid = false;
        g::ClimateStep = 0;
        c.run();
        EXPECT_EQ(flags(), c.expected());
        EXPECT_TRUE(form->Loaded());
        ui.clear();
    }
    // The saves reached the files.
    EXPECT_EQ(storedName(a), "Alpha 5");
    EXPECT_EQ(storedName(dir.filePath("C.mdb")), "Gamma");
}

TEST_F(FileMenuTest, SaveQuestionTexts)
{
    edit("Fresh");
    ui.answer(mb::Cancel);
    form->mnuFileItem_Click(0);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, "Create database containing these data?");
    EXPECT_EQ(ui.prompts()[0].title, "Save Data?");
    EXPECT_EQ(ui.prompts()[0].buttons, mb::YesNoCancel);
    open(a);
    edit("Alpha 2");
    ui.answer(mb::Cancel);
    form->mnuFileItem_Click(0);
    EXPECT_EQ(ui.prompts()[0].prompt, "Save changes to " + a);

    // No, then the open dialog cancelled: the changes are still unsaved and still asked for.
    ui.clear();
    ui.answer(mb::No).cancelFile();
    form->mnuFileItem_Click(1);
    EXPECT_TRUE(g::SavePending);
    EXPECT_EQ(form->Text[0]->text(), "Alpha 2");
    EXPECT_EQ(g::BasinDB, a);

    // Save and Save As need the zone count.
    form->State().Text[1].clear();
    ui.clear();
    ui.answer(mb::OK);
    form->mnuFileItem_Click(5);
    EXPECT_EQ(ui.prompts()[0].prompt, MissingZonesText);
    EXPECT_EQ(ui.prompts()[0].title, "Missing data");
}

// Every copy onto the user's file fails in its own way; nothing is lost.
TEST_F(FileMenuTest, FailedCopiesLoseNothing)
{
    struct Case {
        const char* name;
        std::function<void()> run;
        QString target;
    };
    const QString gone = dir.filePath("gone/D.mdb");
    const Case cases[] = {
        {"save, the copy fails half way",
         [&] {
             ui.answer(mb::OK);
             form->mnuFileItem_Click(4);
         },
         a},
        {"save as into a folder that vanished",
         [&] {
             ui.chooseFile(gone).answer(mb::OK);
             form->mnuFileItem_Click(5);
         },
         gone},
        {"save question Yes before New",
         [&] {
             ui.answer(mb::Yes).answer(mb::OK);
             form->mnuFileItem_Click(0);
         },
         a},
        {"exit with Yes",
         [&] {
             ui.answer(mb::Yes).answer(mb::OK);
             form->mnuFileItem_Click(9);
         },
         a},
    };
    open(a);
    const QByteArray original = bytes(a);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit(QString("Changed ") + c.name);
        g::ResultsValid = true;
        g::ClimateStep = 2;
        const Flags before = flags();
        db::SetCopyFileHook([&](const QString&) {
            if (c.target != gone)
                throw VbError(61, "Disk full");
        });
        c.run();
        db::SetCopyFileHook(nullptr);
        ASSERT_FALSE(ui.prompts().empty());
        const Prompt& m = ui.prompts().back();
        EXPECT_EQ(m.title, "Basin not saved");
        EXPECT_TRUE(m.prompt.contains(c.target)) << m.prompt.toStdString();
        EXPECT_TRUE(m.prompt.contains("choose Save As"));
        // The user's file whole, the work still in the window and the working copy.
        EXPECT_EQ(bytes(a), original);
        EXPECT_FALSE(QFile::exists(gone));
        ASSERT_TRUE(form->Loaded());
        EXPECT_FALSE(form->ProgramEnded());
        EXPECT_EQ(form->Text[0]->text(), QString("Changed ") + c.name);
        EXPECT_EQ(flags(), before);
        EXPECT_EQ(form->DBGrid1->MaxRows(), 1);
        ui.clear();
    }
}

TEST_F(FileMenuTest, FailedCopyIntoTheWorkingCopyKeepsTheOpenBasin)
{
    open(a);
    edit("Alpha edited");
    const Flags before = flags();
    int copies = 0;
    db::SetCopyFileHook([&](const QString&) {
        if (++copies == 2)  // the first copy is the check of the file
            throw VbError(70, "Permission denied");
    });
    ui.answer(mb::No).chooseFile(b).answer(mb::OK);
    form->mnuFileItem_Click(1);
    db::SetCopyFileHook(nullptr);
    EXPECT_EQ(ui.prompts().back().title, OpenFailedTitle);
    // The file was read whole: the message names the working copy that could not be replaced.
    EXPECT_EQ(ui.prompts().back().prompt, WorkingCopyFailedText(program + "/new.mdb", "Permission denied"));
    EXPECT_EQ(flags(), before);
    EXPECT_EQ(form->Text[0]->text(), "Alpha edited");
}

TEST_F(FileMenuTest, RecentFiles)
{
    open(a);
    open(b);
    open(a);
    EXPECT_EQ(form->RecentFiles(), (QStringList{a, b}));
    form->mnuFileArray_Click(2);  // B from the list
    EXPECT_EQ(g::BasinDB, b);
    EXPECT_EQ(form->RecentFiles(), (QStringList{b, a}));

    // A file that vanished leaves the list with a message; nothing else changes.
    ASSERT_TRUE(QFile::remove(a));
    edit("Beta edited");
    const Flags before = flags();
    ui.answer(mb::OK);
    form->mnuFileArray_Click(2);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, "The file selected from the recent files list, '" + a +
                                          "' has been moved or deleted.");
    EXPECT_EQ(ui.prompts()[0].title, "File not found");
    EXPECT_EQ(ui.prompts()[0].buttons, mb::OKOnly);
    EXPECT_EQ(form->RecentFiles(), QStringList{b});
    EXPECT_EQ(flags(), before);
    EXPECT_EQ(form->Text[0]->text(), "Beta edited");
}

TEST_F(FileMenuTest, ForeignFilesChangeNothing)
{
    const QString text = dir.filePath("notes.mdb");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("these are notes, not a basin\n");
    }
    const QString other = dir.filePath("other.mdb");
    {
        db::Database d = db::Database::Create(other);
        d.CreateTable("Notes", {db::FieldDef{"Line", db::FieldType::Text, 50}});
    }
    const QString truncated = dir.filePath("truncated.mdb");
    {
        QByteArray whole = bytes(b);
        QFile f(truncated);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(whole.left(whole.size() / 3));
    }
    const QString newer = dir.filePath("newer.mdb");
    makeBasin(newer, "Future");
    {
        db::Database d = db::Database::Open(newer);
        d.Execute("PRAGMA user_version = 99");
    }

    open(a);
    edit("Alpha edited");
    const Flags before = flags();
    for (const QString& path : {text, other, truncated, newer}) {
        SCOPED_TRACE(path.toStdString());
        ui.clear();
        ui.answer(mb::No).chooseFile(path).answer(mb::OK);
        form->mnuFileItem_Click(1);
        ASSERT_EQ(ui.prompts().size(), 3u);
        EXPECT_TRUE(ui.prompts()[2].prompt.startsWith("The file you have selected, " + path +
                                                      ", has an unrecognized format"))
            << ui.prompts()[2].prompt.toStdString();
        EXPECT_EQ(ui.prompts()[2].title, "Error encountered while reading this basin database");
        EXPECT_EQ(flags(), before);
        EXPECT_EQ(form->Text[0]->text(), "Alpha edited");
        EXPECT_EQ(form->RecentFiles(), QStringList{a});
    }
    // The reserved names are refused before anything is read (renew.mdb is no reserved name:
    // Save As writes it and Open reads it).
    ui.clear();
    ui.answer(mb::No).chooseFile(dir.filePath("New.MDB")).answer(mb::OK);
    form->mnuFileItem_Click(1);
    EXPECT_EQ(ui.prompts().back().title, "Invalid file name");
    EXPECT_EQ(flags(), before);
}

TEST_F(FileMenuTest, DataViewEditsAreSettledFirst)
{
    open(a);
    edit("Alpha edited");
    StandInDataView view;
    SetPendingEditsHolder(&view);
    const QByteArray original = bytes(a);
    ui.answer(mb::Cancel);
    form->mnuFileItem_Click(4);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].title, PendingEditsTitle);
    EXPECT_EQ(bytes(a), original);
    EXPECT_TRUE(g::SavePending);

    ui.clear();
    ui.answer(mb::Yes);
    form->mnuFileItem_Click(4);
    EXPECT_EQ(view.recorded, 1);
    EXPECT_EQ(storedName(a), "Alpha edited");

    // Nothing pending: no question.
    ui.clear();
    form->mnuFileItem_Click(4);
    EXPECT_TRUE(ui.prompts().empty());
}

TEST_F(FileMenuTest, ExitAsksAndEnds)
{
    open(a);
    edit("Alpha edited");
    ui.answer(mb::Cancel);
    form->mnuFileItem_Click(9);
    EXPECT_TRUE(form->Loaded());
    EXPECT_FALSE(form->ProgramEnded());

    // QuickHelp mode: only the text.
    form->btnHelp_ButtonClick();
    ui.clear();
    form->mnuFileItem_Click(9);
    EXPECT_TRUE(ui.prompts().empty());
    EXPECT_EQ(form->lblHelp->Text(), g::MainHelpOverflow[58 - 49] + MenuHelpNote);
    form->btnHelp_ButtonClick();

    ui.answer(mb::No);
    form->mnuFileItem_Click(9);
    EXPECT_TRUE(form->ProgramEnded());
    EXPECT_FALSE(form->Loaded());
    EXPECT_EQ(storedName(a), "Alpha");  // not saved
    EXPECT_EQ(sys::GetSetting("Dravik", "Recent Files", "1"), a);
}

// File > Exit under a file size limit smaller than the settings file: no write of the settings
// can first copy them, so none writes anything: the file stays byte for byte, with every
// setting, and nothing is left beside it.
TEST_F(FileMenuTest, ExitUnderAFileSizeLimitKeepsTheSettingsWhole)
{
    open(a);
    open(b);
    const QString settings = sys::SettingsFile();
    const QByteArray before = bytes(settings);
    ASSERT_GT(before.size(), 2000) << "the window's places, the line attributes and the recent files";
    {
        const test::FileSizeLimit limit(before.size() / 2);
        form->mnuFileItem_Click(9);
    }
    EXPECT_TRUE(form->ProgramEnded());
    EXPECT_TRUE(ui.prompts().empty());
    EXPECT_EQ(bytes(settings), before);
    EXPECT_EQ(QDir(dir.path()).entryList({"settings.ini*"}, QDir::Files | QDir::Hidden), QStringList{"settings.ini"});
}

TEST_F(FileMenuTest, DisplayAfterALoad)
{
    open(b);
    EXPECT_EQ(form->lblSimName->text(), "Summer");  // the first row
    // Both simulation rows are on the screen, not only in the window's model.
    ASSERT_EQ(form->DBGrid1->verticalHeader()->count(), 2);
    EXPECT_GT(form->DBGrid1->rowHeight(1), 0);
    EXPECT_FALSE(form->Text[1]->isVisibleTo(form->Window()));
    EXPECT_EQ(form->lblZones->text(), "1");
    EXPECT_EQ(form->lblBasinArea->text(), "50.00");
    EXPECT_TRUE(form->mnuFileItem[4]->isEnabled());
    EXPECT_TRUE(form->mnuRunSim->isEnabled());
    EXPECT_TRUE(form->mnuRun->menuAction()->isEnabled());
    EXPECT_TRUE(form->Command1[1]->isEnabled());
    EXPECT_EQ(form->StatusPanelText(1), b);
    EXPECT_EQ(g::SimPeriodStart, FromQDate(QDate(1985, 4, 1)));

    // The working copy is saved and reloaded with the second simulation still current.
    form->Panel().Sim_Click(1, 2);
    form->mnuFileItem_Click(4);
    EXPECT_EQ(form->lblSimName->text(), "Winter");
}

}  // namespace
}  // namespace dv

namespace dv {
namespace {

TEST_F(FileMenuTest, ImportIntoANewBasinMarksItUnsaved)
{
    const QString legacy = dir.filePath("legacy/one_zone_v311.nvk");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("legacy")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DRAVIK_SOURCE_DIR) + "/tests/db/fixtures/one_zone_v311.nvk", legacy));
    // The simulation window accepts the imported simulation as its Accept does.
    const SimOptionsOpener previous = SetSimOptionsOpener([](MainState& m) {
        const int r = ++m.SimGrid.MaxRows;
        m.SimGrid.setText(r, simcol::Name, g::ImportFields[0]);
        m.SimGrid.setText(r, simcol::StartDate, g::ImportFields[2]);
        m.SimGrid.setText(r, simcol::EndDate, g::ImportFields[4]);
    });
    ui.chooseFile(legacy).type("Imported");
    form->mnuFileItem_Click(2);
    SetSimOptionsOpener(previous);
    EXPECT_EQ(g::ImportDir, dir.filePath("legacy/"));
    EXPECT_EQ(form->DBGrid1->MaxRows(), 1);
    EXPECT_EQ(form->lblSimName->text(), "Imported");  // the imported row is current
    EXPECT_TRUE(g::SavePending);
    EXPECT_TRUE(g::ChangedSinceRun);
    EXPECT_FALSE(form->mnuFileItem[4]->isEnabled());  // no file yet: only Save As
    EXPECT_TRUE(form->mnuFileItem[5]->isEnabled());
    EXPECT_TRUE(form->Command1[1]->isEnabled());
    EXPECT_FALSE(form->Combo1->isVisibleTo(form->Window()));  // the file's units are the basin's
}

}  // namespace
}  // namespace dv

namespace dv {
namespace {

// Without a stand-in the question is about the data view's own session.
TEST_F(FileMenuTest, TheDataViewSessionIsAskedAbout)
{
    open(a);
    int commits = 0, rollBacks = 0;
    dataview::SetSession({[&] {
                              ++commits;
                              dataview::ClearSession();
                          },
                          [&] {
                              ++rollBacks;
                              dataview::ClearSession();
                              return true;  // every value put back
                          },
                          [] { return true; },  // a value differs
                          [] {}});
    ui.answer(mb::No);  // drop the view's edits; nothing else pending
    form->mnuFileItem_Click(0);
    EXPECT_EQ(ui.prompts().at(0).title, PendingEditsTitle);
    EXPECT_EQ(rollBacks, 1);
    EXPECT_EQ(commits, 0);
    EXPECT_EQ(g::BasinDB, program + "/null.mdb");  // New went on
    dataview::ClearSession();
}

}  // namespace
}  // namespace dv

namespace dv {
namespace {

TEST_F(FileMenuTest, ABasinWithoutSimulationsOrZoneCount)
{
    const QString empty = dir.filePath("empty.mdb");
    schema::BuildTemplate(empty);
    {
        db::Database d = db::Database::Open(empty);
        d.Execute("UPDATE BasinDescription SET BasinName = 'Bare', Units = 1");
    }
    open(empty);
    EXPECT_EQ(form->Text[0]->text(), "Bare");
    EXPECT_EQ(form->lblSimVisible->text(), "--");
    EXPECT_FALSE(form->Command1[1]->isEnabled());
    EXPECT_FALSE(form->Command1[2]->isEnabled());
    EXPECT_EQ(form->lblZones->text(), "");
    EXPECT_TRUE(form->Text[1]->isVisibleTo(form->Window()));  // the zone count is still to be given
    EXPECT_EQ(form->lblUnits->text(), "English");
    EXPECT_EQ(form->Label1[5]->text(), "Reference Elevation (ft):");
    EXPECT_TRUE(form->RecentFiles().isEmpty());  // no simulation: not entered
}

TEST_F(FileMenuTest, EditMenuCutAndPasteOnTheSimulationGrid)
{
    open(b);
    g::SavePending = false;
    form->DBGrid1->setFocus();  // the Edit menu acts on the grid with the focus
    form->DBGrid1->SetActiveCell(simcol::RunNumber, 1);
    form->mnuEditItem[1]->trigger();  // copy "1"
    form->DBGrid1->SetActiveCell(simcol::RunNumber, 2);
    form->State().SimGrid.setText(2, simcol::RunNumber, "7");
    form->mnuEditItem[2]->trigger();  // paste over "7"
    EXPECT_EQ(form->State().SimGrid.text(2, simcol::RunNumber), "1");
    EXPECT_TRUE(g::SavePending);
    // A cut of the name column leaves the locked names.
    form->DBGrid1->SetActiveCell(simcol::Name, 1);
    form->mnuEditItem[0]->trigger();
    EXPECT_EQ(form->State().SimGrid.text(1, simcol::Name), "Summer");
    // A cut of a date keeps the date: a simulation always has its period.
    form->DBGrid1->SetActiveCell(simcol::StartDate, 1);
    form->mnuEditItem[0]->trigger();
    EXPECT_EQ(form->State().SimGrid.text(1, simcol::StartDate), "04/01/1985");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "04/01/1985\r\n");
}

// Edit > Cut, Copy and Paste act where the focus is: on the grid the user clicked last (the
// zone grid or the simulation list, never the other one), in a box on its text, and with the
// focus on a button on nothing. A cut in the zone grid leaves 0, as its Delete key does. The
// save stores what the grids and the box show.
TEST_F(FileMenuTest, EditMenuActsWhereTheFocusIs)
{
    open(b);
    QClipboard* clipboard = QGuiApplication::clipboard();
    const GridModel& zoneCells = form->State().ZoneGrid;
    const GridModel& simCells = form->State().SimGrid;
    Spread* zones = form->vaSpread1;
    Spread* sims = form->DBGrid1;
    // A click on a cell as the user clicks it; with Shift, the block from the current cell.
    auto click = [](Spread* grid, int row, int col, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, col - 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, keys, cell.center());
    };
    auto edit = [this](int item) { form->mnuEditItem[static_cast<size_t>(item)]->trigger(); };
    enum { Cut, Copy, Paste };

    // The list's Run#, then zone 1's area: the pasted pair lands in the zone grid only.
    click(sims, 1, simcol::RunNumber);
    click(zones, 1, 2);
    clipboard->setText("1.90\t1840.00");
    edit(Paste);
    EXPECT_EQ(zoneCells.text(1, 2), "1.90");
    EXPECT_EQ(zoneCells.text(1, 3), "1840.00");
    EXPECT_EQ(simCells.text(1, simcol::RunNumber), "1");
    EXPECT_EQ(simCells.text(1, simcol::StartDate), "04/01/1985");
    EXPECT_EQ(form->StatusMessage(), "");
    EXPECT_EQ(form->lblBasinArea->text(), "1.90");
    // Copy of a block of the zone grid: its cells.
    click(zones, 1, 3, Qt::ShiftModifier);
    edit(Copy);
    EXPECT_EQ(clipboard->text(), "1.90\t1840.00\r\n");
    // Cut in the zone grid: to the clipboard, the cell 0, as the Delete key leaves it.
    click(zones, 1, 3);
    edit(Cut);
    EXPECT_EQ(clipboard->text(), "1840.00\r\n");
    EXPECT_EQ(zoneCells.text(1, 3), "0");

    // The list: paste, copy and cut on Winter's Run#; the zone grid keeps its cells.
    clipboard->setText("5");
    click(sims, 2, simcol::RunNumber);
    edit(Paste);
    EXPECT_EQ(simCells.text(2, simcol::RunNumber), "5");
    clipboard->clear();
    edit(Copy);
    EXPECT_EQ(clipboard->text(), "5\r\n");
    click(sims, 1, simcol::RunNumber);
    edit(Cut);
    EXPECT_EQ(clipboard->text(), "1\r\n");
    EXPECT_EQ(simCells.text(1, simcol::RunNumber), "");
    EXPECT_EQ(zoneCells.text(1, 2), "1.90");
    EXPECT_EQ(zoneCells.text(1, 3), "0");

    // The basin's name box: the paste replaces its chosen text.
    clipboard->setText("Gamma");
    form->Text[0]->setFocus();
    form->Text[0]->selectAll();
    edit(Paste);
    EXPECT_EQ(form->Text[0]->text(), "Gamma");
    // A button with the focus (tabbed to): Edit changes nothing and copies nothing.
    form->Command1[1]->setFocus();
    clipboard->setText("9\t9");
    for (int item : {Paste, Cut, Copy})
        edit(item);
    EXPECT_EQ(clipboard->text(), "9\t9");
    EXPECT_EQ(zoneCells.text(1, 2), "1.90");
    EXPECT_EQ(simCells.text(1, simcol::RunNumber), "");
    EXPECT_EQ(simCells.text(2, simcol::RunNumber), "5");
    EXPECT_EQ(form->Text[0]->text(), "Gamma");

    form->mnuFileItem_Click(4);  // Save
    EXPECT_TRUE(ui.prompts().empty());
    EXPECT_FALSE(g::SavePending);
    db::Database d = db::Database::Open(b);
    {
        db::Recordset zone = d.OpenRecordset("SELECT ZoneArea, HypsometricElevation FROM ZoneDescription");
        EXPECT_EQ(zone.RecordCount(), 1);
        EXPECT_DOUBLE_EQ(zone.Value(0).toDouble(), 1.9);
        EXPECT_DOUBLE_EQ(zone.Value(1).toDouble(), 0);
    }
    QStringList runs;
    for (db::Recordset r = d.OpenRecordset("SELECT SimName, SimRunNumber, SimStartDate FROM SimulationIndex");
         !r.Eof(); r.MoveNext())
        runs << r.Value(0).toString() + " " + r.Value(1).toString() + " " + ShortDate(r.Value(2).toDate());
    EXPECT_EQ(runs, (QStringList{"Summer  4/1/1985", "Winter 5 4/1/1985"}));
    EXPECT_EQ(d.OpenRecordset("SELECT BasinName FROM BasinDescription").Value(0).toString(), "Gamma");
    d.Close();
}

}  // namespace
}  // namespace dv

namespace dv {
namespace {

TEST_F(FileMenuTest, NewWhoseTemplateCopyFailsKeepsTheOpenBasin)
{
    open(a);
    edit("Alpha edited");
    const Flags before = flags();
    db::SetCopyFileHook([](const QString&) { throw VbError(61, "Disk full"); });
    ui.answer(mb::No).answer(mb::OK);
    form->mnuFileItem_Click(0);
    db::SetCopyFileHook(nullptr);
    ASSERT_EQ(ui.prompts().size(), 2u);
    EXPECT_EQ(ui.prompts()[1].title, "Attempt to create a new database failed.  Please contact developers");
    EXPECT_EQ(ui.prompts()[1].prompt, WorkingCopyFailedText(program + "/new.mdb", "Disk full"));
    EXPECT_EQ(flags(), before);
    EXPECT_EQ(form->Text[0]->text(), "Alpha edited");
}

}  // namespace
}  // namespace dv

namespace dv {
namespace {

// The basin area and the Run menu follow the loaded basin at once, whatever the basin before
// them left: no zone cell has to be touched first.
TEST_F(FileMenuTest, AreaAndRunMenuFollowEveryLoad)
{
    form->mnuFileItem_Click(0);  // New: no area, no Run menu
    EXPECT_EQ(form->lblBasinArea->text(), "--");
    EXPECT_FALSE(form->mnuRun->menuAction()->isEnabled());
    open(a);
    EXPECT_EQ(form->lblBasinArea->text(), "50.00");
    EXPECT_TRUE(form->mnuRun->menuAction()->isEnabled());
    form->mnuFileItem_Click(0);
    form->mnuFileArray_Click(1);  // a again, from the recent files
    EXPECT_EQ(g::BasinDB, a);
    EXPECT_EQ(form->lblBasinArea->text(), "50.00");
    EXPECT_TRUE(form->mnuRun->menuAction()->isEnabled());
}

// A synthetic basin file with its simulation "Synth" listed (the recession coefficients by zone).
void makeRunnableBasin(const QString& path, int zones, int16_t units, Date first, int days)
{
    test::MakeSyntheticBasin(path, zones, first, days, "Synth");
    db::Database d = db::Database::Open(path);
    d.Execute("UPDATE BasinDescription SET Units = ?", {Variant(units)});
    d.Execute("INSERT INTO SimulationIndex (SimName, SimRunNumber, SimStartDate, SimEndDate, SimUnits, "
              "SimTempType, SimTemp_Distribution, SimP_Distribution, SimLR_Distribution, "
              "SimCoeff_Distribution, SimTcrit_Distribution, SimInitialRunoff, SimPrecipThreshold, "
              "SimX, SimComments) VALUES ('Synth', '1', ?, ?, ?, '0', '0', '0', '0', '0', '0', '1', '20', '6', '')",
              db::Params{Variant(first), Variant(Date(first.serial + days - 1)), Variant(QString::number(units))});
    d.Close();
}

// A run on one basin gives what it gives in a program run that opened that basin first.
TEST_F(FileMenuTest, ARunAfterAnotherBasinsRunGivesItsFreshResult)
{
    makeRunnableBasin(dir.filePath("A2.mdb"), 2, 0, DateSerial(2000, 10, 1), 200);
    makeRunnableBasin(dir.filePath("B5.mdb"), 5, 1, DateSerial(2001, 10, 1), 260);
    const auto run = [&](const QString& path) -> QStringList {
        open(path);
        form->Panel().Sim_Click(1, 1);
        EXPECT_EQ(form->State().lblSimName, "Synth");
        EXPECT_TRUE(form->mnuRun->menuAction()->isEnabled());
        ui.acceptAll();
        emit form->mnuRun->aboutToShow();
        emit form->mnuRunSim->menu()->aboutToShow();
        form->mnuRunSimVar[1]->trigger();
        ui.acceptAll(false);
        EXPECT_TRUE(ResultsWindow().Loaded());
        ResultsWindow().Unload();
        QStringList v = test::SimResultsCsv(g::WorkDB).split('\n');
        v << QString("stats %1 %2 %3 %4 %5")
                 .arg(g::StatVolMeas)
                 .arg(g::StatVolComp)
                 .arg(g::StatAvgComp)
                 .arg(g::StatR2.value_or(-1))
                 .arg(g::StatVolDiff.value_or(-1));
        for (int z = 1; z <= g::NumZones; ++z)
            v << QString("zone %1: %2 %3 %4 %5")
                     .arg(z)
                     .arg(g::ZoneTotals[size_t(z)].EndDate.serial)
                     .arg(g::ZoneTotals[size_t(z)].Max_P)
                     .arg(g::ZoneTotals[size_t(z)].Max_Rain)
                     .arg(g::ZoneTotals[size_t(z)].Max_MS);
        return v;
    };
    const auto same = [](const QStringList& a, const QStringList& b) -> ::testing::AssertionResult {
        for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
            if (a.value(i) != b.value(i))
                return ::testing::AssertionFailure() << "line " << i << ": " << a.value(i).toStdString()
                                                     << "\n  fresh: " << b.value(i).toStdString()
                                                     << "\n  header: " << a.value(0).toStdString();
        return ::testing::AssertionSuccess();
    };
    const QStringList bFresh = run(dir.filePath("B5.mdb"));
    EXPECT_EQ(g::UnitSystem, 1);
    EXPECT_EQ(g::NumZones, 5);
    const QStringList aAfterB = run(dir.filePath("A2.mdb"));
    EXPECT_TRUE(same(run(dir.filePath("B5.mdb")), bFresh)) << "B after A";
    EXPECT_TRUE(same(run(dir.filePath("A2.mdb")), aAfterB)) << "A again";
}

}  // namespace
}  // namespace dv

namespace dv {
namespace {

// The close box asks as File > Exit asks when the basin has unsaved changes, and saves the
// same way; Cancel, and a save that failed, keep the program running with every change.
TEST_F(FileMenuTest, TheCloseBoxAsksBeforeChangesAreLost)
{
    struct Case {
        const char* name;
        bool edited;
        std::function<void()> script;
        bool closes;
        const char* stored;  // the basin's name in its file afterwards
    };
    const Case cases[] = {
        {"nothing to save", false, [] {}, true, "Alpha"},
        {"No: closes without saving", true, [&] { ui.answer(mb::No); }, true, "Alpha"},
        {"Yes: saves, then closes", true, [&] { ui.answer(mb::Yes); }, true, "Edited"},
        {"Cancel: stays open", true, [&] { ui.answer(mb::Cancel); }, false, "Alpha"},
        {"Yes, the save fails: stays open", true,
         [&] {
             ui.answer(mb::Yes).answer(mb::OK);
             db::SetCopyFileHook([](const QString&) { throw VbError(61, "Disk full"); });
         },
         false, "Alpha"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!form->Loaded())
            form->Load();
        QFile::remove(a);
        makeBasin(a, "Alpha");
        open(a);
        if (c.edited)
            edit("Edited");
        c.script();
        form->Window()->close();  // the close box
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        db::SetCopyFileHook(nullptr);
        EXPECT_EQ(form->Loaded(), !c.closes);
        EXPECT_EQ(storedName(a), c.stored);
        if (c.edited) {
            ASSERT_FALSE(ui.prompts().empty());
            EXPECT_EQ(ui.prompts()[0].title, "Save Data?");
            EXPECT_EQ(ui.prompts()[0].prompt, "Save changes to " + a);
            EXPECT_EQ(ui.prompts()[0].buttons, mb::YesNoCancel);
        } else {
            EXPECT_TRUE(ui.prompts().empty());
        }
        if (!c.closes) {
            EXPECT_TRUE(g::SavePending);
            EXPECT_EQ(form->Text[0]->text(), "Edited");
        }
        if (QString(c.name).contains("fails")) {
            EXPECT_EQ(ui.prompts().back().title, "Basin not saved");
        }
        ui.clear();
    }

    // The desktop's log-out, when it lets the program ask: the same question; Cancel keeps
    // the session from ending.
    form->Load();
    open(a);
    edit("Logged out");
    ui.answer(mb::Cancel);
    EXPECT_FALSE(form->AskBeforeEnd());
    EXPECT_TRUE(form->Loaded());
    ui.answer(mb::Yes);
    EXPECT_TRUE(form->AskBeforeEnd());
    EXPECT_EQ(storedName(a), "Logged out");
}

}  // namespace
}  // namespace dv

namespace dv {
namespace {

// An import that fails changes nothing: the basin is not marked changed, so Exit and New ask
// nothing about a basin nobody changed.
TEST_F(FileMenuTest, AFailedImportLeavesTheChangedFlagAsItWas)
{
    const QString empty = QStringLiteral(DRAVIK_SOURCE_DIR) + "/tests/db/fixtures/empty.nvk";
    // A new basin: nothing to save before, nothing after.
    ui.chooseFile(empty).answer(mb::OK);
    form->mnuFileItem_Click(2);
    ASSERT_EQ(ui.prompts().size(), 2u);  // the file dialog, the message
    EXPECT_EQ(ui.prompts()[1].prompt, "empty.nvk: The file is empty.");
    EXPECT_FALSE(g::SavePending);
    EXPECT_FALSE(g::ChangedSinceRun);
    ui.clear();
    form->mnuFileItem_Click(0);  // New asks nothing
    EXPECT_TRUE(ui.prompts().empty());

    // A basin with changes keeps them marked.
    open(a);
    edit("Alpha edited");
    ui.chooseFile(empty).answer(mb::OK);
    form->mnuFileItem_Click(2);
    EXPECT_TRUE(g::SavePending);
    EXPECT_EQ(form->Text[0]->text(), "Alpha edited");
}

// A named pipe (or anything else that is not a regular file) given to Import or Open is
// refused with a message before it is opened: opening it would wait for a writer.
TEST_F(FileMenuTest, ImportAndOpenRefuseWhatIsNoRegularFile)
{
    const QString pipe = dir.filePath("pipe.nvk"), pipeBasin = dir.filePath("pipe.mdb");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipeBasin).constData(), 0600), 0);
    ::alarm(30);  // a program waiting on the pipe ends the test
    open(a);
    ui.chooseFile(pipe).answer(mb::OK);
    form->mnuFileItem_Click(2);
    ASSERT_EQ(ui.prompts().size(), 2u);  // the file dialog, the message
    EXPECT_EQ(ui.prompts()[1].prompt, "pipe.nvk: it is a named pipe, not a file.");
    EXPECT_EQ(ui.prompts()[1].title, "Import failed.  The file could not be read.");
    EXPECT_FALSE(g::SavePending);
    ui.clear();

    ui.chooseFile(pipeBasin).answer(mb::OK);
    form->mnuFileItem_Click(1);
    ::alarm(0);
    ASSERT_EQ(ui.prompts().size(), 2u);
    EXPECT_EQ(ui.prompts()[1].title, OpenFailedTitle);
    EXPECT_EQ(ui.prompts()[1].prompt, "The file you have selected, " + pipeBasin +
                                          ", cannot be opened: it is a named pipe, not a file.\r\n\r\n"
                                          "The basin you were working on is still open, with all its changes.");
    EXPECT_EQ(g::BasinDB, a);
    EXPECT_EQ(form->Text[0]->text(), "Alpha");
}

// The working copy and the template are never the user's file: Save As onto either, under its
// own name or through a symbolic or hard link, is refused with a message naming the file;
// nothing is written and the basin stays unsaved.
TEST_F(FileMenuTest, SaveAsNeverOverTheProgramsOwnFiles)
{
    const QString work = program + "/new.mdb", tmpl = program + "/null.mdb";
    const QString workLink = dir.filePath("work-link.mdb"), tmplLink = dir.filePath("template-link.mdb");
    const QString workHard = dir.filePath("work-hard.mdb"), tmplHard = dir.filePath("template-hard.mdb");
    ASSERT_TRUE(QFile::link(work, workLink));
    ASSERT_TRUE(QFile::link(tmpl, tmplLink));
    ASSERT_EQ(::link(QFile::encodeName(work).constData(), QFile::encodeName(workHard).constData()), 0);
    ASSERT_EQ(::link(QFile::encodeName(tmpl).constData(), QFile::encodeName(tmplHard).constData()), 0);
    // The working copy named through its folder's parent.
    const QString dotted = program + "/../" + QFileInfo(program).fileName() + "/new.mdb";
    const QString workText = ", which Dravik replaces at every File > Open and File > New.  Nothing was written "
                             "to it; please choose another file.";
    const QString tmplText = ", from which every File > New starts.  Nothing was written to it; please choose "
                             "another file.";
    struct Case {
        QString chosen, expected;
    };
    const Case cases[] = {
        {work, work + " is Dravik's working copy" + workText},
        {tmpl, tmpl + " is Dravik's template for new basins" + tmplText},
        {dotted, dotted + " is Dravik's working copy" + workText},
        {workLink, workLink + " is a link to Dravik's working copy, " + work + workText},
        {tmplLink, tmplLink + " is a link to Dravik's template for new basins, " + tmpl + tmplText},
        {workHard, workHard + " is a link to Dravik's working copy, " + work + workText},
        {tmplHard, tmplHard + " is a link to Dravik's template for new basins, " + tmpl + tmplText},
    };
    open(a);
    edit("Alpha edited");
    const QByteArray tmplBytes = bytes(tmpl), aBytes = bytes(a);
    const auto tmplStat = identity(tmpl), aStat = identity(a);
    const ino_t workInode = identity(work).first;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        ui.clear();
        ui.chooseFile(c.chosen).answer(mb::OK);
        form->mnuFileItem_Click(5);
        ASSERT_EQ(ui.prompts().size(), 2u);
        EXPECT_EQ(ui.prompts()[0].kind, Prompt::Kind::FileDialog);
        EXPECT_EQ(ui.prompts()[1].prompt, c.expected);
        EXPECT_EQ(ui.prompts()[1].title, "Save a Dravik data base as ...");
        EXPECT_EQ(ui.prompts()[1].buttons, mb::Critical);
        // Nothing written: the template and the basin's file as they were, the working copy
        // the same file; the basin still unsaved, in its own file.
        EXPECT_EQ(bytes(tmpl), tmplBytes);
        EXPECT_EQ(identity(tmpl), tmplStat);
        EXPECT_EQ(bytes(a), aBytes);
        EXPECT_EQ(identity(a), aStat);
        EXPECT_EQ(identity(work).first, workInode);
        EXPECT_EQ(g::BasinDB, a);
        EXPECT_TRUE(g::SavePending);
        EXPECT_FALSE(g::NewDatabase);
        EXPECT_EQ(form->Text[0]->text(), "Alpha edited");
        EXPECT_EQ(form->StatusPanel[0]->text(), a);
    }
    // The save question still comes, naming the basin's own file.
    ui.clear();
    ui.answer(mb::Cancel);
    form->mnuFileItem_Click(0);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, "Save changes to " + a);

    // A new basin's save question, answered Yes, asks for a file: the template's link is
    // refused there too and the basin stays as it is, unsaved.
    ui.clear();
    ui.answer(mb::No);
    form->mnuFileItem_Click(0);
    edit("Fresh");
    ASSERT_TRUE(g::SavePending);
    ui.clear();
    ui.answer(mb::Yes).chooseFile(tmplLink).answer(mb::OK);
    form->mnuFileItem_Click(1);
    ASSERT_EQ(ui.prompts().size(), 3u);
    EXPECT_EQ(ui.prompts()[2].prompt, tmplLink + " is a link to Dravik's template for new basins, " + tmpl + tmplText);
    EXPECT_EQ(bytes(tmpl), tmplBytes);
    EXPECT_EQ(g::BasinDB, tmpl);
    EXPECT_TRUE(g::SavePending);
    EXPECT_EQ(form->Text[0]->text(), "Fresh");
}

// File > Save into the basin's own file after that file has become a link to the working copy
// (renamed away and linked by another program): the copy would go onto itself. Refused, the
// working copy the same file, the basin still unsaved.
TEST_F(FileMenuTest, SaveIntoAFileThatBecameALinkToTheWorkingCopyIsRefused)
{
    const QString work = program + "/new.mdb";
    open(a);
    edit("Alpha edited");
    replaceByLinkToWorkingCopy(a);
    const auto before = identity(work);
    ui.clear();
    ui.answer(mb::OK);
    form->mnuFileItem_Click(4);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, a + " is a link to Dravik's working copy, " + work +
                                          ", which Dravik replaces at every File > Open and File > New.  "
                                          "Nothing was written to it; please choose another file.");
    EXPECT_EQ(ui.prompts()[0].title, "Basin not saved");
    EXPECT_EQ(identity(work).first, before.first);
    EXPECT_TRUE(QFileInfo(a).isSymLink());
    EXPECT_EQ(g::BasinDB, a);
    EXPECT_TRUE(g::SavePending);
    EXPECT_EQ(form->Text[0]->text(), "Alpha edited");
}

// Open takes neither program file as the user's basin, by name or through a link: the basin
// open stays as it is.
TEST_F(FileMenuTest, OpenRefusesTheProgramsOwnFiles)
{
    const QString work = program + "/new.mdb", tmpl = program + "/null.mdb";
    const QString workLink = dir.filePath("work-link.mdb"), tmplHard = dir.filePath("template-hard.mdb");
    ASSERT_TRUE(QFile::link(work, workLink));
    ASSERT_EQ(::link(QFile::encodeName(tmpl).constData(), QFile::encodeName(tmplHard).constData()), 0);
    const Case2 cases[] = {
        {workLink, workLink + " is a link to Dravik's working copy, " + work +
                       ", which Dravik replaces at every File > Open and File > New, not a basin file of your "
                       "own.  Please choose another file."},
        {tmplHard, tmplHard + " is a link to Dravik's template for new basins, " + tmpl +
                       ", from which every File > New starts, not a basin file of your own.  Please choose "
                       "another file."},
    };
    open(a);
    edit("Alpha edited");
    for (const Case2& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        ui.clear();
        ui.answer(mb::No).chooseFile(c.chosen).answer(mb::OK);
        form->mnuFileItem_Click(1);
        ASSERT_EQ(ui.prompts().size(), 3u);
        EXPECT_EQ(ui.prompts()[2].prompt, c.expected);
        EXPECT_EQ(ui.prompts()[2].title, "Open a NVK database");
        EXPECT_TRUE(g::SavePending);
        EXPECT_EQ(g::BasinDB, a);
        EXPECT_EQ(form->Text[0]->text(), "Alpha edited");
    }

    // A recent file that has since become a link to the working copy: refused before the save
    // question; nothing changes.
    ui.clear();
    open(b);
    edit("Beta edited");
    ASSERT_EQ(form->RecentFiles(), (QStringList{b, a}));
    replaceByLinkToWorkingCopy(a);
    const Flags before = flags();
    ui.answer(mb::OK);
    form->mnuFileArray_Click(2);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, a + " is a link to Dravik's working copy, " + work +
                                          ", which Dravik replaces at every File > Open and File > New, not a basin "
                                          "file of your own.  Please choose another file.");
    EXPECT_EQ(ui.prompts()[0].title, "Open a NVK database");
    EXPECT_EQ(flags(), before);
    EXPECT_EQ(form->Text[0]->text(), "Beta edited");
}

// The file dialogs start in the user's home folder, then in the folder of the last file chosen
// in each, never in the program folder.
TEST_F(FileMenuTest, FileDialogsStartAtHomeThenInTheLastFolder)
{
    const QString home = QDir::homePath() + "/";
    ASSERT_NE(home, program + "/");
    ui.cancelFile();
    form->mnuFileItem_Click(1);
    ASSERT_EQ(ui.fileDialogs().size(), 1u);
    EXPECT_EQ(ui.fileDialogs()[0].folder, home);

    // After an open, the open dialog starts in that file's folder; the import dialog does not.
    open(a);
    ui.cancelFile().cancelFile();
    form->mnuFileItem_Click(1);
    form->mnuFileItem_Click(2);
    ASSERT_EQ(ui.fileDialogs().size(), 2u);
    EXPECT_EQ(ui.fileDialogs()[0].folder, dir.path() + "/");
    EXPECT_EQ(ui.fileDialogs()[1].folder, home);
    ui.clear();

    // A basin kept in the program folder: the dialogs that would start there start at home;
    // Save As proposes the basin's name.
    const QString inProgram = program + "/kept.mdb";
    makeBasin(inProgram, "Kept");
    open(inProgram);
    ui.cancelFile().cancelFile();
    form->mnuFileItem_Click(1);
    form->mnuFileItem_Click(5);
    ASSERT_EQ(ui.fileDialogs().size(), 2u);
    EXPECT_EQ(ui.fileDialogs()[0].folder, home);
    EXPECT_EQ(ui.fileDialogs()[1].folder, home);
    EXPECT_EQ(ui.fileDialogs()[1].fileName, "kept.mdb");
    EXPECT_EQ(LastFileDialogFolder(0), program + "/");  // kept, but not started in
}

// The PDF printer's own file dialog: it starts at home and refuses the working copy through a
// link as the program's dialogs do; nothing is printed over it.
TEST_F(FileMenuTest, PrintToAPdfFileNeverOverTheWorkingCopy)
{
    open(a);
    const QString work = program + "/new.mdb", link = dir.filePath("report.pdf");
    ASSERT_TRUE(QFile::link(work, link));
    const QByteArray workBytes = bytes(work);
    QtPrinter pdf(QtPrinter::PdfPrinterName);
    ui.clear();
    ui.chooseFile(link).answer(mb::OK);
    pdf.Print("a page");
    pdf.EndDoc();
    ASSERT_EQ(ui.fileDialogs().size(), 1u);
    EXPECT_EQ(ui.fileDialogs()[0].folder, QDir::homePath() + "/");
    ASSERT_EQ(ui.prompts().size(), 2u);
    EXPECT_EQ(ui.prompts()[1].prompt, link + " is a link to Dravik's working copy, " + work +
                                          ", which Dravik replaces at every File > Open and File > New.  Nothing "
                                          "was written to it; please choose another file.");
    EXPECT_EQ(ui.prompts()[1].title, "Print to a PDF file");
    EXPECT_EQ(bytes(work), workBytes);
}

}  // namespace
}  // namespace dv

namespace dv {
namespace {

// After Save and Save As the simulation that was current is still current, and its Run
// commands are offered: the panel never names a simulation the Run menu does not run.
TEST_F(FileMenuTest, TheCurrentSimulationStaysSelectedAcrossSaveAndSaveAs)
{
    open(b);
    struct Case {
        const char* name;
        std::function<void()> save;
        QString file;  // the basin's file afterwards
    };
    const Case cases[] = {
        {"save", [&] { form->mnuFileItem_Click(4); }, b},
        {"save as",
         [&] {
             ui.chooseFile(dir.filePath("C.mdb"));
             form->mnuFileItem_Click(5);
         },
         dir.filePath("C.mdb")},
        {"save after save as", [&] { form->mnuFileItem_Click(4); }, dir.filePath("C.mdb")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emit form->DBGrid1->Click(1, 2);  // Winter, the second row
        ASSERT_EQ(form->lblSimVisible->text(), "Winter");
        edit(QString("Beta ") + c.name);
        c.save();
        // Only the file dialog of Save As asks anything.
        const bool saveAs = std::string(c.name) == "save as";
        ASSERT_EQ(ui.prompts().size(), saveAs ? 1u : 0u);
        if (saveAs) {
            EXPECT_EQ(ui.prompts()[0].title, "Save a Dravik data base as ...");
        }
        EXPECT_EQ(g::BasinDB, c.file);
        EXPECT_FALSE(g::SavePending);
        EXPECT_EQ(form->lblSimVisible->text(), "Winter");
        EXPECT_EQ(form->State().lblSimName, "Winter");
        EXPECT_EQ(g::SimPeriodStart, Date(FromQDate(QDate(1985, 4, 1))));
        for (QAction* run : {form->mnuRunSim, form->mnuRunFor, form->mnuRunClim})
            EXPECT_TRUE(run->isEnabled()) << run->text().toStdString();
        EXPECT_TRUE(form->mnuRun->menuAction()->isEnabled());
        ui.clear();
    }
    EXPECT_EQ(storedName(dir.filePath("C.mdb")), "Beta save after save as");
}

// File > Save of a basin that another program left in WAL mode, with a second name: it goes in
// place, and both names show the change.
TEST_F(FileMenuTest, SaveOfABasinInWalModeWithASecondName)
{
    {
        sqlite3* d = nullptr;
        ASSERT_EQ(sqlite3_open_v2(a.toUtf8().constData(), &d, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(d, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close_v2(d);
    }
    ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(dir.filePath("A2.mdb")).constData()), 0);
    open(a);
    edit("Saved in place");
    form->mnuFileItem_Click(4);
    for (const Prompt& p : ui.prompts())
        ADD_FAILURE() << p.title.toStdString() << ": " << p.prompt.toStdString();
    EXPECT_FALSE(g::SavePending);
    EXPECT_EQ(storedName(dir.filePath("A2.mdb")).toStdString(), "Saved in place");
}

// File > Save of a basin another program left in WAL mode, written in place (a basin with a
// second name; another user's basin in a folder open to all): nothing is left beside it, neither
// the temporary copy nor the journals SQLite kept beside that copy, and the basin is saved.
TEST_F(FileMenuTest, SaveOfABasinInWalModeLeavesNothingBesideIt)
{
    constexpr uid_t owner = 4321, writer = 1234;
    const bool superuser = ::geteuid() == 0;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    enum Kind { SecondName, AnotherUsers };
    for (const Kind kind : {SecondName, AnotherUsers}) {
        if (kind == AnotherUsers && !superuser) {
            std::printf("skipped here: another user's basin needs the superuser\n");
            continue;
        }
        SCOPED_TRACE(kind == SecondName ? "a basin with a second name" : "another user's basin");
        const QString folder = dir.filePath(kind == SecondName ? "second" : "shared");
        const QString basin = folder + "/W.mdb";
        ASSERT_TRUE(QDir().mkpath(folder));
        makeBasin(basin, "Wal");
        {
            sqlite3* d = nullptr;
            ASSERT_EQ(sqlite3_open_v2(basin.toUtf8().constData(), &d, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(d, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close_v2(d);
        }
        QStringList expected{"W.mdb"};
        if (kind == SecondName) {
            ASSERT_EQ(::link(QFile::encodeName(basin).constData(), QFile::encodeName(folder + "/W2.mdb").constData()),
                      0);
            expected << "W2.mdb";
        } else {
            ASSERT_TRUE(test::AnotherUser::GiveTo(folder, owner, owner, 0777));
            ASSERT_TRUE(test::AnotherUser::GiveTo(basin, owner, owner, 0666));
        }
        open(basin);
        edit("Saved in place");
        if (kind == AnotherUsers) {
            ASSERT_TRUE(test::AnotherUser::GiveTo(program, writer, writer, 0755));
            ASSERT_TRUE(test::AnotherUser::GiveTo(g::WorkDB, writer, writer, 0644));
        }
        {
            std::optional<test::AnotherUser> user;
            if (kind == AnotherUsers) {
                user.emplace(writer, writer);
                ASSERT_TRUE(user->made());
            }
            form->mnuFileItem_Click(4);
        }
        for (const Prompt& p : ui.prompts())
            ADD_FAILURE() << p.title.toStdString() << ": " << p.prompt.toStdString();
        EXPECT_FALSE(g::SavePending);
        EXPECT_EQ(storedName(basin).toStdString(), "Saved in place");
        EXPECT_EQ(test::FolderEntries(folder).join(' ').toStdString(), expected.join(' ').toStdString());
        if (kind == AnotherUsers) {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(basin).constData(), &st), 0);
            EXPECT_EQ(st.st_uid, owner) << "written in place";
        }
    }
}

// Save As writes a basin file, whatever name is typed: a name whose extension is not ".mdb"
// in any case gets ".mdb" added, as a name without one does, so the Open dialog lists it; every
// basin written is put at the top of the recent files.
TEST_F(FileMenuTest, SaveAsWritesABasinFileAndListsIt)
{
    open(a);
    // c.txt is some other file of the user's: the basin goes to c.txt.mdb, and the dialog asks
    // nothing about c.txt (it would name a file that is not written).
    const QString other = dir.filePath("c.txt");
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("notes");
    }
    const Case2 cases[] = {
        {other, dir.filePath("c.txt.mdb")},
        {dir.filePath("d.MDB"), dir.filePath("d.MDB")},
        {dir.filePath("e"), dir.filePath("e.mdb")},
        {dir.filePath("f.Mdb"), dir.filePath("f.Mdb")},
        // Only a file named null.mdb or new.mdb is reserved, not one holding those letters.
        {dir.filePath("Rhone.new"), dir.filePath("Rhone.new.mdb")},
        {dir.filePath("Renew.mdb"), dir.filePath("Renew.mdb")},
        {dir.filePath("nullx.mdb"), dir.filePath("nullx.mdb")},
        // A name ending in a dot gets its extension after that dot.
        {dir.filePath("x."), dir.filePath("x.mdb")},
    };
    QStringList recent{a};
    for (const Case2& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        edit("Saved as " + QFileInfo(c.expected).fileName());
        ui.clear();
        ui.chooseFile(c.chosen);
        form->mnuFileItem_Click(5);
        ASSERT_EQ(ui.prompts().size(), 1u);  // the dialog alone
        // The dialog leaves the question about replacing a file to the program, which knows
        // the name it writes.
        EXPECT_FALSE(ui.fileDialogs().back().confirmOverwrite);
        EXPECT_EQ(g::BasinDB, c.expected);
        EXPECT_EQ(form->StatusPanel[0]->text(), c.expected);
        EXPECT_EQ(storedName(c.expected), "Saved as " + QFileInfo(c.expected).fileName());
        if (c.chosen != c.expected && c.chosen != other) {
            EXPECT_FALSE(QFile::exists(c.chosen));
        }
        recent.prepend(c.expected);
        while (recent.size() > 4)
            recent.removeLast();
        EXPECT_EQ(form->RecentFiles(), recent);
    }
    EXPECT_EQ(bytes(other), "notes");
    EXPECT_FALSE(QFile::exists(dir.filePath("x..mdb")));
    // File > Open takes such a name as the user's file too.
    for (const char* name : {"Renew.mdb", "Rhone.new.mdb"}) {
        ASSERT_NO_FATAL_FAILURE(open(dir.filePath(name)));
        EXPECT_EQ(form->Text[0]->text(), QStringLiteral("Saved as ") + name);
    }

    // A file named new.mdb or null.mdb, in any case and any folder, is refused, before any
    // question about replacing it; nothing is written and the basin stays unsaved.
    QDir(dir.path()).mkpath("elsewhere");
    const Case2 reserved[] = {
        {dir.filePath("elsewhere/new.mdb"), "new.mdb"},
        {dir.filePath("elsewhere/NULL.MDB"), "null.mdb"},
        {dir.filePath("elsewhere/New"), "new.mdb"},
    };
    for (const Case2& c : reserved) {
        SCOPED_TRACE(c.chosen.toStdString());
        {
            QFile f(c.chosen.endsWith("New") ? c.chosen + ".mdb" : c.chosen);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));  // there already: still no question
        }
        edit("Not saved");
        const QString before = g::BasinDB;
        ui.clear();
        ui.chooseFile(c.chosen);
        form->mnuFileItem_Click(5);
        ASSERT_EQ(ui.prompts().size(), 2u);
        EXPECT_EQ(ui.prompts()[1].prompt,
                  "This database file name, " + c.expected + ", is reserved for system use.  Please choose another.");
        EXPECT_EQ(ui.prompts()[1].title, "Invalid file name");
        EXPECT_EQ(g::BasinDB, before);
        EXPECT_TRUE(g::SavePending);
        EXPECT_EQ(QFileInfo(c.chosen.endsWith("New") ? c.chosen + ".mdb" : c.chosen).size(), 0);
    }

    // A name given ".mdb" is asked about, once and by the name written, when that file is
    // there already: c.txt and c.txt.mdb are both there now.
    ui.clear();
    ui.chooseFile(other).answer(mb::No).chooseFile(dir.filePath("g.mdb"));
    form->mnuFileItem_Click(5);
    ASSERT_EQ(ui.prompts().size(), 3u);
    EXPECT_EQ(ui.prompts()[1].prompt, "\r" + dir.filePath("c.txt.mdb") + " already exists!\r  Do you want to replace it?");
    EXPECT_EQ(ui.prompts()[1].title, "Save a Dravik data base as ...");
    EXPECT_EQ(ui.prompts()[1].buttons, mb::YesNo + mb::Exclamation + mb::DefaultButton2);
    EXPECT_EQ(g::BasinDB, dir.filePath("g.mdb"));
    // Yes replaces it; a name typed with ".mdb" is asked about the same way.
    for (const QString& chosen : {other, dir.filePath("d.MDB")}) {
        SCOPED_TRACE(chosen.toStdString());
        const QString written = chosen == other ? dir.filePath("c.txt.mdb") : chosen;
        edit("Replaced " + QFileInfo(written).fileName());
        ui.clear();
        ui.chooseFile(chosen).answer(mb::Yes);
        form->mnuFileItem_Click(5);
        ASSERT_EQ(ui.prompts().size(), 2u);
        EXPECT_EQ(ui.prompts()[1].prompt, "\r" + written + " already exists!\r  Do you want to replace it?");
        EXPECT_EQ(g::BasinDB, written);
        EXPECT_EQ(storedName(written), "Replaced " + QFileInfo(written).fileName());
    }
    EXPECT_EQ(bytes(other), "notes");

    // A basin with no file of its own yet (as one imported into a new basin), saved at Exit
    // under a name typed without ".mdb": listed for the next start.
    g::BasinDB = program + "/null.mdb";
    edit("Saved at exit");
    ui.clear();
    ui.answer(mb::Yes).chooseFile(dir.filePath("h.basin"));
    form->mnuFileItem_Click(9);
    ASSERT_TRUE(form->ProgramEnded());
    EXPECT_EQ(storedName(dir.filePath("h.basin.mdb")), "Saved at exit");
    QString first;
    EXPECT_TRUE(Get_Key_Value(reg::HKCU, reg::RecentFiles, "1", first));
    EXPECT_EQ(first, dir.filePath("h.basin.mdb"));
}

}  // namespace
}  // namespace dv
