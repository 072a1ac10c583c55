// Small shared procedures: caption escaping, the file test, the version text, the build's
// date and platform, the NUL cut of dialog texts, and the system-information launcher.
#pragma once

#include "platform/basic/DateTime.h"

#include <QString>

namespace dv {

// prefix & the program's version ("1.10"), the project version of the build: the one
// version text of the about box, the splash window, the report headers and footers and the
// plot exports. Every caller passes "".
QString Version_String(const QString& prefix);

// The day this build was compiled.
Date Build_Date();

// The platform the program runs on: word size, system and Qt version, as
// "64-bit, Linux, Qt 6.4.2".
QString Platform_Text();

// Every "&" doubled, so a caption shows the character instead of taking it as an access
// key marker: "A&B" becomes "A&&B".
QString Escape_Ampersands(const QString& text);

// True when path names an existing ordinary file; folders and hidden files count as absent.
// Any error (a bad name, an unreadable folder, a device that is not there) gives False:
// a file test never stops the program.
bool File_Exists(const QString& path);

// The part of text before its first NUL; the whole text when it has none.
QString Trim_Null(const QString& text);

// Starts the system-information program named in the machine's settings; where there is
// none, shows "System Information Is Unavailable At This Time".
void Start_SysInfo();

}  // namespace dv
