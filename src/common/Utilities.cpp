/*
 * Small helpers: the version text, the build date from the compiler, a platform description,
 * doubling of "&" for captions, a file test that never raises, cutting a text at its first NUL,
 * and starting the system-information program. The only calls between them are Start_SysInfo's use
 * of File_Exists and a message box.
 */
#include "common/Utilities.h"

#include "common/Registry.h"
#include "platform/ui/Ui.h"

#include <QDate>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QtGlobal>

namespace dv {

// DRAVIK_VERSION is a build-time string macro, appended unchanged.
QString Version_String(const QString& prefix) { return prefix + QStringLiteral(DRAVIK_VERSION); }

Date Build_Date()
{
    // The compiler's date, "Dec 14 2026" (a day below 10 after two blanks).
    const QDate d = QDate::fromString(QString::fromLatin1(__DATE__).simplified(), QStringLiteral("MMM d yyyy"));
    // simplified() turns the two blanks before a one-digit day into one blank, which the pattern's
    // single " d " needs.
    return DateSerial(d.year(), d.month(), d.day());
}

QString Platform_Text()
{
    const QString kernel = QSysInfo::kernelType();
    // Only three kernel types get short names; any other system shows Qt's full product name.
    const QString system = kernel == QLatin1String("linux")    ? QStringLiteral("Linux")
                           : kernel == QLatin1String("winnt")  ? QStringLiteral("Windows")
                           : kernel == QLatin1String("darwin") ? QStringLiteral("macOS")
                                                               : QSysInfo::prettyProductName();
    return QStringLiteral("%1-bit, %2, Qt %3").arg(QSysInfo::WordSize).arg(system, QString::fromLatin1(qVersion()));
}

QString Escape_Ampersands(const QString& text)
{
    QString s = text;
    // The text is copied first because QString::replace changes the string it is called on.
    return s.replace('&', QLatin1String("&&"));
}

bool File_Exists(const QString& path)
{
    try {
        // An empty path or one with an embedded NUL is rejected before QFileInfo sees it.
        if (path.isEmpty() || path.contains(QChar(0)))
            return false;
        const QFileInfo info(path);
        return info.exists() && info.isFile() && !info.isHidden();
    } catch (...) {
        return false;
    }
}

QString Trim_Null(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    // A NUL at index 0 gives an empty text.
    return nul < 0 ? text : text.left(nul);
}

void Start_SysInfo()
{
    QString program;
    // The program's full path is tried first, then the folder value with the file name appended;
    // if both fail, a message is shown.
    if (Get_Key_Value(reg::HKLM, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                      QStringLiteral("PATH"), program)
        && QProcess::startDetached(program, {}))
        return;
    QString folder;
    if (Get_Key_Value(reg::HKLM, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                      QStringLiteral("MSINFO"), folder)) {
        const QString exe = folder + QStringLiteral("/MSINFO32.EXE");
        if (File_Exists(exe) && QProcess::startDetached(exe, {}))
            return;
    }
    MsgBox(QStringLiteral("System Information Is Unavailable At This Time"), mb::OKOnly, {});
}

}  // namespace dv
