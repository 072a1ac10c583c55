#include "common/HelpTopics.h"

#include "common/Globals.h"
#include "platform/ui/Ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace dv {

QString HelpFilePath() { return g::AppPath + QStringLiteral("/DRAVIKHelp.txt"); }

QString Get_Help_Text(int16_t topic)
{
    const QString path = HelpFilePath();
    const QString notFound = QStringLiteral("The requested text was not found in \r\n\r\n  ") + path;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return notFound;
    const QString all = QString::fromUtf8(file.readAll());
    file.close();

    const QString marker = QStringLiteral("[STRING") + QString::number(topic) + ']';
    const qsizetype open = all.indexOf(marker, 0, Qt::CaseInsensitive);
    if (open < 0)
        return notFound;
    const qsizetype from = open + marker.size();
    const QString closing = QStringLiteral("[/STRING") + QString::number(topic) + ']';
    const qsizetype close = all.indexOf(closing, from, Qt::CaseInsensitive);
    if (close < 0)
        return notFound;
    return all.mid(from, close - from);
}

const std::array<int16_t, 19>& HelpTopicsUsed()
{
    static const std::array<int16_t, 19> topics{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 16, 17, 18,
                                                71, 72, 98, 99};
    return topics;
}

ManualLink FindManualLink(const QString& shownText)
{
    ManualLink link;
    const qsizetype at = shownText.indexOf(ManualLinkText, 0, Qt::CaseSensitive);
    if (at >= 0) {
        link.start = static_cast<int>(at);
        link.end = link.start + static_cast<int>(ManualLinkText.size());
    }
    return link;
}

const std::array<HelpMenuItem, HelpMenuItemCount>& HelpMenuItems()
{
    static const std::array<HelpMenuItem, HelpMenuItemCount> items{{
        {QStringLiteral("Dravik Main Window"), 0},
        {QStringLiteral("&Main Window Menu Bar"), 98},
        {QStringLiteral("&Edit Simulation Control Information"), 2},
        {QStringLiteral("Edit &Basin Variables"), 7},
        {QStringLiteral("Edit Simulation &Parameters"), 71},
        {QStringLiteral("Simulation Results (data)"), 72},
        {QStringLiteral("Simulation Statistics"), 8},
        {QStringLiteral("&Climate Change Scenario Definition"), 4},
        {QStringLiteral("&Run a Climate Change"), 5},
        {QStringLiteral("Long-Term Monthly Averages"), 6},
        {QStringLiteral("&Output Definition"), 9},
        {QStringLiteral("&File Display"), 10},
        {QStringLiteral("Help for (this screen)"), 16},
        {QStringLiteral("Output Graphics"), 17, true},
        {QStringLiteral("Graphics"), 18},
        {QStringLiteral("Line Attributes"), 13},
        {QStringLiteral("Populate Physical Data Table"), 3},
        {QStringLiteral("Custom Time Lag Distribution"), 12},
        {QStringLiteral("-"), 18},
        {QStringLiteral("Tarnwell (Dravik) Users Manual"), 19},
    }};
    return items;
}

int16_t HelpMenuTopic(int index)
{
    if (index >= 0 && index < HelpMenuItemCount && index != HelpMenuSeparator
        && index != HelpMenuManual)
        return HelpMenuItems()[static_cast<size_t>(index)].topic;
    return static_cast<int16_t>(index);
}

QString HelpMenuCaption(const QString& currentCaption, const QString& itemCaption)
{
    QString item = itemCaption;
    return currentCaption.left(9) + item.remove('&');
}

QString UsersManualBase() { return g::AppPath + QStringLiteral("/Tarnwell (Dravik) Users Manual"); }

QString errmsg(int32_t code)
{
    switch (code) {
    case 2: return QStringLiteral("File not found");
    case 3: return QStringLiteral("Path not found");
    case 5: return QStringLiteral("Access denied");
    case 8: return QStringLiteral("Out of memory");
    case 11: return QStringLiteral("Invalid EXE file or error in EXE image");
    case 26: return QStringLiteral("A sharing violation occurred");
    case 27: return QStringLiteral("Incomplete or invalid file association");
    case 28: return QStringLiteral("DDE Time out");
    case 29: return QStringLiteral("DDE transaction failed");
    case 30: return QStringLiteral("DDE busy");
    case 31: return QStringLiteral("No association for file extension");
    case 32: return QStringLiteral("DLL not found");
    default: return QStringLiteral("Unknown error");
    }
}

bool Open_Users_Manual(const std::function<int32_t(const QString&)>& startDoc)
{
    const QString base = UsersManualBase();
    QString msg = QStringLiteral("The Dravik Users Manual is unavailable for the following reasons: \r\n\r\n");
    int32_t r = startDoc(base + QStringLiteral(".doc"));
    if (r >= 33)
        return true;
    msg += QStringLiteral("\tMicrosoft Word version:\t") + errmsg(r) + QStringLiteral("\r\n\r\n");
    r = startDoc(base + QStringLiteral(".pdf"));
    if (r >= 33)
        return true;
    msg += QStringLiteral("\tAdobe .pdf version:    \t") + errmsg(r) + QStringLiteral("\r\n\r\n");
    // Where the manual is, so that it can be opened with a program of the user's choice.
    QStringList present;
    for (const char* ext : {".doc", ".pdf"})
        if (QFileInfo(base + QLatin1String(ext)).isFile())
            present << QDir::toNativeSeparators(base + QLatin1String(ext));
    if (!present.isEmpty())
        msg += QStringLiteral("The manual is the file ") + present.join(QStringLiteral(" and the file "))
               + QStringLiteral(" in the program folder; open it with a program of your choice.");
    else
        msg += QStringLiteral("The program folder, ") + QDir::toNativeSeparators(g::AppPath)
               + QStringLiteral(", holds no users manual.");
    MsgBox(msg, mb::OKOnly, QStringLiteral("Unable to access the Dravik Users Manual"));
    return false;
}

void Write_Help_Text_File(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QString crlf = text;
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\n', QStringLiteral("\r\n"));
    file.write((crlf + QStringLiteral("\r\n")).toUtf8());
    file.close();
}

}  // namespace dv
