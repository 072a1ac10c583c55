#include "platform/system/Settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryFile>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <utility>

namespace dv::sys {
namespace {

QString& overrideFile()
{
    static QString file;
    return file;
}

std::unique_ptr<QSettings> newStore()
{
    std::unique_ptr<QSettings> s;
    if (!overrideFile().isEmpty())
        s = std::make_unique<QSettings>(overrideFile(), QSettings::IniFormat);
    else
        s = std::make_unique<QSettings>(QStringLiteral("Corvane"), QStringLiteral("Dravik"));
    // Written as a whole new file renamed over the old one, never rewritten in place.
    s->setAtomicSyncRequired(true);
    return s;
}

// The store of the open batch, if any.
std::unique_ptr<QSettings>& batchStore()
{
    static std::unique_ptr<QSettings> store;
    return store;
}

// The store for one call: the batch's, or one of its own that writes when the call ends.
class Store {
public:
    Store()
    {
        if (!batchStore())
            own_ = newStore();
    }
    // A batch's store is shared: it is left at the top group, as it was found.
    ~Store()
    {
        QSettings* s = own_ ? own_.get() : batchStore().get();
        while (s && !s->group().isEmpty())
            s->endGroup();
    }
    QSettings* operator->() const { return own_ ? own_.get() : batchStore().get(); }
    // Writes a store of its own now; a batch's store is written by its Commit.
    bool sync()
    {
        if (!own_)
            return true;
        own_->sync();
        return own_->status() == QSettings::NoError;
    }

private:
    std::unique_ptr<QSettings> own_;
};

Store openStore() { return Store(); }

// The group of a key path: the program's own prefix is the store itself; backslashes
// separate groups.
QString groupOf(const QString& keyPath)
{
    static const QString prefix = QStringLiteral("SOFTWARE\\Corvane\\Dravik\\");
    QString path = keyPath;
    if (path.startsWith(prefix, Qt::CaseInsensitive))
        path = path.mid(prefix.size());
    path.replace('\\', '/');
    while (path.endsWith('/'))
        path.chop(1);
    return path;
}

}  // namespace

void SetSettingsFile(const QString& iniPath) { overrideFile() = iniPath; }

QString SettingsFile()
{
    return overrideFile().isEmpty() ? newStore()->fileName() : overrideFile();
}

bool RegGetValue(RegRoot root, const QString& keyPath, const QString& name, QString& value)
{
    if (root != RegRoot::CurrentUser || name.isEmpty())
        return false;
    auto store = openStore();
    store->beginGroup(groupOf(keyPath));
    if (!store->contains(name))
        return false;
    value = store->value(name).toString();
    return true;
}

bool RegSetValue(RegRoot root, const QString& keyPath, const QString& name, const QString& value)
{
    if (root != RegRoot::CurrentUser || name.isEmpty())
        return false;
    auto store = openStore();
    store->beginGroup(groupOf(keyPath));
    store->setValue(name, value);
    store->endGroup();
    return store.sync();
}

bool RegDeleteKey(RegRoot root, const QString& keyPath)
{
    if (root != RegRoot::CurrentUser)
        return false;
    const QString group = groupOf(keyPath);
    if (group.isEmpty())
        return false;  // never the whole store
    auto store = openStore();
    store->beginGroup(group);
    const bool exists = !store->childKeys().isEmpty() || !store->childGroups().isEmpty();
    store->endGroup();
    if (!exists)
        return false;
    store->remove(group);
    return store.sync();
}

QStringList RegValueNames(RegRoot root, const QString& keyPath)
{
    if (root != RegRoot::CurrentUser)
        return {};
    auto store = openStore();
    store->beginGroup(groupOf(keyPath));
    QStringList names = store->childKeys();
    names.sort();
    return names;
}

namespace {
QString programGroup(const QString& program, const QString& section)
{
    return QStringLiteral("Program Settings/") + program + '/' + section;
}
}  // namespace

void SaveSetting(const QString& program, const QString& section, const QString& key,
                 const QString& value)
{
    auto store = openStore();
    store->beginGroup(programGroup(program, section));
    store->setValue(key, value);
    store->endGroup();
    store.sync();
}

QString GetSetting(const QString& program, const QString& section, const QString& key,
                   const QString& defaultValue)
{
    auto store = openStore();
    store->beginGroup(programGroup(program, section));
    return store->contains(key) ? store->value(key).toString() : defaultValue;
}

void DeleteSetting(const QString& program, const QString& section)
{
    auto store = openStore();
    store->remove(programGroup(program, section));
    store.sync();
}

namespace {

// The batch's scratch copy of the settings file, beside it: the changes collect there.
QString& scratchPath()
{
    static QString path;
    return path;
}

// The old settings could not be copied to the scratch file (a full disk, a file size limit):
// the batch holds them all the same, read from the file, and writes nothing.
bool& copyFailed()
{
    static bool failed = false;
    return failed;
}

// Every value of a store, by key.
QMap<QString, QVariant> valuesOf(QSettings& s)
{
    QMap<QString, QVariant> m;
    for (const QString& k : s.allKeys())
        m.insert(k, s.value(k));
    return m;
}

bool syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

namespace {

// Removes the copies (and their read-back files) that a write killed before its rename left
// beside the settings file: names of the scratch pattern only, and only copies older than a
// minute, so a write that another process has under way keeps its copy.
void removeStaleCopies(const QString& file)
{
    const QFileInfo info(file);
    static const QRegularExpression ours(QStringLiteral("^\\.[A-Za-z0-9]{6}(\\.check)?$"));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-60);
    const QFileInfoList entries =
        info.absoluteDir().entryInfoList({info.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& e : entries)
        if (ours.match(e.fileName().mid(info.fileName().size())).hasMatch() && e.lastModified() < before)
            QFile::remove(e.absoluteFilePath());
}

}  // namespace

SettingsBatch::SettingsBatch()
{
    if (batchStore())
        return;
    outer_ = true;
    // The changes go to a copy beside the settings file; Commit checks that the copy holds
    // them all before it is renamed over the file. (A write that fails half way, on a full
    // disk, can leave a short file that Qt's own write does not notice.)
    std::unique_ptr<QSettings> real = newStore();
    const QString file = real->fileName();
    if (!QFileInfo(file).isAbsolute()) {
        batchStore() = std::move(real);  // a store that is no file writes itself
        return;
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    removeStaleCopies(file);
    QTemporaryFile scratch(file + QStringLiteral(".XXXXXX"));
    scratch.setAutoRemove(false);
    if (!scratch.open()) {
        batchStore() = std::move(real);
        return;
    }
    scratchPath() = scratch.fileName();
    scratch.close();
    QFile::remove(scratchPath());
    // Written without a copy of the old settings, the file would hold only the batch's changes.
    copyFailed() = QFile::exists(file) && !QFile::copy(file, scratchPath());
    if (copyFailed())
        QFile::remove(scratchPath());
    batchStore() = std::make_unique<QSettings>(scratchPath(), QSettings::IniFormat);
    if (copyFailed())
        for (const QString& key : real->allKeys())
            batchStore()->setValue(key, real->value(key));
}

SettingsBatch::~SettingsBatch()
{
    if (outer_)
        Commit();
}

bool SettingsBatch::Commit()
{
    if (!outer_)
        return true;
    std::unique_ptr<QSettings> store = std::move(batchStore());
    outer_ = false;
    const QString scratch = scratchPath();
    scratchPath().clear();
    if (std::exchange(copyFailed(), false)) {
        store.reset();
        QFile::remove(scratch);
        return false;
    }
    store->sync();
    bool ok = store->status() == QSettings::NoError;
    if (scratch.isEmpty())
        return ok;
    const QMap<QString, QVariant> wanted = valuesOf(*store);
    store.reset();
    // The copy must read back whole before it replaces the settings. It is read under another
    // name: Qt keeps the values of a file it wrote and would not read that file again.
    if (ok) {
        const QString reread = scratch + QStringLiteral(".check");
        QFile::remove(reread);
        ok = QFile::copy(scratch, reread);
        if (ok) {
            QSettings check(reread, QSettings::IniFormat);
            ok = check.status() == QSettings::NoError && valuesOf(check) == wanted;
        }
        QFile::remove(reread);
    }
    const QString file = newStore()->fileName();
    ok = ok && syncFile(scratch) && std::rename(QFile::encodeName(scratch).constData(), QFile::encodeName(file).constData()) == 0;
    if (!ok)
        QFile::remove(scratch);
    return ok;
}

}  // namespace dv::sys
