// The class tree and picker: the keys of new classes, renaming, deleting a subtree, the tree
// kept one level ahead of what is open, and the ways of choosing a class.
#include "CatalogueTestBase.h"

#include "app/catalogue/uSortSet.h"
#include "platform/ui/Launcher.h"
#include "tests/app/ProgramDatabase.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace qj::test;

namespace {

class SortSet : public CatalogueWindowTest {
protected:
    void SetUp() override
    {
        CatalogueWindowTest::SetUp();
        ProgramSession().userCode = QStringLiteral("Admin"); // the first operator holds every right
    }
    // Writes a class row straight into Type, without the window. A key is its parent's key plus
    // four characters, and top classes have four-character keys under the root "00", as the seeded
    // and added rows show.
    void addClass(const QString &key, const QString &code, const QString &name, const QString &parent)
    {
        conn().exec(QStringLiteral("insert into Type(sKey,SortCode,SortName,ParentKey) values(?,?,?,?)"),
                    {key, code, name, parent});
    }
    /// Literature ("I", 0009) with two levels below it; history ("K", 0011) with one sub-class.
    void addSubClasses()
    {
        addClass(QStringLiteral("00090000"), QStringLiteral("I2"), QStringLiteral("中国文学"),
                 QStringLiteral("0009"));
        addClass(QStringLiteral("000900000000"), QStringLiteral("I24"), QStringLiteral("小说"),
                 QStringLiteral("00090000"));
        addClass(QStringLiteral("0009000000000000"), QStringLiteral("I247"), QStringLiteral("当代小说"),
                 QStringLiteral("000900000000"));
        addClass(QStringLiteral("00090001"), QStringLiteral("I3"), QStringLiteral("亚洲文学"),
                 QStringLiteral("0009"));
        addClass(QStringLiteral("00110000"), QStringLiteral("K2"), QStringLiteral("中国史"),
                 QStringLiteral("0011"));
    }
    /// Answers the class dialog with a code and a name, confirmed.
    static ScriptedPrompt::Handler typeClass(const QString &code, const QString &name)
    {
        // The handler runs when the class dialog next opens. It fills both fields and confirms, so
        // the window goes on to store or apply the class.
        return withDialog<TFrmSortSetEdit>([=](TFrmSortSetEdit &d) {
            d.EditCode->setText(code);
            d.EditName->setText(name);
            d.BtOk->click();
        });
    }
    static void select(TFrmSortSet &w, const QString &key)
    {
        // A missing node fails here and reports the key. The helper then stops before it changes
        // the tree's current item.
        ASSERT_NE(w.nodeOf(key), nullptr) << key.toStdString();
        w.Tvtemp->setCurrentItem(w.nodeOf(key));
    }
};

} // namespace

// NewClassKey takes the largest four-digit suffix among a parent's children, adds one and keeps
// four digits. With no children it starts at 0000, and past 9999 it gives no key. The three rows
// added first give 0011 a child ending in 9998 and 0012 one ending in 9999.
TEST_F(SortSet, NewClassKeysCountOnFromTheLargestSiblingAndStopAt9999)
{
    addClass(QStringLiteral("00110001"), QStringLiteral("K1"), QStringLiteral("世界史"),
             QStringLiteral("0011"));
    addClass(QStringLiteral("00119998"), QStringLiteral("K9"), QStringLiteral("地理"),
             QStringLiteral("0011"));
    addClass(QStringLiteral("00129999"), QStringLiteral("N9"), QStringLiteral("系统科学"),
             QStringLiteral("0012"));
    struct Case {
        const char *parent;
        const char *expected; // "" : used up
    } const cases[] = {
        {"00", "0023"},       // after the seed's 0001-0022: four digits alone
        {"0009", "00090000"}, // a class without sub-classes
        {"0011", "00119999"}, // after …9998
        {"0012", ""},         // after …9999
    };
    for (const Case &c : cases) {
        const std::optional<QString> key = NewClassKey(conn(), QString::fromLatin1(c.parent));
        // An empty optional becomes an empty string, so the "" cases check that no key is given.
        EXPECT_EQ(key.value_or(QString()), QString::fromLatin1(c.expected)) << c.parent;
    }
    // A key of another length under the root (an older database's) takes no part in the count.
    addClass(QStringLiteral("009999"), QStringLiteral("Y"), QStringLiteral("旧分类"), QStringLiteral("00"));
    // The six-character key would be the largest sibling if it were counted. The answer stays
    // 0023, the same as before the row was added.
    EXPECT_EQ(NewClassKey(conn(), QStringLiteral("00")).value_or(QString()), QStringLiteral("0023"));
}

TEST_F(SortSet, ClassesAddedInTheTreeAreStoredUnderTheSelectedClass)
{
    ScriptedPrompt prompt;
    TFrmSortSet w(programDb());
    w.show();
    // Two top classes one after the other, then a sub-class of the first.
    prompt.handle(typeClass(QStringLiteral("W"), QStringLiteral("新类一")))
        .handle(typeClass(QStringLiteral("Y"), QStringLiteral("新类二")))
        .handle(typeClass(QStringLiteral("W1"), QStringLiteral("新类一之一")));
    // Both adds under the root take consecutive keys, 0023 then 0024. The first is stored before
    // the second counts its siblings.
    select(w, QStringLiteral("00"));
    w.TbtAdd->click();
    w.TbtAdd->click();
    // The new class's node can be selected at once, so adding also puts the node in the tree. Its
    // first sub-class gets the parent key plus 0000.
    select(w, QStringLiteral("0023"));
    w.TbtAdd->click();
    EXPECT_EQ(
        scalar(QStringLiteral("select sKey||'|'||ParentKey||'|'||SortName from Type where SortCode='W'"))
            .toString(),
        QStringLiteral("0023|00|新类一"));
    EXPECT_EQ(scalar(QStringLiteral("select sKey from Type where SortCode='Y'")).toString(),
              QStringLiteral("0024"));
    EXPECT_EQ(scalar(QStringLiteral("select sKey||'|'||ParentKey from Type where SortCode='W1'")).toString(),
              QStringLiteral("00230000|0023"));
    ASSERT_NE(w.nodeOf(QStringLiteral("00230000")), nullptr);
    EXPECT_EQ(w.nodeOf(QStringLiteral("00230000"))->text(0), QStringLiteral("W1 新类一之一"));
    EXPECT_EQ(w.nodeOf(QStringLiteral("00230000"))->parent(), w.nodeOf(QStringLiteral("0023")));

    // The statistics group top classes by the first four characters of a copy's class key:
    // the new top class counts its sub-class's copy.
    conn().exec(QStringLiteral("insert into Bookinfo(Code,Name,SortCode) values('T1','书','W1')"));
    // The copy's class W1 has key 00230000. Its first four characters, 0023, are the key of W, so
    // the join counts it once.
    const QVariant counted = scalar(QStringLiteral(
        "select count(*) from QryBookInfo q join Type t on t.sKey=substr(q.sKey,1,4) where t.SortCode='W'"));
    EXPECT_EQ(counted.toInt(), 1);
}

TEST_F(SortSet, AddingRefusesWithoutAParentOrWithAUsedUpCounterAndWritesNothing)
{
    addClass(QStringLiteral("00129999"), QStringLiteral("N9"), QStringLiteral("系统科学"),
             QStringLiteral("0012"));
    ScriptedPrompt prompt;
    TFrmSortSet w(programDb());
    w.show();
    // Baseline for the final count, taken before any add is tried.
    const int before = count(QStringLiteral("Type"));

    // With nothing selected there is no parent. The add stops at a message before any dialog
    // opens.
    w.Tvtemp->setCurrentItem(nullptr);
    prompt.button(QMessageBox::Ok);
    w.TbtAdd->click();
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("请选择左边父类别名称!"));

    // 0012 already has a child ending in 9999, so no key can be made and the add is refused after
    // the dialog.
    select(w, QStringLiteral("0012"));
    prompt.handle(typeClass(QStringLiteral("N99"), QStringLiteral("多一个"))).button(QMessageBox::Ok);
    w.TbtAdd->click();
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("该分类已用完,请重建分类!"));

    // No code typed, or the dialog cancelled: nothing is asked, nothing written.
    prompt.handle(typeClass(QString(), QStringLiteral("无编号")))
        .handle(withDialog<TFrmSortSetEdit>([](TFrmSortSetEdit &d) { d.BtCancel->click(); }));
    // The first add gets an empty code and the second a cancel. Neither writes a row, which the
    // final count confirms.
    select(w, QStringLiteral("0009"));
    w.TbtAdd->click();
    w.TbtAdd->click();

    // A sibling key that does not end in four digits is a failed save.
    addClass(QStringLiteral("0010abcd"), QStringLiteral("J9"), QStringLiteral("坏键"),
             QStringLiteral("0010"));
    select(w, QStringLiteral("0010"));
    // The dialog comes back with what was typed, to try again or cancel.
    QString shownAgain;
    // The handlers are used in order: the dialog is filled and confirmed, the failure message is
    // answered, and the reopened dialog is read and cancelled.
    prompt.handle(typeClass(QStringLiteral("J1"), QStringLiteral("绘画")))
        .button(QMessageBox::Ok)
        .handle(withDialog<TFrmSortSetEdit>([&](TFrmSortSetEdit &d) {
            shownAgain = d.EditCode->text() + QLatin1Char('|') + d.EditName->text();
            d.BtCancel->click();
        }));
    w.TbtAdd->click();
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("保存失败！"));
    EXPECT_EQ(shownAgain, QStringLiteral("J1|绘画"));
    EXPECT_EQ(count(QStringLiteral("Type")), before + 1); // only the bad-key row of the test
    // The failed save leaves no transaction open on the connection.
    EXPECT_FALSE(conn().inTransaction());
}

TEST_F(SortSet, EditingRenamesTheClassButNeverToAnEmptyCodeAndLeavesTheRootAlone)
{
    ScriptedPrompt prompt;
    TFrmSortSet w(programDb());
    w.show();
    select(w, QStringLiteral("0009"));
    prompt.handle(withDialog<TFrmSortSetEdit>([](TFrmSortSetEdit &d) {
        // The dialog shows the class as stored.
        EXPECT_EQ(d.EditCode->text(), QStringLiteral("I"));
        EXPECT_EQ(d.EditName->text(), QStringLiteral("文学"));
        d.EditName->setText(QStringLiteral("文学作品"));
        d.BtOk->click();
    }));
    w.TbtEdit->click();
    EXPECT_EQ(scalar(QStringLiteral("select SortName from Type where sKey='0009'")).toString(),
              QStringLiteral("文学作品"));
    EXPECT_EQ(w.nodeOf(QStringLiteral("0009"))->text(0), QStringLiteral("I 文学作品"));

    // An empty code is not applied, so code and name stay as last stored.
    prompt.handle(typeClass(QString(), QStringLiteral("无编号")));
    w.TbtEdit->click();
    EXPECT_EQ(scalar(QStringLiteral("select SortCode||SortName from Type where sKey='0009'")).toString(),
              QStringLiteral("I文学作品"));

    // The root: no dialog, no question.
    select(w, QStringLiteral("00"));
    w.TbtEdit->click();
    w.TbtDelete->click();
    EXPECT_TRUE(prompt.allAnswered());
}

TEST_F(SortSet, DeletingAClassRemovesExactlyItsSubtreeAndNoCatalogueRecord)
{
    addSubClasses();
    conn().exec(QStringLiteral("insert into Bookinfo(Code,Name,SortCode) values('B1','书','I24')"));
    ScriptedPrompt prompt;
    TFrmSortSet w(programDb());
    w.show();
    // Expanding 0009 reads its sub-classes' children, so the node of 000900000000 exists before
    // the subtree is deleted.
    w.nodeOf(QStringLiteral("0009"))->setExpanded(true);
    select(w, QStringLiteral("00090000"));

    prompt.button(QMessageBox::Cancel);
    w.TbtDelete->click();
    // The 22 seeded top classes plus the five added rows make 27. Cancelling the question removes
    // none of them.
    EXPECT_EQ(count(QStringLiteral("Type")), 27);
    ASSERT_EQ(prompt.requests().size(), 1u);
    EXPECT_EQ(prompt.requests().back().title, QStringLiteral("提示！"));
    EXPECT_EQ(prompt.requests().back().defaultButton, QMessageBox::Cancel);

    prompt.button(QMessageBox::Ok);
    w.TbtDelete->click();
    QStringList left;
    qj::db::Query q(conn());
    q.open(QStringLiteral("select sKey from Type where sKey like '0009%' order by sKey"));
    for (q.first(); !q.eof(); q.next())
        left << q.fieldByName(QStringLiteral("sKey")).asString();
    EXPECT_EQ(left, (QStringList{QStringLiteral("0009"), QStringLiteral("00090001")}));
    // Removing 00090000 and its two descendants leaves 27 − 3 = 24.
    EXPECT_EQ(count(QStringLiteral("Type")), 24);
    // The copy filed under I24 is kept even though its class is gone.
    EXPECT_EQ(count(QStringLiteral("Bookinfo"), QStringLiteral("SortCode='I24'")), 1);
    EXPECT_EQ(w.nodeOf(QStringLiteral("00090000")), nullptr);
    // The tree drops the deleted node too, leaving 0009 with its one other child.
    EXPECT_EQ(w.nodeOf(QStringLiteral("0009"))->childCount(), 1);
}

TEST_F(SortSet, TheTreeHoldsOneLevelMoreThanIsOpen)
{
    addSubClasses();
    TFrmSortSet w(programDb());
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("中图分类简表"));
    EXPECT_EQ(w.rootNode()->text(0), QStringLiteral("中图分类简表"));
    EXPECT_TRUE(w.rootNode()->isExpanded());
    // Only the 22 seeded top classes sit under the root. 0009 and 0011 keep their sub-classes one
    // level down.
    EXPECT_EQ(w.rootNode()->childCount(), 22);
    // The top classes and their sub-classes; nothing deeper yet.
    ASSERT_NE(w.nodeOf(QStringLiteral("00090000")), nullptr);
    EXPECT_EQ(w.nodeOf(QStringLiteral("00090000"))->text(0), QStringLiteral("I2 中国文学"));
    EXPECT_EQ(w.nodeOf(QStringLiteral("000900000000")), nullptr);
    // The grid shows the top classes.
    EXPECT_EQ(w.ADOqSortList->recordCount(), 22);

    // Opening "I" reads the sub-classes of its sub-classes, so "I2" shows its expand button
    // before it is opened; nothing is read twice.
    w.nodeOf(QStringLiteral("0009"))->setExpanded(true);
    // Opening 0009 reads the level below its children, so 000900000000 now exists while
    // 0009000000000000 still does not.
    ASSERT_NE(w.nodeOf(QStringLiteral("000900000000")), nullptr);
    EXPECT_EQ(w.nodeOf(QStringLiteral("00090000"))->childCount(), 1);
    EXPECT_EQ(w.nodeOf(QStringLiteral("0009000000000000")), nullptr);
    // Closing and reopening 0009 reads nothing again: 00090000 still has exactly one child node.
    w.nodeOf(QStringLiteral("0009"))->setExpanded(false);
    w.nodeOf(QStringLiteral("0009"))->setExpanded(true);
    EXPECT_EQ(w.nodeOf(QStringLiteral("00090000"))->childCount(), 1);
    w.nodeOf(QStringLiteral("00090000"))->setExpanded(true);
    EXPECT_NE(w.nodeOf(QStringLiteral("0009000000000000")), nullptr);

    // Clicking a class shows its sub-classes in the grid.
    select(w, QStringLiteral("0009"));
    // The grid holds 0009's two sub-classes, I2 and I3. Row 1 holds the name of I3.
    ASSERT_EQ(w.ADOqSortList->recordCount(), 2);
    EXPECT_EQ(w.ADOqSortList->value(1, QStringLiteral("SortName")).toString(), QStringLiteral("亚洲文学"));
}

TEST_F(SortSet, EveryWayOfChoosingHandsBackTheCodeAndTheKey)
{
    addSubClasses();
    // Six ways to close the picker. The first four choose a class, and the last two dismiss the
    // picker.
    enum class Way { Ok, TreeDoubleClick, TreeEnter, GridDoubleClick, Cancel, Escape };
    struct Case {
        const char *name;
        Way way;
        const char *node;
        const char *code;
        const char *key;
    } const cases[] = {
        {"确定 on a class", Way::Ok, "0009", "I", "0009"},
        {"确定 on the root", Way::Ok, "00", "", ""},
        {"double-click on the tree", Way::TreeDoubleClick, "00090000", "I2", "00090000"},
        {"Enter on the tree", Way::TreeEnter, "0011", "K", "0011"},
        {"double-click on the grid (first sub-class)", Way::GridDoubleClick, "0009", "I2", "00090000"},
        {"double-click on an empty grid", Way::GridDoubleClick, "00090001", "", ""},
        {"取消", Way::Cancel, "0009", "", ""},
        {"Esc", Way::Escape, "0009", "", ""},
    };
    // A fresh prompt for each case, so a handler left from one case never answers the next.
    for (const Case &c : cases) {
        ScriptedPrompt prompt;
        // PickClass shows the picker as a dialog. This handler drives it and then checks that it
        // has closed.
        prompt.handle(withDialog<TFrmSortSet>([&](TFrmSortSet &w) {
            w.nodeOf(QStringLiteral("0009"))->setExpanded(true);
            select(w, QString::fromLatin1(c.node));
            switch (c.way) {
            case Way::Ok:
                w.TbtOk->click();
                break;
            case Way::TreeDoubleClick:
                emit w.Tvtemp->itemDoubleClicked(w.Tvtemp->currentItem(), 0);
                break;
            case Way::TreeEnter:
                QTest::keyClick(w.Tvtemp, Qt::Key_Return);
                break;
            case Way::GridDoubleClick:
                // The grid lists the selected class's sub-classes, so row 0 is the first one. For
                // 00090001, which has none, the choice comes back empty.
                emit w.DBGrid1->doubleClicked(w.DBGrid1->model()->index(0, 0));
                break;
            case Way::Cancel:
                w.TbtExit->click();
                break;
            case Way::Escape:
                QTest::keyClick(w.Tvtemp, Qt::Key_Escape);
                break;
            }
            EXPECT_FALSE(w.isVisible()) << c.name;
        }));
        // PickClass returns the choice once the picker has closed. Cancel, Esc and 确定 on the root
        // all give an empty code and key.
        const ClassChoice choice = PickClass(programDb(), nullptr);
        EXPECT_EQ(choice.sortCode, QString::fromLatin1(c.code)) << c.name;
        EXPECT_EQ(choice.classKey, QString::fromLatin1(c.key)) << c.name;
    }
}

TEST_F(SortSet, HelpOpensTheHelpFileAndF1PressesIt)
{
    QStringList opened;
    // The launcher is replaced so a help request records its target instead of opening anything.
    qj::ui::setLauncher([&](const qj::ui::LaunchRequest &r) {
        opened << r.target;
        return true;
    });
    TFrmSortSet w(programDb());
    w.show();
    QTest::keyClick(w.Tvtemp, Qt::Key_F1);
    // The launcher is restored before the assertions. A failing ASSERT then cannot leave in place
    // a launcher that refers to the local list.
    qj::ui::setLauncher({});
    ASSERT_EQ(opened.size(), 1);
    // Only the ending of the target is compared, so the directory part is not fixed by the test.
    EXPECT_TRUE(opened.front().endsWith(QStringLiteral("Vozeduzuz.chm")));
}

TEST_F(SortSet, TheClassDialogMovesOnWithEnterAndHandsBackWhatWasTyped)
{
    // The fields are set before show, and the dialog loads them into its edits when shown.
    TFrmSortSetEdit d;
    d.EditedSortCode = QStringLiteral("I");
    d.EditedSortName = QStringLiteral("文学");
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("图书类目"));
    EXPECT_EQ(d.EditCode->text(), QStringLiteral("I"));
    EXPECT_EQ(d.focusWidget(), d.EditCode);
    // Enter in the code field moves focus to the name field rather than closing the dialog.
    QTest::keyClick(d.EditCode, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.focusWidget(), d.EditName);
    d.EditCode->setText(QStringLiteral(" I2 "));
    d.EditName->setText(QStringLiteral("中国文学"));
    // Confirming trims the code (" I2 " becomes "I2") and writes both fields back to
    // EditedSortCode and EditedSortName.
    d.BtOk->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.EditedSortCode, QStringLiteral("I2"));
    EXPECT_EQ(d.EditedSortName, QStringLiteral("中国文学"));
}
