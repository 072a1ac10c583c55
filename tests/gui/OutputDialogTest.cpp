// The output dialog and the report viewer on a small basin run through the engine: the
// boxes for each kind of run, the report file they write, the viewer's print paths against
// the recording printer, a print to PDF and a failed write. Modal showing is replaced by a
// shower that records the window.
#include "../reports/ReportBasin.h"
#include "common/CommonDialogs.h"
#include "platform/db/Database.h"
#include "common/gui/ModalWindows.h"
#include "platform/basic/Text.h"
#include "platform/forms/RichTextBox.h"
#include "platform/printer/QtPrinter.h"
#include "platform/printer/RecordingPrinter.h"
#include "common/PrintOut.h"
#include "support/FileSizeLimit.h"
#include "support/ImmutableFile.h"
#include "support/PdfPrinterInUse.h"
#include "reports/gui/frmFileDisp.h"
#include "reports/gui/frmPrint.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <cstdio>
#include <optional>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

namespace dv::test {
namespace {

QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<none>");
}

// A report file's text as the viewer shows it: one line for the three page marks of a page
// end, and line feeds.
QString shownText(const QString& file)
{
    QString t = file;
    const QString mark = QString(QChar(1)) + QStringLiteral("\r\n");
    t.replace(mark + mark + mark, QStringLiteral("\r\n"));
    return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

class OutputDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReportBasinPlan s;
        s.zones = 2;
        s.first = DateSerial(2004, 4, 1);
        s.days = 30;
        s.maxMin = true;
        basin = std::make_unique<ReportBasin>(s);
        ASSERT_TRUE(basin->run());
        ResetCommonDialogs();
        g::PageMargins = {1, 1, 1, 1, 1, 0};
        previous = SetModalShower([this](Form& f) {
            shown.push_back(f.Name());
            if (onShow)
                onShow(f);
        });
    }
    void TearDown() override
    {
        if (dialog.Loaded())
            dialog.Unload();
        SetModalShower(previous);
    }
    void open()
    {
        dialog.context = basin->context;
        dialog.Load();
    }
    void check(std::initializer_list<int> boxes)
    {
        for (int b : boxes)
            dialog.Check1[size_t(b)]->setChecked(true);
    }
    std::vector<int> enabledBoxes() const
    {
        std::vector<int> on;
        for (int i = 0; i < 12; ++i)
            if (dialog.Check1[size_t(i)]->isEnabled())
                on.push_back(i);
        return on;
    }
    static PrintDialogResult printTo(const QString& printer, int32_t flags = 0)
    {
        PrintDialogResult r;
        r.ok = true;
        r.printer = printer;
        r.flags = flags;
        return r;
    }

    std::unique_ptr<ReportBasin> basin;
    frmPrint dialog;
    std::vector<QString> shown;
    std::function<void(Form&)> onShow;
    std::function<void(Form&)> previous;
};

TEST_F(OutputDialogTest, BoxesFollowTheKindOfRun)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<int> enabled;
        const char* box6;
    };
    const QString runoff = ReportTitles()[6];
    const Case cases[] = {
        {"completed run", [] {}, {0, 1, 2, 3, 4, 5, 6, 7}, "Measured vs Computed Snowmelt Runoff"},
        {"data changed since", [] { g::ChangedSinceRun = true; }, {0, 1, 2, 3, 4}, nullptr},
        {"no valid run", [] { g::ResultsValid = false; }, {0, 1, 2, 3, 4}, nullptr},
        {"another simulation selected", [] { g::LastRunSimulation = QStringLiteral("sim1"); }, {0, 1, 2, 3, 4}, nullptr},
        {"sixth climate step", [] { g::ClimateStep = 6; }, {0, 1, 2, 3, 4, 5, 6, 7, 8},
         "Simulated Runoff - Present vs. Changed Climate"},
        {"sixth climate step, changed since", [] { g::ClimateStep = 6; g::ChangedSinceRun = true; }, {0, 1, 2, 3, 4},
         nullptr},
    };
    for (const Case& c : cases) {
        g::ChangedSinceRun = false;
        g::ResultsValid = true;
        g::Last.statistics = true;  // the run made in this session
        g::LastRunSimulation = QStringLiteral("Sim1");
        g::ClimateStep = 0;
        c.arrange();
        open();
        EXPECT_EQ(enabledBoxes(), c.enabled) << c.what;
        if (c.box6) {
            EXPECT_EQ(dialog.Check1[6]->text(), QString::fromLatin1(c.box6)) << c.what;
        }
        EXPECT_FALSE(dialog.Command1[1]->isEnabled()) << c.what;
        EXPECT_FALSE(dialog.Option1[0]->isEnabled()) << c.what;
        EXPECT_TRUE(dialog.Option1[0]->isChecked()) << c.what;
        EXPECT_EQ(dialog.Command1[1]->text(), QStringLiteral("&Print")) << c.what;
        // All checks every enabled box the user can see, never the hidden box 0; Reset clears
        // them.
        dialog.Command1_Click(2);
        EXPECT_EQ(dialog.Command1[2]->text(), QStringLiteral("&Reset")) << c.what;
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(dialog.Check1[size_t(i)]->isChecked(), i >= 1 && dialog.Check1[size_t(i)]->isEnabled())
                << c.what << i;
        EXPECT_TRUE(dialog.Command1[1]->isEnabled()) << c.what;
        EXPECT_TRUE(dialog.Option1[1]->isEnabled()) << c.what;
        dialog.Command1_Click(2);
        EXPECT_EQ(dialog.Command1[2]->text(), QStringLiteral("&All")) << c.what;
        EXPECT_FALSE(dialog.Command1[1]->isEnabled()) << c.what;
        EXPECT_FALSE(dialog.Option1[1]->isEnabled()) << c.what;
        dialog.Unload();
    }
    g::ClimateStep = 0;
}

// All, then View: the file holds the reports of the boxes shown, 1 to 7 after an ordinary
// run, and no "Current data description".
TEST_F(OutputDialogTest, AllWritesTheShownReportsOnly)
{
    open();
    dialog.Command1_Click(2);
    dialog.Option1[1]->setChecked(true);
    dialog.Command1_Click(1);
    ASSERT_EQ(shown, std::vector<QString>{QStringLiteral("frmFileDisp")});
    const QString file = readFile(frmPrint::ReportPath());
    EXPECT_EQ(file, basin->write({1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(file.contains(ReportTitles()[0]));
    EXPECT_TRUE(file.startsWith(QStringLiteral("Tarnwell")));

    // The hidden box still writes its report when asked for.
    dialog.Command1_Click(2);
    check({0});
    dialog.Command1_Click(1);
    EXPECT_EQ(readFile(frmPrint::ReportPath()), basin->write({0}));
}

TEST_F(OutputDialogTest, DestinationAndBoxesEnableThePrintButton)
{
    open();
    check({3});
    EXPECT_TRUE(dialog.Command1[1]->isEnabled());
    dialog.Option1[1]->setChecked(true);
    EXPECT_EQ(dialog.Command1[1]->text(), QStringLiteral("&View"));
    dialog.Check1[3]->setChecked(false);
    EXPECT_FALSE(dialog.Command1[1]->isEnabled());
    EXPECT_FALSE(dialog.Option1[0]->isEnabled());

    // Help: topic 9, the help window captioned for this dialog.
    QString caption;
    onShow = [&](Form& f) { caption = f.Caption(); };
    dialog.Command1_Click(3);
    EXPECT_EQ(g::HelpTopic, 9);
    EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("frmNVKHelp")});
    EXPECT_EQ(caption, QStringLiteral("Help for Output Definition"));
}

// The viewer shows the file that the chosen boxes wrote, beside the working copy, and it
// equals what the report writer writes for those reports.
TEST_F(OutputDialogTest, ViewWritesTheChosenReportsBesideTheWorkingCopy)
{
    open();
    check({2, 6});
    dialog.Option1[1]->setChecked(true);
    QString viewerText, viewerTitle;
    std::vector<QString> items;
    onShow = [&](Form& f) {
        auto& v = static_cast<frmFileDisp&>(f);
        v.Load();
        viewerText = v.RichTextBox1->Text();
        viewerTitle = v.lblWindow->text();
        for (int i = 1; i <= 8; ++i)
            items.push_back(v.mnuRptItm[size_t(i)]->text() + (v.mnuRptItm[size_t(i)]->isEnabled() ? "" : " (off)"));
        v.Unload();
    };
    dialog.Command1_Click(1);
    ASSERT_EQ(shown, std::vector<QString>{QStringLiteral("frmFileDisp")});
    const QString path = QDir(QFileInfo(g::WorkDB).absolutePath()).filePath(QStringLiteral("NVKrpts.out"));
    EXPECT_EQ(g::ReportFilePath, path);
    const QString expected = basin->write({2, 6});
    EXPECT_EQ(readFile(path), expected);
    EXPECT_EQ(viewerText, shownText(expected));
    EXPECT_EQ(viewerTitle, QStringLiteral("Multiple NVK Reports"));
    EXPECT_EQ(items[4], ReportTitles()[5]);
    EXPECT_EQ(items[7], ReportTitles()[8] + " (off)");

    // One box: the viewer is titled with its caption.
    dialog.Check1[2]->setChecked(false);
    dialog.Command1_Click(1);
    EXPECT_EQ(viewerTitle, QStringLiteral("Measured vs Computed Snowmelt Runoff"));
}

// A report file of this version (UTF-8) and one an earlier version left in the Western code
// page show the same characters.
TEST_F(OutputDialogTest, ViewerReadsAnEarlierVersionsWesternReportFile)
{
    open();
    g::ReportFilePath = frmPrint::ReportPath();
    const QString text = QString::fromUtf8("Units: \u00B0C\r\n     Sum M\u00B7S     =  3 \r\n");
    for (const QByteArray& bytes : {text.toUtf8(), EncodeWindows1252(text)}) {
        {
            QFile f(g::ReportFilePath);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        frmFileDisp& v = dialog.Viewer();
        v.Load();
        EXPECT_EQ(v.RichTextBox1->Text(), QString::fromUtf8("Units: \u00B0C\n     Sum M\u00B7S     =  3 \n"))
            << bytes.toHex(' ').toStdString();
        v.Unload();
    }
}

// The status bar names the report file and keeps the date and the time current while the
// viewer is open, ticking at each whole second.
TEST_F(OutputDialogTest, ViewerStatusBarShowsTheFileAndACurrentClock)
{
    open();
    check({2});
    g::ReportFilePath = frmPrint::ReportPath();
    frmFileDisp& v = dialog.Viewer();
    SetFixedNow(DateSerial(2024, 1, 2).serial + 9.0 / 24 + 8.0 / 1440 + 9.25 / 86400);
    v.Load();
    EXPECT_EQ(v.panels[0]->text(), QDir::toNativeSeparators(g::ReportFilePath));
    EXPECT_EQ(v.panels[1]->text(), "1/2/2024");
    EXPECT_EQ(v.panels[2]->text(), "9:08:09 AM");
    auto* clock = v.StatusBar1->findChild<QTimer*>(QStringLiteral("StatusClock"));
    ASSERT_NE(clock, nullptr);
    EXPECT_TRUE(clock->isActive());
    EXPECT_EQ(clock->interval(), 750) << "the next tick at the next whole second";
    SetFixedNow(DateSerial(2024, 1, 3).serial + 16.0 / 24 + 5.0 / 1440);
    QMetaObject::invokeMethod(clock, "timeout");
    EXPECT_EQ(v.panels[1]->text(), ShortDate(Now()));
    EXPECT_EQ(v.panels[2]->text(), TimeText(Now()));
    EXPECT_EQ(clock->interval(), 1000);
    v.Unload();
}

// The viewer's Reports menu writes the file anew; Print All skips the disabled items and
// stops where the writer stops.
TEST_F(OutputDialogTest, ViewerReportsMenuRewritesTheFile)
{
    g::ChangedSinceRun = true;
    open();
    check({1});
    g::ReportFilePath.clear();
    frmFileDisp& v = dialog.Viewer();
    g::ReportTitle = QStringLiteral("x");
    v.Load();
    v.mnuRptItm_Click(3);
    EXPECT_EQ(v.lblWindow->text(), ReportTitles()[3]);
    EXPECT_EQ(readFile(g::ReportFilePath), basin->write({3}));
    v.mnuRptItm_Click(10);
    EXPECT_EQ(v.lblWindow->text(), QStringLiteral("Multiple NVK Reports"));
    EXPECT_EQ(readFile(g::ReportFilePath), basin->write({1, 2, 3, 4}));
    EXPECT_EQ(v.RichTextBox1->Text(), shownText(basin->write({1, 2, 3, 4})));
    // Closing deletes the window: its parts send no more events to the viewer.
    v.Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(OutputDialogTest, ViewerPrintsWithAndWithoutBreaksAndTheSelection)
{
    RecordingPrinterList printers;
    open();
    check({2});
    frmFileDisp& v = dialog.Viewer();
    v.Load();
    v.mnuRptItm_Click(2);  // two zones: two pages of report 2
    basin->ui.print(printTo(QStringLiteral("Recorder")));
    v.mnuPrintItm_Click(0);
    ASSERT_EQ(printers.recorder().Documents().size(), 1u);
    EXPECT_EQ(printers.recorder().Documents()[0].pages.size(), 2u);
    EXPECT_FALSE(g::NoPageBreaks);

    // Without breaks the reports run on, separated by a rule, and the flag is reset.
    basin->ui.print(printTo(QStringLiteral("Recorder")));
    v.mnuPrintItm_Click(1);
    ASSERT_EQ(printers.recorder().Documents().size(), 2u);
    bool rule = false;
    for (const auto& it : printers.recorder().Documents()[1].pages[0])
        rule = rule || it.text == QString(82, '=');
    EXPECT_TRUE(rule);
    EXPECT_FALSE(g::NoPageBreaks);
    // The print dialog offered no selection.
    EXPECT_TRUE(basin->ui.printDialogs()[1].flags & pd::NoSelection);

    // With a selection the dialog offers it, and only the selection is printed.
    v.RichTextBox1->SetSelStart(0);
    v.RichTextBox1->SetSelLength(8);
    basin->ui.print(printTo(QStringLiteral("Recorder"), pd::Selection));
    v.mnuPrintItm_Click(0);
    ASSERT_EQ(printers.recorder().Documents().size(), 3u);
    EXPECT_EQ(printers.recorder().Documents()[2].plainText, QStringLiteral("Tarnwell"));

    // A cancelled dialog prints nothing and leaves the flag clear.
    PrintDialogResult cancel;
    basin->ui.print(cancel);
    v.mnuPrintItm_Click(1);
    EXPECT_EQ(printers.recorder().Documents().size(), 3u);
    EXPECT_FALSE(g::NoPageBreaks);
    v.Unload();
}

// The viewer shows every page end of the report as an empty line drawn across by a rule,
// never the file's page marks (three code-1 lines, the winter report's form feed), which the
// file keeps; a printed selection carries the marks to the printing engine.
TEST_F(OutputDialogTest, ViewerShowsPageBreaksAsRules)
{
    open();
    check({2});
    frmFileDisp& v = dialog.Viewer();
    v.Load();
    v.mnuRptItm_Click(2);  // two zones: two pages
    auto rules = [&] {
        std::vector<int> at;
        for (QTextBlock b = v.RichTextBox1->document()->begin(); b.isValid(); b = b.next())
            if (b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
                EXPECT_EQ(b.text(), QString());
                at.push_back(b.blockNumber());
            }
        return at;
    };
    EXPECT_EQ(rules().size(), 2u);
    EXPECT_FALSE(v.RichTextBox1->Text().contains(QChar(1)));
    EXPECT_EQ(readFile(g::ReportFilePath).count(QString(QChar(1)) + QStringLiteral("\r\n")), 6);

    // A form feed and the marks after it are one page end.
    const QString mark = QString(QChar(1)) + QStringLiteral("\r\n");
    const QString file = QStringLiteral("first page\r\n") + QChar(12) + QStringLiteral("\r\n") + mark + mark + mark
        + QStringLiteral("second page\r\n");
    {
        QFile f(g::ReportFilePath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file.toUtf8());
    }
    v.Unload();
    v.Load();
    EXPECT_EQ(v.RichTextBox1->Text(), QStringLiteral("first page\n\nsecond page\n"));
    ASSERT_EQ(rules(), std::vector<int>{1});

    // The rule is drawn across the text, with a gap above and below.
    QTextDocument* doc = v.RichTextBox1->document();
    auto rect = [&](int block) { return doc->documentLayout()->blockBoundingRect(doc->findBlockByNumber(block)); };
    const QRectF line = rect(0), rule = rect(1);
    EXPECT_GE(rect(2).top() - line.bottom(), line.height() + 10);
    const QImage shot = v.RichTextBox1->viewport()->grab().toImage();
    const QRgb back = shot.pixel(shot.width() / 2, int(line.top()) + 1);
    const int width = int(QFontMetricsF(v.RichTextBox1->font()).horizontalAdvance(QStringLiteral("second page")));
    int drawn = 0, from = 0;
    for (int y = int(rule.top()); y <= int(rule.bottom()); ++y) {
        int across = 0, first = -1;
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) != back) {
                ++across;
                first = first < 0 ? x : first;
            }
        if (across > drawn) {
            drawn = across;
            from = first;
        }
    }
    EXPECT_GE(drawn, width - 2);  // as wide as the widest line of the report
    EXPECT_NEAR(from, line.left(), 1.5);  // from where the text starts

    // Everything selected is the file as written; the printed selection shows the separator.
    v.RichTextBox1->SetSelStart(0);
    v.RichTextBox1->SetSelLength(int(v.RichTextBox1->Text().size()));
    EXPECT_EQ(v.SelectedFileText(), QString(file).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    v.RichTextBox1->SetSelStart(3);
    v.RichTextBox1->SetSelLength(11);  // "st page", the rule, "se"
    EXPECT_EQ(v.SelectedFileText(), QStringLiteral("st page\n") + QChar(12) + QStringLiteral("\n") + QChar(1) + '\n'
                                         + QChar(1) + '\n' + QChar(1) + QStringLiteral("\nse"));
    RecordingPrinterList printers;
    basin->ui.print(printTo(QStringLiteral("Recorder"), pd::Selection));
    v.mnuPrintItm_Click(0);
    ASSERT_EQ(printers.recorder().Documents().size(), 1u);
    EXPECT_TRUE(printers.recorder().Documents()[0].plainText.contains(QStringLiteral("----------\n\nse")));
    EXPECT_FALSE(printers.recorder().Documents()[0].plainText.contains(QChar(1)));
    v.Unload();
}

TEST_F(OutputDialogTest, CopyPutsTheWholeReportOrTheSelection)
{
    open();
    check({1});
    frmFileDisp& v = dialog.Viewer();
    v.Load();
    v.mnuRptItm_Click(1);
    v.mnuEditItm_Click();
    EXPECT_EQ(QApplication::clipboard()->text(), v.RichTextBox1->Text());
    v.RichTextBox1->SetSelStart(0);
    v.RichTextBox1->SetSelLength(5);
    v.mnuEditItm_Click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Tarnw"));
    EXPECT_EQ(v.RichTextBox1->SelLength(), 0);
    v.Unload();
}

// Print to the PDF printer: one page per report page; and print to a text file.
TEST_F(OutputDialogTest, PrintsToPdfAndToATextFile)
{
    QtPrinterList printers;
    PrinterList* before = setPrinters(&printers);
    struct Restore {
        PrinterList* p;
        ~Restore() { setPrinters(p); }
    } restore{before};
    ASSERT_TRUE(printers.SetCurrent(QtPrinter::PdfPrinterName));
    const QString pdf = basin->dir.filePath(QStringLiteral("reports.pdf"));
    printers.pdf().SetOutputFileName(pdf);
    open();
    check({2, 3});
    basin->ui.print(printTo(QtPrinter::PdfPrinterName));
    dialog.Command1_Click(1);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString bytes = QString::fromLatin1(f.readAll());
    EXPECT_EQ(bytes.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))), 4);  // 2 reports x 2 zones

    const QString text = basin->dir.filePath(QStringLiteral("reports.txt"));
    basin->ui.print(printTo(QtPrinter::PdfPrinterName, pd::PrintToFile)).chooseFile(text);
    dialog.Command1_Click(1);
    const QString written = readFile(text);
    EXPECT_TRUE(written.startsWith(QStringLiteral("Tarnwell")));
    EXPECT_FALSE(written.contains(QChar(1)));
    EXPECT_EQ(written.count(QStringLiteral("Degree Day Factors, Runoff Coefficients")), 2);
}

// The viewer's Print onto a PDF file that opens but whose writing fails half way (the disk
// fills), with page breaks, without them and for a selection: one message names the file with
// the system's reason, and nothing says it was printed.
TEST_F(OutputDialogTest, ViewerPrintFileNotWrittenWholeIsNamed)
{
    const QString pdf = basin->dir.filePath(QStringLiteral("reports.pdf"));
    const PdfPrinterInUse printer(pdf);
    open();
    check({2});
    frmFileDisp& v = dialog.Viewer();
    v.Load();
    v.mnuRptItm_Click(2);
    struct Case {
        const char* what;
        int item;
        int selected;  // characters selected
    };
    const Case cases[] = {{"with page breaks", 0, 0}, {"without page breaks", 1, 0}, {"the selection", 0, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        basin->ui.clear();
        v.RichTextBox1->SetSelStart(0);
        v.RichTextBox1->SetSelLength(c.selected);
        basin->ui.print(printTo(QtPrinter::PdfPrinterName, c.selected > 0 ? pd::Selection : 0)).answer(mb::OK);
        {
            const FileSizeLimit limit(4096);
            v.mnuPrintItm_Click(c.item);
        }
        ASSERT_EQ(basin->ui.prompts().size(), 2u) << "the print dialog and one message";
        const Prompt& m = basin->ui.prompts()[1];
        EXPECT_EQ(m.title, QStringLiteral("Printout subroutine error trap"));
        EXPECT_EQ(m.prompt, PrintOutErrorText(err::DeviceIO, pdf + QStringLiteral(": File too large")));
        EXPECT_EQ(m.buttons, mb::Critical);
        EXPECT_FALSE(g::NoPageBreaks);
    }
    v.Unload();
}

// A report file that cannot be written: the message names it and gives the system's reason,
// and nothing is printed or shown. A folder in its place fails at once; a full disk, for a
// report small enough to stay in the file's buffer (the input summary), only when that buffer
// is written out at close; a file nobody may change (root neither) at once.
TEST_F(OutputDialogTest, FailedWriteOfTheReportFileIsReported)
{
    enum class Kind { Folder, Full, Immutable };
    struct Case {
        const char* what;
        Kind kind;
        int box;
        const char* reason;
    };
    const Case cases[] = {
        {"a folder in its place", Kind::Folder, 1, "Is a directory"},
        {"a full disk", Kind::Full, 7, "File too large"},
        {"a file nobody may change", Kind::Immutable, 1, "Operation not permitted"},
    };
    for (const Case& c : cases) {
        const QString path = frmPrint::ReportPath();
        QDir().rmdir(path);
        QFile::remove(path);
        if (c.kind == Kind::Folder) {
            ASSERT_TRUE(QDir().mkdir(path));
        }
        if (c.kind == Kind::Immutable) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        const ImmutableFile immutable(c.kind == Kind::Immutable ? path : QString());
        if (c.kind == Kind::Immutable && !immutable.made()) {
            std::printf("skipped %s: the file system keeps no such mark\n", c.what);
            continue;
        }
        basin->ui.clear();
        shown.clear();
        open();
        dialog.Check1[size_t(c.box)]->setChecked(true);
        dialog.Option1[1]->setChecked(true);
        basin->ui.answer(mb::OK);
        {
            std::optional<FileSizeLimit> full;
            if (c.kind == Kind::Full)
                full.emplace(0);
            dialog.Command1_Click(1);
        }
        EXPECT_TRUE(shown.empty()) << c.what;
        ASSERT_EQ(basin->ui.prompts().size(), 1u) << c.what;
        EXPECT_EQ(basin->ui.prompts()[0].title, QStringLiteral("Report file error")) << c.what;
        EXPECT_EQ(basin->ui.prompts()[0].prompt, QStringLiteral("The report file cannot be written:\r\n")
                                                     + QDir::toNativeSeparators(frmPrint::ReportPath())
                                                     + QStringLiteral(": ") + QString::fromLatin1(c.reason))
            << c.what;
        dialog.Unload();
    }
    QFile::remove(frmPrint::ReportPath());
}

// A stop of the writer (another simulation's period, no results) ends the run of reports:
// the file keeps what was written and the viewer is not opened.
TEST_F(OutputDialogTest, WriterStopOpensNothing)
{
    open();
    check({1, 4, 5});
    dialog.Option1[1]->setChecked(true);
    g::StepStartDate = DateSerial(2006, 1, 1);
    g::StepEndDate = DateSerial(2006, 1, 31);
    basin->ui.answer(mb::OK);
    dialog.Command1_Click(1);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(basin->ui.prompts().size(), 1u);
    EXPECT_EQ(readFile(frmPrint::ReportPath()), basin->write({1}));
}

// A report that cannot be written says why and leaves what the viewer showed: neither the
// view nor the file is emptied. Print All writes the others and shows them.
TEST_F(OutputDialogTest, FailedReportLeavesTheViewAsItWas)
{
    basin->main.SimGrid.setValue(1, simcol::TempDist, QStringLiteral("1"));
    {
        db::Database d = db::Database::Open(g::WorkDB);
        d.Execute(QStringLiteral("UPDATE PhysicalData SET Tmax = NULL WHERE Zone = 2 AND Date BETWEEN ? AND ?"),
                  {Variant(DateSerial(2004, 4, 3)), Variant(DateSerial(2004, 4, 5))});
    }
    const QString message = QStringLiteral("Temperature Values cannot be produced: values are missing in the "
                                           "basin's daily data:\r\nmaximum temperature, zone B: 4/3/2004 to 4/5/2004");
    open();
    check({2});
    dialog.Option1[1]->setChecked(true);
    onShow = [&](Form& f) {
        auto& v = static_cast<frmFileDisp&>(f);
        v.Load();
        const QString shownBefore = v.RichTextBox1->Text();
        ASSERT_EQ(shownBefore, shownText(basin->write({2})));
        basin->ui.clear();
        basin->ui.answer(mb::OK);
        v.mnuRptItm_Click(1);  // Temperature Values
        ASSERT_EQ(basin->ui.prompts().size(), 1u);
        EXPECT_EQ(basin->ui.prompts()[0].title, QStringLiteral("Missing data!"));
        EXPECT_EQ(basin->ui.prompts()[0].prompt.toStdString(), message.toStdString());
        EXPECT_EQ(v.RichTextBox1->Text(), shownBefore);
        EXPECT_EQ(v.lblWindow->text(), ReportTitles()[2]);
        EXPECT_EQ(readFile(g::ReportFilePath), basin->write({2}));

        basin->ui.clear();
        basin->ui.answer(mb::OK);
        v.mnuRptItm_Click(10);  // Print All
        EXPECT_EQ(basin->ui.prompts().size(), 1u);
        EXPECT_EQ(readFile(g::ReportFilePath), basin->write({2, 3, 4, 5, 6, 7}));
        EXPECT_EQ(v.RichTextBox1->Text(), shownText(basin->write({2, 3, 4, 5, 6, 7})));
        v.Unload();
    };
    dialog.Command1_Click(1);
    ASSERT_EQ(shown, std::vector<QString>{QStringLiteral("frmFileDisp")});

    // The dialog with that report alone: the message, nothing shown, the file kept.
    const QString before = readFile(frmPrint::ReportPath());
    shown.clear();
    dialog.Check1[2]->setChecked(false);
    check({1});
    basin->ui.clear();
    basin->ui.answer(mb::OK);
    dialog.Command1_Click(1);
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(basin->ui.prompts().size(), 1u);
    EXPECT_EQ(basin->ui.prompts()[0].prompt, message);
    EXPECT_EQ(readFile(frmPrint::ReportPath()), before);
}

}  // namespace
}  // namespace dv::test
