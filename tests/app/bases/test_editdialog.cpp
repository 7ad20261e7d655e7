// The edit dialog base on a small reader-type dialog: add and edit, "保存增加", refused and
// failing saves (the row stays in the dialog as typed), a key that vanished, Esc.
#include "TestWindows.h"

#include "app/bases/uDataBinder.h"
#include "app/shell/SystemTables.h"
#include "platform/db/DataSource.h"
#include "tests/app/shell/ShellFixture.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

using qj::test::ScriptedPrompt;

namespace {

// Fixture for the edit dialog tests; each test builds its own TestTypeEdit on the ReaderType table
// and checks rows through the fixture's own connection.
class EditDialog : public ShellTest {
protected:
    // Keystrokes rather than setText, so the dialog reacts as it would to an operator; selecting
    // all first makes the typed text replace the field's contents instead of being appended to
    // them.
    void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Tests take this count before and after a save, so they can prove exactly how many rows were
    // written: none, one or two.
    int types() { return count(QStringLiteral("ReaderType")); }
    // The code is bound as a parameter but the column name is spliced into the statement, so col
    // must be a plain column name written in the test.
    QVariant column(const QString &code, const QString &col)
    {
        return conn().scalar(
            QStringLiteral("select ") + col + QStringLiteral(" from ReaderType where Code=?"), {code});
    }
};

} // namespace

TEST_F(EditDialog, AddSavesOneRowAndReportsItsCode)
{
    const int before = types();
    TestTypeEdit d;
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("读者类别"));
    EXPECT_EQ(d.BtSaveAdd->text(), QStringLiteral("保存增加(&A)"));
    EXPECT_EQ(d.BtSaveAdd->toolTip(), QStringLiteral("保存操作并新增一条记录"));
    EXPECT_EQ(d.BtSaveExit->toolTip(), QStringLiteral("保存操作并退出"));
    EXPECT_EQ(d.BtCancelExit->toolTip(), QStringLiteral("取消操作并退出"));
    EXPECT_EQ(d.palette().color(QPalette::Window), QColor(204, 236, 255));
    type(d.EditCode, QStringLiteral("Staff"));
    type(d.EditQty, QStringLiteral("5"));
    d.ChkLimit->setChecked(true);
    d.BtSaveExit->click();
    // Save-and-exit both hides the dialog and accepts it, so a caller checking result() sees
    // Accepted.
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(types(), before + 1);
    EXPECT_EQ(column(QStringLiteral("Staff"), QStringLiteral("CeQty")).toInt(), 5);
    EXPECT_EQ(column(QStringLiteral("Staff"), QStringLiteral("IsLimit")).toInt(), 1);
    EXPECT_EQ(d.SavedCode, QStringLiteral("Staff"));
}

TEST_F(EditDialog, TwoSaveAndAddsWriteTwoRowsAndLeaveANewEmptyOne)
{
    const int before = types();
    TestTypeEdit d;
    d.show();
    type(d.EditCode, QStringLiteral("T1"));
    d.BtSaveAdd->click();
    // After the first 保存增加 the code field is already empty, ready for the next row.
    EXPECT_EQ(d.EditCode->text(), QString());
    type(d.EditCode, QStringLiteral("T2"));
    d.BtSaveAdd->click();
    EXPECT_TRUE(d.isVisible());
    // The dialog stays in add mode (EditMode 1) with its dataset back in Insert, holding a third,
    // empty row.
    EXPECT_EQ(d.EditMode, 1);
    EXPECT_EQ(d.AdoqEdit->state(), qj::db::Dataset::State::Insert);
    EXPECT_EQ(types(), before + 2);
    EXPECT_EQ(d.SavedCode, QStringLiteral("T2"));
    // Closing discards that pending insert, so the count stays at two more than before.
    d.close(); // the empty third row is not saved
    EXPECT_EQ(types(), before + 2);
}

TEST_F(EditDialog, RefusedAndFailedSavesLeaveTheRowInTheDialogAndChangeNothing)
{
    const int before = types();
    TestTypeEdit d;
    d.show();
    {
        // ScriptedPrompt answers the next box with Ok and records its text, so no modal box blocks
        // the test.
        ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok);
        // With no name the save is refused before anything is written, and the dialog stays open.
        d.BtSaveExit->click(); // no name
        EXPECT_EQ(prompt.lastMessage(), QStringLiteral("类型名称必须填写！"));
    }
    EXPECT_TRUE(d.isVisible());

    type(d.EditCode, QStringLiteral("T9"));
    type(d.EditDays, QStringLiteral("30"));
    // The related hook runs inside the save. It writes a Readerdept row and then throws, which
    // proves that the save and the hook share one transaction that is rolled back as a whole.
    d.related = [&] {
        // A related statement runs, then the save fails: both are rolled back.
        conn().exec(QStringLiteral("insert into Readerdept(Code) values('related')"));
        throw qj::db::DbError(QStringLiteral("disk full"));
    };
    {
        ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok);
        d.BtSaveAdd->click();
        EXPECT_EQ(prompt.lastMessage(), QStringLiteral("存盘失败！"));
    }
    EXPECT_TRUE(d.isVisible());
    // After the failed save neither table has changed. The dataset is still in Insert and still
    // holds T9 and 30 as typed, so the operator can simply save again.
    EXPECT_EQ(types(), before);
    EXPECT_EQ(count(QStringLiteral("Readerdept where Code='related'")), 0);
    EXPECT_EQ(d.AdoqEdit->state(), qj::db::Dataset::State::Insert);
    EXPECT_EQ(d.EditCode->text(), QStringLiteral("T9"));
    EXPECT_EQ(d.AdoqEdit->fieldByName(QStringLiteral("LimitDay")).asInteger(), 30);

    // A commit refused because another copy is reading: the same, and a later save works.
    // (A file's reader holds up a commit; a server's never does.)
    d.related = nullptr;
    // Only a file database lets another connection's open read hold up a commit. A busy timeout of
    // 0 makes the commit fail at once instead of waiting.
    if (!db->isServer()) {
        conn().setBusyTimeout(0);
        qj::db::Connection other;
        ASSERT_TRUE(other.open(db->target(), systemTables()));
        // begin plus a select leaves a read transaction open on ReaderType until the commit below.
        other.exec(QStringLiteral("begin"));
        other.scalar(QStringLiteral("select count(*) from ReaderType"));
        {
            ScriptedPrompt prompt;
            prompt.button(QMessageBox::Ok);
            d.BtSaveExit->click();
            EXPECT_EQ(prompt.lastMessage(), QStringLiteral("存盘失败！"));
        }
        EXPECT_EQ(d.AdoqEdit->state(), qj::db::Dataset::State::Insert);
        // Ending the other read frees the database, so the next save can commit.
        other.exec(QStringLiteral("commit"));
    }
    // The retry needs no prompt. On either kind of database it writes T9 exactly once, with
    // LimitDay 30.
    d.BtSaveExit->click();
    EXPECT_EQ(types(), before + 1);
    EXPECT_EQ(column(QStringLiteral("T9"), QStringLiteral("LimitDay")).toInt(), 30);
}

TEST_F(EditDialog, EditFindsItsRowLetterCaseAsideAndWritesOnlyIt)
{
    conn().exec(
        QStringLiteral("insert into ReaderType(Code,CeQty,LimitDay) values('Teacher',3,30),('Pupil',1,7)"));
    TestTypeEdit d;
    // The key is looked up ignoring letter case: "code"/"teacher" finds the stored Teacher row and
    // loads its values.
    d.showForEdit(QStringLiteral("code"), QStringLiteral("teacher"));
    EXPECT_EQ(d.EditCode->text(), QStringLiteral("Teacher"));
    EXPECT_EQ(d.EditQty->text(), QStringLiteral("3"));
    type(d.EditQty, QStringLiteral("8"));
    d.BtSaveExit->click();
    EXPECT_EQ(column(QStringLiteral("Teacher"), QStringLiteral("CeQty")).toInt(), 8);
    // Pupil keeps CeQty 1, so the update touched only the edited row.
    EXPECT_EQ(column(QStringLiteral("Pupil"), QStringLiteral("CeQty")).toInt(), 1);
    EXPECT_EQ(d.SavedCode, QStringLiteral("Teacher"));
}

TEST_F(EditDialog, AKeyThatVanishedIsSaidAndTheDialogClosesChangingNothing)
{
    conn().exec(QStringLiteral("insert into ReaderType(Code,CeQty) values('Old',2)"));
    const int before = types();
    {
        TestTypeEdit d;
        ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok);
        d.showForEdit(QStringLiteral("Code"), QStringLiteral("Gone"));
        EXPECT_EQ(prompt.lastMessage(), QStringLiteral("该记录已不存在！"));
        // The close reaches the dialog through the event loop, so events are processed before
        // checking that it is hidden and rejected.
        QCoreApplication::processEvents();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(d.SavedCode, QString());
    }
    {
        // Deleted by another copy while the operator edits it: not written back as a new row.
        TestTypeEdit d;
        d.showForEdit(QStringLiteral("Code"), QStringLiteral("Old"));
        type(d.EditQty, QStringLiteral("9"));
        // The row is deleted from another connection while the dialog still holds its edit.
        conn().exec(QStringLiteral("delete from ReaderType where Code='Old'"));
        ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok);
        d.BtSaveExit->click();
        EXPECT_EQ(prompt.lastMessage(), QStringLiteral("该记录已不存在！"));
        QCoreApplication::processEvents();
        EXPECT_FALSE(d.isVisible());
    }
    // before - 1 proves that Old is gone and the save did not write it back as a new row.
    EXPECT_EQ(types(), before - 1);
}

TEST_F(EditDialog, EscAndTheCloseBoxDiscardAndEnterMovesToTheNextField)
{
    conn().exec(QStringLiteral("insert into ReaderType(Code,CeQty) values('Kept',2)"));
    // The body runs twice: first leaving by Esc, then by the close box.
    for (bool byEsc : {true, false}) {
        TestTypeEdit d;
        d.showForEdit(QStringLiteral("Code"), QStringLiteral("Kept"));
        type(d.EditQty, QStringLiteral("7"));
        // Return moves focus to the next field, EditDays, instead of pressing a save button.
        QTest::keyClick(d.EditQty, Qt::Key_Return);
        EXPECT_EQ(d.focusWidget(), d.EditDays);
        EXPECT_TRUE(d.isVisible()); // Enter never saves
        if (byEsc)
            QTest::keyClick(d.EditDays, Qt::Key_Escape);
        else
            d.close();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Rejected);
        // CeQty is still 2 after 7 was typed, so neither way of leaving writes the edit.
        EXPECT_EQ(column(QStringLiteral("Kept"), QStringLiteral("CeQty")).toInt(), 2);
    }
}
