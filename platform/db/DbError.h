#pragma once
#include <QString>
#include <stdexcept>

namespace qj::db {

/// What went wrong, as far as the program is concerned. Each engine sorts its own codes into
/// these kinds; callers never read the engine's codes.
enum class DbErrorKind {
    Other,          // anything not listed below
    Conflict,       // the server gave up a transaction to break a deadlock or keep it serializable:
                    // running the whole batch again may well succeed
    NotConnected,   // no connection is open, or the server went away
};

/// A database error: its kind, the engine's own text (with the statement in brackets when it
/// came from one) and the engine's result code.
class DbError : public std::runtime_error {
public:
    DbError(const QString &message, int code = 0)
        : DbError(DbErrorKind::Other, message, code) {}
    DbError(DbErrorKind kind, const QString &message, int code = 0)
        : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message), m_code(code) {}
    DbErrorKind kind() const { return m_kind; }
    QString message() const { return m_message; }
    int code() const { return m_code; }

private:
    DbErrorKind m_kind;
    QString m_message;
    int m_code;
};

} // namespace qj::db
