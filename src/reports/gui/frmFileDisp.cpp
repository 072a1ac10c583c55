#include "reports/gui/frmFileDisp.h"

#include "common/CommonDialogs.h"
#include "common/Globals.h"
#include "common/PrintOut.h"
#include "common/gui/WindowServices.h"
#include "common/gui/frmNVKHelp.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Text.h"
#include "platform/forms/Menus.h"
#include "platform/forms/RichTextBox.h"
#include "platform/ui/Ui.h"
#include "reports/gui/frmPrint.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QFontMetricsF>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace dv {
namespace {
constexpr int Margin = 8;  // the text box's left edge, pixels
constexpr int BoxTop = 40;   // the text box's top, below the title and the Close button
constexpr qreal BreakGap = 6;  // blank space above and below a page-break rule, pixels

// The report file's lines that end a page: the three code-1 marks after every report page and
// the form feed of the winter report's page footers. The printing engine reads them; the
// viewer shows each run of them as one rule across the text.
bool isPageEndLine(const QString& line)
{
    return line.size() == 1 && (line[0] == QChar(1) || line[0] == QChar(12));
}

// On a page-break block: the file's own lines that it stands for, joined by line feeds.
constexpr int PageEndLines = QTextFormat::UserProperty + 1;
}  // namespace

frmFileDisp::frmFileDisp(frmPrint& dialog) : Form(QStringLiteral("frmFileDisp"), ContextID), dialog_(dialog) {}

void frmFileDisp::BuildControls(QDialog* w)
{
    w->setWindowTitle(DesignCaption);
    w->resize(900, 640);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    menuBar = MakeMenuBar(w);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    layout->setMenuBar(menuBar);
    mnuPrint = menuBar->addMenu(QStringLiteral("Print"));
    mnuPrint->setObjectName(QStringLiteral("mnuPrint"));
    mnuPrintItm[0] = mnuPrint->addAction(QStringLiteral("&Print with Page Breaks"));
    mnuPrintItm[1] = mnuPrint->addAction(QStringLiteral("Print without Page &Breaks"));
    mnuPrintItm[2] = mnuPrint->addSeparator();
    mnuPrintItm[4] = mnuPrint->addAction(QStringLiteral("Page &Setup"));
    for (int i : {0, 1, 2, 4}) {
        mnuPrintItm[size_t(i)]->setObjectName(QStringLiteral("mnuPrintItm(%1)").arg(i));
        if (i != 2)
            On(mnuPrintItm[size_t(i)], &QAction::triggered, [this, i] { mnuPrintItm_Click(i); });
    }

    mnuEdit = menuBar->addMenu(QStringLiteral("&Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEditItm = mnuEdit->addAction(QStringLiteral("&Copy to ClipBoard"));
    mnuEditItm->setObjectName(QStringLiteral("mnuEditItm"));
    On(mnuEditItm, &QAction::triggered, [this] { mnuEditItm_Click(); });

    mnuRpts = menuBar->addMenu(QStringLiteral("&NVK Reports"));
    mnuRpts->setObjectName(QStringLiteral("mnuRpts"));
    for (int i = 0; i <= 10; ++i) {
        QAction* a = i == 9 ? mnuRpts->addSeparator()
                   : mnuRpts->addAction(i == 10 ? QStringLiteral("&Print All") : ReportTitles()[size_t(i)]);
        a->setObjectName(QStringLiteral("mnuRptItm(%1)").arg(i));
        if (i != 9)
            On(a, &QAction::triggered, [this, i] { mnuRptItm_Click(i); });
        mnuRptItm[size_t(i)] = a;
    }
    mnuRptItm[0]->setVisible(false);
    mnuRptItm[0]->setEnabled(false);
    mnuRptItm[8]->setEnabled(false);

    mnuHelp = menuBar->addAction(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    On(mnuHelp, &QAction::triggered, [this] { mnuHelp_Click(); });

    client = new QWidget(w);
    client->setObjectName(QStringLiteral("client"));
    layout->addWidget(client, 1);
    lblWindow = new QLabel(QStringLiteral("File Display "), client);
    lblWindow->setObjectName(QStringLiteral("lblWindow"));
    QFont title = lblWindow->font();
    title.setBold(true);
    title.setPointSize(title.pointSize() + 2);
    lblWindow->setFont(title);
    lblWindow->setAlignment(Qt::AlignCenter);
    lblWindow->setGeometry(Margin, 8, 560, 24);
    cmdCancel = new QPushButton(QStringLiteral("Close"), client);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    cmdCancel->setGeometry(800, 6, 90, 28);
    On(cmdCancel, &QPushButton::clicked, [this] { Unload(); });

    RichTextBox1 = new RichTextBox(client);
    RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    RichTextBox1->setReadOnly(true);
    RichTextBox1->setLineWrapMode(QTextEdit::NoWrap);
    RichTextBox1->setContextMenuPolicy(Qt::NoContextMenu);
    // The reports are laid out in fixed columns: a fixed-pitch font, 8.25 points bold.
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    fixed.setPointSizeF(8.25);
    fixed.setBold(true);
    RichTextBox1->setFont(fixed);
    RichTextBox1->setGeometry(Margin, BoxTop, 880, 560);
    textViewport_ = RichTextBox1->viewport();
    textViewport_->installEventFilter(this);
    client->installEventFilter(this);

    StatusBar1 = new QStatusBar(w);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        panels[size_t(i)] = new QLabel(StatusBar1);
        panels[size_t(i)]->setObjectName(QStringLiteral("Panel(%1)").arg(i + 1));
        if (i == 0)
            StatusBar1->addWidget(panels[0], 1);
        else
            StatusBar1->addPermanentWidget(panels[size_t(i)]);
    }
    layout->addWidget(StatusBar1);
    KeepStatusClock(StatusBar1, panels[1], panels[2], true);
}

void frmFileDisp::Form_Load()
{
    // Each step on its own: a step that fails leaves the next to run.
    Dispatch([this] { showFile(); });
    Restore_Form_Position(*this, savedPointer_);
    if (!dialog_.Loaded())
        dialog_.Load();
    for (int i = 1; i <= 8; ++i) {
        const QCheckBox* box = dialog_.Check1[size_t(i)];
        mnuRptItm[size_t(i)]->setEnabled(box->isEnabled());
        mnuRptItm[size_t(i)]->setText(box->text());
    }
}

void frmFileDisp::Form_Unload(bool&)
{
    Save_Form_Position(*this, savedPointer_);
    // The window is deleted later: no more events of its parts from here on.
    if (textViewport_)
        textViewport_->removeEventFilter(this);
    if (client)
        client->removeEventFilter(this);
}

// The status bar names the file, the title label says what it holds, the box shows it.
void frmFileDisp::showFile()
{
    panels[0]->setText(QDir::toNativeSeparators(g::ReportFilePath));
    lblWindow->setText(g::ReportTitle);
    RichTextBox1->clear();
    QFile f(g::ReportFilePath);
    if (f.open(QIODevice::ReadOnly))
        showReport(DecodeUtf8OrWindows1252(f.readAll()));  // an earlier version's file too
    Form_Resize();
}

// The report's text with every page end shown as an empty line drawn across by a rule, with a
// gap above and below. The marks themselves are not shown; the block keeps them for printing.
void frmFileDisp::showReport(const QString& fileText)
{
    QString text = fileText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace('\r', '\n');
    const QStringList lines = text.split('\n');
    QStringList shown;
    std::vector<std::pair<int, QString>> breaks;  // block number, the file's lines
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!isPageEndLine(lines[i])) {
            shown.push_back(lines[i]);
            continue;
        }
        QStringList marks;
        for (; i < lines.size() && isPageEndLine(lines[i]); ++i)
            marks.push_back(lines[i]);
        --i;
        breaks.emplace_back(int(shown.size()), marks.join('\n'));
        shown.push_back(QString());
    }
    RichTextBox1->SetText(shown.join('\n'));
    // The lines are not wrapped, so a rule is as wide as the widest line of the report, the
    // width of its pages.
    qsizetype widest = 0;
    for (const QString& l : shown)
        widest = std::max(widest, l.size());
    const qreal ruleWidth = QFontMetricsF(RichTextBox1->font()).horizontalAdvance(QString(widest, '-'));
    QTextDocument* doc = RichTextBox1->document();
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    for (const auto& [number, marks] : breaks) {
        QTextBlockFormat rule;
        rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength(QTextLength::FixedLength, ruleWidth));
        // The rule is drawn centred on the block's empty line: that line stands in the middle
        // of the report's width, so the rule starts where the text starts.
        rule.setLeftMargin(ruleWidth / 2);
        rule.setTopMargin(BreakGap);
        rule.setBottomMargin(BreakGap);
        rule.setProperty(PageEndLines, marks);
        QTextCursor(doc->findBlockByNumber(number)).setBlockFormat(rule);
    }
    doc->setUndoRedoEnabled(undo);
}

QString frmFileDisp::SelectedFileText() const
{
    const QTextCursor c = RichTextBox1->textCursor();
    const int from = c.selectionStart(), to = c.selectionEnd();
    QStringList parts;
    for (QTextBlock b = RichTextBox1->document()->findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
        const QVariant marks = b.blockFormat().property(PageEndLines);
        if (marks.isValid()) {
            // A break counts as selected when the selection runs over its line.
            parts.push_back(from <= b.position() && to > b.position() ? marks.toString() : QString());
            continue;
        }
        const int start = std::max(from, b.position()) - b.position();
        const int end = std::min(to, b.position() + b.length() - 1) - b.position();
        parts.push_back(b.text().mid(start, std::max(0, end - start)));
    }
    return parts.join('\n');
}

void frmFileDisp::Form_Resize()
{
    if (!client || !RichTextBox1)
        return;
    const int W = client->width(), H = client->height();
    const int L = RichTextBox1->x(), T = RichTextBox1->y();
    if (W - 2 * L > 0 && H - 2 * T + L > 0)
        RichTextBox1->resize(W - 2 * L, H - 2 * T + L);
    cmdCancel->move(W - L - cmdCancel->width(), cmdCancel->y());
    lblWindow->resize(std::max(lblWindow->sizeHint().width(), 200), lblWindow->height());
    lblWindow->move(L + W / 2 - lblWindow->width() / 2, lblWindow->y());
}

bool frmFileDisp::eventFilter(QObject* watched, QEvent* event)
{
    if (client && watched == client && event->type() == QEvent::Resize) {
        Dispatch([this] { Form_Resize(); });
    } else if (textViewport_ && watched == textViewport_ && event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        const Qt::MouseButton b = me->button();
        const QPoint p = me->globalPosition().toPoint();
        Dispatch([this, b, p] { RichTextBox1_MouseUp(b, p); });
    }
    return Form::eventFilter(watched, event);
}

void frmFileDisp::mnuPrintItm_Click(int index)
{
    if (index == 4) {
        Show_Page_Setup();
        return;
    }
    if (index == 1)
        g::NoPageBreaks = true;
    try {
        PrintWindow window;
        window.name = Name();
        // The selection as the file holds it: the printing engine turns its page marks into
        // report separators.
        window.selectedText = SelectedFileText();
        PrintOut(window, RichTextBox1->SelLength(), 0, int16_t(index), nullptr, dialog_.Main());
    } catch (const VbError& e) {
        MsgBox(e.description() + QStringLiteral(", Error Code #") + Str(int32_t(e.number()))
                   + QStringLiteral(".  Error raised during print request!"),
               mb::Critical);
    } catch (const std::exception& e) {
        MsgBox(QString::fromUtf8(e.what()) + QStringLiteral(", Error Code #") + Str(int32_t(err::PrinterError))
                   + QStringLiteral(".  Error raised during print request!"),
               mb::Critical);
    }
    g::NoPageBreaks = false;
}

void frmFileDisp::mnuEditItm_Click()
{
    QClipboard* clip = QApplication::clipboard();
    clip->clear();
    if (RichTextBox1->SelLength() == 0) {
        clip->setText(RichTextBox1->Text());
    } else {
        clip->setText(RichTextBox1->SelText());
        RichTextBox1->SetSelLength(0);
    }
}

void frmFileDisp::RichTextBox1_MouseUp(Qt::MouseButton button, const QPoint& globalPosition)
{
    if (button == Qt::RightButton)
        mnuEdit->popup(globalPosition);
}

void frmFileDisp::mnuRptItm_Click(int index)
{
    const QString path = frmPrint::ReportPath();
    std::array<bool, 12> chosen{};
    QString title;
    if (index == 10) {
        for (int n = 0; n <= 8; ++n)
            chosen[size_t(n)] = mnuRptItm[size_t(n)]->isEnabled();
        title = QStringLiteral("Multiple NVK Reports");
    } else {
        chosen[size_t(index)] = true;
        title = mnuRptItm[size_t(index)]->text();
    }
    ReportRun run;
    try {
        run = Write_Report_File(path, chosen, dialog_.ReportContextNow());
    } catch (const VbError& e) {
        MsgBox(ReportFileErrorText(path, e), mb::Critical, QStringLiteral("Report file error"));
    }
    // Reports that could not be written leave the view as it was; their message said why.
    if (run.written == 0)
        return;
    g::ReportFilePath = path;
    g::ReportTitle = title;
    showFile();
}

void frmFileDisp::mnuHelp_Click() { Show_Help(ContextID, Caption()); }

}  // namespace dv
