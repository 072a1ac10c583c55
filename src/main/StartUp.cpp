#include "main/StartUp.h"

#include "platform/basic/Convert.h"
#include "platform/basic/Variant.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace dv::startup {

QString TemplatePath(const QString& appPath) { return appPath + '/' + TemplateName; }
QString WorkPath(const QString& appPath) { return appPath + '/' + WorkName; }
QString LockPath(const QString& appPath) { return appPath + '/' + LockName; }

int WriteTest(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return err::PathNotFound;
    const QString path = QDir(folder).filePath(WriteTestName);
    if (QFileInfo(path).isDir())
        return err::PathFileAccess;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return err::PermissionDenied;
    f.close();
    if (!f.remove())
        return err::PermissionDenied;
    return 0;
}

QString WriteTestText(const QString& folder)
{
    return QStringLiteral("You must have 'Modify' permission on the Dravik program folder ") + folder +
           QStringLiteral(" in order to run the program.  Contact the administrator of your computer to modify "
                          "your permissions.");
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
