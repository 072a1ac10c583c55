// The codes a scenario table stores: the positions of the entries in the scenario grid's
// drop-down lists. A scenario table's fields, in this order: VarParm, StartDate, EndDate,
// EditAction, EditFactor, Zones.
#pragma once

#include <QString>
#include <QStringList>

namespace dv::climate {

namespace var {
constexpr int MaxMinTemp = 0;    // "M/M Temperature": TMax and Tmin together
constexpr int AvgTemp = 1;       // "Average Temperature"
constexpr int Precipitation = 2; // "Precipitation"
}  // namespace var

namespace action {
constexpr int Add = 0;           // "Add/subtract to each"
constexpr int Multiply = 1;      // "Multiply each"
constexpr int ShiftBackward = 2;
constexpr int ShiftForward = 3;
constexpr int Normalize = 4;     // to the basin's long-term monthly means
}  // namespace action

// Zones = 0: every zone of the basin; k: zone k alone.
constexpr int AllZones = 0;

inline const QStringList VariableItems{QStringLiteral("M/M Temperature"),
                                       QStringLiteral("Average Temperature"),
                                       QStringLiteral("Precipitation")};
// The edit actions every row offers; rows of average temperature or precipitation add
// "Normalize".
inline const QStringList BaseActionItems{QStringLiteral("Add/subtract to each"),
                                         QStringLiteral("Multiply each"),
                                         QStringLiteral("Shift backward"),
                                         QStringLiteral("Shift forward")};
inline const QString NormalizeItem = QStringLiteral("Normalize");

}  // namespace dv::climate
