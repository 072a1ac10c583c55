// The built program ended from outside while QuickHelp is on in its main window: started on a
// private X server under a window manager (tests/run-under-wm.sh; elsewhere this test skips
// itself) with a program folder and settings of its own, QuickHelp turned on with a click on its
// button as a user would, then SIGTERM as a logout or shutdown sends it. The program ends as it
// does with QuickHelp off: at once, normally, its settings written.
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

// The inside height of the window, as the X server has it.
std::optional<int> insideHeight(const QString& window)
{
    const QString shell = xdotool({"getwindowgeometry", "--shell", window}).value_or(QString());
    for (const QString& line : shell.split('\n'))
        if (line.startsWith(QLatin1String("HEIGHT=")))
            return line.mid(7).toInt();
    return std::nullopt;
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
    }
    QTemporaryDir dir;
};

TEST_F(ProgramEndUnderWm, SigtermEndsTheProgramWithQuickHelpOnInTheMainWindow)
{
    // A program folder of its own with what ships beside the program, settings of its own
    // without the splash window.
    const QString app = dir.filePath(QStringLiteral("app"));
    ASSERT_TRUE(QDir().mkpath(app));
    const QString built = qEnvironmentVariable("DRAVIK_PROGRAM_DIR", QStringLiteral(DRAVIK_PROGRAM_DIR));
    for (const char* f : {"dravik", "null.mdb", "quickhelp.txt", "climate_1.SS2", "DRAVIKHelp.txt"})
        ASSERT_TRUE(QFile::copy(built + '/' + f, app + '/' + f)) << f;
    ASSERT_TRUE(QFile::setPermissions(app + "/dravik", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString settings = dir.filePath(QStringLiteral("cfg/Corvane/Dravik.conf"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("cfg/Corvane"))));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("home"))));
    {
        QFile f(settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Version%201.0]\nStartup\\SplashScreen%3A=False\n");
    }

    QProcess program;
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
    struct Ender {
        QProcess& p;
        ~Ender()
        {
            if (p.state() != QProcess::NotRunning) {
                p.kill();
                p.waitForFinished(30000);
            }
        }
    } ender{program};

    // The main window, framed and at its designed size (561 pixels below the menu bar).
    const std::optional<QString> window = waitFor<QString>([&]() -> std::optional<QString> {
        const QString found =
            xdotool({"search", "--onlyvisible", "--pid", pid, "--name", "DRAVIK - "}).value_or(QString());
        return found.isEmpty() ? std::nullopt : std::optional<QString>(found.split('\n').first());
    });
    ASSERT_TRUE(window) << "the main window never came up";
    const std::optional<int> before = insideHeight(*window);
    ASSERT_TRUE(before);
    const int menuBar = *before - 561;
    ASSERT_GT(menuBar, 0);

    // A click on the QuickHelp button (design place 9480, 240 twips in the basin frame at 120,
    // 120; 480 x 450 twips): the window grows by the pane and the status bar, 82 pixels.
    // The window may still be moved to its centred place while it is framed, so a click can
    // land beside the button: the click is given again while the window has not grown at all
    // (a click that landed is never repeated, so QuickHelp is not turned off again).
    const QString x = QString::number((120 + 9480 + 240) / 15), y = QString::number(menuBar + (120 + 240 + 225) / 15);
    std::optional<int> grown;
    for (int click = 0; click < 5 && !grown; ++click) {
        ASSERT_TRUE(xdotool({"mousemove", "--window", *window, x, y, "click", "1"}));
        const QDeadlineTimer clicked(10000);
        grown = waitFor<int>([&]() -> std::optional<int> {
            const std::optional<int> h = insideHeight(*window);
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

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_TRUE(program.waitForFinished(30000)) << "the program is still running after SIGTERM";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    QFile written(settings);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("Top")) << "the window's place was not stored";
}

}  // namespace
}  // namespace dv
