#include "common/HelpTopics.h"

#include "common/Globals.h"
#include "common/ServicesFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace dv::test {
namespace {

class HelpTopicsTest : public ServicesTest {
protected:
    QString notFound() const
    {
        return "The requested text was not found in \r\n\r\n  " + dir.path() + "/DRAVIKHelp.txt";
    }
};

TEST_F(HelpTopicsTest, TopicsAreFoundByTheirWholeMarkersInAnyCase)
{
    // Topic 15 stands first, so a search for "[STRING5]" that matched inside "[STRING15]"
    // would return fifteen's text for topic 5 (or the text up to five's closing marker).
    writeFile("DRAVIKHelp.txt",
              "[STRING15]\r\nfifteen\r\n[/string15]\r\n"
              "[string5]\r\nfive\r\nsecond line\r\n[/STRING5]\r\n"
              "[STRING7]\r\nseven has no closing marker\r\n"
              "[STRING1]\r\none\r\n[/STRING1]\r\n");
    struct Case {
        int16_t topic;
        QString text;
    };
    const Case cases[] = {
        {5, "\r\nfive\r\nsecond line\r\n"},  // lower-case opening marker; leading CR LF kept
        {15, "\r\nfifteen\r\n"},             // lower-case closing marker
        {1, "\r\none\r\n"},
        {7, notFound()},                     // opening marker without its closing marker
        {8, notFound()},                     // no such topic
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        EXPECT_EQ(Get_Help_Text(c.topic), c.text);
    }

    // The closing marker counts only after the opening one.
    writeFile("DRAVIKHelp.txt", "[/STRING3][STRING3]three[/STRING3]");
    EXPECT_EQ(Get_Help_Text(3), "three");
    // "[STRING5]" is not found inside "[STRING15]" when topic 5 is absent.
    writeFile("DRAVIKHelp.txt", "[STRING15]fifteen[/STRING15]");
    EXPECT_EQ(Get_Help_Text(5), notFound());
}

TEST_F(HelpTopicsTest, AMissingFileGivesTheNotFoundTextWithItsPath)
{
    EXPECT_EQ(Get_Help_Text(0), notFound());
    // A folder of that name cannot be read as a file either.
    ASSERT_TRUE(QDir(dir.path()).mkdir("DRAVIKHelp.txt"));
    EXPECT_EQ(Get_Help_Text(0), notFound());
}

TEST(ManualLinkTest, FirstExactCaseOccurrence)
{
    // At the very start: characters 0 to 19 count as over the link.
    ManualLink a = FindManualLink("Dravik Users Manual, chapter 2");
    EXPECT_EQ(a.start, 0);
    EXPECT_EQ(a.end, 19);
    EXPECT_TRUE(a.covers(0));
    EXPECT_TRUE(a.covers(19));
    EXPECT_FALSE(a.covers(20));

    // "\nSee the " is 9 characters; the second occurrence does not count.
    ManualLink b = FindManualLink("\nSee the Dravik Users Manual and the Dravik Users Manual.");
    EXPECT_EQ(b.start, 9);
    EXPECT_EQ(b.end, 28);
    EXPECT_FALSE(b.covers(8));

    // Other letter case: no link, and no position is over it.
    ManualLink c = FindManualLink("the dravik users manual");
    EXPECT_FALSE(c.present());
    EXPECT_EQ(c.start, 0);
    EXPECT_EQ(c.end, 0);
    EXPECT_FALSE(c.covers(0));
}

TEST(HelpMenuTest, ItemsTopicsAndCaption)
{
    const int16_t topics[] = {0, 98, 2, 7, 71, 72, 8, 4, 5, 6, 9, 10, 16, 17, 18, 13, 3, 12};
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(HelpMenuTopic(i), topics[i]) << "item " << i;
    EXPECT_EQ(HelpMenuTopic(25), 25);  // outside the table: the topic of that number
    EXPECT_TRUE(HelpMenuItems()[13].hidden);
    EXPECT_EQ(HelpMenuItems()[19].caption, "Tarnwell (Dravik) Users Manual");

    EXPECT_EQ(HelpMenuCaption("Help for Dravik Main Window", HelpMenuItems()[3].caption),
              "Help for Edit Basin Variables");
    EXPECT_EQ(HelpMenuCaption("Help for ", "&Run a Climate Change"), "Help for Run a Climate Change");
}

TEST_F(HelpTopicsTest, ManualOpensTheDocumentThenThePdfElseExplainsBoth)
{
    const QString base = dir.path() + "/Tarnwell (Dravik) Users Manual";
    QStringList asked;
    auto opener = [&](std::vector<int32_t> codes) {
        return [&asked, codes](const QString& path) {
            asked << path;
            return codes.at(static_cast<size_t>(asked.size() - 1));
        };
    };

    // The .doc opens: the .pdf is not tried.
    EXPECT_TRUE(Open_Users_Manual(opener({42})));
    EXPECT_EQ(asked, QStringList{base + ".doc"});

    // No .doc, the .pdf opens: no message.
    asked.clear();
    EXPECT_TRUE(Open_Users_Manual(opener({2, 33})));
    EXPECT_EQ(asked, (QStringList{base + ".doc", base + ".pdf"}));
    EXPECT_TRUE(ui.prompts().empty());

    // Neither opens: one message naming both reasons, OK only, no icon, and the folder that
    // holds no manual.
    asked.clear();
    ui.answer(mb::OK);
    EXPECT_FALSE(Open_Users_Manual(opener({2, 31})));
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt,
              "The Dravik Users Manual is unavailable for the following reasons: \r\n\r\n"
              "\tMicrosoft Word version:\tFile not found\r\n\r\n"
              "\tAdobe .pdf version:    \tNo association for file extension\r\n\r\n"
              "The program folder, " + dir.path() + ", holds no users manual.");
    EXPECT_EQ(ui.prompts()[0].buttons, mb::OKOnly);
    EXPECT_EQ(ui.prompts()[0].title, "Unable to access the Dravik Users Manual");

    EXPECT_EQ(errmsg(32), "DLL not found");
    EXPECT_EQ(errmsg(0), "Unknown error");
    EXPECT_EQ(errmsg(33), "Unknown error");
}

TEST_F(HelpTopicsTest, PrintToFileWritesTheWholeTextWithCrLf)
{
    const QString path = dir.filePath("help.txt");
    writeFile("help.txt", "an older and much longer file");
    Write_Help_Text_File(path, "first\nsecond");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("first\r\nsecond\r\n"));
    // A file that cannot be made is skipped without a message.
    Write_Help_Text_File(dir.filePath("no/such/folder/help.txt"), "x");
    EXPECT_TRUE(ui.prompts().empty());
}

// The shipped help file has a topic for every topic number the program opens, each closed,
// with real text, and every topic is reachable from a marker the reader finds.
TEST_F(HelpTopicsTest, ShippedHelpFileCoversEveryTopicTheProgramOpens)
{
    const QString shipped = QStringLiteral(DRAVIK_SOURCE_DIR) + "/data/DRAVIKHelp.txt";
    ASSERT_TRUE(QFile::copy(shipped, dir.filePath("DRAVIKHelp.txt"))) << shipped.toStdString();
    for (int16_t topic : HelpTopicsUsed()) {
        SCOPED_TRACE(topic);
        const QString text = Get_Help_Text(topic);
        EXPECT_NE(text, notFound());
        EXPECT_GT(text.trimmed().size(), 200);
        // No topic holds another topic's marker (a missing closing marker would).
        EXPECT_FALSE(text.contains(QRegularExpression("\\[/?STRING\\d+\\]",
                                                      QRegularExpression::CaseInsensitiveOption)));
    }
    // The help for the help window and the new-user topic lead to the manual.
    EXPECT_TRUE(FindManualLink(Get_Help_Text(16)).present());
    EXPECT_TRUE(FindManualLink(Get_Help_Text(99)).present());
}

}  // namespace
}  // namespace dv::test
