#include "platform/basic/DateTime.h"

#include "platform/basic/Convert.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <cmath>
#include <vector>

namespace dv {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (any month and day in range).
long long DaysFromCivil(long long y, int m, int d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    long long year;
    int month;
    int day;
};

Civil CivilFromDays(long long z)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

const long long kEpoch = DaysFromCivil(1899, 12, 30);  // serial 0
constexpr double kMinSerial = -657434.0;              // 1/1/100
constexpr double kMaxSerial = 2958466.0;              // 1/1/10000 (exclusive)

// A serial's day number and second of the day. For a serial before 1899-12-30 the day is
// the whole part toward zero and the fraction still counts forward from midnight
// (-1.25 is 12/29/1899 6:00 AM). The time is taken to the nearest second.
struct Split {
    long long day;
    int seconds;
};

Split SplitSerial(double s)
{
    const double whole = std::trunc(s);
    long long day = static_cast<long long>(whole);
    long long secs = std::llround(std::fabs(s - whole) * 86400.0);
    if (secs >= 86400) {
        secs -= 86400;
        ++day;
    }
    return {day, int(secs)};
}

// Time running forward in days (the serial's odd negative form undone), for arithmetic.
double ToLinear(double s)
{
    const double whole = std::trunc(s);
    return whole + std::fabs(s - whole);
}

double FromLinear(double l)
{
    const double day = std::floor(l);
    const double frac = l - day;
    return day < 0 && frac > 0 ? day - frac : day + frac;
}

Date CheckedDate(double serial)
{
    if (!(std::trunc(serial) >= kMinSerial && serial < kMaxSerial))
        throw VbError(err::InvalidCall);
    return Date(serial);
}

Civil CivilOf(Date d)
{
    return CivilFromDays(SplitSerial(d.serial).day + kEpoch);
}

long long FloorDiv(long long a, long long b)
{
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

std::optional<double> g_fixedNow;

const char* const kMonths[12] = {"January", "February", "March",     "April",
                                  "May",     "June",     "July",      "August",
                                  "September", "October", "November", "December"};
const char* const kWeekdays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                   "Thursday", "Friday", "Saturday"};

}  // namespace

// ---- Building dates ----

int WindowYear(int year)
{
    if (year >= 0 && year <= 29)
        return 2000 + year;
    if (year >= 30 && year <= 99)
        return 1900 + year;
    return year;
}

Date DateSerial(int year, int month, int day)
{
    long long y = WindowYear(year);
    const long long m0 = static_cast<long long>(month) - 1;
    y += FloorDiv(m0, 12);
    const int m = int(m0 - FloorDiv(m0, 12) * 12) + 1;
    if (y < 0 || y > 10000)
        throw VbError(err::InvalidCall);
    const long long days = DaysFromCivil(y, m, 1) + (static_cast<long long>(day) - 1) - kEpoch;
    return CheckedDate(double(days));
}

Date TimeSerial(int hour, int minute, int second)
{
    const long long secs = static_cast<long long>(hour) * 3600 + static_cast<long long>(minute) * 60 + second;
    return Date(FromLinear(double(secs) / 86400.0));
}

// ---- Parts ----

int Year(Date d) { return int(CivilOf(d).year); }
int Month(Date d) { return CivilOf(d).month; }
int Day(Date d) { return CivilOf(d).day; }
int Hour(Date d) { return SplitSerial(d.serial).seconds / 3600; }
int Minute(Date d) { return SplitSerial(d.serial).seconds / 60 % 60; }
int Second(Date d) { return SplitSerial(d.serial).seconds % 60; }

int Weekday(Date d)
{
    const long long day = SplitSerial(d.serial).day;
    return int(((day % 7) + 7 + 6) % 7) + 1;  // serial 0 was a Saturday
}

int DayOfYear(Date d)
{
    const Civil c = CivilOf(d);
    return int(DaysFromCivil(c.year, c.month, c.day) - DaysFromCivil(c.year, 1, 1)) + 1;
}

Date DateValue(Date d) { return Date(double(SplitSerial(d.serial).day)); }

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        throw VbError(err::InvalidCall);
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// ---- Arithmetic ----

namespace {
Date AddMonths(Date d, long long months)
{
    const Civil c = CivilOf(d);
    const long long m0 = c.year * 12 + (c.month - 1) + months;
    const long long y = FloorDiv(m0, 12);
    const int m = int(m0 - y * 12) + 1;
    if (y < 100 || y > 9999)
        throw VbError(err::InvalidCall);
    const int day = std::min(c.day, DaysInMonth(int(y), m));
    const Split sp = SplitSerial(d.serial);
    const double serial = double(DaysFromCivil(y, m, day) - kEpoch);
    return CheckedDate(FromLinear(serial + sp.seconds / 86400.0));
}

long long SecondsOf(Date d)
{
    const Split sp = SplitSerial(d.serial);
    return sp.day * 86400 + sp.seconds;
}
}  // namespace

Date DateAdd(const QString& interval, double number, Date d)
{
    const QString iv = interval.toLower();
    const long long n = static_cast<long long>(std::trunc(number));
    if (iv == QLatin1String("yyyy"))
        return AddMonths(d, n * 12);
    if (iv == QLatin1String("q"))
        return AddMonths(d, n * 3);
    if (iv == QLatin1String("m"))
        return AddMonths(d, n);
    if (iv == QLatin1String("d") || iv == QLatin1String("y") || iv == QLatin1String("w"))
        return CheckedDate(FromLinear(ToLinear(d.serial) + double(n)));
    if (iv == QLatin1String("ww"))
        return CheckedDate(FromLinear(ToLinear(d.serial) + double(n) * 7.0));
    long long unit = 0;
    if (iv == QLatin1String("h"))
        unit = 3600;
    else if (iv == QLatin1String("n"))
        unit = 60;
    else if (iv == QLatin1String("s"))
        unit = 1;
    else
        throw VbError(err::InvalidCall);
    const long long secs = SecondsOf(d) + n * unit;
    const long long day = FloorDiv(secs, 86400);
    return CheckedDate(FromLinear(double(day) + double(secs - day * 86400) / 86400.0));
}

long long DateDiff(const QString& interval, Date a, Date b)
{
    const QString iv = interval.toLower();
    const long long da = SplitSerial(a.serial).day, db = SplitSerial(b.serial).day;
    if (iv == QLatin1String("d") || iv == QLatin1String("y"))
        return db - da;
    if (iv == QLatin1String("w"))
        return (db - da) / 7;
    if (iv == QLatin1String("ww"))
        return ((db - (Weekday(b) - 1)) - (da - (Weekday(a) - 1))) / 7;
    const Civil ca = CivilOf(a), cb = CivilOf(b);
    if (iv == QLatin1String("yyyy"))
        return cb.year - ca.year;
    if (iv == QLatin1String("q"))
        return (cb.year - ca.year) * 4 + (cb.month - 1) / 3 - (ca.month - 1) / 3;
    if (iv == QLatin1String("m"))
        return (cb.year - ca.year) * 12 + cb.month - ca.month;
    const long long sa = SecondsOf(a), sb = SecondsOf(b);
    if (iv == QLatin1String("h"))
        return FloorDiv(sb, 3600) - FloorDiv(sa, 3600);
    if (iv == QLatin1String("n"))
        return FloorDiv(sb, 60) - FloorDiv(sa, 60);
    if (iv == QLatin1String("s"))
        return sb - sa;
    throw VbError(err::InvalidCall);
}

// ---- Clock ----

Date Now()
{
    if (g_fixedNow)
        return Date(*g_fixedNow);
    const QDateTime now = QDateTime::currentDateTime();
    const QTime t = now.time();
    const int secs = t.hour() * 3600 + t.minute() * 60 + t.second();
    return Date(FromQDate(now.date()).serial + secs / 86400.0);
}

Date Today() { return DateValue(Now()); }

void SetFixedNow(std::optional<double> serial) { g_fixedNow = serial; }

int MillisecondsToNext(int periodMs)
{
    long long ms = 0;
    if (g_fixedNow) {
        const double whole = std::trunc(*g_fixedNow);
        ms = std::llround(std::fabs(*g_fixedNow - whole) * 86400000.0);
    } else {
        ms = QTime::currentTime().msecsSinceStartOfDay();
    }
    return int(periodMs - ms % periodMs);
}

// ---- Text ----

QString ShortDate(Date d)
{
    const Civil c = CivilOf(d);
    return QStringLiteral("%1/%2/%3").arg(c.month).arg(c.day).arg(c.year, 4, 10, QLatin1Char('0'));
}

QString TimeText(Date d)
{
    const int secs = SplitSerial(d.serial).seconds;
    const int h = secs / 3600;
    const int h12 = h % 12 == 0 ? 12 : h % 12;
    return QStringLiteral("%1:%2:%3 %4")
        .arg(h12)
        .arg(secs / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(secs % 60, 2, 10, QLatin1Char('0'))
        .arg(h < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString DateText(Date d)
{
    const Split sp = SplitSerial(d.serial);
    if (sp.day == 0)
        return TimeText(d);
    if (sp.seconds == 0)
        return ShortDate(d);
    return ShortDate(d) + QLatin1Char(' ') + TimeText(d);
}

QString MonthName(int month, bool abbreviate)
{
    if (month < 1 || month > 12)
        throw VbError(err::InvalidCall);
    const QString name = QString::fromLatin1(kMonths[month - 1]);
    return abbreviate ? name.left(3) : name;
}

QString MonthAbbrev(int month) { return MonthName(month, true); }

QString WeekdayName(int weekday, bool abbreviate)
{
    if (weekday < 1 || weekday > 7)
        throw VbError(err::InvalidCall);
    const QString name = QString::fromLatin1(kWeekdays[weekday - 1]);
    return abbreviate ? name.left(3) : name;
}

QString RegionalMonthAbbrev(int month)
{
    if (month < 1 || month > 12)
        throw VbError(err::InvalidCall);
    return QLocale::system().monthName(month, QLocale::ShortFormat);
}

// ---- Reading dates ----

namespace {

struct Token {
    enum Kind { Number, Word, Sep } kind;
    QString text;
    int value = 0;
};

int MonthFromWord(const QString& w)
{
    if (w.size() < 3)
        return 0;
    for (int m = 0; m < 12; ++m)
        if (QString::fromLatin1(kMonths[m]).startsWith(w, Qt::CaseInsensitive))
            return m + 1;
    return 0;
}

// A year as written: up to two digits go through the window; 100..9999 as they are.
std::optional<int> YearOf(const Token& t)
{
    if (t.text.size() <= 2)
        return WindowYear(t.value);
    if (t.value < 100 || t.value > 9999)
        return std::nullopt;
    return t.value;
}

std::optional<double> MakeDay(std::optional<int> y, int m, int d)
{
    if (!y || m < 1 || m > 12 || d < 1 || d > DaysInMonth(*y, m))
        return std::nullopt;
    return double(DaysFromCivil(*y, m, d) - kEpoch);
}

std::optional<double> ParseDatePart(const std::vector<Token>& toks)
{
    std::vector<Token> items;
    QString seps;
    bool hasWord = false;
    for (const Token& t : toks) {
        if (t.kind == Token::Sep) {
            if (t.text != QLatin1String(" "))
                seps += t.text;
            continue;
        }
        if (t.kind == Token::Word) {
            if (hasWord || MonthFromWord(t.text) == 0)
                return std::nullopt;
            hasWord = true;
        }
        items.push_back(t);
    }
    const int thisYear = CivilOf(Today()).year;
    if (!hasWord) {
        // Numbers only: one kind of separator, "/" or "-", between each pair.
        if (seps.size() != int(items.size()) - 1 || items.size() < 2 || items.size() > 3)
            return std::nullopt;
        for (QChar c : seps)
            if (c != seps[0] || (c != QLatin1Char('/') && c != QLatin1Char('-')))
                return std::nullopt;
        if (items.size() == 3) {
            if (items[0].text.size() >= 3)  // yyyy-mm-dd
                return MakeDay(YearOf(items[0]), items[1].value, items[2].value);
            return MakeDay(YearOf(items[2]), items[0].value, items[1].value);
        }
        if (items[1].text.size() >= 3 || items[1].value > 31)  // m/yyyy
            return MakeDay(YearOf(items[1]), items[0].value, 1);
        return MakeDay(thisYear, items[0].value, items[1].value);
    }
    for (QChar c : seps)
        if (c != QLatin1Char('-') && c != QLatin1Char(',') && c != QLatin1Char('/'))
            return std::nullopt;
    int month = 0;
    std::vector<Token> nums;
    for (const Token& t : items) {
        if (t.kind == Token::Word)
            month = MonthFromWord(t.text);
        else
            nums.push_back(t);
    }
    if (nums.size() == 2)  // Mar 1, 2004 / 1 Mar 2004 / 1-Mar-2004
        return MakeDay(YearOf(nums[1]), month, nums[0].value);
    if (nums.size() == 1) {
        if (nums[0].text.size() >= 3 || nums[0].value > 31)  // Mar 2004
            return MakeDay(YearOf(nums[0]), month, 1);
        return MakeDay(thisYear, month, nums[0].value);  // Mar 1
    }
    return std::nullopt;
}

}  // namespace

std::optional<Date> ParseDate(const QString& text)
{
    std::vector<Token> toks;
    const QString s = text.trimmed();
    for (int i = 0; i < s.size();) {
        const QChar c = s[i];
        if (c.isDigit() && c.unicode() < 128) {
            int j = i;
            while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128)
                ++j;
            if (j - i > 4)
                return std::nullopt;
            toks.push_back({Token::Number, s.mid(i, j - i), s.mid(i, j - i).toInt()});
            i = j;
        } else if (c.isLetter()) {
            int j = i;
            while (j < s.size() && s[j].isLetter())
                ++j;
            toks.push_back({Token::Word, s.mid(i, j - i)});
            i = j;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            while (i < s.size() && (s[i] == QLatin1Char(' ') || s[i] == QLatin1Char('\t')))
                ++i;
            toks.push_back({Token::Sep, QStringLiteral(" ")});
        } else if (c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char(',')
                   || c == QLatin1Char(':')) {
            toks.push_back({Token::Sep, QString(c)});
            ++i;
        } else {
            return std::nullopt;
        }
    }
    if (toks.empty())
        return std::nullopt;

    // The time: h:mm[:ss] with an optional AM/PM, at the end of the text.
    double timeFraction = 0.0;
    bool hasTime = false;
    for (size_t i = 0; i + 2 < toks.size(); ++i) {
        if (toks[i].kind != Token::Number || toks[i + 1].text != QLatin1String(":"))
            continue;
        size_t j = i;
        std::vector<int> parts;
        while (j < toks.size() && toks[j].kind == Token::Number) {
            parts.push_back(toks[j].value);
            if (j + 2 < toks.size() && toks[j + 1].text == QLatin1String(":")
                && toks[j + 2].kind == Token::Number)
                j += 2;
            else {
                ++j;
                break;
            }
        }
        if (parts.size() < 2 || parts.size() > 3)
            return std::nullopt;
        if (j < toks.size() && toks[j].kind == Token::Sep && toks[j].text == QLatin1String(" "))
            ++j;
        int h = parts[0];
        if (j < toks.size() && toks[j].kind == Token::Word) {
            const QString w = toks[j].text.toUpper();
            const bool am = w == QLatin1String("AM") || w == QLatin1String("A");
            const bool pm = w == QLatin1String("PM") || w == QLatin1String("P");
            if ((!am && !pm) || h < 1 || h > 12)
                return std::nullopt;
            h = (h % 12) + (pm ? 12 : 0);
            ++j;
        }
        if (j != toks.size())
            return std::nullopt;
        const int m = parts[1], sec = parts.size() == 3 ? parts[2] : 0;
        if (h > 23 || m > 59 || sec > 59)
            return std::nullopt;
        timeFraction = (h * 3600 + m * 60 + sec) / 86400.0;
        hasTime = true;
        toks.resize(i);
        while (!toks.empty() && toks.back().kind == Token::Sep && toks.back().text == QLatin1String(" "))
            toks.pop_back();
        break;
    }
    if (toks.empty())
        return hasTime ? std::optional<Date>(Date(timeFraction)) : std::nullopt;
    const std::optional<double> day = ParseDatePart(toks);
    if (!day)
        return std::nullopt;
    return Date(FromLinear(*day + timeFraction));
}

bool IsDate(const Variant& v)
{
    if (v.type() == VarType::Date)
        return true;
    return v.type() == VarType::String && ParseDate(v.rawString()).has_value();
}

Date CDate(const Variant& v)
{
    switch (v.type()) {
    case VarType::Null: throw VbError(err::InvalidUseOfNull);
    case VarType::Empty: return Date(0.0);
    case VarType::Date: return Date(v.rawNumber());
    case VarType::String: {
        if (auto d = ParseDate(v.rawString()))
            return *d;
        double x = 0.0;
        if (!ParseNumber(v.rawString(), x))
            throw VbError(err::TypeMismatch);
        if (!(std::trunc(x) >= kMinSerial && x < kMaxSerial))
            throw VbError(err::Overflow);
        return Date(x);
    }
    default: {
        const double x = v.rawNumber();
        if (!(std::trunc(x) >= kMinSerial && x < kMaxSerial))
            throw VbError(err::Overflow);
        return Date(x);
    }
    }
}

// ---- QDate ----

QDate ToQDate(Date d)
{
    const Civil c = CivilOf(d);
    return QDate(int(c.year), c.month, c.day);
}

Date FromQDate(const QDate& q)
{
    return Date(double(DaysFromCivil(q.year(), q.month(), q.day()) - kEpoch));
}

}  // namespace dv
