#pragma once
// The computer's clock, replaceable by tests. The business date is not here: it belongs to the
// login values of the shell.
#include <QDate>
#include <QDateTime>

#include <functional>

namespace qj {

/// The computer's current date and time (or the test's).
QDateTime clockNow();
inline QDate clockToday() { return clockNow().date(); }

/// Installs a clock for tests; an empty function restores the real one.
void setClock(std::function<QDateTime()> clock);

} // namespace qj
