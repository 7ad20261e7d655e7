#pragma once
// The one connection of the program to its SQLite database file.
#include "platform/db/DbError.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

namespace qj::db {

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    /// Opens an existing database file of this system (never creates one). False, with the
    /// reason in error, when the file is missing, is not an SQLite database, lacks this system's
    /// tables, or cannot be read (locked exclusively by another process).
    /// ReadOnly never writes to the file (the source of a data upgrade).
    enum class OpenMode { ReadWrite, ReadOnly };
    bool open(const QString &path, QString *error = nullptr, OpenMode mode = OpenMode::ReadWrite);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }
    sqlite3 *handle() const { return m_db; }

    /// How long a statement waits for another process's lock before failing.
    void setBusyTimeout(int milliseconds);

    /// Runs one statement with bound values; returns the number of rows changed. Throws DbError.
    int exec(const QString &sql, const QVariantList &params = {});
    /// Runs several statements without values (scripts); throws DbError.
    void execScript(const QString &sql);
    /// The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    qint64 lastInsertId() const;

    /// Transactions are never nested: beginning inside one throws DbError.
    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    /// Prepared statements are kept per SQL text and reused: the desks run the same few
    /// statements for every code entered. Internal to the data layer.
    sqlite3_stmt *acquireStatement(const QString &sql);
    void releaseStatement(const QString &sql, sqlite3_stmt *statement);

private:
    void clearStatementCache();
    QHash<QString, sqlite3_stmt *> m_statements;
    sqlite3 *m_db = nullptr;
    QString m_path;
    bool m_inTransaction = false;
    int m_busyTimeout = 3000;
};

/// Begins a transaction and rolls it back on destruction unless commit() was called, so any
/// exception between the two leaves the database as it was.
class TransactionGuard {
public:
    explicit TransactionGuard(Connection &connection);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;
    void commit();

private:
    Connection &m_connection;
    bool m_done = false;
};

/// Creates a new database file from SQL scripts (used by the build tools and the tests; the
/// program itself never creates a database). Throws DbError.
void createDatabase(const QString &path, const QStringList &scriptFiles);

} // namespace qj::db
