#include "main/BasinFiles.h"

#include "common/FileDialog.h"
#include "db/Schema.h"
#include "main/StartUp.h"
#include "setup/DataViewSession.h"
#include "platform/basic/FileError.h"
#include "platform/basic/Variant.h"
#include "platform/db/Affinity.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/system/Settings.h"
#include "platform/ui/Ui.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <future>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <system_error>
#include <utility>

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

// What is wrong with the fields of a table the program reads ("" when nothing): a field missing,
// or one that is not in its place (fields are read by position). `table` names the table for
// the user.
QString checkFields(db::Database& d, const QString& name, const schema::Fields& layout, const QString& table)
{
    const std::vector<db::FieldDef> fields = d.Fields(name);
    for (const db::FieldDef& f : layout)
        if (schema::FieldIndex(fields, f.name) < 0)
            return QStringLiteral("the column ") + f.name + QStringLiteral(" of ") + table +
                   QStringLiteral(" is missing");
    for (size_t i = 0; i < layout.size(); ++i)
        if (fields[i].name.compare(layout[i].name, Qt::CaseInsensitive) != 0)
            return QStringLiteral("the column ") + layout[i].name + QStringLiteral(" of ") + table +
                   QStringLiteral(" is not in its place (it must be column %1)").arg(i + 1);
    return {};
}

// How what is wrong names one of the basin's own tables (schema::RequiredBasinTables) for the
// user: "its table PhysicalData (the daily data)".
QString tableLabel(const schema::BasinTable& t)
{
    return QStringLiteral("its table ") + t.name + QStringLiteral(" (") + QString::fromLatin1(t.what) +
           QLatin1Char(')');
}
QString tableLabel(const QString& name)
{
    for (const schema::BasinTable& t : schema::RequiredBasinTables())
        if (t.name == name)
            return tableLabel(t);
    return QStringLiteral("its table ") + name;
}

// How what is wrong names the parameter table of the simulation `simulation` for the user.
QString parameterTableLabel(const QString& simulation)
{
    return QStringLiteral("the parameter table of its simulation '") + simulation + QLatin1Char('\'');
}

// A character a text named in one line of a box cannot show as it is.
bool breaksTheText(QChar c)
{
    const QChar::Category k = c.category();
    return k == QChar::Other_Control || k == QChar::Separator_Line || k == QChar::Separator_Paragraph;
}

// A text of the file as one line of a box names it: a long one by its beginning, one that breaks
// a line or holds a control character by what comes before that character, followed by "...";
// never half a character.
QString inOneLine(const QString& value)
{
    qsizetype shown = 0;
    while (shown < value.size() && shown < 40 && !breaksTheText(value[shown]))
        ++shown;
    if (shown > 0 && shown < value.size() && value[shown - 1].isHighSurrogate())
        --shown;
    return value.left(shown) + (shown < value.size() ? QStringLiteral("...") : QString());
}

// What Dravik keeps in a field as a number: "a zone number" in the zone field `zone` (where the
// table has one), "a date" in each date field of its layout; nullptr in every other field.
const char* keptNumber(const schema::Fields& layout, const char* zone, const QString& field)
{
    if (zone && field.compare(QLatin1String(zone), Qt::CaseInsensitive) == 0)
        return "a zone number";
    const int at = schema::FieldIndex(layout, field);
    return at >= 0 && layout[size_t(at)].type == db::FieldType::Date ? "a date" : nullptr;
}

// What is wrong with the declared types of the table `name` (its layout `layout`, its zone field
// `zone`; `table` names it for the user): the first column where Dravik keeps a zone number or a
// day declared with a type of text affinity, in which SQLite keeps every number Dravik writes as
// a text (a day added as 37165 kept as '37165.0', which no period or join of the run then finds);
// "" where none is. Told by its declaration, also while the table is empty.
QString declaredAsText(db::Database& d, const QString& name, const schema::Fields& layout, const char* zone,
                       const QString& table)
{
    db::Recordset rs = d.OpenRecordset(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"),
                                       db::RecordsetType::Snapshot, {Variant(name)});
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString field = rs.Value(0).toString();
        const QString declared = rs.Value(1).toString();
        if (const char* kept = keptNumber(layout, zone, field); kept && db::KeepsNumbersAsText(declared))
            return QStringLiteral("the column ") + layout[size_t(schema::FieldIndex(layout, field))].name +
                   QStringLiteral(" of ") + table + QStringLiteral(" is declared ") + inOneLine(declared) +
                   QStringLiteral(", where Dravik keeps ") + QLatin1String(kept);
    }
    return {};
}

// The names listed in a column of an index table, in their order, each once.
QStringList listedNames(db::Database& d, const QString& sql)
{
    QStringList names;
    db::Recordset rs = d.OpenRecordset(sql, db::RecordsetType::Snapshot);
    for (; !rs.Eof(); rs.MoveNext()) {
        const Variant v = rs.Value(0);
        const QString name = v.isNull() || v.isEmpty() ? QString() : v.toString();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

QString checkOpenDatabase(db::Database& d)
{
    // Not a basin at all: none of the tables that make one.
    for (const QString& t : {schema::BasinDescription, schema::ZoneDescription, schema::SimulationIndex})
        if (!d.TableExists(t))
            return QStringLiteral("it has no table ") + t + QStringLiteral(", so it is not a basin database");
    // Every table and field the program reads, before any row is, and the fields where it keeps
    // a zone number or a day declared so as to keep numbers. Of these tables only the daily data
    // keep a zone number (ZoneId is a text, Zones a count).
    for (const schema::BasinTable& t : schema::RequiredBasinTables()) {
        const QString table = tableLabel(t);
        if (!d.TableExists(t.name))
            return table + QStringLiteral(" is missing");
        if (QString wrong = checkFields(d, t.name, t.fields(), table); !wrong.isEmpty())
            return wrong;
        const char* zone = t.name == schema::PhysicalData ? "Zone" : nullptr;
        if (QString wrong = declaredAsText(d, t.name, t.fields(), zone, table); !wrong.isEmpty())
            return wrong;
    }
    // The long-term averages keep their rows' zones: a table that does not begin with its Zone
    // is of an older layout and is made anew as the basin opens.
    if (d.TableExists(schema::BasinAverages)) {
        const std::vector<db::FieldDef> fields = d.Fields(schema::BasinAverages);
        if (!fields.empty() && fields[0].name.compare(QStringLiteral("Zone"), Qt::CaseInsensitive) == 0)
            if (QString wrong = declaredAsText(d, schema::BasinAverages, schema::BasinAveragesFields(), "Zone",
                                               QStringLiteral("its table BasinAverages (the long-term averages)"));
                !wrong.isEmpty())
                return wrong;
    }
    {
        db::Recordset rs = d.OpenRecordset(schema::BasinDescription, db::RecordsetType::Snapshot);
        if (rs.Eof())
            return QStringLiteral("its basin description is missing");
    }
    {
        // A zone listed twice would count twice in the basin's area, and a run would take one of
        // its rows: zones are told apart by their ids, as typed in any case and spacing.
        QStringList zones;
        db::Recordset rs = d.OpenRecordset(schema::ZoneDescription, db::RecordsetType::Snapshot);
        for (; !rs.Eof(); rs.MoveNext()) {
            for (int c = 0; c < 11; ++c)
                (void)rs.Value(c);
            const Variant id = rs.Value(0);
            const QString zone = id.isNull() || id.isEmpty() ? QString() : id.toString().trimmed();
            if (zone.isEmpty())
                continue;
            if (zones.contains(zone, Qt::CaseInsensitive))
                return QStringLiteral("zone ") + zone + QStringLiteral(" is listed more than once in ") +
                       tableLabel(schema::ZoneDescription);
            zones << zone;
        }
    }
    QStringList simulations;
    {
        db::Recordset rs = d.OpenRecordset(schema::SimulationIndex, db::RecordsetType::Snapshot);
        for (int row = 1; !rs.Eof(); rs.MoveNext(), ++row) {
            const Variant name = rs.Value(0);
            if (name.isNull() || badSimulationName(name.toString()))
                return QStringLiteral("row %1 of its simulation list names no simulation table it may use ('%2')")
                    .arg(row)
                    .arg(name.isNull() ? QString() : name.toString());
            simulations << name.toString();
            for (int c = 0; c < 17; ++c) {
                const Variant v = rs.Value(c);
                if ((c != 2 && c != 3) || v.isNull() || v.isEmpty())
                    continue;
                try {
                    (void)v.toDate();
                } catch (const VbError& e) {
                    if (e.number() != err::TypeMismatch)
                        throw;
                    return QStringLiteral("the column %1 of %2 holds '%3' for the simulation '%4', which is not a date")
                        .arg(schema::SimulationIndexFields()[size_t(c)].name, tableLabel(schema::SimulationIndex),
                             v.toString(), name.toString());
                }
            }
        }
    }
    // A listed simulation without its parameters can neither run nor be shown: the basin is
    // refused whole.
    for (const QString& sim : simulations) {
        const QString table = parameterTableLabel(sim);
        if (!d.TableExists(sim))
            return table + QStringLiteral(" is missing");
        if (QString wrong = checkFields(d, sim, schema::ParameterTableFields(), table); !wrong.isEmpty())
            return wrong;
        if (QString wrong = declaredAsText(d, sim, schema::ParameterTableFields(), "Zone", table); !wrong.isEmpty())
            return wrong;
    }
    // A listed climate scenario whose table is gone is named and dropped from the list by the
    // climate windows; one that is there must have every field.
    for (const QString& scenario :
         listedNames(d, QStringLiteral("SELECT ScenarioFile FROM ClimateScenarioIndex ORDER BY _rowid_"))) {
        if (!d.TableExists(scenario) || (schema::IsReservedTableName(scenario) && scenario != schema::NoScenario))
            continue;
        const QString table = QStringLiteral("its climate scenario '") + scenario + QStringLiteral("'");
        if (QString wrong = checkFields(d, scenario, schema::ScenarioTableFields(), table); !wrong.isEmpty())
            return wrong;
        if (QString wrong = declaredAsText(d, scenario, schema::ScenarioTableFields(), "Zones", table);
            !wrong.isEmpty())
            return wrong;
    }
    return {};
}

// The file's own pages and records: true when SQLite finds them damaged (pages overwritten,
// lost or out of order).
bool damaged(db::Database& d)
{
    db::Recordset rs = d.OpenRecordset(QStringLiteral("SELECT * FROM pragma_quick_check"), db::RecordsetType::Snapshot);
    return rs.Eof() || rs.Value(0).toString() != QStringLiteral("ok");
}

const QString DamagedText = QStringLiteral(
    "the file is damaged: parts of it cannot be read (overwritten or lost in an interrupted copy or save, or by a "
    "disk fault); use a backup copy of it");

// ---- Zones and days kept as texts ----
//
// The run joins the daily data with a simulation's parameters by zone and day, and every reader
// of the basin takes a zone as its number and a day as its date's number of days. A basin whose
// daily data or a listed simulation's parameters keep one as a text (or as bytes), as another
// program may leave them, is refused: the first such value of the first such table, in the
// table's stored order, is named with its field. A table that declares such a field with a type
// in which SQLite keeps numbers as texts is refused before, by its declaration (declaredAsText),
// empty or not: Dravik's own writes into it would be texts.
// SQLite's order of types gives the answer: every text and every blob sorts after every number,
// so a table keeps none where its largest zone and each zone's largest day are numbers. An index
// that leads with the zone and then the day (the daily data's PhysicalDataIndex) only saves
// time, giving each of those in a step. The look trusts the index's entries as every read
// through it does: a damaged index that SQLite's quick check does not see could hide a row. A
// table without such an index (a simulation's parameters) is read once, on a connection of its
// own beside SQLite's check of the pages, so that the look costs next to nothing beside the copy
// and that check.

// What the look found: `problem` the first zone or day kept as a text ("" where none); `failed`
// where SQLite could not read a table to its end (its result code and statement), which says
// nothing of the keys.
struct KeysLook {
    QString problem;
    int failed = SQLITE_OK;
    QString sql;
};

class KeysLooker {
public:
    explicit KeysLooker(sqlite3* h) : h_(h) { }

    KeysLook Look()
    {
        QList<std::pair<QString, QString>> tables{{schema::PhysicalData, tableLabel(schema::PhysicalData)}};
        QStringList simulations;
        const QString list = QStringLiteral("SELECT SimName FROM SimulationIndex WHERE SimName IS NOT NULL");
        if (const db::Statement st = prepare(list)) {
            int rc = 0;
            while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
                simulations << text(st.get(), 0);
            failWith(rc, list);
        }
        simulations.removeDuplicates();
        for (const QString& sim : simulations)
            tables.append({sim, parameterTableLabel(sim)});
        for (const auto& [name, label] : tables) {
            if (look_.failed != SQLITE_OK || !look_.problem.isEmpty())
                break;
            if (mayKeepText(name))
                look_.problem = firstKeptAsText(name, label);
        }
        return look_;
    }

private:
    static QString text(sqlite3_stmt* st, int column)
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)),
                                 sqlite3_column_bytes(st, column));
    }
    static bool keptAsText(sqlite3_stmt* st, int column)
    {
        const int type = sqlite3_column_type(st, column);
        return type == SQLITE_TEXT || type == SQLITE_BLOB;
    }
    void failWith(int rc, const QString& sql)
    {
        if (rc != SQLITE_DONE && rc != SQLITE_ROW && look_.failed == SQLITE_OK) {
            look_.failed = rc;
            look_.sql = sql;
        }
    }
    db::Statement prepare(const QString& sql)
    {
        sqlite3_stmt* st = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(h_, utf8.constData(), int(utf8.size()), &st, nullptr);
        failWith(rc == SQLITE_OK ? SQLITE_DONE : rc, sql);
        return db::Statement(st);
    }
    // The first row of `sql`, its ?1 bound to `arg` where one is given; none where it has none.
    db::Statement first(const QString& sql, sqlite3_value* arg = nullptr)
    {
        db::Statement st = prepare(sql);
        if (!st)
            return st;
        if (arg)
            sqlite3_bind_value(st.get(), 1, arg);
        const int rc = sqlite3_step(st.get());
        failWith(rc, sql);
        return rc == SQLITE_ROW ? std::move(st) : db::Statement();
    }
    // Whether `name` may keep a zone or a day as a text: not where its largest zone and each
    // zone's largest day are numbers, which its index that leads with the zone and then the day
    // gives in a step each; a table without such an index, or of more zones than a basin has, may.
    bool mayKeepText(const QString& name)
    {
        db::Statement index = prepare(QStringLiteral(
            "SELECT 1 FROM pragma_index_list(?1) AS i WHERE i.partial = 0 AND EXISTS (SELECT 1 FROM "
            "pragma_index_xinfo(i.name) AS k WHERE k.seqno = 0 AND k.name = 'Zone' COLLATE NOCASE AND k.coll = "
            "'BINARY') AND EXISTS (SELECT 1 FROM pragma_index_xinfo(i.name) AS k WHERE k.seqno = 1 AND k.name = "
            "'Date' COLLATE NOCASE AND k.coll = 'BINARY')"));
        if (!index)
            return true;
        const QByteArray utf8 = name.toUtf8();
        sqlite3_bind_text(index.get(), 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(index.get()) != SQLITE_ROW)
            return true;
        const QString table = db::QuoteName(name);
        // The largest zone, then each zone's largest day (those of no zone too).
        if (const db::Statement z =
                first(QStringLiteral("SELECT Zone FROM ") + table + QStringLiteral(" ORDER BY Zone DESC LIMIT 1"));
            z && keptAsText(z.get(), 0))
            return true;
        const QString largestDay =
            QStringLiteral("SELECT Date FROM ") + table + QStringLiteral(" WHERE Zone %1 ORDER BY Date DESC LIMIT 1");
        if (const db::Statement day = first(largestDay.arg(QStringLiteral("IS NULL"))); day && keptAsText(day.get(), 0))
            return true;
        const QString nextZone =
            QStringLiteral("SELECT Zone FROM ") + table + QStringLiteral(" WHERE Zone > ?1 ORDER BY Zone LIMIT 1");
        db::Statement zone = first(QStringLiteral("SELECT Zone FROM ") + table +
                                   QStringLiteral(" WHERE Zone IS NOT NULL ORDER BY Zone LIMIT 1"));
        // As many zones as a basin may have and more; a table of still more is read whole.
        for (int zones = 0; zone; ++zones) {
            if (zones == 256)
                return true;
            const std::unique_ptr<sqlite3_value, decltype(&sqlite3_value_free)> z(
                sqlite3_value_dup(sqlite3_column_value(zone.get(), 0)), &sqlite3_value_free);
            zone.reset();
            if (const db::Statement day = first(largestDay.arg(QStringLiteral("= ?1")), z.get());
                day && keptAsText(day.get(), 0))
                return true;
            zone = first(nextZone, z.get());
        }
        return look_.failed != SQLITE_OK;
    }
    // What is wrong with the first row of `name` in its stored order that keeps a zone or a day
    // as a text; "" where none does. `label` names the table for the user. Every text and every
    // blob sorts at or after the empty text, every number before it.
    QString firstKeptAsText(const QString& name, const QString& label)
    {
        const db::Statement row = first(QStringLiteral("SELECT Zone, Date FROM ") + db::QuoteName(name) +
                                        QStringLiteral(" NOT INDEXED WHERE Zone >= '' OR Date >= '' LIMIT 1"));
        if (!row)
            return {};
        const bool zone = keptAsText(row.get(), 0);
        const int at = zone ? 0 : 1;
        QString held;
        if (sqlite3_column_type(row.get(), at) == SQLITE_BLOB) {
            const int bytes = sqlite3_column_bytes(row.get(), at);
            held = QStringLiteral("binary data (%1 %2)")
                       .arg(bytes)
                       .arg(bytes == 1 ? QStringLiteral("byte") : QStringLiteral("bytes"));
        } else {
            held = QStringLiteral("the text '") + inOneLine(text(row.get(), at)) + QLatin1Char('\'');
        }
        return QStringLiteral("the column ") + (zone ? QStringLiteral("Zone") : QStringLiteral("Date")) +
            QStringLiteral(" of ") + label + QStringLiteral(" holds ") + held +
            QStringLiteral(", where Dravik keeps ") +
            (zone ? QStringLiteral("a zone number") : QStringLiteral("a date"));
    }

    sqlite3* h_;
    KeysLook look_;
};

// The look on a connection of its own to the check's copy `scratch`, read only.
KeysLook lookAtKeys(const QString& scratch)
{
    sqlite3* h = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(scratch).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    KeysLook look;
    if (rc == SQLITE_OK)
        look = KeysLooker(h).Look();
    else
        look.failed = rc;
    sqlite3_close(h);
    return look;
}

PendingEdits*& holder()
{
    static PendingEdits* h = nullptr;
    return h;
}

// The data-view window's edits, as its session offers them.
class DataViewEdits : public PendingEdits {
public:
    bool HasPendingEdits() const override { return dataview::ChangesPending(); }
    void RecordEdits() override { dataview::KeepEditsAndClose(); }
    bool DiscardEdits() override { return dataview::TakeBackEditsAndClose(); }
    void SettleUnchanged() override { dataview::KeepEditsAndClose(); }
    void ReturnToEdits() override { dataview::ShowPending(); }
};

// What the first bytes of a database file say of it.
struct FileHeader {
    bool readable = false;  // the file could be opened to read
    qint64 size = 0;        // bytes the file holds
    bool database = false;  // it starts with a database's header
    qint64 expected = 0;    // bytes its header counts; 0 when the header does not say
};

FileHeader readHeader(const QString& path)
{
    FileHeader r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    r.readable = true;
    r.size = f.size();
    const QByteArray h = f.read(100);
    if (h.size() < 100 || !h.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return r;
    r.database = true;
    auto be = [&h](int at, int n) {
        quint64 v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 8 | static_cast<unsigned char>(h[at + i]);
        return v;
    };
    const quint64 pageSize = be(16, 2) == 1 ? 65536 : be(16, 2);
    // The page count is valid when the header's change counter matches its version field.
    if (be(24, 4) == be(92, 4))
        r.expected = static_cast<qint64>(pageSize * be(28, 4));
    return r;
}

// A database file shorter than the pages its header counts was cut off (an incomplete copy,
// download or save of another program): "" when it is not, or not one of ours at all.
QString cutOff(const QString& path)
{
    const FileHeader h = readHeader(path);
    if (!h.database || h.size >= h.expected)
        return {};
    return QStringLiteral("the file is cut off: it holds %1 of the %2 bytes of its database (an incomplete copy or "
                          "save); use a whole copy of it")
        .arg(h.size)
        .arg(h.expected);
}

// Removes the check's copy with the journals SQLite may have kept beside it (a basin in WAL mode
// gives its copy that mode).
void removeScratch(const QString& scratch)
{
    QFile::remove(scratch);
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(scratch + QLatin1String(suffix));
}

}  // namespace

QString CheckBasinFile(const QString& path, const QString& scratchFolder)
{
    const QString scratch = QDir(scratchFolder).filePath(QStringLiteral("open-check.tmp"));
    QString problem = cutOff(path);
    if (!problem.isEmpty())
        return problem;
    // The file is named by the caller: what is wrong with it is said without its name.
    if (const FileHeader h = readHeader(path); h.readable && h.size == 0)
        return QStringLiteral("the file is empty (0 bytes)");
    try {
        db::CopyDatabaseFile(path, scratch);
        db::Database d = db::Database::Open(scratch);
        // The zones and days are looked at beside the check of the pages (waited for, also where
        // the check throws, before the copy is removed). Where SQLite was built for one thread,
        // or no thread is to be had, the check's own connection looks, after the pages.
        std::future<KeysLook> keys;
        if (sqlite3_threadsafe() != 0) {
            try {
                keys = std::async(std::launch::async, lookAtKeys, scratch);
            } catch (const std::system_error&) {
                // no thread to be had
            }
        }
        try {
            problem = damaged(d) ? DamagedText : checkOpenDatabase(d);
            if (problem.isEmpty()) {
                KeysLook look = keys.valid() ? keys.get() : KeysLook{{}, SQLITE_MISUSE, {}};
                // Where the look's own connection could not read the copy, the check's reads it.
                if (look.failed != SQLITE_OK)
                    look = KeysLooker(d.handle()).Look();
                if (look.failed != SQLITE_OK)
                    d.RaiseSqlError(look.failed, look.sql);
                problem = look.problem;
            }
        } catch (...) {
            d.Close();
            throw;
        }
        d.Close();
    } catch (const db::CopyFailed& e) {
        // The system could not make the copy or read the file (a full disk, a file size limit, a
        // read error): no fault of the file, which is not said to be anything it is not.
        removeScratch(scratch);
        throw FileError(e.number(), e.target() ? scratch : path, e.reason());
    } catch (const FileError&) {
        removeScratch(scratch);  // the copy, named with the system's reason, could not be read
        throw;
    } catch (const VbError& e) {
        // A disk that filled or failed beneath the copy, where the system gave no number for it,
        // is still the copy's failure, not the file's.
        if (const std::optional<FileError> failed = db::DiskFailure(e, scratch)) {
            removeScratch(scratch);
            throw *failed;
        }
        // A page the engine cannot read is the damage its check finds.
        problem = e.number() == 3049   ? DamagedText
                  : e.number() == 3343 ? QStringLiteral("it is not a database (it is neither a basin file nor another "
                                                        "database of the kind Dravik reads)")
                                       : e.description();
    } catch (const std::exception& e) {
        problem = QString::fromLocal8Bit(e.what());
    }
    removeScratch(scratch);
    // The check reads a copy; the user knows only the file chosen.
    return problem.replace(scratch, path);
}

QString WorkingCopyDamage(const QString& workDB)
{
    const QString unreadable = QStringLiteral("parts of it cannot be read (overwritten by a disk fault or by another "
                                              "program)");
    const QString notDatabase = QStringLiteral("it is no longer a database (its first bytes were overwritten)");
    const FileHeader h = readHeader(workDB);
    if (h.readable && h.size == 0)
        return QStringLiteral("it is empty (0 bytes)");
    if (h.readable && !h.database)
        return notDatabase;
    if (h.database && h.size < h.expected)
        return QStringLiteral("it is cut off: it holds %1 of the %2 bytes of its database").arg(h.size).arg(h.expected);
    try {
        db::Database d = db::Database::Open(workDB);
        const bool bad = damaged(d);
        d.Close();
        return bad ? unreadable : QString();
    } catch (const VbError& e) {
        // The copy itself names any other failure.
        return e.number() == 3049 ? unreadable : e.number() == 3343 ? notDatabase : QString();
    }
}

QString WorkingCopyDamagedText(const QString& workDB, const QString& target, const QString& why, bool targetExisted)
{
    const bool over = !target.isEmpty() && targetExisted;
    QString text = QStringLiteral("The basin was not saved") + (target.isEmpty() ? QString() : QStringLiteral(" to ") + target) +
                   QStringLiteral(": the program's working copy of the basin, ") + workDB +
                   QStringLiteral(", is damaged: ") + why + QStringLiteral(".  Saving it would ") +
                   (over ? QStringLiteral("damage that file too.") : QStringLiteral("only make a damaged copy.")) +
                   QStringLiteral("\r\n\r\n");
    if (over)
        text += target + QStringLiteral(" was left as it was.  Open it again");
    else
        text += QStringLiteral("Open the basin's last saved file");
    return text + QStringLiteral(", or a backup copy of it, to go on working; the changes made since it was last "
                                 "saved cannot be saved.");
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

QString SaveFailedText(const QString& target, const QString& reason, bool targetExisted)
{
    return QStringLiteral("The basin could not be saved to ") + target + QStringLiteral(":\r\n") + reason +
           QStringLiteral("\r\n\r\n") + (targetExisted ? QStringLiteral("The file was left as it was.  ") : QString()) +
           QStringLiteral("Your changes are still in the program; choose Save As to save them to another file.");
}

QString WorkingCopyNotWrittenText(const QString& failure)
{
    return QStringLiteral("The basin could not be saved: its changes could not be written into the program's working "
                          "copy of it:\r\n") +
        failure +
        QStringLiteral("\r\n\r\nNothing was saved, and your changes are still in the program.  Make sure that the "
                       "program's folder can be written (not read-only, not full) and that no file size limit keeps "
                       "the working copy from growing, then save again.");
}

namespace {

// What File > Open that failed leaves: the basin the user was working on, or, where the program
// has no working copy (start-up could not make it), none.
QString stillOpenText(bool basinOpen)
{
    return basinOpen ? QStringLiteral("The basin you were working on is still open, with all its changes.")
                     : NoBasinOpenText;
}

}  // namespace

QString CheckCopyFailedText(const QString& path, const QString& failure, bool fileUnreadable, bool basinOpen)
{
    return QStringLiteral("The file you have selected, ") + path + QStringLiteral(", could not be copied to be read:\r\n") +
           failure + QStringLiteral("\r\n\r\n") + stillOpenText(basinOpen) + QStringLiteral("  ") +
           (fileUnreadable ? QStringLiteral("The file itself could not be read (a fault of its disk or network); try again "
                                            "once it can be, or open a backup copy of it.")
                           : QStringLiteral("Make sure that the program's folder can be written (not read-only, not full) "
                                            "and that no file size limit keeps a copy of this size from being made there, "
                                            "then try again."));
}

QString OpenFailedText(const QString& path, const QString& reason, bool basinOpen)
{
    return QStringLiteral("The file you have selected, ") + path + QStringLiteral(", has an unrecognized format:\r\n") +
           reason + QStringLiteral("\r\n\r\n") + stillOpenText(basinOpen);
}

QString WorkingCopyFailedText(const QString& workDB, const QString& reason, bool basinOpen)
{
    return QStringLiteral("The program's working copy of the basin, ") + workDB +
           (basinOpen ? QStringLiteral(", could not be replaced:\r\n") : QStringLiteral(", could not be made:\r\n")) +
           reason + QStringLiteral("\r\n\r\n") + stillOpenText(basinOpen) +
           QStringLiteral("  Close any other program that uses the working copy and make sure that its folder can be "
                          "written (not read-only, not full), then try again.");
}

QString NotAFileText(const QString& path, const QString& what, bool basinOpen)
{
    return QStringLiteral("The file you have selected, ") + path + QStringLiteral(", cannot be opened: ") + what +
           QStringLiteral(".\r\n\r\n") + stillOpenText(basinOpen);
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
        // Edits the window could not drop keep it open, as it has said: the command waits.
        if (!h->DiscardEdits())
            return false;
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
