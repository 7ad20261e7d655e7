#pragma once
// The button action of controls bound to a record structure: by the field's section it opens the
// type-ahead dialog, the date picker or the search dialog of the section's action.
#include <QString>

#include <functional>

class QWidget;
class TXJDBGrid;

namespace qj::records {

class TXJRctStr;

/// For a data-aware edit, a data grid or a vertical grid whose dataset is a TXJRctStr;
/// nothing for any other control.
void ShowFieldLookup(QWidget *control);

/// The search dialog for a control, its structure and the action as structure code. Empty until
/// the search dialog installs itself; an action that needs it then does nothing.
using TShowSelectForField = std::function<void(QWidget *control, TXJRctStr *structure, const QString &code)>;
TShowSelectForField &ShowSelectForFieldHook();

/// Installs the framework's lookups into the library's edits (the hooks of uXJLookupHooks).
void InstallRecordLookups();
/// The same for one data grid's cell button.
void InstallRecordLookups(TXJDBGrid &grid);

} // namespace qj::records
