#pragma once
// The lookups that the record-structure framework supplies to the library's edits: the search
// dialog, the type-ahead lookup and the field lookup. Until that framework sets them they are
// empty, and the edits that call them do nothing.
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace qj::controls {

/// The search dialog for a field of a structure: the value chosen, or nothing when the operator
/// chose none.
using TShowSelectDialog =
    std::function<std::optional<QString>(QWidget *edit, const QString &inputField, const QString &inputType)>;
/// The type-ahead lookup for an input code: ImeLookupResult, empty when nothing was chosen.
using TShowImeLookup = std::function<QString(QWidget *edit, const QString &inputCode)>;
/// The field lookup behind a data-aware edit's button.
using TShowFieldLookup = std::function<void(QWidget *edit)>;

/// The hooks; each is empty until the framework installs it.
TShowSelectDialog &ShowSelectDialog();
TShowImeLookup &ShowImeLookup();
TShowFieldLookup &ShowFieldLookup();

} // namespace qj::controls
