#include "ServicesFixture.h"

#include "common/FormPosition.h"
#include "platform/basic/Variant.h"

#include <array>

namespace dv::test {
namespace {

// A window at its design place and size.
class FakeWindow : public PositionedWindow {
public:
    explicit FakeWindow(int slot) : slot_(slot) {}
    int HelpContextID() const override { return slot_; }
    double Top() const override { return top; }
    double Left() const override { return left; }
    double Height() const override { return height; }
    double Width() const override { return width; }
    void SetTop(double t) override { top = t; }
    void SetLeft(double t) override { left = t; }
    void SetHeight(double t) override { height = t; }
    void SetWidth(double t) override { width = t; }
    FrameWidths Frame() const override { return frame; }
    double top = 1000, left = 2000, height = 4000.4, width = 6000.6;
    FrameWidths frame;

private:
    int slot_;
};

class FormPositionTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        Screen::SetSize(W, H);
    }
    // Screen 1024 x 768 pixels at 15 twips: 0.9 H = 10368 exactly.
    static constexpr double W = 15360;
    static constexpr double H = 11520;
};

TEST_F(FormPositionTest, RestoreKeepsTheWindowOnTheScreen)
{
    // A small window (300 x 400 twips), so that only the rules for the stored place act.
    struct Case {
        const char* name;
        int32_t top, left;
        double wantTop, wantLeft;
    };
    const Case cases[] = {
        {"inside", 500, 700, 500, 700},
        {"top above 30", 20, 700, 30, 700},
        {"left beyond the left edge", 500, -100, 500, 30},
        {"left 500 twips inside the right edge moves to mid-screen", 500, 14860, 500, W / 2},
        {"left one twip further in stays", 500, 14859, 500, 14859},
        {"top at 9/10 of the screen stays", 10368, 700, 10368, 700},
        {"top one twip lower moves to mid-screen", 10369, 700, H / 2, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g::FormPositions[8] = {c.top, c.left, 300, 400};
        FakeWindow w(8);
        int16_t saved = -1;
        Restore_Form_Position(w, saved);
        EXPECT_EQ(w.top, c.wantTop);
        EXPECT_EQ(w.left, c.wantLeft);
        EXPECT_EQ(w.height, 300);
        EXPECT_EQ(w.width, 400);
        // The slot itself keeps what was stored.
        EXPECT_EQ(g::FormPositions[8][0], c.top);
    }
}

// A window restored lies with its frame inside the screen's free area: its title bar below
// a panel at the top, its frame inside the right and bottom edges, and no larger than the
// area; stored or not.
TEST_F(FormPositionTest, RestoreBringsTheWholeFramedWindowIntoTheFreeArea)
{
    // 1366 x 768 pixels, a 30-pixel panel along the top; a 20-pixel title bar, 1-pixel sides
    // and a 5-pixel bottom edge.
    Screen::SetSize(1366 * 15.0, 768 * 15.0);
    Screen::SetAvailableArea(0, 30 * 15.0, 1366 * 15.0, 738 * 15.0);
    const PositionedWindow::FrameWidths frame{15, 300, 15, 75};
    struct Case {
        const char* name;
        std::array<int32_t, 4> stored;  // top, left, height, width
        double wantTop, wantLeft, wantHeight, wantWidth;
    };
    const Case cases[] = {
        {"inside stays", {1500, 3000, 6000, 9000}, 1500, 3000, 6000, 9000},
        {"title bar under the panel comes below it", {300, 3000, 6000, 9000}, 450, 3000, 6000, 9000},
        {"saved above the screen", {-270, 4845, 9075, 10425}, 450, 4845, 9075, 10425},
        {"far right comes back to mid-screen", {1500, 5000 * 15, 6000, 9000}, 1500, 20490 / 2.0, 6000, 9000},
        {"bottom edge below the screen moves up", {9000, 3000, 6000, 9000}, 11520 - 6000 - 375, 3000, 6000, 9000},
        {"taller than the area shrinks to it", {1500, 3000, 12000, 9000}, 450, 3000, 11070 - 375, 9000},
        {"wider than the screen shrinks to it", {1500, 3000, 6000, 25000}, 1500, 0, 6000, 20490 - 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g::FormPositions[7] = c.stored;
        FakeWindow w(7);
        w.frame = frame;
        int16_t saved = 0;
        Restore_Form_Position(w, saved);
        EXPECT_EQ(w.top, c.wantTop);
        EXPECT_EQ(w.left, c.wantLeft);
        EXPECT_EQ(w.height, c.wantHeight);
        EXPECT_EQ(w.width, c.wantWidth);
    }

    // A window with no stored place that would not fit is brought in as well.
    g::FormPositions[13] = {0, 0, 0, 0};
    FakeWindow big(13);
    big.frame = frame;
    big.top = 300;
    big.height = 11400;
    int16_t saved = 0;
    Restore_Form_Position(big, saved);
    EXPECT_EQ(big.top, 450);
    EXPECT_EQ(big.height, 11070 - 375);
    EXPECT_EQ(g::FormPositions[13][0], 0);  // still nothing stored
}

// What a window saves is what it opens at: ten closings and openings change nothing.
TEST_F(FormPositionTest, SaveAndRestoreRoundTrip)
{
    Screen::SetSize(1366 * 15.0, 768 * 15.0);
    g::FormPositions[0] = {510, 4875, 0, 0};  // as read from the settings
    FakeWindow w(0);
    w.frame = {15, 300, 15, 75};
    w.height = 8700;
    w.width = 10425;
    for (int i = 0; i < 10; ++i) {
        int16_t saved = 0;
        Restore_Form_Position(w, saved);
        Save_Form_Position(w, saved);
        EXPECT_EQ(g::FormPositions[0], (std::array<int32_t, 4>{510, 4875, 8700, 10425})) << i;
    }
}

TEST_F(FormPositionTest, FirstRestoreAfterANewStartRecordsTheDesignSize)
{
    g::FormPositions[2] = {600, 800, 0, 0};  // as read from the settings: no size
    FakeWindow w(2);
    int16_t saved = 0;
    Restore_Form_Position(w, saved);
    EXPECT_EQ(g::FormPositions[2][2], 4000);  // 4000.4 rounded
    EXPECT_EQ(g::FormPositions[2][3], 6001);  // 6000.6 rounded
    EXPECT_EQ(w.top, 600);
    EXPECT_EQ(w.height, 4000);
}

TEST_F(FormPositionTest, NoStoredPositionLeavesTheDesignPlace)
{
    FakeWindow w(13);
    Screen::SetMousePointer(mp::ArrowQuestion);
    int16_t saved = 0;
    Restore_Form_Position(w, saved);
    EXPECT_EQ(w.top, 1000);
    EXPECT_EQ(w.left, 2000);
    EXPECT_EQ(w.height, 4000.4);
    // The pointer is still saved and QuickHelp mode is off in the new window.
    EXPECT_EQ(saved, mp::ArrowQuestion);
    EXPECT_EQ(Screen::MousePointer(), mp::Default);
}

TEST_F(FormPositionTest, QuickHelpModeIsHandedBackWhenAWindowCloses)
{
    // The opener is in QuickHelp mode; the window opens with it off and turns on its own;
    // a window it opens in turn closes and gives back "on"; closing the first gives back
    // the opener's "on" too.
    Screen::SetMousePointer(mp::ArrowQuestion);
    FakeWindow first(7), second(6);
    int16_t savedFirst = 0, savedSecond = 0;
    Restore_Form_Position(first, savedFirst);
    EXPECT_EQ(Screen::MousePointer(), mp::Default);
    Restore_Form_Position(second, savedSecond);
    EXPECT_EQ(savedSecond, mp::Default);
    Screen::SetMousePointer(mp::ArrowQuestion);  // QuickHelp on in the second window
    Save_Form_Position(second, savedSecond);
    EXPECT_EQ(Screen::MousePointer(), mp::Default);  // back to the first window's off
    Save_Form_Position(first, savedFirst);
    EXPECT_TRUE(Screen::QuickHelpOn());

    // Saving rounds to whole twips, halves to even.
    EXPECT_EQ(g::FormPositions[7][0], 1000);
    EXPECT_EQ(g::FormPositions[7][2], 4000);
    EXPECT_EQ(g::FormPositions[7][3], 6001);
    first.top = 1000.5;
    Save_Form_Position(first, savedFirst);
    EXPECT_EQ(g::FormPositions[7][0], 1000);
}

TEST_F(FormPositionTest, SlotOutsideTheTableIsSubscriptOutOfRange)
{
    FakeWindow w(31);
    int16_t saved = 0;
    try {
        Restore_Form_Position(w, saved);
        FAIL() << "no error";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), 9);
    }
    EXPECT_THROW(Save_Form_Position(w, saved), VbError);
}

}  // namespace
}  // namespace dv::test
