#pragma once
// The reference load of the benchmarks: 100,000 book copies, 10,000 readers, 200,000 loans.
#include "platform/db/Connection.h"

#include <QString>
#include <functional>
#include <random>

namespace qj::bench {

struct RefLoadSize {
    int copies = 100000;
    int readers = 10000;
    int loans = 200000;
};

/// Writes the load through the data layer into an open database of this system.
void generateReferenceLoad(qj::db::Connection &connection, const RefLoadSize &size = {});

/// A database file holding the reference load, made from db/*.sql on first use and kept in the
/// temporary folder for later runs. Returns its path.
QString referenceDatabase(const RefLoadSize &size = {});

/// The same at a path of the caller's, the load then changed by adapt (in the same file, before
/// it takes its name); made once and kept.
QString loadedDatabase(const QString &path, const RefLoadSize &size,
                       const std::function<void(qj::db::Connection &)> &adapt);

/// A realistic Chinese book title.
QString randomTitle(std::mt19937 &rng);

} // namespace qj::bench
