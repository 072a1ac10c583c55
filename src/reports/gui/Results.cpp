/*
 * Builds and drives the run-statistics window. BuildControls lays out the labels, the two-column
 * grid, the comments box, the buttons and a hidden QuickHelp pane in twips. Form_Load locks the
 * main window's commands, restores the position, fills the row captions and collapses the window
 * to the button row. ShowRun copies the model's labels, comments and values into the controls and
 * shows the window modeless. The event filter and the click handlers turn clicks into QuickHelp
 * topic numbers, and the toolbar toggle grows the window to its expanded height for the pane and
 * gives the room back.
 */
#include "reports/gui/Results.h"

#include "common/Globals.h"
#include "common/PrintOut.h"
#include "common/QuickHelp.h"
#include "common/gui/WindowServices.h"
#include "common/gui/frmNVKHelp.h"
#include "main/gui/Twips.h"
#include "main/gui/frmNVK.h"
#include "platform/forms/RichTextBox.h"
#include "platform/grid/Spread.h"
#include "platform/grid/SpreadPrint.h"
#include "platform/system/Screen.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/Ui.h"
#include "reports/ResultsText.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <cmath>

namespace dv {

namespace {

// Design geometry of the client area, twips.
constexpr int ClientWidth = 6120;
constexpr int ClientHeight = 6600;
constexpr int PaneLeft = 120;
// PaneTop is both the QuickHelp pane's top and the base of the collapsed height, which adds a
// button's height to it.
constexpr int PaneTop = 5205;
constexpr int ButtonHeight = 375;
constexpr int RowHeight = 285;
// The comments box starts here and takes the room left above the button row.
constexpr int CommentsTop = 3870;

// Every label is one 285-twip row high; the sunken frame marks the value labels.
QLabel* label(QWidget* parent, const QString& caption, int l, int t, int w, bool sunken = false)
{
    auto* lbl = new QLabel(caption, parent);
    lbl->setTextFormat(Qt::PlainText);
    if (sunken)
        lbl->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    twips::Place(lbl, l, t, w, 285);
    return lbl;
}

// Runs f; an error is skipped (the window's load, resize and toggle go on with the next step).
template <class F>
void skipErrors(F&& f)
{
    // Only VbError is swallowed; any other exception type still propagates.
    try {
        f();
    } catch (const VbError&) {
    }
}

// The main window's commands a Results window locks while it is open.
void lockMainWindow(bool locked)
{
    // With no main window, or one not loaded, there is nothing to lock or unlock.
    frmNVK* main = frmNVK::Instance();
    if (!main || !main->Loaded())
        return;
    main->btnHelp->setEnabled(!locked);
    for (QMenu* m : {main->mnuFile, main->mnuOpt, main->mnuRun, main->mnuTools})
        m->menuAction()->setEnabled(!locked);
    for (QPushButton* b : main->Command1)
        b->setEnabled(!locked);
    // Unlocking also re-enables the Reports and graphics items and resets the Run menu title;
    // locking leaves those as they are.
    if (!locked) {
        main->mnuRun->setTitle(QStringLiteral("&Run"));
        main->mnuReports->setEnabled(true);
        main->mnuWinGraphics->setEnabled(true);
    }
}

}  // namespace

Results::Results() : Form(QStringLiteral("Results"), ContextID)
{
    // The run reaches this window through this hook: filling the model and calling onShow loads
    // the window if needed and shows it.
    model_.onShow = [this] { ShowRun(); };
}

Results& ResultsWindow()
{
    // Lives for the program run: its heights are kept from one opening to the next.
    static Results* form = new Results;
    return *form;
}

void Results::BuildControls(QDialog* w)
{
    w->setWindowTitle(results::DesignCaption);
    QFont font = w->font();
    font.setPointSize(8);
    w->setFont(font);

    Toolbar1 = new QToolBar(w);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    QAction* toggle = Toolbar1->addAction(QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion),
                                          QStringLiteral("QuickHelp"));
    toggle->setCheckable(true);
    toggle->setObjectName(QStringLiteral("Toolbar1.Button"));
    Toolbar1->setToolTip(QStringLiteral("Show 'QuickHelp'"));
    twips::Place(Toolbar1, ClientWidth - 600, 60, 480, 450);
    On(toggle, &QAction::triggered, [this] { Toolbar1_ButtonClick(); });

    // Caption labels 0 to 2 and value labels 7 to 9 share rows 330 twips apart; for example, the
    // run date row sits at 120 + 2 × 330 = 780.
    static const char* const captions[3] = {"Basin Name:  ", "Simulation:", "Run Date:"};
    for (int i = 0; i < 3; ++i) {
        Lbl[i] = label(w, QString::fromUtf8(captions[i]), 120, 120 + i * 330, 1320);
        Lbl[i + 7] = label(w, QString(), 1500, 120 + i * 330, 3840, true);
    }
    // Only these six labels are created; entries 3 to 6 stay null, so every loop over Lbl must
    // skip them.
    for (int i : {0, 1, 2, 7, 8, 9}) {
        Lbl[i]->setObjectName(QStringLiteral("Lbl(%1)").arg(i));
        Lbl[i]->installEventFilter(this);
    }

    SpdStat = new Spread(w);
    SpdStat->setObjectName(QStringLiteral("SpdStat"));
    SpdStat->SetMaxCols(2);
    SpdStat->SetMaxRows(8);
    SpdStat->verticalHeader()->hide();
    SpdStat->SetCellText(0, 1, results::ColumnHeader1);
    SpdStat->SetCellText(0, 2, results::ColumnHeader2);
    SpdStat->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row in sight: compact rows, no scroll bars.
    SpdStat->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    SpdStat->verticalHeader()->setDefaultSectionSize(twips::PixelsY(RowHeight));
    SpdStat->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SpdStat->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The header's pixel height is converted to twips so the grid's height (8 × 285 = 2280, plus
    // the header, plus 60) shows all eight rows without scrolling.
    const int header = static_cast<int>(std::lround(SpdStat->horizontalHeader()->sizeHint().height() *
                                                    Screen::TwipsPerPixelY()));
    twips::Place(SpdStat, 120, 1140, ClientWidth - 240, 8 * RowHeight + header + 60);
    SpdStat->setColumnWidth(0, twips::PixelsX(3960));
    SpdStat->horizontalHeader()->setStretchLastSection(true);
    On(SpdStat, &QAbstractItemView::pressed, [this] { SpdStat_Click(); });

    RichTextBox1 = new RichTextBox(w);
    RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    RichTextBox1->setReadOnly(true);
    // For example, 5205 − 240 − 375 − 3870 − 120 = 600 twips, so the box ends 240 twips above the
    // buttons.
    twips::Place(RichTextBox1, 120, CommentsTop, ClientWidth - 240, PaneTop - 2 * 120 - ButtonHeight - CommentsTop - 120);
    RichTextBox1->viewport()->installEventFilter(this);

    static const char* const buttons[3] = {"&Done", "&Help", "&Print"};
    for (int i = 0; i < 3; ++i) {
        Command1[i] = new QPushButton(QString::fromUtf8(buttons[i]), w);
        Command1[i]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        Command1[i]->setAutoDefault(false);
        // The buttons step 1335 twips with a width of 1215; their top, 5205 − 375 − 120 = 4710,
        // leaves 120 twips above the pane.
        twips::Place(Command1[i], 120 + i * 1335, PaneTop - ButtonHeight - 120, 1215, ButtonHeight);
        On(Command1[i], &QPushButton::clicked, [this, i] { Command1_Click(i); });
    }
    Command1[2]->setToolTip(QStringLiteral("Print data"));
    Command1[2]->setIcon(QIcon::fromTheme(QStringLiteral("document-print"),
                                          QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView)));

    lblHelp = new RichTextBox(w);
    lblHelp->setObjectName(QStringLiteral("lblHelp"));
    lblHelp->setReadOnly(true);
    // The pane is 6120 − 360 = 5760 twips wide and stays hidden until the QuickHelp toggle shows
    // it.
    twips::Place(lblHelp, PaneLeft, PaneTop, ClientWidth - 3 * PaneLeft, 1200);
    lblHelp->hide();
    lblHelp->viewport()->installEventFilter(this);

    // The dialog's own filter supplies its resize events and clicks on the bare form.
    w->installEventFilter(this);
    w->resize(twips::PixelsX(ClientWidth), twips::PixelsY(ClientHeight));
}

void Results::Form_Load()
{
    // Making the main window the owner keeps this window in front of it and minimizes it along
    // with it.
    SetOwner(frmNVK::Instance());
    skipErrors([] { lockMainWindow(true); });
    skipErrors([this] { Restore_Form_Position(*this, savedPointer_); });
    skipErrors([this] {
        for (int row : {1, 2, 4, 5, 7, 8})
            SpdStat->SetCellText(row, 1, results::RowCaption(row, g::UnitSystem));
    });
    skipErrors([this] {
        Load_QuickHelp(Name(), QuickHelpText);
        PaneHeight = lblHelp->HeightTwips();
        PaneWidth = lblHelp->WidthTwips();
    });
    skipErrors([this] {
        // ExpandedHeight is zero only on the first load; the design inside height is taken then
        // and kept, and the collapsed height becomes PaneTop plus a button's height, for example
        // 5205 + 375 = 5580.
        if (ExpandedHeight == 0) {
            ExpandedHeight = static_cast<int32_t>(std::lround(InsideHeight()));
            CollapsedHeight = PaneTop + twips::Height(Command1[0]);
        }
        // Every load starts collapsed with the pane hidden.
        setHeight(CollapsedHeight);
    });
    // A fresh load has not grown the window, so there is no room to give back.
    paneRoom_ = {};
    // The caption comes from g::Last, the shared record of the last run, not from the model.
    SetCaption(results::Caption(g::Last.title, g::Last.kind, g::Last.forecastInterval, g::Last.noSnow));
}

void Results::ShowRun()
{
    // Loading on demand lets a run show its results without the window having been opened before.
    if (!Loaded())
        Load();
    for (int i = 7; i <= 9; ++i)
        Lbl[i]->setText(model_.Lbl[i]);
    // The simulation comes as the main window displays it, "&" doubled; a label shows it as
    // typed.
    Lbl[8]->setText(QString(model_.Lbl[8]).replace(QLatin1String("&&"), QLatin1String("&")));
    RichTextBox1->SetText(model_.Comments);
    for (int row = 1; row <= 8; ++row)
        SpdStat->SetCellText(row, 2, results::ValueText(row, model_.SpdStat.text(row, 2)));
    Show(false);
}

void Results::Form_Unload(bool& cancel)
{
    (void)cancel;
    // This undoes the lock set in Form_Load; clearing the QuickHelp texts makes the next load read
    // them again.
    skipErrors([] { lockMainWindow(false); });
    QuickHelpText = {};
    Save_Form_Position(*this, savedPointer_, paneRoom_);
}

bool Results::eventFilter(QObject* watched, QEvent* event)
{
    // Before load the controls are null, so every event passes straight through.
    if (!Loaded())
        return false;
    QDialog* w = Window();
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Typed characters are discarded; keys that move the focus still work.
        const auto* key = static_cast<QKeyEvent*>(event);
        // Returning true swallows printable characters; keys such as Tab have no printable text
        // and still reach the control.
        if (!key->text().isEmpty() && key->text()[0].isPrint())
            return true;
        break;
    }
    case QEvent::Resize:
        if (watched == w)
            Dispatch([this] { Form_Resize(); });
        break;
    case QEvent::MouseButtonRelease:
        if (watched == w)
            Dispatch([this] { Form_Click(); });
        else if (watched == RichTextBox1->viewport())
            Dispatch([this] { RichTextBox1_Click(); });
        else if (watched == lblHelp->viewport())
            Dispatch([this] { lblHelp_Click(); });
        else
            for (int i : {0, 1, 2, 7, 8, 9})
                if (watched == Lbl[i])
                    Dispatch([this, i] { Lbl_Click(i); });
        break;
    default:
        break;
    }
    // Returning false lets every event other than a swallowed key reach its widget.
    return false;
}

void Results::showText(int number)
{
    // The number indexes QuickHelpText, which has 16 entries; the handlers here use topics 0 to 9.
    Show_QuickHelp(*lblHelp, QuickHelpText[static_cast<size_t>(number)], PaneHeight, PaneWidth);
}

void Results::Command1_Click(int index)
{
    // Buttons 0 to 2 show topics 6 to 8 first; while the question pointer is set, a click only
    // shows the help and does nothing else.
    showText(6 + index);
    if (Screen::MousePointer() == mp::ArrowQuestion)
        return;
    try {
        switch (index) {
        case 0:
            Unload();
            break;
        case 1:
            Show_Help(ContextID, Caption());
            break;
        case 2: {
            PrintWindow window;
            window.name = Name();
            window.caption = Caption();
            window.simulation = g::Last.simulation;
            SpreadPrintable grid(*SpdStat);
            frmNVK* main = frmNVK::Instance();
            const MainState none;
            // With no main window, a default MainState is passed in place of the main window's
            // state.
            PrintOut(window, 0, 1, static_cast<int16_t>(index), &grid, main ? main->State() : none);
            break;
        }
        default:
            break;
        }
    } catch (const UnscriptedPrompt&) {
        throw;
    } catch (const VbError& e) {
        MsgBox(e.description() + QStringLiteral("(") + QString::number(e.number()) + QStringLiteral(")"),
               mb::Critical, QStringLiteral("Error during print request"));
    }
}

void Results::setQuickHelp(bool on)
{
    QAction* button = Toolbar1->actions().value(0);
    if (on) {
        skipErrors([&] {
            button->setChecked(true);
            // The pane starts at a button's height, then topic 0 is shown in it.
            PaneHeight = ButtonHeight;
            showText(0);
            lblHelp->show();
            Toolbar1->setToolTip(QStringLiteral("Hide 'QuickHelp'"));
            Screen::SetMousePointer(mp::ArrowQuestion);
            // (the room the pane needs is the frame's and the expanded inside's)
            const FrameWidths frame = Frame();
            // The window grows to the expanded inside height plus the top and bottom of its frame.
            paneRoom_.Grow(*this, ExpandedHeight + frame.top + frame.bottom);
        });
    } else {
        skipErrors([&] {
            button->setChecked(false);
            lblHelp->hide();
            paneRoom_.GiveBack(*this);
            Screen::SetMousePointer(mp::Default);
            Toolbar1->setToolTip(QStringLiteral("Show 'QuickHelp'"));
        });
    }
}

// Heights are of the inside, as the window's stored place has them: the frame the window
// manager puts round it, known or not yet, changes nothing.
void Results::setHeight(int32_t twips) { SetInsideSize(InsideWidth(), twips); }

// The pointer tells the state: the default pointer means QuickHelp is off, so a click turns it on,
// and the question pointer turns it off.
void Results::Toolbar1_ButtonClick() { setQuickHelp(Screen::MousePointer() == mp::Default); }

// A caption and its value share a topic; for example, Lbl 1 and Lbl 8 both show topic 2.
void Results::Lbl_Click(int index) { showText(index >= 7 ? index - 6 : index + 1); }

void Results::RichTextBox1_Click() { showText(5); }

void Results::SpdStat_Click() { showText(4); }

void Results::Form_Click() { showText(9); }

void Results::lblHelp_Click()
{
    Show_QuickHelp(*lblHelp, g::QuickHelpSelfText, PaneHeight, PaneWidth);
}

void Results::Form_Resize()
{
    skipErrors([this] {
        // The pane takes the inside width less three margins and the inside height below PaneTop
        // less one and a half buttons; for example, an inside height of 6600 gives 6600 − 5767 =
        // 833.
        const int32_t w = static_cast<int32_t>(std::lround(InsideWidth())) - 3 * PaneLeft;
        const int32_t h = static_cast<int32_t>(std::lround(InsideHeight())) -
                          static_cast<int32_t>(PaneTop + 1.5 * ButtonHeight);
        // A collapsed window gives a negative height, so the pane keeps its last size.
        if (w > 0)
            lblHelp->SetWidthTwips(w);
        if (h > 0)
            lblHelp->SetHeightTwips(h);
        // The sizes are read back so that PaneWidth and PaneHeight match what the widget actually
        // took.
        PaneWidth = lblHelp->WidthTwips();
        PaneHeight = lblHelp->HeightTwips();
    });
}

}  // namespace dv
