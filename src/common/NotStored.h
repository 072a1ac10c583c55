// The box that tells the user that a value typed, pasted, cut or changed in a window was not
// stored in the program's working copy of the basin (a full disk, a file size limit, a write
// error): the window shows again what the working copy holds, and the box says why, naming the
// file with the system's words.
#pragma once

#include "platform/basic/Variant.h"

#include <QString>

namespace dv {

// "Value not stored"
QString NotStoredTitle();

// "<what> was not stored in the program's working copy of the basin:\r\n<file>: <reason>\r\n\r\n
// <shown>": `what` says what the user did ("The value 2.3 of Tcrit on 10/1/2001"), the reason is
// the failure's, with the working copy named where the engine gave no file; `shown` what the
// window shows now (by default: the values the working copy holds).
QString NotStoredText(const QString& what, const VbError& failure, const QString& workDB,
                      const QString& shown = QString());

// The "Value not stored" box itself, for a write of the working copy WorkDB: `what` (the user's
// change) did not go in; `shown` as above.
void TellNotStored(const QString& what, const VbError& failure, const QString& shown = QString());

}  // namespace dv
