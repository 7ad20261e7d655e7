/*
 * Splices a caller's condition into a SELECT and appends an optional row limit. findKeyword looks
 * for a word-bounded keyword, case-insensitively, outside quotes, brackets and parentheses.
 * tailStart finds where the WHERE part ends. withCondition either inserts a new WHERE before that
 * point or wraps the existing one.
 */
#include "MasterSql.h"

namespace qj::records {

namespace {

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The position of each top-level keyword (outside quotes and brackets), word-bounded.
int findKeyword(const QString &sql, const QString &keyword, int from)
{
    int depth = 0;
    QChar quote;
    for (int i = from; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // Inside a quoted string or a bracketed name, every character up to the closing mark is
        // skipped, so keywords there are never found.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            quote = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            continue;
        }
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && (i == 0 || !isWordChar(sql[i - 1])) &&
                 sql.mid(i, keyword.size()).compare(keyword, Qt::CaseInsensitive) == 0 &&
                 (i + keyword.size() >= sql.size() || !isWordChar(sql[i + keyword.size()])))
            return i;
    }
    return -1;
}

// Where the WHERE clause of a select ends: the first top-level tail clause after from, or the end.
int tailStart(const QString &sql, int from)
{
    // The earliest tail keyword in the text wins, whatever its order in this list.
    int end = int(sql.size());
    for (const char *tail : {"group", "order", "having", "limit", "union"}) {
        const int at = findKeyword(sql, QLatin1String(tail), from);
        if (at >= 0 && at < end)
            end = at;
    }
    return end;
}

} // namespace

QString withCondition(const QString &masterSql, const QString &condition, int limit)
{
    QString sql = masterSql.trimmed();
    if (!condition.trimmed().isEmpty()) {
        const int where = findKeyword(sql, QStringLiteral("where"), 0);
        if (where < 0) {
            const int from = findKeyword(sql, QStringLiteral("from"), 0);
            const int tail = tailStart(sql, from < 0 ? 0 : from);
            // 'select a from t order by a' with 'x=?' becomes 'select a from t where x=? order by
            // a'.
            sql = sql.left(tail).trimmed() + QStringLiteral(" where ") + condition + QLatin1Char(' ') +
                  sql.mid(tail);
        } else {
            // 5 is the length of "where", so own points just past the keyword.
            const int own = where + 5;
            const int tail = tailStart(sql, own);
            // 'select * from t where a or b order by c' with 'x=?' becomes 'select * from t where
            // (x=?) and (a or b) order by c'.
            sql = sql.left(own) + QStringLiteral(" (") + condition + QStringLiteral(") and (") +
                  sql.mid(own, tail - own).trimmed() + QStringLiteral(") ") + sql.mid(tail);
        }
    }
    sql = sql.trimmed();
    if (limit >= 0)
        sql += QStringLiteral(" limit ") + QString::number(limit);
    return sql;
}

} // namespace qj::records
