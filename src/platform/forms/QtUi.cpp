/*
 * Shows the program's message boxes, input boxes and file dialogs with Qt. Each question first
 * checks ProgramEnding and answers without showing anything. Otherwise a Build* function makes the
 * dialog on the window DialogOwner picks, and OwnedDialog attaches an OwnerWatch that cancels it
 * if that window is hidden. ExecInFront then runs it raised. Qt's result is turned back into the
 * Ui's terms: MessageBoxAnswer gives an mb:: value, and ReadFileDialog gives the path and a
 * 1-based filter index.
 */
#include "platform/forms/QtUi.h"

#include "platform/forms/Form.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

namespace dv {
namespace {

QString titleOr(const QString& title) { return title.isEmpty() ? DefaultTitle : title; }

// The buttons of a message box, in the order the default button counts them.
std::vector<QMessageBox::StandardButton> buttonsOf(int buttons)
{
    using B = QMessageBox;
    // The low three bits choose the button set; any value not listed, including zero, gives a lone
    // Ok.
    switch (buttons & 7) {
    case mb::OKCancel: return {B::Ok, B::Cancel};
    case mb::AbortRetryIgnore: return {B::Abort, B::Retry, B::Ignore};
    case mb::YesNoCancel: return {B::Yes, B::No, B::Cancel};
    case mb::YesNo: return {B::Yes, B::No};
    case mb::RetryCancel: return {B::Retry, B::Cancel};
    default: return {B::Ok};
    }
}

// A window a dialog may belong to: shown, and not a form's window on its way out.
bool canOwn(const QWidget* w)
{
    // A window being unloaded is refused because a dialog parented to it would go down with it.
    return w && w->isVisible() && !Form::Unloading(w);
}

// Watches the window a dialog belongs to and ends the dialog when that window is hidden (as
// closing and unloading do). A window the window manager minimizes is hidden spontaneously:
// that leaves the dialog open.
class OwnerWatch : public QObject {
public:
    // A dialog without a parent gets no owner, and the watch then never fires.
    OwnerWatch(QDialog* dialog, bool* abandoned)
        : QObject(dialog), dialog_(dialog), abandoned_(abandoned)
    {
        if (QWidget* parent = dialog->parentWidget()) {
            owner_ = parent->window();
            owner_->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returns false below so the owner still handles its own hide.
        if (watched == owner_ && event->type() == QEvent::Hide && !event->spontaneous())
            end();
        return false;
    }

private:
    void end()
    {
        // Set before the dialog ends, so the caller sees it as soon as exec returns.
        if (abandoned_)
            *abandoned_ = true;
        // A progress box is ended through cancel, which also marks it as cancelled.
        if (auto* progress = qobject_cast<QProgressDialog*>(dialog_))
            progress->cancel();
        else
            dialog_->reject();
    }

    QDialog* dialog_;  // the parent: it outlives the watch
    // Points into the caller's OwnedDialog; may be null, when nobody asked.
    bool* abandoned_;
    QWidget* owner_ = nullptr;
};

}  // namespace

QWidget* DialogOwner(QWidget* fallback)
{
    if (QWidget* w = QApplication::activeModalWidget(); canOwn(w))
        return w;
    if (QWidget* w = QApplication::activeWindow(); canOwn(w))
        return w;
    // No window has the focus yet (the window manager has not given it): the visible form
    // loaded last.
    const std::vector<Form*> forms = Form::LoadedForms();
    // Walked from the back so the form loaded last wins.
    for (auto i = forms.rbegin(); i != forms.rend(); ++i)
        if ((*i)->Visible() && canOwn((*i)->Window()))
            return (*i)->Window();
    if (fallback && canOwn(fallback->window()))
        return fallback->window();
    return nullptr;
}

void EndWithOwner(QDialog* dialog, bool* abandoned) { new OwnerWatch(dialog, abandoned); }

int ExecInFront(QDialog& dialog)
{
    // The zero timer fires inside exec's own loop once the dialog is shown, so raising and
    // activating act on a visible window.
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.raise();
        dialog.activateWindow();
    });
    return dialog.exec();
}

std::unique_ptr<QMessageBox> BuildMessageBox(const QString& prompt, int buttons,
                                             const QString& title, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(titleOr(title));
    box->setText(prompt);
    box->setTextFormat(Qt::PlainText);
    // Bits 0x70 choose the icon; an unknown value shows none.
    switch (buttons & 0x70) {
    case mb::Critical: box->setIcon(QMessageBox::Critical); break;
    case mb::Question: box->setIcon(QMessageBox::Question); break;
    case mb::Exclamation: box->setIcon(QMessageBox::Warning); break;
    case mb::Information: box->setIcon(QMessageBox::Information); break;
    default: box->setIcon(QMessageBox::NoIcon); break;
    }
    const auto list = buttonsOf(buttons);
    QMessageBox::StandardButtons set;
    for (auto b : list)
        set |= b;
    box->setStandardButtons(set);
    // Bits 0x300 give the zero-based default button: 0x100 with YesNoCancel is index 1, No; an
    // index past the list, such as 0x200 with YesNo, falls back to the first button.
    const size_t def = static_cast<size_t>((buttons & 0x300) >> 8);
    box->setDefaultButton(list[def < list.size() ? def : 0]);
    // Escape means Cancel where there is one, Ok in a lone-Ok box; a set such as YesNo has no
    // escape button.
    if (set & QMessageBox::Cancel)
        box->setEscapeButton(QMessageBox::Cancel);
    else if (list.size() == 1)
        box->setEscapeButton(QMessageBox::Ok);
    return box;
}

int MessageBoxAnswer(int standardButton)
{
    switch (standardButton) {
    case QMessageBox::Ok: return mb::OK;
    case QMessageBox::Cancel: return mb::Cancel;
    case QMessageBox::Abort: return mb::Abort;
    case QMessageBox::Retry: return mb::Retry;
    case QMessageBox::Ignore: return mb::Ignore;
    case QMessageBox::Yes: return mb::Yes;
    case QMessageBox::No: return mb::No;
    // Any other value counts as Cancel.
    default: return mb::Cancel;
    }
}

int QtUi::MsgBox(const QString& prompt, int buttons, const QString& title)
{
    if (ProgramEnding())
        return UnansweredMsgBox(buttons);
    OwnedDialog<QMessageBox> box(BuildMessageBox(prompt, buttons, title, DialogOwner(parent_)));
    const int answer = ExecInFront(*box.get());
    // A box whose owner went away answers as if never shown, not with Qt's reject result.
    return box.Abandoned() ? UnansweredMsgBox(buttons) : MessageBoxAnswer(answer);
}

std::unique_ptr<QInputDialog> BuildInputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText, QWidget* parent)
{
    auto box = std::make_unique<QInputDialog>(parent);
    box->setWindowTitle(titleOr(title));
    box->setLabelText(prompt);
    box->setTextValue(defaultText);
    box->setInputMode(QInputDialog::TextInput);
    return box;
}

QString QtUi::InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    if (ProgramEnding())
        return QString();
    OwnedDialog<QInputDialog> box(BuildInputBox(prompt, title, defaultText, DialogOwner(parent_)));
    // Cancelled and abandoned both give an empty string, as cancelling does.
    return box.Accepted() ? box->textValue() : QString();
}

QStringList QtNameFilters(const std::vector<FileFilter>& filters)
{
    QStringList out;
    for (const FileFilter& f : filters) {
        // The description without its own "(pattern)": Qt reads the patterns from there.
        QString label = f.description;
        const qsizetype open = label.lastIndexOf('(');
        // "Text (*.txt)" keeps "Text"; a description that starts with "(" is kept whole because
        // open must be above zero.
        if (open > 0 && label.endsWith(')'))
            label = label.left(open).trimmed();
        QStringList patterns;
        for (const QString& p : f.pattern.split(';', Qt::SkipEmptyParts)) {
            const QString t = p.trimmed();
            // Both spellings become "*" so that names without a dot match too.
            if (t == QLatin1String("*.*") || t == QLatin1String("*")) {
                patterns << QStringLiteral("*");
                continue;
            }
            // "*.txt" gives "*.txt *.TXT"; a pattern without letters is added once, and
            // removeDuplicates drops repeats across entries.
            patterns << t.toLower();
            if (t.toUpper() != t.toLower())
                patterns << t.toUpper();
        }
        patterns.removeDuplicates();
        out << label + QStringLiteral(" (") + patterns.join(' ') + ')';
    }
    return out;
}

std::unique_ptr<QFileDialog> BuildFileDialog(const FileDialogRequest& request, QWidget* parent)
{
    auto dlg = std::make_unique<QFileDialog>(parent, request.title);
    // Qt's own dialog on every platform: it reports the chosen filter and the name as typed.
    dlg->setOption(QFileDialog::DontUseNativeDialog, true);
    dlg->setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg->setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Qt asks before overwriting only for a save that asked for it.
    dlg->setOption(QFileDialog::DontConfirmOverwrite, !(request.save && request.confirmOverwrite));
    const QStringList filters = QtNameFilters(request.filters);
    dlg->setNameFilters(filters);
    // filterIndex is 1-based; zero or past the end leaves Qt's first filter selected.
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dlg->selectNameFilter(filters[request.filterIndex - 1]);
    if (!request.folder.isEmpty())
        dlg->setDirectory(request.folder);
    if (!request.fileName.isEmpty())
        dlg->selectFile(request.fileName);
    return dlg;
}

FileDialogResult ReadFileDialog(const QFileDialog& dialog, const FileDialogRequest& request)
{
    FileDialogResult r;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return r;
    r.ok = true;
    r.path = files.first();
    r.hasExtension = NameHasExtension(r.path);
    const QStringList filters = QtNameFilters(request.filters);
    // The list is rebuilt from the same request, so its strings match those the dialog was given;
    // a filter not found reports 1.
    const qsizetype i = filters.indexOf(dialog.selectedNameFilter());
    r.filterIndex = i < 0 ? 1 : static_cast<int>(i) + 1;
    return r;
}

FileDialogResult QtUi::FileDialog(const FileDialogRequest& request)
{
    // While the program ends, the result is the same untouched one a cancelled dialog gives.
    if (ProgramEnding())
        return {};
    OwnedDialog<QFileDialog> dlg(BuildFileDialog(request, DialogOwner(parent_)));
    if (!dlg.Accepted())
        return {};
    return ReadFileDialog(*dlg.get(), request);
}

}  // namespace dv
