// Coded values and date rules.
#include "app/shell/uCodes.h"
#include "tests/support/FileOnlySuites.h"

#include <gtest/gtest.h>
#include <stdexcept>

KELPO_FILE_ONLY_SUITE(Codes);

TEST(Codes, LoanAndDeskStates)
{
    EXPECT_EQ(LoanState::Open, QStringLiteral("未还"));
    EXPECT_EQ(LoanState::Returned, QStringLiteral("已还"));
    EXPECT_EQ(LoanState::Reserved, QStringLiteral("预约"));
    EXPECT_EQ(DeskRowState::Lend, QStringLiteral("新借"));
    EXPECT_EQ(DeskRowState::Renew, QStringLiteral("续借"));
    EXPECT_EQ(DeskRowState::Return, QStringLiteral("新还"));
    EXPECT_EQ(DeskRowState::Loaded, LoanState::Open);
    EXPECT_EQ(DeskRowState::Reserved, LoanState::Reserved);
}

TEST(Codes, ItemOutStateHasThreeValues)
{
    EXPECT_TRUE(ItemOutState::InStock.isEmpty());
    EXPECT_EQ(ItemOutState::OnLoan, QStringLiteral("外借"));
    EXPECT_EQ(ItemOutState::Discarded, QStringLiteral("报废"));
}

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

TEST(Codes, OtherMarks)
{
    EXPECT_EQ(LoanLimitMark::Restricted, QStringLiteral("限制"));
    EXPECT_TRUE(LoanLimitMark::isRestricted(QStringLiteral("限制")));
    EXPECT_FALSE(LoanLimitMark::isRestricted(QString()));
    EXPECT_FALSE(FinePaid::Unpaid);
    EXPECT_TRUE(FinePaid::Paid);
    EXPECT_TRUE(IssueIsCurrent::Current);
    EXPECT_FALSE(IssueIsCurrent::Back);
    EXPECT_EQ(IssueIsCurrent::CurrentText, QStringLiteral("现刊"));
    EXPECT_EQ(IssueIsCurrent::BackText, QStringLiteral("过刊"));
    EXPECT_EQ(OperatorDuty::Operator, QStringLiteral("操作员"));
    EXPECT_EQ(OperatorDuty::Administrator, QStringLiteral("管理员"));
    EXPECT_EQ(OperatorDuty::SuperUser, QStringLiteral("超级用户"));
}

TEST(Codes, ClassKey)
{
    EXPECT_EQ(ClassKey::Root, QStringLiteral("00"));
    EXPECT_EQ(ClassKey::subtreePattern(QStringLiteral("000001")), QStringLiteral("000001%"));
    EXPECT_EQ(ClassKey::topLevelGroup(QStringLiteral("000100020003")), QStringLiteral("0001"));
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
