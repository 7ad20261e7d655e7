#include "RawSql.h"

#include "platform/db/Money.h"

#include <QDate>
#include <QRegularExpression>
#include <QString>

#include <benchmark/benchmark.h>
#include <cerrno>
#include <sqlite3.h>

namespace qj::bench {

std::vector<QVariant> rawRow(sqlite3_stmt *s, int columns)
{
    std::vector<QVariant> row;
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
            row[size_t(c)] = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)),
                                               sqlite3_column_bytes(s, c));
            break;
        default:
            break;
        }
    }
    return row;
}

void rawBind(sqlite3_stmt *s, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values[i];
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
    if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL)
        v = sqlite3_column_type(s, 0) == SQLITE_INTEGER ? QVariant(sqlite3_column_int64(s, 0))
                                                        : QVariant(sqlite3_column_double(s, 0));
    sqlite3_finalize(s);
    return v;
}

void rawExec(sqlite3 *db, const QString &sql, const QVariantList &values)
{
    sqlite3_stmt *s = prepared(db, sql, values);
    sqlite3_step(s);
    sqlite3_finalize(s);
}

ListStatements listStatements(const QString &sql, const QString &order)
{
    // A list of "the first N" counts and sums those N: its order picks them.
    static const QRegularExpression limit(QStringLiteral("\\blimit\\s+\\d+\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch cap = limit.match(order);
    // The first page: the order without the list's own limit, then the page's.
    const QString pageOrder = cap.hasMatch() ? order.left(int(cap.capturedStart())) : order;
    // The rows counted and their prices summed to the cent in one pass, as the list shows them;
    // the order only where it picks them.
    const QString totalled = cap.hasMatch() ? sql + order : sql;
    const QString priceTotal = qj::db::sqlAmountOfCents(
        QStringLiteral("coalesce(sum(%1),0)").arg(qj::db::sqlCents(QStringLiteral("BookPrice"))));
    return {sql + pageOrder + QStringLiteral(" limit 100 offset 0"),
            QStringLiteral("select count(*), ") + priceTotal + QStringLiteral(" from (") + totalled +
                QStringLiteral(") q")};
}

int rawListQuery(sqlite3 *db, const QString &sql, const QString &order, const QVariantList &values)
{
    const ListStatements s = listStatements(sql, order);
    rawRows(db, s.page, values);
    return rawScalar(db, s.totals, values).toInt();
}

void appendGbk(iconv_t cd, const std::string &utf8, std::string &outBytes)
{
    char buffer[8192];
    char *in = const_cast<char *>(utf8.data());
    size_t inLeft = utf8.size();
    while (inLeft > 0) {
        char *o = buffer;
        size_t outLeft = sizeof buffer;
        if (iconv(cd, &in, &inLeft, &o, &outLeft) == size_t(-1) && errno != E2BIG) {
            ++in;
            --inLeft;
            *o++ = '?';
        }
        outBytes.append(buffer, size_t(o - buffer));
    }
}

} // namespace qj::bench
