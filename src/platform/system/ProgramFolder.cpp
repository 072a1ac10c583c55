#include "platform/system/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace dv::sys {

bool FolderWritable(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("writetest.XXXXXX")));
    return probe.open();
}

namespace {
// The files that ship beside the program (everything but the program itself).
bool isShippedFile(const QFileInfo& f)
{
    static const QStringList kinds{"mdb", "txt", "ss2", "pdf", "doc"};
    return f.isFile() && kinds.contains(f.suffix().toLower())
        && f.fileName().compare(QStringLiteral("new.mdb"), Qt::CaseInsensitive) != 0;
}
}  // namespace

QString ResolveProgramFolder(const QString& exeFolder, const QString& fallbackFolder,
                             const std::function<bool(const QString&)>& writable)
{
    const QString exe = QDir(exeFolder).absolutePath();
    if (writable(exe))
        return exe;
    if (fallbackFolder.isEmpty() || !QDir().mkpath(fallbackFolder))
        return exe;
    const QString target = QDir(fallbackFolder).absolutePath();
    const QFileInfoList shipped = QDir(exe).entryInfoList(QDir::Files);
    for (const QFileInfo& f : shipped) {
        if (!isShippedFile(f))
            continue;
        // A missing copy is made; one older than the shipped file (a newer program was
        // installed) is replaced. The program never writes these files itself.
        const QFileInfo copy(QDir(target).filePath(f.fileName()));
        if (copy.exists() && copy.lastModified() >= f.lastModified() && copy.size() == f.size())
            continue;
        QFile::remove(copy.absoluteFilePath());
        QFile::copy(f.absoluteFilePath(), copy.absoluteFilePath());
    }
    return writable(target) ? target : exe;
}

QString ProgramFolder(const QString& exeFolder)
{
    return ResolveProgramFolder(
        exeFolder.isEmpty() ? QCoreApplication::applicationDirPath() : exeFolder,
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

}  // namespace dv::sys
