#pragma once
// The reference load as the application's benchmarks use it: variants of it made once beside
// it (the titles given their spell codes, records added), and the program's data module opened
// on one of them with the program's dictionary and a fixed business date.
#include "platform/db/Connection.h"

#include <QString>

#include <functional>

class TDMData;
class TMDIBaseData;

namespace qj::bench {

/// A copy of the reference load (or of the database at source) named fileName in the temporary
/// folder (the source's size and schema added to the name), filled once by fill in one
/// transaction and kept for later runs. Returns its path.
QString derivedDatabase(const QString &fileName, const std::function<void(qj::db::Connection &)> &fill,
                        const QString &source = QString());

/// Writes the spell codes (Py, Wb, Wbh) of every title of table, each title looked up once.
void writeTitleSpellCodes(qj::db::Connection &connection, const QString &table);

/// The program's data module on the database at path (one per path, opened on first call and
/// made the program's DMData on every call), with the dictionary of spell codes and the
/// business date 2013-05-20.
TDMData &openDataModule(const QString &path);
/// The same on the file or on its server copy (bench/ServerLoad.h).
TDMData &openDataModule(const qj::db::DatabaseTarget &target);

/// Prints the engine's plan of sql with its values to stderr, a line each: SQLite's `explain
/// query plan`, the server's `explain` (with `analyze`, run, when analyze is true).
void printPlan(qj::db::Connection &connection, const QString &sql, const QVariantList &values, bool analyze);

/// Lets a list window do what it does in idle time after a step until its totals are shown (its
/// count known) or, for a list without them, until it rests (no statement run in two rounds of
/// events in a row): a list's totals come after its first page. The rows a whole list reads ahead
/// after its totals, which no one waits for, are left out. Answers the statements the list ran
/// meanwhile.
int untilTotalsShown(TMDIBaseData &list);

} // namespace qj::bench
