// Dialogs whose window goes away while they are open: every kind of dialog the program shows
// on the screen (QtUi's message, input, file, colour, font, page set-up and print dialogs, and
// the progress box of a grid print), its owner closed, unloaded or deleted from inside the
// dialog's event loop. Nothing is deleted twice (the sanitizer build aborts on it) and the
// caller sees Cancel. Also the user's path: the Graphics window's Save As, the window closed
// while its file dialog is open.
#include "platform/forms/Form.h"
#include "platform/forms/QtUi.h"
#include "platform/grid/Spread.h"
#include "platform/grid/SpreadPrint.h"
#include "platform/printer/RecordingPrinter.h"
#include "platform/ui/ScriptedUi.h"
#include "plot/PlotFixture.h"
#include "plot/gui/frmNVKPlot.h"
#include "platform/system/Screen.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace dv::test {
namespace {

// A window with a grid of several printed pages.
class OwnerForm : public Form {
public:
    OwnerForm() : Form(QStringLiteral("frmOwner"), 0) {}
    Spread* Grid = nullptr;

protected:
    void BuildControls(QDialog* w) override
    {
        w->setWindowTitle(QStringLiteral("Owner"));
        w->resize(320, 200);
        Grid = new Spread(w);
        Grid->SetMaxCols(2);
        Grid->SetMaxRows(300);
        for (int r = 1; r <= 300; ++r)
            Grid->Cells().setText(r, 1, QString::number(r));
        Grid->PrintSetup.jobName = QStringLiteral("Tarnwell");
        Grid->PrintSetup.abortMessage = QStringLiteral("Printing - Click Cancel to quit");
    }
};

enum class Kind { Message, Input, File, Colour, Font, PageSetup, Print, Progress };
enum class Fate { Closed, Unloaded, Deleted };

const char* kindName(Kind k)
{
    static const char* const names[] = {"message", "input", "file", "colour", "font",
                                        "page set-up", "print", "print progress"};
    return names[static_cast<int>(k)];
}

const char* fateName(Fate f)
{
    static const char* const names[] = {"closed", "unloaded", "deleted"};
    return names[static_cast<int>(f)];
}

// The dialog of that kind open now.
QDialog* openDialog(Kind kind)
{
    if (kind != Kind::Progress)
        return qobject_cast<QDialog*>(QApplication::activeModalWidget());
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<QProgressDialog*>(w))
            return p;
    return nullptr;
}

// Runs `fate` on the owner from the first timer that finds the dialog open (inside its event
// loop), and ends the dialog if it is still open afterwards (so a fault fails, never hangs).
class OwnerFate : public QObject {
public:
    OwnerFate(Kind kind, QWidget* owner, std::function<void()> fate)
        : kind_(kind), owner_(owner), fate_(std::move(fate))
    {
        arm();
    }

    bool reached = false;    // the dialog was open when the owner went
    bool ownedByIt = false;  // and it belonged to the owner
    bool stillOpen = false;  // it was still open afterwards

private:
    void arm()
    {
        QTimer::singleShot(0, this, [this] {
            QDialog* d = openDialog(kind_);
            if (!d) {
                arm();  // not open yet: events ran before it opened
                return;
            }
            reached = true;
            ownedByIt = d->parentWidget() == owner_;
            fate_();
            QTimer::singleShot(0, this, [this] {
                if (QDialog* left = openDialog(kind_)) {
                    stillOpen = true;
                    if (auto* p = qobject_cast<QProgressDialog*>(left))
                        p->cancel();
                    else
                        left->reject();
                }
            });
        });
    }

    Kind kind_;
    QWidget* owner_;
    std::function<void()> fate_;
};

class DialogLifetimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Screen::Reset();
        previous_ = setUi(&screen_);
    }
    void TearDown() override
    {
        setUi(previous_);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Screen::Reset();
    }

    // Opens a dialog of the kind through the screen's dialog service (the progress box
    // through the print of grid); true when the caller was told Cancel.
    bool openAndSeeCancel(Kind kind, Spread* grid)
    {
        switch (kind) {
        case Kind::Message:
            return MsgBox(QStringLiteral("Save the changes?"), mb::YesNoCancel + mb::Question,
                          QStringLiteral("Dravik")) == mb::Cancel;
        case Kind::Input:
            return InputBox(QStringLiteral("Name:"), QStringLiteral("Dravik"),
                            QStringLiteral("typed"))
                .isEmpty();
        case Kind::File: {
            FileDialogRequest r;
            r.title = QStringLiteral("Save As");
            r.save = true;
            r.filters = {{QStringLiteral("Text (*.txt)"), QStringLiteral("*.txt")}};
            r.fileName = QStringLiteral("out.txt");
            return !ui().FileDialog(r).ok;
        }
        case Kind::Colour:
            return !ui().ColorDialog({}).ok;
        case Kind::Font:
            return !ui().FontDialog({}).ok;
        case Kind::PageSetup: {
            PageSetupRequest r;
            r.printers = {QStringLiteral("Recorder")};
            r.printer = QStringLiteral("Recorder");
            return !ui().PageSetupDialog(r).ok;
        }
        case Kind::Print: {
            PrintDialogRequest r;
            r.printers = {QStringLiteral("Recorder")};
            r.printer = QStringLiteral("Recorder");
            return !ui().PrintDialog(r).ok;
        }
        case Kind::Progress: {
            // The grid of the owner printed: the box belongs to the grid's window.
            RecordingPrinter printer;
            SpreadPrintable(*grid).SmartPrint(printer);
            // The print stopped before its second page, as Cancel stops it.
            return printer.Documents().size() == 1 && printer.Documents()[0].pages.size() == 1;
        }
        }
        return false;
    }

    QtUi screen_;
    Ui* previous_ = nullptr;
};

TEST_F(DialogLifetimeTest, EveryDialogEndsAsCancelledWhenItsOwnerGoesAway)
{
    const Kind kinds[] = {Kind::Message, Kind::Input,     Kind::File,  Kind::Colour,
                          Kind::Font,    Kind::PageSetup, Kind::Print, Kind::Progress};
    const Fate fates[] = {Fate::Closed, Fate::Unloaded, Fate::Deleted};
    for (Kind kind : kinds) {
        for (Fate fate : fates) {
            SCOPED_TRACE(std::string(kindName(kind)) + ", owner " + fateName(fate));
            auto owner = std::make_unique<OwnerForm>();
            owner->Show(false);
            QPointer<QDialog> window = owner->Window();
            window->activateWindow();
            OwnerFate run(kind, window, [&] {
                switch (fate) {
                case Fate::Closed: window->close(); break;
                case Fate::Unloaded: owner->Unload(); break;
                case Fate::Deleted: owner.reset(); break;
                }
            });
            EXPECT_TRUE(openAndSeeCancel(kind, owner->Grid));
            EXPECT_TRUE(run.reached);
            EXPECT_TRUE(run.ownedByIt);
            EXPECT_FALSE(run.stillOpen);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(window.isNull());  // the owner's window went, once
            if (owner) {
                EXPECT_FALSE(owner->Loaded());
            }
        }
    }
}

// A dialog opened while a form's unload asks its question does not belong to that form.
TEST_F(DialogLifetimeTest, AFormBeingUnloadedOwnsNoDialog)
{
    struct Asking : OwnerForm {
        int answer = 0;
        void Form_Unload(bool& cancel) override
        {
            answer = MsgBox(QStringLiteral("Save the changes?"), mb::YesNoCancel, {});
            cancel = answer == mb::Cancel;
        }
    };
    OwnerForm other;
    other.Show(false);
    Asking asking;
    asking.Show(false);
    asking.Window()->activateWindow();
    QWidget* parent = asking.Window();
    QTimer::singleShot(0, qApp, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            parent = box->parentWidget();
            box->button(QMessageBox::No)->click();
        }
    });
    EXPECT_TRUE(asking.Unload());
    EXPECT_EQ(asking.answer, mb::No);
    EXPECT_EQ(parent, other.Window());
    other.Unload();
}

// A handler that waits in a modal window while its own window is closed (as the window
// manager's close does) finds its controls when the modal window ends; its window goes once
// the handler has returned.
TEST_F(DialogLifetimeTest, AHandlerWaitingInAModalWindowKeepsItsWindowUntilItEnds)
{
    struct Asking : Form {
        Asking() : Form(QStringLiteral("frmAsking"), 0) {}
        QPushButton* cmdAsk = nullptr;
        QLabel* lblState = nullptr;
        OwnerForm modal;
        QString readAfter;
        void cmdAsk_Click()
        {
            modal.Show(true);
            readAfter = lblState->text();
        }
        void BuildControls(QDialog* w) override
        {
            cmdAsk = new QPushButton(QStringLiteral("Ask"), w);
            lblState = new QLabel(QStringLiteral("ready"), w);
            lblState->move(0, 40);
            On(cmdAsk, &QPushButton::clicked, [this] { cmdAsk_Click(); });
        }
    };
    Asking form;
    form.Show(false);
    QPointer<QDialog> window = form.Window();
    bool reached = false;
    QObject context;
    QTimer::singleShot(0, &context, [&] {
        reached = QApplication::activeModalWidget() == form.modal.Window();
        window->close();
        // The modal window ends after events have run with the window closed.
        QTimer::singleShot(0, &context, [&] { form.modal.Unload(); });
    });
    form.cmdAsk->click();
    EXPECT_TRUE(reached);
    EXPECT_EQ(form.readAfter, QStringLiteral("ready"));
    EXPECT_FALSE(form.Loaded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// ---- The user's path ----

class GraphicsSaveAsTest : public PlotTest {
public:
    void SetUp() override
    {
        PlotTest::SetUp();
        Screen::Reset();
        MakeRun();
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Screen::Reset();
        PlotTest::TearDown();
    }
};

// Save As pressed with the keyboard; the window is closed (its close box, as the window
// manager does) or unloaded while the file dialog is open: the dialog ends as cancelled,
// nothing is saved or asked, and the window goes once Save As has returned.
TEST_F(GraphicsSaveAsTest, WindowGoingAwayWhileTheFileDialogIsOpen)
{
    for (Fate fate : {Fate::Closed, Fate::Unloaded}) {
        SCOPED_TRACE(fateName(fate));
        frmNVKPlot form(main);
        form.Show(false);
        form.PlotItem_Click(1);
        QPointer<QDialog> window = form.Window();
        window->activateWindow();
        QtUi screen;
        Ui* previous = setUi(&screen);
        OwnerFate run(Kind::File, window, [&] {
            if (fate == Fate::Closed)
                window->close();
            else
                form.Unload();
        });
        QToolButton* saveAs = form.Buttons[1];
        ASSERT_TRUE(saveAs);
        QTest::keyClick(saveAs, Qt::Key_Space);
        setUi(previous);
        EXPECT_TRUE(run.reached);
        EXPECT_TRUE(run.ownedByIt);
        EXPECT_FALSE(run.stillOpen);
        EXPECT_FALSE(form.Loaded());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
        EXPECT_TRUE(ui.prompts().empty());
        EXPECT_TRUE(QDir(dir.path()).entryList({"*.txt", "*.csv", "*.bmp"}, QDir::Files).isEmpty());
    }
}

}  // namespace
}  // namespace dv::test
