#include "PrintFixture.h"
#include "support/FileDigest.h"
#include "support/FileSizeLimit.h"
#include "support/FolderEntries.h"
#include "support/ImmutableFile.h"
#include "support/UnwritablePaths.h"

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/basic/Text.h"

namespace dv::test {
namespace {

const QString kTrap = "Printout subroutine error trap";
const qsizetype kAfterVersion = QString("NVK, Version 1.10").size();  // the footer's page number follows
const QString M = QString(QChar(1));   // report separator line
const QString FF = QString(QChar(12)); // form feed line

// Worked layout: page height 15840, 1-inch margins -> usable height P0 = 12960 twips
// (81 lines of 160); 0.6 x P0 = 7776.

// Lines 1-11 the heading (line 1 is 40 characters), 12-49 "x", 50 blank, 51-53 the
// report's own footer "f", 54 blank, 55-200 "r".
QStringList exampleA()
{
    QStringList l;
    l << QString("TITLE").leftJustified(40, '.');
    for (int i = 2; i <= 11; ++i)
        l << QString("h%1").arg(i);
    for (int i = 12; i <= 49; ++i)
        l << QString("x%1").arg(i);
    l << "";
    for (int i = 51; i <= 53; ++i)
        l << QString("f%1").arg(i);
    l << "";
    for (int i = 55; i <= 200; ++i)
        l << QString("r%1").arg(i);
    return l;
}

TEST_F(PrintTest, ReportPagesBreakBelowTheMeasuredFooterWithContinuedHeadings)
{
    report(exampleA());
    ui.print(ok());
    print("frmPrint");
    ASSERT_EQ(rec().Documents().size(), 1u);
    const auto& pages = rec().Documents()[0].pages;
    ASSERT_EQ(pages.size(), 3u);
    // Footer measured at line 54: 8640 - 8160 = 480, page height 12960 - 720 = 12240.
    // Line 77 ends at 12320 > 12240: page 1 holds lines 1-77 (line 77 drawn at 76 x 160).
    EXPECT_EQ(textAt(pages[0], 76 * 160), "r77");
    // Footer at the top of the bottom margin: columns 1, 37, 65, 78 (x = 0, 3240, 5760, 6930).
    EXPECT_EQ(textAt(pages[0], 12960), "NVK, Version 1.10Page 1 3/30/20051:05:00 PM");
    std::vector<double> xs;
    for (const auto& it : pages[0])
        if (it.y == 12960)
            xs.push_back(it.x);
    EXPECT_EQ(xs, (std::vector<double>{0, 3240, 5760, 6930}));
    EXPECT_TRUE(pages[0].back().bold);
    EXPECT_EQ(pages[0].back().fontName, "Courier");
    EXPECT_EQ(pages[0].back().fontSize, 7.25);
    // Page 2: heading lines 0, 1, "(continued)" at column 40 / 2 - 5 = 15 (x 1260), 3-10,
    // then line 78 (read ahead) at 11 x 160; 77 printed lines, the last (143) at 76 x 160.
    EXPECT_EQ(textAt(pages[1], 0), exampleA()[0]);
    EXPECT_EQ(textAt(pages[1], 320), "(continued)");
    EXPECT_EQ(pages[1][2].x, 1260);
    EXPECT_EQ(textAt(pages[1], 480), "h4");
    EXPECT_EQ(textAt(pages[1], 1760), "r78");
    EXPECT_EQ(textAt(pages[1], 12160), "r143");
    EXPECT_EQ(textAt(pages[1], 12960).mid(kAfterVersion, 7), "Page 2 ");
    // Page 3: lines 144-200, the last at 1760 + 56 x 160; its footer, and no fourth page.
    EXPECT_EQ(textAt(pages[2], 1760), "r144");
    EXPECT_EQ(textAt(pages[2], 10720), "r200");
    EXPECT_EQ(textAt(pages[2], 12960).mid(kAfterVersion, 7), "Page 3 ");
    EXPECT_EQ(g::ReportPage, 3);
}

TEST_F(PrintTest, UnmeasuredReportBreaksAtTheBottomMargin)
{
    // No blank line below 0.6 of the page: the footer is never measured. Lines still stop
    // at the top of the bottom margin: 81 lines a page (81 x 160 = 12960).
    QStringList l;
    for (int i = 1; i <= 200; ++i)
        l << QString("d%1").arg(i);
    report(l);
    ui.print(ok());
    print("frmPrint");
    const auto& pages = rec().Documents().at(0).pages;
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(textAt(pages[0], 80 * 160), "d81");
    EXPECT_EQ(textAt(pages[0], 12960).mid(kAfterVersion, 7), "Page 1 ");
    // Page 2: 11 heading lines, then 70 lines 82-151.
    EXPECT_EQ(textAt(pages[1], 1760), "d82");
    EXPECT_EQ(textAt(pages[1], 80 * 160), "d151");
    EXPECT_EQ(textAt(pages[2], 1760), "d152");
}

TEST_F(PrintTest, TallMeasuredBlockLeavesSixTenthsOfThePage)
{
    // Blank line 49 (ends at 7840 > 7776), a block from line 50 (ends at 8000) closed by the
    // blank line 81 (12960): footer height 4960, 12960 - 7440 = 5520, kept at 0.6 x 12960 =
    // 7776. Line 81 reaches the bottom margin, so line 82 opens page 2; there the page breaks
    // after the line ending past 7776: 49 lines, 11 of heading and lines 82-119.
    QStringList l;
    for (int i = 1; i <= 48; ++i)
        l << QString("a%1").arg(i);
    l << "";
    for (int i = 50; i <= 80; ++i)
        l << QString("b%1").arg(i);
    l << "";
    for (int i = 82; i <= 150; ++i)
        l << QString("c%1").arg(i);
    report(l);
    ui.print(ok());
    print("frmPrint");
    const auto& pages = rec().Documents().at(0).pages;
    ASSERT_GE(pages.size(), 2u);
    EXPECT_EQ(textAt(pages[0], 79 * 160), "b80");
    EXPECT_EQ(textAt(pages[1], 1760), "c82");
    EXPECT_EQ(textAt(pages[1], 48 * 160), "c119");
    EXPECT_EQ(textAt(pages[2], 1760), "c120");
}

TEST_F(PrintTest, EmptyAndShortReports)
{
    report({});
    ui.print(ok());
    print("frmPrint");
    EXPECT_TRUE(rec().Documents().empty());  // nothing drawn, no document
    EXPECT_EQ(g::ReportPage, 0);

    report({"one", FF, "three"});
    ui.print(ok());
    print("frmPrint");
    ASSERT_EQ(rec().Documents().size(), 1u);
    const auto& page = rec().Documents()[0].pages.at(0);
    EXPECT_EQ(rec().Documents()[0].pages.size(), 1u);
    EXPECT_EQ(textAt(page, 0), "one");
    EXPECT_EQ(textAt(page, 160), "");  // the form feed prints as an empty line
    EXPECT_EQ(textAt(page, 320), "three");
    EXPECT_EQ(textAt(page, 12960).mid(kAfterVersion, 7), "Page 1 ");
}

TEST_F(PrintTest, TwoReportsOnNewPagesOrSeparatedByARule)
{
    QStringList l;
    for (int i = 1; i <= 20; ++i)
        l << QString("A%1").arg(i);
    l << M << M << M << "B1" << "B2";
    report(l);
    ui.print(ok());
    print("frmPrint", 0);
    const auto& pages = rec().Documents().at(0).pages;
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(textAt(pages[0], 12960).mid(kAfterVersion, 7), "Page 1 ");
    EXPECT_EQ(textAt(pages[1], 0), "B1");  // the next report starts on a new page
    EXPECT_EQ(textAt(pages[1], 12960).mid(kAfterVersion, 7), "Page 2 ");
    EXPECT_EQ(g::ReportHeaderLines[1], "B2");

    // Without page breaks: two empty lines, 82 "=", two empty lines, then the next report.
    g::NoPageBreaks = true;
    ui.print(ok());
    print("frmFileDisp", 1);
    const auto& one = rec().Documents().at(1).pages;
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(textAt(one[0], 19 * 160), "A20");
    EXPECT_EQ(textAt(one[0], 22 * 160), QString(82, '='));
    EXPECT_EQ(textAt(one[0], 25 * 160), "B1");
}

TEST_F(PrintTest, PrintToFileWritesTheLinesAsText)
{
    struct Case {
        int16_t mode;
        QString expected;
    };
    const QString eq = QString(92, '=');
    const Case cases[] = {
        {0, "A\r\n\r\nB\r\n\r\n\r\n\r\nC\r\n"},
        {1, "A\r\n\r\nB\r\n\r\n\r\n\r\n" + eq + "\r\n\r\n\r\nC\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        report({"A", FF, "B", M, M, M, "C"});
        const QString out = dir.filePath(QString("out%1.txt").arg(c.mode));
        ui.print(ok(pd::PrintToFile)).chooseFile(out);
        print("frmPrint", c.mode);
        EXPECT_EQ(readFile(out), c.expected);
        EXPECT_TRUE(rec().Documents().empty());
    }
    EXPECT_EQ(ui.fileDialogs().at(0).title, "Save as a text(.txt) file");
}

TEST_F(PrintTest, FileFailuresEndThePrintWithOneMessage)
{
    struct Case {
        bool reportExists;
        test::UnwritablePath output;  // none: to the printer
        QString prompt;
    };
    std::vector<Case> cases = {
        {false, {}, "File not found, Error Code # 53.  Error raised during print request (PrintOut) "},
    };
    // An output file that cannot be written is named with the system's reason.
    const test::UnwritablePaths outputs(dir.path(), QStringLiteral("out.txt"));
    for (const test::UnwritablePath& p : outputs)
        cases.push_back({true, p,
                         p.path + QStringLiteral(": ") + p.reason + QStringLiteral(", Error Code # ") +
                             QString::number(p.error) + QStringLiteral(".  Error raised during print request (PrintOut) ")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt.toStdString());
        QFile::remove(g::ReportFilePath);
        if (c.reportExists)
            report({"A", "B"});
        ui.clear();
        if (c.output.path.isEmpty())
            ui.print(ok());
        else
            ui.print(ok(pd::PrintToFile)).chooseFile(c.output.path);
        {
            const test::FullWhileWriting full(c.output);
            print("frmPrint");
        }
        int messages = 0;
        for (const Prompt& p : ui.prompts())
            if (p.kind == Prompt::Kind::MsgBox) {
                ++messages;
                EXPECT_EQ(p.prompt, c.prompt);
                EXPECT_EQ(p.title, kTrap);
                EXPECT_EQ(p.buttons, mb::Critical);
            }
        EXPECT_EQ(messages, 1);
        EXPECT_TRUE(rec().Documents().empty());
    }
}

// A print to a file that fails half way (the disk fills: a limit on the size of the process's
// files) over a file that is there, or onto a link that loops or a named pipe nobody reads: the report's print and the
// viewer's selection each name the file with the reason once, and leave the old file as it
// was, the links as they were and no temporary file in the folder. A print that goes through
// replaces the file whole, keeping its permissions, the link staying a link.
TEST_F(PrintTest, PrintToFileThatFailsLeavesTheOldFileAsItWas)
{
    QStringList lines;
    for (int i = 1; i <= 300; ++i)
        lines << QString("report line %1 of a print to a file").arg(i);
    report(lines);
    const QDir out(dir.filePath("out"));
    ASSERT_TRUE(out.mkpath("."));
    const QString file = out.filePath("report.txt"), real = out.filePath("real.txt"), link = out.filePath("link.txt");
    const QString loopA = out.filePath("loop-a.txt"), loopB = out.filePath("loop-b.txt");
    for (const QString& f : {file, real}) {
        QFile old(f);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the print before\r\n");
        old.close();
        ASSERT_TRUE(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    }
    ASSERT_TRUE(QFile::link("real.txt", link));
    // The report's file under a second name as well (a hard link): both names keep one file.
    const QString second = out.filePath("second-name.txt");
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(second).constData()), 0);
    // A named pipe nobody reads: refused at once, never waited on.
    const QString pipe = out.filePath("pipe.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("loop-b.txt", loopA));
    ASSERT_TRUE(QFile::link("loop-a.txt", loopB));
    const QStringList entries = test::FolderEntries(out.path());
    const QByteArray fileBefore = test::FileDigest(file), realBefore = test::FileDigest(real);

    struct Case {
        const char* what;
        QString chosen;
        bool full;
        QString reason;
        int error;
    };
    const Case cases[] = {
        {"a file, the disk full half way", file, true, "File too large", err::DeviceIO},
        {"a link to a file, the disk full half way", link, true, "File too large", err::DeviceIO},
        {"a link that loops", loopA, false, "Too many levels of symbolic links", err::PathFileAccess},
        {"a named pipe nobody reads", pipe, false, "No such device or address", err::PermissionDenied},
    };
    PrintWindow viewer;
    viewer.name = "frmFileDisp";
    viewer.selectedText = lines.join("\n");
    for (const Case& c : cases) {
        for (const bool selection : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (selection ? ", the viewer's selection" : ", the report"));
            ui.clear();
            ui.print(ok(selection ? pd::Selection | pd::PrintToFile : pd::PrintToFile)).chooseFile(c.chosen);
            {
                std::optional<test::FileSizeLimit> limit;
                if (c.full)
                    limit.emplace(1000);
                if (selection)
                    PrintOut(viewer, Len(viewer.selectedText), 0, 0, nullptr, main);
                else
                    print("frmPrint");
            }
            std::vector<Prompt> messages;
            for (const Prompt& p : ui.prompts())
                if (p.kind == Prompt::Kind::MsgBox)
                    messages.push_back(p);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].prompt, c.chosen + ": " + c.reason + ", Error Code # " + QString::number(c.error) +
                                              ".  Error raised during print request (PrintOut) ");
            EXPECT_EQ(messages[0].title, kTrap);
            EXPECT_EQ(test::FileDigest(file), fileBefore);
            EXPECT_EQ(test::FileDigest(real), realBefore);
            EXPECT_EQ(test::FolderEntries(out.path()), entries);
        }
    }

    // Printed whole: the new text in the old file's place, with the old file's permissions; the
    // file under two names holds it under both.
    for (const QString& chosen : {file, link}) {
        SCOPED_TRACE(chosen.toStdString());
        ui.clear();
        ui.print(ok(pd::PrintToFile)).chooseFile(chosen);
        print("frmPrint");
        EXPECT_EQ(ui.prompts().size(), 2u) << "the two dialogs, no message";
        const QString written = chosen == link ? real : file;
        EXPECT_TRUE(readFile(written).startsWith("report line 1 of a print to a file\r\n"));
        EXPECT_TRUE(readFile(written).endsWith("report line 300 of a print to a file\r\n"));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(written).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
    }
    EXPECT_EQ(readFile(second), readFile(file));
    EXPECT_EQ(test::FolderEntries(out.path()), entries);
}

// A file the user may write, in a folder where no new file may be made: the print replaces its
// content in place, as no temporary file can be made beside it.
TEST_F(PrintTest, AWritableFileInAFolderThatTakesNoNewFileIsPrintedTo)
{
    QStringList lines;
    for (int i = 1; i <= 30; ++i)
        lines << QString("report line %1").arg(i);
    report(lines);
    const QDir out(dir.filePath("kept"));
    ASSERT_TRUE(out.mkpath("."));
    const QString file = out.filePath("report.txt");
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the print before\r\n");
    }
    const test::ImmutableFile lockedFolder(out.path());
    if (!lockedFolder.made())
        GTEST_SKIP() << "no immutable mark on this file system";
    {
        QFile probe(file);
        ASSERT_TRUE(probe.open(QIODevice::WriteOnly | QIODevice::Append)) << "the file itself may be written";
    }
    ui.clear();
    ui.print(ok(pd::PrintToFile)).chooseFile(file);
    print("frmPrint");
    QStringList messages;
    for (const Prompt& p : ui.prompts())
        if (p.kind == Prompt::Kind::MsgBox)
            messages << p.prompt;
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_TRUE(readFile(file).startsWith("report line 1\r\n")) << readFile(file).left(80).toStdString();
}

TEST_F(PrintTest, SeparatorCutShortAtTheEndIsReportedTwiceThenEnds)
{
    report({"A", M});
    ui.print(ok());
    print("frmPrint");
    ASSERT_EQ(ui.prompts().size(), 3u);  // the dialog and two messages
    for (int i = 1; i <= 2; ++i)
        EXPECT_EQ(ui.prompts()[i].prompt,
                  "Input past end of file, Error Code # 62.  Error raised during print request "
                  "(PrintOut) ");
    // The separator's footer ends page 1; no blank second page.
    ASSERT_EQ(rec().Documents().size(), 1u);
    EXPECT_EQ(rec().Documents()[0].pages.size(), 1u);
    EXPECT_EQ(textAt(rec().Documents()[0].pages[0], 12960).mid(kAfterVersion, 7), "Page 1 ");
}

TEST_F(PrintTest, ViewerSelectionPrintsACopyWithSeparatorsShown)
{
    PrintWindow w;
    w.name = "frmFileDisp";
    w.selectedText = "one\n" + M + "\n" + M + "\n" + M + "\ntwo";
    const QString shown = "one\n\n\n----------\n\ntwo";

    ui.print(ok(pd::Selection));
    PrintOut(w, Len(w.selectedText), 0, 0, nullptr, main);
    ASSERT_EQ(rec().Documents().size(), 1u);
    EXPECT_TRUE(rec().Documents()[0].plain);
    EXPECT_EQ(rec().Documents()[0].plainText, shown);
    EXPECT_EQ(ui.printDialogs().at(0).flags, pd::NoPageNums + pd::Selection);

    const QString out = dir.filePath("sel.txt");
    ui.print(ok(pd::Selection | pd::PrintToFile)).chooseFile(out);
    PrintOut(w, Len(w.selectedText), 0, 0, nullptr, main);
    EXPECT_EQ(readFile(out), "one\r\n\r\n\r\n----------\r\n\r\ntwo\r\n");

    // Selection not chosen: the whole report file prints.
    report({"whole"});
    ui.print(ok());
    PrintOut(w, 5, 0, 0, nullptr, main);
    EXPECT_EQ(textAt(rec().Documents().back().pages.at(0), 0), "whole");
}

TEST_F(PrintTest, MarginChecksRefuseNarrowAndShortPages)
{
    report({"A"});
    const QString closing = "Click File/Page Setup on the main window menu to change your margin "
                            "definition.";
    // Width: 12240 - left x 1440 against 80 x 90 = 7200: refused when not above it.
    g::PageMargins[0] = 3.5f;  // 12240 - 5040 = 7200
    ui.print(ok());
    print("frmPrint");
    EXPECT_EQ(lastPrompt().prompt,
              "Dravik reports are too wide for the current horizontal margin definition.\r\n"
                  + closing);
    EXPECT_EQ(lastPrompt().title, "Dravik margin definition error");
    EXPECT_EQ(lastPrompt().buttons, mb::Critical);
    ui.print(ok());
    print("frmFileDisp");
    EXPECT_TRUE(lastPrompt().prompt.endsWith(
        "\r\nClick Print/Page Setup to change your margin definition."));
    EXPECT_TRUE(rec().Documents().empty());
    g::PageMargins[0] = 1;

    // Height: page height - 2880 over 160 lines, a half to the even neighbour.
    struct Case {
        double pageHeight;
        bool refused;
    };
    const Case cases[] = {{9040, true},    // 6160 / 160 = 38.5 -> 38
                          {9200, false},   // 39.5 -> 40
                          {9360, false}};  // 40.5 -> 40
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageHeight);
        ui.clear();
        rec().PageHeight = c.pageHeight;
        ui.print(ok());
        print("frmPrint");
        const bool refused = ui.prompts().size() == 2;
        EXPECT_EQ(refused, c.refused);
        if (refused) {
            EXPECT_EQ(lastPrompt().prompt,
                      "The Dravik recommended minimum page height is 40 lines.  The current "
                      "vertical margin definition results in a 38 line page.\r\n" + closing);
        }
    }
}

TEST_F(PrintTest, InitPrinterDefaultsMarginsAndOrientation)
{
    // First start: no margins at all. Four 1-inch margins, portrait.
    g::PageMargins = {};
    EXPECT_EQ(Init_Printer(), 12960);  // -1440 + 15840 - 1440
    EXPECT_EQ(g::PageMargins, (std::array<float, 6>{1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(rec().ScaleLeft(), -1440);
    // A stored bottom margin with no left margin: left and top become 1.
    g::PageMargins = {0, 0.5f, 0.75f, 0.5f, 2, 0};
    // Landscape: the printable height is 12240; -1440 + 12240 - 720.
    EXPECT_EQ(Init_Printer(), 10080);
    EXPECT_EQ(rec().Orientation(), 2);
    EXPECT_EQ(g::PageMargins[0], 1.0f);
    EXPECT_EQ(g::PageMargins[1], 1.0f);
    EXPECT_EQ(g::PageMargins[2], 0.75f);
}

TEST_F(PrintTest, PrinterSettingFailureAsksOnceAndNoStops)
{
    const QString question = "An error occurred while setting a print property for the selected "
                             "printer.\r\nIgnore this error and continue with print, using the "
                             "printer's current properties?";
    rec().FailOn(RecordingPrinter::Op::FontSize);
    rec().FailOn(RecordingPrinter::Op::Orientation);
    ui.answer(mb::Yes);
    EXPECT_EQ(Init_Printer(), 12960);  // the later orientation failure is passed silently
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, question);
    EXPECT_EQ(ui.prompts()[0].title, "Printer initialization error!   Unable to set the printer "
                                     "fontsize (7.25)");
    EXPECT_EQ(ui.prompts()[0].buttons, mb::YesNo);
    EXPECT_TRUE(rec().FontBold());  // the settings after the failure were made

    report({"A"});
    ui.print(ok()).answer(mb::No);
    print("frmPrint");
    EXPECT_EQ(ui.prompts().size(), 3u);  // dialog, question, nothing more
    EXPECT_TRUE(rec().Documents().empty());
}

TEST_F(PrintTest, NoPrinterOrCancelledDialogPrintsNothing)
{
    report({"A"});
    ui.print(PrintDialogResult{});  // Cancel
    print("frmPrint");
    EXPECT_EQ(ui.prompts().size(), 1u);
    ui.print(ok(pd::PrintToFile)).cancelFile();
    print("frmPrint");
    EXPECT_TRUE(rec().Documents().empty());
    EXPECT_EQ(ui.unanswered(), 0);
}

}  // namespace
}  // namespace dv::test
