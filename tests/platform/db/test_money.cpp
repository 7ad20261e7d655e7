// Money as the library shows it: which columns hold money, the amount shown to the cent, and
// sums in SQL that add the amounts shown, the same on both engines.
#include "platform/db/Money.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

using namespace qj::db;

TEST(Money, IsShownToTheCentRoundedOnceFromTheValueKept)
{
    const struct {
        QVariant value;
        const char *shown;
    } cases[] = {
        {QVariant::fromValue(Currency::fromString(QStringLiteral("0.125"))), "0.13"},
        {QVariant::fromValue(Currency::fromString(QStringLiteral("-0.125"))), "-0.13"},
        {QVariant::fromValue(Currency::fromString(QStringLiteral("12.345"))), "12.35"},
        // A double to the cent from the digits it is written with, never first to the
        // ten-thousandth: 0.00495 is not 0.005, nor 12.34495 12.345.
        {0.00495, "0.00"},
        {12.34495, "12.34"},
        {3.0149999999999997, "3.01"}, // the double just below 3.015
        {3.015, "3.02"},
        {12.345, "12.35"}, // 12.3449999... as a double, 12.345 as written
        {1.005, "1.01"},
        {2.675, "2.68"},
        {-2.675, "-2.68"},
        {0.005, "0.01"},
        {-0.005, "-0.01"},
        {0.285, "0.29"},
        {0.1 + 0.2, "0.30"},
        {227.9, "227.90"},
        {273, "273.00"},
        {203476.050000001, "203476.05"},
        {QStringLiteral("12.5"), "12.50"},
        {QStringLiteral("0.00495"), "0.00"},
        {QVariant(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(moneyText(c.value), QString::fromLatin1(c.shown)) << c.value.toString().toStdString();
}

TEST(Money, ACurrencyIsWrittenToTheDecimalsAskedRoundedHalfAwayFromZero)
{
    const struct {
        std::int64_t units; // ten-thousandths
        int decimals;
        const char *text;
    } cases[] = {
        {123456, 4, "12.3456"},
        {123456, 2, "12.35"},
        {123450, 1, "12.3"},
        {125000, 0, "13"},
        {-125000, 0, "-13"},
        {-123456, 2, "-12.35"},
        {-40, 2, "0.00"},
        {-50, 2, "-0.01"},
        {0, 2, "0.00"},
        {7, 4, "0.0007"},
        {100, 9, "0.0100"},
        {100, -1, "0"},
        {90000000000000000, 2, "9000000000000.00"},
        {std::numeric_limits<std::int64_t>::min(), 0, "-922337203685478"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Currency::fromUnits(c.units).toString(c.decimals), QString::fromLatin1(c.text))
            << c.units << " to " << c.decimals;
    EXPECT_EQ(Currency::fromUnits(123400).toString(), QStringLiteral("12.34"));
    EXPECT_EQ(Currency::fromUnits(-120000).toString(), QStringLiteral("-12"));
}

class MoneyInSql : public ::testing::Test {
protected:
    qj::test::TestDatabase db{false};
    Connection &c = db.connection();
};

TEST_F(MoneyInSql, CentsAreTheAmountsShownAndTheirSumIsTheSumOfTheShownAmounts)
{
    // The same decimals as prices in a Double column and as fines in a Currency one, which keeps
    // them to the ten-thousandth: amounts whose sum in floating point is not the sum of what is
    // shown, and amounts past the ten-thousandth that a Double keeps and a Currency rounds
    // without crossing the half cent they stand below.
    const QStringList amounts =
        QStringLiteral("0.125 0.125 1.005 2.675 0.1 0.2 33.3333 -1.005 0.00495 12.34495 "
                       "3.0149999999999997 12.345 -2.675 0.005 0.285")
            .split(QLatin1Char(' '));
    for (int i = 0; i < amounts.size(); ++i) {
        const QString code = QStringLiteral("B%1").arg(i);
        const QString &amount = amounts[i];
        c.exec(QStringLiteral("insert into Bookinfo (Code, BookPrice) values (?, ?)"),
               {code, amount.toDouble()});
        c.exec(QStringLiteral("insert into Borrowinfo (Code, ExceedFund) values (?, ?)"),
               {code, QVariant::fromValue(Currency::fromString(amount))});
    }
    const struct {
        const char *column;
        const char *total;
    } columns[] = {
        {"b.BookPrice", "61.89"},
        // 0.00495, 12.34495 and 3.0149999999999997 kept as 0.0049, 12.3449 and 3.0149.
        {"l.ExceedFund", "61.89"},
    };
    for (const auto &column : columns) {
        SCOPED_TRACE(column.column);
        const QString amount = QString::fromLatin1(column.column);
        Query rows(c);
        rows.open(QStringLiteral("select %1 as Amount, %2 as Cents from Bookinfo b join Borrowinfo l on "
                                 "l.Code = b.Code")
                      .arg(amount, sqlCents(amount)));
        ASSERT_EQ(rows.recordCount(), amounts.size());
        Currency shown;
        for (int r = 0; r < rows.recordCount(); ++r) {
            const QVariant value = rows.value(r, QStringLiteral("Amount"));
            EXPECT_EQ(rows.value(r, QStringLiteral("Cents")).toLongLong() * 100, shownMoney(value).units())
                << value.toString().toStdString();
            shown += shownMoney(value);
        }
        EXPECT_EQ(shown.toString(2), QString::fromLatin1(column.total));
        const QVariant sum =
            c.scalar(QStringLiteral("select %1 from Bookinfo b join Borrowinfo l on l.Code = b.Code")
                         .arg(sqlAmountOfCents(QStringLiteral("sum(%1)").arg(sqlCents(amount)))));
        EXPECT_EQ(moneyText(sum), QString::fromLatin1(column.total));
    }
}

// Another program may keep more than four decimals in a Currency column (the file takes any
// double there; the server rounds it to its four when written). Each amount is rounded once, from
// the value the column holds: 12.34495 kept as such is 12.34, as the same double in a Double
// column shows it, never first 12.345 and then 12.35.
TEST_F(MoneyInSql, ACurrencyColumnHoldingMoreDecimalsShowsTheCentsOfWhatItHolds)
{
    const double amounts[] = {12.34495, -12.34495, 0.00495, 3.0149999999999997,
                              99.99499, 7.123451,  2.675,   1.0049};
    int n = 0;
    for (const double amount : amounts)
        c.exec(QStringLiteral("insert into BookShort (Code, BookPrice, BookSum) values (?, ?, ?)"),
               {QStringLiteral("S%1").arg(n++), amount, amount});
    Query q(c);
    q.open(
        QStringLiteral("select Code, BookPrice, BookSum, %1 as Cents, "
                       "case when BookPrice = BookSum then 1 else 0 end as Same from BookShort order by Code")
            .arg(sqlCents(QStringLiteral("BookPrice"))));
    ASSERT_EQ(q.recordCount(), n);
    ASSERT_EQ(q.fieldByName(QStringLiteral("BookPrice")).kind(), FieldKind::Currency);
    for (q.first(); !q.eof(); q.next()) {
        const double amount = amounts[q.fieldByName(QStringLiteral("Code")).asString().mid(1).toInt()];
        SCOPED_TRACE(QString::number(amount, 'g', 17).toStdString());
        const QVariant price = q.fieldByName(QStringLiteral("BookPrice")).value();
        // What a statement sums for the column, and what grids, footers and exports show.
        EXPECT_EQ(shownMoney(price).units(), q.fieldByName(QStringLiteral("Cents")).asInteger() * 100);
        EXPECT_EQ(shownMoney(QVariant::fromValue(q.fieldByName(QStringLiteral("BookPrice")).asCurrency())),
                  shownMoney(price));
        if (q.fieldByName(QStringLiteral("Same")).asInteger() == 1) // the column holds the double itself
            EXPECT_EQ(moneyText(price), moneyText(q.fieldByName(QStringLiteral("BookSum")).value()));
        else
            EXPECT_TRUE(db.isServer()) << "the file keeps what it is given";
    }
    if (!db.isServer()) {
        q.first();
        EXPECT_EQ(moneyText(q.fieldByName(QStringLiteral("BookPrice")).value()), QStringLiteral("12.34"));
    }
}

TEST(Money, ACurrencyTakesTheCentsOfTheDigitsItIsGivenWhateverTheirNumber)
{
    // Kept to the ten-thousandth, nearest first, but never past the half cent the digits are on.
    const struct {
        const char *text;
        const char *kept;
        const char *shown;
    } cases[] = {
        {"12.34495", "12.3449", "12.34"}, {"-12.34495", "-12.3449", "-12.34"},
        {"99.99499", "99.9949", "99.99"}, {"0.00495", "0.0049", "0.00"},
        {"12.34505", "12.3451", "12.35"}, {"12.345", "12.345", "12.35"},
        {"1.23456", "1.2346", "1.23"},    {"7.0000499", "7", "7.00"},
        {"1.00449", "1.0045", "1.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const Currency fromText = Currency::fromString(QString::fromLatin1(c.text));
        const Currency fromDouble = Currency::fromDouble(QByteArray(c.text).toDouble());
        EXPECT_EQ(fromText.toString(), QString::fromLatin1(c.kept));
        EXPECT_EQ(fromDouble.toString(), QString::fromLatin1(c.kept));
        EXPECT_EQ(moneyText(QVariant::fromValue(fromText)), QString::fromLatin1(c.shown));
        EXPECT_EQ(moneyText(QVariant::fromValue(fromDouble)), QString::fromLatin1(c.shown));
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
