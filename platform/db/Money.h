#pragma once
// Money as the library shows it: to the cent, halves away from zero, in every grid, printout and
// export, with totals that are the sums of the amounts shown. Amounts are kept to the
// ten-thousandth: Currency columns, and the prices and sums that the schema keeps in Double columns.
#include "platform/db/Currency.h"

#include <QString>
#include <QVariant>

namespace qj::db {

/// Whether a column of this name holds money: the prices, order sums, deposits and fines kept in
/// Double columns (BookPrice, AvePrice, BookSum, DepoSum, PerFine1) beside the Currency ones
/// (ExceedFund, Finesum, PerFine), and a total that a statement computes under one of these names,
/// which has no declared type at all.
bool isMoneyName(const QString &columnName);
/// The amount as shown: the value to the ten-thousandth (as a Currency column keeps it), then to
/// the cent, halves away from zero. Null, and anything that is no number, is 0.
Currency shownMoney(const QVariant &value);
/// The amount as shown, with two decimals ("227.90"); empty for null.
QString moneyText(const QVariant &value);

/// SQL giving the amount as shown in whole cents, an integer on both engines (rounded as
/// shownMoney rounds), so that sum() of it adds up the amounts shown.
QString sqlCents(const QString &amount);
/// SQL reading whole cents back as an amount.
QString sqlAmountOfCents(const QString &cents);

} // namespace qj::db
