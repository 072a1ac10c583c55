// The shared window services on real windows: the QuickHelp pane is a rich-text box, a
// positioned window is a Form, the grid clipboard works on the spreadsheet grid.
#pragma once

#include "common/FormPosition.h"
#include "common/QuickHelp.h"

#include <cstdint>

class QWidget;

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

// The room a window's QuickHelp pane takes when the window grows to show it. Grow gives the
// window the outer height it needs (twips), but never past the screen's free area: it moves up
// as far as its frame must to end inside the area, and is no taller than the area. A maximized
// window keeps its size (the pane takes its room inside it). GiveBack puts back the height it had
// before Grow, or the one given, and the top it had when Grow had to move it. ShowPane and
// HidePane do it for a window whose layout makes the room for the pane.
class PaneRoom {
public:
    void Grow(Form& form, double heightTwips);
    void ShowPane(Form& form, QWidget& pane);
    void HidePane(Form& form, QWidget& pane);
    void GiveBack(Form& form);
    void GiveBack(Form& form, double heightTwips);

private:
    friend void Save_Form_Position(Form& form, int16_t savedPointer, const PaneRoom& room);
    void note(Form& form);
    double heightBefore_ = -1;  // none while the window has not grown
    double insideHeightBefore_ = 0;
    bool moved_ = false;
    double topBefore_ = 0;
};

void Show_QuickHelp(RichTextBox& pane, const QString& text, int32_t height, int32_t width);
void Restore_Form_Position(Form& form, int16_t& savedPointer);
void Save_Form_Position(Form& form, int16_t savedPointer);
// Save_Form_Position for a window with a QuickHelp pane that grows it: while the pane holds its
// room, what is stored is the window without it, the top it had before the pane moved it up and
// the height it had before it grew, so the window opens where the user left it however it ends
// (its close box, the end of the program, the end of the session with QuickHelp on). The window
// itself is not moved.
void Save_Form_Position(Form& form, int16_t savedPointer, const PaneRoom& room);
void Grid_Clipboard(Spread& grid, int16_t operation, bool& changed, int16_t cutMode);

}  // namespace dv

class QLabel;
class QObject;
class QTimer;

namespace dv {

// The date and time panels of a window's status bar, kept current while the window is open:
// shown at once and again at every turn of what it shows. `seconds` shows the time with its
// seconds ("h:mm:ss AM/PM", a tick at each whole second); without, the short time of the main
// window (a tick at each whole minute). The timer ("StatusClock", single-shot, started again for
// the next turn at each tick) belongs to `owner` and stops with it.
QTimer* KeepStatusClock(QObject* owner, QLabel* date, QLabel* time, bool seconds);

}  // namespace dv
