#pragma once
// A shell test's world: a fresh database in a temporary program folder, opened by the data
// module, with the session values cleared and the program end recorded instead of performed.
#include "app/shell/PasswordHash.h"
#include "app/shell/ProgramEnd.h"
#include "app/shell/uDMData.h"
#include "app/shell/uLogin.h"
#include "app/shell/uPublic.h"
#include "platform/db/Query.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<qj::test::TestDatabase>();
        db->useAsProgramDir();
        data = std::make_unique<TDMData>();
        ASSERT_EQ(data->open(), TDMData::CreateResult::Ok);
        DMData = data.get();
        ProgramSession().clear();
        LoginResult.clear();
        programEnded = false;
        setEndProgramHandler([this] { programEnded = true; });
    }

    void TearDown() override
    {
        setEndProgramHandler({});
        ProgramSession().clear();
        LoginResult.clear();
        DMData = nullptr;
        data.reset();
        db.reset();
    }

    qj::db::Connection &conn() { return data->ADOConnection1; }

    /// Adds an operator; a null password stores NULL, otherwise the hash of the text (or the
    /// text itself when raw is set, e.g. the empty string of older rows).
    void addOperator(const QString &code, const QString &name, const QVariant &password, bool raw = false)
    {
        QVariant stored = password;
        if (!password.isNull() && !raw)
            stored = qj::shell::hashPassword(password.toString());
        conn().exec(QStringLiteral("insert into SystemUser(UseCode,UseName,Duty,Passwords) values(?,?,?,?)"),
                    {code, name, QStringLiteral("操作员"), stored});
    }

    void grant(const QString &code, int moduleId, bool allowed)
    {
        conn().exec(QStringLiteral("insert into UserModule(UseCode,ModuleId,IfCheck) values(?,?,?)"),
                    {code, moduleId, allowed ? 1 : 0});
    }

    int count(const QString &table)
    {
        return conn().scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }

    std::unique_ptr<qj::test::TestDatabase> db;
    std::unique_ptr<TDMData> data;
    bool programEnded = false;
};

enum class LoginAction { Confirm, Cancel, Escape, CloseBox };

/// Answers the login dialog: shows it (which fills the code list), picks the code, types the
/// password and leaves by the given way. A refused login leaves the dialog open; the handler
/// then hides it as the operator giving up with the close box would.
inline qj::test::ScriptedPrompt::Handler loginWith(const QString &code, const QString &password,
                                                   LoginAction action = LoginAction::Confirm)
{
    return [=](const qj::ui::PromptRequest &request) {
        auto *dialog = qobject_cast<TFrmLogin *>(request.dialog);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return qj::ui::PromptAnswer{};
        dialog->show();
        dialog->CmbId->setCurrentIndex(dialog->CmbId->findText(code));
        dialog->EditPassword->setText(password);
        switch (action) {
        case LoginAction::Confirm:
            dialog->BitBtn1->click();
            break;
        case LoginAction::Cancel:
            dialog->BitBtn2->click();
            break;
        case LoginAction::Escape:
            QTest::keyClick(dialog->EditPassword, Qt::Key_Escape);
            break;
        case LoginAction::CloseBox:
            dialog->close();
            break;
        }
        const int result = dialog->isVisible() ? 0 : dialog->result();
        dialog->hide();
        return qj::ui::PromptAnswer{result, {}, true};
    };
}

/// Answers the business-date dialog with a date, confirmed with "确认".
inline qj::test::ScriptedPrompt::Handler confirmDate(const QDate &date)
{
    return [=](const qj::ui::PromptRequest &request) {
        request.dialog->show();
        if (date.isValid())
            request.dialog->findChild<QDateEdit *>(QStringLiteral("DTPDate"))->setDate(date);
        request.dialog->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        return qj::ui::PromptAnswer{request.dialog->result(), {}, true};
    };
}
