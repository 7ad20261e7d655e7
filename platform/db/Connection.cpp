#include "Connection.h"

#include "Currency.h"
#include "Statement.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <cstring>

namespace qj::db {

DbError lastError(sqlite3 *db, const QString &context)
{
    QString msg = QString::fromUtf8(sqlite3_errmsg(db));
    if (!context.isEmpty())
        msg += QStringLiteral(" [") + context + QLatin1Char(']');
    return DbError(msg, sqlite3_extended_errcode(db));
}

Statement::Statement(sqlite3 *db, const QString &sql) : m_db(db), m_sql(sql)
{
    if (!db)
        throw DbError(QStringLiteral("数据库未连接"));
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK)
        throw lastError(db, sql);
}

Statement::Statement(Connection &connection, const QString &sql)
    : m_db(connection.handle()), m_sql(sql), m_cache(&connection)
{
    m_stmt = connection.acquireStatement(sql);
}

Statement::~Statement()
{
    if (m_cache)
        m_cache->releaseStatement(m_sql, m_stmt);
    else
        sqlite3_finalize(m_stmt);
}

void Statement::bind(const QVariantList &params)
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    const int count = sqlite3_bind_parameter_count(m_stmt);
    if (params.size() != count)
        throw DbError(QStringLiteral("参数个数不符: %1 / %2 [%3]")
                          .arg(params.size()).arg(count).arg(m_sql));
    for (int i = 0; i < params.size(); ++i)
        bindOne(i + 1, params[i]);
}

void Statement::bindOne(int index, const QVariant &v)
{
    int rc = SQLITE_OK;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else if (v.metaType() == QMetaType::fromType<Currency>()) {
        rc = sqlite3_bind_double(m_stmt, index, v.value<Currency>().toDouble());
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(m_stmt, index, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
        case QMetaType::Long: case QMetaType::ULong: case QMetaType::LongLong:
        case QMetaType::ULongLong: case QMetaType::Char: case QMetaType::UChar:
            rc = sqlite3_bind_int64(m_stmt, index, v.toLongLong());
            break;
        case QMetaType::Double: case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, v.toDouble());
            break;
        case QMetaType::QDate: {
            const QByteArray s = v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
            rc = sqlite3_bind_text(m_stmt, index, s.constData(), int(s.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDateTime: {
            const QByteArray s =
                v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
            rc = sqlite3_bind_text(m_stmt, index, s.constData(), int(s.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(m_stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray s = v.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, s.constData(), int(s.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        throw lastError(m_db, m_sql);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw lastError(m_db, m_sql);
}

namespace {

// Text compared as GBK bytes: the order of the national code table, which puts Chinese in
// pinyin order for the common characters, as the library's staff expect of sorted lists.
int gbkCompare(void *, int len1, const void *s1, int len2, const void *s2)
{
    static QTextCodec *gbk = QTextCodec::codecForName("GBK");
    const QByteArray a = gbk->fromUnicode(QString::fromUtf8(static_cast<const char *>(s1), len1));
    const QByteArray b = gbk->fromUnicode(QString::fromUtf8(static_cast<const char *>(s2), len2));
    const int n = std::min(a.size(), b.size());
    const int c = std::memcmp(a.constData(), b.constData(), size_t(n));
    if (c != 0)
        return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// The tables every database of this system has; a file without them is not ours.
const char *const kSystemTables[] = {"SystemUser", "UserModule", "Bookinfo", "Readerinfo",
                                     "Borrowinfo", "TableStructure"};

} // namespace

Connection::Connection() = default;

Connection::~Connection() { close(); }

bool Connection::open(const QString &path, QString *error, OpenMode mode)
{
    close();
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        close();
        return false;
    };
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("文件不存在: ") + path);
    sqlite3 *db = nullptr;
    const QByteArray p = QFile::encodeName(path);
    const int rc = sqlite3_open_v2(p.constData(), &db,
                                   mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE,
                                   nullptr);
    m_db = db;
    if (rc != SQLITE_OK)
        return fail(db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("无法打开"));
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, m_busyTimeout);
    sqlite3_create_collation(m_db, "GBK", SQLITE_UTF8, nullptr, gbkCompare);
    try {
        Statement check(m_db, QStringLiteral(
            "select count(*) from sqlite_master where type='table' and name = ? collate nocase"));
        for (const char *table : kSystemTables) {
            check.bind({QString::fromLatin1(table)});
            if (!check.step() || sqlite3_column_int(check.handle(), 0) != 1)
                return fail(QStringLiteral("不是本系统的数据库: ") + path);
        }
    } catch (const DbError &e) {
        return fail(e.message());
    }
    m_path = path;
    return true;
}

sqlite3_stmt *Connection::acquireStatement(const QString &sql)
{
    if (!m_db)
        throw DbError(QStringLiteral("数据库未连接"));
    if (sqlite3_stmt *cached = m_statements.take(sql))
        return cached;
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK)
        throw lastError(m_db, sql);
    return stmt;
}

void Connection::releaseStatement(const QString &sql, sqlite3_stmt *statement)
{
    if (!statement)
        return;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    // A small cache: the few statements of the hot paths stay; a flood of one-off texts is
    // dropped rather than kept growing.
    if (!m_db || m_statements.contains(sql) || m_statements.size() >= 200) {
        sqlite3_finalize(statement);
        return;
    }
    m_statements.insert(sql, statement);
}

void Connection::clearStatementCache()
{
    for (sqlite3_stmt *s : std::as_const(m_statements))
        sqlite3_finalize(s);
    m_statements.clear();
}

void Connection::close()
{
    clearStatementCache();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_inTransaction = false;
    m_path.clear();
}

void Connection::setBusyTimeout(int milliseconds)
{
    m_busyTimeout = milliseconds;
    if (m_db)
        sqlite3_busy_timeout(m_db, milliseconds);
}

int Connection::exec(const QString &sql, const QVariantList &params)
{
    Statement st(*this, sql);
    st.bind(params);
    while (st.step()) {
    }
    return sqlite3_changes(m_db);
}

void Connection::execScript(const QString &sql)
{
    if (!m_db)
        throw DbError(QStringLiteral("数据库未连接"));
    char *err = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : "error");
        sqlite3_free(err);
        throw DbError(msg);
    }
}

QVariant Connection::scalar(const QString &sql, const QVariantList &params)
{
    Statement st(*this, sql);
    st.bind(params);
    if (!st.step())
        return {};
    sqlite3_stmt *s = st.handle();
    switch (sqlite3_column_type(s, 0)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(s, 0)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(s, 0));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)),
                                          sqlite3_column_bytes(s, 0)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(s, 0)),
                                   sqlite3_column_bytes(s, 0)));
    default: return QVariant();
    }
}

qint64 Connection::lastInsertId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }

void Connection::beginTransaction()
{
    if (m_inTransaction)
        throw DbError(QStringLiteral("事务不能嵌套"));
    // IMMEDIATE takes the write lock at once, so a desk's save never fails half-way through
    // because another copy of the program started writing first.
    exec(QStringLiteral("BEGIN IMMEDIATE"));
    m_inTransaction = true;
}

void Connection::commit()
{
    if (!m_inTransaction)
        throw DbError(QStringLiteral("没有进行中的事务"));
    exec(QStringLiteral("COMMIT"));
    m_inTransaction = false;
}

void Connection::rollback()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

TransactionGuard::TransactionGuard(Connection &connection) : m_connection(connection)
{
    m_connection.beginTransaction();
}

TransactionGuard::~TransactionGuard()
{
    if (!m_done)
        m_connection.rollback();
}

void TransactionGuard::commit()
{
    m_connection.commit();
    m_done = true;
}

void createDatabase(const QString &path, const QStringList &scriptFiles)
{
    QFile::remove(path);
    sqlite3 *db = nullptr;
    const QByteArray p = QFile::encodeName(path);
    if (sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        const DbError e = lastError(db, path);
        sqlite3_close(db);
        throw e;
    }
    for (const QString &file : scriptFiles) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            sqlite3_close(db);
            throw DbError(QStringLiteral("无法读取 ") + file);
        }
        char *err = nullptr;
        if (sqlite3_exec(db, f.readAll().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            const QString msg = QString::fromUtf8(err ? err : "error") + QStringLiteral(" [") + file + QLatin1Char(']');
            sqlite3_free(err);
            sqlite3_close(db);
            throw DbError(msg);
        }
    }
    sqlite3_close(db);
}

} // namespace qj::db
