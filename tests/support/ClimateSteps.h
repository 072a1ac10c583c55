// The climate-change run window, as Run > Climate Change shows it, driven through its six steps
// with a scenario (each zone's winter change taken as proposed), then Done.
#pragma once

#include "climate/gui/frmCtrlClim.h"
#include "platform/ui/ScriptedUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <functional>
#include <gtest/gtest.h>

namespace dv::test {

// afterStep runs after each step's click (e.g. to close the statistics window it opened).
inline void RunClimateSteps(ScriptedUi& ui, const QString& scenario, int zones,
                            const std::function<void()>& afterStep = {})
{
    frmCtrlClim run;
    run.Show(false);
    ASSERT_TRUE(run.Loaded());
    const int at = run.CmboScenario->findText(scenario);
    ASSERT_GE(at, 0);
    run.CmboScenario->setCurrentIndex(at);
    emit run.CmboScenario->activated(at);
    ui.acceptAll();
    for (int z = 0; z < zones; ++z)
        ui.type("");  // each zone's winter change as proposed
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(run.Check1[size_t(i)]->isEnabled()) << "step " << i + 1;
        run.Check1[size_t(i)]->click();
        if (afterStep)
            afterStep();
    }
    run.Command1[0]->click();  // Done
    ui.acceptAll(false);
    ASSERT_FALSE(run.Loaded());
}

}  // namespace dv::test
