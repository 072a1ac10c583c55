#include "setup/TimeLag.h"

#include "common/Globals.h"
#include "platform/basic/Convert.h"
#include "platform/basic/Text.h"
#include "platform/ui/Ui.h"

#include <algorithm>
#include <cmath>

namespace dv {

TimeLagForm TimeLag_Load()
{
    TimeLagForm f;
    for (size_t i = 0; i < 7; ++i) {
        const float v = g::TimeLagDist[i];
        f.text[i] = v > 0 ? Trim(Str(v)) : QString();
        f.enabled[i] = v > 0;
    }
    f.enabled[0] = true;
    f.count = static_cast<int>(std::clamp(g::TimeLagDist[0], 0.0f, 6.0f));
    // Every day of the stored count stays open for entry, also one whose fraction is 0.
    for (int i = 1; i <= f.count; ++i)
        f.enabled[size_t(i)] = true;
    return f;
}

bool TimeLag_KeyAllowed(int index, QChar c)
{
    if (index == 0)
        return c >= QLatin1Char('1') && c <= QLatin1Char('6');
    return c.isDigit() || c == QLatin1Char('.');
}

int TimeLag_DayCount(const TimeLagForm& f)
{
    const double v = Val(f.text[0]);
    return std::abs(v) < 1e9 ? static_cast<int>(Fix(v)) : 99;
}

bool TimeLag_LeaveDayCount(TimeLagForm& f, bool& refused)
{
    refused = false;
    const int n = TimeLag_DayCount(f);
    if (n < 0 || n > 6) {
        MsgBox(DayCountText, mb::Critical, QString());
        f.text[0].clear();
        refused = true;
        return false;
    }
    // An unchanged count keeps what was typed: clearing it here let Accept store zero weights.
    if (n == f.count)
        return false;
    f.count = n;
    for (int i = 1; i <= 6; ++i) {
        f.text[size_t(i)].clear();
        f.enabled[size_t(i)] = i <= n;
    }
    f.total = QStringLiteral("0");
    return true;
}

namespace {

float sumOf(const TimeLagForm& f, int n)
{
    float total = 0;
    for (int i = 1; i <= n && i <= 6; ++i)
        total += static_cast<float>(Val(f.text[size_t(i)]));
    return total;
}

}  // namespace

void TimeLag_LeaveFraction(TimeLagForm& f)
{
    const int n = TimeLag_DayCount(f);
    f.total = CStr(sumOf(f, std::clamp(n, 0, 6)));
}

bool TimeLag_Accept(const TimeLagForm& f)
{
    const int n = TimeLag_DayCount(f);
    if (n < 0 || n > 6) {
        MsgBox(DayCountText, mb::Critical, QString());
        return false;
    }
    if (n == 0) {
        for (size_t i = 0; i < 7; ++i)
            g::TimeLagDist[i] = 0;
        return true;
    }
    // The sum of the boxes, as the total shows it (seven significant digits), of weights none of
    // which is negative (a pasted "-" passes the key filter).
    bool negative = false;
    for (int i = 1; i <= n; ++i)
        negative = negative || Val(f.text[size_t(i)]) < 0;
    if (negative || CStr(sumOf(f, n)) != QLatin1String("1")) {
        MsgBox(DistributionText, mb::Critical, QString());
        return false;
    }
    g::TimeLagDist[0] = static_cast<float>(n);
    for (int i = 1; i <= 6; ++i)
        g::TimeLagDist[size_t(i)] = i <= n ? static_cast<float>(Val(f.text[size_t(i)])) : 0.0f;
    return true;
}

}  // namespace dv
