#include "platform/basic/FileError.h"

#include <QDir>
#include <QFileInfo>

namespace dv {

QString FileErrorText(const QString& path, const QString& reason)
{
    return QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason;
}

FileError::FileError(int number, const QString& path, const QString& reason)
    : VbError(number, FileErrorText(path, reason)), path_(path), reason_(reason)
{
}

namespace {
// The system's words of a failed open or write as the file reports them; Qt words its own
// refusals (an empty name) itself.
QString reasonOf(const QFile& file, const QString& fallback)
{
    const QString reason = file.errorString();
    return reason.isEmpty() || reason == QLatin1String("Unknown error") ? fallback : reason;
}
}  // namespace

void OpenForWriting(QFile& file, const QString& path, QIODevice::OpenMode mode)
{
    if (file.isOpen())
        file.close();
    file.setFileName(path);
    if (file.open(QIODevice::WriteOnly | mode))
        return;
    const QFileInfo info(path);
    const int number = info.isDir()                     ? err::PathFileAccess
                       : !info.absoluteDir().exists()   ? err::PathNotFound
                                                        : err::PermissionDenied;
    throw FileError(number, path, reasonOf(file, VbErrorText(number)));
}

void CloseWritten(QFile& file)
{
    if (!file.isOpen())
        return;
    // QFile buffers small writes: a full disk shows only when the buffer goes out.
    const bool written = file.flush() && file.error() == QFileDevice::NoError;
    const QString reason = reasonOf(file, VbErrorText(err::DeviceIO));
    file.close();
    if (!written)
        throw FileError(err::DeviceIO, file.fileName(), reason);
}

}  // namespace dv
