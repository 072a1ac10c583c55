// The two climate windows as a user drives them: the scenario window creating a scenario and
// editing its grid, the run window taking a simulation through its six steps.
#include "climate/gui/frmCC.h"
#include "gui/SyntheticMain.h"
#include "climate/gui/frmCtrlClim.h"
#include "gui/ElidedCells.h"
#include "common/Globals.h"
#include "main/gui/frmNVK.h"
#include "platform/forms/RichTextBox.h"
#include "platform/grid/Spread.h"
#include "platform/printer/RecordingPrinter.h"
#include "platform/system/Screen.h"
#include "platform/system/Settings.h"
#include "platform/ui/ScriptedUi.h"
#include "support/SyntheticBasin.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QToolButton>
#include <QDir>
#include <QMenu>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QItemSelection>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace dv {
namespace {

class ClimateWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::OpenSyntheticMain(main, dir.path(), 3, first, 60, "Bow 'A'"));
        main->State().SimGrid.setText(1, simcol::StartDate, "10/01/2003");
        main->State().SimGrid.setText(1, simcol::EndDate, "11/29/2003");
        g::SimPeriodStart = first;
        g::SimPeriodEnd = Date(first.serial + 59);
    }
    void TearDown() override
    {
        Screen::SetMousePointer(mp::Default);
        main.reset();
        Screen::Reset();
    }
    // What a person would see, written when DRAVIK_SHOTS names a folder.
    static void Shot(Form& f, const char* name)
    {
        const QString folder = qEnvironmentVariable("DRAVIK_SHOTS");
        if (!folder.isEmpty())
            f.Window()->grab().save(folder + "/" + name + ".png");
    }
    // The left button's events on a cell, as a person's click or double-click sends them.
    static void Mouse(Spread* grid, int row, int col, std::initializer_list<QEvent::Type> types)
    {
        const QPoint at = grid->visualRect(grid->model()->index(row - 1, col - 1)).center();
        for (const QEvent::Type t : types) {
            QMouseEvent e(t, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                          t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(grid->viewport(), &e);
        }
    }
    static void Type(Spread* grid, int row, int col, const QString& text)
    {
        grid->model()->setData(grid->model()->index(row - 1, col - 1), text, Qt::EditRole);
    }

    const Date first = DateSerial(2003, 10, 1);
    QTemporaryDir dir;
    ScriptedUi ui;
    RecordingPrinterList printers;
    std::unique_ptr<frmNVK> main;
};

TEST_F(ClimateWindowsTest, ScenarioWindowCreatesAScenarioAndWritesItsGrid)
{
    frmCC form;
    ui.type("Warm +2");  // the simulation has no scenario: the window asks for one at once
    form.Show(false);
    ASSERT_TRUE(form.Loaded());
    EXPECT_EQ(form.Caption(), "Climate Change Scenario Definition for Simulation: Bow 'A'");
    EXPECT_EQ(form.DBCombo1->currentText(), "Warm +2");
    EXPECT_EQ(form.MaskEdBox2->text(), "10/30/2003");  // 28.5 days on: the even day
    EXPECT_EQ(form.txtComments->text(), "Place your comments here!");
    EXPECT_EQ(form.GridCells().listItems(12, 6), (QStringList{"All", "A", "B", "C"}));

    Type(form.vaSpread1, 1, 1, "Average Temperature");
    Type(form.vaSpread1, 1, 2, "10/01/2003");
    Type(form.vaSpread1, 1, 3, "11/29/2003");
    Type(form.vaSpread1, 1, 4, "Add/subtract to each");
    Type(form.vaSpread1, 1, 5, "2");
    Type(form.vaSpread1, 1, 6, "All");
    Type(form.vaSpread1, 2, 1, "M/M Temperature");
    Type(form.vaSpread1, 2, 4, "Shift forward");  // set back, with a beep
    EXPECT_EQ(form.GridCells().text(2, 4), "Add/subtract to each");
    {
        db::Database db = db::Database::Open(g::WorkDB);
        const std::vector<climate::ScenarioRow> rows = climate::LoadScenarioRows(db, "Warm +2");
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0][0].toLong(), 1);
        EXPECT_EQ(rows[0][4].toSingle(), 2.0f);
        EXPECT_EQ(rows[0][5].toLong(), 0);
        EXPECT_EQ(rows[1][3].toLong(), 0);
    }
    Shot(form, "frmCC");
    // Print: the grid under the scenario's heading, with its name and comments.
    g::PageMargins = {1, 1, 1, 1, 1, 0};
    PrintDialogResult printed;
    printed.ok = true;
    printed.printer = "Recorder";
    ui.print(printed);
    form.Command2[0]->click();
    ASSERT_EQ(printers.recorder().Documents().size(), 1u);
    QStringList texts;
    for (const auto& page : printers.recorder().Documents()[0].pages)
        for (const auto& item : page)
            texts << item.text;
    EXPECT_TRUE(texts.join(" ").contains("Climate Change Scenario")) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.join(" ").contains("Warm +2"));
    EXPECT_TRUE(texts.join(" ").contains("Average Temperature"));

    // QuickHelp: a click shows the control's text, commands only explain, closing is refused.
    auto* toolbar = form.Window()->findChild<QToolButton*>();
    ASSERT_NE(toolbar, nullptr);
    toolbar->click();
    EXPECT_TRUE(form.lblHelp->isVisible());
    ASSERT_NE(form.lblHelp->parentWidget(), nullptr);
    auto* helpFrame = qobject_cast<QGroupBox*>(form.lblHelp->parentWidget());
    ASSERT_NE(helpFrame, nullptr);
    EXPECT_EQ(helpFrame->title(), "Help Window:");
    EXPECT_TRUE(helpFrame->isVisible());
    EXPECT_FALSE(form.DBCombo1->isEnabled());
    EXPECT_TRUE(form.GridCells().locked(1, 1));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(form.txtComments, &press);
    EXPECT_TRUE(form.lblHelp->Text().startsWith("Comments:")) << form.lblHelp->Text().toStdString();
    form.Command2[1]->click();  // New only explains
    EXPECT_TRUE(form.lblHelp->Text().startsWith("New:"));
    EXPECT_EQ(ui.prompts().size(), 2u);  // the name asked and the print dialog, nothing more
    EXPECT_EQ(ui.printDialogs().size(), 1u);
    form.Window()->close();
    EXPECT_TRUE(form.Loaded());
    EXPECT_EQ(form.lblHelp->Text(),
              "The Windows native control for closing the form is disabled while 'QuickHelp' is on.");
    toolbar->click();
    EXPECT_FALSE(helpFrame->isVisible());
    EXPECT_TRUE(form.DBCombo1->isEnabled());
    EXPECT_FALSE(form.GridCells().locked(1, 1));

    form.Command1[1]->click();  // Done
    EXPECT_FALSE(form.Loaded());
    EXPECT_TRUE(g::SavePending);
    EXPECT_TRUE(g::ChangedSinceRun);
    EXPECT_EQ(ui.prompts().size(), 2u);
}

TEST_F(ClimateWindowsTest, ReopenedScenarioShowsItsZonesAndKeepsThemOnTheNextEdit)
{
    {
        db::Database db = db::Database::Open(g::WorkDB);
        db.CreateTable("Zoned", schema::ScenarioTableFields());
        const char* rows[] = {"INSERT INTO Zoned VALUES (1, ?, ?, 0, 1, 0)", "INSERT INTO Zoned VALUES (1, ?, ?, 0, 2, 1)",
                              "INSERT INTO Zoned VALUES (2, ?, ?, 1, 3, 3)"};
        for (const char* sql : rows)
            db.Execute(sql, {Variant(first), Variant(Date(first.serial + 9))});
        db.Execute("INSERT INTO ClimateScenarioIndex VALUES ('Bow ''A''', 'Zoned', ?, ?, 'three zones')",
                   {Variant(Date(first.serial + 29)), Variant(first)});
    }
    frmCC form;
    form.Show(false);
    ASSERT_TRUE(form.Loaded());
    EXPECT_EQ(form.GridCells().text(1, 6), "All");
    EXPECT_EQ(form.GridCells().text(2, 6), "A");
    EXPECT_EQ(form.GridCells().text(3, 6), "C");
    Type(form.vaSpread1, 4, 1, "Precipitation");  // any edit rewrites the table from the grid
    db::Database db = db::Database::Open(g::WorkDB);
    const std::vector<climate::ScenarioRow> rows = climate::LoadScenarioRows(db, "Zoned");
    ASSERT_EQ(rows.size(), 4u);
    const int zones[] = {0, 1, 3};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rows[size_t(i)][5].toLong(), zones[i]) << "row " << i + 1;
    db.Close();
    form.Command1[0]->click();
}

TEST_F(ClimateWindowsTest, WinterEndBoxIsCheckedWheneverItLosesTheFocus)
{
    ui.type("Warm");
    frmCC form;
    form.Show(false);
    ASSERT_TRUE(form.Loaded());
    struct Case {
        QString typed, message;
    } cases[] = {
        {"11/0", "Invalid date value!"},  // incomplete: the mask does not accept it
        {"13/45/2003", "Invalid date value!"},
        {"11/30/2003", "Invalid winter end date!"},
        {"11/29/2003", ""},
    };
    for (const Case& c : cases) {
        ui.clear();
        ui.answer(mb::OK);
        form.MaskEdBox2->setText(c.typed);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(form.MaskEdBox2, &out);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(ui.prompts().empty()) << c.typed.toStdString();
            continue;
        }
        ASSERT_EQ(ui.prompts().size(), 1u) << c.typed.toStdString();
        EXPECT_EQ(ui.prompts()[0].prompt, c.message);
        EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical);
    }
    db::Database db = db::Database::Open(g::WorkDB);
    db::Recordset rs = db.OpenRecordset("SELECT WinterEndDate FROM ClimateScenarioIndex", db::RecordsetType::Snapshot);
    EXPECT_EQ(rs.Value(0).toDate().serial, first.serial + 59) << "only the valid date was stored";
    rs.Close();
    db.Close();
    ui.clear();
    form.Command1[0]->click();
}

// What the window leaves to do once its handler has ended (the focus back to a refused winter
// end date, the closing of an opening that made no scenario) is done to that window only: not
// once the window or its form is gone, and never to a window opened after it.
TEST_F(ClimateWindowsTest, WhatTheScenarioWindowLeavesForLaterGoesWithTheWindow)
{
    {
        // The simulation has no scenario: the name asked for is cancelled, so the opening ends;
        // the window is then closed and opened again before the program has had its turn.
        frmCC form;
        ui.type("");
        form.Show(false);
        ASSERT_TRUE(form.Unload());
        ui.type("Cool");
        form.Show(false);
        QCoreApplication::processEvents();
        EXPECT_TRUE(form.Loaded()) << "the window opened last stays open";
        EXPECT_EQ(form.DBCombo1->currentText(), "Cool");
        form.Command1[0]->click();
    }
    {
        auto form = std::make_unique<frmCC>();
        form->Show(false);
        ASSERT_TRUE(form->Loaded());
        ui.clear();
        ui.answer(mb::OK);
        form->MaskEdBox2->setText("13/45/2003");
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(form->MaskEdBox2, &out);
        ASSERT_EQ(ui.prompts().size(), 1u);
        // A date the box takes, and Cancel, before the focus went back to the box.
        form->MaskEdBox2->setText("11/29/2003");
        form->Command1[0]->click();
        ASSERT_FALSE(form->Loaded());
        form.reset();
        QCoreApplication::processEvents();
    }
}

// A winter end date stored as the box is left stays what the box shows when the window shows
// its state again (QuickHelp on and off), and leaving the box once more keeps it stored.
TEST_F(ClimateWindowsTest, AStoredWinterEndDateStaysShownAndStored)
{
    ui.type("Warm");
    frmCC form;
    form.Show(false);
    ASSERT_TRUE(form.Loaded());
    ui.clear();
    const auto leave = [&] {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(form.MaskEdBox2, &out);
    };
    const auto stored = [] {
        db::Database db = db::Database::Open(g::WorkDB);
        db::Recordset rs = db.OpenRecordset("SELECT WinterEndDate FROM ClimateScenarioIndex", db::RecordsetType::Snapshot);
        return rs.Value(0).toDate().serial;
    };
    form.MaskEdBox2->setText("11/15/2003");
    leave();
    ASSERT_EQ(stored(), DateSerial(2003, 11, 15).serial);
    form.Toolbar1_ButtonClick();  // QuickHelp on
    form.Toolbar1_ButtonClick();  // and off
    EXPECT_EQ(form.MaskEdBox2->text().toStdString(), "11/15/2003");
    leave();
    EXPECT_EQ(stored(), DateSerial(2003, 11, 15).serial);
    for (const Prompt& p : ui.prompts())
        ADD_FAILURE() << p.title.toStdString() << ": " << p.prompt.toStdString();
    form.Command1[0]->click();
}

// Qt's own warnings while a window is driven: each one is a fault of the window.
class QtWarnings {
public:
    QtWarnings() { previous_ = qInstallMessageHandler(&QtWarnings::Collect); }
    ~QtWarnings() { qInstallMessageHandler(previous_); }
    static QStringList& Seen()
    {
        static QStringList seen;
        return seen;
    }

private:
    static void Collect(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // The offscreen platform's own limits ("This plugin does not support raise()") are
        // not the window's.
        if (type != QtDebugMsg && type != QtInfoMsg && !text.startsWith(QLatin1String("This plugin does not support")))
            Seen() << text;
    }
    QtMessageHandler previous_ = nullptr;
};

TEST_F(ClimateWindowsTest, ScenarioCellsTypedInTheirEditorAreStoredWithoutQtWarnings)
{
    ui.type("Warm");
    frmCC form;
    form.Show(false);
    ASSERT_TRUE(form.Loaded());
    Spread* grid = form.vaSpread1;
    QtWarnings warnings;
    QtWarnings::Seen().clear();
    // The cell's editor opened, the text typed and the edit ended by a key or by a click on
    // another cell.
    struct Case {
        int row, col;
        const char* typed;
        Qt::Key key;  // Qt::Key_unknown: a click on the cell below
        const char* stored;
    };
    const Case cases[] = {
        {1, 1, "Precipitation", Qt::Key_Return, "Precipitation"},
        {1, 5, "1.5", Qt::Key_Return, "1.500"},
        {1, 2, "10/05/2003", Qt::Key_Tab, "10/05/2003"},
        {2, 1, "Average Temperature", Qt::Key_Enter, "Average Temperature"},
        {2, 5, "2", Qt::Key_unknown, "2.000"},
    };
    for (const Case& c : cases) {
        const QModelIndex at = grid->model()->index(c.row - 1, c.col - 1);
        grid->setCurrentIndex(at);
        grid->edit(at);
        QWidget* editor = grid->indexWidget(at) ? grid->indexWidget(at) : QApplication::focusWidget();
        for (QWidget* w : grid->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->isHidden())
                editor = w;
        ASSERT_NE(editor, nullptr) << c.typed;
        if (auto* box = qobject_cast<QComboBox*>(editor))
            box->setCurrentIndex(box->findText(c.typed));
        else if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setText(c.typed);
        else
            FAIL() << "no editor for " << c.typed;
        if (c.key == Qt::Key_unknown) {
            Mouse(grid, c.row + 1, c.col, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease});
        } else {
            QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
            QApplication::sendEvent(editor, &press);
        }
        QCoreApplication::processEvents();  // the editor hands its text over after the key
        EXPECT_EQ(form.GridCells().text(c.row, c.col), c.stored) << c.typed;
        EXPECT_TRUE(QtWarnings::Seen().isEmpty()) << c.typed << ": " << QtWarnings::Seen().join("\n").toStdString();
        QtWarnings::Seen().clear();
    }
    db::Database db = db::Database::Open(g::WorkDB);
    const std::vector<climate::ScenarioRow> rows = climate::LoadScenarioRows(db, "Warm");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][4].toSingle(), 1.5f);
    db.Close();
    form.Command1[0]->click();
}

TEST_F(ClimateWindowsTest, DoubleClickOpensTheListOfAListCellAndFillsADateCell)
{
    ui.type("Warm");
    frmCC form;
    form.Show(false);
    ASSERT_TRUE(form.Loaded());
    Spread* grid = form.vaSpread1;
    const auto doubleClick = [&](int row, int col) {
        Mouse(grid, row, col, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                               QEvent::MouseButtonRelease});
    };
    doubleClick(2, 2);
    EXPECT_EQ(form.GridCells().text(2, 2), "10/01/2003") << "the period's first day";
    doubleClick(1, 1);
    const auto* list = grid->findChild<QComboBox*>();
    ASSERT_NE(list, nullptr) << "the variable's list is open";
    EXPECT_TRUE(list->isVisible());
    form.Command1[0]->click();
}

TEST_F(ClimateWindowsTest, DeleteLineIsOfferedForOneSelectedRowOnly)
{
    ui.type("Warm");
    frmCC form;
    form.Show(false);
    ASSERT_TRUE(form.Loaded());
    const auto offered = [&] {
        form.vaSpread1_RightClick(QPoint(10, 10));
        form.mnuEd->hide();
        return form.mnuEdItm[0]->isEnabled();
    };
    form.vaSpread1->clearSelection();
    EXPECT_FALSE(offered()) << "no selection";
    form.vaSpread1->selectRow(2);
    EXPECT_TRUE(offered());
    form.vaSpread1->selectionModel()->select(
        QItemSelection(form.vaSpread1->model()->index(1, 0), form.vaSpread1->model()->index(2, 0)),
        QItemSelectionModel::ClearAndSelect);
    EXPECT_FALSE(offered()) << "two rows";
    form.Command1[0]->click();
}

TEST_F(ClimateWindowsTest, DeleteLineCutsTheWholeRowToTheClipboard)
{
    ui.type("Warm");
    frmCC form;
    form.Show(false);
    ASSERT_TRUE(form.Loaded());
    Type(form.vaSpread1, 1, 1, "Precipitation");
    Type(form.vaSpread1, 1, 5, "1.5");
    Type(form.vaSpread1, 2, 1, "Average Temperature");
    QGuiApplication::clipboard()->clear();
    form.vaSpread1->selectRow(0);  // the whole of row 1
    form.mnuEdItm_Click(0);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("Precipitation\t"))
        << QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(form.GridCells().text(1, 1), "Average Temperature");
    db::Database db = db::Database::Open(g::WorkDB);
    const std::vector<climate::ScenarioRow> rows = climate::LoadScenarioRows(db, "Warm");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toLong(), 1);
    db.Close();
    form.Command1[0]->click();
}

TEST_F(ClimateWindowsTest, RunWindowTakesTheSimulationThroughSixSteps)
{
    QtWarnings warnings;  // the run window is driven without a Qt warning
    QtWarnings::Seen().clear();
    {
        db::Database db = db::Database::Open(g::WorkDB);
        db.CreateTable("Dry", schema::ScenarioTableFields());
        db.Execute("INSERT INTO Dry VALUES (2, ?, ?, 1, 0.5, 0)", {Variant(first), Variant(Date(first.serial + 59))});
        db.Execute("INSERT INTO ClimateScenarioIndex VALUES ('Bow ''A''', 'Dry', ?, ?, 'half the precipitation')",
                   {Variant(Date(first.serial + 29)), Variant(first)});
    }
    frmCtrlClim form;
    form.Show(false);
    ASSERT_TRUE(form.Loaded());
    EXPECT_EQ(form.CmboScenario->count(), 1);
    for (QCheckBox* box : form.Check1)
        EXPECT_FALSE(box->isEnabled());
    form.CmboScenario->setCurrentIndex(0);
    emit form.CmboScenario->activated(0);
    EXPECT_TRUE(form.Check1[0]->isEnabled());
    ui.acceptAll();
    ui.type("");
    ui.type("");
    ui.type("");
    // The statistics grid as shown: its label column and the note under the rows.
    const auto statShown = [&](int row, int col) {
        return form.SpdStat->model()->index(row - 1, col - 1).data().toString();
    };
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(form.Check1[i]->isEnabled()) << "step " << i + 1;
        form.Check1[i]->click();
        EXPECT_TRUE(form.Check1[i]->isChecked()) << "step " << i + 1;
        EXPECT_FALSE(form.Check1[i]->isEnabled()) << "step " << i + 1;
        if (i == 2) {
            // Steps 1 to 3 compare with the measured runoff.
            EXPECT_EQ(statShown(1, 1), "Measured Runoff Volume (10^6 m\u00B3)");
            EXPECT_EQ(statShown(2, 1), "Average Measured Runoff (m\u00B3/s): ");
            EXPECT_EQ(statShown(9, 1), "");
        }
    }
    // Step 6's first rows hold step 3's present-climate runoff, and the grid says so.
    EXPECT_EQ(statShown(1, 1), "Measured/Present* Runoff Volume (10^6 m\u00B3)");
    EXPECT_EQ(statShown(2, 1), "Average Measured/Present* Runoff (m\u00B3/s): ");
    EXPECT_EQ(statShown(4, 1), "Computed Runoff Volume (10^6 m\u00B3)");
    EXPECT_EQ(statShown(9, 1), "* Step 6: Present = Simulated Runoff, Present Climate (not measured)");
    EXPECT_FALSE(form.SpdStat->isRowHidden(8));
    EXPECT_EQ(form.SpdStat->columnSpan(8, 0), 5) << "the note is not cut at the label column";
    // Every label and value shows whole.
    EXPECT_EQ(test::ElidedTexts(*form.SpdStat), std::vector<std::string>{});
    EXPECT_EQ(QtWarnings::Seen().join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_NEAR(statShown(1, 5).toDouble(), form.Stats().vaSpread1.text(2, 2).toDouble(), 0.0015)
        << "the present-climate summer volume";
    EXPECT_TRUE(form.Command1[0]->isEnabled());
    EXPECT_FALSE(form.Command1[1]->isEnabled());
    EXPECT_EQ(form.Stats().SpdStat.text(0, 5), "Step 6");
    EXPECT_FALSE(form.Stats().vaSpread1.text(3, 2).isEmpty()) << "changed-climate summer volume";
    const auto shown = [&](int row, int col) { return form.vaSpread1->model()->index(row - 1, col - 1).data().toString(); };
    EXPECT_NEAR(shown(2, 3).toDouble(), shown(2, 1).toDouble() + shown(2, 2).toDouble(), 0.0015) << "the year";
    EXPECT_TRUE(QFile::exists(dir.path() + "/NVK_DfGN.out"));
    Shot(form, "frmCtrlClim");
    form.Command1[0]->click();  // Done
    EXPECT_FALSE(form.Loaded());
    EXPECT_EQ(g::ClimateStep, 6);
    EXPECT_TRUE(g::ResultsValid);
}

// The run window's grids show what the steps computed: a key on one of their cells opens no
// editor, so nothing typed there is shown as a figure and dropped at the next step.
TEST_F(ClimateWindowsTest, RunWindowGridsTakeNoTyping)
{
    frmCtrlClim form;
    form.Show(false);
    ASSERT_TRUE(form.Loaded());
    for (Spread* grid : {form.SpdStat, form.vaSpread1}) {
        SCOPED_TRACE(grid == form.SpdStat ? "statistics" : "seasonal summary");
        const QModelIndex cell = grid->model()->index(0, 0);
        const QString before = cell.data().toString();
        grid->setFocus();
        grid->setCurrentIndex(cell);
        QTest::keyClicks(grid, "5");
        for (auto* editor : grid->viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
            EXPECT_FALSE(editor->isVisible()) << "an editor opened";
        EXPECT_EQ(cell.data().toString(), before);
    }
    form.Unload();
}

// The placeholder scenario "None" of a simulation keeps its index row when another
// simulation's first scenario takes its table away: step 1 names the scenario whose table is
// gone, and the user may choose another; the database's words never reach the user.
TEST_F(ClimateWindowsTest, RunWindowNamesAScenarioWhoseTableIsGone)
{
    {
        db::Database db = db::Database::Open(g::WorkDB);
        ASSERT_FALSE(db.TableExists("None"));
        db.Execute("INSERT INTO ClimateScenarioIndex VALUES ('Bow ''A''', 'None', ?, ?, 'No climate change')",
                   {Variant(Date(first.serial + 29)), Variant(first)});
    }
    frmCtrlClim form;
    form.Show(false);
    ASSERT_TRUE(form.Loaded());
    ASSERT_EQ(form.CmboScenario->count(), 1);
    form.CmboScenario->setCurrentIndex(0);
    emit form.CmboScenario->activated(0);
    ui.answer(mb::OK);
    form.Check1[0]->click();
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].title, "Missing climate change scenario");
    EXPECT_EQ(ui.prompts()[0].prompt,
              "The scenario 'None' of simulation 'Bow 'A'' has no table of climate changes in this basin.  Choose "
              "another scenario, or close this window and define the scenario again in Data > Climate Change "
              "Scenario Definition.");
    // Ready for step 1 again, with the list to choose from.
    EXPECT_TRUE(form.Check1[0]->isEnabled());
    EXPECT_FALSE(form.Check1[0]->isChecked());
    EXPECT_TRUE(form.CmboScenario->isEnabled());
    form.Command1[1]->click();  // Abort
    EXPECT_FALSE(form.Loaded());
}

TEST_F(ClimateWindowsTest, MainWindowIsLockedWhileTheRunWindowIsOpen)
{
    // The main window as the program starts it, in a program folder of its own.
    main.reset();
    sys::SetSettingsFile(dir.filePath("settings.ini"));
    const QString program = dir.filePath("program");
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DRAVIK_PROGRAM_DIR) + "/null.mdb", program + "/null.mdb"));
    frmNVK::SetSplashOpener([] {});
    main = std::make_unique<frmNVK>();
    main->SetProgramFolder(program);
    main->Load();
    ASSERT_TRUE(main->Loaded());
    ui.acceptAll();

    const auto locked = [&] {
        return !main->DBGrid1->isEnabled() && !main->mnuRun->menuAction()->isEnabled() &&
               !main->mnuFile->menuAction()->isEnabled() && !main->mnuDataOpt[2]->isEnabled() &&
               !main->Command1[0]->isEnabled();
    };
    frmCtrlClim form;
    form.Show(false);
    EXPECT_TRUE(locked());
    form.Command1[1]->click();  // Abort
    EXPECT_FALSE(form.Loaded());
    EXPECT_TRUE(main->DBGrid1->isEnabled());
    EXPECT_TRUE(main->mnuRun->menuAction()->isEnabled());
    EXPECT_EQ(main->mnuRun->title(), "&Run");
    EXPECT_EQ(g::ClimateStep, 0);
    main->Unload();
    frmNVK::SetSplashOpener(nullptr);
    sys::SetSettingsFile({});
}

TEST_F(ClimateWindowsTest, AFactorTypedAndLeftByAClickOnAnotherRowIsKeptAndSaved)
{
    ui.type("Warm");
    frmCC form;
    form.Show(false);
    ASSERT_TRUE(form.Loaded());
    Spread* grid = form.vaSpread1;
    Type(grid, 1, 1, "Average Temperature");
    Type(grid, 1, 2, "10/01/2003");
    Type(grid, 1, 3, "11/29/2003");
    Type(grid, 1, 4, "Add/subtract to each");
    Type(grid, 1, 5, "2");
    Type(grid, 1, 6, "All");
    const auto click = [&](int row, int col) {
        Mouse(grid, row, col, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease});
    };
    // The user's own typing: an open editor, then a click on another row (whose leave
    // refreshes the grid).
    click(1, 5);
    grid->edit(grid->model()->index(0, 4));
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("7");
    click(3, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.GridCells().text(1, 5).toDouble(), 7.0) << form.GridCells().text(1, 5).toStdString();
    {
        db::Database db = db::Database::Open(g::WorkDB);
        const std::vector<climate::ScenarioRow> rows = climate::LoadScenarioRows(db, "Warm");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][4].toSingle(), 7.0f);
    }
    form.Command1[0]->click();
}

}  // namespace
}  // namespace dv
