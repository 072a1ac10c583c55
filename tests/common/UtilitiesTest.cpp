#include "ServicesFixture.h"

#include "common/Utilities.h"

#include <QDir>
#include <QSysInfo>
#include <QtGlobal>

namespace dv::test {
namespace {

// The one version text is the build's project version, the one the report headers show.
TEST(Utilities, VersionString)
{
    EXPECT_EQ(Version_String(""), "1.10");
    EXPECT_EQ(Version_String("v"), "v1.10");
}

TEST(Utilities, BuildDateAndPlatform)
{
    const Date built = Build_Date();
    EXPECT_GE(built.serial, DateSerial(2024, 1, 1).serial);
    EXPECT_LE(built.serial, Today().serial);
    const QString platform = Platform_Text();
    EXPECT_TRUE(platform.startsWith(QString::number(QSysInfo::WordSize) + "-bit, ")) << platform.toStdString();
    EXPECT_TRUE(platform.endsWith(", Qt " + QString::fromLatin1(qVersion()))) << platform.toStdString();
#ifdef Q_OS_LINUX
    EXPECT_EQ(platform, QString::number(QSysInfo::WordSize) + "-bit, Linux, Qt " + qVersion());
#endif
}

TEST(Utilities, EscapeAmpersandsAndTrimNull)
{
    EXPECT_EQ(Escape_Ampersands("A&B && C"), "A&&B &&&& C");
    EXPECT_EQ(Escape_Ampersands(""), "");
    const QString nul(QChar(0));
    EXPECT_EQ(Trim_Null("abc" + nul + "def"), "abc");
    EXPECT_EQ(Trim_Null("abc"), "abc");
    EXPECT_EQ(Trim_Null(""), "");
    EXPECT_EQ(Trim_Null(nul), "");
}

class FileExistsTest : public ServicesTest {};

TEST_F(FileExistsTest, OnlyOrdinaryVisibleFilesExistAndErrorsGiveFalse)
{
    writeFile("basin.mdb", "x");
    writeFile(".hidden", "x");
    QDir(dir.path()).mkpath("folder");
    EXPECT_TRUE(File_Exists(dir.filePath("basin.mdb")));
    EXPECT_FALSE(File_Exists(dir.filePath("other.mdb")));
    EXPECT_FALSE(File_Exists(dir.filePath("folder")));
    EXPECT_FALSE(File_Exists(dir.filePath(".hidden")));
    EXPECT_FALSE(File_Exists(""));
    EXPECT_FALSE(File_Exists(dir.filePath("bad") + QChar(0) + "name"));
    EXPECT_FALSE(File_Exists("/no/such/device/x.mdb"));
    EXPECT_TRUE(ui.prompts().empty());  // never a question, never the end of the program
}

TEST_F(FileExistsTest, SystemInformationIsUnavailableHere)
{
    Start_SysInfo();
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, "System Information Is Unavailable At This Time");
    EXPECT_EQ(ui.prompts()[0].buttons, mb::OKOnly);
    EXPECT_EQ(ui.prompts()[0].title, "");
}

}  // namespace
}  // namespace dv::test
