// The server engine: a PostgreSQL database shared by the workstations of a library, over libpq.
// The database is made from db/ by createServerDatabase (ServerSchema.cpp): its tables and
// columns are lower case, text is citext (compared without case), and every column carries
// its name and declared type from db/schema.sql as its comment ("Code VARCHAR(30)"), so fields
// get the same names and kinds as from the embedded file.
#include "Backend.h"
#include "Currency.h"
#include "PgDialect.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <libpq-fe.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <utility>

namespace qj::db::detail {

namespace {

// Type numbers fixed by the server's own catalogue.
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    TextOid = 25,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    DateOid = 1082,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    NumericOid = 1700,
};

DbError serverError(const PGresult *result, PGconn *conn, const QString &sql)
{
    // The server's sentence alone ("canceling statement due to lock timeout"), as the file
    // engine gives its own.
    const char *primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    QString msg = QString::fromUtf8(primary ? primary : PQerrorMessage(conn)).trimmed();
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QByteArray code = state ? QByteArray(state) : QByteArray();
    DbErrorKind kind = DbErrorKind::Other;
    // 40001 serialization failure, 40P01 deadlock: the server undid the transaction so that
    // another could go on; running it again may succeed.
    if (code == "40001" || code == "40P01")
        kind = DbErrorKind::Conflict;
    else if (PQstatus(conn) != CONNECTION_OK || code.startsWith("08") || code.startsWith("57P"))
        kind = DbErrorKind::NotConnected;
    else if (code == "55P03") // lock_timeout: another workstation holds the rows too long
        kind = DbErrorKind::Locked;
    else if (code == "42P01" || code == "42703")
        kind = DbErrorKind::MissingTable;
    else if (code == "53100")
        kind = DbErrorKind::DiskFull;
    // The result code carries the five characters of the SQLSTATE as a number.
    int number = 0;
    for (char ch : code)
        number = number * 36 + (ch >= 'A' ? ch - 'A' + 10 : ch - '0');
    return DbError(kind, msg, sql, number);
}

/// A result that owns its PGresult.
struct Result {
    PGresult *r = nullptr;
    explicit Result(PGresult *result = nullptr)
        : r(result)
    {
    }
    ~Result() { PQclear(r); }
    Result(const Result &) = delete;
    Result &operator=(const Result &) = delete;
    Result(Result &&o) noexcept
        : r(o.r)
    {
        o.r = nullptr;
    }
    Result &operator=(Result &&o) noexcept
    {
        std::swap(r, o.r);
        return *this;
    }
    bool ok() const
    {
        const ExecStatusType s = PQresultStatus(r);
        return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_EMPTY_QUERY;
    }
};

/// How a connection attempt ended: libpq's message and, when the server itself refused (a
/// database that does not exist, a wrong password), its SQLSTATE.
struct ConnectOutcome {
    bool ok = false;
    QString message;
    QByteArray sqlstate;
};

/// Splits the server's error code out of a message libpq wrote in its verbose form
/// ("FATAL:  3D000: database ... does not exist" and a "LOCATION:" line): the message is given
/// back as libpq's usual form, which the server words in its own language.
ConnectOutcome failureOf(PGconn *conn)
{
    ConnectOutcome out;
    if (!conn) {
        out.message = QStringLiteral("out of memory");
        return out;
    }
    static const QRegularExpression code(QStringLiteral(":  ([0-9A-Z]{5}): "));
    static const QRegularExpression location(QStringLiteral("^\\S+\\s+\\w+, [\\w./-]+:\\d+$"));
    QStringList lines;
    for (QString line : QString::fromUtf8(PQerrorMessage(conn)).split(QLatin1Char('\n'))) {
        if (location.match(line).hasMatch())
            continue;
        const QRegularExpressionMatch m = code.match(line);
        if (m.hasMatch()) {
            out.sqlstate = m.captured(1).toLatin1();
            line.replace(m.capturedStart(), m.capturedLength(), QStringLiteral(":  "));
        }
        lines << line;
    }
    out.message = lines.join(QLatin1Char('\n')).trimmed();
    return out;
}

/// The value of a connection option as libpq took it (the connection string's, else libpq's
/// default or what it worked out, such as the password file's path); empty when it has none.
QByteArray optionOf(PGconn *conn, const char *keyword)
{
    QByteArray value;
    if (PQconninfoOption *options = PQconninfo(conn)) {
        for (PQconninfoOption *o = options; o->keyword; ++o)
            if (qstrcmp(o->keyword, keyword) == 0 && o->val)
                value = o->val;
        PQconninfoFree(options);
    }
    return value;
}

/// Why libpq passed over the password file, when it did: it tells only on the standard error,
/// which a program started from the desktop has nowhere to write, and the connection then fails
/// for want of a password. Empty when the file is missing (no password file) or fit to be read.
QString passwordFileFault(PGconn *conn)
{
    const QByteArray path = conn ? optionOf(conn, "passfile") : QByteArray();
    struct stat st {};
    if (path.isEmpty() || ::stat(path.constData(), &st) != 0)
        return {};
    const QString name = QString::fromLocal8Bit(path);
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("密码文件 %1 不是普通文件, libpq 不读它").arg(name);
    if (st.st_mode & (S_IRWXG | S_IRWXO))
        return QStringLiteral("密码文件 %1 的权限 %2 允许组或其他用户访问, libpq 不读它: 应只许其主人读写 "
                              "(chmod 600 %1)")
            .arg(name, QString::number(st.st_mode & 07777, 8).rightJustified(4, QLatin1Char('0')));
    return {};
}

/// Connects as PQconnectdbParams does, but with the server's error codes kept: a refusal is
/// told by its SQLSTATE, not by its text, which the server writes in its own language. libpq
/// gives the code of a failed connection only inside a verbose message, and a connection's
/// verbosity can be set only between its start and its end: so the attempt is driven here, each
/// host given the connection string's connect_timeout as libpq gives it.
ConnectOutcome connectTo(PGconn *&conn, const char *const *keys, const char *const *values)
{
    conn = PQconnectStartParams(keys, values, 1);
    if (!conn || PQstatus(conn) == CONNECTION_BAD)
        return failureOf(conn);
    PQsetErrorVerbosity(conn, PQERRORS_VERBOSE);
    int timeout = optionOf(conn, "connect_timeout").toInt();
    if (timeout > 0 && timeout < 2)
        timeout = 2; // as libpq: one second may end before the attempt really began
    QByteArray attempt;
    QElapsedTimer waited;
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED) {
        const QByteArray now = QByteArray(PQhost(conn)) + ':' + PQport(conn);
        if (now != attempt || !waited.isValid()) {
            attempt = now;
            waited.start();
        }
        pollfd p{PQsocket(conn), short(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const int left = timeout > 0 ? int(std::max<qint64>(0, timeout * 1000LL - waited.elapsed())) : -1;
        const int ready = p.fd < 0 ? 1 : ::poll(&p, 1, left);
        if (ready == 0) {
            ConnectOutcome out;
            out.message = QStringLiteral("timeout expired");
            return out;
        }
        if (ready < 0 && errno != EINTR) {
            ConnectOutcome out;
            out.message = QString::fromLocal8Bit(std::strerror(errno));
            return out;
        }
        if (ready > 0)
            state = PQconnectPoll(conn);
    }
    if (state == PGRES_POLLING_FAILED)
        return failureOf(conn);
    PQsetErrorVerbosity(conn, PQERRORS_DEFAULT);
    return {true, {}, {}};
}

// The declared type a server column stands for when it has no comment of ours (a table made by
// other means): the kinds follow the server's own types.
QString declaredTypeOf(const QString &serverType, bool identity)
{
    const QString t = serverType.toLower();
    if (identity)
        return QStringLiteral("INTEGER");
    if (t.startsWith(QLatin1String("character varying(")) || t.startsWith(QLatin1String("character(")))
        return QStringLiteral("VARCHAR(") + t.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0) +
               QLatin1Char(')');
    if (t == QLatin1String("text") || t == QLatin1String("citext") || t == QLatin1String("character varying"))
        return QStringLiteral("TEXT");
    if (t == QLatin1String("integer") || t == QLatin1String("bigint"))
        return QStringLiteral("LONG");
    if (t == QLatin1String("smallint"))
        return QStringLiteral("SMALLINT");
    if (t == QLatin1String("double precision") || t == QLatin1String("real"))
        return QStringLiteral("DOUBLE");
    if (t.startsWith(QLatin1String("numeric")))
        return QStringLiteral("CURRENCY");
    if (t == QLatin1String("boolean"))
        return QStringLiteral("BOOLEAN");
    if (t == QLatin1String("date") || t.startsWith(QLatin1String("timestamp")))
        return QStringLiteral("DATE");
    if (t == QLatin1String("bytea"))
        return QStringLiteral("BLOB");
    return {};
}

struct ColumnMeta {
    QString name;         // as the schema spells it
    QString declaredType; // as db/schema.sql declares it
};

class PgBackend;

/// The rows of a result kept in one block of text, each value followed by a NUL as libpq gives
/// it: a streamed result's rest, read ahead when another statement needed the connection.
class HeldRows {
public:
    void setColumns(int columns) { m_columns = columns; }
    void add(const PGresult *r)
    {
        for (int row = 0; row < PQntuples(r); ++row)
            for (int c = 0; c < m_columns; ++c) {
                if (PQgetisnull(r, row, c)) {
                    m_start.push_back(-1);
                    m_length.push_back(0);
                    continue;
                }
                const int n = PQgetlength(r, row, c);
                m_start.push_back(qsizetype(m_bytes.size()));
                m_length.push_back(n);
                m_bytes.insert(m_bytes.end(), PQgetvalue(r, row, c), PQgetvalue(r, row, c) + n);
                m_bytes.push_back('\0');
            }
    }
    int rows() const { return m_columns > 0 ? int(m_start.size() / size_t(m_columns)) : 0; }
    bool isNull(int row, int c) const { return m_start[index(row, c)] < 0; }
    const char *text(int row, int c) const
    {
        const qsizetype at = m_start[index(row, c)];
        return at < 0 ? "" : m_bytes.data() + at;
    }
    int length(int row, int c) const { return m_length[index(row, c)]; }
    void clear()
    {
        m_bytes.clear();
        m_start.clear();
        m_length.clear();
    }

private:
    size_t index(int row, int c) const { return size_t(row) * size_t(m_columns) + size_t(c); }
    int m_columns = 0;
    std::vector<char> m_bytes;
    std::vector<qsizetype> m_start; // -1 for a null
    std::vector<int> m_length;
};

class PgCursor final : public BackendCursor {
public:
    PgCursor(PgBackend &backend, const QString &sql);
    ~PgCursor() override;

    void bind(const QVariantList &params) override;
    bool step() override;
    void reset() override;
    void streamRows() override { m_streamAsked = true; }
    /// Another statement needs the connection: the rest of this run's streamed rows are read
    /// into memory, and an error among them waits for the step that reaches it.
    void settle();
    /// A streamed run left before its end: the server is asked to stop it, and what it still
    /// sends is read and thrown away.
    void abandonStream();

    // The columns come from the prepared statement's description: asking never runs it.
    int columnCount() const override { return int(described().size()); }
    QString columnName(int c) const override { return described()[size_t(c)].name; }
    QString declaredType(int c) const override { return described()[size_t(c)].declaredType; }
    bool isNull(int c) const override
    {
        return m_held ? m_rest.isNull(m_row, c) : PQgetisnull(m_result.r, m_row, c) != 0;
    }
    FieldKind valueKind(int c) const override;
    QVariant value(int c, FieldKind kind) const override;
    void readRow(const std::vector<FieldKind> &kinds, std::vector<QVariant> &out) const override
    {
        for (size_t c = 0; c < kinds.size(); ++c) {
            const bool text =
                (kinds[c] == FieldKind::Text || kinds[c] == FieldKind::Memo) && m_columns[c].type != BoolOid;
            if (!text || PgCursor::isNull(int(c))) {
                out.push_back(PgCursor::value(int(c), kinds[c]));
                continue;
            }
            // Text, the most of most rows: its string moved into a variant made in place, where
            // a variant made from it would copy it (and count the copy both ways).
            out.emplace_back(QString());
            *static_cast<QString *>(out.back().data()) = QString::fromUtf8(textAt(int(c)), lengthAt(int(c)));
        }
    }
    int changes() const override { return m_changes; }

private:
    struct Column {
        QString name;
        QString declaredType;
        Oid type = 0;
    };
    const std::vector<Column> &described() const;
    /// Prepares the statement on the server unless this session has it already (a connection
    /// the server dropped comes back as a new session without the statements of the old one).
    void ensurePrepared();
    void prepare(bool typed);
    void execute();
    void describe(const PGresult *result) const;
    /// The next row of a streamed run; false when its results are over, throws its error.
    bool nextStreamed();
    /// Reads and drops what is left of a streamed run, so that the connection takes commands.
    void endStream();
    const char *textAt(int c) const
    {
        return m_held ? m_rest.text(m_row, c) : PQgetvalue(m_result.r, m_row, c);
    }
    int lengthAt(int c) const { return m_held ? m_rest.length(m_row, c) : PQgetlength(m_result.r, m_row, c); }

    PgBackend &m_backend;
    QString m_sql;
    QByteArray m_text;
    QByteArray m_name;
    int m_parameters = 0;
    bool m_prepared = false;
    quint64 m_session = 0; // the session the statement was prepared in
    std::vector<QByteArray> m_values;
    std::vector<bool> m_nulls;
    std::vector<Oid> m_clientTypes; // the bound values' own types, used when the server cannot tell
    Result m_result;                // the whole result, or a streamed run's current row
    int m_row = -1;                 // in m_result, or in m_rest once the rows held there are read
    bool m_executed = false;
    bool m_streamAsked = false; // this run's rows may come as the server makes them
    bool m_streaming = false;   // a streamed run still has results on the connection
    HeldRows m_rest;            // a streamed run's rows read ahead, and the error after them
    std::optional<DbError> m_pendingError;
    bool m_held = false; // reading m_rest
    int m_changes = 0;
    // The description of the columns, read once: the statement's text decides it.
    mutable bool m_described = false;
    mutable std::vector<Column> m_columns;
};

class PgBackend : public Backend {
public:
    ~PgBackend() override
    {
        if (m_conn)
            PQfinish(m_conn);
    }

    EngineKind kind() const override { return EngineKind::PostgreSQL; }

    bool open(const DatabaseTarget &target, const QStringList *systemTables, bool, QString *error,
              DbErrorKind *errorKind) override
    {
        auto fail = [&](DbErrorKind kind, const QString &why) {
            if (error)
                *error = why;
            if (errorKind)
                *errorKind = kind;
            return false;
        };
        // A server that is unreachable or falls silent (hung, or behind a network that drops
        // packets without a word) is a failed or lost connection within seconds, not after the
        // system's TCP timeouts of many minutes: the connection is made within connect_timeout
        // seconds; an idle link is probed after keepalives_idle seconds, every
        // keepalives_interval, and given up after keepalives_count probes unanswered; data the
        // server leaves unacknowledged, and a statement it leaves unanswered (awaitAnswer), give
        // it up after tcp_user_timeout milliseconds. The connection string comes after these and
        // wins with a value of its own. Text is always UTF-8 between the two.
        const QByteArray conninfo = target.server.toUtf8();
        const char *keys[] = {"connect_timeout",           "keepalives",
                              "keepalives_idle",           "keepalives_interval",
                              "keepalives_count",          "tcp_user_timeout",
                              "fallback_application_name", "dbname",
                              "client_encoding",           nullptr};
        const char *values[] = {"8",    "1",    "5", "2", "3", "15000", "kelpo", conninfo.constData(),
                                "UTF8", nullptr};
        const ConnectOutcome connected = connectTo(m_conn, keys, values);
        if (!connected.ok) {
            QString why = QStringLiteral("无法连接数据库服务器: ") + connected.message;
            if (const QString fault = passwordFileFault(m_conn); !fault.isEmpty())
                why += QStringLiteral("\n") + fault;
            return fail(connected.sqlstate == "3D000" ? DbErrorKind::NotFound : DbErrorKind::Unreachable,
                        why);
        }
        m_answerLimit = optionOf(m_conn, "tcp_user_timeout").toInt();
        try {
            startSession();
            // Read before the windows read anything: a restore running now holds the mark until
            // it is done, so the program starts on the data before or on the data after it.
            m_restoreMark = restoreMark();
            m_sessionReady = true;
            if (!systemTables)
                return true;
            // The server keeps the tables' names in lower case, as db/ writes them without quotes;
            // the names are the program's own, never outside input.
            const QString sql =
                QStringLiteral("select count(to_regclass(t)) from unnest(string_to_array('%1', ',')) t")
                    .arg(systemTables->join(QLatin1Char(',')).toLower());
            Result r = exec(sql.toUtf8().constData());
            if (!r.ok())
                throw failure(r.r, sql);
            if (QByteArray(PQgetvalue(r.r, 0, 0)).toInt() != int(systemTables->size()))
                return fail(DbErrorKind::NotOurs,
                            QStringLiteral("不是本系统的数据库: %1 (%2)")
                                .arg(QString::fromUtf8(PQdb(m_conn)), QString::fromUtf8(PQhost(m_conn))));
        } catch (const DbError &e) {
            return fail(e.kind(), e.message());
        }
        return true;
    }

    std::unique_ptr<BackendCursor> prepare(const QString &sql) override
    {
        return std::make_unique<PgCursor>(*this, sql);
    }

    void execScript(const QString &sql) override { command(toServerSql(sql).text); }

    qint64 lastInsertId() override
    {
        // lastval() fails in a session that has not inserted into an AutoNumber table yet; inside
        // a transaction that failure must not spoil the transaction.
        settle();
        if (PQstatus(m_conn) != CONNECTION_OK)
            return 0;
        const bool inTransaction = PQtransactionStatus(m_conn) == PQTRANS_INTRANS;
        if (PQtransactionStatus(m_conn) == PQTRANS_INERROR)
            return 0;
        if (inTransaction)
            exec("SAVEPOINT qj_lastval");
        Result r = exec("select lastval()");
        const qint64 id = r.ok() ? QByteArray(PQgetvalue(r.r, 0, 0)).toLongLong() : 0;
        if (inTransaction) {
            if (!r.ok())
                exec("ROLLBACK TO SAVEPOINT qj_lastval");
            exec("RELEASE SAVEPOINT qj_lastval");
        }
        return id;
    }

    void begin() override
    {
        command(QStringLiteral("BEGIN"));
        m_inTransaction = true;
    }

    void commit() override
    {
        m_inTransaction = false; // whatever the server answers, the transaction is over
        settle();
        Result r = exec("COMMIT");
        if (!r.ok())
            throw failure(r.r, QStringLiteral("COMMIT"));
        // A transaction in which a statement failed ends in a rollback, which COMMIT reports
        // without an error.
        if (qstrcmp(PQcmdStatus(r.r), "COMMIT") != 0)
            throw DbError(QStringLiteral("事务中有语句失败, 已回滚"));
    }

    void rollback() override
    {
        m_inTransaction = false;
        settle();
        if (PQtransactionStatus(m_conn) != PQTRANS_IDLE)
            exec("ROLLBACK");
    }

    void setBusyTimeout(int milliseconds) override
    {
        m_busyTimeout = milliseconds;
        settle();
        if (m_conn && PQtransactionStatus(m_conn) == PQTRANS_IDLE)
            exec(QStringLiteral("SET lock_timeout = %1").arg(milliseconds).toUtf8().constData());
    }

    QStringList tableNames() override
    {
        live();
        const QByteArray sql = QByteArray("select coalesce(obj_description(c.oid, 'pg_class'), c.relname) "
                                          "from pg_class c where c.relkind = 'r' "
                                          "and c.relnamespace = current_schema()::regnamespace "
                                          "and c.relname <> '") +
                               kRestoreMarkTable + "' order by c.oid";
        Result r = exec(sql.constData());
        return firstColumn(r);
    }

    QStringList tableColumns(const QString &table) override
    {
        const QByteArray name = table.toLower().toUtf8();
        const char *values[] = {name.constData()};
        live();
        Result r =
            answer(PQsendQueryParams(m_conn,
                                     "select attname from pg_attribute where attrelid = to_regclass($1) "
                                     "and attnum > 0 and not attisdropped order by attnum",
                                     1, nullptr, values, nullptr, nullptr, 0));
        return firstColumn(r);
    }

    // A boolean column holds true or false and nothing else.
    int normaliseYesNo(const QString &) override { return 0; }

    QString quoteIdentifier(const QString &name) const override
    {
        return QLatin1Char('"') + name.toLower().replace(QLatin1Char('"'), QLatin1String("\"\"")) +
               QLatin1Char('"');
    }

    // ---- for the cursors

    /// The connection, ready for a command: a streamed run still on it is read ahead first.
    PGconn *forCommand()
    {
        settle();
        return m_conn;
    }
    /// One streamed run at a time holds the connection until its results are read.
    void streamStarted(PgCursor *cursor) { m_stream = cursor; }
    void streamEnded(const PgCursor *cursor)
    {
        if (m_stream == cursor)
            m_stream = nullptr;
    }
    /// Asks the server to stop the statement it is running (a streamed run given up before its
    /// end), so that it does not make and send the rest only for it to be thrown away. Only
    /// outside a transaction: a cancelled statement fails the transaction around it. A statement
    /// that has already ended is not touched: the server takes the request for nothing then.
    void cancelRunning()
    {
        if (m_inTransaction || PQstatus(m_conn) != CONNECTION_OK)
            return;
        if (PGcancel *cancel = PQgetCancel(m_conn)) {
            char error[256];
            PQcancel(cancel, error, int(sizeof error));
            PQfreeCancel(cancel);
        }
    }
    /// The connection, made again first when the server dropped it (a restart, a network
    /// failure, a terminated session): the statement that met the drop failed, the next one
    /// runs on a new session. Inside a transaction the drop took the transaction's work with
    /// it, so it stays an error until the transaction is rolled back. A connection that cannot
    /// be made again (the server still down) fails as Unreachable, not as the drop it follows:
    /// trying again helps only once the server is back. A new session whose database was
    /// restored while this one was away is refused (Restored), and so is every use after it:
    /// the windows hold rows read from the data before, which must not reach the restored data.
    PGconn *live()
    {
        settle();
        if (m_restoredAway)
            throw restoredAway();
        if (PQstatus(m_conn) == CONNECTION_OK && m_sessionReady)
            return m_conn;
        if (PQstatus(m_conn) != CONNECTION_OK) {
            if (m_inTransaction)
                throw DbError(DbErrorKind::NotConnected, QStringLiteral("与数据库服务器的连接已断开"));
            PQreset(m_conn);
            if (PQstatus(m_conn) != CONNECTION_OK)
                throw DbError(DbErrorKind::Unreachable,
                              QStringLiteral("无法连接数据库服务器: ") +
                                  QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
            m_silentFor = 0;
            ++m_session;
            m_sessionReady = false;
        }
        // Until both are done (a drop or a restore's lock may stop either), the next use tries
        // them again rather than working on a session that lacks them.
        startSession();
        if (restoreMark() != m_restoreMark) {
            m_restoredAway = true;
            throw restoredAway();
        }
        m_sessionReady = true;
        return m_conn;
    }
    /// Waits until the answer to what was sent has come whole. A server silent for the answer
    /// limit (tcp_user_timeout of the connection string) is given up: the socket is shut, so that
    /// libpq takes the connection for dropped, and the statement fails as at any drop; false then.
    /// A silent server is a hung one or one behind a broken network: the answer of the slowest
    /// report of a large library comes within seconds.
    bool awaitAnswer()
    {
        QElapsedTimer silence;
        silence.start();
        while (PQisBusy(m_conn)) {
            const int fd = PQsocket(m_conn);
            if (fd < 0)
                return true; // libpq has let the connection go: the result says why
            const qint64 limit = answerLimit();
            const int left = limit > 0 ? int(std::clamp<qint64>(limit - silence.elapsed(), 0, INT_MAX)) : -1;
            pollfd p{fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, left);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0) {
                m_silentFor = limit;
                ::shutdown(fd, SHUT_RDWR);
                PQconsumeInput(m_conn); // reads the end of the connection
                return false;
            }
            if (!PQconsumeInput(m_conn))
                return true;
            silence.restart();
        }
        return true;
    }
    /// The next result of what was sent, once it has come (nullptr when they are over).
    PGresult *nextResult()
    {
        awaitAnswer();
        return PQgetResult(m_conn);
    }
    /// The answer to what a PQsend… call (sent: what it returned) sent, as PQexec gives it: the
    /// last result, or the first error.
    Result answer(int sent)
    {
        Result last;
        if (!sent)
            return last;
        while (PGresult *r = nextResult()) {
            if (last.r && PQresultStatus(last.r) == PGRES_FATAL_ERROR)
                PQclear(r); // the statements after a failed one did not run
            else
                last = Result(r);
        }
        return last;
    }
    Result exec(const char *sql) { return answer(PQsendQuery(m_conn, sql)); }
    /// The error of a failed result (nullptr: of the connection), sorted into its kind.
    DbError failure(const PGresult *result, const QString &sql) const
    {
        if (m_silentFor > 0 && PQstatus(m_conn) != CONNECTION_OK)
            return DbError(DbErrorKind::NotConnected,
                           QStringLiteral("数据库服务器 %1 毫秒没有应答, 连接已放弃").arg(m_silentFor), sql);
        return serverError(result, m_conn, sql);
    }
    void raiseAnswerLimit(qint64 milliseconds) override { m_raisedLimit = milliseconds; }
    /// The silence after which the server is given up, in milliseconds; -1: none (a connection
    /// string's tcp_user_timeout=0 waits as long as the system does, raised or not).
    qint64 answerLimit() const
    {
        if (m_answerLimit <= 0 || m_raisedLimit == kNoAnswerLimit)
            return -1;
        return std::max<qint64>(m_answerLimit, m_raisedLimit);
    }
    /// Counts the sessions of this connection: a statement prepared in an earlier one is gone.
    quint64 session() const { return m_session; }
    QByteArray nextStatementName() { return "qj" + QByteArray::number(++m_statementCounter); }
    bool closing() const { return m_closing; }
    void aboutToClose() override { m_closing = true; }

    /// The schema's name and declared type of a table or view column.
    const ColumnMeta *columnMeta(Oid table, int column)
    {
        settle();
        auto it = m_tables.constFind(table);
        if (it == m_tables.constEnd())
            it = m_tables.insert(table, loadTable(table));
        const auto c = it->constFind(column);
        return c == it->constEnd() ? nullptr : &*c;
    }

    void command(const QString &sql)
    {
        live();
        Result r = exec(sql.toUtf8().constData());
        if (!r.ok())
            throw failure(r.r, sql);
    }

private:
    void settle()
    {
        if (PgCursor *stream = std::exchange(m_stream, nullptr))
            stream->settle();
    }

    /// What every session of the program's needs: text in UTF-8, dates read as ISO, doubles to
    /// the last digit, and how long a write waits for another workstation's rows.
    void startSession()
    {
        // Statements are prepared once and run many times. After a few runs the server may keep
        // one plan for any values, estimated without them: for a month of a million loans it
        // guessed a fourteenth of the rows and looked each copy up one at a time (5.4 s against
        // 1.2 s planned for the dates given). Each run is planned for its own values.
        // A whole period's report hashes or groups a row per copy or per loan; in the server's
        // default 4 MB it wrote them out in dozens of batches (the item ranking of two million
        // loans 11 s against 5 s held in memory). The memory is taken only by a step that needs
        // it: a desk's statements sort a few rows.
        // A join that caches the rows it looks up (a memoize node) sizes its cache from that
        // memory and clears it at every run, however few rows it then reads: the overdue list's
        // first hundred loans, joined with their copies and readers, took 21 ms where they take
        // 1.4 ms without, and the reports were no slower without it.
        const QString settings =
            QStringLiteral("SET DateStyle = ISO; SET extra_float_digits = 3; "
                           "SET lock_timeout = %1; SET plan_cache_mode = force_custom_plan; "
                           "SET work_mem = '64MB'; SET enable_memoize = off")
                .arg(m_busyTimeout);
        Result r = exec(settings.toUtf8().constData());
        if (!r.ok())
            throw failure(r.r, settings);
    }

    /// The generation of the database's restore mark (0 before its first restore). A restore
    /// holds the mark until it commits: the read waits for it as a write waits for a lock.
    qint64 restoreMark()
    {
        const QByteArray table = kRestoreMarkTable;
        Result present = exec(("select to_regclass('" + table + "') is not null").constData());
        if (!present.ok())
            throw failure(present.r, {});
        if (PQgetvalue(present.r, 0, 0)[0] != 't')
            return 0;
        const QByteArray sql = "select generation from " + table;
        Result r = exec(sql.constData());
        if (!r.ok())
            throw failure(r.r, QString::fromUtf8(sql));
        return PQntuples(r.r) > 0 ? QByteArray(PQgetvalue(r.r, 0, 0)).toLongLong() : 0;
    }

    static DbError restoredAway()
    {
        return DbError(DbErrorKind::Restored,
                       QStringLiteral("本机与服务器断开期间数据库已从备份恢复, 本连接不再读写"));
    }

    /// The first column of every row of a catalogue query; throws when it failed.
    QStringList firstColumn(const Result &r) const
    {
        if (!r.ok())
            throw failure(r.r, {});
        QStringList out;
        for (int i = 0; i < PQntuples(r.r); ++i)
            out << QString::fromUtf8(PQgetvalue(r.r, i, 0));
        return out;
    }

    QHash<int, ColumnMeta> loadTable(Oid table)
    {
        QHash<int, ColumnMeta> out;
        const QByteArray id = QByteArray::number(table);
        const char *values[] = {id.constData()};
        Result r = answer(PQsendQueryParams(
            m_conn,
            "select attnum, attname, col_description(attrelid, attnum), "
            "format_type(atttypid, atttypmod), attidentity <> '' "
            "from pg_attribute where attrelid = $1::oid and attnum > 0 and not attisdropped",
            1, nullptr, values, nullptr, nullptr, 0));
        if (!r.ok())
            return out;
        for (int i = 0; i < PQntuples(r.r); ++i) {
            ColumnMeta m;
            // "Name DECLTYPE", or "Name" alone for a computed column of a saved query, which is
            // typed by its values as in the file.
            const QString comment = QString::fromUtf8(PQgetvalue(r.r, i, 2));
            const int space = comment.indexOf(QLatin1Char(' '));
            if (!comment.isEmpty()) {
                m.name = space > 0 ? comment.left(space) : comment;
                m.declaredType = space > 0 ? comment.mid(space + 1) : QString();
            } else {
                m.name = QString::fromUtf8(PQgetvalue(r.r, i, 1));
                m.declaredType =
                    declaredTypeOf(QString::fromUtf8(PQgetvalue(r.r, i, 3)), PQgetvalue(r.r, i, 4)[0] == 't');
            }
            out.insert(QByteArray(PQgetvalue(r.r, i, 0)).toInt(), m);
        }
        return out;
    }

    PGconn *m_conn = nullptr;
    int m_busyTimeout = 3000;
    int m_answerLimit = 0;    // milliseconds; 0: as long as the link lives
    qint64 m_raisedLimit = 0; // raiseAnswerLimit's
    qint64 m_silentFor = 0;   // the connection was given up after this silence
    quint64 m_statementCounter = 0;
    quint64 m_session = 0;
    qint64 m_restoreMark = 0;    // the database's restore mark when this connection was opened
    bool m_sessionReady = false; // this session has its settings and has compared the mark
    bool m_restoredAway = false; // a new session found the database restored since
    bool m_inTransaction = false;
    bool m_closing = false;
    PgCursor *m_stream = nullptr; // the streamed run whose results are still coming
    QHash<Oid, QHash<int, ColumnMeta>> m_tables;
};

// ---------------------------------------------------------------- PgCursor

// The identifiers of a statement as written, so that a result column the server names in lower
// case ("bname") gets back the spelling of the statement ("BName").
QHash<QString, QString> spellingsOf(const QString &sql)
{
    QHash<QString, QString> out;
    const int n = int(sql.size());
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'')) {
            int j = i + 1;
            while (j < n && !(sql[j] == QLatin1Char('\'') && (j + 1 >= n || sql[j + 1] != QLatin1Char('\''))))
                j += sql[j] == QLatin1Char('\'') ? 2 : 1;
            i = j + 1;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            const QString word = sql.mid(i, j - i);
            const QString key = word.toLower();
            if (!out.contains(key))
                out.insert(key, word); // the select list comes first
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

PgCursor::PgCursor(PgBackend &backend, const QString &sql)
    : m_backend(backend)
    , m_sql(sql)
{
    const ServerSql s = toServerSql(sql);
    m_text = s.text.toUtf8();
    m_parameters = s.parameters;
}

PgCursor::~PgCursor()
{
    // A streamed run left unread is read to its end, unless the session is ending anyway.
    if (m_streaming) {
        if (m_backend.closing()) {
            m_streaming = false;
            m_backend.streamEnded(this);
        } else {
            abandonStream();
        }
    }
    // A statement dropped from the cache is let go on the server too, unless the whole session
    // is ending, the session it was prepared in is gone, or a failed transaction refuses every
    // command until its rollback.
    if (m_prepared && m_session == m_backend.session() && !m_backend.closing() &&
        PQtransactionStatus(m_backend.forCommand()) == PQTRANS_IDLE)
        m_backend.exec(("DEALLOCATE " + m_name).constData());
}

void PgCursor::prepare(bool typed)
{
    m_name = m_backend.nextStatementName();
    Result r = m_backend.answer(PQsendPrepare(m_backend.forCommand(), m_name.constData(), m_text.constData(),
                                              m_parameters, typed ? m_clientTypes.data() : nullptr));
    if (!r.ok())
        throw m_backend.failure(r.r, m_sql);
    m_prepared = true;
    m_session = m_backend.session();
}

void PgCursor::ensurePrepared()
{
    PGconn *conn = m_backend.live();
    if (m_prepared && m_session == m_backend.session())
        return;
    m_prepared = false;
    // The server types each value from where it stands (a citext column, a date), as the
    // embedded engine compares by the column; only where it cannot tell ("? is null") do
    // the values' own types decide.
    // Inside a transaction a failed prepare would spoil it: a savepoint keeps it whole.
    const bool inTransaction = PQtransactionStatus(conn) == PQTRANS_INTRANS;
    if (inTransaction)
        m_backend.command(QStringLiteral("SAVEPOINT qj_prepare"));
    try {
        prepare(false);
    } catch (const DbError &e) {
        if (inTransaction)
            m_backend.command(QStringLiteral("ROLLBACK TO SAVEPOINT qj_prepare"));
        if (!e.message().contains(QLatin1String("could not determine data type")))
            throw;
        prepare(true);
    }
    if (inTransaction)
        m_backend.command(QStringLiteral("RELEASE SAVEPOINT qj_prepare"));
}

void PgCursor::bind(const QVariantList &params)
{
    reset();
    if (params.size() != m_parameters)
        throw DbError(DbErrorKind::Other,
                      QStringLiteral("参数个数不符: %1 / %2").arg(params.size()).arg(m_parameters), m_sql);
    m_values.assign(size_t(m_parameters), QByteArray());
    m_nulls.assign(size_t(m_parameters), false);
    m_clientTypes.assign(size_t(m_parameters), 0);
    for (int i = 0; i < m_parameters; ++i) {
        const QVariant &v = params[i];
        QByteArray &out = m_values[size_t(i)];
        Oid &type = m_clientTypes[size_t(i)];
        switch (boundKindOf(v)) {
        case BoundKind::Null:
            m_nulls[size_t(i)] = true;
            break;
        case BoundKind::Currency:
            out = v.value<Currency>().toString().toLatin1();
            type = NumericOid;
            break;
        case BoundKind::Boolean:
            out = v.toBool() ? "true" : "false";
            type = BoolOid;
            break;
        case BoundKind::Integer:
            out = QByteArray::number(v.toLongLong());
            type = Int8Oid;
            break;
        case BoundKind::Real:
            out = QByteArray::number(v.toDouble(), 'g', 17);
            type = Float8Oid;
            break;
        case BoundKind::Date: {
            const QDate d = boundDate(v);
            if (!d.isValid()) {
                m_nulls[size_t(i)] = true;
                break;
            }
            out = isoDateText(d);
            type = DateOid;
            break;
        }
        case BoundKind::Bytes:
            out = "\\x" + v.toByteArray().toHex();
            type = ByteaOid;
            break;
        case BoundKind::Text:
            out = v.toString().toUtf8();
            type = TextOid;
            break;
        }
    }
    // Prepared once values are there: where the server cannot tell a value's type, theirs decide.
    ensurePrepared();
}

void PgCursor::reset()
{
    abandonStream();
    m_result = Result();
    m_row = -1;
    m_executed = false;
    m_streamAsked = false;
    m_rest.clear();
    m_pendingError.reset();
    m_held = false;
}

void PgCursor::execute()
{
    if (int(m_values.size()) != m_parameters)
        throw DbError(DbErrorKind::Other, QStringLiteral("参数个数不符: 0 / %1").arg(m_parameters), m_sql);
    ensurePrepared();
    std::vector<const char *> values(size_t(m_parameters), nullptr);
    for (int i = 0; i < m_parameters; ++i)
        if (!m_nulls[size_t(i)])
            values[size_t(i)] = m_values[size_t(i)].constData();
    if (m_streamAsked) {
        // The description may look the columns' names up on the connection: before the rows.
        described();
        PGconn *conn = m_backend.forCommand();
        if (!PQsendQueryPrepared(conn, m_name.constData(), m_parameters, values.data(), nullptr, nullptr, 0))
            throw m_backend.failure(nullptr, m_sql);
        // A row at a time as the server sends them; refused, the result comes whole the same way.
        PQsetSingleRowMode(conn);
        m_streaming = true;
        m_backend.streamStarted(this);
        m_changes = 0;
        m_executed = true;
        m_row = -1;
        return;
    }
    m_result = m_backend.answer(PQsendQueryPrepared(m_backend.forCommand(), m_name.constData(), m_parameters,
                                                    values.data(), nullptr, nullptr, 0));
    if (!m_result.ok()) {
        const DbError e = m_backend.failure(m_result.r, m_sql);
        m_result = Result();
        throw e;
    }
    if (!m_described)
        describe(m_result.r);
    m_changes = std::atoi(PQcmdTuples(m_result.r));
    m_executed = true;
    m_row = -1;
}

const std::vector<PgCursor::Column> &PgCursor::described() const
{
    if (m_described)
        return m_columns;
    if (!m_prepared)
        throw DbError(DbErrorKind::Other, QStringLiteral("语句尚未准备"), m_sql);
    Result r = m_backend.answer(PQsendDescribePrepared(m_backend.forCommand(), m_name.constData()));
    if (!r.ok())
        throw m_backend.failure(r.r, m_sql);
    describe(r.r);
    return m_columns;
}

void PgCursor::describe(const PGresult *result) const
{
    const int columns = PQnfields(result);
    const QHash<QString, QString> spellings = spellingsOf(m_sql);
    m_columns.resize(size_t(columns));
    for (int c = 0; c < columns; ++c) {
        Column &col = m_columns[size_t(c)];
        col.type = PQftype(result, c);
        col.name = QString::fromUtf8(PQfname(result, c));
        const Oid table = PQftable(result, c);
        const ColumnMeta *meta =
            table != InvalidOid ? m_backend.columnMeta(table, PQftablecol(result, c)) : nullptr;
        if (meta)
            col.declaredType = meta->declaredType;
        if (meta && meta->name.compare(col.name, Qt::CaseInsensitive) == 0)
            col.name = meta->name;
        else
            col.name = spellings.value(col.name, col.name);
    }
    m_described = true;
}

bool PgCursor::step()
{
    if (!m_executed)
        execute();
    if (!m_held) {
        if (m_row + 1 < PQntuples(m_result.r)) {
            ++m_row;
            return true;
        }
        if (m_streaming && nextStreamed())
            return true;
        if (m_rest.rows() == 0 && !m_pendingError)
            return false;
        // The rows read ahead while another statement ran, then the error that ended them.
        m_result = Result();
        m_held = true;
        m_row = -1;
    }
    if (m_row + 1 < m_rest.rows()) {
        ++m_row;
        return true;
    }
    if (m_pendingError) {
        const DbError e = *m_pendingError;
        m_pendingError.reset();
        throw e;
    }
    return false;
}

bool PgCursor::nextStreamed()
{
    Result r(m_backend.nextResult());
    if (!r.r) {
        endStream();
        return false;
    }
    switch (PQresultStatus(r.r)) {
    case PGRES_SINGLE_TUPLE:
        m_result = std::move(r);
        m_row = 0;
        return true;
    case PGRES_TUPLES_OK:
    case PGRES_COMMAND_OK:
    case PGRES_EMPTY_QUERY:
        m_changes = std::atoi(PQcmdTuples(r.r));
        endStream();
        if (PQntuples(r.r) == 0)
            return false;
        m_result = std::move(r);
        m_row = 0;
        return true;
    default: {
        const DbError e = m_backend.failure(r.r, m_sql);
        endStream();
        throw e;
    }
    }
}

void PgCursor::endStream()
{
    if (!m_streaming)
        return;
    m_streaming = false;
    m_backend.streamEnded(this);
    while (PGresult *r = m_backend.nextResult())
        PQclear(r);
}

void PgCursor::abandonStream()
{
    if (!m_streaming)
        return;
    m_backend.cancelRunning();
    endStream();
}

void PgCursor::settle()
{
    m_streaming = false;
    m_rest.setColumns(int(m_columns.size()));
    while (PGresult *raw = m_backend.nextResult()) {
        const Result r(raw);
        switch (PQresultStatus(r.r)) {
        case PGRES_SINGLE_TUPLE:
            m_rest.add(r.r);
            break;
        case PGRES_TUPLES_OK:
        case PGRES_COMMAND_OK:
        case PGRES_EMPTY_QUERY:
            m_rest.add(r.r);
            m_changes = std::atoi(PQcmdTuples(r.r));
            break;
        default:
            if (!m_pendingError)
                m_pendingError = m_backend.failure(r.r, m_sql);
            break;
        }
    }
}

FieldKind PgCursor::valueKind(int c) const
{
    switch (m_columns[size_t(c)].type) {
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
    case OidOid:
        return FieldKind::Long;
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
        return FieldKind::Double;
    case BoolOid:
        return FieldKind::Boolean;
    case DateOid:
    case TimestampOid:
    case TimestampTzOid:
        return FieldKind::Date;
    case ByteaOid:
        return FieldKind::Binary;
    default:
        return FieldKind::Text;
    }
}

QVariant PgCursor::value(int c, FieldKind kind) const
{
    if (isNull(c))
        return {};
    const char *t = textAt(c);
    const int n = lengthAt(c);
    const Oid type = m_columns[size_t(c)].type;
    switch (kind) {
    case FieldKind::Text:
    case FieldKind::Memo:
        if (type == BoolOid)
            return QString::fromLatin1(t[0] == 't' ? "1" : "0");
        return QString::fromUtf8(t, n);
    case FieldKind::Date: {
        const QDate d = parseIsoDate(t, n);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldKind::Long:
    case FieldKind::Short:
    case FieldKind::AutoNumber:
        if (type == BoolOid)
            return t[0] == 't' ? 1 : 0;
        if (type == NumericOid || type == Float8Oid || type == Float4Oid)
            return int(std::llround(std::strtod(t, nullptr)));
        return int(std::strtol(t, nullptr, 10));
    case FieldKind::Double:
        if (type == BoolOid)
            return t[0] == 't' ? 1.0 : 0.0;
        return std::strtod(t, nullptr);
    case FieldKind::Currency:
        return QVariant::fromValue(Currency::fromString(QString::fromLatin1(t, n)));
    case FieldKind::Boolean:
        if (type == BoolOid)
            return t[0] == 't';
        return std::strtod(t, nullptr) != 0;
    case FieldKind::Binary:
        if (type == ByteaOid && n >= 2 && t[0] == '\\' && t[1] == 'x')
            return QByteArray::fromHex(QByteArray::fromRawData(t + 2, n - 2));
        return QByteArray(t, n);
    }
    return {};
}

} // namespace

std::unique_ptr<Backend> makePgBackend() { return std::make_unique<PgBackend>(); }

} // namespace qj::db::detail
