#pragma once
// The statements of the circulation reports and the per-class statistics, for books and
// periodicals alike (a ReportTwin tells them apart). Each answers the whole statement with its
// values in order: a typed value is always bound, never part of the text.
#include "app/reports/ReportProfile.h"
#include "platform/db/SqlCondition.h"

#include <QDate>

namespace qj::rpt {

/// A whole statement: its text with one "?" per value, and the values.
using Statement = qj::db::SqlCondition;

/// "<column>>=? and <column><=?": a period, both ends included.
qj::db::SqlCondition dateRange(const QString &column, const QDate &from, const QDate &to);

// ---- Loan rows (borrow, return and operator queries) -------------------------------------------

/// Only loans of items some reader has reserved.
qj::db::SqlCondition reservedItems(const ReportTwin &twin);
/// Only returned loans.
qj::db::SqlCondition returnedLoans();
/// Only loans with a fine not yet paid (as the fine desks count them).
qj::db::SqlCondition unpaidFines();
/// "select * from <loan query>" with the condition, in the order given (e.g. "BorrowDate, Id").
Statement loanRows(const ReportTwin &twin, const qj::db::SqlCondition &where, const QString &orderBy = {});

// ---- Rankings ------------------------------------------------------------------------------------

/// Every reader with the number of loans made in the period (reservations are not loans),
/// filtered by the condition over "a" (the reader) and "b" (the count, BorrowQty), most items
/// on loan first; OrderId is the position, 1 for the first row.
Statement readerRanking(const ReportTwin &twin, const qj::db::SqlCondition &period,
                        const qj::db::SqlCondition &condition);
/// Every catalogue item with the number of its loans in the period, most lent first.
Statement itemRanking(const ReportTwin &twin, const qj::db::SqlCondition &period,
                      const qj::db::SqlCondition &condition);
/// At least this many loans in the period (none counts as 0): "coalesce(b.BorrowQty,0) >= ?",
/// or "b.BorrowQty >= ?" from one loan up, which lets the database start from the period's loans
/// instead of every reader or copy.
qj::db::SqlCondition atLeastLoans(int count);
/// "coalesce(a.Overdue,0) >= ?" (Overdue1 for periodicals): at least this many overdue returns.
qj::db::SqlCondition atLeastOverdue(const ReportTwin &twin, int count);

// ---- Daily checks and overdue lists -------------------------------------------------------------

enum class DailyKind { NewItems, Loans, Returns, Rejects };
/// The items registered, lent, returned or discarded on one day.
Statement dailyRows(const ReportTwin &twin, DailyKind kind, const QDate &date);
/// Open loans due before the date (dueOnDate false) or on it; of one department when given.
Statement overdueLoans(const ReportTwin &twin, const QDate &date, bool dueOnDate, const QString &department);

// ---- Per-class statistics ------------------------------------------------------------------------

/// Which classes a statistic lists: the top level, or the sub-classes of one class.
struct ClassScope {
    bool topLevel = true;
    QString key; // the chosen class's key (empty when its code matched no class)
    static ClassScope top() { return {}; }
    static ClassScope under(const QString &key) { return {false, key}; }
};

enum class ItemState { Any, InStock, OnLoan, Discarded };
/// The state chosen in the holdings' state box: "在馆", "外借", "报废"; any other text is no
/// filter.
ItemState itemStateOf(const QString &text);

/// Items and their price total per class (Sortcode, Sortname, BookQty, BookSum: the sum of the
/// prices to the cent, as they are shown). An item counts
/// under the class whose key is the first 4 (top level) or L + 4 characters of its class key;
/// classes without items show 0.
Statement holdings(const ReportTwin &twin, const ClassScope &scope, ItemState state);
/// Loans made in the period per class (Sortcode, Sortname, BookQty, BeQty, NotQty), grouped as
/// the holdings are.
Statement loanStats(const ReportTwin &twin, const ClassScope &scope, const QDate &from, const QDate &to);

} // namespace qj::rpt
