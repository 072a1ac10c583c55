// What the main window's new-simulation command hands the definition window: the fields of a
// new simulation named name and the initial parameter values.
#pragma once

#include "common/Globals.h"

#include <QString>

namespace dv::test {

inline void NewSimulationFields(const QString& name)
{
    g::ImportFields = {};
    g::ImportFields[0] = name;
    g::ImportFields[1] = "1";
    g::ImportFields[2] = "10/01/1980";
    g::ImportFields[3] = QString::number(g::UnitSystem);
    g::ImportFields[4] = "09/30/1981";
    g::ImportFields[6] = "0";
    g::ImportFields[7] = "0";
    g::ImportFields[8] = "1";
    for (int i : {9, 10, 11, 12})
        g::ImportFields[static_cast<size_t>(i)] = "0";
    g::ImportFields[13] = "Comments concerning the simulation go here";
    g::ImportFields[20] = "20";
    g::ImportFields[27] = "6";
    const char* v[9] = {"0.65", "2", "0.65", "18", "0.7", "0.6", "0", "1.02", "0.88"};
    for (size_t k = 0; k < 9; ++k)
        g::InitialParamValues[k] = v[k];
    g::SimEditMode = 0;
}

}  // namespace dv::test
