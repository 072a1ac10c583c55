// The built program ended from outside while QuickHelp is on in its main window: started on a
// private X server under a window manager (tests/run-under-wm.sh; elsewhere this test skips
// itself) with a program folder and settings of its own, QuickHelp turned on with a click on its
// button as a user would, then SIGTERM as a logout or shutdown sends it. The program ends as it
// does with QuickHelp off: at once, normally, its settings written; and the next start opens the
// main window where it was before QuickHelp made room for its pane.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <signal.h>
#include <sys/types.h>

namespace dv {
namespace {

// Runs xdotool; its answer, nothing when it failed.
std::optional<QString> xdotool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// Asks until answer gives a value or 60 s have passed (a sanitizer build starts slowly on a busy
// machine). Between questions the X server and the program get a moment to move on.
template <class T>
std::optional<T> waitFor(const std::function<std::optional<T>()>& answer)
{
    const QDeadlineTimer deadline(60000);
    for (;;) {
        if (std::optional<T> v = answer())
            return v;
        if (deadline.hasExpired())
            return std::nullopt;
        QThread::msleep(50);
    }
}

// One value (X, Y, WIDTH or HEIGHT) of the window's geometry, as the X server has it.
std::optional<int> geometry(const QString& window, const QString& name)
{
    const QString shell = xdotool({"getwindowgeometry", "--shell", window}).value_or(QString());
    for (const QString& line : shell.split('\n'))
        if (line.startsWith(name + '='))
            return line.mid(name.size() + 1).toInt();
    return std::nullopt;
}

std::optional<int> insideHeight(const QString& window) { return geometry(window, QStringLiteral("HEIGHT")); }

// Where the window stands, "x,y", as xdotool tells it.
std::optional<QString> place(const QString& window)
{
    const std::optional<int> x = geometry(window, QStringLiteral("X")), y = geometry(window, QStringLiteral("Y"));
    if (!x || !y)
        return std::nullopt;
    return QString("%1,%2").arg(*x).arg(*y);
}

class ProgramEndUnderWm : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "runs under a window manager only (tests/run-under-wm.sh)";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool is not installed";
        ASSERT_TRUE(dir.isValid());
        // A program folder of its own with what ships beside the program, settings of its own
        // without the splash window.
        app = dir.filePath(QStringLiteral("app"));
        ASSERT_TRUE(QDir().mkpath(app));
        const QString built = qEnvironmentVariable("DRAVIK_PROGRAM_DIR", QStringLiteral(DRAVIK_PROGRAM_DIR));
        for (const char* f : {"dravik", "null.mdb", "quickhelp.txt", "climate_1.SS2", "DRAVIKHelp.txt"})
            ASSERT_TRUE(QFile::copy(built + '/' + f, app + '/' + f)) << f;
        ASSERT_TRUE(QFile::setPermissions(app + "/dravik", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        settings = dir.filePath(QStringLiteral("cfg/Corvane/Dravik.conf"));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("cfg/Corvane"))));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("home"))));
        QFile f(settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Version%201.0]\nStartup\\SplashScreen%3A=False\n");
    }

    // Starts the program; window is set to its main window once framed and at its designed size
    // (561 pixels below the menu bar), menuBar to the menu bar's height. Call through
    // ASSERT_NO_FATAL_FAILURE.
    void start(QProcess& program, QString& window, int& menuBar)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("cfg")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:abort_on_error=1"));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(dir.path());
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(app + "/dravik", {});
        ASSERT_TRUE(program.waitForStarted(30000));
        const QString pid = QString::number(program.processId());
        const std::optional<QString> found = waitFor<QString>([&]() -> std::optional<QString> {
            const QString ids =
                xdotool({"search", "--onlyvisible", "--pid", pid, "--name", "DRAVIK - "}).value_or(QString());
            return ids.isEmpty() ? std::nullopt : std::optional<QString>(ids.split('\n').first());
        });
        ASSERT_TRUE(found) << "the main window never came up";
        window = *found;
        const std::optional<int> height = insideHeight(window);
        ASSERT_TRUE(height);
        menuBar = *height - 561;
        ASSERT_GT(menuBar, 0);
    }

    // Ends the program with SIGTERM, as a logout or a shutdown does: it ends at once and
    // normally.
    static void terminate(QProcess& program)
    {
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        EXPECT_TRUE(program.waitForFinished(30000)) << "the program is still running after SIGTERM";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }

    // Kills a program a failed test left running.
    struct Ender {
        QProcess& p;
        ~Ender()
        {
            if (p.state() != QProcess::NotRunning) {
                p.kill();
                p.waitForFinished(30000);
            }
        }
    };

    QTemporaryDir dir;
    QString app, settings;
};

TEST_F(ProgramEndUnderWm, SigtermWithQuickHelpOnEndsTheProgramAndTheNextStartOpensWhereTheWindowWas)
{
    QProcess program;
    Ender ender{program};
    QString window;
    int menuBar = 0;
    ASSERT_NO_FATAL_FAILURE(start(program, window, menuBar));
    const std::optional<int> before = insideHeight(window);
    ASSERT_TRUE(before);

    // A click on the QuickHelp button (design place 9480, 240 twips in the basin frame at 120,
    // 120; 480 x 450 twips): the window grows by the pane and the status bar, 82 pixels.
    // The window may still be moved to its centred place while it is framed, so a click can
    // land beside the button: the click is given again while the window has not grown at all
    // (a click that landed is never repeated, so QuickHelp is not turned off again). The place
    // read just before the click that landed is the user's place.
    const QString x = QString::number((120 + 9480 + 240) / 15), y = QString::number(menuBar + (120 + 240 + 225) / 15);
    std::optional<int> grown;
    std::optional<QString> placeBefore;
    for (int click = 0; click < 5 && !grown; ++click) {
        placeBefore = place(window);
        ASSERT_TRUE(xdotool({"mousemove", "--window", window, x, y, "click", "1"}));
        const QDeadlineTimer clicked(10000);
        grown = waitFor<int>([&]() -> std::optional<int> {
            const std::optional<int> h = insideHeight(window);
            if (h && *h == *before + 82)
                return h;
            if (clicked.hasExpired() && h && *h == *before)
                return -1;  // nothing happened: click again
            return std::nullopt;
        });
        if (grown == -1)
            grown.reset();
    }
    ASSERT_TRUE(grown) << "QuickHelp did not come on";
    ASSERT_TRUE(placeBefore);

    terminate(program);
    QFile written(settings);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("Top")) << "the window's place was not stored";

    // The next start: the main window where it was before QuickHelp, at its designed size.
    QProcess again;
    Ender enderAgain{again};
    ASSERT_NO_FATAL_FAILURE(start(again, window, menuBar));
    std::optional<QString> placeAgain;
    waitFor<bool>([&]() -> std::optional<bool> {
        placeAgain = place(window);
        return placeAgain == placeBefore ? std::optional<bool>(true) : std::nullopt;
    });
    EXPECT_EQ(placeAgain.value_or(QString()).toStdString(), placeBefore->toStdString())
        << "the window did not open where it was before QuickHelp";
    terminate(again);
}

}  // namespace
}  // namespace dv
