// The main window's start-up and shut-down, offscreen: each case has its own program folder
// (the shipped template and QuickHelp texts copied in) and its own settings file.
#include "MainWindowFixture.h"
#include "common/FileDialog.h"
#include "common/Globals.h"
#include "common/InitGlobals.h"
#include "common/Registry.h"
#include "common/gui/ModalWindows.h"
#include "common/gui/frmAbout.h"
#include "common/gui/frmNVKHelp.h"
#include "common/gui/frmSplash.h"
#include "db/Schema.h"
#include "main/gui/frmNVK.h"
#include "platform/db/Database.h"
#include "platform/forms/RichTextBox.h"
#include "platform/grid/Spread.h"
#include "platform/system/Screen.h"
#include "platform/system/Settings.h"
#include "platform/system/SingleInstance.h"
#include "platform/ui/ScriptedUi.h"
#include "support/FileSizeLimit.h"
#include "support/AnotherUser.h"
#include "support/FileDigest.h"
#include "support/FullDisk.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>
#include <csignal>
#include <cstdio>
#include <sys/mount.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace dv {
namespace {

class MainWindowTest : public test::MainWindowFixture<> {
protected:
    // Each case loads the window itself; the splash is counted.
    MainWindowTest()
    {
        loadInSetUp = false;
        splashOpener = [this] {
            ++splashShown;
            g::SplashExit = splashExit;
        };
    }
    bool stored(const QString& key, const QString& name)
    {
        QString v;
        return Get_Key_Value(reg::HKCU, key, name, v);
    }
    void put(const QString& key, const QString& name, const QString& value)
    {
        ASSERT_TRUE(Set_Key_Value(reg::HKCU, key, reg::REG_SZ, name, value)) << name.toStdString();
    }
    QWidget* window() { return form->Window(); }
    bool shown(QWidget* w) { return w->isVisibleTo(window()); }

    int splashShown = 0;
    bool splashExit = false;
};

TEST_F(MainWindowTest, FirstStartWithEmptySettings)
{
    form->Load();
    ASSERT_TRUE(form->Loaded());
    EXPECT_FALSE(form->ProgramEnded());
    EXPECT_TRUE(ui.prompts().empty());
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(form->Caption(), "DRAVIK - Tarnwell for Windows");

    // Once per run: splash, write test (its file gone again), fresh working copy.
    EXPECT_EQ(splashShown, 1);
    EXPECT_EQ(g::SplashShown, 1);
    EXPECT_EQ(g::AppPath, program);
    EXPECT_EQ(g::BasinDB, program + "/null.mdb");
    EXPECT_EQ(g::WorkDB, program + "/new.mdb");
    EXPECT_FALSE(QFile::exists(program + "/test"));
    {
        db::Database d = db::Database::Open(g::WorkDB);
        db::Recordset rs = d.OpenRecordset(schema::BasinDescription);
        EXPECT_EQ(rs.Value("BasinName").toString(), "<basin name>");
        EXPECT_EQ(rs.Value("Units").toInteger(), -1);
    }
    // The running copy holds the lock beside the working copy.
    sys::SingleInstanceLock second;
    EXPECT_FALSE(second.TryLock(program + "/Dravik.lock"));

    EXPECT_EQ(g::InitDone, 1);
    EXPECT_TRUE(g::NewDatabase);
    EXPECT_FALSE(g::SavePending);
    EXPECT_FALSE(g::ChangedSinceRun);
    EXPECT_EQ(g::NumZones, 1);
    EXPECT_EQ(g::UnitSystem, -1);
    EXPECT_EQ(Screen::MousePointer(), mp::Default);  // QuickHelp off

    // Nothing stored: the design's pane colours and the default plot lines.
    EXPECT_TRUE(g::ShowSplash);
    EXPECT_EQ(g::QHelpFor, 0x000000);
    EXPECT_EQ(g::QHelpBak, 0xC0FFFF);
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ(g::LineAttributes[s], DefaultLineAttributes(s)) << s;
    EXPECT_TRUE(form->RecentFiles().isEmpty());

    // The template's basin: no name yet, units to be chosen, no zones, no simulations.
    EXPECT_EQ(form->Text[0]->text(), "<basin name>");
    EXPECT_TRUE(shown(form->Combo1));
    EXPECT_EQ(form->Combo1->currentIndex(), -1);
    EXPECT_EQ(form->Combo1->currentText(), "");
    ASSERT_EQ(form->Combo1->count(), 2);
    EXPECT_EQ(form->Combo1->itemText(0), "Metric");
    EXPECT_EQ(form->Combo1->itemText(1), "English");
    EXPECT_FALSE(shown(form->lblUnits));
    EXPECT_FALSE(shown(form->Label1[2]));
    EXPECT_FALSE(shown(form->Text[1]));
    EXPECT_FALSE(shown(form->lblZones));
    EXPECT_EQ(form->lblBasinArea->text(), "--");
    EXPECT_EQ(form->lblSimVisible->text(), "--");
    EXPECT_EQ(form->lblSimName->text(), "--");
    EXPECT_FALSE(shown(form->lblSimName));
    EXPECT_EQ(form->Frame1[0]->title(), "Basin Definition ");
    EXPECT_EQ(form->Frame1[1]->title(), "Basin Simulations ");
    EXPECT_FALSE(form->Command1[1]->isEnabled());
    EXPECT_FALSE(form->Command1[2]->isEnabled());
    EXPECT_FALSE(shown(form->lblHelp));

    ASSERT_EQ(form->vaSpread1->MaxRows(), 51);
    ASSERT_EQ(form->vaSpread1->MaxCols(), 11);
    for (int r = 1; r <= 51; ++r)
        EXPECT_TRUE(form->vaSpread1->isRowHidden(r - 1)) << r;
    EXPECT_EQ(form->vaSpread1->CellText(0, 2), QString::fromUtf8("Zone Area (Km\u00B2)"));
    EXPECT_EQ(form->DBGrid1->MaxRows(), 0);
    ASSERT_EQ(form->DBGrid1->MaxCols(), 17);
    EXPECT_EQ(form->DBGrid1->CellText(0, 13), "Initial Runoff");
    for (int c = 1; c <= 17; ++c)
        EXPECT_EQ(form->DBGrid1->isColumnHidden(c - 1), c == 5 || c == 15 || c == 16) << c;

    // The template has no simulation: the status bar keeps its design texts.
    EXPECT_EQ(form->StatusPanelText(1), "");
    EXPECT_EQ(form->StatusPanelText(2), "Temperature");

    // QuickHelp texts: 0 to 48 in the window, 49 on (Exit is 58) beside it.
    EXPECT_TRUE(form->QuickHelpText[0].startsWith("QuickHelp is on")) << form->QuickHelpText[0].toStdString();
    EXPECT_TRUE(form->QuickHelpText[47].startsWith("This is the QuickHelp pane"));
    EXPECT_TRUE(g::MainHelpOverflow[58 - 49].startsWith("Exit:"));
    EXPECT_TRUE(g::MainHelpOverflow[92 - 49].startsWith("Year round Forecast:"));

    // Form-level values: the simulations frame is 10092 twips wide, its grid 9735.
    EXPECT_EQ(form->GridInset, 10092 - 9735);
    EXPECT_EQ(form->PaneHeight, 975);
    EXPECT_EQ(form->PaneWidth, 9975);
    EXPECT_EQ(form->NormalHeight, static_cast<int32_t>(form->InsideHeight()));
}

// Every value of the settings store, and the recent files, come back at the next start.
TEST_F(MainWindowTest, FullSettingsAreReadBack)
{
    const QString S = reg::Startup;
    put(S, "SplashScreen:", "False");
    put(S, "PrinterData:", "True");
    put(S, "mLeft:", "0.75");
    put(S, "mTop:", "0");  // zero: half an inch
    put(S, "mRight:", "1.25");
    put(S, "mBottom:", "1");
    put(S, "mOrient:", "2");
    put(S, "mExtra:", "0");
    put(S, "QHelpFor:", "&hFF");  // a number value reads as "&h" and hex digits: 255
    put(S, "QHelpBak:", "16776960");
    for (int n = 0; n <= 14; ++n) {
        put(S, QString("Form# %1 Top:").arg(n), QString::number(600 + 30 * n));
        put(S, QString("Form# %1 Left:").arg(n), QString::number(900 + 45 * n));
    }
    for (int s = 0; s <= 15; ++s) {
        put(S, QString("Line# %1 0:").arg(s), QString::number(s % 5));
        put(S, QString("Line# %1 1:").arg(s), QString::number(1000 * s + 7));
        put(S, QString("Line# %1 2:").arg(s), QString::number(s % 3));  // 0 becomes 1
        put(S, QString("Line# %1 3:").arg(s), QString::number(s % 2));
    }
    const QStringList recent{"/basins/a.mdb", "/basins/b.mdb", "/basins/c.mdb"};
    for (int i = 0; i < recent.size(); ++i)
        put(reg::RecentFiles, QString::number(i + 1), recent[i]);

    form->Load();
    ASSERT_TRUE(form->Loaded());
    EXPECT_EQ(splashShown, 0);  // turned off in the settings
    EXPECT_EQ(g::SplashShown, 0);
    EXPECT_FALSE(g::ShowSplash);
    EXPECT_TRUE(g::PrinterData);
    EXPECT_FLOAT_EQ(g::PageMargins[0], 0.75f);
    EXPECT_FLOAT_EQ(g::PageMargins[1], 0.5f);
    EXPECT_FLOAT_EQ(g::PageMargins[2], 1.25f);
    EXPECT_FLOAT_EQ(g::PageMargins[3], 1.0f);
    EXPECT_FLOAT_EQ(g::PageMargins[4], 2.0f);
    EXPECT_EQ(g::QHelpFor, 255);
    EXPECT_EQ(g::QHelpBak, 16776960);
    for (int n = 0; n <= 14; ++n) {
        EXPECT_EQ(g::FormPositions[n][0], 600 + 30 * n) << n;
        EXPECT_EQ(g::FormPositions[n][1], 900 + 45 * n) << n;
    }
    for (int s = 0; s <= 15; ++s) {
        const std::array<int32_t, 4> expected{s % 5, 1000 * s + 7, s % 3 == 0 ? 1 : s % 3, s % 2};
        EXPECT_EQ(g::LineAttributes[s], expected) << s;
    }
    // The main window stands where slot 0 says: top 600, left 900 twips.
    EXPECT_EQ(form->Top(), 600);
    EXPECT_EQ(form->Left(), 900);

    // Recent files: items below the separator, newest first; they can be cleared.
    EXPECT_EQ(form->RecentFiles(), recent);
    ASSERT_EQ(form->mnuFileArray.size(), 4u);
    EXPECT_TRUE(form->mnuFileArray[0]->isSeparator());
    EXPECT_TRUE(form->mnuFileArray[0]->isVisible());
    EXPECT_EQ(form->mnuFileArray[3]->text(), "/basins/c.mdb");
    EXPECT_TRUE(form->mnuOptItem[5]->isEnabled());

    // Closing writes them back.
    EXPECT_TRUE(form->Unload());
    QString v;
    EXPECT_TRUE(Get_Key_Value(reg::HKCU, reg::RecentFiles, "3", v));
    EXPECT_EQ(v, "/basins/c.mdb");
    EXPECT_FALSE(stored(reg::RecentFiles, "4"));
}

TEST_F(MainWindowTest, SecondCopyIsRefused)
{
    sys::SingleInstanceLock running;
    ASSERT_TRUE(running.TryLock(program + "/Dravik.lock"));

    form->Load();
    EXPECT_FALSE(form->Loaded());
    EXPECT_TRUE(form->ProgramEnded());
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, "Dravik already running!");
    EXPECT_EQ(ui.prompts()[0].title, "Duplicate instances of Dravik not allowed!");
    EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical);
    // The running copy's working copy is left alone; this copy saved its settings on closing.
    EXPECT_FALSE(QFile::exists(program + "/new.mdb"));
    EXPECT_TRUE(stored(reg::Startup, "SplashScreen:"));
}

// Another copy of the program in a process of its own, holding the lock on lockPath as a
// running copy holds it; Kill() ends it as a crash or a power cut would (nothing of its own
// runs on the way out).
class CopyHoldingTheLock {
public:
    explicit CopyHoldingTheLock(const QString& lockPath)
    {
        // The child of a process with threads makes only calls a forked child may make: it
        // takes the lock as the program does (the open file locked whole, without waiting).
        const QByteArray path = QFile::encodeName(lockPath);
        int toParent[2];
        if (::pipe(toParent) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(toParent[0]);
            const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            const char taken = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? '1' : '0';
            (void)!::write(toParent[1], &taken, 1);
            for (;;)
                ::pause();
        }
        ::close(toParent[1]);
        char taken = '0';
        if (pid_ > 0 && ::read(toParent[0], &taken, 1) == 1)
            locked_ = taken == '1';
        ::close(toParent[0]);
    }
    ~CopyHoldingTheLock() { Kill(); }
    CopyHoldingTheLock(const CopyHoldingTheLock&) = delete;
    CopyHoldingTheLock& operator=(const CopyHoldingTheLock&) = delete;

    bool locked() const { return locked_; }
    void Kill()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool locked_ = false;
};

// Only a copy that runs stops a start. A lock file left behind (empty after a power cut right
// after start-up, written by a copy on another machine, held by a copy killed since) is no copy:
// the main window opens, also where the folder has no room left for a new file. A copy that runs
// in a process of its own is refused with the old words, and its working copy left alone.
TEST_F(MainWindowTest, OnlyARunningCopyStopsAStart)
{
    enum class Holder { None, Killed, Running };
    const struct {
        const char* what;
        std::optional<QByteArray> lockFile;  // what a copy before left in Dravik.lock
        Holder holder;
        bool full;
        bool refused;
    } cases[] = {
        {"an empty lock file", QByteArray(), Holder::None, false, false},
        {"a lock file from another machine", QByteArray("4242\nDravik\nanother-machine\n"), Holder::None, false, false},
        {"a copy killed, its folder full", std::nullopt, Holder::Killed, true, false},
        {"a copy that runs", std::nullopt, Holder::Running, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = dir.filePath(QStringLiteral("program-%1").arg(int(&c - cases)));
        std::optional<test::FullDisk> disk;
        if (c.full && !disk.emplace(folder).made()) {
            std::printf("skipped here: %s (a disk of its own needs the superuser)\n", c.what);
            continue;
        }
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString& name : {QStringLiteral("null.mdb"), QStringLiteral("quickhelp.txt")})
            ASSERT_TRUE(QFile::copy(program + "/" + name, folder + "/" + name));
        const QString lockFile = folder + "/Dravik.lock";
        if (c.lockFile) {
            QFile f(lockFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(*c.lockFile), c.lockFile->size());
        }
        std::optional<CopyHoldingTheLock> other;
        if (c.holder != Holder::None) {
            ASSERT_TRUE(other.emplace(lockFile).locked());
            // The other copy's working copy, as it made it at its start.
            ASSERT_TRUE(QFile::copy(program + "/null.mdb", folder + "/new.mdb"));
        }
        if (c.holder == Holder::Killed)
            other->Kill();
        if (disk)
            disk->Fill();
        const QByteArray workBefore = test::FileDigest(folder + "/new.mdb");

        ui.clear();
        g::ResetGlobals();
        form = std::make_unique<frmNVK>();
        form->SetProgramFolder(folder);
        form->Load();
        QStringList boxes;
        for (const Prompt& p : ui.prompts())
            boxes << p.title + " | " + p.prompt;
        if (c.refused) {
            EXPECT_EQ(boxes.join("\n").toStdString(),
                      "Duplicate instances of Dravik not allowed! | Dravik already running!");
            EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical);
            EXPECT_FALSE(form->Loaded());
            EXPECT_TRUE(form->ProgramEnded());
            EXPECT_EQ(test::FileDigest(folder + "/new.mdb"), workBefore);
        } else {
            // On a full folder the template cannot be copied over the working copy the killed
            // copy left: that is said, and that working copy is opened.
            const QString noRoom = c.full ? "Attempt to create a new database failed.  Please contact developers | " +
                                                folder + "/new.mdb: No space left on device.  Error# = 61\r\n\r\nBasinDB = " +
                                                folder + "/null.mdb\r\nWorkDB  = " + folder + "/new.mdb\r\n"
                                          : QString();
            EXPECT_EQ(boxes.join("\n").toStdString(), noRoom.toStdString());
            EXPECT_TRUE(form->Loaded());
            EXPECT_FALSE(form->ProgramEnded());
            if (form->Loaded()) {
                EXPECT_TRUE(window()->isVisible());
                EXPECT_EQ(form->Text[0]->text(), "<basin name>");
                // This copy holds the lock now.
                sys::SingleInstanceLock another;
                EXPECT_FALSE(another.TryLock(lockFile));
                EXPECT_TRUE(form->Unload());
            }
        }
        form.reset();
    }
}

TEST_F(MainWindowTest, WriteTestFailureEndsTheProgram)
{
    // A folder named "test" cannot be opened as a file (also not by an administrator).
    ASSERT_TRUE(QDir().mkpath(program + "/test"));

    form->Load();
    EXPECT_FALSE(form->Loaded());
    EXPECT_TRUE(form->ProgramEnded());
    ASSERT_EQ(ui.prompts().size(), 1u);
    // The message names the program and the folder it tried.
    EXPECT_EQ(ui.prompts()[0].prompt,
              "You must have 'Modify' permission on the Dravik program folder " + program +
                  " in order to run the program.  Contact the administrator of your computer to modify your "
                  "permissions.");
    EXPECT_EQ(ui.prompts()[0].title,
              "Dravik cannot run, insufficient permission level (Error code  75)");
    EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical + mb::OKOnly);
    EXPECT_EQ(splashShown, 0);
    EXPECT_FALSE(QFile::exists(program + "/new.mdb"));
    EXPECT_TRUE(stored(reg::Startup, "SplashScreen:"));
}

// An installed program whose folder the user may not write, with no folder of the user's own to
// be had either (a home where nothing can be made): the permission message names the program's
// folder and carries the number of the refusal that happened there, never a blank folder or the
// number of a missing one.
TEST_F(MainWindowTest, ThePermissionMessageNamesTheProgramFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the folders are given to root, which only root can do";
    const QString installed = dir.filePath("installed"), home = dir.filePath("home");
    for (const QString& folder : {installed, home})
        ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& name : {QStringLiteral("null.mdb"), QStringLiteral("quickhelp.txt")})
        ASSERT_TRUE(QFile::copy(program + "/" + name, installed + "/" + name));
    ASSERT_TRUE(test::AnotherUser::GiveTo(dir.path(), 0, 0, 0755));
    for (const QString& folder : {installed, home})
        ASSERT_TRUE(test::AnotherUser::GiveTo(folder, 0, 0, 0555));
    const QByteArray homeBefore = qgetenv("HOME"), dataBefore = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + "/.local/share"));
    form = std::make_unique<frmNVK>();
    form->SetProgramFolder({});
    form->SetExecutableFolder(installed);
    ui.answer(mb::OK);
    bool made = false;
    {
        const test::AnotherUser user(1234, 1234);
        made = user.made();
        if (made)
            form->Load();
    }
    qputenv("HOME", homeBefore);
    qputenv("XDG_DATA_HOME", dataBefore);
    if (!made)
        GTEST_SKIP() << "another user's place needs the superuser";

    EXPECT_FALSE(form->Loaded());
    EXPECT_TRUE(form->ProgramEnded());
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt.toStdString(),
              ("You must have 'Modify' permission on the Dravik program folder " + installed +
               " in order to run the program.  Contact the administrator of your computer to modify your "
               "permissions.")
                  .toStdString());
    EXPECT_EQ(ui.prompts()[0].title.toStdString(),
              "Dravik cannot run, insufficient permission level (Error code  70)");
    EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical + mb::OKOnly);
    EXPECT_EQ(QDir(installed).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"null.mdb", "quickhelp.txt"}));
}

// A program folder that takes no new file: on a read-only disk not even the write test's file;
// start-up names the folder with the system's reason and ends. On a full disk the lock needs no
// room: start-up never says that another copy runs where none does, names the working copy it
// cannot make and goes on. Where another copy really holds the lock, the full folder is refused
// with the old words. Once there is room, the same start works without a word.
TEST_F(MainWindowTest, AProgramFolderThatTakesNoFileIsNamedNotTakenForASecondCopy)
{
    const QString cannotRunTitle = "Dravik cannot run, the program folder cannot be written";
    const auto cannotRunText = [](const QString& folder, const QString& reason) {
        return "Dravik cannot make the files it needs in its program folder:\r\n" + folder + ": " + reason +
               "\r\n\r\nMake sure that the program's folder can be written (not read-only, not full), then "
               "start the program again.";
    };
    enum class Disk { Full, ReadOnly };
    enum class Told { NoWorkingCopy, SecondCopy, CannotRun };
    const struct {
        const char* what;
        Disk disk;
        bool anotherCopyRuns;
        Told told;
        QString reason;
    } cases[] = {
        {"a full disk", Disk::Full, false, Told::NoWorkingCopy, "No space left on device"},
        {"a full disk where another copy runs", Disk::Full, true, Told::SecondCopy, {}},
        {"a read-only disk", Disk::ReadOnly, false, Told::CannotRun, "Read-only file system"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = dir.filePath(QStringLiteral("small-%1").arg(int(&c - cases)));
        test::FullDisk disk(folder);
        if (!disk.made())
            GTEST_SKIP() << "a disk of its own needs the superuser";
        for (const QString& name : {QStringLiteral("null.mdb"), QStringLiteral("quickhelp.txt")})
            ASSERT_TRUE(QFile::copy(program + "/" + name, folder + "/" + name));
        std::optional<sys::SingleInstanceLock> running;
        if (c.anotherCopyRuns) {
            running.emplace();
            ASSERT_TRUE(running->TryLock(folder + "/Dravik.lock"));
        }
        if (c.disk == Disk::Full)
            disk.Fill();
        else
            ASSERT_EQ(::mount(nullptr, QFile::encodeName(folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr),
                      0);

        ui.clear();
        g::ResetGlobals();
        form = std::make_unique<frmNVK>();
        form->SetProgramFolder(folder);
        form->Load();
        EXPECT_EQ(form->Loaded(), c.told == Told::NoWorkingCopy);
        EXPECT_EQ(form->ProgramEnded(), c.told != Told::NoWorkingCopy);
        ASSERT_EQ(ui.prompts().size(), 1u);
        if (c.told == Told::NoWorkingCopy) {
            EXPECT_EQ(ui.prompts()[0].title, "Attempt to create a new database failed.  Please contact developers");
            EXPECT_EQ(ui.prompts()[0].prompt.toStdString(),
                      (folder + "/new.mdb: " + c.reason + ".  Error# = 61\r\n\r\nBasinDB = " + folder +
                       "/null.mdb\r\nWorkDB  = " + folder + "/new.mdb\r\n")
                          .toStdString());
            EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical);
            EXPECT_TRUE(form->Unload());
        } else if (c.told == Told::SecondCopy) {
            EXPECT_EQ(ui.prompts()[0].prompt, "Dravik already running!");
            EXPECT_EQ(ui.prompts()[0].title, "Duplicate instances of Dravik not allowed!");
            EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical);
        } else {
            EXPECT_EQ(ui.prompts()[0].prompt.toStdString(), cannotRunText(folder, c.reason).toStdString());
            EXPECT_EQ(ui.prompts()[0].title.toStdString(), cannotRunTitle.toStdString());
            EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical + mb::OKOnly);
        }
        EXPECT_FALSE(QFile::exists(folder + "/new.mdb"));
        EXPECT_FALSE(QFile::exists(folder + "/test"));

        // Room again: the same start works (while the other copy runs, it is still refused).
        if (c.disk == Disk::Full && !c.anotherCopyRuns) {
            ASSERT_TRUE(QFile::remove(folder + "/filler"));
            ui.clear();
            g::ResetGlobals();
            form = std::make_unique<frmNVK>();
            form->SetProgramFolder(folder);
            form->Load();
            EXPECT_TRUE(form->Loaded());
            EXPECT_TRUE(ui.prompts().empty());
            EXPECT_TRUE(QFile::exists(folder + "/new.mdb"));
            EXPECT_TRUE(form->Unload());
        }
        form.reset();
    }
}

// Started under a file size limit that the working copy cannot be made in: the working copy is
// named with the system's reason, once; the sound template is never said to be unrecognized,
// and nothing is left of the copy.
TEST_F(MainWindowTest, AWorkingCopyTheSystemCannotMakeIsNamedOnce)
{
    {
        const test::FileSizeLimit limit(QFileInfo(program + "/null.mdb").size() / 2);
        ui.answer(mb::OK);
        form->Load();
    }
    ASSERT_TRUE(form->Loaded());
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].title, "Attempt to create a new database failed.  Please contact developers");
    EXPECT_EQ(ui.prompts()[0].prompt,
              program + "/new.mdb: File too large.  Error# = 75\r\n\r\nBasinDB = " + program +
                  "/null.mdb\r\nWorkDB  = " + program + "/new.mdb\r\n");
    EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical);
    EXPECT_FALSE(QFile::exists(program + "/new.mdb"));
    EXPECT_EQ(QDir(program).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"Dravik.lock", "null.mdb", "quickhelp.txt"}));
    EXPECT_EQ(g::BasinDB, program + "/null.mdb");
}

// After a start-up that could not make the working copy, no basin is open: File > Open that fails
// says so, never that the basin worked on is still open with all its changes. A file that is no
// database fails its check; under the same limit a basin's check copy cannot be made.
TEST_F(MainWindowTest, AFailedOpenAfterAStartUpWithoutWorkingCopySaysNoBasinIsOpen)
{
    const QString notes = dir.filePath("notes.mdb"), basin = dir.filePath("basin.mdb");
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("notes, not a basin\r\n");
    }
    ASSERT_TRUE(QFile::copy(program + "/null.mdb", basin));
    const test::FileSizeLimit limit(QFileInfo(program + "/null.mdb").size() / 2);
    ui.answer(mb::OK);
    form->Load();
    ASSERT_TRUE(form->Loaded());
    ASSERT_FALSE(QFile::exists(program + "/new.mdb"));

    const struct {
        QString file, text;
    } cases[] = {
        {notes, "The file you have selected, " + notes +
                    ", has an unrecognized format:\r\nit is not a database (it is neither a basin file nor another "
                    "database of the kind Dravik reads)\r\n\r\nNo basin is open: the program has no working copy of "
                    "one."},
        {basin, "The file you have selected, " + basin + ", could not be copied to be read:\r\n" + program +
                    "/open-check.tmp: File too large\r\n\r\nNo basin is open: the program has no working copy of "
                    "one.  Make sure that the program's folder can be written (not read-only, not full) and that no "
                    "file size limit keeps a copy of this size from being made there, then try again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        ui.clear();
        ui.chooseFile(c.file);
        form->mnuFileItem_Click(1);
        QStringList messages;
        for (const Prompt& p : ui.prompts())
            if (p.kind == Prompt::Kind::MsgBox)
                messages << p.title + " | " + p.prompt;
        EXPECT_EQ(messages.join("\n").toStdString(),
                  ("Error encountered while reading this basin database | " + c.text).toStdString());
        EXPECT_EQ(g::BasinDB, program + "/null.mdb");
    }
    EXPECT_EQ(QDir(program).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"Dravik.lock", "null.mdb", "quickhelp.txt"}));
}

TEST_F(MainWindowTest, SplashExitEndsTheProgramBeforeTheWindowShows)
{
    splashExit = true;
    form->Load();
    EXPECT_EQ(splashShown, 1);
    EXPECT_FALSE(form->Loaded());
    EXPECT_TRUE(form->ProgramEnded());
    EXPECT_FALSE(QFile::exists(program + "/new.mdb"));
}

// A second load in the same run (a reload): no splash, no write test, no template copy.
TEST_F(MainWindowTest, ReloadRunsOnlyTheEveryLoadSteps)
{
    form->Load();
    {
        db::Database d = db::Database::Open(g::WorkDB);
        d.Execute("UPDATE BasinDescription SET BasinName = 'Kolva'");
    }
    g::SavePending = g::ChangedSinceRun = true;
    g::NewDatabase = false;
    ASSERT_TRUE(form->Unload());
    form->Load();
    ASSERT_TRUE(form->Loaded());
    EXPECT_EQ(splashShown, 1);
    EXPECT_TRUE(g::NewDatabase);
    EXPECT_FALSE(g::SavePending);
    EXPECT_FALSE(g::ChangedSinceRun);
    db::Database d = db::Database::Open(g::WorkDB);
    EXPECT_EQ(d.OpenRecordset(schema::BasinDescription).Value("BasinName").toString(), "Kolva");
    EXPECT_EQ(form->Text[0]->text(), "");  // nothing bound until the caller opens the basin
}

// The status bar's clock changes its minute with the minute: opened at 9:08:41.250 its next
// tick is due at 9:09:00, and from a tick at a minute's turn the next is due a minute later. A
// tick that comes early (the clock still reads 9:09:59) shows the same and is due again at the turn.
TEST_F(MainWindowTest, ClockTurnsWithTheMinute)
{
    const double day = DateSerial(2031, 1, 2).serial;
    auto at = [day](int h, int m, double s) { SetFixedNow(day + h / 24.0 + m / 1440.0 + s / 86400.0); };
    at(9, 8, 41.25);
    form->Load();
    ASSERT_TRUE(form->Loaded());
    QLabel* date = form->StatusPanel[2];
    QLabel* time = form->StatusPanel[3];
    auto* clock = form->NVKStatus->findChild<QTimer*>(QStringLiteral("StatusClock"));
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(date->text(), "1/2/2031");
    EXPECT_EQ(time->text(), "09:08");
    EXPECT_TRUE(clock->isActive());
    EXPECT_EQ(clock->interval(), 18750) << "due at 9:09:00";
    struct Tick {
        int minute;
        double second;
        const char* shown;
        int nextDueMs;
    };
    const Tick ticks[] = {
        {9, 0, "09:09", 60000},
        {9, 59, "09:09", 1000},  // early
        {10, 0, "09:10", 60000},
    };
    for (const Tick& t : ticks) {
        SCOPED_TRACE(t.shown);
        at(9, t.minute, t.second);
        QMetaObject::invokeMethod(clock, "timeout");
        EXPECT_EQ(time->text(), t.shown);
        EXPECT_TRUE(clock->isActive());
        EXPECT_EQ(clock->interval(), t.nextDueMs);
    }
    SetFixedNow(std::nullopt);
}

// A plain window opened from the main window.
class OtherForm : public Form {
public:
    OtherForm() : Form("frmOther", 5) {}
};

TEST_F(MainWindowTest, CloseIsRefusedInQuickHelpModeOtherwiseEverythingCloses)
{
    form->Load();
    OtherForm other;
    other.Load();

    Screen::SetMousePointer(mp::ArrowQuestion);
    window()->close();  // the close box
    EXPECT_TRUE(form->Loaded());
    EXPECT_FALSE(form->Unload());  // closing from code is refused too
    EXPECT_EQ(form->lblHelp->Text(),
              "The Windows native control for closing the form is disabled while 'QuickHelp' is on.");
    EXPECT_TRUE(other.Loaded());
    EXPECT_FALSE(stored(reg::Startup, "SplashScreen:"));

    Screen::SetMousePointer(mp::Default);
    window()->close();
    EXPECT_FALSE(form->Loaded());
    EXPECT_FALSE(other.Loaded());  // every other window goes with it
    EXPECT_TRUE(ui.prompts().empty());  // no save question
    EXPECT_TRUE(stored(reg::Startup, "SplashScreen:"));
    EXPECT_TRUE(stored(reg::Startup, "Form# 0 Top:"));
}

TEST_F(MainWindowTest, ResizeStretchesFramesAndGridsAndPlacesThePane)
{
    form->Load();
    QWidget* w = window();
    const int menu = form->menuBar->height();

    // 900 pixels inside, 904 with the offscreen frame, at 15 twips a pixel: 13560 twips; the
    // frames keep GridInset (357 twips) to the right: 13560 - 357 = 13203, their grids
    // another 357: 12846.
    w->resize(900, 561 + menu);
    QCoreApplication::processEvents();
    ASSERT_EQ(form->Width(), 13560);
    for (QWidget* f : {static_cast<QWidget*>(form->Frame1[0]), static_cast<QWidget*>(form->Frame1[1])}) {
        EXPECT_EQ(f->property("twWidth").toInt(), 13203);
        EXPECT_EQ(f->width(), 880);  // 13203 / 15 = 880.2
    }
    EXPECT_EQ(form->vaSpread1->property("twWidth").toInt(), 12846);
    EXPECT_EQ(form->DBGrid1->property("twWidth").toInt(), 12846);
    // Nothing else moves: heights and tops stay as designed.
    EXPECT_EQ(form->Frame1[1]->property("twTop").toInt(), 4920);
    EXPECT_EQ(form->Frame1[1]->property("twHeight").toInt(), 3135);
    // The status bar lies along the bottom edge over the full width.
    EXPECT_EQ(form->NVKStatus->geometry(), QRect(0, 561 - 17, 900, 17));

    // With the pane shown the window grows by the pane and the status bar (975 + 255 twips,
    // 65 + 17 pixels): the status bar's top is then 8415 + 1230 - 255 = 9390 twips, and the
    // pane, from its top at 8160, ends one status-bar height above it: 9390 - 8160 - 255 = 975.
    form->lblHelp->show();
    w->resize(900, 561 + 82 + menu);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->lblHelp->width(), form->Frame1[1]->width());
    EXPECT_EQ(form->lblHelp->HeightTwips(), 975);
    EXPECT_EQ(form->PaneHeight, 975);
    EXPECT_EQ(form->PaneWidth, 880 * 15);

    // Narrower than the inset: the negative widths are skipped, the controls keep theirs.
    w->resize(10, 561 + 82 + menu);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Frame1[0]->property("twWidth").toInt(), 13203);
    EXPECT_EQ(form->vaSpread1->property("twWidth").toInt(), 12846);
}

// The zone rows the zone grid shows whole.
int WholeRowsShown(const Spread& grid)
{
    int rows = 0;
    for (int r = 0; r < grid.model()->rowCount(); ++r) {
        if (grid.isRowHidden(r))
            continue;
        const int y = grid.rowViewportPosition(r);
        if (y >= 0 && y + grid.rowHeight(r) <= grid.viewport()->height())
            ++rows;
    }
    return rows;
}

// The window shows a three-zone basin whole as designed, and can be made taller: the two
// frames and their grids share the height (half each), so the zone grid shows more zones.
TEST_F(MainWindowTest, ATallerWindowGivesTheGridsMoreRows)
{
    form->Load();
    QWidget* w = window();
    EXPECT_TRUE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    const int menu = form->menuBar->height();
    GridModel& zones = form->State().ZoneGrid;
    for (int z = 1; z <= 10; ++z) {
        zones.setRowHidden(z, false);
        zones.setText(z, 1, QString::number(z));
    }
    form->ShowState();
    w->resize(695, 561 + menu);
    QCoreApplication::processEvents();
    const int designRows = WholeRowsShown(*form->vaSpread1);
    EXPECT_GE(designRows, 3);

    // 60 pixels taller: 900 twips, 450 to each frame.
    w->resize(695, 561 + 60 + menu);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Frame1[0]->property("twHeight").toInt(), 4695 + 450);
    EXPECT_EQ(form->vaSpread1->property("twHeight").toInt(), 2295 + 450);
    EXPECT_EQ(form->Frame1[1]->property("twTop").toInt(), 4920 + 450);
    EXPECT_EQ(form->Frame1[1]->property("twHeight").toInt(), 3135 + 450);
    EXPECT_EQ(form->DBGrid1->property("twHeight").toInt(), 2055 + 450);
    EXPECT_EQ(form->Command1[0]->property("twTop").toInt(), 2520 + 450);
    EXPECT_GT(WholeRowsShown(*form->vaSpread1), designRows);

    // Back to the designed size: everything as designed again.
    w->resize(695, 561 + menu);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->vaSpread1->property("twHeight").toInt(), 2295);
    EXPECT_EQ(form->Frame1[1]->property("twTop").toInt(), 4920);
    EXPECT_EQ(WholeRowsShown(*form->vaSpread1), designRows);
}

// The whole menu bar after the first start: caption, visible, enabled, checked, in order.
// A hidden item reads as disabled (it cannot be reached by its access key either).
TEST_F(MainWindowTest, MenuTree)
{
    struct Row {
        int depth;
        QString caption;
        bool visible, enabled, checked;
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> actual;
    std::function<void(const QList<QAction*>&, int)> walk = [&](const QList<QAction*>& items, int depth) {
        for (QAction* a : items) {
            actual.push_back({depth, a->isSeparator() ? QString("-") : a->text(), a->isVisible(),
                              a->isEnabled(), a->isChecked()});
            if (a->menu())
                walk(a->menu()->actions(), depth + 1);
        }
    };
    form->Load();
    walk(form->menuBar->actions(), 0);

    const bool V = true, H = false, E = true, D = false, C = true, U = false;
    const std::vector<Row> expected{
        {0, "&File", V, E, U},
        {1, "&New", V, E, U},
        {1, "&Open", V, E, U},
        {1, "&Import", V, E, U},
        {1, "-", V, E, U},
        {1, "&Save", V, D, U},  // no file of its own yet
        {1, "Save &As ...", V, E, U},
        {1, "-", V, E, U},
        {1, "&Page Setup", V, E, U},
        {1, "-", V, E, U},
        {1, "E&xit", V, E, U},
        {1, "-", H, D, U},  // above the recent files, none yet
        {0, "&Edit", V, E, U},
        {1, "Cu&t", V, E, U},
        {1, "&Copy", V, E, U},
        {1, "&Paste", V, E, U},
        {1, "-", V, E, U},
        {1, "&Insert", V, E, U},
        {2, "&Row", V, D, U},
        {2, "&Column", V, D, U},
        {1, "&Delete", V, E, U},
        {2, "&Row", V, D, U},
        {2, "&Column", V, D, U},
        {0, "&Data", V, E, U},
        {1, "&Simulation Definition", H, D, U},
        {1, "-", H, D, U},
        {1, "&Climate Change Scenario Definition", V, D, U},
        {1, "-", V, E, U},
        {1, "&Variables", V, E, U},
        {2, "&Period of record", V, D, U},  // no basin data yet
        {2, "&Current simulation", V, D, U},
        {1, "&Parameters", V, D, U},
        {1, "-", V, E, U},
        {1, "&Results", V, D, U},
        {0, "&Run", V, E, U},
        {1, "&Simulation", V, D, U},
        {2, "&Melt Season Simulation", V, E, U},
        {2, "&Year round Simulation", V, E, U},
        {1, "&Forecast", V, D, U},
        {2, "&Melt Season Forecast", V, E, U},
        {2, "&Year round Forecast", V, E, U},
        {1, "-", V, E, U},
        {1, "C&limate Change", V, D, U},
        {0, "&Options", V, E, U},
        {1, "&Run year-round simulations in 'No Snow' mode", V, E, U},
        {1, "-", V, E, U},
        {1, "-", H, D, U},
        {1, "Melting Procedure", H, D, U},
        {2, "Temperature", V, E, C},
        {2, "Temperature/Radiation", V, D, U},
        {1, "-", H, D, U},
        {1, "&Clear Recent Files", V, E, U},
        {0, "&Tools", V, E, U},
        {1, "&Calculate Long-term Monthly Averages", V, D, U},
        {1, "-", V, E, U},
        {1, "Convert from Metric to English", H, D, U},
        {1, "-", H, D, U},
        {1, "&Define a custom time lag distribution for the basin", V, E, U},
        {0, "&Graphics", V, D, U},
        {0, "&Reports", V, D, U},
        {0, "&Help", V, E, U},
        {1, "&Help for Dravik main window", V, E, U},
        {1, "Show Dravik &Welcome", V, E, U},
        {1, "-", V, E, U},
        {1, "&About NVK for Windows", V, E, U},
        {1, "&System Information", V, E, U},
    };
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Row& a = actual[i];
        const Row& e = expected[i];
        EXPECT_TRUE(a == e) << "row " << i << ": " << a.depth << ' ' << a.caption.toStdString()
                            << " visible " << a.visible << " enabled " << a.enabled << " checked "
                            << a.checked << ", expected " << e.caption.toStdString();
    }
}

}  // namespace
}  // namespace dv

namespace dv {
namespace {

// Escape is no way to close the main window (it would end the program and lose the basin).
TEST_F(MainWindowTest, EscapeDoesNotCloseTheWindow)
{
    form->Load();
    ASSERT_TRUE(form->Loaded());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window(), &press);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->Loaded());
    EXPECT_FALSE(form->ProgramEnded());
}

// The Help menu opens the help window on the main window's topic, the welcome window as
// opened from the menu, and the about box.
TEST_F(MainWindowTest, HelpMenuOpensHelpWelcomeAndAbout)
{
    form->Load();
    ASSERT_TRUE(form->Loaded());
    struct Shown {
        const char* kind;
        QString caption;
        bool fromMenu;
    };
    std::vector<Shown> shown;
    auto previous = SetModalShower([&](Form& f) {
        const char* kind = dynamic_cast<frmNVKHelp*>(&f) ? "help"
                           : dynamic_cast<frmSplash*>(&f) ? "splash"
                           : dynamic_cast<frmAbout*>(&f)  ? "about"
                                                           : "other";
        shown.push_back({kind, f.Caption(), g::SplashFromMenu});
    });
    form->mnuHelpItm[0]->trigger();
    form->mnuHelpItm[1]->trigger();
    form->mnuHelpItm[3]->trigger();
    SetModalShower(previous);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(g::HelpTopic, 0);
    EXPECT_STREQ(shown[0].kind, "help");
    EXPECT_TRUE(shown[0].caption.endsWith(form->Caption())) << shown[0].caption.toStdString();
    EXPECT_STREQ(shown[1].kind, "splash");
    EXPECT_TRUE(shown[1].fromMenu);
    EXPECT_FALSE(g::SplashFromMenu);
    EXPECT_STREQ(shown[2].kind, "about");
}

}  // namespace
}  // namespace dv
