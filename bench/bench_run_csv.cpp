// The headless run tool's --csv against the same run without it: a synthetic 16-zone, 30-year
// basin run by dravik-run alone, with --csv to a file and with --csv - (the standard output into
// /dev/null), each as a process of its own, timed from start to end with its peak memory (the
// largest resident set the system counts for it) and its CPU time. Prints each run's time and
// peak and the ratios to the run alone (goals: peak memory <= 1.25 x, time <= 1.5 x). With the
// argument 100 the 16-zone, 100-year basin is measured too (goal: peak memory <= 1.25 x).
//
//   bench_run_csv [100] [repetitions, 3 by default]
#include "platform/basic/DateTime.h"
#include "support/SyntheticBasin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Measured {
    double seconds = 0;
    double cpuSeconds = 0;  // user and system: what a busy machine's other work does not add
    double peakMb = 0;
    int status = -1;
};

// One run of the tool with `arguments`, its standard output into /dev/null.
Measured RunTool(const std::vector<QByteArray>& arguments)
{
    std::vector<QByteArray> args{QByteArrayLiteral(DRAVIK_RUN_TOOL)};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    Measured m;
    rusage usage{};
    int status = 0;
    ::wait4(child, &status, 0, &usage);
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    m.cpuSeconds =
        usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    m.peakMb = usage.ru_maxrss / 1024.0;  // kilobytes
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return m;
}

// The median of each measure over the runs.
Measured Median(std::vector<Measured> runs)
{
    const auto middle = [&](auto field) {
        std::vector<double> v;
        for (const Measured& m : runs)
            v.push_back(m.*field);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    Measured m;
    m.seconds = middle(&Measured::seconds);
    m.peakMb = middle(&Measured::peakMb);
    m.cpuSeconds = middle(&Measured::cpuSeconds);
    m.status = runs.front().status;
    return m;
}

void Measure(const QString& folder, int years, int repetitions)
{
    using namespace dv;
    const Date first = DateSerial(2003, 10, 1);
    const int days = DateSerial(2003 + years, 10, 1).serial - first.serial;
    const QString basin = folder + QStringLiteral("/b%1.mdb").arg(years);
    test::MakeSyntheticBasin(basin, 16, first, days, QStringLiteral("Synthetic"));
    test::ListSyntheticSimulation(basin, QStringLiteral("Synthetic"));
    const QByteArray b = QFile::encodeName(basin), csv = QFile::encodeName(folder + QStringLiteral("/o.csv"));
    const std::vector<QByteArray> alone{b, "Synthetic", "--quiet"};
    const std::vector<QByteArray> toFile{b, "Synthetic", "--quiet", "--csv", csv};
    const std::vector<QByteArray> toOutput{b, "Synthetic", "--quiet", "--csv", "-"};
    std::vector<Measured> runs[3];
    for (int r = 0; r < repetitions; ++r) {
        int i = 0;
        for (const auto* arguments : {&alone, &toFile, &toOutput}) {
            runs[i].push_back(RunTool(*arguments));
            const Measured& m = runs[i].back();
            std::printf("  16 zones, %d years, %-14s run %d: %6.2f s (CPU %6.2f s), peak %7.1f MB%s\n", years,
                        i == 0       ? "without --csv"
                            : i == 1 ? "--csv file"
                                     : "--csv -",
                        r + 1, m.seconds, m.cpuSeconds, m.peakMb,
                        m.status == 0 ? "" : qPrintable(QStringLiteral(" (exit status %1)").arg(m.status)));
            ++i;
        }
    }
    const Measured base = Median(runs[0]);
    std::printf("16 zones, %d years (%d days, CSV %.1f MB), medians of %d:\n", years, days,
                QFileInfo(QString::fromLocal8Bit(csv)).size() / 1e6, repetitions);
    std::printf("  without --csv: %.2f s (CPU %.2f s), peak %.1f MB\n", base.seconds, base.cpuSeconds, base.peakMb);
    for (int i = 1; i < 3; ++i) {
        const Measured m = Median(runs[i]);
        std::printf("  %-13s: %.2f s (CPU %.2f s), peak %.1f MB; ratio time %.2f (CPU %.2f; goal <= 1.5), "
                    "memory %.2f (goal <= 1.25)\n",
                    i == 1 ? "--csv file" : "--csv -", m.seconds, m.cpuSeconds, m.peakMb, m.seconds / base.seconds,
                    m.cpuSeconds / base.cpuSeconds, m.peakMb / base.peakMb);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool hundred = args.contains(QStringLiteral("100"));
    int repetitions = 3;
    for (const QString& a : args.mid(1))
        if (a != QLatin1String("100") && a.toInt() > 0)
            repetitions = a.toInt();
    QTemporaryDir folder;
    Measure(folder.path(), 30, repetitions);
    if (hundred)
        Measure(folder.path(), 100, repetitions);
    return 0;
}
