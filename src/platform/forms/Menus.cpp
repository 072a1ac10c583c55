#include "platform/forms/Menus.h"

#include "platform/forms/Form.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <set>

namespace dv {

namespace {

// The menu of bar that is open now, if any.
QMenu* openMenuOf(const QMenuBar* bar)
{
    QAction* active = bar->activeAction();
    QMenu* menu = active ? active->menu() : nullptr;
    return menu && menu->isVisible() ? menu : nullptr;
}

void closeMenuOf(QMenuBar* bar)
{
    // Hiding the menu closes its submenus and tells the bar, which lets its item go.
    if (QMenu* menu = openMenuOf(bar))
        menu->hide();
}

// Watches a menu bar's items: a change while one of its menus is open closes that menu.
class MenuBarWatch : public QObject {
public:
    explicit MenuBarWatch(QMenuBar* bar) : QObject(bar), bar_(bar) { bar->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == bar_ && (e->type() == QEvent::ActionChanged || e->type() == QEvent::ActionAdded ||
                                e->type() == QEvent::ActionRemoved))
            closeMenuOf(bar_);
        return false;
    }

private:
    QMenuBar* bar_;
};

// The property that marks a menu dropped down again after its opening handler ran.
constexpr const char* ReopenedProperty = "dv_menu_reopened";

// The letter of a caption's access key ("&Data": D), upper case; a null character when none.
QChar accessKeyOf(const QString& caption)
{
    const QKeySequence key = QKeySequence::mnemonic(caption);
    if (key.isEmpty())
        return {};
    const int code = key[0].key();
    const bool letterOrDigit = (code >= Qt::Key_A && code <= Qt::Key_Z) || (code >= Qt::Key_0 && code <= Qt::Key_9);
    return letterOrDigit ? QChar(code) : QChar();
}

bool isTextBox(const QObject* o)
{
    if (qobject_cast<const QLineEdit*>(o) || qobject_cast<const QAbstractSpinBox*>(o) ||
        qobject_cast<const QTextEdit*>(o) || qobject_cast<const QPlainTextEdit*>(o))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(o);
    return combo && combo->isEditable();
}

class AltKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || !isTextBox(watched))
            return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers m = key->modifiers();
        // Ctrl+Alt is AltGr on some keyboards, which does type characters.
        if (!(m & (Qt::AltModifier | Qt::MetaModifier)) || (m & Qt::ControlModifier))
            return false;
        const QString text = key->text();
        if (text.isEmpty() || !text[0].isPrint())
            return false;
        return true;  // no menu or button took it: nothing is typed
    }
};

}  // namespace

QMenuBar* MakeMenuBar(QWidget* window)
{
    auto* bar = new QMenuBar(window);
    new MenuBarWatch(bar);
    return bar;
}

void CloseMenus(QWidget* window)
{
    if (!window)
        return;
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        closeMenuOf(bar);
}

void OnMenuOpening(QMenu* menu, std::function<bool()> due, std::function<void()> handler)
{
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, due, handler] {
        if (menu->property(ReopenedProperty).toBool()) {
            menu->setProperty(ReopenedProperty, false);  // its handler has just run
            return;
        }
        // Dropped down by its menu bar: Qt is inside its own menu handling until it shows.
        QPointer<QMenuBar> bar = qobject_cast<QMenuBar*>(menu->parentWidget());
        bool later = bar && bar->activeAction() == menu->menuAction();
        if (later)
            Form::Dispatch([&] { later = due(); });
        if (!later) {
            Form::Dispatch(handler);
            return;
        }
        QPointer<QMenu> m = menu;
        QTimer::singleShot(0, menu, [m, bar, handler] {
            if (!m)
                return;
            // The menu may have dropped down, or the keys may have moved on to another one.
            m->hide();
            if (bar)
                closeMenuOf(bar);
            Form::Dispatch(handler);
            // Its window may not be active again yet (the window manager gives it back the
            // keyboard once the message has gone): the menu drops down all the same.
            if (!m || !bar || !bar->isVisible() || !bar->isEnabled() || !m->menuAction()->isEnabled() ||
                QApplication::activeModalWidget() || QApplication::activePopupWidget())
                return;
            m->setProperty(ReopenedProperty, true);
            bar->setActiveAction(m->menuAction());
            if (!m->isVisible())
                m->setProperty(ReopenedProperty, false);
        });
    });
}

void GiveMenusTheirAccessKeys(QWidget* window)
{
    if (!window)
        return;
    std::set<QChar> keys;
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        for (QAction* a : bar->actions())
            if (const QChar k = accessKeyOf(a->text()); a->isVisible() && !k.isNull())
                keys.insert(k);
    if (keys.empty())
        return;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (const QChar k = accessKeyOf(b->text()); !k.isNull() && keys.count(k))
            b->setShortcut(QKeySequence());
}

void KeepAltKeysOutOfBoxes()
{
    static QPointer<AltKeyFilter> filter;
    if (filter || !qApp)
        return;
    filter = new AltKeyFilter(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace dv
