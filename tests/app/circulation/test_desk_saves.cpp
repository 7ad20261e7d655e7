// Saving a batch at a lending desk: what the database holds afterwards, and that a failure
// anywhere in the batch leaves nothing of it stored. Loans and returns run at the book desk and
// at the periodical desk alike, each moving only its own counters; renewals are the book
// desk's.
#include "DeskFixture.h"

#include "app/shell/SystemTables.h"
#include "platform/ui/ProgramLog.h"
#include "platform/ui/SilentAbort.h"

#include <QFile>

using qj::circ::DeskMode;
using qj::test::DeskTest;
using qj::test::kBookDesk;
using qj::test::kPeriodicalDesk;
using qj::test::ScriptedPrompt;
using Btn = QMessageBox::StandardButton;

namespace {

class DeskSave : public DeskTest {
protected:
    // Statements on the desk's own tables and columns (%items, %loans, %qty, %times, %overdue).
    QVariant value(const QString &sql, const QVariantList &params = {})
    {
        // Each query is passed through onDesk before it runs, so one statement text written with
        // the %items, %loans, %qty, %times and %overdue placeholders checks the right tables and
        // columns at whichever desk the test uses.
        return scalar(onDesk(sql), params);
    }
    QString text(const QString &sql, const QVariantList &params = {})
    {
        return value(sql, params).toString();
    }
    // The value is read as an int, so a NULL or a text column reads as 0; tests that must tell
    // NULL apart call value() and isNull() instead.
    int number(const QString &sql, const QVariantList &params = {}) { return value(sql, params).toInt(); }
};

/// The saves below run at both desks.
class EachDeskSave : public DeskSave, public ::testing::WithParamInterface<qj::test::DeskKind> {
protected:
    // The desk profile comes from the test parameter, so every TEST_P body below runs once with
    // the book desk's profile and once with the periodical desk's.
    const qj::circ::DeskProfile &profile() const override { return GetParam().profile(); }
};
// Each TEST_P in this suite is registered twice, once for kBookDesk and once for kPeriodicalDesk.
INSTANTIATE_TEST_SUITE_P(Desk, EachDeskSave, ::testing::Values(kBookDesk, kPeriodicalDesk));

TEST_P(EachDeskSave, ALoanStoresTheOpenLoanMarksTheBookAndCountsTheReader)
{
    // With no mode given, desk() builds the desk in its default mode, which these tests use for
    // lending; the other modes are passed explicitly.
    auto d = desk();
    d->loadReader(QStringLiteral("R001"));
    ASSERT_TRUE(d->enterCode(QStringLiteral("B001")));
    ASSERT_TRUE(d->enterCode(QStringLiteral("B003")));
    ScriptedPrompt prompt;
    prompt.button(Btn::Ok);
    // canSave is asserted first because a refused batch shows its own message, which would consume
    // the scripted Ok before save runs.
    ASSERT_TRUE(d->canSave());
    d->save();
    // The message counts the copies lent in this batch: B001 and B003 give 2.
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("张三借书成功,本次借出2本！")});

    for (const QString &code : {QStringLiteral("B001"), QStringLiteral("B003")}) {
        SCOPED_TRACE(code.toStdString());
        // Each new loan is open for R001; the expected due date 2013-06-19 lies 30 days after the
        // borrow date 2013-05-20.
        EXPECT_EQ(text("select State from %loans where Code=? and Rcode='R001'", {code}),
                  QStringLiteral("未还"));
        EXPECT_EQ(text("select BorrowDate from %loans where Code=?", {code}), QStringLiteral("2013-05-20"));
        EXPECT_EQ(text("select ReturnDate from %loans where Code=?", {code}), QStringLiteral("2013-06-19"));
        EXPECT_EQ(text("select Operator from %loans where Code=?", {code}), QStringLiteral("管理员甲"));
        // A new loan starts with IsPay 0.
        EXPECT_EQ(number("select IsPay from %loans where Code=?", {code}), 0);
        EXPECT_EQ(text("select IsOut from %items where Code=?", {code}), QStringLiteral("外借"));
        // Times counts loans of the copy, so a first loan takes it from 0 to 1.
        EXPECT_EQ(number("select Times from %items where Code=?", {code}), 1);
        EXPECT_EQ(text("select Borrowman from %items where Code=?", {code}), QStringLiteral("张三"));
        EXPECT_EQ(text("select BorrowDate from %items where Code=?", {code}), QStringLiteral("2013-05-20"));
    }
    // The reader's count of books out rises by one per copy (2), while the times counter rises
    // once per batch (1).
    EXPECT_EQ(number("select %qty from Readerinfo where Code='R001'"), 2);
    EXPECT_EQ(number("select %times from Readerinfo where Code='R001'"), 1);
    EXPECT_EQ(text("select BorrowDate from Readerinfo where Code='R001'"), QStringLiteral("2013-05-20"));
    // The header's rule that each desk moves only its own counters is checked after every save
    // that changes a reader.
    expectOtherCountersUntouched();
}

TEST_P(EachDeskSave, AReservationIsStoredWithoutDueDateAndOutsideTheBatchTotal)
{
    auto d = desk();
    d->loadReader(QStringLiteral("R001"));
    ScriptedPrompt prompt;
    // The Yes answers the question raised when B010 is entered; the Ok closes the success message.
    prompt.button(Btn::Yes).button(Btn::Ok);
    ASSERT_TRUE(d->enterCode(QStringLiteral("B010")));
    ASSERT_TRUE(d->enterCode(QStringLiteral("B001")));
    d->save();
    // Only B001 is a loan, so the total is 1 even though two codes were entered.
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("张三借书成功,本次借出1本！"));
    EXPECT_EQ(number("select count(*) from %loans where Code='B010' and Rcode='R001' and State='预约'"
                     " and BorrowDate='2013-05-20' and ReturnDate is null and Operator='管理员甲'"),
              1);
    EXPECT_EQ(text("select IsOut from %items where Code='B010'"), QStringLiteral("外借"));
    // Times for B010 stays at its starting value of 3.
    EXPECT_EQ(number("select Times from %items where Code='B010'"), 3) << "a reservation is no loan";
    EXPECT_EQ(number("select %qty from Readerinfo where Code='R001'"), 1);
    EXPECT_EQ(number("select %times from Readerinfo where Code='R001'"), 1);
    expectOtherCountersUntouched();
}

TEST_P(EachDeskSave, LendingABookToTheReaderWhoReservedItFulfilsTheReservation)
{
    auto d = desk();
    d->loadReader(QStringLiteral("R002"));
    ScriptedPrompt prompt;
    // Two Ok answers are queued; this test checks only the stored rows, not the messages.
    prompt.button(Btn::Ok).button(Btn::Ok);
    ASSERT_TRUE(d->enterCode(QStringLiteral("B011")));
    d->save();
    // After the save, no reservation row remains for B011, and R002 holds one open loan of it.
    EXPECT_EQ(number("select count(*) from %loans where Code='B011' and State='预约'"), 0);
    EXPECT_EQ(number("select count(*) from %loans where Code='B011' and State='未还' and Rcode='R002'"), 1);
}

TEST_P(EachDeskSave, ABorrowSaveWithoutNewLoansOrReservationsLeavesTheReaderAlone)
{
    auto d = desk();
    d->loadReader(QStringLiteral("R002")); // only the loan of B010 is listed
    ScriptedPrompt prompt;
    prompt.button(Btn::Ok);
    ASSERT_TRUE(d->canSave());
    d->save();
    // A save with nothing new still reports success, with a count of 0.
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("李四借书成功,本次借出0本！"));
    // R002's times counter keeps its starting value of 3 and its BorrowDate stays NULL, because no
    // loan was added.
    EXPECT_EQ(number("select %times from Readerinfo where Code='R002'"), 3);
    EXPECT_TRUE(value("select BorrowDate from Readerinfo where Code='R002'").isNull());
    EXPECT_EQ(number("select count(*) from %loans where Code='B010' and State='未还'"), 1);
}

TEST_P(EachDeskSave, AReturnSaveWithNothingMarkedStoresNothing)
{
    // In return mode, listed loans are returned only when marked; loading the reader alone marks
    // nothing.
    auto d = desk(DeskMode::Return);
    d->loadReader(QStringLiteral("R002")); // B010 is listed, open and not marked
    ScriptedPrompt prompt;
    prompt.button(Btn::Ok);
    ASSERT_TRUE(d->canSave());
    EXPECT_TRUE(d->save().isEmpty()) << "no returned copies, so no reservations to list";
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("李四还书成功,本次还书0本！")});
    EXPECT_EQ(number("select count(*) from %loans where Code='B010' and State='未还'"), 1);
    EXPECT_EQ(text("select IsOut from %items where Code='B010'"), QStringLiteral("外借"));
    // R002 still has one book out and no overdue return counted.
    EXPECT_EQ(number("select %qty from Readerinfo where Code='R002'"), 1);
    EXPECT_EQ(number("select %overdue from Readerinfo where Code='R002'"), 0);
    expectOtherCountersUntouched();
}

TEST_F(DeskSave, ARenewalMovesTheDueDateAndCountsTheRenewalButNotTheReader)
{
    // The loan is set up before the desk opens, borrowed 2013-05-11 and due 2013-06-10.
    lend(QStringLiteral("B001"), QStringLiteral("R001"), QStringLiteral("2013-05-11"),
         QStringLiteral("2013-06-10"));
    auto d = desk(DeskMode::Renew);
    ASSERT_TRUE(d->enterCode(QStringLiteral("B001")));
    ScriptedPrompt prompt;
    prompt.button(Btn::Ok);
    d->save();
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("张三续借成功,本次续借1本！")});
    // Renewing on 2013-05-20 moves the due date from 2013-06-10 to 2013-06-19 and records
    // 2013-05-20 as the renewal date.
    EXPECT_EQ(text("select ReturnDate from %loans where Code='B001' and State='未还'"),
              QStringLiteral("2013-06-19"));
    EXPECT_EQ(text("select RenewDate from %loans where Code='B001' and State='未还'"),
              QStringLiteral("2013-05-20"));
    EXPECT_EQ(number("select RenewTimes from %loans where Code='B001' and State='未还'"), 1);
    // The original borrow date is kept.
    EXPECT_EQ(text("select BorrowDate from %loans where Code='B001' and State='未还'"),
              QStringLiteral("2013-05-11"));
    // The operator stays as stored when the loan was set up, so a renewal does not overwrite the
    // operator.
    EXPECT_EQ(text("select Operator from %loans where Code='B001'"), QStringLiteral("甲"));
    // A renewal adds to neither the copy's Times nor the reader's times counter, and the reader's
    // books-out count stays 1.
    EXPECT_EQ(number("select Times from %items where Code='B001'"), 1);
    EXPECT_EQ(number("select %qty from Readerinfo where Code='R001'"), 1);
    EXPECT_EQ(number("select %times from Readerinfo where Code='R001'"), 0);
}

TEST_P(EachDeskSave, AReturnClosesTheLoanWithDaysAndFineAndFreesTheBook)
{
    // Fines are charged only when this session flag is set, so it is turned on before the desk is
    // built.
    session.chargeOverdueFines = true;
    lend(QStringLiteral("B001"), QStringLiteral("R001"), QStringLiteral("2013-05-11"),
         QStringLiteral("2013-06-10"));
    lend(QStringLiteral("B002"), QStringLiteral("R001"), QStringLiteral("2013-04-17"),
         QStringLiteral("2013-05-17"));
    // B002 is given a borrower and borrow date so the test can see which of the two a return
    // clears.
    db->connection().exec(onDesk(
        QStringLiteral("update %items set Borrowman='张三',BorrowDate='2013-04-17' where Code='B002'")));
    auto d = desk(DeskMode::Return);
    ASSERT_TRUE(d->enterCode(QStringLiteral("B001")));
    ASSERT_TRUE(d->enterCode(QStringLiteral("B002")));
    ScriptedPrompt prompt;
    prompt.button(Btn::Ok);
    // save returns a list with one entry for each of the two copies returned here.
    const QStringList returned = d->save();
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("张三还书成功,本次还书2本！")});
    EXPECT_EQ(returned.size(), 2);

    EXPECT_EQ(number("select count(*) from %loans where Rcode='R001' and State='未还'"), 0);
    EXPECT_EQ(text("select ReturnDate from %loans where Code='B002' and State='已还'"),
              QStringLiteral("2013-05-20"));
    // B002 was due 2013-05-17 and is returned 2013-05-20, which gives 3 overdue days and a fine of
    // 1.05.
    EXPECT_EQ(number("select ExceedDay from %loans where Code='B002' and State='已还'"), 3);
    EXPECT_EQ(value("select ExceedFund from %loans where Code='B002' and State='已还'").toDouble(), 1.05);
    // B001 is returned before its due date 2013-06-10, so it has no overdue days and no fine.
    EXPECT_EQ(number("select ExceedDay from %loans where Code='B001' and State='已还'"), 0);
    EXPECT_EQ(value("select ExceedFund from %loans where Code='B001' and State='已还'").toDouble(), 0.0);
    EXPECT_EQ(number("select IsPay from %loans where Code='B002' and State='已还'"), 0);
    // The return clears IsOut and Borrowman to empty text but leaves the copy's BorrowDate in
    // place.
    EXPECT_EQ(text("select IsOut from %items where Code='B002'"), QString());
    EXPECT_EQ(text("select Borrowman from %items where Code='B002'"), QString());
    EXPECT_EQ(text("select BorrowDate from %items where Code='B002'"), QStringLiteral("2013-04-17"))
        << "the book keeps its last loan date";
    EXPECT_EQ(number("select %qty from Readerinfo where Code='R001'"), 0);
    // The overdue counter rises by one for each late copy in the batch, here only B002.
    EXPECT_EQ(number("select %overdue from Readerinfo where Code='R001'"), 1) << "one of the two was late";
    expectOtherCountersUntouched();
}

TEST_P(EachDeskSave, AFailureInTheSecondBookRollsTheWholeBatchBack)
{
    // The third statement of the second loan (the reader's count reaching 2) fails as a full
    // disk or a lost network share would.
    db->failWhen(QStringLiteral("update"), QStringLiteral("Readerinfo"),
                 onDesk(QStringLiteral("new.%qty=2")));
    db->useAsProgramDir();
    auto d = desk();
    d->loadReader(QStringLiteral("R001"));
    ASSERT_TRUE(d->enterCode(QStringLiteral("B001")));
    ASSERT_TRUE(d->enterCode(QStringLiteral("B003")));
    ScriptedPrompt prompt;
    prompt.button(Btn::Ok);
    // The desk shows a short message and then throws SilentAbort, so the caller stops without a
    // second dialog.
    EXPECT_THROW(d->save(), qj::SilentAbort);
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("存盘失败！")});
    // The operator reads two words; the log has the engine's reason and the statement.
    QFile log(qj::ui::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << "the failure is not in the log";
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(
        onDesk(QStringLiteral("disk I/O error [update Readerinfo set %qty=%qty+1 where Code=?]"))))
        << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("存盘失败！")));
    // No transaction is left open on the connection, and every table below holds its value from
    // before the save, including the first loan's.
    EXPECT_FALSE(db->connection().inTransaction());
    EXPECT_EQ(number("select count(*) from %loans where Rcode='R001' and State='未还'"), 0);
    // B001 keeps a NULL IsOut and a Times of 0, as before the save.
    EXPECT_TRUE(value("select IsOut from %items where Code='B001'").isNull());
    EXPECT_EQ(number("select Times from %items where Code='B001'"), 0);
    EXPECT_EQ(number("select %qty from Readerinfo where Code='R001'"), 0);
    EXPECT_EQ(number("select %times from Readerinfo where Code='R001'"), 0);
    // The list keeps both rows and the batch still counts two copies, so the operator can save the
    // same batch again.
    EXPECT_EQ(d->list().recordCount(), 2) << "the batch stays on the screen";
    EXPECT_EQ(d->batchCount(), 2);
}

TEST_P(EachDeskSave, ABatchNeedsAReaderAndRows)
{
    auto d = desk();
    ScriptedPrompt prompt;
    prompt.button(Btn::Ok).button(Btn::Ok);
    // With no reader loaded the first refusal message appears; with a reader but no rows the
    // second one appears.
    EXPECT_FALSE(d->canSave());
    d->loadReader(QStringLiteral("R001")); // no loans yet
    EXPECT_FALSE(d->canSave());
    EXPECT_EQ(prompt.messages(), (QStringList{QStringLiteral("请输入读者编号,否则不能存盘!"),
                                              QStringLiteral("请输入借书明细资料,否则不能存盘!")}));
}

TEST_P(EachDeskSave, AChangedDueDateIsStoredWithTheLoan)
{
    auto d = desk();
    d->loadReader(QStringLiteral("R001"));
    ASSERT_TRUE(d->enterCode(QStringLiteral("B001")));
    // Row 0 is the B001 loan; its due date can be changed before saving, and the chosen date
    // replaces the default one in the stored loan.
    ASSERT_TRUE(d->canPickDueDate(0));
    d->setDueDate(0, QDate(2013, 6, 1));
    ScriptedPrompt prompt;
    prompt.button(Btn::Ok);
    d->save();
    EXPECT_EQ(text("select ReturnDate from %loans where Code='B001'"), QStringLiteral("2013-06-01"));
}

TEST_P(EachDeskSave, AReturnPutsOnlyALentCopyBackInStock)
{
    lend(QStringLiteral("B001"), QStringLiteral("R001"), QStringLiteral("2013-05-11"),
         QStringLiteral("2013-06-10"));
    lend(QStringLiteral("B003"), QStringLiteral("R001"), QStringLiteral("2013-05-11"),
         QStringLiteral("2013-06-10"));
    // B003 was discarded while it was out (the reader reported it lost).
    db->connection().exec(onDesk(QStringLiteral("update %items set IsOut='报废' where Code='B003'")));
    auto d = desk(DeskMode::Return);
    ASSERT_TRUE(d->enterCode(QStringLiteral("B001")));
    ASSERT_TRUE(d->enterCode(QStringLiteral("B003")));
    ScriptedPrompt prompt;
    prompt.button(Btn::Ok);
    d->save();
    EXPECT_EQ(text("select IsOut from %items where Code='B001'"), QString());
    // A copy marked 报废 keeps that mark on return; only a copy marked as lent becomes available
    // again.
    EXPECT_EQ(text("select IsOut from %items where Code='B003'"), QStringLiteral("报废"));
    // Both loans are still closed and the reader's count drops to 0, so a discarded copy is
    // returned like any other.
    EXPECT_EQ(
        number("select count(*) from %loans where Rcode='R001' and State='已还' and Code in ('B001','B003')"),
        2);
    EXPECT_EQ(number("select %qty from Readerinfo where Code='R001'"), 0);
}

TEST_P(EachDeskSave, ALoanWhoseReaderWasDeletedIsReturnedWithANotice)
{
    lend(QStringLiteral("B001"), QStringLiteral("R009"), QStringLiteral("2013-05-11"),
         QStringLiteral("2013-06-10"));
    const QString notice = QStringLiteral("借阅此书的读者\"R009\"已不存在,此书将直接归还,不计入读者资料!");
    // Only desks whose profile allows renewal try it, and renewing a loan whose reader no longer
    // exists is refused with its own message.
    if (profile().canRenew) {
        auto renew = desk(DeskMode::Renew);
        ScriptedPrompt prompt;
        prompt.button(Btn::Ok);
        EXPECT_FALSE(renew->enterCode(QStringLiteral("B001")));
        EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("借阅此书的读者\"R009\"已不存在,不能续借!")});
    }
    auto d = desk(DeskMode::Return);
    ScriptedPrompt prompt;
    prompt.button(Btn::Ok).button(Btn::Ok);
    d->loadReader(QStringLiteral("R009")); // the code typed first finds no reader
    // Loading an unknown reader code leaves the desk with an empty reader.
    ASSERT_TRUE(d->reader().code.isEmpty());
    ASSERT_TRUE(d->enterCode(QStringLiteral("B001")));
    EXPECT_EQ(prompt.messages(), QStringList{notice});
    // Entering the book takes the reader code from its loan but no name, and the row is marked as
    // a new return.
    EXPECT_EQ(d->reader().code, QStringLiteral("R009"));
    EXPECT_TRUE(d->reader().name.isEmpty());
    EXPECT_EQ(d->rowState(0), QStringLiteral("新还"));
    ASSERT_TRUE(d->canSave());
    d->save();
    // With no reader name, the message starts without a name, unlike 张三还书成功 when the reader
    // exists.
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("还书成功,本次还书1本！"));
    EXPECT_EQ(number("select count(*) from %loans where Code='B001' and State='已还' and Rcode='R009'"), 1);
    EXPECT_EQ(text("select IsOut from %items where Code='B001'"), QString());
    // The loan is closed and the copy freed, but no Readerinfo row is created for R009.
    EXPECT_EQ(number("select count(*) from Readerinfo where Code='R009'"), 0) << "no reader row appears";
}

} // namespace

// A workstation whose connection the server dropped (a restart, a network failure): the save
// that meets the drop fails and keeps nothing, the batch stays on the screen, and the next save
// of it is stored, without starting the program again.
TEST_F(DeskSave, ASaveThatMeetsADroppedConnectionFailsAndTheNextIsStored)
{
    // The drop is made with PostgreSQL functions, so the test runs only against a server database.
    if (!db->isServer())
        GTEST_SKIP() << "a connection the server drops is the server's";
    auto d = desk();
    d->loadReader(QStringLiteral("R001"));
    ASSERT_TRUE(d->enterCode(QStringLiteral("B001")));
    // A second connection of its own ends the desk's session and checks the tables independently
    // of the desk's connection.
    qj::db::Connection server; // the server's keeper
    ASSERT_TRUE(server.open(db->target(), systemTables()));
    // The desk's server process id is read through the desk's own connection, because d was built
    // above.
    const int desk = number("select pg_backend_pid()");
    // pg_terminate_backend waits up to 10000 ms for that process to end, so the drop is in place
    // before save runs.
    ASSERT_TRUE(server.scalar(QStringLiteral("select pg_terminate_backend(?, 10000)"), {desk}).toBool());
    {
        ScriptedPrompt prompt;
        prompt.button(Btn::Ok);
        EXPECT_THROW(d->save(), qj::SilentAbort);
        EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("存盘失败！")});
    }
    // The count is read through the second connection because the desk's connection was dropped.
    EXPECT_EQ(
        server
            .scalar(onDesk(QStringLiteral("select count(*) from %loans where Rcode='R001' and State='未还'")))
            .toInt(),
        0);
    EXPECT_EQ(d->list().recordCount(), 1) << "the batch stays on the screen";
    {
        ScriptedPrompt prompt;
        prompt.button(Btn::Ok);
        // The second save of the same batch succeeds without building a new desk.
        EXPECT_NO_THROW(d->save());
        EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("张三借书成功,本次借出1本！")});
    }
    EXPECT_EQ(
        server
            .scalar(onDesk(QStringLiteral("select count(*) from %loans where Rcode='R001' and State='未还'")))
            .toInt(),
        1);
    // This read goes through the desk's own connection, which works again after the successful
    // save.
    EXPECT_EQ(text("select IsOut from %items where Code='B001'"), QStringLiteral("外借"));
}
