// The screen lock and the shortcut-key window.
#include "ShellFixture.h"

#include "app/shell/uKeyPassword.h"
#include "app/shell/uShortCut.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/support/FileOnlySuites.h"

#include <QLabel>

using qj::test::ScriptedPrompt;

namespace {

// Every test here runs with Lee, whose password is secret, as the session's current operator, so
// the lock checks what is typed against Lee's stored password unless a test changes userCode.
class LockTest : public ShellTest {
protected:
    void SetUp() override
    {
        // The base fixture's setup runs first, and the operator and session values are laid on top
        // of it.
        ShellTest::SetUp();
        addOperator(QStringLiteral("Lee"), QStringLiteral("李明"), QStringLiteral("secret"));
        ProgramSession().userCode = QStringLiteral("Lee");
        ProgramSession().userName = QStringLiteral("李明");
    }

    /// Types a password into a shown lock and presses "重新进入"; answers whether it lifted.
    bool tryUnlock(TFrmKeyPassword &lock, const QString &typed)
    {
        lock.EditPass->setText(typed);
        lock.BtOK->click();
        // An attempt counts as lifting the lock only when the lock reports unlocked and has also
        // hidden itself, so a lock that says unlocked but stays on screen fails the check.
        return lock.unlocked() && !lock.isVisible();
    }
};

} // namespace

TEST_F(LockTest, theLockLiftsOnlyWithTheOperatorsStoredPassword)
{
    const struct {
        const char *rule;
        const char *typed;
        bool lifts;
    } cases[] = {
        {"wrong password", "secreto", false},
        {"empty entry for a set password", "", false},
        {"letter case counts", "SECRET", false},
        {"injection text is a wrong password", "' or ''='", false},
        {"the right password, blanks trimmed", "  secret ", true},
    };
    // One lock serves every row, so each failed row must leave it shown and usable for the next
    // one; the lifting row comes last because it hides the lock.
    TFrmKeyPassword lock(programDb());
    lock.show();
    // The title carries the session's userName set in SetUp, with two blanks inside each bracket
    // side.
    EXPECT_EQ(lock.windowTitle(), QStringLiteral("本系统已被  [李明]  挂起"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rule);
        // A fresh ScriptedPrompt per row keeps lastMessage and requests limited to that row's
        // attempt.
        ScriptedPrompt prompt;
        // A refused entry raises an error box, which takes the queued Ok; the right password
        // raises none, so nothing is queued for it.
        if (!c.lifts)
            prompt.button(QMessageBox::Ok);
        EXPECT_EQ(tryUnlock(lock, QString::fromUtf8(c.typed)), c.lifts);
        if (!c.lifts) {
            EXPECT_EQ(prompt.lastMessage(), QStringLiteral("密码不对，请重新输入！"));
            EXPECT_EQ(prompt.requests().back().title, QStringLiteral("信息"));
            // A refused entry also empties the password edit.
            EXPECT_TRUE(lock.EditPass->text().isEmpty());
        }
    }
}

TEST_F(LockTest, anOperatorWithAnEmptyPasswordLiftsTheLockWithABlankEntry)
{
    // The seeded Admin operator has an empty stored password, so three blanks, trimmed to empty,
    // match it.
    ProgramSession().userCode = QStringLiteral("Admin");
    TFrmKeyPassword lock(programDb());
    lock.show();
    EXPECT_TRUE(tryUnlock(lock, QStringLiteral("   ")));
}

TEST_F(LockTest, theLockChecksThePasswordStoredNowAfterAChange)
{
    // The stored value is replaced after the fixture's setup with a hash in the same format the
    // shell writes, which shows the lock reads the password when it checks and not when it is
    // built.
    conn().exec(QStringLiteral("update SystemUser set Passwords=? where UseCode='Lee'"),
                {qj::shell::hashPassword(QStringLiteral("changed"))});
    TFrmKeyPassword lock(programDb());
    lock.show();
    ScriptedPrompt prompt;
    // One Ok answers the single refused attempt with the old password; the attempt with the new
    // one raises no box.
    prompt.button(QMessageBox::Ok);
    EXPECT_FALSE(tryUnlock(lock, QStringLiteral("secret")));
    EXPECT_TRUE(tryUnlock(lock, QStringLiteral("changed")));
}

TEST_F(LockTest, neitherEscNorTheCloseBoxLiftTheLockAndExitEndsTheProgram)
{
    TFrmKeyPassword lock(programDb());
    lock.show();
    EXPECT_FALSE(lock.windowFlags() & Qt::WindowCloseButtonHint);
    QTest::keyClick(lock.EditPass, Qt::Key_Escape);
    EXPECT_TRUE(lock.isVisible());
    // A close request is refused, and the lock stays up and the program keeps running until the
    // exit button is pressed.
    lock.close();
    EXPECT_TRUE(lock.isVisible());
    EXPECT_FALSE(programEnded);
    lock.BtExit->click();
    EXPECT_TRUE(programEnded);
    EXPECT_FALSE(lock.isVisible());
}

TEST_F(LockTest, lockScreenRunsTheLockModally)
{
    ScriptedPrompt prompt;
    // The handler stands in for the modal run: it shows the lock, types the right password, clicks
    // OK and hands the dialog's own result back as the answer.
    prompt.handle([](const qj::ui::PromptRequest &r) {
        auto *lock = qobject_cast<TFrmKeyPassword *>(r.dialog);
        EXPECT_NE(lock, nullptr);
        lock->show();
        lock->EditPass->setText(QStringLiteral("secret"));
        lock->BtOK->click();
        return qj::ui::PromptAnswer{lock->result(), {}, true};
    });
    LockScreen(programDb());
}

KELPO_FILE_ONLY_SUITE(ShortCutWindow);

TEST(ShortCutWindow, listsTheShortcutKeysAndEscClosesIt)
{
    TFrmShortCut window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("快捷键提示"));
    QStringList texts;
    for (QLabel *label : window.findChildren<QLabel *>())
        texts << label->text();
    // The label texts must match exactly, blanks at both ends included.
    EXPECT_TRUE(texts.contains(QStringLiteral(" 图书编目 Ctrl+F2   期刊编目 Ctrl+F3  读者管理 Ctrl+F4 ")));
    EXPECT_TRUE(texts.contains(QStringLiteral("借还图书 Ctrl+F5   借还期刊 Ctrl+F6  借阅查询 Ctrl+F7")));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}
