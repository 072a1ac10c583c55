// Ending the program from outside (SIGTERM, SIGHUP) while the main window runs a modal loop
// of a handler: a message box of the Run menu's checks, a question of a run, an input box, a
// file dialog, a modal window. The program's own event loop runs, the screen's dialogs are
// real (offscreen), and the signal comes while the dialog is up. Under the sanitizer build a
// window deleted under its running handler fails here.
#include "MainWindowFixture.h"
#include "common/Globals.h"
#include "common/Registry.h"
#include "main/gui/frmNVK.h"
#include "platform/basic/DateTime.h"
#include "platform/forms/ProgramEnd.h"
#include "platform/forms/QtUi.h"
#include "platform/system/Screen.h"
#include "platform/system/Settings.h"
#include "platform/ui/Ui.h"
#include "setup/gui/frmData.h"
#include "support/SyntheticBasin.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <csignal>
#include <gtest/gtest.h>

namespace dv {
namespace {

class SessionEndTest : public test::MainWindowFixture<> {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        form->SetQuitWhenClosed(true);
        quitOnLast = qApp->quitOnLastWindowClosed();
        qApp->setQuitOnLastWindowClosed(false);
    }
    void TearDown() override
    {
        ResetProgramEnd();
        qApp->setQuitOnLastWindowClosed(quitOnLast);
        MainWindowFixture::TearDown();
    }

    void selectSimulation() { test::SelectSyntheticSimulation(*form, DateSerial(2001, 4, 1), 60); }

    // Runs the program's event loop: `act` runs from it as a user's command would, SIGTERM
    // comes once a modal dialog is up, whose title goes to dialogSeen. True when the program
    // ended (its loop quit) within ten seconds.
    bool endWhileModal(const std::function<void()>& act, QString& dialogSeen)
    {
        return endOnceReady(act, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (w)
                dialogSeen = w->windowTitle();
            return w != nullptr;
        });
    }

    // Runs the program's event loop: `act` runs from it as a user's command would; then `ready`
    // is asked every few milliseconds (also while a modal window of act runs its own loop) and,
    // once it says so, SIGTERM comes. True when the program ended (its loop quit) within ten
    // seconds.
    bool endOnceReady(const std::function<void()>& act, const std::function<bool()>& ready)
    {
        QtUi screen;
        Ui* previous = setUi(&screen);
        const TerminationSignals handlers([this] { form->EndSession(); });
        EXPECT_TRUE(handlers.Installed());
        QTimer sender;
        sender.setInterval(5);
        QObject::connect(&sender, &QTimer::timeout, [&] {
            if (ready()) {
                sender.stop();
                std::raise(SIGTERM);
            }
        });
        bool timedOut = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        QTimer::singleShot(0, form.get(), act);
        sender.start();
        watchdog.start(10000);
        QApplication::exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setUi(previous);
        return !timedOut;
    }

    bool quitOnLast = true;
};

// The window's QuickHelp switch as the user finds it: its button that says "QuickHelp".
QToolButton* quickHelpButton(QWidget* w)
{
    for (QToolButton* b : w->findChildren<QToolButton*>())
        if (b->isVisibleTo(w) && b->toolTip().contains(QLatin1String("'QuickHelp'")))
            return b;
    return nullptr;
}

TEST_F(SessionEndTest, SigtermWithAModalDialogUpClosesCleanly)
{
    struct Case {
        const char* name;
        std::function<void(frmNVK&)> prepare;  // after the basin is selected
        std::function<void(frmNVK&)> act;      // the user's command that opens the dialog
        const char* dialog;                    // the title of the dialog that was up
    };
    const Case cases[] = {
        {"Run menu: no reference elevation",
         [](frmNVK& f) {
             f.Text[2]->clear();
             f.State().Text[2].clear();
         },
         [](frmNVK& f) { emit f.mnuRun->aboutToShow(); }, "Missing a required value"},
        {"Run menu: a zone without area", [](frmNVK& f) { f.State().ZoneGrid.setText(1, 2, "0"); },
         [](frmNVK& f) { emit f.mnuRun->aboutToShow(); }, "Invalid zone description"},
        {"a run that ends in a message", [](frmNVK& f) { f.State().Text[3].clear(); },
         [](frmNVK& f) {
             emit f.mnuRunSim->menu()->aboutToShow();
             f.mnuRunSimVar[1]->trigger();
         },
         nullptr},
        {"the forecast interval's input box", [](frmNVK&) {},
         [](frmNVK& f) { f.mnuRunForVar[1]->trigger(); }, "Enter Forecast Frequency"},
        {"the open dialog", [](frmNVK&) {}, [](frmNVK& f) { f.mnuFileItem[1]->trigger(); }, nullptr},
        {"the about window", [](frmNVK&) {}, [](frmNVK& f) { f.mnuHelpItm[3]->trigger(); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!form->Loaded())
            form->Load();
        ResetProgramEnd();
        selectSimulation();
        c.prepare(*form);
        form->ShowState();
        QString seen;
        EXPECT_TRUE(endWhileModal([&] { c.act(*form); }, seen));
        if (c.dialog) {
            EXPECT_EQ(seen, c.dialog);
        }
        EXPECT_FALSE(seen.isEmpty());
        EXPECT_FALSE(form->Loaded());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// A session end while QuickHelp is on, in the main window, in a data view with its own
// QuickHelp, in the simulation window (modal) with its own: the program ends as it does with
// QuickHelp off, every window closed and the settings stored. (QuickHelp refuses the user's
// close box only.)
TEST_F(SessionEndTest, SigtermEndsTheProgramWhateverWindowHasQuickHelpOn)
{
    struct Case {
        const char* name;
        std::function<void(frmNVK&)> act;        // the user's command that opens the window
        std::function<QWidget*()> window;        // the window whose QuickHelp is turned on
    };
    const Case cases[] = {
        {"the main window", [](frmNVK&) {}, [this] { return static_cast<QWidget*>(form->Window()); }},
        {"a data view",
         [](frmNVK& f) {
             f.mnuDataOptVar[0]->setEnabled(true);
             f.mnuDataOptVar[0]->trigger();  // Data > Variables > Period of record
         },
         [] { return frmData::Instance().Loaded() ? static_cast<QWidget*>(frmData::Instance().Window()) : nullptr; }},
        {"the simulation window",
         [](frmNVK& f) {
             f.Command1[2]->setEnabled(true);
             f.Command1[2]->click();  // Edit Simulation
         },
         [] { return QApplication::activeModalWidget(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!form->Loaded())
            form->Load();
        ResetProgramEnd();
        selectSimulation();
        sys::SetSettingsFile(dir.filePath(QString("settings %1.ini").arg(c.name)));
        bool on = false;
        const bool ended = endOnceReady([&] { c.act(*form); }, [&] {
            QWidget* w = c.window();
            if (!w || !w->isVisible())
                return false;
            if (!on) {
                QToolButton* button = quickHelpButton(w);
                if (!button)
                    return false;
                button->click();
                on = Screen::QuickHelpOn();
            }
            return on;
        });
        EXPECT_TRUE(on) << "QuickHelp was turned on";
        EXPECT_TRUE(ended) << "the program did not end";
        EXPECT_FALSE(form->Loaded());
        EXPECT_FALSE(frmData::Instance().Loaded());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_FALSE(Screen::QuickHelpOn());
        QString top;
        EXPECT_TRUE(Get_Key_Value(reg::HKCU, reg::Startup, "Form# 0 Top:", top)) << "the settings were stored";
        Screen::SetMousePointer(mp::Default);
        for (Form* f : Form::LoadedForms())
            f->Unload();
    }
}

}  // namespace
}  // namespace dv
