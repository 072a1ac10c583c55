// A run as one value: what the engine reads of the basin, the simulation and the run's
// settings (RunInputs), and what a run gives back (RunOutputs). The Run menu, the
// climate-change run window and the headless tool build the inputs with RunInputsOf
// (RunFromMain.h) from the main window's state; the engine reads nothing of the main window.
//
// A conversion of a window's text that fails is kept as its error and raised where the pass
// first needs the value, so a run fails where and how it always has.
#pragma once

#include "platform/basic/Variant.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace dv {

// A value converted from a text, or the error its conversion raised.
template <class T>
class Checked {
public:
    Checked() = default;
    Checked(T value) : value_(value) {}  // implicit: a converted value stands for itself
    static Checked Failed(const VbError& e)
    {
        Checked c;
        c.error_ = e;
        return c;
    }
    // The value; the conversion's error when it failed.
    const T& get() const
    {
        if (error_)
            throw *error_;
        return value_;
    }
    bool ok() const { return !error_; }

private:
    T value_{};
    std::optional<VbError> error_;
};

// The convert's result, or the VbError it raised.
template <class F>
auto CheckedOf(F convert) -> Checked<decltype(convert())>
{
    try {
        return convert();
    } catch (const VbError& e) {
        return Checked<decltype(convert())>::Failed(e);
    }
}

// The climate-change totals of the winter steps, for every zone (1 to 16; index 0 is not
// used): precipitation by climate (1 present, 2 changed), and by step 1 to 3 the runoff input
// of the zone (1 all, 2 zonal melt, 3 rain, 4 melt of new snow), cm or in.
struct WinterTotals {
    std::array<std::array<float, 5>, 17> precip{};
    std::array<std::array<std::array<float, 5>, 5>, 17> input{};
};

struct BasinInputs {
    QString name;                   // Text(0)
    int16_t zones = 1;              // NumZones
    double zonesText = 0;           // Text(1) read by its leading number: the set-up's zone check
    std::vector<float> areas;       // [z - 1]: zone grid column 2, km2 or mi2 (leading number)
    std::vector<double> elevations; // [z - 1]: zone grid column 3, m or ft (leading number)
    Checked<float> refElevation;    // Text(2), strictly a number, m or ft
    double latitude = 0;            // Text(3) by its leading number; below 0 the southern hemisphere
    bool latitudeBlank = true;      // Text(3) holds nothing but blanks
    Checked<double> area;           // the basin-area label, km2 or mi2
    int16_t unitSystem = -1;        // UnitSystem: the default precipitation threshold
};

struct SimulationInputs {
    QString name;          // lblSimName: also its parameter table's name
    QString visibleName;   // lblSimVisible
    QString comments;      // column 17
    Date periodStart, periodEnd;  // SimPeriodStart, SimPeriodEnd
    // Column 6: maximum and minimum temperatures (the cell's value, as a number, is 1).
    Checked<bool> maxMin;
    // Columns 7, 8, 9 and 12 read "Basinwide".
    bool tempBasinwide = false, precipBasinwide = false, lapseBasinwide = false,
         recessionBasinwide = false;
    // Columns 10 (runoff coefficients) and 11 (critical temperature): value 0 is "Basinwide".
    Checked<bool> coeffBasinwide, tcritBasinwide;
    // Column 5 as the zone pass reads it (the value "1") and as the runoff passes read it (the
    // text "English"): the list keeps the two together.
    bool englishByValue = false;
    bool englishByText = false;
    // Column 14, cm or in. A blank cell takes the default of the basin's units, which the run
    // writes into the simulation (RunOutputs::thresholdFilled).
    QString thresholdText;
    bool thresholdBlank = false;
    Checked<float> threshold;
    std::array<float, 8> timeLagDist{};  // TimeLagDist: [0] days (0 none), [1..6] fractions
};

// What the run asks for besides the basin and the simulation.
struct RunRequest {
    int16_t climateStep = 0;      // 0 ordinary or forecast run, 1 to 6 climate-change step
    Date stepStart, stepEnd;      // the pass period
    float initialRunoff = 0;      // runoff of the day before the pass period, m3/s or ft3/s
    int16_t forecastInterval = 0; // 1 to 9 days between updates; 0 none
    int16_t kind = 0;             // RunKind
    int16_t season = 0;           // RunSeason: 0 melt season, 1 year round
    bool noSnowMode = false;      // year round without snow cover
};

struct RunInputs {
    BasinInputs basin;
    SimulationInputs sim;
    RunRequest run;
    WinterTotals winter;  // the totals the step adds to (the climate-change run clears them)
};

// The run statistics of the pass period. Each part is set when the pass reached it.
struct RunStatistics {
    bool ran = false;                      // the statistics pass was called
    std::optional<float> volMeas, avgMeas, volComp, avgComp;  // the period's aggregates
    Variant avgActual, avgComputed;        // the averages as the database gave them
    bool complete = false;                 // volDiff and r2 were computed (or found impossible)
    std::optional<float> volDiff, r2;
};

struct RunOutputs {
    std::optional<float> lapseElevUnit;    // the zone pass's elevation step
    std::optional<float> snowStore;        // new snow in store of the zone last in hand
    std::optional<Date> winterEnd;         // day before the last switch to the melt season
    WinterTotals winter;
    bool winterPrecipAdded = false, winterInputAdded = false;
    std::optional<float> endRunoff;        // runoff of the pass's last day
    std::optional<QString> thresholdFilled;  // the default threshold a runoff pass took
    RunStatistics stats;
};

}  // namespace dv
