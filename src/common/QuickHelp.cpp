#include "common/QuickHelp.h"

#include "common/Globals.h"
#include "platform/ui/Ui.h"

#include <QFile>

namespace dv {

bool QuickHelpRefusesClose(bool quickHelpOn) { return quickHelpOn && !ProgramEnding(); }

void Load_QuickHelp(const QString& formName, std::span<QString> texts)
{
    const QString path = g::AppPath + QStringLiteral("/quickhelp.txt");
    if (texts.empty())
        return;
    texts[0] = QStringLiteral("The requested text was not found in \r\n\r\n  ") + path;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString all = QString::fromUtf8(file.readAll());
    file.close();

    // The closing ">" is part of the tag, so "<frmNVK>" is not found inside "<frmNVKPlot>".
    const QString tag = '<' + formName + '>';
    const qsizetype at = all.indexOf(tag, 0, Qt::CaseInsensitive);
    if (at < 0)
        return;

    // The opening line is the tag alone: reading starts after it and its CR LF.
    qsizetype pos = at + tag.size() + 2;
    const bool mainWindow = formName == QLatin1String("frmNVK");
    size_t k = 0;
    size_t m = 0;
    for (;;) {
        const qsizetype end = all.indexOf(QLatin1String("\r\n"), pos);
        if (end < 0)
            break;  // a last line without CR LF is not read
        const QString line = all.mid(pos, end - pos);
        pos = end + 2;
        if (mainWindow && k > 48) {
            g::MainHelpOverflow[m] = line;
            if (line.contains(tag))
                break;
            if (++m >= g::MainHelpOverflow.size())
                break;
            continue;
        }
        texts[k++] = line;
        if (line.contains(tag))
            break;
        // Full: only the main window goes on into its overflow texts.
        if (k >= texts.size() && !(mainWindow && k == 49))
            break;
    }
}

void Show_QuickHelp(QuickHelpPane& pane, const QString& text, int32_t height, int32_t width)
{
    // Each step on its own: a pane that refuses one still gets the others.
    auto step = [](auto&& f) {
        try {
            f();
        } catch (...) {
        }
    };
    step([&] { pane.SetHeight(height); });
    step([&] { pane.SetWidth(width); });
    step([&] { pane.SetText(text); });
    step([&] { pane.SetBackColor(g::QHelpBak); });
    step([&] {
        pane.SetSelStart(0);
        pane.SetSelLength(static_cast<int>(pane.Text().size()));
        pane.SetSelColor(g::QHelpFor);
        pane.SetSelLength(0);
    });
}

}  // namespace dv
