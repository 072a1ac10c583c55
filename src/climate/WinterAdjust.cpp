#include "climate/WinterAdjust.h"

#include "climate/ZoneMelt.h"

#include "common/Globals.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/LineBuilder.h"
#include "platform/basic/Text.h"
#include "platform/db/Database.h"
#include "platform/system/Screen.h"
#include "platform/ui/Ui.h"
#include "reports/ReportFormat.h"

#include <QSaveFile>

#include <algorithm>

namespace dv {

namespace {

// The winter sums exist for the zones the arrays hold; any other zone has none.
float Precip(int z, int climate)
{
    return z >= 0 && z < static_cast<int>(g::WinterPrecip.size()) ? g::WinterPrecip[z][climate] : 0.0f;
}
float Input(int z, int climate, int kind)
{
    return z >= 0 && z < static_cast<int>(g::WinterInput.size()) ? g::WinterInput[z][climate][kind] : 0.0f;
}

// A number as the report prints it: sign blank or minus, the digits, one blank.
QString P(float v) { return Str(v) + QLatin1Char(' '); }
QString P(int v) { return Str(int32_t(v)) + QLatin1Char(' '); }

// One summer row of SimResults as the adjustment works on it.
struct Row {
    qint64 rowid = 0;
    Date date;
    int zone = 0;
    float sca = 0, scaClim = 0, scaClimWA = 0, scaClimWAMA = 0, sumAT = 0, newMelt = 0, mdcExcl = 0,
          mdcExclWA = 0, mdcExclWAnew = 0, meltOffset = 0, mdcIncl = 0;
    float azmIncl = 0, azmExcl = 0, azmWork = 0, azmExclWA = 0;
};

float Single(const Variant& v)
{
    if (v.isNull())
        throw VbError(err::InvalidUseOfNull);
    return v.toSingle();
}

// The winter change the user accepts for zone z.
float AskChange(int z, float computed)
{
    const QString shown = Str(computed);
    QString prompt = QStringLiteral("Click OK to accept the computed 'Change', or type a new value");
    while (true) {
        const QString reply = InputBox(prompt, QStringLiteral("Winter Change for Zone: ") + Str(int32_t(z)), shown);
        if (Trim(reply).isEmpty() || reply == shown)
            return computed;
        double typed = 0;
        if (ParseNumber(reply, typed))
            return ToSingle(typed);
        MsgBox(QStringLiteral("Please enter a number"), mb::Exclamation,
               QStringLiteral("Winter Change for Zone: ") + Str(int32_t(z)));
    }
}

}  // namespace

QString WinterReportText(const std::vector<WinterZoneReport>& zones, const QString& unitsLabel,
                         const QString& scenarioName, const QString& continuedName)
{
    LineBuilder out;
    g::ReportPage = 0;
    out.line();
    out.line(QStringLiteral("Date:             ") + Format(Variant(Today()), QStringLiteral("mm-dd-yyyy")));
    out.line(QStringLiteral("File:             ") + g::BasinDB);
    out.line(QStringLiteral("Units:            ") + unitsLabel);
    out.line(QStringLiteral("Climate Scenario: ") + scenarioName);
    out.line();
    const QString rule(35, QLatin1Char('='));
    const QString dot(QChar(0xB7));
    for (size_t n = 0; n < zones.size(); ++n) {
        const WinterZoneReport& r = zones[n];
        out.line();
        out.line(rule + QStringLiteral(" Zone") + P(r.zone) + QLatin1Char(' ') + rule);
        if (r.Pc > 0) {
            out.line(QStringLiteral("Total P, Winter       [P]  = ") + P(r.P));
            out.line(QStringLiteral("Total P, Winter(clim) [P'] = ") + P(r.Pc));
        }
        out.line(QStringLiteral("Winter - Total Zonal Input [i], Zone ") + P(r.zone) + QStringLiteral(" = ") + P(r.i));
        out.line(QStringLiteral("     Sum M") + dot + QStringLiteral("S     = ") + P(r.sumMS));
        out.line(QStringLiteral("     Sum M(1-S)  = ") + P(r.sumM1S));
        out.line(QStringLiteral("     Sum P_rain  = ") + P(r.sumRain));
        out.line(QStringLiteral("Winter(clim) - Total Zonal Input [i'], Zone ") + P(r.zone) + QStringLiteral(" = ") +
                 P(r.ic));
        out.line(QStringLiteral("     Sum M") + dot + QStringLiteral("S     = ") + P(r.sumMSc));
        out.line(QStringLiteral("     Sum M(1-S)  = ") + P(r.sumM1Sc));
        out.line(QStringLiteral("     Sum P_rain  = ") + P(r.sumRainc));
        const bool stretched = r.outcome == WinterOutcome::Stretch && r.gain > 1;
        if (stretched) {
            out.line(QStringLiteral("Gain(g) = (P' - i')/(P - i)"));
            out.line(QStringLiteral("     g  = (") + P(r.Pc) + QLatin1Char('-') + P(r.ic) + QStringLiteral(")/(") +
                     P(r.P) + QLatin1Char('-') + P(r.i) + QLatin1Char(')'));
        }
        out.line(QStringLiteral("Winter Change (") + QChar(0x0394) + QStringLiteral("HW), Zone") + P(r.zone) +
                 QStringLiteral(" = ") + Format(Variant(r.change), QStringLiteral("#####.###")));
        out.line();
        out.line(QStringLiteral("Zone") + P(r.zone));
        switch (r.outcome) {
        case WinterOutcome::Stretch:
            out.line(QStringLiteral("   Winter change (surplus) ") + P(r.change) + QStringLiteral(" was accounted for by"));
            out.line(QStringLiteral("   stretching MDCs by a factor of") + P(r.gain));
            if (!(r.P - r.i > 0)) {
                out.line(QStringLiteral("   (the present winter stored no water in this zone, P - i <= 0:"));
                out.line(QStringLiteral("   its MDCs are kept as they are)"));
            }
            break;
        case WinterOutcome::NoChange:
            out.line(QStringLiteral("   No winter change: MDCs are kept as they are (a factor of") + P(r.gain) +
                     QLatin1Char(')'));
            break;
        case WinterOutcome::Disappears:
            out.line(QStringLiteral("   Winter change (deficit) of ") + P(r.change) + QStringLiteral(" is greater than"));
            out.line(QStringLiteral("   accumulated zonal melt of ") + P(r.priorAzm) +
                     QStringLiteral(".  Snow coverage for"));
            out.line(QStringLiteral("   this zone will disappear after the climate change"));
            break;
        case WinterOutcome::NoRecession:
            out.line(QStringLiteral("   Winter change (deficit) of ") + P(r.change) + QStringLiteral(" was not applied:"));
            out.line(QStringLiteral("   the snow cover of this zone does not recede in the present"));
            out.line(QStringLiteral("   climate (its accumulated zonal melt stays 0 all summer),"));
            out.line(QStringLiteral("   so its snow cover and MDCs are kept as they are"));
            break;
        case WinterOutcome::Shift:
            out.line(QStringLiteral("   Winter change (deficit) of ") + P(r.change) +
                     QStringLiteral(" was equaled/exceeded by"));
            out.line(QStringLiteral("   accumulated zonal melt on ") + ShortDate(r.coverDate) +
                     QStringLiteral(", a shift of ") + P(r.shift) + QStringLiteral(" days"));
            out.line(QStringLiteral("   AZMexcl on ") + ShortDate(r.coverDate) + QStringLiteral(" = ") + P(r.coverAzm));
            out.line(QStringLiteral("   Prior day's AZMexcl = ") + P(r.priorAzm));
            break;
        }
        if (r.zone % 4 == 0 || n + 1 == zones.size()) {
            out.line();
            out.line();
            Page_Footer(out);
            if (n + 1 < zones.size()) {
                out.line(QStringLiteral("Climate Scenario: ") + continuedName + QStringLiteral(" (continued)"));
                out.line();
            }
        }
    }
    return out.take();
}

bool Winter_CC_Adjust(const MainState& main, Date winterEnd, const QString& continuedName)
{
    // A winter that covers the whole period leaves no summer to adjust.
    if (winterEnd.serial == g::SimPeriodEnd.serial)
        return true;
    const int savedPointer = Screen::MousePointer();
    Screen::SetMousePointer(mp::Hourglass);
    try {
        const QString units =
            main.SimGrid.value(main.SimGrid.Row, simcol::Units) == QStringLiteral("0") ? QStringLiteral(" (cm)")
                                                                                       : QStringLiteral(" (in)");
        db::Database db = db::Database::Open(g::WorkDB);
        std::vector<Row> rows;
        {
            db::Recordset rs = db.OpenRecordset(
                QStringLiteral("SELECT _rowid_ AS rid, Date, Zone, SCA, SCAclim, SCAclimWA, SCAclimWAMA, SumAT, "
                               "NewMelt, MDCexcl, MDCexclWA, MDCexclWAnew, MeltOffset, MDCincl FROM SimResults WHERE Date >= ? "
                               "AND Date <= ? ORDER BY Zone, Date"),
                db::RecordsetType::Snapshot, {Variant(g::StepStartDate), Variant(g::StepEndDate)});
            for (; !rs.Eof(); rs.MoveNext()) {
                Row r;
                r.rowid = static_cast<qint64>(rs.Value(0).toDouble());
                r.date = rs.Value(1).toDate();
                r.zone = rs.Value(2).toLong();
                r.sca = Single(rs.Value(3));
                r.scaClim = Single(rs.Value(4));
                r.scaClimWA = Single(rs.Value(5));
                r.scaClimWAMA = Single(rs.Value(6));
                r.sumAT = Single(rs.Value(7));
                r.newMelt = Single(rs.Value(8));
                r.mdcExcl = Single(rs.Value(9));
                r.mdcExclWA = Single(rs.Value(10));
                r.mdcExclWAnew = Single(rs.Value(11));
                r.meltOffset = Single(rs.Value(12));
                r.mdcIncl = rs.Value(13).isNull() ? 0.0f : rs.Value(13).toSingle();
                rows.push_back(r);
            }
        }
        const int n = static_cast<int>(rows.size());
        const auto firstOf = [&](int z) {
            for (int p = 0; p < n; ++p)
                if (rows[p].zone == z)
                    return p;
            throw VbError(err::InvalidCall, QStringLiteral("Zone ") + QString::number(z) +
                                                QStringLiteral(" has no summer rows in SimResults."));
        };

        // First pass: the winter change, its covering melt, and the shifted or stretched curve.
        // One past the last row of the zone that starts at `start`.
        const auto endOf = [&](int start) {
            int e = start;
            while (e < n && rows[e].zone == rows[start].zone)
                ++e;
            return e;
        };
        std::vector<WinterZoneReport> report;
        for (int z = 1; z <= g::NumZones; ++z) {
            const int zoneStart = firstOf(z);
            int lead = zoneStart;
            WinterZoneReport r;
            r.zone = z;
            r.P = Precip(z, 1);
            r.Pc = Precip(z, 2);
            r.i = Input(z, 1, 1);
            r.ic = Input(z, 2, 1);
            r.sumMS = Input(z, 1, 2);
            r.sumRain = Input(z, 1, 3);
            r.sumM1S = Input(z, 1, 4);
            r.sumMSc = Input(z, 2, 2);
            r.sumRainc = Input(z, 2, 3);
            r.sumM1Sc = Input(z, 2, 4);
            float dW = r.i - r.ic;
            dW = dW + (r.Pc - r.P);
            dW = AskChange(z, dW);
            r.change = dW;

            // Covering search: the first row whose accumulated melt reaches the deficit.
            const float deficit = -dW;
            float azm = 0, m = 0, prior = 0, cover = 0;
            bool melted = false;  // any accumulated melt above 0 in the rows searched
            int k = 1;
            while (rows[lead].zone <= z) {
                azm = AddMelt(azm, rows[lead].mdcExcl - m, rows[lead].sca);
                melted = melted || azm > 0;
                if (azm >= deficit) {
                    cover = azm;
                    break;
                }
                ++k;
                prior = azm;
                m = rows[lead].mdcExcl;
                if (++lead == n) {
                    lead = n - 1;
                    break;
                }
            }
            if (k == 1)
                k = 0;
            if (cover == 0)
                k = -1;

            // The direction follows the sign of the change. The gain is a ratio of the two
            // winters' stored water, which means "gain" only while the present winter stored
            // some (P - i > 0); with P - i <= 0 both signs flip and it would stretch a deficit.
            const float pi = r.P - r.i;
            float g = 1;
            if (dW > 0) {
                r.outcome = WinterOutcome::Stretch;
                // A typed gain in a zone whose winters give a ratio below 1 keeps the curve.
                if (pi > 0)
                    g = std::max((r.Pc - r.ic) / pi, 1.0f);
            } else if (dW == 0) {
                r.outcome = WinterOutcome::NoChange;
            } else {
                g = 0;
                // Not covered: a zone that melted some is left without snow; a zone whose
                // accumulated melt stays 0 all summer has nothing to measure the deficit by.
                r.outcome = k != -1 ? WinterOutcome::Shift
                                    : melted ? WinterOutcome::Disappears : WinterOutcome::NoRecession;
            }
            r.gain = g;
            r.shift = k;
            r.priorAzm = prior;
            r.coverAzm = cover;
            r.coverDate = rows[lead].date;
            report.push_back(r);

            const int zoneEnd = endOf(zoneStart);
            switch (r.outcome) {
            case WinterOutcome::Disappears:
                break;  // the set-up's values stay: no snow cover
            case WinterOutcome::NoRecession:
                for (int w = zoneStart; w < zoneEnd; ++w) {
                    rows[w].scaClim = rows[w].sca;
                    rows[w].mdcExclWA = rows[w].mdcExcl;
                }
                break;
            case WinterOutcome::Stretch:
            case WinterOutcome::NoChange:
                // Every row but the zone's last, from the covering row (the first) on.
                for (int w = zoneStart; w + 1 < zoneEnd; ++w) {
                    rows[w].scaClim = rows[w].sca;
                    rows[w].mdcExclWA = g * rows[w].mdcExcl;
                }
                break;
            case WinterOutcome::Shift: {
                // Each row takes the cover and the curve (less the covering depth A) of the
                // row c places later, c the covering row's number in the zone. A shifted curve
                // below 0 (the present curve has ended) holds the zone's last shifted values.
                const float a = rows[lead].mdcExcl;
                float lastScaClim = 0, lastMdcWA = 0;
                int write = zoneStart;
                for (++lead; lead < zoneEnd; ++write, ++lead) {
                    Row& w = rows[write];
                    w.scaClim = rows[lead].sca;
                    w.mdcExclWA = rows[lead].mdcExcl - a;
                    if (w.mdcExclWA < 0) {
                        w.scaClim = lastScaClim;
                        w.mdcExclWA = lastMdcWA;
                    }
                    lastScaClim = w.scaClim;
                    lastMdcWA = w.mdcExclWA;
                }
                // The last c rows have no row c places later: they hold the season's last
                // shifted cover and curve, as the fallback above does.
                if (write > zoneStart)
                    for (; write < zoneEnd; ++write) {
                        rows[write].scaClim = lastScaClim;
                        rows[write].mdcExclWA = lastMdcWA;
                    }
                break;
            }
            }
        }

        // The report is written before the table: a report that cannot be written stops the
        // step with SimResults as it was.
        {
            QSaveFile file(g::AppPath + QStringLiteral("/NVK_DfGN.out"));
            if (!file.open(QIODevice::WriteOnly))
                throw VbError(err::PermissionDenied, QStringLiteral("The winter report ") + file.fileName() +
                                                         QStringLiteral(" cannot be written: ") + file.errorString());
            file.write(WinterReportText(report, units, g::ScenarioName, continuedName).toUtf8());
            if (!file.commit())
                throw VbError(err::DeviceIO, QStringLiteral("The winter report ") + file.fileName() +
                                                 QStringLiteral(" cannot be written: ") + file.errorString());
        }

        // Second pass: the curve with new snow, the melt offsets and the adjusted snow cover.
        for (int z = 1; z <= g::NumZones; ++z) {
            int lead = firstOf(z), write = lead;
            float s = 0;
            int j = 1, lastMapped = 0;
            while (lead < n && rows[lead].zone <= z) {
                Row& l = rows[lead];
                s = s + l.newMelt;
                l.mdcExclWAnew = l.mdcExclWA + s;
                while (write < n && rows[write].zone == z && l.mdcExclWAnew > rows[write].sumAT) {
                    ++j;
                    ++write;
                }
                if (write < n && rows[write].zone == z) {
                    l.meltOffset = static_cast<float>(j);
                    if (j > lastMapped) {
                        rows[write].scaClimWA = l.scaClim == 0 ? 0.0001f : l.scaClim;
                        lastMapped = j;
                    }
                }
                if (write == n) {
                    write = n - 1;
                    break;
                }
                ++lead;
            }
            lead = std::max(lead - 1, 0);
            // The tail stays within the zone: the search may have left the write row in the next
            // zone, and the zone's last row ends it.
            if (rows[write].zone != z)
                continue;
            const Row& l = rows[lead];
            const float t = rows[write].scaClimWA - rows[write].sca;
            const auto nextInZone = [&] { return write + 1 < n && rows[write + 1].zone == z; };
            if (l.sca <= 0) {
                if (t > 0)
                    while (rows[write].date.serial != g::SimPeriodEnd.serial && nextInZone()) {
                        ++write;
                        rows[write].scaClim = l.sca + t;
                    }
            } else if (rows[write].scaClimWA > l.sca && nextInZone()) {
                ++write;
                rows[write].scaClimWA = l.sca;
            }
        }

        // Third pass: the final snow cover, held at the last value over days without one and
        // ended at 1 %.
        for (int z = 1; z <= g::NumZones; ++z) {
            int write = firstOf(z);
            float c = rows[write].scaClim;
            for (; write < n && rows[write].zone <= z; ++write) {
                Row& w = rows[write];
                w.scaClimWAMA = w.scaClimWA;
                if (w.scaClimWA == 0) {
                    w.scaClimWAMA = c;
                } else {
                    c = w.scaClimWA;
                    if (c <= 0.01f) {
                        w.scaClimWAMA = 0.01f;
                        break;
                    }
                }
            }
        }

        // The accumulated melt of step 6 depends only on the curves of steps 3 and 5 (step 6's
        // run leaves them as they are): it is worked out here and written with them, so the
        // summer rows are rewritten once.
        for (int a = 0; a < n;) {
            int b = a;
            while (b < n && rows[b].zone == rows[a].zone)
                ++b;
            std::vector<float> incl, excl, sca, wa, clim;
            for (int i = a; i < b; ++i) {
                incl.push_back(rows[i].mdcIncl);
                excl.push_back(rows[i].mdcExcl);
                sca.push_back(rows[i].sca);
                wa.push_back(rows[i].mdcExclWA);
                clim.push_back(rows[i].scaClim);
            }
            const std::vector<float> azmIncl = Accumulate_Zonal_Melt(incl, sca);
            const std::vector<float> azmExcl = Accumulate_Zonal_Melt(excl, sca);
            const ChangedClimateMelt changed = MapChangedClimateMelt(wa, clim, excl);
            for (int i = a; i < b; ++i) {
                const size_t k = size_t(i - a);
                rows[i].azmIncl = azmIncl[k];
                rows[i].azmExcl = azmExcl[k];
                rows[i].azmWork = changed.work[k];
                rows[i].azmExclWA = changed.exclWA[k];
            }
            a = b;
        }

        {
            db::Batch batch(db);
            for (const Row& r : rows)
                db.Execute(QStringLiteral("UPDATE SimResults SET SCAclim = ?, SCAclimWA = ?, SCAclimWAMA = ?, "
                                          "MDCexclWA = ?, MDCexclWAnew = ?, MeltOffset = ?, AZMincl = ?, AZMexcl = ?, "
                                          "AZMwork = ?, AZMexclWA = ? WHERE _rowid_ = ?"),
                           {Variant(r.scaClim), Variant(r.scaClimWA), Variant(r.scaClimWAMA), Variant(r.mdcExclWA),
                            Variant(r.mdcExclWAnew), Variant(r.meltOffset), Variant(r.azmIncl), Variant(r.azmExcl),
                            Variant(r.azmWork), Variant(r.azmExclWA), Variant(int32_t(r.rowid))});
            batch.Commit();
        }
        db.Close();
    } catch (const VbError& e) {
        Screen::SetMousePointer(savedPointer);
        MsgBox(QStringLiteral("The winter adjustment stopped: ") + e.description(), mb::Critical,
               QStringLiteral("Climate change, step 5"));
        return false;
    }
    Screen::SetMousePointer(mp::Default);
    return true;
}

}  // namespace dv
