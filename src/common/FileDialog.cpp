#include "common/FileDialog.h"

#include "common/Globals.h"
#include "common/Utilities.h"
#include "platform/basic/Variant.h"
#include "platform/system/FileKind.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/Ui.h"

#include <QDir>
#include <QFileInfo>
#include <array>

namespace dv {
namespace {

std::array<QString, 10> lastDir;

const FileFilter kMdb{QStringLiteral("Windows NVK Data (*.mdb)"), QStringLiteral("*.mdb")};
const FileFilter kAll{QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")};

// The folder part of a path, with its trailing "/".
QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

// The user's own basin file, or "" when the basin has none yet (the template, the working
// copy, or a new basin).
QString currentFile()
{
    const QString& f = g::BasinDB;
    if (f == QLatin1String("<new file> ") || f.contains(QLatin1String("/null."))
        || f.contains(QLatin1String("/new.")))
        return {};
    return f;
}

// The current file's name without its folder, or "newfile".
QString proposal(QString name)
{
    name = name.mid(name.lastIndexOf('/') + 1);
    return name.isEmpty() ? QStringLiteral("newfile") : name;
}

// The plot dialog's file type that a typed extension names (any case), among the types the
// dialog offers: 1 picture (.bmp, and .png and .jpg, which are written in their own formats),
// 2 plot text (.txt), 3 runoff export (.flx, offered for plots 1 and 18 only); 0 for none.
int plotTypeOfExtension(const QString& path, int typesOffered)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    int type = 0;
    if (suffix == QLatin1String("bmp") || suffix == QLatin1String("png") || suffix == QLatin1String("jpg")
        || suffix == QLatin1String("jpeg"))
        type = 1;
    else if (suffix == QLatin1String("txt"))
        type = 2;
    else if (suffix == QLatin1String("flx"))
        type = 3;
    return type <= typesOffered ? type : 0;
}

// Whether the chosen path is refused, with the message that says why: the template and the
// working copy themselves (also through a link), then the reserved names.
bool refused(const QString& path, const FileDialogRequest& req)
{
    if (const ProgramFile own = ProgramOwnFile(path); own != ProgramFile::None) {
        MsgBox(ProgramFileText(path, own, req.save), mb::Critical, req.title);
        return true;
    }
    if (const QString reserved = ReservedFileName(path); !reserved.isEmpty()) {
        MsgBox("This database file name, " + reserved + ", is reserved for system use.  Please choose another.",
               mb::Critical, QStringLiteral("Invalid file name"));
        return true;
    }
    return false;
}

QString saveDialog(int16_t& mode, FileDialogRequest req)
{
    // Extensions given to a name typed without one: a plot's by the filter chosen, a basin's
    // ".mdb" whatever the filter (the Open dialog lists basins by it).
    static const QString plotExt[] = {".bmp", ".txt", ".flx"};
    const int dialogMode = mode;  // mode itself returns the filter chosen
    const bool basin = dialogMode == 1 || dialogMode == 8;
    for (;;) {
        const FileDialogResult r = FileDialog(req);
        if (!r.ok)
            return {};
        QString result = r.path;
        int chosen = r.filterIndex;
        QString extension;
        bool addExtension = !r.hasExtension;
        if (dialogMode == 3 && chosen >= 1 && chosen <= static_cast<int>(req.filters.size())) {
            // A plot is written in the format its name says where the name says one the
            // dialog offers, whatever type is chosen: never a bitmap named .txt. Any other
            // name gets the chosen type's extension.
            if (const int typed = plotTypeOfExtension(result, static_cast<int>(req.filters.size())); typed > 0)
                chosen = typed;
            else
                addExtension = true;
            extension = plotExt[chosen - 1];
        } else if (basin) {
            // A basin is written as a basin file: a name with another extension ("c.txt")
            // keeps it and gets ".mdb" after it.
            extension = QStringLiteral(".mdb");
            if (QFileInfo(result).suffix().compare(QLatin1String("mdb"), Qt::CaseInsensitive) != 0)
                addExtension = true;
        }
        if (addExtension && !extension.isEmpty()) {
            // A name ending in a dot ("x.") has its extension after that dot: x.mdb.
            while (result.endsWith('.') && !result.endsWith(QLatin1String("/.")))
                result.chop(1);
            result += extension;
        }
        lastDir[dialogMode] = folderOf(result);
        mode = static_cast<int16_t>(chosen);
        if (refused(result, req))
            return {};
        // The dialog asked about the name as typed where it may (the text dialog, which adds
        // no extension); otherwise the program asks, once, about the file it will really write.
        const bool dialogAsked = req.confirmOverwrite && !(addExtension && !extension.isEmpty());
        if (dialogAsked || !File_Exists(result)
            || MsgBox("\r" + result + " already exists!\r  Do you want to replace it?",
                      mb::YesNo + mb::Exclamation + mb::DefaultButton2, req.title)
                   == mb::Yes)
            return result;
        // No: the dialog opens again on the name just chosen.
        req.folder = folderOf(result);
        req.fileName = result.mid(req.folder.size());
        req.filterIndex = chosen;
    }
}


}  // namespace

QString ReservedFileName(const QString& path)
{
    const QString name = path.mid(std::max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
    for (const char* reserved : {"null.mdb", "new.mdb"})
        if (name.compare(QLatin1String(reserved), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(reserved);
    return {};
}

void InstallOwnFileRules()
{
    sys::SetOwnFiles({DialogStartFolder, [](const QString& path) {
                          const ProgramFile own = ProgramOwnFile(path);
                          return own == ProgramFile::None ? QString() : ProgramFileText(path, own, true);
                      }});
}

QString LastFileDialogFolder(int mode) { return lastDir.at(mode); }

void ResetFileDialogFolders() { lastDir = {}; }

QString DialogStartFolder(const QString& kept)
{
    if (kept.isEmpty() || sys::SameFolder(kept, g::AppPath))
        return QDir::homePath() + '/';
    return kept;
}

ProgramFile ProgramOwnFile(const QString& path)
{
    if (path.isEmpty() || g::AppPath.isEmpty())
        return ProgramFile::None;
    if (sys::SameFile(path, g::WorkDB))
        return ProgramFile::WorkingCopy;
    if (sys::SameFile(path, QDir(g::AppPath).filePath(QStringLiteral("null.mdb"))))
        return ProgramFile::Template;
    return ProgramFile::None;
}

QString ProgramFileText(const QString& path, ProgramFile which, bool saving)
{
    const bool work = which == ProgramFile::WorkingCopy;
    const QString own = QDir::cleanPath(
        QFileInfo(work ? g::WorkDB : QDir(g::AppPath).filePath(QStringLiteral("null.mdb"))).absoluteFilePath());
    // The program's file under its own name is named once; a link is named with what it leads to.
    const bool itself = QDir::cleanPath(QFileInfo(path).absoluteFilePath()) == own;
    QString text = path + (itself ? QStringLiteral(" is ") : QStringLiteral(" is a link to "));
    text += work ? QStringLiteral("Dravik's working copy") : QStringLiteral("Dravik's template for new basins");
    if (!itself)
        text += QStringLiteral(", ") + own;
    text += work ? QStringLiteral(", which Dravik replaces at every File > Open and File > New")
                 : QStringLiteral(", from which every File > New starts");
    if (saving)
        return text + QStringLiteral(".  Nothing was written to it; please choose another file.");
    return text + QStringLiteral(", not a basin file of your own.  Please choose another file.");
}

QString GetFileName(int16_t& mode)
{
    QString result;
    try {
        if (lastDir[0].isEmpty())
            lastDir.fill(QDir::homePath() + '/');

        FileDialogRequest req;
        req.filterIndex = 1;
        switch (mode) {
        case 0:
        case 7: {
            req.save = false;
            if (mode == 0) {
                req.title = QStringLiteral("Open a NVK database");
                req.filters = {kMdb, kAll};
            } else {
                req.title = QStringLiteral("Import a DOS NVK data file");
                req.filters = {{QStringLiteral("DOS NVK Data (*.NVK)"), QStringLiteral("*.nvk")}};
            }
            req.folder = DialogStartFolder(lastDir[mode]);
            const FileDialogResult r = FileDialog(req);
            if (r.ok) {
                result = r.path;
                lastDir[mode] = folderOf(result);
                if (refused(result, req))
                    result.clear();
            }
            break;
        }
        case 1:
        case 8: {
            req.save = true;
            // ".mdb" may follow the name typed: the dialog would ask about that name ("c.txt"),
            // not the file written ("c.txt.mdb"). The program asks, about the file it writes.
            req.confirmOverwrite = false;
            req.title = QStringLiteral("Save a Dravik data base");
            if (mode == 8)
                req.title += QStringLiteral(" as ...");
            req.filters = {kMdb, kAll};
            const QString current = currentFile();
            if (!current.isEmpty()) {
                // A basin file kept in the program folder: its name is proposed at home.
                req.folder = DialogStartFolder(folderOf(current));
                req.fileName = current.mid(folderOf(current).size());
            } else {
                req.folder = DialogStartFolder(lastDir[mode]);
            }
            result = saveDialog(mode, req);
            break;
        }
        case 3: {
            req.save = true;
            // An extension may follow the name typed ("export1.flx" written as
            // "export1.flx.bmp"): the program asks, about the file it writes.
            req.confirmOverwrite = false;
            req.title = QStringLiteral("Save a Dravik plot as ...");
            req.filters = {{QStringLiteral("Bitmap Files (*.bmp)"), QStringLiteral("*.bmp")},
                           {QStringLiteral("Ascii Files (*.txt)"), QStringLiteral("*.txt")}};
            if (g::PlotType == 1 || g::PlotType == 18)
                req.filters.push_back(
                    {QStringLiteral("Tobble Files (*.flx)"), QStringLiteral("*.flx")});
            QString name = currentFile();
            const qsizetype dot = name.lastIndexOf('.');
            if (dot >= 0)
                name = name.left(dot);
            req.folder = DialogStartFolder(lastDir[3]);
            req.fileName = proposal(name);
            result = saveDialog(mode, req);
            break;
        }
        case 9: {
            req.save = true;
            req.confirmOverwrite = true;
            req.title = QStringLiteral("Save as a text(.txt) file");
            req.filters = {{QStringLiteral("Text Files (*.txt)"), QStringLiteral("*.txt")}, kAll};
            QString name = currentFile();
            const qsizetype mdb = name.indexOf(QLatin1String(".mdb"));
            if (mdb >= 0)
                name = name.left(mdb) + QStringLiteral(".txt");
            req.folder = DialogStartFolder(lastDir[9]);
            req.fileName = proposal(name);
            result = saveDialog(mode, req);
            break;
        }
        default:
            return {};  // no such mode
        }
    } catch (const VbError& e) {
        MsgBox(e.description(), mb::Critical, QStringLiteral("Error in GetFileName"));
    } catch (const UnscriptedPrompt&) {
        throw;  // a test's script ran out: not an error of the dialog
    } catch (const std::exception& e) {
        MsgBox(QString::fromUtf8(e.what()), mb::Critical, QStringLiteral("Error in GetFileName"));
    }
    return result;
}

}  // namespace dv
