#include "db/Schema.h"

#include "common/MainState.h"
#include "platform/db/Statement.h"

#include <sqlite3.h>

namespace dv::schema {

using db::FieldType;

namespace {
db::FieldDef F(const char* name, FieldType type, int size = 0)
{
    return {QString::fromLatin1(name), type, size};
}
constexpr FieldType Int = FieldType::Integer;
constexpr FieldType Lng = FieldType::Long;
constexpr FieldType Sng = FieldType::Single;
constexpr FieldType Dbl = FieldType::Double;
constexpr FieldType Dat = FieldType::Date;
constexpr FieldType Txt = FieldType::Text;
constexpr FieldType Memo = FieldType::Memo;
}  // namespace

const Fields& BasinDescriptionFields()
{
    static const Fields f{F("BasinName", Txt, 100),  F("Zones", Int),
                          F("RefElev", Dbl),          F("Latitude", Dbl),
                          F("BasinDescription", Memo), F("Longitude", Dbl),
                          F("Units", Int)};
    return f;
}

const Fields& ZoneDescriptionFields()
{
    // ZoneId holds a zone number or a zone letter.
    static const Fields f{F("ZoneId", Txt, 10),          F("ZoneArea", Dbl),
                          F("HypsometricElevation", Dbl), F("AspectNEPercent", Dbl),
                          F("AspectNEElevation", Dbl),    F("AspectSEPercent", Dbl),
                          F("AspectSEElevation", Dbl),    F("AspectNWPercent", Dbl),
                          F("AspectNWElevation", Dbl),    F("AspectSWPercent", Dbl),
                          F("AspectSWElevation", Dbl)};
    return f;
}

const Fields& PhysicalDataFields()
{
    // Positions 3 to 5 (Tmax, Tmin, Tavg) are read by position by the temperature plots.
    static const Fields f{F("Zone", Int), F("Date", Dat),   F("Runoff", Sng),
                          F("Tmax", Sng), F("Tmin", Sng),   F("Tavg", Sng),
                          F("SCA", Sng),  F("Precip", Sng), F("NetRadiation", Sng)};
    return f;
}

const Fields& ParameterTableFields()
{
    static const Fields f{F("Zone", Int), F("Date", Dat), F("Tcrit", Sng),  F("LagTime", Sng),
                          F("LapseRate", Sng), F("An", Sng), F("Cs", Sng), F("Cr", Sng),
                          F("RCA", Int), F("Xcoeff", Dbl), F("Ycoeff", Dbl)};
    return f;
}

const Fields& BasinAveragesFields()
{
    static const Fields f{F("Zone", Int),  F("Month", Txt, 3), F("TMaxN", Sng),
                          F("TMinN", Sng), F("TAvgN", Sng),    F("PrecipN", Sng)};
    return f;
}

const Fields& SimResultsFields()
{
    // Every input and parameter but the measured runoff twice: present climate and, with the
    // suffix CC, the changed climate. Some readers address the fields by position.
    static const Fields f{
        F("Zone", Int),        F("Date", Dat),          F("ActualQ", Sng),
        F("TMax", Sng),        F("TMaxCC", Sng),        F("Tmin", Sng),
        F("TminCC", Sng),      F("TAvg", Sng),          F("TAvgCC", Sng),
        F("Precip", Sng),      F("PrecipCC", Sng),      F("SCA", Sng),
        F("SCACC", Sng),       F("SCAclim", Sng),       F("SCAclimWA", Sng),
        F("SCAclimWAMA", Sng), F("ZoneDD", Sng),        F("ZoneDDCC", Sng),
        F("LR", Sng),          F("LRCC", Sng),          F("Tcrit", Sng),
        F("TcritCC", Sng),     F("AN", Sng),            F("ANCC", Sng),
        F("CS", Sng),          F("CSCC", Sng),          F("CR", Sng),
        F("CRCC", Sng),        F("LagTime", Sng),       F("LagTimeCC", Sng),
        F("RCA", Int),         F("RCACC", Int),         F("NetRad", Sng),
        F("NetRadCC", Sng),    F("Xcoeff", Dbl),        F("XcoeffCC", Dbl),
        F("YCoeff", Dbl),      F("YCoeffCC", Dbl),      F("Cpr", Sng),
        F("SumAT", Sng),       F("NewMelt", Sng),       F("M1S", Sng),
        F("aT", Sng),          F("SnowOnStore", Sng),   F("ZonalMelt", Sng),
        F("TotalMelt", Sng),   F("DailyQ", Dbl),        F("MDCincl", Sng),
        F("MDCexcl", Sng),     F("MDCexclWA", Sng),     F("MDCexclWAnew", Sng),
        F("MeltOffset", Sng),  F("DailyQPresent", Dbl), F("AZMincl", Sng),
        F("AZMexcl", Sng),     F("AZMexclWA", Sng),     F("AZMwork", Sng)};
    return f;
}

const Fields& SimulationIndexFields()
{
    // Field n is column n + 1 of the simulation grid, named as the grid names its columns. The
    // dates are dates; every other field holds the text of its grid cell's value.
    static const Fields f{F(SimColumnFields[0], Txt, 60),
                          F(SimColumnFields[1], Txt, 60),
                          F(SimColumnFields[2], Dat),
                          F(SimColumnFields[3], Dat),
                          F(SimColumnFields[4], Txt, 10),
                          F(SimColumnFields[5], Txt, 10),
                          F(SimColumnFields[6], Txt, 10),
                          F(SimColumnFields[7], Txt, 10),
                          F(SimColumnFields[8], Txt, 10),
                          F(SimColumnFields[9], Txt, 10),
                          F(SimColumnFields[10], Txt, 10),
                          F(SimColumnFields[11], Txt, 20),
                          F(SimColumnFields[12], Txt, 20),
                          F(SimColumnFields[13], Txt, 20),
                          F(SimColumnFields[14], Txt, 20),
                          F(SimColumnFields[15], Txt, 20),
                          F(SimColumnFields[16], Txt, 255)};
    return f;
}

const Fields& ClimateScenarioIndexFields()
{
    static const Fields f{F("SimulationFile", Txt, 255), F("ScenarioFile", Txt, 255),
                          F("WinterEndDate", Dat), F("CreationDate", Dat), F("Comments", Memo)};
    return f;
}

const Fields& ScenarioTableFields()
{
    static const Fields f{F("VarParm", Lng),    F("StartDate", Dat),  F("EndDate", Dat),
                          F("EditAction", Lng), F("EditFactor", Sng), F("Zones", Lng)};
    return f;
}

const std::vector<BasinTable>& RequiredBasinTables()
{
    static const std::vector<BasinTable> t{
        {BasinDescription, &BasinDescriptionFields, "the basin description"},
        {ZoneDescription, &ZoneDescriptionFields, "the zones"},
        {PhysicalData, &PhysicalDataFields, "the daily data"},
        {SimulationIndex, &SimulationIndexFields, "the simulation list"},
        {ClimateScenarioIndex, &ClimateScenarioIndexFields, "the climate scenario list"}};
    return t;
}

int FieldIndex(const Fields& fields, const QString& name)
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

bool IsReservedTableName(const QString& name)
{
    static const QStringList reserved{BasinDescription, ZoneDescription, PhysicalData,
                                      SimulationIndex,  ClimateScenarioIndex, SimResults,
                                      BasinAverages,    NoScenario,
                                      PhysicalDataIndex};
    QString n = name.trimmed();
    return reserved.contains(n, Qt::CaseInsensitive) ||
           n.startsWith(QStringLiteral("sqlite_"), Qt::CaseInsensitive);
}

bool HasRefusedNameCharacter(const QString& name)
{
    for (QChar c : name)
        if (c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('[') || c == QLatin1Char(']') ||
            c == QLatin1Char('`') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

void CreateSimResults(db::Database& d)
{
    d.CreateTable(SimResults, SimResultsFields());
    db::Recordset taken = d.OpenRecordset(QStringLiteral("SELECT 1 FROM sqlite_schema WHERE name = ? COLLATE NOCASE"),
                                          db::RecordsetType::Snapshot, {Variant(SimResultsIndex)});
    if (taken.Eof())
        d.Execute(QStringLiteral("CREATE INDEX %1 ON SimResults (Zone, Date)").arg(db::QuoteName(SimResultsIndex)));
}

namespace {

// A table of the run's rows with its zones and days read as numbers (AsNumber, AsDay), the fields
// of `fields` after them, under its own name `name` (quoted). Kept apart from the join (LIMIT and
// OFFSET), so that SQLite reads it once and joins it by an index of its own.
QString KeysAsNumbers(const QString& name, const Fields& fields)
{
    QString columns = QStringLiteral("AsNumber(Zone) AS Zone, AsDay(Date) AS Date");
    for (const db::FieldDef& f : fields)
        if (f.name.compare(QStringLiteral("Zone"), Qt::CaseInsensitive) != 0 &&
            f.name.compare(QStringLiteral("Date"), Qt::CaseInsensitive) != 0)
            columns += QStringLiteral(", ") + db::QuoteName(f.name);
    return QStringLiteral("(SELECT %1 FROM %2 LIMIT -1 OFFSET 0) AS %2").arg(columns, name);
}

// The zones and days of `table` (quoted) that are held as no number: `name` the table's name
// for a user.
void FindKeys(db::Database& d, const QString& table, const QString& name, RunKeysFound& found)
{
    const db::Statement st = db::Prepare(
        d, QStringLiteral("SELECT Zone, Date, AsNumber(Zone), AsDay(Date) FROM %1 WHERE typeof(Zone) IN "
                          "('text', 'blob') OR typeof(Date) IN ('text', 'blob')")
               .arg(table));
    int rc = 0;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        found.keys = RunKeys::AsNumbers;
        for (int i = 0; i < 2; ++i) {
            if (sqlite3_column_type(st.get(), i + 2) == SQLITE_NULL &&
                sqlite3_column_type(st.get(), i) != SQLITE_NULL && !found.unread()) {
                found.table = name;
                found.field = i == 0 ? QStringLiteral("Zone") : QStringLiteral("Date");
                found.value = db::SqlArgValue(sqlite3_column_value(st.get(), i)).toString();
            }
        }
        if (found.unread())
            return;
    }
    if (rc != SQLITE_DONE)
        d.RaiseSqlError(rc, QStringLiteral("SELECT Zone, Date FROM ") + table);
}

}  // namespace

RunKeysFound FindRunKeys(db::Database& d, const QString& simulation)
{
    RunKeysFound found;
    if (d.TableExists(PhysicalData))
        FindKeys(d, PhysicalData, PhysicalData, found);
    if (!found.unread() && d.TableExists(simulation))
        FindKeys(d, db::QuoteName(simulation), simulation, found);
    return found;
}

QString RunDailyData(RunKeys keys)
{
    return keys == RunKeys::AsHeld ? PhysicalData : KeysAsNumbers(PhysicalData, PhysicalDataFields());
}

QString RunParameters(const QString& table, RunKeys keys)
{
    return keys == RunKeys::AsHeld ? table : KeysAsNumbers(table, ParameterTableFields());
}

QString RunRowsFrom(const QString& table, RunKeys keys)
{
    const QString parameters = RunParameters(table, keys);
    return QStringLiteral("FROM %1 INNER JOIN %2 ON PhysicalData.Zone = %3.Zone AND "
                          "PhysicalData.Date = %3.Date WHERE PhysicalData.Date >= ?1 AND "
                          "PhysicalData.Date <= ?2")
        .arg(RunDailyData(keys), parameters, table);
}

QString RunRowsInOrder(const QString& table, RunKeys keys)
{
    return RunRowsFrom(table, keys) + QStringLiteral(" ORDER BY PhysicalData.Zone, PhysicalData.Date");
}

void BuildTemplate(const QString& path)
{
    db::Database d = db::Database::Create(path);
    // The tables a basin is checked for when it is opened, and no other.
    for (const BasinTable& t : RequiredBasinTables())
        d.CreateTable(t.name, t.fields());
    // The daily data are read by zone and date (the run's join, the data windows, the plots).
    d.Execute(QStringLiteral("CREATE INDEX %1 ON PhysicalData (Zone, Date)").arg(PhysicalDataIndex));
    d.Execute(QStringLiteral("INSERT INTO BasinDescription (BasinName, Units) VALUES (?, ?)"),
              {Variant(NoBasinName), Variant(int16_t(-1))});
    d.Close();
}

}  // namespace dv::schema
