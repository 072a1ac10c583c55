// The main window frmNVK: the program's start form. It shows the open basin (the basin
// panel with its zone grid, the simulation list), holds the menus that reach every other
// window, and carries the program's start-up and shut-down.
//
// The window displays a MainState (State()): the boxes, labels and both grids are loaded
// from it by ShowState(), so the engine, the import and the other windows read and write the
// model, not the widgets.
//
// Load runs Form_Load: at every load the defaults, the user settings and the recent files,
// the QuickHelp texts and the saved position; at the first load of a program run also the
// write test of the program folder, the splash window, the refusal of a second running copy
// and a fresh working copy made from the template and bound with Open_DB. Closing the window
// saves its position and every setting and unloads every other window; it is refused while
// QuickHelp mode is on.
#pragma once

#include "common/MainState.h"
#include "common/gui/WindowServices.h"
#include "db/RunResults.h"
#include "platform/forms/Form.h"

#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QToolBar;
class QWidget;

namespace dv {

class MainPanel;
class MainView;
class RichTextBox;
class Spread;
namespace runmenu {
struct RunChoice;
}
namespace sys {
class SingleInstanceLock;
}

class frmNVK : public Form {
    Q_OBJECT
public:
    frmNVK();
    ~frmNVK() override;

    // The program's main window (the one constructed last and still alive).
    static frmNVK* Instance();

    MainState& State() { return state_; }

    // ---- Start-up settings, before the first Load ----
    // The program folder (AppPath); empty: the resolved program folder of the executable.
    void SetProgramFolder(const QString& folder) { programFolder_ = folder; }
    // Where the program folder is resolved from when none is set: the executable's folder
    // (empty: the running executable's own).
    void SetExecutableFolder(const QString& folder) { executableFolder_ = folder; }
    // The splash window, shown modally once per program run; it sets g::SplashExit. Until one
    // is installed there is no splash window.
    static void SetSplashOpener(std::function<void()> opener);
    // The running program quits once the window has closed (not during a reload).
    void SetQuitWhenClosed(bool on) { quitWhenClosed_ = on; }
    // The end of the session from outside (a termination signal, the desktop's log-out):
    // the window closes as its close handler closes it, keeping the position and the
    // settings; nobody is asked anything.
    void EndSession();
    // Before the program ends (its close box, a log-out the desktop lets it answer): with
    // unsaved changes, the question of File > Exit, and on Yes the save. False when the
    // program must go on (Cancel, a save that failed).
    bool AskBeforeEnd();
    // Ends the zone grid's and the simulation grid's open edit as Return ends it: the value
    // being typed is taken, and counts as a change to save, or the cell refuses it and the
    // status bar says why (false). Every command that saves, reloads or ends the window does
    // this first: the menu's keys take the focus from the grid, a click on the menu or on the
    // close box does not.
    bool EndGridEdits();
    // True when the start-up ended the program: the write test failed, the splash window's
    // exit was chosen, or another copy was running.
    bool ProgramEnded() const { return programEnded_; }

    // Binds the window to the basin database at path (the working copy): basin panel, zone
    // grid, simulation list; for a basin with simulations also the recent files, the menus
    // that need a basin and the status bar. 0, or -1 when the file is not a basin database.
    int16_t Open_DB(const QString& path);

    // Shows the model in the boxes, labels and grids.
    void ShowState();
    // Data > Results is offered exactly while the working copy holds a completed run's results
    // (HasRunResults): set after everything that can make or drop them.
    void UpdateResultsItem();

    // Captions of the recent-file items of the File menu, newest first.
    QStringList RecentFiles() const;
    // The text of status-bar panel p (1 to 4).
    QString StatusPanelText(int p) const;
    // A message in the status bar in place of its panels (why an entry was refused); empty:
    // the panels again. The message shown, empty when none.
    void ShowStatusMessage(const QString& text);
    QString StatusMessage() const;

    // Stretches the frames and grids with the window's width and sizes the QuickHelp pane.
    void Form_Resize();

    // ---- Controls (valid while the window is loaded) ----
    QMenuBar* menuBar = nullptr;
    QWidget* client = nullptr;  // the window's area below the menu bar
    std::array<QGroupBox*, 2> Frame1{};
    std::array<QLineEdit*, 6> Text{};
    std::array<QLabel*, 9> Label1{};
    std::array<QLabel*, 3> Label2{};  // caption-less, behind the simulation buttons
    std::array<QPushButton*, 3> Command1{};
    QComboBox* Combo1 = nullptr;
    QLabel* lblUnits = nullptr;
    QLabel* lblZones = nullptr;
    QLabel* lblBasinArea = nullptr;
    QLabel* lblSimName = nullptr;  // hidden: the current simulation's name as stored
    QLabel* lblSimVisible = nullptr;
    Spread* vaSpread1 = nullptr;  // zone grid
    Spread* DBGrid1 = nullptr;    // simulation grid
    RichTextBox* lblHelp = nullptr;  // QuickHelp pane
    QStatusBar* NVKStatus = nullptr;
    std::array<QLabel*, 4> StatusPanel{};  // panel p is StatusPanel[p - 1]
    QToolBar* btnHelp = nullptr;

    // ---- Menus ----
    QMenu* mnuFile = nullptr;
    std::array<QAction*, 10> mnuFileItem{};
    std::vector<QAction*> mnuFileArray;  // 0 the separator, 1.. the recent files
    QMenu* mnuEdit = nullptr;
    std::array<QAction*, 6> mnuEditItem{};
    std::array<QAction*, 2> mnuEditItmInsert{};
    std::array<QAction*, 2> mnuEditItmDelete{};
    QMenu* mnuData = nullptr;
    std::array<QAction*, 8> mnuDataOpt{};
    std::array<QAction*, 2> mnuDataOptVar{};
    QMenu* mnuRun = nullptr;
    QAction* mnuRunSim = nullptr;
    std::array<QAction*, 2> mnuRunSimVar{};
    QAction* mnuRunFor = nullptr;
    std::array<QAction*, 2> mnuRunForVar{};
    QAction* mnuRunSep1 = nullptr;
    QAction* mnuRunClim = nullptr;
    QMenu* mnuOpt = nullptr;
    std::array<QAction*, 6> mnuOptItem{};
    std::array<QAction*, 2> mnuOptSubItem{};
    QMenu* mnuTools = nullptr;
    std::array<QAction*, 5> mnuToolsItm{};
    QAction* mnuWinGraphics = nullptr;
    QAction* mnuReports = nullptr;
    QMenu* mnuHelp = nullptr;
    std::array<QAction*, 5> mnuHelpItm{};

    // ---- Form-level values ----
    int32_t GridInset = 0;     // twips: simulations frame width minus simulation grid width
    int32_t NormalHeight = 0;  // twips: the height inside the frame at the end of the last load
    int32_t PaneHeight = 0;    // twips: the QuickHelp pane's size, for Show_QuickHelp
    int32_t PaneWidth = 0;
    std::array<QString, 49> QuickHelpText;  // texts 0 to 48; 49 on in g::MainHelpOverflow

    // The QuickHelp pane's design colours (colour Longs): black on pale yellow.
    static constexpr int32_t PaneForeColor = 0x000000;
    static constexpr int32_t PaneBackColor = 0xC0FFFF;

    // Help menu: 0 help for this window, 1 the welcome (splash) window, 3 about, 4 system
    // information.
    void mnuHelpItm_Click(int index);
    // A right click on the QuickHelp pane: its colours are chosen in the colour window.
    void lblHelp_RightClick();
    // Data menu: 0 simulation definition, 2 climate-change scenarios, 5 parameters, 7 results;
    // the Variables submenu: 0 period of record, 1 current simulation.
    void mnuDataOpt_Click(int index);
    void mnuDataOptVar_Click(int index);

    // ---- Basin panel, zone grid and simulation list (frmNVK_Basin.cpp) ----
    // The logic behind them; the window is its view.
    MainPanel& Panel();
    // QuickHelp text number n of the window into its pane (49 on: MainHelpOverflow), with
    // an optional note after it.
    void ShowHelpText(int n, const QString& note = QString());
    // The QuickHelp switch (frmNVK_QuickHelp.cpp).
    void btnHelp_ButtonClick();
    // ---- Run, Options, Tools, Graphics and Reports menus (frmNVK_Menus.cpp) ----
    // The Run menu opens: the basin checks (messages only; the menu still opens).
    void mnuRun_Click();
    // Whether opening the Run menu has a message to show (the checks of mnuRun_Click).
    bool runMenuAsks() const;
    // An ordinary run: 0 melt season, 1 year round.
    void mnuRunSimVar_Click(int index);
    // A forecast run: asks the updating interval, then runs.
    void mnuRunForVar_Click(int index);
    void mnuRunClim_Click();
    // Options: 0 no-snow mode, 5 clear the recent files.
    void mnuOptItem_Click(int index);
    // The melting procedure (hidden): 0 temperature, 1 temperature/radiation.
    void mnuOptSubItem_Click(int index);
    // Tools: 0 long-term averages, 2 units conversion (not built), 4 time-lag distribution.
    void mnuToolsItm_Click(int index);
    void mnuWinGraphics_Click();
    void mnuReports_Click();
    // Shows the main window's QuickHelp text number with the menu note in the pane; true when
    // QuickHelp mode is on (the command then does nothing else).
    bool menuQuickHelp(int number);
    // True while a window that locks the File, Options, Run and Tools menus (Results, the
    // climate-change run window) is open: only that window unlocks them.
    bool CommandsLocked() const;

    // ---- File menu (frmNVK_File.cpp) ----
    // Index: 0 New, 1 Open, 2 Import, 4 Save, 5 Save As, 7 Page Setup, 9 Exit, 10 + i the
    // recent file mnuFileArray(i).
    void mnuFileItem_Click(int index);
    void mnuFileArray_Click(int index);
    // Offers to save the basin before the working copy is replaced: 0 go on, 1 stop. Asks
    // only while changes are pending; Yes saves (and leaves the window on the saved basin),
    // No changes nothing yet.
    int16_t Save_Prompt();
    // The controls brought into line with the basin just loaded.
    void Update_Display();

protected:
    void BuildControls(QDialog* window) override;
    void Form_Load() override;
    void Form_QueryUnload(bool& cancel, bool closing) override;
    void Form_Unload(bool& cancel) override;

private:
    // The QuickHelp pane as designed, under the simulations frame (twips).
    static constexpr int PaneTop = 8160;
    static constexpr int PaneDesignHeight = 975;
    void buildMenus();
    void buildBasinFrame();
    void buildSimulationFrame();
    void buildStatusBar();
    void designState();
    void clientResized();
    void Read_Registry();
    void setRecentFiles(const QStringList& files);
    void endProgram();
    class PanelView;
    void wireBasinPanel();
    void zoneGridDelete();
    // Every column of both grids as wide as designed (or as the user dragged it), and wider
    // where its header's words or a text it shows need more.
    void fitGridColumns();
    // Edit > Cut (0), Copy (1), Paste (2): where the focus is; gridEdit on one grid.
    void mnuEditItem_Click(int index);
    void gridEdit(Spread& grid, int item);
    void gridBlockAction(Spread& grid, int action);
    void lockCellsForQuickHelp(bool on);
    void connectMenus();
    // The zone grid cell a Run check refused: light red while its message is up.
    void flashZoneCell(int row, int col, bool on);
    // The run the Run menu item chose, with the Results window and Data > Results after it.
    void runChosen(const runmenu::RunChoice& choice);
    struct FileFlags;
    FileFlags fileFlags() const;
    void rebindWorkingCopy(const FileFlags& f);
    void reselect(const QString& simulation);
    bool copyWorkingCopyTo(const QString& target, const FileFlags& before);
    void reloadAfterSave(const FileFlags& before);
    Misfit endLastRun();
    void fileNew();
    void fileOpen(const QString& recent);
    void fileImport();
    void fileSave(bool saveAs);
    void fileExit();
    void wireFileMenu();

    MainState state_;
    QString programFolder_;
    QString executableFolder_;
    bool quitWhenClosed_ = false;
    bool programEnded_ = false;
    bool resizeReady_ = false;  // Form_Resize waits for GridInset
    bool cutting_ = false;      // a cut of the zone grid under way: its Change events mark nothing
    int16_t savedPointer_ = 0;
    std::unique_ptr<sys::SingleInstanceLock> lock_;
    std::unique_ptr<MainView> panelView_;
    std::unique_ptr<MainPanel> panel_;
    // Each grid cell's own lock while QuickHelp locks them all: zone grid, simulation grid.
    std::array<std::map<std::pair<int, int>, bool>, 2> quickHelpLocks_;
    // The window's growth for the QuickHelp pane, given back when the pane goes.
    PaneRoom paneRoom_;
};

}  // namespace dv
