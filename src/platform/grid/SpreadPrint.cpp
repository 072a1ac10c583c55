#include "platform/grid/SpreadPrint.h"

#include "platform/basic/LineBuilder.h"
#include "platform/forms/QtUi.h"
#include "platform/grid/GridMarkup.h"
#include "platform/grid/Spread.h"
#include "platform/printer/Printer.h"

#include <QApplication>
#include <QProgressDialog>
#include <algorithm>
#include <cmath>
#include <memory>

namespace dv {
namespace {

constexpr double kDefaultMargin = 720;  // half an inch, when the grid has no margins set
constexpr double kPadX = 60;            // blank space left and right of a cell's text
constexpr double kPadY = 30;

QString headerText(const GridModel& cells, int row, int col)
{
    const QString t = cells.text(row, col);
    if (!t.isEmpty())
        return t;
    return row == 0 ? (col == 0 ? QString() : QString::number(col)) : QString::number(row);
}

// Draws header or footer lines from y down; returns the y below them.
double drawMarkup(Printer& p, const std::vector<MarkupLine>& lines, double width, double y)
{
    const bool bold = p.FontBold();
    const bool underline = p.FontUnderline();
    for (const MarkupLine& line : lines) {
        double widths[3] = {0, 0, 0};
        for (const MarkupSegment& s : line) {
            p.SetFontBold(s.bold);
            p.SetFontUnderline(s.underline);
            widths[static_cast<int>(s.align)] += p.TextWidth(s.text);
        }
        double x[3] = {0, (width - widths[1]) / 2, width - widths[2]};
        for (const MarkupSegment& s : line) {
            p.SetFontBold(s.bold);
            p.SetFontUnderline(s.underline);
            double& at = x[static_cast<int>(s.align)];
            p.Draw(at, y, s.text);
            at += p.TextWidth(s.text);
        }
        y += p.LineHeight();
    }
    p.SetFontBold(bold);
    p.SetFontUnderline(underline);
    return y;
}

}  // namespace

int PrintGridCells(const GridModel& cells, const GridPrintSettings& s, Printer& p,
                   const std::function<bool(int)>& keepGoing)
{
    // What the print changes on the printer is put back at the end.
    const QString fontName = p.FontName();
    const double fontSize = p.FontSize();
    const bool bold = p.FontBold();
    const bool underline = p.FontUnderline();
    const double scaleLeft = p.ScaleLeft();
    const double scaleTop = p.ScaleTop();
    struct Restore {
        Printer& p;
        QString name;
        double size, left, top;
        bool bold, underline;
        ~Restore()
        {
            try {
                p.SetFontName(name);
                p.SetFontSize(size);
                p.SetFontBold(bold);
                p.SetFontUnderline(underline);
                p.SetScaleLeft(left);
                p.SetScaleTop(top);
            } catch (...) {
            }
        }
    } restore{p, fontName, fontSize, scaleLeft, scaleTop, bold, underline};

    p.EndDoc();
    if (s.orientation == 1 || s.orientation == 2)
        p.SetOrientation(s.orientation);
    p.SetFontName(s.fontName);
    p.SetFontSize(s.fontSize);
    p.SetFontBold(false);
    p.SetFontUnderline(false);
    const double mL = s.marginsSet ? s.marginLeft : kDefaultMargin;
    const double mT = s.marginsSet ? s.marginTop : kDefaultMargin;
    const double mR = s.marginsSet ? s.marginRight : kDefaultMargin;
    const double mB = s.marginsSet ? s.marginBottom : kDefaultMargin;
    p.SetScaleLeft(-mL);
    p.SetScaleTop(-mT);
    const double width = std::max(p.ScaleWidth() - mL - mR, 1.0);
    const double height = std::max(p.ScaleHeight() - mT - mB, 1.0);
    const double lh = p.LineHeight();
    const double rowHeight = lh + 2 * kPadY;

    // Rows and columns printed: a cell range keeps the headers of its own rows and columns,
    // so each printed cell still shows which row and column of the grid it came from.
    int r1 = 1, r2 = cells.MaxRows, c1 = 1, c2 = cells.MaxCols;
    if (s.cellRange) {
        r1 = std::max(1, std::min(s.firstRow, s.lastRow));
        r2 = std::min(cells.MaxRows, std::max(s.firstRow, s.lastRow));
        if (s.lastCol != -1) {
            c1 = std::max(1, std::min(s.firstCol, s.lastCol));
            c2 = std::min(cells.MaxCols, std::max(s.firstCol, s.lastCol));
        } else {
            c1 = std::max(1, s.firstCol);
        }
    }
    std::vector<int> rows;
    for (int r = r1; r <= r2; ++r)
        if (!cells.rowHidden(r))
            rows.push_back(r);
    std::vector<int> cols;
    for (int c = c1; c <= c2; ++c)
        if (!cells.colHidden(c))
            cols.push_back(c);

    // Column widths from the widest text printed in each.
    auto columnWidth = [&](int c) {
        double w = p.TextWidth(headerText(cells, 0, c));
        for (int r : rows)
            w = std::max(w, p.TextWidth(c == 0 ? headerText(cells, r, 0) : cells.text(r, c)));
        return w + 2 * kPadX;
    };
    const double rowHeaderWidth = columnWidth(0);
    std::vector<std::vector<int>> bands(1);
    double used = rowHeaderWidth;
    for (int c : cols) {
        const double w = columnWidth(c);
        if (!bands.back().empty() && used + w > width) {
            bands.emplace_back();
            used = rowHeaderWidth;
        }
        bands.back().push_back(c);
        used += w;
    }

    const double headerHeight =
        (ParseGridMarkup(s.header, 1).size() + (s.header.isEmpty() ? 0 : 1)) * lh;
    const double footerHeight = s.footer.isEmpty() ? 0 : ParseGridMarkup(s.footer, 1).size() * lh;
    const int rowsPerPage = std::max(
        1, static_cast<int>(std::floor((height - headerHeight - footerHeight - rowHeight) / rowHeight)));

    int page = 0;
    for (const std::vector<int>& band : bands) {
        std::vector<double> x{0, rowHeaderWidth};
        for (int c : band)
            x.push_back(x.back() + columnWidth(c));
        for (size_t start = 0; start < std::max<size_t>(rows.size(), 1); start += rowsPerPage) {
            ++page;
            if (page > 1) {
                if (keepGoing && !keepGoing(page)) {
                    p.EndDoc();  // the pages printed so far go out; the printer is free
                    return page - 1;
                }
                p.NewPage();
            }
            double y = 0;
            if (!s.header.isEmpty())
                y = drawMarkup(p, ParseGridMarkup(s.header, page), width, 0) + lh;
            const double top = y;
            // Column headers, then the rows of this page.
            auto drawRow = [&](int row) {
                for (size_t i = 0; i <= band.size(); ++i) {
                    const int c = i == 0 ? 0 : band[i - 1];
                    const QString t = (row == 0 || c == 0) ? headerText(cells, row, c)
                                                          : cells.text(row, c);
                    if (!t.isEmpty())
                        p.Draw(x[i] + kPadX, y + kPadY, t);
                }
                y += rowHeight;
            };
            drawRow(0);
            const size_t end = std::min(rows.size(), start + static_cast<size_t>(rowsPerPage));
            for (size_t i = start; i < end; ++i)
                drawRow(rows[i]);
            for (double yy = top; yy <= y + 0.5; yy += rowHeight)
                p.Line(0, yy, x.back(), yy);
            for (double xx : x)
                p.Line(xx, top, xx, y);
            if (!s.footer.isEmpty())
                drawMarkup(p, ParseGridMarkup(s.footer, page), width, height - footerHeight);
        }
    }
    p.EndDoc();
    return page;
}

void ExportGridText(const GridModel& cells, const QString& path)
{
    TextFileWriter out(path, TextFileWriter::Mode::Replace);
    bool headers = false;
    for (int c = 1; c <= cells.MaxCols; ++c)
        headers = headers || !cells.text(0, c).isEmpty();
    for (int r = headers ? 0 : 1; r <= cells.MaxRows; ++r) {
        QStringList line;
        for (int c = 1; c <= cells.MaxCols; ++c)
            line << cells.text(r, c);
        out.out().line(line.join('\t'));
    }
    out.flush();
    out.close();
}

GridPrintSettings& SpreadPrintable::PrintSettings() { return grid_.PrintSetup; }

int SpreadPrintable::MaxRows() const { return grid_.MaxRows(); }

bool SpreadPrintable::SelectedRows(int& firstRow, int& lastRow)
{
    GridBlock b;
    if (!SelectedBlock(b))
        return false;
    firstRow = b.firstRow;
    lastRow = b.lastRow;
    return true;
}

bool SpreadPrintable::SelectedBlock(GridBlock& block)
{
    if (grid_.SelectionCount() == 0)
        return false;
    grid_.BlockMode = true;
    grid_.MultiSelIndex = 0;
    grid_.Action(18);
    // -1 in Row (Col) means whole columns (rows) are selected.
    if (grid_.Row == -1) {
        block.firstRow = 1;
        block.lastRow = grid_.MaxRows();
    } else {
        block.firstRow = std::min(grid_.Row, grid_.Row2);
        block.lastRow = std::max(grid_.Row, grid_.Row2);
    }
    if (grid_.Col == -1) {
        block.firstCol = 1;
        block.lastCol = grid_.MaxCols();
    } else {
        block.firstCol = std::min(grid_.Col, grid_.Col2);
        block.lastCol = std::max(grid_.Col, grid_.Col2);
    }
    return true;
}

void SpreadPrintable::SmartPrint(Printer& printer)
{
    // The print lets events through, and the grid's window may be closed or deleted
    // meanwhile: it prints its own copy of the cells and settings.
    const GridPrintSettings s = grid_.PrintSetup;
    const GridModel cells = grid_.Cells();
    // The progress box opens only once printing has begun: the printer may first ask for
    // the file to print into, and that question must not sit behind the box. When the
    // window it belongs to goes away, the print stops, as with Cancel.
    std::unique_ptr<OwnedDialog<QProgressDialog>> progress;
    PrintGridCells(cells, s, printer, [&](int) {
        if (!progress) {
            progress = std::make_unique<OwnedDialog<QProgressDialog>>(new QProgressDialog(
                s.abortMessage, QStringLiteral("Cancel"), 0, 0, DialogOwner(&grid_)));
            (*progress)->setWindowTitle(s.jobName);
            (*progress)->setWindowModality(Qt::WindowModal);
            (*progress)->setMinimumDuration(500);
        }
        QApplication::processEvents();
        return !progress->Abandoned() && !(*progress)->wasCanceled();
    });
}

void SpreadPrintable::ExportToText(const QString& path) { ExportGridText(grid_.Cells(), path); }

}  // namespace dv
