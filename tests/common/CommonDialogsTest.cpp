#include "PrintFixture.h"

namespace dv::test {
namespace {

using Customs = std::array<int32_t, 16>;

TEST_F(PrintTest, ColorDialogKeepsCustomColoursOfAcceptedDialogsOnly)
{
    Customs edited{};
    edited[0] = 0x0000FF;  // red
    ui.chooseColor(0x00FF00, edited);
    EXPECT_EQ(Show_Color_Dialog(), 0x00FF00);
    EXPECT_EQ(ui.colorDialogs()[0].customColors, Customs{});  // 16 black at first
    EXPECT_EQ(g::CustomColors, edited);

    Customs dropped = edited;
    dropped[1] = 0xFF0000;
    ui.cancelColor(&dropped);
    EXPECT_EQ(Show_Color_Dialog(), -1);
    EXPECT_EQ(ui.colorDialogs()[1].customColors, edited);

    ui.chooseColor(0x123456);
    EXPECT_EQ(Show_Color_Dialog(), 0x123456);
    EXPECT_EQ(ui.colorDialogs()[2].customColors, edited);  // the cancelled edit is gone
    EXPECT_EQ(g::CustomColors, edited);
}

FontDialogResult font(const QString& face, int tenths, int weight, uint8_t italic,
                      uint8_t pitchAndFamily = 34, int32_t colour = 0)
{
    FontDialogResult r;
    r.ok = true;
    r.faceName = face;
    r.pointSizeTenths = tenths;
    r.weight = weight;
    r.italic = italic;
    r.pitchAndFamily = pitchAndFamily;
    r.color = colour;
    return r;
}

TEST_F(PrintTest, FontDialogResultsAndTheKeptFont)
{
    QString name = "Comic Sans MS";
    int32_t size = 9, bold = 0, italic = 0, colour = 0x0000FF;
    ui.chooseFont(font("Arial", 120, 700, 0, 34, 0x00FF00));
    EXPECT_EQ(Show_Font_Dialog(name, size, bold, italic, colour), "Arial070034");
    const FontDialogRequest& first = ui.fontDialogs()[0];
    EXPECT_EQ(first.faceName, "");  // not the caller's font
    EXPECT_EQ(first.weight, 400);
    EXPECT_EQ(first.color, 0x0000FF);
    EXPECT_EQ(first.minSize, 6);
    EXPECT_EQ(first.maxSize, 36);
    EXPECT_EQ(name, "Arial");
    EXPECT_EQ(size, 12);
    EXPECT_EQ(bold, 1);
    EXPECT_EQ(italic, 0);
    EXPECT_EQ(colour, 0x00FF00);

    // The second dialog opens on the font accepted first; cancel changes nothing.
    ui.chooseFont(FontDialogResult{});
    EXPECT_EQ(Show_Font_Dialog(name = "Courier", size, bold, italic, colour), "");
    EXPECT_EQ(ui.fontDialogs()[1].faceName, "Arial");
    EXPECT_EQ(ui.fontDialogs()[1].pointSize, 12.0);
    EXPECT_EQ(ui.fontDialogs()[1].weight, 700);
    EXPECT_EQ(name, "Courier");
    EXPECT_EQ(colour, 0x00FF00);

    struct Case {
        int tenths, weight;
        uint8_t italicByte;
        int32_t size, bold;
    };
    const Case cases[] = {
        {105, 400, 0, 10, 0},    // 10.5 to the even 10
        {115, 300, 0, 12, 0},    // 11.5 to 12; a light face is not bold
        {80, 600, 255, 8, 1},    // semibold counts as bold
        {360, 900, 255, 36, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tenths);
        ui.chooseFont(font("Liberation Serif", c.tenths, c.weight, c.italicByte, 18));
        EXPECT_FALSE(Show_Font_Dialog(name, size, bold, italic, colour).isEmpty());
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(bold, c.bold);
        EXPECT_EQ(italic, c.italicByte);
    }
}

TEST_F(PrintTest, PageSetupDefaultsMarginsAndPrinter)
{
    RecordingPrinterList two({"Recorder", "laser_2"});
    g::PageMargins = {0.5f, 0.5f, 0.5f, 0, 0, 0};  // bottom 0: nothing set yet
    PageSetupResult r;
    r.ok = true;
    r.margins = {750, 1250, 100, 2000};  // the right margin below the 0.25-inch minimum
    r.orientation = 2;
    r.printer = "laser_2";
    ui.pageSetup(r);
    Show_Page_Setup();
    const PageSetupRequest& q = ui.pageSetups()[0];
    EXPECT_EQ(q.margins, (std::array<int32_t, 4>{1000, 1000, 1000, 1000}));
    EXPECT_EQ(q.orientation, 1);
    EXPECT_EQ(q.minMargin, 250);
    EXPECT_EQ(q.printers, (QStringList{"Recorder", "laser_2"}));
    EXPECT_EQ(q.printer, "Recorder");
    EXPECT_EQ(g::PageMargins, (std::array<float, 6>{0.75f, 1.25f, 0.25f, 2.0f, 2.0f, 0}));
    EXPECT_EQ(g::PrinterName, "LASER_2");
    EXPECT_EQ(two.Current().DeviceName(), "laser_2");
    EXPECT_EQ(two.Current().Orientation(), 2);

    // The next set-up opens on the confirmed printer; cancel keeps the margins.
    ui.pageSetup(PageSetupResult{});
    Show_Page_Setup();
    EXPECT_EQ(ui.pageSetups()[1].printer, "laser_2");
    EXPECT_EQ(ui.pageSetups()[1].margins, (std::array<int32_t, 4>{750, 1250, 250, 2000}));
    EXPECT_EQ(g::PageMargins[0], 0.75f);
}

TEST_F(PrintTest, PrintDialogResults)
{
    // No printer at all.
    {
        RecordingPrinterList none(QStringList{});
        int32_t flags = 12;
        bool cancelled = false;
        EXPECT_EQ(Show_Print_Dialog(flags, cancelled), "");
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(lastPrompt().prompt,
                  "Before you can print, you need to install a printer.\r\nTo do this, click "
                  "Start, point to Settings, click Printers, and then double-click Add Printer.");
        EXPECT_EQ(lastPrompt().title, "Dravik system configuration problem");
        EXPECT_EQ(lastPrompt().buttons, mb::Critical);
    }
    RecordingPrinterList two({"Recorder", "laser_2"});
    struct Case {
        int32_t flagsIn;
        PrintDialogResult answer;
        bool fileChosen;  // the text file dialog: a name, else cancelled
        bool cancelledIn;
        QString result;
        int32_t flagsOut;
        bool cancelledOut;
    };
    auto answer = [](int32_t flags, const QString& printer = "Recorder") {
        PrintDialogResult r;
        r.ok = true;
        r.flags = flags;
        r.printer = printer;
        r.copies = 2;
        return r;
    };
    const QString out = dir.filePath("out.txt");
    const Case cases[] = {
        {9, answer(0), false, false, "", 9, false},
        {9, answer(pd::Selection), false, false, "", 1, false},
        {12, answer(pd::PrintToFile), true, false, out, 12, false},
        {12, answer(pd::PrintToFile), false, false, "", 12, true},
        {12, PrintDialogResult{}, false, false, "", 12, true},
        {12, answer(0), false, true, "", 12, true},  // never set back to False
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i++);
        ui.print(c.answer);
        if (c.answer.flags & pd::PrintToFile) {
            if (c.fileChosen)
                ui.chooseFile(out);
            else
                ui.cancelFile();
        }
        int32_t flags = c.flagsIn;
        bool cancelled = c.cancelledIn;
        EXPECT_EQ(Show_Print_Dialog(flags, cancelled), c.result);
        EXPECT_EQ(flags, c.flagsOut);
        EXPECT_EQ(cancelled, c.cancelledOut);
        EXPECT_EQ(ui.printDialogs().back().flags, c.flagsIn);
    }
    // Another printer becomes current with its copies; the page set-up's name stays.
    ui.print(answer(0, "laser_2"));
    int32_t flags = 12;
    bool cancelled = false;
    Show_Print_Dialog(flags, cancelled);
    EXPECT_EQ(two.Current().DeviceName(), "laser_2");
    EXPECT_EQ(two.Current().Copies(), 2);
    EXPECT_EQ(g::PrinterName, "");
    ui.print(answer(0));
    Show_Print_Dialog(flags, cancelled);
    EXPECT_EQ(ui.printDialogs().back().printer, "laser_2");
}

// Paper size, source, sides, quality, colour and orientation chosen in the page set-up or the
// print dialog reach the printer, print the next document and are offered again by the next
// dialog of the run; a printer lacking one of them still takes the others and prints.
TEST_F(PrintTest, DialogsCarryEverySettingToThePrinterForTheRun)
{
    RecordingPrinterList two({"Recorder", "laser_2"});
    RecordingPrinter& laser = two.at(1);
    laser.Offered.duplex = false;  // prints on one side only
    laser.FailOn(RecordingPrinter::Op::Duplex);
    report({"A report line", "Another line"});

    // Page set-up: A4 landscape from the lower tray, both sides, 600 dpi, monochrome.
    const PrinterSetup a4{prn::A4, prn::LowerTray, prn::DuplexLongEdge, 600, prn::Monochrome};
    PageSetupResult page;
    page.ok = true;
    page.margins = {750, 750, 750, 750};
    page.orientation = 2;
    page.printer = "Recorder";
    page.setup = a4;
    ui.pageSetup(page);
    Show_Page_Setup();
    const PageSetupRequest& asked = ui.pageSetups()[0];
    ASSERT_EQ(asked.offers.size(), 2u);
    EXPECT_TRUE(asked.offers[0].duplex);
    EXPECT_FALSE(asked.offers[1].duplex);
    EXPECT_EQ(asked.offers[0].paperSizes, StandardOffer().paperSizes);
    EXPECT_EQ(two.at(0).Setup(), a4);
    EXPECT_EQ(two.at(0).Orientation(), 2);

    // The report prints with them; the print dialog opens on them and keeps them.
    ui.print(ok());
    print("frmPrint");
    ASSERT_EQ(two.at(0).Documents().size(), 1u);
    EXPECT_EQ(two.at(0).Documents()[0].setup, a4);
    EXPECT_EQ(two.at(0).Documents()[0].orientation, 2);
    const PrintDialogRequest& opened = ui.printDialogs().back();
    EXPECT_EQ(opened.setup, a4);
    EXPECT_EQ(opened.orientation, 2);
    ASSERT_EQ(opened.offers.size(), 2u);

    // The print dialog: the one-sided printer, A3 portrait, both sides asked for, colour.
    PrintDialogResult job = ok();
    job.printer = "laser_2";
    job.copies = 3;
    job.orientation = 1;
    job.setup = {prn::A3, prn::UpperTray, prn::DuplexShortEdge, 300, prn::Colour};
    ui.print(job);
    print("frmPrint");
    for (const Prompt& shown : ui.prompts())
        EXPECT_NE(shown.kind, Prompt::Kind::MsgBox) << "the missing setting is skipped without a word, not: "
                                                    << shown.prompt.toStdString();
    EXPECT_EQ(g::PageMargins[4], 1.0f) << "the printing's orientation";
    ASSERT_EQ(laser.Documents().size(), 1u);
    const RecordingPrinter::Document& d = laser.Documents()[0];
    EXPECT_EQ(d.setup, (PrinterSetup{prn::A3, prn::UpperTray, 0, 300, prn::Colour}));
    EXPECT_EQ(d.orientation, 1);
    EXPECT_EQ(d.copies, 3);
    EXPECT_FALSE(d.pages.empty());
    // The first printer keeps its own for the run.
    EXPECT_EQ(two.at(0).Setup(), a4);
}

}  // namespace
}  // namespace dv::test
