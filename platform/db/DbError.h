#pragma once
#include <QString>

#include <stdexcept>

namespace qj::db {

/// What went wrong, as far as the operator is concerned. Each engine sorts its own codes into
/// these kinds; the windows word one sentence per kind and never read the engine's codes.
enum class DbErrorKind {
    Other,        // anything not listed below
    Locked,       // another workstation holds the database (or the table) longer than the wait
    Corrupt,      // the file is damaged
    MissingTable, // a table or column the statement needs is not in the database
    DiskFull,     // no room left to write
    ReadOnly,     // the file, or the folder it needs for its journal, cannot be written
    NotFound,     // the database file (or the server's database) does not exist
    NotOurs,      // the file is not a database of this system
    Unreadable,   // the file cannot be read (permissions, device)
    NotConnected, // no connection is open and none can be reopened, or the server went away:
                  // the next use connects anew
    Unreachable,  // connecting anew failed: the server cannot be reached (down, or the network
                  // to it), and trying again helps only once it is back
    Conflict,     // the server gave up the transaction to break a deadlock (or keep it
                  // serializable): running the whole batch again may well succeed
    Restored,     // the server's database was restored from a backup while this connection's
                  // session was away: what the workstation holds was read from the data before,
                  // so the connection reads and writes nothing more until it is opened anew
};

/// A database error: its kind, the engine's own text, the statement it came from (for the log,
/// never for the operator) and the engine's result code.
class DbError : public std::runtime_error {
public:
    /// An error of the layer's own (kind Other), e.g. a field that does not exist.
    DbError(const QString &message, int code = 0)
        : DbError(DbErrorKind::Other, message, QString(), code)
    {
    }
    DbError(DbErrorKind kind, const QString &message, const QString &sql = QString(), int code = 0)
        : std::runtime_error(message.toStdString())
        , m_kind(kind)
        , m_message(message)
        , m_sql(sql)
        , m_code(code)
    {
    }

    DbErrorKind kind() const { return m_kind; }
    /// The engine's text (or the layer's), without the statement.
    QString message() const { return m_message; }
    /// The statement that failed; empty when the error did not come from one.
    QString sql() const { return m_sql; }
    int code() const { return m_code; }
    /// The message followed by the statement, for the program's log.
    QString logText() const
    {
        return m_sql.isEmpty() ? m_message : m_message + QStringLiteral(" [") + m_sql + QLatin1Char(']');
    }

private:
    DbErrorKind m_kind;
    QString m_message;
    QString m_sql;
    int m_code;
};

} // namespace qj::db
