// The File menu: new, open, recent, import, save, save as, page set-up and exit, and the
// display refresh after a basin load. Every copy into or out of the working copy is made
// while the window is unloaded (no connection open), through db::CopyDatabaseFile; a copy
// that fails leaves both files whole, and the window comes back on the working copy with
// every change and flag it had.
#include "main/gui/frmNVK.h"

#include "common/CommonDialogs.h"
#include "common/FileDialog.h"
#include "common/Globals.h"
#include "common/Registry.h"
#include "common/Utilities.h"
#include "common/gui/WindowServices.h"
#include "db/BasinDb.h"
#include "db/RunResults.h"
#include "main/BasinFiles.h"
#include "main/MainPanel.h"
#include "main/OpenDb.h"
#include "main/StartUp.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/FileError.h"
#include "platform/db/Database.h"
#include "platform/forms/RichTextBox.h"
#include "platform/grid/Spread.h"
#include "platform/system/FileKind.h"
#include "platform/system/Screen.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/Ui.h"
#include "plot/PlotState.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace dv {

namespace {

bool isTemplate(const QString& basinDB) { return basinDB == startup::TemplatePath(g::AppPath); }

// Whether a basin is open: the program has its working copy. Start-up that could not make it
// (a full disk, a file size limit) leaves the window with none.
bool basinOpen() { return QFileInfo::exists(g::WorkDB); }

// A damaged working copy is never saved: copied over the user's file it would damage that file
// too. Checked before anything is written into it or a file is asked for; target is the file
// it would be saved to ("" while none is chosen). True when the save is refused (the user told).
bool damagedWorkingCopyRefused(const QString& target)
{
    const QString why = WorkingCopyDamage(g::WorkDB);
    if (why.isEmpty())
        return false;
    MsgBox(WorkingCopyDamagedText(g::WorkDB, target, why, !target.isEmpty() && QFileInfo::exists(target)), mb::Critical,
           SaveFailedTitle);
    return true;
}

}  // namespace

// What a failed copy must give back.
struct frmNVK::FileFlags {
    QString basinDB;
    bool newDatabase = true;
    bool savePending = false;
    bool changedSinceRun = false;
    QString simulation;  // the current simulation
    MainState shown;     // what the window showed: edits not yet in the working copy
};

frmNVK::FileFlags frmNVK::fileFlags() const
{
    return {g::BasinDB, g::NewDatabase, g::SavePending, g::ChangedSinceRun, state_.lblSimName, state_};
}

// Loads the window on the working copy again and gives back what the flags held.
void frmNVK::rebindWorkingCopy(const FileFlags& f)
{
    if (!Loaded())
        Load();
    g::BasinDB = f.basinDB;
    // No working copy is opened where there is none.
    if (basinOpen())
        Open_DB(g::WorkDB);
    // The boxes and grids as the user left them, edits not saved yet included.
    state_ = f.shown;
    g::NewDatabase = f.newDatabase;
    Update_Display();
    g::SavePending = f.savePending;
    g::ChangedSinceRun = f.changedSinceRun;
    reselect(f.simulation);
}

// The last run ends with the basin it ran: the basin opened or begun says of its last run what
// its record in the working copy says (a new basin has none), as it said when it was saved.
// Returns why that record does not fit the basin (empty when it fits).
Misfit frmNVK::endLastRun()
{
    const Misfit misfit = LoadLastRun(g::WorkDB);
    g::ResetPlotState();
    return misfit;
}

// The simulation that was current before a reload is current again.
void frmNVK::reselect(const QString& name)
{
    const GridModel& sims = state_.SimGrid;
    for (int r = 1; r <= sims.MaxRows; ++r)
        if (sims.text(r, simcol::Name) == name) {
            const bool pending = g::SavePending, changed = g::ChangedSinceRun;
            Panel().Sim_Click(1, r);
            g::SavePending = pending;
            g::ChangedSinceRun = changed;
            return;
        }
}

// Copies the working copy over target with the window unloaded. On failure the window is
// back on the working copy as it was (the basin marked unsaved) and the user told why.
bool frmNVK::copyWorkingCopyTo(const QString& target, const FileFlags& before)
{
    // The file the checks below judge is the one the copy goes into, or takes the place of: a
    // name that names another by the time the copy goes in is not written.
    const CheckedPlace checked{IdentityOf(target), {}};
    // The working copy or the template under another name: the copy would lose the basin or
    // make every new basin this one. Nothing is written and the basin stays unsaved.
    if (const ProgramFile own = ProgramOwnFile(target); own != ProgramFile::None) {
        MsgBox(ProgramFileText(target, own, true), mb::Critical, SaveFailedTitle);
        return false;
    }
    // Only a regular file is replaced: a device, a named pipe or a folder under the name, or at
    // the end of its link, stays what it is.
    if (const QString what = sys::NotARegularFile(target); !what.isEmpty()) {
        MsgBox(SaveFailedText(target, what), mb::Critical, SaveFailedTitle);
        return false;
    }
    // A file its user made read-only is kept as it is, as one in a read-only folder is: the
    // copy would replace it (the folder allows that) without a word.
    if (const QString protectedWhy = sys::WriteProtected(target); !protectedWhy.isEmpty()) {
        MsgBox(SaveFailedText(target, protectedWhy), mb::Critical, SaveFailedTitle);
        return false;
    }
    // A file that is not there yet is not said to be left as it was when the copy fails.
    const bool existed = QFileInfo::exists(target);
    QString reason;
    if (!Unload()) {
        reason = QStringLiteral("a window could not be closed");
    } else {
        try {
            db::CopyDatabaseFile(g::WorkDB, target, &checked);
            return true;
        } catch (const VbError& e) {
            reason = e.description();
        } catch (const std::exception& e) {
            reason = QString::fromLocal8Bit(e.what());
        }
    }
    FileFlags flags = before;
    flags.savePending = true;
    rebindWorkingCopy(flags);
    MsgBox(SaveFailedText(target, reason, existed), mb::Critical, SaveFailedTitle);
    return false;
}

// After the working copy was saved to g::BasinDB: the window on it again, the basin saved.
void frmNVK::reloadAfterSave(const FileFlags& before)
{
    Load();
    Open_DB(g::WorkDB);
    g::NewDatabase = false;
    Update_Display();
    reselect(before.simulation);
    g::SavePending = false;
    g::ChangedSinceRun = false;
}

int16_t frmNVK::Save_Prompt()
{
    if (!g::SavePending)
        return 0;
    const int answer =
        MsgBox(SaveQuestionText(g::BasinDB, g::AppPath), mb::YesNoCancel + mb::DefaultButton1, SaveQuestionTitle);
    if (answer == mb::Cancel)
        return 1;
    if (answer != mb::Yes)
        return 0;  // the caller replaces the working copy; until it does, nothing is lost
    QString target = g::BasinDB;
    if (damagedWorkingCopyRefused(isTemplate(target) ? QString() : target))
        return 1;
    if (isTemplate(target)) {
        int16_t mode = 8;
        target = GetFileName(mode);
        if (target.isEmpty())
            return 1;
    }
    if (Save_Grids(g::WorkDB, state_) != 0)
        return 1;
    const FileFlags before = fileFlags();
    if (!copyWorkingCopyTo(target, before))
        return 1;
    g::BasinDB = target;
    reloadAfterSave(before);
    return 0;
}

void frmNVK::mnuFileArray_Click(int index)
{
    if (index >= 0)
        mnuFileItem_Click(index + 10);
}

void frmNVK::mnuFileItem_Click(int index)
{
    ShowHelpText(49 + std::min(index, 11), MenuHelpNote);
    if (Screen::MousePointer() == mp::ArrowQuestion)
        return;
    // A value the cell refuses stops the command, the status bar saying why.
    if (!EndGridEdits())
        return;
    if ((index == 4 || index == 5) && state_.Text[1].trimmed().isEmpty()) {
        MsgBox(MissingZonesText, mb::Critical, MissingZonesTitle);
        return;
    }
    try {
        switch (index) {
        case 0: fileNew(); break;
        case 1: fileOpen(QString()); break;
        case 2: fileImport(); break;
        case 4: fileSave(false); break;
        case 5: fileSave(true); break;
        case 7: Show_Page_Setup(); break;
        case 9: fileExit(); break;
        default:
            if (index >= 10 && index - 10 < static_cast<int>(mnuFileArray.size()))
                fileOpen(mnuFileArray[static_cast<size_t>(index - 10)]->text());
            break;
        }
    } catch (const UnscriptedPrompt&) {
        throw;
    } catch (const VbError& e) {
        if (e.number() == 32755)
            return;  // a file dialog's cancel
        Screen::SetMousePointer(mp::Default);
        if (!Loaded())
            rebindWorkingCopy(FileFlags{g::BasinDB, g::NewDatabase, true, true, {}, state_});
        MsgBox(e.description(), mb::Critical, QStringLiteral("Error #") + QString::number(e.number()));
    }
}

void frmNVK::fileNew()
{
    if (!SettlePendingEdits() || Save_Prompt() != 0)
        return;
    const FileFlags before = fileFlags();
    const bool wasOpen = basinOpen();
    Unload();
    Load();
    try {
        db::CopyDatabaseFile(startup::TemplatePath(g::AppPath), startup::WorkPath(g::AppPath));
    } catch (const VbError& e) {
        rebindWorkingCopy(before);
        MsgBox(WorkingCopyFailedText(startup::WorkPath(g::AppPath), e.description(), wasOpen), mb::Critical,
               startup::TemplateCopyFailedTitle);
        return;
    }
    g::BasinDB = startup::TemplatePath(g::AppPath);
    g::WorkDB = startup::WorkPath(g::AppPath);
    endLastRun();
    Open_DB(g::WorkDB);
    state_.lblZones.clear();
    g::NewDatabase = true;
    Panel().UpdateRunMenu();  // a new basin has no area yet
    ShowState();
    Text[0]->setFocus();
    mnuFileItem[4]->setEnabled(false);
    mnuFileItem[5]->setEnabled(true);
    for (QAction* a : {mnuRunSim, mnuRunFor, mnuRunClim, mnuToolsItm[0], mnuWinGraphics, mnuReports})
        a->setEnabled(false);
    Command1[1]->setEnabled(false);
    Command1[2]->setEnabled(false);
    g::ChangedSinceRun = false;
    g::SavePending = false;
}

void frmNVK::fileOpen(const QString& recent)
{
    if (!SettlePendingEdits())
        return;
    QString path = recent;
    if (!recent.isEmpty() && !File_Exists(recent)) {
        // A vanished file leaves the list; nothing else changes.
        MsgBox(RecentMissingText(recent), mb::OKOnly, RecentMissingTitle);
        QStringList files = RecentFiles();
        files.removeAll(recent);
        setRecentFiles(files);
        return;
    }
    // A recent file that has become a link to the working copy or the template.
    if (!recent.isEmpty()) {
        if (const ProgramFile own = ProgramOwnFile(recent); own != ProgramFile::None) {
            MsgBox(ProgramFileText(recent, own, false), mb::Critical, OpenProgramFileTitle);
            return;
        }
    }
    if (Save_Prompt() != 0)
        return;
    if (recent.isEmpty()) {
        int16_t mode = 0;
        path = GetFileName(mode);
        if (path.isEmpty())
            return;
        if (IsReservedBasinPath(path)) {
            MsgBox(ReservedNameText(path), mb::Critical, ReservedNameTitle);
            return;
        }
    }
    // From here the program works: the dialog leaves the screen and the pointer is the
    // hourglass while the file is read, until the basin is shown; a box comes with the arrow.
    Screen::SetMousePointer(mp::Hourglass);
    Refresh();
    const auto refuse = [](const QString& text) {
        Screen::SetMousePointer(mp::Default);
        MsgBox(text, mb::Critical, OpenFailedTitle);
    };
    // Only a regular file is opened: a named pipe would hold the program until someone wrote
    // to it.
    if (const QString what = sys::NotARegularFile(path); !what.isEmpty()) {
        refuse(NotAFileText(path, what, basinOpen()));
        return;
    }
    // The file is read whole before it replaces the working copy: a foreign or damaged file
    // leaves the open basin as it is.
    QString problem;
    try {
        problem = CheckBasinFile(path, g::AppPath);
    } catch (const FileError& e) {
        // The check's copy could not be made (a full folder, a file size limit): the file is
        // not said to be anything it is not.
        refuse(CheckCopyFailedText(path, e.description(), e.path() == path, basinOpen()));
        return;
    }
    if (!problem.isEmpty()) {
        refuse(OpenFailedText(path, problem, basinOpen()));
        return;
    }
    const FileFlags before = fileFlags();
    const bool wasOpen = basinOpen();
    QString reason;
    bool copyFailed = false;
    if (Unload()) {
        Screen::SetMousePointer(mp::Hourglass);  // the unload gives the arrow back
        try {
            db::CopyDatabaseFile(path, g::WorkDB);
        } catch (const VbError& e) {
            reason = e.description();
            copyFailed = true;
        }
    } else {
        reason = QStringLiteral("a window could not be closed");
    }
    if (!reason.isEmpty()) {
        Screen::SetMousePointer(mp::Default);
        rebindWorkingCopy(before);
        // The file was read whole by the check: a copy that fails is the working copy's.
        MsgBox(copyFailed ? WorkingCopyFailedText(g::WorkDB, reason, wasOpen) : OpenFailedText(path, reason, wasOpen),
               mb::Critical, OpenFailedTitle);
        return;
    }
    const Misfit misfit = endLastRun();
    Load();
    // The load gives the arrow back; the basin is still to be read into the window.
    Screen::SetMousePointer(mp::Hourglass);
    g::BasinDB = path;
    if (Open_DB(g::WorkDB) == -1) {
        Screen::SetMousePointer(mp::Default);
        mnuFileItem_Click(0);
        return;
    }
    g::NewDatabase = false;
    Update_Display();
    if (Screen::MousePointer() == mp::Hourglass)
        Screen::SetMousePointer(mp::Default);
    if (!misfit.isEmpty())
        MsgBox(MisfitText(path, misfit), mb::Exclamation, OutOfDateTitle);
}

void frmNVK::fileImport()
{
    int16_t mode = 7;
    const QString path = GetFileName(mode);
    if (path.isEmpty())
        return;
    g::ImportDir = GetPath(path);
    QString name = path.mid(g::ImportDir.size());
    if (!Import_DOS_File(name, state_, g::ImportDir)) {
        // Refused before anything changed, or undone whole: the basin and its flags stay as
        // they were, and the window shows them.
        Screen::SetMousePointer(mp::Default);
        ShowState();
        return;
    }
    Check_Basin_Averages(state_);
    Panel().Combo1_Click();
    Panel().Repaint_Sim_Grid();
    const int rows = state_.SimGrid.MaxRows;
    if (rows > 0) {
        Command1[1]->setEnabled(true);
        Command1[2]->setEnabled(true);
    }
    Screen::SetMousePointer(mp::Default);
    mnuFileItem[4]->setEnabled(!isTemplate(g::BasinDB));
    mnuFileItem[5]->setEnabled(true);
    for (QAction* a : {mnuRunSim, mnuRunFor, mnuRunClim})
        a->setEnabled(false);
    mnuWinGraphics->setEnabled(true);
    mnuTools->menuAction()->setEnabled(true);
    g::ResultsValid = false;
    MarkDataChanged();
    g::SavePending = true;
    ShowState();
    if (rows > 0)
        Panel().Sim_Click(1, rows);
}

void frmNVK::fileSave(bool saveAs)
{
    if (!SettlePendingEdits())
        return;
    // A basin without a file of its own is saved under a name first.
    if (!saveAs && isTemplate(g::BasinDB))
        saveAs = true;
    if (damagedWorkingCopyRefused(saveAs ? QString() : g::BasinDB))
        return;
    if (Save_Grids(g::WorkDB, state_) != 0)
        return;
    QString target = g::BasinDB;
    if (saveAs) {
        int16_t mode = 8;
        target = GetFileName(mode);
        if (target.isEmpty())
            return;
    }
    const FileFlags before = fileFlags();
    if (!copyWorkingCopyTo(target, before))
        return;
    if (!saveAs) {
        reloadAfterSave(before);
        return;
    }
    // The reload's Open_DB lists the previous file; the file just written goes on top, as
    // every basin written does.
    Load();
    Open_DB(g::WorkDB);
    g::NewDatabase = false;
    g::BasinDB = target;
    setRecentFiles(startup::Update_MRU_List(RecentFiles(), target));
    Update_Display();
    // The simulation that was current stays current, its run commands usable: the panel
    // never names a simulation that the Run menu does not offer.
    reselect(before.simulation);
    g::SavePending = false;
    g::ChangedSinceRun = false;
}

void frmNVK::fileExit()
{
    if (!SettlePendingEdits())
        return;
    const QStringList recent = RecentFiles();
    if (!AskBeforeEnd())
        return;
    Write_Recent_Files_Copy(recent);
    // A window that refuses to close keeps the program running.
    programEnded_ = !Loaded() || Unload();
}

bool frmNVK::AskBeforeEnd()
{
    if (!g::SavePending)
        return true;
    const int answer =
        MsgBox(SaveQuestionText(g::BasinDB, g::AppPath), mb::YesNoCancel + mb::DefaultButton1, SaveQuestionTitle);
    if (answer == mb::Cancel)
        return false;
    if (answer == mb::Yes) {
        if (damagedWorkingCopyRefused(isTemplate(g::BasinDB) ? QString() : g::BasinDB))
            return false;
        if (Save_Grids(g::WorkDB, state_) != 0)
            return false;
        const QStringList recent = RecentFiles();
        QString target = g::BasinDB;
        if (isTemplate(target)) {
            int16_t mode = 8;
            target = GetFileName(mode);
            if (target.isEmpty())
                return false;
        }
        if (!copyWorkingCopyTo(target, fileFlags()))
            return false;  // the program goes on with the changes
        // A basin saved under a new name is listed for the next start: the copy unloaded
        // the window, whose close stored the list without it.
        if (target != g::BasinDB)
            Save_Settings(startup::Update_MRU_List(recent, target));
        g::BasinDB = target;
    }
    g::ChangedSinceRun = false;
    g::SavePending = false;
    return true;
}

// ---------------------------------------------------------------------------------------
// Display refresh after a basin load

void frmNVK::Update_Display()
{
    if (!Loaded())
        return;
    MainPanel& panel = Panel();
    if (!g::NewDatabase)
        mnuFileItem[4]->setEnabled(true);
    mnuFileItem[5]->setEnabled(true);
    // The model's part is the loader's (Show_Loaded_Basin); the controls follow it.
    Show_Loaded_Basin(state_, panel);
    const GridModel& sims = state_.SimGrid;
    if (sims.MaxRows >= 1) {
        mnuRunSim->setEnabled(true);
        mnuRunFor->setEnabled(true);
        mnuRunClim->setEnabled(!g::NoSnowMode);
        mnuToolsItm[0]->setEnabled(true);
        mnuWinGraphics->setEnabled(true);
    }
    StatusPanel[0]->setText(g::BasinDB);
    StatusPanel[1]->setText(mnuOptSubItem[0]->isChecked() ? QStringLiteral("Temperature") : mnuOptSubItem[1]->text());
    Screen::SetMousePointer(mp::Default);
    g::ChangedSinceRun = false;
    Command1[1]->setEnabled(sims.MaxRows >= 1);
    Command1[2]->setEnabled(sims.MaxRows >= 1);
    ShowState();
}

void frmNVK::wireFileMenu()
{
    for (int i : {0, 1, 2, 4, 5, 7, 9})
        On(mnuFileItem[static_cast<size_t>(i)], &QAction::triggered, [this, i] { mnuFileItem_Click(i); });
    QObject::connect(mnuFile, &QMenu::triggered, this, [this](QAction* a) {
        for (size_t i = 1; i < mnuFileArray.size(); ++i)
            if (mnuFileArray[i] == a) {
                const int index = static_cast<int>(i);
                Dispatch([this, index] { mnuFileArray_Click(index); });
            }
    });
}

}  // namespace dv
