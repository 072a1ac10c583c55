/*
 * Runs the modal window that shows one basin zone's twelve monthly means (maximum, minimum and
 * average temperature, precipitation) in a locked grid, and lets Recalculate recompute them for
 * every zone. Form_Load records the session's change marks, opens a workspace transaction and
 * checks for the averages table. endTransaction later commits on Accept or rolls back on Cancel or
 * unload, and a rollback restores those marks. The zone box is the one place a zone is chosen: the
 * arrow buttons write a number into it, and Text1_Change checks that number, retitles the frame
 * and refills the grid through Show_Zone_Averages. While QuickHelp is on, which btnHelp toggles,
 * clicks on the buttons and arrows show help text and do nothing else.
 */
#include "setup/gui/frmLongTermAvg.h"

#include "common/Globals.h"
#include "common/PrintOut.h"
#include "common/QuickHelp.h"
#include "common/gui/ModalWindows.h"
#include "common/gui/WindowServices.h"
#include "common/gui/frmNVKHelp.h"
#include "db/RunResults.h"
#include "main/gui/frmNVK.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/db/Database.h"
#include "platform/forms/Events.h"
#include "platform/forms/RichTextBox.h"
#include "platform/grid/Spread.h"
#include "platform/grid/SpreadPrint.h"
#include "platform/system/Screen.h"
#include "platform/ui/Ui.h"
#include "db/Schema.h"
#include "setup/LongTermAverages.h"
#include "setup/gui/SetupWidgets.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace dv {

frmLongTermAvg::frmLongTermAvg() : Form(QStringLiteral("frmLongTermAvg"), 6) {}

void frmLongTermAvg::BuildControls(QDialog* w)
{
    paneRoom_ = {};  // a new window has not grown for its pane
    w->setWindowTitle(DesignCaption);
    w->resize(780, 480);
    auto* outer = new QVBoxLayout(w);

    auto* top = new QHBoxLayout;
    Frame2 = new QGroupBox(QStringLiteral("Zone 1 of 1"), w);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* zoneRow = new QHBoxLayout(Frame2);
    Text1 = new QLineEdit(Frame2);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFixedWidth(50);
    zoneRow->addWidget(Text1);
    const Qt::ArrowType arrows[2] = {Qt::UpArrow, Qt::DownArrow};
    for (int i = 0; i < 2; ++i) {
        UpDown1[size_t(i)] = new QToolButton(Frame2);
        UpDown1[size_t(i)]->setObjectName(QStringLiteral("UpDown1(%1)").arg(i));
        UpDown1[size_t(i)]->setArrowType(arrows[i]);
        UpDown1[size_t(i)]->setToolTip(QStringLiteral("Click to change zones"));
        zoneRow->addWidget(UpDown1[size_t(i)]);
        // Button 0 (up arrow) steps by +1 and button 1 by -1. UpDown1_Change only writes the new
        // number into Text1, and Text1's change handler does the rest.
        On(UpDown1[size_t(i)], &QToolButton::clicked, [this, i] { UpDown1_Change(i == 0 ? 1 : -1); });
    }
    zoneRow->addStretch(1);
    OnChange(Text1, [this] { Text1_Change(); });
    OnGotFocus(Text1, [this] { ShowHelpText(16); });
    OnClick(Frame2, [this] { ShowHelpText(16); });
    btnHelp = MakeQuickHelpButton(*this, w, QStringLiteral("Show 'QuickHelp'"), [this] { btnHelp_ButtonClick(); });
    top->addWidget(Frame2, 1);
    top->addWidget(btnHelp, 0, Qt::AlignTop);
    outer->addLayout(top);

    Frame1 = new QGroupBox(QStringLiteral("Long Term Monthly Averages "), w);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* gridBox = new QVBoxLayout(Frame1);
    vaSpread1 = new Spread(Frame1);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->SetMaxCols(5);
    vaSpread1->SetMaxRows(12);
    const char* heads[5] = {"Month", "Maximum Temperature", "Minimum Temperature", "Average Temperature",
                            "Precipitation"};
    for (int c = 1; c <= 5; ++c)
        vaSpread1->SetCellText(0, c, QString::fromLatin1(heads[c - 1]));
    for (int m = 1; m <= 12; ++m)
        vaSpread1->SetCellText(m, 1, MonthName(m));
    vaSpread1->SetCellType(CellBlock::Columns(2, 5), CellType::Number);
    vaSpread1->SetDecimals(CellBlock::Columns(2, 5), 3);
    vaSpread1->SetRange(CellBlock::Columns(2, 4), -100.999, 130.999);
    vaSpread1->SetRange(CellBlock::Column(5), 0, 500);
    // Nothing stores what is typed into the cells: they show the means and do not take typing.
    vaSpread1->SetLock(CellBlock::Columns(1, 5), true);
    for (int c = 1; c <= 5; ++c)
        vaSpread1->SetColWidth(c, c == 1 ? 12 : 24);
    gridBox->addWidget(vaSpread1);
    // Help entries follow the controls: 0 when QuickHelp is turned on, 1–5 for the command
    // buttons, 7–11 for grid columns 1–5, 12–14 for the status panels, 15 for the grid frame and
    // 16 for the zone box, all within QuickHelpText's 18 slots.
    connect(vaSpread1, &Spread::Click, this, [this](int col, int) { Dispatch([this, col] { ShowHelpText(col + 6); }); });
    connect(vaSpread1, &Spread::RightClick, this, [this](int, int, const QPoint& at) {
        Dispatch([this, at] { mnuEdit->exec(at); });
    });
    OnClick(Frame1, [this] { ShowHelpText(15); });
    outer->addWidget(Frame1, 1);

    mnuEdit = new QMenu(QStringLiteral("&Edit"), w);
    mnuEditItm0 = mnuEdit->addAction(QStringLiteral("&Copy"));
    On(mnuEditItm0, &QAction::triggered, [this] { mnuEditItm_Click(0); });

    auto* buttons = new QHBoxLayout;
    static constexpr const char* captions[5] = {"&Accept", "&Cancel", "&Help", "Recalculate", "&Print"};
    // Command1_Click receives the button's index into captions, so 3 is Recalculate and 4 is
    // Print.
    AddCommandButtons(*this, w, buttons, captions, Command1, [this](int i) { Command1_Click(i); });
    outer->addLayout(buttons);

    lblHelp = MakeQuickHelpPane(w, 80, [this] { ShowHelpText(SelfText); });
    outer->addWidget(lblHelp);

    StatusBar1 = new QStatusBar(w);
    StatusBar1->setSizeGripEnabled(false);
    for (int p = 0; p < 3; ++p) {
        StatusPanel[size_t(p)] = new QLabel(StatusBar1);
        StatusBar1->addWidget(StatusPanel[size_t(p)], p == 0 ? 1 : 0);
        OnClick(StatusPanel[size_t(p)], [this, p] { ShowHelpText(p + 12); });
    }
    outer->addWidget(StatusBar1);
}

void frmLongTermAvg::Form_Load()
{
    StatusPanel[0]->setText(g::BasinDB);
    KeepStatusClock(StatusBar1, StatusPanel[1], StatusPanel[2], true);
    // The pane is measured in twips before the saved position is restored, and every later
    // ShowPaneText call uses these sizes.
    PaneHeight = lblHelp->HeightTwips();
    PaneWidth = lblHelp->WidthTwips();
    Load_QuickHelp(Name(), QuickHelpText);
    Restore_Form_Position(*this, savedPointer_);
    try {
        // The marks are read before BeginTrans, so they describe the session as it stood before
        // anything this window writes.
        changedAtLoad_ = g::ChangedSinceRun;
        unsavedAtLoad_ = g::SavePending;
        db::BeginTrans();
        inTrans_ = true;
        db::Database d = db::Database::Open(g::WorkDB);
        // When the table is missing, the message is shown and loading stops before a zone is set,
        // so the grid keeps only its headings and month names. inTrans_ is already true, so
        // closing the window still rolls back.
        if (!d.TableExists(schema::BasinAverages))
            throw VbError(3078);
    } catch (const VbError&) {
        MsgBox(MissingAveragesText, mb::Critical, QString());
        return;
    }
    Text1->setText(QStringLiteral("1"));
    Text1_Change();  // also when the box held "1" already
}

void frmLongTermAvg::ShowHelpText(int n)
{
    // lastHelp_ changes only when ShowPaneText reports that it showed text, so LastQuickHelp gives
    // the last entry actually shown.
    if (ShowPaneText(*lblHelp, QuickHelpText, n, PaneHeight, PaneWidth))
        lastHelp_ = n;
}

void frmLongTermAvg::Text1_Change()
{
    const double v = Val(Text1->text());
    // Magnitudes of 32767 or more become 0 and are then rejected below. On a 4-zone basin, "3"
    // selects zone 3, while "7" leaves zone_ and the grid as they were.
    const int zone = std::abs(v) < 32767 ? ToInteger(v) : 0;
    // A number that names no zone of the basin leaves the zone shown as it is.
    if (zone < 1 || zone > g::NumZones)
        return;
    zone_ = zone;
    Frame2->setTitle(QStringLiteral("Zone") + Str(int32_t(zone_)) + QStringLiteral(" of") + Str(int32_t(g::NumZones)));
    Show_Zone_Averages();
}

void frmLongTermAvg::Show_Zone_Averages()
{
    // The averages are read through a fresh handle on the workspace each time. A read failure
    // shows the message and leaves the grid as it was.
    ZoneAverages z;
    try {
        db::Database d = db::Database::Open(g::WorkDB);
        z = ReadZoneAverages(d, zone_);
    } catch (const VbError&) {
        MsgBox(MissingAveragesText, mb::Critical, MissingAveragesTitle);
        return;
    }
    for (int m = 1; m <= 12; ++m) {
        // A month with no stored row is skipped, so its cells keep what they showed before.
        if (!z.found[size_t(m)])
            continue;
        for (int k = 0; k < 4; ++k) {
            const Variant& v = z.means[size_t(m)][size_t(k)];
            // Mean k (0–3) goes to column k+2. A null mean gives an empty cell; any other is shown
            // with three decimals, so 12.5 appears as 12.500.
            vaSpread1->SetCellText(m, 2 + k, v.isNull() ? QString() : Format(v, QStringLiteral("0.000")));
        }
    }
    if (!z.complete())
        MsgBox(MissingAveragesText, mb::Critical, MissingAveragesTitle);
}

void frmLongTermAvg::UpDown1_Change(int step)
{
    // The help text comes first, so in QuickHelp mode an arrow click only explains itself.
    ShowHelpText(16);
    if (Screen::QuickHelpOn())
        return;
    // The max with 1 keeps the upper bound at or above the lower one, even for a basin with no
    // zones. With zone_ 4 of 4, +1 stays at 4; with zone_ 1, -1 stays at 1.
    const int zone = std::clamp(zone_ + step, 1, std::max<int>(1, g::NumZones));
    Text1->setText(QString::number(zone));
}

void frmLongTermAvg::endTransaction(bool commit)
{
    if (!inTrans_)
        return;
    // The flag is cleared before committing or rolling back. After Accept, the Unload that follows
    // reaches Form_Unload's rollback with inTrans_ false, and nothing more happens, even if the
    // commit failed.
    inTrans_ = false;
    try {
        if (commit) {
            db::CommitTrans();
        } else {
            db::Rollback();
            // The working copy and the record of the last run are as they were at load: so is
            // what the session says of them.
            g::ChangedSinceRun = changedAtLoad_;
            g::SavePending = unsavedAtLoad_;
        }
    } catch (const VbError& e) {
        MsgBox(QStringLiteral("The monthly averages could not be saved (error ") + QString::number(e.number()) +
                   QStringLiteral(": ") + e.description() + QStringLiteral(")."),
               mb::Critical, RecalcErrorTitle);
    }
}

void frmLongTermAvg::Command1_Click(int index)
{
    // Button index i shows help entry i+1. In QuickHelp mode that is all a click does.
    ShowHelpText(index + 1);
    if (Screen::QuickHelpOn())
        return;
    switch (index) {
    case 0:
        endTransaction(true);
        // The averages are the climate run's data: its results are out of date.
        g::ResultsValid = false;
        MarkDataChanged();
        Unload();
        break;
    case 1:
        endTransaction(false);
        Unload();
        break;
    case 2:
        g::HelpTopic = 6;
        Show_Help(g::HelpTopic, Caption());
        break;
    case 3: {
        RecalcOutcome out;
        try {
            db::Database d = db::Database::Open(g::WorkDB);
            // RecalculateAverages recomputes every zone inside the transaction opened at load, so
            // Cancel can still undo it.
            out = RecalculateAverages(d, g::NumZones);
        } catch (const VbError& e) {
            MsgBox(e.description(), mb::Critical, RecalcErrorTitle);
            // After a failure, the grid is reread so it shows what the workspace now holds for the
            // zone.
            Show_Zone_Averages();
            return;
        }
        if (out.noData) {
            MsgBox(NoPhysicalDataText, mb::Critical, NoPhysicalDataTitle);
            return;
        }
        Show_Zone_Averages();
        MarkDataChanged();
        // Recalculated data are unsaved. A later Cancel or close puts SavePending back to its
        // value at load.
        g::SavePending = true;
        break;
    }
    case 4: {
        SpreadPrintable printable(*vaSpread1);
        PrintWindow window;
        window.name = Name();
        window.caption = Caption();
        frmNVK* main = frmNVK::Instance();
        // When no main window instance exists, a default-constructed MainState is passed.
        PrintOut(window, vaSpread1->IsBlockSelected() ? 10 : 0, 0, 4, &printable,
                 main ? main->State() : MainState());
        break;
    }
    default:
        break;
    }
}

void frmLongTermAvg::mnuEditItm_Click(int index)
{
    // Copy, item 0, is the menu's only entry. The changed flag that Grid_Clipboard sets is not
    // read.
    if (index != 0)
        return;
    bool changed = false;
    Grid_Clipboard(*vaSpread1, 1, changed, 0);
}

void frmLongTermAvg::btnHelp_ButtonClick()
{
    QAction* button = btnHelp->actions().value(0);
    // The mouse pointer holds the mode: the default pointer means QuickHelp is off, so this click
    // turns it on.
    const bool on = Screen::MousePointer() == mp::Default;
    if (on) {
        Screen::SetMousePointer(mp::ArrowQuestion);
        lblHelp->show();
        // The target height is in twips: the current height plus the pane's pixel height and 6,
        // converted. At 15 twips per pixel, an 80-pixel pane adds 1290.
        paneRoom_.Grow(*this, Height() + (lblHelp->height() + 6) * Screen::TwipsPerPixelY());
        ShowHelpText(0);
    } else {
        Screen::SetMousePointer(mp::Default);
        lblHelp->hide();
        paneRoom_.GiveBack(*this);
    }
    if (button) {
        button->setChecked(on);
        button->setToolTip(on ? QStringLiteral("Hide 'QuickHelp'") : QStringLiteral("Show 'QuickHelp'"));
    }
    // The zone box is disabled while QuickHelp is on, so it cannot be typed into.
    Text1->setEnabled(!on);
}

void frmLongTermAvg::Form_Unload(bool&)
{
    // The close box ends the transaction as Cancel does.
    endTransaction(false);
    // The help texts are dropped so they are reloaded when the window next opens.
    QuickHelpText = {};
    Save_Form_Position(*this, savedPointer_, paneRoom_);
}

void ShowLongTermAvgWindow()
{
    // Each call builds a new window object, which is destroyed when the function returns.
    frmLongTermAvg window;
    ShowModalOnce(window);
}

}  // namespace dv
