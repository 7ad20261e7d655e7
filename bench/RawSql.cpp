/*
 * Runs the benchmarks' SQLite baselines straight through the C API and replays, as bare
 * statements, the queries that the lazy list and the loan desk send. rawBind and rawRow convert
 * values in and out. rawTable, rawRows, rawScalar and rawExec prepare and finalize on each call,
 * while RawStatements keeps each SQL text prepared for reuse, and keptStatements holds one per
 * connection for the run. showList rebuilds a list window's first page, row count and price total
 * with the lazy list's statements and caps; ListStatement and orderClause supply the pieces.
 * StatementTrace records the SQL a connection runs, and appendGbk converts UTF-8 to GBK through
 * iconv.
 */
#include "RawSql.h"

#include "app/shell/uCodes.h"
#include "platform/db/Money.h"
#include "platform/db/StatementText.h"

#include <QDate>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <memory>
#include <sqlite3.h>

namespace qj::bench {

std::vector<QVariant> rawRow(sqlite3_stmt *s, int columns)
{
    std::vector<QVariant> row;
    // Sized up front, so each cell is assigned by its column index.
    row.resize(size_t(columns));
    for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(s, c)) {
        case SQLITE_INTEGER:
            row[size_t(c)] = sqlite3_column_int64(s, c);
            break;
        case SQLITE_FLOAT:
            row[size_t(c)] = sqlite3_column_double(s, c);
            break;
        case SQLITE_TEXT:
            // Read with its byte count, so the text is taken exactly as stored.
            row[size_t(c)] = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)),
                                               sqlite3_column_bytes(s, c));
            break;
        // NULL and blob columns stay invalid QVariants.
        default:
            break;
        }
    }
    return row;
}

void rawBind(sqlite3_stmt *s, const QVariantList &values)
{
    // SQLite's parameters are 1-based, so value i binds to i + 1.
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values[i];
        // Both integer kinds bind as 64-bit integers and a date binds as ISO text;
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since the temporary UTF-8 array is gone
        // once the call returns.
        if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            sqlite3_bind_int64(s, i + 1, v.toLongLong());
        else if (v.typeId() == QMetaType::Double)
            sqlite3_bind_double(s, i + 1, v.toDouble());
        else if (v.typeId() == QMetaType::QDate)
            sqlite3_bind_text(s, i + 1,
                              v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8().constData(), -1,
                              SQLITE_TRANSIENT);
        else
            sqlite3_bind_text(s, i + 1, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
}

namespace {
sqlite3_stmt *prepared(sqlite3 *db, const QString &sql, const QVariantList &values)
{
    sqlite3_stmt *s = nullptr;
    // Length -1 reads the SQL up to its terminating null.
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr);
    rawBind(s, values);
    return s;
}
} // namespace

RawTable rawTable(sqlite3 *db, const QString &sql, const QVariantList &values)
{
    sqlite3_stmt *s = prepared(db, sql, values);
    const int columns = sqlite3_column_count(s);
    RawTable rows;
    // Steps until the statement stops giving rows; the statement is finalized on every call, so
    // nothing is reused.
    while (sqlite3_step(s) == SQLITE_ROW)
        rows.push_back(rawRow(s, columns));
    sqlite3_finalize(s);
    return rows;
}

int rawRows(sqlite3 *db, const QString &sql, const QVariantList &values)
{
    return int(rawTable(db, sql, values).size());
}

QVariant rawScalar(sqlite3 *db, const QString &sql, const QVariantList &values)
{
    sqlite3_stmt *s = prepared(db, sql, values);
    QVariant v;
    // An integer first cell comes back as qint64 and any other non-null one as double; no row, or
    // a null cell, leaves an invalid QVariant.
    if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL)
        v = sqlite3_column_type(s, 0) == SQLITE_INTEGER ? QVariant(sqlite3_column_int64(s, 0))
                                                        : QVariant(sqlite3_column_double(s, 0));
    sqlite3_finalize(s);
    return v;
}

void rawExec(sqlite3 *db, const QString &sql, const QVariantList &values)
{
    sqlite3_stmt *s = prepared(db, sql, values);
    // One step is enough to run a statement that returns no rows.
    sqlite3_step(s);
    sqlite3_finalize(s);
}

RawStatements::RawStatements(sqlite3 *db)
    : m_db(db)
{
}

RawStatements::~RawStatements()
{
    for (const auto &[sql, statement] : m_statements)
        sqlite3_finalize(statement);
}

sqlite3_stmt *RawStatements::bound(const QString &sql, const QVariantList &values)
{
    // Prepared only the first time a SQL text is seen; later calls rebind the same statement.
    sqlite3_stmt *&s = m_statements[sql];
    if (!s)
        sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &s, nullptr);
    rawBind(s, values);
    return s;
}

RawTable RawStatements::table(const QString &sql, const QVariantList &values)
{
    sqlite3_stmt *s = bound(sql, values);
    const int columns = sqlite3_column_count(s);
    RawTable rows;
    while (sqlite3_step(s) == SQLITE_ROW)
        rows.push_back(rawRow(s, columns));
    // Resetting and clearing the bindings leaves the cached statement ready for its next call with
    // no old values bound.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rows;
}

int RawStatements::rows(const QString &sql, const QVariantList &values)
{
    return int(table(sql, values).size());
}

QVariant RawStatements::scalar(const QString &sql, const QVariantList &values)
{
    const RawTable rows = table(sql, values);
    // The first cell of the first row, or null when there are no rows or no columns.
    return rows.empty() || rows.front().empty() ? QVariant() : rows.front().front();
}

void RawStatements::exec(const QString &sql, const QVariantList &values)
{
    sqlite3_stmt *s = bound(sql, values);
    sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
}

RawStatements &keptStatements(sqlite3 *db)
{
    // Never let go: the connections they belong to stay open until the program ends.
    static auto *kept = new std::map<sqlite3 *, std::unique_ptr<RawStatements>>;
    // One per connection, created on the first request.
    std::unique_ptr<RawStatements> &statements = (*kept)[db];
    if (!statements)
        statements = std::make_unique<RawStatements>(db);
    return *statements;
}

StatementTrace::StatementTrace(sqlite3 *db)
    : m_db(db)
{
    // Every statement the connection starts appends its SQL text, as prepared with placeholders,
    // to m_statements through the context pointer.
    sqlite3_trace_v2(
        db, SQLITE_TRACE_STMT,
        [](unsigned, void *context, void *statement, void *) {
            static_cast<QStringList *>(context)->append(
                QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement))));
            return 0;
        },
        &m_statements);
}

// A zero mask with no callback removes the trace.
StatementTrace::~StatementTrace() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }

namespace {

// The lazy list's statements are written out here as it writes them (platform/db/LazyQuery.cpp),
// and the layer cases hold the statements they ran beside these (their counter same_statements).

constexpr int kPage = 100;                // the rows of a list's first page
constexpr int kPageWithTotalsCap = 50000; // the most rows a sorted search keeps for its page and totals

using qj::db::outerLevel;
using qj::db::withoutOrder;

/// A list's statement taken apart as the lazy list takes it.
struct ListStatement {
    QString sql;  // trimmed
    // -1 when the outer level ends with no numeric limit.
    int cap = -1; // its own "limit n"
    QString base; // without that limit
    bool hasWhere = false;

    explicit ListStatement(const QString &statement)
    {
        sql = statement.trimmed();
        // Trailing semicolons are dropped, so a final limit can match at the very end.
        while (sql.endsWith(QLatin1Char(';')))
            sql = sql.left(sql.size() - 1).trimmed();
        static const QRegularExpression limit(QStringLiteral("\\blimit\\s+(\\d+)\\s*$"),
                                              QRegularExpression::CaseInsensitiveOption);
        const QString outer = outerLevel(sql);
        // Only "limit n" with a plain number at the very end of the outer level counts; "limit ?"
        // or "limit 10 offset 5" gives no cap.
        const QRegularExpressionMatch m = limit.match(outer);
        cap = m.hasMatch() ? m.captured(1).toInt() : -1;
        // base cuts sql where the match starts, leaving the statement without its trailing limit.
        base = m.hasMatch() ? sql.left(int(m.capturedStart())) : sql;
        static const QRegularExpression where(QStringLiteral("\\bwhere\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
        hasWhere = where.match(outer).hasMatch();
    }
    /// The rows counted and totalled: without the order, unless a limit of its own picks them.
    QString totalled() const { return cap >= 0 ? sql : withoutOrder(sql); }
    QString sortedRows(const ListSort &sort) const
    {
        // The statement's own order is dropped only when it has no limit and the sort brings a
        // tie; a limited statement keeps its order, which decides the rows its limit keeps.
        return cap < 0 && !sort.tie.isEmpty() ? withoutOrder(sql) : sql;
    }
};

QString orderClause(const ListSort &sort)
{
    // Example: a text field Name, ascending, with tie Id gives " order by Name COLLATE GBK nulls
    // first, Id".
    QString sql = QStringLiteral(" order by ") + sort.field;
    if (sort.text)
        sql += QStringLiteral(" COLLATE GBK");
    sql += sort.descending ? QStringLiteral(" desc nulls last") : QStringLiteral(" nulls first");
    // A tie equal to the field, in any letter case, is not repeated.
    if (!sort.tie.isEmpty() && sort.tie.compare(sort.field, Qt::CaseInsensitive) != 0)
        sql += QStringLiteral(", ") + sort.tie;
    return sql;
}

} // namespace

QString catalogueTotal()
{
    // Summed in cents and turned back into an amount; coalesce makes an empty set total 0.
    return qj::db::sqlAmountOfCents(
        QStringLiteral("coalesce(sum(%1),0)").arg(qj::db::sqlCents(QStringLiteral("BookPrice"))));
}

ListShown showList(const RunStatement &run, const QString &statement, const QVariantList &values,
                   const ListSort &sort, int knownRows)
{
    const ListStatement list(statement);
    const QString total = catalogueTotal();
    // The first page is 100 rows, or fewer when the statement's own limit is smaller; limit 20
    // gives 20.
    const int first = list.cap >= 0 ? std::min(kPage, list.cap) : kPage;
    ListShown shown;
    // Appends the paging values after the caller's own, matching the placeholders that come last
    // in each statement built below.
    const auto withValues = [&values](std::initializer_list<QVariant> more) {
        QVariantList all = values;
        for (const QVariant &v : more)
            all << v;
        return all;
    };
    // A sorted search: its rows kept once give the sorted page, their count and their total.
    if (!sort.field.isEmpty() && knownRows < 0 && list.cap < 0 && list.hasWhere) {
        // k keeps at most 50001 rows once and t holds their count and total; the left join on 1=1
        // sets t beside each page row, so even an empty search returns one row whose last two
        // columns are the count and the total.
        const QString sql =
            QStringLiteral("with k as materialized (select * from (") + list.sortedRows(sort) +
            QStringLiteral(") q limit ?) select p.*, t.* from (select count(*) as lq_rows, ") + total +
            QStringLiteral(" as lq_total0 from k) t left join (select * from k") + orderClause(sort) +
            QStringLiteral(" limit ?) p on 1=1") + orderClause(sort);
        RawTable rows = run(sql, withValues({qint64(kPageWithTotalsCap + 1), qint64(first)}));
        ++shown.statements;
        // The count is the second-last column of the first row; 50001 means k was cut at its cap,
        // so this path gives up and the page and the count are read separately below. Example: a
        // search finding 30 rows gives rows 30 and a page of 30 rows, each ending with the count
        // and the total.
        const int found = rows.empty() ? -1 : rows.front()[rows.front().size() - 2].toInt();
        if (found >= 0 && found <= kPageWithTotalsCap) {
            shown.rows = found;
            shown.total = rows.front().back();
            // The totals' row leads: a search finding nothing has it alone.
            if (found == 0)
                rows.clear();
            shown.page = std::move(rows);
            return shown;
        }
    }
    // Unsorted, the page's limit and offset replace the statement's own limit; sorted, the
    // statement is wrapped and ordered from outside.
    const QString page = sort.field.isEmpty() ? list.base + QStringLiteral(" limit ? offset ?")
                                              : QStringLiteral("select * from (") + list.sortedRows(sort) +
                                                    QStringLiteral(") q") + orderClause(sort) +
                                                    QStringLiteral(" limit ? offset ?");
    shown.page = run(page, withValues({qint64(first), qint64(0)}));
    ++shown.statements;
    // A known count skips counting and totalling, so the list answers one statement.
    if (knownRows >= 0) {
        shown.rows = knownRows;
        return shown;
    }
    const int got = std::min(int(shown.page.size()), first);
    // Fewer rows than asked for, or exactly the statement's own limit, means the page is the whole
    // list; for example, 40 rows against a page of 100 give rows 40 and one more statement for the
    // total.
    if (got < first || got == list.cap) {
        // The page holds every row: the count is known, the total is one statement of its own.
        shown.rows = got;
        shown.total = run(QStringLiteral("select ") + total + QStringLiteral(" from (") + list.totalled() +
                              QStringLiteral(") q"),
                          values)
                          .front()
                          .front();
    } else {
        // Otherwise one statement gives both the count and the total.
        const RawTable totals = run(QStringLiteral("select count(*), ") + total + QStringLiteral(" from (") +
                                        list.totalled() + QStringLiteral(") q"),
                                    values);
        shown.rows = totals.front().front().toInt();
        shown.total = totals.front().back();
    }
    // Either branch ran one statement after the page, making two in all.
    ++shown.statements;
    return shown;
}

std::vector<RawStep> deskCodeLookups(const QString &code, const QString &reader)
{
    // The loan desk's four lookups for a scanned copy, in order: the book, its open loan, a
    // reservation by another reader, and any loan row with this reader.
    return {{QStringLiteral("select * from Bookinfo where code=?"), {code}},
            {QStringLiteral("select * from Borrowinfo where code=? and State=?"), {code, LoanState::Open}},
            {QStringLiteral("select * from Borrowinfo where code=? and State=? and Rcode<>?"),
             {code, LoanState::Reserved, reader}},
            {QStringLiteral("select * from Borrowinfo where code=? and Rcode=?"), {code, reader}}};
}

int rawListQuery(sqlite3 *db, const QString &sql, const QString &order, const QVariantList &values)
{
    RawStatements &kept = keptStatements(db);
    // The kept statements let repeated runs reuse their preparations; the order text is appended
    // to the statement, and only the count is answered.
    return showList([&kept](const QString &s, const QVariantList &v) { return kept.table(s, v); },
                    sql + order, values)
        .rows;
}

void appendGbk(iconv_t cd, const std::string &utf8, std::string &outBytes)
{
    // Output goes through a fixed buffer; when it fills (E2BIG), its bytes are appended and the
    // loop continues with the rest of the input.
    char buffer[8192];
    char *in = const_cast<char *>(utf8.data());
    size_t inLeft = utf8.size();
    while (inLeft > 0) {
        char *o = buffer;
        size_t outLeft = sizeof buffer;
        // On any other iconv error, one input byte is skipped and written as "?", so a stray
        // invalid byte becomes one question mark and conversion carries on.
        if (iconv(cd, &in, &inLeft, &o, &outLeft) == size_t(-1) && errno != E2BIG) {
            ++in;
            --inLeft;
            *o++ = '?';
        }
        outBytes.append(buffer, size_t(o - buffer));
    }
}

} // namespace qj::bench
