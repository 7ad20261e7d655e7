#pragma once
// Adding a condition and a row limit to a structure's master SQL. The master's own WHERE
// condition stays in parentheses, so "where a or b" cannot let other rows through, and the
// added condition goes before the master's GROUP BY / ORDER BY rather than after it.
#include "platform/db/SqlCondition.h"

#include <QString>

namespace qj::records {

/// The master SQL with condition (its values are the caller's to bind) and, when limit >= 0,
/// at most limit rows.
QString withCondition(const QString &masterSql, const QString &condition, int limit = -1);

} // namespace qj::records
