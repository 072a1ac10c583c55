// The main window's start-up and shut-down without widgets: the write test of the program
// folder, the fresh working copy made from the template, the lock that refuses a second
// running copy, the recent-files list, and the texts of the messages a user sees on the way.
#pragma once

#include <QString>
#include <QStringList>

namespace dv::startup {

// The window's title.
inline const QString MainCaption = QStringLiteral("DRAVIK - Tarnwell for Windows");

// File names in the program folder (part of the program's layout).
inline const QString TemplateName = QStringLiteral("null.mdb");  // the empty basin, shipped
inline const QString WorkName = QStringLiteral("new.mdb");       // the working copy
inline const QString WriteTestName = QStringLiteral("test");     // made and removed at start
inline const QString LockName = QStringLiteral("Dravik.lock");   // held while a copy runs

QString TemplatePath(const QString& appPath);  // appPath + "/null.mdb"
QString WorkPath(const QString& appPath);      // appPath + "/new.mdb"
QString LockPath(const QString& appPath);      // beside the working copy it protects

// The write test: creates the file "test" in folder and deletes it again. 0 when that
// worked, else the error number a user sees: 76 the folder is missing, 75 "test" cannot be
// opened as a file (a folder of that name), 70 the file cannot be made or removed; for 70 the
// system's error number is given in systemError (EACCES, EROFS, ENOSPC, ...).
int WriteTest(const QString& folder, int* systemError = nullptr);

// The message of a failed write test (critical, OK) and its title, which carries the error
// number after two blanks: "... (Error code  70)". It asks for permissions: it is shown where
// WriteTestAsksForPermission says the user's permissions are what refused the file.
QString WriteTestText(const QString& folder);
QString WriteTestTitle(int errorNumber);
bool WriteTestAsksForPermission(int errorNumber, int systemError);

// The program folder takes no file of the program's (the write test's file or the lock file) for
// a reason permissions do not mend: a full disk, a read-only one. The folder named with the
// system's reason (critical, OK); the program ends.
QString FolderNotWritableText(const QString& folder, const QString& reason);
inline const QString FolderNotWritableTitle = QStringLiteral("Dravik cannot run, the program folder cannot be written");

// A second running copy (one that really holds the lock) is refused with this message and
// title (critical).
inline const QString DuplicateText = QStringLiteral("Dravik already running!");
inline const QString DuplicateTitle = QStringLiteral("Duplicate instances of Dravik not allowed!");

// The template could not be copied over the working copy: the error, both paths.
QString TemplateCopyFailedText(int errorNumber, const QString& description,
                               const QString& basinDB, const QString& workDB);
inline const QString TemplateCopyFailedTitle =
    QStringLiteral("Attempt to create a new database failed.  Please contact developers");

// Shown in the QuickHelp pane when the window is closed while QuickHelp mode is on (the
// quote after QuickHelp is part of the text).
inline const QString CloseRefusedText = QStringLiteral(
    "The Windows native control for closing the form is disabled while 'QuickHelp' is on.");

// An error while closing: "<description>, Error Code #<n>" titled "Unexpected error!".
// Errors 5 and 482 (a window or printer that is already gone) are not worth a message.
bool CloseErrorShown(int errorNumber);
QString CloseErrorText(int errorNumber, const QString& description);
inline const QString CloseErrorTitle = QStringLiteral("Unexpected error!");

// The File menu lists at most this many recent basin files.
constexpr int MaxRecentFiles = 4;

// The recent-files list after basinDB was opened or saved: basinDB first, an entry of the
// same path (exact case) moved up rather than repeated, at most four entries. The template
// (a path ending in "null.mdb") is never entered.
QStringList Update_MRU_List(const QStringList& list, const QString& basinDB);

}  // namespace dv::startup
