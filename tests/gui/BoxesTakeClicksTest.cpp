// A box takes the click that lands on it: no caption or value label lying over it takes the
// click away, in the main window and in every other window at its size on a 1366 x 768 screen.
// Clicks go through the window, as the window system sends them: to the control under the
// pointer.
#include "MainWindowFixture.h"

#include "climate/gui/frmCC.h"
#include "climate/gui/frmCtrlClim.h"
#include "common/gui/frmAbout.h"
#include "common/gui/frmColorDef.h"
#include "common/gui/frmNVKHelp.h"
#include "common/gui/frmSplash.h"
#include "main/MainPanel.h"
#include "platform/forms/RichTextBox.h"
#include "plot/gui/frmLineAtt.h"
#include "plot/gui/frmNVKPlot.h"
#include "reports/gui/Results.h"
#include "reports/gui/frmFileDisp.h"
#include "reports/gui/frmPrint.h"
#include "setup/gui/SimOptions.h"
#include "setup/gui/frmData.h"
#include "setup/gui/frmLongTermAvg.h"
#include "setup/gui/frmPopulate.h"
#include "setup/gui/frmTimeLagDist.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

namespace dv {
namespace {

constexpr int ScreenWidth = 1366, ScreenHeight = 768, Panel = 40;

bool isBox(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSlider*>(w);
}

// A name for a control in a failure: its object name, class and text.
std::string describe(const QWidget* w)
{
    if (!w)
        return "nothing";
    QString d = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        d += " " + w->objectName();
    if (auto* label = qobject_cast<const QLabel*>(w))
        d += " \"" + label->text() + "\"";
    else if (auto* button = qobject_cast<const QAbstractButton*>(w))
        d += " \"" + button->text() + "\"";
    return d.toStdString();
}

// The centre of a control, in its window's coordinates.
QPoint centreInWindow(const QWidget* box)
{
    return box->mapTo(box->window(), box->rect().center());
}

// Every shown box of window (a box's own parts, such as a list's viewport or a spin box's
// editor, are the box) whose centre lies under another control, a line each: "box: under what
// is there".
std::string coveredBoxes(QWidget* window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);  // the layouts settled
    QStringList covered;
    for (QWidget* box : window->findChildren<QWidget*>()) {
        if (!isBox(box) || !box->isVisible() || box->window() != window)
            continue;
        bool part = false;
        for (QWidget* p = box->parentWidget(); p && p != window; p = p->parentWidget())
            part = part || isBox(p);
        if (part)
            continue;
        QWidget* there = window->childAt(centreInWindow(box));
        if (there != box && !box->isAncestorOf(there))
            covered << QString::fromStdString(describe(box) + ": under " + describe(there));
    }
    return covered.join('\n').toStdString();
}

// The window's QuickHelp switch (the button of its toolbar that turns the mode on), or none.
QToolButton* quickHelpSwitch(QWidget* window)
{
    for (QToolButton* b : window->findChildren<QToolButton*>()) {
        auto* bar = qobject_cast<QToolBar*>(b->parentWidget());
        const QString tip = b->toolTip() + (bar ? bar->toolTip() : QString());
        if (tip.contains(QLatin1String("'QuickHelp'")))
            return b;
    }
    return nullptr;
}

// The boxes of window as it opened, and with QuickHelp on (its pane shown) where it has it.
std::string coveredBoxesWithAndWithoutQuickHelp(QWidget* window)
{
    std::string covered = coveredBoxes(window);
    if (QToolButton* quickHelp = quickHelpSwitch(window)) {
        quickHelp->click();
        QApplication::processEvents();
        const std::string on = coveredBoxes(window);
        if (!on.empty()) {
            if (!covered.empty())
                covered += '\n';
            covered.append("QuickHelp on:\n").append(on);
        }
        quickHelp->click();
        QApplication::processEvents();
    }
    return covered;
}

// The screen as the program finds it on a 1366 x 768 desktop with a 40-pixel panel.
void UseA1366By768Screen()
{
    Screen::SetSize(ScreenWidth * 15.0, ScreenHeight * 15.0);
    Screen::SetAvailableArea(0, 0, ScreenWidth * 15.0, (ScreenHeight - Panel) * 15.0);
}

class BoxesTakeClicksTest : public test::MainWindowFixture<> {
protected:
    BoxesTakeClicksTest()
    {
        modalShower = [](Form& f) {
            if (f.Loaded())
                f.Unload();
        };
        loadInSetUp = false;
    }
    // The main window loads on the screen, as every window opened after it.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        UseA1366By768Screen();
        form->Load();
        ASSERT_TRUE(form->Loaded());
    }
    void TearDown() override
    {
        for (Form* f : Form::LoadedForms())
            if (f != form.get())
                f->Unload();
        MainWindowFixture::TearDown();
    }

    QDialog* window() { return form->Window(); }
    void showActive()
    {
        window()->show();
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window())) << "the main window to become active";
    }
    // A left click at the centre of box through the window: it reaches what lies there.
    void clickThroughWindow(QWidget* box)
    {
        QTest::mouseClick(window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, centreInWindow(box));
        QApplication::processEvents();
    }
    // Keys typed go to the control with the focus.
    void typeKeys(const QString& text)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "a control with the focus to type into";
        QTest::keyClicks(focus, text);
        QApplication::processEvents();
    }
    // The units chosen and confirmed: the zone count's label and box appear.
    void fixUnits()
    {
        emit form->Combo1->activated(0);
        ui.answer(mb::Yes);
        form->Panel().Combo1_LostFocus();
        ui.clear();
    }
};

TEST_F(BoxesTakeClicksTest, NumberOfZonesBoxTakesAClickAndTheDigitsTyped)
{
    ASSERT_NO_FATAL_FAILURE(showActive());
    fixUnits();
    ASSERT_TRUE(form->Text[1]->isVisible());
    ASSERT_TRUE(form->lblZones->isVisible());  // beneath the box until the count is fixed

    clickThroughWindow(form->Text[0]);
    ASSERT_EQ(QApplication::focusWidget(), form->Text[0]) << "the Name box clicked";
    ASSERT_NO_FATAL_FAILURE(typeKeys("TestBasin"));
    ASSERT_EQ(form->Text[0]->text(), "TestBasin");

    clickThroughWindow(form->Text[1]);
    EXPECT_EQ(QApplication::focusWidget(), form->Text[1]) << describe(QApplication::focusWidget());
    ASSERT_NO_FATAL_FAILURE(typeKeys("3"));
    EXPECT_EQ(form->Text[1]->text(), "3");
    EXPECT_EQ(form->Text[0]->text(), "TestBasin");
    EXPECT_EQ(form->State().Text[0], "TestBasin");
    EXPECT_TRUE(ui.prompts().empty());  // the Name box was left with a name: nothing to say
}

// With QuickHelp on the boxes are disabled: a click on one shows the box's own text, not the
// text of the frame around it, the zone count's box included while its label lies beneath.
TEST_F(BoxesTakeClicksTest, QuickHelpClickOnABasinBoxShowsTheBoxText)
{
    ASSERT_NO_FATAL_FAILURE(showActive());
    fixUnits();
    form->btnHelp->actions().first()->trigger();
    ASSERT_TRUE(Screen::QuickHelpOn());
    ui.clear();
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(form->Text[i]->isVisible());
        ASSERT_FALSE(form->Text[i]->isEnabled());
        clickThroughWindow(form->Text[i]);
        EXPECT_EQ(form->lblHelp->Text().toStdString(), form->QuickHelpText[i + 3].toStdString());
    }
    // The frame itself still shows its own.
    QTest::mouseClick(window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      form->Frame1[0]->mapTo(window(), QPoint(form->Frame1[0]->width() - 8, 40)));
    EXPECT_EQ(form->lblHelp->Text().toStdString(), form->QuickHelpText[1].toStdString());
    EXPECT_TRUE(ui.prompts().empty());
    form->btnHelp->actions().first()->trigger();
}

// The main window in each state of a new basin's definition, then every other window opened
// on a basin with a simulation: at the centre of each shown box is the box.
TEST_F(BoxesTakeClicksTest, EveryBoxOfEveryWindowLiesUnderNoOtherControl)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(DRAVIK_PROGRAM_DIR) + "/climate_1.SS2", program + "/climate_1.SS2"));
    window()->show();

    // The main window: no units yet; the units fixed (the zone count's box over its label);
    // the zones fixed (the label alone).
    EXPECT_EQ(coveredBoxes(window()), "") << "main window, no units chosen";
    fixUnits();
    ASSERT_TRUE(form->Text[1]->isVisible());
    EXPECT_EQ(coveredBoxes(window()), "") << "main window, units fixed";
    form->State().ZonesBoxEnabled = false;
    form->State().lblZones = "2";
    test::SelectSyntheticSimulation(*form, DateSerial(2003, 10, 1), 365);
    ASSERT_FALSE(form->Text[1]->isVisible());
    EXPECT_EQ(coveredBoxesWithAndWithoutQuickHelp(window()), "") << "main window, zones fixed";

    ui.acceptAll();
    ui.type("Warm");  // the scenario window asks a name when the simulation has none
    frmPrint print;
    std::vector<std::pair<const char*, std::unique_ptr<Form>>> forms;
    forms.emplace_back("SimOptions", std::make_unique<SimOptions>(form->State()));
    forms.emplace_back("frmPopulate", std::make_unique<frmPopulate>());
    forms.emplace_back("frmData", std::make_unique<frmData>());
    forms.emplace_back("frmLongTermAvg", std::make_unique<frmLongTermAvg>());
    forms.emplace_back("frmTimeLagDist", std::make_unique<frmTimeLagDist>());
    forms.emplace_back("Results", std::make_unique<Results>());
    forms.emplace_back("frmPrint", std::make_unique<frmPrint>());
    forms.emplace_back("frmFileDisp", std::make_unique<frmFileDisp>(print));
    forms.emplace_back("frmNVKPlot", std::make_unique<frmNVKPlot>(form->State()));
    forms.emplace_back("frmLineAtt", std::make_unique<frmLineAtt>());
    forms.emplace_back("frmCC", std::make_unique<frmCC>());
    forms.emplace_back("frmCtrlClim", std::make_unique<frmCtrlClim>());
    forms.emplace_back("frmAbout", std::make_unique<frmAbout>());
    forms.emplace_back("frmNVKHelp", std::make_unique<frmNVKHelp>());
    forms.emplace_back("frmSplash", std::make_unique<frmSplash>());
    forms.emplace_back("frmColorDef", std::make_unique<frmColorDef>());
    for (auto& [name, f] : forms) {
        SCOPED_TRACE(name);
        f->Load();
        if (!f->Loaded()) {
            ADD_FAILURE() << "did not load";
            continue;
        }
        QDialog* w = f->Window();
        w->show();
        QApplication::processEvents();
        EXPECT_EQ(coveredBoxesWithAndWithoutQuickHelp(w), "");
        f->Unload();
    }
}

}  // namespace
}  // namespace dv
