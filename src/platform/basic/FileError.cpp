#include "platform/basic/FileError.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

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

// The run-time error of a file that could not be opened for writing.
int openFailureNumber(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir()                   ? err::PathFileAccess
           : !info.absoluteDir().exists() ? err::PathNotFound
                                          : err::PermissionDenied;
}
}  // namespace

void OpenForWriting(QFile& file, const QString& path, QIODevice::OpenMode mode)
{
    if (file.isOpen())
        file.close();
    file.setFileName(path);
    if (file.open(QIODevice::WriteOnly | mode))
        return;
    const int number = openFailureNumber(path);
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
    // The close itself may be where the system says the data did not go out (a network disk).
    if (file.error() != QFileDevice::NoError)
        throw FileError(err::DeviceIO, file.fileName(), reasonOf(file, VbErrorText(err::DeviceIO)));
}

QString SystemReason(int errorNumber) { return QString::fromLocal8Bit(std::strerror(errorNumber)); }

CheckedFile::CheckedFile(const QString& path) : path_(path)
{
    const QByteArray name = QFile::encodeName(path);
    // Without a wait for a reader: a named pipe nobody reads fails with the system's reason.
    fd_ = name.isEmpty() ? -1 : ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd_ < 0) {
        const int error = name.isEmpty() ? ENOENT : errno;
        throw FileError(openFailureNumber(path), path, SystemReason(error));
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

CheckedFile::~CheckedFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

qint64 CheckedFile::writeData(const char* data, qint64 len)
{
    if (failure_ != 0 || fd_ < 0)
        return -1;
    for (qint64 done = 0; done < len;) {
        const ssize_t n = systemWrite(fd_, data + done, static_cast<size_t>(len - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failure_ = n < 0 ? errno : EIO;
            setErrorString(SystemReason(failure_));
            return -1;
        }
        done += n;
    }
    return len;
}

void CheckedFile::Finish()
{
    if (fd_ >= 0) {
        const int fd = fd_;
        fd_ = -1;
        if (systemClose(fd) != 0 && failure_ == 0)
            failure_ = errno;
    }
    QIODevice::close();
    if (failure_ != 0)
        throw FileError(err::DeviceIO, path_, SystemReason(failure_));
}

ssize_t CheckedFile::systemWrite(int fd, const char* data, size_t len) { return ::write(fd, data, len); }

int CheckedFile::systemClose(int fd) { return ::close(fd); }

}  // namespace dv
