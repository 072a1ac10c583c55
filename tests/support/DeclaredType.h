// A basin as another program may keep it: a field of a table declared with another type, its
// values copied as SQLite then stores them, the table's indexes as they were; and the real basins
// a test copies first.
#pragma once

#include "platform/db/Database.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace dv::test {

// Declares `field` of `table` in the basin at `path` as `type` (TEXT, VARCHAR(10), ...).
inline void DeclareField(const QString& path, const QString& table, const QString& field, const QString& type)
{
    db::Database d = db::Database::Open(path);
    QStringList columns, indexes;
    for (db::Recordset rs = d.OpenRecordset("SELECT name, type FROM pragma_table_info(?)",
                                            db::RecordsetType::Snapshot, {Variant(table)});
         !rs.Eof(); rs.MoveNext())
        columns << db::QuoteName(rs.Value(0).toString()) + ' ' +
                       (rs.Value(0).toString().compare(field, Qt::CaseInsensitive) == 0 ? type
                                                                                         : rs.Value(1).toString());
    for (db::Recordset rs = d.OpenRecordset("SELECT sql FROM sqlite_schema WHERE type = 'index' AND tbl_name = ? "
                                            "AND sql IS NOT NULL",
                                            db::RecordsetType::Snapshot, {Variant(table)});
         !rs.Eof(); rs.MoveNext())
        indexes << rs.Value(0).toString();
    d.Execute("ALTER TABLE " + db::QuoteName(table) + " RENAME TO Typed");
    d.Execute("CREATE TABLE " + db::QuoteName(table) + " (" + columns.join(", ") + ")");
    d.Execute("INSERT INTO " + db::QuoteName(table) + " SELECT * FROM Typed");
    d.Execute("DROP TABLE Typed");
    for (const QString& sql : indexes)
        d.Execute(sql);
    d.Close();
}

// A writable copy at `to` of the real basin `name` (rhone-gletsch-2002.mdb) the tests keep in
// tests/fixtures/basins; false, with the test failed, where it cannot be copied.
inline bool CopySharedBasin(const QString& name, const QString& to)
{
    const QString from = QStringLiteral(DRAVIK_SOURCE_DIR "/tests/fixtures/basins/") + name;
    if (!QFile::copy(from, to)) {
        ADD_FAILURE() << "cannot copy " << from.toStdString();
        return false;
    }
    return QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace dv::test
