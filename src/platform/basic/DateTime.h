// Dates as the program computes with them: serial days since 1899-12-30 (Date, Variant.h),
// the time of day as the fraction. Calendar is the proleptic Gregorian one, years 100 to
// 9999.
//
// Text forms are fixed, whatever the machine's locale, so output is deterministic:
//   short date  "M/d/yyyy"          (3/1/2004)
//   time        "h:mm:ss AM/PM"     (1:05:00 PM)
//   DateText    short date, then a blank and the time when the time is not midnight; a
//               time alone when the day part is 0 (as CStr writes a Date)
//   months      English abbreviations Jan ... Dec, full names January ... December
//
// Two-digit years: 0-29 stand for 2000-2029 and 30-99 for 1930-1999, in DateSerial and when
// reading a date from text.
#pragma once

#include "platform/basic/Variant.h"

#include <QString>
#include <optional>

class QDate;

namespace dv {

// ---- Building dates ----
// A date from year, month and day with carry: month 13 is January of the next year, day 0
// the last day of the month before (DateSerial(2001, 13, 0) = 12/31/2001). Years 0..99 go
// through the two-digit window first. Error 5 when the result falls outside 100..9999.
Date DateSerial(int year, int month, int day);
// A time of day as a fraction of a day (with carry, like DateSerial).
Date TimeSerial(int hour, int minute, int second);
// The year a two-digit year stands for (0-29 → 2000s, 30-99 → 1900s); others unchanged.
int WindowYear(int year);

// ---- Parts ----
int Year(Date d);
int Month(Date d);
int Day(Date d);
int Hour(Date d);
int Minute(Date d);
int Second(Date d);
// 1 = Sunday ... 7 = Saturday.
int Weekday(Date d);
// Day of the year, 1 = January 1.
int DayOfYear(Date d);
// The date part alone (midnight of that day).
Date DateValue(Date d);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// ---- Arithmetic ----
// interval: "yyyy" years, "q" quarters, "m" months, "y"/"d"/"w" days, "ww" weeks,
// "h" hours, "n" minutes, "s" seconds (any letter case). Adding months keeps the day but
// not beyond the month's end (DateAdd("m", 1, 1/31/2001) = 2/28/2001). Error 5 on an
// unknown interval or a result outside the calendar.
Date DateAdd(const QString& interval, double number, Date d);
// The number of interval boundaries from a to b ("d": days between the date parts,
// "m": calendar months, "yyyy": calendar years, "ww": Sundays crossed, "w": whole weeks).
long long DateDiff(const QString& interval, Date a, Date b);

// ---- Clock ----
// Today's date (midnight) and the date and time now, local time, to the second.
Date Today();
Date Now();
// Tests pin the clock: the serial that Now() returns (Today() takes its day) until reset
// with std::nullopt.
void SetFixedNow(std::optional<double> serial);
// The milliseconds from now (the pinned clock's too) to the next whole second (periodMs 1000)
// or minute (60000) of the day: 1 to periodMs. A clock shown to the second or the minute ticks
// then, so that it changes with the time it shows.
int MillisecondsToNext(int periodMs);

// ---- Text ----
QString ShortDate(Date d);  // "M/d/yyyy"
QString TimeText(Date d);   // "h:mm:ss AM/PM"
QString DateText(Date d);   // as CStr writes a Date (see above)
// English month names, m = 1..12 (error 5 otherwise).
QString MonthAbbrev(int month);
QString MonthName(int month, bool abbreviate = false);
QString WeekdayName(int weekday, bool abbreviate = false);  // 1 = Sunday
// The machine's regional abbreviation of month m (QLocale::system()); may be longer than
// three characters.
QString RegionalMonthAbbrev(int month);

// Reading a date from text. Accepted: "m/d/yyyy", "mm/dd/yyyy", "m/d/yy", "m/d" (this
// year), "m-d-yyyy", "yyyy-mm-dd", "yyyy/mm/dd", month names ("Mar 1, 2004", "1 Mar 2004",
// "1-Mar-2004", "March 1, 2004"), each optionally followed by a time "h:mm[:ss] [AM|PM]",
// or a time alone. Month and day are checked (2/30/2001 is not a date); there is no
// day/month swapping. Surrounding blanks are allowed.
std::optional<Date> ParseDate(const QString& text);
bool IsDate(const Variant& v);  // a Date, or a text that ParseDate reads
// CDate: numbers are serials, texts are read by ParseDate or else as a number (error 13
// when neither); Null is error 94.
Date CDate(const Variant& v);

// ---- Serials and QDate ----
QDate ToQDate(Date d);
Date FromQDate(const QDate& q);

}  // namespace dv
