// Field types: every write is coerced to the field's type, every read gives the field's kind,
// and SQL computes with the program's conversions.
#include "DbTestSupport.h"
#include "platform/db/Affinity.h"

using namespace dv;
using namespace dv::db;
using dbtest::DbTest;
using dbtest::ErrorNumber;
using dbtest::RawText;

namespace {

class TypesTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        db.CreateTable("Kinds", {{"B", FieldType::Boolean, 0},
                                 {"I", FieldType::Integer, 2},
                                 {"L", FieldType::Long, 0},
                                 {"S", FieldType::Single, 10},
                                 {"D", FieldType::Double, 0},
                                 {"Dt", FieldType::Date, 0},
                                 {"T", FieldType::Text, 3},
                                 {"M", FieldType::Memo, 0}});
    }

    // Writes one value into a new row through a table recordset and reads it back from a
    // freshly opened one. Returns the error number of the write (0 if none).
    int WriteRead(const char* field, const Variant& in, Variant& out)
    {
        db.Execute("DELETE FROM Kinds");
        {
            Recordset rs = db.OpenRecordset("Kinds");
            rs.AddNew();
            const int err = ErrorNumber([&] { rs(field) = in; });
            if (err != 0)
                return err;
            rs.Update();
        }
        Recordset rs = db.OpenRecordset("Kinds");
        out = rs(field);
        return 0;
    }
};

}  // namespace

TEST_F(TypesTest, WritesAreCoercedToTheFieldType)
{
    struct Case {
        const char* field;
        Variant in;
        Variant expected;  // ignored when an error is expected
        int error;
    };
    const Case cases[] = {
        // Single: the float nearest the value.
        {"S", Variant(0.1), Variant(0.1f), 0},
        {"S", Variant(2.0), Variant(2.0f), 0},
        {"S", Variant("1.5"), Variant(1.5f), 0},
        {"S", Variant(1e39), {}, 6},  // beyond the Single range (about 3.4E+38)
        // Integer: half to even, -32768..32767.
        {"I", Variant(2.5), Variant(int16_t(2)), 0},
        {"I", Variant(3.5), Variant(int16_t(4)), 0},
        {"I", Variant(-2.5), Variant(int16_t(-2)), 0},
        {"I", Variant(2.5f), Variant(int16_t(2)), 0},  // a Single block value, as the import writes
        {"I", Variant(32767.4), Variant(int16_t(32767)), 0},
        {"I", Variant(-32768.5), Variant(int16_t(-32768)), 0},  // the even neighbour is in range
        {"I", Variant(32767.5), {}, 6},                         // rounds to 32768
        {"I", Variant(int32_t(40000)), {}, 6},
        {"I", Variant("12"), Variant(int16_t(12)), 0},
        {"I", Variant("twelve"), {}, 13},
        // Long: the same on 32 bits.
        {"L", Variant(1.5), Variant(int32_t(2)), 0},
        {"L", Variant(2147483646.5), Variant(int32_t(2147483646)), 0},
        {"L", Variant(2147483647.5), {}, 6},
        // Boolean, Double, Date.
        {"B", Variant(int32_t(5)), Variant(true), 0},
        {"B", Variant(0.0), Variant(false), 0},
        {"D", Variant(0.1f), Variant(double(0.1f)), 0},
        {"Dt", Variant(Date(36526.0)), Variant(Date(36526.0)), 0},  // 1/1/2000
        {"Dt", Variant("1/2/2000"), Variant(Date(36527.0)), 0},
        // Text(3) holds three characters, not bytes.
        {"T", Variant("abc"), Variant("abc"), 0},
        {"T", Variant(QString::fromUtf8("äöü")), Variant(QString::fromUtf8("äöü")), 0},
        {"T", Variant("abcd"), {}, 3163},
        {"T", Variant(int32_t(12)), Variant("12"), 0},
        {"M", Variant("1.50"), Variant("1.50"), 0},  // a memo keeps its text as written
        {"M", Variant(QString(1000, 'x')), Variant(QString(1000, 'x')), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 <- %2").arg(c.field, c.in.isString() ? c.in.rawString() : QString::number(c.in.rawNumber())).toStdString());
        Variant out;
        const int err = WriteRead(c.field, c.in, out);
        EXPECT_EQ(err, c.error);
        if (c.error == 0) {
            EXPECT_TRUE(out.sameAs(c.expected)) << "got type " << int(out.type()) << " value "
                                                << out.rawNumber() << " " << out.rawString().toStdString();
        }
    }
}

TEST_F(TypesTest, NullAndEmptyStayNullInEveryField)
{
    Recordset rs = db.OpenRecordset("Kinds");
    rs.AddNew();
    for (int i = 0; i < rs.FieldCount(); ++i)
        rs(i) = i % 2 ? Variant::Null() : Variant();
    rs.Update();
    Recordset back = db.OpenRecordset("Kinds");
    ASSERT_EQ(back.RecordCount(), 1);
    for (int i = 0; i < back.FieldCount(); ++i)
        EXPECT_TRUE(back(i).value().isNull()) << back.FieldName(i).toStdString();
}

TEST_F(TypesTest, StoredFormAndComputedColumns)
{
    db.Execute("INSERT INTO Kinds (B, I, L, S, D, Dt, T, M) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
               {Variant(true), Variant(int16_t(7)), Variant(int32_t(70000)), Variant(2.0f), Variant(0.25),
                Variant(Date(36526.0)), Variant("ab"), Variant("12")});
    const QString path = file("basin.mdb");
    // Boolean is -1; a whole Single and a whole-day Date stay REAL, so SQL division stays
    // in floating point; a memo of digits stays text.
    EXPECT_EQ(RawText(path, "SELECT B FROM Kinds"), "-1");
    EXPECT_EQ(RawText(path, "SELECT typeof(S) || typeof(Dt) || typeof(M) FROM Kinds"), "realrealtext");
    EXPECT_EQ(RawText(path, "SELECT S / 4 FROM Kinds"), "0.5");

    Recordset rs = db.OpenRecordset("SELECT B, I, L, S, D, Dt, T, M, I * 2 AS I2, S + 0.5 AS S2, "
                                    "T || 'c' AS T2, NULL AS N FROM Kinds");
    const VarType expected[] = {VarType::Boolean, VarType::Integer, VarType::Long,   VarType::Single,
                                VarType::Double,  VarType::Date,    VarType::String, VarType::String,
                                VarType::Long,    VarType::Double,  VarType::String, VarType::Null};
    ASSERT_EQ(rs.FieldCount(), int(std::size(expected)));
    for (int i = 0; i < rs.FieldCount(); ++i)
        EXPECT_EQ(rs(i).value().type(), expected[i]) << rs.FieldName(i).toStdString();
    EXPECT_EQ(rs("B").value().toBool(), true);
    EXPECT_EQ(rs("I2").value().toLong(), 14);
}

TEST_F(TypesTest, FieldDefinitionsComeBackInOrder)
{
    const std::vector<FieldDef> f = db.Fields("kinds");
    const char* names[] = {"B", "I", "L", "S", "D", "Dt", "T", "M"};
    const FieldType types[] = {FieldType::Boolean, FieldType::Integer, FieldType::Long, FieldType::Single,
                               FieldType::Double,  FieldType::Date,    FieldType::Text, FieldType::Memo};
    ASSERT_EQ(f.size(), std::size(names));
    for (size_t i = 0; i < f.size(); ++i) {
        EXPECT_EQ(f[i].name, names[i]);
        EXPECT_EQ(f[i].type, types[i]) << names[i];
        EXPECT_EQ(f[i].size, f[i].type == FieldType::Text ? 3 : 0) << names[i];
    }
}

TEST_F(TypesTest, SqlFunctionsComputeLikeTheProgram)
{
    struct Case {
        const char* expr;
        Variant expected;
    };
    const Case cases[] = {
        {"CInt(2.5)", Variant(int32_t(2))},        // half to even
        {"CInt(3.5)", Variant(int32_t(4))},
        {"CInt(-0.5)", Variant(int32_t(0))},
        {"CLng(100000.5)", Variant(int32_t(100000))},
        {"CSng(0.1)", Variant(double(0.1f))},     // 0.100000001490116...
        {"CSng(NULL)", Variant::Null()},
        {"Year(36526)", Variant(int32_t(2000))},  // 36526 = 1/1/2000
        {"Month(36585.5)", Variant(int32_t(2))},  // 36585 = 2/29/2000 (31 + 28 days after 1/1)
        {"Day(36585.5)", Variant(int32_t(29))},
        {"Year(NULL)", Variant::Null()},
        {"cint('7')", Variant(int32_t(7))},       // names without regard to case
    };
    for (const Case& c : cases) {
        Recordset rs = db.OpenRecordset(QString("SELECT %1 AS v").arg(c.expr));
        const Variant v = rs("v");
        EXPECT_TRUE(v.sameAs(c.expected)) << c.expr << " gave " << v.rawNumber();
    }
    // The conversions' own errors come through with their numbers.
    EXPECT_EQ(ErrorNumber([&] { db.OpenRecordset("SELECT CInt(40000) AS v"); }), 6);
    db.Execute("INSERT INTO Kinds (S) VALUES (1)");
    EXPECT_EQ(ErrorNumber([&] { db.Execute("UPDATE Kinds SET I = CInt(S * 40000)"); }), 6);
    EXPECT_EQ(ErrorNumber([&] { db.Execute("UPDATE Kinds SET I = CInt('x')"); }), 13);
}

TEST_F(TypesTest, NamesMatchWithoutRegardToCase)
{
    db.CreateTable("Zones", {{"CS", FieldType::Single, 0}, {"YCoeff", FieldType::Single, 0}});
    EXPECT_TRUE(db.TableExists("ZONES"));
    Recordset rs = db.OpenRecordset("zones");
    EXPECT_EQ(rs.FieldCount(), 2);
    rs.AddNew();
    rs("cs") = 1.5;
    rs("Ycoeff") = 2.5;
    rs.Update();
    Recordset q = db.OpenRecordset("select cs as Cr, ycoeff from ZONES");
    EXPECT_EQ(q("CR").value().toDouble(), 1.5);
    EXPECT_EQ(q("YCOEFF").value().toDouble(), 2.5);
    EXPECT_EQ(q.FieldIndex("cr"), 0);
    EXPECT_EQ(ErrorNumber([&] { q.FieldIndex("cs"); }), 3265);  // the alias replaces the name
}

// Which declared types keep the numbers written into them as texts, asked of SQLite itself: a
// whole number and a day written into a column of each type, and what SQLite then keeps. The
// program's own types and those another program may give keep numbers; text affinity keeps
// texts, INT winning over CHAR, and letters compared by their ASCII case only.
TEST(DeclaredTypesTest, NumbersKeptAsTextAreThoseSQLiteKeepsAsText)
{
    const struct {
        const char* type;
        bool text;
    } cases[] = {
        {"SHORT", false},        {"DATETIME REAL", false}, {"DATETIME", false},  {"INTEGER", false},
        {"SMALLINT", false},     {"REAL", false},          {"NUMERIC", false},   {"", false},
        {"BLOB", false},         {"STRING", false},        {"CHARINT", false},   {"VARCHAR INTERVAL", false},
        {"TEXT", true},          {"text", true},           {"VARCHAR(4)", true}, {"NVARCHAR(10)", true},
        {"CHARACTER(20)", true}, {"CLOB", true},           {"MEMO TEXT", true},  {"DATE TEXT", true},
        {"NATIONAL\nVARYING CHAR(4)", true}, {"\xC4\xB1NTchar", true},  // a dotless i is no I
    };
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(KeepsNumbersAsText(QString::fromUtf8(c.type)), c.text);
        const std::string sql = std::string("DROP TABLE IF EXISTS t; CREATE TABLE t (v ") + c.type +
                                "); INSERT INTO t VALUES (7), (37165.0);";
        ASSERT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT group_concat(DISTINCT typeof(v)) FROM t", -1, &st, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        const std::string kept = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        EXPECT_EQ(kept == "text", c.text) << "SQLite keeps " << kept;
    }
    sqlite3_close(raw);
}
