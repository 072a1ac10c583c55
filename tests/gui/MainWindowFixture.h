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
        if (modalShower)
            SetModalShower(std::move(previousShower));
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
    std::function<void(Form&)> previousShower;
};

}  // namespace dv::test
