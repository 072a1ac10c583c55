/*
 * Computes and stores the accumulated zonal melt of one zone's rows. Column reads a field of every
 * row into a vector, the pure functions build the series from those vectors, and Write stores two
 * series back row by row, so each vector index matches its row's position. Map_AZM_Clim and
 * Write_Present_AZM chain these on one recordset and do nothing on an empty one.
 */
#include "climate/ZoneMelt.h"

namespace dv {

namespace {

std::vector<float> Column(db::Recordset& rs, const QString& field)
{
    std::vector<float> out;
    const int f = rs.FieldIndex(field);
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const Variant v = rs.Value(f);
        out.push_back(v.isNull() || v.isEmpty() ? 0.0f : v.toSingle());
    }
    return out;
}

// a and b must hold at least one entry per row, as the vectors Column reads from the same
// recordset do.
void Write(db::Recordset& rs, const QString& fieldA, const std::vector<float>& a, const QString& fieldB,
           const std::vector<float>& b)
{
    const int fa = rs.FieldIndex(fieldA), fb = rs.FieldIndex(fieldB);
    size_t i = 0;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++i) {
        rs.Edit();
        rs(fa) = Variant(a[i]);
        rs(fb) = Variant(b[i]);
        rs.Update();
    }
    rs.MoveFirst();
}

}  // namespace

float AddMelt(float sum, float increment, float sca)
{
    const float next = sum + sca * increment;
    return next > 0 ? next : 0.0f;
}

std::vector<float> Accumulate_Zonal_Melt(const std::vector<float>& mdc, const std::vector<float>& sca)
{
    std::vector<float> out(mdc.size());
    float prev = 0, sum = 0;
    for (size_t i = 0; i < mdc.size(); ++i) {
        // The first day counts from 0: mdc {2,5,4} with sca {1,1,0.5} gives sums 2, 5, 4.5.
        const float increment = mdc[i] - prev;
        sum = AddMelt(sum, increment, sca[i]);
        out[i] = sum;
        prev = mdc[i];
    }
    return out;
}

ChangedClimateMelt MapChangedClimateMelt(const std::vector<float>& mdcWA, const std::vector<float>& scaClim,
                                         const std::vector<float>& mdcExcl)
{
    const size_t n = mdcWA.size();
    ChangedClimateMelt m;
    m.work = Accumulate_Zonal_Melt(mdcWA, scaClim);
    m.exclWA.assign(n, 0.0f);
    if (n == 0)
        return m;
    // i walks the changed curve and j the present one, and j never moves back. A depth the present
    // curve never reaches leaves j at the last day and skips that i. Example: mdcWA {1,3}, mdcExcl
    // {0,2,4} puts work[0] at day 1 and work[1] at day 2.
    size_t i = 0, j = 0;
    while (true) {
        if (mdcExcl[j] >= mdcWA[i]) {
            if (!(mdcWA[i] > 0))
                break;
            m.exclWA[j] = m.work[i];
            if (++i == n)
                break;
        } else if (++j == n) {
            j = n - 1;
            if (++i == n)
                break;
        }
    }
    // A 0 after a positive value takes the day before's sum; leading zeros stay 0.
    float last = 0;
    for (float& v : m.exclWA) {
        if (v == 0 && last > 0)
            v = last;
        last = v;
    }
    return m;
}

void Map_AZM_Clim(db::Recordset& rs)
{
    if (rs.RecordCount() == 0)
        return;
    const ChangedClimateMelt m = MapChangedClimateMelt(Column(rs, QStringLiteral("MDCexclWA")),
                                                       Column(rs, QStringLiteral("SCAclim")),
                                                       Column(rs, QStringLiteral("MDCexcl")));
    Write(rs, QStringLiteral("AZMwork"), m.work, QStringLiteral("AZMexclWA"), m.exclWA);
}

void Write_Present_AZM(db::Recordset& rs)
{
    if (rs.RecordCount() == 0)
        return;
    const std::vector<float> sca = Column(rs, QStringLiteral("SCA"));
    Write(rs, QStringLiteral("AZMincl"), Accumulate_Zonal_Melt(Column(rs, QStringLiteral("MDCincl")), sca),
          QStringLiteral("AZMexcl"), Accumulate_Zonal_Melt(Column(rs, QStringLiteral("MDCexcl")), sca));
}

}  // namespace dv
