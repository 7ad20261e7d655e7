#pragma once
// The baselines' side of a benchmark: statements run through the SQLite C API, their rows read
// into the C++ types the data layer hands to windows.
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <iconv.h>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qj::bench {

/// The current row of a stepped statement, one value per column: integers, doubles and text.
std::vector<QVariant> rawRow(sqlite3_stmt *statement, int columns);

/// Binds the values in order: integers, doubles, dates as 'yyyy-MM-dd', the rest as text.
void rawBind(sqlite3_stmt *statement, const QVariantList &values);
/// Rows read into the C++ types of their columns, a vector of values per row.
using RawTable = std::vector<std::vector<QVariant>>;
/// Every row of a statement, read into the C++ types of its columns.
RawTable rawTable(sqlite3 *db, const QString &sql, const QVariantList &values = {});
/// Reads every row of a statement into the C++ types of its columns; answers how many.
int rawRows(sqlite3 *db, const QString &sql, const QVariantList &values = {});
/// The first column of the first row (an integer or a double), null when there is none.
QVariant rawScalar(sqlite3 *db, const QString &sql, const QVariantList &values = {});
/// Runs a statement to its end.
void rawExec(sqlite3 *db, const QString &sql, const QVariantList &values = {});
/// What a catalogue list reads for its statement (select + where) and order: the first page in
/// that order, then one statement counting the rows and summing their prices (the rows of the
/// order's own limit when it has one).
struct ListStatements {
    QString page, totals;
};
ListStatements listStatements(const QString &select, const QString &order);
/// The list's statements through the SQLite C API. Answers the count.
int rawListQuery(sqlite3 *db, const QString &select, const QString &order, const QVariantList &values);

/// UTF-8 to GBK with iconv, appended to out (a character GBK lacks becomes "?").
void appendGbk(iconv_t cd, const std::string &utf8, std::string &outBytes);

} // namespace qj::bench
