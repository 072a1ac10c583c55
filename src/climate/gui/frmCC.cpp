#include "climate/gui/frmCC.h"

#include "climate/ScenarioCodes.h"
#include "climate/ScenarioGrid.h"
#include "climate/gui/HelpTargets.h"
#include "common/Globals.h"
#include "common/NotStored.h"
#include "common/PrintOut.h"
#include "common/QuickHelp.h"
#include "common/gui/WindowServices.h"
#include "common/gui/frmNVKHelp.h"
#include "main/gui/frmNVK.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/forms/Menus.h"
#include "platform/forms/RichTextBox.h"
#include "platform/grid/Spread.h"
#include "platform/grid/SpreadPrint.h"
#include "platform/system/Screen.h"
#include "platform/ui/Ui.h"
#include "setup/gui/SetupWidgets.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace dv {

using namespace climate;

frmCC::frmCC() : Form(QStringLiteral("frmCC"), ContextID) {}

frmCC::~frmCC() = default;

void frmCC::BuildControls(QDialog* w)
{
    auto* top = new QVBoxLayout(w);
    toolbar_ = new QToolButton(w);
    toolbar_->setText(QStringLiteral("?"));
    toolbar_->setCheckable(true);
    toolbar_->setToolTip(QStringLiteral("Show 'QuickHelp'"));
    On(toolbar_, &QToolButton::clicked, [this] { Toolbar1_ButtonClick(); });
    top->addWidget(toolbar_);

    auto* row1 = new QHBoxLayout;
    auto* period = new QGroupBox(QStringLiteral("Simulation Period: "), w);
    auto* pl = new QGridLayout(period);
    for (int i = 0; i < 2; ++i) {
        pl->addWidget(new QLabel(i == 0 ? QStringLiteral("Start Date:") : QStringLiteral("End Date:"), period), i, 0);
        txtSimDate[i] = new QLineEdit(period);
        txtSimDate[i]->setReadOnly(true);
        pl->addWidget(txtSimDate[i], i, 1);
    }
    row1->addWidget(period);
    frameExisting_ = new QGroupBox(QStringLiteral("Existing Scenarios:"), w);
    auto* el = new QVBoxLayout(frameExisting_);
    DBCombo1 = new QComboBox(frameExisting_);
    DBCombo1->setMinimumWidth(220);
    connect(DBCombo1, &QComboBox::activated, this, [this] { Dispatch([this] { DBCombo1_Click(); }); });
    el->addWidget(DBCombo1);
    auto* cmds = new QHBoxLayout;
    const char* const c2[3] = {"&Print", "&New", "D&elete"};
    AddCommandButtons(*this, frameExisting_, cmds, c2, Command2, [this](int i) { Command2_Click(i); },
                      QStringLiteral("Command2"));
    el->addLayout(cmds);
    row1->addWidget(frameExisting_, 1);
    auto* winter = new QGroupBox(QStringLiteral("Winter End Date: "), w);
    auto* wl = new QVBoxLayout(winter);
    MaskEdBox2 = new QLineEdit(winter);
    MaskEdBox2->setInputMask(QStringLiteral("99/99/9999"));
    MaskEdBox2->setToolTip(QStringLiteral(
        "The winter ending date for this simulation.  Must be a valid date value within the start/end date range."));
    // Checked whenever it loses the focus, also when its mask is not filled (the line edit's own
    // signals skip such text); Enter moves on to the grid, never to a button.
    MaskEdBox2->installEventFilter(this);
    connect(MaskEdBox2, &QLineEdit::textEdited, this, [this] { form_->BoxEdited(ScenarioForm::Box::WinterEnd); });
    wl->addWidget(MaskEdBox2);
    row1->addWidget(winter);
    top->addLayout(row1);

    frameScenario_ = new QGroupBox(QStringLiteral("Climate Scenario: "), w);
    auto* sl = new QVBoxLayout(frameScenario_);
    vaSpread1 = new Spread(frameScenario_);
    sl->addWidget(vaSpread1);
    top->addWidget(frameScenario_, 1);
    connect(vaSpread1, &Spread::Change, this, [this](int c, int r) { Dispatch([=, this] { vaSpread1_Change(c, r); }); });
    connect(vaSpread1, &Spread::LeaveCell, this, [this](int c, int r, int nc, int nr, bool&) {
        Dispatch([=, this] { vaSpread1_LeaveCell(c, r, nc, nr); });
    });
    connect(vaSpread1, &Spread::DblClick, this, [this](int c, int r) { Dispatch([=, this] { vaSpread1_DblClick(c, r); }); });
    connect(vaSpread1, &Spread::Click, this, [this](int c, int) { ShowHelpText(std::min(9 + c, 25)); });
    connect(vaSpread1, &Spread::PasteFellShort, this, [this](const PasteShortfall& s) {
        if (!quickHelp_)
            pastedInPart_ = PasteShortfallText(s, s.why);
    });
    connect(vaSpread1, &Spread::RightClick, this,
            [this](int, int, const QPoint& at) { Dispatch([=, this] { vaSpread1_RightClick(at); }); });

    auto* menuBar = MakeMenuBar(w);
    mnuEd = menuBar->addMenu(QStringLiteral("&Edit"));
    const char* const items[4] = {"&Delete Line", "C&opy", nullptr, "&Paste"};
    for (int i = 0; i < 4; ++i) {
        if (!items[i]) {
            mnuEdItm[i] = mnuEd->addSeparator();
            continue;
        }
        mnuEdItm[i] = mnuEd->addAction(QString::fromLatin1(items[i]));
        On(mnuEdItm[i], &QAction::triggered, [this, i] { mnuEdItm_Click(i); });
    }
    top->setMenuBar(menuBar);

    auto* comments = new QGroupBox(QStringLiteral("Comments: "), w);
    auto* cl = new QVBoxLayout(comments);
    txtComments = new QLineEdit(comments);
    txtComments->setToolTip(QStringLiteral("Type comments about the climate scenario here."));
    On(txtComments, &QLineEdit::editingFinished, [this] { txtComments_LostFocus(); });
    connect(txtComments, &QLineEdit::textEdited, this, [this] { form_->BoxEdited(ScenarioForm::Box::Comments); });
    cl->addWidget(txtComments);
    top->addWidget(comments);

    helpFrame_ = new QGroupBox(QStringLiteral("Help Window:"), w);
    auto* hl = new QVBoxLayout(helpFrame_);
    lblHelp = new RichTextBox(helpFrame_);
    lblHelp->setReadOnly(true);
    lblHelp->setVisible(false);
    lblHelp->setMaximumHeight(100);
    hl->addWidget(lblHelp);
    helpFrame_->setVisible(false);
    top->addWidget(helpFrame_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const char* const c1[3] = {"&Cancel", "&Done", "&Help"};
    AddCommandButtons(*this, w, buttons, c1, Command1, [this](int i) { Command1_Click(i); });
    top->addLayout(buttons);
    // QuickHelp texts of the frames, labels, boxes, the pane and the window.
    auto* help = new HelpTargets([this](int k) { ShowHelpText(k); }, w);
    const std::pair<QWidget*, int> targets[] = {
        {frameExisting_, 1}, {winter, 2}, {frameScenario_, 3}, {comments, 4}, {lblHelp, 5}, {helpFrame_, 5}, {period, 6},
        {pl->itemAtPosition(0, 0)->widget(), 7}, {pl->itemAtPosition(1, 0)->widget(), 8}, {DBCombo1, 22},
        {txtComments, 4}, {w, 23}};
    for (const auto& [widget, k] : targets)
        help->Add(widget, k);
    w->resize(860, 640);
}

void frmCC::Form_Load()
{
    MainState& main = frmNVK::Instance()->State();
    Load_QuickHelp(QStringLiteral("frmCC"), helpText_);
    quickHelp_ = false;
    closeNow_ = false;
    form_ = std::make_unique<ScenarioForm>(main);
    form_->bindGrid = [this](const QString& t) { BindGrid(t); };
    form_->showStored = [this](ScenarioForm::Box box) {
        if (box == ScenarioForm::Box::WinterEnd) {
            MaskEdBox2->setText(form_->WinterEndText);
            winterEndShown_ = MaskEdBox2->text();
        } else {
            txtComments->setText(form_->Comments);
        }
    };

    // The grid's layout comes with the program; without it the grid is a bare table.
    cells_ = GridModel();
    if (!cells_.LoadFromFile(g::AppPath + QLatin1Char('/') + ScenarioLayoutFile))
        MsgBox(QStringLiteral("A required system file, 'climate_1.ss2', could not be located!"), mb::Critical,
               QStringLiteral("Error initializing the 'Climate Change Scenario Definition' window"));
    vaSpread1->SetGridModel(&cells_);

    if (!form_->Load()) {
        closeNow_ = true;
        AfterHandler([this] { Unload(); });
        return;
    }
    SetZoneList(cells_, form_->ZoneList);
    ShowGrid();
    Refresh();
}

void frmCC::AfterHandler(std::function<void()> call)
{
    const QPointer<QDialog> window = Window();
    QMetaObject::invokeMethod(
        this,
        [this, window, call = std::move(call)] {
            if (window && Loaded() && Window() == window)
                call();
        },
        Qt::QueuedConnection);
}

void frmCC::ShowGrid() { vaSpread1->Refresh(); }

void frmCC::BindGrid(const QString& table)
{
    // Zone codes become list entries: the basin's zone list must be there first.
    if (!form_->ZoneList.isEmpty())
        SetZoneList(cells_, form_->ZoneList);
    std::vector<ScenarioRow> rows;
    if (!table.isEmpty()) {
        db::Database db = db::Database::Open(g::WorkDB);
        rows = LoadScenarioRows(db, table);
    }
    FillScenarioGrid(cells_, rows);
    DropNormalizeFromTemperatureRows(cells_, static_cast<int>(rows.size()));
    ShowGrid();
}

bool frmCC::SaveGrid()
{
    if (form_->CurrentScenario.isEmpty() || !form_->ScenarioEnabled)
        return true;
    // The rows go in whole or not at all: the old rows are deleted in the same transaction.
    const bool stored = WriteWhole(
        [this] {
            db::Database db = db::Database::Open(g::WorkDB);
            SaveScenarioRows(db, form_->CurrentScenario, RowsOfScenarioGrid(cells_));
        },
        [this](const VbError& e) {
            // The table keeps the rows it had: the grid shows them again, and the box says why.
            BindGrid(form_->CurrentScenario);
            TellNotStored(QStringLiteral("The change to the rows of the scenario ") + form_->CurrentScenario, e);
        });
    gridNotStored_ = !stored;
    if (stored)
        form_->BasinWritten = true;
    return stored;
}

void frmCC::vaSpread1_Change(int col, int row)
{
    form_->MarkChanged();
    if (ScenarioCellChanged(cells_, col, row))
        QApplication::beep();
    ShowGrid();
    // A paste changes its cells one by one: they go in together when it ends.
    if (!gridGesture_)
        SaveGrid();
}

void frmCC::vaSpread1_LeaveCell(int col, int row, int, int newRow)
{
    const QString factor = cells_.text(row, 5);
    ScenarioLeaveCell(cells_, form_->ZoneList, col, row, newRow);
    ShowGrid();
    if (cells_.text(row, 5) != factor)
        SaveGrid();
}

void frmCC::vaSpread1_DblClick(int col, int row)
{
    const QString before = cells_.text(row, col);
    ScenarioDoubleClick(cells_, col, row, form_->SimStart, form_->SimEnd);
    // A refresh here would close the list the double-click is about to open.
    if (cells_.text(row, col) != before) {
        ShowGrid();
        form_->MarkChanged();
        SaveGrid();
    }
}

void frmCC::vaSpread1_RightClick(const QPoint& globalPos)
{
    if (quickHelp_ || !form_->ScenarioEnabled)
        return;
    bool one = false;
    if (vaSpread1->SelectionCount() > 0) {
        vaSpread1->MultiSelIndex = 0;
        vaSpread1->Action(18);
        one = DeleteLineOffered(vaSpread1->Row, vaSpread1->Row2);
    }
    mnuEdItm[0]->setEnabled(one);
    mnuEd->popup(globalPos);
}

void frmCC::mnuEdItm_Click(int index)
{
    bool changed = form_->ScenarioChanged;
    pastedInPart_.clear();
    gridGesture_ = true;
    const auto gestureEnd = qScopeGuard([this] { gridGesture_ = false; });
    if (index == 0) {
        // A whole row goes, and the grid keeps its 500 rows; a part of a row is cut.
        const int row = vaSpread1->ActiveRow();
        bool wholeRow = false;
        if (vaSpread1->SelectionCount() > 0) {
            vaSpread1->MultiSelIndex = 0;
            vaSpread1->Action(18);
            wholeRow = vaSpread1->Col == -1 || vaSpread1->Col2 == -1;
        }
        if (wholeRow) {
            // Cut first, so that the line can be pasted elsewhere.
            const int line = vaSpread1->Row > 0 ? vaSpread1->Row : row;
            Grid_Clipboard(*vaSpread1, 0, changed, 0);
            DeleteScenarioLine(cells_, line, form_->ZoneList);
            changed = true;
        } else {
            Grid_Clipboard(*vaSpread1, 0, changed, 0);
        }
    } else {
        Grid_Clipboard(*vaSpread1, static_cast<int16_t>(index), changed, 0);
    }
    if (changed)
        form_->MarkChanged();
    ShowGrid();
    const bool stored = index == 1 || SaveGrid();
    // What the paste left out past the grid's end or had refused, once what it put in is stored
    // (not stored, the grid shows the rows as they were, and a box said so).
    if (stored && !pastedInPart_.isEmpty())
        MsgBox(std::exchange(pastedInPart_, QString()), mb::Exclamation, PastedInPartTitle);
}

void frmCC::Refresh()
{
    ScenarioForm& f = *form_;
    SetCaption(f.Caption);
    txtSimDate[0]->setText(f.SimStart);
    txtSimDate[1]->setText(f.SimEnd);
    {
        QSignalBlocker block(DBCombo1);
        DBCombo1->clear();
        DBCombo1->addItems(f.List);
        DBCombo1->setCurrentIndex(f.ListIndex);
    }
    f.LoadingValues = true;
    MaskEdBox2->setText(f.WinterEndText);
    winterEndShown_ = MaskEdBox2->text();
    txtComments->setText(f.Comments);
    f.LoadingValues = false;
    frameExisting_->setTitle(f.ExistingCaption);
    frameScenario_->setTitle(f.ScenarioCaption);
    // The list and the two boxes: off for the placeholder "None" and in QuickHelp mode.
    const bool on = f.ScenarioEnabled && !quickHelp_;
    for (QWidget* wdg : {static_cast<QWidget*>(DBCombo1), static_cast<QWidget*>(MaskEdBox2),
                         static_cast<QWidget*>(txtComments)})
        wdg->setEnabled(on);
    Command2[0]->setEnabled(f.ScenarioEnabled);
    Command2[2]->setEnabled(f.ScenarioEnabled);
    vaSpread1->setEnabled(f.ScenarioEnabled);
    // In QuickHelp mode a click on a cell only explains its column.
    cells_.setLock(CellBlock::Sheet(), quickHelp_);
    ShowGrid();
}

void frmCC::ShowHelpText(int index)
{
    Show_QuickHelp(*lblHelp, index == 5 ? g::QuickHelpSelfText : helpText_[static_cast<size_t>(index)],
                   lblHelp->HeightTwips(), lblHelp->WidthTwips());
}

void frmCC::DBCombo1_Click()
{
    if (quickHelp_)
        return;
    // The scenario shown keeps an edit of its cells or boxes: it goes in first, or the choice
    // waits.
    if (!EndEdits()) {
        Refresh();
        return;
    }
    form_->Choose(DBCombo1->currentIndex());
    Refresh();
}

void frmCC::Command2_Click(int index)
{
    ShowHelpText(19 + index);
    if (quickHelp_)
        return;
    switch (index) {
    case 0: {
        PrintWindow pw;
        pw.name = QStringLiteral("frmCC");
        pw.caption = Caption();
        pw.scenario = DBCombo1->currentText();
        pw.winterEnd = MaskEdBox2->text();
        pw.comments = txtComments->text();
        SpreadPrintable grid(*vaSpread1);
        PrintOut(pw, 0, 1, 0, &grid, frmNVK::Instance()->State());
        break;
    }
    case 1:
    case 2:
        // The scenario shown keeps an edit of its cells or boxes: it goes in first, or the
        // command waits.
        if (!EndEdits())
            return;
        if (index == 1)
            form_->New();
        else
            form_->Delete();
        break;
    }
    Refresh();
}

bool frmCC::MaskEdBox2_LostFocus()
{
    // The refusal's message box takes the focus from the box itself: no second check then.
    if (!Loaded() || checkingWinterEnd_ || form_->LoadingValues || !form_->ScenarioEnabled ||
        !MaskEdBox2->isEnabled())
        return true;
    checkingWinterEnd_ = true;
    const Entry left = form_->WinterEndLeft(MaskEdBox2->text());
    checkingWinterEnd_ = false;
    if (left == Entry::Refused) {
        AfterHandler([this] { MaskEdBox2->setFocus(); });
        return false;
    }
    if (left == Entry::NotStored)
        return false;
    // The date as the box shows a stored one.
    MaskEdBox2->setText(form_->WinterEndText);
    winterEndShown_ = MaskEdBox2->text();
    return true;
}

bool frmCC::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MaskEdBox2) {
        if (event->type() == QEvent::FocusOut) {
            // Not when another window or a popup takes the focus (the check's own message box).
            const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
            if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
                Dispatch([this] { MaskEdBox2_LostFocus(); });
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                vaSpread1->setFocus();
                return true;
            }
        }
    }
    return Form::eventFilter(watched, event);
}

bool frmCC::txtComments_LostFocus()
{
    // The "not stored" box takes the focus from the box itself: no second write then.
    if (!form_->ScenarioEnabled || storingComments_)
        return true;
    storingComments_ = true;
    const Entry left = form_->CommentsLeft(txtComments->text());
    storingComments_ = false;
    return left == Entry::Stored;
}

bool frmCC::EndEdits()
{
    if (closeNow_ || !form_ || !form_->ScenarioEnabled)
        return true;
    // The close box and Alt+F4 take no focus from the grid, as a click on Done does: the cell
    // being typed in goes in here. A value the cell refuses, or the table does not take, keeps
    // the window as it is.
    gridNotStored_ = false;
    if (!vaSpread1->commitOpenEditor() || gridNotStored_)
        return false;
    if (MaskEdBox2->text() != winterEndShown_ && !MaskEdBox2_LostFocus())
        return false;
    return txtComments->text() == form_->Comments || txtComments_LostFocus();
}

void frmCC::Command1_Click(int index)
{
    ShowHelpText(16 + index);
    if (quickHelp_)
        return;
    switch (index) {
    case 0:
        Unload();
        break;
    case 1:
        // Never over an edit that is not stored: the window stays, showing what is.
        if (!EndEdits())
            return;
        form_->Done();
        Unload();
        break;
    case 2:
        g::HelpTopic = ContextID;
        Show_Help(ContextID, Caption());
        break;
    }
}

void frmCC::Toolbar1_ButtonClick()
{
    quickHelp_ = HelpTargets::Toggle(!quickHelp_, *toolbar_, *lblHelp);
    helpFrame_->setVisible(quickHelp_);
    if (quickHelp_)
        ShowHelpText(0);
    Refresh();
}

void frmCC::Form_Unload(bool& cancel)
{
    if (QuickHelpRefusesClose(quickHelp_) && !closeNow_) {
        lblHelp->SetText(
            QStringLiteral("The Windows native control for closing the form is disabled while 'QuickHelp' is on."));
        cancel = true;
        return;
    }
    // The cells and boxes write as they are left, and closing the window leaves them; an edit
    // that does not go in keeps the window open.
    if (!EndEdits()) {
        cancel = true;
        return;
    }
    form_->Closed();
    // The window goes later than this form's grid cells may.
    vaSpread1->SetGridModel(nullptr);
}

void ShowScenarioWindow()
{
    static frmCC form;
    form.Show(true);
}

}  // namespace dv
