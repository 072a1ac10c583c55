// The Ui service on the screen: Qt message boxes, input boxes and the file dialog. The
// program installs one at start (setUi); tests use ScriptedUi instead. The Build* functions
// make the dialogs without showing them, so their set-up can be checked offscreen.
#pragma once

#include "platform/ui/Ui.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <memory>

class QFileDialog;
class QInputDialog;
class QMessageBox;
class QWidget;

namespace dv {

class QtUi : public Ui {
public:
    explicit QtUi(QWidget* parent = nullptr) : parent_(parent) {}
    int MsgBox(const QString& prompt, int buttons, const QString& title) override;
    QString InputBox(const QString& prompt, const QString& title,
                     const QString& defaultText) override;
    FileDialogResult FileDialog(const FileDialogRequest& request) override;
    // The common dialogs (CommonDialogsQt.cpp).
    ColorDialogResult ColorDialog(const ColorDialogRequest& request) override;
    FontDialogResult FontDialog(const FontDialogRequest& request) override;
    PageSetupResult PageSetupDialog(const PageSetupRequest& request) override;
    PrintDialogResult PrintDialog(const PrintDialogRequest& request) override;

private:
    QWidget* parent_;
};

// The window a dialog opened now belongs to: the modal window on top, else the active window,
// else the form shown last, else fallback's window. An owner is a visible window whose form
// is not being unloaded; with none, nullptr. A dialog is made its child, so the window
// manager keeps it in front of that window.
QWidget* DialogOwner(QWidget* fallback = nullptr);
// Runs a dialog modally, raised and given the keyboard focus once it shows.
int ExecInFront(QDialog& dialog);

// Ends a dialog as cancelled when the window it belongs to (its parent's window) is hidden,
// closed or unloaded: rejected, or cancelled for a progress box. abandoned, when given, is set
// then. The watch goes with the dialog.
void EndWithOwner(QDialog* dialog, bool* abandoned = nullptr);

// A dialog made for one question, owned by a window that may be closed, unloaded or deleted
// while the dialog is open. The dialog then ends as cancelled (EndWithOwner), or Qt deletes
// it with its owner; it is deleted here only if it is still there. Every dialog the program
// opens on its windows is held so.
template <class D>
class OwnedDialog {
public:
    explicit OwnedDialog(D* dialog) : dialog_(dialog) { EndWithOwner(dialog, &abandoned_); }
    explicit OwnedDialog(std::unique_ptr<D> dialog) : OwnedDialog(dialog.release()) {}
    ~OwnedDialog() { delete dialog_.data(); }
    OwnedDialog(const OwnedDialog&) = delete;
    OwnedDialog& operator=(const OwnedDialog&) = delete;

    D* get() const { return dialog_.data(); }
    D* operator->() const { return dialog_.data(); }
    // The dialog's owner went away while it was open: it was cancelled or is gone.
    bool Abandoned() const { return abandoned_ || dialog_.isNull(); }
    // Runs it in front (ExecInFront); true when the user accepted it and it is still there.
    bool Accepted()
    {
        if (!dialog_)
            return false;
        const int result = ExecInFront(*dialog_);
        return !Abandoned() && result == QDialog::Accepted;
    }

private:
    QPointer<D> dialog_;
    bool abandoned_ = false;
};

// A message box with the buttons, icon and default button of `buttons` (mb:: values added
// together); an empty title is "Dravik".
std::unique_ptr<QMessageBox> BuildMessageBox(const QString& prompt, int buttons,
                                             const QString& title, QWidget* parent = nullptr);
// The mb:: answer of a message box's clicked standard button.
int MessageBoxAnswer(int standardButton);

std::unique_ptr<QInputDialog> BuildInputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText,
                                            QWidget* parent = nullptr);

// The Qt name filters of a request: "All Files (*.*)" matches every file (also names
// without a dot), and a pattern matches its extension in either case.
QStringList QtNameFilters(const std::vector<FileFilter>& filters);
std::unique_ptr<QFileDialog> BuildFileDialog(const FileDialogRequest& request,
                                             QWidget* parent = nullptr);
// The result of an accepted dialog.
FileDialogResult ReadFileDialog(const QFileDialog& dialog, const FileDialogRequest& request);

}  // namespace dv
