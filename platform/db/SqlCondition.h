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

} // namespace qj::db
