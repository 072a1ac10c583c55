// SimResults (or a table of its fields) as the headless run tool writes it: every field of
// every row in stored order, comma-separated, with a header line. Singles have 9 significant
// digits and Doubles 17, so that a value read back from the text has the same bits; dates are
// short dates, a Null is an empty cell.
#pragma once

#include "db/Schema.h"
#include "platform/basic/DateTime.h"
#include "platform/db/Database.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

namespace dv::runtool {

// Writes the table as CSV to `put` as it is read, row by row, in pieces of whole lines (about
// 64 KiB each, the last one shorter), so that a table of any length takes little memory. `put`
// returns false to stop (a write that failed).
inline void WriteSimResultsCsv(const QString& workDb, const std::function<bool(QByteArrayView)>& put,
                               const QString& table = schema::SimResults)
{
    constexpr qsizetype piece = 1 << 16;
    db::Database d = db::Database::Open(workDb);
    db::TableRows rows(d, table);
    QString line;
    for (int f = 0; f < rows.FieldCount(); ++f)
        line += (f ? QStringLiteral(",") : QString()) + rows.FieldName(f);
    line += QLatin1Char('\n');
    QByteArray out = line.toUtf8();
    out.reserve(piece + 4096);
    while (rows.Next()) {
        line.resize(0);
        for (int f = 0; f < rows.FieldCount(); ++f) {
            const Variant v = rows.Value(f);
            if (f)
                line += QLatin1Char(',');
            if (v.type() == VarType::Date)
                line += ShortDate(v.toDate());
            else if (v.type() == VarType::Double)
                line += QString::number(v.toDouble(), 'g', 17);
            else if (v.type() == VarType::Single)
                line += QString::number(v.toSingle(), 'g', 9);
            else if (!v.isNull())
                line += v.toString();
        }
        line += QLatin1Char('\n');
        out += line.toUtf8();
        if (out.size() >= piece) {
            if (!put(out))
                return;
            out.resize(0);  // the piece's room kept for the next
        }
    }
    put(out);
}

// The whole table as CSV text.
inline QString SimResultsCsv(const QString& workDb, const QString& table = schema::SimResults)
{
    QByteArray all;
    WriteSimResultsCsv(
        workDb,
        [&](QByteArrayView piece) {
            all += piece;
            return true;
        },
        table);
    return QString::fromUtf8(all);
}

}  // namespace dv::runtool
