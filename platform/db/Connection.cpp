/*
 * Implements the statement wrapper and the connection over one backend picked per target, plus the
 * transaction helpers. A Statement borrows a prepared cursor from the connection's cache when it
 * is made and hands it back when it goes. Connection makes the SQLite or PostgreSQL backend on
 * open and keeps the target and system tables after close, so beginTransaction can reopen the same
 * database. It also counts nested answer-limit raises and tracks one flat transaction.
 * runInTransaction wraps a batch in a TransactionGuard and runs it once more, after a random
 * pause, when the first run fails as a Conflict.
 */
#include "Connection.h"

#include "Backend.h"
#include "Statement.h"

#include <QRandomGenerator>

#include <algorithm>
#include <thread>

namespace qj::db {

using detail::Backend;
using detail::BackendCursor;

static DbError notConnected() { return DbError(DbErrorKind::NotConnected, QStringLiteral("数据库未连接")); }

// ---------------------------------------------------------------- Statement

Statement::Statement(Connection &connection, const QString &sql)
    : m_connection(connection)
    , m_sql(sql)
    , m_cursor(connection.acquireStatement(sql))
{
}

// Runs even when the statement's run threw, so the cursor always goes back; releaseStatement
// resets it before caching, so the next user starts from the beginning.
Statement::~Statement() { m_connection.releaseStatement(m_sql, std::move(m_cursor)); }

void Statement::bind(const QVariantList &params) { m_cursor->bind(params); }
void Statement::streamRows() { m_cursor->streamRows(); }
bool Statement::step() { return m_cursor->step(); }
int Statement::columnCount() const { return m_cursor->columnCount(); }
QString Statement::columnName(int column) const { return m_cursor->columnName(column); }
QString Statement::declaredType(int column) const { return m_cursor->declaredType(column); }
bool Statement::isNull(int column) const { return m_cursor->isNull(column); }
QVariant Statement::value(int column, FieldKind kind) const { return m_cursor->value(column, kind); }
FieldKind Statement::valueKind(int column) const { return m_cursor->valueKind(column); }
void Statement::readRow(const std::vector<FieldKind> &kinds, std::vector<QVariant> &out) const
{
    m_cursor->readRow(kinds, out);
}
int Statement::changes() const { return m_cursor->changes(); }
sqlite3_stmt *Statement::handle() const { return m_cursor->sqliteHandle(); }

// Picks the reading kind from the value's own kind: integers widen to qlonglong, Currency is read
// as Double, and everything else, dates included, comes back as text.
QVariant Statement::value(int column) const
{
    if (m_cursor->isNull(column))
        return {};
    switch (m_cursor->valueKind(column)) {
    case FieldKind::Long:
    case FieldKind::Short:
    case FieldKind::AutoNumber:
        return QVariant(m_cursor->value(column, FieldKind::Long).toLongLong());
    case FieldKind::Double:
    case FieldKind::Currency:
        return m_cursor->value(column, FieldKind::Double);
    case FieldKind::Boolean:
        return m_cursor->value(column, FieldKind::Boolean);
    case FieldKind::Binary:
        return m_cursor->value(column, FieldKind::Binary);
    default:
        return m_cursor->value(column, FieldKind::Text);
    }
}

// ---------------------------------------------------------------- Connection

Connection::Connection() = default;

Connection::~Connection() { close(); }

bool Connection::open(const QString &path, const QStringList &systemTables, QString *error, DbErrorKind *kind,
                      OpenMode mode)
{
    return open(DatabaseTarget::file(path), &systemTables, mode == OpenMode::ReadOnly, error, kind);
}

bool Connection::open(const DatabaseTarget &target, const QStringList &systemTables, QString *error,
                      DbErrorKind *kind)
{
    return open(target, &systemTables, false, error, kind);
}

bool Connection::openUnchecked(const DatabaseTarget &target, QString *error, DbErrorKind *kind)
{
    return open(target, nullptr, false, error, kind);
}

bool Connection::open(const DatabaseTarget &target, const QStringList *systemTables, bool readOnly,
                      QString *error, DbErrorKind *kind)
{
    // The target is cleared first, so a failed open leaves none behind; beginTransaction puts it
    // back itself when its reopen fails.
    close();
    m_target = {};
    // Copied: the caller may pass this connection's own list.
    const QStringList tables = systemTables ? *systemTables : QStringList();
    const bool checkSystem = systemTables != nullptr;
    if (checkSystem && tables.isEmpty()) {
        // A program that never named its tables cannot tell its databases from others.
        if (error)
            *error = QStringLiteral("未指定本系统的数据表, 不能判断是否本系统的数据库: ") +
                     (target.isServer() ? target.server : target.path);
        if (kind)
            *kind = DbErrorKind::NotOurs;
        return false;
    }
    std::unique_ptr<Backend> backend =
        target.isServer() ? detail::makePgBackend() : detail::makeSqliteBackend();
    // Set before opening, so the open itself already waits that long on another process's lock.
    backend->setBusyTimeout(m_busyTimeout);
    DbErrorKind why = DbErrorKind::Other;
    if (!backend->open(target, checkSystem ? &tables : nullptr, readOnly, error, &why)) {
        if (kind)
            *kind = why;
        return false;
    }
    m_backend = std::move(backend);
    m_target = target;
    // Only a checked open replaces the remembered tables; an unchecked open keeps the list from
    // before.
    if (checkSystem)
        m_systemTables = tables;
    // Raises still in force when the connection reopens are given to the new backend.
    applyAnswerLimit();
    return true;
}

void Connection::close()
{
    // The backend is told first, so the cached cursors cleared next need not be let go one by one.
    // Any open transaction is dropped with the backend, and m_target is kept for a later reopen.
    if (m_backend)
        m_backend->aboutToClose();
    clearStatementCache();
    m_backend.reset();
    m_inTransaction = false;
}

Backend &Connection::backend() const
{
    if (!m_backend)
        throw notConnected();
    return *m_backend;
}

sqlite3 *Connection::handle() const { return m_backend ? m_backend->sqliteHandle() : nullptr; }

std::unique_ptr<BackendCursor> Connection::acquireStatement(const QString &sql)
{
    // Throws notConnected before the cache is looked at. A cached cursor leaves the map while in
    // use, so a second Statement of the same SQL open at the same time prepares its own cursor.
    Backend &b = backend();
    const auto cached = m_statements.find(sql);
    if (cached != m_statements.end()) {
        std::unique_ptr<BackendCursor> cursor = std::move(cached->second);
        m_statements.erase(cached);
        return cursor;
    }
    return b.prepare(sql);
}

void Connection::releaseStatement(const QString &sql, std::unique_ptr<BackendCursor> statement)
{
    // A moved-from or empty cursor is ignored.
    if (!statement)
        return;
    statement->reset();
    // A small cache: the few statements of the hot paths stay; a flood of one-off texts is
    // dropped rather than kept growing.
    if (!m_backend || m_statements.count(sql) || m_statements.size() >= 200)
        return;
    m_statements.emplace(sql, std::move(statement));
}

void Connection::clearStatementCache()
{
    // Statements go before the connection they were prepared on.
    m_statements.clear();
}

void Connection::setBusyTimeout(int milliseconds)
{
    m_busyTimeout = milliseconds;
    if (m_backend)
        m_backend->setBusyTimeout(milliseconds);
}

int Connection::exec(const QString &sql, const QVariantList &params)
{
    Statement st(*this, sql);
    st.bind(params);
    // Steps until the statement is done, so every row it affects is written before the changes are
    // counted.
    while (st.step()) {
    }
    return st.changes();
}

void Connection::execScript(const QString &sql) { backend().execScript(sql); }

QVariant Connection::scalar(const QString &sql, const QVariantList &params)
{
    Statement st(*this, sql);
    st.bind(params);
    // No row gives an invalid QVariant; a NULL in the first column gives a null one through
    // value().
    if (!st.step())
        return {};
    return st.value(0);
}

qint64 Connection::lastInsertId() const { return m_backend ? m_backend->lastInsertId() : 0; }

void Connection::raiseAnswerLimit(AnswerWait wait, bool raised)
{
    // Raises nest: the usual limit comes back when the outermost raise ends.
    int &raises = wait == AnswerWait::Long ? m_longAnswers : m_unlimitedAnswers;
    // Clamped at zero, so an unmatched lowering cannot cancel a later raise.
    raises = std::max(0, raises + (raised ? 1 : -1));
    applyAnswerLimit();
}

void Connection::setLongAnswerLimit(std::chrono::milliseconds limit)
{
    m_longAnswerLimit = limit;
    applyAnswerLimit();
}

void Connection::applyAnswerLimit()
{
    if (!m_backend)
        return;
    // Unlimited wins over Long. The long limit is sent as at least 1 ms, because 0 would mean the
    // connection's own limit: a limit set to 0 ms goes out as 1.
    if (m_unlimitedAnswers > 0)
        m_backend->raiseAnswerLimit(detail::kNoAnswerLimit);
    else if (m_longAnswers > 0)
        m_backend->raiseAnswerLimit(std::max<qint64>(1, m_longAnswerLimit.count()));
    else
        m_backend->raiseAnswerLimit(0);
}

int Connection::normaliseYesNo(const QString &table) { return backend().normaliseYesNo(table); }

int Connection::normaliseYesNo()
{
    int changed = 0;
    for (const QString &table : tableNames())
        changed += normaliseYesNo(table);
    return changed;
}

void Connection::beginTransaction()
{
    if (m_inTransaction)
        throw DbError(QStringLiteral("事务不能嵌套"));
    if (!m_backend) {
        // A connection never opened has the default target, so it cannot be reopened.
        if (m_target == DatabaseTarget())
            throw notConnected();
        const DatabaseTarget target = m_target;
        QString why;
        DbErrorKind kind = DbErrorKind::NotConnected;
        // As this system's database when it was opened as one.
        if (!open(target, m_systemTables.isEmpty() ? nullptr : &m_systemTables, false, &why, &kind)) {
            m_target = target; // still the database to come back to
            throw DbError(kind, why);
        }
    }
    backend().begin();
    m_inTransaction = true;
}

void Connection::commit()
{
    if (!m_inTransaction)
        throw DbError(QStringLiteral("没有进行中的事务"));
    // On failure the flag is cleared and a rollback sent before the original error is rethrown, so
    // the connection takes a new transaction afterwards.
    try {
        backend().commit();
    } catch (...) {
        // A commit that fails leaves nothing behind: the engine has rolled back or will.
        m_inTransaction = false;
        if (m_backend)
            m_backend->rollback();
        throw;
    }
    m_inTransaction = false;
}

void Connection::rollback()
{
    // A rollback outside a transaction does nothing; this is what a guard's destructor meets after
    // a failed commit.
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    if (m_backend)
        m_backend->rollback();
}

QStringList Connection::tableNames() const { return backend().tableNames(); }

QStringList Connection::tableColumns(const QString &table) const { return backend().tableColumns(table); }

QString Connection::quoteIdentifier(const QString &name) const { return backend().quoteIdentifier(name); }

QString Connection::rowAddress() const
{
    return isServer() ? QStringLiteral("ctid") : QStringLiteral("rowid");
}

// ---------------------------------------------------------------- transactions

TransactionGuard::TransactionGuard(Connection &connection)
    : m_connection(connection)
{
    m_connection.beginTransaction();
}

TransactionGuard::~TransactionGuard()
{
    // Skipped after a successful commit; after a failed one, Connection::rollback returns at once
    // because the flag is already cleared.
    if (!m_done)
        m_connection.rollback();
}

void TransactionGuard::commit()
{
    m_connection.commit();
    m_done = true;
}

namespace {

std::chrono::milliseconds retryPause()
{
    // bounded() excludes its upper bound, hence the +1: pauses run from 50 to 250 ms inclusive.
    return std::chrono::milliseconds(
        QRandomGenerator::global()->bounded(int(kRetryPauseMin.count()), int(kRetryPauseMax.count()) + 1));
}

} // namespace

void runInTransaction(Connection &connection, const std::function<void()> &batch, const RetryPause &pause)
{
    // Attempt 1 that fails as a Conflict pauses and runs attempt 2; any failure of attempt 2, and
    // any other kind of error at any attempt, is rethrown. Exceptions that are not DbError pass
    // straight through after the guard's rollback.
    for (int attempt = 1;; ++attempt) {
        try {
            TransactionGuard guard(connection);
            batch();
            guard.commit();
            return;
        } catch (const DbError &e) {
            if (e.kind() != DbErrorKind::Conflict || attempt >= 2)
                throw;
            // The guard has rolled everything back. Run at once, the batch could meet the other
            // desk's batch, still in the middle of its work, in the same way again: it waits a
            // short while first, not the same while at every desk, so that the other goes
            // through and the batch then reads what it left.
            if (pause)
                pause(retryPause());
            else
                std::this_thread::sleep_for(retryPause());
        }
    }
}

} // namespace qj::db
