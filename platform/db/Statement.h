#pragma once
// A prepared SQLite statement with bound values (internal to the data layer and benchmarks).
#include "platform/db/DbError.h"

#include <QString>
#include <QVariantList>
#include <sqlite3.h>

namespace qj::db {

class Statement {
public:
    Statement(sqlite3 *db, const QString &sql);
    ~Statement() { sqlite3_finalize(m_stmt); }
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
};

/// The engine's last error on db as a DbError.
DbError lastError(sqlite3 *db, const QString &context = {});

} // namespace qj::db
