// File > Import: a legacy DOS data file becomes the basin's description, its zones, its daily
// data and one simulation with its parameters.
//
// The whole file is read and checked before anything changes, so that a file that cannot be
// read, or does not fit the basin, leaves the basin as it was. After that the import runs to
// its end; a step that fails (a value that does not fit its field) is skipped without a
// message, and only the user's answers end it early.
//
// Its writes go into the working copy whole or not at all: they are made in one transaction,
// and a failure of the disk beneath the working copy (full, a file size limit, a write error)
// ends the import, undoes that transaction and puts back what the main window showed, and the
// user is told with the working copy and the system's words.
#include "db/BasinDb.h"
#include "db/Step.h"

#include "common/Globals.h"
#include "db/LegacyFile.h"
#include "db/Schema.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/FileError.h"
#include "platform/basic/Text.h"
#include "platform/system/FileKind.h"
#include "platform/ui/Ui.h"

#include <QDir>
#include <QFile>
#include <array>
#include <cmath>
#include <exception>
#include <memory>

#include <optional>

namespace dv {

namespace {

const QString ImportTitle = QStringLiteral("Importing a .NVK file");

// The steps of the import once it writes. A step that fails is skipped, except for a failure
// of the disk beneath the working copy: the first one is kept, and every later step is then
// skipped too, for the import is to be undone.
class Steps {
public:
    template <class F>
    bool operator()(F&& f)
    {
        if (failure_)
            return false;
        try {
            f();
            return true;
        } catch (const VbError& e) {
            take(e);
            return false;
        } catch (const std::exception&) {
            return false;
        }
    }
    // A failure met elsewhere: kept where it is the disk's beneath the working copy (true).
    bool take(const VbError& e)
    {
        if (!failure_)
            failure_ = db::DiskFailure(e, g::WorkDB);
        return failure_.has_value();
    }
    bool failed() const { return failure_.has_value(); }
    QString failure() const { return failure_ ? failure_->description() : QString(); }

private:
    std::optional<FileError> failure_;
};

// What the import changes outside the working copy, put back when it is undone.
struct Before {
    MainState main;
    int16_t unitSystem, numZones, workYear;
    int workMonth, workDay, workEndMonth, workEndDay;
    Date workDate, workEndDate;
    float lapseElevUnit;
    std::array<QString, 81> importFields;
    std::array<QString, 11> initialParamValues;
    QString dataSql;
    bool changedSinceRun;

    explicit Before(const MainState& m)
        : main(m), unitSystem(g::UnitSystem), numZones(g::NumZones), workYear(g::WorkYear), workMonth(g::WorkMonth),
          workDay(g::WorkDay), workEndMonth(g::WorkEndMonth), workEndDay(g::WorkEndDay), workDate(g::WorkDate),
          workEndDate(g::WorkEndDate), lapseElevUnit(g::LapseElevUnit), importFields(g::ImportFields),
          initialParamValues(g::InitialParamValues), dataSql(g::DataSql), changedSinceRun(g::ChangedSinceRun)
    {
    }
    void restore(MainState& m) const
    {
        m = main;
        g::UnitSystem = unitSystem;
        g::NumZones = numZones;
        g::WorkYear = workYear;
        g::WorkMonth = workMonth;
        g::WorkDay = workDay;
        g::WorkEndMonth = workEndMonth;
        g::WorkEndDay = workEndDay;
        g::WorkDate = workDate;
        g::WorkEndDate = workEndDate;
        g::LapseElevUnit = lapseElevUnit;
        g::ImportFields = importFields;
        g::InitialParamValues = initialParamValues;
        g::DataSql = dataSql;
        g::ChangedSinceRun = changedSinceRun;
    }
};

// The import whose writes the working copy could not take: nothing of it is kept. The
// transaction is undone where it is still open, the main window shows the basin as before, and
// the user is told why. Always false: the basin has not changed.
bool notImported(const QString& file, const QString& failure, bool transactionOpen, const Before& before,
                 MainState& main)
{
    if (transactionOpen)
        step([] { db::Rollback(); });
    before.restore(main);
    MsgBox(file +
               QStringLiteral(" could not be imported: its data could not be written into the program's working copy "
                              "of the basin:\r\n") +
               failure +
               QStringLiteral("\r\n\r\nNothing of the file was imported; the basin is as it was before.  Make sure "
                              "that the program's folder can be written (not read-only, not full) and that no file "
                              "size limit keeps the working copy from growing, then import the file again."),
           mb::OKOnly + mb::Critical, QStringLiteral("Import failed.  The working copy could not be written."));
    return false;
}

// Ends the import's transaction, keeping its writes. A commit the working copy cannot take
// undoes them all (SQLite or the engine has ended the transaction): empty on success, else the
// failure in the system's words where it has them.
QString commit()
{
    try {
        db::CommitTrans();
        return QString();
    } catch (const VbError& e) {
        const std::optional<FileError> disk = db::DiskFailure(e, g::WorkDB);
        return disk ? disk->description() : e.description();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    }
}

// A number of the header as the tables store it: the leading number of the text, or Null when
// it does not fit a Double.
Variant headerNumber(const QString& text)
{
    double v = 0;
    if (!step([&] { v = Val(text); }) || !std::isfinite(v))
        return Variant::Null();
    return Variant(v);
}

// A box's text written into a numeric field: its number, Null when empty; a text that is no
// number is not written (the field keeps its value).
bool boxNumber(const QString& text, Variant& out)
{
    if (Trim(text).isEmpty()) {
        out = Variant::Null();
        return true;
    }
    double v = 0;
    try {
        if (!ParseNumber(text, v))
            return false;
    } catch (const VbError&) {
        return false;  // beyond the range of a number: not a number here
    }
    out = Variant(v);
    return true;
}

void refuse(const QString& text, const QString& reason)
{
    MsgBox(text, mb::OKOnly + mb::Critical, QStringLiteral("Import failed.  ") + reason);
}

// The checks made before anything changes. Returns false after telling the user why the file
// is refused.
bool acceptable(const QString& name, const legacy::File& file, const legacy::ReadResult& read, int& zones,
                legacy::Period& period, const MainState& main)
{
    if (!read.ok) {
        refuse(name + (read.line > 0 ? QStringLiteral(", line %1: ").arg(read.line) : QStringLiteral(": ")) +
                   read.message,
               QStringLiteral("The file could not be read."));
        return false;
    }
    const auto& f = file.header.fields;

    // The header values drive the loops over zones and days and go into the basin: they must
    // make sense before they are used.
    if (f[3] != QLatin1String("0") && f[3] != QLatin1String("1")) {
        refuse(QStringLiteral("The unit system in the import file must be 0 (metric) or 1 (English); the file "
                              "gives '%1'.")
                   .arg(f[3]),
               QStringLiteral("Simulation units invalid."));
        return false;
    }
    double z = 0;
    bool number = false;
    try {
        number = ParseNumber(f[18], z);
    } catch (const VbError&) {
        number = false;  // beyond the range of a number
    }
    if (!number || z != std::floor(z) || z < 1 || z > legacy::MaxZones) {
        refuse(QStringLiteral("The import file must describe 1 to %1 zones; it gives '%2'.")
                   .arg(legacy::MaxZones)
                   .arg(f[18]),
               QStringLiteral("Number of zones invalid."));
        return false;
    }
    zones = static_cast<int>(z);

    QString why;
    if (!legacy::ComputePeriod(file.header, period, why)) {
        refuse(why, QStringLiteral("Simulation period invalid."));
        return false;
    }

    for (int b = 1; b <= legacy::BlockCount; ++b) {
        const int expected = b == legacy::Runoff ? legacy::Slots : legacy::Slots * zones;
        if (file.blocks.count(b) != expected) {
            refuse(QStringLiteral("Block %1 (%2), from line %3, holds %4 values; %5 were expected (%6).")
                       .arg(b)
                       .arg(legacy::BlockName(b))
                       .arg(file.blocks.firstLine(b))
                       .arg(file.blocks.count(b))
                       .arg(expected)
                       .arg(b == legacy::Runoff ? QStringLiteral("one for each day of the calendar")
                                                : QStringLiteral("one for each day of the calendar in each of the "
                                                                 "%1 zones")
                                                      .arg(zones)),
                   QStringLiteral("Data blocks do not match the zones."));
            return false;
        }
    }

    // The file against the basin.
    if (g::UnitSystem != -1 && ToInteger(Val(f[3])) != g::UnitSystem) {
        MsgBox(QStringLiteral("You cannot mix English & Metric units in the same basin database.  Please create "
                              "a new database"),
               mb::OKOnly, QStringLiteral("Import failed.  Simulation units inconsistent with basin."));
        return false;
    }
    if (main.lblZonesEnabled && main.lblZones != f[18]) {
        MsgBox(QStringLiteral("Zones in import file don't match basin"), mb::OKOnly + mb::Critical, DefaultTitle);
        return false;
    }
    return true;
}

// The basin row: the first row of BasinDescription. Each field is a step of its own.
void editBasinRow(Steps& steps, db::Database& d, const std::vector<std::pair<QString, Variant>>& values)
{
    steps([&] {
        db::Recordset rs = d.OpenRecordset(schema::BasinDescription, db::RecordsetType::Table);
        if (rs.Eof())
            rs.AddNew();
        else
            rs.Edit();
        for (const auto& [field, value] : values)
            step([&] { rs(field) = value; });
        rs.Update();
        rs.Close();
    });
}

// Step 8: the zone grid takes the file's areas and elevations, aspects 0, and the zone table
// is written from the grid (rows 1 to NumZones, as saving the basin writes them).
void fillZones(Steps& steps, db::Database& d, MainState& main, const legacy::Header& h)
{
    GridModel& grid = main.ZoneGrid;
    double total = 0;
    for (int z = 1; z <= g::NumZones; ++z) {
        grid.setText(z, 1, CStr(int32_t(z)));
        grid.setText(z, 2, h.fields[26 + 2 * z]);
        grid.setText(z, 3, h.fields[27 + 2 * z]);
        for (int c = 4; c <= 11; ++c)
            grid.setText(z, c, QStringLiteral("0"));
        grid.setRowHidden(z, false);
        step([&] { total += Val(h.fields[26 + 2 * z]); });
    }
    if (grid.MaxRows < g::NumZones)
        grid.MaxRows = g::NumZones;
    // Areas whose sum is beyond any number leave the total empty.
    step([&] { grid.setText(MainState::TotalAreaRow, 2, CStr(total)); });
    main.lblBasinArea = grid.text(MainState::TotalAreaRow, 2);

    steps([&] {
        db::Batch batch(d);
        d.Execute(QStringLiteral("DELETE FROM ZoneDescription"));
        const schema::Fields& layout = schema::ZoneDescriptionFields();
        QString sql = QStringLiteral("INSERT INTO ZoneDescription (");
        QString marks;
        for (size_t i = 0; i < layout.size(); ++i) {
            sql += (i ? QStringLiteral(", ") : QString()) + layout[i].name;
            marks += i ? QStringLiteral(", ?") : QStringLiteral("?");
        }
        sql += QStringLiteral(") VALUES (") + marks + QStringLiteral(")");
        for (int z = 1; z <= g::NumZones; ++z) {
            db::Params row;
            row.emplace_back(grid.text(z, 1));
            for (int c = 2; c <= 11; ++c)
                row.push_back(headerNumber(grid.text(z, c)));
            steps([&] { d.Execute(sql, row); });
        }
        batch.Commit();
    });
}

// An Integer field's value from a block value: rounded half to even; Null (the field left
// empty) when it does not fit.
Variant integerValue(float v)
{
    const double r = RoundHalfEven(v);
    if (r < -32768.0 || r > 32767.0)
        return Variant::Null();
    return Variant(int16_t(r));
}

// Steps 11 to 13: the daily rows and the parameter rows of the period.
void writeRows(Steps& steps, db::Database& d, const QString& table, const legacy::File& file,
               const legacy::Period& period)
{
    const auto& h = file.header;
    const legacy::Blocks& b = file.blocks;

    // Daily data already present in the period.
    const Variant first(period.first), last(period.last), zones(int16_t(g::NumZones));
    const QString where = QStringLiteral(" FROM PhysicalData WHERE (Date >= ? AND Date <= ?) AND Zone <= ?");
    g::DataSql = QStringLiteral("SELECT Zone, Date, Runoff, Tmax, Tmin, Tavg, SCA,  Precip, NetRadiation FROM "
                                "PhysicalData WHERE (Date >= %1 AND Date <= %2) AND Zone <= %3;")
                     .arg(period.first.serial)
                     .arg(period.last.serial)
                     .arg(g::NumZones);
    int present = 0;
    steps([&] {
        db::Recordset rs = d.OpenRecordset(QStringLiteral("SELECT count(*) AS n") + where,
                                           db::RecordsetType::Snapshot, {first, last, zones});
        present = rs.Value(0).toLong();
        rs.Close();
    });
    bool writeDaily = true;
    if (present > 0) {
        const int answer = MsgBox(QStringLiteral("Physical variable data for simulation time period are present in "
                                                 "the database.  Overwrite?"),
                                  mb::YesNoCancel + mb::DefaultButton1,
                                  QStringLiteral("Import file contains days already present in the database!"));
        writeDaily = answer == mb::Yes;
        if (writeDaily)
            steps([&] { d.Execute(QStringLiteral("DELETE") + where, {first, last, zones}); });
    }

    // The recession coefficients: positions 21 and 23 before the change date, 22 and 24 from it.
    const Variant x1 = headerNumber(h.fields[21]), x2 = headerNumber(h.fields[22]);
    const Variant y1 = headerNumber(h.fields[23]), y2 = headerNumber(h.fields[24]);
    const legacy::ChangeDate change = legacy::ComputeChangeDate(h, period);

    const std::vector<Date> days = legacy::ImportDays(period);
    const QString daily = QStringLiteral(
        "INSERT INTO PhysicalData (Date, Zone, Runoff, Tmax, Tmin, Tavg, Precip, SCA, NetRadiation) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QString params = QStringLiteral("INSERT INTO ") + db::QuoteName(table) +
                           QStringLiteral(" (Date, Zone, Tcrit, LagTime, LapseRate, An, Cs, Cr, RCA, Xcoeff, Ycoeff) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    std::optional<db::Batch> batch;
    steps([&] { batch.emplace(d); });
    for (int z = 1; z <= g::NumZones && !steps.failed(); ++z) {
        const Variant zone{int16_t(z)};
        for (Date day : days) {
            const int s = legacy::CalendarSlot(day);
            auto at = [&](int block) { return b.value(block, z, s); };
            if (writeDaily)
                steps([&] {
                    d.Execute(daily, {Variant(day), zone, Variant(at(legacy::Runoff)), Variant(at(legacy::Tmax)),
                                      Variant(at(legacy::Tmin)), Variant(at(legacy::Tavg)),
                                      Variant(at(legacy::Precip)), Variant(at(legacy::Sca)), Variant(0.0f)});
                });
            const bool second = change.kind == legacy::ChangeDate::Invalid ||
                                (change.kind == legacy::ChangeDate::Valid && day >= change.date);
            steps([&] {
                d.Execute(params, {Variant(day), zone, Variant(at(legacy::Tcrit)), Variant(at(legacy::LagTime)),
                                   Variant(at(legacy::LapseRate)), Variant(at(legacy::An)), Variant(at(legacy::Cs)),
                                   Variant(at(legacy::Cr)), integerValue(at(legacy::Rca)), second ? x2 : x1,
                                   second ? y2 : y1});
            });
            // The simulation window offers zone 1's values of the first day.
            if (z == 1 && day == period.first) {
                g::InitialParamValues[0] = CStr(at(legacy::An));
                g::InitialParamValues[1] = CStr(at(legacy::Tcrit));
                g::InitialParamValues[2] = CStr(at(legacy::LapseRate));
                g::InitialParamValues[3] = CStr(at(legacy::LagTime));
                g::InitialParamValues[4] = CStr(at(legacy::Cs));
                g::InitialParamValues[5] = CStr(at(legacy::Cr));
                g::InitialParamValues[6] = CStr(at(legacy::Rca));
                g::InitialParamValues[7] = x1.isNull() ? QString() : CStr(x1.toDouble());
                g::InitialParamValues[8] = y1.isNull() ? QString() : CStr(y1.toDouble());
            }
        }
    }
    // The rows' batch ends here, also after a failure (the import then undoes it with the rest).
    const auto end = [&] {
        if (batch)
            batch->Commit();
    };
    if (!steps(end))
        step(end);
}

}  // namespace

void Create_Basin_From_Import()
{
    const auto& f = g::ImportFields;
    step([] { db::CopyDatabaseFile(QDir(g::AppPath).filePath(QStringLiteral("null.mdb")), g::WorkDB); });
    db::Database d;
    if (!step([&] { d = db::Database::Open(g::WorkDB); }))
        return;
    Variant zones = Variant::Null();
    step([&] { zones = Variant(ToInteger(Val(f[18]))); });
    Steps steps;
    editBasinRow(steps, d, {{QStringLiteral("BasinName"), Variant(f[17])},
                            {QStringLiteral("RefElev"), headerNumber(f[26])},
                            {QStringLiteral("Zones"), zones},
                            {QStringLiteral("Units"), Variant(g::UnitSystem)}});
    int n = 0;
    step([&] { n = ToInteger(Val(f[18])); });
    for (int z = 1; z <= n && z <= legacy::MaxZones; ++z)
        step([&] {
            d.Execute(QStringLiteral("INSERT INTO ZoneDescription (ZoneId, ZoneArea, HypsometricElevation, "
                                     "AspectNEPercent, AspectNEElevation, AspectSEPercent, AspectSEElevation, "
                                     "AspectNWPercent, AspectNWElevation, AspectSWPercent, AspectSWElevation) "
                                     "VALUES (?, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0)"),
                      {Variant(QString(QChar(64 + z))), headerNumber(f[26 + 2 * z]), headerNumber(f[27 + 2 * z])});
        });
    step([&] { d.Close(); });
}

bool Import_DOS_File(QString& name, MainState& main, const QString& folder)
{
    // 1. The whole file, read and checked before anything changes.
    const QString path = folder.isEmpty() ? name : QDir(folder).filePath(name);
    auto file = std::make_unique<legacy::File>();
    legacy::ReadResult read;
    {
        if (const QString what = sys::NotARegularFile(path); !what.isEmpty()) {
            refuse(name + QStringLiteral(": ") + what + '.', QStringLiteral("The file could not be read."));
            return false;
        }
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) {
            refuse(name + QStringLiteral(": the file could not be opened (") + in.errorString() + QStringLiteral(")."),
                   QStringLiteral("The file could not be read."));
            return false;
        }
        read = legacy::Read(in.read(legacy::MaxFileBytes + 1), *file);
    }
    int zones = 0;
    legacy::Period period;
    if (!acceptable(name, *file, read, zones, period, main))
        return false;
    const legacy::Header& h = file->header;

    // What reading the file leaves for the rest of the program.
    const QString fileName = name;
    const Before before(main);
    for (int i = 1; i < legacy::FieldCount; ++i)
        g::ImportFields[i] = h.fields[i];
    g::WorkMonth = period.month;
    g::WorkDay = period.day;
    g::WorkEndMonth = period.endMonth;
    g::WorkEndDay = period.endDay;
    g::WorkYear = int16_t(period.year);
    g::WorkDate = period.first;
    g::WorkEndDate = period.last;
    g::LapseElevUnit = h.fields[3] == QLatin1String("1") ? 1000.0f : 100.0f;  // per 1000 ft or per 100 m
    g::NumZones = int16_t(zones);

    // Every write from here on, the simulation's table included, is kept or undone as one.
    try {
        db::BeginTrans();
    } catch (const VbError& e) {
        const std::optional<FileError> disk = db::DiskFailure(e, g::WorkDB);
        name = fileName;
        return notImported(fileName, disk ? disk->description() : e.description(), false, before, main);
    }
    Steps steps;
    db::Database d;
    // Ends the import early: the writes so far kept (the user's answer ended it), or all undone
    // where the disk failed.
    const auto end = [&](bool keep) {
        step([&] { d.Close(); });
        QString failure = steps.failure();
        if (failure.isEmpty() && keep)
            failure = commit();
        if (failure.isEmpty())
            return true;
        name = fileName;
        return notImported(fileName, failure, !keep || steps.failed(), before, main);
    };

    // 2. Units: a basin without units takes the file's.
    steps([&] { d = db::Database::Open(g::WorkDB); });
    if (g::UnitSystem == -1) {
        g::UnitSystem = int16_t(ToInteger(Val(h.fields[3])));
        main.lblUnits = main.UnitsList.value(g::UnitSystem);
        main.UnitsText = main.lblUnits;
        main.UnitsEnabled = false;
        if (d.isOpen())
            editBasinRow(steps, d, {{QStringLiteral("Units"), Variant(g::UnitSystem)}});
    }

    // 4. The basin panel: name, zone count and reference elevation where the basin has none.
    bool changed = false;
    if (main.Text[0].isEmpty() || main.Text[0] == schema::NoBasinName) {
        main.Text[0] = h.fields[17];
        changed = true;
    }
    if (!main.lblZonesEnabled) {
        main.Text[1] = h.fields[18];
        main.lblZones = h.fields[18];
        main.ZonesBoxEnabled = false;
        changed = true;
    }
    if (main.Text[2].isEmpty()) {
        main.Text[2] = h.fields[26];
        changed = true;
    }
    if (changed && d.isOpen()) {
        std::vector<std::pair<QString, Variant>> values{{QStringLiteral("BasinName"), Variant(main.Text[0])}};
        Variant v;
        if (boxNumber(main.Text[1], v))
            values.emplace_back(QStringLiteral("Zones"), v);
        if (boxNumber(main.Text[2], v))
            values.emplace_back(QStringLiteral("RefElev"), v);
        editBasinRow(steps, d, values);
    }
    if (steps.failed())
        return end(false);

    // 5. A missing working database is made from the template and the header.
    if (!QFile::exists(g::WorkDB)) {
        step([&] { d.Close(); });
        Create_Basin_From_Import();
    }
    if (!d.isOpen() || !QFile::exists(g::WorkDB))
        steps([&] { d = db::Database::Open(g::WorkDB); });

    // 7. The zones: asked when the basin has a zone table already.
    int zoneRows = 0;
    steps([&] {
        db::Recordset rs =
            d.OpenRecordset(QStringLiteral("SELECT count(*) AS n FROM ZoneDescription"), db::RecordsetType::Snapshot);
        zoneRows = rs.Value(0).toLong();
        rs.Close();
    });
    if (steps.failed())
        return end(false);
    int answer = mb::Yes;
    if (zoneRows > 0) {
        answer = MsgBox(QStringLiteral("A definition of the zones in this basin already exists.  Overwrite?"),
                        mb::YesNoCancel + mb::DefaultButton1, ImportTitle);
        if (answer == mb::Cancel)
            return end(true);  // the units and the basin panel may have taken the file's

    }
    // 8.
    if (answer == mb::Yes)
        fillZones(steps, d, main, h);
    if (steps.failed())
        return end(false);

    // 9. The simulation, named after the file.
    name = Replace(Replace(name, QStringLiteral(".nvk"), QString()), QStringLiteral(".NVK"), QString());
    step([&] { d.Close(); });
    // A table the working copy could not take ends the import as any failed write does: an
    // overwritten simulation's definition is not lost with it.
    Name_Simulation(name, [&](const VbError& e) { return steps.take(e); });
    if (steps.failed())
        return end(false);
    if (name.isEmpty())
        return end(true);  // no name given: what the import wrote before stays
    steps([&] { d = db::Database::Open(g::WorkDB); });

    // 10-13. Daily data and parameters.
    if (d.isOpen())
        writeRows(steps, d, name, *file, period);
    if (steps.failed())
        return end(false);
    if (!end(true))
        return false;

    // 14. The simulation window opens on the imported values.
    const legacy::ChangeDate change = legacy::ComputeChangeDate(h, period);
    g::ImportFields[0] = name;
    g::ImportFields[2] = ShortDate(period.first);
    g::ImportFields[4] = ShortDate(period.last);
    if (change.kind == legacy::ChangeDate::Valid)
        g::ImportFields[25] = ShortDate(change.date);
    g::SimEditMode = 2;
    Show_Or_Delete_Simulation(0, name, main);
    return true;
}

}  // namespace dv
