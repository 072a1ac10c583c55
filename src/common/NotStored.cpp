#include "common/NotStored.h"

#include "common/Globals.h"
#include "platform/basic/FileError.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"

namespace dv {

QString NotStoredTitle() { return QStringLiteral("Value not stored"); }

QString NotStoredText(const QString& what, const VbError& failure, const QString& workDB, const QString& shown)
{
    const std::optional<FileError> disk = db::DiskFailure(failure, workDB);
    const QString why = disk ? disk->description() : failure.description();
    return what + QStringLiteral(" was not stored in the program's working copy of the basin:\r\n") + why +
           QStringLiteral("\r\n\r\n") +
           (shown.isEmpty() ? QStringLiteral("The window shows the values the working copy holds.  Make sure that "
                                             "the program's folder can be written (not read-only, not full), then "
                                             "enter the value again.")
                            : shown);
}

void TellNotStored(const QString& what, const VbError& failure, const QString& shown)
{
    MsgBox(NotStoredText(what, failure, g::WorkDB, shown), mb::Critical, NotStoredTitle());
}

}  // namespace dv
