#include "climate/gui/HelpTargets.h"

#include "platform/forms/RichTextBox.h"
#include "platform/system/Screen.h"

#include <QEvent>
#include <QToolButton>
#include <QWidget>

namespace dv {

void HelpTargets::Add(QWidget* w, int k)
{
    targets_[w] = k;
    w->installEventFilter(this);
}

bool HelpTargets::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const auto it = targets_.find(watched);
        if (it != targets_.end()) {
            show_(it->second);
            // In QuickHelp mode the innermost control's text stands: the click goes no further
            // (a disabled box passes its clicks to its frame, and the frame to the window).
            if (Screen::MousePointer() == mp::ArrowQuestion)
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool HelpTargets::Toggle(bool on, QToolButton& button, RichTextBox& pane)
{
    button.setChecked(on);
    button.setToolTip(on ? QStringLiteral("Hide 'QuickHelp'") : QStringLiteral("Show 'QuickHelp'"));
    pane.setVisible(on);
    Screen::SetMousePointer(on ? mp::ArrowQuestion : mp::Default);
    return on;
}

}  // namespace dv
