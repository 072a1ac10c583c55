#include "common/gui/frmNVKHelp.h"

#include "common/CommonDialogs.h"
#include "common/Globals.h"
#include "common/gui/ModalWindows.h"
#include "common/gui/WindowServices.h"
#include "platform/basic/Colors.h"
#include "platform/forms/Colors.h"
#include "platform/forms/Desktop.h"
#include "platform/forms/Menus.h"
#include "platform/forms/RichTextBox.h"
#include "platform/printer/Printer.h"
#include "platform/ui/Ui.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>

namespace dv {
namespace {
// The text box's offset in the window; it keeps it as a margin when the window is resized.
constexpr int BoxMargin = 8;
constexpr int32_t LinkBlue = color::Blue;            // RGB(0, 0, 255)
constexpr int32_t LinkFollowedRed = color::Red;      // RGB(255, 0, 0)
}  // namespace

frmNVKHelp::frmNVKHelp() : Form(QStringLiteral("frmNVKHelp"), ContextID) {}

std::function<int32_t(const QString&)>& frmNVKHelp::DocumentOpener()
{
    static std::function<int32_t(const QString&)> opener = [](const QString& path) {
        return static_cast<int32_t>(OpenDocument(path));
    };
    return opener;
}

int32_t frmNVKHelp::StartDoc(const QString& docPath) { return DocumentOpener()(docPath); }

void frmNVKHelp::BuildControls(QDialog* w)
{
    w->setWindowTitle(DesignCaption);
    w->resize(620, 460);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);

    menuBar = MakeMenuBar(w);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    layout->setMenuBar(menuBar);

    mnuOpt = menuBar->addMenu(QStringLiteral("&File"));
    mnuOpt->setObjectName(QStringLiteral("mnuOpt"));
    munFileItm[0] = mnuOpt->addAction(QStringLiteral("&Print"));
    munFileItm[1] = mnuOpt->addSeparator();
    munFileItm[2] = mnuOpt->addAction(QStringLiteral("&Close"));
    for (int i = 0; i < 3; ++i) {
        munFileItm[static_cast<size_t>(i)]->setObjectName(QStringLiteral("munFileItm(%1)").arg(i));
        if (i != 1)
            On(munFileItm[static_cast<size_t>(i)], &QAction::triggered, [this, i] { munFileItm_Click(i); });
    }

    mnuFont = menuBar->addAction(QStringLiteral("F&onts"));
    mnuFont->setObjectName(QStringLiteral("mnuFont"));
    On(mnuFont, &QAction::triggered, [this] { mnuFont_Click(); });

    mnuHelp = menuBar->addMenu(QStringLiteral("&Help for..."));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    const auto& items = HelpMenuItems();
    for (int i = 0; i < HelpMenuItemCount; ++i) {
        const HelpMenuItem& it = items[static_cast<size_t>(i)];
        QAction* a = i == HelpMenuSeparator ? mnuHelp->addSeparator() : mnuHelp->addAction(it.caption);
        a->setObjectName(QStringLiteral("mnuHlpItm(%1)").arg(i));
        a->setVisible(!it.hidden);
        if (i != HelpMenuSeparator)
            On(a, &QAction::triggered, [this, i] { mnuHlpItm_Click(i); });
        mnuHlpItm[static_cast<size_t>(i)] = a;
    }

    // The Edit menu is not in the menu bar: it pops up over a selection.
    mnuEdit = new QMenu(QStringLiteral("&Edit"), w);
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEditCopy = mnuEdit->addAction(QStringLiteral("&Copy to Clipboard"));
    mnuEditCopy->setObjectName(QStringLiteral("mnuEditCopy"));
    On(mnuEditCopy, &QAction::triggered, [this] { mnuEditCopy_Click(); });

    client = new QWidget(w);
    client->setObjectName(QStringLiteral("client"));
    layout->addWidget(client);
    txtHelp = new RichTextBox(client);
    txtHelp->setObjectName(QStringLiteral("txtHelp"));
    txtHelp->setReadOnly(true);
    txtHelp->setContextMenuPolicy(Qt::NoContextMenu);
    txtHelp->setGeometry(BoxMargin, BoxMargin, 600, 420);
    txtHelp->setFont(QFont(DesignFontName, static_cast<int>(DesignFontSize)));
    txtHelp->viewport()->setMouseTracking(true);
    // Kept aside: while the box is being destroyed its viewport must not be asked for.
    helpViewport_ = txtHelp->viewport();
    helpViewport_->installEventFilter(this);
    client->installEventFilter(this);

    link_ = ManualLink{};
    textPointer_ = 0;
    fontName_.clear();
    fontSize_ = fontBold_ = fontItalic_ = fontColor_ = 0;
    chosenColor_ = -1;
}

void frmNVKHelp::Form_Load()
{
    // The help font of this program run; the design font until one is chosen.
    if (g::HelpFont.name.isEmpty())
        g::HelpFont = {txtHelp->font().family(), txtHelp->font().pointSizeF(), txtHelp->font().bold(),
                       txtHelp->font().italic()};
    QFont f(g::HelpFont.name);
    if (g::HelpFont.size > 0)
        f.setPointSizeF(g::HelpFont.size);
    f.setBold(g::HelpFont.bold);
    f.setItalic(g::HelpFont.italic);
    txtHelp->setFont(f);

    showTopic();
    Restore_Form_Position(*this, savedPointer_);
}

void frmNVKHelp::Form_QueryUnload(bool&, bool) { Save_Form_Position(*this, savedPointer_); }

void frmNVKHelp::Form_Resize()
{
    if (!client || !txtHelp)
        return;
    const int left = txtHelp->x();
    const int top = txtHelp->y();
    const int width = client->width() - 2 * left;
    const int height = client->height() - top - left;
    // A window too small for the margins leaves the box as it is.
    if (width > 0 && height > 0)
        txtHelp->resize(width, height);
}

bool frmNVKHelp::eventFilter(QObject* watched, QEvent* event)
{
    if (client && watched == client && event->type() == QEvent::Resize) {
        Dispatch([this] { Form_Resize(); });
    } else if (helpViewport_ && watched == helpViewport_) {
        if (event->type() == QEvent::MouseMove) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            Dispatch([this, p] { txtHelp_MouseMove(p); });
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            const Qt::MouseButton b = me->button();
            const QPoint p = me->position().toPoint();
            Dispatch([this, b, p] { txtHelp_MouseUp(b, p); });
        }
    }
    return Form::eventFilter(watched, event);
}

void frmNVKHelp::showTopic()
{
    // A new topic starts from the box's font (and the colour chosen in this window), not
    // from the format of the character under the caret, which may be the old link's.
    QTextCharFormat plain;
    if (chosenColor_ >= 0)
        plain.setForeground(ToQColor(chosenColor_));
    txtHelp->clear();
    txtHelp->setCurrentCharFormat(plain);
    txtHelp->SetText(Get_Help_Text(g::HelpTopic));
    // The link is looked for in the text as the box shows it, where a line break is one
    // character, so that its positions are those of the box's characters.
    link_ = FindManualLink(txtHelp->Text());
    if (link_.present())
        colourLink(LinkBlue);
    setTextPointer(0);
}

void frmNVKHelp::colourLink(int32_t colour)
{
    txtHelp->SetSelStart(link_.start);
    txtHelp->SetSelLength(static_cast<int>(ManualLinkText.size()));
    txtHelp->SetSelUnderline(true);
    txtHelp->SetSelColor(colour);
    txtHelp->SetSelStart(0);
}

void frmNVKHelp::setTextPointer(int pointer)
{
    if (pointer == textPointer_)
        return;
    textPointer_ = pointer;
    if (pointer == LinkPointer)
        txtHelp->viewport()->setCursor(Qt::PointingHandCursor);
    else
        txtHelp->viewport()->unsetCursor();
}

void frmNVKHelp::mnuHlpItm_Click(int index)
{
    if (index == HelpMenuManual) {
        Open_Users_Manual(StartDoc);
        return;
    }
    g::HelpTopic = HelpMenuTopic(index);
    QString caption;
    if (index >= 0 && index < HelpMenuItemCount)
        caption = HelpMenuItems()[static_cast<size_t>(index)].caption;
    SetCaption(HelpMenuCaption(Caption(), caption));
    showTopic();
}

void frmNVKHelp::munFileItm_Click(int index)
{
    if (index == 2) {
        Unload();
        return;
    }
    if (index != 0)
        return;
    const bool selected = txtHelp->SelLength() > 0;
    int32_t flags = pd::NoPageNums + (selected ? pd::Selection : pd::NoSelection);
    bool cancelled = false;
    const QString file = Show_Print_Dialog(flags, cancelled);
    if (cancelled)
        return;
    if (file.isEmpty()) {
        // The box's own print: the selection, or the whole text when nothing is selected.
        printers()->Current().PrintDocument(selected ? txtHelp->SelText() : txtHelp->Text());
        return;
    }
    Write_Help_Text_File(file, txtHelp->Text());
}

void frmNVKHelp::mnuFont_Click()
{
    const QString chosen = Show_Font_Dialog(fontName_, fontSize_, fontBold_, fontItalic_, fontColor_);
    if (chosen.isEmpty())
        return;
    g::HelpFont = {fontName_, static_cast<double>(fontSize_), fontBold_ != 0, fontItalic_ != 0};
    g::HelpFontColor = fontColor_;
    // Later topics of this opening keep the choice too.
    QFont font(fontName_);
    if (fontSize_ > 0)
        font.setPointSize(fontSize_);
    font.setBold(fontBold_ != 0);
    font.setItalic(fontItalic_ != 0);
    txtHelp->setFont(font);
    chosenColor_ = fontColor_;

    txtHelp->SetSelStart(0);
    txtHelp->SetSelLength(static_cast<int>(txtHelp->Text().size()));
    QTextCharFormat f;
    f.setFontFamilies({fontName_});
    if (fontSize_ > 0)
        f.setFontPointSize(fontSize_);
    f.setFontWeight(fontBold_ != 0 ? QFont::Bold : QFont::Normal);
    f.setFontItalic(fontItalic_ != 0);
    QTextCursor c = txtHelp->textCursor();
    c.mergeCharFormat(f);
    txtHelp->SetSelColor(fontColor_);
    txtHelp->SetSelLength(0);
}

void frmNVKHelp::mnuEditCopy_Click()
{
    clipboard::SetText(txtHelp->SelText());
    txtHelp->SetSelLength(0);
}

void frmNVKHelp::txtHelp_MouseMove(const QPoint& position)
{
    const int at = txtHelp->CharFromPos(position);
    setTextPointer(link_.covers(at) ? LinkPointer : 0);
}

void frmNVKHelp::txtHelp_MouseUp(Qt::MouseButton button, const QPoint& position)
{
    if (button == Qt::RightButton) {
        if (txtHelp->SelLength() > 0)
            mnuEdit->popup(txtHelp->viewport()->mapToGlobal(position));
        return;
    }
    if (textPointer_ != LinkPointer)
        return;
    colourLink(LinkFollowedRed);
    Open_Users_Manual(StartDoc);
}

void Show_Help(int16_t topic, const QString& openerCaption)
{
    g::HelpTopic = topic;
    frmNVKHelp help;
    help.Load();
    help.SetCaption(help.Caption() + openerCaption);
    ShowModalOnce(help);
}

}  // namespace dv
