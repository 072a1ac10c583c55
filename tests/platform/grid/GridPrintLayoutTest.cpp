#include "platform/basic/FileError.h"
#include "platform/basic/Variant.h"
#include "platform/grid/GridMarkup.h"
#include "platform/grid/Spread.h"
#include "platform/grid/SpreadPrint.h"
#include "platform/printer/RecordingPrinter.h"
#include "support/FileDigest.h"
#include "support/FileSizeLimit.h"
#include "support/FolderEntries.h"

#include <QApplication>
#include <QFile>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <set>
#include <gtest/gtest.h>

namespace dv {
namespace {

using A = MarkupSegment::Align;

TEST(GridMarkup, CodesEscapesAndLiteralSlashes)
{
    struct Case {
        QString markup;
        std::vector<MarkupLine> lines;
    };
    const Case cases[] = {
        {"/fb0/cTitle/r3//30//2005/nleft",
         {{{A::Center, "Title", false, false}, {A::Right, "3/30/2005", false, false}},
          {{A::Left, "left", false, false}}}},
        // An escaped path prints as written; an unknown code prints its "/".
        {"File: //home//ann//nvk.mdb /x /", {{{A::Left, "File: /home/ann/nvk.mdb /x /", false, false}}}},
        {"/fu1Comments/fu0/nPage /p/fb1!", {{{A::Left, "Comments", false, true}},
                                            {{A::Left, "Page 7", false, false},
                                             {A::Left, "!", true, false}}}},
        {"/n/n", {{}, {}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup.toStdString());
        EXPECT_EQ(ParseGridMarkup(c.markup, 7), c.lines);
    }
    EXPECT_EQ(EscapeMarkup("/a//b/"), "//a////b//");
    EXPECT_EQ(ParseGridMarkup(EscapeMarkup("/n/p/c"), 1),
              (std::vector<MarkupLine>{{{A::Left, "/n/p/c", false, false}}}));
}

GridModel cells(int rows, int cols)
{
    GridModel g;
    g.MaxRows = rows;
    g.MaxCols = cols;
    for (int c = 1; c <= cols; ++c)
        g.setText(0, c, QString("C%1").arg(c));
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            g.setText(r, c, QString("%1.%2").arg(r).arg(c));
    return g;
}

// The texts of a page at a vertical position, left to right.
QString textAt(const RecordingPrinter::Page& page, double y)
{
    QString s;
    for (const auto& it : page)
        if (!it.line && it.y == y)
            s += (s.isEmpty() ? "" : "|") + it.text;
    return s;
}

TEST(GridPrint, HeaderFooterAndRowsPerPage)
{
    RecordingPrinter p;
    p.SetFontName("Courier");
    p.SetScaleLeft(-1440);
    GridPrintSettings s;
    s.marginsSet = true;
    s.marginLeft = s.marginTop = s.marginRight = s.marginBottom = 1440;
    s.header = "/fb0/cHead/r3//30//2005/nBasin:   //home//b";
    s.footer = "/fb0/cPage /p";
    // Usable height 15840 - 2880 = 12960; header 2 lines + a gap (480), footer 160, rows of
    // 160 + 60 = 220: (12960 - 480 - 160 - 220) / 220 = 55 rows a page; 120 rows: 3 pages.
    const int pages = PrintGridCells(cells(120, 2), s, p);
    EXPECT_EQ(pages, 3);
    ASSERT_EQ(p.Documents().size(), 1u);
    const auto& doc = p.Documents()[0].pages;
    ASSERT_EQ(doc.size(), 3u);
    // Usable width 12240 - 2880 = 9360: "Head" (360) centred at 4500, the date right-aligned.
    EXPECT_EQ(textAt(doc[0], 0), "Head|3/30/2005");
    EXPECT_EQ(doc[0][0].x, 4500);
    EXPECT_EQ(doc[0][1].x, 9360 - 810);
    EXPECT_EQ(textAt(doc[0], 160), "Basin:   /home/b");
    EXPECT_EQ(doc[0][0].fontName, "MS Sans Serif");
    EXPECT_EQ(doc[0][0].fontSize, 8.25);
    // Column headers below the header and its gap, then rows 1 to 55.
    EXPECT_EQ(textAt(doc[0], 480 + 30), "C1|C2");
    EXPECT_EQ(textAt(doc[0], 480 + 220 + 30), "1|1.1|1.2");
    EXPECT_EQ(textAt(doc[0], 480 + 55 * 220 + 30), "55|55.1|55.2");
    EXPECT_EQ(textAt(doc[1], 480 + 220 + 30), "56|56.1|56.2");
    EXPECT_EQ(textAt(doc[2], 12960 - 160), "Page 3");
    // The printer's own settings are back.
    EXPECT_EQ(p.FontName(), "Courier");
    EXPECT_EQ(p.ScaleLeft(), -1440);
}

// Every text printed on a page, in drawing order.
QStringList textsOf(const RecordingPrinter::Page& page)
{
    QStringList t;
    for (const auto& it : page)
        if (!it.line)
            t << it.text;
    return t;
}

TEST(GridPrint, CellRangePrintsTheBlockWithItsHeaders)
{
    // Rows 4 to 6 of columns 2 and 3, given corner to corner in either order.
    RecordingPrinter p;
    GridPrintSettings s;
    s.cellRange = true;
    s.firstRow = 6;
    s.lastRow = 4;
    s.firstCol = 3;
    s.lastCol = 2;
    EXPECT_EQ(PrintGridCells(cells(10, 4), s, p), 1);
    const auto& page = p.Documents().at(0).pages.at(0);
    // No header: the table starts at 0, rows 160 + 2 * 30 = 220 high, text 30 below a row's
    // top. The corner is blank; row headers keep the grid's row numbers.
    EXPECT_EQ(textAt(page, 30), "C2|C3");
    EXPECT_EQ(textAt(page, 220 + 30), "4|4.2|4.3");
    EXPECT_EQ(textAt(page, 440 + 30), "5|5.2|5.3");
    EXPECT_EQ(textAt(page, 660 + 30), "6|6.2|6.3");
    EXPECT_EQ(textsOf(page).size(), 2u + 3 * 3);  // nothing of columns 1 and 4, rows 3 and 7
    // Widths: row headers "4" 90 + 2 * 60 = 210; "4.2" 270 + 120 = 390 each: the grid's
    // lines run at x 0, 210, 600 and 990, its cells' text 60 right of their line.
    std::set<double> xs;
    for (const auto& it : page)
        if (it.line && it.x == it.x2)
            xs.insert(it.x);
    EXPECT_EQ(xs, (std::set<double>{0, 210, 600, 990}));
    for (const auto& it : page) {
        if (it.text == "4.2") {
            EXPECT_EQ(it.x, 210 + 60);
        }
    }

    // A range of rows alone (no columns given) prints whole rows.
    RecordingPrinter q;
    GridPrintSettings rowsOnly;
    rowsOnly.cellRange = true;
    rowsOnly.firstRow = 5;
    rowsOnly.lastRow = 5;
    PrintGridCells(cells(10, 4), rowsOnly, q);
    EXPECT_EQ(textAt(q.Documents().at(0).pages.at(0), 220 + 30), "5|5.1|5.2|5.3|5.4");
}

TEST(GridPrint, StoppingEndsTheDocument)
{
    RecordingPrinter q;
    GridPrintSettings s;
    EXPECT_EQ(PrintGridCells(cells(500, 1), s, q, [](int page) { return page < 3; }), 2);
    EXPECT_EQ(q.Documents().at(0).pages.size(), 2u);
}

TEST(GridPrint, ExportWritesTabsAndReportsFailure)
{
    QTemporaryDir dir;
    GridModel g = cells(2, 2);
    const QString path = dir.filePath("grid.txt");
    ExportGridText(g, path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("C1\tC2\r\n1.1\t1.2\r\n2.1\t2.2\r\n"));
    try {
        ExportGridText(g, dir.filePath("missing/grid.txt"));
        FAIL() << "no error";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), 76);
    }
}

// A data view's print to a file that fails half way (the disk fills: a limit on the size of the
// process's files) over a file that is there, named directly or through a link: the failure
// names the file with the system's reason, the old file is as it was and no temporary file is
// left beside it; once it goes through, the link is still a link.
TEST(GridPrint, ExportThatFailsLeavesTheOldFileAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.txt"), link = dir.filePath("link.txt");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the print before\r\n");
    }
    ASSERT_TRUE(QFile::link("grid.txt", link));
    const QByteArray before = test::FileDigest(path);
    const QStringList entries = test::FolderEntries(dir.path());
    for (const QString& chosen : {path, link}) {
        SCOPED_TRACE(chosen.toStdString());
        QString message;
        {
            const test::FileSizeLimit limit(1000);
            try {
                ExportGridText(cells(200, 4), chosen);
            } catch (const FileError& e) {
                message = e.description();
            }
        }
        EXPECT_EQ(message, chosen + ": File too large");
        EXPECT_EQ(test::FileDigest(path), before);
        EXPECT_EQ(test::FolderEntries(dir.path()), entries);
    }
    ExportGridText(cells(2, 2), link);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("C1\tC2\r\n1.1\t1.2\r\n2.1\t2.2\r\n"));
    EXPECT_EQ(test::FolderEntries(dir.path()), entries);
}

TEST(GridPrint, SpreadKeepsItsSettingsAndSelectedBlock)
{
    Spread grid;
    grid.SetMaxRows(20);
    grid.SetMaxCols(3);
    SpreadPrintable printable(grid);
    EXPECT_EQ(&printable.PrintSettings(), &grid.PrintSetup);
    int first = 0, last = 0;
    GridBlock block;
    EXPECT_FALSE(printable.SelectedRows(first, last));
    EXPECT_FALSE(printable.SelectedBlock(block));
    // Selected from the bottom right corner up: read back in order.
    grid.Row = 12;
    grid.Row2 = 5;
    grid.Col = 3;
    grid.Col2 = 2;
    grid.BlockMode = true;
    grid.Action(2);
    grid.Row = grid.Row2 = grid.Col = grid.Col2 = 0;  // the read fetches the selection again
    ASSERT_TRUE(printable.SelectedBlock(block));
    EXPECT_EQ(block.firstRow, 5);
    EXPECT_EQ(block.lastRow, 12);
    EXPECT_EQ(block.firstCol, 2);
    EXPECT_EQ(block.lastCol, 3);
    ASSERT_TRUE(printable.SelectedRows(first, last));
    EXPECT_EQ(first, 5);
    EXPECT_EQ(last, 12);
    EXPECT_EQ(printable.MaxRows(), 20);

    // Whole rows 3 to 4 (the grid reports Col -1): every column.
    grid.Row = 3;
    grid.Row2 = 4;
    grid.Col = -1;
    grid.Action(2);
    ASSERT_TRUE(printable.SelectedBlock(block));
    EXPECT_EQ(block.firstRow, 3);
    EXPECT_EQ(block.lastRow, 4);
    EXPECT_EQ(block.firstCol, 1);
    EXPECT_EQ(block.lastCol, 3);

    RecordingPrinter p;
    grid.PrintSetup.footer = "/cPage /p";
    printable.SmartPrint(p);
    EXPECT_EQ(p.Documents().size(), 1u);
}

// A print that first asks for its output file (print to a PDF file) asks before the "Printing -
// Click Cancel to quit" box exists, so the box never stands in front of the question; the box
// is there once the pages go out.
TEST(GridPrint, TheProgressBoxComesOnlyAfterTheOutputFileIsChosen)
{
    class AskingPrinter : public RecordingPrinter {
    public:
        int boxesWhenAsked = -1;
        int boxesAtSecondPage = -1;

    protected:
        void beginDoc() override
        {
            boxesWhenAsked = progressBoxes();
            RecordingPrinter::beginDoc();
        }
        void newPage() override
        {
            if (boxesAtSecondPage < 0)
                boxesAtSecondPage = progressBoxes();
            RecordingPrinter::newPage();
        }

    private:
        // The progress boxes there are (a box belongs to the window in front, or to none).
        static int progressBoxes()
        {
            int n = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                n += qobject_cast<QProgressDialog*>(w) ? 1 : 0;
            return n;
        }
    };
    Spread grid;
    grid.SetMaxRows(300);
    grid.SetMaxCols(2);
    grid.PrintSetup.abortMessage = "Printing - Click Cancel to quit";
    SpreadPrintable printable(grid);
    AskingPrinter p;
    printable.SmartPrint(p);
    EXPECT_EQ(p.boxesWhenAsked, 0);
    EXPECT_EQ(p.boxesAtSecondPage, 1);
    ASSERT_EQ(p.Documents().size(), 1u);
    EXPECT_GT(p.Documents().at(0).pages.size(), 1u);
}

}  // namespace
}  // namespace dv
