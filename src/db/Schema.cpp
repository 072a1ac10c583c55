/*
 * Builds each basin table's field list once, as a function-local static returned by reference, so
 * every caller shares one list that lives to the end of the program; the short type aliases and F
 * keep those lists readable. RequiredBasinTables pairs the template's five tables with their
 * layout functions: BuildTemplate creates the tables from that list, and CreateSimResults makes
 * the results table with its index. FieldIndex, IsReservedTableName and HasRefusedNameCharacter
 * check names against these layouts and reserved names. RunRowsFrom and RunRowsInOrder give the
 * join a run takes of the daily data and a simulation's parameters.
 */
#include "db/Schema.h"

#include "common/MainState.h"

namespace dv::schema {

using db::FieldType;

namespace {
// The size defaults to 0 for fields given no length (numbers, dates, memo); the name is taken as
// Latin-1 text.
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
    // Simulations.cpp compares a table's field names with this list position by position, case
    // aside; a table whose names or count differ is taken for some other table, never a
    // simulation, so reordering or renaming here changes which tables count as simulations.
    static const Fields f{F("Zone", Int), F("Date", Dat), F("Tcrit", Sng),  F("LagTime", Sng),
                          F("LapseRate", Sng), F("An", Sng), F("Cs", Sng), F("Cr", Sng),
                          F("RCA", Int), F("Xcoeff", Dbl), F("Ycoeff", Dbl)};
    return f;
}

const Fields& BasinAveragesFields()
{
    // Month is a text of at most 3 characters, not a number, so the twelve rows per zone are told
    // apart by that text.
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
    // Each entry keeps a pointer to its layout function rather than a copy of the list; callers
    // get the fields by calling t.fields().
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
    // A linear scan that returns the first match, so with duplicate names the lower index wins;
    // for example FieldIndex(PhysicalDataFields(), "tavg") returns 5.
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
    // Trimmed first, so " SimResults " is reserved too; the sqlite_ prefix covers SQLite's
    // internal tables such as sqlite_schema. ResultsRun and SimResultsIndex are not listed because
    // their dot is refused by HasRefusedNameCharacter.
    QString n = name.trimmed();
    return reserved.contains(n, Qt::CaseInsensitive) ||
           n.startsWith(QStringLiteral("sqlite_"), Qt::CaseInsensitive);
}

bool HasRefusedNameCharacter(const QString& name)
{
    // Checks each character; codes below 0x20 and 0x7f are the control characters, so a name such
    // as "Sim.1" or one holding a tab returns true.
    for (QChar c : name)
        if (c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('[') || c == QLatin1Char(']') ||
            c == QLatin1Char('`') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

void CreateSimResults(db::Database& d)
{
    d.CreateTable(SimResults, SimResultsFields());
    // Any object in the file already holding the index's name, whatever its case, would make
    // CREATE INDEX fail; the name is bound as a parameter, and when it is taken the table is left
    // without the index.
    db::Recordset taken = d.OpenRecordset(QStringLiteral("SELECT 1 FROM sqlite_schema WHERE name = ? COLLATE NOCASE"),
                                          db::RecordsetType::Snapshot, {Variant(SimResultsIndex)});
    if (taken.Eof())
        d.Execute(QStringLiteral("CREATE INDEX %1 ON SimResults (Zone, Date)").arg(db::QuoteName(SimResultsIndex)));
}

QString RunRowsFrom(const QString& table)
{
    // The numbered parameters ?1 and ?2 are each bound once, and the table name goes in as given,
    // so the caller passes it already quoted. With the inner join, a zone-day present in only one
    // of the two tables gives no row.
    return QStringLiteral("FROM PhysicalData INNER JOIN %1 ON PhysicalData.Zone = %1.Zone AND "
                          "PhysicalData.Date = %1.Date WHERE PhysicalData.Date >= ?1 AND "
                          "PhysicalData.Date <= ?2")
        .arg(table);
}

QString RunRowsInOrder(const QString& table)
{
    // This ordering matches the (Zone, Date) key of PhysicalDataIndex, so where that index exists
    // the rows can come in its order.
    return RunRowsFrom(table) + QStringLiteral(" ORDER BY PhysicalData.Zone, PhysicalData.Date");
}

void BuildTemplate(const QString& path)
{
    // Every table comes from RequiredBasinTables, so the template and the Open check cannot list
    // different tables.
    db::Database d = db::Database::Create(path);
    // The tables a basin is checked for when it is opened, and no other.
    for (const BasinTable& t : RequiredBasinTables())
        d.CreateTable(t.name, t.fields());
    // The daily data are read by zone and date (the run's join, the data windows, the plots).
    d.Execute(QStringLiteral("CREATE INDEX %1 ON PhysicalData (Zone, Date)").arg(PhysicalDataIndex));
    // The single description row; Units is passed as an int16_t for the Integer field.
    d.Execute(QStringLiteral("INSERT INTO BasinDescription (BasinName, Units) VALUES (?, ?)"),
              {Variant(NoBasinName), Variant(int16_t(-1))});
    // The handle is closed here, so the finished template is written out before the function
    // returns.
    d.Close();
}

}  // namespace dv::schema
