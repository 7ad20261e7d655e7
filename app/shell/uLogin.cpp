/*
 * Runs the operator login. InitForm fills the code list from SystemUser with nothing selected.
 * Picking a code shows that operator's name. OK checks the typed password with
 * checkOperatorPassword and, on success, stores the code that call reports into the global
 * LoginResult before accepting. Cancel and Esc clear LoginResult. Any other way of closing leaves
 * it untouched, so RunLogin can answer an earlier login's code. Enter walks the fields and ends on
 * OK rather than submitting.
 */
#include "uLogin.h"

#include "PasswordHash.h"
#include "uDMData.h"
#include "uPublic.h"

#include "platform/db/Query.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Prompt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QString LoginResult;

TFrmLogin::TFrmLogin(QWidget *parent)
    : TFrmBaseD(parent)
{
    setObjectName(QStringLiteral("FrmLogin"));
    setWindowTitle(QStringLiteral("用户登陆"));

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    CmbId = new QComboBox(Panel1);
    CmbId->setObjectName(QStringLiteral("CmbId"));
    CmbId->setEditable(false);
    EditName = new QLineEdit(Panel1);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditName->setReadOnly(true);
    EditPassword = new QLineEdit(Panel1);
    EditPassword->setObjectName(QStringLiteral("EditPassword"));
    EditPassword->setEchoMode(QLineEdit::Password);

    auto *grid = new QGridLayout(Panel1);
    grid->setContentsMargins(24, 20, 24, 16);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    grid->addWidget(new QLabel(QStringLiteral("用户编号："), Panel1), 0, 0);
    grid->addWidget(CmbId, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("用户名称："), Panel1), 1, 0);
    grid->addWidget(EditName, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("用户密码:"), Panel1), 2, 0);
    grid->addWidget(EditPassword, 2, 1);
    grid->setColumnMinimumWidth(1, 170);

    grid->addLayout(okCancelRow(Panel1, BitBtn1, BitBtn2), 3, 0, 1, 2);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Panel1);

    for (QWidget *w : {static_cast<QWidget *>(CmbId), static_cast<QWidget *>(EditName),
                       static_cast<QWidget *>(EditPassword)})
        w->installEventFilter(this);

    connect(CmbId, &QComboBox::currentIndexChanged, this, [this] { CmbIdChange(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

void TFrmLogin::InitForm()
{
    TFrmBaseD::InitForm();
    setBackground(Panel1, dialogColor());
    setWindowTitle(QStringLiteral("用户登陆"));

    // The operator list, in the order the table returns it; no code is chosen at first.
    const QSignalBlocker block(CmbId);
    CmbId->clear();
    qj::db::Query q(DMData->ADOConnection1);
    q.open(QStringLiteral("select usecode from SystemUser"));
    for (q.first(); !q.eof(); q.next())
        CmbId->addItem(q.fieldByName(QStringLiteral("usecode")).asString());
    // Index -1 shows no code; CmbIdChange and BitBtn1Click both return at once while it stays so.
    CmbId->setCurrentIndex(-1);
    CmbId->setFocus();
}

void TFrmLogin::CmbIdChange()
{
    if (CmbId->currentIndex() < 0)
        return;
    qj::db::Query q(DMData->ADOConnection1);
    q.open(QStringLiteral("select UseName from SystemUser where UseCode=?"), {CmbId->currentText()});
    // When no row matches, the name field keeps whatever text it had before.
    if (!q.isEmpty())
        EditName->setText(q.fieldByName(QStringLiteral("UseName")).asString());
}

void TFrmLogin::BitBtn1Click()
{
    if (CmbId->currentIndex() < 0)
        return;
    const QString code = CmbId->currentText().trimmed();
    QString storedCode;
    // LoginResult takes storedCode as the check fills it in, not the combo's trimmed text.
    const bool ok = qj::shell::checkOperatorPassword(DMData->ADOConnection1, code,
                                                     EditPassword->text().trimmed(), &storedCode);
    if (ok) {
        LoginResult = storedCode;
        accept();
        return;
    }
    // On failure the password stays in the edit, selected, so the next typing replaces it; only
    // done empties it.
    qj::ui::message(this, AppTitle, QStringLiteral("输入错误，请重新输入!"), qj::ui::PromptIcon::None);
    EditPassword->setFocus();
    EditPassword->selectAll();
}

void TFrmLogin::done(int result)
{
    // The edit is emptied before the base done ends the dialog, for accept, reject and close
    // alike.
    EditPassword->clear();
    TFrmBaseD::done(result);
}

void TFrmLogin::BitBtn2Click()
{
    // Clearing the result is how RunLogin's caller tells a cancel from a login: it receives an
    // empty code.
    LoginResult.clear();
    reject();
}

void TFrmLogin::FormKeyDown(QKeyEvent *event)
{
    // Esc is the cancel button's key: it clears the result as "取消" does.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        BitBtn2Click();
        return;
    }
    TFrmBaseD::FormKeyDown(event);
}

bool TFrmLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter in the password edit moves focus to OK instead of logging in; in the other fields
        // it moves to the next control. The key is consumed either way.
        if (qj::ui::isEnterKey(key)) {
            if (watched == EditPassword)
                BitBtn1->setFocus();
            else
                focusNextChild();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            // Esc pressed in any of the three fields goes to FormKeyDown, so it clears the result
            // exactly as the cancel button does.
            FormKeyDown(key);
            return true;
        }
    }
    return TFrmBaseD::eventFilter(watched, event);
}

QString RunLogin()
{
    TFrmLogin dialog;
    qj::ui::execDialog(dialog);
    // The global is returned, not a value from this run: if the dialog closed without OK or
    // cancel, the previous login's code comes back.
    return LoginResult;
}
