// How SQLite keeps the values written into a column, by the type the column is declared with.
#pragma once

#include <QString>

namespace dv::db {

// True when SQLite keeps every value written into a column declared `declaredType` as a text,
// numbers included (text affinity). SQLite's rules, in their order: a type holding INT takes
// integer affinity ("CHARINT", "POINT"), then one holding CHAR, CLOB or TEXT text affinity;
// the letters compared without regard to ASCII case, as SQLite compares them.
bool KeepsNumbersAsText(const QString& declaredType);

}  // namespace dv::db
