// A statement prepared on a file's handle (Database::handle) for bulk reads and writes with the
// sqlite3 API: finalized as it goes; one that cannot be prepared is the engine's error, as for
// Database::Execute.
#pragma once

#include "platform/db/Database.h"

#include <memory>

struct sqlite3_stmt;

namespace dv::db {

struct StatementEnd {
    void operator()(sqlite3_stmt* st) const;
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementEnd>;

Statement Prepare(const Database& d, const QString& sql);

}  // namespace dv::db
