// GetFileName: the one open/save file dialog of the program, chosen by a mode number.
//
//   mode  dialog  title                               filters
//   0     open    "Open a NVK database"               .mdb, all files
//   1     save    "Save a Dravik data base"           .mdb, all files
//   3     save    "Save a Dravik plot as ..."         .bmp, .txt (+ .flx for plots 1, 18)
//   7     open    "Import a DOS NVK data file"        .nvk
//   8     save    "Save a Dravik data base as ..."    .mdb, all files
//   9     save    "Save as a text(.txt) file"         .txt, all files
//
// Each mode keeps the folder it was last used in for the program run; a mode not used yet
// starts in the user's home folder. No dialog starts in the program folder, which holds the
// working copy and the template: a kept folder that is the program folder gives home instead.
// Paths are full paths; nothing relies on the current folder.
//
// The working copy and the template are never taken as the user's file, in any mode: by their
// names (a file named null.mdb or new.mdb, in any case and any folder; "Renew.mdb" is not one)
// and by the files themselves (also through a symbolic or hard link to either).
//
// A basin saved under a name without ".mdb" ("x", "x.", "c.txt") is written as that name with
// ".mdb" ("x.mdb", "x.mdb", "c.txt.mdb"), and a plot under a name that names no type the dialog
// offers gets its type's extension ("export1.flx" as a picture: "export1.flx.bmp"). The question
// before replacing a file is asked once, about the file written.
#pragma once

#include <QString>
#include <cstdint>

namespace dv {

// Returns the chosen full path, or "" when the user cancelled or the name was refused (the
// program's own files, the reserved names null.mdb and new.mdb). After OK in a save mode, mode holds the 1-based
// index of the filter chosen; open modes and Cancel leave it as it was. The plot dialog (mode
// 3) returns the file type the plot is to be written in (1 picture, 2 text, 3 .flx): the one
// the typed name's extension names, in any case, where the dialog offers it (.bmp, .png, .jpg
// are pictures); otherwise the chosen filter's, whose extension is added to the name.
QString GetFileName(int16_t& mode);

// The reserved name ("null.mdb" or "new.mdb") that the file at path is named, in any letter
// case, or "". Only the file's own name counts: "Renew.mdb", "Rhone.new.mdb" and a file in a
// folder named new.mdb are not reserved.
QString ReservedFileName(const QString& path);

// Tells the dialogs outside this one (print to a PDF file) the same rules: where they start and
// that the working copy and the template are not to be written. The main window's load calls it.
void InstallOwnFileRules();

// The last folder of a mode (with its trailing "/"), "" before the first call.
QString LastFileDialogFolder(int mode);
// Forgets the last folders (a new program run; tests).
void ResetFileDialogFolders();
// Where a dialog starts for a kept folder: the folder itself, or the user's home folder (with
// its trailing "/") when it is empty or the program folder.
QString DialogStartFolder(const QString& kept);

// The program's own basin files, which are never the user's basin file.
enum class ProgramFile { None, WorkingCopy, Template };
// Which of them path is: the working copy (g::WorkDB) or the template (null.mdb in the program
// folder), under its own name or through a symbolic or hard link.
ProgramFile ProgramOwnFile(const QString& path);
// Why such a file is refused, naming it: saving (a file would be written) or opening.
QString ProgramFileText(const QString& path, ProgramFile which, bool saving);

}  // namespace dv
