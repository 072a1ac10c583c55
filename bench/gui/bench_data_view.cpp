// The data view on a synthetic basin (16 zones x 366 days unless told otherwise): the time to
// open it on the daily data (rows read, grid filled, formatted and painted), and the time of a
// mass edit of one column over the zone's whole year followed by Done (statement, requery,
// commit). Floors: the sqlite3 C API with prepared statements in one transaction reading the
// same rows (and, for the mass edit, running the same UPDATE and reading the rows again), plus
// the bare Qt paint of a table view of the same cells over a trivial model.
// A timing program, not a test: run it offscreen or on an X display.
//
//   bench_data_view [ZONES DAYS] [--repeat N]
#include "GuiBench.h"
#include "common/Globals.h"
#include "platform/basic/DateTime.h"
#include "platform/grid/Spread.h"
#include "platform/ui/Ui.h"
#include "setup/DataView.h"
#include "setup/gui/frmData.h"
#include "support/SyntheticBasin.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDir>
#include <QTableView>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace dv;
using bench::Clock;
using bench::ms;

namespace {

double best(std::vector<double> t)
{
    std::sort(t.begin(), t.end());
    return t.front();
}

void report(const char* what, const std::vector<double>& t) { bench::report(what, t, 44, 2); }

// Answers the mass edit's input box; nothing else may ask.
class BenchUi : public Ui {
public:
    int MsgBox(const QString& prompt, int, const QString&) override
    {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(prompt));
        return mb::OK;
    }
    QString InputBox(const QString&, const QString&, const QString&) override { return QStringLiteral("1.5"); }
};

// The floor's table: the cells as texts, nothing else.
class PlainModel : public QAbstractTableModel {
public:
    std::vector<std::vector<QString>> rows;
    int cols = 0;
    int rowCount(const QModelIndex&) const override { return static_cast<int>(rows.size()); }
    int columnCount(const QModelIndex&) const override { return cols; }
    QVariant data(const QModelIndex& i, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(rows[static_cast<size_t>(i.row())][static_cast<size_t>(i.column())])
                                       : QVariant();
    }
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
};

// Reads a zone's daily rows with the C API into the plain model.
void readRaw(sqlite3* db, int zone, PlainModel& m)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT Date, Runoff, Tmax, Tmin, Tavg, SCA, Precip, NetRadiation FROM PhysicalData "
                       "WHERE Zone = ? ORDER BY Date",
                       -1, &st, nullptr);
    sqlite3_bind_int(st, 1, zone);
    m.rows.clear();
    m.cols = 8;
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<QString> r(8);
        for (int c = 0; c < 8; ++c)
            r[static_cast<size_t>(c)] = QString::number(sqlite3_column_double(st, c));
        m.rows.push_back(std::move(r));
    }
    sqlite3_finalize(st);
    m.reset();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const auto [zones, days, repeat] = bench::ReadBenchArgs(app.arguments(), 9);

    QTemporaryDir dir;
    g::ResetGlobals();
    g::AppPath = dir.path();
    g::WorkDB = dir.filePath("new.mdb");
    const Date first = DateSerial(2003, 10, 1);
    test::MakeSyntheticBasin(g::WorkDB, zones, first, days, QStringLiteral("Synth"));
    g::NumZones = static_cast<int16_t>(zones);
    BenchUi ui;
    setUi(&ui);
    MainState main;

    frmData& view = frmData::Instance();
    std::vector<double> open, openFloor, edit, editFloor;
    for (int i = 0; i < repeat; ++i) {
        // Open: the request, the rows of zone 1, the grid formatted and painted.
        const auto t0 = Clock::now();
        PrepareVariablesView(0, main);
        frmData::ShowDataTable(DataWindowTitle());
        view.grid->viewport()->repaint();
        app.processEvents();
        open.push_back(ms(t0, Clock::now()));
        if (!view.Loaded() || view.grid->MaxRows() != days) {
            std::fprintf(stderr, "the view did not open on %d rows\n", days);
            return 1;
        }

        // Mass edit of Tmax over the whole year of zone 1, then Done.
        view.grid->Col = 3, view.grid->Row = 1, view.grid->Col2 = 3, view.grid->Row2 = days;
        view.grid->SetActiveCell(3, 1);
        view.grid->Action(2);
        const auto t1 = Clock::now();
        view.mnuEditItmAct_Click(0);
        view.Command1_Click(0);
        edit.push_back(ms(t1, Clock::now()));
        if (view.Loaded()) {
            std::fprintf(stderr, "Done did not close the view\n");
            return 1;
        }
        app.processEvents();
    }

    // Floors: the same reads and writes through the C API, and the bare paint.
    sqlite3* db = nullptr;
    sqlite3_open(qPrintable(g::WorkDB), &db);
    PlainModel plain;
    QTableView table;
    table.setModel(&plain);
    table.resize(760, 460);
    table.show();
    for (int i = 0; i < repeat; ++i) {
        const auto t0 = Clock::now();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        readRaw(db, 1, plain);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        table.viewport()->repaint();
        app.processEvents();
        openFloor.push_back(ms(t0, Clock::now()));

        const auto t1 = Clock::now();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "UPDATE PhysicalData SET Tmax = Tmax + ? WHERE Date >= ? AND Date <= ? AND Zone = ?", -1,
                           &st, nullptr);
        sqlite3_bind_double(st, 1, 1.5);
        sqlite3_bind_double(st, 2, first.serial);
        sqlite3_bind_double(st, 3, first.serial + days - 1);
        sqlite3_bind_int(st, 4, 1);
        sqlite3_step(st);
        sqlite3_finalize(st);
        readRaw(db, 1, plain);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        editFloor.push_back(ms(t1, Clock::now()));
    }
    sqlite3_close(db);

    std::printf("basin: %d zones x %d days (the view shows one zone: %d rows x 8 columns)\n", zones, days, days);
    report("open the daily view (filled, shown)", open);
    report("  floor: C API read + bare Qt paint", openFloor);
    report("mass edit of a column + Done", edit);
    report("  floor: C API UPDATE + re-read, one txn", editFloor);
    std::printf("ratio open / floor (best): %.1f\n", best(open) / best(openFloor));
    std::printf("ratio mass edit + Done / floor (best): %.1f\n", best(edit) / best(editFloor));
    setUi(nullptr);
    return 0;
}
