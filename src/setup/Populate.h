// Populate_Records: makes sure a table of the working basin holds one row for every zone and
// every day of a period, adding the rows that are missing. It fills either the daily table
// PhysicalData (g::DataEntryMode 0; new rows hold 0 in every variable) or a simulation's
// parameter table (any other mode).
//
// Callers: the definition window's Accept (parameter rows, then daily rows), the populate
// window (daily rows for the period typed in) and the data views (rows missing from the
// current simulation's period).
#pragma once

#include "common/MainState.h"
#include "platform/basic/Variant.h"

#include <QString>
#include <array>
#include <cstdint>

namespace dv {

// The nine starting values of a simulation's parameters.
struct InitialParameters {
    float An = 0;
    float Tcrit = 0;
    float LapseRate = 0;
    int16_t LagTime = 0;  // hours
    float Cs = 0;
    float Cr = 0;
    int16_t RCA = 0;
    // The recession coefficients' fields hold Doubles: kept as typed, so the table shows 1.02
    // and not the Single's 1.01999998; the model reads them as Singles either way.
    double Xcoeff = 0;
    double Ycoeff = 0;

    // From the texts of the definition window's nine boxes, in their order (An, Tcrit,
    // LapseRate, LagTime, Cs, Cr, RCA, Xcoeff, Ycoeff): the leading number of each, 0 when a
    // text does not begin with one; LagTime and RCA rounded half to even.
    static InitialParameters FromTexts(const std::array<QString, 9>& texts);
};

// How parameter rows are filled.
struct ParameterFill {
    InitialParameters values;
    // The definition window's Accept only: the existing rows of the period take the values
    // too. Otherwise existing rows are never changed, and a missing row copies the nearest
    // existing row of its zone (the values above only for a zone without any).
    bool overwriteExisting = false;
};

struct PopulateOutcome {
    bool asked = false;      // the question was shown (answer holds the reply)
    bool walked = false;     // the user agreed and the rows were written
    int added = 0;           // rows added
    int updated = 0;         // existing rows given the values (overwriteExisting)
    int errorNumber = 0;     // a failure to open or write the table: its number and text
    QString errorText;
};

// The question asked before rows are added, by mode (dates as the user's short date).
QString PopulateQuestion(int16_t mode, Date start, Date end);

// Fills the table: PhysicalData when g::DataEntryMode is 0, else the parameter table
// tableName. The period is g::PopulateStart to g::PopulateEnd, replaced by the dates of the
// simulation grid's current row (columns 3 and 4) when main is given and that row holds
// dates; the question still names the period as the caller set it. The zones are 1 to
// g::NumZones.
//
// When every (zone, day) of the period has a row (and there is at least one), nothing is
// asked or written. Otherwise the user is asked once (Yes/No; OK only in mode 1) and the reply
// is stored in answer; on Yes or OK exactly the missing (zone, day) keys are added, each once,
// whatever duplicates, stray zones or times of day the table already holds. Existing daily
// rows are never changed. In daily mode, after the rows are written, g::SimPeriodStart and
// g::SimPeriodEnd take the period.
//
// Reports nothing: a failure ends the call with its number and text in the outcome (rows
// written before it stay). Writes go through one batch and join an open workspace
// transaction.
PopulateOutcome Populate_Records(const QString& dbPath, const QString& tableName, int16_t& answer,
                                 const MainState* main = nullptr, const ParameterFill* fill = nullptr);

// The populate window's Accept: the daily rows of PhysicalData for the period typed into its
// two date boxes (month/day/year), through Populate_Records in daily mode. The period is the
// one typed, whatever simulation is selected. Dates that cannot be read, or an ending date
// before the starting date, are refused with a message and false (the window stays open);
// a failure to write is reported. True: the window closes, whatever the user answered.
bool PopulateWindow_Accept(const QString& startText, const QString& endText, PopulateOutcome* outcome = nullptr);

inline const QString PopulateWindowCaption = QStringLiteral("Populate physical data table");
inline const QString PopulateDatesRefusedText = QStringLiteral(
    "Enter the starting and ending dates as mm/dd/yyyy, the ending date not before the starting date.");

}  // namespace dv
