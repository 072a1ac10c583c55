/*
 * Holds a run's SimResults table and run record against golden files under the source tree, or
 * writes those files when the update variable is set. ExpectGoldenRun exports the table to CSV
 * text, checks how SQLite stored each cell, diffs the table cell by cell through
 * SimResultsDifferences, then compares the record line by line. Column types come from the schema,
 * so SameCell can compare numbers by their bits rather than by their text.
 */
#include "Golden.h"

#include "db/Schema.h"
#include "platform/db/Database.h"
#include "support/SimResultsCsv.h"

#include "common/Globals.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>
#include <bit>
#include <cstdlib>
#include <gtest/gtest.h>

namespace dv::test {

namespace {

QString GoldenPath(const QString& file)
{
    // The folder is fixed at build time, so updating writes straight into the source tree.
    return QStringLiteral(DRAVIK_SOURCE_DIR "/tests/engine/golden/") + file;
}

// Only the variable's presence matters: any value, even an empty one, switches to updating.
bool Updating() { return std::getenv("DRAVIK_UPDATE_GOLDENS") != nullptr; }

QString ReadText(const QString& path, bool& ok)
{
    QFile f(path);
    // A file that cannot be opened gives an empty text and ok false, which the callers turn into a
    // failed assertion.
    ok = f.open(QIODevice::ReadOnly);
    return ok ? QString::fromUtf8(f.readAll()) : QString();
}

void WriteText(const QString& path, const QString& text)
{
    // Creates the golden folder when it is missing; a failed open ends this function through
    // ASSERT_TRUE.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(text.toUtf8());
}

// Two cells hold the same value: the same bits for numbers, the same text otherwise.
bool SameCell(const QString& a, const QString& b, db::FieldType type)
{
    // An empty cell matches only another empty cell, so an empty cell never equals 0.
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && b.isEmpty();
    bool okA = false, okB = false;
    if (type == db::FieldType::Single) {
        const float x = a.toFloat(&okA), y = b.toFloat(&okB);
        // Texts are compared by what they parse to, not by their spelling: as Singles, "0.1" and
        // "0.10000000149" parse to the same float and match. A text that does not parse never
        // matches.
        return okA && okB && std::bit_cast<uint32_t>(x) == std::bit_cast<uint32_t>(y);
    }
    if (type == db::FieldType::Double) {
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        return okA && okB && std::bit_cast<uint64_t>(x) == std::bit_cast<uint64_t>(y);
    }
    return a == b;
}

// The golden reads each cell through its field's type, so a Single stored with more than
// single precision, or a number stored as text, would pass it; SQL sums and averages over the
// table (statistics, reports) would not. Every stored cell must be what a recordset stores.
void ExpectStoredAsRecordsetsStore()
{
    // Reads through SQLite directly, because a recordset converts each value to its field's type
    // and would hide how the value was stored.
    db::Database d = db::Database::Open(g::WorkDB);
    const schema::Fields& fields = schema::SimResultsFields();
    QStringList names;
    for (const db::FieldDef& f : fields)
        names << f.name;
    const QByteArray sql = ("SELECT " + names.join(", ") + " FROM SimResults").toUtf8();
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(d.handle(), sql.constData(), -1, &st, nullptr), SQLITE_OK);
    int failures = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int f = 0; f < int(fields.size()); ++f) {
            const int type = sqlite3_column_type(st, f);
            const db::FieldType t = fields[size_t(f)].type;
            const bool real = t == db::FieldType::Single || t == db::FieldType::Double || t == db::FieldType::Date;
            const double v = sqlite3_column_double(st, f);
            // A cell passes when it is NULL, or when Single, Double and Date fields are stored as
            // floats and other fields as integers. A Single must also survive a round trip through
            // float: a stored 0.1 fails, since float(0.1) widens to 0.100000001490116.
            const bool ok = type == SQLITE_NULL ||
                            ((real ? type == SQLITE_FLOAT : type == SQLITE_INTEGER) &&
                             (t != db::FieldType::Single || double(float(v)) == v));
            // At most five failures are reported.
            if (!ok && failures++ < 5)
                ADD_FAILURE() << fields[size_t(f)].name.toStdString() << ": stored as type " << type
                              << ", value " << v;
        }
    }
    sqlite3_finalize(st);
}

}  // namespace

QString SimResultsDifferences(const QString& expected, const QString& found, int limit)
{
    const QStringList want = expected.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList got = found.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A differing header returns at once, because the columns cannot be aligned.
    if (want.isEmpty() || got.isEmpty() || want[0] != got[0])
        return QStringLiteral("the header differs:\n  expected %1\n  found    %2\n")
            .arg(want.value(0), got.value(0));
    const QStringList fields = want[0].split(QLatin1Char(','));
    std::vector<db::FieldType> types;
    for (const QString& f : fields) {
        const int i = schema::FieldIndex(schema::SimResultsFields(), f);
        // A header field that is not in the schema is compared as text.
        types.push_back(i >= 0 ? schema::SimResultsFields()[size_t(i)].type : db::FieldType::Text);
    }
    const int cZone = int(fields.indexOf(QStringLiteral("Zone"))),
              cDate = int(fields.indexOf(QStringLiteral("Date")));
    QString out;
    int shown = 0, total = 0;
    // Rows are paired by position, so one missing row shifts every later comparison.
    if (want.size() != got.size())
        out += QStringLiteral("rows: expected %1, found %2\n").arg(want.size() - 1).arg(got.size() - 1);
    // Starts at 1 to skip the header line.
    for (qsizetype r = 1; r < std::min(want.size(), got.size()); ++r) {
        const QStringList a = want[r].split(QLatin1Char(',')), b = got[r].split(QLatin1Char(','));
        for (qsizetype c = 0; c < fields.size(); ++c) {
            if (SameCell(a.value(c), b.value(c), types[size_t(c)]))
                continue;
            ++total;
            // total counts every differing cell, while only the first `limit` cells are described.
            if (shown++ < limit)
                out += QStringLiteral("zone %1, %2, %3: expected '%4', found '%5'\n")
                           .arg(a.value(cZone), a.value(cDate), fields[c], a.value(c), b.value(c));
        }
    }
    if (total > limit)
        out += QStringLiteral("... %1 cells differ in all\n").arg(total);
    return out;
}

void ExpectGoldenRun(const QString& name, const QString& record)
{
    const QString table = SimResultsCsv(g::WorkDB);
    const QString csvPath = GoldenPath(name + QStringLiteral(".csv"));
    const QString runPath = GoldenPath(name + QStringLiteral(".run.txt"));
    // In update mode the files are written and nothing is compared, so the test passes whatever
    // the run produced.
    if (Updating()) {
        WriteText(csvPath, table);
        WriteText(runPath, record);
        std::printf("wrote %s and %s\n", qPrintable(csvPath), qPrintable(runPath));
        return;
    }
    bool ok = false;
    const QString wantTable = ReadText(csvPath, ok);
    ASSERT_TRUE(ok) << "no golden " << csvPath.toStdString()
                    << " (write it with tools/update-goldens.sh)";
    ExpectStoredAsRecordsetsStore();
    const QString diff = SimResultsDifferences(wantTable, table);
    EXPECT_TRUE(diff.isEmpty()) << name.toStdString() << ": SimResults differs from its golden\n"
                                << diff.toStdString();
    const QString wantRecord = ReadText(runPath, ok);
    ASSERT_TRUE(ok) << "no golden " << runPath.toStdString();
    // A line that is missing on one side compares as empty, and only the first differing line is
    // reported.
    const QStringList a = wantRecord.split(QLatin1Char('\n')), b = record.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i)) {
            ADD_FAILURE() << name.toStdString() << ": the run's record differs from its golden at line "
                          << i + 1 << "\n  expected: " << a.value(i).toStdString()
                          << "\n  found:    " << b.value(i).toStdString();
            break;
        }
}

}  // namespace dv::test
