#pragma once
// Reading the outermost level of a SELECT's text, as the lazy list does to page, count and sort
// the statement a window gives it.

#include <QString>

namespace qj::db {

/// The statement with everything inside quotes or parentheses blanked out, so that keywords
/// found in it belong to the outermost SELECT.
QString outerLevel(const QString &sql);

/// The statement without its outermost ORDER BY (a count does not need the order).
QString withoutOrder(const QString &sql);

} // namespace qj::db
