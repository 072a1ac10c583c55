// Every file the user names is replaced only by a whole one: the plot window's Save As (picture
// and plotted values), the daily-runoff export, a print to a PDF file, a report printed to a
// file, a grid printed to a file and the main window's File > Save As. Each is driven as the
// user drives it (the dialogs answered by the script) over a file that is there: under a file
// size limit and on a full disk the message names the file with the system's reason and the old
// file stays as it was, under every name, with no temporary file left beside it, also where the
// content would go in place (another user's file in a folder that takes no new file); over a
// link, a file with a second name and another user's file in a shared folder (with and without
// the sticky bit) the new content takes the old file's place and the file keeps its
// permissions, owner and group, and a file with an access list and a user attribute keeps both.
// The file written is the one the system names, however the path leads there (a link to a
// folder followed by "..", a relative link inside a linked folder, a linked folder in the
// middle): the file the path's text would name is left as it was. A path the system refuses
// (more links on the way than it follows) is refused in its words, and a link to another file
// put in the file's place between the check and the write is not written through: the message
// says so, and both files stay as they were. Another user's file that an access list lets the
// user write is written in place, keeping its owner, group, list and attribute.
#include "MainWindowFixture.h"
#include "common/CommonDialogs.h"
#include "common/Globals.h"
#include "common/PrintOut.h"
#include "plot/PlotFixture.h"
#include "plot/PlotWindow.h"
#include "plot/gui/frmNVKPlot.h"
#include "platform/basic/FileError.h"
#include "platform/db/Database.h"
#include "main/BasinFiles.h"
#include "platform/grid/Spread.h"
#include "platform/grid/SpreadPrint.h"
#include "platform/printer/QtPrinter.h"
#include "platform/ui/ScriptedUi.h"
#include "support/AnotherUser.h"
#include "support/FileAttributes.h"
#include "support/FileDigest.h"
#include "support/FileSizeLimit.h"
#include "support/FolderEntries.h"
#include "support/FullDisk.h"
#include "support/PdfPrinterInUse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace dv::test {
namespace {

using WholeFileWritersTest = PlotRunTest;

constexpr uid_t kOwner = 4321, kWriter = 1234;
const QByteArray kBefore = "the file before\r\n";

struct Situation {
    const char* what;
    enum Kind {
        SizeLimit,
        FullDisk,
        FullDiskSecondName,
        Link,
        SecondName,
        OtherOwner,
        OtherOwnerSticky,
        OtherOwnerNoNewFileSizeLimit,
        AccessList,
        LinkToFolderThenUp,
        LinkInLinkedFolder,
        LinkedFolderInMiddle,
        ChainOfLinks,
        SwappedForLink,
        OtherOwnerAccessList,
    } kind;
    bool fails() const
    {
        return kind == SizeLimit || kind == FullDisk || kind == FullDiskSecondName ||
               kind == OtherOwnerNoNewFileSizeLimit || kind == ChainOfLinks || kind == SwappedForLink;
    }
    bool otherOwner() const
    {
        return kind == OtherOwner || kind == OtherOwnerSticky || kind == OtherOwnerNoNewFileSizeLimit ||
               kind == OtherOwnerAccessList;
    }
    // The system's reason of a write that fails, and the run-time error a print gives it.
    QString reason() const
    {
        switch (kind) {
        case FullDisk:
        case FullDiskSecondName: return QStringLiteral("No space left on device");
        case ChainOfLinks: return QStringLiteral("Too many levels of symbolic links");
        case SwappedForLink: return ReplacedAfterCheckText();
        default: return QStringLiteral("File too large");
        }
    }
    int number() const { return kind == ChainOfLinks || kind == SwappedForLink ? 75 : 57; }
};

const Situation kSituations[] = {
    {"a file size limit", Situation::SizeLimit},
    {"a full disk", Situation::FullDisk},
    {"a file with a second name on a full disk", Situation::FullDiskSecondName},
    {"a link to the file", Situation::Link},
    {"a file with a second name", Situation::SecondName},
    {"another user's file in a shared folder", Situation::OtherOwner},
    {"another user's file in a shared folder with the sticky bit", Situation::OtherOwnerSticky},
    // The folder takes no new file: the content goes in place, or nowhere.
    {"another user's file in a folder that takes no new file, under a file size limit",
     Situation::OtherOwnerNoNewFileSizeLimit},
    {"a file with an access list and a user attribute", Situation::AccessList},
    // a -> x/y: a/../<name> is x/<name> to the system, <name> as text.
    {"a link to a folder followed by ..", Situation::LinkToFolderThenUp},
    // docs -> real/sub, real/sub/<name> -> ../<name>: docs/<name> is real/<name>.
    {"a relative link inside a linked folder", Situation::LinkInLinkedFolder},
    // c/m -> ../real/sub, real/sub/<name> -> ../<name>: c/m/<name> is real/<name>, c/<name> as text.
    {"a linked folder in the middle", Situation::LinkedFolderInMiddle},
    // d/<name> -> ../<name>, c1 -> d, c2 -> c1, ..., c40 -> c39: c40/<name> is the file through
    // 41 links, one more than the system follows.
    {"a chain of 41 links", Situation::ChainOfLinks},
    {"a link to another file put in the file's place before the write", Situation::SwappedForLink},
    {"another user's file that an access list lets the user write", Situation::OtherOwnerAccessList},
};

// A file the user names, written as the user writes it.
struct Writer {
    const char* what;
    const char* title;    // of the message that names a file not written
    const char* message;  // its words: %1 the file as chosen, %2 the system's reason, %3 the error
    const char* name;     // the file's name, in the type the writer writes
    std::function<void(const QString& path)> write;
};

struct Stat {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
};

Stat statOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
}

// Each writer over a file that holds `before`, in each situation but those `skipped` (a test's
// temporary folder `root`, open to another user, holds a folder for each case: the file, and
// what the situation adds).
void writeInEverySituation(const QString& root, const std::vector<Writer>& writers, const QByteArray& before,
                           ScriptedUi& ui, const std::vector<Situation::Kind>& skipped = {})
{
    int n = 0;
    for (const Writer& w : writers) {
        for (const Situation& s : kSituations) {
            if (std::find(skipped.begin(), skipped.end(), s.kind) != skipped.end())
                continue;
            SCOPED_TRACE(std::string(w.what) + ", " + s.what);
            const QString folder = root + QStringLiteral("/case%1").arg(++n);
            std::optional<FullDisk> disk;
            if (s.kind == Situation::FullDisk || s.kind == Situation::FullDiskSecondName) {
                disk.emplace(folder);
                if (!disk->made())
                {
                    // The other situations are tried all the same.
                    std::printf("skipped here: no disk of its own can be mounted\n");
                    continue;
                }
            }
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString name = QString::fromLatin1(w.name);
            // The file the system names; the one the path's text would name, if another.
            QString file = folder + QLatin1Char('/') + name, textual;
            QString chosen = file;
            const auto link = [&](const QString& at, const QString& target) {
                ASSERT_TRUE(QFile::link(target, folder + QLatin1Char('/') + at)) << at.toStdString();
            };
            switch (s.kind) {
            case Situation::LinkToFolderThenUp:
                ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/x/y")));
                link(QStringLiteral("a"), QStringLiteral("x/y"));
                file = folder + QStringLiteral("/x/") + name;
                textual = folder + QLatin1Char('/') + name;
                chosen = folder + QStringLiteral("/a/../") + name;
                break;
            case Situation::LinkInLinkedFolder:
            case Situation::LinkedFolderInMiddle: {
                const bool middle = s.kind == Situation::LinkedFolderInMiddle;
                ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/real/sub")));
                ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/c")));
                link(middle ? QStringLiteral("c/m") : QStringLiteral("docs"),
                     middle ? QStringLiteral("../real/sub") : QStringLiteral("real/sub"));
                link(QStringLiteral("real/sub/") + name, QStringLiteral("../") + name);
                file = folder + QStringLiteral("/real/") + name;
                textual = folder + (middle ? QStringLiteral("/c/") : QStringLiteral("/")) + name;
                chosen = folder + (middle ? QStringLiteral("/c/m/") : QStringLiteral("/docs/")) + name;
                break;
            }
            case Situation::ChainOfLinks:
                ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/d")));
                link(QStringLiteral("d/") + name, QStringLiteral("../") + name);
                link(QStringLiteral("c1"), QStringLiteral("d"));
                for (int i = 2; i <= 40; ++i)
                    link(QStringLiteral("c%1").arg(i), QStringLiteral("c%1").arg(i - 1));
                chosen = folder + QStringLiteral("/c40/") + name;
                break;
            default:
                break;
            }
            writeFile(file, before);
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
            if (!textual.isEmpty())
                writeFile(textual, before);
            QStringList names{file};
            if (s.kind == Situation::Link) {
                chosen = folder + QStringLiteral("/link-") + name;
                ASSERT_TRUE(QFile::link(name, chosen));
            }
            if (s.kind == Situation::AccessList && !GiveAttributes(file, kWriter)) {
                std::printf("skipped here: the file system keeps no access list or user attribute\n");
                continue;
            }
            if (s.kind == Situation::SecondName || s.kind == Situation::FullDiskSecondName) {
                names << folder + QStringLiteral("/second-") + name;
                ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(names[1]).constData()), 0);
            }
            if (s.otherOwner()) {
                const mode_t folderMode = s.kind == Situation::OtherOwnerSticky               ? 01777
                                          : s.kind == Situation::OtherOwnerNoNewFileSizeLimit ? 0755
                                                                                              : 0777;
                ASSERT_TRUE(AnotherUser::GiveTo(folder, kOwner, kOwner, folderMode));
                // Read and write for its owner alone but for the user the list names.
                const bool listed = s.kind == Situation::OtherOwnerAccessList;
                ASSERT_TRUE(AnotherUser::GiveTo(file, kOwner, kOwner, listed ? 0600 : 0666));
                if (listed && !GiveAttributes(file, kWriter)) {
                    std::printf("skipped here: the file system keeps no access list or user attribute\n");
                    continue;
                }
            }
            if (disk)
                disk->Fill();
            const Stat statBefore = statOf(file);
            const QStringList attributes = AttributesOf(file);
            const QString fileFolder = QFileInfo(file).path();
            QStringList entries = FolderEntries(folder), fileEntries = FolderEntries(fileFolder);
            // The file checked goes aside, and a link to another file (as the file was) takes its
            // name, once the writer's content is whole and before it goes in.
            const QString moved = folder + QStringLiteral("/moved-") + name;
            bool swapped = false;
            if (s.kind == Situation::SwappedForLink) {
                const QString other = folder + QStringLiteral("/other-") + name;
                writeFile(other, before);
                ASSERT_EQ(::chmod(QFile::encodeName(other).constData(), 0640), 0);
                SetPutInPlaceHook([&, other](const QString& path) {
                    if (swapped || path != chosen)
                        return;
                    swapped = true;
                    EXPECT_TRUE(QFile::rename(file, moved));
                    EXPECT_TRUE(QFile::link(QFileInfo(other).fileName(), file));
                });
                // What the swap leaves: the link and the file moved, beside the other file.
                entries = FolderEntries(folder);
                entries.replace(entries.indexOf(name), name + QStringLiteral(" -> other-") + name);
                entries << QStringLiteral("moved-") + name;
                entries.sort();
                fileEntries = entries;
            }

            ui.clear();
            {
                std::optional<FileSizeLimit> limit;
                if (s.kind == Situation::SizeLimit || s.kind == Situation::OtherOwnerNoNewFileSizeLimit)
                    limit.emplace(600);
                std::optional<AnotherUser> writer;
                if (s.otherOwner()) {
                    writer.emplace(kWriter, kWriter);
                    ASSERT_TRUE(writer->made());
                }
                w.write(chosen);
            }
            SetPutInPlaceHook(nullptr);
            if (s.kind == Situation::SwappedForLink) {
                EXPECT_TRUE(swapped) << "the writer met the hook before its content went in";
                EXPECT_TRUE(contentOf(moved) == before) << "the file checked";
            }
            QStringList messages;
            for (const Prompt& p : ui.prompts())
                if (p.kind == Prompt::Kind::MsgBox && !p.prompt.contains(QStringLiteral("already exists")) &&
                    p.title != QStringLiteral("Dravik graphics print overflow"))
                    messages << p.title + QStringLiteral(" | ") + p.prompt;
            if (s.fails()) {
                const QString message = QString::fromLatin1(w.message)
                                            .replace(QStringLiteral("%3"), QString::number(s.number()))
                                            .arg(chosen, s.reason());
                EXPECT_EQ(messages.join(QStringLiteral("\n")).toStdString(),
                          (QString::fromLatin1(w.title) + QStringLiteral(" | ") + message).toStdString());
                for (const QString& name : names)
                    EXPECT_TRUE(contentOf(name) == before) << name.toStdString();
            } else {
                EXPECT_EQ(messages.join(QStringLiteral("\n")).toStdString(), "");
                const QByteArray written = contentOf(file);
                EXPECT_GT(written.size(), 100) << written.left(80).toStdString();
                EXPECT_TRUE(written != before) << "the file written anew";
                for (const QString& name : names)
                    EXPECT_TRUE(contentOf(name) == written) << name.toStdString();
            }
            if (!textual.isEmpty()) {
                EXPECT_TRUE(contentOf(textual) == before) << "the file the path's text names";
            }
            const Stat after = statOf(file);
            EXPECT_EQ(after.owner, statBefore.owner);
            EXPECT_EQ(after.group, statBefore.group);
            EXPECT_EQ(after.mode, statBefore.mode);
            EXPECT_EQ(AttributesOf(file).join(QLatin1Char(' ')).toStdString(),
                      attributes.join(QLatin1Char(' ')).toStdString())
                << "the access list and attributes kept";
            EXPECT_EQ(FolderEntries(folder).join(QLatin1Char(' ')).toStdString(),
                      entries.join(QLatin1Char(' ')).toStdString())
                << "nothing left behind, the link still a link";
            EXPECT_EQ(FolderEntries(fileFolder), fileEntries) << "nothing left beside the file";
        }
    }
}

TEST_F(WholeFileWritersTest, EveryWriterReplacesTheFileOnlyByAWholeOne)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's file and a disk of its own need the superuser";
    // The other user reaches the working database and the shared folders through the test's.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(g::WorkDB).constData(), 0644), 0);
    QStringList report;
    for (int i = 1; i <= 100; ++i)
        report << QStringLiteral("report line %1 of a print to a file").arg(i);
    g::ReportFilePath = dir.filePath(QStringLiteral("NVKrpts.out"));
    writeFile(g::ReportFilePath, report.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    ResetCommonDialogs();
    g::PageMargins = {0.5f, 0.5f, 0.5f, 0.5f, 1, 0};
    ui.acceptAll();

    frmNVKPlot form(main);
    form.Load();
    form.Show(false);
    form.PlotItem_Click(1);  // the runoff plot offers all three types of Save As

    const auto saveAs = [&](int type) {
        return [&, type](const QString& path) {
            ui.chooseFile(path, type);
            form.Buttons[plot::button::SaveAs]->click();
        };
    };
    std::optional<PdfPrinterInUse> pdfPrinter;
    // A print to a file from the print dialog, of the window named (and its grid, if any).
    const auto printToFile = [&](const QString& path, const QString& windowName, PrintableGrid* grid) {
        pdfPrinter.emplace(dir.filePath(QStringLiteral("unused.pdf")));
        PrintDialogResult ok;
        ok.ok = true;
        ok.flags = pd::PrintToFile;
        ok.printer = QtPrinter::PdfPrinterName;
        ui.print(ok).chooseFile(path);
        PrintWindow window;
        window.name = windowName;
        PrintOut(window, 0, 0, 0, grid, main);
        pdfPrinter.reset();
    };
    const char* const printFailed = "%1: %2, Error Code # %3.  Error raised during print request (PrintOut) ";
    const std::vector<Writer> writers = {
        {"the plot picture's Save As", "Graphics", "The plot picture could not be saved:\r\n%1: %2", "out.bmp",
         saveAs(1)},
        {"the plot text's Save As", "Plotting error", "The plot text file could not be written:\r\n%1: %2", "out.txt",
         saveAs(2)},
        {"the daily-runoff export", "Unable to complete TOBBLE export!",
         "The daily runoff file could not be written:\r\n%1: %2", "out.flx", saveAs(3)},
        {"a print of the plot to a PDF file", "Graphics", "The plot could not be printed:\r\n%1: %2", "out.pdf",
         [&](const QString& path) {
             pdfPrinter.emplace(path);
             PrintDialogResult ok;
             ok.ok = true;
             ok.printer = QtPrinter::PdfPrinterName;
             ui.print(ok);
             form.Buttons[plot::button::Print]->click();
             pdfPrinter.reset();
         }},
        {"a report printed to a file", "Printout subroutine error trap", printFailed, "out.txt",
         [&](const QString& path) { printToFile(path, QStringLiteral("frmPrint"), nullptr); }},
        {"a data view's grid printed to a file", "Printout subroutine error trap", printFailed, "out.txt",
         [&](const QString& path) {
             Spread grid;
             grid.SetMaxRows(200);
             grid.SetMaxCols(4);
             for (int r = 1; r <= 200; ++r)
                 for (int c = 1; c <= 4; ++c)
                     grid.Cells().setText(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
             SpreadPrintable printable(grid);
             printToFile(path, QStringLiteral("frmData"), &printable);
         }},
    };
    writeInEverySituation(dir.path(), writers, kBefore, ui);
    form.Unload();
}

// The plot window's Save As of its plotted values over a file removed, or whose folder is
// removed, once the content is whole and before it goes in: the message says the file is gone,
// not replaced, and nothing is made in its place (nor the folder again).
TEST_F(WholeFileWritersTest, AFileRemovedBeforeTheWriteIsSaidToBeGone)
{
    ResetCommonDialogs();
    ui.acceptAll();
    frmNVKPlot form(main);
    form.Load();
    form.Show(false);
    form.PlotItem_Click(1);
    for (const bool folderGoes : {false, true}) {
        SCOPED_TRACE(folderGoes ? "its folder removed" : "the file removed");
        const QString folder = dir.filePath(folderGoes ? QStringLiteral("gone") : QStringLiteral("kept"));
        const QString file = folder + QStringLiteral("/out.txt");
        ASSERT_TRUE(QDir().mkpath(folder));
        writeFile(file, kBefore);
        bool removed = false;
        SetPutInPlaceHook([&](const QString& path) {
            if (removed || path != file)
                return;
            removed = true;
            EXPECT_TRUE(folderGoes ? QDir(folder).removeRecursively() : QFile::remove(file));
        });
        ui.clear();
        ui.chooseFile(file, 2);
        form.Buttons[plot::button::SaveAs]->click();
        SetPutInPlaceHook(nullptr);
        EXPECT_TRUE(removed) << "the writer met the hook before its content went in";
        QStringList messages;
        for (const Prompt& p : ui.prompts())
            if (p.kind == Prompt::Kind::MsgBox && !p.prompt.contains(QStringLiteral("already exists")))
                messages << p.title + QStringLiteral(" | ") + p.prompt;
        const QString gone = folderGoes ? QStringLiteral("its folder ") + folder + QStringLiteral(" was removed")
                                        : QStringLiteral("it was removed");
        EXPECT_EQ(messages.join(QStringLiteral("\n")).toStdString(),
                  (QStringLiteral("Plotting error | The plot text file could not be written:\r\n") + file +
                   QStringLiteral(": ") + gone + QStringLiteral(" after it was checked; nothing was written to it"))
                      .toStdString());
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_EQ(QFileInfo::exists(folder), !folderGoes);
        if (!folderGoes) {
            EXPECT_EQ(FolderEntries(folder), QStringList()) << "nothing left beside it";
        }
    }
    form.Unload();
}

class SaveAsOverAFileTest : public MainWindowFixture<> {
protected:
    // A basin opened, its working copy and the program's folder the writer's own, as they are
    // the user's; the test's folder open to the writer.
    void openBasinOfTheWriter()
    {
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        const QString basin = dir.filePath(QStringLiteral("basin.mdb"));
        MakeSyntheticBasin(basin, 2, DateSerial(2001, 4, 1), 60, "Synth");
        ASSERT_TRUE(ListSyntheticSimulation(basin, "Synth"));
        ui.chooseFile(basin);
        form->mnuFileItem_Click(1);
        ASSERT_EQ(g::BasinDB, basin);
        ASSERT_TRUE(AnotherUser::GiveTo(program, kWriter, kWriter, 0755));
        ASSERT_TRUE(AnotherUser::GiveTo(g::WorkDB, kWriter, kWriter, 0644));
    }
};

// File > Save As over a basin there before, in the same situations: the basin goes to the file
// the system names and takes the old one's place keeping its owner, group, permissions, access
// list and attributes, or the message names the file with the system's reason and the old basin
// stays as it was.
TEST_F(SaveAsOverAFileTest, SaveAsReplacesTheFileOnlyByAWholeOne)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's file and a disk of its own need the superuser";
    ASSERT_NO_FATAL_FAILURE(openBasinOfTheWriter());
    // The basin there before: another one.
    const QString other = dir.filePath(QStringLiteral("other.mdb"));
    MakeSyntheticBasin(other, 1, DateSerial(2001, 4, 1), 10, "Other");
    const QByteArray before = contentOf(other);
    ui.acceptAll();

    const std::vector<Writer> writers = {
        {"File > Save As", "Basin not saved",
         "The basin could not be saved to %1:\r\n%2\r\n\r\nThe file was left as it was.  Your changes are still in "
         "the program; choose Save As to save them to another file.",
         "out.mdb",
         [&](const QString& path) {
             ui.chooseFile(path);
             form->mnuFileItem_Click(5);
         }},
    };
    // A basin is written complete beside the file first: a folder that takes none is refused
    // with its own reason. A file size limit meets the working copy first (SystemReasonTest).
    writeInEverySituation(dir.path(), writers, before, ui,
                          {Situation::SizeLimit, Situation::OtherOwnerNoNewFileSizeLimit});
}

// File > Save As by another user over a file of another owner: the system's answer for the user
// decides. An access list that denies the user the file refuses it as read-only though its
// bits would let others write it, and the file stays as it was. A text file that is no basin,
// open to the user's group, is replaced as the user asked: the basin goes in whole, in place
// (a copy could not be given to its owner), and the file keeps its owner, group and mode; no
// temporary copy is left or named.
TEST_F(SaveAsOverAFileTest, SaveAsByAnotherUserIsTheSystemsAnswer)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's file needs the superuser";
    ASSERT_NO_FATAL_FAILURE(openBasinOfTheWriter());
    const QString basin = g::BasinDB;
    const QString shared = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_TRUE(AnotherUser::GiveTo(shared, kOwner, kOwner, 01777));

    struct Case {
        const char* what;
        const char* name;
        QByteArray before;
        gid_t group;
        mode_t mode;
        std::optional<QByteArray> acl;
        const char* refusal;  // "": saved
    };
    MakeSyntheticBasin(dir.filePath(QStringLiteral("other.mdb")), 1, DateSerial(2001, 4, 1), 10, "Other");
    const Case cases[] = {
        {"a basin whose access list denies the user", "denied.mdb", contentOf(dir.filePath(QStringLiteral("other.mdb"))),
         kOwner, 0666, AccessList(kWriter, 4, 6, 6), "the file is read-only: you may not write it"},
        // (A name Save As takes as it is: one of a basin.)
        {"a text file open to the user's group", "notes.mdb", "the notes before\r\n", kWriter, 0664, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = shared + QLatin1Char('/') + QString::fromLatin1(c.name);
        writeFile(file, c.before);
        ASSERT_TRUE(AnotherUser::GiveTo(file, kOwner, c.group, c.mode));
        const QByteArray name = QFile::encodeName(file);
        if (c.acl && ::setxattr(name.constData(), "system.posix_acl_access", c.acl->constData(), size_t(c.acl->size()),
                                0) != 0) {
            std::printf("skipped here: the file system keeps no access list\n");
            continue;
        }
        const Stat statBefore = statOf(file);
        const QStringList attributes = AttributesOf(file), entries = FolderEntries(shared);
        form->Text[0]->setText(QStringLiteral("Edited"));
        ui.clear();
        ui.acceptAll();
        {
            AnotherUser writer(kWriter, kWriter);
            ASSERT_TRUE(writer.made());
            ui.chooseFile(file);
            form->mnuFileItem_Click(5);
        }
        QStringList messages;
        for (const Prompt& p : ui.prompts())
            if (p.kind == Prompt::Kind::MsgBox && !p.prompt.contains(QStringLiteral("already exists")))
                messages << p.title + QStringLiteral(" | ") + p.prompt;
        if (*c.refusal) {
            EXPECT_EQ(messages.join(QStringLiteral("\n")).toStdString(),
                      ("Basin not saved | " + SaveFailedText(file, QString::fromLatin1(c.refusal))).toStdString());
            EXPECT_TRUE(contentOf(file) == c.before);
            EXPECT_EQ(g::BasinDB, basin);
        } else {
            EXPECT_EQ(messages.join(QStringLiteral("\n")).toStdString(), "");
            EXPECT_EQ(g::BasinDB, file);
            EXPECT_TRUE(contentOf(file).startsWith("SQLite format 3")) << contentOf(file).left(40).toStdString();
            db::Database saved = db::Database::Open(file);
            EXPECT_EQ(saved.OpenRecordset(QStringLiteral("SELECT BasinName FROM BasinDescription")).Value(0).toString(),
                      QStringLiteral("Edited"));
            saved.Close();
        }
        const Stat after = statOf(file);
        EXPECT_EQ(after.owner, statBefore.owner);
        EXPECT_EQ(after.group, statBefore.group);
        EXPECT_EQ(after.mode, statBefore.mode);
        EXPECT_EQ(AttributesOf(file), attributes);
        EXPECT_EQ(FolderEntries(shared), entries) << "nothing left beside the file";
    }
}

}  // namespace
}  // namespace dv::test
