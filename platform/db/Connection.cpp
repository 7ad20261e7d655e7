#include "Connection.h"

#include "Currency.h"
#include "Dataset.h"
#include "Statement.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <cstring>

namespace qj::db {

namespace {

// SQLite's result codes sorted into the kinds the windows word for the operator.
DbErrorKind kindOfSqliteError(int code, const QString &message)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbErrorKind::Locked;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return DbErrorKind::Corrupt;
    case SQLITE_FULL:
        return DbErrorKind::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return DbErrorKind::ReadOnly;
    case SQLITE_CANTOPEN:
        // Once the database is open, a file that cannot be opened is the journal beside it:
        // the folder does not let this user write.
        return DbErrorKind::ReadOnly;
    case SQLITE_ERROR:
        if (message.startsWith(QLatin1String("no such table"))
            || message.startsWith(QLatin1String("no such column")))
            return DbErrorKind::MissingTable;
        return DbErrorKind::Other;
    default:
        return DbErrorKind::Other;
    }
}

QString quoteName(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\""))
           + QLatin1Char('"');
}

} // namespace

DbError lastError(sqlite3 *db, const QString &context)
{
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
    const int code = sqlite3_extended_errcode(db);
    return DbError(kindOfSqliteError(code, msg), msg, context, code);
}

static DbError notConnected()
{
    return DbError(DbErrorKind::NotConnected, QStringLiteral("数据库未连接"));
}

Statement::Statement(sqlite3 *db, const QString &sql) : m_db(db), m_sql(sql)
{
    if (!db)
        throw notConnected();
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
        throw DbError(DbErrorKind::Other,
                      QStringLiteral("参数个数不符: %1 / %2").arg(params.size()).arg(count), m_sql);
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

bool Connection::open(const QString &path, QString *error, DbErrorKind *kind, OpenMode mode)
{
    close();
    m_path.clear();
    auto fail = [&](DbErrorKind why, const QString &text) {
        if (error)
            *error = text;
        if (kind)
            *kind = why;
        close();
        return false;
    };
    const QFileInfo info(path);
    if (!info.exists())
        return fail(DbErrorKind::NotFound, QStringLiteral("文件不存在: ") + path);
    if (!info.isFile())
        return fail(DbErrorKind::NotOurs, QStringLiteral("不是本系统的数据库: ") + path);
    sqlite3 *db = nullptr;
    const QByteArray p = QFile::encodeName(path);
    const int rc = sqlite3_open_v2(p.constData(), &db,
                                   mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE,
                                   nullptr);
    m_db = db;
    if (rc != SQLITE_OK)
        return fail(DbErrorKind::Unreadable,
                    QStringLiteral("无法读取数据库文件: ") + path + QStringLiteral(" (")
                        + (db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("无法打开"))
                        + QLatin1Char(')'));
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, m_busyTimeout);
    sqlite3_create_collation(m_db, "GBK", SQLITE_UTF8, nullptr, gbkCompare);
    try {
        Statement check(m_db, QStringLiteral(
            "select count(*) from sqlite_master where type='table' and name = ? collate nocase"));
        for (const char *table : kSystemTables) {
            check.bind({QString::fromLatin1(table)});
            if (!check.step() || sqlite3_column_int(check.handle(), 0) != 1)
                return fail(DbErrorKind::NotOurs, QStringLiteral("不是本系统的数据库: ") + path);
        }
    } catch (const DbError &e) {
        switch (e.kind()) {
        case DbErrorKind::Locked:
            return fail(e.kind(), QStringLiteral("数据库被其他程序锁定: ") + path + QStringLiteral(" (")
                                      + e.message() + QLatin1Char(')'));
        case DbErrorKind::Corrupt:
            if ((e.code() & 0xff) == SQLITE_NOTADB)   // not an SQLite file at all
                return fail(DbErrorKind::NotOurs, QStringLiteral("不是本系统的数据库: ") + path
                                                      + QStringLiteral(" (") + e.message() + QLatin1Char(')'));
            return fail(e.kind(), QStringLiteral("数据库已损坏: ") + path + QStringLiteral(" (")
                                      + e.message() + QLatin1Char(')'));
        default:
            return fail(DbErrorKind::Unreadable, QStringLiteral("无法读取数据库文件: ") + path
                                                     + QStringLiteral(" (") + e.message() + QLatin1Char(')'));
        }
    }
    QString why;
    const DbErrorKind writable = mode == OpenMode::ReadOnly ? DbErrorKind::Other : checkWritable(&why);
    if (writable != DbErrorKind::Other)
        return fail(writable, why + QStringLiteral(": ") + path);
    m_path = path;
    return true;
}

DbErrorKind Connection::checkWritable(QString *why)
{
    // SQLite opens a file it may not write read-only without a word.
    if (sqlite3_db_readonly(m_db, "main") == 1) {
        *why = QStringLiteral("数据库文件只读");
        return DbErrorKind::ReadOnly;
    }
    // A write also needs the journal beside the file: make a change that touches the file and
    // roll it back, so a folder that does not let this user write is found now.
    auto run = [this](const char *sql) {
        return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    };
    DbErrorKind result = DbErrorKind::Other;
    int rc = run("BEGIN IMMEDIATE");
    if (rc == SQLITE_OK)
        rc = run("CREATE TABLE qj_write_check (x)");
    if (rc != SQLITE_OK) {
        const QString engine = QString::fromUtf8(sqlite3_errmsg(m_db));
        result = kindOfSqliteError(sqlite3_extended_errcode(m_db), engine);
        if (result == DbErrorKind::Locked)
            *why = QStringLiteral("数据库被其他程序锁定 (") + engine + QLatin1Char(')');
        else if (result == DbErrorKind::ReadOnly)
            *why = QStringLiteral("数据库所在文件夹不可写 (") + engine + QLatin1Char(')');
        else
            *why = QStringLiteral("数据库无法写入 (") + engine + QLatin1Char(')');
        if (result == DbErrorKind::Other)
            result = DbErrorKind::ReadOnly;
    }
    if (!sqlite3_get_autocommit(m_db))
        run("ROLLBACK");
    return result;
}

sqlite3_stmt *Connection::acquireStatement(const QString &sql)
{
    if (!m_db)
        throw notConnected();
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
        throw notConnected();
    char *err = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : "error");
        sqlite3_free(err);
        throw DbError(kindOfSqliteError(sqlite3_extended_errcode(m_db), msg), msg);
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

int Connection::normaliseYesNo(const QString &table)
{
    QStringList columns;
    {
        Statement st(*this, QStringLiteral("select name, type from pragma_table_info(?)"));
        st.bind({table});
        while (st.step()) {
            const auto text = [&](int c) {
                return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.handle(), c)));
            };
            if (fieldKindFromDeclType(text(1)) == FieldKind::Boolean)
                columns << text(0);
        }
    }
    int changed = 0;
    for (const QString &column : std::as_const(columns)) {
        // Numbers: anything but 0 is true. Text (a column copied from a file): the usual
        // spellings of false, else true.
        changed += exec(QStringLiteral(
            "update %1 set %2 = CASE WHEN typeof(%2) = 'text' THEN "
            "CASE WHEN lower(trim(%2)) IN ('', '0', 'false', 'no', 'n', 'f', '否') THEN 0 ELSE 1 END "
            "WHEN %2 <> 0 THEN 1 ELSE 0 END "
            "where %2 is not null and not (typeof(%2) = 'integer' and %2 in (0, 1))")
                            .arg(quoteName(table), quoteName(column)));
    }
    return changed;
}

int Connection::normaliseYesNo()
{
    QStringList tables;
    {
        Statement st(*this, QStringLiteral(
            "select name from sqlite_master where type = 'table' and name not like 'sqlite%'"));
        st.bind({});
        while (st.step())
            tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.handle(), 0)));
    }
    int changed = 0;
    for (const QString &table : std::as_const(tables))
        changed += normaliseYesNo(table);
    return changed;
}

qint64 Connection::lastInsertId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }

void Connection::beginTransaction()
{
    if (m_inTransaction)
        throw DbError(QStringLiteral("事务不能嵌套"));
    if (!m_db) {
        if (m_path.isEmpty())
            throw notConnected();
        const QString path = m_path;
        QString why;
        DbErrorKind kind = DbErrorKind::NotConnected;
        if (!open(path, &why, &kind)) {
            m_path = path;   // still the file to come back to
            throw DbError(kind, why);
        }
    }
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
            const QString msg = QString::fromUtf8(err ? err : "error");
            sqlite3_free(err);
            sqlite3_close(db);
            throw DbError(DbErrorKind::Other, msg, file);
        }
    }
    sqlite3_close(db);
}

} // namespace qj::db
