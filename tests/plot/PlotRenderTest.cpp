// Every plot type of a fixture run drawn headless into an image of the plot window's size
// and written as a PNG into the build folder (plots/), for a person to look at.
#include "plot/PlotFixture.h"

#include <QDir>

namespace dv::test {
namespace {

TEST_F(PlotTest, EveryTypeDrawsAndIsWrittenAsPng)
{
    MakeRun();
    // Parameters that vary by zone and through the season, so that their plots show lines.
    db::Database::Open(g::WorkDB).Execute(QStringLiteral(
        "UPDATE Sim1 SET Tcrit = 0.25 * Zone + (CAST(Date AS INTEGER) % 61) / 60.0, "
        "LapseRate = 0.55 + 0.05 * Zone + (CAST(Date AS INTEGER) % 90) / 900.0"));
    QDir().mkpath(QStringLiteral("plots"));
    struct Case {
        int type;
        int zone;  // 0: all zones
    };
    const Case cases[] = {{1, 1}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 1}, {7, 0}, {8, 1},
                          {9, 0}, {10, 1}, {11, 1}, {12, 0}, {13, 0}, {14, 1}, {15, 1}, {16, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Draw(c.type, c.zone == 0 ? AllZones() : c.zone);
        EXPECT_TRUE(ui.prompts().empty()) << qPrintable(ui.prompts().empty() ? QString() : ui.prompts().back().prompt);
        plot::Draw_Legend_Box(*surface);
        if (surface->stats.visible)
            plot::Draw_Stats_Box(*surface);
        EXPECT_TRUE(surface->picture.Image().save(QStringLiteral("plots/type%1.png").arg(c.type, 2, 10, QLatin1Char('0'))));
    }
}

}  // namespace
}  // namespace dv::test
