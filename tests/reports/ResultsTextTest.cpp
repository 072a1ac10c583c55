// The run-statistics window's caption, row captions and value texts.
#include "reports/ResultsText.h"

#include <gtest/gtest.h>

namespace dv {
namespace {

// Each case pairs a run's title, kind, update interval and no-snow flag with the exact caption
// expected.
TEST(ResultsText, CaptionNamesTheRunItsForecastIntervalAndNoSnowMode)
{
    struct Case {
        const char* title;
        // Kinds 0 and 1 expect the "updating every N days" clause; kinds 2 and 3 expect none, with
        // interval 0.
        int kind, interval;
        // When set, the caption ends in two spaces and "{no snow}".
        bool noSnow;
        const char* caption;
    } cases[] = {
        {"Melt Season Forecast", 0, 3, false, "Statistics, Melt Season Forecast (updating every 3 days)"},
        {"Year round Forecast", 1, 9, true, "Statistics, Year round Forecast (updating every 9 days)  {no snow}"},
        {"Melt Season Simulation", 2, 0, false, "Statistics, Melt Season Simulation"},
        {"Year round Simulation", 3, 0, true, "Statistics, Year round Simulation  {no snow}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(results::Caption(c.title, c.kind, c.interval, c.noSnow), c.caption);
}

TEST(ResultsText, RowCaptionsCarryTheUnitSystemsSuffix)
{
    // The second argument picks the unit: 0 gives metres, while 1 and -1 give feet.
    EXPECT_EQ(results::RowCaption(1, 0), "Measured Runoff Volume (10^6 m\u00B3)");
    EXPECT_EQ(results::RowCaption(1, 1), "Measured Runoff Volume (10^6 f\u00B3)");
    EXPECT_EQ(results::RowCaption(2, 0), "Average Measured Runoff (m\u00B3/s): ");
    EXPECT_EQ(results::RowCaption(4, 1), "Computed Runoff Volume (10^6 f\u00B3)");
    // Row 5's caption has two spaces before its unit.
    EXPECT_EQ(results::RowCaption(5, 1), "Average Computed Runoff  (f\u00B3/s): ");
    EXPECT_EQ(results::RowCaption(5, -1), "Average Computed Runoff  (f\u00B3/s): ");  // not metric
    EXPECT_EQ(results::RowCaption(7, 1), "Volume Difference (%): ");
    EXPECT_EQ(results::RowCaption(8, 0), "Coefficient of Determination (R\u00B2):");
    // Rows 3 and 6 have no caption and yield an empty string.
    EXPECT_EQ(results::RowCaption(3, 0), "");
    EXPECT_EQ(results::RowCaption(6, 1), "");
}

TEST(ResultsText, ValuesAreShownWithFixedDecimals)
{
    // Rows 1 and 2 show three decimals, row 7 two and row 8 four, so "103.68" is padded to
    // "103.680".
    EXPECT_EQ(results::ValueText(1, "103.68"), "103.680");
    EXPECT_EQ(results::ValueText(2, "40.33333"), "40.333");
    EXPECT_EQ(results::ValueText(7, "-1.23456"), "-1.23");
    EXPECT_EQ(results::ValueText(8, "0.912345"), "0.9123");
    // An empty or non-numeric text comes back unchanged.
    EXPECT_EQ(results::ValueText(8, ""), "");  // not computed
    EXPECT_EQ(results::ValueText(5, "n/a"), "n/a");
}

}  // namespace
}  // namespace dv
