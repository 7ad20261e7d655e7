// Reader types: the edit dialog's rules, the list's delete, and a changed limit reaching the desk.
#include "ReaderFixture.h"

#include "app/bases/uDataBinder.h"
#include "app/circulation/uReaderTypeData.h"
#include "app/circulation/uReaderTypeDataEdit.h"
#include "platform/db/LazyQuery.h"
#include "tests/app/ProgramDatabase.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using qj::test::ReaderTest;
using qj::test::ScriptedPrompt;

namespace {

// Uses key clicks rather than an input-method commit, so it is given Latin text only. The taken
// Chinese type name below is put in with setText.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace

TEST_F(ReaderTest, ATypeIsAddedWithItsLimitsOffAndRefusedWithoutOrWithATakenName)
{
    TFrmReaderTypeDataEdit d(programDb());
    showActive(d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("读者类别"));
    EXPECT_TRUE(d.EditCode->hasFocus());
    EXPECT_FALSE(d.ChkLimit->isChecked());
    EXPECT_FALSE(d.ChkLimit1->isChecked());
    {
        ScriptedPrompt prompt;
        // Two OKs are queued for the two messages. The first save-and-add has no name and is
        // refused. The taken name is then set with setText, which types nothing, so writeAll is
        // called to pass it to the binder before Enter runs the duplicate check.
        prompt.button(QMessageBox::Ok).button(QMessageBox::Ok);
        d.BtSaveAdd->click();
        d.EditCode->setFocus(Qt::TabFocusReason);
        d.EditCode->setText(QStringLiteral("教师")); // a taken name, then Enter
        d.Binder->writeAll();
        QTest::keyClick(d.EditCode, Qt::Key_Return);
        EXPECT_EQ(prompt.messages(), (QStringList{QStringLiteral("类型名称必须填写！"),
                                                  QStringLiteral("该类别已有重码！请重新录入")}));
    }
    EXPECT_EQ(d.EditCode->text(), QString());
    EXPECT_TRUE(d.EditCode->hasFocus());

    typeInto(d.EditCode, QStringLiteral("R1"));
    // 99999 is more than the small integer column can hold; the bound field keeps no more than
    // 32767.
    typeInto(d.EditQty, QStringLiteral("99999")); // a small integer column takes no more than it holds
    EXPECT_LE(d.AdoqEdit->fieldByName(QStringLiteral("CeQty")).asInteger(), 32767);
    typeInto(d.EditQty, QStringLiteral("8"));
    typeInto(d.EditDays, QStringLiteral("45"));
    d.ChkLimit->setChecked(true);
    d.ChkLimit1->setChecked(true);
    d.BtSaveAdd->click();
    EXPECT_EQ(d.SavedCode, QStringLiteral("R1"));
    // The two values are joined by SQL string concatenation, so 8 and 45 read as 8/45.
    EXPECT_EQ(
        scalar(QStringLiteral("select CeQty||'/'||LimitDay from ReaderType where Code='R1'")).toString(),
        QStringLiteral("8/45"));
    EXPECT_EQ(count(QStringLiteral("ReaderType where Code='R1' and IsLimit = true and IsLimit1 = true")), 1);
    // The next type starts with both limits off again.
    EXPECT_FALSE(d.ChkLimit->isChecked());
    EXPECT_FALSE(d.ChkLimit1->isChecked());
    // After save-and-add the type name is editable again for the next type.
    EXPECT_FALSE(d.EditCode->isReadOnly());
}

TEST_F(ReaderTest, AChangedLimitReachesTheDeskWhenAReaderOfTheTypeIsNextLoaded)
{
    auto desk = this->desk();
    // The desk is loaded before the change and again after it. The second load shows 7 and 21, so
    // the desk reads the type's limits at each load.
    desk->loadReader(QStringLiteral("R001"));
    EXPECT_EQ(desk->maxOnLoan(), 2);

    TFrmReaderTypeDataEdit d(programDb());
    d.EditMode = 2;
    d.KeyField = QStringLiteral("Code");
    d.KeyValue = QStringLiteral("学生");
    showActive(d);
    // Editing opens with the name read-only and focus on the days field.
    EXPECT_TRUE(d.EditCode->isReadOnly()); // readers refer to the type by its name
    EXPECT_TRUE(d.EditDays->hasFocus());
    typeInto(d.EditQty, QStringLiteral("7"));
    typeInto(d.EditDays, QStringLiteral("21"));
    d.BtSaveExit->click();
    EXPECT_FALSE(d.isVisible());

    desk->loadReader(QStringLiteral("R001"));
    EXPECT_EQ(desk->maxOnLoan(), 7);
    EXPECT_EQ(desk->loanDays(), 21);
}

TEST_F(ReaderTest, ATypeInUseIsNotDeletedAnUnusedOneIs)
{
    conn().exec(QStringLiteral("insert into ReaderType(Code) values('临时')"));
    TFrmReaderTypeData w(programDb());
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("读者类别"));
    // The types list hides Panel2, the find button and the print button.
    EXPECT_FALSE(w.Panel2->isVisibleTo(&w));
    EXPECT_FALSE(w.BtFind->isVisibleTo(&w));
    EXPECT_FALSE(w.BtPrint->isVisibleTo(&w));
    w.LocateKey(QStringLiteral("Code"), QStringLiteral("学生"));
    // The list shows IsLimit and IsLimit1 as words, joined here into one string.
    EXPECT_EQ(w.currentValue(QStringLiteral("IsLimit")) + w.currentValue(QStringLiteral("IsLimit1")),
              QStringLiteral("限制不限制"));
    {
        ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok);
        // A type readers still use is refused with one message and no question. An unused type
        // asks first, and OK deletes it, so only one of the two codes remains.
        w.BtDelete->click();
        EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("该类型还有读者数据,不能删除!")});
    }
    w.LocateKey(QStringLiteral("Code"), QStringLiteral("临时"));
    {
        ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok);
        w.BtDelete->click();
        EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("是否删除此记录？")});
    }
    EXPECT_EQ(count(QStringLiteral("ReaderType where Code in ('学生','临时')")), 1);
}
