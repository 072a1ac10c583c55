// The shared window services on real windows: the QuickHelp pane is a rich-text box, a
// positioned window is a Form, the grid clipboard works on the spreadsheet grid.
#pragma once

#include "common/FormPosition.h"
#include "common/QuickHelp.h"

#include <cstdint>

namespace dv {

class Form;
class RichTextBox;
class Spread;

// A rich-text box as a QuickHelp pane.
class RichTextPane : public QuickHelpPane {
public:
    explicit RichTextPane(RichTextBox& box) : box_(box) {}
    void SetHeight(int32_t twips) override;
    void SetWidth(int32_t twips) override;
    QString Text() const override;
    void SetText(const QString& text) override;
    void SetBackColor(int32_t colour) override;
    void SetSelStart(int pos) override;
    void SetSelLength(int length) override;
    void SetSelColor(int32_t colour) override;

private:
    RichTextBox& box_;
};

// A form as a positioned window: the place of its frame and the size inside it.
class FormGeometry : public PositionedWindow {
public:
    explicit FormGeometry(Form& form) : form_(form) {}
    int HelpContextID() const override;
    double Top() const override;
    double Left() const override;
    double Height() const override;
    double Width() const override;
    void SetTop(double twips) override;
    void SetLeft(double twips) override;
    void SetHeight(double twips) override;
    void SetWidth(double twips) override;
    FrameWidths Frame() const override;

private:
    Form& form_;
};

void Show_QuickHelp(RichTextBox& pane, const QString& text, int32_t height, int32_t width);
void Restore_Form_Position(Form& form, int16_t& savedPointer);
void Save_Form_Position(Form& form, int16_t savedPointer);
void Grid_Clipboard(Spread& grid, int16_t operation, bool& changed, int16_t cutMode);

}  // namespace dv
