#include "common/PrintOut.h"

#include "common/CommonDialogs.h"
#include "common/Globals.h"
#include "common/GridPrint.h"
#include "common/Utilities.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/LineBuilder.h"
#include "platform/basic/SeqInput.h"
#include "platform/basic/Text.h"
#include "platform/grid/GridPrint.h"
#include "platform/printer/Printer.h"
#include "platform/ui/Ui.h"

#include <algorithm>
#include <exception>
#include <memory>

namespace dv {
namespace {

const QString kTrapTitle = QStringLiteral("Printout subroutine error trap");
const QString kMarker = QString(QChar(1));
const QString kFormFeed = QString(QChar(12));

Printer& printer()
{
    if (!printers() || !printers()->HasCurrent())
        throw VbError(err::PrinterError);
    return printers()->Current();
}

// Shows a failure of the print as the program reports it.
void showTrap(const std::exception& e)
{
    if (const auto* vb = dynamic_cast<const VbError*>(&e))
        MsgBox(PrintOutErrorText(vb->number(), vb->description()), mb::Critical, kTrapTitle);
    else
        MsgBox(PrintOutErrorText(err::PrinterError, QString::fromUtf8(e.what())), mb::Critical,
               kTrapTitle);
}

// Runs a step whose failure is shown and then passed over.
template <class F>
void trapped(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        showTrap(e);
    }
}

QString closingSentence(const PrintWindow& window)
{
    return window.name == QLatin1String("frmFileDisp")
        ? QStringLiteral("Click Print/Page Setup to change your margin definition.")
        : QStringLiteral("Click File/Page Setup on the main window menu to change your margin "
                         "definition.");
}

// The viewer's selection with each report separator (three lines of the code-1 marker)
// shown as a rule. Works on a copy: the viewer's text is left as it is.
QString selectionForPrint(const QString& selected)
{
    QString text = selected;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QString marker = kMarker + '\n' + kMarker + '\n' + kMarker + '\n';
    text.replace(marker, QStringLiteral("\n\n----------\n\n"));
    return text;
}

void printSelection(const PrintWindow& window, const QString& fileName)
{
    const QString text = selectionForPrint(window.selectedText);
    if (!fileName.isEmpty()) {
        TextFileWriter out(fileName, TextFileWriter::Mode::Replace);
        QString crlf = text;
        crlf.replace('\n', QLatin1String("\r\n"));
        out.out().line(crlf);
        out.flush();
        out.close();
        return;
    }
    printer().PrintDocument(text);
}

// Writes a line of the report file to a file printed to: a page end (a form-feed line, a marker
// line) is an empty line, so that the file holds text only. markers counts the marker lines of
// the separator being written; mode 1 follows each separator by a rule.
void fileLine(LineBuilder& out, QString line, int16_t mode, int& markers)
{
    if (line == kFormFeed)
        line.clear();
    if (line == kMarker) {
        line.clear();
        ++markers;
    }
    out.line(line);
    if (markers == 3) {
        markers = 0;
        if (mode == 1)
            out.line(String(92, '=')).line().line();
    }
}

// The text print of the report file (frmPrint, frmFileDisp and any other window).
void printReport(const QString& fileName, int16_t mode, int32_t pageHeight)
{
    // A report file or an output file that cannot be opened ends the print at once, with one
    // message (thrown to the caller). The output file replaces the one of its name only once it
    // is whole.
    SequentialInput in = SequentialInput::open(g::ReportFilePath, SequentialInput::Encoding::Utf8OrWindows1252);
    std::unique_ptr<TextFileWriter> out;
    if (!fileName.isEmpty())
        out = std::make_unique<TextFileWriter>(fileName, TextFileWriter::Mode::Replace);

    Printer& p = printer();
    const double fullHeight = pageHeight;  // the top of the bottom margin
    double height = pageHeight;            // reduced once the footer is measured
    double footerHeight = 0;
    double footerStart = 0;
    int state = 0;        // footer measurement: 1 after a blank line, 2 inside the block
    int markers = 0;      // marker lines of the current separator written (file output)
    bool pending = false; // a line read ahead at a page break
    int headings = 0;
    QString line;

    // Ends the page before the next line, repeating the heading; the next line is read
    // ahead so that no page is broken when the file has ended.
    auto breakPage = [&] {
        line = in.lineInput();
        pending = true;
        if (line != kMarker)
            Print_Page_Header(2);
    };

    while (!in.eof() || pending) {
        if (!pending)
            line = in.lineInput();
        pending = false;
        if (line == kFormFeed)
            line.clear();
        if (headings < 11)
            g::ReportHeaderLines[static_cast<size_t>(headings++)] = line;

        if (out) {
            fileLine(out->out(), line, mode, markers);
            continue;
        }

        if (line != kMarker) {
            p.Print(line);
            const double y = p.CurrentY;
            if (y <= 0.6 * height)
                continue;
            if (footerHeight == 0) {
                // The report writer's footer: the first block of text below 0.6 of the page
                // that follows a blank line and is closed by one. Its height, with room to
                // spare, comes off the page height for the rest of the print.
                const QString t = Trim(line);
                if (t.isEmpty() && state < 2)
                    state = 1;
                if (!t.isEmpty() && state == 1) {
                    footerStart = y;
                    state = 2;
                }
                if (t.isEmpty() && state == 2) {
                    footerHeight = y - footerStart;
                    // A tall block must not leave pages of a few lines.
                    height = std::max(height - 1.5 * footerHeight, 0.6 * fullHeight);
                }
            } else if (y > height && !in.eof()) {
                breakPage();
                continue;
            }
            // Whatever the measurement says, no line goes below the top of the bottom
            // margin, where the page footer goes; a measurement under way starts afresh on
            // the next page.
            if (y + p.LineHeight() > fullHeight && !in.eof()) {
                if (footerHeight == 0)
                    state = 0;
                breakPage();
            }
        } else {
            // The rest of the separator; at the end of a file cut short each missing line is
            // reported and the print goes on.
            trapped([&] { in.lineInput(); });
            trapped([&] { in.lineInput(); });
            Print_Page_Header(mode);
            headings = 0;
        }
    }
    if (!out && p.CurrentY > 0)
        Print_Page_Header(0);
    if (out) {
        out->flush();
        out->close();
    }
}

}  // namespace

void Print_Report_To_File(const QString& fileName, int16_t mode)
{
    SequentialInput in = SequentialInput::open(g::ReportFilePath, SequentialInput::Encoding::Utf8OrWindows1252);
    TextFileWriter out(fileName);
    int markers = 0;
    while (!in.eof())
        fileLine(out.out(), in.lineInput(), mode, markers);
    out.flush();
    out.close();
}

QString PrintOutErrorText(int number, const QString& description)
{
    return description + QStringLiteral(", Error Code #") + Str(number)
        + QStringLiteral(".  Error raised during print request (PrintOut) ");
}

int32_t Init_Printer()
{
    Printer& p = printer();
    auto& m = g::PageMargins;
    bool asked = false;
    bool stop = false;
    // Runs one setting; the first failure of the call asks whether to go on without it.
    auto step = [&](const QString& failure, auto&& set) {
        if (stop)
            return;
        try {
            set();
        } catch (const std::exception&) {
            if (asked)
                return;
            asked = true;
            const int a = MsgBox(
                QStringLiteral("An error occurred while setting a print property for the "
                               "selected printer.\r\nIgnore this error and continue with print, "
                               "using the printer's current properties?"),
                mb::YesNo, QStringLiteral("Printer initialization error!   ") + failure);
            if (a == mb::No)
                stop = true;
        }
    };
    step(QStringLiteral("Unable to set the printer font (Courier New)"),
         [&] { p.SetFontName(QStringLiteral("Courier")); });
    step(QStringLiteral("Unable to set the printer fontsize (7.25)"), [&] { p.SetFontSize(7.25); });
    step(QStringLiteral("Unable to set the printer font to 'Bold'"), [&] { p.SetFontBold(true); });
    step(QStringLiteral("Unable to set the printer page orientation "), [&] {
        if (m[4] == 0.0f)
            m[4] = 1.0f;
        p.SetOrientation(static_cast<int>(m[4]));
    });
    step(QStringLiteral("Unable to set the printer margin"), [&] {
        // No margins stored yet (first start): 1 inch all round, so that the footer printed
        // at the top of the bottom margin lies on the page.
        if (m[3] == 0.0f)
            m[0] = m[1] = m[2] = m[3] = 1.0f;
        if (m[0] == 0.0f)
            m[0] = m[1] = 1.0f;
    });
    step(QStringLiteral("Unable to initialize the printer pagesize/position."), [&] {
        p.SetScaleLeft(-static_cast<double>(m[0]) * 1440.0);
        p.SetScaleTop(-static_cast<double>(m[1]) * 1440.0);
        p.CurrentX = 0;
        p.CurrentY = 0;
    });
    if (stop)
        return -1;
    int32_t height = 0;
    step(QString(), [&] {
        height = ToLong(p.ScaleTop() + p.ScaleHeight() - static_cast<double>(m[3]) * 1440.0);
    });
    return stop ? -1 : height;
}

void Print_Page_Header(int16_t mode)
{
    Printer& p = printer();
    if (mode == 1) {
        p.Print();
        p.Print();
        p.Print(String(82, '='));
        p.Print();
        p.Print();
        return;
    }
    if (mode != 0 && mode != 2)
        return;
    p.CurrentY = p.ScaleTop() + p.ScaleHeight() - static_cast<double>(g::PageMargins[3]) * 1440.0;
    g::ReportPage = static_cast<int16_t>(g::ReportPage + 1);
    const Date now = Now();
    p.PrintPart(QStringLiteral("NVK, Version ") + Version_String(QString()));
    p.Tab(37);
    p.PrintPart(QStringLiteral("Page") + Str(static_cast<int32_t>(g::ReportPage)) + ' ');
    p.Tab(65);
    p.PrintPart(ShortDate(now));
    p.Tab(78);
    p.PrintPart(TimeText(now));
    p.EndLine();
    p.NewPage();
    if (mode == 2 && !g::NoPageBreaks) {
        const auto& h = g::ReportHeaderLines;
        p.Print(h[0]);
        p.Print(h[1]);
        p.Tab(static_cast<int>(RoundHalfEven(Len(h[0]) / 2.0 - 5)));
        p.Print(QStringLiteral("(continued)"));
        for (size_t i = 3; i <= 10; ++i)
            p.Print(h[i]);
    }
}

void PrintOut(const PrintWindow& window, int32_t selection, int16_t noFile, int16_t mode,
              PrintableGrid* grid, const MainState& main)
{
    bool cancelled = false;
    int32_t flags = pd::NoPageNums;
    if (noFile == 1)
        flags += pd::DisablePrintToFile;
    flags += selection == 0 ? pd::NoSelection : pd::Selection;
    const QString fileName = Show_Print_Dialog(flags, cancelled);
    if (cancelled)
        return;

    try {
        const int32_t pageHeight = Init_Printer();
        if (pageHeight == -1)
            return;
        Printer& p = printer();

        // Reports are 80 characters wide and want 40 lines a page (the right margin does not
        // enter the width).
        if (p.ScaleWidth() + p.ScaleLeft() <= p.TextWidth(String(80, '-'))) {
            MsgBox(QStringLiteral("Dravik reports are too wide for the current horizontal "
                                  "margin definition.\r\n")
                       + closingSentence(window),
                   mb::Critical, QStringLiteral("Dravik margin definition error"));
            return;
        }
        const int32_t lines = ToLong(pageHeight / p.TextHeight(QStringLiteral("A")));
        if (lines < 40) {
            MsgBox(QStringLiteral("The Dravik recommended minimum page height is 40 lines.  The "
                                  "current vertical margin definition results in a")
                       + Str(lines) + QStringLiteral(" line page.\r\n") + closingSentence(window),
                   mb::Critical, QStringLiteral("Dravik margin definition error"));
            return;
        }

        const QString& name = window.name;
        if (name == QLatin1String("Results") || name == QLatin1String("frmCtrlClim")
            || name == QLatin1String("frmCC") || name == QLatin1String("frmData")
            || name == QLatin1String("frmLongTermAvg")) {
            if (!grid)
                throw VbError(91);  // the window gave no grid
            if (name == QLatin1String("Results")) {
                Print_Grid(*grid, window.caption, QString(), Date{}, window, main);
            } else if (name == QLatin1String("frmCtrlClim")) {
                Print_Grid(*grid, QStringLiteral("Climate Change Statistics"), window.scenario,
                           Date{g::StepStartDate.serial - 1}, window, main);
            } else if (name == QLatin1String("frmCC")) {
                Print_Grid(*grid, QStringLiteral("Climate Change Scenario"), window.scenario,
                           CDate(Variant(window.winterEnd)), window, main);
            } else {
                Print_Data_Grid(window, *grid, fileName, flags, main);
            }
            return;
        }

        // Text print.
        g::ReportPage = 0;
        if (selection > 0 && flags == pd::Selection) {
            printSelection(window, fileName);
            return;
        }
        try {
            printReport(fileName, mode, pageHeight);
        } catch (...) {
            // What was printed before the failure still goes to the printer.
            try {
                p.EndDoc();
            } catch (const std::exception&) {
            }
            throw;
        }
        p.EndDoc();
    } catch (const std::exception& e) {
        showTrap(e);
    }
}

}  // namespace dv
