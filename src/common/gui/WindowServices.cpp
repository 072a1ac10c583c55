/*
 * Adapts real windows to the shared services, which work through interfaces. RichTextPane passes
 * QuickHelp calls to a rich-text box. FormGeometry exposes a Form's frame position and inside size
 * as a PositionedWindow. PaneRoom grows a window for its QuickHelp pane and gives the room back
 * later. The three-argument Save_Form_Position stores the window as it was before that growth.
 * KeepStatusClock keeps a status bar's date and time panels current with a self-restarting timer.
 */
#include "common/gui/WindowServices.h"

#include "common/GridClipboard.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/forms/Form.h"
#include "platform/forms/RichTextBox.h"
#include "platform/grid/Spread.h"
#include "platform/system/Screen.h"

#include <QLabel>
#include <QLayout>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace dv {

// Each pane call passes straight to the rich-text box, in twips where a size is given.
void RichTextPane::SetHeight(int32_t twips) { box_.SetHeightTwips(twips); }
void RichTextPane::SetWidth(int32_t twips) { box_.SetWidthTwips(twips); }
QString RichTextPane::Text() const { return box_.Text(); }
void RichTextPane::SetText(const QString& text) { box_.SetText(text); }
void RichTextPane::SetBackColor(int32_t colour) { box_.SetBackColor(colour); }
void RichTextPane::SetSelStart(int pos) { box_.SetSelStart(pos); }
void RichTextPane::SetSelLength(int length) { box_.SetSelLength(length); }
void RichTextPane::SetSelColor(int32_t colour) { box_.SetSelColor(colour); }

int FormGeometry::HelpContextID() const { return form_.HelpContextID(); }
double FormGeometry::Top() const { return form_.Top(); }
double FormGeometry::Left() const { return form_.Left(); }
// Top and Left are the frame's place, but Height and Width are the inside size; each setter keeps
// the other inside dimension as it is.
double FormGeometry::Height() const { return form_.InsideHeight(); }
double FormGeometry::Width() const { return form_.InsideWidth(); }
void FormGeometry::SetTop(double twips) { form_.SetTop(twips); }
void FormGeometry::SetLeft(double twips) { form_.SetLeft(twips); }
void FormGeometry::SetHeight(double twips) { form_.SetInsideSize(form_.InsideWidth(), twips); }
void FormGeometry::SetWidth(double twips) { form_.SetInsideSize(twips, form_.InsideHeight()); }

PositionedWindow::FrameWidths FormGeometry::Frame() const
{
    const Form::FrameWidths f = form_.Frame();
    return {f.left, f.top, f.right, f.bottom};
}

void PaneRoom::note(Form& form)
{
    // Only the first growth of a window that is not maximized is recorded, so later Grow calls
    // cannot overwrite the height to return to.
    if (heightBefore_ < 0 && !form.Maximized()) {
        heightBefore_ = form.Height();
        insideHeightBefore_ = form.InsideHeight();
    }
}

void PaneRoom::Grow(Form& form, double heightTwips)
{
    if (form.Maximized())
        return;
    note(form);
    const double areaTop = Screen::AvailableTop(), areaHeight = Screen::AvailableHeight();
    const double height = std::min(heightTwips, areaHeight);
    const double top = form.Top();
    // Example: with an area from 0 to 10000, top 7000 and height 5000, the bottom 12000 is past
    // the area, so the top becomes 5000; a height of 12000 is first cut to 10000, which puts the
    // top at 0.
    if (top + height > areaTop + areaHeight) {
        // Only the top before the first move is kept, so GiveBack puts the window back where the
        // user had it.
        if (!moved_)
            topBefore_ = top;
        moved_ = true;
        form.SetTop(std::max(areaTop, areaTop + areaHeight - height));
    }
    form.SetHeight(height);
}

void PaneRoom::ShowPane(Form& form, QWidget& pane)
{
    note(form);
    pane.show();
    if (QLayout* layout = form.Window()->layout())
        layout->activate();  // the window grows for the pane now
    // After the layout has grown the window, Grow with its own new height pulls it back inside the
    // screen's free area.
    Grow(form, form.Height());
}

void PaneRoom::HidePane(Form& form, QWidget& pane)
{
    pane.hide();
    if (QLayout* layout = form.Window()->layout())
        layout->activate();  // the window may be as small as before again
    GiveBack(form);
}

void PaneRoom::GiveBack(Form& form)
{
    // A window that never grew has nothing to give back.
    if (heightBefore_ >= 0)
        GiveBack(form, heightBefore_);
}

void PaneRoom::GiveBack(Form& form, double heightTwips)
{
    // The record is cleared even for a maximized window, so one growth can never be given back
    // twice.
    const bool moved = moved_;
    heightBefore_ = -1;
    moved_ = false;
    if (form.Maximized())
        return;
    form.SetHeight(heightTwips);
    if (moved)
        form.SetTop(topBefore_);
}

void Show_QuickHelp(RichTextBox& pane, const QString& text, int32_t height, int32_t width)
{
    RichTextPane p(pane);
    Show_QuickHelp(p, text, height, width);
}

void Restore_Form_Position(Form& form, int16_t& savedPointer)
{
    FormGeometry g(form);
    Restore_Form_Position(static_cast<PositionedWindow&>(g), savedPointer);
}

void Save_Form_Position(Form& form, int16_t savedPointer)
{
    FormGeometry g(form);
    Save_Form_Position(static_cast<PositionedWindow&>(g), savedPointer);
}

namespace {

// A form as it stands once its QuickHelp pane has given its room back.
class RoomGivenBack : public FormGeometry {
public:
    // Only Top and Height are overridden; Left, Width and the frame still come from the live form.
    RoomGivenBack(Form& form, double top, double insideHeight) : FormGeometry(form), top_(top), height_(insideHeight) {}
    double Top() const override { return top_; }
    double Height() const override { return height_; }

private:
    double top_, height_;
};

}  // namespace

void Save_Form_Position(Form& form, int16_t savedPointer, const PaneRoom& room)
{
    // Without a recorded growth, the window's current place and size are saved as they stand.
    if (room.heightBefore_ < 0) {
        Save_Form_Position(form, savedPointer);
        return;
    }
    RoomGivenBack g(form, room.moved_ ? room.topBefore_ : form.Top(), room.insideHeightBefore_);
    Save_Form_Position(static_cast<PositionedWindow&>(g), savedPointer);
}

void Grid_Clipboard(Spread& grid, int16_t operation, bool& changed, int16_t cutMode)
{
    // Passes to the template version in GridClipboard.h, made for Spread.
    Grid_Clipboard<Spread>(grid, operation, changed, cutMode);
}

}  // namespace dv

namespace dv {

QTimer* KeepStatusClock(QObject* owner, QLabel* date, QLabel* time, bool seconds)
{
    auto show = [date, time, seconds] {
        const Date now = Now();
        date->setText(ShortDate(now));
        time->setText(seconds ? TimeText(now) : Format(Variant(now), QStringLiteral("Short Time")));
    };
    // Each tick falls on the next whole second or minute, so the panel changes with the time
    // it shows; a tick that comes a little early shows the same and ticks again at the turn.
    const int period = seconds ? 1000 : 60000;
    auto* clock = new QTimer(owner);
    clock->setObjectName(QStringLiteral("StatusClock"));
    clock->setSingleShot(true);
    clock->setTimerType(Qt::PreciseTimer);
    // The single-shot timer starts again at each tick for the time left to the next turn. A fixed
    // interval would drift away from the turn of the second or minute.
    QObject::connect(clock, &QTimer::timeout, owner, [show, clock, period] {
        show();
        clock->start(MillisecondsToNext(period));
    });
    // The panels are filled at once, so they are not blank until the first tick.
    show();
    clock->start(MillisecondsToNext(period));
    return clock;
}

}  // namespace dv
