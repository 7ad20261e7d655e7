#pragma once
// The baselines' side of a benchmark on the server: the same statements sent through libpq,
// every cell of every row read into the C++ type of its column, as the data layer hands them
// to windows. The statement is the layer's SQL turned into the server's by the layer's own
// dialect (placeholders, collation), its values bound as text and typed by the server from
// where they stand, as the layer binds them.
#include "RawSql.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

typedef struct pg_conn PGconn;

namespace qj::bench {

/// A libpq connection per connection string, opened on first use and kept for the run.
PGconn *pqConnection(const QString &conninfo);

/// Every row of a statement, read into the C++ types of its columns.
RawTable pqTable(const QString &conninfo, const QString &sql, const QVariantList &values = {});
/// Reads every row of a statement; answers how many.
int pqRows(const QString &conninfo, const QString &sql, const QVariantList &values = {});
/// Reads every row of a statement taking each cell's text as it came, as the file's raw read
/// of a whole list does; answers how many.
int pqCells(const QString &conninfo, const QString &sql, const QVariantList &values = {});
/// The first column of the first row, null when there is none.
QVariant pqScalar(const QString &conninfo, const QString &sql, const QVariantList &values = {});
/// What a catalogue list shows for its statement, as rawListQuery does it on the file: the first
/// page in order, then the rows counted and their prices summed (up to the order's limit).
int pqListQuery(const QString &conninfo, const QString &select, const QString &order,
                const QVariantList &values);

} // namespace qj::bench
