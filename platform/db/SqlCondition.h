#pragma once
// A WHERE condition as the condition dialogs hand it back and the query windows keep it: the
// text with one "?" per value, and the values bound in that order. Typed text never becomes SQL.
#include <QString>
#include <QVariantList>

namespace qj::db {

struct SqlCondition {
    QString text;        // e.g. "a.Rcode=? and a.Bdate>=?"; empty: no condition
    QVariantList values; // one per "?", in order

    bool isEmpty() const { return text.trimmed().isEmpty(); }

    /// Adds a criterion joined with " and " (the first criterion stands alone).
    SqlCondition &andAlso(const QString &criterion, const QVariantList &criterionValues = {})
    {
        if (criterion.trimmed().isEmpty())
            return *this;
        text = isEmpty() ? criterion : text + QStringLiteral(" and ") + criterion;
        values += criterionValues;
        return *this;
    }
    SqlCondition &andAlso(const SqlCondition &other) { return andAlso(other.text, other.values); }

    /// " where " + text, or nothing when there is no condition.
    QString whereClause() const { return isEmpty() ? QString() : QStringLiteral(" where ") + text; }

    bool operator==(const SqlCondition &other) const = default;
};

// LIKE with typed text taken as it is typed. Every LIKE built from outside text names one escape
// character, "\", in its SQL, and its bound pattern escapes "\", "%" and "_" with it, so that
// each is itself and only the builder's own "%" is a wildcard. Written out, the escape means the
// same on both engines: the server takes "\" as LIKE's escape unless told otherwise (a pattern
// ending in one is an error there) and the file engine has no escape unless told one.

/// "column like ? escape '\'", the SQL of one such criterion; bind likeAnywhere, likeStart or
/// likeEnd to its "?".
QString likeCriterion(const QString &column);
/// The pattern that finds the text anywhere in a column.
QString likeAnywhere(const QString &text);
/// The pattern that finds the text at the start of a column (spell codes, code prefixes).
QString likeStart(const QString &text);
/// The pattern that finds the text at the end of a column.
QString likeEnd(const QString &text);
/// The criterion that finds the text anywhere in the column, its pattern bound.
SqlCondition containsText(const QString &column, const QString &text);

/// What a column holds, for the text its values are read and typed as.
enum class ShownAs { Text, Number, Date, YesNo };
/// SQL giving a column's values as the text the operator reads and types, the same on both
/// engines for the same value, so that a LIKE over a number, a date or a Yes/No finds the same
/// rows on either: a number in plain digits without trailing zeros ("12.5", "12"; NumberText.h),
/// a date as "yyyy-MM-dd" (a time of day left out), a Yes/No as "是" or "否" (null as "否", as its
/// unticked box shows it), text as it is.
QString shownText(const QString &column, ShownAs as);

} // namespace qj::db
