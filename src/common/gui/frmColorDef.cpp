#include "common/gui/frmColorDef.h"

#include "common/CommonDialogs.h"
#include "common/Globals.h"
#include "common/gui/ModalWindows.h"
#include "platform/forms/Colors.h"
#include "platform/system/Screen.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace dv {

frmColorDef::frmColorDef() : Form(QStringLiteral("frmColorDef"), -1) {}

int32_t frmColorDef::SampleColor(int index) const { return samples_.at(static_cast<size_t>(index)); }

void frmColorDef::BuildControls(QDialog* w)
{
    w->setWindowTitle(DesignCaption);
    w->setFixedSize(400, 250);

    Frame1[0] = new QGroupBox(QStringLiteral("Foreground Color:"), w);
    Frame1[0]->setObjectName(QStringLiteral("Frame1(0)"));
    Frame1[0]->setGeometry(16, 12, 176, 84);
    Frame1[3] = new QGroupBox(QStringLiteral("Background Color:"), w);
    Frame1[3]->setObjectName(QStringLiteral("Frame1(3)"));
    Frame1[3]->setGeometry(208, 12, 176, 84);

    Picture2[1] = new QLabel(Frame1[0]);
    Picture2[1]->setToolTip(QStringLiteral("Current Quickhelp foreground color.  Click to change."));
    Picture2[0] = new QLabel(Frame1[3]);
    Picture2[0]->setToolTip(QStringLiteral("Current Quickhelp background color.  Click to change."));
    for (int i = 0; i < 2; ++i) {
        QLabel* p = Picture2[static_cast<size_t>(i)];
        p->setObjectName(QStringLiteral("Picture2(%1)").arg(i));
        p->setGeometry(16, 28, 144, 40);
        p->setFrameShape(QFrame::Box);
        p->setAutoFillBackground(true);
        p->setCursor(Qt::PointingHandCursor);
        p->installEventFilter(this);
    }

    lblSample = new QLabel(SampleText, w);
    lblSample->setObjectName(QStringLiteral("lblSample"));
    lblSample->setWordWrap(true);
    lblSample->setAutoFillBackground(true);
    lblSample->setFrameShape(QFrame::Box);
    lblSample->setMargin(6);
    lblSample->setGeometry(16, 108, 368, 80);

    const QString captions[2] = {QStringLiteral("Accept"), QStringLiteral("Cancel")};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton(captions[i], w);
        b->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        b->setGeometry(192 + i * 100, 204, 92, 30);
        b->setAutoDefault(false);
        On(b, &QPushButton::clicked, [this, i] { Command1_Click(i); });
        Command1[static_cast<size_t>(i)] = b;
    }
}

void frmColorDef::Form_Load()
{
    back_ = g::QHelpBak;
    fore_ = g::QHelpFor;
    paintSample(0, back_);
    paintSample(1, fore_);
    showColours();
    // QuickHelp mode is off while the window is open.
    Screen::SetMousePointer(mp::Default);
}

void frmColorDef::Form_QueryUnload(bool&, bool)
{
    // Back to QuickHelp mode, in which the window was opened from the QuickHelp pane.
    Screen::SetMousePointer(mp::ArrowQuestion);
}

void frmColorDef::paintSample(int index, int32_t colour)
{
    samples_.at(static_cast<size_t>(index)) = colour;
    QLabel* p = Picture2.at(static_cast<size_t>(index));
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, ToQColor(colour));
    p->setPalette(pal);
}

void frmColorDef::showColours()
{
    QPalette pal = lblSample->palette();
    pal.setColor(QPalette::Window, ToQColor(back_));
    pal.setColor(QPalette::WindowText, ToQColor(fore_));
    lblSample->setPalette(pal);
}

void frmColorDef::Picture2_Click(int index)
{
    const int32_t c = Show_Color_Dialog();
    if (c == -1)
        return;
    paintSample(index, c);
    if (index == 0)
        back_ = c;
    else if (index == 1)
        fore_ = c;
    showColours();
}

void frmColorDef::Command1_Click(int index)
{
    if (index == 0) {
        g::QHelpBak = back_;
        g::QHelpFor = fore_;
    }
    if (index == 0 || index == 1)
        Unload();
}

bool frmColorDef::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int i = 0; i < 2; ++i) {
            if (watched == Picture2[static_cast<size_t>(i)]) {
                Dispatch([this, i] { Picture2_Click(i); });
                return true;
            }
        }
    }
    return Form::eventFilter(watched, event);
}

void ShowColorDefWindow()
{
    frmColorDef colours;
    ShowModalOnce(colours);
}

}  // namespace dv
