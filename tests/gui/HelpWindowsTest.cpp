// The help window, the welcome window, the about box and the QuickHelp colour window,
// built offscreen and worked through their handlers. Modal showing is replaced by a shower
// that records the window, so no test enters a modal loop.
#include "common/CommonDialogs.h"
#include "common/Globals.h"
#include "common/ServicesFixture.h"
#include "common/gui/ModalWindows.h"
#include "common/gui/frmAbout.h"
#include "common/gui/frmColorDef.h"
#include "common/gui/frmNVKHelp.h"
#include "common/gui/frmSplash.h"
#include "common/Utilities.h"
#include "platform/basic/Colors.h"
#include "platform/forms/Colors.h"
#include "platform/forms/Desktop.h"
#include "platform/forms/RichTextBox.h"
#include "platform/printer/RecordingPrinter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFileInfo>
#include <QFontInfo>
#include <QKeyEvent>
#include <QtGlobal>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace dv::test {
namespace {

// What a modal opening showed: the form's name, caption and, for the help window, its text.
struct Shown {
    QString name;
    QString caption;
    QString text;
};

class WindowsTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        g::ResetHelpWindows();
        g::ResetMainWindow();
        ResetCommonDialogs();
        previousShower = SetModalShower([this](Form& f) {
            Shown s{f.Name(), f.Caption(), {}};
            if (auto* help = dynamic_cast<frmNVKHelp*>(&f))
                s.text = help->txtHelp->Text();
            shown.push_back(s);
        });
        previousOpener = frmNVKHelp::DocumentOpener();
        writeFile("DRAVIKHelp.txt",
                  "[STRING0]Dravik Users Manual first.\r\nSecond line.[/STRING0]\r\n"
                  "[STRING7]\r\nDaily data\r\nSee the Dravik Users Manual, chapter 3.\r\n[/STRING7]\r\n"
                  "[STRING99]\r\nWelcome, new user.\r\n[/STRING99]\r\n"
                  "[STRING2]\r\nThe dravik users manual in other case is no link.\r\n[/STRING2]\r\n");
    }
    void TearDown() override
    {
        SetModalShower(previousShower);
        frmNVKHelp::DocumentOpener() = previousOpener;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ServicesTest::TearDown();
    }

    // The centre of character pos of the help box, in the box's text-area pixels.
    static QPoint charPoint(frmNVKHelp& help, int pos)
    {
        QTextCursor c(help.txtHelp->document());
        c.setPosition(pos);
        const QRect r = help.txtHelp->cursorRect(c);
        return QPoint(r.x() + 3, r.center().y());
    }
    static QTextCharFormat formatAt(frmNVKHelp& help, int pos)
    {
        QTextCursor c(help.txtHelp->document());
        c.setPosition(pos + 1);  // the format of the character before the cursor
        return c.charFormat();
    }

    std::vector<Shown> shown;
    std::function<void(Form&)> previousShower;
    std::function<int32_t(const QString&)> previousOpener;
};

// ---- Help window ----

TEST_F(WindowsTest, HelpLinkPositionStyleAndPointer)
{
    g::HelpTopic = 0;
    frmNVKHelp help;
    help.Show();  // laid out, so that points map to characters
    help.Window()->resize(600, 400);
    EXPECT_EQ(help.Caption(), "Help for ");
    EXPECT_EQ(help.txtHelp->Text(), "Dravik Users Manual first.\nSecond line.");
    // The link at the very start: characters 0 to 18 blue and underlined, 19 not.
    EXPECT_EQ(help.LinkStart(), 0);
    EXPECT_EQ(help.LinkEnd(), 19);
    for (int pos : {0, 18}) {
        EXPECT_TRUE(formatAt(help, pos).fontUnderline()) << pos;
        EXPECT_EQ(FromQColor(formatAt(help, pos).foreground().color()), RGB(0, 0, 255)) << pos;
    }
    EXPECT_FALSE(formatAt(help, 19).fontUnderline());
    EXPECT_EQ(help.txtHelp->SelStart(), 0);
    EXPECT_EQ(help.txtHelp->SelLength(), 0);

    // The pointer is the link pointer over the link only.
    help.txtHelp_MouseMove(charPoint(help, 10));
    EXPECT_EQ(help.TextMousePointer(), frmNVKHelp::LinkPointer);
    help.txtHelp_MouseMove(charPoint(help, 30));  // on the second line
    EXPECT_EQ(help.TextMousePointer(), 0);

    // Topic 7 from the menu ("Edit &Basin Variables"): the link after two line breaks
    // stands at "\nDaily data\nSee the " = 1 + 10 + 1 + 8 = 20 characters of the box's text
    // (22 in the file, whose line breaks are CR LF).
    help.mnuHlpItm[3]->trigger();
    EXPECT_EQ(g::HelpTopic, 7);
    EXPECT_EQ(help.Caption(), "Help for Edit Basin Variables");
    EXPECT_EQ(help.LinkStart(), 20);
    EXPECT_EQ(help.LinkEnd(), 39);
    EXPECT_TRUE(formatAt(help, 20).fontUnderline());
    EXPECT_FALSE(formatAt(help, 19).fontUnderline());

    // Other letter case is no link: the pointer stays the box's own everywhere.
    help.mnuHlpItm[2]->trigger();
    EXPECT_EQ(g::HelpTopic, 2);
    EXPECT_EQ(help.LinkStart(), 0);
    EXPECT_EQ(help.LinkEnd(), 0);
    help.txtHelp_MouseMove(charPoint(help, 1));
    EXPECT_EQ(help.TextMousePointer(), 0);
    EXPECT_FALSE(formatAt(help, 5).fontUnderline());

    // The hidden item stays out of the menu; a missing topic shows the not-found text.
    EXPECT_FALSE(help.mnuHlpItm[13]->isVisible());
    help.mnuHlpItm[4]->trigger();  // topic 71 is not in this file
    EXPECT_EQ(help.txtHelp->Text(),
              "The requested text was not found in \n\n  " + dir.path() + "/DRAVIKHelp.txt");
    help.Unload();
    EXPECT_TRUE(ui.prompts().empty());
}

TEST_F(WindowsTest, ManualMessagesWhenNeitherFileIsThere)
{
    const QString expected =
        "The Dravik Users Manual is unavailable for the following reasons: \r\n\r\n"
        "\tMicrosoft Word version:\tFile not found\r\n\r\n"
        "\tAdobe .pdf version:    \tFile not found\r\n\r\n"
        "The program folder, " + dir.path() + ", holds no users manual.";
    g::HelpTopic = 0;
    frmNVKHelp help;
    help.Show();  // laid out, so that points map to characters
    help.Window()->resize(600, 400);

    // The menu's last item, with the desktop opener: no manual in the program folder.
    ui.answer(mb::OK).answer(mb::OK);
    help.mnuHlpItm[19]->trigger();
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, expected);
    EXPECT_EQ(ui.prompts()[0].buttons, mb::OKOnly);
    EXPECT_EQ(ui.prompts()[0].title, "Unable to access the Dravik Users Manual");
    EXPECT_EQ(g::HelpTopic, 0);  // the manual item shows no topic

    // A left click on the link: the link turns red and the same message follows.
    help.txtHelp_MouseMove(charPoint(help, 3));
    help.txtHelp_MouseUp(Qt::LeftButton, charPoint(help, 3));
    ASSERT_EQ(ui.prompts().size(), 2u);
    EXPECT_EQ(ui.prompts()[1].prompt, expected);
    EXPECT_EQ(FromQColor(formatAt(help, 3).foreground().color()), RGB(255, 0, 0));
    EXPECT_TRUE(formatAt(help, 3).fontUnderline());

    // A click away from the link opens nothing.
    help.txtHelp_MouseMove(charPoint(help, 30));
    help.txtHelp_MouseUp(Qt::LeftButton, charPoint(help, 30));
    EXPECT_EQ(ui.prompts().size(), 2u);

    // With the .pdf beside the program, it opens without a message.
    QStringList opened;
    frmNVKHelp::DocumentOpener() = [&](const QString& path) {
        opened << path;
        return path.endsWith(".pdf") ? 42 : 2;
    };
    help.mnuHlpItm[19]->trigger();
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(ui.prompts().size(), 2u);
    help.Unload();
}

// A desktop without a program for the manual's form: the message says where the manual is.
TEST_F(WindowsTest, ManualWithoutAViewerIsNamedByItsPath)
{
    writeFile("Tarnwell (Dravik) Users Manual.pdf", "%PDF-1.4\n");
    QStringList opened;
    frmNVKHelp::DocumentOpener() = [&](const QString& path) {
        opened << path;
        return QFileInfo(path).isFile() ? 31 : 2;  // no program associated with .pdf
    };
    g::HelpTopic = 0;
    frmNVKHelp help;
    help.Load();
    ui.answer(mb::OK);
    help.mnuHlpItm[19]->trigger();
    EXPECT_EQ(opened.size(), 2);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt,
              "The Dravik Users Manual is unavailable for the following reasons: \r\n\r\n"
              "\tMicrosoft Word version:\tFile not found\r\n\r\n"
              "\tAdobe .pdf version:    \tNo association for file extension\r\n\r\n"
              "The manual is the file " + dir.path() + "/Tarnwell (Dravik) Users Manual.pdf in the program folder; "
              "open it with a program of your choice.");
    EXPECT_EQ(ui.prompts()[0].title, "Unable to access the Dravik Users Manual");
    EXPECT_EQ(ui.prompts()[0].buttons, mb::OKOnly);
    help.Unload();
}

TEST_F(WindowsTest, HelpFontIsKeptForLaterOpeningsWithoutItsColour)
{
    g::HelpTopic = 7;
    {
        frmNVKHelp help;
        help.Load();
        // The first opening takes the design font as the help font of the run.
        EXPECT_EQ(g::HelpFont.name, "Comic Sans MS");
        EXPECT_EQ(g::HelpFont.size, 10);

        FontDialogResult cancel;  // ok = false
        ui.chooseFont(cancel);
        help.mnuFont_Click();
        EXPECT_EQ(g::HelpFont.name, "Comic Sans MS");

        FontDialogResult ok;
        ok.ok = true;
        ok.faceName = "Courier New";
        ok.pointSizeTenths = 140;
        ok.weight = 700;
        ok.italic = 255;
        ok.color = RGB(0, 128, 0);
        ui.chooseFont(ok);
        help.mnuFont_Click();
        EXPECT_EQ(g::HelpFont.name, "Courier New");
        EXPECT_EQ(g::HelpFont.size, 14);
        EXPECT_TRUE(g::HelpFont.bold);
        EXPECT_TRUE(g::HelpFont.italic);
        EXPECT_EQ(g::HelpFontColor, RGB(0, 128, 0));
        // The whole text takes the choice, the link included; nothing stays selected.
        for (int pos : {0, 21, 40}) {
            const QTextCharFormat f = formatAt(help, pos);
            EXPECT_EQ(f.fontFamilies().toStringList().value(0), "Courier New") << pos;
            EXPECT_EQ(f.fontPointSize(), 14) << pos;
            EXPECT_TRUE(f.fontItalic()) << pos;
            EXPECT_EQ(FromQColor(f.foreground().color()), RGB(0, 128, 0)) << pos;
        }
        EXPECT_EQ(help.txtHelp->SelLength(), 0);
        help.Unload();
    }
    frmNVKHelp again;
    again.Load();
    const QFont f = again.txtHelp->font();
    EXPECT_EQ(f.family(), "Courier New");
    EXPECT_EQ(f.pointSizeF(), 14);
    EXPECT_TRUE(f.bold());
    EXPECT_TRUE(f.italic());
    // The colour is not applied at opening: plain text has the box's own colour.
    EXPECT_FALSE(formatAt(again, 2).hasProperty(QTextFormat::ForegroundBrush));
    again.Unload();
}

// The help window asks for Comic Sans MS, which the system lacks: it reads in a plain
// sans-serif stand-in, upright, not in whatever script face the system would pick. So does a
// grid print's MS Sans Serif.
TEST_F(WindowsTest, HelpTextIsInAPlainSansSerifWhenItsFaceIsMissing)
{
    ASSERT_FALSE(QFontDatabase::hasFamily(QStringLiteral("Comic Sans MS"))) << "the test needs the face missing";
    g::HelpTopic = 7;
    frmNVKHelp help;
    help.Load();
    EXPECT_EQ(g::HelpFont.name, "Comic Sans MS");
    const QStringList plain = {"DejaVu Sans", "Liberation Sans"};
    for (const QFont& f : {help.txtHelp->font(), help.txtHelp->document()->defaultFont(), QFont("MS Sans Serif")}) {
        const QFontInfo shown(f);
        EXPECT_TRUE(plain.contains(shown.family())) << shown.family().toStdString();
        EXPECT_FALSE(shown.italic());
        EXPECT_FALSE(shown.fixedPitch());
    }
    help.Unload();
}

TEST_F(WindowsTest, HelpPrintsTheSelectionOrWritesTheWholeTextToAFile)
{
    RecordingPrinterList printers;
    g::HelpTopic = 7;
    frmNVKHelp help;
    help.Load();
    const QString all = help.txtHelp->Text();

    // Nothing selected: no page numbers, no selection (8 + 4); the whole text is printed.
    PrintDialogResult toPrinter;
    toPrinter.ok = true;
    toPrinter.printer = "Recorder";
    ui.print(toPrinter);
    help.munFileItm[0]->trigger();
    ASSERT_EQ(ui.printDialogs().size(), 1u);
    EXPECT_EQ(ui.printDialogs()[0].flags, 12);
    ASSERT_EQ(printers.recorder().Documents().size(), 1u);
    EXPECT_EQ(printers.recorder().Documents()[0].plainText, all);

    // A selection: 8 + 1, and only the selection is printed.
    help.txtHelp->SetSelStart(1);
    help.txtHelp->SetSelLength(5);  // "Daily"
    ui.print(toPrinter);
    help.munFileItm[0]->trigger();
    EXPECT_EQ(ui.printDialogs()[1].flags, 9);
    ASSERT_EQ(printers.recorder().Documents().size(), 2u);
    EXPECT_EQ(printers.recorder().Documents()[1].plainText, "Daily");

    // Print to file: the whole text and CR LF, whatever is selected.
    PrintDialogResult toFile = toPrinter;
    toFile.flags = pd::PrintToFile;
    ui.print(toFile).chooseFile(dir.filePath("topic.txt"));
    help.munFileItm[0]->trigger();
    QFile f(dir.filePath("topic.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString crlf = all;
    crlf.replace("\n", "\r\n");
    EXPECT_EQ(QString::fromUtf8(f.readAll()), crlf + "\r\n");
    EXPECT_EQ(printers.recorder().Documents().size(), 2u);

    // A cancelled dialog prints nothing.
    ui.print(PrintDialogResult{});
    help.munFileItm[0]->trigger();
    EXPECT_EQ(printers.recorder().Documents().size(), 2u);

    // Close.
    help.munFileItm[2]->trigger();
    EXPECT_FALSE(help.Loaded());
}

TEST_F(WindowsTest, RightClickOffersCopyOnlyOverASelection)
{
    g::HelpTopic = 7;
    frmNVKHelp help;
    help.Load();
    help.txtHelp_MouseUp(Qt::RightButton, QPoint(5, 5));
    EXPECT_FALSE(help.mnuEdit->isVisible());
    EXPECT_TRUE(ui.prompts().empty());

    help.txtHelp->SetSelStart(1);
    help.txtHelp->SetSelLength(10);  // "Daily data"
    help.txtHelp_MouseUp(Qt::RightButton, QPoint(5, 5));
    EXPECT_TRUE(help.mnuEdit->isVisible());
    help.mnuEdit->hide();
    help.mnuEditCopy->trigger();
    EXPECT_EQ(clipboard::GetText(), "Daily data");
    EXPECT_EQ(help.txtHelp->SelLength(), 0);
    help.Unload();
}

TEST_F(WindowsTest, ShowHelpCaptionsTheWindowAfterItsOpener)
{
    Show_Help(7, "Edit Simulation Control Information");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].name, "frmNVKHelp");
    EXPECT_EQ(shown[0].caption, "Help for Edit Simulation Control Information");
    EXPECT_TRUE(shown[0].text.startsWith("\nDaily data"));
    EXPECT_EQ(g::HelpTopic, 7);
    // Closing stored the window's position in its slot.
    EXPECT_NE(g::FormPositions[frmNVKHelp::ContextID][2], 0);
}

// ---- Welcome window ----

TEST_F(WindowsTest, SplashAtStartUpAndFromTheMenu)
{
    struct Case {
        bool fromMenu;
        QString first;
        bool exitShown;
    };
    for (const Case& c : {Case{false, "&Start", true}, Case{true, "Return to NVK", false}}) {
        SCOPED_TRACE(c.fromMenu);
        g::SplashFromMenu = c.fromMenu;
        frmSplash splash;
        splash.Load();
        EXPECT_EQ(splash.Caption(), "Welcome to NVK for Windows");
        EXPECT_EQ(splash.Command1[0]->text(), c.first);
        EXPECT_EQ(splash.Command1[2]->isVisibleTo(splash.Window()), c.exitShown);
        EXPECT_EQ(splash.Label2->text(), "Version 1.10");
        splash.Unload();
    }
}

TEST_F(WindowsTest, SplashSwitchButtonsAndF1)
{
    // Turned off earlier: the box shows checked; clearing it turns the welcome on again.
    g::ShowSplash = false;
    frmSplash splash;
    splash.Load();
    EXPECT_TRUE(splash.Check1->isChecked());
    EXPECT_FALSE(g::ShowSplash);
    splash.Check1->click();
    EXPECT_TRUE(g::ShowSplash);
    splash.Check1->click();
    EXPECT_FALSE(g::ShowSplash);

    // F1, wherever the focus is, opens the new-user topic; the welcome stays open.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(splash.Check1, &press);
    EXPECT_TRUE(shown.empty());  // it acts when the key comes up
    QCoreApplication::sendEvent(splash.Check1, &release);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Help for Welcome to NVK for Windows");
    EXPECT_EQ(shown[0].text, "\nWelcome, new user.\n");
    EXPECT_EQ(g::HelpTopic, 99);
    EXPECT_TRUE(splash.Loaded());

    // The New User button does the same.
    splash.Command1[1]->click();
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_TRUE(splash.Loaded());

    // Exit ends the program; Start does not; the close box leaves the choice as it was.
    splash.Command1[2]->click();
    EXPECT_FALSE(splash.Loaded());
    EXPECT_TRUE(g::SplashExit);
    splash.Load();
    splash.Window()->close();
    EXPECT_FALSE(splash.Loaded());
    EXPECT_TRUE(g::SplashExit);
    splash.Load();
    splash.Command1[0]->click();
    EXPECT_FALSE(splash.Loaded());
    EXPECT_FALSE(g::SplashExit);
}

TEST_F(WindowsTest, SplashIsCentredOnTheScreen)
{
    Screen::SetSize(20001, 13001);
    frmSplash splash;
    splash.Load();
    // Left = trunc(round(20001 - width) / 2): with width w twips (a multiple of 15 at 15
    // twips a pixel), 20001 - w is odd and its half is cut toward zero, then placed on the
    // pixel grid (the nearest whole pixel).
    const double w = splash.Width();
    const double h = splash.Height();
    const double left = static_cast<long long>(20001 - w) / 2;
    const double top = static_cast<long long>(13001 - h) / 2;
    EXPECT_NEAR(splash.Left(), left, 7.5);
    EXPECT_NEAR(splash.Top(), top, 7.5);
    splash.Unload();
}

// ---- About box ----

TEST_F(WindowsTest, AboutShowsThisBuildCentredAndMarksTheMailLink)
{
    frmAbout about;
    about.Load();
    EXPECT_EQ(about.Caption(), "About the Tarnwell for Windows");
    // This build: the platform it runs on, the version the reports name, the day it was built.
    EXPECT_EQ(about.lblTitle[1]->text(), Platform_Text());
    EXPECT_TRUE(about.lblTitle[1]->text().contains(", Qt " + QString::fromLatin1(qVersion())));
    EXPECT_FALSE(about.lblTitle[1]->text().contains("32-bit Window"));
    EXPECT_EQ(about.lblVersion->text(), "Version 1.10");
    EXPECT_EQ(about.lblDate->text(), "Compiled on " + ShortDate(Build_Date()));
    const QLabel* sub = about.lblTitle[1];
    const double centre = sub->x() + sub->width() / 2.0;
    EXPECT_NEAR(about.lblVersion->x() + about.lblVersion->width() / 2.0, centre, 1.0);
    EXPECT_NEAR(about.lblDate->x() + about.lblDate->width() / 2.0, centre, 1.0);
    EXPECT_EQ(about.lblemail->text(), frmAbout::ContactAddress);

    // The mail link: asked for with "mailto:", red afterwards even when it fails, and the
    // pointer back to the default.
    QStringList links;
    auto previous = frmAbout::MailOpener();
    frmAbout::MailOpener() = [&](const QString& link) {
        links << link;
        EXPECT_EQ(Screen::MousePointer(), mp::Hourglass);
        throw std::runtime_error("no mail program");
    };
    about.lblemail_Click();
    frmAbout::MailOpener() = previous;
    EXPECT_EQ(links, QStringList{"mailto:" + frmAbout::ContactAddress});
    EXPECT_EQ(about.lblemail->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(Screen::MousePointer(), mp::Default);
    EXPECT_TRUE(ui.prompts().empty());

    about.cmdClose->click();
    EXPECT_FALSE(about.Loaded());
    EXPECT_NE(g::FormPositions[frmAbout::ContextID][2], 0);  // position kept in slot 11
}

// ---- QuickHelp colour window ----

TEST_F(WindowsTest, ColourWindowStoresOnlyOnAccept)
{
    const int32_t fore = RGB(0, 0, 0);
    const int32_t back = RGB(255, 255, 192);
    const int32_t red = RGB(255, 0, 0);
    const int32_t blue = RGB(0, 0, 255);
    auto sampleColours = [](frmColorDef& w) {
        const QPalette p = w.lblSample->palette();
        return std::pair{FromQColor(p.color(QPalette::WindowText)), FromQColor(p.color(QPalette::Window))};
    };

    // Cancel after choosing a text colour: nothing stored; QuickHelp mode back on.
    g::QHelpFor = fore;
    g::QHelpBak = back;
    Screen::SetMousePointer(mp::ArrowQuestion);
    {
        frmColorDef w;
        w.Load();
        EXPECT_EQ(w.Caption(), "QuickHelp Color Definition");
        EXPECT_EQ(Screen::MousePointer(), mp::Default);  // QuickHelp off while open
        EXPECT_EQ(w.SampleColor(0), back);
        EXPECT_EQ(w.SampleColor(1), fore);
        EXPECT_EQ(sampleColours(w), std::pair(fore, back));
        ui.chooseColor(red);
        w.Picture2_Click(1);
        EXPECT_EQ(w.SampleColor(1), red);
        EXPECT_EQ(sampleColours(w), std::pair(red, back));
        // A cancelled colour dialog changes nothing.
        ui.cancelColor();
        w.Picture2_Click(0);
        EXPECT_EQ(w.SampleColor(0), back);
        w.Command1[1]->click();
        EXPECT_FALSE(w.Loaded());
    }
    EXPECT_EQ(g::QHelpFor, fore);
    EXPECT_EQ(g::QHelpBak, back);
    EXPECT_EQ(Screen::MousePointer(), mp::ArrowQuestion);

    // Accept stores both colours.
    {
        frmColorDef w;
        w.Load();
        ui.chooseColor(blue).chooseColor(red);
        w.Picture2_Click(0);
        w.Picture2_Click(1);
        EXPECT_EQ(sampleColours(w), std::pair(red, blue));
        w.Command1[0]->click();
        EXPECT_FALSE(w.Loaded());
    }
    EXPECT_EQ(g::QHelpBak, blue);
    EXPECT_EQ(g::QHelpFor, red);
    EXPECT_EQ(Screen::MousePointer(), mp::ArrowQuestion);

    // The close box puts QuickHelp mode back on too.
    {
        frmColorDef w;
        w.Load();
        w.Window()->close();
        EXPECT_FALSE(w.Loaded());
    }
    EXPECT_EQ(Screen::MousePointer(), mp::ArrowQuestion);
    EXPECT_EQ(ui.unanswered(), 0);
}

}  // namespace
}  // namespace dv::test
