// Golden runs: the whole SimResults table of a run and a record of what the run said and
// computed, held against files under tests/engine/golden. Every cell is compared: a Single
// by its float bits, a Double by its double bits, the rest as text. On a difference the
// first few are printed (zone, date, field, expected, found). Every stored cell must also be
// what a recordset stores for its field (a Single with single precision, a number as a number).
//
// To write the files anew after a deliberate change (say why in the commit):
//   tools/update-goldens.sh [build folder]
// which runs the golden tests with DRAVIK_UPDATE_GOLDENS=1.
#pragma once

#include <QString>

namespace dv::test {

// Compares (or, when updating, writes) <name>.csv with the working database's SimResults and
// <name>.run.txt with `record`. Adds a test failure for each file that differs.
void ExpectGoldenRun(const QString& name, const QString& record);

// The first differences between two SimResults texts, at most `limit`, one a line; empty when
// every cell holds the same value.
QString SimResultsDifferences(const QString& expected, const QString& found, int limit = 8);

}  // namespace dv::test
