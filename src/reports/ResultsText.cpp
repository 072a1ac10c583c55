/*
 * Builds the texts of the run-statistics window: Caption joins the design caption with the run
 * title and optional forecast and no-snow suffixes, RowCaption picks each statistic row's label
 * with a metric or English unit suffix, and ValueText reformats a parsed number according to its
 * row. The functions share no state and can be called in any order.
 */
#include "reports/ResultsText.h"

#include "platform/basic/Convert.h"
#include "platform/basic/Format.h"

namespace dv::results {

QString Caption(const QString& runTitle, int runKind, int forecastInterval, bool noSnow)
{
    QString caption = DesignCaption + runTitle;
    // Kinds 0 and 1 are forecasts; for example, kind 1 with interval 7 adds " (updating every 7
    // days)".
    if (runKind < 2)
        caption += QStringLiteral(" (updating every ") + QString::number(forecastInterval) +
                   QStringLiteral(" days)");
    if (noSnow)
        caption += QStringLiteral("  {no snow}");
    return caption;
}

QString RowCaption(int row, int unitSystem)
{
    const bool metric = unitSystem == 0;
    switch (row) {
    case 1:
        return QStringLiteral("Measured Runoff Volume") +
               (metric ? QStringLiteral(" (10^6 m\u00B3)") : QStringLiteral(" (10^6 f\u00B3)"));
    case 2:
        return QStringLiteral("Average Measured Runoff") +
               (metric ? QStringLiteral(" (m\u00B3/s): ") : QStringLiteral(" (f\u00B3/s): "));
    case 4:
        return QStringLiteral("Computed Runoff Volume") +
               (metric ? QStringLiteral(" (10^6 m\u00B3)") : QStringLiteral(" (10^6 f\u00B3)"));
    case 5:
        return QStringLiteral("Average Computed Runoff ") +
               (metric ? QStringLiteral(" (m\u00B3/s): ") : QStringLiteral(" (f\u00B3/s): "));
    case 7:
        return QStringLiteral("Volume Difference (%): ");
    case 8:
        return QStringLiteral("Coefficient of Determination (R\u00B2):");
    default:
        return QString();
    }
}

QString ValueText(int row, const QString& value)
{
    double v = 0;
    // Blank or unparsable text comes back unchanged, so an uncomputed statistic stays blank.
    if (value.trimmed().isEmpty() || !ParseNumber(value.trimmed(), v))
        return value;
    // Row 7 gets two decimals, row 8 four, and every other row three; for example, 0.912345 in row
    // 8 is shown as 0.9123.
    const QString format = row == 7 ? QStringLiteral("0.00") : row == 8 ? QStringLiteral("0.0000")
                                                                       : QStringLiteral("0.000");
    return Format(Variant(v), format);
}

}  // namespace dv::results
