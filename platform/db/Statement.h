#pragma once
// A prepared SQLite statement with bound values (internal to the data layer and benchmarks).
#include "platform/db/DbError.h"

#include <QString>
#include <QVariantList>
#include <sqlite3.h>

namespace qj::db {

class Connection;

class Statement {
public:
    Statement(sqlite3 *db, const QString &sql);
    /// Borrows the prepared statement from the connection's cache (prepares it the first time)
    /// and gives it back on destruction.
    Statement(Connection &connection, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(const QVariantList &params);
    /// One step: true while a row is there, false when done; throws DbError on failure.
    bool step();
    sqlite3_stmt *handle() const { return m_stmt; }

private:
    void bindOne(int index, const QVariant &value);
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql;
    Connection *m_cache = nullptr;
};

/// The engine's last error on db as a DbError.
DbError lastError(sqlite3 *db, const QString &context = {});

} // namespace qj::db
