// Naming a simulation (its checks, overwrite, refused names) and deleting one.
#include "DbFixture.h"

#include "db/Schema.h"
#include "platform/basic/DateTime.h"
#include "support/FileSizeLimit.h"

#include <QFileInfo>

using namespace dv;
using dv::test::BasinFixture;

namespace {
const QString AskName = QStringLiteral("Enter a unique name to associate with this data");
const QString Invalid = QStringLiteral("Invalid character(s) in name, please re-enter");
}  // namespace

class Simulations : public BasinFixture {
protected:
    // A simulation "Bow" with two parameter rows.
    void makeBow()
    {
        db::Database d = open();
        d.CreateTable(QStringLiteral("Bow"), schema::ParameterTableFields());
        d.Execute(QStringLiteral("INSERT INTO Bow (Zone, Date, Tcrit) VALUES (1, ?, 0.75)"), {Variant(DateSerial(1985, 4, 1))});
        d.Execute(QStringLiteral("INSERT INTO Bow (Zone, Date, Tcrit) VALUES (1, ?, 0.5)"), {Variant(DateSerial(1985, 4, 2))});
        d.Close();
    }
    std::vector<db::FieldDef> fields(const QString& table)
    {
        db::Database d = open();
        auto f = d.Fields(table);
        d.Close();
        return f;
    }
    bool exists(const QString& table)
    {
        db::Database d = open();
        const bool e = Table_Exists(d, table);
        d.Close();
        return e;
    }
    const Prompt& prompt(size_t i) { return ui.prompts().at(i); }
};

TEST_F(Simulations, NewNameIsTrimmedAndGetsAnEmptyParameterTable)
{
    ui.type(QStringLiteral("  Bow River 85  "));
    QString name;
    EXPECT_EQ(Name_Simulation(name), "Bow River 85");
    EXPECT_EQ(name, "Bow River 85");
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(prompt(0).kind, Prompt::Kind::InputBox);
    EXPECT_EQ(prompt(0).prompt, AskName);
    EXPECT_EQ(prompt(0).title, "Name the New Simulation");
    EXPECT_EQ(prompt(0).defaultText, "");

    const std::vector<db::FieldDef> f = fields(QStringLiteral("Bow River 85"));
    const schema::Fields& layout = schema::ParameterTableFields();
    ASSERT_EQ(f.size(), 11u);
    for (size_t i = 0; i < f.size(); ++i) {
        EXPECT_EQ(f[i].name, layout[i].name);
        EXPECT_EQ(f[i].type, layout[i].type) << f[i].name.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("Bow River 85")), 0);
}

// A table the working copy cannot take (a file size limit): a caller that takes the failure
// (the import, which undoes all it wrote) is given it and no box is shown; without one, the box
// says why. Either way no name is given back.
TEST_F(Simulations, ATableTheWorkingCopyCannotTakeIsTheCallersWhereItTakesIt)
{
    for (const bool taken : {true, false}) {
        SCOPED_TRACE(taken ? "taken by the caller" : "told in a box");
        ui.clear();
        ui.type(QStringLiteral("Bow1985"));
        if (!taken)
            ui.answer(mb::OK);
        QString name = QStringLiteral("Bow1985");
        QString given;
        {
            const test::FileSizeLimit limit(rlim_t(QFileInfo(g::WorkDB).size()));
            Name_Simulation(name, [&](const VbError& e) {
                given = e.description();
                return taken;
            });
        }
        EXPECT_EQ(name, "");
        EXPECT_TRUE(given.contains("File too large")) << given.toStdString();
        ASSERT_EQ(ui.prompts().size(), taken ? 1u : 2u);
        if (!taken) {
            EXPECT_EQ(prompt(1).title, "Simulation not created");
        }
        EXPECT_FALSE(exists(QStringLiteral("Bow1985")));
    }
}

TEST_F(Simulations, ProposedNameAndCancel)
{
    ui.type(QString());  // Cancel
    QString name = QStringLiteral("Bow1985");
    EXPECT_EQ(Name_Simulation(name), "");
    EXPECT_EQ(prompt(0).title, "Name the Imported Simulation");
    EXPECT_EQ(prompt(0).defaultText, "Bow1985");
    EXPECT_FALSE(exists(QStringLiteral("Bow1985")));
}

TEST_F(Simulations, RefusedCharactersAskAgainWithTheRefusedName)
{
    for (const char* bad : {"a.b", "a!b", "a[b", "a]b", "a`b", "a\tb"}) {
        ui.clear();
        ui.type(QString::fromLatin1(bad)).type(QStringLiteral("Fine"));
        QString name;
        EXPECT_EQ(Name_Simulation(name), "Fine") << bad;
        ASSERT_EQ(ui.prompts().size(), 2u);
        EXPECT_EQ(prompt(1).prompt, Invalid) << bad;
        EXPECT_EQ(prompt(1).title, "Name the New Simulation");
        EXPECT_EQ(prompt(1).defaultText, QString::fromLatin1(bad));
        exec(QStringLiteral("DROP TABLE Fine"));
    }
}

TEST_F(Simulations, ExistingSimulationNoKeepsItAndYesEmptiesIt)
{
    makeBow();
    const QStringList before = rows(QStringLiteral("SELECT * FROM Bow"));
    // A refused name first: the existing name still brings the question.
    ui.type(QStringLiteral("B.ow")).type(QStringLiteral("bow")).answer(mb::No);
    QString name;
    EXPECT_EQ(Name_Simulation(name), "");
    ASSERT_EQ(ui.prompts().size(), 3u);
    EXPECT_EQ(prompt(2).kind, Prompt::Kind::MsgBox);
    EXPECT_EQ(prompt(2).prompt, "The current database already contains a simulation named 'bow '.  Overwrite?");
    EXPECT_EQ(prompt(2).title, "Duplicate simulation same");
    EXPECT_EQ(prompt(2).buttons, mb::YesNo + mb::Question + mb::DefaultButton2);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Bow")), before);

    ui.clear();
    ui.type(QStringLiteral("Bow")).answer(mb::Yes);
    name.clear();
    EXPECT_EQ(Name_Simulation(name), "Bow");
    EXPECT_EQ(count(QStringLiteral("Bow")), 0);
    EXPECT_EQ(fields(QStringLiteral("Bow")).size(), 11u);
}

TEST_F(Simulations, NamesOfOtherTablesAreRefused)
{
    // A scenario listed in the index, and a table that is not a parameter table.
    exec(QStringLiteral("INSERT INTO ClimateScenarioIndex (SimulationFile, ScenarioFile) VALUES ('Bow', 'Warm2')"));
    db::Database d = open();
    d.CreateTable(QStringLiteral("Warm2"), schema::ScenarioTableFields());
    d.CreateTable(QStringLiteral("Notes"), {{"Text", db::FieldType::Memo, 0}});
    d.Close();
    const QStringList before = dump();

    for (const char* taken : {"PhysicalData", "physicaldata", "BASINAVERAGES", "SimResults", "SimulationIndex",
                              "ClimateScenarioIndex", "ZoneDescription", "BasinDescription", "None", "none",
                              "sqlite_master", "SQLite_Stat1", "warm2", "Notes"}) {
        ui.clear();
        ui.type(QString::fromLatin1(taken)).type(QString());
        QString name;
        EXPECT_EQ(Name_Simulation(name), "") << taken;
        ASSERT_EQ(ui.prompts().size(), 2u) << taken;  // no overwrite question
        EXPECT_EQ(prompt(1).kind, Prompt::Kind::InputBox);
        EXPECT_EQ(prompt(1).prompt, QStringLiteral("'") + QString::fromLatin1(taken) +
                                        "' names one of the basin database's own tables or a climate scenario, "
                                        "please enter another name")
            << taken;
        EXPECT_EQ(prompt(1).defaultText, QString::fromLatin1(taken));
    }
    EXPECT_EQ(dump(), before);
}

TEST_F(Simulations, TableThatCannotBeCreatedGivesNoName)
{
    g::WorkDB = dir.filePath(QStringLiteral("missing/new.mdb"));
    ui.type(QStringLiteral("Bow"));
    QString name;
    EXPECT_EQ(Name_Simulation(name), "");
    ASSERT_EQ(ui.prompts().size(), 2u);
    EXPECT_EQ(prompt(1).title, "Simulation not created");
    EXPECT_EQ(prompt(1).buttons, mb::Critical);
    EXPECT_TRUE(prompt(1).prompt.startsWith("The table of the simulation 'Bow' could not be created"));
}

TEST_F(Simulations, ShowOpensTheWindowOnly)
{
    makeBow();
    main.SimGrid.MaxRows = 1;
    main.SimGrid.Row = 1;
    main.SimGrid.setText(1, 1, QStringLiteral("Bow"));
    for (int mode : {0, 1}) {
        Show_Or_Delete_Simulation(mode, QStringLiteral("Bow"), main);
        EXPECT_EQ(main.SimGrid.MaxRows, 1);
        EXPECT_TRUE(exists(QStringLiteral("Bow")));
    }
    EXPECT_EQ(openerCalls, 2);
    EXPECT_FALSE(g::SavePending);
}

TEST_F(Simulations, DeleteRemovesTheGridRowAndTheTable)
{
    makeBow();
    exec(QStringLiteral("CREATE TABLE Elbow (Zone SHORT)"));
    GridModel& grid = main.SimGrid;
    grid.MaxRows = 2;
    grid.setText(1, 1, QStringLiteral("Bow"));
    grid.setText(2, 1, QStringLiteral("Elbow"));
    grid.Row = 1;
    Show_Or_Delete_Simulation(2, QStringLiteral("Bow"), main);
    EXPECT_EQ(grid.MaxRows, 1);
    EXPECT_EQ(grid.Row, 1);
    EXPECT_EQ(grid.text(1, 1), "Elbow");
    EXPECT_FALSE(exists(QStringLiteral("Bow")));
    EXPECT_TRUE(g::ChangedSinceRun);
    EXPECT_TRUE(g::SavePending);

    // The last simulation.
    Show_Or_Delete_Simulation(2, QStringLiteral("Elbow"), main);
    EXPECT_EQ(grid.MaxRows, 0);
    EXPECT_EQ(grid.Row, 0);
    EXPECT_FALSE(exists(QStringLiteral("Elbow")));
    EXPECT_EQ(openerCalls, 0);

    // A row that names a basin table loses its row but never the table.
    grid.MaxRows = 1;
    grid.Row = 1;
    grid.setText(1, 1, QStringLiteral("PhysicalData"));
    Show_Or_Delete_Simulation(2, QStringLiteral("PhysicalData"), main);
    EXPECT_EQ(grid.MaxRows, 0);
    EXPECT_TRUE(exists(QStringLiteral("PhysicalData")));
}
