/*
 * Builds and runs the modal welcome window. BuildControls lays out the picture, title, version
 * label, disclaimer, skip check box and three buttons at fixed positions, and wires them to the
 * handlers. Form_Load then centres the window, reflects g::ShowSplash in the box and adapts the
 * buttons when g::SplashFromMenu is set. The buttons and F1 both go through Command1_Click, whose
 * index chooses between closing with g::SplashExit false, showing the help topic, or closing with
 * g::SplashExit true. ShowSplashWindow owns the instance for the length of one modal showing.
 */
#include "common/gui/frmSplash.h"

#include "common/Globals.h"
#include "common/Utilities.h"
#include "common/gui/ModalWindows.h"
#include "common/gui/frmNVKHelp.h"
#include "platform/system/Screen.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace dv {

frmSplash::frmSplash() : Form(QStringLiteral("frmSplash"), ContextID) {}

void frmSplash::BuildControls(QDialog* w)
{
    w->setWindowTitle(DesignCaption);
    w->setFixedSize(520, 400);

    Picture1 = new QLabel(w);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(16, 16, 160, 120);
    Picture1->setPixmap(ProgramPicture(160, 120));

    Label1 = new QLabel(QStringLiteral("Tarnwell for Windows "), w);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont title = Label1->font();
    title.setPointSize(16);
    title.setBold(true);
    Label1->setFont(title);
    Label1->setGeometry(192, 32, 312, 36);

    Label2 = new QLabel(w);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(192, 80, 312, 24);

    Frame1 = new QFrame(w);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setGeometry(16, 148, 488, 150);
    Text1 = new QLabel(QStringLiteral("Disclaimer"), Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    QFont heading = Text1->font();
    heading.setBold(true);
    Text1->setFont(heading);
    Text1->setGeometry(8, 6, 472, 20);
    lblDisclaimer = new QLabel(Disclaimer, Frame1);
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    lblDisclaimer->setWordWrap(true);
    lblDisclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDisclaimer->setGeometry(8, 30, 472, 112);

    Check1 = new QCheckBox(QStringLiteral("Check here to skip this introduction in the future"), w);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(16, 308, 488, 24);

    const QString captions[3] = {QStringLiteral("&Start"), QStringLiteral("&New User?"),
                                 QStringLiteral("&Exit program")};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(captions[i], w);
        b->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        b->setGeometry(16 + i * 168, 348, 152, 32);
        b->setAutoDefault(false);
        // i is captured by value, so each button passes its own index: 0 Start, 1 New User?, 2
        // Exit.
        On(b, &QPushButton::clicked, [this, i] { Command1_Click(i); });
        Command1[static_cast<size_t>(i)] = b;
    }
    // Return starts (or returns to the program): Start is the default button and has the
    // focus when the window shows.
    Command1[0]->setDefault(true);
    Command1[0]->setFocus();
    // A click on the box, by the user or by the load, is its click handler.
    On(Check1, &QCheckBox::toggled, [this] { Check1_Click(); });

    // Keys reach the window before its controls.
    w->installEventFilter(this);
    // Only widgets that exist now get the filter, so this must come after every control is
    // created.
    for (QWidget* child : w->findChildren<QWidget*>())
        child->installEventFilter(this);
}

void frmSplash::Form_Load()
{
    // Centred on the screen, twips: each difference rounded to a whole twip, its half cut
    // toward zero.
    const auto half = [](double difference) {
        // Rounds first, then halves by integer division: a difference of 1001.6 becomes 1002 and
        // then 501, 1001 becomes 500, and -5 becomes -2.
        return static_cast<double>(static_cast<long long>(std::lround(difference)) / 2);
    };
    SetLeft(half(Screen::Width() - Width()));
    SetTop(half(Screen::Height() - Height()));

    if (!g::ShowSplash)
        Check1->setChecked(true);
    if (g::SplashFromMenu) {
        Command1[0]->setText(QStringLiteral("Return to NVK"));
        // From the menu there is nothing to exit into, so only Return and New User? remain.
        Command1[2]->hide();
    }
    Label2->setText(QStringLiteral("Version ") + Version_String(QString()));
}

void frmSplash::Check1_Click() { g::ShowSplash = !Check1->isChecked(); }

void frmSplash::Command1_Click(int index)
{
    switch (index) {
    case 0:
        Unload();
        // Start and Exit both unload the window; SplashExit is what tells them apart to the
        // caller.
        g::SplashExit = false;
        break;
    case 1:
        Show_Help(ContextID, Caption());
        break;
    case 2:
        Unload();
        g::SplashExit = true;
        break;
    // Indexes outside 0 to 2 are ignored.
    default:
        break;
    }
}

bool frmSplash::Form_KeyUp(int key)
{
    if (key != Qt::Key_F1)
        return false;
    // F1 shares the New User? path, which shows the ContextID topic.
    Command1_Click(1);
    return true;
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease || event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_F1) {
            // F1 acts on its release; its press is used up too, so no control sees it.
            if (event->type() == QEvent::KeyRelease && !ke->isAutoRepeat())
                Dispatch([this] { Form_KeyUp(Qt::Key_F1); });
            // Both the press and the release are consumed; anything that is not F1 reaches the
            // base filter unchanged.
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

void ShowSplashWindow()
{
    // The window lives on this stack frame, which stays alive until the modal showing ends.
    frmSplash splash;
    ShowModalOnce(splash);
}

}  // namespace dv
