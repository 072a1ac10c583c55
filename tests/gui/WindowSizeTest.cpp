// Every window fits a 1366 x 768 screen: the size it opens at and the smallest size its
// layout allows, each within the screen less a 40-pixel panel and a 28-pixel title bar.
// What does not fit at that size scrolls (the grids) or is laid out beside the rest.
#include "MainWindowFixture.h"

#include "climate/gui/frmCC.h"
#include "climate/gui/frmCtrlClim.h"
#include "common/gui/frmAbout.h"
#include "common/gui/frmColorDef.h"
#include "common/gui/frmNVKHelp.h"
#include "common/gui/frmSplash.h"
#include "plot/gui/frmLineAtt.h"
#include "plot/gui/frmNVKPlot.h"
#include "reports/gui/Results.h"
#include "reports/gui/frmFileDisp.h"
#include "reports/gui/frmPrint.h"
#include "setup/gui/SimOptions.h"
#include "setup/gui/frmData.h"
#include "setup/gui/frmLongTermAvg.h"
#include "setup/gui/frmPopulate.h"
#include "setup/gui/frmTimeLagDist.h"

#include <QDialog>
#include <QToolButton>

namespace dv {
namespace {

constexpr int ScreenWidth = 1366, ScreenHeight = 768, Panel = 40, TitleBar = 28;

class WindowSizeTest : public test::MainWindowFixture<> {};

TEST_F(WindowSizeTest, EveryWindowFitsA1366By768Screen)
{
    ui.acceptAll();
    ui.type("Warm");  // the scenario window asks a name when the simulation has none
    frmPrint print;
    std::vector<std::pair<const char*, std::unique_ptr<Form>>> forms;
    forms.emplace_back("frmCtrlClim", std::make_unique<frmCtrlClim>());
    forms.emplace_back("frmCC", std::make_unique<frmCC>());
    forms.emplace_back("frmAbout", std::make_unique<frmAbout>());
    forms.emplace_back("frmColorDef", std::make_unique<frmColorDef>());
    forms.emplace_back("frmNVKHelp", std::make_unique<frmNVKHelp>());
    forms.emplace_back("frmSplash", std::make_unique<frmSplash>());
    forms.emplace_back("frmLineAtt", std::make_unique<frmLineAtt>());
    forms.emplace_back("frmNVKPlot", std::make_unique<frmNVKPlot>(form->State()));
    forms.emplace_back("Results", std::make_unique<Results>());
    forms.emplace_back("frmFileDisp", std::make_unique<frmFileDisp>(print));
    forms.emplace_back("frmPrint", std::make_unique<frmPrint>());
    forms.emplace_back("SimOptions", std::make_unique<SimOptions>(form->State()));
    forms.emplace_back("frmData", std::make_unique<frmData>());
    forms.emplace_back("frmLongTermAvg", std::make_unique<frmLongTermAvg>());
    forms.emplace_back("frmPopulate", std::make_unique<frmPopulate>());
    forms.emplace_back("frmTimeLagDist", std::make_unique<frmTimeLagDist>());
    const int maxWidth = ScreenWidth, maxHeight = ScreenHeight - Panel - TitleBar;
    for (auto& [name, f] : forms) {
        SCOPED_TRACE(name);
        f->Load();
        if (!f->Loaded()) {
            ADD_FAILURE() << "did not load";
            continue;
        }
        QDialog* w = f->Window();
        w->show();
        const QSize opened = w->frameGeometry().size(), least = w->minimumSizeHint().expandedTo(w->minimumSize());
        EXPECT_LE(opened.width(), maxWidth);
        EXPECT_LE(opened.height(), maxHeight);
        EXPECT_LE(least.width(), maxWidth);
        EXPECT_LE(least.height(), maxHeight);
        // The climate windows show their QuickHelp pane in the window: it must fit too.
        if (QString(name).startsWith("frmC") && QString(name) != "frmColorDef") {
            auto* quickHelp = w->findChild<QToolButton*>();
            ASSERT_NE(quickHelp, nullptr);
            quickHelp->click();
            EXPECT_LE(w->frameGeometry().height(), maxHeight) << "QuickHelp on";
            EXPECT_LE(w->minimumSizeHint().height(), maxHeight) << "QuickHelp on";
            quickHelp->click();
        }
        f->Unload();
    }
}

}  // namespace
}  // namespace dv
