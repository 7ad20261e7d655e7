/*
 * Builds the password-change dialog and runs its save. The three password edits sit in a grid on
 * Panel1, and Enter in any of them moves focus onward through eventFilter. 确定 runs BtSaveClick
 * under qj::guarded. BtSaveClick checks the confirmation, then the old password against the stored
 * hash for the session's operator, and only then writes the new hash to SystemUser and accepts.
 * done() empties every edit however the dialog ends, so no typed password stays in the widgets.
 */
#include "uChangePassword.h"

#include "PasswordHash.h"
#include "uPublic.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmChangePassword::TFrmChangePassword(qj::db::Connection &connection, QWidget *parent)
    : TFrmBaseD(parent)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("FrmChangePassword"));
    setWindowTitle(QStringLiteral("更改口令"));

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Each edit hides its text and sends its key presses through this dialog's eventFilter, which
    // is where Enter becomes a focus move.
    auto makeEdit = [this](const char *name) {
        auto *edit = new QLineEdit(Panel1);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setEchoMode(QLineEdit::Password);
        edit->installEventFilter(this);
        return edit;
    };
    EditOld = makeEdit("EditOld");
    EditNew = makeEdit("EditNew");
    EditNew1 = makeEdit("EditNew1");
    BtSave = new QPushButton(QStringLiteral("确定"), Panel1);
    BtSave->setObjectName(QStringLiteral("BtSave"));
    BtClose = new QPushButton(QStringLiteral("取消"), Panel1);
    BtClose->setObjectName(QStringLiteral("BtClose"));

    auto *grid = new QGridLayout(Panel1);
    grid->setContentsMargins(24, 20, 24, 16);
    grid->setVerticalSpacing(10);
    grid->addWidget(new QLabel(QStringLiteral("旧密码:"), Panel1), 0, 0);
    grid->addWidget(EditOld, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("新密码:"), Panel1), 1, 0);
    grid->addWidget(EditNew, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("确认密码:"), Panel1), 2, 0);
    grid->addWidget(EditNew1, 2, 1);
    grid->setColumnMinimumWidth(1, 170);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtSave);
    buttons->addWidget(BtClose);
    grid->addLayout(buttons, 3, 0, 1, 2);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Panel1);

    // An error thrown by the password check or the update goes to qj::guarded instead of leaving
    // the slot; accept() is then never reached, so the dialog stays open.
    connect(BtSave, &QPushButton::clicked, this, [this] { qj::guarded([this] { BtSaveClick(); }, this); });
    connect(BtClose, &QPushButton::clicked, this, [this] { reject(); });
}

void TFrmChangePassword::InitForm()
{
    TFrmBaseD::InitForm();
    setBackground(this, dialogColor());
    setBackground(Panel1, dialogColor());
    setWindowTitle(QStringLiteral("更改口令"));
}

void TFrmChangePassword::BtSaveClick()
{
    // The confirmation compares the texts as typed; the stored password is the trimmed one.
    if (EditNew->text() != EditNew1->text()) {
        qj::ui::message(this, AppTitle, QStringLiteral("两次输入密码不一致，请重新输入!"),
                        qj::ui::PromptIcon::None);
        EditNew->setFocus();
        return;
    }
    // The old password is checked only after the confirmation matches. A wrong old password leaves
    // the stored hash untouched and puts focus on EditOld.
    if (!qj::shell::checkOperatorPassword(m_connection, ProgramSession().userCode,
                                          EditOld->text().trimmed())) {
        qj::ui::message(this, AppTitle, QStringLiteral("旧密码输入错误，请重新输入!"),
                        qj::ui::PromptIcon::None);
        EditOld->setFocus();
        return;
    }
    // Only a hash of the trimmed text is stored. The row is found by the session's userCode, the
    // same code the check above used.
    const QString hash = qj::shell::hashPassword(EditNew->text().trimmed());
    qj::db::Query q(m_connection);
    q.exec(QStringLiteral("update SystemUser set Passwords=? where UseCode=?"),
           {hash, ProgramSession().userCode});
    accept();
}

// The save's accept and the reject from 取消 or from Esc's closeWindow all pass through done, so
// clearing here covers each of those ways out.
void TFrmChangePassword::done(int result)
{
    clearEntries();
    TFrmBaseD::done(result);
}

void TFrmChangePassword::clearEntries()
{
    EditOld->clear();
    EditNew->clear();
    EditNew1->clear();
}

// Enter is consumed and moves focus, so it never presses a button. Every other key, Esc included,
// goes on to the base filter, which closes the dialog on Esc.
bool TFrmChangePassword::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        if (qj::ui::isEnterKey(static_cast<QKeyEvent *>(event))) {
            focusNextChild();
            return true;
        }
    }
    return TFrmBaseD::eventFilter(watched, event);
}
