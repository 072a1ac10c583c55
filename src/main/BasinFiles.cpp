#include "main/BasinFiles.h"

#include "common/FileDialog.h"
#include "db/Schema.h"
#include "main/StartUp.h"
#include "setup/DataViewSession.h"
#include "platform/basic/Variant.h"
#include "platform/db/Database.h"
#include "platform/system/Settings.h"
#include "platform/ui/Ui.h"

#include <QDir>
#include <QFile>

namespace dv {

QString GetPath(const QString& path)
{
    const int at = static_cast<int>(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))));
    return at < 0 ? QString() : path.left(at + 1);
}

bool IsReservedBasinPath(const QString& path) { return !ReservedFileName(path).isEmpty(); }

namespace {

// A simulation's name that cannot be a parameter table of its own.
bool badSimulationName(const QString& name)
{
    return name.trimmed().isEmpty() || schema::IsReservedTableName(name) || schema::HasRefusedNameCharacter(name);
}

QString checkOpenDatabase(db::Database& d)
{
    for (const QString& t : {schema::BasinDescription, schema::ZoneDescription, schema::SimulationIndex})
        if (!d.TableExists(t))
            return QStringLiteral("it has no table ") + t + QStringLiteral(", so it is not a basin database");
    {
        db::Recordset rs = d.OpenRecordset(schema::BasinDescription, db::RecordsetType::Snapshot);
        if (rs.Eof())
            return QStringLiteral("its basin description is missing");
        for (const char* f : {"BasinName", "Zones", "RefElev", "Latitude", "BasinDescription", "Longitude", "Units"})
            (void)rs.Value(QString::fromLatin1(f));
    }
    {
        db::Recordset rs = d.OpenRecordset(schema::ZoneDescription, db::RecordsetType::Snapshot);
        if (rs.FieldCount() < 11)
            return QStringLiteral("its zone table has fewer than 11 fields");
        for (; !rs.Eof(); rs.MoveNext())
            for (int c = 0; c < 11; ++c)
                (void)rs.Value(c);
    }
    db::Recordset rs = d.OpenRecordset(schema::SimulationIndex, db::RecordsetType::Snapshot);
    if (rs.FieldCount() < 17)
        return QStringLiteral("its simulation list has fewer than 17 fields");
    for (int row = 1; !rs.Eof(); rs.MoveNext(), ++row) {
        const Variant name = rs.Value(0);
        if (name.isNull() || badSimulationName(name.toString()))
            return QStringLiteral("row %1 of its simulation list names no simulation table it may use ('%2')")
                .arg(row)
                .arg(name.isNull() ? QString() : name.toString());
        for (int c = 0; c < 17; ++c) {
            const Variant v = rs.Value(c);
            if ((c == 2 || c == 3) && !v.isNull() && !v.isEmpty())
                (void)v.toDate();
        }
    }
    return {};
}

PendingEdits*& holder()
{
    static PendingEdits* h = nullptr;
    return h;
}

// The data-view window's transaction, as its session offers it.
class DataViewEdits : public PendingEdits {
public:
    bool HasPendingEdits() const override { return dataview::ChangesPending(); }
    void RecordEdits() override { dataview::CommitPending(); }
    void DiscardEdits() override { dataview::RollBackPending(); }
    void SettleUnchanged() override { dataview::CommitPending(); }
    void ReturnToEdits() override { dataview::ShowPending(); }
};

// A database file shorter than the pages its header counts was cut off (an incomplete copy,
// download or save of another program): "" when it is not, or not one of ours at all.
QString cutOff(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray h = f.read(100);
    if (h.size() < 100 || !h.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return {};
    auto be = [&h](int at, int n) {
        quint64 v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 8 | static_cast<unsigned char>(h[at + i]);
        return v;
    };
    const quint64 pageSize = be(16, 2) == 1 ? 65536 : be(16, 2);
    // The page count is valid when the header's change counter matches its version field.
    if (be(24, 4) != be(92, 4))
        return {};
    const quint64 pages = be(28, 4);
    const quint64 expected = pageSize * pages;
    if (pageSize == 0 || static_cast<quint64>(f.size()) >= expected)
        return {};
    return QStringLiteral("the file is cut off: it holds %1 of the %2 bytes of its database (an incomplete copy or "
                          "save); use a whole copy of it")
        .arg(f.size())
        .arg(expected);
}

}  // namespace

QString CheckBasinFile(const QString& path, const QString& scratchFolder)
{
    const QString scratch = QDir(scratchFolder).filePath(QStringLiteral("open-check.tmp"));
    QString problem = cutOff(path);
    if (!problem.isEmpty())
        return problem;
    try {
        db::CopyDatabaseFile(path, scratch);
        db::Database d = db::Database::Open(scratch);
        try {
            problem = checkOpenDatabase(d);
        } catch (...) {
            d.Close();
            throw;
        }
        d.Close();
    } catch (const VbError& e) {
        problem = e.description();
    } catch (const std::exception& e) {
        problem = QString::fromLocal8Bit(e.what());
    }
    QFile::remove(scratch);
    // The check reads a copy; the user knows only the file chosen.
    return problem.replace(scratch, path);
}

QString SaveQuestionText(const QString& basinDB, const QString& appPath)
{
    if (basinDB == startup::TemplatePath(appPath))
        return QStringLiteral("Create database containing these data?");
    return QStringLiteral("Save changes to ") + basinDB;
}

QString ReservedNameText(const QString& path)
{
    return path + QStringLiteral(" is a reserved file name used by Dravik!");
}

QString RecentMissingText(const QString& path)
{
    return QStringLiteral("The file selected from the recent files list, '") + path +
           QStringLiteral("' has been moved or deleted.");
}

QString SaveFailedText(const QString& target, const QString& reason)
{
    return QStringLiteral("The basin could not be saved to ") + target + QStringLiteral(":\r\n") + reason +
           QStringLiteral("\r\n\r\nThe file was left as it was.  Your changes are still in the program; choose "
                          "Save As to save them to another file.");
}

QString OpenFailedText(const QString& path, const QString& reason)
{
    return QStringLiteral("The file you have selected, ") + path + QStringLiteral(", has an unrecognized format:\r\n") +
           reason + QStringLiteral("\r\n\r\nThe basin you were working on is still open, with all its changes.");
}

QString NotAFileText(const QString& path, const QString& what)
{
    return QStringLiteral("The file you have selected, ") + path + QStringLiteral(", cannot be opened: ") + what +
           QStringLiteral(".\r\n\r\nThe basin you were working on is still open, with all its changes.");
}

void SetPendingEditsHolder(PendingEdits* h) { holder() = h; }

PendingEdits* PendingEditsHolder()
{
    static DataViewEdits dataView;
    return holder() ? holder() : &dataView;
}

bool SettlePendingEdits()
{
    PendingEdits* h = PendingEditsHolder();
    if (!h->HasPendingEdits()) {
        h->SettleUnchanged();
        return true;
    }
    const int answer = MsgBox(PendingEditsText, mb::YesNoCancel + mb::Question, PendingEditsTitle);
    if (answer == mb::Yes) {
        h->RecordEdits();
    } else if (answer == mb::No) {
        h->DiscardEdits();
    } else {
        h->ReturnToEdits();
        return false;
    }
    return true;
}

void Write_Recent_Files_Copy(const QStringList& files)
{
    sys::SettingsBatch batch;
    for (int i = 0; i < files.size() && !files[i].isEmpty(); ++i)
        sys::SaveSetting(QStringLiteral("Dravik"), QStringLiteral("Recent Files"), QString::number(i + 1), files[i]);
}

}  // namespace dv
