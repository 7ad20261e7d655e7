#pragma once
// The columns each report window can show (its field set): every statement the window runs
// returns them, and without a column layout the window shows them in this order.
#include <QStringList>

namespace qj::rpt::fields {

const QStringList &bookLoans();    // borrow, return and daily loan windows of books
const QStringList &magzLoans();    // the periodical borrow query
const QStringList &magzDayLoans(); // the periodical daily loans
const QStringList &magzReturns();  // the periodical return queries, daily and by period
const QStringList &bookOperator();
const QStringList &magzOperator();
const QStringList &bookOverdue();
const QStringList &magzOverdue();
const QStringList &readerRanking(bool periodical);
const QStringList &itemRanking(bool periodical);
const QStringList &newItems(bool periodical);
const QStringList &rejects(bool periodical);
const QStringList &holdings();
const QStringList &loanStats();

} // namespace qj::rpt::fields
