#include "main/gui/frmNVK.h"

#include "common/FileDialog.h"
#include "common/Utilities.h"
#include "common/gui/frmAbout.h"
#include "common/gui/frmColorDef.h"
#include "common/gui/frmNVKHelp.h"
#include "common/gui/frmSplash.h"
#include "common/FileDialog.h"
#include "common/Globals.h"
#include "common/InitGlobals.h"
#include "common/QuickHelp.h"
#include "common/Registry.h"
#include "common/gui/WindowServices.h"
#include "db/BasinDb.h"
#include "db/RunResults.h"
#include "main/BasinFiles.h"
#include "main/MainPanel.h"
#include "main/OpenDb.h"
#include "main/RunMenu.h"
#include "main/StartUp.h"
#include "main/gui/Openers.h"
#include "main/gui/Twips.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/FileError.h"
#include "platform/basic/Format.h"
#include "platform/db/Database.h"
#include "platform/forms/Menus.h"
#include "platform/forms/RichTextBox.h"
#include "platform/grid/Spread.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/Screen.h"
#include "platform/system/SingleInstance.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/Ui.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace dv {

namespace {

frmNVK*& instance()
{
    static frmNVK* main = nullptr;
    return main;
}

std::function<void()>& splashOpener()
{
    static std::function<void()> opener;
    return opener;
}

// The window's area below the menu bar; it tells the window when it was resized.
class ClientArea : public QWidget {
public:
    ClientArea(QWidget* parent, std::function<void()> resized)
        : QWidget(parent), resized_(std::move(resized))
    {
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        if (resized_)
            resized_();
    }

private:
    std::function<void()> resized_;
};

// Design geometry, twips. The client area is 10425 wide and 8415 high.
constexpr int ClientWidth = 10425;
constexpr int ClientHeight = 8415;
constexpr int StatusHeight = 255;
// The frames and grids as designed; a taller window makes them taller.
constexpr int BasinFrameHeight = 4695;
constexpr int ZoneGridHeight = 2295;
constexpr int SimFrameTop = 4920;
constexpr int SimFrameHeight = 3135;
constexpr int SimGridHeight = 2055;
// Inside the simulations frame, under the grid: the buttons, the caption and the name.
constexpr int SimButtonsTop = 2520;
constexpr int SimCaptionTop = 2580;
constexpr int SimNameTop = 2535;

QLabel* label(QWidget* parent, const QString& caption, int l, int t, int w, int h = 255)
{
    auto* lbl = new QLabel(caption, parent);
    lbl->setTextFormat(Qt::PlainText);
    twips::Place(lbl, l, t, w, h);
    return lbl;
}

// A label that shows a value: sunken, like a read-only box.
QLabel* valueLabel(QWidget* parent, const QString& caption, int l, int t, int w, int h = 285)
{
    QLabel* lbl = label(parent, caption, l, t, w, h);
    lbl->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return lbl;
}

QLineEdit* box(QWidget* parent, int l, int t, int w, int h = 285)
{
    auto* e = new QLineEdit(parent);
    twips::Place(e, l, t, w, h);
    return e;
}

// A menu item of a control array: "-" is a separator.
QAction* item(QMenu* menu, const QString& name, int index, const QString& caption,
              bool enabled = true, bool visible = true)
{
    QAction* a = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
    a->setObjectName(index < 0 ? name : name + '(' + QString::number(index) + ')');
    a->setEnabled(enabled);
    a->setVisible(visible);
    return a;
}

// A submenu item; its action stands for the item in its parent menu.
QMenu* submenu(QMenu* parent, const QString& name, int index, const QString& caption,
               bool enabled = true, bool visible = true)
{
    QMenu* m = parent->addMenu(caption);
    m->setObjectName(name);
    QAction* a = m->menuAction();
    a->setObjectName(index < 0 ? name : name + '(' + QString::number(index) + ')');
    a->setEnabled(enabled);
    a->setVisible(visible);
    return m;
}

// Shows the window's own model in a grid: the grid displays it directly. A change of size
// resets the view; otherwise the cells are repainted and the cursor stays where it is.
void showGrid(GridModel& cells, Spread& grid)
{
    if (&grid.Cells() != &cells) {
        grid.SetGridModel(&cells);
        return;
    }
    // The headers hold the size the view last took from the model.
    if (grid.verticalHeader()->count() != cells.MaxRows || grid.horizontalHeader()->count() != cells.MaxCols) {
        grid.Refresh();
        return;
    }
    for (int r = 1; r <= cells.MaxRows; ++r)
        if (grid.isRowHidden(r - 1) != cells.rowHidden(r))
            grid.setRowHidden(r - 1, cells.rowHidden(r));
    for (int c = 1; c <= cells.MaxCols; ++c)
        if (grid.isColumnHidden(c - 1) != cells.colHidden(c))
            grid.setColumnHidden(c - 1, cells.colHidden(c));
    grid.viewport()->update();
    grid.horizontalHeader()->viewport()->update();
}

void setupGridLook(Spread* grid, int headerLines)
{
    grid->verticalHeader()->hide();  // no row-header column
    grid->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    grid->horizontalHeader()->setMinimumHeight(grid->fontMetrics().lineSpacing() * headerLines + 6);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Rows one line of the grid's font high, so the zone grid shows a three-zone basin whole.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().lineSpacing() + 6);
}

}  // namespace

frmNVK::frmNVK() : Form(QStringLiteral("frmNVK"), 0), lock_(std::make_unique<sys::SingleInstanceLock>())
{
    instance() = this;
    InstallOpeners();
}

frmNVK::~frmNVK()
{
    if (instance() == this) {
        instance() = nullptr;
        SetSimRowSelector(nullptr);
    }
}

frmNVK* frmNVK::Instance() { return instance(); }

void frmNVK::SetSplashOpener(std::function<void()> opener) { splashOpener() = std::move(opener); }

// ---------------------------------------------------------------------------------------
// Controls

void frmNVK::BuildControls(QDialog* window)
{
    resizeReady_ = false;
    quickHelpLocks_ = {};
    paneRoom_ = {};
    window->setWindowTitle(startup::MainCaption);
    // The program's main window: it can be maximised and minimised like any main window.
    window->setWindowFlags(window->windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);  // no minimum window size
    menuBar = MakeMenuBar(window);
    layout->setMenuBar(menuBar);
    client = new ClientArea(window, [this] { clientResized(); });
    layout->addWidget(client);
    // The design's small dialog font: the layout below is measured for it.
    QFont font = client->font();
    font.setPointSize(8);
    client->setFont(font);

    // A label of the window before is gone once control was back in the event loop: none of
    // its pointers may be read while this window is built.
    Label1.fill(nullptr);
    buildMenus();
    buildBasinFrame();
    buildSimulationFrame();

    lblHelp = new RichTextBox(client);
    lblHelp->setObjectName(QStringLiteral("lblHelp"));
    lblHelp->setReadOnly(true);
    twips::Place(lblHelp, 120, PaneTop, 9975, PaneDesignHeight);
    lblHelp->SetBackColor(PaneBackColor);
    lblHelp->setTextColor(Qt::black);
    lblHelp->hide();
    lblHelp->setContextMenuPolicy(Qt::CustomContextMenu);
    On(lblHelp, &QWidget::customContextMenuRequested, [this] { lblHelp_RightClick(); });

    buildStatusBar();
    designState();
    wireBasinPanel();

    window->resize(twips::PixelsX(ClientWidth),
                   twips::PixelsY(ClientHeight) + menuBar->sizeHint().height());
}

void frmNVK::buildMenus()
{
    QStyle* style = QApplication::style();
    menuBar->setObjectName(QStringLiteral("menuBar"));

    // File
    mnuFile = menuBar->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFile->menuAction()->setObjectName(QStringLiteral("mnuFile"));
    static const char* const file[10] = {"&New",  "&Open",       "&Import", "-",
                                         "&Save", "Save &As ...", "-",       "&Page Setup",
                                         "-",     "E&xit"};
    for (int i = 0; i < 10; ++i)
        mnuFileItem[i] = item(mnuFile, QStringLiteral("mnuFileItem"), i, QString::fromUtf8(file[i]));
    // Stand-ins for the design's menu pictures of Open, Save and Page Setup.
    mnuFileItem[1]->setIcon(style->standardIcon(QStyle::SP_DialogOpenButton));
    mnuFileItem[4]->setIcon(style->standardIcon(QStyle::SP_DialogSaveButton));
    mnuFileItem[7]->setIcon(style->standardIcon(QStyle::SP_FileDialogDetailedView));
    mnuFileArray.clear();
    mnuFileArray.push_back(item(mnuFile, QStringLiteral("mnuFileArray"), 0, QStringLiteral("-"), true, false));

    // Edit: cut, copy and paste where the focus is (the zone grid, the simulation list, a
    // box); the row items act while the simulation list has the focus.
    mnuEdit = menuBar->addMenu(QStringLiteral("&Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEdit->menuAction()->setObjectName(QStringLiteral("mnuEdit"));
    mnuEditItem[0] = item(mnuEdit, QStringLiteral("mnuEditItem"), 0, QStringLiteral("Cu&t"));
    mnuEditItem[1] = item(mnuEdit, QStringLiteral("mnuEditItem"), 1, QStringLiteral("&Copy"));
    mnuEditItem[2] = item(mnuEdit, QStringLiteral("mnuEditItem"), 2, QStringLiteral("&Paste"));
    mnuEditItem[3] = item(mnuEdit, QStringLiteral("mnuEditItem"), 3, QStringLiteral("-"));
    QMenu* insert = submenu(mnuEdit, QStringLiteral("mnuEditItem"), 4, QStringLiteral("&Insert"));
    mnuEditItem[4] = insert->menuAction();
    mnuEditItmInsert[0] = item(insert, QStringLiteral("mnuEditItmInsert"), 0, QStringLiteral("&Row"), false);
    mnuEditItmInsert[1] = item(insert, QStringLiteral("mnuEditItmInsert"), 1, QStringLiteral("&Column"), false);
    QMenu* del = submenu(mnuEdit, QStringLiteral("mnuEditItem"), 5, QStringLiteral("&Delete"));
    mnuEditItem[5] = del->menuAction();
    mnuEditItmDelete[0] = item(del, QStringLiteral("mnuEditItmDelete"), 0, QStringLiteral("&Row"), false);
    mnuEditItmDelete[1] = item(del, QStringLiteral("mnuEditItmDelete"), 1, QStringLiteral("&Column"), false);

    // Data
    mnuData = menuBar->addMenu(QStringLiteral("&Data"));
    mnuData->setObjectName(QStringLiteral("mnuData"));
    mnuData->menuAction()->setObjectName(QStringLiteral("mnuData"));
    // Results are offered by what the working copy holds as the menu opens: a change of the
    // data anywhere since puts them out of date.
    QObject::connect(mnuData, &QMenu::aboutToShow, this, [this] { UpdateResultsItem(); });
    const QString opt = QStringLiteral("mnuDataOpt");
    mnuDataOpt[0] = item(mnuData, opt, 0, QStringLiteral("&Simulation Definition"), true, false);
    mnuDataOpt[1] = item(mnuData, opt, 1, QStringLiteral("-"), true, false);
    mnuDataOpt[2] = item(mnuData, opt, 2, QStringLiteral("&Climate Change Scenario Definition"), false);
    mnuDataOpt[3] = item(mnuData, opt, 3, QStringLiteral("-"));
    QMenu* vars = submenu(mnuData, opt, 4, QStringLiteral("&Variables"));
    mnuDataOpt[4] = vars->menuAction();
    mnuDataOptVar[0] = item(vars, QStringLiteral("mnuDataOptVar"), 0, QStringLiteral("&Period of record"));
    mnuDataOptVar[1] = item(vars, QStringLiteral("mnuDataOptVar"), 1, QStringLiteral("&Current simulation"));
    mnuDataOpt[5] = item(mnuData, opt, 5, QStringLiteral("&Parameters"));
    mnuDataOpt[6] = item(mnuData, opt, 6, QStringLiteral("-"));
    mnuDataOpt[7] = item(mnuData, opt, 7, QStringLiteral("&Results"), false);
    for (int i : {0, 2, 5, 7})
        On(mnuDataOpt[static_cast<size_t>(i)], &QAction::triggered, [this, i] { mnuDataOpt_Click(i); });
    for (int i = 0; i < 2; ++i)
        On(mnuDataOptVar[static_cast<size_t>(i)], &QAction::triggered, [this, i] { mnuDataOptVar_Click(i); });

    // Run
    mnuRun = menuBar->addMenu(QStringLiteral("&Run"));
    mnuRun->setObjectName(QStringLiteral("mnuRun"));
    mnuRun->menuAction()->setObjectName(QStringLiteral("mnuRun"));
    QMenu* sim = submenu(mnuRun, QStringLiteral("mnuRunSim"), -1, QStringLiteral("&Simulation"), false);
    mnuRunSim = sim->menuAction();
    mnuRunSimVar[0] = item(sim, QStringLiteral("mnuRunSimVar"), 0, runmenu::SimulationItems[0]);
    mnuRunSimVar[1] = item(sim, QStringLiteral("mnuRunSimVar"), 1, runmenu::SimulationItems[1]);
    QMenu* fore = submenu(mnuRun, QStringLiteral("mnuRunFor"), -1, QStringLiteral("&Forecast"), false);
    mnuRunFor = fore->menuAction();
    mnuRunForVar[0] = item(fore, QStringLiteral("mnuRunForVar"), 0, runmenu::ForecastItems[0]);
    mnuRunForVar[1] = item(fore, QStringLiteral("mnuRunForVar"), 1, runmenu::ForecastItems[1]);
    mnuRunSep1 = item(mnuRun, QStringLiteral("mnuRunSep1"), -1, QStringLiteral("-"));
    mnuRunClim = item(mnuRun, QStringLiteral("mnuRunClim"), -1, QStringLiteral("C&limate Change"), false);

    // Options
    mnuOpt = menuBar->addMenu(QStringLiteral("&Options"));
    mnuOpt->setObjectName(QStringLiteral("mnuOpt"));
    mnuOpt->menuAction()->setObjectName(QStringLiteral("mnuOpt"));
    const QString oi = QStringLiteral("mnuOptItem");
    mnuOptItem[0] = item(mnuOpt, oi, 0, QStringLiteral("&Run year-round simulations in 'No Snow' mode"));
    mnuOptItem[0]->setCheckable(true);
    mnuOptItem[1] = item(mnuOpt, oi, 1, QStringLiteral("-"));
    mnuOptItem[2] = item(mnuOpt, oi, 2, QStringLiteral("-"), true, false);
    QMenu* melt = submenu(mnuOpt, oi, 3, QStringLiteral("Melting Procedure"), true, false);
    mnuOptItem[3] = melt->menuAction();
    mnuOptSubItem[0] = item(melt, QStringLiteral("mnuOptSubItem"), 0, QStringLiteral("Temperature"));
    mnuOptSubItem[0]->setCheckable(true);
    mnuOptSubItem[0]->setChecked(true);
    mnuOptSubItem[1] = item(melt, QStringLiteral("mnuOptSubItem"), 1, QStringLiteral("Temperature/Radiation"), false);
    mnuOptSubItem[1]->setCheckable(true);
    mnuOptItem[4] = item(mnuOpt, oi, 4, QStringLiteral("-"), true, false);
    mnuOptItem[5] = item(mnuOpt, oi, 5, QStringLiteral("&Clear Recent Files"));

    // Tools
    mnuTools = menuBar->addMenu(QStringLiteral("&Tools"));
    mnuTools->setObjectName(QStringLiteral("mnuTools"));
    mnuTools->menuAction()->setObjectName(QStringLiteral("mnuTools"));
    const QString ti = QStringLiteral("mnuToolsItm");
    mnuToolsItm[0] = item(mnuTools, ti, 0, QStringLiteral("&Calculate Long-term Monthly Averages"), false);
    mnuToolsItm[1] = item(mnuTools, ti, 1, QStringLiteral("-"));
    mnuToolsItm[2] = item(mnuTools, ti, 2, QStringLiteral("Convert from Metric to English"), true, false);
    mnuToolsItm[3] = item(mnuTools, ti, 3, QStringLiteral("-"), true, false);
    mnuToolsItm[4] = item(mnuTools, ti, 4, QStringLiteral("&Define a custom time lag distribution for the basin"));

    // Graphics and Reports: commands of the menu bar itself.
    mnuWinGraphics = menuBar->addAction(QStringLiteral("&Graphics"));
    mnuWinGraphics->setObjectName(QStringLiteral("mnuWinGraphics"));
    mnuWinGraphics->setEnabled(false);
    mnuReports = menuBar->addAction(QStringLiteral("&Reports"));
    mnuReports->setObjectName(QStringLiteral("mnuReports"));
    mnuReports->setEnabled(false);

    // Help, last in the menu bar.
    mnuHelp = menuBar->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelp->menuAction()->setObjectName(QStringLiteral("mnuHelp"));
    const QString hi = QStringLiteral("mnuHelpItm");
    mnuHelpItm[0] = item(mnuHelp, hi, 0, QStringLiteral("&Help for Dravik main window"));
    mnuHelpItm[1] = item(mnuHelp, hi, 1, QStringLiteral("Show Dravik &Welcome"));
    mnuHelpItm[2] = item(mnuHelp, hi, 2, QStringLiteral("-"));
    mnuHelpItm[3] = item(mnuHelp, hi, 3, QStringLiteral("&About NVK for Windows"));
    mnuHelpItm[4] = item(mnuHelp, hi, 4, QStringLiteral("&System Information"));
    for (int i : {0, 1, 3, 4})
        On(mnuHelpItm[i], &QAction::triggered, [this, i] { mnuHelpItm_Click(i); });
    connectMenus();
}

void frmNVK::mnuHelpItm_Click(int index)
{
    if (menuQuickHelp(80 + index))
        return;
    switch (index) {
    case 0:
        g::HelpTopic = 0;  // the main window's help context number
        Show_Help(g::HelpTopic, Caption());
        break;
    case 1:
        g::SplashFromMenu = true;
        ShowSplashWindow();
        g::SplashFromMenu = false;
        break;
    case 3:
        ShowAboutWindow();
        break;
    case 4:
        Start_SysInfo();
        break;
    default:
        break;
    }
}

void frmNVK::lblHelp_RightClick()
{
    ShowColorDefWindow();
    lblHelp->SetBackColor(g::QHelpBak);
    const int start = lblHelp->SelStart(), length = lblHelp->SelLength();
    lblHelp->SetSelStart(0);
    lblHelp->SetSelLength(lblHelp->toPlainText().size());
    lblHelp->SetSelColor(g::QHelpFor);
    lblHelp->SetSelStart(start);
    lblHelp->SetSelLength(length);
}

void frmNVK::buildBasinFrame()
{
    QGroupBox* f = Frame1[0] = new QGroupBox(QStringLiteral("Basin Definition "), client);
    f->setObjectName(QStringLiteral("Frame1(0)"));
    twips::Place(f, 120, 120, 10092, BasinFrameHeight);

    // Row 1: name and units.
    Label1[0] = label(f, QStringLiteral("Name:"), 180, 345, 1000);
    Text[0] = box(f, 1300, 300, 4300);
    Label1[8] = label(f, QStringLiteral("Units of Measurement:"), 5760, 345, 2040);
    Combo1 = new QComboBox(f);
    twips::Place(Combo1, 7860, 300, 1440, 315);
    lblUnits = valueLabel(f, QString(), 7860, 300, 1440);

    // Row 2: zone count and basin area.
    Label1[2] = label(f, QStringLiteral("Number of Zones:"), 180, 735, 1560);
    Text[1] = box(f, 1800, 690, 720);
    lblZones = valueLabel(f, QString(), 1800, 690, 720);
    Label1[7] = label(f, QStringLiteral("Basin Area (km\u00B2):"), 2760, 735, 1560);
    lblBasinArea = valueLabel(f, QStringLiteral("--"), 4380, 690, 1200);

    // Row 3: reference elevation, latitude, longitude.
    Label1[5] = label(f, QStringLiteral("Reference Elevation (m): "), 180, 1125, 2280);
    Text[2] = box(f, 2520, 1080, 1020);
    Label1[3] = label(f, QStringLiteral("Latitude (dec):"), 3720, 1125, 1320);
    Text[3] = box(f, 5100, 1080, 1020);
    Label1[4] = label(f, QStringLiteral("Longitude (dec):"), 6300, 1125, 1440);
    Text[5] = box(f, 7800, 1080, 1020);

    // Row 4: description.
    Label1[1] = label(f, QStringLiteral("Description:"), 180, 1515, 1080);
    Text[4] = box(f, 1300, 1470, 8000);

    for (int i = 0; i < 6; ++i)
        Text[i]->setObjectName(QStringLiteral("Text(%1)").arg(i));
    for (int i = 0; i < 9; ++i)
        if (Label1[i])
            Label1[i]->setObjectName(QStringLiteral("Label1(%1)").arg(i));

    // The QuickHelp switch: one toolbar button.
    btnHelp = new QToolBar(f);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    QAction* button = btnHelp->addAction(QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion),
                                         QStringLiteral("QuickHelp"));
    button->setCheckable(true);
    button->setToolTip(QStringLiteral("View 'QuickHelp'"));
    twips::Place(btnHelp, 9480, 240, 480, 450);

    vaSpread1 = new Spread(f);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    twips::Place(vaSpread1, 180, 1920, 9735, ZoneGridHeight);
    setupGridLook(vaSpread1, 4);
}

void frmNVK::buildSimulationFrame()
{
    QGroupBox* f = Frame1[1] = new QGroupBox(QStringLiteral("Basin Simulations "), client);
    f->setObjectName(QStringLiteral("Frame1(1)"));
    twips::Place(f, 120, SimFrameTop, 10092, SimFrameHeight);

    DBGrid1 = new Spread(f);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    twips::Place(DBGrid1, 120, 300, 9735, SimGridHeight);
    setupGridLook(DBGrid1, 2);

    static const char* const captions[3] = {"&Add Simulation", "&Delete Simulation",
                                            "&Edit Simulation"};
    // Label2 lies behind the buttons: 2 at Add, 0 at Delete, 1 at Edit.
    static const int labelAt[3] = {1, 2, 0};
    for (int i = 0; i < 3; ++i) {
        Label2[labelAt[i]] = label(f, QString(), 120 + i * 1800, SimButtonsTop, 1680, 375);
        Label2[labelAt[i]]->setObjectName(QStringLiteral("Label2(%1)").arg(labelAt[i]));
        Command1[i] = new QPushButton(QString::fromUtf8(captions[i]), f);
        Command1[i]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        twips::Place(Command1[i], 120 + i * 1800, SimButtonsTop, 1680, 375);
    }
    Label1[6] = label(f, QStringLiteral("Current Simulation Name:"), 5520, SimCaptionTop, 2160);
    Label1[6]->setObjectName(QStringLiteral("Label1(6)"));
    lblSimVisible = valueLabel(f, QStringLiteral("--"), 7740, SimNameTop, 2160);
    lblSimVisible->setObjectName(QStringLiteral("lblSimVisible"));
    lblSimName = label(f, QStringLiteral("--"), 7740, SimNameTop, 2160);
    lblSimName->setObjectName(QStringLiteral("lblSimName"));
    lblSimName->hide();
}

void frmNVK::buildStatusBar()
{
    NVKStatus = new QStatusBar(client);
    NVKStatus->setObjectName(QStringLiteral("NVKStatus"));
    NVKStatus->setSizeGripEnabled(true);  // the window can be made larger from its corner
    // Panels: 1 the basin file, 2 the melting procedure, 3 the date, 4 the time.
    static const int widths[4] = {0, 2040, 1440, 1200};
    for (int p = 0; p < 4; ++p) {
        StatusPanel[p] = new QLabel(NVKStatus);
        StatusPanel[p]->setObjectName(QStringLiteral("Panel%1").arg(p + 1));
        StatusPanel[p]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (widths[p] > 0)
            StatusPanel[p]->setMinimumWidth(twips::PixelsX(widths[p]));
        // The panels give way to a status message while it shows (ShowStatusMessage).
        NVKStatus->addWidget(StatusPanel[p], p == 0 ? 1 : 0);
    }
    StatusPanel[1]->setText(QStringLiteral("Temperature"));
    KeepStatusClock(NVKStatus, StatusPanel[2], StatusPanel[3], false);
    twips::Place(NVKStatus, 0, ClientHeight - StatusHeight, ClientWidth, StatusHeight);
}

// The boxes, labels and grids as designed: the model is reset to them and shown.
void frmNVK::designState()
{
    state_ = DesignedMainState();
    ShowState();
    fitGridColumns();
    Command1[1]->setEnabled(false);
    Command1[2]->setEnabled(false);
}

void frmNVK::ShowState()
{
    if (!Loaded())
        return;
    // A box shows its text from the start (a long description is not shown by its end); the
    // box being typed in keeps its cursor.
    for (int i = 0; i < 6; ++i) {
        if (Text[i]->text() == state_.Text[i])
            continue;
        Text[i]->setText(state_.Text[i]);
        if (!Text[i]->hasFocus())
            Text[i]->setCursorPosition(0);
    }
    lblSimName->setText(state_.lblSimName);
    // The visible name holds every "&" doubled; a label shows the name as typed.
    lblSimVisible->setText(QString(state_.lblSimVisible).replace(QLatin1String("&&"), QLatin1String("&")));
    lblBasinArea->setText(state_.lblBasinArea);
    lblUnits->setText(state_.lblUnits);
    lblZones->setText(state_.lblZones);

    // The units list is offered until the units are fixed; the zone-count controls appear
    // with the units, and the box gives way to the label once the count is fixed.
    Combo1->setVisible(state_.UnitsEnabled);
    lblUnits->setVisible(!state_.UnitsEnabled);
    const bool zoneControls = !state_.UnitsEnabled || state_.lblZonesEnabled;
    Label1[2]->setVisible(zoneControls);
    lblZones->setVisible(zoneControls);
    Text[1]->setVisible(zoneControls && state_.ZonesBoxEnabled);

    showGrid(state_.ZoneGrid, *vaSpread1);
    showGrid(state_.SimGrid, *DBGrid1);
    fitGridColumns();
    // A vertical scroll bar only from five simulations on.
    DBGrid1->setVerticalScrollBarPolicy(state_.SimGrid.MaxRows > 4 ? Qt::ScrollBarAlwaysOn
                                                                   : Qt::ScrollBarAlwaysOff);
}

QStringList frmNVK::RecentFiles() const
{
    QStringList files;
    for (size_t i = 1; i < mnuFileArray.size(); ++i) {
        if (mnuFileArray[i]->text().isEmpty())
            break;
        files << mnuFileArray[i]->text();
    }
    return files;
}

QString frmNVK::StatusPanelText(int p) const
{
    return Loaded() && p >= 1 && p <= 4 ? StatusPanel[p - 1]->text() : QString();
}

void frmNVK::setRecentFiles(const QStringList& files)
{
    while (mnuFileArray.size() > 1) {
        QAction* a = mnuFileArray.back();
        mnuFileArray.pop_back();
        mnuFile->removeAction(a);
        delete a;
    }
    for (const QString& f : files) {
        QAction* a = item(mnuFile, QStringLiteral("mnuFileArray"), static_cast<int>(mnuFileArray.size()), QString());
        a->setText(f);
        mnuFileArray.push_back(a);
    }
    mnuFileArray[0]->setVisible(!files.isEmpty());
}

// ---------------------------------------------------------------------------------------
// Start-up

void frmNVK::Read_Registry()
{
    QString splash;
    const bool stored = Get_Key_Value(reg::HKCU, reg::Startup, QStringLiteral("SplashScreen:"), splash);
    QStringList files = dv::Read_Registry();
    if (!stored)
        return;  // first run: no settings, no recent files
    // The File menu holds four recent files; more can only come from a hand-edited store.
    while (files.size() > startup::MaxRecentFiles)
        files.removeLast();
    setRecentFiles(files);
    mnuOptItem[5]->setEnabled(!files.isEmpty());
}

void frmNVK::endProgram()
{
    programEnded_ = true;
    Unload();
}

void frmNVK::Form_Load()
{
    using namespace g;
    const bool firstLoad = InitDone == 0;

    ShowSplash = true;
    if (NoSnowMode) {
        mnuOptItem[0]->setChecked(true);
        mnuRunForVar[0]->setEnabled(false);
        mnuRunSimVar[0]->setEnabled(false);
        mnuRunClim->setEnabled(false);
    }
    GridInset = twips::Width(Frame1[1]) - twips::Width(DBGrid1);
    resizeReady_ = true;
    state_.SimGrid.MaxRows = 0;
    Combo1->clear();
    Combo1->addItems(state_.UnitsList);
    Combo1->setCurrentIndex(-1);

    QHelpFor = PaneForeColor;
    QHelpBak = PaneBackColor;
    Read_Registry();

    if (firstLoad) {
        AppPath = programFolder_.isEmpty() ? sys::ProgramFolder(executableFolder_) : programFolder_;
        int why = 0;
        const int e = startup::WriteTest(AppPath, &why);
        if (e > 0) {
            // A folder the user may not change asks for permission; one on a full or read-only
            // disk is named with the system's reason.
            if (startup::WriteTestAsksForPermission(e, why))
                MsgBox(startup::WriteTestText(AppPath), mb::Critical + mb::OKOnly, startup::WriteTestTitle(e));
            else
                MsgBox(startup::FolderNotWritableText(AppPath, SystemReason(why)), mb::Critical + mb::OKOnly,
                       startup::FolderNotWritableTitle);
            endProgram();
            return;
        }
    }

    if (ShowSplash && SplashShown == 0 && splashOpener()) {
        splashOpener()();
        if (SplashExit) {
            endProgram();
            return;
        }
        SplashShown = 1;
    }

    Show(false);

    if (firstLoad) {
        if (!lock_->TryLock(startup::LockPath(AppPath))) {
            endProgram();
            if (lock_->Failure() != 0) {
                // No lock file can be had there (none yet, and a folder that takes no new file):
                // no copy may run on it, and none is said to run.
                MsgBox(startup::FolderNotWritableText(AppPath, SystemReason(lock_->Failure())),
                       mb::Critical + mb::OKOnly, startup::FolderNotWritableTitle);
            } else {
                // Another copy works on this program folder's working copy: leave it alone.
                MsgBox(startup::DuplicateText, mb::Critical, startup::DuplicateTitle);
            }
            return;
        }
        BasinDB = startup::TemplatePath(AppPath);
        WorkDB = startup::WorkPath(AppPath);
        try {
            db::CopyDatabaseFile(BasinDB, WorkDB);
        } catch (const db::CopyFailed& e) {
            // The system could not make the working copy (a full disk, a file size limit): the
            // working copy named with the system's reason.
            MsgBox(startup::TemplateCopyFailedText(
                       e.number(), e.target() ? FileErrorText(WorkDB, e.reason()) : e.description(), BasinDB, WorkDB),
                   mb::Critical, startup::TemplateCopyFailedTitle);
        } catch (const VbError& e) {
            MsgBox(startup::TemplateCopyFailedText(e.number(), e.description(), BasinDB, WorkDB),
                   mb::Critical, startup::TemplateCopyFailedTitle);
        }
        // Whatever working copy is there is opened; where none is, the message above said why,
        // and the sound template is never said to have an unrecognized format.
        if (QFileInfo::exists(WorkDB))
            Open_DB(WorkDB);
        mnuFileItem[4]->setEnabled(false);
        mnuFileItem[5]->setEnabled(true);
    }

    Init_Globals();
    InstallOwnFileRules();
    Load_QuickHelp(QStringLiteral("frmNVK"), QuickHelpText);
    Restore_Form_Position(*this, savedPointer_);
    // Maximized as it was left, its normal place from slot 0 for when it is restored.
    if (g::MainMaximized)
        SetMaximized(true);
    PaneHeight = lblHelp->HeightTwips();
    PaneWidth = lblHelp->WidthTwips();
    NormalHeight = static_cast<int32_t>(std::lround(InsideHeight()));
    NewDatabase = true;
    mnuDataOptVar[0]->setEnabled(false);
    mnuDataOptVar[1]->setEnabled(false);
    mnuDataOpt[5]->setEnabled(false);
    mnuDataOpt[2]->setEnabled(false);
    ChangedSinceRun = false;
    SavePending = false;
}

int16_t frmNVK::Open_DB(const QString& path)
{
    const BasinLoad load = Load_Basin(path, state_);
    if (load.result != 0) {
        ShowState();
        return load.result;
    }
    if (load.units == 0 || load.units == 1)
        Combo1->setCurrentIndex(load.units);
    Apply_Basin_Units(load, state_, Panel());
    if (load.simulations > 0) {
        g::ChangedSinceRun = false;
        g::SavePending = false;
        setRecentFiles(startup::Update_MRU_List(RecentFiles(), g::BasinDB));
        Screen::SetMousePointer(1);
        for (QAction* a : {mnuFileItem[5], mnuDataOpt[0], mnuDataOptVar[0], mnuDataOptVar[1],
                           mnuDataOpt[5], mnuDataOpt[2], mnuWinGraphics, mnuReports})
            a->setEnabled(true);
        StatusPanel[0]->setText(g::BasinDB);
        StatusPanel[1]->setText(mnuOptSubItem[0]->isChecked() ? QStringLiteral("Temperature")
                                                              : mnuOptSubItem[1]->text());
    }
    MarkAveragesReplaced(load);
    ShowState();
    UpdateResultsItem();
    return 0;
}

void frmNVK::UpdateResultsItem()
{
    if (mnuDataOpt[7])
        mnuDataOpt[7]->setEnabled(HasRunResults(g::WorkDB));
}

// ---------------------------------------------------------------------------------------
// Shut-down

void frmNVK::Form_QueryUnload(bool& cancel, bool closing)
{
    if (QuickHelpRefusesClose(Screen::MousePointer() == mp::ArrowQuestion)) {
        Show_QuickHelp(*lblHelp, startup::CloseRefusedText, PaneHeight, PaneWidth);
        cancel = true;
        return;
    }
    // A value being typed in a grid counts as a change. One the cell refuses keeps the window
    // open when the user closes it, the status bar saying why.
    if (!EndGridEdits() && closing && !ProgramEnding()) {
        cancel = true;
        return;
    }
    // The close box with work not saved asks as File > Exit asks. The question and a save
    // (which unloads and reloads this window) run from the event loop once this close is
    // refused; when they let the program end, the window is closed from there.
    if (closing && !ProgramEnding() && (g::SavePending || PendingEditsHolder()->HasPendingEdits())) {
        cancel = true;
        QTimer::singleShot(0, this, [this] {
            Dispatch([this] {
                if (Loaded() && SettlePendingEdits() && AskBeforeEnd() && Loaded())
                    Unload();
            });
        });
        return;
    }

    // Each step on its own: an error is shown and the close goes on.
    auto guarded = [](auto&& f) {
        try {
            f();
        } catch (const UnscriptedPrompt&) {
            throw;
        } catch (const VbError& e) {
            if (startup::CloseErrorShown(e.number()))
                MsgBox(startup::CloseErrorText(e.number(), e.description()), mb::Critical,
                       startup::CloseErrorTitle);
        } catch (const std::exception& e) {
            MsgBox(startup::CloseErrorText(51, QString::fromUtf8(e.what())), mb::Critical,
                   startup::CloseErrorTitle);
        }
    };
    guarded([&] {
        g::MainMaximized = Maximized();
        Save_Form_Position(*this, 0, paneRoom_);
    });
    guarded([&] { Save_Settings(RecentFiles()); });

    // Every other window, the most recently loaded first. A window that refuses to close
    // stays; the sweep does not wait for it.
    for (;;) {
        const std::vector<Form*> forms = Form::LoadedForms();
        if (forms.size() <= 1)
            break;
        bool unloaded = false;
        for (auto i = forms.size(); i-- > 0 && forms[i] != this;) {
            bool done = false;
            guarded([&] { done = forms[i]->Unload(); });
            unloaded = unloaded || done;
        }
        if (!unloaded)
            break;
    }
}

void frmNVK::EndSession()
{
    if (Loaded())
        Unload();
}

void frmNVK::Form_Unload(bool& cancel)
{
    (void)cancel;
    resizeReady_ = false;
    if (quitWhenClosed_) {
        // Checked once control is back in the event loop: a reload loads the window again
        // before that.
        QTimer::singleShot(0, this, [this] {
            if (!Loaded())
                QCoreApplication::quit();
        });
    }
}

// ---------------------------------------------------------------------------------------
// Resize

void frmNVK::clientResized()
{
    if (!Loaded() || !NVKStatus)
        return;
    // The status bar is docked along the bottom edge over the full width.
    const int w = static_cast<int>(std::lround(client->width() * Screen::TwipsPerPixelX()));
    const int h = static_cast<int>(std::lround(client->height() * Screen::TwipsPerPixelY()));
    twips::Place(NVKStatus, 0, h - StatusHeight, w, StatusHeight);
    if (resizeReady_)
        Dispatch([this] { Form_Resize(); });
}

void frmNVK::Form_Resize()
{
    // Sizes a control refuses (a negative width of a very narrow window) are skipped.
    auto width = [](QWidget* c, int tw) {
        if (tw >= 0)
            twips::SetWidth(c, tw);
    };
    const int w = static_cast<int>(std::lround(Width())) - GridInset;
    width(Frame1[0], w);
    width(vaSpread1, w - GridInset);
    width(Frame1[1], w);
    width(DBGrid1, w - GridInset);
    // A window taller than designed gives the height to the grids, half to each, so the zone
    // grid shows more zones; while the QuickHelp pane is shown it first takes its own room under
    // them (the room the window grows by for it, which a maximized window has inside it).
    const int clientHeight = static_cast<int>(std::lround(client->height() * Screen::TwipsPerPixelY()));
    const int paneRoom = lblHelp->isVisible() ? PaneDesignHeight + StatusHeight : 0;
    const int extra = std::max(0, clientHeight - ClientHeight - paneRoom);
    const int zonesMore = extra / 2, simsMore = extra - zonesMore;
    twips::SetHeight(Frame1[0], BasinFrameHeight + zonesMore);
    twips::SetHeight(vaSpread1, ZoneGridHeight + zonesMore);
    twips::SetTop(Frame1[1], SimFrameTop + zonesMore);
    twips::SetHeight(Frame1[1], SimFrameHeight + simsMore);
    twips::SetHeight(DBGrid1, SimGridHeight + simsMore);
    for (int i = 0; i < 3; ++i) {
        twips::SetTop(Command1[i], SimButtonsTop + simsMore);
        twips::SetTop(Label2[i], SimButtonsTop + simsMore);
    }
    twips::SetTop(Label1[6], SimCaptionTop + simsMore);
    twips::SetTop(lblSimVisible, SimNameTop + simsMore);
    twips::SetTop(lblSimName, SimNameTop + simsMore);
    if (lblHelp->isVisible()) {
        twips::SetTop(lblHelp, PaneTop + extra);
        lblHelp->SetWidthTwips(twips::Width(Frame1[1]));
        const int h = twips::Top(NVKStatus) - twips::Top(lblHelp) - twips::Height(NVKStatus);
        if (h >= 0)
            lblHelp->SetHeightTwips(h);
    }
    PaneHeight = lblHelp->HeightTwips();
    PaneWidth = lblHelp->WidthTwips();
}

}  // namespace dv
