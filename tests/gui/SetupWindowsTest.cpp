// The simulation definition window and the populate window, built offscreen and worked
// through their handlers and keys.
#include "MainWindowFixture.h"
#include "common/Globals.h"
#include "common/gui/ModalWindows.h"
#include "main/MainPanel.h"
#include "main/StartUp.h"
#include "main/gui/frmNVK.h"
#include "common/FileDialog.h"
#include "platform/system/Settings.h"
#include <QAction>
#include <QDir>
#include <QMenu>
#include "platform/forms/RichTextBox.h"
#include "platform/system/Screen.h"
#include "platform/ui/ScriptedUi.h"
#include "setup/Populate.h"
#include "setup/gui/SetupWidgets.h"
#include "setup/gui/SimOptions.h"
#include "setup/gui/frmPopulate.h"
#include "setup/gui/frmTimeLagDist.h"
#include "setup/gui/frmLongTermAvg.h"
#include "setup/LongTermAverages.h"
#include "platform/grid/Spread.h"
#include "support/BasinFixture.h"
#include "support/NewSimulation.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace dv::test {
namespace {

// Fixture for the setup windows. Each test gets a fresh TempBasin and a modal shower that records
// a form's Name in `shown` rather than showing it, so no modal window blocks the test. TearDown
// restores the earlier shower and the real clock.
class SetupWindows : public ::testing::Test {
protected:
    // The clock stands at 1/2/2031 9:08:09.250 AM as a window opens.
    static void pinClock() { SetFixedNow(DateSerial(2031, 1, 2).serial + 9.0 / 24 + 8.0 / 1440 + 9.25 / 86400); }
    // The date and time panels of a status bar show the time the window opened (pinClock), and
    // the time of the next tick; each tick is due at the next whole second.
    static void expectClockKeepsTime(QStatusBar* bar, QLabel* date, QLabel* time)
    {
        EXPECT_EQ(date->text(), "1/2/2031");
        EXPECT_EQ(time->text(), "9:08:09 AM");
        auto* clock = bar->findChild<QTimer*>(QStringLiteral("StatusClock"));
        ASSERT_NE(clock, nullptr);
        EXPECT_TRUE(clock->isActive());
        // The window opened at 9:08:09.250, so the first tick waits 1000 − 250 = 750 ms to land on
        // the whole second.
        EXPECT_EQ(clock->interval(), 750) << "due at 9:08:10";
        // The clock is moved to 4:05:07 PM exactly, a whole second, so the tick after this one
        // must be a full 1000 ms away (checked below).
        SetFixedNow(DateSerial(2031, 2, 3).serial + 16.0 / 24 + 5.0 / 1440 + 7.0 / 86400);
        // Emits the timer's timeout signal at once, so the tick runs without waiting 750 ms of
        // real time.
        QMetaObject::invokeMethod(clock, "timeout");
        EXPECT_EQ(date->text(), "2/3/2031");
        EXPECT_EQ(time->text(), "4:05:07 PM");
        EXPECT_TRUE(clock->isActive());
        EXPECT_EQ(clock->interval(), 1000);
        // Releases the fixed time so later code reads the real clock again.
        SetFixedNow(std::nullopt);
    }

    void SetUp() override
    {
        freshBasin();
        // The earlier shower is kept so TearDown can put it back; forms shown modally are only
        // named in `shown`.
        previousShower = SetModalShower([this](Form& f) { shown << f.Name(); });
    }
    void TearDown() override
    {
        SetFixedNow(std::nullopt);
        SetModalShower(previousShower);
        // Deferred deletions run here, so windows deleted later do not outlive this test's basin.
        settle();
    }
    // A new basin for the next case of a table (the modal stand-in stays this test's).
    void freshBasin()
    {
        // Replacing the pointer gives each case of a table its own basin; the modal shower set in
        // SetUp is left as it is.
        basin = std::make_unique<TempBasin>(2);
        // Copies the shipped quickhelp.txt into g::AppPath. The QuickHelp checks compare lblHelp
        // against texts such as QuickHelpText[23], which begins "Accept:".
        QFile::copy(QStringLiteral(DRAVIK_SOURCE_DIR "/data/quickhelp.txt"), g::AppPath + "/quickhelp.txt");
        // Keeps a pointer left busy by an earlier case from carrying into this one.
        Screen::SetMousePointer(mp::Default);
    }
    static void settle()
    {
        Screen::SetMousePointer(mp::Default);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void newSimulation(const QString& name)
    {
        // The fields are filled before the basin makes the simulation's table; SimOptions::Load
        // then shows those fields.
        NewSimulationFields(name);
        basin->makeSimulation(name);
    }

    // Sends the press and the release straight to the widget, then processes events. This lets
    // focus moves and posted handlers finish before the caller checks.
    static void press(QWidget* w, Qt::Key key)
    {
        // The text a key types: digits, the point and the minus sign.
        QString text;
        // Qt's digit keys are consecutive, so Key_7 − Key_0 = 7 gives '7'. Return and the arrow
        // keys carry no text.
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            text = QChar('0' + (key - Qt::Key_0));
        else if (key == Qt::Key_Period)
            text = ".";
        else if (key == Qt::Key_Minus)
            text = "-";
        // The press carries the typed text; the release carries none.
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(w, &up);
        // Focus changes caused by the key are applied here, before hasFocus is checked.
        QApplication::processEvents();
    }

    std::unique_ptr<TempBasin> basin;
    // Names of forms sent to the modal shower, in the order they were shown.
    QStringList shown;
    std::function<void(Form&)> previousShower;
};

TEST_F(SetupWindows, NewSimulationWindowShowsItsDefaultsAndAcceptAddsTheSimulation)
{
    // Unit system 0 gives the metric captions: "Metric", m³/s and cm.
    g::UnitSystem = 0;
    newSimulation("Spring & melt");
    SimOptions w(basin->main);
    w.Load();
    ASSERT_TRUE(w.Loaded());
    EXPECT_EQ(w.Caption(), "Edit Simulation Control Information");
    EXPECT_EQ(w.lblSimName->text(), "Spring & melt");
    // Box 0 and the unit switches are hidden for a new simulation; the units appear only as the
    // lblUnits label.
    EXPECT_TRUE(w.mtxt[0]->isHidden());
    EXPECT_TRUE(w.optUnits[0]->isHidden());
    EXPECT_FALSE(w.lblUnits->isHidden());
    EXPECT_EQ(w.lblUnits->text(), "Metric");
    EXPECT_EQ(w.Frame1[5]->title(), "Initial Runoff (m\u00b3/s)");
    EXPECT_EQ(w.Frame1[6]->title(), "Rainfall Threshold (cm)");
    EXPECT_EQ(w.mtxt[5]->text(), "6.00");
    EXPECT_EQ(w.mtxt[6]->text(), "0.650");   // shown through its format
    EXPECT_EQ(w.mtxt[6]->Text(), "0.65");    // what was typed
    EXPECT_EQ(w.mtxt[9]->text(), "18");
    EXPECT_EQ(w.mtxt[13]->text(), "1.020");
    EXPECT_TRUE(w.optTempType[0]->isChecked());
    EXPECT_TRUE(w.ByZone[2]->isChecked());
    EXPECT_EQ(w.Label4[3]->text(), "Lag Time to Gage (hr):");

    w.mtxt[1]->SetText("4");
    w.ByZone[0]->setChecked(true);
    ScriptedUi ui;
    // Answers are given in queue order: OK to the first question Accept asks, Yes to the second.
    ui.answer(mb::OK).answer(mb::Yes);
    // Button 0 is Accept. On success the window unloads and one row is added to the main grid.
    w.Command1_Click(0);
    EXPECT_FALSE(w.Loaded());
    EXPECT_EQ(g::SimEditMode, 0);
    EXPECT_EQ(basin->main.SimGrid.MaxRows, 1);
    EXPECT_EQ(basin->main.SimGrid.text(1, simcol::RunNumber), "4");
    EXPECT_EQ(basin->main.SimGrid.text(1, simcol::TempDist), "By Zone");
    // Both the simulation's table and PhysicalData end with 2 × 365 = 730 rows.
    EXPECT_EQ(basin->count("Spring & melt"), 2 * 365);
    EXPECT_EQ(basin->count("PhysicalData"), 2 * 365);
}

// The status bar's date and time stay current while the window is open, as the main window's do.
TEST_F(SetupWindows, DefinitionWindowsClockKeepsTime)
{
    newSimulation("Clock");
    SimOptions w(basin->main);
    // The clock is pinned before Load, because the status panels take the time at which the window
    // opens.
    pinClock();
    w.Load();
    expectClockKeepsTime(w.NVKStatus, w.StatusPanel[1], w.StatusPanel[2]);
    ScriptedUi ui;
    // Cancel closes the window; no answers are queued, so nothing may be asked.
    w.Command1_Click(1);
}

// Long comments read from their start, not from their end.
TEST_F(SetupWindows, CommentsShowTheirTextFromTheStart)
{
    g::UnitSystem = 0;
    newSimulation("Long");
    // This comment is wider than the box, so the test can see which end of it is shown.
    g::ImportFields[13] = "The first words of a comment long enough to pass the width of its box, "
                          "and then a good deal more about the data and the season";
    SimOptions w(basin->main);
    w.Load();
    ASSERT_TRUE(w.Loaded());
    EXPECT_TRUE(w.txt->text().startsWith("The first words"));
    // Cursor position 0 means the line edit shows the comment from its first character.
    EXPECT_EQ(w.txt->cursorPosition(), 0);
    w.Unload();
}

TEST_F(SetupWindows, RefusedAcceptKeepsTheWindowOpenWithWhatWasTyped)
{
    g::UnitSystem = 0;
    newSimulation("Run 1");
    SimOptions w(basin->main);
    w.Load();
    // With this end date the window answers "Date range error!", and the single OK answers that
    // message.
    w.mtxt[3]->SetText("10/01/1980");
    w.mtxt[6]->SetText("0.4");
    ScriptedUi ui;
    ui.answer(mb::OK);
    w.Command1_Click(0);
    ASSERT_TRUE(w.Loaded());
    EXPECT_EQ(ui.prompts()[0].prompt, "Date range error!");
    // The typed 0.4 stays as typed, and no row reaches the grid (MaxRows 0).
    EXPECT_EQ(w.mtxt[6]->Text(), "0.4");
    EXPECT_EQ(basin->main.SimGrid.MaxRows, 0);
    w.Unload();
}

TEST_F(SetupWindows, CancelAndTheCloseBoxDropTheNewSimulationsEmptyTable)
{
    // false clicks Cancel (button 1); true unloads the window as the close box does. Both drop the
    // table that newSimulation made.
    for (const bool closeBox : {false, true}) {
        g::UnitSystem = 0;
        newSimulation("Run 1");
        SimOptions w(basin->main);
        w.Load();
        if (closeBox)
            w.Unload();
        else
            w.Command1_Click(1);
        EXPECT_FALSE(w.Loaded());
        EXPECT_FALSE(basin->open().TableExists("Run 1")) << closeBox;
    }
}

TEST_F(SetupWindows, EnterAndArrowsMoveBetweenVisibleBoxes)
{
    // Unit system 1 shows "English" as the units label.
    g::UnitSystem = 1;
    newSimulation("Imported");
    g::SimEditMode = 2;  // the nine boxes are hidden
    SimOptions w(basin->main);
    w.Load();
    QDialog* win = w.Window();
    win->show();
    win->activateWindow();
    QApplication::processEvents();

    w.mtxt[1]->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(w.mtxt[1]->hasFocus());
    // Up from box 1 would reach box 0, which is hidden, so the focus stays where it is.
    press(w.mtxt[1], Qt::Key_Up);  // box 0 is hidden: stays
    EXPECT_TRUE(w.mtxt[1]->hasFocus());
    press(w.mtxt[1], Qt::Key_Return);
    EXPECT_TRUE(w.mtxt[2]->hasFocus());
    // Each move shows the quick help text of the box it reaches; LastQuickHelp gives that text's
    // index.
    EXPECT_EQ(w.LastQuickHelp(), 21);
    press(w.mtxt[2], Qt::Key_Down);
    EXPECT_TRUE(w.mtxt[3]->hasFocus());
    w.mtxt[5]->setFocus();
    QApplication::processEvents();
    // Return in box 5 skips over to the comment box txt.
    press(w.mtxt[5], Qt::Key_Return);
    EXPECT_TRUE(w.txt->hasFocus());
    EXPECT_EQ(w.LastQuickHelp(), 10);
    press(w.txt, Qt::Key_Return);  // the nine boxes are hidden: on to the first switch
    EXPECT_TRUE(w.ByZone[0]->hasFocus());
    // The imported threshold stays whatever the units.
    EXPECT_EQ(w.mtxt[5]->Text(), "6");
    EXPECT_EQ(w.lblUnits->text(), "English");
    w.Unload();
}

TEST_F(SetupWindows, QuickHelpModeOnlyShowsTextsAndRefusesTheCloseBox)
{
    g::UnitSystem = 0;
    newSimulation("Run 1");
    SimOptions w(basin->main);
    w.Load();
    // The first click turns QuickHelp on: entries are disabled and the help pane shows.
    w.btnHelp_ButtonClick();
    EXPECT_TRUE(Screen::QuickHelpOn());
    EXPECT_FALSE(w.lblHelp->isHidden());
    EXPECT_FALSE(w.mtxt[2]->isEnabled());
    ScriptedUi ui;  // nothing may be asked
    // In QuickHelp mode Accept only shows its text (index 23) and writes nothing.
    w.Command1_Click(0);
    EXPECT_EQ(w.LastQuickHelp(), 23);
    EXPECT_EQ(w.lblHelp->Text(), w.QuickHelpText[23]);
    EXPECT_TRUE(w.QuickHelpText[23].startsWith("Accept:"));
    EXPECT_EQ(basin->main.SimGrid.MaxRows, 0);
    // The close box is refused while QuickHelp is on, and the pane says why.
    EXPECT_FALSE(w.Unload());
    EXPECT_EQ(w.lblHelp->Text(), startup::CloseRefusedText);
    // The second click turns QuickHelp off and enables the entries again, so Unload is allowed.
    w.btnHelp_ButtonClick();
    EXPECT_FALSE(Screen::QuickHelpOn());
    EXPECT_TRUE(w.mtxt[2]->isEnabled());
    EXPECT_TRUE(w.Unload());
}

TEST_F(SetupWindows, PopulateWindowChoices)
{
    struct Case {
        int button;
        QString start, end;
        int reply;       // 0: no question expected
        int rows;        // PhysicalData rows afterwards
        bool closed;
    };
    // For example, the first case (Yes to the question) writes 730 rows and closes. No also closes
    // but writes nothing. Cancel asks nothing. Both refused cases keep the window open behind an
    // OK message.
    const Case cases[] = {
        {0, "01/01/1990", "12/31/1990", mb::Yes, 730, true},
        {0, "01/01/1990", "12/31/1990", mb::No, 0, true},
        {1, "01/01/1990", "12/31/1990", 0, 0, true},
        {0, "12/31/1990", "01/01/1990", 0, 0, false},  // refused: ends before it starts
        {0, "31/31/1990", "12/31/1990", 0, 0, false},  // refused: not a date
    };
    for (const Case& c : cases) {
        // Each case gets a new, empty basin, so the row counts do not add up across cases.
        freshBasin();
        g::DataEntryMode = 5;
        frmPopulate w;
        w.Load();
        EXPECT_EQ(w.MaskEdBox1[0]->Text(), "01/01/1990");
        EXPECT_EQ(w.MaskEdBox1[1]->Text(), "12/31/1990");
        w.MaskEdBox1[0]->SetText(c.start);
        w.MaskEdBox1[1]->SetText(c.end);
        ScriptedUi ui;
        // An answer is queued only for the confirmation; the refused cases instead queue an OK for
        // the refusal message.
        if (c.reply)
            ui.answer(c.reply);
        if (!c.closed)
            ui.answer(mb::OK);
        w.Command1_Click(c.button);
        EXPECT_EQ(basin->count("PhysicalData"), c.rows) << c.button << c.start.toStdString();
        EXPECT_EQ(w.Loaded(), !c.closed);
        if (c.reply) {
            // The question gives the period without leading zeros.
            EXPECT_TRUE(ui.prompts()[0].prompt.startsWith("Daily physical data records for the period '1/1/1990 to 12/31/1990'"));
        }
        if (!c.closed) {
            EXPECT_EQ(ui.prompts()[0].prompt, PopulateDatesRefusedText);
            EXPECT_EQ(ui.prompts()[0].title, "Populate physical data table");
            w.Unload();
        }
        if (c.button == 1) {
            // Cancel leaves the data entry mode as it was set before Load.
            EXPECT_EQ(g::DataEntryMode, 5);
        }
        // RowsWritten is true only when rows were actually added.
        EXPECT_EQ(w.RowsWritten(), c.rows > 0);
        // Clears deferred deletions and the pointer before the next case's basin replaces this
        // one.
        settle();
    }
}

TEST_F(SetupWindows, PopulateWindowInQuickHelpModeOnlyShowsTexts)
{
    frmPopulate w;
    w.Load();
    w.btnHelp_ButtonClick();
    EXPECT_FALSE(w.MaskEdBox1[0]->isEnabled());
    EXPECT_FALSE(w.lblHelp->isHidden());
    ScriptedUi ui;
    // In QuickHelp mode button 0 only shows text 4; PhysicalData stays empty.
    w.Command1_Click(0);
    EXPECT_EQ(w.LastQuickHelp(), 4);
    EXPECT_EQ(basin->count("PhysicalData"), 0);
    EXPECT_FALSE(w.Unload());
    EXPECT_EQ(w.lblHelp->Text(), startup::CloseRefusedText);
    w.btnHelp_ButtonClick();
    // Turning QuickHelp off hides the pane again, and the close box is then accepted.
    EXPECT_TRUE(w.lblHelp->isHidden());
    EXPECT_TRUE(w.Unload());
}

// Turning QuickHelp on disables the entry that has the focus; the focus then passes to the
// next entry, whose own text must not replace the pane's opening text.
TEST_F(SetupWindows, QuickHelpTurnedOnShowsItsOpeningTextWhereverTheFocusWas)
{
    g::UnitSystem = 0;
    newSimulation("Run 1");
    // Each date box in turn holds the focus when QuickHelp is turned on; both must end on text 0.
    for (const int box : {0, 1}) {
        frmPopulate w;
        w.Load();
        w.Window()->show();
        w.Window()->activateWindow();
        QApplication::processEvents();
        // The window must be shown and active for setFocus to take, which the ASSERT below checks.
        w.MaskEdBox1[size_t(box)]->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(w.MaskEdBox1[size_t(box)]->hasFocus());
        w.btnHelp_ButtonClick();
        QApplication::processEvents();
        EXPECT_EQ(w.LastQuickHelp(), 0) << "populate window, focus in date box " << box;
        EXPECT_EQ(w.lblHelp->Text().toStdString(), w.QuickHelpText[0].toStdString());
        w.btnHelp_ButtonClick();
        w.Unload();
    }
    // Boxes 1, 5, 6 and 14 of the definition window are tried the same way as the date boxes.
    for (const int box : {1, 5, 6, 14}) {
        SimOptions w(basin->main);
        w.Load();
        w.Window()->show();
        w.Window()->activateWindow();
        QApplication::processEvents();
        w.mtxt[size_t(box)]->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(w.mtxt[size_t(box)]->hasFocus());
        w.btnHelp_ButtonClick();
        QApplication::processEvents();
        EXPECT_EQ(w.LastQuickHelp(), 0) << "definition window, focus in box " << box;
        EXPECT_EQ(w.lblHelp->Text().toStdString(), w.QuickHelpText[0].toStdString());
        w.btnHelp_ButtonClick();
        w.Unload();
    }
}

// The pane's area is hidden again when QuickHelp is turned off: the window returns to the
// height it opened with, also when shown.
TEST_F(SetupWindows, PopulateWindowShrinksBackWhenQuickHelpIsTurnedOff)
{
    frmPopulate w;
    w.Load();
    w.Window()->show();
    QApplication::processEvents();
    // The height is measured while shown, before the pane's area is added.
    const int opened = w.Window()->height();
    w.btnHelp_ButtonClick();
    QApplication::processEvents();
    EXPECT_GT(w.Window()->height(), opened);
    w.btnHelp_ButtonClick();
    QApplication::processEvents();
    EXPECT_EQ(w.Window()->height(), opened);
    w.Unload();
}

TEST_F(SetupWindows, TimeLagWindowKeysFocusAndAccept)
{
    // The first element is the number of boxes in use (3); the next three are their fractions.
    g::TimeLagDist = {3, 0.5f, 0.3f, 0.2f, 0, 0, 0, 0};
    frmTimeLagDist w;
    w.Load();
    EXPECT_EQ(w.Caption(), "Custom Time Lag Distribution");
    EXPECT_EQ(w.Text1[0]->text(), "3");
    // Fractions are shown without a leading zero, so 0.5 appears as ".5".
    EXPECT_EQ(w.Text1[1]->text(), ".5");
    // With a count of 3, box 4 is beyond the count and is disabled.
    EXPECT_FALSE(w.Text1[4]->isEnabled());
    EXPECT_EQ(w.lblDistTotal->text(), "0");
    QDialog* win = w.Window();
    win->show();
    win->activateWindow();
    QApplication::processEvents();

    w.Text1[0]->setFocus();
    QApplication::processEvents();
    // Everything is selected so a key would replace the 3. Here 7, 0 and the point are refused,
    // while 2 below is taken.
    w.Text1[0]->selectAll();
    for (Qt::Key k : {Qt::Key_7, Qt::Key_0, Qt::Key_Period})
        press(w.Text1[0], k);  // refused, with a beep
    EXPECT_EQ(w.Text1[0]->text(), "3");
    press(w.Text1[0], Qt::Key_2);
    EXPECT_EQ(w.Text1[0]->text(), "2");
    // Leaving the count box with 2 clears box 1, keeps box 2 enabled and disables box 3.
    press(w.Text1[0], Qt::Key_Return);  // leaving with a new count rearranges the boxes
    EXPECT_TRUE(w.Text1[1]->hasFocus());
    EXPECT_EQ(w.Text1[1]->text(), "");
    EXPECT_TRUE(w.Text1[2]->isEnabled());
    EXPECT_FALSE(w.Text1[3]->isEnabled());
    // The minus sign is refused, so the text stays 0.6.
    for (Qt::Key k : {Qt::Key_0, Qt::Key_Period, Qt::Key_6, Qt::Key_Minus})
        press(w.Text1[1], k);
    EXPECT_EQ(w.Text1[1]->text(), "0.6");
    press(w.Text1[1], Qt::Key_Return);
    EXPECT_TRUE(w.Text1[2]->hasFocus());
    // The total is updated when a box is left: 0.6 so far.
    EXPECT_EQ(w.lblDistTotal->text(), "0.6");
    for (Qt::Key k : {Qt::Key_Period, Qt::Key_4})
        press(w.Text1[2], k);
    press(w.Text1[2], Qt::Key_Return);  // box 3 takes no part: on to Cancel
    EXPECT_TRUE(w.Command1[1]->hasFocus());
    // 0.6 + 0.4 = 1.
    EXPECT_EQ(w.lblDistTotal->text(), "1");
    ScriptedUi ui;
    w.Command1_Click(0);
    EXPECT_FALSE(w.Loaded());
    // Accept stores the count 2 and the two fractions; the old third fraction, 0.2, becomes 0.
    EXPECT_EQ(g::TimeLagDist, (std::array<float, 8>{2, 0.6f, 0.4f, 0, 0, 0, 0, 0}));
}

// Replaces the basin with TempBasin(3) and seeds BasinAverages for zones 1–3 and months 1–12, with
// TMaxN = 100·zone + month. For example, zone 1 March is 103 and zone 3 December is 312.
class AveragesWindow : public SetupWindows {
protected:
    void SetUp() override
    {
        SetupWindows::SetUp();
        // The base SetUp's basin is replaced, so quickhelp.txt is copied again for the new one.
        basin = std::make_unique<TempBasin>(3);
        QFile::copy(QStringLiteral(DRAVIK_SOURCE_DIR "/data/quickhelp.txt"), g::AppPath + "/quickhelp.txt");
        db::Database d = basin->open();
        d.CreateTable(schema::BasinAverages, schema::BasinAveragesFields());
        for (int z = 1; z <= 3; ++z)
            for (int m = 1; m <= 12; ++m)
                d.Execute("INSERT INTO BasinAverages (Zone, Month, TMaxN, TMinN, TAvgN, PrecipN) VALUES (?, ?, ?, 0, 0, 0)",
                          {Variant(int16_t(z)), Variant(g::MonthNames[size_t(m)]), Variant(float(100 * z + m))});
    }
    // Opens the basin afresh, so the value read is what the window committed, not what it holds in
    // memory.
    float storedTMax(int zone, int month)
    {
        db::Database d = basin->open();
        // Column 0 of a month's means is TMax: zone 1 May reads 105 as seeded.
        return ReadZoneAverages(d, zone).means[size_t(month)][0].toSingle();
    }
};

TEST_F(AveragesWindow, ZonesAreSteppedAndShownByMonth)
{
    frmLongTermAvg w;
    w.Load();
    EXPECT_EQ(w.Caption(), "Long-term Monthly Averages");
    EXPECT_EQ(w.Frame2->title(), "Zone 1 of 3");
    EXPECT_EQ(w.vaSpread1->CellText(3, 1), "March");
    EXPECT_EQ(w.vaSpread1->CellText(3, 2), "103.000");
    // Four steps up from zone 1 stop at zone 3, the last zone.
    for (int i = 0; i < 4; ++i)
        w.UpDown1_Change(+1);
    EXPECT_EQ(w.Frame2->title(), "Zone 3 of 3");
    EXPECT_EQ(w.vaSpread1->CellText(12, 2), "312.000");
    EXPECT_EQ(w.LastQuickHelp(), 16);
    // Typing a zone number moves straight to that zone.
    w.Text1->setText("2");
    EXPECT_EQ(w.Frame2->title(), "Zone 2 of 3");
    w.Text1->setText("9");  // no such zone: zone 2 stays
    EXPECT_EQ(w.ShownZone(), 2);
    w.Command1_Click(1);
}

TEST_F(AveragesWindow, ClockKeepsTime)
{
    frmLongTermAvg w;
    pinClock();
    w.Load();
    expectClockKeepsTime(w.StatusBar1, w.StatusPanel[1], w.StatusPanel[2]);
    w.Command1_Click(1);
}

// Recalculate writes inside the window's transaction: Cancel and the close box undo it and put
// the flags back as they were, Accept keeps it and marks the results outdated.
TEST_F(AveragesWindow, RecalculateIsKeptOnlyByAccept)
{
    // One day of data: zone 1, 10 May 1990, tmax 7. Recalculate gives May a TMax of 7.
    dv::test::DayValues v;
    v.tmax = 7.0f;
    v.precip = 1.0f;
    basin->addDay(1, DateSerial(1990, 5, 10), v);
    // Values 1 and 0 are Command1 indices (Cancel, Accept); −1 stands for the close box.
    for (int how : {1, -1, 0}) {  // Cancel, close box, Accept
        // The flags are reset for each pass, so the checks below show only that pass's effect.
        g::ChangedSinceRun = g::SavePending = false;
        g::ResultsValid = true;
        frmLongTermAvg w;
        w.Load();
        ASSERT_TRUE(w.InTransaction());
        // Button 3 is Recalculate; it sets both flags even before the outcome is chosen.
        w.Command1_Click(3);
        EXPECT_EQ(w.vaSpread1->CellText(5, 2), "7.000");
        EXPECT_TRUE(g::ChangedSinceRun);
        EXPECT_TRUE(g::SavePending);
        if (how == -1)
            w.Unload();
        else
            w.Command1_Click(how);
        EXPECT_FALSE(w.Loaded());
        EXPECT_FALSE(db::InTransaction());
        // Accept keeps 7. Cancel and the close box return the seeded 100·1 + 5 = 105.
        EXPECT_EQ(storedTMax(1, 5), how == 0 ? 7.0f : 105.0f) << how;
        // June has no daily data, so it keeps its seeded 106 in every case.
        EXPECT_EQ(storedTMax(1, 6), 106.0f);
        EXPECT_EQ(g::ResultsValid, how != 0);
        EXPECT_EQ(g::ChangedSinceRun, how == 0) << how;
        EXPECT_EQ(g::SavePending, how == 0) << how;
    }
}

TEST_F(AveragesWindow, RecalculateWithoutDailyDataSaysSoAndChangesNothing)
{
    frmLongTermAvg w;
    w.Load();
    ScriptedUi ui;
    ui.answer(mb::OK);
    // No daily rows exist in this basin, so Recalculate only shows the message answered by the OK.
    w.Command1_Click(3);
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, NoPhysicalDataText);
    EXPECT_EQ(ui.prompts()[0].title, "No physical data");
    EXPECT_FALSE(g::ChangedSinceRun);
    w.btnHelp_ButtonClick();
    // With QuickHelp on, Accept (button 0) shows text 1 and the window stays open.
    w.Command1_Click(0);  // QuickHelp on: only the text
    EXPECT_TRUE(w.Loaded());
    EXPECT_EQ(w.LastQuickHelp(), 1);
    EXPECT_FALSE(w.Text1->isEnabled());
    w.btnHelp_ButtonClick();
    // With QuickHelp off, the same click closes the window.
    w.Command1_Click(0);
    EXPECT_FALSE(w.Loaded());
}

// In the running program: the main window's new-simulation command opens the definition
// window; its Accept makes the new row the current simulation as a click on it would (its
// period, run number, the grid's cursor and the menus), so the next run uses its period.
TEST(DefinitionFromTheMainWindow, AcceptedSimulationBecomesTheCurrentOne)
{
    QTemporaryDir dir;
    QString program;
    ASSERT_NO_FATAL_FAILURE(MakeProgramFolder(dir, program));
    // With no splash opener, Load goes straight to the main window.
    frmNVK::SetSplashOpener(nullptr);
    ScriptedUi ui;
    int definitions = 0;
    // Fills in the definition window (run 7, 1 to 10 April 1985) and accepts it. Any form still
    // loaded is unloaded, so each modal call returns.
    auto previous = SetModalShower([&](Form& f) {
        if (auto* def = dynamic_cast<SimOptions*>(&f)) {
            ++definitions;
            def->Load();
            def->mtxt[1]->SetText("7");
            def->mtxt[2]->SetText("04/01/1985");
            def->mtxt[3]->SetText("04/10/1985");
            def->Command1_Click(0);
        }
        if (f.Loaded())
            f.Unload();
    });
    {
        frmNVK form;
        form.SetProgramFolder(program);
        form.Load();
        ASSERT_TRUE(form.Loaded());
        g::NumZones = 1;
        // The name prompt gets "Spring"; OK answers the units and Yes the daily rows.
        ui.type("Spring").answer(mb::OK).answer(mb::Yes);  // the units, the daily rows
        form.Panel().NewSimulation();
        EXPECT_EQ(definitions, 1);
        EXPECT_EQ(form.State().SimGrid.MaxRows, 1);
        EXPECT_EQ(form.lblSimVisible->text(), "Spring");
        EXPECT_EQ(g::SimPeriodStart, DateSerial(1985, 4, 1));
        EXPECT_EQ(g::SimPeriodEnd, DateSerial(1985, 4, 10));
        EXPECT_EQ(g::CurrentRunNumber, 7);
        EXPECT_EQ(g::CurrentTempType, "Average");
        EXPECT_EQ(form.DBGrid1->ActiveRow(), 1);
        EXPECT_TRUE(form.mnuDataOptVar[0]->isEnabled());
        EXPECT_TRUE(form.mnuToolsItm[0]->isEnabled());
        EXPECT_TRUE(form.mnuReports->isEnabled());
        EXPECT_EQ(ui.unanswered(), 0);
        // The parameter table's prompt is answered by the queue without an entry of its own.
        EXPECT_EQ(ui.prompts().size(), 4u);  // the name, the units, the parameter table, the daily rows
        Screen::SetMousePointer(mp::Default);
        form.Unload();
    }
    // Restores the shower, deferred deletions, settings file and Screen that this test changed,
    // since it has no fixture to do so.
    SetModalShower(previous);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    sys::SetSettingsFile({});
    Screen::Reset();
}

}  // namespace
}  // namespace dv::test
