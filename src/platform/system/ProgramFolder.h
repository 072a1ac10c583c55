// The program folder (AppPath): where the shipped files lie (the template null.mdb,
// quickhelp.txt, DRAVIKHelp.txt, climate_1.SS2, the users manual) and where the program
// writes its working copy new.mdb and its report file.
//
// It is the executable's folder when that folder is writable (a build tree, a portable
// install). Otherwise it is a per-user data folder, into which the shipped files missing
// there, or older there, are copied from the executable's folder, so that an installed
// program works too.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace dv::sys {

// Whether a file can be created (and removed again) in folder.
bool FolderWritable(const QString& folder);

// The program folder for an executable in exeFolder, using fallbackFolder when exeFolder
// is not writable. Returns an absolute path without a trailing separator; exeFolder when
// neither folder can be used, so that the start-up's write test names the program's own
// folder with the refusal the system gives there. `writable` tells whether a folder can be
// written (tests replace it: permissions do not hold for the superuser).
QString ResolveProgramFolder(const QString& exeFolder, const QString& fallbackFolder,
                             const std::function<bool(const QString&)>& writable = FolderWritable);

// The program folder of the running program: exeFolder (QCoreApplication's folder where
// empty), else the application data location.
QString ProgramFolder(const QString& exeFolder = {});

}  // namespace dv::sys
