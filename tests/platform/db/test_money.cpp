// Money as the library shows it: which columns hold money, the amount shown to the cent, and
// sums in SQL that add the amounts shown, the same on both engines.
#include "platform/db/Money.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace qj::db;

TEST(Money, IsShownToTheCentHalvesAwayFromZero)
{
    const struct {
        QVariant value;
        const char *shown;
    } cases[] = {
        {QVariant::fromValue(Currency::fromString(QStringLiteral("0.125"))), "0.13"},
        {QVariant::fromValue(Currency::fromString(QStringLiteral("-0.125"))), "-0.13"},
        {1.005, "1.01"}, // 1.00499999... as a double, 1.005 as kept
        {2.675, "2.68"},
        {0.1 + 0.2, "0.30"},
        {227.9, "227.90"},
        {273, "273.00"},
        {203476.050000001, "203476.05"},
        {QStringLiteral("12.5"), "12.50"},
        {QVariant(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(moneyText(c.value), QString::fromLatin1(c.shown)) << c.value.toString().toStdString();
}

class MoneyInSql : public ::testing::Test {
protected:
    qj::test::TestDatabase db{false};
    Connection &c = db.connection();
};

TEST_F(MoneyInSql, CentsAreTheAmountsShownAndTheirSumIsTheSumOfTheShownAmounts)
{
    // Prices in a Double column, fines in a Currency one: amounts whose sum in floating point is
    // not the sum of what is shown.
    const double prices[] = {0.125, 0.125, 1.005, 2.675, 0.1, 0.2, 33.3333, -1.005};
    Currency shown;
    for (int i = 0; i < int(std::size(prices)); ++i) {
        const QString code = QStringLiteral("B%1").arg(i);
        c.exec(QStringLiteral("insert into Bookinfo (Code, BookPrice) values (?, ?)"), {code, prices[i]});
        c.exec(QStringLiteral("insert into Borrowinfo (Code, ExceedFund) values (?, ?)"),
               {code, QVariant::fromValue(Currency::fromDouble(prices[i]))});
        shown += shownMoney(prices[i]);
    }
    EXPECT_EQ(shown.toString(2), QStringLiteral("36.57"));
    for (const char *column : {"b.BookPrice", "l.ExceedFund"}) {
        SCOPED_TRACE(column);
        Query rows(c);
        rows.open(QStringLiteral("select %1 as Amount, %2 as Cents from Bookinfo b join Borrowinfo l on "
                                 "l.Code = b.Code")
                      .arg(QString::fromLatin1(column), sqlCents(QString::fromLatin1(column))));
        ASSERT_EQ(rows.recordCount(), int(std::size(prices)));
        for (int r = 0; r < rows.recordCount(); ++r)
            EXPECT_EQ(rows.value(r, QStringLiteral("Cents")).toLongLong() * 100,
                      shownMoney(rows.value(r, QStringLiteral("Amount"))).units())
                << rows.value(r, QStringLiteral("Amount")).toString().toStdString();
        const QVariant sum = c.scalar(
            QStringLiteral("select %1 from Bookinfo b join Borrowinfo l on l.Code = b.Code")
                .arg(sqlAmountOfCents(QStringLiteral("sum(%1)").arg(sqlCents(QString::fromLatin1(column))))));
        EXPECT_EQ(moneyText(sum), QStringLiteral("36.57"));
    }
}

TEST_F(MoneyInSql, AFieldHoldsMoneyByItsKindOrItsName)
{
    c.exec(QStringLiteral("insert into Bookinfo (Code, BookPrice, AvePrice) values ('B1', 1.5, 1.2)"));
    c.exec(QStringLiteral("insert into Borrowinfo (Code, ExceedDay, ExceedFund) values ('B1', 3, 0.3)"));
    Query q(c);
    q.open(
        QStringLiteral("select b.Code, b.BookPrice, b.AvePrice, l.ExceedDay, l.ExceedFund, "
                       "sum(b.BookPrice) as BookSum, count(*) as BookQty, sum(l.ExceedDay) as Days "
                       "from Bookinfo b join Borrowinfo l on l.Code = b.Code group by b.Code, b.BookPrice, "
                       "b.AvePrice, l.ExceedDay, l.ExceedFund"));
    const struct {
        const char *field;
        bool money;
    } cases[] = {
        {"Code", false},      {"BookPrice", true}, {"AvePrice", true}, {"ExceedDay", false},
        {"ExceedFund", true}, {"BookSum", true},   {"BookQty", false}, {"Days", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(q.fieldByName(QString::fromLatin1(c.field)).isMoney(), c.money) << c.field;
}
