/*
 * Reads and writes the user's settings in the store's Startup and Recent Files subkeys, through
 * three thin calls over sys::RegGetValue, RegSetValue and RegDeleteKey. Save_Settings deletes both
 * subkeys and rewrites them inside one SettingsBatch that it commits at the end. Read_Registry
 * reads the same value names back into the shared g variables, and a variable keeps its old value
 * wherever its name is missing. formName and lineName build the numbered value names for both, and
 * StartupValueNames lists them in writing order.
 */
#include "common/Registry.h"

#include "common/Globals.h"
#include "platform/basic/Convert.h"
#include "platform/ui/Ui.h"

namespace dv {

bool Get_Key_Value(sys::RegRoot root, const QString& keyName, const QString& valueName,
                   QString& result)
{
    // The value is read into a local, so result keeps its old value when the read fails.
    QString text;
    if (!sys::RegGetValue(root, keyName, valueName, text))
        return false;
    // A value written with its terminating NUL reads as the same text.
    if (text.endsWith(QChar(0)))
        text.chop(1);
    result = text;
    return true;
}

bool Set_Key_Value(sys::RegRoot root, const QString& keyName, int valueType,
                   const QString& valueName, const QString& value)
{
    switch (valueType) {
    case reg::REG_SZ:
    case reg::REG_BINARY:
        return sys::RegSetValue(root, keyName, valueName, value);
    case reg::REG_DWORD: {
        bool ok = false;
        const qint64 n = value.trimmed().toLongLong(&ok);
        // Accepts -2147483648 through 4294967295, and a negative number keeps its 32-bit
        // two's-complement bits: "-1" is stored as "&hFFFFFFFF" and "255" as "&hFF", written as
        // text through the same call as REG_SZ.
        if (!ok || n < INT32_MIN || n > UINT32_MAX)
            return false;
        const auto bits = static_cast<quint32>(n);
        return sys::RegSetValue(root, keyName, valueName,
                                QStringLiteral("&h") + QString::number(bits, 16).toUpper());
    }
    default:
        return false;
    }
}

bool Delete_Key(const QString& keyName) { return sys::RegDeleteKey(reg::HKCU, keyName); }

namespace {

// Value names: the slot or series number follows "#" with one leading blank, as the number
// is written when it is not negative.
QString formName(int n, const char* suffix)
{
    // n 3 with the suffix " Top:" gives "Form# 3 Top:".
    return QStringLiteral("Form#") + Str(static_cast<int32_t>(n)) + QLatin1String(suffix);
}
QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

QString lineName(int n, int k)
{
    // n 2 and k 0 give "Line# 2 0:": the series number, a blank, then the attribute index.
    return QStringLiteral("Line#") + Str(static_cast<int32_t>(n)) + ' ' + QString::number(k) + ':';
}

}  // namespace

// Ten fixed names, then 15 window Top/Left pairs, then 16 series of four line attributes: 104
// names. "Form# 0 Maximized:" is not among them, though Save_Settings may write it.
QStringList StartupValueNames()
{
    QStringList names{"SplashScreen:", "PrinterData:", "mLeft:", "mTop:", "mRight:",
                      "mBottom:", "mOrient:", "mExtra:", "QHelpFor:", "QHelpBak:"};
    for (int n = 0; n <= 14; ++n) {
        names << formName(n, " Top:") << formName(n, " Left:");
    }
    for (int n = 0; n <= 15; ++n)
        for (int k = 0; k <= 3; ++k)
            names << lineName(n, k);
    return names;
}

void Save_Settings(const QStringList& recentFiles)
{
    using namespace g;
    // One change set: the file is written once, whole, when every value is in.
    sys::SettingsBatch batch;
    // Deleting the subkey first drops values that are no longer written, such as an old "Form# 0
    // Maximized:" once the main window is no longer maximized.
    Delete_Key(reg::Startup);
    auto put = [](const QString& name, const QString& value) {
        Set_Key_Value(reg::HKCU, reg::Startup, reg::REG_SZ, name, value);
    };
    put("SplashScreen:", boolText(ShowSplash));
    put("PrinterData:", boolText(PrinterData));
    static const char* margins[] = {"mLeft:", "mTop:", "mRight:", "mBottom:", "mOrient:",
                                    "mExtra:"};
    for (int i = 0; i < 6; ++i)
        put(margins[i], CStr(PageMargins[i]));
    put("QHelpFor:", QString::number(QHelpFor));
    put("QHelpBak:", QString::number(QHelpBak));
    for (int n = 0; n <= 14; ++n) {
        put(formName(n, " Top:"), QString::number(FormPositions[n][0]));
        put(formName(n, " Left:"), QString::number(FormPositions[n][1]));
    }
    if (MainMaximized)
        put(formName(0, " Maximized:"), boolText(true));
    for (int n = 0; n <= 15; ++n)
        for (int k = 0; k <= 3; ++k)
            put(lineName(n, k), QString::number(LineAttributes[n][k]));

    Delete_Key(reg::RecentFiles);
    // Value names start at 1, and the first empty caption ends the list, so "a", "", "b" stores
    // only "1" = "a".
    for (int i = 0; i < recentFiles.size(); ++i) {
        if (recentFiles[i].isEmpty())
            break;
        Set_Key_Value(reg::HKCU, reg::RecentFiles, reg::REG_SZ, QString::number(i + 1),
                      recentFiles[i]);
    }
    batch.Commit();
}

QStringList Read_Registry()
{
    using namespace g;
    QStringList recent;
    QString t;
    auto get = [&t](const QString& name) {
        return Get_Key_Value(reg::HKCU, reg::Startup, name, t);
    };
    try {
        LineAttributes[0][0] = -1;
        if (!get("SplashScreen:"))
            return recent;  // first run: the defaults stand
        ShowSplash = CBool(Variant(t));
        if (get("PrinterData:"))
            PrinterData = CBool(Variant(t));
        // A missing or zero margin is half an inch; a missing orientation is 0.
        static const char* margins[] = {"mLeft:", "mTop:", "mRight:", "mBottom:"};
        for (int i = 0; i < 4; ++i) {
            // A missing margin reads as 0, and any 0 becomes 0.5, while a stored "0.75" stays
            // 0.75.
            const float m = get(margins[i]) ? static_cast<float>(Val(t)) : 0.0f;
            PageMargins[i] = m == 0.0f ? 0.5f : m;
        }
        PageMargins[4] = get("mOrient:") ? static_cast<float>(Val(t)) : 0.0f;
        if (get("QHelpFor:"))
            QHelpFor = ToLong(Val(t));
        if (get("QHelpBak:"))
            QHelpBak = ToLong(Val(t));
        for (int n = 0; n <= 14; ++n) {
            if (get(formName(n, " Top:")))
                FormPositions[n][0] = ToLong(Val(t));
            if (get(formName(n, " Left:")))
                FormPositions[n][1] = ToLong(Val(t));
        }
        // The && keeps a failed read from testing the text that t still holds from the previous
        // value.
        MainMaximized = get(formName(0, " Maximized:")) && t.trimmed().compare("True", Qt::CaseInsensitive) == 0;
        for (int n = 0; n <= 15; ++n) {
            QString v[4];
            bool found[4];
            for (int k = 0; k <= 3; ++k) {
                found[k] = get(lineName(n, k));
                v[k] = found[k] ? t : QString();
            }
            if (!found[3]) {
                // The series list ends here; later series keep what they hold.
                LineAttributes[n][0] = -1;
                break;
            }
            for (int k = 0; k <= 3; ++k)
                if (found[k])
                    LineAttributes[n][k] = ToLong(Val(v[k]));
            // A stored 0 in attribute 2 becomes 1. An attribute 0 to 2 that is missing keeps its
            // old value, because only the found ones are assigned.
            if (LineAttributes[n][2] == 0)
                LineAttributes[n][2] = 1;
        }
        // The loop stops at the first missing number, so with "1", "2" and "4" stored only two
        // files are returned.
        for (int i = 1;; ++i) {
            QString file;
            if (!Get_Key_Value(reg::HKCU, reg::RecentFiles, QString::number(i), file))
                break;
            recent << file;
        }
    } catch (const VbError& e) {
        // A conversion that throws leaves the variables set so far as they are, and the function
        // returns the recent files collected up to then.
        MsgBox("Error # " + Str(static_cast<int32_t>(e.number()))
                   + " raised during registry access!",
               mb::Critical, e.description());
    }
    return recent;
}

}  // namespace dv
