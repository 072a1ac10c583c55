// The QuickHelp side of the climate windows: a click on a frame, label, pane or the window's
// background shows that control's QuickHelp text (the pane is visible only in QuickHelp
// mode), and the QuickHelp button switches the mode and the pane.
#pragma once

#include <QObject>
#include <functional>
#include <map>

class QToolButton;
class QWidget;

namespace dv {

class RichTextBox;

class HelpTargets : public QObject {
public:
    // show(k) puts text k into the pane; -1 stands for the pane's own text.
    explicit HelpTargets(std::function<void(int)> show, QObject* parent = nullptr)
        : QObject(parent), show_(std::move(show))
    {
    }
    // A click on w shows text k.
    void Add(QWidget* w, int k);

    // Switches QuickHelp mode: the button's state and tooltip, the pane, the screen pointer.
    // Returns the new mode.
    static bool Toggle(bool on, QToolButton& button, RichTextBox& pane);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(int)> show_;
    std::map<QObject*, int> targets_;
};

}  // namespace dv
