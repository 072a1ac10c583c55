/*
 * Drives the output dialog, a single instance for the program run that is opened modally with a
 * context describing the main window and the last run. BuildControls makes twelve report boxes,
 * two destination options and four buttons. Form_Load clears them and fills boxes 1 to 8 from the
 * run's offer, and Check1_Click keeps Print and both destinations enabled only while some box is
 * ticked. Print or View writes the ticked reports into the report file, then passes that file to
 * the printing engine or opens the viewer. The viewer is made once, owned by the dialog and
 * unloaded with it.
 */
#include "reports/gui/frmPrint.h"

#include "common/Globals.h"
#include "common/PrintOut.h"
#include "common/gui/ModalWindows.h"
#include "common/gui/WindowServices.h"
#include "common/gui/frmNVKHelp.h"
#include "main/gui/Openers.h"
#include "main/gui/frmNVK.h"
#include "platform/system/Screen.h"
#include "platform/ui/Ui.h"
#include "reports/gui/frmFileDisp.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace dv {

frmPrint::frmPrint() : Form(QStringLiteral("frmPrint"), ContextID) {}
frmPrint::~frmPrint() = default;

frmPrint& OutputDialog()
{
    // A function-local static: made on the first call and shared by every later one.
    static frmPrint dialog;
    return dialog;
}

void Open_Output_Dialog(const ReportContext& context)
{
    frmPrint& d = OutputDialog();
    // Set before the dialog is shown, because Form_Load builds the offer from it.
    d.context = context;
    ShowModal(d);
}

void InstallReportOpeners(Openers& o)
{
    o.OutputDialog = [] { Open_Output_Dialog(MainWindowReportContext()); };
    o.ReportViewer = [] {
        // The viewer reads the dialog's boxes: a dialog loaded for it alone goes with it.
        frmPrint& d = OutputDialog();
        // Only a dialog this opener loaded is unloaded afterwards, and only if it is still loaded
        // when the viewer closes.
        const bool own = !d.Loaded();
        if (own) {
            d.context = MainWindowReportContext();
            d.Load();
        }
        ShowModal(d.Viewer());
        if (own && d.Loaded())
            d.Unload();
    };
}

ReportContext MainWindowReportContext()
{
    ReportContext c;
    // Without a main window c.main stays null, and Main() then gives an empty state.
    if (frmNVK* main = frmNVK::Instance())
        c.main = &main->State();
    c.runKind = g::Last.kind;
    c.runTitle = g::Last.title;
    return c;
}

frmFileDisp& frmPrint::Viewer()
{
    // Made on first use and kept, so later calls return the same viewer; it is destroyed with the
    // dialog.
    if (!viewer_)
        viewer_ = std::make_unique<frmFileDisp>(*this);
    return *viewer_;
}

const MainState& frmPrint::Main() const
{
    // A static empty state, so that a reference can still be returned when context.main is null.
    static const MainState none;
    return context.main ? *context.main : none;
}

QString frmPrint::ReportPath()
{
    // The working copy's folder, or the program folder when there is no working copy; for example,
    // a working copy "/data/b/new.mdb" gives "/data/b/NVKrpts.out".
    const QString folder = g::WorkDB.isEmpty() ? g::AppPath : QFileInfo(g::WorkDB).absolutePath();
    return QFileInfo(folder).absoluteFilePath() + QStringLiteral("/NVKrpts.out");
}

bool frmPrint::ResultsAreValid(const ReportContext& context) { return ResultsAreCurrent(context); }

ReportContext frmPrint::ReportContextNow() const
{
    ReportContext c = context;
    // The boxes exist only while the window is loaded; otherwise the context keeps the titles it
    // already holds.
    if (Loaded())
        for (size_t i = 0; i < Check1.size(); ++i)
            c.titles[i] = Check1[i]->text();
    return c;
}

void frmPrint::BuildControls(QDialog* w)
{
    w->setWindowTitle(DesignCaption);
    auto* layout = new QVBoxLayout(w);

    Label3 = new QLabel(QStringLiteral("Output Definition"), w);
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont big = Label3->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    Label3->setFont(big);
    Label3->setAlignment(Qt::AlignCenter);
    layout->addWidget(Label3);

    Frame1 = new QGroupBox(QStringLiteral("Available Reports: "), w);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setToolTip(QStringLiteral("Select 1/more reports from this list.  Choose a print destination, then "
                                      "click 'Print' to produce the report(s)."));
    auto* boxes = new QVBoxLayout(Frame1);
    const auto& titles = ReportTitles();
    // Box 0 is hidden but enabled, boxes 1 to 8 are shown, and box 8 starts disabled until
    // Form_Load enables whatever the offer allows.
    for (int i = 0; i < 12; ++i) {
        // A check box shows "&" as an access key: the captions hold none.
        auto* c = new QCheckBox(titles[size_t(i)], Frame1);
        c->setObjectName(QStringLiteral("Check1(%1)").arg(i));
        boxes->addWidget(c);
        c->setVisible(i >= 1 && i <= 8);
        c->setEnabled(i <= 7);
        // The index is passed, but Check1_Click rescans every box anyway.
        On(c, &QCheckBox::toggled, [this, i] { Check1_Click(i); });
        Check1[size_t(i)] = c;
    }
    layout->addWidget(Frame1);

    Frame3 = new QGroupBox(QStringLiteral("Print To:  "), w);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto* dest = new QHBoxLayout(Frame3);
    const char* destinations[] = {"Printer/File", "Report Viewer"};
    for (int i = 0; i < 2; ++i) {
        auto* o = new QRadioButton(QString::fromLatin1(destinations[i]), Frame3);
        o->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        dest->addWidget(o);
        // toggled fires both for the option turned off and for the one turned on; only the one
        // turned on calls Option1_Click.
        On(o, &QRadioButton::toggled, [this, i, o] {
            if (o->isChecked())
                Option1_Click(i);
        });
        Option1[size_t(i)] = o;
    }
    layout->addWidget(Frame3);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const char* captions[] = {"&Close", "&Print", "&All", "&Help"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(captions[i]), w);
        b->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        b->setAutoDefault(false);
        On(b, &QPushButton::clicked, [this, i] { Command1_Click(i); });
        Command1[size_t(i)] = b;
    }
    // From right to left: Close, Print, All, Help.
    for (int i = 3; i >= 0; --i)
        buttons->addWidget(Command1[size_t(i)]);
    layout->addLayout(buttons);
    // Done after the buttons exist, because the toggled handler sets the caption of Command1[1].
    Option1[0]->setChecked(true);
}

void frmPrint::Form_Load()
{
    Command1[1]->setEnabled(false);
    Option1[0]->setEnabled(false);
    Option1[1]->setEnabled(false);
    for (QCheckBox* c : Check1)
        c->setChecked(false);
    Option1[0]->setChecked(true);
    // Called directly because setChecked emits nothing when option 0 is already checked, and this
    // resets the caption to "&Print".
    Option1_Click(0);
    // The offer of this run (the dialog stays loaded from one run to the next: a box of an
    // earlier climate-change run is taken back).
    const ReportOffer offer = OfferedReports(context);
    for (int i = 1; i <= 8; ++i) {
        Check1[size_t(i)]->setText(offer.titles[size_t(i)]);
        Check1[size_t(i)]->setEnabled(offer.offered[size_t(i)]);
    }
}

void frmPrint::Form_Unload(bool&)
{
    // The viewer goes first, since it reads this dialog's boxes.
    if (viewer_ && viewer_->Loaded())
        viewer_->Unload();
    Save_Form_Position(*this, 0);
    Screen::SetMousePointer(mp::Default);
}

void frmPrint::Check1_Click(int)
{
    bool any = false;
    for (QCheckBox* c : Check1)
        any = any || c->isChecked();
    Command1[1]->setEnabled(any);
    Option1[0]->setEnabled(any);
    Option1[1]->setEnabled(any);
}

void frmPrint::Option1_Click(int index)
{
    Command1[1]->setText(index == 0 ? QStringLiteral("&Print") : QStringLiteral("&View"));
}

void frmPrint::Command1_Click(int index)
{
    switch (index) {
    case 0:
        Unload();
        break;
    case 1:
        printOrView();
        break;
    case 2: {
        // The caption holds the toggle state: "&All" ticks the boxes and turns into "&Reset",
        // which unticks them.
        const bool all = Command1[2]->text() == QLatin1String("&All");
        Command1[2]->setText(all ? QStringLiteral("&Reset") : QStringLiteral("&All"));
        // Only the boxes the user can see and change: the hidden box 0 (the current data
        // description, a dozen pages of empty tables) is written only when asked for.
        for (QCheckBox* c : Check1)
            if (c->isEnabled() && !c->isHidden())
                c->setChecked(all);
        // Set after the loop, over whatever each box's Check1_Click set.
        Command1[1]->setEnabled(all);
        break;
    }
    case 3:
        Show_Help(ContextID, Caption());
        break;
    default:
        break;
    }
}

void frmPrint::printOrView()
{
    Screen::SetMousePointer(mp::Hourglass);
    const QString path = ReportPath();
    std::array<bool, 12> chosen{};
    for (size_t i = 0; i < Check1.size(); ++i)
        chosen[i] = Check1[i]->isChecked();
    ReportRun run;
    try {
        // On a VbError the cursor is restored before the message box, which names the report path,
        // and nothing is printed or shown.
        run = Write_Report_File(path, chosen, ReportContextNow());
    } catch (const VbError& e) {
        Screen::SetMousePointer(mp::Default);
        MsgBox(ReportFileErrorText(path, e), mb::Critical, QStringLiteral("Report file error"));
        return;
    }
    Screen::SetMousePointer(mp::Default);
    // When nothing was written, or the writer stopped, neither the printing engine nor the viewer
    // is started.
    if (run.written == 0 || run.stopped)
        return;
    // Set only once a file has been written; the printing engine and the viewer take the file from
    // here.
    g::ReportFilePath = path;
    if (Option1[0]->isChecked()) {
        PrintWindow window;
        window.name = Name();
        PrintOut(window, 0, 0, 0, nullptr, Main());
        return;
    }
    // With a single report, lastWritten picks its box caption as the title; with two or more, a
    // shared title is used.
    g::ReportTitle = run.written == 1 ? Check1[size_t(run.lastWritten)]->text() : QStringLiteral("Multiple NVK Reports");
    ShowModal(Viewer());
}

}  // namespace dv
