#include "main/OpenDb.h"

#include "common/Globals.h"
#include "common/InitGlobals.h"
#include "common/Utilities.h"
#include "db/BasinDb.h"
#include "db/RunResults.h"
#include "db/Schema.h"
#include "main/RunMenu.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/FileError.h"
#include "platform/basic/Format.h"
#include "platform/db/Database.h"
#include "platform/system/Screen.h"
#include "platform/ui/Ui.h"

#include <cmath>

namespace dv {

QString UnrecognizedFormatText(const QString& basinDB)
{
    return QStringLiteral("The file you have selected, ") + basinDB
        + QStringLiteral(", has an unrecognized format");
}

namespace {

const char* const ZoneHeaders[11] = {
    "Zone ID", "Zone Area (Km\u00B2)", "Hypsometric Mean Elevation (m)", "% NE Aspect",
    "Avg Elevation, NE Aspect (m)", "% SE Aspect", "Avg Elevation, SE Aspect (m)",
    "% NW Aspect", "Avg Elevation, NW Aspect (m)", "% SW Aspect",
    "Avg Elevation, SW Aspect (m)"};

// Ends the loading: the file is not a basin database, or the disk failed a read of the working
// copy of a basin that may be sound (readFailure: the working copy and the system's reason).
struct LoadEnded {
    QString readFailure;
};

// Runs one step; a failure is reported and the next step runs, except for a file that is not
// a basin database, or a working copy the disk fails to read, which ends the loading.
template <class F>
void step(F&& f)
{
    // A box comes with the arrow, also where the loading had the hourglass.
    const auto tell = [](const QString& text) {
        Screen::SetMousePointer(mp::Default);
        MsgBox(text, mb::Critical, UnrecognizedFormatTitle);
    };
    try {
        f();
    } catch (const FileError& e) {
        tell(QStringLiteral("The file you have selected, ") + g::BasinDB +
             QStringLiteral(", could not be read from the program's working copy of it:\r\n") + e.description());
        throw LoadEnded{e.description()};
    } catch (const VbError& e) {
        tell(UnrecognizedFormatText(g::BasinDB));
        if (e.number() == err::UnrecognizedFormat)
            throw LoadEnded{};
    } catch (const std::exception&) {
        tell(UnrecognizedFormatText(g::BasinDB));
    }
}

// A stored value as a cell shows it; Null and Empty are empty cells.
QString cellText(const Variant& v)
{
    if (v.isNull() || v.isEmpty())
        return {};
    return CStr(v);
}

// A list cell takes the item its stored index names, a whole number written in any form a
// number is stored in (1, 1.0, " 1", "1e0"). Any other value (1.5, 7, a word) stays in the cell as
// it was stored, no item chosen: the cell shows it, the run refuses it naming it, and a save
// keeps it.
void setChoice(GridModel& sims, int row, int col, const QString& stored)
{
    double number = 0;
    bool isIndex = false;
    try {
        isIndex = ParseNumber(stored, number) && number == std::floor(number) && number >= 0 &&
                  number < sims.listItems(row, col).size();
    } catch (const VbError&) {
        isIndex = false;  // beyond a Double
    }
    if (isIndex)
        sims.setValue(row, col, QString::number(static_cast<int>(number)));
    else
        sims.setText(row, col, stored);
}

QString twoDecimals(const Variant& v)
{
    if (v.isNull() || v.isEmpty())
        return {};
    return Format(v, QStringLiteral("0.00"));
}

}  // namespace

MainState DesignedMainState()
{
    MainState state;
    state.lblSimName = state.lblSimVisible = QStringLiteral("--");
    GridModel& zones = state.ZoneGrid;
    zones.MaxRows = MainState::TotalAreaRow;
    for (int c = 1; c <= 11; ++c)
        zones.setText(0, c, QString::fromUtf8(ZoneHeaders[c - 1]));
    for (int r = 1; r <= MainState::TotalAreaRow; ++r)
        zones.setRowHidden(r, true);  // zone rows appear with the zone count; row 51 never
    GridModel& sims = state.SimGrid;
    sims.MaxRows = 0;
    for (int c = 1; c <= 17; ++c)
        sims.setText(0, c, QString::fromUtf8(SimColumnHeadings[c - 1]));
    for (int c : {simcol::Units, simcol::X, simcol::Y})
        sims.setColHidden(c, true);
    return state;
}

void Apply_Basin_Units(const BasinLoad& load, MainState& main, MainPanel& panel)
{
    if (load.units == 0 || load.units == 1) {
        main.UnitsText = main.lblUnits = main.UnitsList.value(load.units);
        g::UnitSystem = static_cast<int16_t>(load.units);
        panel.Combo1_Click();  // the captions take the basin's units
    }
    main.UnitsEnabled = load.units != 0 && load.units != 1;
}

void Show_Loaded_Basin(MainState& main, MainPanel& panel)
{
    const QString zonesText = main.Text[1];
    const int zones = static_cast<int>(Val(zonesText));
    for (int z = 1; z <= zones && z < MainState::TotalAreaRow; ++z)
        main.ZoneGrid.setRowHidden(z, false);
    const QString area = main.ZoneGrid.text(MainState::TotalAreaRow, 2);
    if (!area.isEmpty())
        main.lblBasinArea = area;
    panel.UpdateRunMenu();
    main.lblZones = zonesText;
    if (!zonesText.isEmpty()) {
        main.ZonesBoxEnabled = false;
        main.lblZonesEnabled = true;
        g::NumZones = static_cast<int16_t>(zones);
    }
    const GridModel& sims = main.SimGrid;
    if (sims.MaxRows >= 1) {
        panel.SetCurrentSimulation(sims.text(1, simcol::Name));
        if (const auto d = ParseDate(sims.text(1, simcol::StartDate)))
            g::SimPeriodStart = *d;
        if (const auto d = ParseDate(sims.text(1, simcol::EndDate)))
            g::SimPeriodEnd = *d;
    }
}

BasinLoad Open_Basin(const QString& path, MainState& main, MainView& view)
{
    // A reload of the window: the shared state reset, the designed model.
    Init_Globals();
    main = DesignedMainState();
    MainPanel panel(main, view);
    const BasinLoad load = Load_Basin(path, main);
    if (load.result != 0)
        return load;
    Apply_Basin_Units(load, main, panel);
    if (load.simulations > 0) {
        g::ChangedSinceRun = false;
        g::SavePending = false;
    }
    g::NewDatabase = false;
    Show_Loaded_Basin(main, panel);
    g::ChangedSinceRun = false;
    LoadLastRun(path);  // the last run as the basin's record has it
    MarkAveragesReplaced(load);
    view.Refresh();
    return load;
}

void MarkAveragesReplaced(const BasinLoad& load)
{
    if (!load.averagesReplaced)
        return;
    MarkDataChanged();
    g::SavePending = true;
}

BasinLoad Load_Basin(const QString& path, MainState& main)
{
    BasinLoad load;
    try {
        load.averagesReplaced = Check_Basin_Averages(main);
    } catch (...) {
        // the averages check reports nothing
    }

    try {
        db::Database d;
        step([&] {
            d = db::Database::Open(path);
            // A database of ours without the basin tables is no basin either.
            for (const QString& t : {schema::BasinDescription, schema::ZoneDescription,
                                     schema::SimulationIndex})
                if (!d.TableExists(t))
                    throw VbError(err::UnrecognizedFormat,
                                  QStringLiteral("Unrecognized database format '") + path + "'.");
        });

        // The simulation grid loses every row's text.
        GridModel& sims = main.SimGrid;
        for (int r = 1; r <= sims.MaxRows; ++r)
            for (int c = 1; c <= sims.MaxCols; ++c)
                sims.setText(r, c, QString());

        step([&] {
            db::Recordset rs = d.OpenRecordset(schema::BasinDescription, db::RecordsetType::Table);
            if (!rs.Eof()) {
                static const char* fields[6] = {"BasinName", "Zones", "RefElev", "Latitude",
                                                "BasinDescription", "Longitude"};
                for (int i = 0; i < 6; ++i)
                    main.Text[i] = cellText(rs.Value(QString::fromLatin1(fields[i])));
                const Variant u = rs.Value(QStringLiteral("Units"));
                load.units = u.isNull() || u.isEmpty() ? -1 : u.toInteger();
            }
            rs.Close();
        });

        step([&] {
            GridModel& zones = main.ZoneGrid;
            db::Recordset rs = d.OpenRecordset(schema::ZoneDescription, db::RecordsetType::Table);
            int z = 0;
            double total = 0;
            for (; !rs.Eof() && z < MainState::TotalAreaRow - 1; rs.MoveNext()) {
                ++z;
                for (int c = 1; c <= 11 && c <= rs.FieldCount(); ++c) {
                    const Variant v = rs.Value(c - 1);
                    zones.setText(z, c, c == 2 || c == 3 ? twoDecimals(v) : cellText(v));
                }
                total += Val(zones.text(z, 2));
            }
            rs.Close();
            // Row 51 holds the basin area, the sum of the zone areas.
            zones.setText(MainState::TotalAreaRow, 2,
                          z > 0 ? Format(Variant(total), QStringLiteral("0.00")) : QString());
        });

        db::Recordset rs;
        step([&] { rs = d.OpenRecordset(schema::SimulationIndex, db::RecordsetType::Table); });
        if (!rs.isOpen() || rs.Eof()) {
            rs.Close();
            d.Close();
            return load;  // a basin without simulations
        }

        for (int z = 1; z <= g::NumZones; ++z)
            main.ZoneGrid.setRowHidden(z, false);

        step([&] {
            Date first, last;
            int16_t maxZone = 0;
            int32_t count = 0;
            Get_Data_Range(first, last, maxZone, count);
        });

        int r = 0;
        for (; !rs.Eof(); rs.MoveNext()) {
            ++r;
            sims.MaxRows = r;
            sims.setRowHidden(r, false);
            for (int c = 1; c <= 17; ++c) {
                step([&] {
                    const Variant v = rs.Value(c - 1);
                    if (c == simcol::StartDate || c == simcol::EndDate)
                        sims.setText(r, c, v.isNull() || v.isEmpty()
                                               ? QString()
                                               : Format(Variant(v.toDate()), QStringLiteral("mm/dd/yyyy")));
                    else if (c >= simcol::Units && c <= simcol::RecessionDist)
                        setChoice(sims, r, c, cellText(v));
                    else
                        sims.setText(r, c, cellText(v));
                });
            }
        }
        rs.Close();
        d.Close();
        sims.Row = 1;
        sims.Col = 1;
        sims.MaxRows = r;
        load.simulations = r;
    } catch (const LoadEnded& end) {
        load.result = -1;
        load.readFailure = end.readFailure;
    }
    return load;
}

}  // namespace dv
