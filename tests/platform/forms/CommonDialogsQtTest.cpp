#include "platform/forms/CommonDialogsQt.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace dv {
namespace {

TEST(PrintChooser, FlagsDecideWhatTheUserCanChoose)
{
    struct Case {
        int32_t flags;
        bool selectionEnabled, selectionChecked, fileEnabled;
    };
    const Case cases[] = {
        {pd::NoPageNums + pd::NoSelection, false, false, true},
        {pd::NoPageNums + pd::Selection, true, true, true},
        {pd::NoPageNums + pd::NoSelection + pd::DisablePrintToFile, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        PrintDialogRequest r;
        r.flags = c.flags;
        r.printers = {"laser", "PDF file"};
        r.printer = "PDF file";
        r.copies = 3;
        PrintChooser dlg(r);
        EXPECT_EQ(dlg.windowTitle(), "Print");
        EXPECT_EQ(dlg.Selection->isEnabled(), c.selectionEnabled);
        EXPECT_EQ(dlg.Selection->isChecked(), c.selectionChecked);
        EXPECT_EQ(dlg.All->isChecked(), !c.selectionChecked);
        EXPECT_EQ(dlg.PrintToFile->isEnabled(), c.fileEnabled);
        EXPECT_EQ(dlg.PrinterBox->currentText(), "PDF file");
        EXPECT_EQ(dlg.Copies->value(), 3);
        dlg.PrintToFile->setChecked(true);
        dlg.PrinterBox->setCurrentIndex(0);
        const PrintDialogResult res = dlg.Result();
        EXPECT_TRUE(res.ok);
        EXPECT_EQ(res.printer, "laser");
        EXPECT_EQ(res.flags, (c.selectionChecked ? pd::Selection : 0)
                                 | (c.fileEnabled ? pd::PrintToFile : 0));
    }
}

TEST(PageSetupChooser, MarginsInInchesAtLeastTheMinimum)
{
    PageSetupRequest r;
    r.margins = {1000, 750, 1250, 500};
    r.orientation = 2;
    r.printers = {"laser", "PDF file"};
    r.printer = "laser";
    PageSetupChooser dlg(r);
    EXPECT_EQ(dlg.windowTitle(), "Page Setup");
    EXPECT_EQ(dlg.Margin[1]->value(), 0.75);
    EXPECT_TRUE(dlg.Landscape->isChecked());
    dlg.Margin[0]->setValue(0.1);  // below 0.25: held at the minimum
    dlg.Margin[3]->setValue(1.125);
    dlg.Portrait->setChecked(true);
    const PageSetupResult res = dlg.Result();
    EXPECT_EQ(res.margins, (std::array<int32_t, 4>{250, 750, 1250, 1125}));
    EXPECT_EQ(res.orientation, 1);
    EXPECT_EQ(res.printer, "laser");
}

// Both dialogs offer the chosen printer's paper sizes, sources, sides, qualities and colour,
// open on its settings and give back what was chosen.
TEST(PrintChooser, PaperAndJobSettingsFollowThePrinterChosen)
{
    PrinterOffer oneSided = StandardOffer();
    oneSided.duplex = false;
    oneSided.colour = false;
    oneSided.paperSizes = {{prn::Letter, "Letter"}, {prn::Legal, "Legal"}};
    PrintDialogRequest r;
    r.printers = {"laser", "mono"};
    r.printer = "laser";
    r.offers = {StandardOffer(), oneSided};
    r.setup = {prn::A4, prn::LowerTray, prn::DuplexLongEdge, 600, prn::Monochrome};
    r.orientation = 2;
    PrintChooser dlg(r);
    EXPECT_TRUE(dlg.Landscape->isChecked());
    EXPECT_TRUE(dlg.All->isChecked()) << "the orientation is a choice of its own";
    EXPECT_EQ(dlg.Settings->PaperSize->currentText(), "A4");
    EXPECT_EQ(dlg.Settings->PaperSource->currentText(), "Lower tray");
    EXPECT_TRUE(dlg.Settings->Duplex->isEnabled());
    EXPECT_EQ(dlg.Settings->Quality->currentText(), "600 dpi");
    EXPECT_EQ(dlg.Result().setup, r.setup);
    EXPECT_EQ(dlg.Result().orientation, 2);

    // The one-sided monochrome printer: its own papers, one side, no colour.
    dlg.PrinterBox->setCurrentIndex(1);
    EXPECT_EQ(dlg.Settings->PaperSize->count(), 3);  // its two, and its own setting
    EXPECT_FALSE(dlg.Settings->Duplex->isEnabled());
    EXPECT_EQ(dlg.Settings->Colour->count(), 1);
    dlg.Settings->PaperSize->setCurrentIndex(dlg.Settings->PaperSize->findText("Legal"));
    dlg.Portrait->setChecked(true);
    const PrintDialogResult res = dlg.Result();
    EXPECT_EQ(res.printer, "mono");
    EXPECT_EQ(res.orientation, 1);
    EXPECT_EQ(res.setup.paperSize, prn::Legal);
    EXPECT_EQ(res.setup.duplex, prn::Simplex);
    EXPECT_EQ(res.setup.colourMode, prn::Monochrome);

    PageSetupRequest p;
    p.printers = r.printers;
    p.printer = "mono";
    p.offers = r.offers;
    p.setup.paperSize = prn::Legal;
    PageSetupChooser page(p);
    EXPECT_EQ(page.Settings->PaperSize->currentText(), "Legal");
    page.PrinterBox->setCurrentIndex(0);
    page.Settings->PaperSize->setCurrentIndex(page.Settings->PaperSize->findText("A3"));
    EXPECT_EQ(page.Result().setup.paperSize, prn::A3);
}

TEST(FontChooser, SizesColourAndResult)
{
    FontDialogRequest r;
    r.faceName = "DejaVu Sans";
    r.pointSize = 12;
    r.weight = 700;
    r.italic = true;
    r.color = 0x0000FF;
    FontChooser dlg(r);
    EXPECT_EQ(dlg.Size->minimum(), 6);
    EXPECT_EQ(dlg.Size->maximum(), 36);
    EXPECT_TRUE(dlg.Bold->isChecked());
    dlg.Size->setValue(40);  // held at 36
    dlg.Underline->setChecked(true);
    dlg.SetColor(0x00FF00);
    const FontDialogResult res = dlg.Result();
    EXPECT_EQ(res.pointSizeTenths, 360);
    EXPECT_EQ(res.weight, 700);
    EXPECT_EQ(res.italic, 255);
    EXPECT_TRUE(res.underline);
    EXPECT_EQ(res.color, 0x00FF00);
    EXPECT_FALSE(res.faceName.isEmpty());
    EXPECT_EQ(res.pitchAndFamily & 3, 2);  // a variable-pitch face
}

TEST(ColorDialog, TheProgramsCustomColoursGoInAndComeBack)
{
    ColorDialogRequest r;
    r.customColors[0] = 0x0000FF;
    r.customColors[15] = 0x123456;
    auto dlg = BuildColorDialog(r);
    EXPECT_EQ(QColorDialog::customColor(0), QColor(255, 0, 0));
    QColorDialog::setCustomColor(1, QColor(0, 0, 255));  // the user's edit
    dlg->setCurrentColor(QColor(0, 255, 0));
    const ColorDialogResult res = ReadColorDialog(*dlg, true);
    EXPECT_TRUE(res.ok);
    EXPECT_EQ(res.color, 0x00FF00);
    EXPECT_EQ(res.customColors[0], 0x0000FF);
    EXPECT_EQ(res.customColors[1], 0xFF0000);
    EXPECT_EQ(res.customColors[15], 0x123456);
    EXPECT_FALSE(ReadColorDialog(*dlg, false).ok);
}

}  // namespace
}  // namespace dv
