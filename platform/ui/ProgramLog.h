#pragma once
// The program's log: one text file where failures the operator only sees in a short sentence
// are written in full (the reason a database would not open, the statement an engine refused).
#include <QString>

namespace qj::ui {

/// "kelpo.log" in the program's folder; where that folder does not let this user write, the
/// same name in the user's data folder.
QString logFilePath();

/// Appends one line, stamped with the computer's date and time. A log that cannot be written
/// is skipped without a word: logging never stops the program.
void writeLog(const QString &text);

} // namespace qj::ui
