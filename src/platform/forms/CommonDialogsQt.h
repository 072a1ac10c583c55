// The common dialogs on the screen, for QtUi: the colour dialog (Qt's, with the program's
// 16 custom colours), and dialogs of ours where Qt's do not give what the program needs: the
// font dialog (with the text colour and sizes limited to a range), page set-up (printer,
// margins in inches, orientation) and the print dialog (printer, copies, orientation,
// selection, print to a text file), both with the paper size and source, sides, quality and
// colour that the chosen printer offers. The Build* functions make a dialog without showing it and Read* take its
// answer, so that tests can check both offscreen.
#pragma once

#include "platform/ui/Ui.h"

#include <QDialog>
#include <QGroupBox>
#include <memory>

class QCheckBox;
class QColorDialog;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace dv {

std::unique_ptr<QColorDialog> BuildColorDialog(const ColorDialogRequest& request,
                                               QWidget* parent = nullptr);
ColorDialogResult ReadColorDialog(const QColorDialog& dialog, bool accepted);

class FontChooser : public QDialog {
    Q_OBJECT
public:
    explicit FontChooser(const FontDialogRequest& request, QWidget* parent = nullptr);
    FontDialogResult Result() const;  // the dialog's choice (ok set)
    void SetColor(int32_t colour);

    QFontComboBox* Face;
    QDoubleSpinBox* Size;
    QCheckBox* Bold;
    QCheckBox* Italic;
    QCheckBox* Underline;
    QCheckBox* StrikeOut;
    QPushButton* ColorButton;

private:
    int32_t colour_ = 0;
};

// The paper and job settings of both dialogs: paper size, paper source, sides, quality and
// colour, offered as the chosen printer offers them.
class PrinterSettingsBox : public QGroupBox {
    Q_OBJECT
public:
    explicit PrinterSettingsBox(QWidget* parent = nullptr);
    // Shows what the printer offers, set to setup (a setting it does not list shows as
    // "Printer's setting").
    void Offer(const PrinterOffer& offer, const PrinterSetup& setup);
    PrinterSetup Setup() const;

    QComboBox* PaperSize;
    QComboBox* PaperSource;
    QComboBox* Duplex;
    QComboBox* Quality;
    QComboBox* Colour;
};

class PageSetupChooser : public QDialog {
    Q_OBJECT
public:
    explicit PageSetupChooser(const PageSetupRequest& request, QWidget* parent = nullptr);
    PageSetupResult Result() const;

    QComboBox* PrinterBox;
    QRadioButton* Portrait;
    QRadioButton* Landscape;
    QDoubleSpinBox* Margin[4];  // inches: left, top, right, bottom
    PrinterSettingsBox* Settings;
};

class PrintChooser : public QDialog {
    Q_OBJECT
public:
    explicit PrintChooser(const PrintDialogRequest& request, QWidget* parent = nullptr);
    PrintDialogResult Result() const;

    QComboBox* PrinterBox;
    QSpinBox* Copies;
    QRadioButton* Portrait;
    QRadioButton* Landscape;
    QRadioButton* All;
    QRadioButton* Selection;
    QCheckBox* PrintToFile;
    PrinterSettingsBox* Settings;
};

// The pitch-and-family byte of a font: fixed or variable pitch, and its family.
uint8_t PitchAndFamily(const QFont& font);

}  // namespace dv
