// A top-level window's place and frame as the X server and the window manager have them. Qt
// keeps the place a window manager last reported, which may be out of date: icewm, for one,
// changes the frame of a modal window after it has told its place, and says nothing more.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>

class QWidget;

namespace dv::x11 {

// The screen position of the window's inside, asked of the X server; false where the window
// is not made yet or the program does not run on X.
bool InsidePlace(const QWidget* window, QPoint& place);

// The size of the window's inside as the X server has it now; false where the window is not
// made yet or the program does not run on X. A window manager may give a window another size
// than the one asked, and Qt need not hear of it.
bool InsideSize(const QWidget* window, QSize& size);
// Asks for the inside at that place on the screen and of that size, whole, whatever Qt takes
// the window to have: Qt sends nothing for a place or size it thinks the window has already, and
// its request for one carries the other as it last heard of it, which may be a report of the
// window manager's still on its way to the window.
void AskInside(const QWidget* window, QRect inside);

// The frame the window manager has put round the window (_NET_FRAME_EXTENTS: left, top with
// the title bar, right, bottom); false until it has framed it, or off X.
bool FrameOf(const QWidget* window, QMargins& frame);

// Whether the program runs on X.
bool OnX();

// Sends the requests the program has made of the X server and not yet sent (a pointer, a window
// hidden or painted), so the screen shows them also where long work follows before the program
// is back in its event loop. Nothing off X.
void Flush();

// Whether a window manager runs on the screen (one that announces itself, _NET_SUPPORTING_WM_CHECK);
// false off X.
bool WindowManagerRunning();

// Whether the window manager has the window maximized (either way) or minimized, as its
// _NET_WM_STATE says now; false off X.
bool MaximizedOrHidden(const QWidget* window);
// Whether it has the window maximized (either way) as its _NET_WM_STATE says now.
bool Maximized(const QWidget* window);

// A mark in the program's stream of requests to the X server, taken just before a request the
// window manager is to carry out (a move, a resize): what the server reports about the window
// after that request carries a later mark. 0 off X.
uint32_t RequestMark();

// Whether the window has been moved or resized (ConfigureNotify, real or sent by the window
// manager) by a report the server made after the mark: the window manager has answered the
// requests sent after it.
bool ConfiguredSince(const QWidget* window, uint32_t mark);

// The event type posted to a window once the X server reports it moved or resized
// (ConfigureNotify) or the window manager has set or changed its frame (_NET_FRAME_EXTENTS) or
// its state (_NET_WM_STATE);
// from the time the program watches (WatchFrames). Qt tells a move or resize only where its
// own idea of the place changes, which a window manager's answer need not do.
int FrameChangedEvent();
void WatchFrames();

}  // namespace dv::x11
