#include "platform/forms/CommonDialogsQt.h"

#include "platform/forms/Colors.h"
#include "platform/forms/QtUi.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFontInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace dv {
namespace {

QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QComboBox* printerBox(const QStringList& printers, const QString& current, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->addItems(printers);
    const qsizetype i = printers.indexOf(current);
    if (i >= 0)
        box->setCurrentIndex(static_cast<int>(i));
    return box;
}

const QString PrinterOwn = QStringLiteral("Printer's setting");

// A list of choices with their numbers, showing `code`; a number the list lacks shows as the
// printer's own setting (number 0).
void fill(QComboBox* box, const std::vector<PrinterChoice>& choices, int code)
{
    box->clear();
    for (const PrinterChoice& c : choices)
        box->addItem(c.name, c.code);
    int i = box->findData(code);
    if (i < 0) {
        box->insertItem(0, PrinterOwn, 0);
        i = 0;
    }
    box->setCurrentIndex(i);
}

int chosen(const QComboBox* box) { return box->currentIndex() < 0 ? 0 : box->currentData().toInt(); }

// Keeps the printer settings in step with the printer chosen: each printer shows its own
// offer, the settings it was opened with for the printer it was opened on.
void followPrinter(QComboBox* printers, PrinterSettingsBox* settings, const QStringList& names,
                   const std::vector<PrinterOffer>& offers, const QString& opened, const PrinterSetup& setup)
{
    auto show = [=] {
        const qsizetype i = names.indexOf(printers->currentText());
        const PrinterOffer offer =
            i >= 0 && static_cast<size_t>(i) < offers.size() ? offers[static_cast<size_t>(i)] : StandardOffer();
        settings->Offer(offer, printers->currentText() == opened ? setup : PrinterSetup{});
    };
    show();
    QObject::connect(printers, &QComboBox::currentIndexChanged, settings, show);
}

}  // namespace

// ---- Colour ----

std::unique_ptr<QColorDialog> BuildColorDialog(const ColorDialogRequest& request, QWidget* parent)
{
    // Qt keeps one set of custom colours for the process; the program's own set is put
    // there for each dialog and read back after it.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, ToQColor(request.customColors[static_cast<size_t>(i)]));
    auto dlg = std::make_unique<QColorDialog>(parent);
    dlg->setOption(QColorDialog::DontUseNativeDialog, true);
    dlg->setWindowTitle(QStringLiteral("Color"));
    return dlg;
}

ColorDialogResult ReadColorDialog(const QColorDialog& dialog, bool accepted)
{
    ColorDialogResult r;
    r.ok = accepted;
    r.color = FromQColor(dialog.currentColor());
    for (int i = 0; i < 16; ++i)
        r.customColors[static_cast<size_t>(i)] = FromQColor(QColorDialog::customColor(i));
    return r;
}

// ---- Font ----

uint8_t PitchAndFamily(const QFont& font)
{
    const QFontInfo info(font);
    if (info.fixedPitch())
        return 1 + 48;  // fixed pitch, modern
    const QString f = info.family();
    const bool serif = (f.contains(QLatin1String("Serif"), Qt::CaseInsensitive)
                        && !f.contains(QLatin1String("Sans"), Qt::CaseInsensitive))
        || f.contains(QLatin1String("Times"), Qt::CaseInsensitive)
        || f.contains(QLatin1String("Roman"), Qt::CaseInsensitive);
    if (font.styleHint() == QFont::Cursive)
        return 2 + 64;
    return serif ? 2 + 16 : 2 + 32;  // variable pitch, roman or swiss
}

FontChooser::FontChooser(const FontDialogRequest& request, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Font"));
    Face = new QFontComboBox(this);
    if (!request.faceName.isEmpty())
        Face->setCurrentFont(QFont(request.faceName));
    Size = new QDoubleSpinBox(this);
    Size->setDecimals(1);
    Size->setSingleStep(0.5);
    Size->setRange(request.minSize, request.maxSize);
    Size->setValue(request.pointSize > 0 ? request.pointSize : std::max(10, request.minSize));
    Bold = new QCheckBox(QStringLiteral("&Bold"), this);
    Bold->setChecked(request.weight >= 600);
    Italic = new QCheckBox(QStringLiteral("&Italic"), this);
    Italic->setChecked(request.italic);
    Underline = new QCheckBox(QStringLiteral("&Underline"), this);
    Underline->setChecked(request.underline);
    StrikeOut = new QCheckBox(QStringLiteral("Stri&keout"), this);
    StrikeOut->setChecked(request.strikeOut);
    ColorButton = new QPushButton(QStringLiteral("&Color..."), this);
    SetColor(request.color);
    connect(ColorButton, &QPushButton::clicked, this, [this] {
        OwnedDialog<QColorDialog> dlg(new QColorDialog(ToQColor(colour_), this));
        dlg->setOption(QColorDialog::DontUseNativeDialog, true);
        dlg->setWindowTitle(QStringLiteral("Color"));
        if (dlg.Accepted())
            SetColor(FromQColor(dlg->selectedColor()));
    });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Font:"), Face);
    form->addRow(QStringLiteral("&Size:"), Size);
    auto* effects = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(Bold), static_cast<QWidget*>(Italic),
                       static_cast<QWidget*>(Underline), static_cast<QWidget*>(StrikeOut)})
        effects->addWidget(w);
    form->addRow(QStringLiteral("Effects:"), effects);
    form->addRow(QStringLiteral("Colour:"), ColorButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(okCancel(this));
}

void FontChooser::SetColor(int32_t colour)
{
    colour_ = colour;
    ColorButton->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(colour).name()));
}

FontDialogResult FontChooser::Result() const
{
    FontDialogResult r;
    r.ok = true;
    QFont f = Face->currentFont();
    r.faceName = f.family();
    r.pointSizeTenths = static_cast<int>(std::lround(Size->value() * 10));
    r.weight = Bold->isChecked() ? 700 : 400;
    r.italic = Italic->isChecked() ? 255 : 0;
    r.underline = Underline->isChecked();
    r.strikeOut = StrikeOut->isChecked();
    r.pitchAndFamily = PitchAndFamily(f);
    r.color = colour_;
    return r;
}

// ---- Paper and job settings ----

PrinterSettingsBox::PrinterSettingsBox(QWidget* parent) : QGroupBox(QStringLiteral("Paper and printing"), parent)
{
    PaperSize = new QComboBox(this);
    PaperSource = new QComboBox(this);
    Duplex = new QComboBox(this);
    Quality = new QComboBox(this);
    Colour = new QComboBox(this);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Paper si&ze:"), PaperSize);
    form->addRow(QStringLiteral("Paper s&ource:"), PaperSource);
    form->addRow(QStringLiteral("T&wo-sided:"), Duplex);
    form->addRow(QStringLiteral("&Quality:"), Quality);
    form->addRow(QStringLiteral("Co&lour:"), Colour);
}

void PrinterSettingsBox::Offer(const PrinterOffer& offer, const PrinterSetup& setup)
{
    fill(PaperSize, offer.paperSizes, setup.paperSize);
    fill(PaperSource, offer.paperSources, setup.paperSource);
    std::vector<PrinterChoice> sides{{prn::Simplex, QStringLiteral("One side")}};
    if (offer.duplex) {
        sides.push_back({prn::DuplexLongEdge, QStringLiteral("Both sides, flip on long edge")});
        sides.push_back({prn::DuplexShortEdge, QStringLiteral("Both sides, flip on short edge")});
    }
    fill(Duplex, sides, setup.duplex == 0 ? prn::Simplex : setup.duplex);
    Duplex->setEnabled(offer.duplex);
    std::vector<PrinterChoice> dpi;
    for (int q : offer.qualities)
        dpi.push_back({q, QString::number(q) + QStringLiteral(" dpi")});
    fill(Quality, dpi, setup.quality);
    std::vector<PrinterChoice> colours{{prn::Monochrome, QStringLiteral("Monochrome")}};
    if (offer.colour)
        colours.push_back({prn::Colour, QStringLiteral("Colour")});
    fill(Colour, colours, setup.colourMode == 0 ? (offer.colour ? prn::Colour : prn::Monochrome) : setup.colourMode);
}

PrinterSetup PrinterSettingsBox::Setup() const
{
    PrinterSetup s;
    s.paperSize = chosen(PaperSize);
    s.paperSource = chosen(PaperSource);
    s.duplex = chosen(Duplex);
    s.quality = chosen(Quality);
    s.colourMode = chosen(Colour);
    return s;
}

// ---- Page set-up ----

PageSetupChooser::PageSetupChooser(const PageSetupRequest& request, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Page Setup"));
    PrinterBox = printerBox(request.printers, request.printer, this);
    Portrait = new QRadioButton(QStringLiteral("P&ortrait"), this);
    Landscape = new QRadioButton(QStringLiteral("L&andscape"), this);
    (request.orientation == 2 ? Landscape : Portrait)->setChecked(true);
    static const char* const labels[4] = {"&Left:", "&Top:", "&Right:", "&Bottom:"};
    auto* margins = new QFormLayout;
    for (int i = 0; i < 4; ++i) {
        Margin[i] = new QDoubleSpinBox(this);
        Margin[i]->setDecimals(3);
        Margin[i]->setSingleStep(0.125);
        Margin[i]->setRange(request.minMargin / 1000.0, 10.0);
        Margin[i]->setSuffix(QStringLiteral(" in"));
        Margin[i]->setValue(request.margins[static_cast<size_t>(i)] / 1000.0);
        margins->addRow(QString::fromLatin1(labels[i]), Margin[i]);
    }
    auto* marginBox = new QGroupBox(QStringLiteral("Margins (inches)"), this);
    marginBox->setLayout(margins);
    auto* orientation = new QGroupBox(QStringLiteral("Orientation"), this);
    auto* o = new QVBoxLayout(orientation);
    o->addWidget(Portrait);
    o->addWidget(Landscape);
    Settings = new PrinterSettingsBox(this);
    followPrinter(PrinterBox, Settings, request.printers, request.offers, request.printer, request.setup);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Printer:"), PrinterBox);
    auto* sideBySide = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(Settings);
    left->addWidget(orientation);
    sideBySide->addLayout(left);
    sideBySide->addWidget(marginBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(sideBySide);
    layout->addWidget(okCancel(this));
}

PageSetupResult PageSetupChooser::Result() const
{
    PageSetupResult r;
    r.ok = true;
    for (size_t i = 0; i < 4; ++i)
        r.margins[i] = static_cast<int32_t>(std::lround(Margin[i]->value() * 1000));
    r.orientation = Landscape->isChecked() ? 2 : 1;
    r.printer = PrinterBox->currentText();
    r.setup = Settings->Setup();
    return r;
}

// ---- Print ----

PrintChooser::PrintChooser(const PrintDialogRequest& request, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Print"));
    PrinterBox = printerBox(request.printers, request.printer, this);
    Copies = new QSpinBox(this);
    Copies->setRange(1, 999);
    Copies->setValue(std::max(1, request.copies));
    All = new QRadioButton(QStringLiteral("&All"), this);
    Selection = new QRadioButton(QStringLiteral("&Selection"), this);
    Selection->setEnabled(!(request.flags & pd::NoSelection));
    ((request.flags & pd::Selection) && Selection->isEnabled() ? Selection : All)->setChecked(true);
    PrintToFile = new QCheckBox(QStringLiteral("Print to &file"), this);
    PrintToFile->setEnabled(!(request.flags & pd::DisablePrintToFile));
    // The orientation's buttons are apart from the range's: each group is one choice.
    auto* orientation = new QGroupBox(QStringLiteral("Orientation"), this);
    Portrait = new QRadioButton(QStringLiteral("P&ortrait"), orientation);
    Landscape = new QRadioButton(QStringLiteral("L&andscape"), orientation);
    (request.orientation == 2 ? Landscape : Portrait)->setChecked(true);
    Settings = new PrinterSettingsBox(this);
    followPrinter(PrinterBox, Settings, request.printers, request.offers, request.printer, request.setup);

    auto* range = new QGroupBox(QStringLiteral("Print range"), this);
    auto* r = new QVBoxLayout(range);
    r->addWidget(All);
    r->addWidget(Selection);
    auto* o = new QVBoxLayout(orientation);
    o->addWidget(Portrait);
    o->addWidget(Landscape);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Printer:"), PrinterBox);
    form->addRow(QStringLiteral("&Copies:"), Copies);
    auto* sideBySide = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(range);
    left->addWidget(orientation);
    left->addWidget(PrintToFile);
    left->addStretch(1);
    sideBySide->addLayout(left);
    sideBySide->addWidget(Settings);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(sideBySide);
    layout->addWidget(okCancel(this));
}

PrintDialogResult PrintChooser::Result() const
{
    PrintDialogResult r;
    r.ok = true;
    r.printer = PrinterBox->currentText();
    r.copies = Copies->value();
    r.orientation = Landscape->isChecked() ? 2 : 1;
    r.setup = Settings->Setup();
    if (Selection->isEnabled() && Selection->isChecked())
        r.flags |= pd::Selection;
    if (PrintToFile->isEnabled() && PrintToFile->isChecked())
        r.flags |= pd::PrintToFile;
    return r;
}

// ---- The Ui service ----

ColorDialogResult QtUi::ColorDialog(const ColorDialogRequest& request)
{
    if (ProgramEnding()) {
        ColorDialogResult r;
        r.customColors = request.customColors;
        return r;
    }
    OwnedDialog<QColorDialog> dlg(BuildColorDialog(request, DialogOwner(parent_)));
    const bool ok = dlg.Accepted();
    if (!dlg.get()) {
        // Gone with its owner: nothing chosen, the custom colours as they were left.
        ColorDialogResult r;
        for (int i = 0; i < 16; ++i)
            r.customColors[static_cast<size_t>(i)] = FromQColor(QColorDialog::customColor(i));
        return r;
    }
    return ReadColorDialog(*dlg.get(), ok);
}

FontDialogResult QtUi::FontDialog(const FontDialogRequest& request)
{
    if (ProgramEnding())
        return {};
    OwnedDialog<FontChooser> dlg(new FontChooser(request, DialogOwner(parent_)));
    if (!dlg.Accepted())
        return {};
    return dlg->Result();
}

PageSetupResult QtUi::PageSetupDialog(const PageSetupRequest& request)
{
    if (ProgramEnding())
        return {};
    OwnedDialog<PageSetupChooser> dlg(new PageSetupChooser(request, DialogOwner(parent_)));
    if (!dlg.Accepted())
        return {};
    return dlg->Result();
}

PrintDialogResult QtUi::PrintDialog(const PrintDialogRequest& request)
{
    if (ProgramEnding())
        return {};
    OwnedDialog<PrintChooser> dlg(new PrintChooser(request, DialogOwner(parent_)));
    if (!dlg.Accepted())
        return {};
    return dlg->Result();
}

}  // namespace dv
