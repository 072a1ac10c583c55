// The main window's basin panel, simulation list and QuickHelp mode, driven through the
// window's own controls (offscreen).
#include "ElidedCells.h"
#include "MainWindowFixture.h"
#include "common/FileDialog.h"
#include "common/Globals.h"
#include "common/gui/ModalWindows.h"
#include "db/BasinDb.h"
#include "main/MainPanel.h"
#include "main/gui/frmNVK.h"
#include "platform/db/Database.h"
#include "platform/forms/RichTextBox.h"
#include "platform/grid/Spread.h"
#include "platform/system/Screen.h"
#include "platform/system/Settings.h"
#include "platform/ui/ScriptedUi.h"
#include "support/ErrorOf.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace dv {
namespace {

class MainPanelWindowTest : public test::MainWindowFixture<> {
protected:
    MainPanelWindowTest()
    {
        // A modal window (the populate window after the zones are confirmed) is counted and
        // closed at once.
        modalShower = [this](Form& f) {
            ++modalShown;
            if (f.Loaded())
                f.Unload();
        };
    }
    void click(QWidget* w)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }
    QString pane() const { return form->lblHelp->Text(); }
    QAction* helpButton() const { return form->btnHelp->actions().first(); }

    int modalShown = 0;
};

TEST_F(MainPanelWindowTest, QuickHelpOnAndOff)
{
    const double normal = form->Height();
    helpButton()->trigger();
    EXPECT_EQ(Screen::MousePointer(), mp::ArrowQuestion);
    EXPECT_TRUE(helpButton()->isChecked());
    EXPECT_EQ(helpButton()->toolTip(), "Hide 'QuickHelp'");
    EXPECT_TRUE(form->lblHelp->isVisibleTo(form->Window()));
    EXPECT_EQ(pane(), form->QuickHelpText[0]);
    EXPECT_GT(form->Height(), normal + 900);  // the pane and the status bar
    for (QLineEdit* box : form->Text)
        EXPECT_FALSE(box->isEnabled());

    // Texts of a sample of controls; the Add button only shows its text.
    click(form->Label1[0]);
    EXPECT_EQ(pane(), form->QuickHelpText[3]);
    click(form->lblBasinArea);
    EXPECT_EQ(pane(), form->QuickHelpText[46]);
    click(form->Frame1[1]);
    EXPECT_EQ(pane(), form->QuickHelpText[2]);
    click(form->StatusPanel[1]);
    EXPECT_EQ(pane(), form->QuickHelpText[43]);
    form->Command1[0]->click();
    EXPECT_EQ(pane(), form->QuickHelpText[39]);
    EXPECT_TRUE(ui.prompts().empty());
    EXPECT_TRUE(form->QuickHelpText[39].startsWith("Add Simulation"));
    EXPECT_TRUE(form->QuickHelpText[21].startsWith("Current Simulation Name"));
    // Closing is refused while the mode is on.
    EXPECT_FALSE(form->Unload());

    // The user made the window taller in between: off gives the height of the load.
    form->SetHeight(form->Height() + 600);
    helpButton()->trigger();
    EXPECT_EQ(Screen::MousePointer(), mp::Default);
    EXPECT_FALSE(helpButton()->isChecked());
    EXPECT_EQ(helpButton()->toolTip(), "View 'QuickHelp'");
    EXPECT_FALSE(form->lblHelp->isVisibleTo(form->Window()));
    EXPECT_EQ(form->InsideHeight(), form->NormalHeight);
    for (QLineEdit* box : form->Text)
        EXPECT_TRUE(box->isEnabled());

    // A reset of the pointer ends the mode without hiding the pane; the switch then turns it
    // on again.
    helpButton()->trigger();
    Screen::SetMousePointer(mp::Default);
    helpButton()->trigger();
    EXPECT_EQ(Screen::MousePointer(), mp::ArrowQuestion);
}

TEST_F(MainPanelWindowTest, DefiningABasinThroughTheWindow)
{
    // A name typed, then the units chosen and confirmed.
    form->Text[0]->setText("Rhine");
    EXPECT_EQ(form->State().Text[0], "Rhine");
    EXPECT_TRUE(g::SavePending);
    emit form->Combo1->activated(1);
    EXPECT_EQ(form->Label1[5]->text(), "Reference Elevation (ft):");
    EXPECT_EQ(form->Label1[7]->text(), QString::fromUtf8("Basin Area (mi\u00B2):"));
    ui.answer(mb::Yes);
    form->Panel().Combo1_LostFocus();
    EXPECT_FALSE(form->Combo1->isVisibleTo(form->Window()));
    EXPECT_TRUE(form->lblUnits->isVisibleTo(form->Window()));
    EXPECT_EQ(form->lblUnits->text(), "English");
    EXPECT_TRUE(form->Text[1]->isVisibleTo(form->Window()));

    // Three zones: confirmed, the rows appear and the box gives way to the label.
    form->Text[1]->setText("3");
    ui.answer(mb::Yes);
    form->Panel().Text_LostFocus(1);
    EXPECT_EQ(modalShown, 1);  // the populate window
    EXPECT_FALSE(form->Text[1]->isVisibleTo(form->Window()));
    EXPECT_EQ(form->lblZones->text(), "3");
    for (int r = 1; r <= 51; ++r)
        EXPECT_EQ(form->vaSpread1->isRowHidden(r - 1), r > 3) << r;
    EXPECT_EQ(form->vaSpread1->CellText(2, 1), "2");
    EXPECT_EQ(form->vaSpread1->CellText(0, 2), QString::fromUtf8("Zone Area (mi\u00B2)"));

    // Areas entered in the grid: the basin area follows when the cell is left.
    form->vaSpread1->SetActiveCell(2, 1);
    form->vaSpread1->model()->setData(form->vaSpread1->model()->index(0, 1), "12.5");
    // The grid shows the window's model, which keeps the area in the column's format.
    EXPECT_EQ(form->State().ZoneGrid.text(1, 2), "12.50");
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(form->vaSpread1, &right);
    EXPECT_EQ(form->vaSpread1->ActiveCol(), 3);
    EXPECT_EQ(form->lblBasinArea->text(), "12.50");
    EXPECT_TRUE(form->mnuRun->menuAction()->isEnabled());
}

TEST_F(MainPanelWindowTest, SimulationRowsSelectAndDelete)
{
    GridModel& sims = form->State().SimGrid;
    for (const char* name : {"A&B", "C"}) {
        const int r = ++sims.MaxRows;
        sims.setText(r, simcol::Name, name);
        sims.setText(r, simcol::StartDate, "04/01/1985");
        sims.setText(r, simcol::EndDate, "09/30/1985");
    }
    form->Panel().Repaint_Sim_Grid();
    EXPECT_TRUE(form->Command1[1]->isEnabled());
    EXPECT_EQ(form->DBGrid1->verticalHeader()->count(), 2);  // the view shows the new rows

    // The selector the simulation window uses is the row click.
    Select_Simulation_Row(1);
    EXPECT_EQ(form->lblSimName->text(), "A&B");
    EXPECT_EQ(form->lblSimVisible->text(), "A&B");  // shown as typed
    EXPECT_EQ(pane(), form->QuickHelpText[22]);

    form->DBGrid1->SetActiveCell(1, 2);
    ui.answer(mb::Yes);
    form->Command1[1]->click();
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, "Are you sure you want to delete 'C'?");
    EXPECT_EQ(form->DBGrid1->MaxRows(), 1);
    EXPECT_EQ(form->DBGrid1->verticalHeader()->count(), 1);
    EXPECT_EQ(form->lblSimVisible->text(), "--");
    EXPECT_FALSE(form->mnuRunSim->isEnabled());
}

}  // namespace
}  // namespace dv

namespace dv {
namespace {

TEST_F(MainPanelWindowTest, QuickHelpLocksEveryCellAndGivesBackEachOwnLock)
{
    g::NumZones = 2;
    form->State().Text[1] = "2";
    GridModel& sims = form->State().SimGrid;
    sims.MaxRows = 1;
    sims.setText(1, simcol::Name, "A");
    form->ShowState();
    form->Text[1]->setText("2");
    helpButton()->trigger();
    for (int c = 1; c <= 17; ++c)
        EXPECT_TRUE(sims.locked(1, c)) << c;
    EXPECT_TRUE(form->State().ZoneGrid.locked(2, 3));
    helpButton()->trigger();
    EXPECT_TRUE(sims.locked(1, simcol::Name));
    EXPECT_FALSE(sims.locked(1, simcol::RunNumber));
    EXPECT_TRUE(form->State().ZoneGrid.locked(2, 1));
    EXPECT_FALSE(form->State().ZoneGrid.locked(2, 3));
}

}  // namespace
}  // namespace dv

namespace dv {
namespace {

TEST_F(MainPanelWindowTest, PastedTextIsFilteredLikeTypedText)
{
    form->Text[2]->clear();
    QGuiApplication::clipboard()->setText("12ab");
    form->Text[2]->paste();
    EXPECT_EQ(form->Text[2]->text(), "");
    QGuiApplication::clipboard()->setText("1250");
    form->Text[2]->paste();
    EXPECT_EQ(form->State().Text[2], "1250");
    // A sign inside the latitude gets through to the change check and its message.
    form->Text[3]->clear();
    QGuiApplication::clipboard()->setText("4-5");
    ui.answer(mb::OK);
    form->Text[3]->paste();
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].title, "Invalid character");
    EXPECT_EQ(form->Text[3]->text(), "45");
}

}  // namespace
}  // namespace dv

namespace dv {
namespace {

// The window is a dialog: Return that no control takes must not press a button (a Return
// that closed a file dialog or ended a grid edit would add a simulation).
TEST_F(MainPanelWindowTest, ReturnPressesNoButton)
{
    GridModel& sims = form->State().SimGrid;
    sims.MaxRows = 1;
    sims.setText(1, simcol::Name, "A");
    form->State().ZoneGrid.setRowHidden(1, false);
    form->ShowState();
    form->Window()->show();
    form->Command1[0]->setFocus();  // as at the window's first show: Add takes the focus
    for (QPushButton* b : form->Command1)
        EXPECT_FALSE(b->autoDefault() || b->isDefault()) << b->objectName().toStdString();
    for (QWidget* w : std::initializer_list<QWidget*>{form->vaSpread1, form->DBGrid1, form->Text[0], form->Text[4],
                                                      form->lblHelp}) {
        if (auto* grid = qobject_cast<Spread*>(w))
            grid->SetActiveCell(2, 1);
        w->setFocus();
        for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QStringLiteral("\r"));
            QApplication::sendEvent(w, &press);
        }
        EXPECT_TRUE(ui.prompts().empty()) << w->objectName().toStdString();
        ui.clear();
    }
}

// A long description reads from its start; the box being typed in keeps its cursor.
TEST_F(MainPanelWindowTest, DescriptionShowsItsTextFromTheStart)
{
    const QString longText = "A basin description that begins here and runs on well past the width "
                             "of its box, about the gauges, the zones and the seasons of record";
    form->State().Text[4] = longText;
    form->ShowState();
    EXPECT_EQ(form->Text[4]->text(), longText);
    EXPECT_EQ(form->Text[4]->cursorPosition(), 0);
}

// The simulation's name (it names its parameter table) takes no typing, paste or cut.
TEST_F(MainPanelWindowTest, SimulationNameCellRefusesEdits)
{
    GridModel& sims = form->State().SimGrid;
    sims.MaxRows = 1;
    sims.setText(1, simcol::Name, "A");
    form->ShowState();
    Spread* grid = form->DBGrid1;
    const QModelIndex name = grid->model()->index(0, 0);
    EXPECT_FALSE(grid->model()->flags(name) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid->model()->setData(name, "B"));
    grid->SetActiveCell(1, 1);
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "B");
    QApplication::sendEvent(grid, &typed);
    EXPECT_EQ(form->StatusMessage(), "A simulation's name cannot be changed here");
    QGuiApplication::clipboard()->setText("B");
    grid->setFocus();
    form->mnuEditItem[2]->trigger();  // paste
    form->mnuEditItem[0]->trigger();  // cut
    EXPECT_EQ(sims.text(1, simcol::Name), "A");
    // After a QuickHelp round the name cell is still locked.
    helpButton()->trigger();
    helpButton()->trigger();
    EXPECT_FALSE(grid->model()->flags(name) & Qt::ItemIsEditable);
}

}  // namespace
}  // namespace dv

namespace dv {
namespace {

// The number columns of both grids take only numbers in their ranges; a number taken shows
// the column's format as soon as the cell is left, and the cell keeps that number (the
// engine and the reports read what the cell shows).
TEST_F(MainPanelWindowTest, NumberCellsRefuseWhatIsNoNumberInRangeAndShowTheirFormat)
{
    GridModel& zones = form->State().ZoneGrid;
    zones.setRowHidden(1, false);
    GridModel& sims = form->State().SimGrid;
    sims.MaxRows = 1;
    sims.setText(1, simcol::Name, "A");
    form->ShowState();
    struct Case {
        Spread* grid;
        int col;
        const char* typed;
        const char* shown;  // nullptr: refused, the cell keeps "7"
        QString why;        // a refusal's text in the status bar
    };
    Spread* z = form->vaSpread1;
    Spread* s = form->DBGrid1;
    const Case cases[] = {
        {z, 2, "12.5", "12.50", {}},
        {z, 2, "12.3456", "12.35", {}},
        {z, 2, "abc", nullptr, "Not a number: abc (values run from 0.00 to 9999999.99)"},
        {z, 2, "-1", nullptr, "Out of range: -1 (values run from 0.00 to 9999999.99)"},
        {z, 2, "9999999.99", "9999999.99", {}},
        {z, 2, "10000000", nullptr, "Out of range: 10000000 (values run from 0.00 to 9999999.99)"},
        {z, 3, "1500", "1500.00", {}},
        {z, 3, "99999.99", "99999.99", {}},
        {z, 3, "100000", nullptr, "Out of range: 100000 (values run from 0.00 to 99999.99)"},
        {z, 3, "12x", nullptr, "Not a number: 12x (values run from 0.00 to 99999.99)"},
        {z, 4, "NE slope", "NE slope", {}},
        {s, 13, "20", "20.00", {}},
        {s, 13, "50", "50.00", {}},
        {s, 13, "8.125", "8.13", {}},
        {s, 13, "lots", nullptr, "Not a number: lots (values run from 0.00 to 999999.99)"},
        {s, 14, "99.99", "99.99", {}},
        {s, 14, "0.5", "0.50", {}},
        {s, 14, "100", nullptr, "Out of range: 100 (values run from 0.00 to 99.99)"},
        {s, 15, "1.05", "1.0500", {}},
        {s, 15, "2", nullptr, "Out of range: 2 (values run from 0.0000 to 1.9900)"},
        {s, 16, "0.02", "0.020", {}},
        {s, 16, "1", nullptr, "Out of range: 1 (values run from 0.000 to 0.999)"},
        {s, 17, "any comment", "any comment", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in column " + std::to_string(c.col));
        GridModel& cells = c.grid == form->vaSpread1 ? zones : sims;
        cells.setText(1, c.col, "7");
        form->ShowState();
        QAbstractItemModel* model = c.grid->model();
        const QModelIndex cell = model->index(0, c.col - 1);
        c.grid->setCurrentIndex(cell);
        const bool taken = model->setData(cell, c.typed);
        c.grid->setCurrentIndex(model->index(0, c.col == 1 ? 1 : 0));  // the cell is left
        EXPECT_EQ(taken, c.shown != nullptr);
        const QString shown = c.shown ? QString(c.shown) : QString("7");
        EXPECT_EQ(model->data(cell).toString(), shown) << "what the grid shows";
        EXPECT_EQ(cells.rawText(1, c.col), shown) << "what the cell keeps";
        EXPECT_EQ(form->StatusMessage(), c.why) << "why, in the status bar";
        form->ShowStatusMessage(QString());
    }
    ui.clear();
}

}  // namespace
}  // namespace dv

namespace dv {
namespace {

// The basin area is the sum of the zone areas as the grid shows them, after every change of
// an area cell: at once, not only when the cell is left or the basin saved.
TEST_F(MainPanelWindowTest, BasinAreaFollowsEveryZoneAreaEdit)
{
    GridModel& zones = form->State().ZoneGrid;
    const char* areas[3] = {"7.34", "30.00", "36.06"};
    for (int r = 1; r <= 3; ++r) {
        zones.setRowHidden(r, false);
        zones.setText(r, 1, QString::number(r));
        zones.setText(r, 2, areas[r - 1]);
        zones.setText(r, 3, "1500.00");
    }
    form->Panel().ShowBasinArea();
    form->ShowState();
    ASSERT_EQ(form->lblBasinArea->text(), "73.40");

    struct Case {
        int row, col;
        const char* typed;
        const char* area;  // the label afterwards
    };
    const Case cases[] = {
        {1, 2, "12.3456", "78.41"},  // the shown 12.35 counts, not the typed digits
        {2, 2, "0", "48.41"},
        {3, 3, "2000", "48.41"},     // another column: the area stays
        {3, 2, "abc", "48.41"},      // refused: the area stays
        {3, 2, "100", "112.35"},
    };
    QAbstractItemModel* model = form->vaSpread1->model();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in row " + std::to_string(c.row));
        const QModelIndex cell = model->index(c.row - 1, c.col - 1);
        form->vaSpread1->setCurrentIndex(cell);
        model->setData(cell, QString(c.typed), Qt::EditRole);  // typed; the cell is not left
        EXPECT_EQ(form->lblBasinArea->text(), c.area);
        EXPECT_EQ(form->State().lblBasinArea, c.area);
    }
    EXPECT_TRUE(g::SavePending);
    EXPECT_TRUE(form->mnuRun->menuAction()->isEnabled());
}

// A block pasted with Edit > Paste takes the cells it can; the status bar says how many were
// refused and names the first (its value and why), so that no refusal goes unmentioned. A block
// that reaches past the last zone (nothing goes into the rows kept for zones the basin does not
// have), or past the last simulation and its last column, is told by how many rows and columns
// it left out.
TEST_F(MainPanelWindowTest, APasteWithRefusedCellsCountsThemAndNamesTheFirst)
{
    test::SelectSyntheticSimulation(*form, DateSerial(2001, 4, 1), 120);
    const GridModel& zones = form->State().ZoneGrid;
    const GridModel& sims = form->State().SimGrid;
    struct Case {
        const char* what;
        Spread* grid;
        int row, col;       // where the block goes, the cell clicked
        const char* block;  // on the clipboard
        std::vector<std::tuple<const GridModel*, int, int, const char*>> after;  // cells afterwards
        const char* status;
    };
    const Case cases[] = {
        {"area and elevation of two zones", form->vaSpread1, 1, 2, "1.50\tabc\r\n-2\t2100\r\n",
         {{&zones, 1, 2, "1.50"}, {&zones, 1, 3, "1700"}, {&zones, 2, 2, "120"}, {&zones, 2, 3, "2100.00"}},
         "Refused 2 pasted cells; the first, \"abc\": Not a number: abc (values run from 0.00 to 99999.99)"},
        {"a zone's number", form->vaSpread1, 2, 1, "7\t130\r\n",
         {{&zones, 2, 1, "2"}, {&zones, 2, 2, "130.00"}},
         "Refused 1 pasted cell, \"7\": A zone's number cannot be changed"},
        {"runoff, threshold and x of the simulation", form->DBGrid1, 1, simcol::InitialRunoff, "lots\t50\t2",
         {{&sims, 1, simcol::InitialRunoff, "20"}, {&sims, 1, simcol::PrecipThreshold, "50.00"}, {&sims, 1, simcol::X, ""}},
         "Refused 2 pasted cells; the first, \"lots\": Not a number: lots (values run from 0.00 to 999999.99)"},
        {"a name and a date", form->DBGrid1, 1, simcol::Name, "B\t9\t1840.00",
         {{&sims, 1, simcol::Name, "Synth"}, {&sims, 1, simcol::RunNumber, "9"}, {&sims, 1, simcol::StartDate, "4/1/2001"}},
         "Refused 2 pasted cells; the first, \"B\": A simulation's name cannot be changed here"},
        {"areas and elevations of three zones into zone 2 of 2", form->vaSpread1, 2, 2,
         "1.5\t1600\r\n2.5\t1700\r\n3.5\t1800\r\n",
         {{&zones, 2, 2, "1.50"}, {&zones, 2, 3, "1600.00"}, {&zones, 3, 2, ""}, {&zones, 3, 3, ""}},
         "Left out 2 of the 3 pasted rows, past the end of the grid"},
        {"two rows of two columns into the comments of the one simulation", form->DBGrid1, 1, simcol::Comments,
         "wet year\t9\r\nmore\r\n", {{&sims, 1, simcol::Comments, "wet year"}},
         "Left out 1 of the 2 pasted rows and 1 of the 2 pasted columns, past the end of the grid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form->ShowStatusMessage(QString());
        QGuiApplication::clipboard()->setText(c.block);
        const QModelIndex index = c.grid->model()->index(c.row - 1, c.col - 1);
        c.grid->scrollTo(index);  // the user scrolls to the cell
        QTest::mouseClick(c.grid->viewport(), Qt::LeftButton, Qt::NoModifier, c.grid->visualRect(index).center());
        form->mnuEditItem[2]->trigger();
        for (const auto& [grid, row, col, text] : c.after)
            EXPECT_EQ(grid->text(row, col).toStdString(), text) << "row " << row << ", column " << col;
        EXPECT_EQ(form->StatusMessage().toStdString(), c.status);
    }
    EXPECT_EQ(form->lblBasinArea->text().toStdString(), "3.00") << "the areas of the two zones, 1.50 each";
}

// A long value refused in a paste is shortened in the status bar (to 30 characters with its
// "…"), so that the reason shows after it.
TEST_F(MainPanelWindowTest, ALongRefusedPasteShowsItsReason)
{
    test::SelectSyntheticSimulation(*form, DateSerial(2001, 4, 1), 120);
    const QString lorem = QString("Lorem ipsum dolor sit amet, consectetur adipiscing elit ").repeated(4).left(200);
    ASSERT_EQ(lorem.size(), 200);
    QGuiApplication::clipboard()->setText(lorem);
    Spread* grid = form->vaSpread1;
    const QModelIndex index = grid->model()->index(0, 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(index).center());
    form->mnuEditItem[2]->trigger();
    EXPECT_EQ(form->State().ZoneGrid.text(1, 3), "1700");
    const QString shown = "Lorem ipsum dolor sit amet, c" + QString(QChar(0x2026));
    const QString message = form->StatusMessage();
    EXPECT_EQ(message, "Refused 1 pasted cell, \"" + shown + "\": Not a number: " + shown +
                           " (values run from 0.00 to 99999.99)");
}

}  // namespace
}  // namespace dv

namespace dv {
namespace {

// The zone grid and the simulation list show every value whole in its column's format, and
// every word of their headers, however wide the numbers; a column is never narrower than
// designed.
TEST_F(MainPanelWindowTest, NoValueOrHeaderIsShownCut)
{
    const int designedArea = form->vaSpread1->columnWidth(1);
    EXPECT_EQ(test::ElidedTexts(*form->vaSpread1), std::vector<std::string>{}) << "as designed";
    EXPECT_EQ(test::ElidedTexts(*form->DBGrid1), std::vector<std::string>{}) << "as designed";

    GridModel& zones = form->State().ZoneGrid;
    for (int r = 1; r <= 3; ++r) {
        zones.setRowHidden(r, false);
        zones.setText(r, 1, QString::number(r));
    }
    zones.setText(1, 2, "9999999.99");
    zones.setText(2, 2, "7.34");
    zones.setText(1, 3, "99999.99");
    zones.setText(2, 4, "33.3333333333");
    zones.setText(3, 5, "12345.678");
    GridModel& sims = form->State().SimGrid;
    sims.MaxRows = 2;
    const char* names[2] = {"Spring runoff with a long name 2024", "B"};
    for (int r = 1; r <= 2; ++r) {
        sims.setText(r, simcol::Name, names[r - 1]);
        sims.setText(r, simcol::RunNumber, "12345");
        sims.setText(r, simcol::StartDate, "10/01/2023");
        sims.setText(r, simcol::EndDate, "09/30/2024");
        sims.setValue(r, simcol::TempType, "1");
        for (int c = simcol::TempDist; c <= simcol::RecessionDist; ++c)
            sims.setValue(r, c, "1");
    }
    sims.setText(1, simcol::InitialRunoff, "999999.99");
    sims.setText(2, simcol::PrecipThreshold, "99.99");
    form->ShowState();
    ASSERT_EQ(form->vaSpread1->model()->data(form->vaSpread1->model()->index(0, 1)).toString(), "9999999.99");
    EXPECT_EQ(test::ElidedTexts(*form->vaSpread1), std::vector<std::string>{});
    EXPECT_EQ(test::ElidedTexts(*form->DBGrid1), std::vector<std::string>{});
    EXPECT_GE(form->vaSpread1->columnWidth(1), designedArea);

    // A value typed wider than the column widens it at once.
    QAbstractItemModel* model = form->vaSpread1->model();
    form->vaSpread1->setCurrentIndex(model->index(1, 2));
    ASSERT_TRUE(model->setData(model->index(1, 2), QString("88888.88"), Qt::EditRole));
    EXPECT_EQ(test::ElidedTexts(*form->vaSpread1), std::vector<std::string>{});
}

}  // namespace
}  // namespace dv
