// A file's bytes as one SHA-256 digest, to tell that a file was left as it was; "<no file>"
// for a file that cannot be read.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>

namespace dv::test {

inline QByteArray FileDigest(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray("<no file>");
}

}  // namespace dv::test
