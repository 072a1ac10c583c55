// The main window's basin panel, zone grid and simulation list: the window's events handed
// to the panel logic (main/MainPanel.h), and the window as that logic's view.
#include "main/gui/frmNVK.h"

#include "common/Globals.h"
#include "common/gui/WindowServices.h"
#include "db/BasinDb.h"
#include "db/RunResults.h"
#include "main/MainPanel.h"
#include "main/gui/Openers.h"
#include "main/gui/Twips.h"
#include "platform/forms/Colors.h"
#include "platform/forms/Events.h"
#include "platform/forms/RichTextBox.h"
#include "platform/grid/Spread.h"
#include "platform/system/Screen.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <vector>

namespace dv {

namespace {

// Runs a function for the events of one kind that reach a widget; a true result eats the
// event.
class EventHook : public QObject {
public:
    EventHook(QObject* target, std::function<bool(QEvent*)> fn) : QObject(target), fn_(std::move(fn))
    {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override { return fn_(e); }

private:
    std::function<bool(QEvent*)> fn_;
};

// A left click on the widget runs fn. Unless passOn, the click ends there (it does not reach
// the frame under a label as a click on the frame).
void onClick(QWidget* w, std::function<void()> fn, bool passOn = false)
{
    new EventHook(w, [fn = std::move(fn), passOn](QEvent* e) {
        if (e->type() != QEvent::MouseButtonPress || static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
            return false;
        Form::Dispatch(fn);
        return !passOn;
    });
}

// The character of a key press as the boxes' key handler takes it: Enter '\r', Backspace
// '\b', a typed character, or nothing for keys that type nothing (arrows, Tab...).
QChar typedKey(const QKeyEvent* k)
{
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
        return QLatin1Char('\r');
    if (k->key() == Qt::Key_Backspace)
        return QLatin1Char('\b');
    const QString t = k->text();
    return t.isEmpty() || t[0].unicode() < 0x20 ? QChar() : t[0];
}

}  // namespace

// The window as the panel logic's view.
class frmNVK::PanelView : public MainView {
public:
    explicit PanelView(frmNVK& f) : f_(f) {}

    QWidget* control(PanelControl c) const
    {
        switch (c) {
        case PanelControl::Combo1: return f_.Combo1;
        case PanelControl::ZoneGrid: return f_.vaSpread1;
        case PanelControl::SimGrid: return f_.DBGrid1;
        default: return f_.Text[static_cast<int>(c)];
        }
    }
    QAction* action(PanelItem i) const
    {
        switch (i) {
        case PanelItem::RunMenu: return f_.mnuRun->menuAction();
        case PanelItem::RunSim: return f_.mnuRunSim;
        case PanelItem::RunFor: return f_.mnuRunFor;
        case PanelItem::RunClim: return f_.mnuRunClim;
        case PanelItem::DataMenu: return f_.mnuData->menuAction();
        case PanelItem::DataClimate: return f_.mnuDataOpt[2];
        case PanelItem::DataVariables: return f_.mnuDataOpt[4];
        case PanelItem::DataParameters: return f_.mnuDataOpt[5];
        case PanelItem::DataResults: return f_.mnuDataOpt[7];
        case PanelItem::DataVarCurrent: return f_.mnuDataOptVar[1];
        case PanelItem::Tools: return f_.mnuTools->menuAction();
        case PanelItem::ToolsAverages: return f_.mnuToolsItm[0];
        case PanelItem::Graphics: return f_.mnuWinGraphics;
        case PanelItem::Reports: return f_.mnuReports;
        case PanelItem::FileSave: return f_.mnuFileItem[4];
        case PanelItem::EditAddRow: return f_.mnuEditItmInsert[0];
        case PanelItem::EditDeleteRow: return f_.mnuEditItmDelete[0];
        default: return nullptr;
        }
    }

    void SetFocus(PanelControl c) override
    {
        if (f_.Loaded())
            control(c)->setFocus();
    }
    void SetBackColor(PanelControl c, int32_t colour) override
    {
        if (!f_.Loaded())
            return;
        QWidget* w = control(c);
        QPalette p = w->palette();
        p.setColor(QPalette::Base, ToQColor(colour));
        w->setPalette(p);
        w->repaint();
    }
    void Beep() override { QApplication::beep(); }
    void ShowStatus(const QString& text) override { f_.ShowStatusMessage(text); }
    bool Enabled(PanelItem i) const override
    {
        if (!f_.Loaded())
            return false;
        if (i == PanelItem::DeleteButton)
            return f_.Command1[1]->isEnabled();
        if (i == PanelItem::EditButton)
            return f_.Command1[2]->isEnabled();
        return action(i)->isEnabled();
    }
    void SetEnabled(PanelItem i, bool on) override
    {
        if (!f_.Loaded())
            return;
        if (i == PanelItem::DeleteButton)
            f_.Command1[1]->setEnabled(on);
        else if (i == PanelItem::EditButton)
            f_.Command1[2]->setEnabled(on);
        else if (on && (i == PanelItem::RunMenu || i == PanelItem::Tools) && f_.CommandsLocked())
            return;  // the window holding them unlocks them when it closes
        else
            action(i)->setEnabled(on);
    }
    QString Caption(PanelCaption c) const override
    {
        return f_.Loaded() ? f_.Label1[c == PanelCaption::RefElevation ? 5 : 7]->text() : QString();
    }
    void SetCaption(PanelCaption c, const QString& text) override
    {
        if (f_.Loaded())
            f_.Label1[c == PanelCaption::RefElevation ? 5 : 7]->setText(text);
    }
    void SetRowCaptions(bool grid) override
    {
        if (!f_.Loaded())
            return;
        f_.mnuEditItmInsert[0]->setText(grid ? QStringLiteral("Add Simulation") : QStringLiteral("Add ..."));
        f_.mnuEditItmDelete[0]->setText(grid ? QStringLiteral("Delete Simulation") : QStringLiteral("Delete ..."));
    }
    void ShowHelp(int text) override { f_.ShowHelpText(text); }
    void OpenPopulate() override
    {
        // Daily rows written: the period of record can be viewed.
        if (openers().Populate && openers().Populate() && f_.Loaded())
            f_.mnuDataOptVar[0]->setEnabled(true);
    }
    void EditSimulation() override
    {
        if (f_.Loaded())
            f_.mnuDataOpt[0]->trigger();
    }
    void Refresh() override
    {
        f_.ShowState();
        if (f_.Loaded()) {
            QSignalBlocker block(f_.Combo1);
            f_.Combo1->setCurrentIndex(static_cast<int>(f_.state_.UnitsList.indexOf(f_.state_.UnitsText)));
        }
    }

private:
    frmNVK& f_;
};

MainPanel& frmNVK::Panel()
{
    if (!panel_) {
        panelView_ = std::make_unique<PanelView>(*this);
        panel_ = std::make_unique<MainPanel>(state_, *panelView_);
    }
    return *panel_;
}

void frmNVK::ShowHelpText(int text, const QString& note)
{
    if (!Loaded())
        return;
    const QString& t = text < 49 ? QuickHelpText[text] : g::MainHelpOverflow[text - 49];
    Show_QuickHelp(*lblHelp, t + note, PaneHeight, PaneWidth);
}

void frmNVK::ShowStatusMessage(const QString& text)
{
    if (!Loaded())
        return;
    // The panels give way to the message until the next accepted entry (or half a minute).
    if (text.isEmpty())
        NVKStatus->clearMessage();
    else
        NVKStatus->showMessage(text, 30000);
}

QString frmNVK::StatusMessage() const { return Loaded() ? NVKStatus->currentMessage() : QString(); }

void frmNVK::wireBasinPanel()
{
    MainPanel& panel = Panel();
    SetSimRowSelector([this](int row) { Panel().Sim_Click(1, row); });

    // ---- Boxes ----
    for (int i = 0; i < 6; ++i) {
        QLineEdit* box = Text[i];
        OnChange(box, [this, i] {
            // The model's own text shown again is no edit.
            if (Text[i]->text() == state_.Text[i])
                return;
            state_.Text[i] = Text[i]->text();
            ShowStatusMessage(QString());
            Panel().Text_Change(i);
        });
        OnGotFocus(box, [box] { QTimer::singleShot(0, box, [box] { box->selectAll(); }); });
        OnLostFocus(box, [this, i] { Panel().Text_LostFocus(i); });
        new EventHook(box, [this, i, box](QEvent* e) {
            if (e->type() == QEvent::KeyPress) {
                const QChar c = typedKey(static_cast<QKeyEvent*>(e));
                if (c.isNull())
                    return false;
                bool keep = true;
                Dispatch([&] { keep = Panel().Text_KeyPress(i, c); });
                return !keep;
            }
            if (e->type() == QEvent::MouseButtonPress) {
                Dispatch([this, i] { ShowHelpText(i + 3); });
                // A disabled box (QuickHelp is on) would pass the click on to the frame, whose
                // text would replace the box's.
                return !box->isEnabled();
            }
            return false;
        });
    }

    // Pasted text passes no key handler: the numeric boxes refuse what could not be typed.
    const QRegularExpression whole(QStringLiteral("[0-9]*"));
    const QRegularExpression signedDecimal(QStringLiteral("[0-9-]*\\.?[0-9-]*"));
    for (int i : {1, 2, 3, 5}) {
        Text[i]->setValidator(new QRegularExpressionValidator(i == 3 || i == 5 ? signedDecimal : whole, Text[i]));
        QObject::connect(Text[i], &QLineEdit::inputRejected, this, [this, i] {
            QApplication::beep();
            ShowStatusMessage(BoxRefusalText(i));
        });
    }

    // ---- Units ----
    QObject::connect(Combo1, &QComboBox::activated, this, [this](int index) {
        Dispatch([this, index] {
            state_.UnitsText = Combo1->itemText(index);
            Panel().Combo1_Click();
        });
    });
    OnGotFocus(Combo1, [this] { ShowHelpText(9); });
    OnLostFocus(Combo1, [this] { Panel().Combo1_LostFocus(); });
    new EventHook(Combo1, [this](QEvent* e) {
        if (e->type() != QEvent::KeyPress)
            return false;
        const QChar c = typedKey(static_cast<QKeyEvent*>(e));
        if (c.isNull())
            return false;  // the arrow keys choose
        Dispatch([&] { Panel().Combo1_KeyPress(c); });
        return true;
    });

    // ---- Captions and labels: their QuickHelp texts ----
    static const int labelText[9] = {3, 7, 4, 6, 8, 5, 21, 46, 9};
    for (int i = 0; i < 9; ++i)
        onClick(Label1[i], [this, i] { ShowHelpText(labelText[i]); });
    onClick(Frame1[0], [this] { ShowHelpText(1); });
    onClick(Frame1[1], [this] { ShowHelpText(2); });
    onClick(lblZones, [this] { ShowHelpText(4); });
    onClick(lblUnits, [this] { ShowHelpText(9); });
    onClick(lblBasinArea, [this] { ShowHelpText(46); });
    onClick(lblSimVisible, [this] { ShowHelpText(21); });
    static const int buttonLabelText[3] = {40, 41, 39};  // Label2(0) Delete, (1) Edit, (2) Add
    for (int i = 0; i < 3; ++i)
        onClick(Label2[i], [this, i] { ShowHelpText(buttonLabelText[i]); });
    for (int p = 1; p <= 4; ++p)
        onClick(StatusPanel[p - 1], [this, p] { ShowHelpText(41 + p); });
    onClick(lblHelp->viewport(), [this] { ShowHelpText(47); }, true);

    // ---- Buttons and the Edit menu ----
    // The window is a dialog: as default buttons they would take every Return no control
    // uses (a grid's, the one that closes a file dialog) as a click.
    for (QPushButton* b : Command1) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // The list's cursor is only where Delete acts: Edit opens the current simulation, and the
    // current simulation is the one the labels name, wherever the cursor is.
    for (int i = 0; i < 3; ++i)
        On(Command1[i], &QPushButton::clicked, [this, i] {
            Panel().Command1_Click(i, DBGrid1->currentIndex().isValid() ? DBGrid1->ActiveRow() : 0);
        });
    On(mnuEditItmInsert[0], &QAction::triggered, [this] {
        if (Screen::MousePointer() != mp::ArrowQuestion)
            Panel().NewSimulation();
    });
    On(mnuEditItmDelete[0], &QAction::triggered, [this] {
        if (Screen::MousePointer() != mp::ArrowQuestion)
            Panel().DeleteSimulation(DBGrid1->currentIndex().isValid() ? DBGrid1->ActiveRow() : 0);
    });
    for (int i = 0; i < 3; ++i)
        On(mnuEditItem[i], &QAction::triggered, [this, i] { mnuEditItem_Click(i); });
    // Ctrl+X, Ctrl+C and Ctrl+V in either grid do what Edit > Cut, Copy and Paste do, on that
    // grid's selection (a cell being edited cuts, copies and pastes its own text).
    for (Spread* grid : {vaSpread1, DBGrid1})
        QObject::connect(grid, &Spread::KeyDown, this, [this, grid](int& keyCode, int shift) {
            if (shift != 2 || (keyCode != 'X' && keyCode != 'C' && keyCode != 'V'))
                return;
            const int item = keyCode == 'X' ? 0 : keyCode == 'C' ? 1 : 2;
            keyCode = 0;
            Dispatch([this, grid, item] { gridEdit(*grid, item); });
        });

    // ---- QuickHelp switch ----
    On(btnHelp->actions().first(), &QAction::triggered, [this] { btnHelp_ButtonClick(); });

    // ---- Zone grid (it shows state_.ZoneGrid itself: a user's edit is already there) ----
    QObject::connect(vaSpread1, &Spread::Click, this,
                     [this](int col, int) { Dispatch([this, col] { ShowHelpText(col + 9); }); });
    QObject::connect(vaSpread1, &Spread::Change, this, [this](int col, int) {
        // A cut marks the basin once it is known to have changed a cell.
        if (!cutting_) {
            g::SavePending = true;
            g::ResultsValid = false;
            MarkDataChanged();
        }
        ShowStatusMessage(QString());
        Dispatch([this, col] {
            // The basin area is the sum of the areas the grid shows, after every change.
            if (col == 2 && !Panel().InBlockAction) {
                Panel().ShowBasinArea();
                lblBasinArea->setText(state_.lblBasinArea);
            }
            fitGridColumns();  // a wider value widens its column
        });
    });
    // Why a cell refused what was typed or pasted, and what a paste left out, in the status bar.
    auto refusal = [this](Spread* grid, int col, const QString& why) {
        // A simulation's name names its parameter table: it is given when the simulation is
        // added, not typed over.
        if (grid == DBGrid1 && col == simcol::Name)
            return QStringLiteral("A simulation's name cannot be changed here");
        if (grid == vaSpread1 && col == 1)
            return QStringLiteral("A zone's number cannot be changed");
        return why;
    };
    for (Spread* grid : {vaSpread1, DBGrid1}) {
        QObject::connect(grid, &Spread::EditRefused, this, [this, grid, refusal](int col, int, const QString& why) {
            if (Screen::MousePointer() != mp::ArrowQuestion)  // QuickHelp locks every cell for a while
                ShowStatusMessage(refusal(grid, col, why));
        });
        QObject::connect(grid, &Spread::PasteFellShort, this, [this, grid, refusal](const PasteShortfall& s) {
            if (Screen::MousePointer() != mp::ArrowQuestion)
                ShowStatusMessage(PasteShortfallText(s, refusal(grid, s.col, s.why)));
        });
    }
    QObject::connect(vaSpread1, &Spread::LeaveCell, this, [this](int col, int row, int, int, bool&) {
        Dispatch([this, col, row] { Panel().Zone_LeaveCell(col, row); });
    });
    QObject::connect(vaSpread1, &Spread::LostFocus, this, [this] {
        Dispatch([this] {
            if (vaSpread1->currentIndex().isValid())
                Panel().Zone_LostFocus(vaSpread1->ActiveCol(), vaSpread1->ActiveRow());
        });
    });
    QObject::connect(vaSpread1, &Spread::KeyDown, this, [this](int& keyCode, int) {
        if (keyCode != 46)
            return;
        keyCode = 0;
        Dispatch([this] { zoneGridDelete(); });
    });

    // ---- Simulation grid ----
    QObject::connect(DBGrid1, &Spread::Click, this,
                     [this](int col, int row) { Dispatch([this, col, row] { Panel().Sim_Click(col, row); }); });
    QObject::connect(DBGrid1, &Spread::Change, this, [this](int col, int row) {
        ShowStatusMessage(QString());
        Dispatch([this, col, row] { Panel().Sim_Change(col, row); });
    });
    QObject::connect(DBGrid1, &Spread::LeaveCell, this, [this](int col, int row, int, int, bool& cancel) {
        Dispatch([&] { cancel = Panel().Sim_LeaveCell(col, row); });
    });
    QObject::connect(DBGrid1, &Spread::GotFocus, this, [this] { Dispatch([this] { Panel().Sim_GotFocus(); }); });
    QObject::connect(DBGrid1, &Spread::LostFocus, this, [this] { Dispatch([this] { Panel().Sim_LostFocus(); }); });
    QObject::connect(DBGrid1, &Spread::KeyDown, this, [this](int& keyCode, int) {
        if (keyCode == 38 || keyCode == 40) {
            const int code = keyCode;
            Dispatch([this, code] { Panel().Sim_KeyDown(code, DBGrid1->ActiveRow()); });
        }
    });
    (void)panel;
    wireFileMenu();
}

bool frmNVK::EndGridEdits()
{
    if (!Loaded())
        return true;
    bool taken = true;
    for (Spread* grid : {vaSpread1, DBGrid1})
        taken = grid->commitOpenEditor() && taken;
    return taken;
}

void frmNVK::fitGridColumns()
{
    if (!Loaded())
        return;
    // The designed widths in twips: zone grid and simulation grid.
    auto designed = [](bool zones, int col) {
        return zones ? (col == 1 ? 600 : 1250) : (col == 1 ? 2000 : col == 17 ? 4000 : 1300);
    };
    for (Spread* grid : {vaSpread1, DBGrid1}) {
        const bool zones = grid == vaSpread1;
        for (int c = 1; c <= grid->MaxCols(); ++c) {
            if (grid->Cells().colHidden(c))
                continue;
            const int dragged = grid->Cells().colWidthTwips(c);
            grid->FitColWidth(c, twips::PixelsX(dragged > 0 ? dragged : designed(zones, c)));
        }
    }
}

// Delete in the zone grid: the block (or the cell) goes to the clipboard and becomes 0. Only
// a cell that changes marks the basin changed: a cut of the locked zone numbers, or of cells
// that hold 0 already, changes nothing (no save question, the last run's results stay).
void frmNVK::zoneGridDelete()
{
    // The zone rows' cells (the basin area's sum row follows them).
    const GridModel& cells = state_.ZoneGrid;
    auto texts = [&cells] {
        std::vector<QString> t;
        t.reserve(static_cast<size_t>(cells.MaxRows * cells.MaxCols));
        for (int r = 1; r <= cells.MaxRows && r < MainState::TotalAreaRow; ++r)
            for (int c = 1; c <= cells.MaxCols; ++c)
                t.push_back(cells.rawText(r, c));
        return t;
    };
    const std::vector<QString> before = texts();
    // The grid's cut raises Change for each cell it empties, before the cell gets its 0: the
    // basin is marked changed only where a cell's text did change.
    bool changed = false;
    {
        const QScopedValueRollback<bool> cutting(cutting_, true);
        Grid_Clipboard(*vaSpread1, 0, changed, 0);
    }
    if (texts() != before) {
        g::SavePending = true;
        g::ResultsValid = false;
        MarkDataChanged();
    }
    Panel().ShowBasinArea();
    panelView_->Refresh();
}

// Edit > Cut (0), Copy (1) and Paste (2) act where the focus is, as their keys do there: on
// the selection of the grid with the focus, or on the text of a box or of a cell being
// edited. With the focus on neither (a button, the QuickHelp pane) they do nothing: a paste
// lands only where the user put the focus.
void frmNVK::mnuEditItem_Click(int index)
{
    QWidget* focus = Window()->focusWidget();
    if (auto* box = qobject_cast<QLineEdit*>(focus)) {
        if (index == 0)
            box->cut();
        else if (index == 1)
            box->copy();
        else
            box->paste();
        return;
    }
    for (Spread* grid : {vaSpread1, DBGrid1})
        if (focus && (focus == grid || grid->isAncestorOf(focus)))
            gridEdit(*grid, index);
}

// Cut (0), Copy (1) or Paste (2) on a grid's selection. A cut in the zone grid is its Delete
// key's: a zone keeps a number in every cell, so the cells become 0.
void frmNVK::gridEdit(Spread& grid, int item)
{
    if (&grid == vaSpread1 && item == 0) {
        if (vaSpread1->currentIndex().isValid())
            zoneGridDelete();
        return;
    }
    static const int actions[3] = {23, 22, 24};  // the grid's cut, copy and paste
    gridBlockAction(grid, actions[item]);
}

// A clipboard action on a grid's selection: the first selected block, or the current cell.
void frmNVK::gridBlockAction(Spread& grid, int action)
{
    MainPanel& panel = Panel();
    if (!grid.currentIndex().isValid())
        return;
    int r1 = grid.ActiveRow(), c1 = grid.ActiveCol(), r2 = r1, c2 = c1;
    const QItemSelection sel = grid.selectionModel()->selection();
    if (!sel.isEmpty()) {
        r1 = sel.first().top() + 1;
        c1 = sel.first().left() + 1;
        r2 = sel.first().bottom() + 1;
        c2 = sel.first().right() + 1;
    }
    grid.BlockMode = true;
    grid.Row = r1;
    grid.Col = c1;
    grid.Row2 = r2;
    grid.Col2 = c2;
    // The cells the action changes raise Change, which then only marks the basin changed.
    {
        panel.InBlockAction = true;
        struct Release {
            MainPanel& p;
            ~Release() { p.InBlockAction = false; }
        } release{panel};
        grid.Action(action);
        grid.BlockMode = false;
    }
    // The basin area is the sum of the zone areas, once the block is in.
    if (&grid == vaSpread1 && Loaded()) {
        panel.ShowBasinArea();
        lblBasinArea->setText(state_.lblBasinArea);
    }
}

}  // namespace dv
