/*
 * Turns numbers into the fixed-width texts of the reports and writes the footer of a report page.
 * Fixed_Text builds the five-decimal digits itself from ToDecimalDigits. Format_Fixed and
 * FixedRow::fixed both place that text: the first in a field of its own, the second against the
 * blanks already at the end of a table line. Format_Compact works through plainDecimal.
 * Page_Footer advances the global page counter, which Write_Report_File resets to 0 before each
 * file.
 */
#include "reports/ReportFormat.h"

#include "common/Globals.h"
#include "common/Utilities.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/NumberText.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace dv {

QString Fixed_Text(float value, int16_t decimals)
{
    // The pattern "####0.00000" of a Single, as Format writes it: its seven significant
    // digits rounded to five decimals, half away from zero; "-" for any negative value.
    // Written here directly: the reports format some 10^5 numbers a run.
    const DecimalDigits d = ToDecimalDigits(static_cast<double>(value), 7);
    // For 2.999 the point is 1, so scaled is 6. Any value below 10^-5 has a point of -5 or less,
    // so scaled is at most 0 and no digit is kept.
    const int scaled = d.point + 5;  // digits of value x 10^5 before its point
    std::string k;
    if (scaled > 0) {
        k = d.digits.substr(0, size_t(std::min<int>(scaled, int(d.digits.size()))));
        // k is value x 10^5 truncated, with zeros standing in for digits the conversion did not
        // give: 2.999 gives "299900".
        k.append(size_t(scaled - int(k.size())), '0');
    }
    // Rounds half away from zero on the first dropped digit, and a run of nines carries. 9.999996
    // gives "999999", which carries to "1000000" and prints as 10.00000. With scaled 0, k is empty
    // and a first digit of 5 or more makes it "1": 0.000006 gives 0.00001.
    if (scaled >= 0 && size_t(scaled) < d.digits.size() && d.digits[size_t(scaled)] >= '5') {
        int i = int(k.size()) - 1;
        for (; i >= 0 && k[size_t(i)] == '9'; --i)
            k[size_t(i)] = '0';
        if (i < 0)
            k.insert(k.begin(), '1');
        else
            ++k[size_t(i)];
    }
    // Keeps at least one digit before the point once the five decimals are taken off: 0.5 gives
    // "50000", which is padded to "050000".
    if (k.size() < 6)
        k.insert(0, 6 - k.size(), '0');
    // The decimals beyond the wanted ones are cut, and with them the point when none is wanted.
    k.resize(k.size() - 5 + size_t(decimals));
    if (decimals > 0)
        k.insert(k.size() - size_t(decimals), 1, '.');
    // The sign goes on every negative value, even one that rounds to zero: -0.000001 prints as
    // "-0.00000".
    if (value < 0)
        k.insert(k.begin(), '-');
    return QString::fromLatin1(k.data(), qsizetype(k.size()));
}

QString Format_Fixed(float value, int16_t decimals, int16_t width)
{
    const QString t = Fixed_Text(value, decimals);
    if (t.size() > width)
        return QString(width, '*');
    return QString(width - t.size(), ' ') + t;
}

FixedRow& FixedRow::fixed(float value, int16_t decimals, int16_t width)
{
    const QString t = Fixed_Text(value, decimals);
    const qsizetype over = t.size() - width;
    // The number fits, so leading blanks make up the width and the number ends at the field's end.
    if (over <= 0) {
        line_ += QString(-over, ' ');
        line_ += t;
        return *this;
    }
    // Counts the blanks at the end of the line that the extra characters may take over, stopping
    // at the first non-blank.
    qsizetype blanks = 0;
    while (blanks < over && blanks < line_.size() && line_[line_.size() - 1 - blanks] == ' ')
        ++blanks;
    if (blanks < over) {
        line_ += QString(width, '*');
        return *this;
    }
    // For example, a line ending in three blanks and "-208.880" in a field of width 6 is 2 over.
    // Two blanks go, and the number ends where a width-6 field would have ended.
    line_.chop(over);
    line_ += t;
    return *this;
}

namespace {

// a in plain decimal notation, at most 15 significant digits, no "0" before the point, no
// trailing zeros, no point when whole; scientific from 10^15 up.
QString plainDecimal(double a)
{
    // Examples of the branches: digits 15 with point 17 give "1.5E16"; digits 12 with point -2
    // give ".0012"; digits 12 with point 4 give "1200"; digits 125 with point 2 give "12.5".
    const DecimalDigits d = ToDecimalDigits(a, 15);
    const std::string& g = d.digits;
    if (g.empty())
        return QStringLiteral("0");
    const int n = static_cast<int>(g.size());
    if (d.point > 15) {
        QString t = QString::fromLatin1(g.substr(0, 1).c_str());
        if (n > 1)
            t += '.' + QString::fromLatin1(g.substr(1).c_str());
        return t + 'E' + QString::number(d.point - 1);
    }
    if (d.point <= 0)
        return '.' + QString(-d.point, '0') + QString::fromLatin1(g.c_str());
    if (d.point >= n)
        return QString::fromLatin1(g.c_str()) + QString(d.point - n, '0');
    return QString::fromLatin1(g.substr(0, size_t(d.point)).c_str()) + '.'
        + QString::fromLatin1(g.substr(size_t(d.point)).c_str());
}

}  // namespace

QString Format_Compact(float value)
{
    if (value == 0.0f)
        return QString();
    // The small addition lifts a float that its conversion to double leaves just below its decimal
    // value. 0.65f becomes 0.64999997..., and 0.65000097... cuts back to .65.
    const double a = std::fabs(static_cast<double>(value)) + 0.000001;
    QString t = plainDecimal(a);
    if (value < 0)
        t.prepend('-');
    // Trailing zeros can occur here only in a whole number. They become an exponent before the
    // cut, so 10000000000 turns into 1E10 and not 100000. Anything else is cut to its first six
    // characters, with no rounding.
    if (t.size() > 6) {
        if (t.endsWith('0')) {
            qsizetype k = 0;
            while (t.endsWith('0')) {
                t.chop(1);
                ++k;
            }
            t += 'E' + QString::number(k);
        }
        t = t.left(6);
    }
    if (Val(t) == 0.0)
        return QString();
    // The cut can leave decimal zeros behind, as in ".65000"; they are dropped here, along with a
    // point left bare.
    if (t.contains('.')) {
        while (t.endsWith('0'))
            t.chop(1);
        if (t.endsWith('.'))
            t.chop(1);
    }
    return t;
}

QString Format_Statistic(const std::optional<float>& value, int decimals)
{
    if (!value)
        return QString();
    return Format(Variant(*value),
                  decimals == 4 ? QStringLiteral("#####.####") : QStringLiteral("######.##"));
}

void Page_Footer(LineBuilder& out)
{
    // Pages are counted across every report of a file. Write_Report_File sets the counter to 0
    // first, so the first footer prints page 1.
    g::ReportPage = static_cast<int16_t>(g::ReportPage + 1);
    const Date now = Now();
    out.endLine();
    out.text(QStringLiteral("NVK, Version ") + Version_String(QString()))
        .tab(37)
        .text(QStringLiteral("Page"))
        .nextZone()
        .number(int32_t(g::ReportPage))
        .tab(70)
        .text(ShortDate(now))
        .tab(83)
        .text(TimeText(now))
        .endLine();
    out.line(QString(QChar(12)));
}

}  // namespace dv
