// The real Rhone basin (10 zones, simulation Rhone2002) as another program may leave it, its
// daily data or its simulation's parameters keeping a zone or a day as a text (or as bytes) where
// Dravik keeps numbers: each such basin is refused whole, File > Open and the headless tool
// alike, with what is wrong. The cases differ only by what was done to the file.
#pragma once

#include "support/DeclaredType.h"

#include <functional>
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
    const char* name;
    std::function<void(const QString&)> edit;  // what another program did to the basin at the path
    const char* reason;  // what the refusal says is wrong
};

inline const std::vector<KeysKeptAsTextCase>& KeysKeptAsTextCases()
{
    static const std::vector<KeysKeptAsTextCase> cases{
        {"the daily data's days written mm/dd/yyyy in their DATETIME field",
         [](const QString& p) {
             ExecuteIn(p, "UPDATE PhysicalData SET Date = strftime('%m/%d/%Y', Date + 2415018.5)");
         },
         "the column Date of its table PhysicalData (the daily data) holds the text '10/01/2001', where Dravik "
         "keeps a date"},
        {"the parameters' zones declared TEXT", [](const QString& p) { DeclareField(p, "Rhone2002", "Zone", "TEXT"); },
         "the column Zone of the parameter table of its simulation 'Rhone2002' holds the text '1', where Dravik "
         "keeps a zone number"},
        {"the daily data's days declared TEXT (day numbers as texts)",
         [](const QString& p) { DeclareField(p, "PhysicalData", "Date", "TEXT"); },
         "the column Date of its table PhysicalData (the daily data) holds the text '37165', where Dravik keeps a "
         "date"},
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
    return cases;
}

}  // namespace dv::test
