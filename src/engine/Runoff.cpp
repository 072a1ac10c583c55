#include "engine/Runoff.h"

#include "engine/Engine.h"
#include "engine/StepColumns.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/ui/Ui.h"

#include <cmath>

namespace dv {

namespace runoff {

UnitFactors Factors(bool english)
{
    if (english)
        return {27878400.0, 0.0833 / 86400};  // ft2 per mi2; ft per in
    return {1000000.0, 0.01 / 86400};         // m2 per km2; m per cm
}

NSingle ZonalMelt(NSingle ddf, NSingle degreeDays, NSingle cdc)
{
    return engine::Mul(engine::Mul(ddf, degreeDays), cdc);
}

NDouble ZoneInput(NSingle cs, NSingle zonalMelt, NSingle cr, NSingle cpr, NSingle m1s,
                  float area, const UnitFactors& f)
{
    const NSingle depth = engine::Add(engine::Mul(cs, zonalMelt), engine::Mul(cr, engine::Add(cpr, m1s)));
    if (!depth)
        return std::nullopt;
    return static_cast<double>(*depth) * static_cast<double>(area) * f.area * f.depth;
}

double RainDepth(const std::vector<RainZone>& zones, double basinArea)
{
    double r = 0;
    for (const RainZone& z : zones) {
        if (!z.degreeDays || !z.tcrit || !(*z.degreeDays >= *z.tcrit))
            continue;
        // The share of the zone that takes rain: all of it, or its snow-free part.
        NSingle share = (z.rca && *z.rca != 0) ? NSingle(1.0f) : engine::Sub(1.0f, z.cdc);
        if (!share || !z.precip)
            continue;
        const float sharedArea = *share * z.area;
        r += static_cast<double>(*z.precip * sharedArea);
    }
    if (basinArea == 0)
        return r;  // no basin area to divide by: the sum stands
    return r / basinArea;
}

double RecessionK(double x, double y, double prevQ, int& rainDays, bool& limited)
{
    double q = prevQ;
    if (rainDays > 0) {
        q = 4 * prevQ;
        --rainDays;
    }
    double k = x * std::pow(q, -y);
    limited = false;
    if (1 - k <= 0) {
        k = 0.99;
        limited = true;
    }
    return k;
}

double LagTimeInput(LagTimeState& s, const LagDay& d)
{
    if (d.firstDay) {
        s.r2 = d.input;
        s.r3 = d.input;
    }
    s.r1 = s.r2;
    s.r2 = s.r3;
    s.r3 = d.input;

    double f = d.lag * (0.25 / 6) + 0.25;  // L / 24 + 1/4
    if (d.lag > 18) {
        // Long lag: a share of the input of two days before and the rest of the day before's.
        f = f - 1;
        double a = f * d.storedBefore;
        if (a > s.r1)
            a = s.r1;
        else if (std::fabs(a - s.r1) > 0.01 && !d.firstDay)
            a = s.r1;
        s.r1 = 0;
        double b = (1 - f) * d.stored;
        if (b > s.r2) {
            b = s.r2;
            s.r2 = 0;
        } else {
            s.r2 = s.r2 - b;
        }
        return a + b;
    }
    // Short lag: a share of the day before's input and the rest of the day's own.
    double p1 = f * d.stored;
    if (p1 >= s.r2) {
        p1 = s.r2;
        s.r2 = 0;
    } else if (d.nextLag && *d.nextLag > 18) {
        s.r2 = s.r2 - p1;  // the next day, with its long lag, releases the rest
    } else {
        if (!d.firstDay)
            p1 = s.r2;
        s.r2 = 0;
    }
    const double p2 = (1 - f) * d.input;
    s.r3 = s.r3 - p2;
    double p0 = 0;
    if (std::fabs(s.r1) > 0.001 && !d.firstDay)
        p0 = s.r1;
    return p1 + p2 + p0;
}

double LagDistributionInput(std::vector<double>& memory, const std::vector<double>& w,
                            double input)
{
    const size_t n = memory.size();
    if (n == 0)
        return 0;
    memory[n - 1] = input;
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += w[n - 1 - i] * memory[i];  // w(N - i) * L(i)
    for (size_t i = 0; i + 1 < n; ++i)
        memory[i] = memory[i + 1];
    return sum;
}

namespace {

struct Row {
    Date date;
    std::optional<int> zone;
    NDouble qactual, x, y;
    NSingle dd, precip, tcrit, ddf, cr, cs, rca, lag, cdc, cpr, m1s;
    // Results, written back when set.
    NSingle zonalMelt;
    bool meltSet = false;
    float totalMelt = 0;
    bool totalSet = false;
    double qcalc = 0;
    bool qSet = false;
};

struct DaySpan {
    size_t first = 0, end = 0;  // rows [first, end) share one date; first is the lowest zone
};

// What both versions share: the set-up, the rows of the period, the input of a zone, the
// rain event, the recession coefficient and the runoff of the day.
class Frame {
public:
    Frame(const RunInputs& in, RunOutputs& out, bool lagTime);

    // Opens the database, reads the rows and the threshold. False (after the message) when
    // the pass cannot run.
    bool Open();
    bool Close();  // writes the results and closes the database; false when not stored

    // Input of the day's zones, T(d); also writes ZonalMelt and the winter totals.
    double DayInput(const DaySpan& day);
    // Rain event over the day's rows when the gate is open.
    void RainEvent(const DaySpan& day);
    // The day's recession coefficient; false when the user cancelled at the warning.
    bool Recession(const DaySpan& day, double& k);
    // The day's runoff on its first row, and the previous runoff for the next day.
    double Runoff(const DaySpan& day, double input, double k);
    void End(double lastQ);
    void CountDay() { ++dayCounter_; }

    std::vector<Row> rows;
    std::vector<DaySpan> days;
    float threshold = 0;

private:
    const RunInputs& in_;
    RunOutputs& out_;
    const engine::StepColumns& step_;
    bool lagTime_;
    std::vector<float> areas_;
    double basinArea_ = 0;
    UnitFactors factors_;
    double prevQ_ = 0;
    int rainDays_ = 0;
    bool warned_ = false;
    int dayCounter_ = 0;
    int nextUpdate_ = 0;
    double x_ = 0, y_ = 0, k_ = 0;
    std::optional<engine::PassRows> table_;
};

Frame::Frame(const RunInputs& in, RunOutputs& out, bool lagTime)
    : in_(in), out_(out), step_(engine::ColumnsOf(in.run.climateStep)), lagTime_(lagTime)
{
    // Errors here reach the caller: the basin area must be a number.
    areas_ = in.basin.areas;
    basinArea_ = in.basin.area.get();
    prevQ_ = in.run.initialRunoff;
    factors_ = Factors(in.sim.englishByText);
    // The winter totals of the climate-change run add to what the earlier steps left.
    if (step_.winterInputSlot > 0) {
        out.winter.input = in.winter.input;
        out.winterInputAdded = true;
    }
}

bool Frame::Open()
{
    using engine::PassRows;
    auto field = [this](const char* base) { return engine::RunTable::Field(step_.input(base)); };
    table_.emplace(true, in_.run.stepStart, in_.run.stepEnd);
    rainDays_ = 0;
    dayCounter_ = 0;
    nextUpdate_ = in_.run.forecastInterval;

    // The precipitation threshold, cm or in; a blank one takes the default of the units, which
    // the simulation then keeps.
    if (in_.sim.thresholdBlank)
        out_.thresholdFilled = in_.sim.thresholdText;
    const QString& thresholdText = in_.sim.thresholdText;
    try {
        threshold = in_.sim.threshold.get();
    } catch (const VbError&) {
        table_.reset();
        MsgBox(QStringLiteral("The precipitation threshold of this simulation, '") + thresholdText +
                   QStringLiteral("', is not a number.  Enter the threshold in cm (metric units) "
                                  "or in inches (English units) in the simulation's definition "
                                  "and run the simulation again."),
               mb::Critical, QStringLiteral("Invalid precipitation threshold"));
        return false;
    }

    const int cQa = PassRows::col(step_.measuredQ), cDD = field("ZoneDD"), cP = field("Precip"),
              cTcrit = field("Tcrit"), cDdf = field("AN"), cCr = field("CR"), cCs = field("CS"),
              cRca = field("RCA"), cX = field("Xcoeff"), cY = field("YCoeff"), cLag = field("LagTime"),
              cCdc = PassRows::col(step_.snowCover), cCpr = PassRows::col("CPr"),
              cM1s = PassRows::col("M1S");
    const PassRows& t = *table_;
    rows.reserve(t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        Row r;
        r.date = t.DateOf(i);
        r.zone = t.ZoneOf(i);
        r.qactual = t.Double(i, cQa);
        r.dd = t.Single(i, cDD);
        r.precip = t.Single(i, cP);
        r.tcrit = t.Single(i, cTcrit);
        r.ddf = t.Single(i, cDdf);
        r.cr = t.Single(i, cCr);
        r.cs = t.Single(i, cCs);
        r.rca = t.Single(i, cRca);
        r.x = t.Double(i, cX);
        r.y = t.Double(i, cY);
        if (lagTime_)
            r.lag = t.Single(i, cLag);
        r.cdc = t.Single(i, cCdc);
        r.cpr = t.Single(i, cCpr);
        r.m1s = t.Single(i, cM1s);
        // A new date begins a new day.
        if (rows.empty() || !(r.date == rows.back().date))
            days.push_back({rows.size(), rows.size()});
        rows.push_back(r);
        days.back().end = rows.size();
    }
    return true;
}

bool Frame::Close()
{
    if (!table_)
        return true;
    using engine::PassRows;
    const int cMelt = PassRows::col("ZonalMelt"), cTotal = PassRows::col("TotalMelt"),
              cQ = PassRows::col(step_.computedQ);
    for (size_t i = 0; i < rows.size() && i < table_->size(); ++i) {
        const Row& r = rows[i];
        // A value that cannot be stored is passed over, as every failing step of this pass.
        try {
            if (r.meltSet)
                table_->Set(i, cMelt, engine::ToVariant(r.zonalMelt));
            if (r.totalSet)
                table_->Set(i, cTotal, Variant(r.totalMelt));
            if (r.qSet)
                table_->Set(i, cQ, Variant(r.qcalc));
        } catch (const VbError&) {
        }
    }
    const bool stored = table_->Store();
    table_.reset();
    return stored;
}

double Frame::DayInput(const DaySpan& day)
{
    const size_t slot = size_t(step_.winterInputSlot);
    double t = 0;
    for (size_t i = day.first; i < day.end; ++i) {
        Row& r = rows[i];
        r.zonalMelt = ZonalMelt(r.ddf, r.dd, r.cdc);
        r.meltSet = true;
        const int z = r.zone.value_or(0);
        // The winter totals of the climate-change run, for every zone of the basin.
        if (slot > 0 && z >= 1 && z < int(out_.winter.input.size())) {
            auto& w = out_.winter.input[size_t(z)][slot];
            if (const NSingle all = engine::Add(engine::Add(r.zonalMelt, r.m1s), r.cpr))
                w[1] += *all;
            if (r.zonalMelt)
                w[2] += *r.zonalMelt;
            if (r.cpr)
                w[3] += *r.cpr;
            if (r.m1s)
                w[4] += *r.m1s;
        }
        if (z >= 1 && z <= static_cast<int>(areas_.size())) {
            if (const NDouble in = ZoneInput(r.cs, r.zonalMelt, r.cr, r.cpr, r.m1s, areas_[z - 1], factors_))
                t += *in;
        }
    }
    return t;
}

void Frame::RainEvent(const DaySpan& day)
{
    std::vector<RainZone> zones;
    zones.reserve(day.end - day.first);
    for (size_t i = day.first; i < day.end; ++i) {
        const Row& r = rows[i];
        const int z = r.zone.value_or(0);
        if (z < 1 || z > static_cast<int>(areas_.size()))
            continue;
        zones.push_back({r.dd, r.tcrit, r.precip, r.rca, r.cdc, areas_[z - 1]});
    }
    const double depth = RainDepth(zones, basinArea_);
    if (static_cast<float>(depth) >= threshold)
        rainDays_ = 5;
}

bool Frame::Recession(const DaySpan& day, double& k)
{
    const Row& first = rows[day.first];
    if (first.x)
        x_ = *first.x;
    if (first.y)
        y_ = *first.y;
    bool limited = false;
    const double kNew = RecessionK(x_, y_, prevQ_, rainDays_, limited);
    if (!std::isnan(kNew))
        k_ = kNew;  // a coefficient that cannot be formed keeps the day before's
    k = k_;
    if (limited && !warned_) {
        warned_ = true;
        const int answer = MsgBox(
            QStringLiteral(" Present x, y recession coefficient values result in k => 1 "
                           "which was replaced by the limit k = 0.99 in order to "
                           "avoid impossible results.  The user is advised to select "
                           "new x and y values to keep k < 1. "),
            mb::OKCancel, QString());
        if (answer == mb::Cancel)
            return false;
    }
    return true;
}

double Frame::Runoff(const DaySpan& day, double input, double k)
{
    Row& first = rows[day.first];
    const double q = DayRunoff(input, k, prevQ_);
    first.qcalc = q;
    first.qSet = true;
    // Forecast updating: after every ForecastInterval days the next day starts from the
    // measured runoff.
    if (dayCounter_ == nextUpdate_) {
        if (first.qactual)
            prevQ_ = *first.qactual;
        nextUpdate_ += in_.run.forecastInterval;
    } else {
        prevQ_ = q;
    }
    return q;
}

void Frame::End(double lastQ)
{
    out_.endRunoff = static_cast<float>(lastQ);
}

// The lag time of the days must lie where the shares of a day's input stay between 0 and 1:
// -6 to 18 hours for a short lag, above 18 to 42 hours for a long one.
bool LagTimesUsable(const Frame& frame)
{
    for (const DaySpan& day : frame.days) {
        const Row& r = frame.rows[day.first];
        if (!r.lag || (*r.lag >= -6 && *r.lag <= 42))
            continue;
        MsgBox(QStringLiteral("The time lag of ") + Variant(*r.lag).toString() +
                   QStringLiteral(" hours in Zone ") +
                   (r.zone ? QString::number(*r.zone) : QString()) + QStringLiteral(" on ") +
                   ShortDate(r.date) +
                   QStringLiteral(" lies outside the range the model can use (-6 to 42 "
                                  "hours).  Correct the simulation's time lag for that day and "
                                  "run the simulation again."),
               mb::Critical, QStringLiteral("Time lag out of range"));
        return false;
    }
    return true;
}

}  // namespace

}  // namespace runoff

namespace {
// The pass's module variables, set on every way out of it.
struct PassPublisher {
    const RunInputs& in;
    const RunOutputs& out;
    ~PassPublisher() { engine::PublishRunoffPass(in, out); }
};

// Stores the pass's rows on every way out of it. Storing them cannot throw out of here: a
// failure is reported and ends the run.
struct FrameCloser {
    runoff::Frame& f;
    bool& status;
    ~FrameCloser()
    {
        try {
            if (!f.Close())
                status = false;  // the failure has been said
        } catch (const VbError& e) {
            status = false;
            MsgBox(QStringLiteral("The computed runoff could not be stored: ") + e.description(),
                   mb::Critical, QStringLiteral("Runoff pass"));
        }
    }
};
}  // namespace

void Compute_Runoff_Lag_Distribution(const RunInputs& in, RunOutputs& out, bool& status)
{
    using namespace runoff;
    PassPublisher publish{in, out};
    // The fractions of the custom distribution, for the day itself and up to five days
    // before, rounded to five decimals and used as they are.
    const std::array<float, 8>& dist = in.sim.timeLagDist;
    const int n = CInt(Variant(dist[0]));
    if (n >= static_cast<int>(dist.size()))
        throw VbError(err::SubscriptRange);
    std::vector<double> w;
    for (int j = 1; j <= n; ++j)
        w.push_back(Round(dist[j], 5));

    Frame frame(in, out, false);
    if (!frame.Open()) {
        status = false;
        return;
    }
    FrameCloser closer{frame, status};

    std::vector<double> input(frame.days.size());
    for (size_t d = 0; d < frame.days.size(); ++d)
        input[d] = frame.DayInput(frame.days[d]);

    // Days before the pass's first day count as having the first day's input.
    std::vector<double> memory(w.size(), input.empty() ? 0.0 : input[0]);
    double q = 0;
    for (size_t d = 0; d < frame.days.size(); ++d) {
        const DaySpan& day = frame.days[d];
        Row& first = frame.rows[day.first];
        frame.CountDay();
        // The distribution version looks at the lowest zone's precipitation only.
        if (first.precip && *first.precip >= frame.threshold)
            frame.RainEvent(day);
        double k = 0;
        if (!frame.Recession(day, k)) {
            status = false;
            return;
        }
        const double delayed = LagDistributionInput(memory, w, input[d]);
        q = frame.Runoff(day, delayed, k);
        first.totalMelt = static_cast<float>(input[d]);
        first.totalSet = true;
    }
    if (!frame.days.empty())
        frame.End(q);
    status = true;
}

void Compute_Runoff_Lag_Time(const RunInputs& in, RunOutputs& out, bool& status)
{
    using namespace runoff;
    PassPublisher publish{in, out};
    Frame frame(in, out, true);
    if (!frame.Open()) {
        status = false;
        return;
    }
    FrameCloser closer{frame, status};
    if (!LagTimesUsable(frame)) {
        status = false;
        return;
    }

    LagTimeState lag;
    double hours = 0;                 // the lag in use; a blank lag keeps the day before's
    std::optional<double> nextLag;    // the next day's lag, looked up ahead
    double q = 0;
    const size_t dayCount = frame.days.size();
    for (size_t d = 0; d < dayCount; ++d) {
        const DaySpan& day = frame.days[d];
        Row& first = frame.rows[day.first];
        const bool firstDay = d == 0;  // the first date of the pass

        const double t = frame.DayInput(day);
        frame.CountDay();
        bool rain = false;
        for (size_t i = day.first; i < day.end; ++i) {
            const NSingle& p = frame.rows[i].precip;
            if (p && *p >= frame.threshold)
                rain = true;
        }
        if (firstDay) {
            first.totalMelt = static_cast<float>(t);
            first.totalSet = true;
        }
        if (rain)
            frame.RainEvent(day);
        double k = 0;
        if (!frame.Recession(day, k)) {
            status = false;
            return;
        }

        if (first.lag)
            hours = *first.lag;
        LagDay ld;
        ld.input = t;
        ld.stored = first.totalMelt;
        ld.storedBefore = firstDay ? first.totalMelt : frame.rows[frame.days[d - 1].first].totalMelt;
        ld.lag = hours;
        ld.nextLag = nextLag;
        ld.firstDay = firstDay;
        const double delayed = LagTimeInput(lag, ld);
        q = frame.Runoff(day, delayed, k);

        // The day's input waits on the next day's first row; the last day's is not kept.
        if (d + 1 < dayCount) {
            Row& next = frame.rows[frame.days[d + 1].first];
            next.totalMelt = static_cast<float>(t);
            next.totalSet = true;
        }
        // Look ahead: the lag of the day after next, when it is above 0.
        if (d + 2 < dayCount) {
            const NSingle& ahead = frame.rows[frame.days[d + 2].first].lag;
            if (ahead && *ahead > 0)
                nextLag = *ahead;
        }
    }
    if (dayCount > 0)
        frame.End(q);
    status = true;
}

}  // namespace dv
