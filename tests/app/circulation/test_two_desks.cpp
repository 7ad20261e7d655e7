// Two workstations on one database file: each desk checked a copy when it was entered, so the
// save must check again inside its transaction. The second desk to save a copy that the first
// has just lent, renewed or returned stores nothing and names the copy.
#include "DeskFixture.h"

#include "app/shell/SystemTables.h"
#include "app/shell/uCodes.h"
#include "platform/ui/SilentAbort.h"

using qj::circ::DeskEngine;
using qj::circ::DeskMode;
using qj::circ::DeskProfile;
using qj::test::DeskTest;
using qj::test::ScriptedPrompt;
using Btn = QMessageBox::StandardButton;

namespace {

// A second connection opened on the same database file stands for another workstation. Desks built
// on either connection share the fixture's session and question hooks.
class TwoDesks : public DeskTest {
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        db->connection().execScript(
            QStringLiteral("insert into Magzinfo(Code,Name,Writer,BookPrice,IsLimit,IsOut,Times) values"
                           " ('M001','读者 2013年第5期','读者杂志社',5,'',NULL,0),"
                           " ('M002','读者 2013年第6期','读者杂志社',5,'',NULL,0);"));
        // The second connection must open on the same target as the fixture's connection, or the
        // two desks would not race over one set of rows.
        ASSERT_TRUE(other.open(db->target(), systemTables()));
    }
    void TearDown() override
    {
        // The second connection is closed before the base teardown disposes of the database.
        other.close();
        DeskTest::TearDown();
    }

    // Each desk is bound to the connection passed in, and its saves go through that connection's
    // transactions.
    std::unique_ptr<DeskEngine> deskOn(qj::db::Connection &c, const DeskProfile &profile, DeskMode mode)
    {
        auto d = std::make_unique<DeskEngine>(c, profile, session, questions);
        d->setMode(mode);
        return d;
    }
    int number(const QString &sql, const QVariantList &params = {}) { return scalar(sql, params).toInt(); }

    qj::db::Connection other; // the second workstation
};

// One case per kind of item. The profile chooses the item table, loan table and reader columns the
// checks read.
struct LendTwiceCase {
    const char *rule;
    const DeskProfile &(*profile)();
    const char *code;
    const char *otherCode; // a free copy in the second desk's batch
    const char *message;
};

// gtest prints the rule name for each case instead of raw field bytes.
void PrintTo(const LendTwiceCase &c, std::ostream *os) { *os << c.rule; }

class LendOneCopyAtTwoDesks : public TwoDesks, public ::testing::WithParamInterface<LendTwiceCase> {
protected:
    // Fixture code that asks for the profile follows the case's kind of item.
    const DeskProfile &profile() const override { return GetParam().profile(); }
};

TEST_P(LendOneCopyAtTwoDesks, TheSecondSaveStoresNothing)
{
    const LendTwiceCase &c = GetParam();
    const DeskProfile &p = c.profile();
    const QString code = QString::fromUtf8(c.code);
    auto first = deskOn(db->connection(), p, DeskMode::Borrow);
    auto second = deskOn(other, p, DeskMode::Borrow);
    first->loadReader(QStringLiteral("R001"));
    second->loadReader(QStringLiteral("R002"));
    ASSERT_TRUE(first->enterCode(code));
    // Both desks accept the copy because each checked it at entry, before either save.
    ASSERT_TRUE(second->enterCode(code)) << "both desks saw the copy in stock";
    ASSERT_TRUE(second->enterCode(QString::fromUtf8(c.otherCode))) << "a free copy in the refused batch";
    // R002 already had a loan before the test, so its count is taken now and compared after.
    const int timesBefore =
        number(QStringLiteral("select %1 from Readerinfo where Code='R002'").arg(p.timesColumn));

    ScriptedPrompt prompt;
    // The first Ok answers the first desk's success box, the second the second desk's refusal.
    prompt.button(Btn::Ok).button(Btn::Ok);
    first->save();
    // The refusal shows its box and then aborts silently with SilentAbort.
    EXPECT_THROW(second->save(), qj::SilentAbort);
    ASSERT_EQ(prompt.messages().size(), 2);
    EXPECT_EQ(prompt.messages().at(1), QString::fromUtf8(c.message));

    // No transaction is left open on the refused connection.
    EXPECT_FALSE(other.inTransaction());
    // The first save is stored whole: one open loan, held by R001, whose name 张三 is written as
    // Borrowman, and the item's Times rises to 1.
    EXPECT_EQ(number(QStringLiteral("select count(*) from %1 where Code=? and State='未还'").arg(p.loanTable),
                     {code}),
              1);
    EXPECT_EQ(
        scalar(QStringLiteral("select Rcode from %1 where Code=? and State='未还'").arg(p.loanTable), {code})
            .toString(),
        QStringLiteral("R001"));
    EXPECT_EQ(scalar(QStringLiteral("select IsOut from %1 where Code=?").arg(p.itemTable), {code}).toString(),
              QStringLiteral("外借"));
    EXPECT_EQ(
        scalar(QStringLiteral("select Borrowman from %1 where Code=?").arg(p.itemTable), {code}).toString(),
        QStringLiteral("张三"));
    EXPECT_EQ(number(QStringLiteral("select Times from %1 where Code=?").arg(p.itemTable), {code}), 1);
    EXPECT_EQ(number(QStringLiteral("select %1 from Readerinfo where Code='R001'").arg(p.qtyColumn)), 1);
    EXPECT_EQ(number(QStringLiteral("select %1 from Readerinfo where Code='R001'").arg(p.timesColumn)), 1);
    EXPECT_EQ(number(QStringLiteral("select %1 from Readerinfo where Code='R002'").arg(p.qtyColumn)), 1)
        << "only the loan held from before";
    EXPECT_EQ(number(QStringLiteral("select %1 from Readerinfo where Code='R002'").arg(p.timesColumn)),
              timesBefore);
    // The free copy in the refused batch is not stored either, because the whole batch is refused.
    EXPECT_EQ(number(QStringLiteral("select count(*) from %1 where Code=?").arg(p.loanTable),
                     {QString::fromUtf8(c.otherCode)}),
              0)
        << "nothing of the refused batch is stored";
    EXPECT_TRUE(
        ItemOutState::isInStock(scalar(QStringLiteral("select IsOut from %1 where Code=?").arg(p.itemTable),
                                       {QString::fromUtf8(c.otherCode)})));
    // Both entries remain in the refused batch, so the librarian can amend it and save again.
    EXPECT_EQ(second->batchCount(), 2) << "the refused batch stays on the screen";
}

INSTANTIATE_TEST_SUITE_P(Desk, LendOneCopyAtTwoDesks,
                         ::testing::Values(LendTwiceCase{"a book", &DeskProfile::books, "B001", "B003",
                                                         "图书\"B001\"已被借出,请重新输入!"},
                                           LendTwiceCase{"a periodical issue", &DeskProfile::periodicals,
                                                         "M001", "M002",
                                                         "图书\"M001\"已被借出,请重新输入!"}));

struct LoanTwiceCase {
    const char *rule;
    DeskMode firstMode, secondMode;
    // In the last case the second save goes through, so only the first three cases expect a
    // refusal.
    const char *message; // the second desk's box ("" when its save goes through)
    int openLoans;       // of B001 afterwards
    int renewTimes;      // of the loan of B001 (open or returned)
    int readerOnLoan;    // R001's BookQty afterwards
};

void PrintTo(const LoanTwiceCase &c, std::ostream *os) { *os << c.rule; }

class OneLoanAtTwoDesks : public TwoDesks, public ::testing::WithParamInterface<LoanTwiceCase> {};

TEST_P(OneLoanAtTwoDesks, OnlyTheFirstChangeOfTheLoanIsStored)
{
    const LoanTwiceCase &c = GetParam();
    // The existing loan of B001 to R001 is due on 2013-06-10.
    lend(QStringLiteral("B001"), QStringLiteral("R001"), QStringLiteral("2013-05-11"),
         QStringLiteral("2013-06-10"));
    auto first = deskOn(db->connection(), DeskProfile::books(), c.firstMode);
    auto second = deskOn(other, DeskProfile::books(), c.secondMode);
    ASSERT_TRUE(first->enterCode(QStringLiteral("B001")));
    ASSERT_TRUE(second->enterCode(QStringLiteral("B001")));

    ScriptedPrompt prompt;
    prompt.button(Btn::Ok).button(Btn::Ok);
    first->save();
    // An empty message marks a case in which the second save is expected to succeed.
    if (*c.message) {
        EXPECT_THROW(second->save(), qj::SilentAbort);
        EXPECT_EQ(prompt.lastMessage(), QString::fromUtf8(c.message));
    } else {
        second->save();
    }
    EXPECT_EQ(number(QStringLiteral("select count(*) from Borrowinfo where Code='B001' and State='未还'")),
              c.openLoans);
    EXPECT_EQ(number(QStringLiteral("select max(RenewTimes) from Borrowinfo where Code='B001'")),
              c.renewTimes);
    EXPECT_EQ(number(QStringLiteral("select BookQty from Readerinfo where Code='R001'")), c.readerOnLoan);
}

// A renewal leaves the loan open, so a later return still succeeds. A return or renewal closes the
// way to a second renewal, and a return closes the way to a second return.
INSTANTIATE_TEST_SUITE_P(
    Desk, OneLoanAtTwoDesks,
    ::testing::Values(LoanTwiceCase{"a copy returned twice is returned once", DeskMode::Return,
                                    DeskMode::Return, "图书\"B001\"已被归还,请重新输入!", 0, 0, 0},
                      LoanTwiceCase{"a copy returned at one desk is not renewed at the other",
                                    DeskMode::Return, DeskMode::Renew,
                                    "图书\"B001\"已被续借或归还,请重新输入!", 0, 0, 0},
                      LoanTwiceCase{"a loan renewed at one desk is not renewed again at the other",
                                    DeskMode::Renew, DeskMode::Renew,
                                    "图书\"B001\"已被续借或归还,请重新输入!", 1, 1, 1},
                      LoanTwiceCase{"a loan renewed at one desk can still be returned at the other",
                                    DeskMode::Renew, DeskMode::Return, "", 0, 1, 0}));

TEST_F(TwoDesks, AReturnClosesOnlyTheLoadedReadersLoanOfTheCopy)
{
    // Two open loans of one copy, as two desks could leave them before saves checked the stock.
    lend(QStringLiteral("B001"), QStringLiteral("R001"), QStringLiteral("2013-05-11"),
         QStringLiteral("2013-06-10"));
    lend(QStringLiteral("B001"), QStringLiteral("R002"), QStringLiteral("2013-05-11"),
         QStringLiteral("2013-06-10"));
    auto d = desk(DeskMode::Return);
    d->loadReader(QStringLiteral("R002"));
    ASSERT_TRUE(d->enterCode(QStringLiteral("B001")));
    ScriptedPrompt prompt;
    prompt.button(Btn::Ok);
    d->save();
    // R001's loan of B001 is left open.
    EXPECT_EQ(
        scalar(QStringLiteral("select Rcode from Borrowinfo where Code='B001' and State='未还'")).toString(),
        QStringLiteral("R001"));
    EXPECT_EQ(number(QStringLiteral(
                  "select count(*) from Borrowinfo where Code='B001' and State='已还' and Rcode='R002'")),
              1);
}

} // namespace
