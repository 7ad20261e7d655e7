#include "ReportSql.h"

#include "platform/db/Money.h"

namespace qj::rpt {

using qj::db::SqlCondition;

SqlCondition dateRange(const QString &column, const QDate &from, const QDate &to)
{
    return {column + QStringLiteral(">=? and ") + column + QStringLiteral("<=?"), {from, to}};
}

SqlCondition reservedItems(const ReportTwin &twin)
{
    return {QStringLiteral("Code in (select Code from %1 where State='预约')").arg(twin.loanTable), {}};
}

SqlCondition returnedLoans() { return {QStringLiteral("State='已还'"), {}}; }

SqlCondition unpaidFines() { return {QStringLiteral("IsPay=false and ExceedFund<>0"), {}}; }

Statement loanRows(const ReportTwin &twin, const SqlCondition &where, const QString &orderBy)
{
    return {QStringLiteral("select * from ") + twin.loanQuery + where.whereClause() +
                (orderBy.isEmpty() ? QString() : QStringLiteral(" order by ") + orderBy),
            where.values};
}

namespace {

/// The loans of the period per grouping column, reservations left out: they are no loans.
SqlCondition loansInPeriod(const ReportTwin &twin, const QString &groupColumn, const SqlCondition &period)
{
    SqlCondition where{QStringLiteral("State<>'预约'"), {}};
    where.andAlso(period);
    return {QStringLiteral("(select %1, count(*) as BorrowQty from %2%3 group by %1) b")
                .arg(groupColumn, twin.loanTable, where.whereClause()),
            where.values};
}

/// Positions are numbered in the order of the rows, which a unique column completes so that
/// both engines number a ranking alike.
Statement ranking(const QString &columns, const QString &order, const QString &items, const QString &join,
                  const SqlCondition &counts, const SqlCondition &condition)
{
    return {
        QStringLiteral("select %1, row_number() over (order by %2) as OrderId from %3 a left join %4 on %5")
                .arg(columns, order, items, counts.text, join) +
            condition.whereClause() + QStringLiteral(" order by ") + order,
        counts.values + condition.values};
}

} // namespace

Statement readerRanking(const ReportTwin &twin, const SqlCondition &period, const SqlCondition &condition)
{
    return ranking(
        QStringLiteral("a.Code, a.Name, a.SortCode as Sortcode, a.BorrowDate, b.BorrowQty, a.%1, a.%2")
            .arg(twin.onLoanField, twin.overdueField),
        QStringLiteral("coalesce(a.%1,0) desc, a.Code").arg(twin.onLoanField), QStringLiteral("Readerinfo"),
        QStringLiteral("a.Code=b.Rcode"), loansInPeriod(twin, QStringLiteral("Rcode"), period), condition);
}

Statement itemRanking(const ReportTwin &twin, const SqlCondition &period, const SqlCondition &condition)
{
    const QString columns =
        twin.periodical
            ? QStringLiteral("a.Code, a.Name, a.Orderyear, a.BookIsbn, a.PeriodNo, a.ZPeriodNo, a.PeriodSt, "
                             "a.BorrowDate, a.Times, b.BorrowQty")
            : QStringLiteral(
                  "a.Code, a.Name, a.CodeSet, a.BookIsbn, a.YName, a.SortCode, a.BorrowDate, a.Times, "
                  "b.BorrowQty");
    return ranking(columns, QStringLiteral("coalesce(b.BorrowQty,0) desc, a.Id"), twin.itemTable,
                   QStringLiteral("a.Code=b.Code"), loansInPeriod(twin, QStringLiteral("Code"), period),
                   condition);
}

SqlCondition atLeastLoans(int count)
{
    // From one loan up a row without loans never qualifies: said without coalesce, the condition
    // turns the outer join into an inner one, and a month's ranking reads the month's loans and
    // their copies, not the whole catalogue. The same rows, in the same order.
    if (count >= 1)
        return {QStringLiteral("b.BorrowQty >= ?"), {count}};
    return {QStringLiteral("coalesce(b.BorrowQty,0) >= ?"), {count}};
}

SqlCondition atLeastOverdue(const ReportTwin &twin, int count)
{
    return {QStringLiteral("coalesce(a.%1,0) >= ?").arg(twin.overdueField), {count}};
}

Statement dailyRows(const ReportTwin &twin, DailyKind kind, const QDate &date)
{
    switch (kind) {
    case DailyKind::NewItems:
        return {QStringLiteral("select * from %1 where RegDate=?").arg(twin.itemTable), {date}};
    case DailyKind::Loans:
        return {QStringLiteral("select * from %1 where BorrowDate=?").arg(twin.loanQuery), {date}};
    case DailyKind::Returns:
        return {QStringLiteral("select * from %1 where State='已还' and ReturnDate=?").arg(twin.loanQuery),
                {date}};
    case DailyKind::Rejects:
        return {QStringLiteral("select * from %1 where RejectDate=?").arg(twin.rejectQuery), {date}};
    }
    return {};
}

Statement overdueLoans(const ReportTwin &twin, const QDate &date, bool dueOnDate, const QString &department)
{
    SqlCondition where{QStringLiteral("State='未还'"), {}};
    where.andAlso(dueOnDate ? QStringLiteral("ReturnDate=?") : QStringLiteral("ReturnDate<?"), {date});
    if (!department.isEmpty())
        where.andAlso(QStringLiteral("Department=?"), {department});
    return loanRows(twin, where);
}

ItemState itemStateOf(const QString &text)
{
    if (text == QStringLiteral("在馆"))
        return ItemState::InStock;
    if (text == QStringLiteral("外借"))
        return ItemState::OnLoan;
    if (text == QStringLiteral("报废"))
        return ItemState::Discarded;
    return ItemState::Any;
}

namespace {

/// Rows of the classes in scope, each with the aggregates of the source rows "s" whose class key
/// begins with the class's key: the first 4 characters at the top level, L + 4 below a class of
/// key length L. A class without source rows shows 0 in every count.
Statement perClass(const ClassScope &scope, const QString &counts, const QString &aggregates,
                   const QString &source, SqlCondition filter)
{
    const int length = scope.topLevel ? 4 : int(scope.key.size()) + 4;
    SqlCondition classes = scope.topLevel ? SqlCondition{QStringLiteral("ParentKey='00'"), {}}
                                          : SqlCondition{QStringLiteral("ParentKey=?"), {scope.key}};
    if (!scope.topLevel)
        filter.andAlso(qj::db::likeCriterion(QStringLiteral("s.sKey")), {qj::db::likeStart(scope.key)});
    const QString group = QStringLiteral("substr(s.sKey,1,%1)").arg(length);
    return {QStringLiteral(
                "select a.SortCode as Sortcode, a.SortName as Sortname, %1 from (select sKey, SortCode, "
                "SortName from Type where %2) a left join (select %3 as ClassKey, %4 from %5 s%6 "
                "group by %3) b on a.sKey=b.ClassKey order by a.sKey")
                .arg(counts, classes.text, group, aggregates, source, filter.whereClause()),
            classes.values + filter.values};
}

SqlCondition statePiece(ItemState state)
{
    switch (state) {
    case ItemState::InStock:
        return {QStringLiteral("(s.IsOut is null or (s.IsOut <> '外借' and s.IsOut <> '报废'))"), {}};
    case ItemState::OnLoan:
        return {QStringLiteral("s.IsOut = '外借'"), {}};
    case ItemState::Discarded:
        return {QStringLiteral("s.IsOut = '报废'"), {}};
    case ItemState::Any:
        break;
    }
    return {};
}

} // namespace

Statement holdings(const ReportTwin &twin, const ClassScope &scope, ItemState state)
{
    // Prices are added in whole cents, so a class's sum is the sum of the prices as shown.
    return perClass(scope,
                    QStringLiteral("coalesce(b.BookQty,0) as BookQty, %1 as BookSum")
                        .arg(qj::db::sqlAmountOfCents(QStringLiteral("coalesce(b.BookCents,0)"))),
                    QStringLiteral("count(*) as BookQty, sum(%1) as BookCents")
                        .arg(qj::db::sqlCents(QStringLiteral("s.BookPrice"))),
                    twin.holdingsQuery, statePiece(state));
}

Statement loanStats(const ReportTwin &twin, const ClassScope &scope, const QDate &from, const QDate &to)
{
    return perClass(
        scope,
        QStringLiteral("coalesce(b.BookQty,0) as BookQty, coalesce(b.BeQty,0) as BeQty, "
                       "coalesce(b.NotQty,0) as NotQty"),
        // A sum of counts stays a whole number on both engines.
        QStringLiteral("cast(sum(s.BookQty) as integer) as BookQty, cast(sum(s.beQty) as integer) as BeQty, "
                       "cast(sum(s.NotQty) as integer) as NotQty"),
        twin.loanSortQuery, dateRange(QStringLiteral("s.BorrowDate"), from, to));
}

} // namespace qj::rpt
