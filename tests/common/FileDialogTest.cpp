#include "ServicesFixture.h"

#include "common/FileDialog.h"

#include <QDir>
#include <QFile>

namespace dv::test {
namespace {

class FileDialogTest : public ServicesTest {
protected:
    QString app() const { return dir.path() + "/"; }
    // The user's home folder (the test program's own), where every dialog starts first.
    static QString home() { return QDir::homePath() + "/"; }
    const FileDialogRequest& lastRequest() const { return ui.fileDialogs().back(); }
};

TEST_F(FileDialogTest, OpenModesKeepTheirOwnLastFolder)
{
    // The first call starts every mode in the home folder; opening from another folder moves
    // only that mode's start.
    QDir(dir.path()).mkpath("data");
    ui.chooseFile(dir.path() + "/data/basin.mdb");
    int16_t mode = 0;
    EXPECT_EQ(GetFileName(mode), dir.path() + "/data/basin.mdb");
    EXPECT_EQ(mode, 0);
    const FileDialogRequest& r = lastRequest();
    EXPECT_FALSE(r.save);
    EXPECT_EQ(r.title, "Open a NVK database");
    ASSERT_EQ(r.filters.size(), 2u);
    EXPECT_EQ(r.filters[0].description, "Windows NVK Data (*.mdb)");
    EXPECT_EQ(r.filters[1].pattern, "*.*");
    EXPECT_EQ(r.folder, home());
    for (int m : {1, 3, 7, 8, 9})
        EXPECT_EQ(LastFileDialogFolder(m), home()) << m;
    EXPECT_EQ(LastFileDialogFolder(0), dir.path() + "/data/");

    ui.chooseFile(app() + "old.nvk");
    mode = 7;
    EXPECT_EQ(GetFileName(mode), app() + "old.nvk");
    EXPECT_EQ(lastRequest().title, "Import a DOS NVK data file");
    EXPECT_EQ(lastRequest().folder, home());
    ASSERT_EQ(lastRequest().filters.size(), 1u);
    EXPECT_EQ(lastRequest().filters[0].description, "DOS NVK Data (*.NVK)");
    // A file taken from the program folder: the mode keeps the folder but starts at home.
    EXPECT_EQ(LastFileDialogFolder(7), app());
    ui.cancelFile();
    mode = 7;
    EXPECT_EQ(GetFileName(mode), "");
    EXPECT_EQ(lastRequest().folder, home());

    ui.cancelFile();
    mode = 0;
    EXPECT_EQ(GetFileName(mode), "");
    EXPECT_EQ(lastRequest().folder, dir.path() + "/data/");
    EXPECT_EQ(mode, 0);
}

TEST_F(FileDialogTest, SaveModesProposeANameFromTheBasinFile)
{
    struct Case {
        QString basin;
        int mode;
        QString title;
        QString folder, name;  // proposal ("" = none)
    };
    const QString basins = dir.path() + "/basins/";
    const Case cases[] = {
        {basins + "alpine.mdb", 8, "Save a Dravik data base as ...", basins, "alpine.mdb"},
        {basins + "alpine.mdb", 1, "Save a Dravik data base", basins, "alpine.mdb"},
        {"<new file> ", 8, "Save a Dravik data base as ...", home(), ""},
        {app() + "null.mdb", 1, "Save a Dravik data base", home(), ""},
        {app() + "kept.mdb", 8, "Save a Dravik data base as ...", home(), "kept.mdb"},  // never the program folder
        {basins + "alpine.mdb", 3, "Save a Dravik plot as ...", home(), "alpine"},
        {app() + "new.mdb", 3, "Save a Dravik plot as ...", home(), "newfile"},
        {basins + "alpine.mdb", 9, "Save as a text(.txt) file", home(), "alpine.txt"},
        {"<new file> ", 9, "Save as a text(.txt) file", home(), "newfile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.basin + " mode " + QString::number(c.mode)).toStdString());
        g::BasinDB = c.basin;
        ui.cancelFile();
        int16_t mode = static_cast<int16_t>(c.mode);
        EXPECT_EQ(GetFileName(mode), "");
        EXPECT_EQ(mode, c.mode);  // Cancel leaves the mode
        const FileDialogRequest& r = lastRequest();
        EXPECT_TRUE(r.save);
        // A basin's name may get ".mdb" after the dialog, a plot's its type's extension: the
        // program asks about replacing the file it writes, not the dialog about the name typed.
        EXPECT_EQ(r.confirmOverwrite, c.mode == 9);
        EXPECT_EQ(r.title, c.title);
        EXPECT_EQ(r.folder, c.folder);
        EXPECT_EQ(r.fileName, c.name);
    }
}

TEST_F(FileDialogTest, PlotSaveAddsTheFiltersExtensionAndAsksItsOwnQuestion)
{
    // .flx only for plot types 1 and 18.
    for (int plot : {1, 5, 18}) {
        g::PlotType = static_cast<int16_t>(plot);
        ui.cancelFile();
        int16_t mode = 3;
        GetFileName(mode);
        EXPECT_EQ(lastRequest().filters.size(), plot == 5 ? 2u : 3u) << plot;
    }

    // A first plot saved in the folder plots: the mode's dialog starts there next.
    const QString plots = dir.path() + "/plots/";
    ASSERT_TRUE(QDir().mkpath(plots));
    ui.chooseFile(plots + "first.bmp", 1);
    int16_t mode = 3;
    EXPECT_EQ(GetFileName(mode), plots + "first.bmp");

    // "flow" typed with the second filter: flow.txt, and the mode returns the filter.
    g::PlotType = 1;
    ui.clear();
    ui.chooseFile("flow", 2);
    mode = 3;
    EXPECT_EQ(GetFileName(mode), plots + "flow.txt");
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(ui.prompts().size(), 1u);  // the dialog, no question

    // flow.txt exists: the program asks; No opens the dialog again on that name, Yes takes it.
    writeFile("plots/flow.txt", "x");
    ui.clear();
    ui.chooseFile("flow", 2).answer(mb::No).chooseFile("flow", 2).answer(mb::Yes);
    mode = 3;
    EXPECT_EQ(GetFileName(mode), plots + "flow.txt");
    ASSERT_EQ(ui.prompts().size(), 4u);
    const Prompt& q = ui.prompts()[1];
    EXPECT_EQ(q.prompt, "\r" + plots + "flow.txt already exists!\r  Do you want to replace it?");
    EXPECT_EQ(q.title, "Save a Dravik plot as ...");
    EXPECT_EQ(q.buttons, mb::YesNo + mb::Exclamation + mb::DefaultButton2);
    EXPECT_EQ(ui.fileDialogs()[1].fileName, "flow.txt");
    EXPECT_EQ(ui.fileDialogs()[1].filterIndex, 2);

    // The third filter gives .flx. A typed extension that names a type the dialog offers is
    // kept, and the mode returns that type, not the filter chosen: flow.bmp is a bitmap.
    ui.clear();
    ui.chooseFile("flow", 3).chooseFile("flow.bmp", 2);
    mode = 3;
    EXPECT_EQ(GetFileName(mode), plots + "flow.flx");
    EXPECT_EQ(mode, 3);
    mode = 3;
    EXPECT_EQ(GetFileName(mode), plots + "flow.bmp");
    EXPECT_EQ(mode, 1);
    // A name ending in a dot has the extension after that dot.
    ui.clear();
    ui.chooseFile("plain.", 1);
    mode = 3;
    EXPECT_EQ(GetFileName(mode), plots + "plain.bmp");
}

// A basin saved under a name typed without an extension gets ".mdb", whatever the filter (the
// Open dialog lists basins by it); the text dialog adds none. Each returns the filter chosen.
TEST_F(FileDialogTest, BasinSaveModesAddTheBasinExtensionTheTextModeNone)
{
    QDir(dir.path()).mkpath("out");
    const std::pair<int, const char*> cases[] = {{1, "/out/report.mdb"}, {8, "/out/report.mdb"}, {9, "/out/report"}};
    for (const auto& [m, expected] : cases) {
        ui.chooseFile(dir.path() + "/out/report", 2);
        int16_t mode = static_cast<int16_t>(m);
        EXPECT_EQ(GetFileName(mode), dir.path() + expected) << m;
        EXPECT_EQ(mode, 2);
        EXPECT_EQ(LastFileDialogFolder(m), dir.path() + "/out/");
    }
}

// Only a file named null.mdb or new.mdb (any case, any folder) is reserved; a name that merely
// holds those letters is the user's. The refusal comes before any question about replacing.
TEST_F(FileDialogTest, ReservedNamesAreRefusedOnlyAsTheFilesOwnName)
{
    struct Case {
        QString name;
        QString result;    // "" when refused
        QString reserved;  // the name the refusal gives
    };
    const QString dirElse = dir.path() + "/else/";
    const Case cases[] = {
        {"NEW.MDB", "", "new.mdb"},
        {"Null.Mdb", "", "null.mdb"},
        {"new", "", "new.mdb"},  // new.mdb once it has its extension
        {"null.", "", "null.mdb"},
        {"renew.mdb", "renew.mdb", ""},
        {"Rhone.new", "Rhone.new.mdb", ""},
        {"null.mdb.new.mdb", "null.mdb.new.mdb", ""},
        {"new.mdb.txt", "new.mdb.txt.mdb", ""},
        {"x.", "x.mdb", ""},
    };
    QDir(dir.path()).mkpath("else");
    writeFile("else/NEW.MDB", "");  // there already: no question before the refusal
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ui.clear();
        ui.chooseFile(dirElse + c.name, 1);
        int16_t mode = 8;
        EXPECT_EQ(GetFileName(mode), c.result.isEmpty() ? QString() : dirElse + c.result);
        EXPECT_EQ(LastFileDialogFolder(8), dirElse);
        if (c.reserved.isEmpty()) {
            EXPECT_EQ(ui.prompts().size(), 1u);
            continue;
        }
        ASSERT_EQ(ui.prompts().size(), 2u);
        EXPECT_EQ(ui.prompts()[1].prompt, "This database file name, " + c.reserved
                                              + ", is reserved for system use.  Please choose another.");
        EXPECT_EQ(ui.prompts()[1].title, "Invalid file name");
        EXPECT_EQ(ui.prompts()[1].buttons, mb::Critical);
    }
    // A folder of that name holds files of the user's.
    QDir(dir.path()).mkpath("new.mdb");
    ui.clear();
    ui.chooseFile(dir.path() + "/new.mdb/basin.mdb");
    int16_t mode = 0;
    EXPECT_EQ(GetFileName(mode), dir.path() + "/new.mdb/basin.mdb");
    ui.chooseFile(app() + "new.mdb");
    mode = 0;
    EXPECT_EQ(GetFileName(mode), "");
}

// A plot or a printout written over the working copy or the template through a link would
// destroy it: every save mode refuses them, naming the file, with the dialog's title.
TEST_F(FileDialogTest, SaveModesRefuseTheProgramsOwnFilesThroughLinks)
{
    g::WorkDB = app() + "new.mdb";
    writeFile("new.mdb", "working copy");
    writeFile("null.mdb", "template");
    QDir(dir.path()).mkpath("out");
    const QString workLink = dir.path() + "/out/plot.bmp", tmplLink = dir.path() + "/out/print.txt";
    ASSERT_TRUE(QFile::link(app() + "new.mdb", workLink));
    ASSERT_TRUE(QFile::link(app() + "null.mdb", tmplLink));
    struct Case {
        int mode;
        QString chosen, title, expected;
    };
    const Case cases[] = {
        {3, workLink, "Save a Dravik plot as ...",
         workLink + " is a link to Dravik's working copy, " + app() +
             "new.mdb, which Dravik replaces at every File > Open and File > New.  Nothing was written to it; "
             "please choose another file."},
        {9, tmplLink, "Save as a text(.txt) file",
         tmplLink + " is a link to Dravik's template for new basins, " + app() +
             "null.mdb, from which every File > New starts.  Nothing was written to it; please choose another "
             "file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        ui.clear();
        ui.chooseFile(c.chosen, 1).answer(mb::OK);
        int16_t mode = static_cast<int16_t>(c.mode);
        EXPECT_EQ(GetFileName(mode), "");
        ASSERT_EQ(ui.prompts().size(), 2u);
        EXPECT_EQ(ui.prompts()[1].prompt, c.expected);
        EXPECT_EQ(ui.prompts()[1].title, c.title);
        EXPECT_EQ(ui.prompts()[1].buttons, mb::Critical);
    }
}

}  // namespace
}  // namespace dv::test
