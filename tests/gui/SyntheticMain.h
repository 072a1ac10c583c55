// A main window on a synthetic basin in a program folder of its own (with the quick help and
// climate scenario files the program ships), its one simulation loaded.
#pragma once

#include "runtool/RunSetup.h"
#include "common/Globals.h"
#include "main/gui/frmNVK.h"
#include "platform/system/Screen.h"
#include "support/SyntheticBasin.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace dv::test {

// Fails the test (use with ASSERT_NO_FATAL_FAILURE) when the basin cannot be loaded.
inline void OpenSyntheticMain(std::unique_ptr<frmNVK>& main, const QString& folder, int zones, Date first,
                              int days, const QString& simulation)
{
    g::ResetGlobals();
    Screen::Reset();
    g::AppPath = folder;
    g::WorkDB = folder + "/new.mdb";
    for (const char* f : {"quickhelp.txt", "climate_1.SS2"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(DRAVIK_PROGRAM_DIR) + "/" + f, folder + "/" + f)) << f;
    MakeSyntheticBasin(g::WorkDB, zones, first, days, simulation);
    ListSyntheticSimulation(g::WorkDB, simulation);
    main = std::make_unique<frmNVK>();
    ASSERT_TRUE(runtool::LoadMainState(main->State(), simulation).isEmpty());
}

}  // namespace dv::test
