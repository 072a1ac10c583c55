// Every report of two small basins against its golden file: a metric basin of two zones
// with temperatures by zone (maxima and minima) over a period across the year end, and an
// English basin of fourteen zones with basin-wide average temperatures. The clock is pinned.
// DRAVIK_UPDATE_GOLDEN=1 rewrites the files from the current output.
#include "ReportBasin.h"

#include <QFile>

using namespace dv;
using namespace dv::test;

namespace {

QString goldenPath(const QString& name)
{
    return QStringLiteral(DRAVIK_SOURCE_DIR "/tests/reports/golden/") + name;
}

void expectGolden(const QString& name, const QString& text)
{
    const QString path = goldenPath(name);
    if (qEnvironmentVariableIntValue("DRAVIK_UPDATE_GOLDEN") == 1) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return;
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString expected = QString::fromUtf8(f.readAll());
    if (expected == text)
        return;
    const QStringList a = expected.split(QStringLiteral("\r\n")), b = text.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString x = i < a.size() ? a[i] : QStringLiteral("<none>");
        const QString y = i < b.size() ? b[i] : QStringLiteral("<none>");
        if (x != y) {
            ADD_FAILURE() << name.toStdString() << " line " << i + 1 << "\nexpected: |" << x.toStdString()
                          << "|\nactual:   |" << y.toStdString() << "|";
            return;
        }
    }
}

ReportBasinPlan metricPlan()
{
    ReportBasinPlan s;
    s.zones = 2;
    s.first = DateSerial(2003, 10, 1);
    s.days = 244;  // to 31 May 2004: October to March on a first page, April and May on a second
    s.maxMin = true;
    s.tempByZone = true;
    s.varyParameters = true;
    s.runNumber = QStringLiteral("7");
    s.comments = QStringLiteral("Two zones, temperatures by zone. The comment runs long enough to need a "
                                "second line in the input summary, broken between words.");
    return s;
}

ReportBasinPlan englishPlan()
{
    ReportBasinPlan s;
    s.zones = 14;
    s.first = DateSerial(2004, 4, 1);
    s.days = 61;
    s.english = true;
    s.runNumber = QStringLiteral("3");
    return s;
}

}  // namespace

TEST(ReportGolden, MetricBasinEveryReport)
{
    ReportBasin basin(metricPlan());
    ASSERT_TRUE(basin.run());
    // The winter report of a climate-change run, copied as it stands.
    QFile winter(g::AppPath + QStringLiteral("/NVK_DfGN.out"));
    ASSERT_TRUE(winter.open(QIODevice::WriteOnly));
    winter.write("Winter deficit / gain\r\n\r\nZone A   12.5\r\n\r\nNVK, Version 1.00.10                Page   1 \r\n\f\r\n");
    winter.close();
    for (int n = 0; n <= 8; ++n)
        expectGolden(QStringLiteral("metric_report%1.txt").arg(n), basin.write({n}));
    EXPECT_TRUE(basin.ui.prompts().empty());
}

TEST(ReportGolden, EnglishBasinOfFourteenZonesEveryReport)
{
    ReportBasin basin(englishPlan());
    ASSERT_TRUE(basin.run());
    for (int n = 0; n <= 7; ++n)
        expectGolden(QStringLiteral("english_report%1.txt").arg(n), basin.write({n}));
}
