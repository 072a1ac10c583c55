/*
 * Backs the simulation definition window. SimDefinition holds the window's box texts (mtxt), their
 * visibility and the captions. SimDefinition_Load fills the boxes from the simulation grid in mode
 * 1, or from imported fields in other modes. SimDefinition_Accept checks the boxes and makes sure
 * the parameter table exists before it writes the grid row; it then fills the parameter and daily
 * rows in one transaction, restoring the grid and globals when that fails. SimDefinition_Discard
 * drops an empty parameter table left by a new definition. These functions share state through
 * globals such as g::SimEditMode, g::UnitSystem, g::PopulateStart/End and g::DataEntryMode.
 */
#include "setup/SimDefinition.h"

#include "common/Globals.h"
#include "common/Utilities.h"
#include "db/RunResults.h"
#include "db/Schema.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/Text.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"
#include "setup/Populate.h"

#include <exception>

namespace dv {

// One display format per box, indexed like mtxt (0 to 14); box 0 has none, and boxes 2 and 3 are
// dates.
const std::array<QString, 15> SimBoxFormats = {
    QString(),      QStringLiteral("0"),     QStringLiteral("MM/dd/yyyy"), QStringLiteral("MM/dd/yyyy"),
    QStringLiteral("0.00;(0.00)"), QStringLiteral("0.00;(0.00)"), QStringLiteral("0.000"),
    QStringLiteral("0.000"), QStringLiteral("0.000"), QStringLiteral("0;(0)"), QStringLiteral("0.000"),
    QStringLiteral("0.000"), QStringLiteral("0;(0)"), QStringLiteral("0.000"), QStringLiteral("0.000")};

SimDefinition::SimDefinition()
{
    // Box 0 (the name) starts hidden; Label4 0 to 8 are the captions, and 9 to 17 are the value
    // labels, which start as "--".
    mtxtVisible.fill(true);
    mtxtVisible[0] = false;
    const char* captions[9] = {"Degree Day Factor:",         "Critical Temperature:",       "Temperature Lapse Rate:",
                               "Lag Time to Gage (hr):",      "Runoff Coefficients (Snow):", "Runoff Coefficients (Rain):",
                               "Rainfall Contributing Area:", "X recession coefficient: ",   "Y recession coefficient: "};
    for (size_t k = 0; k < 9; ++k) {
        Label4[k] = QString::fromUtf8(captions[k]);
        Label4[9 + k] = QStringLiteral("--");
    }
}

namespace {

// Runs one loading step; a failure is shown as "( n) description" and loading goes on.
template <class F>
bool loadStep(F&& f)
{
    // On failure the message is shown and false returned; the field the step was filling keeps its
    // previous value.
    try {
        f();
        return true;
    } catch (const VbError& e) {
        MsgBox(QStringLiteral("(") + Str(int32_t(e.number())) + QStringLiteral(") ") + e.description(), mb::Critical,
               QStringLiteral("SimOptions load"));
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("( 5) ") + QString::fromLocal8Bit(e.what()), mb::Critical, QStringLiteral("SimOptions load"));
    }
    return false;
}

// A switch or option value: 0 or 1; anything else does not fit the control.
int switchValue(const QString& text)
{
    // Example: " 1 " gives 1; "2" throws 380, which loadStep shows as a message.
    const int16_t v = CInt(Variant(Trim(text)));
    if (v != 0 && v != 1)
        throw VbError(380);
    return v;
}

// Import fields go into boxes: 0, 1 and 2 into boxes 0 to 2, 4 into 3, 20 into 4 and 27 into 5.
// Comments join fields 13 to 15.
void loadFromImport(SimDefinition& s)
{
    const auto& f = g::ImportFields;
    s.mtxt[0] = f[0];
    s.mtxt[1] = f[1];
    s.mtxt[2] = f[2];
    s.mtxt[3] = f[4];
    s.mtxt[4] = f[20];
    s.mtxt[5] = f[27];
    for (size_t k = 0; k < 9; ++k) {
        s.mtxt[6 + k] = g::InitialParamValues[k];
        s.Label4[9 + k] = g::InitialParamValues[k];
        if (s.mode == 2)
            s.mtxtVisible[6 + k] = false;  // imported values show as labels only
    }
    s.txt = Trim(f[13] + f[14] + f[15]);
    loadStep([&] {
        // Only 0 or 1 changes units; any other number leaves it as it is, without a message.
        const double u = Val(f[3]);
        if (u == 0 || u == 1)
            s.units = static_cast<int>(u);
    });
    loadStep([&] { s.tempType = switchValue(f[6]); });
    // byZone[i] comes from field fieldOf[i], so fields 8 and 9 are read in swapped order; here
    // only five of the six flags are set.
    const size_t fieldOf[5] = {7, 9, 8, 10, 11};
    for (size_t i = 0; i < 5; ++i)
        loadStep([&] { s.byZone[i] = switchValue(f[fieldOf[i]]) == 1; });
}

// The row the window edits: the current simulation's, or, while the main window names none
// (after a delete), the grid's current row.
int currentRow(const MainState& main)
{
    // The current simulation's row wins; otherwise the grid's row if it is in range; 0 when
    // neither is.
    if (const int row = CurrentSimRow(main); row > 0)
        return row;
    const GridModel& grid = main.SimGrid;
    return grid.Row >= 1 && grid.Row <= grid.MaxRows ? grid.Row : 0;
}

void loadFromGrid(SimDefinition& s, const MainState& main)
{
    const GridModel& grid = main.SimGrid;
    const int row = currentRow(main);
    // Grid columns 1 to 4 go into boxes 0 to 3.
    for (int c = 1; c <= 4; ++c)
        s.mtxt[static_cast<size_t>(c - 1)] = grid.text(row, c);
    loadStep([&] { s.tempType = switchValue(grid.value(row, simcol::TempType)); });
    for (int i = 0; i < 6; ++i)
        loadStep([&] { s.byZone[static_cast<size_t>(i)] = switchValue(grid.value(row, simcol::TempDist + i)) == 1; });
    s.mtxt[4] = grid.text(row, simcol::InitialRunoff);
    s.mtxt[5] = grid.text(row, simcol::PrecipThreshold);
    s.mtxt[13] = grid.text(row, simcol::X);
    s.mtxt[14] = grid.text(row, simcol::Y);
    s.txt = grid.text(row, simcol::Comments);

    // The first parameter row of the period shows what the table starts with; a table that is
    // missing or has no row there is rebuilt from the boxes on Accept. Any other failure to
    // read it leaves the boxes closed, so Accept cannot overwrite rows it could not see.
    enum { Shown, Rebuild, Closed } outcome = Closed;
    // The inner catch marks a 3078 or 3011 error as Rebuild and then rethrows, so loadStep still
    // shows the error. The rows are read from the box 2 start date on, ordered by Zone and Date,
    // so the first row is the lowest zone's earliest such day.
    loadStep([&] {
        try {
            db::Database d = db::Database::Open(g::WorkDB);
            db::Recordset rs = d.OpenRecordset(
                QStringLiteral("SELECT Date, LapseRate, Tcrit, AN, LagTime, Cs, Cr, RCA, Xcoeff, Ycoeff FROM ") +
                    db::QuoteName(s.mtxt[0]) + QStringLiteral(" WHERE Date >= ? ORDER BY Zone, Date"),
                db::RecordsetType::Snapshot, {Variant(DateValue(CDate(Variant(s.mtxt[2]))))});
            if (rs.Eof()) {
                outcome = Rebuild;
                return;
            }
            const char* fields[9] = {"AN", "Tcrit", "LapseRate", "LagTime", "Cs", "Cr", "RCA", "Xcoeff", "Ycoeff"};
            for (size_t k = 0; k < 9; ++k) {
                const Variant v = rs.Value(QLatin1String(fields[k]));
                // A Null field shows as an empty label rather than "--".
                s.Label4[9 + k] = v.isNull() ? QString() : CStr(v);
            }
            outcome = Shown;
        } catch (const VbError& e) {
            if (e.number() == 3078 || e.number() == 3011)
                outcome = Rebuild;
            throw;
        }
    });
    // Hiding boxes 6 to 14 turns the parameters into labels, which Accept checks through
    // ParameterBoxesShown.
    if (outcome == Shown) {
        for (size_t k = 6; k <= 14; ++k)
            s.mtxtVisible[k] = false;
        s.paramsCaption += QStringLiteral(" (Zone 1, Day 1)");
    } else if (outcome == Rebuild) {
        MsgBox(MissingParamTableText, mb::Critical, MissingParamTableTitle);
        // Only boxes 6 to 12 are cleared; boxes 13 and 14 keep the grid's X and Y texts.
        for (size_t k = 6; k <= 12; ++k)
            s.mtxt[k].clear();
    } else {
        for (size_t k = 6; k <= 14; ++k)
            s.mtxtVisible[k] = false;
    }
}

void reportFailure(const QString& text, const QString& title) { MsgBox(text, mb::Critical, title); }

}  // namespace

void SimDefinition_Load(SimDefinition& s, const MainState& main)
{
    s.mode = g::SimEditMode;
    s.lblSimName = Escape_Ampersands(s.mode == 1 ? main.SimGrid.text(currentRow(main), simcol::Name) : g::ImportFields[0]);
    if (s.mode == 1)
        loadFromGrid(s, main);
    else
        loadFromImport(s);
    // Whatever the loaders did, the name box is hidden.
    s.mtxtVisible[0] = false;

    // A negative g::UnitSystem means no unit system has been chosen yet, so the options are
    // offered; otherwise the fixed system is shown as a label.
    if (g::UnitSystem < 0) {
        s.lblUnitsVisible = false;
        s.unitOptionsVisible = true;
    } else {
        s.units = g::UnitSystem == 1 ? 1 : 0;
        s.unitOptionsVisible = false;
        s.lblUnits = s.units == 1 ? QStringLiteral("English") : QStringLiteral("Metric");
        s.lblUnitsVisible = true;
    }
    // Applies the unit captions for the units just set, so they match from the start.
    SimDefinition_UnitsClick(s, s.units);
}

void SimDefinition_UnitsClick(SimDefinition& s, int index)
{
    s.units = index;
    const bool english = index == 1;
    // Only a new definition (mode 0) has its threshold box reset to that unit's default.
    if (s.mode == 0)
        s.mtxt[5] = english ? QStringLiteral("2.36") : QStringLiteral("6.00");
    // Character 16 of the runoff caption becomes the unit letter; a shorter caption is left as it
    // is.
    if (s.runoffCaption.size() >= 17)
        s.runoffCaption[16] = english ? QLatin1Char('f') : QLatin1Char('m');
    // The caption is cut to 20 characters before the unit is added, so repeated clicks never make
    // it longer.
    s.thresholdCaption = s.thresholdCaption.left(20) + (english ? QStringLiteral("in") : QStringLiteral("cm")) +
                         QStringLiteral(")");
}

// An out-of-range row changes nothing; unreadable dates, and units other than "0" or "1", leave
// their globals as they are.
void SelectSimulationRowState(MainState& main, int row)
{
    GridModel& grid = main.SimGrid;
    if (row < 1 || row > grid.MaxRows)
        return;
    if (const auto d = ParseDate(grid.text(row, simcol::StartDate)))
        g::SimPeriodStart = *d;
    if (const auto d = ParseDate(grid.text(row, simcol::EndDate)))
        g::SimPeriodEnd = *d;
    const QString units = Trim(grid.value(row, simcol::Units));
    if (units == QLatin1String("0") || units == QLatin1String("1"))
        g::UnitSystem = static_cast<int16_t>(units.toInt());
    main.lblSimName = grid.text(row, simcol::Name);
    main.lblSimVisible = Escape_Ampersands(main.lblSimName);
}

AcceptResult SimDefinition_Accept(SimDefinition& s, MainState& main)
{
    const QString name = s.mtxt[0];
    InitialParameters values;
    try {
        // The period globals are set here, before any check passes; a failure in this block is
        // reported as invalid data.
        g::PopulateStart = CDate(Variant(Trim(s.mtxt[2])));
        g::PopulateEnd = CDate(Variant(Trim(s.mtxt[3])));
        if (s.ParameterBoxesShown()) {
            std::array<QString, 9> texts;
            for (size_t k = 0; k < 9; ++k) {
                texts[k] = Trim(s.mtxt[6 + k]);
                if (!IsNumeric(Variant(texts[k])) || texts[k].isEmpty())
                    throw VbError(13);
                // The rows take the box's leading number: it must be the whole number shown
                // ("0,65" would be stored as 0).
                if (Val(texts[k]) != CDbl(Variant(texts[k])))
                    throw VbError(13);
            }
            values = InitialParameters::FromTexts(texts);
        }
    } catch (const std::exception&) {
        MsgBox(InvalidDataText, mb::Critical, InvalidDataTitle);
        return AcceptResult::StayOpen;
    }
    // Example: 01/01 to 12/31 of a leap year gives 366 days and is accepted; an end on the start
    // day is refused because of <=.
    const double days = DateValue(g::PopulateEnd).serial - DateValue(g::PopulateStart).serial + 1;
    if (days > 366 || g::PopulateEnd <= g::PopulateStart) {
        MsgBox(DateRangeErrorText, mb::Critical, QString());
        return AcceptResult::StayOpen;
    }

    // The table the parameter rows go into must be the simulation's own and must exist.
    const bool fillParameters = s.mode == 0 || (s.mode == 1 && s.ParameterBoxesShown());
    if (fillParameters) {
        try {
            // Reserved names are refused, so parameter rows never go into one of the basin's own
            // tables.
            if (schema::IsReservedTableName(name))
                throw VbError(3010, QStringLiteral("'") + name + QStringLiteral("' is one of the basin database's own tables."));
            db::Database d = db::Database::Open(g::WorkDB);
            if (!d.TableExists(name))
                d.CreateTable(name, schema::ParameterTableFields());
        } catch (const VbError& e) {
            reportFailure(QStringLiteral("The parameter table of the simulation '") + name +
                              QStringLiteral("' could not be created in the working database (error ") +
                              QString::number(e.number()) + QStringLiteral(": ") + e.description() +
                              QStringLiteral(").  The simulation was not saved."),
                          MissingParamTableTitle);
            return AcceptResult::StayOpen;
        }
    }

    // What a failed write puts back, so that no half-defined simulation is left behind.
    const int16_t unitsBefore = g::UnitSystem;
    const Date periodStartBefore = g::SimPeriodStart;
    const Date periodEndBefore = g::SimPeriodEnd;
    const GridModel gridBefore = main.SimGrid;

    // The first accepted simulation fixes the unit system; Cancel returns before the grid is
    // touched.
    if (g::UnitSystem == -1) {
        if (MsgBox(UnitsQuestionText, mb::OKCancel, UnitsQuestionTitle) == mb::Cancel)
            return AcceptResult::StayOpen;
        g::UnitSystem = s.units == 1 ? 1 : 0;
    }

    GridModel& grid = main.SimGrid;
    if (s.mode == 1) {
        grid.Row = currentRow(main);
        if (grid.Row < 1) {
            MsgBox(InvalidDataText, mb::Critical, InvalidDataTitle);
            return AcceptResult::StayOpen;
        }
    } else {
        // A new definition appends a row and makes it current.
        grid.MaxRows += 1;
        grid.Row = grid.MaxRows;
    }
    const int row = grid.Row;
    // Switches are stored as "1" or "0", the values switchValue reads back.
    auto one = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    grid.setText(row, simcol::Name, name);
    grid.setText(row, simcol::RunNumber, s.mtxt[1]);
    grid.setText(row, simcol::StartDate, Format(Variant(g::PopulateStart), QStringLiteral("mm/dd/yyyy")));
    grid.setText(row, simcol::EndDate, Format(Variant(g::PopulateEnd), QStringLiteral("mm/dd/yyyy")));
    grid.setValue(row, simcol::Units, one(s.units == 1));
    grid.setValue(row, simcol::TempType, one(s.tempType == 1));
    for (int i = 0; i < 6; ++i)
        grid.setValue(row, simcol::TempDist + i, one(s.byZone[static_cast<size_t>(i)]));
    grid.setText(row, simcol::InitialRunoff, s.mtxt[4]);
    grid.setText(row, simcol::PrecipThreshold, s.mtxt[5]);
    grid.setText(row, simcol::Comments, s.txt);

    if (fillParameters) {
        // The parameter rows and the daily rows are kept together or not at all.
        QString failure;
        try {
            // held keeps a connection open through the transaction; BeginTrans comes before both
            // calls so that their batches join it.
            db::Database held = db::Database::Open(g::WorkDB);
            db::BeginTrans();
            int16_t answer = 0;
            ParameterFill fill;
            fill.values = values;
            // Every existing row of the period takes the box values, so the table matches what the
            // window shows.
            fill.overwriteExisting = true;
            g::DataEntryMode = 1;
            // main is passed, so Populate_Records takes the period from the grid row just written,
            // which holds the same dates.
            PopulateOutcome p = Populate_Records(g::WorkDB, name, answer, &main, &fill);
            // Daily rows are added only for a new simulation, and only after its parameter rows
            // succeed; answer is reused.
            if (p.errorNumber == 0 && s.mode == 0) {
                g::DataEntryMode = 0;
                p = Populate_Records(g::WorkDB, QString(), answer, &main);
            }
            if (p.errorNumber != 0) {
                failure = QString::number(p.errorNumber) + QStringLiteral(": ") + p.errorText;
                // Rolls back both fills, so neither the parameter rows nor the daily rows remain.
                db::Rollback();
            } else {
                db::CommitTrans();
            }
        } catch (const VbError& e) {
            failure = QString::number(e.number()) + QStringLiteral(": ") + e.description();
        } catch (const std::exception& e) {
            failure = QStringLiteral("-1: ") + QString::fromLocal8Bit(e.what());
        }
        if (!failure.isEmpty()) {
            // Puts back the grid row and the globals changed above.
            main.SimGrid = gridBefore;
            g::UnitSystem = unitsBefore;
            g::SimPeriodStart = periodStartBefore;
            g::SimPeriodEnd = periodEndBefore;
            reportFailure(QStringLiteral("The rows of the simulation '") + name +
                              QStringLiteral("' could not be written to the working database (error ") + failure +
                              QStringLiteral(").  The simulation was not saved."),
                          QStringLiteral("Simulation rows not written"));
            return AcceptResult::StayOpen;
        }
    }

    MarkDataChanged();
    g::SavePending = true;
    grid.Col = simcol::Name;
    // The accepted row becomes the current simulation with its period, as a click on it does.
    SelectSimulationRowState(main, row);
    return AcceptResult::Accepted;
}

void SimDefinition_Discard(const SimDefinition& s)
{
    // Only a new definition's own table is considered, and never a reserved one.
    if (s.mode != 0 || s.mtxt[0].isEmpty() || schema::IsReservedTableName(s.mtxt[0]))
        return;
    try {
        db::Database d = db::Database::Open(g::WorkDB);
        if (!d.TableExists(s.mtxt[0]))
            return;
        bool empty = false;
        {
            db::Recordset rs = d.OpenRecordset(QStringLiteral("SELECT count(*) FROM ") + db::QuoteName(s.mtxt[0]),
                                               db::RecordsetType::Snapshot);
            // Only a table with no rows is dropped; a table that holds rows stays.
            empty = rs.Value(0).toLong() == 0;
        }
        if (empty)
            d.DeleteTable(s.mtxt[0]);
    } catch (const std::exception&) {
        // A table that cannot be dropped now stays; naming the simulation again offers to replace it.
    }
}

}  // namespace dv
