/*
 * Runs the benchmarks' server baselines straight through libpq. pqConnection keeps one session per
 * connection string. run turns the layer's SQL into the server's, binds the values as text through
 * BoundTexts and throws on a failed result through checked. tableOf and cell convert every cell of
 * the text-format result according to the column's type number. pqTable, pqRows, pqCells and
 * pqScalar are one-shot forms. PqStatements prepares each statement once under a generated name
 * and reruns it by name; keptPqStatements holds one per connection string for the whole run, and
 * pqListQuery hands it to showList.
 */
#include "RawPq.h"

#include "platform/db/DbError.h"
#include "platform/db/PgDialect.h"

#include <QDate>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <map>
#include <memory>
#include <vector>

namespace qj::bench {

namespace {

// Type numbers of the server's built-in types (pg_type.oid).
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701, kDate = 1082,
              kNumeric = 1700, kBytea = 17;

QVariant cell(const PGresult *r, int row, int column, Oid type)
{
    // A SQL null becomes an invalid QVariant before any parsing.
    if (PQgetisnull(r, row, column))
        return {};
    const char *v = PQgetvalue(r, row, column);
    switch (type) {
    // Results come back in text format, so a boolean is "t" or "f".
    case kBool:
        return v[0] == 't';
    case kInt2:
    case kInt4:
    case kInt8:
        return qlonglong(std::strtoll(v, nullptr, 10));
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return std::strtod(v, nullptr);
    // Read digit by digit from the ISO text that DateStyle = ISO in pqConnection sets; for
    // example, "2013-05-20" gives 2013, 5, 20.
    case kDate:
        return QDate((v[0] - '0') * 1000 + (v[1] - '0') * 100 + (v[2] - '0') * 10 + (v[3] - '0'),
                     (v[5] - '0') * 10 + (v[6] - '0'), (v[8] - '0') * 10 + (v[9] - '0'));
    // In text format this is the bytea's escaped text as received, taken with its reported length
    // rather than up to a null byte.
    case kBytea:
        return QByteArray(v, PQgetlength(r, row, column));
    default:
        // Any other type, text included, is read as UTF-8 with its reported length.
        return QString::fromUtf8(v, PQgetlength(r, row, column));
    }
}

/// Values as the layer sends them: text, typed by the server from where they stand.
struct BoundTexts {
    // Holds the bytes, so the pointers handed to libpq stay valid while the statement runs.
    std::vector<QByteArray> texts;
    // One per value, in parameter order; nullptr is how libpq is told that a parameter is null.
    std::vector<const char *> pointers;

    explicit BoundTexts(const QVariantList &values)
    {
        texts.reserve(size_t(values.size()));
        for (const QVariant &v : values) {
            // An invalid and a null QVariant both bind as SQL null; the empty entry keeps texts
            // and pointers the same length.
            if (!v.isValid() || v.isNull()) {
                texts.emplace_back();
                pointers.push_back(nullptr);
                continue;
            }
            // Dates go as ISO text and booleans as words the server reads as boolean; every other
            // value goes as its QVariant text in UTF-8.
            if (v.typeId() == QMetaType::QDate)
                texts.push_back(v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1());
            else if (v.typeId() == QMetaType::Bool)
                texts.push_back(v.toBool() ? "true" : "false");
            else
                texts.push_back(v.toString().toUtf8());
            pointers.push_back(texts.back().constData());
        }
    }
};

/// Throws the server's message unless the result holds rows or a command's end; else answers it.
PGresult *checked(PGresult *r)
{
    // The result is cleared before throwing, so the caller never holds a failed result.
    if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK) {
        const QString message = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        throw qj::db::DbError(message);
    }
    return r;
}

/// The statement run with its values; the caller clears the result.
PGresult *run(const QString &conninfo, const QString &sql, const QVariantList &values)
{
    // The dialect rewrites the placeholders and collation into the server's form; the parameter
    // count is taken from values, so it has to match the statement's placeholders.
    const qj::db::ServerSql server = qj::db::toServerSql(sql);
    const BoundTexts bound(values);
    // Null parameter types let the server infer each type from where the placeholder stands; null
    // lengths and formats mean text parameters, and the final 0 asks for text results.
    return checked(PQexecParams(pqConnection(conninfo), server.text.toUtf8().constData(), int(values.size()),
                                nullptr, bound.pointers.data(), nullptr, nullptr, 0));
}

/// Every row of a result read into the C++ types of its columns; clears the result.
RawTable tableOf(PGresult *r)
{
    // Column type numbers are read once per result, not once per cell.
    const int rows = PQntuples(r), columns = PQnfields(r);
    std::vector<Oid> types;
    for (int c = 0; c < columns; ++c)
        types.push_back(PQftype(r, c));
    RawTable read;
    read.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row) {
        std::vector<QVariant> values;
        values.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c)
            values.push_back(cell(r, row, c, types[size_t(c)]));
        read.push_back(std::move(values));
    }
    // The result is cleared here, so the caller must not touch it afterwards.
    PQclear(r);
    return read;
}

} // namespace

PGconn *pqConnection(const QString &conninfo)
{
    // Never emptied, so each connection stays open for the run.
    static std::map<QString, PGconn *> connections;
    PGconn *&c = connections[conninfo];
    if (!c) {
        c = PQconnectdb(conninfo.toUtf8().constData());
        // A failed connect throws with libpq's message.
        if (PQstatus(c) != CONNECTION_OK)
            throw qj::db::DbError(QString::fromUtf8(PQerrorMessage(c)));
        // The layer's session settings (platform/db/PgBackend.cpp, startSession).
        PQclear(checked(PQexec(c, "SET DateStyle = ISO; SET extra_float_digits = 3; "
                                  "SET plan_cache_mode = force_custom_plan; SET work_mem = '64MB'; "
                                  "SET enable_memoize = off")));
    }
    return c;
}

RawTable pqTable(const QString &conninfo, const QString &sql, const QVariantList &values)
{
    return tableOf(run(conninfo, sql, values));
}

int pqRows(const QString &conninfo, const QString &sql, const QVariantList &values)
{
    const RawTable read = pqTable(conninfo, sql, values);
    // DoNotOptimize keeps the benchmark from discarding the converted rows.
    benchmark::DoNotOptimize(read.data());
    return int(read.size());
}

int pqCells(const QString &conninfo, const QString &sql, const QVariantList &values)
{
    PGresult *r = run(conninfo, sql, values);
    const int rows = PQntuples(r), columns = PQnfields(r);
    qint64 bytes = 0;
    for (int row = 0; row < rows; ++row)
        for (int c = 0; c < columns; ++c) {
            // Only the raw pointer and length are touched, so no cell is converted.
            benchmark::DoNotOptimize(PQgetvalue(r, row, c));
            bytes += PQgetlength(r, row, c);
        }
    PQclear(r);
    benchmark::DoNotOptimize(bytes);
    return rows;
}

QVariant pqScalar(const QString &conninfo, const QString &sql, const QVariantList &values)
{
    PGresult *r = run(conninfo, sql, values);
    // Converted with the first column's type; no rows or no columns give a null QVariant.
    const QVariant v = PQntuples(r) > 0 && PQnfields(r) > 0 ? cell(r, 0, 0, PQftype(r, 0)) : QVariant();
    PQclear(r);
    return v;
}

PqStatements::PqStatements(const QString &conninfo)
    : m_conn(pqConnection(conninfo))
{
}

PqStatements::~PqStatements()
{
    // Each prepared name is freed on the server when this object goes; the connection itself stays
    // open in pqConnection's map.
    for (const auto &[sql, name] : m_names)
        PQclear(PQexec(m_conn, ("DEALLOCATE " + name).constData()));
}

RawTable PqStatements::table(const QString &sql, const QVariantList &values)
{
    // An empty name means this object has not yet prepared the statement.
    QByteArray &name = m_names[sql];
    if (name.isEmpty()) {
        // The counter is shared by every PqStatements, so two objects on the same pooled
        // connection never prepare under the same name; the first names made are raw1, raw2 and so
        // on.
        static int made = 0;
        const QByteArray n = "raw" + QByteArray::number(++made);
        const qj::db::ServerSql server = qj::db::toServerSql(sql);
        // The parameter count is fixed by the first run's values; later runs of the same SQL must
        // pass as many.
        PQclear(checked(
            PQprepare(m_conn, n.constData(), server.text.toUtf8().constData(), int(values.size()), nullptr)));
        // Stored only after a successful prepare; checked throws before this, leaving the name
        // empty so the next call tries again.
        name = n;
    }
    const BoundTexts bound(values);
    return tableOf(checked(PQexecPrepared(m_conn, name.constData(), int(values.size()), bound.pointers.data(),
                                          nullptr, nullptr, 0)));
}

int PqStatements::rows(const QString &sql, const QVariantList &values)
{
    const RawTable read = table(sql, values);
    benchmark::DoNotOptimize(read.data());
    return int(read.size());
}

PqStatements &keptPqStatements(const QString &conninfo)
{
    // Never let go: the connections stay open until the program ends.
    static auto *kept = new std::map<QString, std::unique_ptr<PqStatements>>;
    // Created on the first request for a connection string; the same object is returned after
    // that.
    std::unique_ptr<PqStatements> &statements = (*kept)[conninfo];
    if (!statements)
        statements = std::make_unique<PqStatements>(conninfo);
    return *statements;
}

int pqListQuery(const QString &conninfo, const QString &sql, const QString &order, const QVariantList &values)
{
    PqStatements &kept = keptPqStatements(conninfo);
    // The lambda runs each of showList's statements through the kept prepared ones; only the row
    // count is answered.
    return showList([&kept](const QString &s, const QVariantList &v) { return kept.table(s, v); },
                    sql + order, values)
        .rows;
}

} // namespace qj::bench
