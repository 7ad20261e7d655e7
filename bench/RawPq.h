#pragma once
// The baselines' side of a benchmark on the server: the same statements sent through libpq,
// every cell of every row read into the C++ type of its column, as the data layer hands them
// to windows. The statement is the layer's SQL turned into the server's by the layer's own
// dialect (placeholders, collation), its values bound as text and typed by the server from
// where they stand, as the layer binds them.
#include "RawSql.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <map>

typedef struct pg_conn PGconn;

namespace qj::bench {

/// A libpq connection per connection string, opened on first use and kept for the run. Its
/// session is set as the data layer sets its own: dates as ISO, doubles to the last digit, each
/// run of a prepared statement planned for its values, 64 MB for a sort or a hash, no memoized
/// joins; so a statement the raw twin runs is the work the layer's runs.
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

/// Statements prepared on the server the first time they run (PQprepare) and run by name after
/// (PQexecPrepared) while this lives, as the data layer keeps its own: the connection's cache.
class PqStatements {
public:
    explicit PqStatements(const QString &conninfo);
    ~PqStatements();
    PqStatements(const PqStatements &) = delete;
    PqStatements &operator=(const PqStatements &) = delete;

    RawTable table(const QString &sql, const QVariantList &values = {});
    int rows(const QString &sql, const QVariantList &values = {});

private:
    PGconn *m_conn;
    std::map<QString, QByteArray> m_names; // the layer's SQL -> the prepared statement's name
};
/// The statements kept for a database the whole run.
PqStatements &keptPqStatements(const QString &conninfo);

/// showList (RawSql.h) through libpq, its statements kept prepared on the server for the run.
/// Answers the count.
int pqListQuery(const QString &conninfo, const QString &select, const QString &order,
                const QVariantList &values);

} // namespace qj::bench
