/*
 * Runs the dialog that adds an operator or edits one, as UserDialogMode chooses. The constructor
 * builds the five fields and two buttons. showEvent fills them once through FormActivate.
 * eventFilter moves focus on Enter and warns early about a mismatched confirmation. The OK path
 * asks for confirmation, checks the fields and the code's uniqueness, then save writes SystemUser,
 * UserModule and the session code in one transaction. SavedUserCode tells the caller the code that
 * was saved, or is empty after Cancel; the password edits are cleared whenever the dialog
 * finishes.
 */
#include "uUseradd.h"

#include "app/shell/PasswordHash.h"
#include "app/shell/uBaseD.h"
#include "app/shell/uPublic.h"
#include "lib/controls/CharacterLimit.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// FormActivate, BitBtn1Click and save each test only for 0, so any other value means editing
// EditedUserCode.
int UserDialogMode = 0;

namespace {

// An edited operator whose stored Duty equals this text gets a disabled duty box, so the dialog
// cannot change that duty.
const QString SuperUser = QStringLiteral("超级用户");
const QString ProtectedCode = QStringLiteral("Admin");

/// The code "Admin" names the protected first operator in any letter case, as codes match.
bool isProtectedCode(const QString &code) { return code.compare(ProtectedCode, Qt::CaseInsensitive) == 0; }

} // namespace

TFrmUseradd::TFrmUseradd(qj::db::Connection &connection, QWidget *parent)
    : QDialog(parent)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("FrmUseradd"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    setWindowTitle(QStringLiteral("用户新增"));

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Every line edit gets the dialog as its event filter, so Enter and the confirmation's
    // focus-out reach eventFilter.
    auto edit = [this](const char *name, bool secret) {
        auto *e = new QLineEdit(Panel1);
        e->setObjectName(QString::fromLatin1(name));
        if (secret)
            e->setEchoMode(QLineEdit::Password);
        e->installEventFilter(this);
        return e;
    };
    EditCode = edit("EditCode", false);
    qj::controls::setCharacterLimit(EditCode, 20);
    Editname = edit("Editname", false);
    qj::controls::setCharacterLimit(Editname, 20);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->addItems({QStringLiteral("操作员"), QStringLiteral("管理员"), SuperUser});
    // Index -1 leaves the duty blank, so a new operator fails the completeness check until a duty
    // is chosen or typed.
    ComboBox1->setCurrentIndex(-1);
    // A typed duty is saved as text but never joins the three offered items.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    qj::controls::setCharacterLimit(ComboBox1->lineEdit(), 20);
    // An editable combo's key presses go to its line edit, so both the box and the line edit are
    // filtered.
    ComboBox1->installEventFilter(this);
    ComboBox1->lineEdit()->installEventFilter(this);
    Editpassword = edit("Editpassword", true);
    EditPassword1 = edit("EditPassword1", true);

    auto *grid = new QGridLayout(Panel1);
    grid->setContentsMargins(24, 20, 24, 16);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    const std::pair<const char *, QWidget *> rows[] = {{"用户代码：", EditCode},
                                                       {"用户名称：", Editname},
                                                       {"职 务：", ComboBox1},
                                                       {"密 码：", Editpassword},
                                                       {"密码确认：", EditPassword1}};
    int row = 0;
    // Labels go in column 0 and fields in column 1; row ends at 5, so the button row lands below
    // the fields across both columns.
    for (const auto &[caption, field] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), Panel1), row, 0, Qt::AlignRight);
        grid->addWidget(field, row++, 1);
    }
    grid->setColumnMinimumWidth(1, 180);

    grid->addLayout(okCancelRow(Panel1, BitBtn1, BitBtn2), row, 0, 1, 2);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Panel1);
    // The size is fixed to what the finished layout asks for.
    setFixedSize(sizeHint());

    // Only OK goes through qj::guarded; Cancel does no database work.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { qj::guarded([this] { BitBtn1Click(); }, this); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    // However the dialog closes, the typed passwords do not stay in its edits.
    connect(this, &QDialog::finished, this, [this] {
        Editpassword->clear();
        EditPassword1->clear();
    });
}

void TFrmUseradd::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Filled once: a message box closing re-activates the dialog and must not undo the typing.
    if (!m_filled) {
        // Set before FormActivate, so a show triggered while it runs cannot fill the fields a
        // second time.
        m_filled = true;
        FormActivate();
    }
}

void TFrmUseradd::FormActivate()
{
    TFrmBaseD::setBackground(this, TFrmBaseD::dialogColor());
    TFrmBaseD::setBackground(Panel1, TFrmBaseD::dialogColor());
    // Adding: the fields stay as the constructor left them.
    if (UserDialogMode == 0) {
        EditCode->setFocus();
        return;
    }
    qj::db::Query q(m_connection);
    q.open(QStringLiteral("select UseCode, UseName, Duty from SystemUser where UseCode=?"), {EditedUserCode});
    // With no row under EditedUserCode the fields stay empty, so OK stops at the completeness
    // check unless they are typed in.
    if (q.isEmpty())
        return;
    EditCode->setText(q.fieldByName(QStringLiteral("UseCode")).asString());
    Editname->setText(q.fieldByName(QStringLiteral("UseName")).asString());
    const QString duty = q.fieldByName(QStringLiteral("Duty")).asString();
    // On an editable box this also shows a duty that is not one of the three items.
    ComboBox1->setCurrentText(duty);
    // Both password fields start empty: no hash is ever shown, and empty keeps the stored one.
    Editpassword->clear();
    EditPassword1->clear();
    ComboBox1->setEnabled(duty != SuperUser);
    // The protected code cannot be retyped here, and BitBtn1Click keeps EditedUserCode for it
    // whatever the edit holds.
    EditCode->setEnabled(!isProtectedCode(EditCode->text()));
    Editname->setFocus();
}

bool TFrmUseradd::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // Enter in any filtered field moves focus and is consumed, so it never reaches the field
        // or the dialog's buttons.
        if (qj::ui::isEnterKey(static_cast<QKeyEvent *>(event))) {
            focusNextChild();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == EditPassword1) {
        // Leaving the confirmation for another field of the dialog (not for another window).
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // isVisible keeps the warning from appearing while the dialog is closing. This is only a
        // warning: the same comparison in BitBtn1Click is what refuses the save.
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
             reason == Qt::MouseFocusReason || reason == Qt::OtherFocusReason) &&
            isVisible() && EditPassword1->text() != Editpassword->text())
            ShowInfo(QStringLiteral("用户密码不一致，请重新输入"), this);
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmUseradd::BitBtn1Click()
{
    // Any answer but Yes returns before anything is checked.
    if (qj::ui::message(this, QStringLiteral("确认"), QStringLiteral("是否确定完成!"),
                        qj::ui::PromptIcon::Question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Passwords are not required: two empty ones pass, and when adding, the hash of the empty
    // password is stored.
    if (EditCode->text().trimmed().isEmpty() || Editname->text().trimmed().isEmpty() ||
        ComboBox1->currentText().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("用户数据不完整，请重新输入"), this);
        Editpassword->setFocus();
        return;
    }
    // The untrimmed texts are compared here, while save stores the trimmed one.
    if (Editpassword->text() != EditPassword1->text()) {
        ShowInfo(QStringLiteral("密码不一致，请重新输入"), this);
        Editpassword->setFocus();
        return;
    }
    // Codes are the login identity and match without regard to letter case: an edit may change
    // the letter case of its own code, but never take another operator's. "Admin" keeps its code.
    const bool adding = UserDialogMode == 0;
    // For example, editing "admin" saves under "admin" even if the edit was changed; adding, or
    // editing any other code, takes the typed text.
    const QString code = adding || !isProtectedCode(EditedUserCode) ? EditCode->text() : EditedUserCode;
    qj::db::Query q(m_connection);
    // When editing, the operator's own row is excluded, so keeping its own code is not reported as
    // a duplicate.
    if (adding)
        q.open(QStringLiteral("select UseCode from SystemUser where UseCode=?"), {code});
    else
        q.open(QStringLiteral("select UseCode from SystemUser where UseCode=? and UseCode<>?"),
               {code, EditedUserCode});
    if (!q.isEmpty()) {
        ShowInfo(QStringLiteral("用户编码重复，请重新输入"), this);
        EditCode->setFocus();
        return;
    }
    // If save throws, SavedUserCode and accept are skipped and the dialog stays open with what was
    // typed.
    save(code);
    SavedUserCode = code;
    accept();
}

void TFrmUseradd::save(const QString &code)
{
    const bool adding = UserDialogMode == 0;
    // The login compares the trimmed password, so the trimmed one is what is stored.
    const QString password = Editpassword->text().trimmed();
    qj::db::Connection &c = m_connection;
    // The transaction covers both tables; an exception before commit leaves it uncommitted, so
    // SystemUser and UserModule change together or not at all.
    qj::db::TransactionGuard transaction(c);
    if (adding) {
        c.exec(QStringLiteral("insert into SystemUser(UseCode,UseName,Duty,Passwords) values(?,?,?,?)"),
               {code, Editname->text(), ComboBox1->currentText(), qj::shell::hashPassword(password)});
        // A new operator has every right off; rows left under the code by older data go first.
        c.exec(QStringLiteral("delete from UserModule where UseCode=?"), {code});
        // Module ids 0 to 34: 35 rows, each with Ifcheck false.
        for (int id = 0; id <= 34; ++id)
            c.exec(QStringLiteral("insert into UserModule(Usecode,ModuleId,Ifcheck) values(?,?,?)"),
                   {code, id, false});
    } else {
        // The test uses the untrimmed text: an empty edit keeps the stored hash, but "   " is not
        // empty, and its trimmed value "" gets hashed and stored.
        if (Editpassword->text().isEmpty())
            c.exec(QStringLiteral("update SystemUser set UseCode=?,UseName=?,Duty=? where UseCode=?"),
                   {code, Editname->text(), ComboBox1->currentText(), EditedUserCode});
        else
            c.exec(QStringLiteral(
                       "update SystemUser set UseCode=?,UseName=?,Duty=?,Passwords=? where UseCode=?"),
                   {code, Editname->text(), ComboBox1->currentText(), qj::shell::hashPassword(password),
                    EditedUserCode});
        // The rights follow the operator to its new code.
        if (code != EditedUserCode)
            c.exec(QStringLiteral("update UserModule set UseCode=? where UseCode=?"), {code, EditedUserCode});
    }
    transaction.commit();
    // Runs only after the commit. If the logged-in operator was the one edited, the session takes
    // the new code.
    if (!adding && ProgramSession().userCode.compare(EditedUserCode, Qt::CaseInsensitive) == 0)
        ProgramSession().userCode = code;
}

void TFrmUseradd::BitBtn2Click()
{
    SavedUserCode.clear();
    reject();
}
