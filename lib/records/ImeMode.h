#pragma once
// The operator's input mode for lookups (pinyin, wubi, wubi strokes, standard): the data
// module's setting, shown on the main window's "BtnIme" button.
#include <QString>

namespace qj::records {

/// The code column a lookup searches for an input mode: "PY", "WB", "WBH", or for the standard
/// mode (3) the field named by the input code without its first letter. Any other mode
/// searches as pinyin.
QString imeSearchColumn(int imeType, const QString &inputCode);

/// Advances the data module's input mode 0 → 1 → 2 → 3 → 0 and names it on the main window's
/// "BtnIme" button when there is one. Nothing without a data module.
void ToggleImeMode();

} // namespace qj::records
