#include "common/gui/frmAbout.h"

#include "common/Utilities.h"
#include "common/gui/ModalWindows.h"
#include "common/gui/WindowServices.h"
#include "common/gui/frmSplash.h"
#include "platform/forms/Desktop.h"
#include "platform/system/Screen.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <cmath>

namespace dv {
namespace {
// The labels' width in pixels for their text.
void fitWidth(QLabel* label) { label->resize(label->sizeHint().width(), label->height()); }
}  // namespace

frmAbout::frmAbout() : Form(QStringLiteral("frmAbout"), ContextID)
{
    SetEscapeCloses(true);  // Escape is its Close button
}

std::function<void(const QString&)>& frmAbout::MailOpener()
{
    static std::function<void(const QString&)> opener = [](const QString& link) {
        OpenMailLink(link);
    };
    return opener;
}

void frmAbout::BuildControls(QDialog* w)
{
    w->setWindowTitle(DesignCaption);
    w->setFixedSize(500, 420);

    picIcon = new QLabel(w);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setGeometry(16, 16, 64, 48);
    picIcon->setPixmap(ProgramPicture(64, 48));

    lblTitle[0] = new QLabel(QStringLiteral("Tarnwell for Windows "), w);
    QFont title = lblTitle[0]->font();
    title.setPointSize(14);
    title.setBold(true);
    lblTitle[0]->setFont(title);
    lblTitle[0]->setGeometry(96, 14, 380, 28);
    lblTitle[1] = new QLabel(w);  // the platform, set at load
    lblTitle[1]->setGeometry(96, 44, 260, 20);
    lblTitle[1]->setAlignment(Qt::AlignCenter);
    for (int i = 0; i < 2; ++i)
        lblTitle[static_cast<size_t>(i)]->setObjectName(QStringLiteral("lblTitle(%1)").arg(i));

    lblVersion = new QLabel(w);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setGeometry(96, 68, 100, 20);
    lblDate = new QLabel(w);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lblDate->setGeometry(96, 90, 100, 20);

    lblDescription = new QLabel(
        QStringLiteral(
            "Dravik simulates and forecasts the daily runoff of mountain basins where snowmelt "
            "is a major source of streamflow. The basin is divided into elevation zones; for "
            "each zone and day a degree-day method turns temperature, precipitation and the "
            "snow-covered area into snowmelt and rain, which the recession and time lag of the "
            "basin carry to the outlet. Computed runoff is compared with measured runoff, runs "
            "can be updated as forecasts, and a climate-change run shows how a changed climate "
            "alters the seasonal snow cover and runoff."),
        w);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDescription->setGeometry(16, 120, 468, 110);

    lblDisclaimer = new QLabel(frmSplash::Disclaimer, w);
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    lblDisclaimer->setWordWrap(true);
    lblDisclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDisclaimer->setGeometry(16, 236, 468, 90);

    lblinfo2 = new QLabel(QStringLiteral("To contact us, please send email to:"), w);
    lblinfo2->setObjectName(QStringLiteral("lblinfo2"));
    lblinfo2->setGeometry(16, 340, 240, 20);
    lblemail = new QLabel(w);
    lblemail->setObjectName(QStringLiteral("lblemail"));
    lblemail->setGeometry(260, 340, 224, 20);
    lblemail->setCursor(Qt::PointingHandCursor);
    QPalette link = lblemail->palette();
    link.setColor(QPalette::WindowText, Qt::blue);
    lblemail->setPalette(link);
    lblemail->installEventFilter(this);

    cmdClose = new QPushButton(QStringLiteral("Close"), w);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(392, 376, 92, 30);
    On(cmdClose, &QPushButton::clicked, [this] { cmdClose_Click(); });
}

void frmAbout::Form_Load()
{
    lblTitle[1]->setText(Platform_Text());
    lblVersion->setText(QStringLiteral("Version ") + Version_String(QString()));
    fitWidth(lblVersion);
    // Version and date stand centred under the subtitle, whatever their length.
    const int centre = lblTitle[1]->x() + static_cast<int>(std::lround(lblTitle[1]->width() / 2.0));
    lblVersion->move(centre - lblVersion->width() / 2, lblVersion->y());
    lblDate->setText(QStringLiteral("Compiled on ") + ShortDate(Build_Date()));
    fitWidth(lblDate);
    lblDate->move(centre - lblDate->width() / 2, lblDate->y());
    Window()->setWindowIcon(QApplication::windowIcon());
    lblemail->setText(ContactAddress);
    fitWidth(lblemail);
    Restore_Form_Position(*this, savedPointer_);
}

void frmAbout::Form_Unload(bool&) { Save_Form_Position(*this, savedPointer_); }

void frmAbout::cmdClose_Click() { Unload(); }

void frmAbout::lblemail_Click()
{
    Screen::SetMousePointer(mp::Hourglass);
    // Red marks the link as used, whether or not a mail program starts.
    QPalette used = lblemail->palette();
    used.setColor(QPalette::WindowText, Qt::red);
    lblemail->setPalette(used);
    try {
        MailOpener()(QStringLiteral("mailto:") + ContactAddress);
    } catch (...) {
        // A mail program that cannot be started gives no message.
    }
    Screen::SetMousePointer(mp::Default);
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (lblemail && watched == lblemail && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Dispatch([this] { lblemail_Click(); });
        return true;
    }
    return Form::eventFilter(watched, event);
}

void ShowAboutWindow()
{
    frmAbout about;
    ShowModalOnce(about);
}

}  // namespace dv
