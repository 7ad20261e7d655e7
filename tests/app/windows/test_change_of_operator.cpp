// A change of operator holds the new operator's rights on every path: a window the previous
// operator opened (or the program opened at login) and the new one could not open is closed, the
// others stay; a desk with unsaved rows asks first, whether it would close or stay, and kept open
// it keeps its operator.
#include "ProgramFixture.h"

#include "app/circulation/uBorrowBill.h"
#include "app/circulation/uBorrowBill1.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using qj::test::ScriptedPrompt;

namespace {

class ChangeOfOperator : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        addOperator(QStringLiteral("desk"), QStringLiteral("借还员"), QStringLiteral("pw"));
        grant(QStringLiteral("desk"), 9, true); // 借还图书 only
    }
    /// "更换操作员" to an operator; the boxes of the windows that close are answered after the login.
    void changeTo(const QString &code, const QString &password,
                  const std::vector<QMessageBox::StandardButton> &answers = {})
    {
        ScriptedPrompt prompt;
        prompt.handle(loginWith(code, password));
        for (QMessageBox::StandardButton b : answers)
            prompt.button(b);
        main->findAction(QStringLiteral("NChangeOperator"))->trigger();
        boxes = prompt.messages();
    }
    /// Logs Admin in through the whole login sequence, at whose end the overdue lists open.
    void loginAsAdmin()
    {
        ScriptedPrompt prompt;
        prompt.handle(loginWith(QStringLiteral("Admin"), QString())).handle(confirmDate(QDate(2013, 5, 20)));
        ASSERT_TRUE(main->runLoginSequence());
    }
    QStringList boxes; ///< the boxes of the last change
};

TEST_F(ChangeOfOperator, ClosesEveryWindowTheNewOperatorHasNoRightToAndKeepsTheOthers)
{
    // Every window that the menus open in the main window, by its item, and whether an operator
    // holding only 借还图书 keeps it ("出版社设置" is under no right). Dialogs, reports and fine
    // desks are modal: no change of operator can be made while one is open.
    const std::pair<const char *, bool> windows[] = {
        {"NBookSet", false},       {"NMagzSet", false},     {"NBookPreSet", false},    {"NBookShort", false},
        {"NMagzOrder", false},     {"NBookReject", false},  {"NMagzReject", false},    {"NReaderSet", false},
        {"NReaderSortSet", false}, {"NBookWordSet", false}, {"NReaderWordSet", false}, {"NBorrowMagz", false},
        {"NBorrow", true},         {"N21", true},
    };
    QStringList kept;
    for (const auto &[item, keep] : windows) {
        const QStringList before = openWindows();
        main->findAction(QString::fromLatin1(item))->trigger();
        const QStringList after = openWindows();
        ASSERT_EQ(after.size(), before.size() + 1) << item << " opened no window";
        if (keep)
            for (const QString &w : after)
                if (!before.contains(w))
                    kept << w;
    }
    kept.sort();

    changeTo(QStringLiteral("desk"), QStringLiteral("pw"));
    EXPECT_EQ(ProgramSession().userCode, QStringLiteral("desk"));
    EXPECT_EQ(openWindows(), kept);
    EXPECT_EQ(kept, (QStringList{QStringLiteral("TFrmBookPubData"), QStringLiteral("TFrmBorrowBill")}));
}

TEST_F(ChangeOfOperator, ADeskWithUnsavedRowsAsksAndKeptOpenTheChangeDoesNotHappen)
{
    conn().execScript(QStringLiteral(
        "insert into ReaderType(Code,RenewTime,CeQty1,IsLimit1,LimitDay1) values ('T1',0,5,false,30);"
        "insert into Readerinfo(Code,Name,SortCode,Isstop) values ('R001','张三','T1',false);"
        "insert into Magzinfo(Code,Name) values ('M001','读者');"));
    struct Case {
        QMessageBox::StandardButton answer; // to "数据未存盘，是否退出？"
        const char *operatorAfter;
        bool deskOpen;
    };
    for (const Case &c : {Case{QMessageBox::No, "Admin", true}, Case{QMessageBox::Yes, "desk", false}}) {
        SCOPED_TRACE(c.operatorAfter);
        main->findAction(QStringLiteral("NBorrowMagz"))->trigger();
        auto *desk = main->findChild<TFrmBorrowBill1 *>();
        ASSERT_NE(desk, nullptr);
        {
            ScriptedPrompt entries;
            desk->engine().loadReader(QStringLiteral("R001"));
            ASSERT_TRUE(desk->engine().enterCode(QStringLiteral("M001")));
        }

        const QString panelBefore = main->statusPanel(1)->text();
        changeTo(QStringLiteral("desk"), QStringLiteral("pw"), {c.answer});
        EXPECT_EQ(boxes, QStringList{QStringLiteral("数据未存盘，是否退出？")});
        EXPECT_EQ(ProgramSession().userCode, QString::fromLatin1(c.operatorAfter));
        EXPECT_EQ(openWindows().contains(QStringLiteral("TFrmBorrowBill1")), c.deskOpen);
        EXPECT_EQ(main->findAction(QStringLiteral("NBorrowMagz"))->isEnabled(), c.deskOpen)
            << "the rights are the operator's who is logged in";
        EXPECT_EQ(main->statusPanel(1)->text(), c.deskOpen ? panelBefore : QStringLiteral("管理员：借还员"));
    }
}

// The overdue lists open by themselves at login, not through their menu items; each lives under
// its item's right all the same ("逾期列表" of books or of periodicals), the periodical list
// under its own although it is a kind of the book list.
TEST_F(ChangeOfOperator, TheOverdueListsOpenedAtLoginCloseWithoutTheirRights)
{
    const QString books = QStringLiteral("TFrmBookExceedList");
    const QString periodicals = QStringLiteral("TFrmMagzExceedList");
    struct Case {
        const char *code;
        std::vector<int> rights;
        QStringList kept;
    };
    const Case cases[] = {
        {"none", {}, {}},
        {"books", {14}, {books}},
        {"periodicals", {30}, {periodicals}},
        {"both", {14, 30}, {books, periodicals}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const QString code = QString::fromLatin1(c.code);
        addOperator(code, code, QString(), true);
        for (int id : c.rights)
            grant(code, id, true);
        loginAsAdmin();
        ASSERT_EQ(openWindows(), (QStringList{books, periodicals}));

        changeTo(code, QString());
        EXPECT_EQ(ProgramSession().userCode, code);
        EXPECT_TRUE(boxes.isEmpty());
        EXPECT_EQ(openWindows(), c.kept);
        main->mdiArea()->closeAllSubWindows();
        ASSERT_TRUE(openWindows().isEmpty());
    }
}

// Every window with unsaved rows is asked before any window closes: the overdue lists opened at
// login and "读者管理" stay open until both desks have said yes, and a no to either leaves every
// window and the operator as they were (the login's lists could not be opened again otherwise).
TEST_F(ChangeOfOperator, NothingClosesUntilEveryDeskWithUnsavedRowsHasAgreed)
{
    conn().execScript(QStringLiteral(
        "insert into ReaderType(Code,RenewTime,CeQty,IsLimit,LimitDay,CeQty1,IsLimit1,LimitDay1)"
        " values ('T1',0,5,false,30,5,false,30);"
        "insert into Readerinfo(Code,Name,SortCode,Isstop) values ('R001','张三','T1',false);"
        "insert into Bookinfo(Code,Name) values ('B001','红楼梦');"
        "insert into Magzinfo(Code,Name) values ('M001','读者');"));
    const QStringList everyWindow{QStringLiteral("TFrmBookExceedList"), QStringLiteral("TFrmBorrowBill"),
                                  QStringLiteral("TFrmBorrowBill1"), QStringLiteral("TFrmMagzExceedList"),
                                  QStringLiteral("TFrmReaderData")};
    const QString unsaved = QStringLiteral("数据未存盘，是否退出？");
    struct Case {
        const char *rule;
        std::vector<QMessageBox::StandardButton> answers; // the book desk's, then the periodical desk's
        const char *operatorAfter;
        QStringList windowsAfter;
    };
    const Case cases[] = {
        {"no at the first desk", {QMessageBox::No}, "Admin", everyWindow},
        {"yes at the first desk, no at the second",
         {QMessageBox::Yes, QMessageBox::No},
         "Admin",
         everyWindow},
        {"yes at both", {QMessageBox::Yes, QMessageBox::Yes}, "desk", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        loginAsAdmin();
        main->findAction(QStringLiteral("NReaderSet"))->trigger();
        for (const char *item : {"NBorrow", "NBorrowMagz"})
            main->findAction(QString::fromLatin1(item))->trigger();
        {
            ScriptedPrompt entries;
            auto *books = main->findChild<TFrmBorrowBill *>();
            auto *periodicals = main->findChild<TFrmBorrowBill1 *>();
            ASSERT_TRUE(books && periodicals);
            books->engine().loadReader(QStringLiteral("R001"));
            ASSERT_TRUE(books->engine().enterCode(QStringLiteral("B001")));
            periodicals->engine().loadReader(QStringLiteral("R001"));
            ASSERT_TRUE(periodicals->engine().enterCode(QStringLiteral("M001")));
        }
        ASSERT_EQ(openWindows(), everyWindow);

        changeTo(QStringLiteral("desk"), QStringLiteral("pw"), c.answers);
        EXPECT_EQ(boxes, QStringList(qsizetype(c.answers.size()), unsaved));
        EXPECT_EQ(ProgramSession().userCode, QString::fromLatin1(c.operatorAfter));
        EXPECT_EQ(openWindows(), c.windowsAfter);
        for (auto *desk : main->findChildren<TMDIBase *>())
            EXPECT_EQ(desk->engine().list().recordCount(), 1) << "a desk kept open keeps its rows";

        ScriptedPrompt closing;
        closing.setAnswerAllWithDefault(true);
        for (auto *desk : main->findChildren<TMDIBase *>())
            desk->engine().list().close();
        main->mdiArea()->closeAllSubWindows();
        ASSERT_TRUE(openWindows().isEmpty());
    }
}

// Rows entered at a desk are saved under the name of the operator who entered them. A change to
// another operator asks about a desk holding unsaved rows even where the new operator may keep
// the desk: No keeps the operator and the rows, Yes closes the desk with them. A desk showing only
// a reader's loans asks nothing, nor does a new login of the same operator.
TEST_F(ChangeOfOperator, ADeskKeptAcrossTheChangeSavesEveryRowUnderTheOperatorWhoEnteredIt)
{
    conn().execScript(QStringLiteral(
        "insert into ReaderType(Code,RenewTime,CeQty,IsLimit,LimitDay) values ('T1',0,5,false,30);"
        "insert into Readerinfo(Code,Name,SortCode,Isstop) values ('R001','张三','T1',false);"
        "insert into Bookinfo(Code,Name) values ('B001','红楼梦'),('B002','三国演义'),('B003','水浒传');"));
    main->findAction(QStringLiteral("NBorrow"))->trigger();
    auto *desk = main->findChild<TFrmBorrowBill *>();
    ASSERT_NE(desk, nullptr);
    auto loadReader = [desk] {
        desk->EditRCode->setText(QStringLiteral("R001"));
        desk->LoadReader();
    };
    auto enter = [&](const char *code) {
        loadReader();
        desk->EditBCode->setText(QString::fromLatin1(code));
        desk->AddItem();
    };
    auto save = [desk] {
        ScriptedPrompt done;
        done.button(QMessageBox::Ok);
        desk->BtSave->click();
    };
    auto operatorOf = [this](const char *code) {
        return conn()
            .scalar(QStringLiteral("select Operator from Borrowinfo where Code=?"),
                    {QString::fromLatin1(code)})
            .toString();
    };
    const QStringList unsaved{QStringLiteral("数据未存盘，是否退出？")};

    enter("B001");
    changeTo(QStringLiteral("desk"), QStringLiteral("pw"), {QMessageBox::No});
    EXPECT_EQ(boxes, unsaved);
    EXPECT_EQ(ProgramSession().userCode, QStringLiteral("Admin"));
    save();
    EXPECT_EQ(operatorOf("B001"), QStringLiteral("管理员"));

    loadReader();
    ASSERT_EQ(desk->engine().list().recordCount(), 1) << "the loan just saved";
    changeTo(QStringLiteral("desk"), QStringLiteral("pw"));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(ProgramSession().userCode, QStringLiteral("desk"));
    EXPECT_EQ(openWindows(), QStringList{QStringLiteral("TFrmBorrowBill")});

    enter("B002");
    changeTo(QStringLiteral("desk"), QStringLiteral("pw"));
    EXPECT_TRUE(boxes.isEmpty());
    save();
    EXPECT_EQ(operatorOf("B002"), QStringLiteral("借还员"));

    enter("B003");
    changeTo(QStringLiteral("Admin"), QString(), {QMessageBox::Yes});
    EXPECT_EQ(boxes, unsaved);
    EXPECT_EQ(ProgramSession().userCode, QStringLiteral("Admin"));
    EXPECT_TRUE(openWindows().isEmpty());
    EXPECT_EQ(operatorOf("B003"), QString()) << "nothing saved";
}

} // namespace
