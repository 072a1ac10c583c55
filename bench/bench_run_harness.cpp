// Runs a named simulation of a basin file without windows, as the Run menu would, and
// prints the run statistics. A tool for checking and benchmarking, not part of the program.
//
//   bench_run_harness <basin file> <simulation> [--forecast N] [--season melt|year]
//                     [--csv <file>] [--quiet] [--make-synthetic ZONES DAYS]
//                     [--reports <file>] [--climate SCENARIO]
//
// The basin is loaded and the simulation selected by the main window's own loader (File > Open
// and a click on the simulation's row), so the run and its reports are the window's.
// --season chooses the Run menu's melt-season (the default) or year-round item.
// --climate runs the simulation through the six steps of a climate-change run with that
// scenario and its stored winter end date, printing each step's statistics.
//
// --make-synthetic first writes a synthetic basin of that size (1 to 16 zones, 1 to 36,600 days
// from 1 October 2003) with the simulation, listed in the basin's simulations, into the basin
// file, which must not exist yet; a make that fails leaves no file.
// --reports writes the reports of the run that the output dialog's "All" writes, printed to that
// file as the dialog prints them to a file (text only): 1 to 7 after an ordinary or forecast run,
// 1 to 8 (with the winter report) after the sixth step of a climate-change run; a report that
// cannot be written is named and the exit status is 1.
// A wrong call (an unknown option, a value that is no number or out of range, --forecast or
// --season with --climate, a --csv or --reports file whose folder is missing or cannot be
// written) is refused with exit status 2 before anything runs or is written.
// The basin file is copied to a working copy in a temporary folder; the file itself is never
// changed. Every question is answered with its first button (OK, Yes) and every message is
// written to stderr. The basin checks the Run menu makes as it opens are made before the run,
// and what they warn of is printed to stderr (also with --quiet); the run goes on.
#include "BenchRunSetup.h"
#include "common/InitGlobals.h"
#include "common/PrintOut.h"
#include "common/RunChecks.h"
#include "main/BasinFiles.h"
#include "platform/basic/FileError.h"
#include "platform/system/FileKind.h"
#include "reports/ReportWriter.h"

#include "climate/ClimateRun.h"

#include "../tests/support/SyntheticBasin.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QDir>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

using namespace dv;

namespace {
// Keeps the last message, which a failed run prints even when --quiet.
class HarnessUi : public bench::ConsoleUi {
public:
    using ConsoleUi::ConsoleUi;
    int MsgBox(const QString& prompt, int buttons, const QString& title) override
    {
        last = title + QStringLiteral(": ") + prompt;
        statisticsFailed = statisticsFailed || title.startsWith(QStringLiteral("Run statistics failed"));
        return ConsoleUi::MsgBox(prompt, buttons, title);
    }
    QString last;
    bool statisticsFailed = false;  // since it was last cleared
};
// Why the basin file cannot be run ("" when it can): missing, no regular file, or no whole
// basin database (the check File > Open makes).
QString basinFileProblem(const QString& path, const QString& scratchFolder)
{
    const QFileInfo file(path);
    if (!file.exists())
        return QStringLiteral("does not exist");
    if (const QString what = sys::NotARegularFile(path); !what.isEmpty())
        return QStringLiteral("cannot be opened: ") + what;
    if (!file.isReadable())
        return QStringLiteral("cannot be read (permission denied)");
    if (const QString problem = CheckBasinFile(path, scratchFolder); !problem.isEmpty())
        return QStringLiteral("has an unrecognized format: ") + problem;
    return {};
}
// Writes the reports the output dialog's "All" chooses after the last run, with the run
// description the Run menu recorded, as the dialog writes them into the program's report file
// and prints that to a file: text only, its page ends empty lines. Counts the reports written
// and names each that was not; the message that said why is printed when --quiet keeps the
// program's messages back. False when one was not written.
bool writeReports(const QString& path, const MainState& main, bool quiet)
{
    ReportContext context;
    context.main = &main;
    context.runKind = g::Last.kind;
    context.runTitle = g::Last.title;
    const ReportOffer offer = OfferedReports(context);
    context.titles = offer.titles;
    ReportRun run;
    try {
        // The report file beside the working copy, as the window's.
        g::ReportFilePath = QFileInfo(g::WorkDB).absolutePath() + QStringLiteral("/NVKrpts.out");
        run = Write_Report_File(g::ReportFilePath, offer.offered, context);
        if (run.written > 0)
            Print_Report_To_File(path, 0);
    } catch (const FileError& e) {
        std::fprintf(stderr, "--reports: cannot write %s\n", qPrintable(e.description()));
        return false;
    }
    QStringList failed;
    for (const ReportFailure& f : run.failed)
        failed << context.titles[size_t(f.report)];
    std::printf("Reports:     %d written to %s%s%s\n", run.written, qPrintable(path), run.stopped ? " (stopped)" : "",
                failed.isEmpty() ? "" : qPrintable(QStringLiteral("; not written: ") + failed.join(QStringLiteral(", "))));
    for (const ReportFailure& f : run.failed)
        if (quiet)
            std::fprintf(stderr, "%s not written: [%s] %s\n", qPrintable(context.titles[size_t(f.report)]),
                         qPrintable(f.title), qPrintable(QString(f.message).replace(QStringLiteral("\r\n"), QStringLiteral(" "))));
    return run.failed.empty();
}
// Writes the --csv file; one that cannot be written is named with the system's reason.
bool writeCsv(const QString& path)
{
    try {
        bench::WriteSimResultsCsv(path);
        return true;
    } catch (const FileError& e) {
        std::fprintf(stderr, "--csv: cannot write %s\n", qPrintable(e.description()));
        return false;
    }
}
// Why a file the tool is to write cannot be written ("" when it can): a folder that is missing
// or refuses a new file, or a folder in the file's place. Tried with a scratch file in the
// folder, which is removed again. A refusal by the system is given in its own words.
QString outputFileProblem(const QString& path)
{
    const QFileInfo file(path);
    if (file.isDir())
        return QStringLiteral("it is a folder");
    const QString folder = QDir::toNativeSeparators(file.absolutePath());
    if (!file.absoluteDir().exists())
        return QStringLiteral("the folder ") + folder + QStringLiteral(" does not exist");
    QTemporaryFile probe(file.absoluteDir().filePath(QStringLiteral("dravik-probe-XXXXXX")));
    if (!probe.open())
        return QStringLiteral("the folder ") + folder + QStringLiteral(" cannot be written: ") + probe.errorString();
    if (file.exists() && ::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return SystemReason(errno);
    return {};
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The usage: on stdout for --help (exit 0), on stderr for a wrong call (exit 2).
    const auto usage = [&](FILE* to = stderr) {
        std::fprintf(to,
                     "usage: %s <basin file> <simulation> [--make-synthetic ZONES DAYS] [--forecast N] "
                     "[--season melt|year] [--climate SCENARIO] [--csv file] [--reports file] [--quiet]\n"
                     "\n"
                     "Runs the simulation of the basin file as the Run menu does and prints the run statistics.\n"
                     "The basin file is never changed (the run works on a copy of it).\n"
                     "\n"
                     "  --season melt|year   the melt-season run (the default) or the year-round run\n"
                     "  --forecast N         a forecast run with an N-day forecast interval (1 to 9)\n"
                     "  --climate SCENARIO   a climate-change run in six steps with that scenario of the\n"
                     "                       simulation, printing each step's statistics\n"
                     "                       (--forecast and --season cannot be used with it)\n"
                     "  --csv file           writes the run's SimResults table to the file as CSV\n"
                     "  --reports file       writes the reports the output dialog's \"All\" chooses after the\n"
                     "                       run to the file as text, as the dialog prints them to a file:\n"
                     "                       1 to 7, and with --climate 1 to 8 (the winter report too)\n"
                     "                       after the sixth step; a report that cannot be written is\n"
                     "                       named with the reason, and the exit status is 1\n"
                     "  --quiet              leaves out the program's messages (a failed run still prints\n"
                     "                       the one that stopped it, a report not written the one that\n"
                     "                       says why, and the basin checks' warnings, which the Run menu\n"
                     "                       shows as it opens, are printed all the same)\n"
                     "  --make-synthetic ZONES DAYS\n"
                     "                       first makes a synthetic basin of that many zones (1 to 16) and\n"
                     "                       days (1 to 36,600) with the simulation in the basin file, which\n"
                     "                       must not exist yet; a make that fails leaves no file\n"
                     "  --help               shows this text\n"
                     "\n"
                     "Exit status: 0 a complete run, 1 a run that failed or stopped or a report that could\n"
                     "not be written, 2 a wrong call (an unknown option, a value that is no whole number or\n"
                     "out of its range, options that cannot act together, a --csv or --reports file whose\n"
                     "folder is missing or cannot be written), refused before anything runs or is written.\n",
                     argv[0]);
        return to == stdout ? 0 : 2;
    };
    for (qsizetype i = 1; i < args.size(); ++i)
        if (args[i] == "--help" || args[i] == "-h")
            return usage(stdout);
    if (args.size() < 3)
        return usage();
    const QString basinFile = args[1], sim = args[2];
    int16_t forecast = 0;
    int16_t season = 0;  // the Run menu's melt-season item; 1 the year-round one
    QString csv, reports, scenario;
    bool quiet = false, forecastGiven = false, seasonGiven = false;
    int synthZones = 0, synthDays = 0;
    // A whole number from lo to hi, or a refusal that names the option and the range.
    const auto wholeNumber = [](const QString& option, const QString& text, int lo, int hi, int& value) {
        // Digits with an optional sign are a whole number of any size; one too large for any
        // integer type lies outside the range all the same.
        static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
        if (!digits.match(text).hasMatch()) {
            std::fprintf(stderr, "%s: %s is not a whole number\n", qPrintable(option), qPrintable(text));
            return false;
        }
        bool fits = false;
        const qlonglong v = text.toLongLong(&fits);
        if (!fits || v < lo || v > hi) {
            std::fprintf(stderr, "%s: %s is outside %s to %s\n", qPrintable(option), qPrintable(text),
                         qPrintable(QLocale(QLocale::English).toString(lo)),
                         qPrintable(QLocale(QLocale::English).toString(hi)));
            return false;
        }
        value = int(v);
        return true;
    };
    for (int i = 3; i < args.size(); ++i) {
        if (args[i] == "--make-synthetic" && i + 2 < args.size()) {
            if (!wholeNumber("--make-synthetic ZONES", args[i + 1], 1, 16, synthZones) ||
                !wholeNumber("--make-synthetic DAYS", args[i + 2], 1, 36600, synthDays))
                return 2;
            i += 2;
            continue;
        }
        if (args[i] == "--forecast" && i + 1 < args.size()) {
            int n = 0;
            if (!wholeNumber("--forecast", args[++i], 1, 9, n))
                return 2;
            forecast = static_cast<int16_t>(n);
            forecastGiven = true;
        } else if (args[i] == "--season" && i + 1 < args.size()) {
            seasonGiven = true;
            const QString which = args[++i];
            if (which != "melt" && which != "year") {
                std::fprintf(stderr, "the season is melt or year\n");
                return 2;
            }
            season = which == "year" ? 1 : 0;
        } else if (args[i] == "--csv" && i + 1 < args.size())
            csv = args[++i];
        else if (args[i] == "--reports" && i + 1 < args.size())
            reports = args[++i];
        else if (args[i] == "--climate" && i + 1 < args.size())
            scenario = args[++i];
        else if (args[i] == "--quiet")
            quiet = true;
        else {
            // A mistyped option would otherwise run without what was asked for.
            std::fprintf(stderr, "unknown option or missing value: %s\n", qPrintable(args[i]));
            return usage();
        }
    }
    // A climate-change run has its own seasons and is never updated.
    if (!scenario.isEmpty() && (forecastGiven || seasonGiven)) {
        std::fprintf(stderr, "%s cannot be used with --climate\n", forecastGiven ? "--forecast" : "--season");
        return 2;
    }

    // A file the run cannot write would be found out only after the whole run.
    for (const auto& [option, path] : {std::pair{"--csv", csv}, std::pair{"--reports", reports}}) {
        if (path.isEmpty())
            continue;
        if (const QString problem = outputFileProblem(path); !problem.isEmpty()) {
            std::fprintf(stderr, "%s: cannot write %s: %s\n", option, qPrintable(QDir::toNativeSeparators(path)),
                         qPrintable(problem));
            return 2;
        }
    }

    QTemporaryDir dir;
    HarnessUi ui(!quiet);
    try {
        g::ResetGlobals();
        Init_Globals();
        if (synthZones > 0) {
            if (QFile::exists(basinFile)) {
                std::fprintf(stderr, "%s exists already\n", qPrintable(basinFile));
                return 2;
            }
            // Made whole in the scratch folder first, then copied: a make that fails leaves
            // no basin file behind.
            const QString made = dir.filePath(QStringLiteral("synthetic.mdb"));
            bool listed = false;
            try {
                test::MakeSyntheticBasin(made, synthZones, DateSerial(2003, 10, 1), synthDays, sim);
                listed = test::ListSyntheticSimulation(made, sim);
            } catch (const VbError& e) {
                std::fprintf(stderr, "cannot make %s: %s\n", qPrintable(basinFile), qPrintable(e.description()));
                return 1;
            }
            if (!listed || !QFile::copy(made, basinFile)) {  // a copy that fails leaves no file
                std::fprintf(stderr, "cannot make %s\n", qPrintable(basinFile));
                return 1;
            }
        }
        g::AppPath = dir.path();
        g::WorkDB = dir.path() + "/new.mdb";
        // The basin file is named in every refusal, as File > Open names it.
        if (const QString problem = basinFileProblem(basinFile, dir.path()); !problem.isEmpty()) {
            std::fprintf(stderr, "cannot run: the basin file %s %s\n", qPrintable(basinFile), qPrintable(problem));
            return 1;
        }
        db::CopyDatabaseFile(basinFile, g::WorkDB);
        // The report heading names the user's file, as File > Open leaves it.
        g::BasinDB = QFileInfo(basinFile).absoluteFilePath();
        MainState main;
        const QString missing = bench::LoadMainState(main, sim);
        if (!missing.isEmpty()) {
            std::fprintf(stderr, "cannot run: %s\n", qPrintable(missing));
            return 1;
        }
        // What the Run menu warns of as it opens is printed, also with --quiet, and the run goes
        // on as the menu's does.
        if (const runchecks::BasinWarning w = runchecks::CheckBasin(main, g::NumZones); !w.text.isEmpty())
            std::fprintf(stderr, "[%s] %s\n", qPrintable(w.title), qPrintable(w.text));
        const auto opt = [](const std::optional<float>& v) {
            return v ? QString::number(*v, 'f', 4) : QString("not computed");
        };
        if (!scenario.isEmpty()) {
            ClimateRunModel stats;
            ClimateRun run(main, stats);
            run.Load();
            // The window offers only the simulation's scenarios; a name given here may be none.
            if (!run.Scenarios.contains(scenario)) {
                std::fprintf(stderr, "cannot run: simulation '%s' has no climate scenario '%s'%s\n", qPrintable(sim),
                             qPrintable(scenario),
                             run.Scenarios.isEmpty()
                                 ? ""
                                 : qPrintable(QStringLiteral(" (its scenarios: ") + run.Scenarios.join(QStringLiteral(", "))
                                              + QStringLiteral(")")));
                return 1;
            }
            run.ChooseScenario(scenario);
            bool ok = true;
            for (int step = 1; step <= 6 && ok; ++step) {
                ui.statisticsFailed = false;
                ui.last.clear();
                ok = run.RunStep(step - 1);
                // A step whose statistics failed says so only by its message: no complete step.
                const bool statisticsFailed = ok && ui.statisticsFailed;
                if (statisticsFailed) {
                    ok = false;
                    std::fprintf(stderr, "%s\n", qPrintable(ui.last));
                } else if (!ok && quiet && !ui.last.isEmpty()) {
                    std::fprintf(stderr, "%s\n", qPrintable(ui.last));  // the message that stopped the step
                }
                std::printf("Step %d:      %s", step,
                            ok ? "complete" : statisticsFailed ? "failed (the run statistics failed)" : "stopped");
                // Step 6 compares the changed climate with step 3's present-climate runoff,
                // which takes the place of the measured runoff.
                if (ok && step <= 3)
                    std::printf("  measured volume %.4f, computed volume %.4f, average measured %.4f, "
                                "average computed %.4f",
                                g::StatVolMeas, g::StatVolComp, g::StatAvgMeas, g::StatAvgComp);
                if (ok && step == 6)
                    std::printf("  present-climate volume %.4f, computed volume %.4f, present-climate average %.4f, "
                                "average computed %.4f",
                                g::StatVolMeas, g::StatVolComp, g::StatAvgMeas, g::StatAvgComp);
                // The run window shows the volume difference and R2 of the winter and the
                // present summer only.
                if (ok && step <= 3)
                    std::printf(", volume difference (%%) %s, R2 %s", qPrintable(opt(g::StatVolDiff)),
                                qPrintable(opt(g::StatR2)));
                std::printf("\n");
            }
            if (!csv.isEmpty() && !writeCsv(csv))
                return 1;
            if (ok && !reports.isEmpty()) {
                // As the output dialog after step 6.
                if (!writeReports(reports, main, quiet))
                    return 1;
            }
            return ok ? 0 : 1;
        }
        ResultsModel results;
        double runMs = 0;
        ui.last.clear();
        bool ok = bench::RunSimulation(main, forecast, results, &runMs, season);
        // The statistics pass reports its failure only by its message; the run then shows no
        // results and is no complete run.
        const bool statisticsFailed = ok && !results.Visible;
        if (statisticsFailed) {
            ok = false;
            std::fprintf(stderr, "%s\n", qPrintable(ui.last));
        } else if (!ok && quiet && !ui.last.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(ui.last));  // the message that stopped the run
        }
        std::printf("Basin:       %s\nSimulation:  %s (%s to %s, %s run, %s)\n", qPrintable(main.Text[0]),
                    qPrintable(sim), qPrintable(ShortDate(g::SimPeriodStart)),
                    qPrintable(ShortDate(g::SimPeriodEnd)),
                    forecast ? qPrintable(QString("forecast %1-day").arg(forecast)) : "ordinary",
                    season ? "year round" : "melt season");
        std::printf("Run status:  %s (set-up, passes and statistics %.1f ms)\n",
                    ok ? "complete" : statisticsFailed ? "failed (the run statistics failed)" : "stopped", runMs);
        if (ok) {
            std::printf("Measured runoff volume:   %.4f\n", g::StatVolMeas);
            std::printf("Average measured runoff:  %.4f\n", g::StatAvgMeas);
            std::printf("Computed runoff volume:   %.4f\n", g::StatVolComp);
            std::printf("Average computed runoff:  %.4f\n", g::StatAvgComp);
            std::printf("Volume difference (%%):    %s\n", qPrintable(opt(g::StatVolDiff)));
            std::printf("R2:                       %s\n", qPrintable(opt(g::StatR2)));
        }
        if (!csv.isEmpty() && !writeCsv(csv))
            return 1;
        if (ok && !reports.isEmpty() && !writeReports(reports, main, quiet))
            return 1;
        return ok ? 0 : 1;
    } catch (const VbError& e) {
        std::fprintf(stderr, "run-time error %d: %s\n", e.number(), qPrintable(e.description()));
        return 1;
    }
}
