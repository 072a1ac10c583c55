#include "setup/TimeLag.h"

#include "common/Globals.h"
#include "platform/ui/ScriptedUi.h"

#include <gtest/gtest.h>

using namespace dv;

namespace {

class TimeLag : public ::testing::Test {
protected:
    void SetUp() override { g::ResetGlobals(); }
    void TearDown() override { g::ResetGlobals(); }

    // Types a count and leaves the box, then types the fractions, leaving each.
    static TimeLagForm typed(const QString& count, const QStringList& fractions)
    {
        TimeLagForm f = TimeLag_Load();
        f.text[0] = count;
        bool refused = false;
        TimeLag_LeaveDayCount(f, refused);
        for (int i = 0; i < fractions.size(); ++i) {
            f.text[size_t(i + 1)] = fractions[i];
            TimeLag_LeaveFraction(f);
        }
        return f;
    }
};

TEST_F(TimeLag, NoCustomDistributionOpensEmptyAndAcceptStoresZeros)
{
    g::TimeLagDist = {0, 0, 0, 0, 0, 0, 0, 7};
    const TimeLagForm f = TimeLag_Load();
    EXPECT_EQ(f.text, (std::array<QString, 7>{}));
    EXPECT_EQ(f.enabled, (std::array<bool, 7>{true, false, false, false, false, false, false}));
    EXPECT_EQ(f.total, "0");
    ScriptedUi ui;
    EXPECT_TRUE(TimeLag_Accept(f));
    EXPECT_EQ(g::TimeLagDist, (std::array<float, 8>{0, 0, 0, 0, 0, 0, 0, 7}));
}

TEST_F(TimeLag, ThreeDaysAddingUpToOneAreStoredAndShownAgain)
{
    ScriptedUi ui;
    TimeLagForm f = typed("3", {"0.5", "0.3", "0.2"});
    EXPECT_EQ(f.total, "1");
    EXPECT_EQ(f.enabled, (std::array<bool, 7>{true, true, true, true, false, false, false}));
    ASSERT_TRUE(TimeLag_Accept(f));
    EXPECT_EQ(g::TimeLagDist[0], 3.0f);
    EXPECT_EQ(g::TimeLagDist[1], 0.5f);
    EXPECT_EQ(g::TimeLagDist[3], 0.2f);
    EXPECT_EQ(g::TimeLagDist[4], 0.0f);

    const TimeLagForm again = TimeLag_Load();
    EXPECT_EQ(again.text, (std::array<QString, 7>{"3", ".5", ".3", ".2", "", "", ""}));
    EXPECT_EQ(again.total, "0");
    ASSERT_TRUE(TimeLag_Accept(again));
    EXPECT_EQ(g::TimeLagDist[2], 0.3f);
}

// Leaving the count box without changing the count used to clear the fractions, and Accept then
// stored the count with zero weights: all melt vanished from the computed runoff.
TEST_F(TimeLag, RevisitingTheCountKeepsTheFractionsAndZeroWeightsAreRefused)
{
    ScriptedUi ui;
    TimeLagForm f = typed("3", {"0.5", "0.3", "0.2"});
    bool refused = false;
    EXPECT_FALSE(TimeLag_LeaveDayCount(f, refused));
    EXPECT_EQ(f.text[2], "0.3");
    EXPECT_EQ(f.total, "1");

    f.text[0] = "2";  // a changed count clears them
    EXPECT_TRUE(TimeLag_LeaveDayCount(f, refused));
    EXPECT_EQ(f.text[1], "");
    EXPECT_FALSE(f.enabled[3]);
    EXPECT_EQ(f.total, "0");
    ui.answer(mb::OK);
    g::TimeLagDist = {};
    EXPECT_FALSE(TimeLag_Accept(f));
    EXPECT_EQ(ui.prompts()[0].prompt, DistributionText);
    EXPECT_EQ(g::TimeLagDist[0], 0.0f);
}

TEST_F(TimeLag, TotalsOtherThanOneAndCountsOutOfRangeAreRefused)
{
    ScriptedUi ui;
    TimeLagForm f = typed("2", {"0.6", "0.3"});
    EXPECT_EQ(f.total, "0.9");
    ui.answer(mb::OK);
    EXPECT_FALSE(TimeLag_Accept(f));
    EXPECT_EQ(ui.prompts()[0].prompt, DistributionText);
    EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical);

    f.text[0] = "16";
    bool refused = false;
    ui.answer(mb::OK);
    EXPECT_FALSE(TimeLag_LeaveDayCount(f, refused));
    EXPECT_TRUE(refused);
    EXPECT_EQ(ui.prompts()[1].prompt, DayCountText);
    EXPECT_EQ(f.text[0], "");
    EXPECT_EQ(f.text[1], "0.6");  // fractions left as they are
}

// The key filter keeps "-" out of a fraction box, but pasting does not pass through it: a
// negative weight that the others make up for must not reach the model either.
TEST_F(TimeLag, NegativeFractionsAreRefusedEvenWhenTheSumIsOne)
{
    ScriptedUi ui;
    TimeLagForm f = typed("2", {"1.5", "-0.5"});
    EXPECT_EQ(f.total, "1");
    ui.answer(mb::OK);
    g::TimeLagDist = {};
    EXPECT_FALSE(TimeLag_Accept(f));
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, DistributionText);
    EXPECT_EQ(g::TimeLagDist[0], 0.0f);
}

TEST_F(TimeLag, KeyFilter)
{
    struct Case {
        int box;
        char key;
        bool allowed;
    };
    for (const Case c : {Case{0, '1', true}, Case{0, '6', true}, Case{0, '0', false}, Case{0, '7', false},
                         Case{0, '.', false}, Case{1, '0', true}, Case{1, '.', true}, Case{1, ',', false},
                         Case{1, '-', false}, Case{6, 'e', false}})
        EXPECT_EQ(TimeLag_KeyAllowed(c.box, QLatin1Char(c.key)), c.allowed) << c.box << c.key;
}

}  // namespace
