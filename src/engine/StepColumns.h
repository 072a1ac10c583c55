// Which SimResults columns each kind of run reads and writes: one row per climate step
// (0 ordinary or forecast run, 1 to 6 the climate-change steps). The passes look their
// columns up here.
//
// Steps 0, 1 and 3 run the present climate on the base columns (TAvg, Precip, ZoneDD, ...);
// steps 2, 4, 5 and 6 the changed climate on their CC twins (TAvgCC, PrecipCC, ZoneDDCC, ...).
// Step 2 melts the changed climate's snow cover SCACC, step 6 the adjusted cover
// SCAclimWAMA. Step 3 keeps its computed runoff in DailyQPresent, and step 6 measures
// against it: its statistics compare the changed with the present climate.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace dv::engine {

struct StepColumns {
    bool changedClimate;       // the CC twins of the inputs and parameters
    const char* snowCover;     // snow-covered fraction of the zone
    const char* measuredQ;     // measured runoff: forecast updating, statistics
    const char* computedQ;     // computed runoff: the runoff passes write it, statistics read it
    bool writesCurves;         // the snow pass writes the depletion curves MDCincl, MDCexcl
    bool keepsStoreNoSnow;     // in no-snow mode the store of new snow is never dropped
    int winterPrecipSlot;      // the WinterPrecip climate the snow pass adds to; 0 none
    int winterInputSlot;       // the WinterInput step the runoff passes add to; 0 none
    bool appliesScenario;      // the set-up applies the climate scenario to the CC columns

    // The column of an input or parameter: the base name, or its CC twin.
    QString input(const char* base) const
    {
        return changedClimate ? QString::fromLatin1(base) + QStringLiteral("CC") : QString::fromLatin1(base);
    }
};

// clang-format off
inline constexpr std::array<StepColumns, 7> kStepColumns{{
    //   CC     snow cover     measured         computed         curves store  P  input scenario
    {false, "SCA",         "ActualQ",       "DailyQ",        true,  true,  0, 0, false},  // 0 ordinary
    {false, "SCA",         "ActualQ",       "DailyQ",        false, false, 1, 1, true},   // 1 winter
    {true,  "SCACC",       "ActualQ",       "DailyQ",        false, false, 2, 2, false},  // 2 winter CC
    {false, "SCA",         "ActualQ",       "DailyQPresent", true,  false, 0, 3, false},  // 3 summer
    {true,  "SCA",         "ActualQ",       "DailyQ",        false, false, 0, 0, false},  // 4 summer CC
    {true,  "SCA",         "ActualQ",       "DailyQ",        false, false, 0, 0, false},  // 5 adjustment
    {true,  "SCAclimWAMA", "DailyQPresent", "DailyQ",        false, false, 0, 0, false},  // 6 adjusted CC
}};
// clang-format on

// The row of a climate step; VbError 9 (subscript out of range) for a step outside 0 to 6.
const StepColumns& ColumnsOf(int16_t climateStep);

}  // namespace dv::engine
