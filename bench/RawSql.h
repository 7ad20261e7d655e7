#pragma once
// The baselines' side of a benchmark: statements run through the SQLite C API, their rows read
// into the C++ types the data layer hands to windows.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <iconv.h>
#include <map>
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
/// Statements prepared on a connection the first time they run and kept while this lives, as the
/// data layer keeps its own in its connection's cache: each run binds, steps and resets.
class RawStatements {
public:
    explicit RawStatements(sqlite3 *db);
    ~RawStatements();
    RawStatements(const RawStatements &) = delete;
    RawStatements &operator=(const RawStatements &) = delete;

    RawTable table(const QString &sql, const QVariantList &values = {});
    int rows(const QString &sql, const QVariantList &values = {});
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    void exec(const QString &sql, const QVariantList &values = {});
    sqlite3 *db() const { return m_db; }

private:
    sqlite3_stmt *bound(const QString &sql, const QVariantList &values);
    sqlite3 *m_db;
    std::map<QString, sqlite3_stmt *> m_statements;
};
/// The statements kept for a connection that stays open for the whole run (a data module's).
RawStatements &keptStatements(sqlite3 *db);

/// The statements run on a file connection while this lives, each as it was prepared (with its
/// "?"), in the order they ran: what a layer case ran, to hold beside its raw twin's.
class StatementTrace {
public:
    explicit StatementTrace(sqlite3 *db);
    ~StatementTrace();
    StatementTrace(const StatementTrace &) = delete;
    StatementTrace &operator=(const StatementTrace &) = delete;
    const QStringList &statements() const { return m_statements; }

private:
    sqlite3 *m_db;
    QStringList m_statements;
};

/// A statement run with its values, its rows read into the C++ types of its columns: the raw
/// twins' one way to an engine (RawStatements, PqStatements), so the same steps run on both.
using RunStatement = std::function<RawTable(const QString &sql, const QVariantList &values)>;

/// A list shown sorted by one of its columns (its title clicked) rather than in its statement's
/// order: the column, its direction, whether it is text (sorted in GBK order) and the unique
/// column that breaks ties.
struct ListSort {
    QString field;
    bool descending = false;
    bool text = true;
    QString tie = QStringLiteral("Id");
};

/// What a catalogue list showed: its first page, the rows it holds ("共计"), its price total
/// ("价格合计") and the statements it took.
struct ListShown {
    RawTable page;
    int rows = 0;
    QVariant total;
    int statements = 0;
};

/// The price total a catalogue list shows under its rows: their prices summed to the cent.
QString catalogueTotal();

/// What a catalogue list runs to show a statement (a select, its where and its order, perhaps
/// its own "limit n") with its first page of 100 rows and its totals, statement for statement as
/// the lazy list runs them, each through run:
/// - in the statement's own order: the first page ("limit ? offset ?"); a page shorter than a
///   page is the count, and one statement sums the prices; a full page leaves the count and the
///   sum to one statement over the rows (up to the statement's own limit);
/// - sorted by a column, a search (with a where) finding at most 50,000 rows: one statement keeps
///   the rows found and gives the sorted page, their count and their total; more rows, or no
///   where: the sorted page, then the count and the total;
/// - sorted, its count and total already known (knownRows >= 0, a title clicked on a list
///   showing its totals): the sorted page alone, the totals standing.
ListShown showList(const RunStatement &run, const QString &statement, const QVariantList &values,
                   const ListSort &sort = {}, int knownRows = -1);

/// A statement and its values, as a raw twin runs it.
struct RawStep {
    QString sql;
    QVariantList values;
};
/// What the book desk looks up for a copy's code entered for a reader, statement for statement
/// (app/circulation/DeskEngine.cpp, a copy found by its code): the copy, its open loan, a
/// reservation of it by another reader, an earlier loan of it by this reader.
std::vector<RawStep> deskCodeLookups(const QString &code, const QString &reader);

/// showList through the SQLite C API, its statements kept prepared for the connection (which
/// stays open for the run). Answers the count.
int rawListQuery(sqlite3 *db, const QString &select, const QString &order, const QVariantList &values);

/// UTF-8 to GBK with iconv, appended to out (a character GBK lacks becomes "?").
void appendGbk(iconv_t cd, const std::string &utf8, std::string &outBytes);

} // namespace qj::bench
