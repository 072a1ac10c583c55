#include "setup/gui/frmData.h"

#include "common/Globals.h"
#include "common/NotStored.h"
#include "common/PrintOut.h"
#include "common/QuickHelp.h"
#include "common/gui/WindowServices.h"
#include "common/gui/frmNVKHelp.h"
#include "db/RunResults.h"
#include "main/BasinFiles.h"
#include "main/StartUp.h"
#include "main/gui/frmNVK.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/forms/Menus.h"
#include "platform/forms/RichTextBox.h"
#include "platform/grid/Spread.h"
#include "platform/grid/SpreadPrint.h"
#include "platform/system/Screen.h"
#include "platform/ui/Ui.h"
#include "setup/DataViewSession.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>

namespace dv {

// ---- Grid set-up ----

void Setup_Data_Grid(Spread& grid)
{
    FormatDataGrid(grid.Cells());
    const int mode = g::DataEntryMode;
    if (mode >= 0 && mode <= 3) {
        auto& widths = GridColWidths[static_cast<size_t>(mode)];
        const auto& dragged = GridColWidthsDragged[static_cast<size_t>(mode)];
        // The formats first: the widths are measured on the texts as the cells show them.
        grid.FormatsChanged();
        const int managed = std::min<int>(g::DataColumns, std::min(57, grid.MaxCols()));
        for (int c = 0; c <= managed; ++c) {
            float& stored = widths[static_cast<size_t>(c)];
            if (dragged[static_cast<size_t>(c)]) {
                // A width the user dragged stays as dragged.
                grid.SetFitsTexts(c, false);
                if (static_cast<float>(grid.ColWidth(c)) != stored)
                    grid.SetColWidth(c, stored);
                continue;
            }
            // A width the program chose fits the header and every text shown, and only grows
            // (a mass edit, another zone or view can bring wider texts, which would show cut).
            int least = 0;
            if (stored > 0) {
                grid.SetColWidth(c, stored);
                least = c == 0 ? grid.verticalHeader()->width() : grid.columnWidth(c - 1);
            }
            grid.FitColWidth(c, least);
            stored = static_cast<float>(grid.ColWidth(c));
            // From now on the grid itself widens the column for every wider text: typed,
            // pasted, cut, filled or loaded anew.
            grid.SetFitsTexts(c, true);
        }
        // The columns past the managed ones keep no width, but show their values whole too.
        for (int c = managed + 1; c <= grid.MaxCols(); ++c)
            grid.SetFitsTexts(c, true);
    }
    grid.FormatsChanged();
}

// ---- The window ----

frmData::frmData() : Form(QStringLiteral("frmData"), ContextID) {}
frmData::~frmData() = default;

frmData& frmData::Instance()
{
    static frmData form;
    return form;
}

namespace {

QWidget* row(QWidget* parent, std::initializer_list<QWidget*> items, bool stretchFirst)
{
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    if (stretchFirst)
        l->addStretch();
    for (QWidget* i : items)
        l->addWidget(i);
    if (!stretchFirst)
        l->addStretch();
    return w;
}

frmNVK* mainWindow() { return frmNVK::Instance(); }

const QString ReadOnlyText = QStringLiteral("This view is read-only during climate change processing");

const QString Advice = QStringLiteral("Make sure that the program's folder can be written (not read-only, not full)");

// After the values a Cancel could not put back: the window stays for another Cancel.
const QString StaysOpenText = QStringLiteral("The window stays open and shows the values the working copy holds.  ") +
                              Advice + QStringLiteral(", then press Cancel again to put them back, or Done to keep them.");

}  // namespace

void frmData::buildMenu(QDialog* w)
{
    menuBar = MakeMenuBar(w);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    mnuEdit = menuBar->addMenu(QStringLiteral("&Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    const char* captions[10] = {"&Cut", "C&opy", "-", "&Paste", "-", "Prin&t", "-", "&Edit multiple days", "-",
                                "&Switch Scroll Style"};
    for (int i = 0; i < 10; ++i) {
        QAction* a = nullptr;
        if (i == 7) {
            QMenu* sub = mnuEdit->addMenu(QString::fromLatin1(captions[i]));
            a = sub->menuAction();
            mnuEditItmAct[0] = sub->addAction(QStringLiteral("&Add to each day"));
            mnuEditItmAct[1] = sub->addAction(QStringLiteral("Multiply each day"));
            for (int k = 0; k < 2; ++k) {
                mnuEditItmAct[static_cast<size_t>(k)]->setObjectName(QStringLiteral("mnuEditItmAct(%1)").arg(k));
                On(mnuEditItmAct[static_cast<size_t>(k)], &QAction::triggered, [this, k] { mnuEditItmAct_Click(k); });
            }
        } else if (captions[i][0] == '-') {
            a = mnuEdit->addSeparator();
        } else {
            a = mnuEdit->addAction(QString::fromLatin1(captions[i]));
            On(a, &QAction::triggered, [this, i] { mnuEditItm_Click(i); });
        }
        a->setObjectName(QStringLiteral("mnuEditItm(%1)").arg(i));
        mnuEditItm[static_cast<size_t>(i)] = a;
    }
    mnuEditItm[0]->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    mnuEditItm[1]->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    mnuEditItm[3]->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    for (int i : {0, 1, 3})
        mnuEditItm[static_cast<size_t>(i)]->setShortcutContext(Qt::WindowShortcut);
}

void frmData::BuildControls(QDialog* w)
{
    w->setWindowTitle(DesignCaption);
    w->resize(760, 560);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(6, 0, 6, 0);
    buildMenu(w);
    layout->setMenuBar(menuBar);

    const char* labels[4] = {"Basin: ", "Simulation:", "", "Period of Record"};
    for (int i = 0; i < 4; ++i) {
        Label1[static_cast<size_t>(i)] = new QLabel(QString::fromLatin1(labels[i]), w);
        Label1[static_cast<size_t>(i)]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        Label1[static_cast<size_t>(i)]->setTextFormat(Qt::PlainText);
    }
    QFont bold = Label1[2]->font();
    bold.setBold(true);
    Label1[2]->setFont(bold);
    Label1[3]->setFont(bold);
    layout->addWidget(row(w, {Label1[0], Label1[2], Label1[1], Label1[3]}, false));

    Frame1 = new QGroupBox(QStringLiteral("Zone 1 of 1"), w);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* frame = new QVBoxLayout(Frame1);
    Text1 = new QLineEdit(QStringLiteral("1"), Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFixedWidth(40);
    Text1->setAlignment(Qt::AlignCenter);
    auto* zoneLabel = new QLabel(QStringLiteral("Zone:"), Frame1);
    for (int i = 0; i < 2; ++i) {
        auto* b = new QToolButton(Frame1);
        b->setArrowType(i == 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setObjectName(QStringLiteral("UpDown1(%1)").arg(i));
        b->setToolTip(QStringLiteral("Click to change zones"));
        b->setAutoRepeat(true);
        UpDown1[static_cast<size_t>(i)] = b;
        On(b, &QToolButton::clicked, [this, i] {
            const int v = std::clamp(upDownValue_ + (i == 0 ? 1 : -1), 1, std::max<int>(1, g::NumZones));
            if (v != upDownValue_)
                UpDown1_Change(v);
        });
    }
    frame->addWidget(row(Frame1, {zoneLabel, Text1, UpDown1[0], UpDown1[1]}, false));
    grid = new Spread(Frame1);
    grid->setObjectName(QStringLiteral("Spread"));
    frame->addWidget(grid, 1);
    lblHelp = new RichTextBox(Frame1);
    lblHelp->setObjectName(QStringLiteral("lblHelp"));
    lblHelp->setReadOnly(true);
    lblHelp->setFixedHeight(90);
    lblHelp->hide();
    frame->addWidget(lblHelp);
    layout->addWidget(Frame1, 1);

    btnHelp = new QToolButton(w);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setText(QStringLiteral("?"));
    btnHelp->setCheckable(true);
    btnHelp->setToolTip(QStringLiteral("View 'QuickHelp'"));
    const char* buttons[4] = {"&Done", "&Cancel", "&Print", "&Help"};
    const char* tips[4] = {"Exit, save changes", "Exit, ignore changes", "Print data", "Click here for more info..."};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(buttons[i]), w);
        b->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        b->setToolTip(QString::fromLatin1(tips[i]));
        b->setAutoDefault(false);
        // A click leaves the keyboard focus in the grid, so that the edit still open in a cell
        // is written by the button's own handler, which knows whether it was stored.
        b->setFocusPolicy(Qt::TabFocus);
        Command1[static_cast<size_t>(i)] = b;
        On(b, &QPushButton::clicked, [this, i] { Command1_Click(i); });
    }
    layout->addWidget(row(w, {btnHelp, Command1[2], Command1[3], Command1[1], Command1[0]}, true));

    StatusBar1 = new QStatusBar(w);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel1 = new QLabel(StatusBar1);
    StatusBar1->addWidget(StatusPanel1, 1);
    layout->addWidget(StatusBar1);

    On(btnHelp, &QToolButton::clicked, [this] { btnHelp_Click(); });
    On(Text1, &QLineEdit::textChanged, [this] { Text1_Change(); });
    grid->setContextMenuPolicy(Qt::DefaultContextMenu);
    for (QObject* o : std::initializer_list<QObject*>{Label1[0], Label1[1], Label1[2], Label1[3], lblHelp->viewport(),
                                                      Frame1, Text1, StatusBar1, StatusPanel1, w})
        o->installEventFilter(this);
    connect(grid, &Spread::Change, this, [this](int c, int r) {
        StatusBar1->clearMessage();
        Dispatch([&] { Spread_Change(c, r); });
    });
    // A refused entry says why in the status bar (the grid has beeped); a paste says how many
    // of its rows and columns were left out past the grid's end, and how many of its cells were
    // refused, naming the first.
    auto refusal = [](int c, const QString& why) {
        return g::DataReadOnly ? ReadOnlyText
               : c == 1        ? QStringLiteral("The dates are the rows' keys: they cannot be changed")
                               : why;
    };
    connect(grid, &Spread::EditRefused, this, [this, refusal](int c, int, const QString& why) {
        if (!quickHelp())
            StatusBar1->showMessage(refusal(c, why), 30000);
    });
    connect(grid, &Spread::PasteFellShort, this, [this, refusal](const PasteShortfall& s) {
        if (!quickHelp())
            StatusBar1->showMessage(PasteShortfallText(s, refusal(s.col, s.why)), 30000);
    });
    connect(grid, &Spread::Click, this, [this](int c, int r) { Dispatch([&] { Spread_Click(c, r); }); });
    connect(grid, &Spread::KeyDown, this, [this](int& k, int s) { Dispatch([&] { Spread_KeyDown(k, s); }); });
    connect(grid, &Spread::LeaveCell, this, [this](int c, int r, int nc, int nr, bool& cancel) {
        Dispatch([&] { Spread_LeaveCell(c, r, nc, nr, cancel); });
    });
    connect(grid, &Spread::LostFocus, this, [this] { Dispatch([&] { Spread_LostFocus(); }); });
    connect(grid, &Spread::RightClick, this,
            [this](int c, int r, const QPoint& p) { Dispatch([&] { Spread_RightClick(c, r, p); }); });
    connect(grid, &Spread::ColWidthChange, this,
            [this](int c1, int c2) { Dispatch([&] { Spread_ColWidthChange(c1, c2); }); });
}

bool frmData::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::MouseButtonPress || static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
        return false;
    const int n = watched == Label1[0] || watched == Label1[2]   ? 1
                  : watched == Label1[1] || watched == Label1[3] ? 2
                  : watched == lblHelp->viewport()               ? 4
                  : watched == Frame1 || watched == Text1        ? 6
                  : watched == StatusBar1 || watched == StatusPanel1 ? 7
                  : watched == Window()                          ? 5
                                                                 : -1;
    if (n >= 0)
        Dispatch([this, n] { ShowText(n); });
    return false;
}

void frmData::Form_Load()
{
    DataChanged = false;
    changed_.clear();
    settled_ = false;
    frmNVK* main = mainWindow();

    startView();
    if (main && main->mnuEdit) {
        mainEditWasEnabled_ = main->mnuEdit->isEnabled();
        main->mnuEdit->setEnabled(true);
    }
    StatusPanel1->setText(g::BasinDB);
    paneHeight_ = lblHelp->HeightTwips();
    paneWidth_ = lblHelp->WidthTwips();
    Restore_Form_Position(*this, savedPointer_);

    // What the view writes is stored as it is written, and noted so that Cancel can take it
    // back; what other windows write meanwhile is theirs and stays.
    db_ = std::make_unique<db::Database>(db::Database::Open(g::WorkDB));
    undo_.Clear();
    pending_ = true;
    runsAtFirstWrite_.reset();
    runsAtLastWrite_.reset();
    // What is typed in the main window meanwhile is not the view's: it stays whatever the view
    // does with its own edits.
    dataview::SetSession({[this] { Dispatch([this] { done(false); }); },
                          [this] {
                              bool settled = false;
                              Dispatch([this, &settled] { settled = cancelView(true); });
                              return settled || !Loaded();
                          },
                          [this] { return editsPending(); }, [this] { Dispatch([this] { comeBack(); }); }});
    grid->setVerticalScrollMode(ScrollStyle ? QAbstractItemView::ScrollPerPixel : QAbstractItemView::ScrollPerItem);
    grid->setHorizontalScrollMode(ScrollStyle ? QAbstractItemView::ScrollPerPixel : QAbstractItemView::ScrollPerItem);
}

void frmData::startView()
{
    frmNVK* main = mainWindow();
    MainState* state = main ? &main->State() : nullptr;
    // Basin and period or simulation.
    Label1[2]->setText(state ? state->Text[0] : QString());
    Label1[1]->setVisible(g::DataViewScope == 1);
    Label1[3]->setText(g::DataViewScope != 1 || !state ? QStringLiteral("Period of Record")
                       : !g::DataSimulation.isEmpty()
                           ? g::DataSimulation
                           : QString(state->lblSimVisible).replace(QLatin1String("&&"), QLatin1String("&")));
    upDownValue_ = 1;
    {
        const QSignalBlocker quiet(Text1);
        Text1->setText(QStringLiteral("1"));
    }
    Frame1->setTitle(QStringLiteral("Zone 1 of ") + QString::number(g::NumZones));
    const QString section = g::DataEntryMode == 0   ? QStringLiteral("frmData_variables")
                            : g::DataEntryMode == 1 ? QStringLiteral("frmData_parameters")
                            : g::DataEntryMode == 2 ? QStringLiteral("frmData_Results")
                                                    : QStringLiteral("frmData");
    Load_QuickHelp(section, QuickHelpText);
}

bool frmData::quickHelp() const { return Screen::QuickHelpOn(); }

// The pane lies under the grid, as wide as the grid.
void frmData::showPane(const QString& text)
{
    paneWidth_ = static_cast<int32_t>(grid->width() * Screen::TwipsPerPixelX());
    Show_QuickHelp(*lblHelp, text, paneHeight_, paneWidth_);
}

int frmData::textBase() const
{
    switch (g::DataEntryMode) {
    case 0: return 16;
    case 1: return 18;
    case 2: return 62;
    default: return 0;
    }
}

void frmData::ShowText(int n)
{
    n = std::clamp(n, 0, 66);
    showPane(QuickHelpText[static_cast<size_t>(n)]);
}

// ---- Opening ----

void frmData::ShowDataTable(const QString& title)
{
    frmData& f = Instance();
    try {
        // A view opened over another one starts again at zone 1, with its own labels.
        const bool shown = f.Loaded();
        f.Load();
        f.takeRequest();
        if (shown)
            f.startView();
        f.grid->hide();
        f.SetCaption(title);
        try {
            f.emptied_.clear();
            f.requery(1);
        } catch (const VbError& e) {
            f.Unload();
            MsgBox(e.description(), mb::Critical, QStringLiteral("Unusual error"));
            MsgBox(QStringLiteral("Data table corrupt!"), mb::Critical);
            return;
        }
        if (f.grid->MaxRows() == 0) {
            MsgBox(QStringLiteral("Simulation results table does not match the current simulation.  "
                                  "Please run the current simulation/climate change again."),
                   mb::Critical);
            f.Unload();
            return;
        }
        f.Show(false);
        if (g::ClimateStep >= 1 && g::ClimateStep <= 5) {
            g::DataReadOnly = f.request_.readOnly = true;
            f.SetCaption(f.Caption() + QStringLiteral(" (Read-only during climate change processing)"));
            for (int i : {0, 3, 7})
                f.mnuEditItm[static_cast<size_t>(i)]->setEnabled(false);
        }
        Setup_Data_Grid(*f.grid);
        frmNVK* main = mainWindow();
        f.grid->setToolTip(g::DataCaption + (!g::DataSimulation.isEmpty() ? g::DataSimulation
                                             : main                         ? main->State().lblSimName
                                                                            : QString()));
        f.grid->show();
        // A view opened over one already shown (perhaps behind the main window) comes to the
        // front with the focus, as a view opened anew does.
        if (shown)
            f.comeBack();
    } catch (const VbError& e) {
        MsgBox(e.description(), mb::Critical, QStringLiteral("Unusual error"));
    }
}

void frmData::takeRequest()
{
    request_ = {g::DataSql,       g::SqlOrderBy,    g::DataTable,   g::DataEntryMode,
                g::DataColumns,   g::DataCellColor, g::DataReadOnly};
}

void frmData::useRequest() const
{
    g::DataSql = request_.sql;
    g::SqlOrderBy = request_.orderBy;
    g::DataTable = request_.table;
    g::DataEntryMode = request_.mode;
    g::DataColumns = request_.columns;
    g::DataCellColor = request_.color;
    g::DataReadOnly = request_.readOnly;
}

void frmData::requery(int zone)
{
    useRequest();
    rows_.Load(*db_, zone, grid->Cells());
    takeShown();
    grid->Refresh();
    Setup_Data_Grid(*grid);
}

void frmData::takeShown() { shown_ = grid->Cells(); }

std::optional<double> frmData::cellValue(const GridModel& cells, int row, int col)
{
    const QString t = cells.value(row, col).trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<double>(Val(t));
}

void frmData::noteChange(int row, int col, std::optional<double> before)
{
    const auto key = std::make_tuple(rows_.Zone(), row, col);
    const auto known = changed_.find(key);
    const std::optional<double> stored = known != changed_.end() ? known->second : before;
    if (cellValue(grid->Cells(), row, col) == stored)
        changed_.erase(key);
    else
        changed_[key] = stored;
    shown_.setText(row, col, grid->Cells().rawText(row, col));
    DataChanged = !changed_.empty();
}

void frmData::comeBack()
{
    if (!Loaded())
        return;
    QWidget* w = Window();
    if (w->isMinimized())
        w->showNormal();
    w->show();
    w->raise();
    w->activateWindow();
    grid->setFocus(Qt::ActiveWindowFocusReason);
}

// ---- Buttons and closing ----

bool frmData::editsPending()
{
    grid->commitOpenEditor();
    return DataChanged;
}

bool frmData::endOpenEdit()
{
    const int told = notStored_;
    grid->commitOpenEditor();
    return notStored_ == told;
}

bool frmData::leaveGrid()
{
    if (!endOpenEdit())
        return false;
    // A click on a button leaves the keyboard focus in the grid: the emptied cell the cursor is
    // still on becomes 0 here, as when the grid loses the focus.
    const int told = notStored_;
    Spread_LostFocus();
    return notStored_ == told;
}

void frmData::Command1_Click(int index)
{
    useRequest();
    if (quickHelp()) {
        showPane(QString(QuickHelpText[static_cast<size_t>(std::clamp(textBase() + index, 0, 66))])
                     .replace(QLatin1String("Edit ..."), Caption()));
        return;
    }
    // Cancel drops the edit still open in a cell, unwritten. The other buttons write it first,
    // and Done leaves the grid as losing the focus does (an emptied cell becomes 0): Done does
    // not close over a value that the working copy did not take (its box has said so, and the
    // cell shows what is stored).
    if (index == 1)
        grid->dropOpenEditor();
    const bool ended = index == 1 || (index == 0 ? leaveGrid() : endOpenEdit());
    switch (index) {
    case 0:
        if (!ended) {
            comeBack();
            break;
        }
        done(true);
        break;
    case 1:
        cancelView(true);
        break;
    case 2: {
        frmNVK* main = mainWindow();
        SpreadPrintable printable(*grid);
        PrintWindow window;
        window.name = Name();
        window.caption = Caption();
        PrintOut(window, grid->IsBlockSelected() ? 10 : 0, 0, 2, &printable,
                 main ? main->State() : MainState());
        break;
    }
    case 3:
        g::HelpTopic = static_cast<int16_t>(g::DataEntryMode == 1 ? 71 : g::DataEntryMode == 2 ? 72 : ContextID);
        Show_Help(g::HelpTopic, Caption());
        break;
    default:
        break;
    }
}

void frmData::done(bool ask)
{
    if (DataChanged) {
        if (ask && g::ResultsValid &&
            MsgBox(QStringLiteral("After these changes to your database are recorded, plots and reports using computed "
                                  "values\r\nwill be disabled pending another successful model 'run'.  Save changes?"),
                   mb::YesNo,
                   QStringLiteral("Database changes disable all model output (plots, reports) that utilize computed values")) !=
                mb::Yes) {
            cancelView(true);
            return;
        }
        g::ClimateStep = 0;
        // The results no longer belong to the data: they are out of date until another run.
        outdateLastRun();
    } else if (wroteAfterARun()) {
        // The values are as they were, but a run read others the view wrote in between.
        outdateLastRun();
    }
    // The edits are stored already: kept, there is nothing left to take back.
    pending_ = false;
    undo_.Clear();
    settled_ = true;
    if (frmNVK* main = mainWindow(); main && main->Loaded())
        main->UpdateResultsItem();
    closeView();
}

bool frmData::cancelView(bool mayStay)
{
    if (!cancelSteps(mayStay))
        return false;
    closeView();
    return true;
}

bool frmData::cancelSteps(bool mayStay)
{
    if (pending_) {
        if (!takeBack(mayStay))
            return false;
        pending_ = false;
    }
    DataChanged = false;
    changed_.clear();
    settled_ = true;
    return true;
}

bool frmData::takeBack(bool mayStay)
{
    const DataViewUndo::Outcome undone = db_ ? undo_.Undo(*db_) : DataViewUndo::Outcome{};
    const bool stay = mayStay && !undone.failed.empty();
    if (!stay)
        undo_.Clear();
    // Some may have been put back before a value failed.
    const int putBack = undone.putBack + static_cast<int>(undone.failed.size());
    // A run completed after the view's first edit read values that are now taken back, or that
    // the view changed again after it: its results no longer belong to the data.
    const bool ranSinceFirstWrite = runsAtFirstWrite_ && RunsRecorded() != *runsAtFirstWrite_;
    if (ranSinceFirstWrite && (putBack > 0 || wroteAfterARun()))
        outdateLastRun();
    if (stay) {
        // The values not put back are still the view's edits, to take back by the next Cancel or
        // to keep by Done: the grid shows the values as they are stored now.
        readAgain();
        MsgBox(DataViewUndo::FailureText(undone.failed) + QStringLiteral("\r\n\r\n") + StaysOpenText, mb::Critical,
               Caption());
        comeBack();
    } else {
        runsAtFirstWrite_.reset();
        runsAtLastWrite_.reset();
        if (!undone.failed.empty()) {
            // What stays changed is a change of the data like any other: to save, and the results
            // of the last run out of date.
            outdateLastRun();
            g::SavePending = true;
            MsgBox(DataViewUndo::FailureText(undone.failed), mb::Critical, Caption());
        }
    }
    if (frmNVK* main = mainWindow(); main && main->Loaded())
        main->UpdateResultsItem();
    return !stay;
}

void frmData::outdateLastRun()
{
    g::ResultsValid = false;
    MarkDataChanged();
}

void frmData::noteWrite()
{
    if (!runsAtFirstWrite_)
        runsAtFirstWrite_ = RunsRecorded();
    runsAtLastWrite_ = RunsRecorded();
}

bool frmData::wroteAfterARun() const
{
    return runsAtFirstWrite_ && runsAtLastWrite_ && *runsAtLastWrite_ != *runsAtFirstWrite_;
}

void frmData::closeView()
{
    if (Loaded())
        Unload();
}

void frmData::Form_QueryUnload(bool& cancel, bool closing)
{
    if (QuickHelpRefusesClose(quickHelp())) {
        showPane(startup::CloseRefusedText);
        cancel = true;
        return;
    }
    if (settled_)
        return;
    // The close box leaves the grid as Done does; with a value changed it then asks what to do
    // with the edits, as File > Exit does: Yes records them as Done does, No drops them, Cancel
    // keeps the view open.
    const bool userClose = closing && !ProgramEnding();
    if (userClose && !leaveGrid()) {
        // The edit the close ended was not stored, as its box said: the window stays.
        cancel = true;
        comeBack();
        return;
    }
    if (userClose && DataChanged) {
        const int answer = MsgBox(PendingEditsText, mb::YesNoCancel + mb::Question, PendingEditsTitle);
        if (answer == mb::Yes) {
            done(true);
            return;
        }
        if (answer != mb::No) {
            cancel = true;
            comeBack();
            return;
        }
    }
    // Otherwise (No, nothing changed, or the program closing every window): as Cancel, and the
    // basin unsaved. A value the user's close could not put back keeps the window open, as
    // Cancel does.
    if (!cancelSteps(userClose)) {
        cancel = true;
        return;
    }
    g::SavePending = true;
}

void frmData::Form_Unload(bool&)
{
    // Kept edits are in the working copy only: the basin is to be saved, the results are stale.
    if (DataChanged) {
        g::ChangedSinceRun = true;
        g::SavePending = true;
    }
    Save_Form_Position(*this, savedPointer_);
    // The main window's Edit menu as it was before the view opened.
    if (frmNVK* main = mainWindow(); main && main->Loaded() && main->mnuEdit)
        main->mnuEdit->setEnabled(mainEditWasEnabled_);
    dataview::ClearSession();
    db_.reset();
}

// ---- Zone ----

void frmData::Text1_Change()
{
    useRequest();
    const QString before = grid->toolTip();
    Screen::SetMousePointer(mp::Hourglass);
    grid->hide();
    const int top = grid->TopRow(), left = grid->LeftCol(), row = grid->ActiveRow(), col = grid->ActiveCol();
    const double v = Val(Text1->text());
    const int z = std::abs(v) < 32768 ? static_cast<int>(std::trunc(v)) : 0;
    if (z >= 1 && z <= g::NumZones) {
        Frame1->setTitle(QStringLiteral("Zone ") + QString::number(z) + QStringLiteral(" of ") + QString::number(g::NumZones));
        upDownValue_ = z;
        rows_.Load(*db_, z, grid->Cells());
        keepEmptiedMarks();
        takeShown();
        grid->Refresh();
        if (grid->MaxRows() > 0) {
            grid->SetActiveCell(std::min(col, grid->MaxCols()), std::min(row, grid->MaxRows()));
            grid->SetTopRow(std::min(top, grid->MaxRows()));
            grid->SetLeftCol(std::min(left, grid->MaxCols()));
        }
    } else {
        QApplication::beep();
    }
    Setup_Data_Grid(*grid);
    grid->setToolTip(before);
    grid->show();
    Screen::SetMousePointer(quickHelp() ? mp::ArrowQuestion : mp::Default);
}

void frmData::UpDown1_Change(int value)
{
    Spread_LostFocus();
    upDownValue_ = value;
    Text1->setText(QString::number(value));
}

// ---- Grid ----

void frmData::writeCell(int row, int col)
{
    useRequest();
    if (!db_)
        return;
    if (row >= 1 && row <= rows_.RowCount() && col >= 2 && !rows_.Field(col).isEmpty()) {
        noteWrite();
        const Date day = rows_.RowDate(row);
        undo_.Record(*db_, g::DataTable, rows_.Field(col), rows_.Zone(), day, day,
                     [&] { rows_.WriteCell(*db_, grid->Cells(), row, col); });
    }
    noteChange(row, col, cellValue(shown_, row, col));
}

void frmData::writeThrough(const std::function<void()>& change, int* written, int* changed)
{
    const GridModel before = grid->Cells();
    writing_ = true;
    std::exception_ptr failure;
    try {
        change();
    } catch (...) {
        // The cells changed before it failed are written all the same: the grid shows what is
        // stored.
        failure = std::current_exception();
    }
    writing_ = false;
    const GridModel after = grid->Cells();
    std::vector<std::pair<int, int>> cells;
    for (int r = 1; r <= after.MaxRows; ++r)
        for (int c = 2; c <= after.MaxCols; ++c)
            if (after.rawText(r, c) != before.rawText(r, c))
                cells.emplace_back(r, c);
    if (changed)
        *changed = static_cast<int>(cells.size());
    for (const auto& [r, c] : cells) {
        writeCell(r, c);
        if (written)
            ++*written;
    }
    if (failure)
        std::rethrow_exception(failure);
}

namespace {

// The rows from..to as the box names them: "on 4/2/1990" or "from 4/2/1990 to 4/4/1990".
QString daysText(Date from, Date to)
{
    return from.serial == to.serial ? QStringLiteral("on ") + ShortDate(from)
                                    : QStringLiteral("from %1 to %2").arg(ShortDate(from), ShortDate(to));
}

}  // namespace

QString frmData::cellWhat(int row, int col) const
{
    const QString value = grid->Cells().rawText(row, col).trimmed();
    const QString where = QStringLiteral(" of %1 on %2 in zone %3")
                              .arg(rows_.Field(col), ShortDate(rows_.RowDate(row)))
                              .arg(rows_.Zone());
    return value.isEmpty() ? QStringLiteral("The empty value") + where : QStringLiteral("The value ") + value + where;
}

QString frmData::blockWhat(const QString& gesture, const GridModel& before) const
{
    const GridModel& after = grid->Cells();
    int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
    for (int r = 1; r <= std::min(after.MaxRows, rows_.RowCount()); ++r)
        for (int c = 2; c <= after.MaxCols; ++c)
            if (after.rawText(r, c) != before.rawText(r, c)) {
                r1 = r1 ? std::min(r1, r) : r;
                r2 = std::max(r2, r);
                c1 = c1 ? std::min(c1, c) : c;
                c2 = std::max(c2, c);
            }
    if (!r1)
        return gesture + QStringLiteral(" the cells selected in zone ") + QString::number(rows_.Zone());
    const QString fields = c1 == c2 ? rows_.Field(c1) : rows_.Field(c1) + QStringLiteral(" to ") + rows_.Field(c2);
    return QStringLiteral("%1 %2 %3 in zone %4")
        .arg(gesture, fields, daysText(rows_.RowDate(r1), rows_.RowDate(r2)))
        .arg(rows_.Zone());
}

void frmData::blockGesture(const QString& gesture, const std::function<void()>& change)
{
    const GridModel before = grid->Cells();
    int written = 0, changed = 0;
    store([&] { writeThrough(change, &written, &changed); },
          [&] { return blockWhat(gesture, before); },
          [&] {
              return written == 0 ? QString()
                                  : QStringLiteral("The window shows the values the working copy holds: %1 of the %2 values "
                                                   "were stored before the failure.  ")
                                            .arg(written)
                                            .arg(changed) +
                                        Advice + QStringLiteral(", then enter the others again.");
          });
}

bool frmData::store(const std::function<void()>& write, const std::function<QString()>& what,
                    const std::function<QString()>& partly)
{
    if (!db_) {
        write();
        return true;
    }
    const TransactionEndWatch watch(*db_);
    try {
        write();
        return true;
    } catch (const VbError& e) {
        ++notStored_;
        const bool earlierUndone = watch.EarlierWritesUndone();
        // Named as the user gave it, before the grid shows again what is stored.
        const QString named = what();
        const QString shown =
            earlierUndone ? QStringLiteral("The window shows the values the working copy holds: the earlier changes "
                                           "made in this window were undone as well.  ") +
                                Advice + QStringLiteral(", then enter them again.")
            : partly ? partly()
                     : QString();
        readAgain();
        TellNotStored(named, e, shown);
        // The box took the keyboard focus, and the cell editor it was taken from may be gone:
        // the grid has it back, on the cell where the user was, so that what is typed next goes
        // there (not into the zone box, the window's first box).
        if (grid->isVisible())
            grid->setFocus(Qt::OtherFocusReason);
    }
    return false;
}

void frmData::readAgain()
{
    useRequest();
    // The zone shown as it is stored, where the user was.
    const GridModel before = shown_;
    const int top = grid->TopRow(), left = grid->LeftCol(), row = grid->ActiveRow(), col = grid->ActiveCol();
    rows_.Load(*db_, rows_.Zone(), grid->Cells());
    // An emptied cell whose write failed is still to become 0 when it is left.
    keepEmptiedMarks();
    takeShown();
    grid->Refresh();
    Setup_Data_Grid(*grid);
    if (grid->MaxRows() > 0) {
        grid->SetActiveCell(std::min(col, grid->MaxCols()), std::min(row, grid->MaxRows()));
        grid->SetTopRow(std::min(top, grid->MaxRows()));
        grid->SetLeftCol(std::min(left, grid->MaxCols()));
    }
    // What differs from the stored values at opening counts as changed, as stored now: in the
    // zone shown from the rows read, in the others (where a transaction the failure ended undid
    // the view's writes) from their rows read again.
    for (int r = 1; r <= std::min(before.MaxRows, grid->MaxRows()); ++r)
        for (int c = 2; c <= std::min(before.MaxCols, grid->MaxCols()); ++c)
            if (before.rawText(r, c) != grid->Cells().rawText(r, c))
                noteChange(r, c, cellValue(before, r, c));
    std::set<int> zones;
    for (const auto& entry : changed_)
        if (std::get<0>(entry.first) != rows_.Zone())
            zones.insert(std::get<0>(entry.first));
    for (const int zone : zones) {
        DataViewRows other;
        GridModel cells;
        other.Load(*db_, zone, cells);
        for (auto it = changed_.begin(); it != changed_.end();) {
            const auto& [z, r, c] = it->first;
            if (z == zone && r <= cells.MaxRows && c <= cells.MaxCols && cellValue(cells, r, c) == it->second)
                it = changed_.erase(it);
            else
                ++it;
        }
    }
    DataChanged = !changed_.empty();
}

void frmData::Spread_Change(int col, int row)
{
    if (grid->CellText(row, col).isEmpty())
        emptied_.insert({rows_.Zone(), row, col});
    else
        emptied_.erase({rows_.Zone(), row, col});
    if (!writing_)
        store([&] { writeCell(row, col); }, [&] { return cellWhat(row, col); });
}

void frmData::Spread_Click(int col, int)
{
    ShowText(col + 7);
}

void frmData::zeroFillIfEmpty(int col, int row)
{
    useRequest();
    if (g::DataReadOnly || col < 2 || row < 1 || row > grid->MaxRows() || col > grid->MaxCols() ||
        grid->Lock(row, col) || !grid->CellText(row, col).isEmpty() || !emptied_.count({rows_.Zone(), row, col}))
        return;
    grid->SetCellText(row, col, QStringLiteral("0"));
    // Refused, the cell shows empty again and keeps its mark, for the next time it is left.
    if (store([&] { writeCell(row, col); }, [&] { return cellWhat(row, col); }))
        emptied_.erase({rows_.Zone(), row, col});
}

void frmData::keepEmptiedMarks()
{
    const int zone = rows_.Zone();
    for (auto it = emptied_.begin(); it != emptied_.end();) {
        const auto& [z, r, c] = *it;
        if (z == zone && (r > grid->MaxRows() || c > grid->MaxCols() || !grid->CellText(r, c).isEmpty()))
            it = emptied_.erase(it);
        else
            ++it;
    }
}

void frmData::Spread_KeyDown(int& keyCode, int)
{
    useRequest();
    if (keyCode != 46)
        return;
    keyCode = 0;
    if (g::DataReadOnly) {
        QApplication::beep();
        StatusBar1->showMessage(ReadOnlyText, 30000);
        return;
    }
    if (!endOpenEdit())
        return;
    // Whether a value changed is told by the cells written, not by the gesture.
    blockGesture(QStringLiteral("The deletion of"), [this] {
        bool gesture = false;
        Grid_Clipboard(*grid, 0, gesture, 1);
    });
}

void frmData::Spread_LeaveCell(int col, int row, int, int, bool&)
{
    zeroFillIfEmpty(col, row);
}

void frmData::Spread_LostFocus()
{
    if (grid && grid->currentIndex().isValid())
        zeroFillIfEmpty(grid->ActiveCol(), grid->ActiveRow());
}

void frmData::Spread_RightClick(int, int, const QPoint& globalPos)
{
    useRequest();
    if (quickHelp()) {
        showPane(QString(QuickHelpText[static_cast<size_t>(std::clamp(textBase() + 4, 0, 66))])
                     .replace(QLatin1String("Edit ..."), Caption()));
        return;
    }
    bool dataBlock = false;
    if (!g::DataReadOnly && grid->IsBlockSelected()) {
        grid->MultiSelIndex = 0;
        grid->Action(18);
        dataBlock = grid->Col > 1;
    }
    mnuEditItm[7]->setEnabled(dataBlock);
    mnuEdit->popup(globalPos);
}

void frmData::Spread_ColWidthChange(int col1, int)
{
    useRequest();
    if (g::DataEntryMode >= 0 && g::DataEntryMode <= 3 && col1 >= 0 && col1 <= 57) {
        GridColWidths[static_cast<size_t>(g::DataEntryMode)][static_cast<size_t>(col1)] =
            static_cast<float>(grid->ColWidth(col1));
        GridColWidthsDragged[static_cast<size_t>(g::DataEntryMode)][static_cast<size_t>(col1)] = true;
    }
}

// ---- Edit menu ----

void frmData::mnuEditItm_Click(int index)
{
    useRequest();
    switch (index) {
    case 0:
    case 3: {
        if (g::DataReadOnly) {
            QApplication::beep();
            StatusBar1->showMessage(ReadOnlyText, 30000);
            return;
        }
        if (!endOpenEdit())
            return;
        // The cells written tell whether a value changed.
        blockGesture(index == 0 ? QStringLiteral("The cut of") : QStringLiteral("The paste into"), [this, index] {
            bool gesture = false;
            Grid_Clipboard(*grid, static_cast<int16_t>(index), gesture, 0);
        });
        break;
    }
    case 1: {
        bool gesture = false;
        Grid_Clipboard(*grid, 1, gesture, 0);
        break;
    }
    case 5:
        Command1_Click(2);
        break;
    case 9:
        ScrollStyle = !ScrollStyle;
        grid->setVerticalScrollMode(ScrollStyle ? QAbstractItemView::ScrollPerPixel : QAbstractItemView::ScrollPerItem);
        grid->setHorizontalScrollMode(ScrollStyle ? QAbstractItemView::ScrollPerPixel : QAbstractItemView::ScrollPerItem);
        break;
    default:
        break;
    }
}

void frmData::mnuEditItmAct_Click(int index)
{
    useRequest();
    if (!endOpenEdit())
        return;
    // The first selected block, or the active cell; whole columns run over every row.
    int c1 = grid->ActiveCol(), c2 = c1, r1 = grid->ActiveRow(), r2 = r1;
    if (grid->IsBlockSelected()) {
        grid->MultiSelIndex = 0;
        grid->Action(18);
        c1 = grid->Col, c2 = grid->Col2, r1 = grid->Row, r2 = grid->Row2;
        if (r1 == -1 || r2 == -1) {
            r1 = 1;
            r2 = grid->MaxRows();
        }
    }
    noteWrite();
    const int first = std::min(r1, r2), last = std::max(r1, r2);
    MassEditResult result = MassEditResult::Failed;
    const bool stored = store([&] { result = MassEdit(index, c1, c2, first, last, rows_, *db_, &undo_); }, [&] {
        return QStringLiteral("The change of each value of %1 from %2 to %3 in zone %4")
            .arg(rows_.Field(c1), ShortDate(rows_.RowDate(first)), ShortDate(rows_.RowDate(last)))
            .arg(rows_.Zone());
    });
    if (!stored)
        return;
    switch (result) {
    case MassEditResult::ReadOnly:
    case MassEditResult::NotADataColumn:
        QApplication::beep();
        break;
    case MassEditResult::Done: {
        grid->hide();
        const GridModel before = shown_;
        requery(rows_.Zone());
        // The rows as they were shown before: what the edit changed counts.
        for (int r = 1; r <= std::min(before.MaxRows, grid->MaxRows()); ++r)
            for (int c = 2; c <= std::min(before.MaxCols, grid->MaxCols()); ++c)
                if (before.rawText(r, c) != grid->Cells().rawText(r, c))
                    noteChange(r, c, cellValue(before, r, c));
        grid->show();
        break;
    }
    default:
        break;
    }
}

// ---- QuickHelp ----

void frmData::btnHelp_Click()
{
    useRequest();
    const bool on = !quickHelp();
    btnHelp->setChecked(on);
    lblHelp->setVisible(on);
    Screen::SetMousePointer(on ? mp::ArrowQuestion : mp::Default);
    btnHelp->setToolTip(on ? QStringLiteral("Hide 'QuickHelp'") : QStringLiteral("View 'QuickHelp'"));
    Text1->setEnabled(!on);
    for (QToolButton* b : UpDown1)
        b->setEnabled(!on);
    if (on) {
        grid->Cells().setLock(CellBlock::Sheet(), true);
        ShowText(0);
    } else {
        LockDataGrid(grid->Cells());
    }
    grid->FormatsChanged();
}

}  // namespace dv
