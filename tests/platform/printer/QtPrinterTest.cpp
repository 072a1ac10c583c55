#include "platform/printer/QtPrinter.h"

#include "common/CommonDialogs.h"
#include "common/Globals.h"
#include "common/PrintOut.h"
#include "platform/basic/FileError.h"
#include "platform/ui/ScriptedUi.h"
#include "common/MainState.h"
#include "support/FileDigest.h"
#include "support/FileSizeLimit.h"
#include "support/FolderEntries.h"
#include "support/UnwritablePaths.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSizeF>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <sys/stat.h>

namespace dv {
namespace {

// The PDF printer's file, whose writes fail with a full disk once `room` bytes are written, or
// whose close fails with `closeError` (a network disk reports its failures there).
class FullDiskFile : public CheckedFile {
public:
    FullDiskFile(const QString& path, qint64 room, int closeError)
        : CheckedFile(path), room_(room), closeError_(closeError)
    {
    }

protected:
    ssize_t systemWrite(int fd, const char* data, size_t len) override
    {
        if (room_ <= 0) {
            errno = ENOSPC;
            return -1;
        }
        const size_t n = std::min<size_t>(len, static_cast<size_t>(room_));
        room_ -= static_cast<qint64>(n);
        return CheckedFile::systemWrite(fd, data, n);
    }
    int systemClose(int fd) override
    {
        const int rc = CheckedFile::systemClose(fd);
        if (closeError_ == 0)
            return rc;
        errno = closeError_;
        return -1;
    }

private:
    qint64 room_;
    int closeError_;
};

// The pages of a PDF file: its page objects ("/Type /Page", not "/Pages").
int pdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(f.readAll());
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

TEST(QtPrinter, PdfPrinterWritesOnlyPagesDrawnOn)
{
    QTemporaryDir dir;
    QtPrinterList list;
    ASSERT_EQ(list.Names().last(), QtPrinter::PdfPrinterName);
    ASSERT_TRUE(list.SetCurrent(QtPrinter::PdfPrinterName));
    QtPrinter& p = list.pdf();
    EXPECT_EQ(&list.Current(), &p);
    const QString file = dir.filePath("report.pdf");
    p.SetOutputFileName(file);
    p.SetFontName("Courier");
    p.SetFontSize(7.25);
    p.SetFontBold(true);
    // Courier's substitute keeps a fixed pitch: ten characters are ten widths of one.
    EXPECT_NEAR(p.TextWidth("0123456789"), 10 * p.TextWidth("W"), 1.0);
    EXPECT_GT(p.TextHeight("A"), 100);  // 7.25 points is about 145 twips
    EXPECT_LT(p.TextHeight("A"), 250);
    p.SetScaleLeft(-1440);
    p.SetScaleTop(-1440);
    EXPECT_GT(p.ScaleWidth(), 11000);  // A4 or Letter, 8.27 or 8.5 inches

    p.NewPage();  // nothing drawn yet: no page
    p.Print("page one");
    p.Tab(37);
    p.Print("Page 1 ");
    EXPECT_EQ(p.CurrentX, 0);
    EXPECT_EQ(p.CurrentY, 2 * p.LineHeight());
    p.NewPage();
    EXPECT_EQ(p.CurrentY, 0);
    p.NewPage();  // a second break in a row adds no blank page
    p.Print("page two");
    p.NewPage();
    p.Line(0, 0, 1440, 1440);
    p.NewPage();  // the last break with nothing after it: no blank page
    p.EndDoc();
    EXPECT_EQ(pdfPages(file), 3);

    // Landscape swaps the printable area.
    const double w = p.ScaleWidth();
    const double h = p.ScaleHeight();
    p.SetOrientation(2);
    EXPECT_NEAR(p.ScaleWidth(), h, 1);
    EXPECT_NEAR(p.ScaleHeight(), w, 1);
}

TEST(QtPrinter, PdfFileNameAskedAndCancelDropsTheDocument)
{
    QTemporaryDir dir;
    QtPrinter p(QtPrinter::PdfPrinterName);
    int asked = 0;
    p.AskOutputFile = [&] {
        ++asked;
        return QString();
    };
    p.Print("nothing goes anywhere");
    p.EndDoc();
    EXPECT_EQ(asked, 1);
    const QString file = dir.filePath("sel.pdf");
    p.AskOutputFile = [&] { return file; };
    p.PrintDocument("a document of its own\nin two lines");
    EXPECT_EQ(pdfPages(file), 1);
}

// A PDF file that cannot be opened or written is named with the system's reason, and the
// printer goes on with the next file.
TEST(QtPrinter, PdfFileThatCannotBeWrittenIsNamed)
{
    QTemporaryDir dir;
    QtPrinter p(QtPrinter::PdfPrinterName);
    const test::UnwritablePaths paths(dir.path(), QStringLiteral("out.pdf"));
    ASSERT_GE(paths.size(), 3u);
    for (const test::UnwritablePath& u : paths) {
        SCOPED_TRACE(u.what.toStdString());
        p.AskOutputFile = [&] { return u.path; };
        const test::FullWhileWriting full(u);
        try {
            p.Print("nowhere to go");
            p.EndDoc();
            ADD_FAILURE() << "printed";
        } catch (const FileError& e) {
            EXPECT_EQ(e.description(), u.path + QStringLiteral(": ") + u.reason);
        }
    }
    const QString file = dir.filePath("good.pdf");
    p.AskOutputFile = [&] { return file; };
    p.PrintDocument("printed after all");
    EXPECT_EQ(pdfPages(file), 1);
}

// A PDF file whose writing fails after it was opened (a disk that fills on the first write or
// half way, a close that fails) is named with the system's reason when the document ends,
// for a document drawn page by page and for one printed whole; the printer goes on with the
// next file.
TEST(QtPrinter, PdfFileNotWrittenWholeIsNamed)
{
    QTemporaryDir dir;
    QtPrinter p(QtPrinter::PdfPrinterName);
    const QString file = dir.filePath(QStringLiteral("out.pdf"));
    p.AskOutputFile = [&] { return file; };
    struct Case {
        const char* what;
        qint64 room;
        int closeError;
        const char* reason;
    };
    const Case cases[] = {
        {"a full disk at once", 0, 0, "No space left on device"},
        {"a disk that fills half way", 2000, 0, "No space left on device"},
        {"a close that fails", 1 << 30, EIO, "Input/output error"},
    };
    const std::function<void()> documents[] = {
        [&] {
            p.Print(QStringLiteral("page one"));
            p.NewPage();
            p.Print(QStringLiteral("page two"));
            p.EndDoc();
        },
        [&] { p.PrintDocument(QStringLiteral("a document of its own")); },
    };
    for (const Case& c : cases) {
        for (size_t d = 0; d < std::size(documents); ++d) {
            SCOPED_TRACE(std::string(c.what) + (d == 0 ? ", drawn" : ", whole"));
            p.OpenOutput = [&](const QString& path) {
                return std::make_unique<FullDiskFile>(path, c.room, c.closeError);
            };
            try {
                documents[d]();
                ADD_FAILURE() << "printed without a word";
            } catch (const FileError& e) {
                EXPECT_EQ(e.number(), err::DeviceIO);
                EXPECT_EQ(e.description(), file + QStringLiteral(": ") + QString::fromLatin1(c.reason));
            }
            EXPECT_FALSE(p.DocumentOpen());
        }
    }
    p.OpenOutput = [](const QString& path) { return std::make_unique<CheckedFile>(path); };
    p.Print(QStringLiteral("printed after all"));
    p.EndDoc();
    EXPECT_EQ(pdfPages(file), 1);
}

// A disk that fills while the PDF is written, as the file's own writes meet it: here the
// system's limit on a file's size, which refuses a write with "File too large".
TEST(QtPrinter, PdfFileCutShortBySizeLimitIsNamed)
{
    QTemporaryDir dir;
    QtPrinter p(QtPrinter::PdfPrinterName);
    const QString file = dir.filePath(QStringLiteral("limited.pdf"));
    p.SetOutputFileName(file);
    QString message;
    {
        const test::FileSizeLimit limit(1000);
        try {
            p.Print(QStringLiteral("more than a thousand bytes of PDF"));
            p.EndDoc();
        } catch (const VbError& e) {
            message = e.description();
        }
    }
    EXPECT_EQ(message, file + QStringLiteral(": File too large"));
}

// A PDF file named through a link is written where the link leads; the link stays a link.
TEST(QtPrinter, PdfFileWrittenThroughALink)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target.pdf"));
    const QString link = dir.filePath(QStringLiteral("link.pdf"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an older file");
    }
    ASSERT_TRUE(QFile::link(target, link));
    QtPrinter p(QtPrinter::PdfPrinterName);
    p.SetOutputFileName(link);
    p.Print(QStringLiteral("through the link"));
    p.EndDoc();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(pdfPages(target), 1);
}

// A PDF print from a window (File > Print, the PDF printer chosen, the file named in its
// dialog) that fails while its file is written, over a file that is there: the disk fills
// (the process's file size limit, or a disk that fills half way), the close fails, or the name
// is a link that loops. The message names the file with the reason; the old file is as it
// was, the links as they were, and no temporary file is left in the folder. A print that goes
// through replaces the file whole, keeping its permissions; a link stays a link.
TEST(QtPrinter, PdfPrintThatFailsLeavesTheOldFileAsItWas)
{
    QTemporaryDir dir;
    ScriptedUi ui;
    Ui* previousUi = setUi(&ui);
    QtPrinterList list;
    PrinterList* previous = setPrinters(&list);
    ResetCommonDialogs();
    g::PageMargins = {1, 1, 1, 1, 1, 0};
    const QString previousReport = g::ReportFilePath;
    g::ReportFilePath = dir.filePath(QStringLiteral("NVKrpts.out"));
    {
        QFile report(g::ReportFilePath);
        ASSERT_TRUE(report.open(QIODevice::WriteOnly));
        for (int i = 1; i <= 100; ++i)
            report.write(QByteArray("a line of the report ") + QByteArray::number(i) + "\r\n");
    }
    QtPrinter& pdf = list.pdf();
    const QDir out(dir.filePath(QStringLiteral("out")));
    ASSERT_TRUE(out.mkpath(QStringLiteral(".")));
    const QString file = out.filePath(QStringLiteral("report.pdf")), real = out.filePath(QStringLiteral("real.pdf"));
    const QString link = out.filePath(QStringLiteral("link.pdf")), loop = out.filePath(QStringLiteral("loop-a.pdf"));
    for (const QString& f : {file, real}) {
        QFile old(f);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("%PDF-1.4 the print before");
        old.close();
        ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 0640), 0);
    }
    ASSERT_TRUE(QFile::link(QStringLiteral("real.pdf"), link));
    ASSERT_TRUE(QFile::link(QStringLiteral("loop-b.pdf"), loop));
    ASSERT_TRUE(QFile::link(QStringLiteral("loop-a.pdf"), out.filePath(QStringLiteral("loop-b.pdf"))));
    const QStringList entries = test::FolderEntries(out.path());
    const QByteArray fileBefore = test::FileDigest(file), realBefore = test::FileDigest(real);
    PrintDialogResult job;
    job.ok = true;
    job.printer = QtPrinter::PdfPrinterName;
    MainState main;
    PrintWindow window;
    window.name = QStringLiteral("frmPrint");

    struct Case {
        const char* what;
        QString chosen;
        bool sizeLimit;
        qint64 room;  // bytes a disk that fills half way takes (-1: no such disk)
        int closeError;
        QString reason;
        int error;
    };
    const Case cases[] = {
        {"a file, the file size limit", file, true, -1, 0, "File too large", err::DeviceIO},
        {"a link to a file, the file size limit", link, true, -1, 0, "File too large", err::DeviceIO},
        {"a file, a disk that fills half way", file, false, 2000, 0, "No space left on device", err::DeviceIO},
        {"a link to a file, a close that fails", link, false, 1 << 30, EIO, "Input/output error", err::DeviceIO},
        {"a link that loops", loop, false, -1, 0, "Too many levels of symbolic links", err::PathFileAccess},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.clear();
        ui.print(job).chooseFile(c.chosen);
        if (c.room >= 0)
            pdf.OpenOutput = [&](const QString& path) {
                return std::make_unique<FullDiskFile>(path, c.room, c.closeError);
            };
        else
            pdf.OpenOutput = [](const QString& path) { return std::make_unique<CheckedFile>(path); };
        {
            std::optional<test::FileSizeLimit> limit;
            if (c.sizeLimit)
                limit.emplace(1000);
            PrintOut(window, 0, 0, 0, nullptr, main);
        }
        ASSERT_EQ(ui.prompts().size(), 3u) << "the print dialog, the file dialog and the message";
        EXPECT_EQ(ui.prompts()[1].title, QStringLiteral("Print to a PDF file"));
        EXPECT_EQ(ui.prompts()[2].prompt, c.chosen + QStringLiteral(": ") + c.reason + QStringLiteral(", Error Code # ") +
                                              QString::number(c.error) +
                                              QStringLiteral(".  Error raised during print request (PrintOut) "));
        EXPECT_EQ(ui.prompts()[2].title, QStringLiteral("Printout subroutine error trap"));
        EXPECT_EQ(test::FileDigest(file), fileBefore);
        EXPECT_EQ(test::FileDigest(real), realBefore);
        EXPECT_EQ(test::FolderEntries(out.path()), entries);
        EXPECT_FALSE(pdf.DocumentOpen());
    }

    pdf.OpenOutput = [](const QString& path) { return std::make_unique<CheckedFile>(path); };
    for (const QString& chosen : {file, link}) {
        SCOPED_TRACE(chosen.toStdString());
        ui.clear();
        ui.print(job).chooseFile(chosen);
        PrintOut(window, 0, 0, 0, nullptr, main);
        EXPECT_EQ(ui.prompts().size(), 2u) << "the two dialogs, no message";
        const QString written = chosen == link ? real : file;
        EXPECT_GE(pdfPages(written), 1);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(written).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
    }
    EXPECT_EQ(test::FolderEntries(out.path()), entries);

    g::ReportFilePath = previousReport;
    setPrinters(previous);
    setUi(previousUi);
    ResetCommonDialogs();
}

// The size of a PDF file's first page in points (its media box), width then height.
QSizeF pdfPageSize(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromLatin1(f.readAll());
    const QRegularExpressionMatch m = QRegularExpression(
        QStringLiteral("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)")).match(text);
    if (!m.hasMatch())
        return {};
    return QSizeF(m.captured(3).toDouble() - m.captured(1).toDouble(), m.captured(4).toDouble() - m.captured(2).toDouble());
}

// The paper size and orientation chosen in the page set-up, then in the print dialog, are
// the PDF's pages: A4 landscape is 842 x 595 points, Letter portrait 612 x 792.
TEST(QtPrinter, DialogSettingsShapeThePdfPages)
{
    QTemporaryDir dir;
    ScriptedUi ui;
    Ui* previousUi = setUi(&ui);
    QtPrinterList list;
    PrinterList* previous = setPrinters(&list);
    ResetCommonDialogs();
    g::PageMargins = {1, 1, 1, 1, 1, 0};
    QtPrinter& pdf = list.pdf();

    PageSetupResult page;
    page.ok = true;
    page.margins = {1000, 1000, 1000, 1000};
    page.orientation = 2;
    page.printer = QtPrinter::PdfPrinterName;
    page.setup.paperSize = prn::A4;
    ui.pageSetup(page);
    Show_Page_Setup();
    EXPECT_EQ(&list.Current(), &pdf);
    EXPECT_FALSE(ui.pageSetups()[0].offers.back().duplex) << "a file has no sides";
    const QString a4 = dir.filePath("a4.pdf");
    pdf.SetOutputFileName(a4);
    ASSERT_GT(Init_Printer(), 0);
    pdf.Print("Six months on one page");
    pdf.EndDoc();
    const QSizeF landscape = pdfPageSize(a4);
    EXPECT_NEAR(landscape.width(), 841.9, 1);
    EXPECT_NEAR(landscape.height(), 595.3, 1);

    PrintDialogResult job;
    job.ok = true;
    job.printer = QtPrinter::PdfPrinterName;
    job.orientation = 1;
    job.setup.paperSize = prn::Letter;
    ui.print(job);
    int32_t flags = pd::NoPageNums + pd::NoSelection;
    bool cancelled = false;
    EXPECT_EQ(Show_Print_Dialog(flags, cancelled), "");
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(ui.printDialogs()[0].setup.paperSize, prn::A4) << "the set-up's paper, kept";
    const QString letter = dir.filePath("letter.pdf");
    pdf.SetOutputFileName(letter);
    ASSERT_GT(Init_Printer(), 0);
    pdf.Print("A page of Letter");
    pdf.EndDoc();
    const QSizeF portrait = pdfPageSize(letter);
    EXPECT_NEAR(portrait.width(), 612, 1);
    EXPECT_NEAR(portrait.height(), 792, 1);

    setPrinters(previous);
    setUi(previousUi);
    ResetCommonDialogs();
}

}  // namespace
}  // namespace dv
