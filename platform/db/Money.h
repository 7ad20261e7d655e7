#pragma once
// Money as the library shows it: to the cent, halves away from zero, in every grid, printout and
// export, with totals that are the sums of the amounts shown. Each amount is rounded once, from
// the value stored: a Currency column keeps it to the ten-thousandth; a Double column (the prices
// and sums the schema keeps so) keeps a double, whose amount is the decimal it is written as.
#include "platform/db/Currency.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

namespace qj::db {

/// Whether a column of this name holds money: the prices, order sums, deposits and fines kept in
/// Double columns (BookPrice, AvePrice, BookSum, DepoSum, PerFine1) beside the Currency ones
/// (ExceedFund, Finesum, PerFine), and a total that a statement computes under one of these names,
/// which has no declared type at all.
bool isMoneyName(const QString &columnName);

/// A double's amount in whole cents, halves away from zero: the cents of the shortest decimal
/// that reads back as the double, the digits it is stored and printed with (2.675 is 2.68;
/// 3.0149999999999997, another double, is 3.01; 0.00495 is 0.00). Put otherwise, the amount
/// rounds away from zero at a half cent when it is at or beyond the double nearest that half
/// cent; sqlCents decides it so. nullopt for no amount (not finite, or 9e14 and beyond).
std::optional<std::int64_t> shownCents(double value);
/// The amount as shown: a Currency to the cent, halves away from zero; any other number as
/// shownCents rounds it. Null, and anything that is no number, is 0.
Currency shownMoney(const QVariant &value);
/// The amount as shown, with two decimals ("227.90"); empty for null.
QString moneyText(const QVariant &value);

/// SQL giving the amount as shown in whole cents, an integer on both engines (rounded as
/// shownMoney rounds, for a Double column and a Currency one), so that sum() of it adds up the
/// amounts shown.
QString sqlCents(const QString &amount);
/// SQL reading whole cents back as an amount.
QString sqlAmountOfCents(const QString &cents);

} // namespace qj::db
