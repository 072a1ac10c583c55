// The number formatters of the text reports and the footer of the winter report's pages.
#pragma once

#include "platform/basic/LineBuilder.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace dv {

// The value with `decimals` decimals (0 to 5) and no blanks: the pattern "####0.00000" of the
// value, then the decimals beyond the wanted ones cut, not rounded (only the rounding to five
// decimals applies); with 0 decimals no point is written: (2.999, 2) -> "2.99",
// (-0.5, 0) -> "-0", (-208.88, 3) -> "-208.880".
QString Fixed_Text(float value, int16_t decimals);

// That text right-aligned in exactly `width` characters (widths 1 to 21); a number wider
// than its field shows as a row of "*" of the field's width, never as a part of its digits.
// Table lines use FixedRow, where such a number may take the blanks before its field.
QString Format_Fixed(float value, int16_t decimals, int16_t width);

// One line of a report table, built field by field. A number right-aligned in its field ends
// where the field ends, so the columns of a table line up; a number wider than its field
// takes as many of the blanks written just before it as it needs, and every column after it
// stays in place. Where those blanks are too few it shows as a row of "*" of the field's
// width: a report never prints a number with digits or its sign cut off.
class FixedRow {
public:
    FixedRow& text(const QString& s)
    {
        line_ += s;
        return *this;
    }
    FixedRow& spc(int n)
    {
        line_ += QString(n, ' ');
        return *this;
    }
    FixedRow& fixed(float value, int16_t decimals, int16_t width);
    const QString& str() const { return line_; }

private:
    QString line_;
};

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
