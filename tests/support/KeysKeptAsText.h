// The real Rhone basin (10 zones, simulation Rhone2002) as another program may leave it, its
// daily data or its simulation's parameters keeping a zone or a day as a text (or as bytes) where
// Dravik keeps numbers, or a table declaring a field where Dravik keeps a zone number or a day
// with a type in which SQLite keeps numbers as texts (empty or not): each such basin is refused
// whole, File > Open and the headless tool alike, with what is wrong. The cases differ only by
// what was done to the file. And declarations that keep numbers, which change nothing.
#pragma once

#include "support/DeclaredType.h"

#include <functional>
#include <string>
#include <vector>

namespace dv::test {

// Runs `sql` on the basin at `path`.
inline void ExecuteIn(const QString& path, const QString& sql)
{
    db::Database d = db::Database::Open(path);
    d.Execute(sql);
    d.Close();
}

// The index the program's own template gives the daily data (by zone and date), which the
// shared Rhone basin does not have.
inline void IndexDailyData(const QString& path)
{
    ExecuteIn(path, "CREATE INDEX PhysicalDataZoneDate ON PhysicalData (Zone, Date)");
}

struct KeysKeptAsTextCase {
    std::string name;
    std::function<void(const QString&)> edit;  // what another program did to the basin at the path
    std::string reason;  // what the refusal says is wrong
};

// A field of a table of the basin declared with another type.
struct Declaration {
    const char* table;
    const char* field;
    const char* type;
};

// `d` declared, the table emptied first where `emptied`: refused, naming the field of the table
// (`label`), its type as declared (`shown`, where it cannot be named in one line) and what Dravik
// keeps there.
inline KeysKeptAsTextCase DeclaredAsText(const Declaration& d, bool emptied, const std::string& label,
                                         const std::string& kept, const char* shown = nullptr)
{
    return {std::string(d.table) + "." + d.field + " declared " + d.type + (emptied ? ", the table empty" : ""),
            [d, emptied](const QString& p) {
                if (emptied)
                    ExecuteIn(p, "DELETE FROM " + db::QuoteName(d.table));
                DeclareField(p, d.table, d.field, QString::fromUtf8(d.type));
            },
            "the column " + std::string(d.field) + " of " + label + " is declared " + (shown ? shown : d.type) +
                ", where Dravik keeps " + kept};
}

inline const std::vector<KeysKeptAsTextCase>& KeysKeptAsTextCases()
{
    static const std::vector<KeysKeptAsTextCase> cases{
        {"the daily data's days written mm/dd/yyyy in their DATETIME field",
         [](const QString& p) {
             ExecuteIn(p, "UPDATE PhysicalData SET Date = strftime('%m/%d/%Y', Date + 2415018.5)");
         },
         "the column Date of its table PhysicalData (the daily data) holds the text '10/01/2001', where Dravik "
         "keeps a date"},
        {"one day of zone 7 as a date text, the daily data indexed",
         [](const QString& p) {
             IndexDailyData(p);
             ExecuteIn(p, "UPDATE PhysicalData SET Date = '3/1/2002' WHERE Zone = 7 AND Date = 37316");
         },
         "the column Date of its table PhysicalData (the daily data) holds the text '3/1/2002', where Dravik "
         "keeps a date"},
        {"a zone as a word, and a later zone's day as a text, the daily data indexed (the first in stored order "
         "is named, not the first by the index)",
         [](const QString& p) {
             IndexDailyData(p);
             ExecuteIn(p, "UPDATE PhysicalData SET Zone = 'x3' WHERE Zone = 3 AND Date = 37400");
             ExecuteIn(p, "UPDATE PhysicalData SET Date = '5/1/2002' WHERE Zone = 5 AND Date = 37377");
         },
         "the column Zone of its table PhysicalData (the daily data) holds the text 'x3', where Dravik keeps a "
         "zone number"},
        {"one of the parameters' days as bytes",
         [](const QString& p) { ExecuteIn(p, "UPDATE Rhone2002 SET Date = x'0a0b' WHERE Zone = 4 AND Date = 37300"); },
         "the column Date of the parameter table of its simulation 'Rhone2002' holds binary data (2 bytes), where "
         "Dravik keeps a date"},
        {"one of the parameters' zones as one byte",
         [](const QString& p) { ExecuteIn(p, "UPDATE Rhone2002 SET Zone = x'07' WHERE Zone = 6 AND Date = 37300"); },
         "the column Zone of the parameter table of its simulation 'Rhone2002' holds binary data (1 byte), where "
         "Dravik keeps a zone number"},
        {"the basin in WAL mode, one day of zone 2 as a text of two lines (named up to its line break)",
         [](const QString& p) {
             ExecuteIn(p, "PRAGMA journal_mode=WAL");
             ExecuteIn(p, "UPDATE PhysicalData SET Date = '4/1/2002' || char(13, 10) || 'noon' WHERE Zone = 2 AND "
                          "Date = 37347");
         },
         "the column Date of its table PhysicalData (the daily data) holds the text '4/1/2002...', where Dravik "
         "keeps a date"},
    };
    static const std::vector<KeysKeptAsTextCase> all = [] {
        const std::string daily = "its table PhysicalData (the daily data)";
        const std::string parameters = "the parameter table of its simulation 'Rhone2002'";
        const std::string scenario = "its climate scenario 'Warm2'";
        const std::string zone = "a zone number", date = "a date";
        std::vector<KeysKeptAsTextCase> list = cases;
        for (const KeysKeptAsTextCase& c : {
                 DeclaredAsText({"PhysicalData", "Date", "TEXT"}, true, daily, date),
                 DeclaredAsText({"Rhone2002", "Zone", "VARCHAR(4)"}, true, parameters, zone),
                 // Their rows kept, each number then a text.
                 DeclaredAsText({"PhysicalData", "Date", "TEXT"}, false, daily, date),
                 DeclaredAsText({"Rhone2002", "Zone", "TEXT"}, false, parameters, zone),
                 DeclaredAsText({"PhysicalData", "Zone", "nvarchar(2)"}, true, daily, zone),
                 DeclaredAsText({"Rhone2002", "Date", "CLOB"}, true, parameters, date),
                 DeclaredAsText({"BasinAverages", "Zone", "CHARACTER(2)"}, false,
                                "its table BasinAverages (the long-term averages)", zone),
                 DeclaredAsText({"SimulationIndex", "SimEndDate", "TEXT(10)"}, false,
                                "its table SimulationIndex (the simulation list)", date),
                 DeclaredAsText({"ClimateScenarioIndex", "WinterEndDate", "VARCHAR(10)"}, false,
                                "its table ClimateScenarioIndex (the climate scenario list)", date),
                 DeclaredAsText({"Warm2", "StartDate", "DATE TEXT"}, true, scenario, date),
                 DeclaredAsText({"Warm2", "Zones", "NATIONAL\nVARYING CHAR(2)"}, false, scenario, zone,
                                "NATIONAL..."),
             })
            list.push_back(c);
        return list;
    }();
    return all;
}

// Declarations in which SQLite keeps numbers as numbers, Dravik's own among them ("CHARINT" holds
// INT, which comes first), one on each field where Dravik keeps a zone number or a day: the basin
// opens and runs as it did.
inline const std::vector<Declaration>& DeclarationsKeepingNumbers()
{
    static const std::vector<Declaration> d{
        {"PhysicalData", "Zone", "CHARINT"},     {"PhysicalData", "Date", "DATETIME"},
        {"Rhone2002", "Zone", "SMALLINT"},       {"Rhone2002", "Date", "REAL"},
        {"BasinAverages", "Zone", "INTEGER"},    {"SimulationIndex", "SimStartDate", "NUMERIC"},
        {"SimulationIndex", "SimEndDate", ""},   {"ClimateScenarioIndex", "WinterEndDate", "STRING"},
        {"ClimateScenarioIndex", "CreationDate", "TIMESTAMP"}, {"Warm2", "StartDate", "DATE"},
        {"Warm2", "EndDate", "DOUBLE"},          {"Warm2", "Zones", "BIGINT"},
    };
    return d;
}

// The Rhone basin at `path` with every declaration of DeclarationsKeepingNumbers.
inline void DeclareKeepingNumbers(const QString& path)
{
    for (const Declaration& d : DeclarationsKeepingNumbers())
        DeclareField(path, d.table, d.field, QString::fromUtf8(d.type));
}

}  // namespace dv::test
