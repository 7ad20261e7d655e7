#pragma once
// The baselines' side of a benchmark: statements run through the SQLite C API, their rows read
// into the C++ types the data layer hands to windows.
#include <QVariant>
#include <vector>

struct sqlite3_stmt;

namespace qj::bench {

/// The current row of a stepped statement, one value per column: integers, doubles and text.
std::vector<QVariant> rawRow(sqlite3_stmt *statement, int columns);

} // namespace qj::bench
