// Login, business date and the operator's own password change.
#include "ShellFixture.h"

#include "app/shell/uChangePassword.h"
#include "app/shell/uKeyPassword.h"
#include "app/shell/uSysDate.h"
#include "platform/ui/Clock.h"
#include "tests/app/ProgramDatabase.h"

using qj::test::ScriptedPrompt;

namespace {

struct LoginCase {
    const char *rule;
    QString code;
    QString typed;
    bool loggedIn;
};

class LoginTable : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        addOperator(QStringLiteral("Lee"), QStringLiteral("李明"), QStringLiteral("secret"));
        // The trailing true is the same flag the main-window tests mark as skipping the hash; here
        // it stores an empty password.
        addOperator(QStringLiteral("Wang"), QStringLiteral("王芳"), QStringLiteral(""), true);
        // A null QString variant stores SQL NULL, a different stored form from the empty string
        // above.
        addOperator(QStringLiteral("Zhao"), QStringLiteral("赵刚"), QVariant(QMetaType(QMetaType::QString)));
        // Quotes in both the code and the password check that they are passed as plain values.
        addOperator(QStringLiteral("O'Brien"), QStringLiteral("欧"), QStringLiteral("a'b"));
    }
};

} // namespace

TEST_F(LoginTable, aLoginSucceedsExactlyWithTheOperatorsPassword)
{
    const LoginCase cases[] = {
        {"seeded Admin with the empty password", "Admin", "", true},
        {"seeded Admin refuses any other password", "Admin", "admin", false},
        {"right password", "Lee", "secret", true},
        {"blanks around the password are trimmed", "Lee", "  secret ", true},
        {"letter case counts", "Lee", "SECRET", false},
        {"wrong password", "Lee", "secreto", false},
        {"empty password for a set one", "Lee", "", false},
        {"empty stored password logs in empty", "Wang", "", true},
        {"empty stored password refuses text", "Wang", "abc", false},
        {"NULL stored password logs in empty", "Zhao", "", true},
        {"NULL stored password refuses text", "Zhao", "x", false},
        {"injection text is only a wrong password", "Lee", "' or ''='", false},
        {"injection text for an empty password", "Wang", "' or '1'='1", false},
        {"quotes in code and password are plain text", "O'Brien", "a'b", true},
    };
    for (const LoginCase &c : cases) {
        SCOPED_TRACE(c.rule);
        // Clearing the result first keeps a refused row from passing on a code left by an earlier
        // successful row.
        LoginResult.clear();
        ScriptedPrompt prompt;
        // loginWith scripts the login dialog: it picks the code and types the password.
        prompt.handle(loginWith(c.code, c.typed));
        // A refused login raises an error box after the dialog, and the queued Ok answers it.
        if (!c.loggedIn)
            prompt.button(QMessageBox::Ok);
        const QString result = RunLogin();
        // RunLogin returns the logged-in code, or an empty string when the login is refused.
        EXPECT_EQ(result, c.loggedIn ? c.code : QString());
        if (!c.loggedIn) {
            EXPECT_EQ(prompt.lastMessage(), QStringLiteral("输入错误，请重新输入!"));
        }
    }
}

TEST_F(LoginTable, theCodeListShowsEveryOperatorAndTheChosenOperatorsName)
{
    TFrmLogin dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("用户登陆"));
    // Five entries: the seeded Admin plus the four operators added in SetUp.
    EXPECT_EQ(dialog.CmbId->count(), 5);
    EXPECT_EQ(dialog.CmbId->currentIndex(), -1);
    // Choosing a code fills the read-only name field with that operator's name.
    dialog.CmbId->setCurrentIndex(dialog.CmbId->findText(QStringLiteral("Lee")));
    EXPECT_EQ(dialog.EditName->text(), QStringLiteral("李明"));
    EXPECT_EQ(dialog.EditPassword->echoMode(), QLineEdit::Password);
    // Without a chosen code "确定" does nothing.
    dialog.CmbId->setCurrentIndex(-1);
    dialog.BitBtn1->click();
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(LoginTable, cancelClearsTheResultWhileTheCloseBoxKeepsTheLastLogin)
{
    // Each row leaves the same filled-in login by a different way and states what LoginResult
    // should hold afterwards.
    struct {
        const char *rule;
        LoginAction action;
        QString expected;
    } cases[] = {
        {"取消 clears the result", LoginAction::Cancel, QString()},
        {"Esc is the cancel button", LoginAction::Escape, QString()},
        {"the close box leaves the last login", LoginAction::CloseBox, QStringLiteral("Admin")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rule);
        // LoginResult starts as Admin in every row, so the close-box row can show that it is left
        // untouched while cancel and Esc empty it.
        LoginResult = QStringLiteral("Admin");
        ScriptedPrompt prompt;
        prompt.handle(loginWith(QStringLiteral("Lee"), QStringLiteral("secret"), c.action));
        EXPECT_EQ(RunLogin(), c.expected);
    }
}

TEST_F(ShellTest, theBusinessDateIsThePickedDateHoweverTheDialogCloses)
{
    // The clock is fixed at 2013-05-05 so the Esc case has a known computer date to fall back on.
    qj::setClock([] { return QDateTime(QDate(2013, 5, 5), QTime(9, 0)); });
    {
        ScriptedPrompt prompt;
        // confirmDate picks 2013-06-01 and confirms, which differs from the fixed clock date.
        prompt.handle(confirmDate(QDate(2013, 6, 1)));
        AskBusinessDate();
        EXPECT_EQ(ProgramSession().businessDate, QDate(2013, 6, 1));
    }
    {
        // The business date is cleared so the Esc case cannot pass by keeping 2013-06-01 from the
        // first block.
        ProgramSession().businessDate = QDate();
        ScriptedPrompt prompt;
        // The handler shows the dialog, presses Esc on it and returns whatever result the dialog
        // then holds.
        prompt.handle([](const qj::ui::PromptRequest &r) {
            r.dialog->show();
            EXPECT_EQ(r.dialog->windowTitle(), QStringLiteral("业务日期"));
            QTest::keyClick(r.dialog, Qt::Key_Escape);
            EXPECT_FALSE(r.dialog->isVisible());
            return qj::ui::PromptAnswer{r.dialog->result(), {}, true};
        });
        AskBusinessDate();
        EXPECT_EQ(ProgramSession().businessDate, QDate(2013, 5, 5)) << "Esc keeps the computer's date";
    }
    // The clock is reset with an empty function so the fixed time does not carry into later tests.
    qj::setClock({});
}

TEST_F(LoginTable, aPasswordChangeChecksTheOldOneAndStoresOnlyAHashOfTheNew)
{
    // The dialog changes the password of the session's current operator.
    ProgramSession().userCode = QStringLiteral("Lee");
    struct {
        const char *rule;
        QString old, fresh, confirm;
        QString message; // empty: saved
    } cases[] = {
        {"confirmation differs", "secret", "n1", "n2", "两次输入密码不一致，请重新输入!"},
        {"confirmation compares untrimmed", "secret", "n1", "n1 ", "两次输入密码不一致，请重新输入!"},
        {"wrong old password", "nope", "n1", "n1", "旧密码输入错误，请重新输入!"},
        {"injection as old password", "' or ''='", "n1", "n1", "旧密码输入错误，请重新输入!"},
        {"right old password saves", "secret", " fresh one ", " fresh one ", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rule);
        // A fresh dialog per row, but database changes persist from row to row.
        TFrmChangePassword dialog(programDb());
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("更改口令"));
        dialog.EditOld->setText(c.old);
        dialog.EditNew->setText(c.fresh);
        dialog.EditNew1->setText(c.confirm);
        ScriptedPrompt prompt;
        // Only a rejected row raises a box, so only it gets a queued Ok.
        if (!c.message.isEmpty())
            prompt.button(QMessageBox::Ok);
        dialog.BtSave->click();
        EXPECT_EQ(prompt.lastMessage(), c.message);
        // A rejected row leaves the dialog open for another try; a saved row closes it.
        EXPECT_EQ(dialog.isVisible(), !c.message.isEmpty());
    }
    const QString stored =
        conn().scalar(QStringLiteral("select Passwords from SystemUser where UseCode='Lee'")).toString();
    // The stored value is an Argon2 hash string and holds no trace of the typed text.
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2")));
    EXPECT_FALSE(stored.contains(QStringLiteral("fresh")));
    // The saved password is the trimmed new text, and the old one no longer passes.
    EXPECT_TRUE(qj::shell::checkOperatorPassword(conn(), QStringLiteral("Lee"), QStringLiteral("fresh one")));
    EXPECT_FALSE(qj::shell::checkOperatorPassword(conn(), QStringLiteral("Lee"), QStringLiteral("secret")));
}

// No typed password outlives its dialog: however the login, password-change or lock dialog is
// left, its password edits are empty afterwards.
TEST_F(LoginTable, thePasswordEditsAreEmptiedHoweverTheDialogCloses)
{
    ProgramSession().userCode = QStringLiteral("Lee");
    enum class Way { Confirm, CancelButton, Escape, CloseBox };
    const std::pair<const char *, Way> ways[] = {
        {"confirmed", Way::Confirm},
        {"cancel button", Way::CancelButton},
        {"Esc", Way::Escape},
        {"close box", Way::CloseBox},
    };
    // Esc goes to a focus widget inside the dialog so the key passes through the dialog's own key
    // handling as a user's would.
    auto leave = [](QDialog &dialog, QPushButton *ok, QPushButton *cancel, QWidget *focus, Way way) {
        switch (way) {
        case Way::Confirm:
            ok->click();
            break;
        case Way::CancelButton:
            cancel->click();
            break;
        case Way::Escape:
            QTest::keyClick(focus, Qt::Key_Escape);
            break;
        case Way::CloseBox:
            dialog.close();
            break;
        }
    };
    // Each way is tried on both a login dialog and a password-change dialog, each built in its own
    // scope.
    for (const auto &[name, way] : ways) {
        SCOPED_TRACE(name);
        {
            TFrmLogin login;
            login.show();
            // Lee with secret is a valid login, so confirming closes the dialog without an error
            // box.
            login.CmbId->setCurrentIndex(login.CmbId->findText(QStringLiteral("Lee")));
            login.EditPassword->setText(QStringLiteral("secret"));
            leave(login, login.BitBtn1, login.BitBtn2, login.EditPassword, way);
            EXPECT_FALSE(login.isVisible());
            EXPECT_TRUE(login.EditPassword->text().isEmpty()) << "login";
        }
        {
            TFrmChangePassword change(programDb());
            change.show();
            change.EditOld->setText(QStringLiteral("secret"));
            // Old, new and confirmation are all secret, so confirming stores secret again and
            // later rounds and the lock loop still find that password valid.
            change.EditNew->setText(QStringLiteral("secret"));
            change.EditNew1->setText(QStringLiteral("secret"));
            leave(change, change.BtSave, change.BtClose, change.EditNew1, way);
            EXPECT_FALSE(change.isVisible());
            for (QLineEdit *edit : {change.EditOld, change.EditNew, change.EditNew1})
                EXPECT_TRUE(edit->text().isEmpty())
                    << "password change: " << edit->objectName().toStdString();
        }
    }
    // The lock is left only by the right password or by ending the program.
    for (bool unlock : {true, false}) {
        TFrmKeyPassword lock(programDb());
        lock.show();
        // secret is Lee's password, so OK lifts the lock; the exit button ends the program
        // whatever was typed.
        lock.EditPass->setText(QStringLiteral("secret"));
        (unlock ? lock.BtOK : lock.BtExit)->click();
        EXPECT_FALSE(lock.isVisible());
        EXPECT_TRUE(lock.EditPass->text().isEmpty()) << (unlock ? "unlocked" : "program ended");
    }
}
