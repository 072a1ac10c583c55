// A file the program could not write, named in words a user can act on: "<path>: <the
// system's reason>", as in "/home/ann/flows.flx: Permission denied" or
// "/media/stick/plot.bmp: No space left on device".
//
// OpenForWriting and CloseWritten wrap a QFile's open and its last write-out; either throws a
// FileError whose description() is those words and whose number() is the run-time error the
// program has always given that kind of failure: 76 a folder that does not exist, 75 a
// folder in the file's place, 70 a file that cannot be opened for writing, 57 a write that
// failed (a full disk).
#pragma once

#include "platform/basic/Variant.h"

#include <QFile>
#include <QString>

namespace dv {

// "<path>: <reason>", the path in the system's own separators.
QString FileErrorText(const QString& path, const QString& reason);

class FileError : public VbError {
public:
    FileError(int number, const QString& path, const QString& reason);
    const QString& path() const { return path_; }
    const QString& reason() const { return reason_; }

private:
    QString path_;
    QString reason_;
};

// Opens `file` on `path` for writing (replacing what it held, or appending).
void OpenForWriting(QFile& file, const QString& path, QIODevice::OpenMode mode = QIODevice::Truncate);
// Writes out what the file still buffers and closes it; a write that failed, then or before,
// is a FileError 57 with the system's reason.
void CloseWritten(QFile& file);

}  // namespace dv
