// The winter adjustment and the summer's accumulated melt held against a second, plain
// computation of the same rules: two cursors over the summer rows in zone and date order, in
// single precision, operation by operation. The fixtures are generated (1, 3, 12 and 16
// zones; exact quarter values that meet the comparisons' edges and inexact values that show
// the order of the operations), with stale values in every column the adjustment may leave
// alone. Every column of every row must match to the bit, and the report must say what the
// computation found.
#include "climate/WinterAdjust.h"
#include "engine/EngineFixture.h"
#include "platform/basic/Convert.h"
#include "platform/basic/Format.h"
#include "platform/basic/Text.h"

#include <QFile>
#include <algorithm>

namespace dv {
namespace {

struct MRow {
    int zone = 0;
    Date date;
    float sca = 0, scaClim = 0, scaClimWA = 0, scaClimWAMA = 0, sumAT = 0, newMelt = 0, mdcIncl = 0, mdcExcl = 0,
          mdcExclWA = 0, mdcExclWAnew = 0, meltOffset = 0;
    float azmIncl = 0, azmExcl = 0, azmWork = 0, azmExclWA = 0;
};

struct ZoneFound {
    float P = 0, Pc = 0, i = 0, ic = 0, dW = 0, g = 0, prior = 0, cover = 0;
    int k = 0;
    bool kept = false;  // a deficit in a zone whose melt stays 0: cover kept
    Date date;
};

// The adjustment as the rules state it: the direction by the sign of the winter change, the
// tail of a shifted zone held at its last shifted values, accumulated melt never below 0. r: the summer rows ordered by zone, then date; each
// zone's last row is dated periodEnd. Index n stands for a cursor past the end.
std::vector<ZoneFound> Adjust(std::vector<MRow>& r, int zones, Date periodEnd)
{
    const int n = static_cast<int>(r.size());
    const auto first = [&](int z) {
        int p = 0;
        while (r[p].zone != z)
            ++p;
        return p;
    };
    std::vector<ZoneFound> found;
    for (int z = 1; z <= zones; ++z) {
        ZoneFound f;
        f.P = g::WinterPrecip[z][1];
        f.Pc = g::WinterPrecip[z][2];
        f.i = g::WinterInput[z][1][1];
        f.ic = g::WinterInput[z][2][1];
        float dW = f.i - f.ic;
        dW = dW + (f.Pc - f.P);
        f.dW = dW;
        const float D = -dW;
        int lead = first(z);
        const int start = lead;
        int end = start;
        while (end < n && r[end].zone == z)
            ++end;
        float azm = 0, m = 0, prior = 0, cover = 0;
        bool melted = false;
        int k = 1;
        while (r[lead].zone <= z) {
            azm = azm + r[lead].sca * (r[lead].mdcExcl - m);
            if (azm < 0)
                azm = 0;  // accumulated melt is held at 0
            if (azm > 0)
                melted = true;
            if (azm >= D) {
                cover = azm;
                break;
            }
            k = k + 1;
            prior = azm;
            m = r[lead].mdcExcl;
            if (++lead == n) {
                lead = n - 1;
                break;
            }
        }
        if (k == 1)
            k = 0;
        if (cover == 0)
            k = -1;
        // The sign of dW decides: a gain stretches by the ratio while P - i > 0 (else by 1), no
        // change keeps the curve, a deficit shifts, disappears, or, with no melt all summer,
        // keeps the present cover.
        const float pMinusI = f.P - f.i;
        float g = 1;
        if (dW > 0 && pMinusI > 0)
            g = std::max((f.Pc - f.ic) / (f.P - f.i), 1.0f);
        else if (dW < 0)
            g = 0;
        f.g = g;
        f.k = k;
        f.prior = prior;
        f.cover = cover;
        f.date = r[lead].date;
        f.kept = dW < 0 && k == -1 && !melted;
        found.push_back(f);
        if (dW >= 0) {
            for (int w = start; w + 1 < end; ++w) {
                r[w].scaClim = r[w].sca;
                r[w].mdcExclWA = g * r[w].mdcExcl;
            }
        } else if (f.kept) {
            for (int w = start; w < end; ++w) {
                r[w].scaClim = r[w].sca;
                r[w].mdcExclWA = r[w].mdcExcl;
            }
        } else if (k != -1) {
            const float A = r[lead].mdcExcl;
            float lastClim = 0, lastWA = 0;
            int w = start;
            for (++lead; lead < end; ++lead, ++w) {
                r[w].scaClim = r[lead].sca;
                r[w].mdcExclWA = r[lead].mdcExcl - A;
                if (r[w].mdcExclWA < 0) {
                    r[w].scaClim = lastClim;
                    r[w].mdcExclWA = lastWA;
                }
                lastClim = r[w].scaClim;
                lastWA = r[w].mdcExclWA;
            }
            if (w > start)
                for (; w < end; ++w) {
                    r[w].scaClim = lastClim;
                    r[w].mdcExclWA = lastWA;
                }
        }
    }

    for (int z = 1; z <= zones; ++z) {
        int lead = first(z), w = lead;
        float S = 0;
        int j = 1, lastMapped = 0;
        while (lead < n && r[lead].zone <= z) {
            S = S + r[lead].newMelt;
            r[lead].mdcExclWAnew = r[lead].mdcExclWA + S;
            while (w < n && r[w].zone == z && r[lead].mdcExclWAnew > r[w].sumAT) {
                j = j + 1;
                ++w;
            }
            if (w < n && r[w].zone == z) {
                r[lead].meltOffset = static_cast<float>(j);
                if (j > lastMapped) {
                    r[w].scaClimWA = r[lead].scaClim == 0 ? 0.0001f : r[lead].scaClim;
                    lastMapped = j;
                }
            }
            if (w == n) {
                w = n - 1;
                break;
            }
            ++lead;
        }
        --lead;
        if (r[w].zone != z)  // the search left the zone: no tail
            continue;
        const float T = r[w].scaClimWA - r[w].sca;
        if (r[lead].sca <= 0) {
            if (T > 0)
                while (r[w].date.serial != periodEnd.serial) {
                    ++w;
                    r[w].scaClim = r[lead].sca + T;
                }
        } else if (r[w].scaClimWA > r[lead].sca && w + 1 < n && r[w + 1].zone == z) {
            ++w;
            r[w].scaClimWA = r[lead].sca;
        }
    }

    for (int z = 1; z <= zones; ++z) {
        int w = first(z);
        float C = r[w].scaClim;
        for (; w < n && r[w].zone <= z; ++w) {
            r[w].scaClimWAMA = r[w].scaClimWA;
            if (r[w].scaClimWA == 0) {
                r[w].scaClimWAMA = C;
            } else {
                C = r[w].scaClimWA;
                if (C <= 0.01f) {
                    r[w].scaClimWAMA = 0.01f;
                    break;
                }
            }
        }
    }
    return found;
}

// The accumulated melt of step 6 on one zone's rows [a, b): the present curves, then the
// changed curve carried over to the present curve's days.
void AccumulatedMelt(std::vector<MRow>& r, int a, int b)
{
    float pIncl = 0, sIncl = 0, pExcl = 0, sExcl = 0;
    for (int x = a; x < b; ++x) {
        sIncl = std::max(sIncl + r[x].sca * (r[x].mdcIncl - pIncl), 0.0f);
        r[x].azmIncl = sIncl;
        pIncl = r[x].mdcIncl;
        sExcl = std::max(sExcl + r[x].sca * (r[x].mdcExcl - pExcl), 0.0f);
        r[x].azmExcl = sExcl;
        pExcl = r[x].mdcExcl;
    }
    float p = 0, A = 0;
    for (int x = a; x < b; ++x) {
        const float dM = r[x].mdcExclWA - p;
        A = std::max(A + r[x].scaClim * dM, 0.0f);
        r[x].azmWork = A;
        r[x].azmExclWA = 0;
        p = r[x].mdcExclWA;
    }
    int i = a, j = a;
    while (true) {
        if (r[j].mdcExcl >= r[i].mdcExclWA) {
            if (!(r[i].mdcExclWA > 0))
                break;
            r[j].azmExclWA = r[i].azmWork;
            if (++i == b)
                break;
        } else if (++j == b) {
            j = b - 1;
            if (++i == b)
                break;
        }
    }
    float L = 0;
    for (int x = a; x < b; ++x) {
        if (r[x].azmExclWA == 0 && L > 0)
            r[x].azmExclWA = L;
        L = r[x].azmExclWA;
    }
}

class WinterAdjustModelTest : public test::EngineTest {
protected:
    uint32_t seed = 1;
    uint32_t Next()
    {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    }
    // Exact: quarters. Inexact: hundredths, which single precision cannot hold.
    float Value(bool exact, int upTo) { return exact ? (Next() % (4 * upTo + 1)) / 4.0f : (Next() % (100 * upTo + 1)) / 100.0f; }
};

TEST_F(WinterAdjustModelTest, EveryColumnMatchesAPlainComputationOfTheRules)
{
    struct Case {
        int zones, days;
        uint32_t seed;
        bool exact;
    } cases[] = {{1, 5, 7, true},   {1, 6, 8, false},  {3, 6, 11, true},  {3, 7, 12, false}, {3, 4, 13, true},
                 {12, 5, 21, true}, {12, 6, 22, false}, {16, 6, 31, true}, {16, 8, 32, false}, {5, 3, 41, true},
                 {6, 9, 51, false}, {4, 6, 61, true},  {4, 6, 62, true},  {8, 5, 71, false}, {2, 10, 81, true}};
    for (const Case& c : cases) {
        SetUp();
        g::AppPath = dir.path();
        g::ScenarioName = "Warm";
        seed = c.seed;
        const QString what = QStringLiteral("%1 zones, %2 days, seed %3").arg(c.zones).arg(c.days).arg(c.seed);
        std::vector<double> areas(c.zones, 10), elevations(c.zones, 1000);
        SetBasin(c.zones, areas, elevations, 1000);
        const Date winter = Day(2001, 5, 31), end = Plus(winter, c.days);
        SetPeriod(Plus(winter, -1), end);
        g::StepStartDate = Plus(winter, 1);
        g::StepEndDate = end;

        std::vector<MRow> model;
        std::vector<test::SimRow> rows;
        for (int z = 1; z <= c.zones; ++z) {
            for (int d = -1; d <= 0; ++d)  // winter days: never touched
                rows.push_back({z, Plus(winter, d), {{"SCA", Variant(0.5f)}, {"SCAclim", Variant(0.25f)}}});
            float sca = 1, mdc = 0, sumAT = 0;
            for (int d = 1; d <= c.days; ++d) {
                MRow m;
                m.zone = z;
                m.date = Plus(winter, d);
                if (d > 1)
                    sca = std::max(0.0f, sca - Value(c.exact, 1) / 2);
                m.sca = sca;
                if (Next() % 4)
                    mdc = mdc + Value(c.exact, 3);
                // Once the snow cover is gone the curve has ended and its days keep 0.
                const bool ended = d > 1 && model.back().sca == 0;
                m.mdcExcl = ended ? 0.0f : mdc;
                m.mdcIncl = ended ? 0.0f : mdc + Value(c.exact, 1);
                m.newMelt = Next() % 3 ? 0.0f : Value(c.exact, 1);
                sumAT = sumAT + Value(c.exact, 4);
                m.sumAT = sumAT;
                // What earlier runs left: rows the adjustment does not write keep it.
                m.scaClim = Next() % 3 ? 0.0f : Value(c.exact, 1);
                m.scaClimWA = Next() % 3 ? 0.0f : Value(c.exact, 1);
                m.scaClimWAMA = Value(c.exact, 1);
                m.mdcExclWA = Next() % 3 ? 0.0f : Value(c.exact, 5);
                m.mdcExclWAnew = Value(c.exact, 5);
                m.meltOffset = 9;
                model.push_back(m);
                rows.push_back({z, m.date,
                                {{"SCA", Variant(m.sca)},
                                 {"SCAclim", Variant(m.scaClim)},
                                 {"SCAclimWA", Variant(m.scaClimWA)},
                                 {"SCAclimWAMA", Variant(m.scaClimWAMA)},
                                 {"SumAT", Variant(m.sumAT)},
                                 {"NewMelt", Variant(m.newMelt)},
                                 {"MDCincl", Variant(m.mdcIncl)},
                                 {"MDCexcl", Variant(m.mdcExcl)},
                                 {"MDCexclWA", Variant(m.mdcExclWA)},
                                 {"MDCexclWAnew", Variant(m.mdcExclWAnew)},
                                 {"MeltOffset", Variant(m.meltOffset)}}});
            }
            // Winter sums: deficits large and small, surpluses, a gain of exactly 1, P = i.
            const float P = 4 + Value(c.exact, 8), i = Next() % 7 == 0 ? P : 2 + Value(c.exact, 4);
            const int kind = Next() % 4;
            float Pc = P + Value(c.exact, 3), ic = i + Value(c.exact, 3);
            if (kind == 0)
                ic = i + (Pc - P);  // no change: g of 1
            else if (kind == 1)
                ic = ic + Value(c.exact, 6);  // a deficit
            g::WinterPrecip[z][1] = P;
            g::WinterPrecip[z][2] = Pc;
            g::WinterInput[z][1] = {0, i, Value(c.exact, 2), Value(c.exact, 2), Value(c.exact, 2)};
            g::WinterInput[z][2] = {0, ic, Value(c.exact, 2), Value(c.exact, 2), Value(c.exact, 2)};
        }
        AddRows(rows);
        for (int z = 1; z <= c.zones; ++z)
            ui.type("");  // Cancel: the computed change
        const std::vector<ZoneFound> found = Adjust(model, c.zones, end);
        for (int a = 0; a < static_cast<int>(model.size());) {
            int b = a;
            while (b < static_cast<int>(model.size()) && model[b].zone == model[a].zone)
                ++b;
            AccumulatedMelt(model, a, b);
            a = b;
        }

        ASSERT_TRUE(Winter_CC_Adjust(main, winter, "Listed")) << what.toStdString();
        for (const MRow& m : model) {
            const std::pair<const char*, float> want[] = {
                {"SCAclim", m.scaClim},         {"SCAclimWA", m.scaClimWA},       {"SCAclimWAMA", m.scaClimWAMA},
                {"MDCexclWA", m.mdcExclWA},     {"MDCexclWAnew", m.mdcExclWAnew}, {"MeltOffset", m.meltOffset},
                {"AZMincl", m.azmIncl},         {"AZMexcl", m.azmExcl},           {"AZMwork", m.azmWork},
                {"AZMexclWA", m.azmExclWA},     {"SCA", m.sca},                   {"MDCexcl", m.mdcExcl}};
            for (const auto& [field, value] : want)
                EXPECT_EQ(Get(m.zone, m.date, field).toSingle(), value)
                    << what.toStdString() << ", zone " << m.zone << ", day " << m.date.serial - winter.serial << ", "
                    << field;
        }
        for (int z = 1; z <= c.zones; ++z)
            EXPECT_EQ(Get(z, winter, "SCAclim").toSingle(), 0.25f) << what.toStdString() << ": the winter is kept";

        QFile f(dir.path() + "/NVK_DfGN.out");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());  // the report is written in UTF-8
        const auto P = [](float v) { return Str(v) + QLatin1Char(' '); };
        for (int z = 1; z <= c.zones; ++z) {
            const ZoneFound& r = found[size_t(z - 1)];
            const QString zone = Str(int32_t(z)) + QLatin1Char(' ');
            QStringList lines{"Winter - Total Zonal Input [i], Zone " + zone + " = " + P(r.i),
                              "Winter Change (\u0394HW), Zone" + zone + " = " +
                                  Format(Variant(r.dW), QStringLiteral("#####.###"))};
            if (r.dW > 0)
                lines << "   stretching MDCs by a factor of" + P(r.g);
            else if (r.dW == 0)
                lines << "   No winter change: MDCs are kept as they are (a factor of 1 )";
            else if (r.kept)
                lines << "   the snow cover of this zone does not recede in the present";
            else if (r.k == -1)
                lines << "   accumulated zonal melt of " + P(r.prior) + ".  Snow coverage for";
            else
                lines << "   accumulated zonal melt on " + ShortDate(r.date) + ", a shift of " + P(float(r.k)) +
                             " days"
                      << "   AZMexcl on " + ShortDate(r.date) + " = " + P(r.cover)
                      << "   Prior day's AZMexcl = " + P(r.prior);
            const int at = text.indexOf(QString(35, '=') + " Zone" + zone + " ");
            ASSERT_GE(at, 0) << what.toStdString() << ", zone " << z;
            const int next = text.indexOf(QString(35, '=') + " Zone", at + 35);
            const QString block = text.mid(at, next < 0 ? -1 : next - at);
            for (const QString& line : lines)
                EXPECT_TRUE(block.contains(line + "\r\n"))
                    << what.toStdString() << ", zone " << z << ": " << line.toStdString();
        }
    }
}

}  // namespace
}  // namespace dv
