/*
 * Runs the snow pass over one climate step's rows. Precip loads every row's inputs into memory,
 * then walks them in table order with one ZoneState, resetting it through StartZone whenever the
 * zone changes and feeding each row to snow::Step. The state carries from row to row while the
 * zone stays the same, so a zone's rows are taken as its consecutive days. Results go back to the
 * table only after the loop, or on failure for the rows already done, and Store then commits them.
 * The Publish guard publishes the outputs on every exit.
 */
#include "engine/SnowPass.h"

#include "engine/Engine.h"
#include "engine/PassSupport.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/ui/Ui.h"

#include <vector>

namespace dv {

namespace snow {

bool InMeltSeason(int month, bool southern)
{
    // Months 4 to 9 inclusive. For example, month 4 is in the season in the north and out of it in
    // the south, and month 10 is the reverse.
    const bool northernSeason = month >= 4 && month <= 9;
    return southern ? !northernSeason : northernSeason;
}

void StartZone(const Context& c, ZoneState& z)
{
    z = ZoneState{};
    // A pass that starts in January in the north begins in winter, so its switch comes on the
    // first April row.
    z.winter = !InMeltSeason(c.startMonth, c.southern);
}

Result Step(const Context& c, ZoneState& z, const Day& d)
{
    Result r;
    r.cpr = 0;
    // The switch fires at most once per zone, because nothing but StartZone sets winter back to
    // true.
    if (z.winter && d.month == FirstMeltMonth(c.southern)) {
        // Only in no-snow mode on a step that keeps the store does the store survive the switch;
        // otherwise it is emptied.
        if (!c.keepsStore())
            z.store = 0;
        z.winter = false;
        r.seasonSwitch = true;
    }
    r.newMelt = 0;

    // Potential melt is degree days times the factor, for example 5 * 0.4 = 2.0. It adds up in
    // SumAT even on days without snow.
    r.aT = d.degreeDays * d.ddf;
    z.sumAT += r.aT;
    r.sumAT = z.sumAT;

    // Precipitation below 0.00001 (compared in double precision) counts as none.
    if (!(static_cast<double>(d.precip) < 0.00001)) {
        // Precipitation on a day at or above the critical temperature is rain and goes to CPr.
        // Otherwise it is snow: the whole of it is stored in the melt season, but in winter only
        // the snow-free part is, so 1.0 with a cover of 0.7 adds 0.3.
        if (d.degreeDays >= d.tcrit)
            r.cpr = d.precip;
        else if (!z.winter)
            z.store += d.precip;
        else
            z.store += d.precip * (1 - d.cdc);  // in winter only the snow-free part stores
    }
    // SnowOnStore is reported before the winter drop and the day's melt.
    r.snowOnStore = z.store;

    // In winter a zone with a cover above 0.999 keeps nothing in the store, unless the step keeps
    // the store in no-snow mode.
    if (z.winter && static_cast<double>(d.cdc) > 0.999 && !c.keepsStore())
        z.store = 0;

    float m1s = 0;
    // Melt is capped by the store: with aT 2.0 and a store of 0.5, melt is 0.5 and the store
    // empties. In the melt season M1S counts only the snow-free part, so 0.5 * (1 - 0.6) = 0.2.
    if (z.store != 0 && d.degreeDays > 0) {
        const float melt = r.aT < z.store ? r.aT : z.store;
        r.newMelt = melt;
        z.store -= melt;
        m1s = z.winter ? melt : melt * (1 - d.cdc);
    }
    // With RCA 0, rain counts only on the snow-free part of the zone.
    if (d.rca == 0)
        r.cpr = r.cpr * (1 - d.cdc);
    r.m1s = m1s;

    if (c.writesCurve()) {
        // A snow cover that comes back after its curve has ended begins a new curve.
        const bool begun = z.curveStart > -1;
        // Both -1 and -2 fail the begun test, so a cover after an ended curve starts a new one. A
        // zero-cover day still counts as a curve day while a curve is running, and it ends that
        // curve.
        if (d.cdc > 0 || (d.cdc == 0 && begun)) {
            if (!begun) {
                // The start is SumAT before the first day. With prevSumAT 10, sumAT 12 and new
                // melt 0.5, MDCincl is 2 and MDCexcl is 1.5.
                z.curveStart = z.prevSumAT;
                z.newMeltOnCurve = 0;
            }
            z.newMeltOnCurve += r.newMelt;
            r.onCurve = true;
            r.mdcIncl = z.sumAT - z.curveStart;
            r.mdcExcl = z.sumAT - z.newMeltOnCurve - z.curveStart;
            if (double(r.mdcExcl) < 0.0001)  // a Single against the literal: compared in Double
                r.mdcExcl = 0;
            if (d.cdc == 0)
                z.curveStart = -2;
        }
        // prevSumAT is kept only when curves are written, since only the curves read it.
        z.prevSumAT = z.sumAT;
    }
    return r;
}

}  // namespace snow

void Precip(const RunInputs& in, RunOutputs& out, bool& status)
{
    using engine::NSingle;
    using engine::PassRows;
    // The destructor publishes the outputs on every way out, including the early return and the
    // error paths.
    struct Publish {
        const RunOutputs& out;
        ~Publish() { engine::PublishSnowPass(out); }
    } publish{out};
    // This lookup sits outside the try, so a bad step's VbError leaves Precip without a message.
    const engine::StepColumns& step = engine::ColumnsOf(in.run.climateStep);
    const bool curve = step.writesCurves;
    // The present-climate fields, or their changed-climate twins; the snow cover of the step.
    auto field = [&step](const char* base) { return engine::RunTable::Field(step.input(base)); };
    const int cDD = field("ZoneDD"), cP = field("Precip"), cTcrit = field("Tcrit"), cDdf = field("AN"),
              cRca = field("RCA"), cCdc = PassRows::col(step.snowCover);
    const int cCpr = PassRows::col("CPr"), cNew = PassRows::col("NewMelt"),
              cSum = PassRows::col("SumAT"), cAt = PassRows::col("aT"),
              cStore = PassRows::col("SnowOnStore"), cM1s = PassRows::col("M1S"),
              cIncl = PassRows::col("MDCincl"), cExcl = PassRows::col("MDCexcl");
    // The winter totals of the climate-change run add to what the earlier steps left.
    const size_t winterSlot = size_t(step.winterPrecipSlot);
    // Only steps 1 and 2 have a slot. Their totals start from what the earlier steps left and then
    // grow.
    if (winterSlot > 0) {
        out.winter.precip = in.winter.precip;
        out.winterPrecipAdded = true;
    }

    struct Row {
        Date date;
        std::optional<int> zone;
        NSingle dd, precip, tcrit, ddf, rca, cdc;
        snow::Result out;
    };
    std::vector<Row> rows;
    size_t done = 0;
    std::optional<PassRows> table;
    // Writes back the first `done` rows. The curve columns are written only on curve days, so the
    // other rows keep their stored values.
    auto save = [&] {
        for (size_t i = 0; i < done; ++i) {
            const snow::Result& o = rows[i].out;
            table->Set(i, cCpr, Variant(o.cpr));
            table->Set(i, cNew, Variant(o.newMelt));
            table->Set(i, cSum, Variant(o.sumAT));
            table->Set(i, cAt, Variant(o.aT));
            table->Set(i, cStore, Variant(o.snowOnStore));
            table->Set(i, cM1s, Variant(o.m1s));
            if (curve && o.onCurve) {
                table->Set(i, cIncl, Variant(o.mdcIncl));
                table->Set(i, cExcl, Variant(o.mdcExcl));
            }
        }
    };
    // A VbError from the partial save is swallowed, so the message shows the failure that caused
    // the abort.
    auto fail = [&](const QString& text, const QString& title) {
        if (table) {
            try {
                save();
            } catch (const VbError&) {
            }
        }
        table.reset();
        MsgBox(text, mb::Critical, title);
        status = false;
    };

    try {
        snow::Context c;
        c.step = step;
        c.noSnowMode = in.run.noSnowMode;
        c.southern = in.basin.latitude < 0;
        c.startMonth = Month(in.run.stepStart);

        table.emplace(false, in.run.stepStart, in.run.stepEnd);
        rows.reserve(table->size());
        for (size_t i = 0; i < table->size(); ++i) {
            Row r;
            r.date = table->DateOf(i);
            r.zone = table->ZoneOf(i);
            r.dd = table->Single(i, cDD);
            r.precip = table->Single(i, cP);
            r.tcrit = table->Single(i, cTcrit);
            r.ddf = table->Single(i, cDdf);
            r.rca = table->Single(i, cRca);
            r.cdc = table->Single(i, cCdc);
            rows.push_back(r);
        }

        snow::ZoneState zs;
        for (; done < rows.size(); ++done) {
            Row& r = rows[done];
            if (done == 0 || r.zone != rows[done - 1].zone)
                snow::StartZone(c, zs);
            // A blank input or parameter of the day cannot enter the computation.
            if (!r.dd || !r.precip || !r.tcrit || !r.ddf || !r.rca || !r.cdc || !r.zone) {
                out.snowStore = zs.store;
                fail(QStringLiteral("Null (blank) value in physical database or simulation "
                                    "parameter file.  Aborting!"),
                     QStringLiteral("Missing value(s)"));
                return;
            }
            snow::Day d;
            d.month = Month(r.date);
            d.degreeDays = *r.dd;
            d.precip = *r.precip;
            d.tcrit = *r.tcrit;
            d.ddf = *r.ddf;
            d.rca = *r.rca;
            d.cdc = *r.cdc;
            r.out = snow::Step(c, zs, d);
            // WinterEnd is the day before the switch. The last zone to switch sets it.
            if (r.out.seasonSwitch)
                out.winterEnd = Date(r.date.serial - 1);
            // The winter totals of the climate-change run, for every zone of the basin.
            if (winterSlot > 0 && *r.zone >= 1 && *r.zone < int(out.winter.precip.size()))
                out.winter.precip[size_t(*r.zone)][winterSlot] += *r.precip;
            out.snowStore = zs.store;
        }
        save();
        // Rows that could not be stored end the run (the failure has been said).
        status = table->Store();
        table.reset();
    } catch (const VbError& e) {
        fail(e.description(), QStringLiteral("Error #") + QString::number(e.number()) +
                                  QStringLiteral(", raised.  Aborting run from Precip subroutine!"));
    }
}

}  // namespace dv
