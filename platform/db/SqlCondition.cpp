#include "SqlCondition.h"

namespace qj::db {

namespace {

QString escapedForLike(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    s.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return s;
}

} // namespace

QString likeCriterion(const QString &column) { return column + QStringLiteral(" like ? escape '\\'"); }

QString likeAnywhere(const QString &text)
{
    return QLatin1Char('%') + escapedForLike(text) + QLatin1Char('%');
}

QString likeStart(const QString &text) { return escapedForLike(text) + QLatin1Char('%'); }

QString likeEnd(const QString &text) { return QLatin1Char('%') + escapedForLike(text); }

SqlCondition containsText(const QString &column, const QString &text)
{
    return {likeCriterion(column), {likeAnywhere(text)}};
}

QString shownText(const QString &column, ShownAs as)
{
    switch (as) {
    case ShownAs::Number:
        return QStringLiteral("number_text(%1)").arg(column);
    case ShownAs::Date:
        // The file keeps a date as its text (a time after it when written so from outside); the
        // server writes a date or a timestamp so under the ISO date style its connection sets.
        return QStringLiteral("substr(cast(%1 as text), 1, 10)").arg(column);
    case ShownAs::YesNo:
        return QStringLiteral("(case when %1 then '是' else '否' end)").arg(column);
    case ShownAs::Text:
        break;
    }
    return column;
}

} // namespace qj::db
