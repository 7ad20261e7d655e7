#pragma once
// A library database on a PostgreSQL server, made from the same description as the embedded
// file: db/schema.sql and db/seed.sql are run into a database file, and the server's tables,
// indexes and views are written from that file's catalogue (the types translated, every column's
// schema name and declared type kept as its comment), then its rows are copied.
#include "platform/db/Connection.h"

#include <QStringList>

namespace qj::db {

/// The server statements that make the tables, indexes, views and functions of the database
/// file model (an open SQLite database of this system, e.g. made from db/). No rows.
QStringList serverSchemaStatements(Connection &model);

/// Copies the rows of every table of from into the table of the same name in to (empty tables of
/// the same layout, either engine), in one transaction on to; AutoNumber counters go on after
/// the largest key copied. Throws DbError.
void copyRows(Connection &from, Connection &to);

/// Fills an empty server database (opened with openUnchecked) from the SQL scripts: schema,
/// then rows, in one transaction. Refuses (DbError) a database that already holds a table.
void createServerSchema(Connection &server, const QStringList &scriptFiles);

/// Creates the database the connection string names when the server does not have it yet
/// (UTF-8, byte-order collation so the server sorts text as the embedded engine does), then
/// fills it with createServerSchema. Throws DbError.
void createServerDatabase(const QString &conninfo, const QStringList &scriptFiles);

} // namespace qj::db
