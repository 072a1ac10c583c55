/*
 * Runs a climate change study for the current simulation through up to six ordered steps and shows
 * what each step computed in two read-only grids: the run statistics and a winter, summer and year
 * summary. BuildControls creates the widgets, and Form_Load fills the label cells of the shared
 * model stats_ before it creates and loads the ClimateRun that works on it. Every user action is
 * handed to run_ and then followed by Refresh. Refresh copies the run's flags into the controls
 * and rebuilds the display copies statView_ and summaryView_ from stats_. While the window is
 * loaded, the main window's commands stay locked; Form_Unload unlocks them.
 */
#include "climate/gui/frmCtrlClim.h"

#include "climate/gui/HelpTargets.h"

#include "common/Globals.h"
#include "common/PrintOut.h"
#include "common/QuickHelp.h"
#include "common/gui/WindowServices.h"
#include "common/gui/frmNVKHelp.h"
#include "main/gui/Openers.h"
#include "plot/Plot.h"
#include "reports/gui/Results.h"
#include "main/gui/frmNVK.h"
#include "platform/basic/Convert.h"
#include "platform/basic/Format.h"
#include "platform/forms/RichTextBox.h"
#include "platform/grid/Spread.h"
#include "platform/grid/SpreadPrint.h"
#include "platform/system/Screen.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace dv {

namespace {

// Captions of the six step check boxes, in the order of the indexes that Check1_Click passes to
// RunStep.
const char* const StepCaptions[6] = {"Step 1:  Winter, Present Climate", "Step 2:  Winter, Changed Climate",
                                     "Step 3:  Summer, Present Climate", "Step 4:  Summer, Changed Climate ",
                                     "Step 5:  Derive CDCclimWA",        "Step 6:  Summer, Changed Climate"};

// A display copy of a grid model: numbers with their decimals (3 unless said otherwise), the
// rows past `rows` hidden.
void Display(GridModel& view, const GridModel& model, int rows,
             const std::map<std::pair<int, int>, int>& decimals = {})
{
    // Starts from an empty model so that no text, hiding, colour or span from the previous refresh
    // carries over.
    view = GridModel();
    view.MaxCols = model.MaxCols;
    view.MaxRows = model.MaxRows;
    view.RowHeadersShow = false;
    for (int r = 0; r <= model.MaxRows; ++r) {
        // Row 0 is never hidden because 0 > rows never holds. With rows = 4, rows 5 to MaxRows are
        // hidden.
        view.setRowHidden(r, r > rows);
        for (int c = 0; c <= model.MaxCols; ++c) {
            const QString t = model.text(r, c);
            double x = 0;
            // Only body cells that parse as numbers are reformatted; row 0 and column 0 hold
            // captions and are copied as they are.
            if (r > 0 && c > 0 && ParseNumber(t, x)) {
                const auto d = decimals.find({r, c});
                // A cell without an entry in `decimals` gets 3 places. For example, an entry
                // {(3,2), 1} makes cell (3,2) use the mask "0.0", and 0 places gives "0".
                const int places = d != decimals.end() ? d->second : 3;
                view.setText(r, c, Format(Variant(x), places > 0 ? QStringLiteral("0.") + QString(places, '0')
                                                                 : QStringLiteral("0")));
            } else {
                view.setText(r, c, t);
            }
        }
    }
    // Copies the hidden state of columns 1 to MaxCols only. Column 0 is not copied, so it keeps
    // the new view's default.
    for (int c = 1; c <= model.MaxCols; ++c)
        view.setColHidden(c, model.colHidden(c));
}

}  // namespace

frmCtrlClim::frmCtrlClim() : Form(QStringLiteral("frmCtrlClim"), ContextID) {}

frmCtrlClim::~frmCtrlClim() = default;

void frmCtrlClim::BuildControls(QDialog* w)
{
    w->setWindowTitle(QStringLiteral("Run a Climate Change "));
    auto* top = new QVBoxLayout(w);

    auto* bar = new QHBoxLayout;
    toolbar_ = new QToolButton(w);
    toolbar_->setText(QStringLiteral("?"));
    toolbar_->setCheckable(true);
    toolbar_->setToolTip(QStringLiteral("Show 'QuickHelp'"));
    On(toolbar_, &QToolButton::clicked, [this] { Toolbar1_ButtonClick(); });
    bar->addWidget(toolbar_);
    bar->addStretch();
    top->addLayout(bar);

    // The steps and the seasonal summary on the left, the statistics grid on the right: the
    // window fits a 1366 x 768 screen, and a smaller window scrolls its grids.
    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    middle->addLayout(left);
    top->addLayout(middle, 1);

    auto* frame0 = new QGroupBox(QStringLiteral("Scenario Definition(s) for "), w);
    frame0->setObjectName(QStringLiteral("Frame1_0"));
    auto* f0 = new QHBoxLayout(frame0);
    f0->addWidget(new QLabel(QStringLiteral("Scenario:"), frame0));
    CmboScenario = new QComboBox(frame0);
    CmboScenario->setMinimumWidth(220);
    // Activating an item only forwards the choice; CmboScenario_Click hands the chosen text to
    // run_.
    connect(CmboScenario, &QComboBox::activated, this, [this] { Dispatch([this] { CmboScenario_Click(); }); });
    f0->addWidget(CmboScenario, 1);
    left->addWidget(frame0);

    auto* frame1 = new QGroupBox(QStringLiteral("Climate Change Processing Steps:"), w);
    auto* f1 = new QVBoxLayout(frame1);
    // Puts a hidden "?" marker before each box, at Label1[i]. The QuickHelp toggle shows the
    // markers, and each one is registered below for its own help text.
    const auto marked = [&](QWidget* box, int i) {
        auto* row = new QHBoxLayout;
        Label1[size_t(i)] = new QLabel(QStringLiteral("?"), frame1);
        Label1[size_t(i)]->setVisible(false);
        row->addWidget(Label1[size_t(i)]);
        row->addWidget(box, 1);
        f1->addLayout(row);
    };
    for (int i = 0; i < 6; ++i) {
        Check1[i] = new QCheckBox(QString::fromLatin1(StepCaptions[i]), frame1);
        // Every step starts disabled; Refresh enables the steps that run_ allows.
        Check1[i]->setEnabled(false);
        if (i == 2)
            Check1[i]->setToolTip(QStringLiteral("This step computes MDC's for summer, needed to derive CDCclims"));
        connect(Check1[i], &QCheckBox::clicked, this, [this, i] { Dispatch([this, i] { Check1_Click(i); }); });
        marked(Check1[i], i);
    }
    Check2 = new QCheckBox(QStringLiteral("Use the climate changes defined in Results"), frame1);
    Check2->setToolTip(QStringLiteral(
        "To reuse the modified climate from the most recent climate simulation, check here (normally only when "
        "you've edited SimResults manually to change a few daily values in a scenario)."));
    // The reuse box takes the seventh marker, Label1[6], after the six steps.
    marked(Check2, 6);
    left->addWidget(frame1);

    SpdStat = new Spread(w);
    SpdStat->SetGridModel(&statView_);
    // Rows one line high: beside the steps the label rows and the legend of all four runs
    // show without scrolling; a smaller window scrolls the grid.
    SpdStat->setMinimumHeight(160);
    SpdStat->verticalHeader()->setDefaultSectionSize(SpdStat->fontMetrics().height() + 8);
    middle->addWidget(SpdStat, 1);
    vaSpread1 = new Spread(w);
    vaSpread1->SetGridModel(&summaryView_);
    vaSpread1->setMinimumHeight(120);  // the caption row takes two lines; less scrolls
    vaSpread1->setMinimumWidth(440);   // the row names and the three 1500-twip columns
    // The view's indexes start at 0. The +1 converts them to the numbering of the grid model,
    // whose row 0 and column 0 hold the captions.
    connect(vaSpread1, &QTableView::clicked, this, [this](const QModelIndex& i) {
        Dispatch([this, i] { vaSpread1_Click(i.column() + 1, i.row() + 1); });
    });
    left->addWidget(vaSpread1, 1);
    // Both grids show what the steps computed: they take no typing, which the next step's
    // figures would replace without a word.
    for (Spread* grid : {SpdStat, vaSpread1})
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* buttons = new QHBoxLayout;
    // The caption order fixes the indexes that Command1_Click switches on: 0 Done, 1 Abort, 2
    // Help, 3 Print.
    const char* const captions[4] = {"&Done", "&Abort", "&Help", "&Print"};
    for (int i = 0; i < 4; ++i) {
        Command1[i] = new QPushButton(QString::fromLatin1(captions[i]), w);
        Command1[i]->setAutoDefault(false);
        On(Command1[i], &QPushButton::clicked, [this, i] { Command1_Click(i); });
        buttons->addWidget(Command1[i]);
    }
    top->addLayout(buttons);

    lblHelp = new RichTextBox(w);
    lblHelp->setReadOnly(true);
    lblHelp->setVisible(false);
    lblHelp->setMaximumHeight(110);
    top->addWidget(lblHelp);
    status_ = new QLabel(w);
    top->addWidget(status_);
    // QuickHelp texts of the frames, the "?" markers, the grids, the status bar, the pane and
    // the window.
    auto* help = new HelpTargets([this](int k) { ShowHelpText(k); }, w);
    help->Add(frame0, 1);
    help->Add(frame1, 2);
    // The markers take help indexes 4 to 10, one after another.
    for (int i = 0; i < 7; ++i)
        help->Add(Label1[size_t(i)], i + 4);
    help->Add(status_, 16);
    // Index -1 makes ShowHelpText show g::QuickHelpSelfText rather than an entry of helpText_.
    help->Add(lblHelp, -1);
    help->Add(w, 19);
    // Maps a clicked column to a help text: column 5 gives 9, other columns give col + 2 held
    // between 2 and 8. For example, column 1 gives 3 and column 0 gives 2.
    connect(SpdStat, &Spread::Click, this, [this](int col, int) { ShowHelpText(col == 5 ? 9 : std::clamp(col + 2, 2, 8)); });
    w->resize(1100, 600);
}

void frmCtrlClim::Form_Load()
{
    // It locks the main window's commands: it stays in front of it.
    SetOwner(frmNVK::Instance());
    MainState& main = frmNVK::Instance()->State();
    stats_ = ClimateRunModel();
    // English units whenever UnitSystem is nonzero; this picks the f³ or m³ suffixes added to rows
    // 1, 2, 4 and 5 below.
    const bool english = g::UnitSystem != 0;
    // Entries 0, 3 and 6 are null, so those rows keep no label and act as spacers between the
    // measured, computed and comparison groups.
    static const char* const labels[] = {nullptr, "Measured Runoff Volume", "Average Measured Runoff", nullptr,
                                         "Computed Runoff Volume", "Average Computed Runoff ", nullptr,
                                         "Volume Difference (%): ", "Coefficient of Determination (R\u00B2):"};
    // Fourteen rows: the eight statistics, the step 6 note in row 9, and the legend of the four
    // runs in rows 11 to 14.
    stats_.SpdStat.MaxRows = 14;
    stats_.SpdStat.setText(0, 1, QStringLiteral("Statistics"));
    for (int r = 1; r <= 8; ++r)
        if (labels[r])
            stats_.SpdStat.setText(r, 1, QString::fromUtf8(labels[r]));
    for (int r : {1, 4})
        stats_.SpdStat.setText(r, 1, stats_.SpdStat.text(r, 1) +
                                         (english ? QStringLiteral(" (10^6 f\u00B3)") : QStringLiteral(" (10^6 m\u00B3)")));
    for (int r : {2, 5})
        stats_.SpdStat.setText(r, 1, stats_.SpdStat.text(r, 1) +
                                         (english ? QStringLiteral(" (f\u00B3/s): ") : QStringLiteral(" (m\u00B3/s): ")));
    const char* const legend[] = {"Step 1:  Winter, present climate", "Step 2:  Winter, changed climate",
                                  "Step 3:  Summer, present climate", "Step 6:  Summer, changed climate"};
    for (int i = 0; i < 4; ++i)
        stats_.SpdStat.setText(11 + i, 1, QString::fromLatin1(legend[i]));
    stats_.vaSpread1.MaxRows = 4;
    for (int c = 1; c <= 3; ++c)
        stats_.vaSpread1.setText(0, c, QStringList{"Winter", "Summer", "Year"}[c - 1]);
    for (int r = 1; r <= 3; ++r)
        stats_.vaSpread1.setText(r, 0, QStringList{"Measured", "Computed", "Climate affected"}[r - 1]);

    // The captions are in place before the run is built and loaded over the same stats_.
    run_ = std::make_unique<ClimateRun>(main, stats_);
    run_->Load();
    Load_QuickHelp(QStringLiteral("frmCtrlClim"), helpText_);
    SetZoneTotalsHook(openers().ZoneTotals ? openers().ZoneTotals : std::function<void()>(plot::Compute_Zone_Totals));
    // The frame is found by the object name set in BuildControls, and the visible simulation name
    // is appended to its title.
    if (auto* frame = Window()->findChild<QGroupBox*>(QStringLiteral("Frame1_0")))
        frame->setTitle(frame->title() + main.lblSimVisible);
    CmboScenario->addItems(run_->Scenarios);
    // No scenario is selected at first, so the list shows none until the user picks one.
    CmboScenario->setCurrentIndex(-1);
    status_->setText(g::BasinDB);
    // Locked here and unlocked in Form_Unload, so the main window cannot start other work while a
    // run is open.
    LockMainWindow(true);
    Refresh();
}

void frmCtrlClim::LockMainWindow(bool lock)
{
    frmNVK* m = frmNVK::Instance();
    // Does nothing when the main window does not exist or is not loaded, so it can be called
    // during shutdown.
    if (!m || !m->Loaded())
        return;
    for (QWidget* wdg : {static_cast<QWidget*>(m->btnHelp), static_cast<QWidget*>(m->DBGrid1)})
        if (wdg)
            wdg->setEnabled(!lock);
    for (QMenu* menu : {m->mnuFile, m->mnuOpt, m->mnuRun, m->mnuTools})
        if (menu)
            menu->menuAction()->setEnabled(!lock);
    for (QPushButton* b : m->Command1)
        if (b)
            b->setEnabled(!lock);
    if (m->mnuDataOpt[2])
        m->mnuDataOpt[2]->setEnabled(!lock);
}

void frmCtrlClim::Refresh()
{
    ClimateRun& r = *run_;
    for (int i = 0; i < 6; ++i) {
        // Blocks the box's signals while its state is set from the run, so the changes made here
        // are not reported as user actions.
        QSignalBlocker block(Check1[i]);
        Check1[i]->setEnabled(r.StepEnabled[i]);
        Check1[i]->setChecked(r.StepTicked[i]);
    }
    CmboScenario->setEnabled(r.ListEnabled);
    Check2->setEnabled(r.ReuseEnabled);
    Command1[0]->setEnabled(r.DoneEnabled);
    Command1[1]->setEnabled(r.AbortEnabled);
    Command1[3]->setEnabled(r.PrintEnabled);
    stats_.vaSpread1.setText(4, 1, r.SummaryCaption);
    // The run's row count is capped at 14, the MaxRows set in Form_Load.
    Display(statView_, stats_.SpdStat, std::min(r.StatRowsShown, 14), stats_.SpdStatDecimals);
    // The label column as wide as its longest label, the step columns as the run sets them.
    statView_.setColWidthTwips(1, 4000);
    for (int c = 2; c <= 5; ++c)
        statView_.setColWidthTwips(c, stats_.SpdStatColWidth[size_t(c)]);
    statView_.setAlign(CellBlock::Columns(2, 5), CellAlign::Right);
    // The statistics cells of the summary cell clicked last, in light cyan.
    constexpr int32_t LightCyan = 0xFFFF55;
    for (const auto& [row, col] : r.StatHighlights)
        statView_.setBackColor(CellBlock::Cell(row, col), LightCyan);
    // Step 6 compares the changed with the present climate: in its column the rows of the
    // measured runoff hold the present-climate runoff of step 3: they say so, and a note explains.
    const bool step6 = !stats_.SpdStat.colHidden(5);
    if (step6) {
        for (int row : {1, 2})
            statView_.setText(row, 1, statView_.text(row, 1).replace(QStringLiteral("Measured"),
                                                                     QStringLiteral("Measured/Present*")));
        statView_.setText(9, 1, QStringLiteral("* Step 6: Present = Simulated Runoff, Present Climate (not measured)"));
    }
    // The spans are set after Refresh, on the refreshed view; view row 8 is model row 9, the row
    // that holds the note.
    SpdStat->Refresh();
    // The note spans the row once step 6 is shown (a single cell takes no span of its own).
    if (step6)
        SpdStat->setSpan(8, 0, 1, 5);
    else if (SpdStat->columnSpan(8, 0) > 1)
        SpdStat->setSpan(8, 0, 1, 1);
    SpdStat->FitColWidth(1, SpdStat->columnWidth(0));
    Display(summaryView_, stats_.vaSpread1, 4);
    // The year's volume: winter and summer added, once both are known.
    for (int row = 1; row <= 3; ++row) {
        double winter = 0, summer = 0;
        if (ParseNumber(stats_.vaSpread1.text(row, 1), winter) && ParseNumber(stats_.vaSpread1.text(row, 2), summer))
            summaryView_.setText(row, 3, Format(Variant(winter + summer), QStringLiteral("0.000")));
    }
    summaryView_.RowHeadersShow = true;
    summaryView_.setText(4, 0, QStringLiteral(" "));
    summaryView_.setAlign(CellBlock::Row(4), CellAlign::Left);
    for (int c = 1; c <= 3; ++c)
        summaryView_.setColWidthTwips(c, 1500);
    summaryView_.setAlign(CellBlock::Columns(1, 3), CellAlign::Right);
    if (r.SummaryHighlight.first > 0)
        summaryView_.setBackColor(CellBlock::Cell(r.SummaryHighlight.first, r.SummaryHighlight.second), LightCyan);
    vaSpread1->Refresh();
    // View row 3 is model row 4, the summary caption, spread over the three data columns.
    vaSpread1->setSpan(3, 0, 1, 3);
    // The caption shown after step 6 is longer than the three columns: two lines.
    vaSpread1->setWordWrap(true);
    // The caption row is made twice the height of the row above it, which gives the wrapped
    // caption its second line.
    vaSpread1->setRowHeight(3, 2 * vaSpread1->rowHeight(2));
    if (frmNVK* m = frmNVK::Instance(); m && m->Loaded()) {
        if (m->mnuRun)
            m->mnuRun->setTitle(r.RunCaption);
        if (m->mnuReports)
            m->mnuReports->setEnabled(r.ReportsEnabled);
        if (m->mnuWinGraphics)
            m->mnuWinGraphics->setEnabled(r.GraphicsEnabled);
        // A step run, refused or cancelled, Abort and the close box may each make or drop results.
        m->UpdateResultsItem();
    }
}

void frmCtrlClim::ShowHelpText(int index)
{
    // Negative indexes show the self text; the others look up helpText_, which Load_QuickHelp
    // fills in Form_Load.
    Show_QuickHelp(*lblHelp, index < 0 ? g::QuickHelpSelfText : helpText_[static_cast<size_t>(index)],
                   lblHelp->HeightTwips(), lblHelp->WidthTwips());
}

void frmCtrlClim::CmboScenario_Click()
{
    run_->ChooseScenario(CmboScenario->currentText());
    Refresh();
}

void frmCtrlClim::Check1_Click(int index)
{
    run_->Reuse = Check2->isChecked();
    run_->RunStep(index);
    Refresh();
}

void frmCtrlClim::Command1_Click(int index)
{
    // Each button shows its help text first, at indexes 11 to 14. In QuickHelp mode that is all a
    // click does.
    ShowHelpText(index + 11);
    if (quickHelp_)
        return;
    switch (index) {
    case 0:
    case 1:
        if (index == 0)
            run_->Done();
        else
            run_->Abort();
        // The run-statistics window of an earlier ordinary run closes with the run.
        if (ResultsWindow().Loaded())
            ResultsWindow().Unload();
        Unload();
        break;
    case 2:
        g::HelpTopic = ContextID;
        Show_Help(ContextID, Caption());
        break;
    case 3:
        {
            PrintWindow pw;
            pw.name = QStringLiteral("frmCtrlClim");
            pw.caption = Caption();
            pw.scenario = CmboScenario->currentText();
            pw.simulation = g::LastRunSimulation;
            SpreadPrintable grid(*SpdStat);
            // Prints the statistics grid together with the window's caption, the chosen scenario
            // and the simulation last run.
            PrintOut(pw, 0, 1, 3, &grid, frmNVK::Instance()->State());
        }
        break;
    }
}

void frmCtrlClim::vaSpread1_Click(int col, int row)
{
    ShowHelpText(20);
    // The run records which summary cell was clicked; Refresh then paints that cell and the
    // statistics cells in StatHighlights light cyan.
    run_->SummaryClick(col, row);
    Refresh();
}

void frmCtrlClim::Toolbar1_ButtonClick()
{
    // Toggle returns the new QuickHelp state, which drives the markers, the help pane and the run.
    quickHelp_ = HelpTargets::Toggle(!quickHelp_, *toolbar_, *lblHelp);
    for (QLabel* marker : Label1)
        marker->setVisible(quickHelp_);
    if (quickHelp_)
        ShowHelpText(0);
    run_->SetQuickHelp(quickHelp_);
    Refresh();
}

void frmCtrlClim::Form_Unload(bool& cancel)
{
    // While QuickHelp refuses the close, the cancel flag keeps the window open and the main window
    // stays locked.
    if (QuickHelpRefusesClose(quickHelp_)) {
        lblHelp->SetText(
            QStringLiteral("The Windows native control for closing the form is disabled while 'QuickHelp' is on."));
        cancel = true;
        return;
    }
    // The run finishes closing before Refresh. Refresh updates the main window's Run caption,
    // Reports and graphics menus and results item, and the commands are then unlocked.
    run_->Closing();
    Refresh();
    LockMainWindow(false);
}

void ShowClimateRunWindow()
{
    // A single instance is kept for the whole program; later calls show the same window again and
    // bring it to the front.
    static frmCtrlClim form;
    form.Show(false);
    form.Window()->raise();
}

}  // namespace dv
