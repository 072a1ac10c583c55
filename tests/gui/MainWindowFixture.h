// The main window as the program starts it, offscreen, for a test: its own program folder (the
// shipped template and the QuickHelp texts copied in) and settings file, the shared state and
// the screen reset, and frmNVK made on that folder and loaded.
#pragma once

#include "common/FileDialog.h"
#include "common/Globals.h"
#include "common/gui/ModalWindows.h"
#include "main/gui/frmNVK.h"
#include "platform/forms/Form.h"
#include "platform/system/Screen.h"
#include "platform/system/Settings.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/basic/DateTime.h"
#include "support/SyntheticBasin.h"

#include <QAction>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace dv::test {

// Resets the shared state, points the settings at dir and makes dir/program with null.mdb and
// quickhelp.txt; program is set to its path. Call through ASSERT_NO_FATAL_FAILURE.
inline void MakeProgramFolder(const QTemporaryDir& dir, QString& program)
{
    ASSERT_TRUE(dir.isValid());
    g::ResetGlobals();
    g::ResetSharedServices();
    g::ResetMainWindow();
    Screen::Reset();
    ResetFileDialogFolders();
    sys::SetSettingsFile(dir.filePath("settings.ini"));
    program = dir.filePath("program");
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DRAVIK_PROGRAM_DIR) + "/null.mdb", program + "/null.mdb"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DRAVIK_SOURCE_DIR) + "/data/quickhelp.txt", program + "/quickhelp.txt"));
}

// The synthetic two-zone basin with its simulation "Synth" in the working copy, selected as
// the simulation list selects it (boxes, zone grid, simulation row, period, Run menu).
inline void SelectSyntheticSimulation(frmNVK& form, Date first, int days)
{
    MakeSyntheticBasin(g::WorkDB, 2, first, days, "Synth");
    MainState& m = form.State();
    m.Text[0] = "Synthetic";
    m.Text[1] = "2";
    m.Text[2] = "1500";
    m.Text[3] = "46.5";
    g::NumZones = 2;
    g::UnitSystem = 0;
    m.ZoneGrid.MaxRows = 51;
    for (int z = 1; z <= 2; ++z) {
        m.ZoneGrid.setRowHidden(z, false);
        m.ZoneGrid.setText(z, 1, QString::number(z));
        m.ZoneGrid.setText(z, 2, QString::number(100 + 10 * z));
        m.ZoneGrid.setText(z, 3, QString::number(1500 + 200 * z));
    }
    m.lblBasinArea = "230";
    m.SimGrid.MaxRows = 1;
    m.SimGrid.Row = 1;
    m.SimGrid.setText(1, 1, "Synth");
    m.SimGrid.setText(1, 3, ShortDate(first));
    m.SimGrid.setText(1, 4, ShortDate(Date(first.serial + days - 1)));
    for (int c = 5; c <= 12; ++c)
        m.SimGrid.setValue(1, c, "0");
    m.SimGrid.setText(1, 13, "20");
    m.lblSimName = m.lblSimVisible = "Synth";
    g::SimPeriodStart = first;
    g::SimPeriodEnd = Date(first.serial + days - 1);
    form.ShowState();
    for (QAction* a : {form.mnuRunSim, form.mnuRunFor, form.mnuRunClim})
        a->setEnabled(true);
}

// UiType: the scripted person answering the window's questions (a ScriptedUi).
template <class UiType = ScriptedUi>
class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MakeProgramFolder(dir, program));
        frmNVK::SetSplashOpener(splashOpener);
        if (modalShower)
            previousShower = SetModalShower(*modalShower);
        form = std::make_unique<frmNVK>();
        form->SetProgramFolder(program);
        if (loadInSetUp) {
            form->Load();
            ASSERT_TRUE(form->Loaded());
        }
    }
    void TearDown() override
    {
        Screen::SetMousePointer(mp::Default);
        if (form && form->Loaded())
            form->Unload();
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmNVK::SetSplashOpener(nullptr);
        sys::SetSettingsFile({});
        Screen::Reset();
        // Only what SetUp saved goes back (a SetUp that failed before it leaves the program's own).
        if (previousShower)
            SetModalShower(std::move(*previousShower));
    }

    // What SetUp does, set in a derived fixture's constructor: the splash (none when null),
    // a shower that stands in for every modal window (restored in TearDown), and whether
    // SetUp loads the window.
    std::function<void()> splashOpener;
    std::optional<std::function<void(Form&)>> modalShower;
    bool loadInSetUp = true;

    QTemporaryDir dir;
    QString program;
    UiType ui;
    std::unique_ptr<frmNVK> form;

private:
    std::optional<std::function<void(Form&)>> previousShower;
};

}  // namespace dv::test
