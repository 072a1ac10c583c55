// Everything that talks to a person goes through one replaceable service: message boxes,
// input boxes and (with the windows) the common dialogs. The program installs the Qt
// implementation at start; tests install a ScriptedUi that answers from a script and records
// every prompt with its title. This header links no widgets.
#pragma once

#include "platform/printer/Printer.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace dv {

// MsgBox buttons, icons and default button, combined by adding, as the program passes them.
namespace mb {
constexpr int OKOnly = 0;
constexpr int OKCancel = 1;
constexpr int AbortRetryIgnore = 2;
constexpr int YesNoCancel = 3;
constexpr int YesNo = 4;
constexpr int RetryCancel = 5;
constexpr int Critical = 16;
constexpr int Question = 32;
constexpr int Exclamation = 48;
constexpr int Information = 64;
constexpr int DefaultButton1 = 0;
constexpr int DefaultButton2 = 256;
constexpr int DefaultButton3 = 512;
// Answers
constexpr int OK = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
}  // namespace mb

// The title of a message box that has no title of its own.
inline const QString DefaultTitle = QStringLiteral("Dravik");

// The open/save file dialog. Filters are (description, pattern) pairs as the program lists
// them, e.g. ("Windows NVK Data (*.mdb)", "*.mdb"); the filter index counts from 1, in and
// out. Paths are full paths: nothing relies on the current folder.
struct FileFilter {
    QString description;
    QString pattern;
};

struct FileDialogRequest {
    bool save = false;               // a save dialog; else an open dialog
    QString title;
    std::vector<FileFilter> filters;
    int filterIndex = 1;             // filter shown first
    QString folder;                  // start folder (full path), may be empty
    QString fileName;                // proposed name (bare or full path), may be empty
    bool confirmOverwrite = false;   // the dialog itself asks before taking an existing file
};

struct FileDialogResult {
    bool ok = false;                 // false: the user cancelled
    QString path;                    // the chosen full path, as typed: no extension added
    int filterIndex = 1;             // the filter chosen, from 1
    bool hasExtension = false;       // the typed name had an extension
};

// Whether the last part of a path has an extension ("flow.txt" yes; "flow" and "flow." no).
inline bool NameHasExtension(const QString& path)
{
    return !QFileInfo(path).suffix().isEmpty();
}

// The colour dialog. Colours are colour Longs (red + 256 green + 65536 blue). The 16
// custom colours go in and come back as the user left them.
struct ColorDialogRequest {
    std::array<int32_t, 16> customColors{};
};
struct ColorDialogResult {
    bool ok = false;
    int32_t color = 0;
    std::array<int32_t, 16> customColors{};
};

// The font dialog: it opens on the font given and offers sizes from minSize to maxSize
// points, underline, strike-out and the text colour.
struct FontDialogRequest {
    QString faceName;        // may be empty (no font chosen yet)
    double pointSize = 0;    // 0: none
    int weight = 400;        // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int32_t color = 0;
    int minSize = 6;
    int maxSize = 36;
};
struct FontDialogResult {
    bool ok = false;
    QString faceName;
    int pointSizeTenths = 0;  // 125 = 12.5 points
    int weight = 400;
    uint8_t italic = 0;       // 0, or 255 when italic
    bool underline = false;
    bool strikeOut = false;
    uint8_t pitchAndFamily = 0;  // pitch (1 fixed, 2 variable) + family (16 roman, 32 swiss,
                                 // 48 modern, 64 script, 80 decorative)
    int32_t color = 0;
};

// The page set-up dialog: margins in thousandths of an inch (left, top, right, bottom), at
// least minMargin each; orientation 1 portrait, 2 landscape; the printer by name, with what
// each printer offers (offers[i] for printers[i]) and the paper, source, sides, quality and
// colour it is set to (Printer.h numbers; 0 in a result leaves the printer's own).
struct PageSetupRequest {
    std::array<int32_t, 4> margins{1000, 1000, 1000, 1000};
    int32_t minMargin = 250;
    int orientation = 1;
    QStringList printers;
    QString printer;
    std::vector<PrinterOffer> offers;
    PrinterSetup setup;
};
struct PageSetupResult {
    bool ok = false;
    std::array<int32_t, 4> margins{};
    int orientation = 1;
    QString printer;
    PrinterSetup setup;
};

// The print dialog. Flags as the program passes them, added together.
namespace pd {
constexpr int32_t Selection = 1;             // in: Selection chosen; out: the user chose it
constexpr int32_t NoSelection = 4;           // the Selection choice is disabled
constexpr int32_t NoPageNums = 8;            // no page range (ours never offers one)
constexpr int32_t PrintToFile = 0x20;        // out: the print-to-file box was ticked
constexpr int32_t DisablePrintToFile = 0x80000;
}  // namespace pd
struct PrintDialogRequest {
    int32_t flags = pd::NoPageNums;
    QStringList printers;
    QString printer;   // the current printer, chosen at the start
    int copies = 1;
    int orientation = 1;  // 1 portrait, 2 landscape
    std::vector<PrinterOffer> offers;  // offers[i] for printers[i]
    PrinterSetup setup;
};
struct PrintDialogResult {
    bool ok = false;
    int32_t flags = 0;  // pd::Selection when chosen, pd::PrintToFile when ticked
    QString printer;
    int copies = 1;
    int orientation = 0;  // 0 leaves the orientation as it was
    PrinterSetup setup;
};

class Ui {
public:
    virtual ~Ui() = default;
    // Shows prompt with the buttons and icon of `buttons`; returns the answer (mb::OK ...).
    // An empty title shows DefaultTitle.
    virtual int MsgBox(const QString& prompt, int buttons, const QString& title) = 0;
    // Asks for a line of text; Cancel returns an empty text, as the program expects.
    virtual QString InputBox(const QString& prompt, const QString& title,
                             const QString& defaultText) = 0;
    // Shows the file dialog. The default has nobody to ask and fails, as every prompt of a
    // service without a person does.
    virtual FileDialogResult FileDialog(const FileDialogRequest& request)
    {
        throw std::logic_error(
            ("file dialog with no user interface: " + request.title).toStdString());
    }
    // The common dialogs; the defaults have nobody to ask and fail, like the file dialog.
    virtual ColorDialogResult ColorDialog(const ColorDialogRequest&)
    {
        throw std::logic_error("colour dialog with no user interface");
    }
    virtual FontDialogResult FontDialog(const FontDialogRequest&)
    {
        throw std::logic_error("font dialog with no user interface");
    }
    virtual PageSetupResult PageSetupDialog(const PageSetupRequest&)
    {
        throw std::logic_error("page set-up dialog with no user interface");
    }
    virtual PrintDialogResult PrintDialog(const PrintDialogRequest&)
    {
        throw std::logic_error("print dialog with no user interface");
    }
};

// The service in use. Until one is installed, every call is an error (a headless program
// must not ask anything unseen).
Ui& ui();
// Installs a service (not owned); returns the previous one.
Ui* setUi(Ui* service);

// The program is being ended from outside (a termination signal, the end of the desktop
// session): nobody is there to answer any more. While it holds, the screen's service answers
// every message box with its escape answer (Cancel, No, or OK when that is the only button),
// every input box with an empty text and every dialog with Cancel, without showing them, so
// that the handlers that asked run to their end and the program can close.
bool ProgramEnding();
void SetProgramEnding(bool on);
// The answer a message box gives when nobody answers it: Cancel where offered, else No, else
// the only or first button.
int UnansweredMsgBox(int buttons);

// Shorthands reading like the program's own calls.
inline int MsgBox(const QString& prompt, int buttons = mb::OKOnly, const QString& title = {})
{
    return ui().MsgBox(prompt, buttons, title);
}
inline QString InputBox(const QString& prompt, const QString& title = {},
                        const QString& defaultText = {})
{
    return ui().InputBox(prompt, title, defaultText);
}
inline FileDialogResult FileDialog(const FileDialogRequest& request)
{
    return ui().FileDialog(request);
}

}  // namespace dv
