// A change of operator holds the new operator's rights on every path: a window the previous
// operator opened and the new one could not open is closed, the others stay; a desk with unsaved
// rows asks first, and kept open it keeps its operator.
#include "ProgramFixture.h"

#include "app/circulation/uBorrowBill1.h"

#include <QAction>
#include <QLabel>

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

} // namespace
