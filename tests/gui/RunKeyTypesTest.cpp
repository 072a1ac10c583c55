// File > Open of the real Rhone basin (10 zones) whose daily data or parameters another program
// has left keeping a zone or a day as a text (or as bytes), or whose tables declare a field where
// Dravik keeps a zone number or a day with a type that keeps numbers as texts: refused whole,
// naming the table, the field and the value or the type, and the basin open before stays with
// its changes, the working copy as it was. Kept as Dravik keeps it (numbers), with or without the
// daily data's index, or declared with other types that keep numbers, it opens, runs to its own
// figures and, saved and opened again, its run is believed.
#include "MainWindowFixture.h"
#include "common/Globals.h"
#include "main/gui/frmNVK.h"
#include "platform/db/Database.h"
#include "platform/grid/Spread.h"
#include "platform/ui/ScriptedUi.h"
#include "reports/gui/Results.h"
#include "support/FileDigest.h"
#include "support/KeysKeptAsText.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <functional>
#include <utility>
#include <gtest/gtest.h>

namespace dv {
namespace {

class RunKeyTypesTest : public test::MainWindowFixture<> {
protected:
    // File > Open of a copy of the shared Rhone basin changed by `edit`, its simulation selected.
    QString openRhone(const QString& name, const std::function<void(const QString&)>& edit)
    {
        const QString path = dir.filePath(name);
        if (!test::CopySharedBasin("rhone-gletsch-2002.mdb", path))
            return {};
        if (edit)
            edit(path);
        ui.clear();
        ui.acceptAll();
        if (g::SavePending)
            ui.answer(mb::No);
        ui.chooseFile(path);
        form->mnuFileItem[1]->trigger();
        ui.acceptAll(false);
        EXPECT_EQ(g::BasinDB, path);
        emit form->DBGrid1->Click(1, 1);
        EXPECT_EQ(form->State().lblSimName, "Rhone2002");
        ui.clear();
        return path;
    }
    // Run > Simulation > Melt season, as the headless tool runs it; what it said.
    QStringList run()
    {
        ui.acceptAll();
        emit form->mnuRun->aboutToShow();
        emit form->mnuRunSim->menu()->aboutToShow();
        form->mnuRunSimVar[0]->trigger();
        ui.acceptAll(false);
        QStringList said;
        for (const Prompt& p : ui.prompts())
            said << p.title + ": " + p.prompt;
        ui.clear();
        if (ResultsWindow().Loaded())
            ResultsWindow().Unload();
        return said;
    }
    // The statistics of the last run, as the results window shows them.
    static QString statistics()
    {
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(double(g::StatVolMeas), 0, 'g', 9)
            .arg(double(g::StatVolComp), 0, 'g', 9)
            .arg(double(g::StatAvgMeas), 0, 'g', 9)
            .arg(double(g::StatVolDiff.value_or(-999)), 0, 'g', 9)
            .arg(double(g::StatR2.value_or(-999)), 0, 'g', 9);
    }
};

TEST_F(RunKeyTypesTest, KeptAsNumbersOpensAndRunsToItsFigures)
{
    const std::pair<const char*, std::function<void(const QString&)>> kept[] = {
        {"as shared", nullptr},
        {"the daily data indexed", test::IndexDailyData},
        {"declared with types that keep numbers", test::DeclareKeepingNumbers}};
    int n = 0;
    for (const auto& [name, edit] : kept) {
        SCOPED_TRACE(name);
        const QString path = openRhone(QString("numbers%1.mdb").arg(n++), edit);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_TRUE(run().isEmpty());
        ASSERT_TRUE(g::ResultsValid);
        ASSERT_TRUE(g::StatR2.has_value());
        EXPECT_NEAR(*g::StatR2, 0.7693, 5e-5);
        ASSERT_TRUE(g::StatVolDiff.has_value());
        EXPECT_NEAR(*g::StatVolDiff, 33.0092, 5e-5);
        // Saved and opened again, the run is believed: nothing is said, its results stay valid.
        g::SavePending = true;
        ui.acceptAll();
        form->mnuFileItem[4]->trigger();
        ui.acceptAll(false);
        ui.clear();
        EXPECT_FALSE(g::SavePending);
        ui.chooseFile(path);
        ui.acceptAll();
        form->mnuFileItem[1]->trigger();
        ui.acceptAll(false);
        QStringList atOpen;
        for (const Prompt& p : ui.prompts())
            if (p.kind != Prompt::Kind::FileDialog)
                atOpen << p.title + ": " + p.prompt;
        ui.clear();
        EXPECT_TRUE(atOpen.isEmpty()) << atOpen.join('\n').toStdString();
        EXPECT_TRUE(g::ResultsValid);
    }
}

TEST_F(RunKeyTypesTest, ZonesAndDaysKeptAsTextsAreRefusedAtOpen)
{
    int n = 0;
    for (const test::KeysKeptAsTextCase& c : test::KeysKeptAsTextCases()) {
        SCOPED_TRACE(c.name);
        const QString good = openRhone(QString("good%1.mdb").arg(n), nullptr);
        ASSERT_FALSE(good.isEmpty());
        form->Text[0]->setText("Edited");
        ASSERT_TRUE(g::SavePending);
        const QString path = dir.filePath(QString("texts%1.mdb").arg(n++));
        ASSERT_TRUE(test::CopySharedBasin("rhone-gletsch-2002.mdb", path));
        c.edit(path);
        const QByteArray file = test::FileDigest(path), work = test::FileDigest(g::WorkDB);

        // File > Open, the changes kept (No to saving them), the file chosen, the refusal read.
        ui.clear();
        ui.answer(mb::No).chooseFile(path).answer(mb::OK);
        form->mnuFileItem[1]->trigger();
        ASSERT_EQ(ui.prompts().size(), 3u);
        const Prompt& m = ui.prompts().back();
        EXPECT_EQ(m.title, "Error encountered while reading this basin database");
        EXPECT_EQ(m.prompt.toStdString(),
                  "The file you have selected, " + path.toStdString() + ", has an unrecognized format:\r\n" + c.reason +
                      "\r\n\r\nThe basin you were working on is still open, with all its "
                      "changes.");
        // The basin open before, with its change, and nothing written anywhere.
        EXPECT_EQ(g::BasinDB.toStdString(), good.toStdString());
        EXPECT_EQ(form->StatusPanel[0]->text().toStdString(), good.toStdString());
        EXPECT_EQ(form->Text[0]->text().toStdString(), "Edited");
        EXPECT_EQ(form->State().lblSimName.toStdString(), "Rhone2002");
        EXPECT_TRUE(g::SavePending);
        EXPECT_EQ(test::FileDigest(g::WorkDB), work) << "the working copy";
        EXPECT_EQ(test::FileDigest(path), file) << "the file chosen";
        for (const char* left : {"", "-journal", "-wal", "-shm"})
            EXPECT_FALSE(QFile::exists(program + "/open-check.tmp" + left)) << left;
    }
}

}  // namespace
}  // namespace dv
