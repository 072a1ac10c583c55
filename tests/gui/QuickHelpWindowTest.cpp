// The QuickHelp pane and the window it is shown in, offscreen on a screen as Qt has it: a
// maximized main window stays maximized, with the pane inside it, and is as it was once the
// pane goes; no window that grows for its pane grows past the screen's free area, and each
// gets its place and height back when the pane goes; a window ended while its pane is up opens
// again where it was before the pane.
#include "MainWindowFixture.h"

#include "climate/gui/frmCtrlClim.h"
#include "main/gui/Twips.h"
#include "platform/forms/ProgramEnd.h"
#include "platform/forms/RichTextBox.h"
#include "platform/forms/ScreenQt.h"
#include "plot/gui/frmLineAtt.h"
#include "plot/gui/frmNVKPlot.h"
#include "reports/gui/Results.h"
#include "setup/gui/SimOptions.h"
#include "setup/gui/frmData.h"
#include "setup/gui/frmLongTermAvg.h"
#include "setup/gui/frmPopulate.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <functional>

namespace dv {
namespace {

// Runs the event loop until cond holds, for at most 5 s.
bool settle(const std::function<bool()>& cond)
{
    const QDeadlineTimer deadline(5000);
    while (!cond() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return cond();
}

std::string text(const QRect& r)
{
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The window's QuickHelp switch as the user finds it: the button whose tool tip (or its
// toolbar's) says "QuickHelp".
QToolButton* quickHelpButton(QWidget* w)
{
    for (QToolButton* b : w->findChildren<QToolButton*>()) {
        const QWidget* bar = b->parentWidget();
        if (b->isVisibleTo(w) && (b->toolTip().contains(QLatin1String("'QuickHelp'"))
                                  || (bar && bar->toolTip().contains(QLatin1String("'QuickHelp'")))))
            return b;
    }
    return nullptr;
}

class QuickHelpWindowTest : public test::MainWindowFixture<> {
protected:
    QuickHelpWindowTest()
    {
        splashOpener = [] {};
        loadInSetUp = false;
    }
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        SyncScreenFromQt();
        area = QGuiApplication::primaryScreen()->availableGeometry();
    }
    QRect area;
};

TEST_F(QuickHelpWindowTest, AMaximizedMainWindowStaysMaximizedWithThePaneInsideIt)
{
    form->Load();
    QWidget* w = form->Window();
    const QSize normal = w->size();
    w->showMaximized();
    ASSERT_TRUE(settle([&] { return w->isMaximized() && w->size() != normal; }));
    const QSize maximized = w->size();
    const QRect simFrame = form->Frame1[1]->geometry();
    QToolButton* button = quickHelpButton(w);
    ASSERT_NE(button, nullptr);

    button->click();
    ASSERT_TRUE(form->lblHelp->isVisible());
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->isMaximized());
    EXPECT_TRUE(form->Maximized());
    EXPECT_EQ(w->size(), maximized);
    EXPECT_TRUE(area.contains(w->frameGeometry())) << text(w->frameGeometry());
    // The pane at its own height under the simulations frame, above the status bar, inside the
    // window; the grids keep the rest of the room.
    const QRect pane = form->lblHelp->geometry();
    EXPECT_EQ(form->lblHelp->HeightTwips(), 975);
    EXPECT_GE(pane.top(), form->Frame1[1]->geometry().bottom());
    EXPECT_LE(pane.bottom(), form->NVKStatus->geometry().top());
    EXPECT_GT(form->Frame1[1]->height(), twips::PixelsY(3135));

    button->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->lblHelp->isVisible());
    EXPECT_TRUE(w->isMaximized());
    EXPECT_EQ(w->size(), maximized);
    EXPECT_EQ(form->Frame1[1]->geometry(), simFrame);

    // Restored, it has its normal size again.
    w->showNormal();
    EXPECT_TRUE(settle([&] { return !w->isMaximized() && w->size() == normal; })) << w->height();
}

// The main window low on the screen: the pane's room is taken by moving the window up, not by
// running it off the bottom; off, the window is back where and as tall as it was.
TEST_F(QuickHelpWindowTest, TheMainWindowGrowsForThePaneInsideTheScreen)
{
    form->Load();
    QWidget* w = form->Window();
    form->SetTop((area.bottom() + 1 - w->frameGeometry().height()) * 15.0);
    QCoreApplication::processEvents();
    const QRect before = w->frameGeometry();
    ASSERT_TRUE(area.contains(before)) << text(before);
    QToolButton* button = quickHelpButton(w);
    ASSERT_NE(button, nullptr);

    button->click();
    QCoreApplication::processEvents();
    const QRect grown = w->frameGeometry();
    EXPECT_TRUE(area.contains(grown)) << text(grown) << " on " << text(area);
    EXPECT_GT(grown.height(), before.height());
    EXPECT_TRUE(form->lblHelp->isVisible());
    EXPECT_GT(form->lblHelp->height(), 0);

    button->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->frameGeometry(), before) << text(w->frameGeometry());
}

// Every other window with a QuickHelp pane (but the scenario window, which needs a climate run's
// basin to open), put as low on the screen as it fits: with the pane shown its frame stays inside
// the screen's free area; with the pane gone it is where and as tall as it was.
TEST_F(QuickHelpWindowTest, NoWindowGrowsPastTheScreenForItsPane)
{
    form->Load();
    ui.acceptAll();
    std::vector<std::pair<const char*, std::unique_ptr<Form>>> forms;
    forms.emplace_back("frmCtrlClim", std::make_unique<frmCtrlClim>());
    forms.emplace_back("frmLineAtt", std::make_unique<frmLineAtt>());
    forms.emplace_back("frmNVKPlot", std::make_unique<frmNVKPlot>(form->State()));
    forms.emplace_back("Results", std::make_unique<Results>());
    forms.emplace_back("SimOptions", std::make_unique<SimOptions>(form->State()));
    forms.emplace_back("frmData", std::make_unique<frmData>());
    forms.emplace_back("frmLongTermAvg", std::make_unique<frmLongTermAvg>());
    forms.emplace_back("frmPopulate", std::make_unique<frmPopulate>());
    for (auto& [name, f] : forms) {
        SCOPED_TRACE(name);
        f->Load();
        ASSERT_TRUE(f->Loaded());
        QDialog* w = f->Window();
        w->show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(f->Loaded());
        f->SetTop((area.bottom() + 1 - w->frameGeometry().height()) * 15.0);
        QCoreApplication::processEvents();
        const QRect before = w->frameGeometry();
        QToolButton* button = quickHelpButton(w);
        ASSERT_NE(button, nullptr);

        button->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(Screen::QuickHelpOn());
        const QRect on = w->frameGeometry();
        EXPECT_TRUE(on.top() >= area.top() && on.bottom() <= area.bottom()) << text(on) << " on " << text(area);

        button->click();
        QCoreApplication::processEvents();
        EXPECT_FALSE(Screen::QuickHelpOn());
        EXPECT_EQ(w->frameGeometry(), before) << text(w->frameGeometry());
        f->Unload();
    }
}

// A window ended while its pane is up is stored where the user left it, not where QuickHelp
// moved it nor at the height it grew to: each window with a pane and a place of its own, put as
// low as it fits so that its pane moves it up, is ended with QuickHelp on in each way it ends
// (its close box where QuickHelp lets it close, the end of the session as a termination signal
// makes it) and opened again where it was. The main window refuses its close box and File >
// Exit while QuickHelp is on; they end it when the mode was ended elsewhere (a reset of the
// pointer) with its pane still up.
TEST_F(QuickHelpWindowTest, AWindowEndedWithItsPaneUpOpensAgainWhereItWasBefore)
{
    form->Load();
    ui.acceptAll();
    const auto endSession = [this] {
        EndProgramFromOutside([this] { form->EndSession(); });
        EXPECT_TRUE(settle([this] { return !form->Loaded(); })) << "the program did not end";
        ResetProgramEnd();
    };
    enum class End { CloseBox, Session, FileExit };
    struct Case {
        const char* name;
        std::function<Form&()> window;
        End end;
        bool pointerReset = false;  // QuickHelp mode ended elsewhere, the pane still up
    };
    frmLineAtt lineAtt;
    Results results;
    frmLongTermAvg averages;
    frmPopulate populate;
    const auto is = [](Form& f) { return [&f]() -> Form& { return f; }; };
    const Case cases[] = {
        {"main window: session end", is(*form), End::Session},
        {"main window: close box after a pointer reset", is(*form), End::CloseBox, true},
        {"main window: File > Exit after a pointer reset", is(*form), End::FileExit, true},
        {"frmLineAtt: close box", is(lineAtt), End::CloseBox},
        {"frmLineAtt: session end", is(lineAtt), End::Session},
        {"Results: close box", is(results), End::CloseBox},
        {"Results: session end", is(results), End::Session},
        {"frmLongTermAvg: close box", is(averages), End::CloseBox},
        {"frmLongTermAvg: session end", is(averages), End::Session},
        {"frmPopulate: session end", is(populate), End::Session},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen::SetMousePointer(mp::Default);
        if (!form->Loaded())
            form->Load();
        Form& f = c.window();
        const auto open = [&] {
            f.Load();
            f.Window()->show();
            QCoreApplication::processEvents();
        };
        open();
        ASSERT_TRUE(f.Loaded());
        QDialog* w = f.Window();
        f.SetTop((area.bottom() + 1 - w->frameGeometry().height()) * 15.0);
        QCoreApplication::processEvents();
        const QRect before = w->frameGeometry();
        QToolButton* button = quickHelpButton(w);
        ASSERT_NE(button, nullptr);
        button->click();
        QCoreApplication::processEvents();
        ASSERT_TRUE(Screen::QuickHelpOn());
        ASSERT_NE(w->frameGeometry(), before) << "the window did not grow for its pane";
        if (c.pointerReset)
            Screen::SetMousePointer(mp::Default);

        switch (c.end) {
        case End::CloseBox:
            w->close();
            break;
        case End::Session:
            endSession();
            break;
        case End::FileExit:
            form->mnuFileItem[9]->trigger();
            break;
        }
        QCoreApplication::processEvents();
        ASSERT_FALSE(f.Loaded()) << "the window did not close";

        // Opened again from its slot (the main window reads its place back from the settings).
        Screen::SetMousePointer(mp::Default);
        open();
        EXPECT_EQ(f.Window()->frameGeometry(), before) << text(f.Window()->frameGeometry()) << " for " << text(before);
        if (&f != form.get())
            f.Unload();
    }
}

}  // namespace
}  // namespace dv
