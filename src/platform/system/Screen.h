// The screen as the program sees it: its size in twips, twips per pixel, and the one
// application-wide mouse pointer (0 default, 11 hourglass, 14 arrow with question mark).
// QuickHelp mode is pointer 14 and nothing else; long work shows 11 and its reset to 0 also
// ends QuickHelp mode.
//
// Plain state with no widgets, so the model and its tests can read and set it. The windows
// layer installs a listener that turns the pointer into Qt's override cursor and sets the
// size from the real screen; tests inject a size instead. Header-only, so the windows layer
// shares the same state without linking this library.
#pragma once

#include <functional>
#include <utility>

namespace dv {

namespace mp {
constexpr int Default = 0;
constexpr int Hourglass = 11;
constexpr int ArrowQuestion = 14;  // QuickHelp mode
}  // namespace mp

class Screen {
public:
    static int MousePointer() { return state().pointer; }
    static void SetMousePointer(int pointer)
    {
        state().pointer = pointer;
        if (state().listener)
            state().listener(pointer);
    }
    static bool QuickHelpOn() { return state().pointer == mp::ArrowQuestion; }
    // Called with the new pointer after every SetMousePointer (one listener; null removes).
    static void SetPointerListener(std::function<void(int)> listener)
    {
        state().listener = std::move(listener);
    }

    // Size of the whole screen, twips.
    static double Width() { return state().width; }
    static double Height() { return state().height; }
    static void SetSize(double widthTwips, double heightTwips)
    {
        state().width = widthTwips;
        state().height = heightTwips;
    }
    // The part of the screen that windows may take (without panels and docks), twips; the
    // whole screen until one is set.
    static double AvailableLeft() { return state().availW > 0 ? state().availL : 0; }
    static double AvailableTop() { return state().availW > 0 ? state().availT : 0; }
    static double AvailableWidth() { return state().availW > 0 ? state().availW : Width(); }
    static double AvailableHeight() { return state().availW > 0 ? state().availH : Height(); }
    static void SetAvailableArea(double left, double top, double width, double height)
    {
        state().availL = left;
        state().availT = top;
        state().availW = width;
        state().availH = height;
    }
    // 1440 twips an inch: 15 twips a pixel at 96 dots an inch.
    static double TwipsPerPixelX() { return state().tppX; }
    static double TwipsPerPixelY() { return state().tppY; }
    static void SetTwipsPerPixel(double x, double y)
    {
        state().tppX = x;
        state().tppY = y;
    }

    // Back to the start values: 1024 x 768 pixels at 15 twips a pixel, pointer 0, no listener.
    static void Reset() { state() = State{}; }

private:
    struct State {
        int pointer = mp::Default;
        std::function<void(int)> listener;
        double width = 1024 * 15.0;
        double height = 768 * 15.0;
        double tppX = 15.0;
        double tppY = 15.0;
        double availL = 0, availT = 0, availW = 0, availH = 0;  // width 0: the whole screen
    };
    static State& state()
    {
        static State s;
        return s;
    }
};

}  // namespace dv
