// The main window's Run, Options, Tools, Graphics and Reports menus.
#include "main/gui/frmNVK.h"

#include "common/Globals.h"
#include "common/RunChecks.h"
#include "common/gui/WindowServices.h"
#include "main/RunMenu.h"
#include "main/gui/Openers.h"
#include "platform/basic/Colors.h"
#include "platform/forms/Colors.h"
#include "platform/forms/Menus.h"
#include "platform/forms/RichTextBox.h"
#include "platform/grid/Spread.h"
#include "platform/system/Screen.h"
#include "platform/system/Settings.h"
#include "platform/ui/Ui.h"
#include "reports/gui/Results.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>

namespace dv {

namespace {

// Light red (&H8080FF) behind a refused box or cell while its message is up.
constexpr int32_t FlashColour = 0x8080FF;

const QString MenuNote = QStringLiteral("  Menu items are disabled when 'QuickHelp' is on.");

const QString NoSnowText = QStringLiteral(
    "When this menu is checked, the model is modified to run only year-round "
    "forecasts and simulations.  In 'no snow' mode, snow depletion information is "
    "disregarded by the model.  Instead, the unmelted precipitation from winter is "
    "carried forward into the melt season where it is melted in lieu of the snowcover.  "
    "In normal mode, the winter precip is held for melting only until the snowpack reaches "
    "100% or until the melt season begins, whichever occurs first.\r\n\r\n"
    "Existing snow depletion data is unaffected while this option is 'on', but are not used "
    "for any plots or reports.");

// The back colour of a box while its message is up: light red, then white again.
void flashBox(QLineEdit* box, bool on)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, ToQColor(on ? FlashColour : color::White));
    box->setPalette(p);
}

}  // namespace

void frmNVK::connectMenus()
{
    OnMenuOpening(mnuRun, [this] { return runMenuAsks(); }, [this] { mnuRun_Click(); });
    for (int i = 0; i < 2; ++i) {
        On(mnuRunSimVar[i], &QAction::triggered, [this, i] { mnuRunSimVar_Click(i); });
        On(mnuRunForVar[i], &QAction::triggered, [this, i] { mnuRunForVar_Click(i); });
        On(mnuOptSubItem[i], &QAction::triggered, [this, i] { mnuOptSubItem_Click(i); });
    }
    On(mnuRunClim, &QAction::triggered, [this] { mnuRunClim_Click(); });
    for (int i : {0, 5})
        On(mnuOptItem[i], &QAction::triggered, [this, i] { mnuOptItem_Click(i); });
    for (int i : {0, 2, 4})
        On(mnuToolsItm[i], &QAction::triggered, [this, i] { mnuToolsItm_Click(i); });
    On(mnuWinGraphics, &QAction::triggered, [this] { mnuWinGraphics_Click(); });
    On(mnuReports, &QAction::triggered, [this] { mnuReports_Click(); });
}

bool frmNVK::menuQuickHelp(int number)
{
    const QString& text = number < 49 ? QuickHelpText[static_cast<size_t>(number)]
                                      : g::MainHelpOverflow[static_cast<size_t>(number - 49)];
    Show_QuickHelp(*lblHelp, text + MenuNote, PaneHeight, PaneWidth);
    return Screen::QuickHelpOn();
}

bool frmNVK::CommandsLocked() const
{
    for (const Form* f : Form::LoadedForms())
        if (f->Name() == QLatin1String("Results") || f->Name() == QLatin1String("frmCtrlClim"))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------
// Run

bool frmNVK::runMenuAsks() const
{
    if (Screen::QuickHelpOn() || !mnuRunSim->isEnabled())
        return false;
    return CurrentSimRow(state_) < 1 || !runchecks::CheckBasin(state_, g::NumZones).text.isEmpty();
}

// The basin checks warn as the menu opens; the menu still drops down and every item runs.
void frmNVK::mnuRun_Click()
{
    if (!runMenuAsks())
        return;
    if (CurrentSimRow(state_) < 1)
        MsgBox(runmenu::NoRowText, mb::OKOnly, runmenu::NoRowTitle);
    const runchecks::BasinWarning warning = runchecks::CheckBasin(state_, g::NumZones);
    if (warning.text.isEmpty())
        return;
    if (warning.row == 0) {
        flashBox(Text[2], true);
        MsgBox(warning.text, mb::Critical, warning.title);
        flashBox(Text[2], false);
        Text[2]->setFocus();
        return;
    }
    flashZoneCell(warning.row, warning.col, true);
    MsgBox(warning.text, mb::Critical, warning.title);
    flashZoneCell(warning.row, warning.col, false);
    vaSpread1->setFocus();
    vaSpread1->SetActiveCell(warning.col, warning.row);
}

void frmNVK::flashZoneCell(int row, int col, bool on)
{
    vaSpread1->SetBackColor(CellBlock::Cell(row, col), on ? FlashColour : color::White);
}

void frmNVK::mnuRunSimVar_Click(int index)
{
    if (menuQuickHelp(70 + index))
        return;
    runChosen({static_cast<int16_t>(index), 0});
}

void frmNVK::runChosen(const runmenu::RunChoice& choice)
{
    runmenu::RunOutcome outcome;
    try {
        outcome = runmenu::Run_Simulation(state_, ResultsWindow().Model(), openers().ZoneTotals, choice);
    } catch (...) {
        // An error a pass does not handle: results the set-up dropped are not offered.
        UpdateResultsItem();
        throw;
    }
    // A run completed, stopped or failed: only a completed run's results are offered.
    UpdateResultsItem();
    if (outcome.reachedPasses)
        ShowState();  // a runoff pass may have written the default threshold into the list
}

void frmNVK::mnuRunForVar_Click(int index)
{
    if (menuQuickHelp(91 + index))
        return;
    const QString answer = InputBox(runmenu::IntervalPrompt, runmenu::IntervalTitle, QString());
    const int16_t interval = runmenu::ForecastIntervalOf(answer);
    if (interval == 0) {
        MsgBox(runmenu::IntervalText, mb::Critical, runmenu::IntervalRefusedTitle);
        return;
    }
    runChosen({static_cast<int16_t>(index), interval});
}

void frmNVK::mnuRunClim_Click()
{
    if (menuQuickHelp(72))
        return;
    // Data > Results stays as it was: the run window offers it once a step has made results.
    Open(openers().ClimateRun);
}

// ---------------------------------------------------------------------------------------
// Options

void frmNVK::mnuOptItem_Click(int index)
{
    // The item checks itself when clicked; the mode decides its mark.
    mnuOptItem[0]->setChecked(g::NoSnowMode);
    if (menuQuickHelp(index == 0 ? 63 : 61))
        return;
    if (index == 0) {
        g::NoSnowMode = !g::NoSnowMode;
        mnuOptItem[0]->setChecked(g::NoSnowMode);
        if (g::NoSnowMode)
            MsgBox(NoSnowText, mb::Information, QStringLiteral("No Snow Description"));
        mnuRunForVar[0]->setEnabled(!g::NoSnowMode);
        mnuRunSimVar[0]->setEnabled(!g::NoSnowMode);
        // Climate change needs a simulation too: it comes back only with a selected one.
        mnuRunClim->setEnabled(!g::NoSnowMode && mnuRunSim->isEnabled());
    } else if (index == 5) {
        sys::DeleteSetting(QStringLiteral("Dravik"), QStringLiteral("Recent Files"));
        setRecentFiles({});
    }
}

void frmNVK::mnuOptSubItem_Click(int index)
{
    mnuOptSubItem[static_cast<size_t>(index)]->setChecked(true);
    mnuOptSubItem[static_cast<size_t>(1 - index)]->setChecked(false);
    StatusPanel[1]->setText(mnuOptSubItem[static_cast<size_t>(index)]->text());
}

// ---------------------------------------------------------------------------------------
// Tools, Graphics, Reports

void frmNVK::mnuToolsItm_Click(int index)
{
    if (menuQuickHelp(73 + index))
        return;
    switch (index) {
    case 0:
        Open(openers().LongTermAverages);
        break;
    case 2:
        MsgBox(QStringLiteral("Database conversion routine in development"));
        break;
    case 4:
        Open(openers().TimeLag);
        break;
    default:
        break;
    }
}

void frmNVK::mnuWinGraphics_Click()
{
    if (menuQuickHelp(78))
        return;
    Open(openers().Plot);
}

void frmNVK::mnuReports_Click()
{
    if (menuQuickHelp(79))
        return;
    Open(openers().OutputDialog);
}

}  // namespace dv
