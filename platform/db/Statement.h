#pragma once
// A prepared statement with bound values, stepped row by row (internal to the data layer, its
// tests and the benchmarks; windows use Query). The same on both engines.
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"

#include <QString>
#include <QVariantList>

#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace qj::db {

class Connection;
namespace detail {
class BackendCursor;
}

class Statement {
public:
    /// Borrows the prepared statement from the connection's cache (prepares it the first time)
    /// and gives it back on destruction.
    Statement(Connection &connection, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(const QVariantList &params);
    /// For a reader that takes every row before it runs anything else: on a server the rows
    /// come as they are made rather than in one piece, so memory stays bounded and reading
    /// overlaps the server's work. Anything else run on the connection meanwhile still works
    /// (the rest is read into memory first). An error may come after some rows. Call after
    /// bind().
    void streamRows();
    /// One step: true while a row is there, false when done; throws DbError on failure.
    bool step();

    int columnCount() const;
    QString columnName(int column) const;
    /// The declared type of the column read (empty for a computed one).
    QString declaredType(int column) const;
    bool isNull(int column) const;
    /// The current row's value as the kind's C++ type.
    QVariant value(int column, FieldKind kind) const;
    /// Appends the current row's values to out, column c read as kinds[c].
    void readRow(const std::vector<FieldKind> &kinds, std::vector<QVariant> &out) const;
    /// The kind the current value has by itself (computed columns).
    FieldKind valueKind(int column) const;
    /// The current value typed by itself: qlonglong, double, bool, QString or QByteArray.
    QVariant value(int column) const;
    int changes() const;
    /// The SQLite statement (nullptr on a server): for baselines of the benchmarks only.
    sqlite3_stmt *handle() const;

private:
    Connection &m_connection;
    QString m_sql;
    std::unique_ptr<detail::BackendCursor> m_cursor;
};

} // namespace qj::db
