// The number formatters of the text reports and the footer of the winter report's pages.
#pragma once

#include "platform/basic/LineBuilder.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace dv {

// The value right-aligned in exactly `width` characters with `decimals` decimals (0 to 5
// decimals, widths 1 to 21). Digits beyond the last decimal are cut, not rounded (only the
// rounding to five decimals applies); digits that do not fit on the left are lost; with 0
// decimals no point is written: (2.999, 2, 8) -> "    2.99", (-0.5, 0, 4) -> "  -0".
QString Format_Fixed(float value, int16_t decimals, int16_t width);

// The value in at most six characters for the parameter tables: no leading zero, no
// trailing decimal zeros, cut rather than rounded; 0, and anything that reads as 0 once cut,
// gives "": 0.65 -> ".65", 0.123456 -> ".12345", 0.000004 -> "".
QString Format_Compact(float value);

// A run statistic in the pattern "######.##" (decimals 2) or "#####.####" (decimals 4): no
// leading zero, trailing decimal zeros dropped, the point always written (12 -> "12.").
// A statistic the run could not compute gives "".
QString Format_Statistic(const std::optional<float>& value, int decimals);

// Ends a page of the winter climate-change report: adds 1 to g::ReportPage, then an empty
// line, the line "NVK, Version ..." with "Page", the page number from column 43, today's date
// from column 70 and the time from column 83, and a line holding only the form feed.
void Page_Footer(LineBuilder& out);

}  // namespace dv
