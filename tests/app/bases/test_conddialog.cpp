// The condition dialog base: the condition it hands back binds what was typed (a quote is text),
// criteria are joined with " and ", Enter moves between fields, Esc cancels.
#include "app/bases/uBaseCond.h"
#include "tests/app/shell/ShellFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

/// A reader condition dialog as a later one will be.
class TestReaderCond : public TFrmBaseCond {
public:
    // The three editors sit in column 0, rows 0 to 2; BuildCondition reads them back through these
    // pointers, so the tests type into the same widgets the condition is built from.
    TestReaderCond()
        : TFrmBaseCond(DMData->ADOConnection1)
    {
        EditCode = addEdit(0, 0, QStringLiteral("编  号："), QStringLiteral("EditCode"));
        EditName = addEdit(1, 0, QStringLiteral("姓  名："), QStringLiteral("EditName"));
        CmbSort = addCombo(2, 0, QStringLiteral("类  别："), QStringLiteral("CmbSort"));
    }
    // Each non-empty editor adds one criterion through andAlso, with its values in the order of
    // its placeholders. With all three empty the condition stays empty and, as the first case
    // shows, every reader is found. The name criterion binds two values: the name matched anywhere
    // in Name and from its start in Py, so "zs" with the sort 学生 finds only R1.
    qj::db::SqlCondition BuildCondition() const override
    {
        qj::db::SqlCondition c;
        if (!EditCode->text().isEmpty())
            c.andAlso(likeCriterion(QStringLiteral("code")), {likeAnywhere(EditCode->text())});
        if (!EditName->text().isEmpty())
            c.andAlso(QStringLiteral("(") + likeCriterion(QStringLiteral("Name")) + QStringLiteral(" or ") +
                          likeCriterion(QStringLiteral("Py")) + QStringLiteral(")"),
                      {likeAnywhere(EditName->text()), likeStart(EditName->text())});
        // The combo's text is bound, not its index, so a sort typed into the box without any list
        // filled still counts.
        if (!CmbSort->currentText().isEmpty())
            c.andAlso(QStringLiteral("Sortcode = ?"), {CmbSort->currentText()});
        return c;
    }
    QLineEdit *EditCode, *EditName;
    QComboBox *CmbSort;
};

class CondDialog : public ShellTest {
protected:
    // Runs a condition on Readerinfo with its values passed apart from its text, ordered by code
    // so the found lists compare in a fixed order.
    QStringList readers(const qj::db::SqlCondition &c)
    {
        qj::db::Query q(conn());
        q.open(QStringLiteral("select * from Readerinfo") + c.whereClause() +
                   QStringLiteral(" order by code"),
               c.values);
        QStringList codes;
        for (q.first(); !q.eof(); q.next())
            codes << q.fieldByName(QStringLiteral("Code")).asString();
        return codes;
    }
};

} // namespace

TEST_F(CondDialog, TypedTextIsBoundAndCriteriaAreJoinedWithAnd)
{
    // R2's name carries a quote (doubled only inside this literal) and R4's a percent sign; R1, R3
    // and R4 share the sort 学生.
    conn().execScript(QStringLiteral(
        "insert into Readerinfo(Code,Name,Py,SortCode) values ('R1','张三','ZS','学生'),"
        " ('R2','O''Brien','OB','教师'), ('R3','李四','LS','学生'), ('R4','50%off','W','学生');"));
    struct Case {
        QString code, name, sort;
        QString text;
        QStringList found;
    };
    // An empty text skips the check of the condition's SQL. The second case types a code full of
    // quotes; it yields only the placeholder criterion and finds no reader, because the quotes are
    // matched as characters.
    const Case cases[] = {
        {{}, {}, {}, {}, {"R1", "R2", "R3", "R4"}},
        {QStringLiteral("' or ''='"), {}, {}, QStringLiteral("code like ? escape '\\'"), {}},
        {{},
         QStringLiteral("O'B"),
         {},
         QStringLiteral("(Name like ? escape '\\' or Py like ? escape '\\')"),
         {"R2"}},
        {{},
         QStringLiteral("zs"),
         QStringLiteral("学生"),
         QStringLiteral("(Name like ? escape '\\' or Py like ? escape '\\') and Sortcode = ?"),
         {"R1"}},
        {QStringLiteral("R"),
         {},
         QStringLiteral("学生"),
         QStringLiteral("code like ? escape '\\' and Sortcode = ?"),
         {"R1", "R3", "R4"}},
        {{}, QStringLiteral("%"), {}, {}, {"R4"}}, // a typed % is a percent sign
    };
    for (const Case &c : cases) {
        TestReaderCond d;
        d.show();
        d.EditCode->setText(c.code);
        d.EditName->setText(c.name);
        d.CmbSort->setEditText(c.sort);
        d.BtConfirm->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        if (!c.text.isEmpty()) {
            EXPECT_EQ(d.Condition.text, c.text);
        }
        // Checked on both fields: whatever was typed appears only among the bound values, never in
        // the condition's text.
        for (const QString &typed : {c.code, c.name}) // typed text is never in the SQL
            EXPECT_TRUE(typed.isEmpty() || !d.Condition.text.contains(typed))
                << d.Condition.text.toStdString();
        EXPECT_EQ(readers(d.Condition), c.found) << c.code.toStdString() << c.name.toStdString();
    }
}

TEST_F(CondDialog, ItLooksAsItShouldEnterMovesOnAndEscCancels)
{
    TestReaderCond d;
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("查询条件"));
    EXPECT_EQ(d.Label1->text(), QStringLiteral("请输入查询条件(空格为所有):"));
    EXPECT_EQ(d.BtConfirm->text(), QStringLiteral("确定"));
    EXPECT_TRUE(d.BtConfirm->isDefault());
    EXPECT_EQ(d.BtCancel->text(), QStringLiteral("取消"));
    EXPECT_EQ(d.palette().color(QPalette::Window), QColor(255, 242, 222));
    d.EditCode->setFocus();
    // Return in a field moves focus to the next one instead of pressing the default confirm
    // button, so the dialog stays open.
    QTest::keyClick(d.EditCode, Qt::Key_Return);
    EXPECT_EQ(d.focusWidget(), d.EditName);
    EXPECT_TRUE(d.isVisible());
    QTest::keyClick(d.EditName, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
}
