#include "reports/ReportFormat.h"

#include "common/Globals.h"
#include "common/Utilities.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/NumberText.h"

#include <cmath>
#include <string>

namespace dv {

QString Format_Fixed(float value, int16_t decimals, int16_t width)
{
    QString s = QString(20, ' ') + Format(Variant(value), QStringLiteral("####0.00000"));
    qsizetype p = s.indexOf('.') + 1;  // 1-based; a comma decimal sign leaves no point
    if (p == 0) {
        p = s.size() + 1;
        s += QStringLiteral(".0000");
    }
    const qsizetype start = p + decimals - width + (decimals != 0 ? 1 : 0);  // 1-based
    return s.mid(start - 1, width);
}

namespace {

// a in plain decimal notation, at most 15 significant digits, no "0" before the point, no
// trailing zeros, no point when whole; scientific from 10^15 up.
QString plainDecimal(double a)
{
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
    const double a = std::fabs(static_cast<double>(value)) + 0.000001;
    QString t = plainDecimal(a);
    if (value < 0)
        t.prepend('-');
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
