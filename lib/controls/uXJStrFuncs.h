#pragma once
// Text routines of the component library: replacement without letter case, a comma-list test
// and the Chinese wording of the data layer's English error texts.
#include <QString>

namespace qj::controls {

/// Every occurrence of pattern in source replaced by replacement, ASCII letters compared
/// without case (other characters, Chinese included, exactly). The search goes on after each
/// replacement, so a replacement that holds the pattern is not replaced again. An empty
/// pattern leaves the source as it is.
QString ReplaceAllText(const QString &source, const QString &pattern, const QString &replacement);

/// The data layer's English error text in Chinese: the first of its known phrases found
/// ("must have a value", "duplicate key", "not a valid float", "Key violation", "is not a valid
/// date and time", "Dataset not in edit or insert mode") is put in Chinese ("duplicate key"
/// replaces the whole text), then every "Field" (any case) becomes "字段".
QString TranslateDBError(const QString &message);

/// True when value is one of the comma-separated items of list, letter case aside. Items are
/// not trimmed; an empty item matches an empty value; a comma at the very end adds no item.
bool IsInCommaList(const QString &list, const QString &value);

} // namespace qj::controls
