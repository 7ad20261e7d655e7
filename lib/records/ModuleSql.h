#pragma once
// The data module's own forms of two routines: a first row read on either of its connections,
// and a table copied into its database (the import wizard's second path).
#include "platform/db/Dataset.h"

#include <QVariant>

#include <functional>

namespace qj::records {

/// The first row of a SELECT on the data module's second connection (useAltConnection) or its
/// main one: with one column, values := that value; with several, a list of the row's values.
/// Answers the number of columns, or 0 (values untouched) without a row or without a data
/// module. An error of the statement propagates; an error reading the values shows its text, a
/// blank and the SQL, and answers 0.
int GetSQLValues(const QString &sql, const QVariantList &params, QVariant &values, bool useAltConnection);

/// Copies a table into the data module's database as target (trimmed): a table of that name is
/// dropped first, a new one made with a column per field of a kind the database keeps (text,
/// numbers, Yes/No, dates, memos, pictures), and every record inserted. All of it is one
/// transaction: a failure part way keeps the database as it was (the old table included) and
/// propagates. progress, when given, hears each record copied (from 1). Answers false, changing
/// nothing, when the table has no such field or there is no data module.
bool CopyTableToSQLServer(const qj::db::Dataset &table, const QString &target,
                          const std::function<void(int copied)> &progress = {});

} // namespace qj::records
