#include "setup/gui/SetupWidgets.h"

#include "platform/basic/Format.h"
#include "platform/forms/Form.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace dv {

FormattedBox::FormattedBox(const QString& displayFormat, QWidget* parent) : QLineEdit(parent), format_(displayFormat) {}

QString FormattedBox::Text() const { return hasFocus() ? text() : raw_; }

void FormattedBox::SetText(const QString& t)
{
    raw_ = t;
    if (hasFocus())
        setText(t);
    else
        showFormatted();
}

void FormattedBox::showFormatted()
{
    setText(format_.isEmpty() || raw_.trimmed().isEmpty() ? raw_ : Format(Variant(raw_), format_));
}

void FormattedBox::focusInEvent(QFocusEvent* event)
{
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
    raw_ = text();
    QLineEdit::focusOutEvent(event);
    showFormatted();
}

void FormattedBox::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Up || key == Qt::Key_Down) {
        if (keys_) {
            const int k = key == Qt::Key_Enter ? int(Qt::Key_Return) : key;
            Form::Dispatch([this, k] { keys_(k); });
        }
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

namespace {

class ClickFilter : public QObject {
public:
    ClickFilter(QWidget* w, std::function<void()> handler) : QObject(w), handler_(std::move(handler))
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            Form::Dispatch(handler_);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler_;
};

}  // namespace

void OnClick(QWidget* w, std::function<void()> handler) { new ClickFilter(w, std::move(handler)); }

}  // namespace dv
