#include "ServicesFixture.h"

#include <QDateTime>

#include "common/InitGlobals.h"
#include "common/Registry.h"

#include <QDir>
#include <QLocale>
#include <QSettings>
#include <csignal>
#include <sys/resource.h>

namespace dv::test {
namespace {

class RegistryTest : public ServicesTest {
protected:
    QStringList startupNames() { return sys::RegValueNames(reg::HKCU, reg::Startup); }
    QString startup(const QString& name)
    {
        QString v = "<missing>";
        Get_Key_Value(reg::HKCU, reg::Startup, name, v);
        return v;
    }
    void setStartup(const QString& name, const QString& value)
    {
        ASSERT_TRUE(Set_Key_Value(reg::HKCU, reg::Startup, reg::REG_SZ, name, value));
    }
};

// Every setting a distinct value, so a value written under the wrong name shows.
void fillSettings()
{
    g::ShowSplash = false;
    g::PrinterData = true;
    g::PageMargins = {0.75f, 1.25f, 0.3333333f, 2.0f, 2.0f, 9.5f};
    g::QHelpFor = 255;
    g::QHelpBak = 12648447;
    for (int n = 0; n < 31; ++n)
        g::FormPositions[n] = {100 + n, 200 + n, 300 + n, 400 + n};
    for (int s = 0; s < 16; ++s)
        g::LineAttributes[s] = {s % 5, 1000 + s, 1 + s, s % 2};
}

TEST_F(RegistryTest, SaveWritesTheFullSetAndReadRegistryGetsEveryValueBack)
{
    fillSettings();
    setStartup("Stray value:", "left by hand");
    const QStringList recent{"/data/basins/a.mdb", "/data/b, c.mdb"};
    Save_Settings(recent);

    // Exactly the 104 names of the settings format.
    QStringList want = StartupValueNames();
    ASSERT_EQ(want.size(), 104);
    EXPECT_EQ(want[10], "Form# 0 Top:");
    EXPECT_EQ(want[103], "Line# 15 3:");
    want.sort();
    EXPECT_EQ(startupNames(), want);
    EXPECT_EQ(startup("SplashScreen:"), "False");
    EXPECT_EQ(startup("PrinterData:"), "True");
    EXPECT_EQ(startup("mLeft:"), "0.75");
    EXPECT_EQ(startup("mRight:"), "0.3333333");
    EXPECT_EQ(startup("Form# 3 Left:"), "203");
    EXPECT_EQ(startup("Line# 4 1:"), "1004");
    EXPECT_EQ(sys::RegValueNames(reg::HKCU, reg::RecentFiles), (QStringList{"1", "2"}));

    // Back into cleared variables: everything but the extra margin and the window sizes.
    g::ResetSharedServices();
    const QStringList read = Read_Registry();
    EXPECT_EQ(read, recent);
    EXPECT_FALSE(g::ShowSplash);
    EXPECT_TRUE(g::PrinterData);
    EXPECT_EQ(g::PageMargins, (std::array<float, 6>{0.75f, 1.25f, 0.3333333f, 2.0f, 2.0f, 0.0f}));
    EXPECT_EQ(g::QHelpFor, 255);
    EXPECT_EQ(g::QHelpBak, 12648447);
    for (int n = 0; n < 15; ++n)
        EXPECT_EQ(g::FormPositions[n], (std::array<int32_t, 4>{100 + n, 200 + n, 0, 0})) << n;
    EXPECT_EQ(g::FormPositions[15][0], 0);  // slots above 14 are not kept
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ(g::LineAttributes[s], (std::array<int32_t, 4>{s % 5, 1000 + s, 1 + s, s % 2}))
            << s;
    EXPECT_TRUE(ui.prompts().empty());
}

TEST_F(RegistryTest, SaveRewritesFromScratch)
{
    fillSettings();
    Save_Settings({"/a.mdb", "/b.mdb", "/c.mdb"});
    // A value deleted by hand comes back; a recent file that dropped off goes.
    QSettings(sys::SettingsFile(), QSettings::IniFormat).remove("Version 1.0/Startup/mTop:");
    Save_Settings({"/a.mdb", "", "/c.mdb"});
    EXPECT_EQ(startup("mTop:"), "1.25");
    EXPECT_EQ(sys::RegValueNames(reg::HKCU, reg::RecentFiles), QStringList{"1"});
}

// The disk fills up while the settings are written: the file keeps the settings it had, all
// of them, and nothing of the new set.
TEST_F(RegistryTest, AWriteThatFailsHalfWayLeavesTheOldSettingsWhole)
{
    fillSettings();
    const QStringList oldRecent{"/data/a.mdb", "/data/b.mdb"};
    Save_Settings(oldRecent);
    const QByteArray before = [&] {
        QFile f(sys::SettingsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(before.isEmpty());

    // Room for a file a little larger than the old one; the new set is much larger (long
    // paths at the end of it).
    g::ShowSplash = true;
    g::QHelpFor = 77;
    const QStringList newRecent{QString(3000, 'x'), QString(3000, 'y')};
    {
        struct FileSizeLimit {
            rlimit old{};
            void (*oldHandler)(int) = nullptr;
            explicit FileSizeLimit(rlim_t bytes)
            {
                oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails
                getrlimit(RLIMIT_FSIZE, &old);
                rlimit lim = old;
                lim.rlim_cur = bytes;
                setrlimit(RLIMIT_FSIZE, &lim);
            }
            ~FileSizeLimit()
            {
                setrlimit(RLIMIT_FSIZE, &old);
                std::signal(SIGXFSZ, oldHandler);
            }
        } full(static_cast<rlim_t>(before.size() + 200));
        Save_Settings(newRecent);
    }
    QFile f(sys::SettingsFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    g::ResetSharedServices();
    EXPECT_EQ(Read_Registry(), oldRecent);
    EXPECT_FALSE(g::ShowSplash);
    EXPECT_EQ(g::QHelpFor, 255);
    EXPECT_EQ(startupNames().size(), 104);
    // No temporary file of the failed write stays beside the settings.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.ini"});
}

// A program killed while it wrote its settings left its copies beside the file: the next
// write removes them (only names of that pattern, and not one that is still being written).
TEST_F(RegistryTest, CopiesLeftByAKilledWriteAreRemovedAtTheNextWrite)
{
    fillSettings();
    Save_Settings({"/a.mdb"});
    const QString file = sys::SettingsFile();
    const auto make = [](const QString& path, bool old) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Version 1.0]\n");
        f.close();
        if (old) {
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
        }
    };
    make(file + ".aB3xYz", true);
    make(file + ".aB3xYz.check", true);
    make(file + ".Qw7Er9", false);       // another write under way right now
    make(file + ".notes", true);         // not a name of ours
    make(file + ".aB3xYz.bak", true);    // nor this
    Save_Settings({"/b.mdb"});
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left.join(' ').toStdString(),
              "settings.ini settings.ini.Qw7Er9 settings.ini.aB3xYz.bak settings.ini.notes");
    EXPECT_EQ(Read_Registry(), QStringList{"/b.mdb"});
}

TEST_F(RegistryTest, NumbersAreWrittenWithAPointWhateverTheLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    fillSettings();
    Save_Settings({});
    QLocale::setDefault(before);
    EXPECT_EQ(startup("mTop:"), "1.25");
    g::PageMargins = {};
    Read_Registry();
    EXPECT_EQ(g::PageMargins[1], 1.25f);
}

TEST_F(RegistryTest, FirstRunReadsNothing)
{
    Set_Key_Value(reg::HKCU, reg::RecentFiles, reg::REG_SZ, "1", "/a.mdb");
    g::ShowSplash = true;
    g::LineAttributes[0][0] = 3;
    EXPECT_TRUE(Read_Registry().isEmpty());  // no "SplashScreen:": not even the recent files
    EXPECT_TRUE(g::ShowSplash);
    EXPECT_EQ(g::LineAttributes[0][0], -1);  // so Init_Globals sets the default attributes
    Init_Globals();
    EXPECT_EQ(g::LineAttributes[0][1], 128);
}

TEST_F(RegistryTest, ReaderRulesForZeroAndMissingValues)
{
    fillSettings();
    g::PageMargins = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    g::LineAttributes[4][2] = 0;
    Save_Settings({"/one.mdb", "/two.mdb", "/four.mdb"});
    QSettings store(sys::SettingsFile(), QSettings::IniFormat);
    store.remove("Version 1.0/Startup/mBottom:");
    store.remove("Version 1.0/Startup/mOrient:");
    store.remove("Version 1.0/Startup/Line# 6 3:");
    store.remove("Version 1.0/Recent Files/3");
    store.setValue("Version 1.0/Recent Files/4", "/four.mdb");
    store.sync();

    g::ResetSharedServices();
    g::LineAttributes[7] = {9, 9, 9, 9};
    g::PageMargins[4] = 2;
    const QStringList recent = Read_Registry();
    // Zero and missing margins are half an inch; a missing orientation is 0.
    EXPECT_EQ(g::PageMargins[0], 0.5f);
    EXPECT_EQ(g::PageMargins[1], 0.5f);
    EXPECT_EQ(g::PageMargins[2], 1.0f);
    EXPECT_EQ(g::PageMargins[3], 0.5f);
    EXPECT_EQ(g::PageMargins[4], 0.0f);
    EXPECT_EQ(g::LineAttributes[4][2], 1);   // width 0 reads as 1
    EXPECT_EQ(g::LineAttributes[5][1], 1005);
    EXPECT_EQ(g::LineAttributes[6][0], -1);  // " 3:" missing: the list ends here
    EXPECT_EQ(g::LineAttributes[6][1], 0);
    EXPECT_EQ(g::LineAttributes[7], (std::array<int32_t, 4>{9, 9, 9, 9}));
    EXPECT_EQ(recent, (QStringList{"/one.mdb", "/two.mdb"}));  // "3" missing ends the list
}

TEST_F(RegistryTest, AValueThatDoesNotConvertEndsTheReadingWithAMessage)
{
    fillSettings();
    Save_Settings({"/a.mdb"});
    setStartup("PrinterData:", "perhaps");
    setStartup("Form# 1 Top:", "99999999999");
    g::ResetSharedServices();
    g::PrinterData = true;
    g::QHelpFor = 42;
    EXPECT_TRUE(Read_Registry().isEmpty());
    ASSERT_EQ(ui.prompts().size(), 1u);
    // "Error # " and the number as written with its sign blank: two blanks before 13.
    EXPECT_EQ(ui.prompts()[0].prompt, "Error #  13 raised during registry access!");
    EXPECT_EQ(ui.prompts()[0].title, "Type mismatch");
    EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical);
    EXPECT_FALSE(g::ShowSplash);  // read before the failure
    EXPECT_EQ(g::QHelpFor, 42);   // not reached

    setStartup("PrinterData:", "0");
    ui.clear();
    Read_Registry();
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, "Error #  6 raised during registry access!");
    EXPECT_EQ(g::FormPositions[0][0], 100);  // slot 0 was read before slot 1 failed
}

TEST_F(RegistryTest, KeyCallsReportMissingKeysAndLeaveTheText)
{
    QString text = "preset";
    EXPECT_FALSE(Get_Key_Value(reg::HKCU, reg::Root + "\\Nothing", "x", text));
    EXPECT_EQ(text, "preset");
    EXPECT_FALSE(Delete_Key(reg::Root + "\\Nothing"));
    EXPECT_FALSE(Get_Key_Value(reg::HKLM, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH",
                               text));

    // An empty text, and a text stored with its NUL, read back as written.
    EXPECT_TRUE(Set_Key_Value(reg::HKCU, reg::Startup, reg::REG_SZ, "empty", ""));
    EXPECT_TRUE(Get_Key_Value(reg::HKCU, reg::Startup, "empty", text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(Set_Key_Value(reg::HKCU, reg::Startup, reg::REG_BINARY, "nul", QString("abc") + QChar(0)));
    EXPECT_TRUE(Get_Key_Value(reg::HKCU, reg::Startup, "nul", text));
    EXPECT_EQ(text, "abc");
    // A number value reads as "&h" and its hexadecimal digits; unknown types write nothing.
    EXPECT_TRUE(Set_Key_Value(reg::HKCU, reg::Startup, reg::REG_DWORD, "n", "255"));
    EXPECT_TRUE(Get_Key_Value(reg::HKCU, reg::Startup, "n", text));
    EXPECT_EQ(text, "&hFF");
    EXPECT_FALSE(Set_Key_Value(reg::HKCU, reg::Startup, 7, "other", "x"));
    EXPECT_TRUE(Delete_Key(reg::Startup));
    EXPECT_FALSE(Get_Key_Value(reg::HKCU, reg::Startup, "n", text));
}

}  // namespace
}  // namespace dv::test
