// The plot's text export and the daily runoff export.
#include "plot/Plot.h"

#include "common/Utilities.h"
#include "db/RunResults.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/FileError.h"
#include "platform/basic/LineBuilder.h"
#include "platform/ui/Ui.h"

namespace dv::plot {

namespace {
void PlotTextError()
{
    MsgBox(QStringLiteral("Unable to complete the plot using data provided."), mb::Critical,
           QStringLiteral("Plotting error"));
}

// The file was at fault, not the plot's data: named with the system's reason.
void PlotTextFileError(const FileError& e)
{
    MsgBox(QStringLiteral("The plot text file could not be written:\r\n") + e.description(), mb::Critical,
           QStringLiteral("Plotting error"));
}

// A runoff in its shortest form with at most two decimals: 2.12, 3, 0.5, -1.5.
QString RunoffText(double v)
{
    QString t = QString::number(v, 'f', 2);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t == QStringLiteral("-0") ? QStringLiteral("0") : t;
}
}  // namespace

void Save_Plot_Text(const MainState& main, const g::SingleMatrix& x, const g::SingleMatrix& y,
                    const QString& path)
{
    TextFileWriter file;
    try {
        file.open(path, TextFileWriter::Mode::Replace);
    } catch (const FileError& e) {
        PlotTextFileError(e);  // nothing can be written: one report, then the export ends
        return;
    }
    // A step whose data fail is reported and passed over; a file that fails ends the export.
    bool fileFailed = false;
    auto step = [&](auto&& f) {
        if (fileFailed)
            return;
        try {
            f();
        } catch (const FileError& e) {
            fileFailed = true;
            PlotTextFileError(e);
        } catch (const std::exception&) {
            PlotTextError();
        }
    };
    LineBuilder& out = file.out();
    auto label = [](size_t i) { return i < g::PlotLabels.size() ? g::PlotLabels[i] : QString(); };
    out.line(QStringLiteral("Program    : Tarnwell for Windows (Dravik)"));
    out.line(QStringLiteral("Version    : ") + Version_String(QString()));
    out.line(QStringLiteral("VersionDate: ") + ShortDate(Build_Date()));
    out.line(QStringLiteral("Data Source: ") + label(1));
    out.line(QStringLiteral("Run Date   : ") + ShortDate(Today()));
    out.line();
    out.line(QStringLiteral("Basin      : ") + main.Text[0]);
    out.line(QStringLiteral("Zone       : ") + g::PlotZoneName);
    out.line(QStringLiteral("Plot Name  : ") + label(0));
    const int n = x.rows - 1;
    const double x0 = g::PlotLimits[0], x1 = g::PlotLimits[1];
    if (g::PlotType == 19) {
        // Snow cover before and after: the rows of each plotted zone, both columns.
        step([&] { g::PlotRs.MoveFirst(); });
        for (int i = 0; i < n; ++i) {
            out.line();
            if (i + 1 > n / 2)
                break;
            out.line(QStringLiteral("Zone# ") + QString::number(i + 1) +
                     (n == 2 * g::NumZones ? QStringLiteral("    SCApresent    SCAchanged")
                                           : QStringLiteral("          SCApresent    SCAchanged")));
            step([&] {
                const int count = static_cast<int>(x(i, 0));
                for (int p = 1; p <= count && !g::PlotRs.Eof(); ++p, g::PlotRs.MoveNext()) {
                    const double xv = x(i, p);
                    if (xv < x0 || xv > x1)
                        continue;
                    const Variant sca = g::PlotRs.Value(QStringLiteral("SCA"));
                    const Variant changed = g::PlotRs.Value(QStringLiteral("SCAclimWAMA"));
                    out.text(ShortDate(g::PlotRs.Value(QStringLiteral("Date")).toDate()))
                        .tab(15)
                        .number(sca.isNull() ? 0.0f : sca.toSingle())
                        .tab(28)
                        .number(changed.isNull() ? 0.0f : changed.toSingle())
                        .endLine();
                }
            });
        }
        step([&] { file.close(); });
        return;
    }
    for (int i = 0; i < n; ++i) {
        out.line();
        // The areal water equivalent exports its summer curve, named as its legend names it.
        const size_t name = g::PlotType == 23 ? 10 : size_t(i) + 5;
        out.line(QStringLiteral("Line# ") + QString::number(i + 1) + QStringLiteral(": ") + label(name));
        step([&] {
            // Every point the series holds (its count), within the x range on display.
            const int count = static_cast<int>(x(i, 0));
            for (int p = 1; p <= count && p < x.cols; ++p) {
                const double xv = x(i, p);
                if (xv < x0 || xv > x1)
                    continue;
                if (NumericX(g::PlotType))
                    out.number(x(i, p)).tab(15).number(y(i, p)).endLine();
                else
                    out.text(ShortDate(Date(xv))).spc(2).number(y(i, p)).endLine();
            }
        });
    }
    step([&] { file.close(); });
}

void Export_Daily_Runoff(const QString& path)
{
    g::ClosePlotConnection();
    const HeldResults held = RunResultsOf(g::WorkDB);
    if (!held.completed) {
        MsgBox(NoResultsText(QStringLiteral("The daily runoff export"), QString()), mb::Critical, NoResultsTitle);
        return;
    }
    if (held.outOfDate) {
        MsgBox(OutOfDateText(QStringLiteral("The daily runoff export"), held), mb::Critical, OutOfDateTitle);
        return;
    }
    TextFileWriter file;
    try {
        g::PlotDb = db::Database::Open(g::WorkDB);
        g::PlotRs = g::PlotDb.OpenRecordset(
            QStringLiteral("SELECT Zone, Date, DailyQ FROM SimResults WHERE Zone = 1 AND "
                           "(Date >= ? AND Date <= ?) ORDER BY Date"),
            db::RecordsetType::Dynaset, {Variant(held.start), Variant(held.end)});
        // No rows of the last run's period: a run cut short, or none since the basin was opened.
        if (g::PlotRs.Eof()) {
            g::PlotRs.Close();
            MsgBox(QStringLiteral("The daily runoff export found no results of a completed run to write.\r\n"
                                  "Run the simulation again, then export."),
                   mb::Critical, NoResultsTitle);
            return;
        }
        g::PlotRs.MoveFirst();
        file.open(path, TextFileWriter::Mode::Replace);
        const double factor = g::UnitSystem == 1 ? 0.02832 : 1;
        LineBuilder& out = file.out();
        for (; !g::PlotRs.Eof(); g::PlotRs.MoveNext()) {
            const Date d = g::PlotRs.Value(QStringLiteral("Date")).toDate();
            const double q = Round(g::PlotRs.Value(QStringLiteral("DailyQ")).toDouble() * factor, 2);
            out.line(QStringLiteral("%1 %2 %3 ")
                         .arg(Year(d), 4, 10, QLatin1Char('0'))
                         .arg(Month(d), 2, 10, QLatin1Char('0'))
                         .arg(Day(d), 2, 10, QLatin1Char('0')) +
                     RunoffText(q));
        }
        file.close();
    } catch (const VbError& e) {
        // A file that cannot be written is named with the system's reason; the database's
        // failures keep their number.
        const auto* fileError = dynamic_cast<const FileError*>(&e);
        MsgBox(fileError ? QStringLiteral("The daily runoff file could not be written:\r\n") + e.description()
                         : QString::number(e.number()) + QStringLiteral(" - ") + e.description(),
               mb::Critical, QStringLiteral("Unable to complete TOBBLE export!"));
        // What was written is not the whole export: the writer drops it, and the old file stays.
    }
    g::PlotRs.Close();
}

}  // namespace dv::plot
