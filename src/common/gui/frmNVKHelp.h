// The help window frmNVKHelp: one topic of the help topics file at a time (HelpTopic, read at
// every opening), a menu of the other topics, the users manual through a link in the text or
// the menu's last item, a font choice kept for the program run, copy of the selected text
// and printing (to a printer or into a text file). Modal; its position is kept in slot 14.
//
// Other windows open it with Show_Help(topic, their caption): the caption becomes
// "Help for " followed by the opener's caption.
#pragma once

#include "common/HelpTopics.h"
#include "platform/forms/Form.h"

#include <QPoint>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace dv {

class RichTextBox;

class frmNVKHelp : public Form {
    Q_OBJECT
public:
    frmNVKHelp();

    static constexpr int ContextID = 14;
    static inline const QString DesignCaption = QStringLiteral("Help for ");
    // The text box's design font, which the help font starts from.
    static inline const QString DesignFontName = QStringLiteral("Comic Sans MS");
    static constexpr double DesignFontSize = 10;
    // Mouse pointer values of the text box: 0 its own, 99 the link pointer.
    static constexpr int LinkPointer = 99;

    // How documents are opened: a path in, the shell's code out (33 and above: opened).
    // The default asks the desktop (OpenDocument); tests install their own.
    static std::function<int32_t(const QString&)>& DocumentOpener();
    // Opens a document through the document opener and returns its code.
    static int32_t StartDoc(const QString& docPath);

    // The manual link of the topic shown (character positions of the box's text).
    int LinkStart() const { return link_.start; }
    int LinkEnd() const { return link_.end; }
    // The text box's mouse pointer: 0 or LinkPointer.
    int TextMousePointer() const { return textPointer_; }

    // ---- Handlers (the menus and the text box call these) ----
    void mnuHlpItm_Click(int index);
    void munFileItm_Click(int index);
    void mnuFont_Click();
    void mnuEditCopy_Click();
    // Mouse over the text box and its release; positions in pixels of the text area.
    void txtHelp_MouseMove(const QPoint& position);
    void txtHelp_MouseUp(Qt::MouseButton button, const QPoint& position);
    void Form_Resize();

    // ---- Controls (valid while the window is loaded) ----
    QMenuBar* menuBar = nullptr;
    QWidget* client = nullptr;   // the window's area below the menu bar
    RichTextBox* txtHelp = nullptr;
    QMenu* mnuOpt = nullptr;     // "&File"
    std::array<QAction*, 3> munFileItm{};  // 0 "&Print", 1 separator, 2 "&Close"
    QAction* mnuFont = nullptr;  // "F&onts"
    QMenu* mnuHelp = nullptr;    // "&Help for..."
    std::array<QAction*, HelpMenuItemCount> mnuHlpItm{};
    QMenu* mnuEdit = nullptr;    // pop-up over a selection
    QAction* mnuEditCopy = nullptr;

protected:
    void BuildControls(QDialog* window) override;
    void Form_Load() override;
    void Form_QueryUnload(bool& cancel, bool closing) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QObject> helpViewport_;  // txtHelp's viewport, watched for mouse moves and clicks
    // Puts the text of HelpTopic into the box and styles the manual link.
    void showTopic();
    // Underlines and colours the link (colour Long), then collapses the selection at 0.
    void colourLink(int32_t colour);
    void setTextPointer(int pointer);

    ManualLink link_;
    int textPointer_ = 0;
    int16_t savedPointer_ = 0;
    // The window's font choice, passed to and filled by the font dialog.
    QString fontName_;
    int32_t fontSize_ = 0;
    int32_t fontBold_ = 0;
    int32_t fontItalic_ = 0;
    int32_t fontColor_ = 0;
    int32_t chosenColor_ = -1;  // the text colour chosen in this window; -1 none
};

// Opens the help window modally on topic, captioned "Help for " followed by openerCaption.
void Show_Help(int16_t topic, const QString& openerCaption);

}  // namespace dv
