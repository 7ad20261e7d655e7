// Coded values and date rules, and the codes against the database a library starts with.
#include "app/shell/uCodes.h"
#include "tests/support/FileOnlySuites.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>
#include <stdexcept>

KELPO_FILE_ONLY_SUITE(Codes);

TEST(Codes, NullIsOutCountsAsInStock)
{
    EXPECT_TRUE(ItemOutState::isInStock(QString())); // NULL read as a null text
    EXPECT_TRUE(ItemOutState::isInStock(QStringLiteral("")));
    EXPECT_TRUE(ItemOutState::isInStock(QVariant())); // NULL column value
    EXPECT_TRUE(ItemOutState::isInStock(QVariant(QMetaType::fromType<QString>())));
    EXPECT_TRUE(ItemOutState::isInStock(QStringLiteral("在库"))); // any other text
    EXPECT_TRUE(ItemOutState::isInStock(QStringLiteral(" 外借")));
    EXPECT_FALSE(ItemOutState::isInStock(QStringLiteral("外借")));
    EXPECT_FALSE(ItemOutState::isInStock(QStringLiteral("报废")));
    EXPECT_FALSE(ItemOutState::isInStock(QVariant(QStringLiteral("外借"))));
    EXPECT_TRUE(ItemOutState::isOnLoan(QStringLiteral("外借")));
    EXPECT_TRUE(ItemOutState::isDiscarded(QStringLiteral("报废")));
    EXPECT_FALSE(ItemOutState::isOnLoan(QString()));
}

TEST(Codes, ClassKey)
{
    // First child: parent + "0000"; then the counter + 1, four digits.
    EXPECT_EQ(ClassKey::nextChildKey(QStringLiteral("00"), QString()), QStringLiteral("000000"));
    EXPECT_EQ(ClassKey::nextChildKey(QStringLiteral("000003"), QStringLiteral("0000030000")),
              QStringLiteral("0000030001"));
    EXPECT_EQ(ClassKey::nextChildKey(QStringLiteral("00"), QStringLiteral("000041")),
              QStringLiteral("000042"));
    EXPECT_EQ(ClassKey::nextChildKey(QStringLiteral("00"), QStringLiteral("009998")),
              QStringLiteral("009999"));
    EXPECT_FALSE(ClassKey::nextChildKey(QStringLiteral("00"), QStringLiteral("009999")).has_value());
    EXPECT_THROW(ClassKey::nextChildKey(QStringLiteral("00"), QStringLiteral("00ab12")),
                 std::invalid_argument);
}

TEST(Codes, CallNumber)
{
    EXPECT_EQ(CallNumber::nextSortNum(std::nullopt), 1);
    EXPECT_EQ(CallNumber::nextSortNum(41), 42);
    EXPECT_EQ(CallNumber::make(QStringLiteral("I247.5"), 42), QStringLiteral("I247.5/42"));
    EXPECT_EQ(CallNumber::numberOf(QStringLiteral("G2/17")), QStringLiteral("17"));
    EXPECT_EQ(CallNumber::numberOf(QStringLiteral("G2/17/3")), QStringLiteral("17/3"));
    EXPECT_EQ(CallNumber::numberOf(QStringLiteral("G2")), QString());
}

TEST(Codes, Dates)
{
    const QDate loan(2013, 5, 20);
    EXPECT_EQ(toSqlDate(loan), QStringLiteral("2013-05-20"));
    EXPECT_EQ(toSqlDate(dueDate(loan, 30)), QStringLiteral("2013-06-19"));
    EXPECT_EQ(addDays(loan, 30), QDate(2013, 6, 19));
    EXPECT_EQ(addDays(loan, -20), QDate(2013, 4, 30));
    EXPECT_EQ(toSqlDate(QDate(2013, 1, 2)), QStringLiteral("2013-01-02"));
    EXPECT_TRUE(toSqlDate(QDate()).isEmpty());
    EXPECT_EQ(fromSqlDate(QStringLiteral("2013-06-19")), QDate(2013, 6, 19));
    EXPECT_FALSE(fromSqlDate(QStringLiteral("2013/06/19")).isValid());
    EXPECT_EQ(daysBetween(QDate(2013, 6, 19), QDate(2013, 6, 25)), 6);
    EXPECT_EQ(dueDate(QDate(2012, 2, 28), 1), QDate(2012, 2, 29));
}

// The statistics count a copy's loans by the states the desks write: a reservation is no loan,
// a returned loan is back, any other is still out.
TEST(CodesInTheDatabase, TheLoanViewsCountTheStatesTheDesksWrite)
{
    qj::test::TestDatabase db;
    qj::db::Connection &c = db.connection();
    const std::pair<const char *, const char *> loansAndView[] = {{"Borrowinfo", "QryBorrowSort"},
                                                                  {"Borrowinfo1", "QryBorrowqSort"}};
    for (const auto &[loans, view] : loansAndView) {
        for (const QString &state :
             {LoanState::Open, LoanState::Returned, LoanState::Returned, LoanState::Reserved})
            c.exec(QStringLiteral("insert into ") + QLatin1String(loans) +
                       QStringLiteral(" (Code, Rcode, State, BorrowDate) values (?, ?, ?, ?)"),
                   {QStringLiteral("B001"), QStringLiteral("R001"), state, QDate(2013, 5, 20)});
        const auto sum = [&](const char *column) {
            return c
                .scalar(
                    QStringLiteral("select sum(%1) from %2").arg(QLatin1String(column), QLatin1String(view)))
                .toInt();
        };
        EXPECT_EQ(sum("BookQty"), 3) << view << ": the reservation is no loan";
        EXPECT_EQ(sum("beQty"), 2) << view;
        EXPECT_EQ(sum("NotQty"), 1) << view;
    }
}

// A new database: its first operator, who gives every right, is a super user; a loan saved with
// nothing said of its fine is unpaid and an issue entered with nothing said is a back issue; and
// every code the program stores fits its column (the server refuses a longer text).
TEST(CodesInTheDatabase, ANewDatabaseReadsAndHoldsTheProgramsCodes)
{
    qj::test::TestDatabase db;
    qj::db::Connection &c = db.connection();
    EXPECT_EQ(c.scalar(QStringLiteral("select Duty from SystemUser where UseCode='Admin'")).toString(),
              OperatorDuty::SuperUser);
    c.exec(QStringLiteral("insert into Borrowinfo (Code, State) values ('B001', ?)"), {LoanState::Returned});
    EXPECT_EQ(c.scalar(QStringLiteral("select IsPay from Borrowinfo")).toBool(), FinePaid::Unpaid);
    c.exec(QStringLiteral("insert into Magzinfo (Code) values ('M001')"));
    EXPECT_EQ(c.scalar(QStringLiteral("select IsNew from Magzinfo")).toBool(), IssueIsCurrent::Back);

    // Each code written into a new row of its column, read back as written.
    struct Stored {
        const char *table;
        const char *key;
        const char *column;
        QString code;
    };
    const Stored stored[] = {
        {"Borrowinfo", "Code", "State", LoanState::Open},
        {"Borrowinfo", "Code", "State", LoanState::Returned},
        {"Borrowinfo", "Code", "State", LoanState::Reserved},
        {"Borrowinfo1", "Code", "State", LoanState::Open},
        {"Bookinfo", "Code", "IsOut", ItemOutState::OnLoan},
        {"Bookinfo", "Code", "IsOut", ItemOutState::Discarded},
        {"Magzinfo", "Code", "IsOut", ItemOutState::OnLoan},
        {"Bookinfo", "Code", "IsLimit", LoanLimitMark::Restricted},
        {"Magzinfo", "Code", "IsLimit", LoanLimitMark::Restricted},
        {"BookinfoPre", "Name", "Islimit", LoanLimitMark::Restricted},
        {"SystemUser", "UseCode", "Duty", OperatorDuty::Operator},
        {"SystemUser", "UseCode", "Duty", OperatorDuty::Administrator},
    };
    int row = 0;
    for (const Stored &s : stored) {
        const QString table = QLatin1String(s.table), key = QLatin1String(s.key),
                      column = QLatin1String(s.column);
        const QString code = QStringLiteral("K%1").arg(++row);
        c.exec(QStringLiteral("insert into %1 (%2, %3) values (?, ?)").arg(table, key, column),
               {code, s.code});
        EXPECT_EQ(c.scalar(QStringLiteral("select %1 from %2 where %3=?").arg(column, table, key), {code})
                      .toString(),
                  s.code)
            << s.table << "." << s.column;
    }
}
