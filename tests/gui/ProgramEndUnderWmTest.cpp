// The built program ended from outside while QuickHelp is on in its main window: started on a
// private X server under a window manager (tests/run-under-wm.sh; elsewhere this test skips
// itself) with a program folder and settings of its own, QuickHelp turned on with a click on its
// button as a user would, then SIGTERM as a logout or shutdown sends it. The program ends as it
// does with QuickHelp off: at once, normally, its settings written; and the next start opens the
// main window where it was before QuickHelp made room for its pane.
#include "support/FrameOnScreen.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QPoint>
#include <QRect>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <signal.h>
#include <string>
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

// The window's inside height, as the X server has it.
std::optional<int> insideHeight(const QString& window)
{
    const QString shell = xdotool({"getwindowgeometry", "--shell", window}).value_or(QString());
    for (const QString& line : shell.split('\n'))
        if (line.startsWith(QLatin1String("HEIGHT=")))
            return line.mid(7).toInt();
    return std::nullopt;
}

// Where the window's frame stands, as the X server has it; nothing before it is framed. (Not
// xdotool's X and Y, which add the window's own offset inside its parent a second time: under
// fluxbox that offset changes while the window is framed, and one place reads two ways.)
std::optional<QPoint> place(const QString& window)
{
    const QRect frame = test::frameOnScreen(window.toUInt());
    return frame.isEmpty() ? std::nullopt : std::optional<QPoint>(frame.topLeft());
}

// Where the program puts the frame of a window given no place: centred on the screen's free
// area.
std::optional<QPoint> centredPlace(const QString& window)
{
    const QRect frame = test::frameOnScreen(window.toUInt()), area = test::workArea();
    if (frame.isEmpty() || area.isEmpty())
        return std::nullopt;
    return area.topLeft()
        + QPoint(std::max(0, (area.width() - frame.width()) / 2), std::max(0, (area.height() - frame.height()) / 2));
}

std::string text(const std::optional<QPoint>& p)
{
    return p ? QString("%1,%2").arg(p->x()).arg(p->y()).toStdString() : std::string("none");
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

    // The window first stands where the program opens a window given no place, centred with its
    // frame: the user's place. (The window manager frames it at a place of its own first, and the
    // program moves it.)
    std::optional<QPoint> placeBefore, centred;
    waitFor<bool>([&]() -> std::optional<bool> {
        placeBefore = place(window);
        centred = centredPlace(window);
        return placeBefore && placeBefore == centred ? std::optional<bool>(true) : std::nullopt;
    });
    ASSERT_TRUE(placeBefore && placeBefore == centred)
        << "the main window never stood centred on the screen's free area: its frame at " << text(placeBefore)
        << ", centred at " << text(centred);

    // A click on the QuickHelp button (design place 9480, 240 twips in the basin frame at 120,
    // 120; 480 x 450 twips): the window grows by the pane and the status bar, 82 pixels.
    const QString x = QString::number((120 + 9480 + 240) / 15), y = QString::number(menuBar + (120 + 240 + 225) / 15);
    ASSERT_TRUE(xdotool({"mousemove", "--window", window, x, y, "click", "1"}));
    const std::optional<int> grown = waitFor<int>([&]() -> std::optional<int> {
        const std::optional<int> h = insideHeight(window);
        return h && *h == *before + 82 ? h : std::nullopt;
    });
    ASSERT_TRUE(grown) << "QuickHelp did not come on: the window is " << insideHeight(window).value_or(0)
                       << " pixels high inside, not " << *before + 82;

    terminate(program);
    QFile written(settings);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("Top")) << "the window's place was not stored";

    // The next start: the main window where it was before QuickHelp, at its designed size.
    QProcess again;
    Ender enderAgain{again};
    ASSERT_NO_FATAL_FAILURE(start(again, window, menuBar));
    std::optional<QPoint> placeAgain;
    waitFor<bool>([&]() -> std::optional<bool> {
        placeAgain = place(window);
        return placeAgain == placeBefore ? std::optional<bool>(true) : std::nullopt;
    });
    EXPECT_EQ(text(placeAgain), text(placeBefore)) << "the window did not open where it was before QuickHelp";
    terminate(again);
}

}  // namespace
}  // namespace dv
