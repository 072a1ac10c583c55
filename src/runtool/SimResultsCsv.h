// SimResults (or a table of its fields) as the headless run tool writes it: every field of
// every row in stored order, comma-separated, with a header line. Singles have 9 significant
// digits and Doubles 17, so that a value read back from the text has the same bits; dates are
// short dates, a Null is an empty cell.
#pragma once

#include "db/Schema.h"
#include "platform/basic/DateTime.h"
#include "platform/db/Database.h"

#include <QString>

namespace dv::runtool {

inline QString SimResultsCsv(const QString& workDb, const QString& table = schema::SimResults)
{
    QString out;
    db::Database d = db::Database::Open(workDb);
    db::Recordset rs = d.OpenRecordset(table, db::RecordsetType::Table);
    for (int f = 0; f < rs.FieldCount(); ++f)
        out += (f ? QStringLiteral(",") : QString()) + rs.FieldName(f);
    out += QLatin1Char('\n');
    for (; !rs.Eof(); rs.MoveNext()) {
        for (int f = 0; f < rs.FieldCount(); ++f) {
            const Variant v = rs.Value(f);
            if (f)
                out += QLatin1Char(',');
            if (v.type() == VarType::Date)
                out += ShortDate(v.toDate());
            else if (v.type() == VarType::Double)
                out += QString::number(v.toDouble(), 'g', 17);
            else if (v.type() == VarType::Single)
                out += QString::number(v.toSingle(), 'g', 9);
            else if (!v.isNull())
                out += v.toString();
        }
        out += QLatin1Char('\n');
    }
    return out;
}

}  // namespace dv::runtool
