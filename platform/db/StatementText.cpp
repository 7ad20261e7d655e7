/*
 * Blanks out quoted and parenthesised text in a SELECT so that searches for keywords only see the
 * outermost statement, and uses that to cut off the outermost ORDER BY. The blanked copy keeps
 * every character's position, so a match found in it indexes the original text directly.
 */
#include "StatementText.h"

#include <QRegularExpression>

#include <algorithm>

namespace qj::db {

QString outerLevel(const QString &sql)
{
    QString masked = sql;
    int depth = 0;
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // Inside quotes everything, including the closing quote, is blanked. A doubled quote such
        // as 'it''s' closes and at once reopens, so it is still blanked throughout.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            masked[i] = QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            masked[i] = QLatin1Char(' ');
        } else if (c == QLatin1Char('(')) {
            ++depth;
            masked[i] = QLatin1Char(' ');
        } else if (c == QLatin1Char(')')) {
            // Clamped so that a stray ')' cannot drive depth negative and unmask later text.
            depth = std::max(0, depth - 1);
            masked[i] = QLatin1Char(' ');
        } else if (depth > 0) {
            masked[i] = QLatin1Char(' ');
        }
    }
    return masked;
}

QString withoutOrder(const QString &sql)
{
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString masked = outerLevel(sql);
    int last = -1;
    // The last outer match is taken. For "select a from t order by a" the result is "select a from
    // t ", and everything after the keyword, any LIMIT included, is cut.
    for (auto it = orderBy.globalMatch(masked); it.hasNext();)
        last = int(it.next().capturedStart());
    return last < 0 ? sql : sql.left(last);
}

} // namespace qj::db
