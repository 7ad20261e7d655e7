#pragma once
// The one connection of the program to its database: the embedded SQLite file of a single
// workstation, or a PostgreSQL server shared by several. Callers write one SQL for both (see
// README: positional "?" values, "= true" for Yes/No, "x COLLATE GBK" for Chinese order,
// julianday() for day differences) and never learn which engine runs it.
#include "platform/db/DbError.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <chrono>
#include <functional>
#include <memory>
#include <unordered_map>

struct sqlite3;

namespace qj::db {

enum class EngineKind { SQLite, PostgreSQL };

/// How long a report waits for the server's answer unless the program says otherwise
/// (Connection::setLongAnswerLimit): the slowest statistics of a large library answer within
/// seconds, a hung server never.
inline constexpr std::chrono::milliseconds kLongAnswerLimit = std::chrono::minutes(10);

/// Where the database is: a file, or a server named by a libpq connection string
/// ("host=... dbname=... user=..."; the password comes from libpq's password or service file).
struct DatabaseTarget {
    EngineKind engine = EngineKind::SQLite;
    QString path;   // the database file (SQLite)
    QString server; // the connection string (PostgreSQL)

    static DatabaseTarget file(const QString &path) { return {EngineKind::SQLite, path, {}}; }
    static DatabaseTarget postgres(const QString &conninfo) { return {EngineKind::PostgreSQL, {}, conninfo}; }
    bool isServer() const { return engine == EngineKind::PostgreSQL; }
    bool operator==(const DatabaseTarget &) const = default;
};

namespace detail {
class Backend;
class BackendCursor;
} // namespace detail

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    /// Opens an existing database file of this system (never creates one) and checks that it
    /// can be written. systemTables are the tables whose presence makes a database one of this
    /// system's (the program knows its schema: app/shell/SystemTables.h), compared without
    /// letter case on both engines; none named refuses every database. False, with the reason in
    /// error and its kind in kind, when the file is missing (NotFound), cannot be read
    /// (Unreadable), is not an SQLite database or lacks one of those tables (NotOurs), is held by
    /// another process (Locked), or when the file or its folder is read-only (ReadOnly): a
    /// database that cannot take a save is refused at once rather than at the first save.
    /// ReadOnly opens without that check and never writes to the file (the source of a data
    /// upgrade, a file being checked).
    enum class OpenMode { ReadWrite, ReadOnly };
    bool open(const QString &path, const QStringList &systemTables, QString *error = nullptr,
              DbErrorKind *kind = nullptr, OpenMode mode = OpenMode::ReadWrite);
    /// Opens a database file or a server database of this system, as above. A server that cannot
    /// be reached or refuses the credentials (Unreachable), or that holds no database of this
    /// system (NotOurs), fails the same way as a bad file.
    bool open(const DatabaseTarget &target, const QStringList &systemTables, QString *error = nullptr,
              DbErrorKind *kind = nullptr);
    /// Opens a database without asking whether it is one of this system's: for the tools that
    /// make a new one. A server database that does not exist fails as NotFound.
    bool openUnchecked(const DatabaseTarget &target, QString *error = nullptr, DbErrorKind *kind = nullptr);

    /// The tables the last successful checked open named (kept after close() and an unchecked
    /// open): a closed connection reopens with them, and another database of the same system
    /// (a backup) is checked against them.
    QStringList systemTables() const { return m_systemTables; }
    /// Closes the database; the connection keeps its target, so a transaction begun later
    /// reopens it.
    void close();
    bool isOpen() const { return m_backend != nullptr; }
    /// The file opened last (kept after close()); empty before the first successful open and
    /// on a server.
    QString path() const { return m_target.path; }
    /// The database opened last (kept after close()).
    DatabaseTarget target() const { return m_target; }
    EngineKind engine() const { return m_target.engine; }
    bool isServer() const { return m_target.isServer(); }
    /// The SQLite handle (nullptr on a server): for the layer's own tests and baselines only.
    sqlite3 *handle() const;

    /// How long every statement, write or transaction waits for another process's lock before
    /// failing with a Locked error.
    void setBusyTimeout(int milliseconds);

    /// A server that has answered nothing to a statement for tcp_user_timeout (of the connection
    /// string; 15 s unless it says otherwise) is taken for hung or cut off: the statement fails as
    /// a lost connection. Work that computes before it answers waits longer while the limit is
    /// raised (AnswerLimitRaised, which may nest): a report over years of loans waits up to the
    /// long answer limit (never less than the usual one), after which a server still silent is
    /// lost all the same; the server's own maintenance (a vacuum) waits however long the server
    /// takes (a broken link is still found by TCP's own limits meanwhile).
    enum class AnswerWait { Long, Unlimited };
    void raiseAnswerLimit(AnswerWait wait, bool raised);
    /// The long answer limit (kLongAnswerLimit unless set); kept across opens.
    void setLongAnswerLimit(std::chrono::milliseconds limit);

    /// Rewrites the Yes/No columns of a table to 0 and 1 (NULL stays NULL). Database files
    /// written by older versions or brought in from elsewhere may hold -1 or text for true,
    /// which a condition written "= true" does not match. Every path that brings rows in without
    /// going through typed fields (the data upgrade, imports, a table copied in SQL) calls this
    /// for each table it filled; rows written through datasets and bound bool values are 0/1
    /// already. A server's Yes/No columns hold nothing else: nothing to do there. Answers the
    /// number of rows changed. Throws DbError.
    int normaliseYesNo(const QString &table);
    /// The same for every table of the database.
    int normaliseYesNo();

    /// Runs one statement with bound values; returns the number of rows changed. Throws DbError.
    int exec(const QString &sql, const QVariantList &params = {});
    /// Runs several statements without values (scripts); throws DbError.
    void execScript(const QString &sql);
    /// The first column of the first row, or an invalid QVariant when there is no row. Numbers
    /// come as qlonglong or double, Yes/No as bool, dates and text as QString.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    /// The AutoNumber key the last insert on this connection gave.
    qint64 lastInsertId() const;

    /// Transactions are never nested: beginning inside one throws DbError. A closed connection
    /// (backup and restore close it) is first reopened on the database it had open.
    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    /// The tables of the database (no views), in the order they were made.
    QStringList tableNames() const;
    /// The lower-case column names of a table (empty when there is none).
    QStringList tableColumns(const QString &table) const;
    /// A table or column name quoted for this engine.
    QString quoteIdentifier(const QString &name) const;
    /// The column naming a row by where it lies, for a table without a key (rows may be alike in
    /// every column): the file's rowid, the server's ctid. Valid only inside the transaction
    /// that read it, as a server's row moves when it is written.
    QString rowAddress() const;

    /// Prepared statements are kept per SQL text and reused: the desks run the same few
    /// statements for every code entered. Internal to the data layer.
    std::unique_ptr<detail::BackendCursor> acquireStatement(const QString &sql);
    void releaseStatement(const QString &sql, std::unique_ptr<detail::BackendCursor> statement);

private:
    /// systemTables nullptr: nothing is checked.
    bool open(const DatabaseTarget &target, const QStringList *systemTables, bool readOnly, QString *error,
              DbErrorKind *kind);
    detail::Backend &backend() const;
    void clearStatementCache();
    /// Gives the backend the answer limit the raises in force ask for.
    void applyAnswerLimit();
    std::unordered_map<QString, std::unique_ptr<detail::BackendCursor>> m_statements;
    std::unique_ptr<detail::Backend> m_backend;
    DatabaseTarget m_target;
    QStringList m_systemTables;
    bool m_inTransaction = false;
    int m_busyTimeout = 3000;
    std::chrono::milliseconds m_longAnswerLimit = kLongAnswerLimit;
    int m_longAnswers = 0;      // raises of AnswerWait::Long in force
    int m_unlimitedAnswers = 0; // raises of AnswerWait::Unlimited in force
};

/// The connection's answer limit raised for the life of this object (see
/// Connection::raiseAnswerLimit).
class AnswerLimitRaised {
public:
    AnswerLimitRaised(Connection &connection, Connection::AnswerWait wait)
        : m_connection(connection)
        , m_wait(wait)
    {
        m_connection.raiseAnswerLimit(m_wait, true);
    }
    ~AnswerLimitRaised() { m_connection.raiseAnswerLimit(m_wait, false); }
    AnswerLimitRaised(const AnswerLimitRaised &) = delete;
    AnswerLimitRaised &operator=(const AnswerLimitRaised &) = delete;

private:
    Connection &m_connection;
    Connection::AnswerWait m_wait;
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

/// Runs batch in one transaction and commits it. When the server gives the transaction up to
/// break a deadlock (or a serialization conflict), everything is rolled back and the whole
/// batch runs once more; a second failure, like any other error, rolls back and is thrown.
/// batch must therefore read what it needs inside the transaction. The second run waits a
/// random pause between kRetryPauseMin and kRetryPauseMax first, taken by pause (empty: the
/// thread sleeps it; a test records it instead).
using RetryPause = std::function<void(std::chrono::milliseconds)>;
void runInTransaction(Connection &connection, const std::function<void()> &batch,
                      const RetryPause &pause = {});
inline constexpr std::chrono::milliseconds kRetryPauseMin{50};
inline constexpr std::chrono::milliseconds kRetryPauseMax{250};

/// Creates a new database file from SQL scripts (used by the build tools and the tests; the
/// program itself never creates a database). Throws DbError.
void createDatabase(const QString &path, const QStringList &scriptFiles);

} // namespace qj::db
