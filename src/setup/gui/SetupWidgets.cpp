/*
 * Implements the small controls shared by the set-up windows. FormattedBox keeps the typed text in
 * raw_: while it has the focus it shows that text for editing, and otherwise it shows the text
 * through its display format. It also hands Enter, Up and Down to a key handler through
 * Form::Dispatch. ClickFilter turns a left-button release on any widget into a dispatched handler,
 * and the window helpers build on it. Those helpers make the numbered command buttons, the
 * QuickHelp toolbar switch and its hidden pane, show a numbered QuickHelp text, and refuse to
 * close a window while QuickHelp is on.
 */
#include "setup/gui/SetupWidgets.h"

#include "common/Globals.h"
#include "common/gui/WindowServices.h"
#include "main/StartUp.h"
#include "platform/basic/Format.h"
#include "platform/forms/Form.h"
#include "platform/forms/RichTextBox.h"
#include "platform/system/Screen.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QFocusEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace dv {

FormattedBox::FormattedBox(const QString& displayFormat, QWidget* parent) : QLineEdit(parent), format_(displayFormat) {}

// With the focus, raw_ is stale because it is only refreshed on focus-out, so the live edit text
// is returned. Without the focus, raw_ is returned, never the formatted display.
QString FormattedBox::Text() const { return hasFocus() ? text() : raw_; }

void FormattedBox::SetText(const QString& t)
{
    // raw_ is set first, so a later focus-out or showFormatted works from the new text.
    raw_ = t;
    if (hasFocus())
        setText(t);
    else
        showFormatted();
}

void FormattedBox::showFormatted()
{
    // With an empty format or a blank text, the text is shown exactly as typed. Otherwise Format
    // is applied to the text wrapped as a Variant.
    setText(format_.isEmpty() || raw_.trimmed().isEmpty() ? raw_ : Format(Variant(raw_), format_));
}

void FormattedBox::focusInEvent(QFocusEvent* event)
{
    // The typed text replaces the formatted display before the base handler runs, so editing
    // starts from what the user entered.
    setText(raw_);
    QLineEdit::focusInEvent(event);
    // After the mouse press that gave the focus, which would place the cursor.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
}

void FormattedBox::focusOutEvent(QFocusEvent* event)
{
    // raw_ is read before showFormatted overwrites the box's text. In the other order, the
    // formatted text would be stored as the raw one.
    raw_ = text();
    QLineEdit::focusOutEvent(event);
    showFormatted();
}

void FormattedBox::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // These four keys are always consumed, so the QLineEdit never sees them. Without a handler
    // they do nothing at all.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Up || key == Qt::Key_Down) {
        if (keys_) {
            // Keypad Enter is reported as Return, so handlers only need to test Qt::Key_Return,
            // Key_Up and Key_Down.
            const int k = key == Qt::Key_Enter ? int(Qt::Key_Return) : key;
            Form::Dispatch([this, k] { keys_(k); });
        }
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

namespace {

// The filter is parented to the watched widget, so it is deleted together with it.
class ClickFilter : public QObject {
public:
    ClickFilter(QWidget* w, std::function<void()> handler) : QObject(w), handler_(std::move(handler))
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only left-button releases trigger the handler. Presses and other buttons pass through
        // untouched.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            Form::Dispatch(handler_);
        // The event is never consumed, so the widget still gets its normal mouse handling.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler_;
};

}  // namespace

// No delete is needed because the filter is owned by w. Calling this twice on one widget installs
// two filters, and both handlers run.
void OnClick(QWidget* w, std::function<void()> handler) { new ClickFilter(w, std::move(handler)); }

void AddCommandButtons(Form& form, QWidget* parent, QBoxLayout* row, std::span<const char* const> captions,
                       std::span<QPushButton*> buttons, const std::function<void(int)>& click, const QString& name)
{
    // Buttons are made only as far as both spans reach. Extra captions or extra slots are ignored.
    for (size_t i = 0; i < captions.size() && i < buttons.size(); ++i) {
        auto* b = new QPushButton(QString::fromLatin1(captions[i]), parent);
        // Each button is named name(i), for example Command1(0) and Command1(1).
        b->setObjectName(name + QStringLiteral("(%1)").arg(i));
        b->setAutoDefault(false);
        // The index is copied into each lambda, so every button reports its own position.
        const int index = static_cast<int>(i);
        form.On(b, &QPushButton::clicked, [click, index] { click(index); });
        buttons[i] = b;
        row->addWidget(b);
    }
}

QToolBar* MakeQuickHelpButton(Form& form, QWidget* parent, const QString& toolTip, const std::function<void()>& toggle)
{
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QStringLiteral("btnHelp"));
    QAction* button =
        bar->addAction(QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion), QStringLiteral("QuickHelp"));
    // The action is checkable so it can show on and off. The caller sets that state; a click only
    // runs toggle.
    button->setCheckable(true);
    button->setToolTip(toolTip);
    form.On(button, &QAction::triggered, toggle);
    return bar;
}

RichTextBox* MakeQuickHelpPane(QWidget* parent, int height, std::function<void()> onClick)
{
    auto* pane = new RichTextBox(parent);
    pane->setObjectName(QStringLiteral("lblHelp"));
    pane->setReadOnly(true);
    pane->setFixedHeight(height);
    // The pane starts hidden; the window shows it when QuickHelp is switched on.
    pane->hide();
    // The filter goes on the viewport, because that is the child that receives the mouse events of
    // a scrolling text box.
    OnClick(pane->viewport(), std::move(onClick));
    return pane;
}

bool ShowPaneText(RichTextBox& pane, std::span<const QString> texts, int n, int32_t height, int32_t width)
{
    // SelfText (-2) is tested before the range check, which would otherwise refuse it.
    if (n == SelfText) {
        Show_QuickHelp(pane, g::QuickHelpSelfText, height, width);
        return true;
    }
    // A number such as -1 or texts.size() shows nothing and returns false, so the caller can keep
    // its last shown number.
    if (n < 0 || n >= static_cast<int>(texts.size()))
        return false;
    Show_QuickHelp(pane, texts[size_t(n)], height, width);
    return true;
}

bool RefuseCloseInQuickHelp(RichTextBox& pane, int32_t height, int32_t width)
{
    // Returns false, letting the close go ahead, whenever QuickHelpRefusesClose does not refuse
    // for the current QuickHelp state.
    if (!QuickHelpRefusesClose(Screen::QuickHelpOn()))
        return false;
    Show_QuickHelp(pane, startup::CloseRefusedText, height, width);
    return true;
}

}  // namespace dv
