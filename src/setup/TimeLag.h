// The custom time-lag distribution window's logic without its widgets: its seven boxes (the day
// count, then the fractions for the current day and the five days before), the running total,
// and Accept, which is the only writer of g::TimeLagDist (elements 0 to 6; 7 is never touched).
//
// Accept stores only a distribution the engine can use: no custom distribution (a day count of 0
// or an empty box, all seven elements 0), or a day count of 1 to 6 whose fractions add up to 1.
// Leaving the day-count box without changing the count keeps the fractions typed.
#pragma once

#include <QChar>
#include <QString>
#include <array>

namespace dv {

struct TimeLagForm {
    std::array<QString, 7> text;     // Text1(0..6)
    std::array<bool, 7> enabled{};   // a disabled fraction box is shown grey
    QString total = QStringLiteral("0");  // lblDistTotal
    int count = 0;                   // the day count the boxes are arranged for
};

// Form_Load: the boxes from g::TimeLagDist (a value above 0 written as ".5"; the box enabled),
// the day-count box always enabled, the total "0".
TimeLagForm TimeLag_Load();

// The key filter: the day-count box takes 1 to 6, a fraction box digits and "."; false: the
// key is refused (beep). Control keys (Backspace, Enter) are not characters and pass.
bool TimeLag_KeyAllowed(int index, QChar c);

// The day count of the day-count box's text: the integer part of its leading number.
int TimeLag_DayCount(const TimeLagForm& f);

// Leaving the day-count box. A count outside 0..6 shows "Day count must be from 0 to 6",
// empties the box and returns false (the box takes the focus back). A changed count arranges
// the boxes (1..n enabled and empty, the rest disabled and empty) and sets the total to "0";
// an unchanged count leaves the fractions as they are. True when the boxes were rearranged.
bool TimeLag_LeaveDayCount(TimeLagForm& f, bool& refused);

// Leaving a fraction box: the total of boxes 1..n in single precision, shown as text.
void TimeLag_LeaveFraction(TimeLagForm& f);

// Accept: true when the distribution was stored (the window closes). A count of 1 to 6 with a
// negative fraction, or whose fractions do not add up to 1 (to seven significant digits, summed from the boxes) shows
// "Distribution of daily melt over the period specified must equal 1 (100%).  Please correct
// before proceeding"; a count outside 0..6 shows the day-count message; nothing is stored.
bool TimeLag_Accept(const TimeLagForm& f);

inline const QString DayCountText = QStringLiteral("Day count must be from 0 to 6");
inline const QString DistributionText = QStringLiteral(
    "Distribution of daily melt over the period specified must equal 1 (100%).  Please correct before proceeding");

}  // namespace dv
