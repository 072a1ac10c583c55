// Report 8 copies the winter report as the climate-change run writes it: in the Western code
// page, with its middle dots and the change sign.
#include "ReportBasin.h"
#include "reports/ReportWriter.h"

#include <QFile>

namespace dv {
namespace {

using test::ReportBasin;
using test::ReportBasinPlan;

TEST(WinterReportCopy, ReadsTheWesternCodePage)
{
    ReportBasinPlan plan;
    plan.first = DateSerial(2003, 10, 1);
    plan.days = 30;
    ReportBasin basin(plan);
    ASSERT_TRUE(basin.run());
    QFile winter(g::AppPath + QStringLiteral("/NVK_DfGN.out"));
    ASSERT_TRUE(winter.open(QIODevice::WriteOnly));
    winter.write("     Sum M\xB7S     =  3 \r\nWinter Change (\x1EHW), Zone 1  = -3.\r\n\f\r\n");
    winter.close();
    const QString text = basin.write({8});
    EXPECT_TRUE(text.contains(QStringLiteral("     Sum M\u00B7S     =  3 \r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Winter Change (\x1EHW), Zone 1  = -3.\r\n")));
}

}  // namespace
}  // namespace dv
