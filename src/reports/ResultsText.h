// The texts of the run-statistics window (Results): its caption, the captions of its grid's
// rows with the unit system's suffixes, and the values as the grid shows them.
#pragma once

#include <QString>

namespace dv::results {

inline const QString ColumnHeader1 = QStringLiteral("Statistics");
inline const QString ColumnHeader2 = QStringLiteral("Run Results");
inline const QString DesignCaption = QStringLiteral("Statistics, ");

// "Statistics, " and the run's title; a forecast (kind below 2) adds its updating interval,
// no-snow mode adds "  {no snow}".
QString Caption(const QString& runTitle, int runKind, int forecastInterval, bool noSnow);

// Row r's caption (rows 1 to 8; rows 3 and 6 are empty) for unit system 0 (metric) or any
// other (English).
QString RowCaption(int row, int unitSystem);

// A value of column 2 as shown: volumes and averages with three decimals, the volume
// difference with two, R squared with four; an empty cell (a statistic the run could not
// compute) stays empty, and a text that is not a number is shown as it is.
QString ValueText(int row, const QString& value);

}  // namespace dv::results
