// The embedded engine: one SQLite database file per library, the single workstation's default.
#include "Backend.h"
#include "Currency.h"
#include "GbkCollation.h"
#include "Maintenance.h"
#include "NumberText.h"
#include "PageCheck.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <sqlite3.h>
#include <vector>

namespace qj::db::detail {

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
        if (message.startsWith(QLatin1String("no such table")) ||
            message.startsWith(QLatin1String("no such column")))
            return DbErrorKind::MissingTable;
        return DbErrorKind::Other;
    default:
        return DbErrorKind::Other;
    }
}

DbError lastError(sqlite3 *db, const QString &context = {})
{
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
    const int code = sqlite3_extended_errcode(db);
    return DbError(kindOfSqliteError(code, msg), msg, context, code);
}

class SqliteCursor final : public BackendCursor {
public:
    SqliteCursor(sqlite3 *db, const QString &sql)
        : m_db(db)
        , m_sql(sql)
    {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK)
            throw lastError(db, sql);
    }
    ~SqliteCursor() override { sqlite3_finalize(m_stmt); }

    void bind(const QVariantList &params) override
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        const int count = sqlite3_bind_parameter_count(m_stmt);
        if (params.size() != count)
            throw DbError(DbErrorKind::Other,
                          QStringLiteral("参数个数不符: %1 / %2").arg(params.size()).arg(count), m_sql);
        m_bytes.clear(); // the engine no longer points into them
        for (int i = 0; i < params.size(); ++i)
            bindOne(i + 1, params[i]);
    }

    bool step() override
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE) {
            m_changes = sqlite3_changes(m_db);
            return false;
        }
        throw lastError(m_db, m_sql);
    }

    void reset() override
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        m_bytes.clear();
    }

    int columnCount() const override { return sqlite3_column_count(m_stmt); }
    QString columnName(int c) const override { return QString::fromUtf8(sqlite3_column_name(m_stmt, c)); }
    QString declaredType(int c) const override
    {
        const char *decl = sqlite3_column_decltype(m_stmt, c);
        return decl ? QString::fromLatin1(decl) : QString();
    }
    bool isNull(int c) const override { return sqlite3_column_type(m_stmt, c) == SQLITE_NULL; }

    FieldKind valueKind(int c) const override
    {
        switch (sqlite3_column_type(m_stmt, c)) {
        case SQLITE_INTEGER:
            return FieldKind::Long;
        case SQLITE_FLOAT:
            return FieldKind::Double;
        case SQLITE_BLOB:
            return FieldKind::Binary;
        default:
            return FieldKind::Text;
        }
    }

    QVariant value(int c, FieldKind kind) const override
    {
        sqlite3_stmt *s = m_stmt;
        switch (kind) {
        case FieldKind::Text:
        case FieldKind::Memo: {
            // A NULL column gives a null pointer: no separate type call needed on the hot path.
            const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s, c));
            if (!t)
                return {};
            return QString::fromUtf8(t, sqlite3_column_bytes(s, c));
        }
        case FieldKind::Date: {
            const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s, c));
            const QDate d = parseIsoDate(t, t ? sqlite3_column_bytes(s, c) : 0);
            return d.isValid() ? QVariant(d) : QVariant();
        }
        default:
            break;
        }
        const int type = sqlite3_column_type(s, c);
        if (type == SQLITE_NULL)
            return {};
        switch (kind) {
        case FieldKind::Long:
        case FieldKind::Short:
        case FieldKind::AutoNumber:
            return sqlite3_column_int(s, c);
        case FieldKind::Double:
            return sqlite3_column_double(s, c);
        case FieldKind::Currency:
            if (type == SQLITE_INTEGER)
                return QVariant::fromValue(Currency::fromUnits(sqlite3_column_int64(s, c) * Currency::Scale));
            if (type == SQLITE_TEXT)
                return QVariant::fromValue(Currency::fromString(QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c))));
            return QVariant::fromValue(Currency::fromDouble(sqlite3_column_double(s, c)));
        case FieldKind::Boolean:
            return sqlite3_column_int64(s, c) != 0;
        case FieldKind::Binary:
            return QByteArray(static_cast<const char *>(sqlite3_column_blob(s, c)),
                              sqlite3_column_bytes(s, c));
        default:
            return {};
        }
    }

    void readRow(const std::vector<FieldKind> &kinds, std::vector<QVariant> &out) const override
    {
        for (size_t c = 0; c < kinds.size(); ++c) {
            if (kinds[c] != FieldKind::Text && kinds[c] != FieldKind::Memo) {
                out.push_back(SqliteCursor::value(int(c), kinds[c])); // a direct call, inlined
                continue;
            }
            // Text, the most of most rows: its string moved into a variant made in place, where
            // a variant made from it would copy it (and count the copy both ways).
            const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, int(c)));
            if (!t) {
                out.emplace_back();
                continue;
            }
            out.emplace_back(QString());
            *static_cast<QString *>(out.back().data()) =
                QString::fromUtf8(t, sqlite3_column_bytes(m_stmt, int(c)));
        }
    }

    int changes() const override { return m_changes; }
    sqlite3_stmt *sqliteHandle() const override { return m_stmt; }

private:
    void bindOne(int index, const QVariant &v)
    {
        int rc = SQLITE_OK;
        switch (boundKindOf(v)) {
        case BoundKind::Null:
            rc = sqlite3_bind_null(m_stmt, index);
            break;
        case BoundKind::Currency:
            rc = sqlite3_bind_double(m_stmt, index, v.value<Currency>().toDouble());
            break;
        case BoundKind::Boolean:
            rc = sqlite3_bind_int(m_stmt, index, v.toBool() ? 1 : 0);
            break;
        case BoundKind::Integer:
            rc = sqlite3_bind_int64(m_stmt, index, v.toLongLong());
            break;
        case BoundKind::Real:
            rc = sqlite3_bind_double(m_stmt, index, v.toDouble());
            break;
        case BoundKind::Date: {
            const QByteArray &s = keep(isoDateText(boundDate(v)));
            rc = sqlite3_bind_text(m_stmt, index, s.constData(), int(s.size()), SQLITE_STATIC);
            break;
        }
        case BoundKind::Bytes: {
            const QByteArray &b = keep(v.toByteArray());
            rc = sqlite3_bind_blob(m_stmt, index, b.constData(), int(b.size()), SQLITE_STATIC);
            break;
        }
        case BoundKind::Text: {
            const QByteArray &s = keep(v.toString().toUtf8());
            rc = sqlite3_bind_text(m_stmt, index, s.constData(), int(s.size()), SQLITE_STATIC);
            break;
        }
        }
        if (rc != SQLITE_OK)
            throw lastError(m_db, m_sql);
    }

    /// Holds a bound text or blob until the statement's values are bound again, reset or
    /// finalised: the engine reads it in place instead of copying every value it is given
    /// (a copy of many rows binds millions of them).
    const QByteArray &keep(QByteArray bytes)
    {
        m_bytes.push_back(std::move(bytes));
        return m_bytes.back();
    }

    sqlite3 *m_db;
    QString m_sql;
    sqlite3_stmt *m_stmt = nullptr;
    int m_changes = 0;
    // Destroyed after the destructor's body has finalised the statement that points into them.
    // An array's bytes stay where they are when the vector moves the array itself.
    std::vector<QByteArray> m_bytes;
};

class SqliteBackend : public Backend {
public:
    ~SqliteBackend() override
    {
        if (m_db)
            sqlite3_close_v2(m_db);
    }

    EngineKind kind() const override { return EngineKind::SQLite; }
    sqlite3 *sqliteHandle() const override { return m_db; }

    bool open(const DatabaseTarget &target, const QStringList *systemTables, bool readOnly, QString *error,
              DbErrorKind *kind) override
    {
        const QString &path = target.path;
        auto fail = [&](DbErrorKind why, const QString &text) {
            if (error)
                *error = text;
            if (kind)
                *kind = why;
            return false;
        };
        const QFileInfo info(path);
        if (!info.exists())
            return fail(DbErrorKind::NotFound, QStringLiteral("文件不存在: ") + path);
        if (!info.isFile())
            return fail(DbErrorKind::NotOurs, QStringLiteral("不是本系统的数据库: ") + path);
        const QByteArray p = QFile::encodeName(path);
        const int rc = sqlite3_open_v2(p.constData(), &m_db,
                                       readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK)
            return fail(DbErrorKind::Unreadable,
                        QStringLiteral("无法读取数据库文件: ") + path + QStringLiteral(" (") +
                            (m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("无法打开")) +
                            QLatin1Char(')'));
        sqlite3_extended_result_codes(m_db, 1);
        sqlite3_busy_timeout(m_db, m_busyTimeout);
        // The engine keeps 2 MB of pages by default: in a large library the first page of the
        // overdue loans touches more (each loan's row, its copy's and its reader's index paths),
        // and a delete of many rows updates index pages all over the file; each was read from
        // the system again and again. 64 MB, taken only as pages are read.
        sqlite3_exec(m_db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
        sqlite3_create_collation(m_db, "GBK", SQLITE_UTF8, nullptr, gbkCompare);
        sqlite3_create_function_v2(m_db, "number_text", 1,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                   sqliteNumberText, nullptr, nullptr, nullptr);
        if (!systemTables)
            return true;
        try {
            SqliteCursor check(
                m_db,
                QStringLiteral(
                    "select count(*) from sqlite_master where type='table' and name = ? collate nocase"));
            for (const QString &table : *systemTables) {
                check.bind({table});
                if (!check.step() || check.value(0, FieldKind::Long).toInt() != 1)
                    return fail(DbErrorKind::NotOurs, QStringLiteral("不是本系统的数据库: ") + path);
            }
        } catch (const DbError &e) {
            switch (e.kind()) {
            case DbErrorKind::Locked:
                return fail(e.kind(), QStringLiteral("数据库被其他程序锁定: ") + path + QStringLiteral(" (") +
                                          e.message() + QLatin1Char(')'));
            case DbErrorKind::Corrupt:
                if ((e.code() & 0xff) == SQLITE_NOTADB) // not an SQLite file at all
                    return fail(DbErrorKind::NotOurs, QStringLiteral("不是本系统的数据库: ") + path +
                                                          QStringLiteral(" (") + e.message() +
                                                          QLatin1Char(')'));
                return fail(e.kind(), QStringLiteral("数据库已损坏: ") + path + QStringLiteral(" (") +
                                          e.message() + QLatin1Char(')'));
            default:
                return fail(DbErrorKind::Unreadable, QStringLiteral("无法读取数据库文件: ") + path +
                                                         QStringLiteral(" (") + e.message() +
                                                         QLatin1Char(')'));
            }
        }
        QString why;
        if (!readOnly && !quickCheck(&why))
            return fail(DbErrorKind::Corrupt, QStringLiteral("数据库已损坏: ") + path + QStringLiteral(" (") +
                                                  why + QLatin1Char(')'));
        const DbErrorKind writable = readOnly ? DbErrorKind::Other : checkWritable(&why);
        if (writable != DbErrorKind::Other)
            return fail(writable, why + QStringLiteral(": ") + path);
        return true;
    }

    std::unique_ptr<BackendCursor> prepare(const QString &sql) override
    {
        return std::make_unique<SqliteCursor>(m_db, sql);
    }

    void execScript(const QString &sql) override
    {
        char *err = nullptr;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            const QString msg = QString::fromUtf8(err ? err : "error");
            sqlite3_free(err);
            // The statement goes with the error into the log, as every statement's does: a save
            // refused by another workstation's lock fails at its BEGIN IMMEDIATE.
            const int code = sqlite3_extended_errcode(m_db);
            throw DbError(kindOfSqliteError(code, msg), msg, sql, code);
        }
    }

    qint64 lastInsertId() override { return sqlite3_last_insert_rowid(m_db); }

    void begin() override
    {
        // IMMEDIATE takes the write lock at once, so a desk's save never fails half-way through
        // because another copy of the program started writing first.
        execScript(QStringLiteral("BEGIN IMMEDIATE"));
    }
    void commit() override { execScript(QStringLiteral("COMMIT")); }
    void rollback() override
    {
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    void setBusyTimeout(int milliseconds) override
    {
        m_busyTimeout = milliseconds;
        if (m_db)
            sqlite3_busy_timeout(m_db, milliseconds);
    }

    QStringList tableNames() override
    {
        QStringList out;
        SqliteCursor st(m_db, QStringLiteral("select name from sqlite_master where type='table' and name not "
                                             "like 'sqlite%' order by rowid"));
        st.bind({});
        while (st.step())
            out << st.value(0, FieldKind::Text).toString();
        return out;
    }

    QStringList tableColumns(const QString &table) override
    {
        QStringList out;
        SqliteCursor st(m_db, QStringLiteral("select name from pragma_table_info(?)"));
        st.bind({table});
        while (st.step())
            out << st.value(0, FieldKind::Text).toString().toLower();
        return out;
    }

    QString quoteIdentifier(const QString &name) const override
    {
        return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
               QLatin1Char('"');
    }

    int normaliseYesNo(const QString &table) override
    {
        QStringList columns;
        {
            SqliteCursor st(m_db, QStringLiteral("select name, type from pragma_table_info(?)"));
            st.bind({table});
            while (st.step())
                if (fieldKindFromDeclType(st.value(1, FieldKind::Text).toString()) == FieldKind::Boolean)
                    columns << st.value(0, FieldKind::Text).toString();
        }
        int changed = 0;
        for (const QString &column : std::as_const(columns)) {
            // Numbers: anything but 0 is true. Text (a column copied from a file): the usual
            // spellings of false, else true.
            SqliteCursor st(
                m_db,
                QStringLiteral(
                    "update %1 set %2 = CASE WHEN typeof(%2) = 'text' THEN "
                    "CASE WHEN lower(trim(%2)) IN ('', '0', 'false', 'no', 'n', 'f', '否') THEN 0 ELSE 1 END "
                    "WHEN %2 <> 0 THEN 1 ELSE 0 END "
                    "where %2 is not null and not (typeof(%2) = 'integer' and %2 in (0, 1))")
                    .arg(quoteIdentifier(table), quoteIdentifier(column)));
            st.bind({});
            while (st.step()) {
            }
            changed += st.changes();
        }
        return changed;
    }

private:
    /// False, with the engine's findings in why, when a page of the file is damaged (written
    /// over by another program, a disk fault): found at the start rather than as raw engine
    /// errors in the middle of a save. The check reads every page, so a large file gets
    /// kPageCheckBudget; a check that runs out of it lets the file through.
    bool quickCheck(QString *why)
    {
        // A million copies would otherwise hold the start for the whole walk.
        const PageCheckBudget budget([db = m_db] { sqlite3_interrupt(db); });
        QStringList problems;
        sqlite3_stmt *st = nullptr;
        int rc = sqlite3_prepare_v2(m_db, "PRAGMA quick_check(20)", -1, &st, nullptr);
        if (rc == SQLITE_OK)
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                problems << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        if (rc != SQLITE_DONE && rc != SQLITE_INTERRUPT && rc != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED)
            problems << QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(st);
        problems.removeAll(QStringLiteral("ok"));
        *why = problems.join(QLatin1Char('\n'));
        return problems.isEmpty();
    }

    /// Other when the open file takes writes; otherwise why not (ReadOnly, Locked), in why.
    DbErrorKind checkWritable(QString *why)
    {
        // SQLite opens a file it may not write read-only without a word.
        if (sqlite3_db_readonly(m_db, "main") == 1) {
            *why = QStringLiteral("数据库文件只读");
            return DbErrorKind::ReadOnly;
        }
        // A write also needs the journal beside the file: make a change that touches the file
        // and roll it back, so a folder that does not let this user write is found now.
        auto run = [this](const char *sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); };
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

    sqlite3 *m_db = nullptr;
    int m_busyTimeout = 3000;
};

} // namespace

std::unique_ptr<Backend> makeSqliteBackend() { return std::make_unique<SqliteBackend>(); }

QDate parseIsoDate(const char *t, int n)
{
    if (!t || n < 10 || t[4] != '-' || t[7] != '-')
        return {};
    auto num = [t](int from, int len) {
        int v = 0;
        for (int i = from; i < from + len; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return -1;
            v = v * 10 + (t[i] - '0');
        }
        return v;
    };
    return QDate(num(0, 4), num(5, 2), num(8, 2));
}

QByteArray isoDateText(const QDate &date)
{
    const int year = date.year();
    if (!date.isValid() || year < 1 || year > 9999)
        return date.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    QByteArray text(10, Qt::Uninitialized);
    char *t = text.data();
    const auto put = [&t](int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            t[i] = char('0' + value % 10);
        t += digits;
    };
    put(year, 4);
    *t++ = '-';
    put(date.month(), 2);
    *t++ = '-';
    put(date.day(), 2);
    return text;
}

DbError sqliteError(sqlite3 *db, const QString &context) { return lastError(db, context); }

} // namespace qj::db::detail

namespace qj::db {

namespace {

void runScriptsInto(const QString &path, const QStringList &scriptFiles, int openFlags)
{
    sqlite3 *db = nullptr;
    const QByteArray p = QFile::encodeName(path);
    if (sqlite3_open_v2(p.constData(), &db, openFlags, nullptr) != SQLITE_OK) {
        const DbError e = detail::lastError(db, path);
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

} // namespace

void createDatabase(const QString &path, const QStringList &scriptFiles)
{
    QFile::remove(path);
    runScriptsInto(path, scriptFiles, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

void createDatabaseIn(const QString &emptyFile, const QStringList &scriptFiles)
{
    runScriptsInto(emptyFile, scriptFiles, SQLITE_OPEN_READWRITE);
}

} // namespace qj::db
