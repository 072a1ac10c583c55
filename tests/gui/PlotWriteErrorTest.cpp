// Graphics > Save As to a file that cannot be written, through the plot window's toolbar,
// offscreen: every kind of file (bitmap, PNG, plotted values, daily runoff) says which file it
// could not write and the system's reason, once, under its own title; none blames the plot's
// data, and none is a bare run-time error. The same for a print to a PDF file whose writing
// fails.
#include "common/CommonDialogs.h"
#include "common/Globals.h"
#include "plot/PlotFixture.h"
#include "plot/PlotWindow.h"
#include "plot/gui/frmNVKPlot.h"
#include "platform/printer/QtPrinter.h"
#include "platform/system/Screen.h"
#include "platform/ui/ScriptedUi.h"
#include "support/ErrorOf.h"
#include "support/FileSizeLimit.h"
#include "support/PdfPrinterInUse.h"
#include "support/UnwritablePaths.h"

#include <QToolButton>

namespace dv::test {
namespace {

using PlotWriteErrorTest = PlotRunTest;

TEST_F(PlotWriteErrorTest, AFileThatCannotBeWrittenIsNamedWithTheSystemsReason)
{
    struct Kind {
        const char* name;  // the file's name
        int type;          // the type chosen: 1 bitmap, 2 text, 3 runoff
        const char* lead;  // the message's first line
        const char* title;
    };
    const Kind kinds[] = {
        {"plot.bmp", 1, "The plot picture could not be saved:", "Graphics"},
        {"plot.png", 1, "The plot picture could not be saved:", "Graphics"},
        {"plot.txt", 2, "The plot text file could not be written:", "Plotting error"},
        {"runoff.flx", 3, "The daily runoff file could not be written:", "Unable to complete TOBBLE export!"},
    };
    frmNVKPlot form(main);
    form.Load();
    form.Show(false);
    form.PlotItem_Click(1);  // the runoff plot offers all three types
    for (const Kind& k : kinds) {
        const UnwritablePaths paths(dir.path(), QString::fromLatin1(k.name));
        ASSERT_GE(paths.size(), 3u);
        for (const UnwritablePath& p : paths) {
            SCOPED_TRACE(std::string(k.name) + ", " + p.what.toStdString());
            // A file that is there (the read-only one) is replaced only after the question.
            const bool there = QFileInfo(p.path).isFile();
            ui.clear();
            ui.chooseFile(p.path, k.type);
            if (there)
                ui.answer(mb::Yes);
            ui.answer(mb::OK);
            {
                const FullWhileWriting full(p);
                form.Buttons[plot::button::SaveAs]->click();
            }
            ASSERT_EQ(ui.prompts().size(), there ? 3u : 2u) << "the dialog, the question if any, and one message";
            if (there) {
                EXPECT_EQ(ui.prompts()[1].prompt, "\r" + p.path + " already exists!\r  Do you want to replace it?");
            }
            const Prompt& m = ui.prompts().back();
            EXPECT_EQ(m.kind, Prompt::Kind::MsgBox);
            EXPECT_EQ(m.title, QString::fromLatin1(k.title));
            EXPECT_EQ(m.prompt, QString::fromLatin1(k.lead) + QStringLiteral("\r\n") + p.path + QStringLiteral(": ") +
                                    p.reason);
            EXPECT_EQ(m.buttons, mb::Critical);
        }
    }
    // The window goes on: a file that can be written is written.
    ui.clear();
    ui.chooseFile(dir.filePath(QStringLiteral("good.txt")), 2);
    form.Buttons[plot::button::SaveAs]->click();
    EXPECT_EQ(ui.prompts().size(), 1u);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("good.txt"))).size() > 0);
    form.Unload();
}

// The print button onto a PDF file that opens but whose writing fails half way (the disk
// fills): one message names the file with the system's reason; nothing says it was printed.
TEST_F(PlotWriteErrorTest, APrintFileNotWrittenWholeIsNamed)
{
    const QString pdf = dir.filePath(QStringLiteral("plot.pdf"));
    const PdfPrinterInUse printer(pdf);
    ResetCommonDialogs();
    g::PageMargins = {0.5f, 0.5f, 0.5f, 0.5f, 1, 0};
    frmNVKPlot form(main);
    form.Load();
    form.Show(false);
    form.PlotItem_Click(1);
    PrintDialogResult ok;
    ok.ok = true;
    ok.printer = QtPrinter::PdfPrinterName;
    ui.print(ok).answer(mb::OK).answer(mb::OK);
    {
        const FileSizeLimit limit(4096);
        form.Buttons[plot::button::Print]->click();
    }
    form.Unload();
    ASSERT_EQ(ui.prompts().size(), 3u) << "the print dialog, the picture made to fit the page and one message";
    EXPECT_EQ(ui.prompts()[1].title, QStringLiteral("Dravik graphics print overflow"));
    const Prompt& m = ui.prompts()[2];
    EXPECT_EQ(m.title, QStringLiteral("Graphics"));
    EXPECT_EQ(m.prompt, QStringLiteral("The plot could not be printed:\r\n") + pdf + QStringLiteral(": File too large"));
    EXPECT_EQ(m.buttons, mb::Critical);
}

}  // namespace
}  // namespace dv::test
