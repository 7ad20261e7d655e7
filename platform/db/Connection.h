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

    /// Opens an existing database file of this system (never creates one) and checks that it
    /// can be written. False, with the reason in error and its kind in kind, when the file is
    /// missing (NotFound), cannot be read (Unreadable), is not an SQLite database or lacks this
    /// system's tables (NotOurs), is held by another process (Locked), or when the file or its
    /// folder is read-only (ReadOnly): a database that cannot take a save is refused at once
    /// rather than at the first save. ReadOnly opens without that check and never writes to the
    /// file (the source of a data upgrade, a file being checked).
    enum class OpenMode { ReadWrite, ReadOnly };
    bool open(const QString &path, QString *error = nullptr, DbErrorKind *kind = nullptr,
              OpenMode mode = OpenMode::ReadWrite);
    /// Closes the file; the connection keeps its path, so a transaction begun later reopens it.
    void close();
    bool isOpen() const { return m_db != nullptr; }
    /// The file opened last (kept after close()); empty before the first successful open.
    QString path() const { return m_path; }
    sqlite3 *handle() const { return m_db; }

    /// How long every statement, write or transaction waits for another process's lock before
    /// failing with a Locked error.
    void setBusyTimeout(int milliseconds);
    int busyTimeout() const { return m_busyTimeout; }

    /// Rewrites the Yes/No columns of a table to 0 and 1 (NULL stays NULL). Databases written
    /// by older versions or brought in from elsewhere may hold -1 or text for true, which a
    /// condition written "= true" does not match. Every path that brings rows in without going
    /// through typed fields (the data upgrade, imports, a table copied in SQL) calls this for
    /// each table it filled; rows written through datasets and bound bool values are 0/1
    /// already. Answers the number of rows changed. Throws DbError.
    int normaliseYesNo(const QString &table);
    /// The same for every table of the database.
    int normaliseYesNo();

    /// Runs one statement with bound values; returns the number of rows changed. Throws DbError.
    int exec(const QString &sql, const QVariantList &params = {});
    /// Runs several statements without values (scripts); throws DbError.
    void execScript(const QString &sql);
    /// The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    qint64 lastInsertId() const;

    /// Transactions are never nested: beginning inside one throws DbError. A closed connection
    /// (backup and restore close it) is first reopened on the file it had open.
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
    /// Other when the open file takes writes; otherwise why not (ReadOnly, Locked), in why.
    DbErrorKind checkWritable(QString *why);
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
