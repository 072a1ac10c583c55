// A top-level window's place and frame as the X server and the window manager have them. Qt
// keeps the place a window manager last reported, which may be out of date: icewm, for one,
// changes the frame of a modal window after it has told its place, and says nothing more.
#pragma once

#include <QMargins>
#include <QPoint>

class QWidget;

namespace dv::x11 {

// The screen position of the window's inside, asked of the X server; false where the window
// is not made yet or the program does not run on X.
bool InsidePlace(const QWidget* window, QPoint& place);

// The frame the window manager has put round the window (_NET_FRAME_EXTENTS: left, top with
// the title bar, right, bottom); false until it has framed it, or off X.
bool FrameOf(const QWidget* window, QMargins& frame);

// Whether the program runs on X.
bool OnX();

}  // namespace dv::x11
