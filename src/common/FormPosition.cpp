#include "common/FormPosition.h"

#include "common/Globals.h"
#include "platform/basic/Variant.h"
#include "platform/system/Screen.h"

#include <algorithm>
#include <cmath>

namespace dv {
namespace {

int slotOf(const PositionedWindow& window)
{
    const int slot = window.HelpContextID();
    if (slot < 0 || slot >= static_cast<int>(g::FormPositions.size()))
        throw VbError(err::SubscriptRange, QStringLiteral("Subscript out of range"));
    return slot;
}

// Whole twips, halves to even.
int32_t wholeTwips(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// The window with its frame inside the screen's free area: no larger than it, and moved in
// where it pokes out (a title bar above the top edge first of all).
void keepOnScreen(PositionedWindow& window)
{
    const PositionedWindow::FrameWidths f = window.Frame();
    const double areaL = Screen::AvailableLeft();
    const double areaT = Screen::AvailableTop();
    const double areaW = Screen::AvailableWidth();
    const double areaH = Screen::AvailableHeight();
    const double maxW = areaW - f.left - f.right;
    const double maxH = areaH - f.top - f.bottom;
    if (maxW > 0 && window.Width() > maxW)
        window.SetWidth(maxW);
    if (maxH > 0 && window.Height() > maxH)
        window.SetHeight(maxH);
    const double outerW = window.Width() + f.left + f.right;
    const double outerH = window.Height() + f.top + f.bottom;
    const double left = std::max(areaL, std::min(window.Left(), areaL + areaW - outerW));
    const double top = std::max(areaT, std::min(window.Top(), areaT + areaH - outerH));
    if (left != window.Left())
        window.SetLeft(left);
    if (top != window.Top())
        window.SetTop(top);
}

}  // namespace

void Restore_Form_Position(PositionedWindow& window, int16_t& savedPointer)
{
    const int slot = slotOf(window);
    auto& pos = g::FormPositions[slot];
    if (pos[0] != 0) {
        double top = pos[0];
        double left = pos[1];
        if (pos[2] == 0) {
            // First restore after a new start: the design size becomes the stored size.
            pos[2] = wholeTwips(window.Height());
            pos[3] = wholeTwips(window.Width());
        }
        // Keep the window on the screen: not above its top edge, not more than 9/10 of the
        // way down, its left edge at least 500 twips inside the right edge.
        const double screenW = Screen::Width();
        const double screenH = Screen::Height();
        if (top < 30)
            top = 30;
        else if (static_cast<float>(0.9 * screenH) < top)
            top = screenH / 2;
        if (screenW - 500 <= left)
            left = screenW / 2;
        if (left < 30)
            left = 30;
        window.SetHeight(pos[2]);
        window.SetWidth(pos[3]);
        window.SetTop(top);
        window.SetLeft(left);
    }
    keepOnScreen(window);
    savedPointer = static_cast<int16_t>(Screen::MousePointer());
    Screen::SetMousePointer(mp::Default);
}

void Save_Form_Position(PositionedWindow& window, int16_t savedPointer)
{
    const int slot = slotOf(window);
    auto& pos = g::FormPositions[slot];
    pos[0] = wholeTwips(window.Top());
    pos[1] = wholeTwips(window.Left());
    pos[2] = wholeTwips(window.Height());
    pos[3] = wholeTwips(window.Width());
    Screen::SetMousePointer(savedPointer);
}

}  // namespace dv
