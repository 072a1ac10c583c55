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

// The question before a file is replaced is asked about the file written, once, as File > Save
// As asks: never by the dialog about the name as typed, which may get an extension after it.
TEST_F(PlotSaveAsTest, OnlyTheFileWrittenIsAskedAbout)
{
    struct Case {
        int plot;
        const char* typed;
        int type;
        const char* written;
        const char* kind;
        bool writtenExists;  // the file written is there before: one question, answered Yes
    };
    const Case cases[] = {
        // The typed name is another file of the user's: it is not asked about, nor touched.
        {2, "export1.flx", 1, "export1.flx.bmp", "bitmap", false},
        {2, "export1.flx", 1, "export1.flx.bmp", "bitmap", true},
        {2, "notes", 2, "notes.txt", "text", true},
        // The name typed is the file written.
        {1, "k.txt", 3, "k.txt", "text", true},
        {1, "m.flx", 1, "m.flx", "runoff", false},
    };
    frmNVKPlot form(main);
    form.Load();
    form.Show(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.writtenExists ? ", written file there" : ""));
        const QString typed = dir.filePath(QString::fromLatin1(c.typed));
        const QString written = dir.filePath(QString::fromLatin1(c.written));
        for (const auto& [path, there] : {std::pair{typed, true}, std::pair{written, c.writtenExists}}) {
            QFile f(path);
            ASSERT_TRUE(there ? f.open(QIODevice::WriteOnly) && f.write("kept") == 4 : !f.exists() || f.remove());
        }
        form.PlotItem_Click(c.plot);
        ui.clear();
        ui.chooseFile(typed, c.type);
        if (c.writtenExists)
            ui.answer(mb::Yes);
        form.Buttons[plot::button::SaveAs]->click();
        ASSERT_EQ(ui.fileDialogs().size(), 1u);
        EXPECT_FALSE(ui.fileDialogs()[0].confirmOverwrite) << "the dialog asks about the name as typed";
        ASSERT_EQ(ui.prompts().size(), c.writtenExists ? 2u : 1u);
        if (c.writtenExists) {
            const Prompt& q = ui.prompts()[1];
            EXPECT_EQ(q.prompt, "\r" + written + " already exists!\r  Do you want to replace it?");
            EXPECT_EQ(q.title, "Save a Dravik plot as ...");
        }
        EXPECT_EQ(kindOf(written), QString::fromLatin1(c.kind));
        if (typed != written) {
            QFile f(typed);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), "kept");
        }
        QFile::remove(typed);
        QFile::remove(written);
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
