/*
 * Runs the modeless window for a custom time-lag distribution. Box 0 takes the day count, and
 * boxes 1–6 take the fractions under the labels Current and Day-1 to Day-5. The form's state lives
 * in form_, which TimeLag_Load fills. show() copies it into the boxes and readBack() copies the
 * boxes into it, and between those two steps the TimeLag_ functions check and rearrange it.
 * eventFilter checks each key against TimeLag_KeyAllowed before the box sees it, and only
 * TimeLag_Accept stores the result.
 */
#include "setup/gui/frmTimeLagDist.h"

#include "common/Globals.h"
#include "common/gui/frmNVKHelp.h"
#include "db/RunResults.h"
#include "platform/forms/Events.h"
#include "setup/gui/SetupWidgets.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dv {

frmTimeLagDist::frmTimeLagDist() : Form(QStringLiteral("frmTimeLagDist"), 12) {}

void frmTimeLagDist::BuildControls(QDialog* w)
{
    w->setWindowTitle(DesignCaption);
    auto* outer = new QVBoxLayout(w);
    auto* count = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("# of days contributing to a daily melt total (1-6):"), w);
    for (int i = 0; i < 7; ++i) {
        auto* box = new QLineEdit(w);
        box->setObjectName(QStringLiteral("Text1(%1)").arg(i));
        box->setFixedWidth(70);
        // The filter lets eventFilter see each box's key presses before the box does.
        box->installEventFilter(this);
        OnLostFocus(box, [this, i] { Text1_LostFocus(i); });
        Text1[size_t(i)] = box;
    }
    count->addWidget(Label1);
    count->addWidget(Text1[0]);
    count->addStretch(1);
    outer->addLayout(count);

    auto* days = new QGridLayout;
    const char* captions[6] = {"Current", "Day-1", "Day-2", "Day-3", "Day-4", "Day-5"};
    for (int i = 0; i < 6; ++i) {
        Label2[size_t(i)] = new QLabel(QString::fromLatin1(captions[i]), w);
        Label2[size_t(i)]->setObjectName(QStringLiteral("Label2(%1)").arg(i));
        Label2[size_t(i)]->setAlignment(Qt::AlignCenter);
        days->addWidget(Label2[size_t(i)], 0, i);
        // Box 0 sits in the count row, and boxes 1–6 sit under the six day labels.
        days->addWidget(Text1[size_t(i + 1)], 1, i);
    }
    outer->addLayout(days);

    auto* total = new QHBoxLayout;
    Label3 = new QLabel(QStringLiteral("Distribution Total (must equal 1.0)"), w);
    lblDistTotal = new QLabel(QStringLiteral("0"), w);
    lblDistTotal->setObjectName(QStringLiteral("lblDistTotal"));
    lblDistTotal->setFrameShape(QFrame::Panel);
    lblDistTotal->setFrameShadow(QFrame::Sunken);
    lblDistTotal->setMinimumWidth(80);
    total->addWidget(Label3);
    total->addWidget(lblDistTotal);
    total->addStretch(1);
    outer->addLayout(total);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    static constexpr const char* labels[3] = {"&Accept", "&Cancel", "&Help"};
    AddCommandButtons(*this, w, buttons, labels, Command1, [this](int i) { Command1_Click(i); });
    outer->addLayout(buttons);
}

void frmTimeLagDist::Form_Load()
{
    form_ = TimeLag_Load();
    show();
}

void frmTimeLagDist::show()
{
    // busy_ makes Text1_LostFocus ignore focus changes while show() disables boxes and rewrites
    // their text.
    busy_ = true;
    for (size_t i = 0; i < 7; ++i) {
        Text1[i]->setText(form_.text[i]);
        Text1[i]->setEnabled(form_.enabled[i]);
        // White while a box takes part, grey while it does not.
        QPalette pal = Text1[i]->palette();
        pal.setColor(QPalette::Base, form_.enabled[i] ? QApplication::palette().color(QPalette::Base)
                                                      : QApplication::palette().color(QPalette::Window).darker(110));
        Text1[i]->setPalette(pal);
    }
    lblDistTotal->setText(form_.total);
    busy_ = false;
}

void frmTimeLagDist::readBack()
{
    for (size_t i = 0; i < 7; ++i)
        form_.text[i] = Text1[i]->text();
}

void frmTimeLagDist::Text1_LostFocus(int index)
{
    // Focus losses before the window is loaded, or during show(), are not treated as edits.
    if (busy_ || !Loaded())
        return;
    readBack();
    if (index == 0) {
        bool refused = false;
        // Leaving the count box may refuse the value, which sends focus back to it, or rearrange
        // the boxes, which sends focus to the first fraction when that box is enabled. show() runs
        // first, so the enabled states are current when focus moves.
        const bool rearranged = TimeLag_LeaveDayCount(form_, refused);
        show();
        if (refused)
            Text1[0]->setFocus(Qt::OtherFocusReason);
        else if (rearranged && Text1[1]->isEnabled())
            Text1[1]->setFocus(Qt::OtherFocusReason);
    } else {
        // Leaving a fraction box updates only the total. The boxes themselves are not rewritten.
        TimeLag_LeaveFraction(form_);
        lblDistTotal->setText(form_.total);
    }
}

void frmTimeLagDist::Text1_KeyUp(int index, int key)
{
    if (key != Qt::Key_Return)
        return;
    // Enter moves to the next box when it is enabled. From box 6, or before a disabled box, it
    // goes to Cancel.
    if (index < 6 && Text1[size_t(index + 1)]->isEnabled())
        Text1[size_t(index + 1)]->setFocus(Qt::OtherFocusReason);
    else
        Command1[1]->setFocus(Qt::OtherFocusReason);
}

bool frmTimeLagDist::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        for (int i = 0; i < 7; ++i) {
            if (watched != Text1[size_t(i)])
                continue;
            auto* key = static_cast<QKeyEvent*>(event);
            // Return and keypad Enter are both consumed here and handled later as Return in
            // Text1_KeyUp.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                Dispatch([this, i] { Text1_KeyUp(i, Qt::Key_Return); });
                return true;
            }
            const QString t = key->text();
            // A printable character that TimeLag_KeyAllowed rejects for this box beeps and never
            // reaches it. Control combinations and non-printing keys pass through.
            if (!t.isEmpty() && t[0].isPrint() && !(key->modifiers() & Qt::ControlModifier) &&
                !TimeLag_KeyAllowed(i, t[0])) {
                QApplication::beep();
                return true;
            }
        }
    }
    return Form::eventFilter(watched, event);
}

void frmTimeLagDist::Command1_Click(int index)
{
    switch (index) {
    case 0:
        readBack();
        // The box left last may not have been told yet: the total is taken from the boxes.
        if (const auto before = g::TimeLagDist; TimeLag_Accept(form_)) {
            // Another distribution: the last run's runoff is out of date.
            if (g::TimeLagDist != before)
                MarkDataChanged();
            // A distribution that TimeLag_Accept refuses keeps the window open for correction.
            Unload();
        }
        break;
    case 1:
        Unload();
        break;
    case 2:
        g::HelpTopic = 12;
        Show_Help(g::HelpTopic, Caption());
        break;
    default:
        break;
    }
}

void ShowTimeLagWindow()
{
    // One window for the program run, never destroyed before the application.
    static frmTimeLagDist* window = new frmTimeLagDist;
    if (!window->Loaded())
        window->Load();
    window->Show(false);
    // Modeless: brought to the front with the day count to type, also when it was open already.
    window->Window()->raise();
    window->Window()->activateWindow();
    window->Text1[0]->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace dv
