// Bad basins opened and run as a user does (File > Open, Run > Simulation): each message says
// what is wrong in the user's terms, the file, the table, the field and the row (zone and
// date) or the simulation.
#include "MainWindowFixture.h"
#include "common/Globals.h"
#include "db/Schema.h"
#include "main/BasinFiles.h"
#include "main/gui/frmNVK.h"
#include "platform/basic/DateTime.h"
#include "platform/db/Database.h"
#include "support/SyntheticBasin.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace dv {
namespace {

// Changes a basin file behind the program's back, as another program could.
void rawExec(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A one-zone basin with 30 days from 1 April 2001 and the simulation "Synth" in its list.
void makeRunnableBasin(const QString& path)
{
    const Date first = DateSerial(2001, 4, 1);
    test::MakeSyntheticBasin(path, 1, first, 30, "Synth");
    db::Database d = db::Database::Open(path);
    d.Execute("INSERT INTO SimulationIndex (SimName, SimRunNumber, SimStartDate, SimEndDate, SimUnits, "
              "SimTempType, SimTemp_Distribution, SimP_Distribution, SimLR_Distribution, "
              "SimCoeff_Distribution, SimTcrit_Distribution, SimInitialRunoff, SimPrecipThreshold, "
              "SimX, SimComments) VALUES ('Synth', '1', ?, ?, '0', '0', '0', '0', '0', '0', '0', '0', "
              "'20', '', '')",
              db::Params{Variant(first), Variant(Date(first.serial + 29))});
    d.Close();
}

class BadBasinMessagesTest : public test::MainWindowFixture<> {};

TEST_F(BadBasinMessagesTest, EachMessageNamesWhatIsWrong)
{
    struct Case {
        const char* name;
        const char* sql;  // what makes the basin bad
        bool cutOff;      // the file loses its second half
        const char* title;
        QString text;     // "%1": the basin file
    };
    const Case cases[] = {
        {"text in a number field of the daily data",
         "UPDATE PhysicalData SET Tmax = 'warm' WHERE Date = (SELECT Min(Date) + 2 FROM PhysicalData)", false,
         "Simulation aborted",
         "The value 'warm' of field Tmax in table PhysicalData (zone 1 on 4/3/2001) is not a number.  Correct it "
         "in the data view, then run again."},
        {"text in a number field of the parameters",
         "UPDATE Synth SET Tcrit = 'n/a' WHERE Date = (SELECT Max(Date) FROM Synth)", false, "Simulation aborted",
         "The value 'n/a' of field Tcrit in table Synth (zone 1 on 4/30/2001) is not a number.  Correct it in the "
         "data view, then run again."},
        {"an empty choice in the simulation list",
         "UPDATE SimulationIndex SET SimTempType = NULL, SimTcrit_Distribution = NULL", false,
         "Simulation definition incomplete",
         "Simulation 'Synth' cannot run: its Temperature Values (field SimTempType of table SimulationIndex) is "
         "empty.  Choose \"Average\" or \"Max/Min\" in that column of the simulation list, then run again."},
        {"a file cut off half way", nullptr, true, "Error encountered while reading this basin database",
         "The file you have selected, %1, has an unrecognized format:\r\nthe file is cut off: it holds %2 of the %3 "
         "bytes of its database (an incomplete copy or save); use a whole copy of it\r\n\r\nThe basin you were "
         "working on is still open, with all its changes."},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("bad%1.mdb").arg(++n));
        makeRunnableBasin(path);
        if (c.sql)
            rawExec(path, c.sql);
        QString text = c.text;
        if (c.cutOff) {
            QFile f(path);
            const qint64 whole = f.size();
            ASSERT_TRUE(f.resize(whole / 2));
            text = text.arg(path).arg(whole / 2).arg(whole);
        }
        ui.clear();
        if (g::SavePending)
            ui.answer(mb::No);
        ui.chooseFile(path);
        if (c.cutOff)
            ui.answer(mb::OK);
        form->mnuFileItem_Click(1);
        if (!c.cutOff) {
            ASSERT_EQ(g::BasinDB, path);
            ui.acceptAll();  // the run's own questions, if any
            emit form->mnuRunSim->menu()->aboutToShow();
            form->mnuRunSimVar[1]->trigger();
            ui.acceptAll(false);
        }
        ASSERT_FALSE(ui.prompts().empty());
        const Prompt& m = ui.prompts().back();
        EXPECT_EQ(m.title, c.title);
        EXPECT_EQ(m.prompt, text);
        EXPECT_FALSE(m.prompt.contains("open-check")) << "the program's own scratch file";
    }
}

// A file that is no database at all, chosen at File > Open: an empty file and a text file are
// refused with what they are, their path named once; the open basin stays.
TEST_F(BadBasinMessagesTest, AFileThatIsNoDatabaseIsNamedOnce)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* what;
    };
    const Case cases[] = {
        {"empty.mdb", QByteArray(), "the file is empty (0 bytes)"},
        {"notes.mdb", QByteArray("these are notes, not a basin\n"),
         "it is not a database (it is neither a basin file nor another database of the kind Dravik reads)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        ui.clear();
        ui.chooseFile(path).answer(mb::OK);
        form->mnuFileItem_Click(1);
        ASSERT_EQ(ui.prompts().size(), 2u);
        const Prompt& m = ui.prompts()[1];
        EXPECT_EQ(m.title, "Error encountered while reading this basin database");
        EXPECT_EQ(m.prompt, "The file you have selected, " + path + ", has an unrecognized format:\r\n" + c.what +
                                "\r\n\r\nThe basin you were working on is still open, with all its changes.");
        EXPECT_EQ(m.prompt.count(path), 1);
        EXPECT_NE(g::BasinDB, path);
    }
}

}  // namespace
}  // namespace dv
