#pragma once
// What each database engine provides to Connection, Statement and Query (internal to the data
// layer). One backend per open connection: the embedded SQLite file or a PostgreSQL server.
#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qj::db::detail {

/// A prepared statement: bound, stepped row by row, read column by column. Kept in the
/// connection's cache between uses.
class BackendCursor {
public:
    virtual ~BackendCursor() = default;
    /// Binds the values (one per "?") and readies the statement to run from the start.
    virtual void bind(const QVariantList &params) = 0;
    /// Runs the statement on the first call; true while a row is there.
    virtual bool step() = 0;
    /// Drops the rows and bindings of the last run (the statement stays prepared).
    virtual void reset() = 0;
    /// Asked before the run by a reader that takes every row before it does anything else: the
    /// rows may then come as the engine makes them, where a server otherwise sends the whole
    /// result first. An error may then come after some rows.
    virtual void streamRows() {}

    virtual int columnCount() const = 0;
    /// The column's name in the letter case the statement or the schema gives it.
    virtual QString columnName(int column) const = 0;
    /// The declared type of the table or view column the result column reads ("VARCHAR(30)",
    /// "CURRENCY"...), empty for a computed column.
    virtual QString declaredType(int column) const = 0;
    virtual bool isNull(int column) const = 0;
    /// The current row's value read as the kind (QString, QDate, int, double, Currency, bool,
    /// QByteArray); null for NULL.
    virtual QVariant value(int column, FieldKind kind) const = 0;
    /// Appends the current row's values to out, column c read as kinds[c] (as value() reads it):
    /// the plan of a whole result made once, so reading a row makes no call per value.
    virtual void readRow(const std::vector<FieldKind> &kinds, std::vector<QVariant> &out) const
    {
        for (size_t c = 0; c < kinds.size(); ++c)
            out.push_back(value(int(c), kinds[c]));
    }
    /// The kind the current row's value has by itself (for computed columns): Long, Double,
    /// Text, Binary, or Date and Yes/No where the engine types them.
    virtual FieldKind valueKind(int column) const = 0;
    /// The rows the last run changed.
    virtual int changes() const = 0;
    virtual sqlite3_stmt *sqliteHandle() const { return nullptr; }
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual EngineKind kind() const = 0;
    /// Opens the database and, given systemTables (non-empty), checks it holds each of them (a
    /// database of this system; names compared without letter case) and (unless readOnly) that
    /// it takes writes; false with the reason. Without systemTables nothing is checked.
    virtual bool open(const DatabaseTarget &target, const QStringList *systemTables, bool readOnly,
                      QString *error, DbErrorKind *errorKind) = 0;
    /// Prepares a statement written in the layer's SQL (positional "?"); throws DbError.
    virtual std::unique_ptr<BackendCursor> prepare(const QString &sql) = 0;
    /// Runs statements without values, separated by ";"; throws DbError.
    virtual void execScript(const QString &sql) = 0;
    virtual qint64 lastInsertId() = 0;
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual void setBusyTimeout(int milliseconds) = 0;
    /// The tables of the database (no views), in the order they were made.
    virtual QStringList tableNames() = 0;
    /// The column names of a table, lower case; empty when there is no such table.
    virtual QStringList tableColumns(const QString &table) = 0;
    /// Yes/No values of the table's columns made 0 and 1; the rows changed.
    virtual int normaliseYesNo(const QString &table) = 0;
    /// The name as the engine needs it written between double quotes.
    virtual QString quoteIdentifier(const QString &name) const = 0;
    virtual sqlite3 *sqliteHandle() const { return nullptr; }
    /// The connection is about to go with all its statements: they need not be let go one by one.
    virtual void aboutToClose() {}
    /// How long a server may stay silent before a statement's answer: 0 the connection's own
    /// limit; kNoAnswerLimit however long it takes (the server's own maintenance, which answers
    /// when it is done); otherwise that many milliseconds, or the connection's own limit where it
    /// is longer.
    virtual void raiseAnswerLimit(qint64 /*milliseconds*/) {}
};

inline constexpr qint64 kNoAnswerLimit = -1;

/// The server database's restore mark: a table of one row, its generation, that every restore
/// moves on inside the restore's own transaction. A connection reads it when it connects and
/// again whenever it connects anew after a drop: a workstation whose session was away while the
/// data were replaced finds another generation and is refused, rather than writing what it read
/// from the data before into the restored data. The data layer's own bookkeeping, not the
/// library's data: never among a database's tables (backed up, restored, upgraded, checked).
inline constexpr char kRestoreMarkTable[] = "qj_restore_mark";

std::unique_ptr<Backend> makeSqliteBackend();
/// A date stored or sent as 'yyyy-MM-dd' text (anything after the day is ignored); invalid
/// when the text is not one.
QDate parseIsoDate(const char *text, int length);
/// A date as both engines take it, 'yyyy-MM-dd' (empty for an invalid date). Written digit by
/// digit: the locale's date formatter cost more than all the rest of binding a row of the copy.
QByteArray isoDateText(const QDate &date);
/// How a bound value goes to an engine: each engine sends every Qt type of a class one way.
enum class BoundKind { Null, Currency, Boolean, Integer, Real, Date, Bytes, Text };

/// The class of a value bound to a "?"; a null or invalid value is Null. Inline: it runs once
/// for every value of a copy of millions of rows.
inline BoundKind boundKindOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return BoundKind::Null;
    if (value.metaType() == QMetaType::fromType<Currency>())
        return BoundKind::Currency;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return BoundKind::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::UChar:
        return BoundKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return BoundKind::Real;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return BoundKind::Date;
    case QMetaType::QByteArray:
        return BoundKind::Bytes;
    default:
        return BoundKind::Text;
    }
}

/// The day of a value of BoundKind::Date (a date, or the day of a date and time).
inline QDate boundDate(const QVariant &value)
{
    return value.typeId() == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
}

/// The file engine's last error on db, sorted into a kind; context is the statement or file.
DbError sqliteError(sqlite3 *db, const QString &context = {});
std::unique_ptr<Backend> makePgBackend();

} // namespace qj::db::detail
