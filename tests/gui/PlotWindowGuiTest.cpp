// The plot window and the line-attributes dialog as windows, offscreen, on a fixture run:
// opening state, a plot chosen from the list, QuickHelp restoring what was typed, the line
// dialog from the toolbar, printing to PDF, Done.
#include "common/gui/ModalWindows.h"
#include "plot/PlotFixture.h"
#include "plot/gui/frmLineAtt.h"
#include "plot/gui/frmNVKPlot.h"
#include "platform/forms/RichTextBox.h"
#include "platform/printer/QtPrinter.h"
#include "platform/system/Screen.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QKeyEvent>
#include <QToolButton>

namespace dv::test {
namespace {

class PlotWindowGuiTest : public PlotTest {
public:
    void SetUp() override
    {
        PlotTest::SetUp();
        Screen::Reset();
        MakeRun();
        ASSERT_TRUE(QFile::copy(QStringLiteral(DRAVIK_SOURCE_DIR) + "/data/quickhelp.txt",
                                g::AppPath + "/quickhelp.txt"));
    }
    void TearDown() override
    {
        SetModalShower(nullptr);
        Screen::Reset();
        PlotTest::TearDown();
    }
};

TEST_F(PlotWindowGuiTest, OpensEmptyDrawsAChoiceAndQuickHelpRestoresTheBoxes)
{
    frmNVKPlot form(main);
    form.Load();
    EXPECT_EQ(form.Caption(), QStringLiteral("Graphics"));
    EXPECT_FALSE(form.Buttons[12]->isEnabled());
    EXPECT_FALSE(form.Model().maxBoxesVisible);
    EXPECT_EQ(form.PlotMenu->actions().size(), 23);
    EXPECT_FALSE(form.PlotMenu->actions()[16]->isEnabled());  // the separator
    EXPECT_EQ(form.ZoneMenu->actions().size(), 4);

    form.PlotItem_Click(5);  // precipitation, basin-wide: zone 1, zone list off
    EXPECT_EQ(g::PlotZone, 1);
    EXPECT_FALSE(form.Buttons[12]->isEnabled());
    form.PlotItem_Click(2);  // snow cover: all zones
    EXPECT_TRUE(form.Buttons[12]->isEnabled());
    EXPECT_EQ(form.bartext1->text(), QStringLiteral("10/1/2003"));
    EXPECT_TRUE(form.Model().plotShown);
    EXPECT_EQ(form.Model().surface.legend.rows[2].caption, QStringLiteral("Zone C"));

    // QuickHelp: choices do nothing, and what was typed meanwhile is undone.
    form.Graphtools_ButtonClick(plot::button::QuickHelp);
    EXPECT_EQ(Screen::MousePointer(), mp::ArrowQuestion);
    EXPECT_FALSE(form.lblHelp->isHidden());
    form.bartext1->setText(QStringLiteral("12/31/2003"));
    form.bartext_Edited();
    form.PlotItem_Click(4);
    EXPECT_EQ(g::PlotType, 2);
    form.Graphtools_ButtonClick(plot::button::GridLn);  // only its text
    EXPECT_EQ(g::GridMode, 0);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form.Panels[1], &release);
    EXPECT_EQ(form.lblHelp->Text(), QStringLiteral("The x value (date or depth) under the mouse pointer."));
    form.cmdPlot_Click();  // Done does not close while QuickHelp is on
    EXPECT_TRUE(form.Loaded());
    form.Graphtools_ButtonClick(plot::button::QuickHelp);
    EXPECT_EQ(Screen::MousePointer(), mp::Default);
    EXPECT_EQ(form.bartext1->text(), QStringLiteral("10/1/2003"));
    EXPECT_TRUE(form.lblHelp->isHidden());

    form.cmdPlot_Click();
    EXPECT_FALSE(form.Loaded());
    EXPECT_EQ(g::PlotType, 2);  // the plot state outlives the window
    EXPECT_TRUE(ui.prompts().empty());
}

// Enter in the Max X or Max Y box of the shown window applies what was typed, as Redraw
// does; the window stays open (Done is not the window's default button).
TEST_F(PlotWindowGuiTest, EnterInALimitsBoxAppliesTheLimitsAndKeepsTheWindowOpen)
{
    struct Case {
        const char* box;
        Qt::Key key;
        const char* typed;
        size_t limit;  // the PlotLimits element it sets
        double value;
    };
    const Case cases[] = {
        {"bartext1", Qt::Key_Return, "8/31/2003", 1, DateSerial(2003, 8, 31).serial},
        {"bartext1", Qt::Key_Enter, "9/15/2003", 1, DateSerial(2003, 9, 15).serial},
        {"bartext2", Qt::Key_Return, "28", 3, 28},
        {"bartext2", Qt::Key_Enter, "31.5", 3, 31.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        frmNVKPlot form(main);
        form.Load();
        form.Show(false);
        form.PlotItem_Click(1);  // the runoff plot
        ASSERT_TRUE(form.Model().maxBoxesVisible);
        QLineEdit* box = form.Window()->findChild<QLineEdit*>(QString::fromLatin1(c.box));
        ASSERT_TRUE(box);
        box->setFocus();
        box->selectAll();
        auto key = [&](int k, const QString& text) {
            QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
            QApplication::sendEvent(box, &press);
            QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
            QApplication::sendEvent(box, &release);
        };
        for (QChar ch : QString::fromLatin1(c.typed))
            key(ch.unicode(), QString(ch));
        EXPECT_TRUE(form.Model().redrawVisible);  // typing offers Redraw
        key(c.key, QStringLiteral("\r"));
        EXPECT_TRUE(form.Loaded());
        EXPECT_TRUE(form.Window()->isVisible());
        EXPECT_TRUE(g::UserLimitsSet);
        EXPECT_FLOAT_EQ(g::PlotLimits[c.limit], float(c.value));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.typed));
        form.Unload();
    }
    EXPECT_TRUE(ui.prompts().empty());
}

// The legend dragged over the picture's edge lands inside it, and stays where it landed for
// that plot type when another plot comes and goes.
TEST_F(PlotWindowGuiTest, DraggedLegendStaysInsideThePictureForItsPlot)
{
    frmNVKPlot form(main);
    form.Load();
    form.Show(false);
    form.PlotItem_Click(1);
    form.Sync();
    QWidget* legend = form.Window()->findChild<QWidget*>(QStringLiteral("Frame2"));
    QWidget* plotframe = form.Window()->findChild<QWidget*>(QStringLiteral("Plotframe"));
    ASSERT_TRUE(legend && plotframe);
    ASSERT_TRUE(legend->isVisibleTo(form.Window()));
    auto mouse = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, legend->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(legend, &e);
    };
    const QPoint start = legend->pos();
    mouse(QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton);
    mouse(QEvent::MouseMove, QPointF(3000, 3000), Qt::LeftButton);  // far over the lower right
    mouse(QEvent::MouseButtonRelease, QPointF(3000, 3000), Qt::NoButton);
    const QRect picture = plotframe->rect();
    const QRect dropped = legend->geometry();
    EXPECT_NE(dropped.topLeft(), start);
    EXPECT_TRUE(picture.contains(dropped)) << dropped.x() << "," << dropped.y();
    EXPECT_EQ(dropped.right(), picture.right());
    EXPECT_EQ(dropped.bottom(), picture.bottom());
    form.PlotItem_Click(2);
    EXPECT_NE(legend->geometry().topLeft(), dropped.topLeft());
    form.PlotItem_Click(1);
    EXPECT_EQ(legend->geometry().topLeft(), dropped.topLeft());
    form.Unload();
    EXPECT_TRUE(ui.prompts().empty());
}

TEST_F(PlotWindowGuiTest, LineDialogFromTheToolbarRedrawsAfterDoneOnly)
{
    frmNVKPlot form(main);
    form.Load();
    form.PlotItem_Click(2);
    int shown = 0;
    SetModalShower([&](Form& dialog) {
        ++shown;
        auto& d = static_cast<frmLineAtt&>(dialog);
        d.Load();
        EXPECT_EQ(d.Caption(), QStringLiteral("Line Attributes"));
        EXPECT_FALSE(d.Combo2->isVisibleTo(d.Window()));
        d.Label4->setValue(2);
        EXPECT_FALSE(d.Combo1->isEnabled());
        d.Command1_Click(shown == 1 ? 0 : 1);  // Done, then Cancel
        EXPECT_FALSE(d.Loaded());
    });
    form.Graphtools_ButtonClick(plot::button::LineAtt);
    EXPECT_EQ(g::LineAttributes[0][2], 2);
    EXPECT_EQ(form.Model().surface.legend.rows[0].borderWidth, 2);  // redrawn
    form.Graphtools_ButtonClick(plot::button::LineAtt);
    EXPECT_EQ(g::SelectedLine, -1);
    EXPECT_EQ(g::LineAttributes[0][2], 2);
    EXPECT_EQ(shown, 2);
    form.Unload();
}

// Before a plot is chosen, in the window's first opening or after an earlier opening showed a
// plot: Lines then Done, Grid and Points, each pressed on the toolbar, keep what they set and
// draw nothing, say nothing and bring back no earlier plot.
TEST_F(PlotWindowGuiTest, WithNoPlotChosenLinesGridAndPointsDrawNothingAndSayNothing)
{
    struct Case {
        const char* name;
        int button;
        int earlierPlot;  // chosen in an earlier opening; 0 none
    };
    const Case cases[] = {
        {"Lines, first opening", plot::button::LineAtt, 0},
        {"Lines, after an earlier plot", plot::button::LineAtt, 2},
        {"Grid, first opening", plot::button::GridLn, 0},
        {"Grid, after an earlier plot", plot::button::GridLn, 2},
        {"Points, first opening", plot::button::Showdata, 0},
        {"Points, after an earlier plot", plot::button::Showdata, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeRun();
        if (c.earlierPlot) {
            frmNVKPlot earlier(main);
            earlier.Load();
            earlier.Show(false);
            earlier.PlotItem_Click(c.earlierPlot);
            ASSERT_TRUE(earlier.Model().surface.legend.visible);
            earlier.cmdPlot_Click();
            ASSERT_FALSE(earlier.Loaded());
        }
        frmNVKPlot form(main);
        form.Load();
        form.Show(false);
        form.Sync();
        const QImage blank = form.Model().surface.picture.Image();
        const int16_t grid = g::GridMode;
        const bool points = g::ShowDataPoints;
        ui.acceptAll();  // a box, were one shown, is answered and counted
        int dialogs = 0;
        SetModalShower([&](Form& dialog) {
            ++dialogs;
            auto& d = static_cast<frmLineAtt&>(dialog);
            d.Load();
            d.Label4->setValue(3);
            d.Command1[0]->click();  // Done
        });
        form.Buttons[size_t(c.button)]->click();
        QApplication::processEvents();
        if (c.button == plot::button::LineAtt) {
            EXPECT_EQ(dialogs, 1);
            EXPECT_EQ(g::SelectedLine, 0) << "Done, not Cancel";
            EXPECT_EQ(g::LineAttributes[0][2], 3) << "the width chosen is kept";
        }
        if (c.button == plot::button::GridLn) {
            EXPECT_EQ(g::GridMode, (grid + 1) % 4);
        }
        if (c.button == plot::button::Showdata) {
            EXPECT_NE(g::ShowDataPoints, points);
        }
        for (const Prompt& p : ui.prompts())
            ADD_FAILURE() << "said: " << p.title.toStdString() << ": " << p.prompt.toStdString();
        EXPECT_TRUE(form.Model().surface.picture.Image() == blank) << "nothing drawn";
        EXPECT_FALSE(form.Model().surface.legend.visible);
        EXPECT_FALSE(form.Model().maxBoxesVisible);
        EXPECT_FALSE(form.Model().plotShown);
        form.cmdPlot_Click();
        EXPECT_FALSE(form.Loaded());
        SetModalShower(nullptr);
        ui.clear();
    }
}

TEST_F(PlotWindowGuiTest, PrintsToPdf)
{
    QtPrinterList printers;
    PrinterList* previous = setPrinters(&printers);
    ASSERT_TRUE(printers.SetCurrent(QtPrinter::PdfPrinterName));
    const QString pdf = dir.path() + QStringLiteral("/plot.pdf");
    printers.pdf().SetOutputFileName(pdf);
    g::PageMargins = {0.5f, 0.5f, 0.5f, 0.5f, 1, 0};
    plot::PlotWindowModel model(main, 500, 350);  // fits the page: no question
    model.Form_Load();
    model.ChoosePlot(1);
    PrintDialogResult ok;
    ok.ok = true;
    ok.printer = QtPrinter::PdfPrinterName;
    ui.print(ok);
    model.Print();
    setPrinters(previous);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("/Image"));
    EXPECT_EQ(ui.prompts().size(), 1u);  // the print dialog only
}

}  // namespace
}  // namespace dv::test
