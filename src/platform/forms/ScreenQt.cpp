#include "platform/forms/ScreenQt.h"

#include "platform/forms/X11Frame.h"
#include "platform/system/Screen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace dv {

Qt::CursorShape CursorFor(int mousePointer)
{
    switch (mousePointer) {
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 11: return Qt::WaitCursor;
    case 14: return Qt::WhatsThisCursor;
    case 99: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
    }
}

namespace {
bool overriding = false;

void applyPointer(int pointer)
{
    if (pointer == mp::Default) {
        if (overriding)
            QGuiApplication::restoreOverrideCursor();
        overriding = false;
        return;
    }
    const QCursor cursor(CursorFor(pointer));
    if (overriding) {
        QGuiApplication::changeOverrideCursor(cursor);
    } else {
        QGuiApplication::setOverrideCursor(cursor);
        overriding = true;
    }
    // The pointer is set before long work, which keeps the program from its event loop: it
    // shows now, not when the work has ended.
    x11::Flush();
}
}  // namespace

void InstallPointerCursor()
{
    Screen::SetPointerListener(applyPointer);
    applyPointer(Screen::MousePointer());
}

void SyncScreenFromQt()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return;
    const double tppX = 1440.0 / s->logicalDotsPerInchX();
    const double tppY = 1440.0 / s->logicalDotsPerInchY();
    Screen::SetTwipsPerPixel(tppX, tppY);
    Screen::SetSize(s->geometry().width() * tppX, s->geometry().height() * tppY);
    const QRect a = s->availableGeometry();
    Screen::SetAvailableArea(a.x() * tppX, a.y() * tppY, a.width() * tppX, a.height() * tppY);
}

}  // namespace dv
