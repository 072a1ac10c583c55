// The run-statistics window's Print onto a PDF file, offscreen, after a run of the synthetic
// two-zone basin: a file that opens but whose writing fails half way (the disk fills) is named
// with the system's reason, once, and nothing says it was printed; the next print is whole.
#include "MainWindowFixture.h"
#include "common/CommonDialogs.h"
#include "common/PrintOut.h"
#include "platform/printer/QtPrinter.h"
#include "reports/gui/Results.h"
#include "support/FileSizeLimit.h"
#include "support/PdfPrinterInUse.h"

#include <QFileInfo>
#include <QMenu>
#include <QPushButton>

namespace dv {
namespace {

class StatisticsPrintTest : public test::MainWindowFixture<> {};

TEST_F(StatisticsPrintTest, APrintFileNotWrittenWholeIsNamed)
{
    const QString pdf = dir.filePath(QStringLiteral("statistics.pdf"));
    const test::PdfPrinterInUse printer(pdf);
    ResetCommonDialogs();
    g::PageMargins = {1, 1, 1, 1, 1, 0};

    test::SelectSyntheticSimulation(*form, DateSerial(2001, 4, 1), 120);
    emit form->mnuRun->aboutToShow();
    emit form->mnuRunSim->menu()->aboutToShow();
    form->mnuRunSimVar[0]->trigger();
    Results& r = ResultsWindow();
    ASSERT_TRUE(r.Loaded());
    ASSERT_TRUE(ui.prompts().empty());

    PrintDialogResult ok;
    ok.ok = true;
    ok.printer = QtPrinter::PdfPrinterName;
    ui.print(ok).answer(mb::OK);
    {
        const test::FileSizeLimit limit(4096);
        r.Command1[2]->click();
    }
    ASSERT_EQ(ui.prompts().size(), 2u) << "the print dialog and one message";
    const Prompt& m = ui.prompts()[1];
    EXPECT_EQ(m.title, QStringLiteral("Printout subroutine error trap"));
    EXPECT_EQ(m.prompt, PrintOutErrorText(err::DeviceIO, pdf + QStringLiteral(": File too large")));
    EXPECT_EQ(m.buttons, mb::Critical);

    // With room on the disk the same print is written whole, without a word.
    ui.clear();
    ui.print(ok);
    r.Command1[2]->click();
    EXPECT_EQ(ui.prompts().size(), 1u);
    EXPECT_GT(QFileInfo(pdf).size(), 4096);
    r.Command1[0]->click();
}

}  // namespace
}  // namespace dv
