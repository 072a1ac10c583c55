/*
 * Computes every row's average temperature, lapse rate and degree days, and spreads the basin-wide
 * parameters over the zones, in place. Compute_Zone_Variables reads the step's rows into memory
 * and calls ReadSettings once. It then calls ApplyRow on each row in table order with a single
 * Carry, so a row of another zone takes the values of the zone-1 row met most recently before it.
 * A missing value raises MissingData, whose phase picks the message. The rows finished before it
 * are saved first, and Publish publishes the outputs on every exit.
 */
#include "engine/ZoneVariables.h"

#include "common/Globals.h"
#include "engine/Engine.h"
#include "engine/StepColumns.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/ui/Ui.h"

namespace dv {

namespace zone {

Settings ReadSettings(const RunInputs& in, RunOutputs& out)
{
    Settings s;
    const SimulationInputs& sim = in.sim;
    s.maxMin = sim.maxMin.get();
    s.tempBasinwide = sim.tempBasinwide;
    s.precipBasinwide = sim.precipBasinwide;
    s.lapseBasinwide = sim.lapseBasinwide;
    s.recessionBasinwide = sim.recessionBasinwide;
    s.baseTemp = 0;
    s.lapseElevUnit = 100;
    // English units give degree days above 32 F with lapse rates per 1000 ft. Metric units give
    // degree days above 0 C with lapse rates per 100 m.
    if (sim.englishByValue) {
        s.baseTemp = 32;
        s.lapseElevUnit = 1000;
    }
    // The lapse unit holds from here on, even when the reference elevation below fails.
    out.lapseElevUnit = s.lapseElevUnit;
    // This get may throw VbError, which the caller's catch reports.
    const float refElev = in.basin.refElevation.get();
    const int numZones = in.basin.zones;
    // A zone count of zero or less leaves the vector empty, so any basin-wide degree-day row then
    // fails the range check.
    s.elevDiff.resize(numZones > 0 ? numZones : 0);
    // The zone's elevation is a Double: the difference is formed in Double and kept in Single.
    for (int z = 1; z <= numZones; ++z)
        s.elevDiff[z - 1] = static_cast<float>(double(refElev) - in.basin.elevations[size_t(z - 1)]);
    s.coeffBasinwide = sim.coeffBasinwide;
    s.tcritBasinwide = sim.tcritBasinwide;
    return s;
}

NSingle BasinwideDegreeDays(float avgTemp, float elevDiff, float lapseElevUnit, NSingle lapse,
                            float baseTemp)
{
    if (!lapse)
        return std::nullopt;
    const float steps = elevDiff / lapseElevUnit;
    // With a temperature of 10, a difference of -500, a unit of 100 and a lapse rate of 0.65,
    // there are -5 steps and 10 - 3.25 = 6.75 degree days.
    const float dd = avgTemp + steps * *lapse - baseTemp;
    return Round(dd, 5);  // a Single rounded stays a Single
}

void ApplyRow(const Settings& s, Carry& carry, Row& row)
{
    using engine::Need;
    // The phase tells which message a missing value gets: 0 for daily basin variables and 1 for
    // simulation parameters. It is set before each value is needed.
    int phase = 0;
    try {
        // A row with no zone is never zone 1, so it only takes carried values.
        const bool zone1 = row.zone && *row.zone == 1;

        // Temperature: with max/min temperatures every zone gets zone 1's daily mean.
        if (s.maxMin) {
            if (zone1) {
                row.avgTemp = engine::Add(row.maxTemp, row.minTemp);
                if (row.avgTemp)
                    *row.avgTemp /= 2;
                carry.temp = Need(row.avgTemp);
            } else {
                // With max/min temperatures every other zone takes zone 1's mean, whatever the
                // basin-wide temperature setting says.
                row.avgTemp = carry.temp;
            }
        } else {
            // Zone 1's average is required and carried. Other zones take it only when temperature
            // is basin-wide, so zone 1 rewrites its own value unchanged.
            if (zone1)
                carry.temp = Need(row.avgTemp);
            if (s.tempBasinwide)
                row.avgTemp = carry.temp;
        }

        phase = 1;
        if (zone1)
            carry.lapse = Need(row.lapse);
        if (s.lapseBasinwide)
            row.lapse = carry.lapse;

        // Degree days; a negative value counts as none.
        if (s.tempBasinwide) {
            const int z = Need(row.zone);
            // The zone indexes elevDiff, so a zone outside 1 to N raises subscript out of range.
            if (z < 1 || z > static_cast<int>(s.elevDiff.size()))
                throw VbError(err::SubscriptRange);
            const NSingle dd = BasinwideDegreeDays(Need(row.avgTemp), s.elevDiff[z - 1],
                                                   s.lapseElevUnit, row.lapse, s.baseTemp);
            row.degreeDays = Need(dd);  // rounding a missing value fails
        } else {
            // For example, 40 F minus 32 gives 8 degree days.
            row.degreeDays = engine::Sub(row.avgTemp, NSingle(s.baseTemp));
        }
        // A negative value becomes 0, so -3 counts as no degree days.
        if (row.degreeDays && *row.degreeDays < 0)
            row.degreeDays = 0.0f;

        if (zone1) {
            // Precipitation is a daily basin variable, so its absence reports phase 0; the
            // parameters that follow report phase 1.
            phase = 0;
            carry.precip = Need(row.precip);
            phase = 1;
            carry.tcrit = Need(row.tcrit);
            carry.cs = Need(row.cs);
            carry.cr = Need(row.cr);
            carry.x = Need(row.x);
            carry.y = Need(row.y);
        } else {
            if (s.precipBasinwide)
                row.precip = carry.precip;
            // These settings are read here, so a setting that is not a number raises its VbError
            // only on the first row of another zone.
            if (s.tcritBasinwide.get())
                row.tcrit = carry.tcrit;
            if (s.coeffBasinwide.get()) {
                row.cs = carry.cs;
                row.cr = carry.cr;
            }
            if (s.recessionBasinwide) {
                row.x = carry.x;
                row.y = carry.y;
            }
        }
    } catch (const VbError& e) {
        // Only the null error becomes MissingData; any other VbError goes to the caller unchanged.
        if (e.number() == err::InvalidUseOfNull)
            throw MissingData{phase};
        throw;
    }
}

}  // namespace zone

void Compute_Zone_Variables(const RunInputs& in, RunOutputs& out, bool& status)
{
    using engine::PassRows;
    // The destructor publishes the outputs on every way out.
    struct Publish {
        const RunOutputs& out;
        ~Publish() { engine::PublishZonePass(out); }
    } publish{out};
    const QString title = QStringLiteral("Error during temperature lapse processing phase");
    std::vector<zone::Row> rows;
    size_t done = 0;  // rows computed and to be saved
    std::optional<PassRows> table;
    // The present-climate fields, or their changed-climate twins.
    const engine::StepColumns& step = engine::ColumnsOf(in.run.climateStep);
    auto field = [&step](const char* base) { return engine::RunTable::Field(step.input(base)); };
    const int cMax = field("TMax"), cMin = field("Tmin"), cAvg = field("TAvg"), cLapse = field("LR"),
              cP = field("Precip"), cTcrit = field("Tcrit"), cCs = field("CS"), cCr = field("CR"),
              cDD = field("ZoneDD"), cX = field("Xcoeff"), cY = field("YCoeff");
    auto save = [&] {
        // ReadSettings may fail before the table exists; there is then nothing to save.
        if (!table)
            return;
        for (size_t i = 0; i < done; ++i) {
            const zone::Row& r = rows[i];
            table->Set(i, cAvg, engine::ToVariant(r.avgTemp));
            table->Set(i, cLapse, engine::ToVariant(r.lapse));
            table->Set(i, cDD, engine::ToVariant(r.degreeDays));
            table->Set(i, cP, engine::ToVariant(r.precip));
            table->Set(i, cTcrit, engine::ToVariant(r.tcrit));
            table->Set(i, cCs, engine::ToVariant(r.cs));
            table->Set(i, cCr, engine::ToVariant(r.cr));
            table->Set(i, cX, engine::ToVariant(r.x));
            table->Set(i, cY, engine::ToVariant(r.y));
        }
    };

    try {
        const zone::Settings s = zone::ReadSettings(in, out);

        table.emplace(true, in.run.stepStart, in.run.stepEnd);
        // An empty period stops the pass before any row is read.
        if (table->empty()) {
            table.reset();
            MsgBox(QStringLiteral("Temperature data is missing for the date range specified."),
                   mb::Critical, title);
            status = false;
            return;
        }

        rows.reserve(table->size());
        for (size_t i = 0; i < table->size(); ++i) {
            zone::Row r;
            r.date = table->DateOf(i);
            r.zone = table->ZoneOf(i);
            r.maxTemp = table->Single(i, cMax);
            r.minTemp = table->Single(i, cMin);
            r.avgTemp = table->Single(i, cAvg);
            r.lapse = table->Single(i, cLapse);
            r.precip = table->Single(i, cP);
            r.tcrit = table->Single(i, cTcrit);
            r.cs = table->Single(i, cCs);
            r.cr = table->Single(i, cCr);
            r.x = table->Double(i, cX);
            r.y = table->Double(i, cY);
            rows.push_back(r);
        }

        zone::Carry carry;
        for (; done < rows.size(); ++done) {
            try {
                zone::ApplyRow(s, carry, rows[done]);
            } catch (const zone::MissingData& m) {
                const zone::Row& r = rows[done];
                // The failing row is not saved, because `done` has not counted it; the rows before
                // it are.
                save();
                table.reset();
                const QString where = ShortDate(r.date) + QStringLiteral(", in Zone ") +
                                      (r.zone ? QString::number(*r.zone) : QString());
                if (m.phase == 0)
                    MsgBox(QStringLiteral("Null value(s) in basin variable table on ") + where,
                           mb::Critical, QStringLiteral("Missing data in basin variable table."));
                else
                    MsgBox(QStringLiteral("Null value(s) in simulation parameter table on ") + where,
                           mb::Critical,
                           QStringLiteral("Missing data in simulation parameter Table."));
                status = false;
                return;
            }
        }
        save();
        // Rows that could not be stored end the run (the failure has been said).
        status = table->Store();
        table.reset();
    } catch (const VbError& e) {
        // A VbError from the partial save is swallowed, so the message shows the original failure.
        try {
            save();
        } catch (const VbError&) {
        }
        table.reset();
        MsgBox(e.description(), mb::Critical, title);
        status = false;
    }
}

}  // namespace dv
