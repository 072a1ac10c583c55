#include "main/StartUp.h"

#include "platform/basic/Convert.h"
#include "platform/basic/FileError.h"
#include "platform/basic/Variant.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace dv::startup {

QString TemplatePath(const QString& appPath) { return appPath + '/' + TemplateName; }
QString WorkPath(const QString& appPath) { return appPath + '/' + WorkName; }
QString LockPath(const QString& appPath) { return appPath + '/' + LockName; }

int WriteTest(const QString& folder, int* systemError)
{
    if (systemError)
        *systemError = 0;
    if (!QFileInfo(folder).isDir())
        return err::PathNotFound;
    const QString path = QDir(folder).filePath(WriteTestName);
    if (QFileInfo(path).isDir())
        return err::PathFileAccess;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    const int error = fd < 0 ? errno : ::close(fd) != 0 || ::unlink(name.constData()) != 0 ? errno : 0;
    if (error == 0)
        return 0;
    if (systemError)
        *systemError = error;
    return err::PermissionDenied;
}

QString WriteTestText(const QString& folder)
{
    return QStringLiteral("You must have 'Modify' permission on the Dravik program folder ") + folder +
           QStringLiteral(" in order to run the program.  Contact the administrator of your computer to modify "
                          "your permissions.");
}

bool WriteTestAsksForPermission(int errorNumber, int systemError)
{
    return errorNumber != err::PermissionDenied || systemError == 0 || systemError == EACCES || systemError == EPERM;
}

QString FolderNotWritableText(const QString& folder, const QString& reason)
{
    return QStringLiteral("Dravik cannot make the files it needs in its program folder:\r\n") +
           FileErrorText(folder, reason) +
           QStringLiteral("\r\n\r\nMake sure that the program's folder can be written (not read-only, not full), "
                          "then start the program again.");
}

QString WriteTestTitle(int errorNumber)
{
    return QStringLiteral("Dravik cannot run, insufficient permission level (Error code  ")
        + QString::number(errorNumber) + ')';
}

QString TemplateCopyFailedText(int errorNumber, const QString& description,
                               const QString& basinDB, const QString& workDB)
{
    const QString crlf = QStringLiteral("\r\n");
    return description + QStringLiteral(".  Error# = ") + QString::number(errorNumber) + crlf
        + crlf + QStringLiteral("BasinDB = ") + basinDB + crlf + QStringLiteral("WorkDB  = ")
        + workDB + crlf;
}

bool CloseErrorShown(int errorNumber)
{
    return errorNumber != err::InvalidCall && errorNumber != err::PrinterError;
}

QString CloseErrorText(int errorNumber, const QString& description)
{
    return description + QStringLiteral(", Error Code #") + QString::number(errorNumber);
}

QStringList Update_MRU_List(const QStringList& list, const QString& basinDB)
{
    if (basinDB.endsWith(TemplateName))
        return list;
    QStringList out = list;
    out.removeAll(basinDB);
    out.prepend(basinDB);
    while (out.size() > MaxRecentFiles)
        out.removeLast();
    return out;
}

}  // namespace dv::startup
