// Graphics > Save As, through the plot window's toolbar, offscreen: the file written is in the
// format its name says where the name says one the dialog offers, whatever type was chosen;
// any other name gets the chosen type's extension. Never a bitmap under .txt or text under .bmp.
#include "plot/PlotFixture.h"
#include "plot/PlotWindow.h"
#include "plot/gui/frmNVKPlot.h"
#include "platform/system/Screen.h"
#include "platform/ui/ScriptedUi.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QToolButton>

namespace dv::test {
namespace {

using PlotSaveAsTest = PlotRunTest;

// What a file holds, by its first bytes: a bitmap, the plot text, the runoff export.
QString kindOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("none");
    const QByteArray head = f.read(12);
    if (head.startsWith("BM"))
        return QStringLiteral("bitmap");
    if (head.startsWith("\x89PNG"))
        return QStringLiteral("png");
    if (head.startsWith("Program"))
        return QStringLiteral("text");
    if (head.startsWith("2003 04 01"))
        return QStringLiteral("runoff");
    return QStringLiteral("other: ") + QString::fromLatin1(head.toHex());
}

TEST_F(PlotSaveAsTest, TheFileIsWrittenInTheFormatItsNameSays)
{
    struct Case {
        int plot;            // 1 offers the runoff export, 2 does not
        const char* typed;   // the name as typed
        int type;            // the type chosen: 1 bitmap, 2 text, 3 runoff
        const char* written; // the file that must be there
        const char* kind;
    };
    const Case cases[] = {
        {2, "a.txt", 1, "a.txt", "text"},
        {2, "b.bmp", 2, "b.bmp", "bitmap"},
        {2, "c", 1, "c.bmp", "bitmap"},
        {2, "d", 2, "d.txt", "text"},
        {2, "E.TXT", 1, "E.TXT", "text"},
        {2, "F.Bmp", 2, "F.Bmp", "bitmap"},
        {2, "g.png", 2, "g.png", "png"},
        {2, "h.v2", 2, "h.v2.txt", "text"},
        {2, "i.flx", 1, "i.flx.bmp", "bitmap"},  // no runoff export for this plot
        {1, "j.flx", 2, "j.flx", "runoff"},
        {1, "k.txt", 3, "k.txt", "text"},
        {1, "l", 3, "l.flx", "runoff"},
    };
    frmNVKPlot form(main);
    form.Load();
    form.Show(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        form.PlotItem_Click(c.plot);
        ui.clear();
        ui.chooseFile(dir.path() + QLatin1Char('/') + QString::fromLatin1(c.typed), c.type);
        form.Buttons[plot::button::SaveAs]->click();
        const QString path = dir.path() + QLatin1Char('/') + QString::fromLatin1(c.written);
        EXPECT_EQ(kindOf(path), QString::fromLatin1(c.kind));
        if (QString::fromLatin1(c.written) != QString::fromLatin1(c.typed)) {
            EXPECT_FALSE(QFile::exists(dir.path() + QLatin1Char('/') + QString::fromLatin1(c.typed)));
        }
        EXPECT_EQ(ui.prompts().size(), 1u) << "the dialog and no question";
    }
    form.Unload();
}

// Save As, Print and Copy before a plot is chosen write nothing (no file, no page, no picture
// on the clipboard) and say why; once a plot is drawn they work.
TEST_F(PlotSaveAsTest, NothingDrawnNothingWritten)
{
    frmNVKPlot form(main);
    form.Load();
    form.Show(false);
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    const int buttons[] = {plot::button::SaveAs, plot::button::Print, plot::button::Copy};
    for (const int b : buttons) {
        SCOPED_TRACE(b);
        ui.clear();
        ui.answer(mb::OK);
        form.Buttons[b]->click();
        ASSERT_EQ(ui.prompts().size(), 1u) << "no dialog, one message";
        EXPECT_EQ(ui.prompts()[0].kind, Prompt::Kind::MsgBox);
        EXPECT_EQ(ui.prompts()[0].prompt, plot::NoPlotYetText);
        EXPECT_EQ(ui.prompts()[0].title, QStringLiteral("Graphics"));
        EXPECT_EQ(ui.prompts()[0].buttons, mb::Information);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), files);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));

    form.PlotItem_Click(2);
    ui.clear();
    ui.chooseFile(dir.path() + QStringLiteral("/drawn.txt"), 2);
    form.Buttons[plot::button::SaveAs]->click();
    EXPECT_EQ(kindOf(dir.path() + QStringLiteral("/drawn.txt")), QStringLiteral("text"));
    ui.clear();
    form.Buttons[plot::button::Copy]->click();
    EXPECT_TRUE(ui.prompts().empty());
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
    form.Unload();
}

}  // namespace
}  // namespace dv::test
