// The basin-file protocol of the main window without widgets: the texts a user sees while
// basins are created, opened and saved, the check that a file is a whole basin before it
// replaces the working copy, and the question about a data view's unrecorded edits.
//
// The user's file is only ever the source or the target of a whole-file copy
// (db::CopyDatabaseFile: written complete beside the target, then renamed over it). A copy
// that fails leaves both files as they were; the window then shows the working copy again
// with every change and flag it had, and says so.
#pragma once

#include <QString>
#include <QStringList>

namespace dv {

// The folder part of a path with its closing separator ("/" or "\"); "" for a bare name.
QString GetPath(const QString& path);

// The template and the working copy may never be the user's file: a file named null.mdb or
// new.mdb, in any letter case and any folder ("Renew.mdb" is no such file).
bool IsReservedBasinPath(const QString& path);

// "" when the file at path is a basin database that loads whole: the engine's format and
// version, the file undamaged (SQLite's quick check of every page and record), every table and
// field the program reads (schema::RequiredBasinTables, each listed simulation's parameter
// table, each listed climate scenario's table that is there), and every row of
// BasinDescription, ZoneDescription and SimulationIndex readable (simulation dates are dates),
// and each zone listed once, and the zones and days of the daily data and of each listed
// simulation's parameters numbers (none kept as a text or as bytes), and no field where the
// program keeps a zone number or a day (in the daily data, the parameters, the long-term
// averages, the simulation and scenario lists and the scenarios) declared with a type in which
// SQLite keeps numbers as texts (db::KeepsNumbersAsText), even in an empty table. Otherwise what
// is wrong, for the user: the missing table or column, the zone listed twice, the simulation and
// field whose date is no date, the table, field and declared type of a zone or a day declared as
// a text, the table, field and first value of one kept as a text, "the file is damaged".
// Reads a copy of the file, never the file itself. A copy the system cannot make or read (a full
// disk, a file size limit, a read or write error) is no fault of the file: a FileError naming
// the file the system failed (the copy in scratchFolder, or the file itself) in the system's
// own words ("<folder>/open-check.tmp: File too large").
QString CheckBasinFile(const QString& path, const QString& scratchFolder);

// "" when the working copy is a whole database (its size as its header counts, its pages and
// records whole by SQLite's quick check); otherwise what is wrong with it, for the user ("it is
// cut off: it holds 4096 of the 57344 bytes of its database"): copied over the user's file it
// would damage that file too.
QString WorkingCopyDamage(const QString& workDB);
// The working copy is damaged (why: WorkingCopyDamage): the save is refused, and the user told
// what to do. target: the file it was to be saved to, "" when none is chosen yet; a file that
// did not exist is not said to be left as it was.
QString WorkingCopyDamagedText(const QString& workDB, const QString& target, const QString& why,
                               bool targetExisted);

// ---- Texts ----
inline const QString SaveQuestionTitle = QStringLiteral("Save Data?");
// "Create database containing these data?" for a basin without a file of its own, else
// "Save changes to " and the file.
QString SaveQuestionText(const QString& basinDB, const QString& appPath);
inline const QString MissingZonesText =
    QStringLiteral("A basin database cannot be created until the number of zones has been specified");
inline const QString MissingZonesTitle = QStringLiteral("Missing data");
inline const QString ReservedNameTitle = QStringLiteral("Invalid file name");
QString ReservedNameText(const QString& path);
// A recent file that is the working copy or the template (common/FileDialog.h gives the text).
inline const QString OpenProgramFileTitle = QStringLiteral("Open a NVK database");
inline const QString RecentMissingTitle = QStringLiteral("File not found");
QString RecentMissingText(const QString& path);
// A copy onto the user's file failed; the changes are still in the program. Only a file that
// was there is said to be left as it was.
inline const QString SaveFailedTitle = QStringLiteral("Basin not saved");
QString SaveFailedText(const QString& target, const QString& reason, bool targetExisted = true);
// The changes could not be written into the working copy, to be copied onto the basin's file
// (failure: the working copy and the system's reason, "<working copy>: No space left on
// device"): nothing was saved, and the changes are still in the program.
QString WorkingCopyNotWrittenText(const QString& failure);
// What a failed File > Open says of the basin open, where the program has no working copy
// (start-up could not make it; basinOpen false in the texts below): there is none.
inline const QString NoBasinOpenText = QStringLiteral("No basin is open: the program has no working copy of one.");
// A basin file could not be read into the working copy; the open basin stays.
inline const QString OpenFailedTitle = QStringLiteral("Error encountered while reading this basin database");
QString OpenFailedText(const QString& path, const QString& reason, bool basinOpen = true);
// The copy File > Open reads to check the file could not be made or read (failure: the FileError
// of CheckBasinFile, naming that file with the system's reason; fileUnreadable when the file
// that failed is the chosen file itself, not the copy in the program's folder); the open basin
// stays.
QString CheckCopyFailedText(const QString& path, const QString& failure, bool fileUnreadable, bool basinOpen = true);
// A copy into the working copy failed (File > Open, File > New): the working copy is named,
// with the reason and what to do; the open basin stays (basinOpen false: there was no working
// copy, and the copy that failed was to make it).
QString WorkingCopyFailedText(const QString& workDB, const QString& reason, bool basinOpen = true);
// The file chosen to open is no regular file (what: "it is a named pipe, not a file").
QString NotAFileText(const QString& path, const QString& what, bool basinOpen = true);
// The note after a menu command's QuickHelp text.
inline const QString MenuHelpNote = QStringLiteral("  Menu items are disabled when 'QuickHelp' is on.");

// ---- A data view with edits pending ----

// A window whose edits are pending until it records or drops them (the data view). Commands
// that replace or copy the working copy ask about them first.
class PendingEdits {
public:
    virtual ~PendingEdits() = default;
    // A value differs from the stored one.
    virtual bool HasPendingEdits() const = 0;
    virtual void RecordEdits() = 0;   // as its Done
    // As its Cancel: false when the window stays open, as its Cancel leaves it when a value
    // could not be put back (it has said so).
    virtual bool DiscardEdits() = 0;
    // Nothing differs: the window settles what it holds without a question (as its Done
    // without changes), before the working copy is replaced or copied.
    virtual void SettleUnchanged() {}
    // The question was cancelled: the window back in front, active, with the focus.
    virtual void ReturnToEdits() {}
};
// Without a holder installed, the data-view window's edits (setup/DataViewSession.h)
// is the one asked about; a test installs a stand-in and removes it (nullptr).
void SetPendingEditsHolder(PendingEdits* holder);
PendingEdits* PendingEditsHolder();

inline const QString PendingEditsTitle = QStringLiteral("Data view changes");
inline const QString PendingEditsText =
    QStringLiteral("The data view has changes that are not recorded yet.  Record them before going on?\r\n\r\n"
                   "Yes records them, No drops them, Cancel returns to the data view.");
// Asks about a data view's unrecorded edits, when a value differs: Yes records, No drops them;
// without one, the view is settled without a question. False when the user chose Cancel (the
// data view comes back in front), or No and the view could not put every value back (it stays
// open and has said so): the command stops.
bool SettlePendingEdits();

// File > Exit's second copy of the recent-files list (program "Dravik", section "Recent
// Files", keys "1", "2", ...); nothing for an empty list.
void Write_Recent_Files_Copy(const QStringList& files);

}  // namespace dv
