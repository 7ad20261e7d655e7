// The road of a loan as a librarian walks it: log in, open "借还图书" from the main window, lend
// two books, come back a week later with fines on, return one, and find the database agreeing.
#include "app/circulation/CirculationWindows.h"
#include "app/circulation/uBorrowBill.h"
#include "app/circulation/uBorrowBill1.h"
#include "app/circulation/uReaderfine1.h"
#include "app/shell/uMain.h"
#include "lib/grid/uXJQueryGrid.h"
#include "platform/ui/Launcher.h"
#include "tests/app/shell/ShellFixture.h"

#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>

using qj::test::ScriptedPrompt;
using Btn = QMessageBox::StandardButton;

namespace {

class RoadOfALoan : public ShellTest {
protected:
    void SetUp() override
    {
        // The base setup runs first so that conn() and the fixture's database exist before the
        // seed script inserts into them.
        ShellTest::SetUp();
        // Five loan days, so a return a week later is two days overdue; 0.50 a day.
        conn().execScript(QStringLiteral(
            "insert into ReaderType(Code,CeQty,RenewTime,IsLimit,LimitDay,CeQty1,IsLimit1,LimitDay1)"
            " values ('短期',5,1,false,5,2,false,5);"
            "insert into Readerinfo(Code,Name,SortCode,Isstop) values ('R100','周一','短期',false);"
            "insert into Bookinfo(Code,Name,IsLimit,IsOut) values "
            "('T1','平凡的世界','',''),('T2','活着','','');"
            "insert into Magzinfo(Code,Name,Orderyear,PeriodNo,IsLimit,IsOut) values"
            " ('Q1','读者','2013','9','',''),('Q2','读者','2013','10','','');"
            "insert into AcctInfo(CorpName,IfFine,IfExcced,Ifrepeat,PerFine,PerFine1,InDay)"
            " values ('城南图书馆',true,false,true,0.5,0.3,30);"));
    }
    // The session's user is cleared and the main window destroyed before the base teardown runs,
    // so the window is gone while the base fixture's state still exists.
    void TearDown() override
    {
        ProgramSession().userCode.clear();
        main.reset();
        ShellTest::TearDown();
    }

    /// Starts the program's main window and logs Admin in on a business date.
    void start(const QDate &businessDate)
    {
        // Clearing the user matters when a test calls start twice, as the week-later half of the
        // first test does, so each login begins with no user left from before.
        ProgramSession().userCode.clear();
        main = std::make_unique<TFrmMain>();
        // Login is kept off show() and run explicitly below, so that it happens while a
        // ScriptedPrompt is in scope to answer its dialogs.
        main->setLoginOnShow(false);
        // Without this registration, actions such as NBorrow and NBorrowMagz and the Ctrl+F6 key
        // would open no circulation desk.
        registerCirculationWindows(*main);
        ScriptedPrompt prompt;
        // The prompt answers the login box with Admin and an empty password, then confirms the
        // business date; that date becomes the loan date, so 2013-05-20 here is stored as
        // BorrowDate.
        prompt.handle(loginWith(QStringLiteral("Admin"), QString())).handle(confirmDate(businessDate));
        ASSERT_TRUE(main->runLoginSequence());
        main->show();
        main->activateWindow();
        // Key clicks sent by the tests reach the window only once it is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        // The title is the CorpName seeded into AcctInfo.
        EXPECT_EQ(main->windowTitle(), QStringLiteral("城南图书馆"));
    }

    /// An open loan of a copy to R100, due long before the dates the tests log in on.
    void lend(const QString &code)
    {
        // The loan falls due on 2013-05-06, so a login on 2013-06-20 finds it overdue. The copy is
        // also marked 外借, as a save at the desk would leave it.
        conn().exec(QStringLiteral("insert into Borrowinfo(Code,Rcode,State,BorrowDate,ReturnDate)"
                                   " values(?,'R100','未还','2013-05-01','2013-05-06')"),
                    {code});
        conn().exec(QStringLiteral("update Bookinfo set IsOut='外借' where Code=?"), {code});
    }

    // Triggering the menu action and then reading the active sub-window gives the desk that the
    // action opened or brought forward.
    TFrmBorrowBill *openDesk()
    {
        main->findAction(QStringLiteral("NBorrow"))->trigger();
        return activeDesk<TFrmBorrowBill>();
    }
    template <typename Desk>
    Desk *activeDesk()
    {
        QMdiSubWindow *sub = main->mdiArea()->activeSubWindow();
        // The result is nullptr when no sub-window is active or when the active one holds another
        // kind of desk, because qobject_cast returns null on a type mismatch.
        return sub ? qobject_cast<Desk *>(sub->widget()) : nullptr;
    }

    // This mimics a librarian's entry: the field gets focus and the text, and Return commits it,
    // since the desks act on Enter rather than on each edit.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // The fixture owns the window; TearDown resets it, and start replaces it.
    std::unique_ptr<TFrmMain> main;
};

TEST_F(RoadOfALoan, TwoBooksLentAndOneReturnedAWeekLateIsFined)
{
    start(QDate(2013, 5, 20));
    TFrmBorrowBill *desk = openDesk();
    ASSERT_NE(desk, nullptr);
    type(desk->EditRCode, QStringLiteral("R100"));
    type(desk->EditBCode, QStringLiteral("T1"));
    type(desk->EditBCode, QStringLiteral("T2"));
    {
        ScriptedPrompt prompt;
        prompt.button(Btn::Ok);
        // F2 saves the batch. The success box is answered Ok, and its text counts both copies.
        QTest::keyClick(desk->EditBCode, Qt::Key_F2);
        EXPECT_EQ(prompt.lastMessage(), QStringLiteral("周一借书成功,本次借出2本！"));
    }
    // With the 短期 type's five days, a loan on 2013-05-20 is due on 2013-05-25. The operator stored
    // is 系统管理员, the name recorded for the Admin login.
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("select count(*) from Borrowinfo where Rcode='R100' and State='未还'"
                                         " and BorrowDate='2013-05-20' and ReturnDate='2013-05-25'"
                                         " and Operator='系统管理员'"))
                  .toInt(),
              2);
    EXPECT_EQ(
        conn()
            .scalar(QStringLiteral("select count(*) from Bookinfo where IsOut='外借' and Borrowman='周一'"))
            .toInt(),
        2);
    EXPECT_EQ(conn().scalar(QStringLiteral("select BookQty from Readerinfo where Code='R100'")).toInt(), 2);
    // One save of two copies raises Times by only 1, so Times counts saves, not copies.
    EXPECT_EQ(conn().scalar(QStringLiteral("select Times from Readerinfo where Code='R100'")).toInt(), 1);

    // The saved desk starts afresh, so closing the program asks only its own question.
    {
        ScriptedPrompt prompt;
        prompt.button(Btn::Yes);
        // Exactly one message means the saved desk had nothing left to ask about on close;
        // programEnded is the fixture's flag that the program ended.
        main->close();
        EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("确定退出青简图书馆管理系统？")});
        EXPECT_TRUE(programEnded);
    }

    // A week later.
    ASSERT_EQ(data->open(), TDMData::CreateResult::Ok);
    // The flag is reset so the second session's state is not mistaken for the first's.
    programEnded = false;
    start(QDate(2013, 5, 27));
    desk = openDesk();
    ASSERT_NE(desk, nullptr);
    // F11 at the reader field puts the desk into returning, as the 还书 message after the save
    // shows; no reader is typed, and the reader 周一 is still named.
    QTest::keyClick(desk->EditRCode, Qt::Key_F11);
    type(desk->EditBCode, QStringLiteral("T1"));
    {
        ScriptedPrompt prompt;
        prompt.button(Btn::Ok);
        QTest::keyClick(desk->EditBCode, Qt::Key_F2);
        EXPECT_EQ(prompt.lastMessage(), QStringLiteral("周一还书成功,本次还书1本！"));
    }
    qj::db::Query q(conn());
    q.open(QStringLiteral("select * from Borrowinfo where Code='T1'"));
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("State")).asString(), QStringLiteral("已还"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("ReturnDate")).asDate(), QDate(2013, 5, 27));
    // The loan was due on 05-25 and is returned on 05-27, which is 2 days late; 2 × PerFine 0.5 =
    // 1, the ExceedFund below.
    EXPECT_EQ(q.fieldByName(QStringLiteral("ExceedDay")).asDouble(), 2.0);
    EXPECT_EQ(q.fieldByName(QStringLiteral("ExceedFund")).asCurrency().toString(), QStringLiteral("1"));
    // The fine is recorded but left unpaid by the return.
    EXPECT_FALSE(q.fieldByName(QStringLiteral("IsPay")).asBoolean());
    // A returned copy's IsOut becomes an empty string, while T2 stays 外借.
    EXPECT_EQ(conn().scalar(QStringLiteral("select IsOut from Bookinfo where Code='T1'")).toString(),
              QString());
    EXPECT_EQ(conn().scalar(QStringLiteral("select IsOut from Bookinfo where Code='T2'")).toString(),
              QStringLiteral("外借"));
    EXPECT_EQ(conn().scalar(QStringLiteral("select BookQty from Readerinfo where Code='R100'")).toInt(), 1);
    // BookQty drops from 2 to 1, and the late return raises Overdue from 0 to 1.
    EXPECT_EQ(conn().scalar(QStringLiteral("select Overdue from Readerinfo where Code='R100'")).toInt(), 1);
}

TEST_F(RoadOfALoan, F1AtTheDeskOpensTheDesksHelpNotTheMainWindows)
{
    QStringList opened;
    // The launcher is replaced so F1 records the file it would open instead of opening it;
    // returning true reports the launch as done.
    qj::ui::setLauncher([&](const qj::ui::LaunchRequest &r) {
        opened << QFileInfo(r.target).fileName();
        return true;
    });
    start(QDate(2013, 5, 20));
    TFrmBorrowBill *desk = openDesk();
    ASSERT_NE(desk, nullptr);
    // Focus is placed inside the desk so that F1 is handled by the desk and not by the main
    // window.
    desk->EditBCode->setFocus();
    QTest::keyClick(desk->EditBCode, Qt::Key_F1);
    // The default launcher is restored straight after the key, before any check, so later code
    // launches normally.
    qj::ui::setLauncher({});
    // Only the file name is compared, so the test does not depend on the directory where help
    // files sit.
    EXPECT_EQ(opened, QStringList{QStringLiteral("Vozeduzuz.chm")});
    ScriptedPrompt prompt;
    // Answering every question with its default lets closeAllSubWindows finish without blocking on
    // a desk's close prompt.
    prompt.setAnswerAllWithDefault(true);
    main->mdiArea()->closeAllSubWindows();
}

TEST_F(RoadOfALoan, TheOverdueListsOpenCascadedWithTheBookListInFront)
{
    // With IfExcced on, logging in opens the overdue lists.
    conn().exec(QStringLiteral("update AcctInfo set IfExcced=true"));
    lend(QStringLiteral("T1"));
    ProgramSession().userCode.clear();
    // The window is built and shown by hand, not through start, so that it is sized and exposed
    // before login and the lists cascade within a known viewport.
    main = std::make_unique<TFrmMain>();
    main->setLoginOnShow(false);
    registerCirculationWindows(*main);
    main->resize(1000, 700);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    {
        ScriptedPrompt prompt;
        prompt.handle(loginWith(QStringLiteral("Admin"), QString())).handle(confirmDate(QDate(2013, 6, 20)));
        ASSERT_TRUE(main->runLoginSequence());
    }
    // StackingOrder lists the bottom window first and the top one last.
    const QList<QMdiSubWindow *> subs = main->mdiArea()->subWindowList(QMdiArea::StackingOrder);
    // Two lists open even though only a book is overdue: the periodical list opens too.
    ASSERT_EQ(subs.size(), 2);
    QMdiSubWindow *behind = subs.first();
    QMdiSubWindow *front = subs.last();
    EXPECT_EQ(behind->widget()->windowTitle(), QStringLiteral("期刊逾期未还"));
    EXPECT_EQ(front->widget()->windowTitle(), QStringLiteral("图书逾期未还"));
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), front);
    // The list behind shows its whole title bar and its left edge.
    const int titleBar = behind->widget()->geometry().top();
    // The front list must sit at least one title-bar height lower, so the list behind keeps its
    // whole title bar visible.
    EXPECT_GE(front->y() - behind->y(), titleBar);
    EXPECT_GT(front->x(), behind->x());
    const QRect area = main->mdiArea()->viewport()->rect();
    EXPECT_TRUE(area.contains(behind->geometry()));
    EXPECT_TRUE(area.contains(front->geometry()));
    // A screenshot is saved only when the variable names a directory; otherwise nothing is
    // written.
    if (const QString shots = qEnvironmentVariable("KELPO_SCREENS"); !shots.isEmpty())
        main->grab().save(shots + QStringLiteral("/overdue_lists.png"));
    ScriptedPrompt prompt;
    prompt.setAnswerAllWithDefault(true);
    main->mdiArea()->closeAllSubWindows();
}

TEST_F(RoadOfALoan, TheBookAndPeriodicalDesksAreTwoWindowsEachWithItsOwnReader)
{
    conn().exec(QStringLiteral(
        "insert into Readerinfo(Code,Name,SortCode,Isstop) values ('R200','吴二','短期',false)"));
    start(QDate(2013, 5, 20));
    // Ctrl+F6 opens the periodical desk, a separate window type from the book desk.
    QTest::keyClick(main.get(), Qt::Key_F6, Qt::ControlModifier);
    TFrmBorrowBill1 *periodicals = activeDesk<TFrmBorrowBill1>();
    ASSERT_NE(periodicals, nullptr) << "Ctrl+F6 opens the periodical desk";
    type(periodicals->EditRCode, QStringLiteral("R100"));

    TFrmBorrowBill *books = openDesk();
    ASSERT_NE(books, nullptr) << "with the periodical desk open, 借还图书 opens the book desk";
    type(books->EditRCode, QStringLiteral("R200"));
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 2);

    // A second trigger brings the open desk forward rather than opening another, which keeps the
    // sub-window count at 2.
    main->findAction(QStringLiteral("NBorrowMagz"))->trigger();
    EXPECT_EQ(activeDesk<TFrmBorrowBill1>(), periodicals) << "the open periodical desk comes forward";
    EXPECT_EQ(openDesk(), books) << "and the open book desk likewise";
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 2);
    // Each desk keeps the reader entered in it, so readers are not shared between the two desks.
    EXPECT_EQ(periodicals->EditRName->text(), QStringLiteral("周一"));
    EXPECT_EQ(books->EditRName->text(), QStringLiteral("吴二"));
    ScriptedPrompt prompt;
    prompt.setAnswerAllWithDefault(true);
    main->mdiArea()->closeAllSubWindows();
}

TEST_F(RoadOfALoan, TwoIssuesLentOneReturnedLateAndItsReducedFineCharged)
{
    // The periodical rate is raised from the seeded 0.3 to 0.5 so the fines below are easy to
    // trace.
    conn().exec(QStringLiteral("update AcctInfo set PerFine1=0.5"));
    start(QDate(2013, 5, 20));
    QTest::keyClick(main.get(), Qt::Key_F6, Qt::ControlModifier);
    TFrmBorrowBill1 *desk = activeDesk<TFrmBorrowBill1>();
    ASSERT_NE(desk, nullptr);
    type(desk->EditRCode, QStringLiteral("R100"));
    type(desk->EditBCode, QStringLiteral("Q1"));
    type(desk->EditBCode, QStringLiteral("Q2"));
    {
        ScriptedPrompt prompt;
        prompt.button(Btn::Ok);
        QTest::keyClick(desk->EditBCode, Qt::Key_F2);
        EXPECT_EQ(prompt.lastMessage(), QStringLiteral("周一借书成功,本次借出2本！"));
    }
    {
        ScriptedPrompt prompt;
        prompt.button(Btn::Yes);
        main->close();
    }

    // Due after five loan days, back ten days after the loan: five days late.
    ASSERT_EQ(data->open(), TDMData::CreateResult::Ok);
    // The loan of 05-20 falls due on 05-25, so a return on 05-30 is five days late: 5 × 0.5 =
    // 2.50.
    start(QDate(2013, 5, 30));
    QTest::keyClick(main.get(), Qt::Key_F6, Qt::ControlModifier);
    desk = activeDesk<TFrmBorrowBill1>();
    ASSERT_NE(desk, nullptr);
    QTest::keyClick(desk->EditRCode, Qt::Key_F11);
    type(desk->EditBCode, QStringLiteral("Q1"));
    {
        ScriptedPrompt prompt;
        prompt.button(Btn::Ok);
        QTest::keyClick(desk->EditBCode, Qt::Key_F2);
        EXPECT_EQ(prompt.lastMessage(), QStringLiteral("周一还书成功,本次还书1本！"));
    }

    QStringList shown;
    ScriptedPrompt prompt;
    // The fine window comes up as a modal dialog through the prompt layer; this handler drives it
    // as a librarian would, then gives back its result.
    prompt
        .handle([&](const qj::ui::PromptRequest &r) {
            auto *fines = qobject_cast<TFrmReaderFine1 *>(r.dialog);
            EXPECT_NE(fines, nullptr);
            // An unexpected dialog gets an empty answer, so the test fails on the check above
            // instead of dereferencing null.
            if (!fines)
                return qj::ui::PromptAnswer{};
            fines->show();
            type(fines->EditCode, QStringLiteral("R100"));
            QTableView *list = fines->DBGridEh1->view();
            // The first row is clicked and then double-clicked, which picks that loan into the
            // edit fields.
            const QPoint at = list->visualRect(list->model()->index(0, 0)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            // Two days are waived at 0.5 a day, a 1.00 reduction, so the real fine is 2.50 − 1.00
            // = 1.50.
            type(fines->EditMinDay, QStringLiteral("2"));
            shown << fines->EditExceedFund->text() << fines->EditMinFund->text()
                  << fines->EditRealFund->text();
            // Saving shows 罚款成功, answered by the Ok queued after this handler; EditTotal then
            // reads 1.50.
            fines->BtSave->click();
            shown << fines->EditTotal->text();
            fines->BtCancel->click();
            // The answer carries the dialog's own result and marks the request handled.
            return qj::ui::PromptAnswer{fines->result(), {}, true};
        })
        .button(Btn::Ok);
    main->findAction(QStringLiteral("NFineMagz"))->trigger();
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("罚款成功!")});
    EXPECT_EQ(shown, (QStringList{QStringLiteral("2.50"), QStringLiteral("1.00"), QStringLiteral("1.50"),
                                  QStringLiteral("1.50")}));

    qj::db::Query q(conn());
    q.open(QStringLiteral("select * from Borrowinfo1 where Code='Q1'"));
    ASSERT_EQ(q.recordCount(), 1);
    // The late days stay at 5, while the stored fine is the reduced 1.5, marked paid.
    EXPECT_EQ(q.fieldByName(QStringLiteral("ExceedDay")).asDouble(), 5.0);
    EXPECT_EQ(q.fieldByName(QStringLiteral("ExceedFund")).asCurrency().toString(), QStringLiteral("1.5"));
    EXPECT_TRUE(q.fieldByName(QStringLiteral("IsPay")).asBoolean());
    // Periodical loans use their own counters: BookQty1 goes from 2 to 1 and Overdue1 to 1.
    EXPECT_EQ(conn().scalar(QStringLiteral("select BookQty1 from Readerinfo where Code='R100'")).toInt(), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("select Overdue1 from Readerinfo where Code='R100'")).toInt(), 1);
    // No book was lent, so the sum of the book counters stays 0.
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("select BookQty+Overdue+Times from Readerinfo where Code='R100'"))
                  .toInt(),
              0)
        << "the book counters stay";
    ScriptedPrompt closing;
    closing.setAnswerAllWithDefault(true);
    main->mdiArea()->closeAllSubWindows();
}

} // namespace
