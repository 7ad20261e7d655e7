/*
 * Shows a modal lock that ends only when the logged-in operator's password is typed or the program
 * is ended. LockScreen runs the dialog. BtOKClick checks the typed text against that operator's
 * stored password and accepts only on a match. BtExitClick ends the program. m_leaving is the only
 * flag that lets closeEvent pass a close. The emptied reject keeps Esc from lifting the lock. done
 * empties the password edit whichever way the dialog finishes, so no typed password outlives it.
 */
#include "uKeyPassword.h"

#include "PasswordHash.h"
#include "ProgramEnd.h"
#include "uPublic.h"

#include "platform/db/Connection.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmKeyPassword::TFrmKeyPassword(qj::db::Connection &connection, QWidget *parent)
    : QDialog(parent)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("FrmKeyPassword"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    // A dialog frame without a close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    EditPass = new QLineEdit(this);
    EditPass->setObjectName(QStringLiteral("EditPass"));
    EditPass->setEchoMode(QLineEdit::Password);
    EditPass->setMinimumWidth(180);
    BtOK = new QPushButton(QStringLiteral("重新进入"), this);
    BtOK->setObjectName(QStringLiteral("BtOK"));
    BtOK->setDefault(true);
    BtExit = new QPushButton(QStringLiteral("退出系统"), this);
    BtExit->setObjectName(QStringLiteral("BtExit"));
    BtExit->setAutoDefault(false);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("密码:"), this));
    row->addWidget(EditPass);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtOK);
    buttons->addWidget(BtExit);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 22, 28, 18);
    layout->setSpacing(14);
    layout->addLayout(row);
    layout->addLayout(buttons);

    connect(BtOK, &QPushButton::clicked, this, [this] { qj::guarded([this] { BtOKClick(); }, this); });
    connect(BtExit, &QPushButton::clicked, this, [this] { BtExitClick(); });
}

void TFrmKeyPassword::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFrmKeyPassword::FormShow()
{
    // The title is built from ProgramSession().userName on every show, so it names whoever is
    // logged in when the lock goes up.
    setWindowTitle(QStringLiteral("本系统已被  [") + ProgramSession().userName + QStringLiteral("]  挂起"));
    EditPass->setFocus();
}

void TFrmKeyPassword::BtOKClick()
{
    // Checked against the hash stored now, exactly: the password of the operator's record.
    const bool ok =
        qj::shell::checkOperatorPassword(m_connection, ProgramSession().userCode, EditPass->text().trimmed());
    // The edit is emptied before the outcome is acted on, so a wrong password is never left in the
    // field for the retry.
    EditPass->clear();
    if (ok) {
        m_unlocked = true;
        // m_leaving marks a chosen way out; closeEvent ignores every close attempt while it is
        // false.
        m_leaving = true;
        accept();
        return;
    }
    ShowInfo(QStringLiteral("密码不对，请重新输入！"), this);
    EditPass->setFocus();
}

void TFrmKeyPassword::BtExitClick()
{
    m_leaving = true;
    // The base reject is called directly because this class's own reject does nothing. It ends the
    // modal loop, clearing the edit through done, before EndProgram runs.
    QDialog::reject();
    EndProgram();
}

// QDialog calls reject for Esc, so emptying it keeps the lock in place on that key.
void TFrmKeyPassword::reject() {}

void TFrmKeyPassword::done(int result)
{
    EditPass->clear();
    QDialog::done(result);
}

void TFrmKeyPassword::closeEvent(QCloseEvent *event)
{
    // Only the two buttons set m_leaving, so a window-manager close such as Alt+F4 is ignored
    // until one of them has been used.
    if (m_leaving)
        event->accept();
    else
        event->ignore();
}

void LockScreen(qj::db::Connection &connection)
{
    // The dialog lives on the stack with no parent, and execDialog returns only after the right
    // password or the exit button.
    TFrmKeyPassword lock(connection);
    qj::ui::execDialog(lock);
}
