// Small controls shared by the set-up windows: a text box that shows its text through a
// display format while it does not have the focus (the masked edit boxes), and click events
// for labels, frames and other controls that have none.
#pragma once

#include <QLineEdit>
#include <QObject>
#include <cstdint>
#include <functional>
#include <span>

class QBoxLayout;
class QPushButton;
class QToolBar;

namespace dv {

class Form;
class RichTextBox;

// A text box with a display format ("0.000", "0;(0)", "MM/dd/yyyy" ...). Text() is what the
// user typed; without the focus the box shows it through the format (a text that is neither
// a number nor a date shows as typed). Focus selects the whole text. Enter, Up and Down are
// handed to the key handler instead of the box.
class FormattedBox : public QLineEdit {
    Q_OBJECT
public:
    explicit FormattedBox(const QString& displayFormat, QWidget* parent = nullptr);

    QString Text() const;
    void SetText(const QString& text);
    const QString& DisplayFormat() const { return format_; }

    // Called with Qt::Key_Return (Enter), Qt::Key_Up or Qt::Key_Down.
    void SetKeyHandler(std::function<void(int key)> handler) { keys_ = std::move(handler); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showFormatted();
    QString format_;
    QString raw_;
    std::function<void(int)> keys_;
};

// Runs handler (through Form::Dispatch) when the left mouse button is released over w.
void OnClick(QWidget* w, std::function<void()> handler);

// The window's buttons name(0..n-1) (Command1 unless told), added to row; none is a default
// button (Enter moves between boxes instead). A click runs click(index) through the form.
void AddCommandButtons(Form& form, QWidget* parent, QBoxLayout* row, std::span<const char* const> captions,
                       std::span<QPushButton*> buttons, const std::function<void(int)>& click,
                       const QString& name = QStringLiteral("Command1"));

// The QuickHelp switch: a toolbar btnHelp with one checkable button; a click runs toggle.
QToolBar* MakeQuickHelpButton(Form& form, QWidget* parent, const QString& toolTip, const std::function<void()>& toggle);

// The QuickHelp pane lblHelp, hidden, of the given height in pixels; a click on it runs onClick.
RichTextBox* MakeQuickHelpPane(QWidget* parent, int height, std::function<void()> onClick);

// QuickHelp text n of texts in the pane (SelfText: the pane's own text g::QuickHelpSelfText).
// False for a number outside the texts.
constexpr int SelfText = -2;
bool ShowPaneText(RichTextBox& pane, std::span<const QString> texts, int n, int32_t height, int32_t width);

// While QuickHelp is on a window is not closed: the pane says so instead. True when refused.
bool RefuseCloseInQuickHelp(RichTextBox& pane, int32_t height, int32_t width);

}  // namespace dv
