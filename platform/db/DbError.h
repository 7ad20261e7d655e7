#pragma once
#include <QString>
#include <stdexcept>

namespace qj::db {

/// A database error: the engine's message and result code.
class DbError : public std::runtime_error {
public:
    DbError(const QString &message, int code = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_code(code) {}
    QString message() const { return m_message; }
    int code() const { return m_code; }

private:
    QString m_message;
    int m_code;
};

} // namespace qj::db
