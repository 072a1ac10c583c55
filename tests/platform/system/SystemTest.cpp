#include "platform/system/ProgramFolder.h"
#include "platform/system/Screen.h"
#include "platform/system/Settings.h"
#include "platform/system/SingleInstance.h"
#include "support/AnotherUser.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace dv::sys {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { SetSettingsFile(dir.filePath("settings.ini")); }
    void TearDown() override { SetSettingsFile({}); }
    QTemporaryDir dir;
};

TEST_F(SettingsTest, KeysMapToGroupsOfTheProgramsStore)
{
    const QString startup = "SOFTWARE\\Corvane\\Dravik\\Version 1.0\\Startup";
    EXPECT_TRUE(RegSetValue(RegRoot::CurrentUser, startup, "Form# 0 Top:", "120"));
    EXPECT_TRUE(RegSetValue(RegRoot::CurrentUser, startup, "Path:", "/a, b/c.mdb"));
    QSettings ini(dir.filePath("settings.ini"), QSettings::IniFormat);
    EXPECT_EQ(ini.value("Version 1.0/Startup/Form# 0 Top:").toString(), "120");

    QString v;
    EXPECT_TRUE(RegGetValue(RegRoot::CurrentUser, startup, "Path:", v));
    EXPECT_EQ(v, "/a, b/c.mdb");  // a comma does not make a list
    EXPECT_EQ(RegValueNames(RegRoot::CurrentUser, startup),
              (QStringList{"Form# 0 Top:", "Path:"}));

    // Nothing machine-wide here.
    EXPECT_FALSE(RegSetValue(RegRoot::LocalMachine, startup, "x", "1"));
    EXPECT_FALSE(RegGetValue(RegRoot::LocalMachine, startup, "Path:", v));

    // Deleting a key takes its values; the root of the store is never deleted.
    EXPECT_FALSE(RegDeleteKey(RegRoot::CurrentUser, "SOFTWARE\\Corvane\\Dravik\\"));
    EXPECT_TRUE(RegDeleteKey(RegRoot::CurrentUser, startup));
    EXPECT_FALSE(RegDeleteKey(RegRoot::CurrentUser, startup));
    EXPECT_TRUE(RegValueNames(RegRoot::CurrentUser, startup).isEmpty());
}

TEST_F(SettingsTest, ProgramSettingsAreASeparateGroup)
{
    SaveSetting("Dravik", "Recent Files", "1", "/a.mdb");
    EXPECT_EQ(GetSetting("Dravik", "Recent Files", "1"), "/a.mdb");
    QString v;
    EXPECT_FALSE(RegGetValue(RegRoot::CurrentUser, "Recent Files", "1", v));
    DeleteSetting("Dravik", "Recent Files");
    EXPECT_EQ(GetSetting("Dravik", "Recent Files", "1", "none"), "none");
}

TEST(SingleInstance, ASecondCopyIsRefusedUntilTheFirstLetsGo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Dravik.lock");
    SingleInstanceLock first, second;
    ASSERT_TRUE(first.TryLock(path));
    EXPECT_FALSE(second.TryLock(path));
    EXPECT_FALSE(second.Locked());
    first.Unlock();
    EXPECT_TRUE(second.TryLock(path));

    // A lock file left by a process that is gone does not block the start.
    second.Unlock();
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("999999999\nDravik\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();
    EXPECT_TRUE(first.TryLock(path));

    // A program the running copy starts does not keep its lock: once the copy lets go, the
    // next start takes it while that program still runs.
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(child.waitForStarted());
    first.Unlock();
    EXPECT_TRUE(second.TryLock(path));
    child.kill();
    child.waitForFinished();
}

// A lock file left by another user, which this user may only read, is locked all the same, and
// a copy that holds it so is seen as running.
TEST(SingleInstance, ALockFileOfAnotherUserIsLockedAsItIs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the file is given to root, which only root can do";
    QTemporaryDir dir;
    const QString path = dir.filePath("Dravik.lock");
    QFile left(path);
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();
    ASSERT_TRUE(test::AnotherUser::GiveTo(dir.path(), 0, 0, 0755));
    ASSERT_TRUE(test::AnotherUser::GiveTo(path, 0, 0, 0644));
    SingleInstanceLock mine, another;
    {
        const test::AnotherUser user(1234, 1234);
        if (!user.made())
            GTEST_SKIP() << "another user's place needs the superuser";
        EXPECT_TRUE(mine.TryLock(path)) << mine.Failure();
    }
    EXPECT_FALSE(another.TryLock(path));
    EXPECT_EQ(another.Failure(), 0);
}

TEST(ProgramFolderTest, WritableExecutableFolderElseACopyInTheUsersFolder)
{
    QTemporaryDir exe, data;
    EXPECT_EQ(ResolveProgramFolder(exe.path(), data.path()), QDir(exe.path()).absolutePath());
    // An executable folder that cannot be used gives the user's folder, made when missing.
    EXPECT_EQ(ResolveProgramFolder(exe.filePath("gone"), data.filePath("made")),
              data.filePath("made"));
    // Neither can be used: the executable's folder, for the start-up to name with its reason.
    const auto none = [](const QString&) { return false; };
    EXPECT_EQ(ResolveProgramFolder(exe.path(), QString(), none), QDir(exe.path()).absolutePath());
    EXPECT_EQ(ResolveProgramFolder(exe.path(), data.filePath("made"), none), QDir(exe.path()).absolutePath());

    QFile help(exe.filePath("quickhelp.txt"));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.write("x\r\n");
    help.close();
    QFile work(exe.filePath("new.mdb"));
    ASSERT_TRUE(work.open(QIODevice::WriteOnly));
    work.close();
    // An installed program: its own folder cannot be written (permissions do not hold for the
    // superuser, so the test says which folder is writable).
    const QString installed = QDir(exe.path()).absolutePath();
    auto writable = [&](const QString& f) { return QDir(f).absolutePath() != installed; };
    const QString target = data.filePath("Dravik");
    EXPECT_EQ(ResolveProgramFolder(exe.path(), target, writable), target);
    EXPECT_TRUE(QFile::exists(target + "/quickhelp.txt"));
    EXPECT_FALSE(QFile::exists(target + "/new.mdb"));  // the working copy is made, not shipped

    // A newer program brings a newer file: the copy is replaced; an unchanged one is kept.
    QFile copy(target + "/quickhelp.txt");
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write("old\r\n");
    copy.close();
    copy.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime);
    EXPECT_EQ(ResolveProgramFolder(exe.path(), target, writable), target);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("x\r\n"));
}

TEST(ScreenState, PointerListenerSeesEveryChange)
{
    Screen::Reset();
    std::vector<int> seen;
    Screen::SetPointerListener([&](int p) { seen.push_back(p); });
    Screen::SetMousePointer(mp::Hourglass);
    Screen::SetMousePointer(mp::ArrowQuestion);
    EXPECT_TRUE(Screen::QuickHelpOn());
    Screen::SetMousePointer(mp::Default);
    EXPECT_EQ(seen, (std::vector<int>{11, 14, 0}));
    Screen::Reset();
    EXPECT_EQ(Screen::Width(), 15360);
}

}  // namespace
}  // namespace dv::sys
