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

} // namespace qj::db
