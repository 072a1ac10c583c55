// Window positions while the program runs: each window's Top, Left, Height and Width in
// FormPositions at the slot of its help context number, and the hand-over of QuickHelp
// mode (the screen's mouse pointer) between a window and the window that opened it.
//
//   window          slot  position
//   frmNVK          0     restored and saved (settings)
//   SimOptions      2     restored and saved (settings)
//   frmPopulate     3     restored and saved (settings)
//   frmLongTermAvg  6     restored and saved (settings)
//   frmData         7     restored and saved (settings)
//   Results         8     restored and saved (settings)
//   frmPrint        9     saved only (settings)
//   frmFileDisp     10    restored and saved (settings)
//   frmAbout        11    restored and saved (settings)
//   frmLineAtt      13    restored and saved (settings)
//   frmNVKHelp      14    restored and saved (settings)
//   frmNVKPlot      18    restored and saved, for the program run only
//
// Only Top and Left go to the settings, so after a new start a window has its design size
// until it is closed once.
//
// What a slot holds: Top and Left are the place of the window's frame (its title bar's
// top-left corner), Height and Width the size inside the frame. A window restored from its
// slot and saved again gives back the same numbers, however thick the window manager's frame
// and whether or not it has framed the window yet.
#pragma once

#include <cstdint>

namespace dv {

// A window as these services see it: its help context number and its geometry in twips,
// Top and Left of its frame, Height and Width inside the frame.
class PositionedWindow {
public:
    virtual ~PositionedWindow() = default;
    virtual int HelpContextID() const = 0;
    virtual double Top() const = 0;
    virtual double Left() const = 0;
    virtual double Height() const = 0;
    virtual double Width() const = 0;
    // The frame round the inside, twips: left, top (title bar included), right, bottom.
    struct FrameWidths {
        double left = 0, top = 0, right = 0, bottom = 0;
    };
    virtual FrameWidths Frame() const { return {}; }
    virtual void SetTop(double twips) = 0;
    virtual void SetLeft(double twips) = 0;
    virtual void SetHeight(double twips) = 0;
    virtual void SetWidth(double twips) = 0;
};

// At the end of a window's load: puts the window where its slot says, kept on the screen
// (any window, stored or not, is then moved and if need be shrunk so that it lies with its
// frame inside the screen's free area, its title bar reachable),
// saves the screen's mouse pointer in savedPointer and sets it to 0, so every window opens
// with QuickHelp mode off. A slot outside 0..30 is error 9 "Subscript out of range".
void Restore_Form_Position(PositionedWindow& window, int16_t& savedPointer);

// At a window's unload: stores its geometry in its slot (whole twips) and puts back the
// pointer the window saved, so the opener's QuickHelp mode comes back.
void Save_Form_Position(PositionedWindow& window, int16_t savedPointer);

}  // namespace dv
