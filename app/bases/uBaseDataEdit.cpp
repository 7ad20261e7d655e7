/*
 * Provides the base of the record-edit dialogs. FormShow loads one row of the profile's table into
 * AdoqEdit, either by Id, by KeyField, or as an empty new row, and Binder ties the editors to its
 * fields through DSEdit. SaveRecord writes the row and SaveRelated's changes in one transaction,
 * after checking that the row still exists. InitForm installs Enter handling and then calls
 * FormShow, so EditMode, RecordId or KeyField and KeyValue must be set before it runs. m_gone,
 * m_rowKeyValues and the Saved fields carry state from loading to saving and on to the caller.
 */
#include "uBaseDataEdit.h"

#include "uDataBinder.h"
#include "uWindowParts.h"

#include "app/shell/uPublic.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/SilentAbort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

/// The edited row's query: the row is written inside the save's transaction, and the
/// transaction is committed as part of writing it, so that a failed commit leaves the row in
/// the dialog still to be saved, exactly as a failed write does.
class EditQuery : public qj::db::Query {
public:
    using Query::Query;
    // Set only by SaveRecord for the length of one post, then cleared, because it refers to that
    // call's local guard.
    std::function<void()> afterWrite;

protected:
    void applyInsert(Row &row) override
    {
        // The base write runs first, so the commit follows only a write that succeeded; if the
        // write throws, afterWrite never runs.
        Query::applyInsert(row);
        if (afterWrite)
            afterWrite();
    }
    void applyUpdate(const Row &before, Row &after) override
    {
        Query::applyUpdate(before, after);
        if (afterWrite)
            afterWrite();
    }
};

/// The row no longer exists: said once, and the dialog closes.
struct RowGone {};

/// sql, once every table and column name put into it is a plain name. The names come from the
/// layouts and profiles, never from typing; anything else in them is refused rather than run,
/// and the statement it would have made goes to the log with the refusal.
QString checkedSql(const QString &sql, const QStringList &names)
{
    // For example, "Book_1" passes, while "Book.Code" or "a b" is refused.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    for (const QString &name : names)
        if (!plain.match(name).hasMatch())
            throw qj::db::DbError(qj::db::DbErrorKind::Other, QStringLiteral("无效的字段名: ") + name, sql);
    return sql;
}

} // namespace

TFrmBaseDataEdit::TFrmBaseDataEdit(qj::db::Connection &connection, EditProfile profile, QWidget *parent)
    : TFrmBaseD(parent)
    , m_connection(connection)
    , m_profile(std::move(profile))
{
    setObjectName(m_profile.componentName);
    setWindowTitle(m_profile.caption);
    // AdoqEdit is a plain alias of the owned EditQuery; SaveRecord casts it back to EditQuery,
    // which holds only because it is created here.
    auto edit = std::make_unique<EditQuery>(m_connection);
    m_edit = std::move(edit);
    AdoqEdit = m_edit.get();
    m_temp = std::make_unique<qj::db::Query>(m_connection);
    Adoqtemp = m_temp.get();
    m_source = std::make_unique<qj::db::DataSource>(AdoqEdit);
    DSEdit = m_source.get();
    Binder = new TDataBinder(DSEdit, this);
    buildWindow();
}

TFrmBaseDataEdit::~TFrmBaseDataEdit()
{
    // Deleted here because, as a child, Binder would otherwise be destroyed by the QObject base
    // after m_source and m_edit are already gone.
    delete Binder;
    Binder = nullptr;
}

void TFrmBaseDataEdit::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    m_grid = new QGridLayout(Panel1);
    m_grid->setContentsMargins(8, 8, 8, 8);
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(6);
    layout->addWidget(Panel1, 1);

    auto *buttons = new QHBoxLayout;
    BtSaveAdd = new QPushButton(QStringLiteral("保存增加(&A)"), this);
    BtSaveAdd->setObjectName(QStringLiteral("BtSaveAdd"));
    BtSaveAdd->setToolTip(QStringLiteral("保存操作并新增一条记录"));
    BtSaveExit = new QPushButton(QStringLiteral("保存退出(&S)"), this);
    BtSaveExit->setObjectName(QStringLiteral("BtSaveExit"));
    BtSaveExit->setToolTip(QStringLiteral("保存操作并退出"));
    BtCancelExit = new QPushButton(QStringLiteral("取消退出(&E)"), this);
    BtCancelExit->setObjectName(QStringLiteral("BtCancelExit"));
    BtCancelExit->setToolTip(QStringLiteral("取消操作并退出"));
    buttons->addStretch(1);
    for (QPushButton *b : {BtSaveAdd, BtSaveExit, BtCancelExit}) {
        // Enter in a field moves on; it never saves by itself.
        b->setAutoDefault(false);
        b->setDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    // Wraps each button slot in qj::guarded, so an abort thrown by a save ends only that click.
    auto guardedSlot = [this](void (TFrmBaseDataEdit::*f)()) {
        return [this, f] { qj::guarded([&] { (this->*f)(); }, this); };
    };
    connect(BtSaveAdd, &QPushButton::clicked, this, guardedSlot(&TFrmBaseDataEdit::BtSaveAddClick));
    connect(BtSaveExit, &QPushButton::clicked, this, guardedSlot(&TFrmBaseDataEdit::BtSaveExitClick));
    connect(BtCancelExit, &QPushButton::clicked, this, guardedSlot(&TFrmBaseDataEdit::BtCancelExitClick));
}

void TFrmBaseDataEdit::InitForm()
{
    TFrmBaseD::InitForm();
    setBackground(this, editDialogColor());
    setBackground(Panel1, editDialogColor());
    // Enter moves from every editor of the dialog, those the derived dialog placed itself too.
    for (QWidget *w : Panel1->findChildren<QWidget *>())
        if (w->focusPolicy() != Qt::NoFocus && !qobject_cast<QPushButton *>(w))
            w->installEventFilter(this);
    // FormShow runs after the filters are installed, and may end InitForm with a silent abort when
    // the row is gone.
    FormShow();
}

void TFrmBaseDataEdit::FormShow()
{
    m_gone = false;
    // 2 edits an existing row; every other value appends a new one.
    if (EditMode == 2) {
        if (m_profile.findByRecordId) {
            AdoqEdit->open(
                checkedSql(QStringLiteral("select * from ") + m_profile.table + QStringLiteral(" where Id=?"),
                           {m_profile.table}),
                {RecordId});
        } else {
            AdoqEdit->open(checkedSql(QStringLiteral("select * from ") + m_profile.table +
                                          QStringLiteral(" where ") + KeyField + QStringLiteral("=?"),
                                      {m_profile.table, KeyField}),
                           {KeyValue});
        }
        // Tells the query which table and key columns its write targets.
        AdoqEdit->setUpdateTable(m_profile.table, m_profile.rowKey);
        if (AdoqEdit->isEmpty()) {
            // Deleted meanwhile (another copy, another window): editing whatever row is there
            // would change the wrong record.
            closeAsGone();
            // Stops FormShow before edit(); the reject that closeAsGone queued closes the dialog
            // afterwards.
            qj::abortSilently();
        }
        // The key as loaded is kept, so rowStillThere finds the original row even if the editors
        // change key columns.
        rememberRowKey();
        AdoqEdit->edit();
    } else {
        // A new row: the table's fields, none of its rows.
        AdoqEdit->open(
            checkedSql(QStringLiteral("select * from ") + m_profile.table + QStringLiteral(" where 1=0"),
                       {m_profile.table}));
        AdoqEdit->setUpdateTable(m_profile.table, m_profile.rowKey);
        // A new row has no stored key until its first save, so SaveRecord skips the existence
        // check for it.
        m_rowKeyValues.clear();
        AdoqEdit->append();
    }
}

void TFrmBaseDataEdit::rememberRowKey()
{
    m_rowKeyValues.clear();
    // The values follow the order of rowKey, the same order in which rowStillThere binds them.
    for (const QString &k : m_profile.rowKey)
        m_rowKeyValues << AdoqEdit->fieldByName(k).value();
}

bool TFrmBaseDataEdit::rowStillThere()
{
    QStringList where;
    for (const QString &k : m_profile.rowKey)
        where << k + QStringLiteral("=?");
    const QVariant n =
        connection().scalar(checkedSql(QStringLiteral("select count(*) from ") + m_profile.table +
                                           QStringLiteral(" where ") + where.join(QStringLiteral(" and ")),
                                       QStringList{m_profile.table} + m_profile.rowKey),
                            m_rowKeyValues);
    return n.toInt() > 0;
}

void TFrmBaseDataEdit::closeAsGone()
{
    // Any later SaveRecord aborts, and the save buttons are disabled; reject is queued so that it
    // runs after the message box and the current handler return.
    m_gone = true;
    BtSaveAdd->setEnabled(false);
    BtSaveExit->setEnabled(false);
    ShowInfo(QStringLiteral("该记录已不存在！"), this);
    QMetaObject::invokeMethod(
        this, [this] { reject(); }, Qt::QueuedConnection);
}

bool TFrmBaseDataEdit::CanSave() { return true; }

void TFrmBaseDataEdit::SaveRecord()
{
    // The checks run in a fixed order: a gone row, then editors holding unreadable text, then the
    // derived dialog's CanSave. Each one stops the save silently.
    if (m_gone)
        qj::abortSilently();
    if (refuseUnreadable())
        qj::abortSilently();
    if (!CanSave())
        qj::abortSilently();
    auto *edit = static_cast<EditQuery *>(AdoqEdit);
    // Read before post, because post changes the state.
    const bool updating = AdoqEdit->state() == qj::db::Dataset::State::Edit;
    try {
        qj::db::TransactionGuard guard(connection());
        // The check runs inside the transaction, ahead of SaveRelated, so a deleted row is neither
        // written nor given related changes.
        if (updating && !rowStillThere())
            throw RowGone{};
        SaveRelated();
        bool committed = false;
        edit->afterWrite = [&] {
            guard.commit();
            committed = true;
        };
        try {
            AdoqEdit->post();
        } catch (...) {
            // Cleared on failure too, because the lambda refers to guard and committed, which are
            // about to go out of scope.
            edit->afterWrite = nullptr;
            throw;
        }
        edit->afterWrite = nullptr;
        // When post wrote nothing through applyInsert or applyUpdate, the commit happens here
        // instead.
        if (!committed)
            guard.commit();
    } catch (const RowGone &) {
        closeAsGone();
        qj::abortSilently();
    } catch (const qj::SilentAbort &) {
        // SaveRelated said why itself; the guard has rolled back.
        throw;
    } catch (const std::exception &) {
        // Any other failure is reported once; the transaction is rolled back and the row stays in
        // the editors to be saved again.
        ShowInfo(QStringLiteral("存盘失败！"), this);
        qj::abortSilently();
    }
    // The keys are taken as saved, so a later save of this row checks for the row under its new
    // key values.
    rememberRowKey();
    // Code and Id are optional fields; a table without one leaves that Saved value as it was.
    if (qj::db::Field *code = AdoqEdit->findField(QStringLiteral("Code")))
        SavedCode = code->asString();
    if (qj::db::Field *id = AdoqEdit->findField(QStringLiteral("Id")))
        SavedRecordId = id->asString();
}

bool TFrmBaseDataEdit::refuseUnreadable()
{
    // An empty result means every bound editor holds readable text.
    const std::optional<TDataBinder::Unreadable> refused = Binder->unreadable();
    if (!refused)
        return false;
    ShowInfo(refused->message, this);
    refused->editor->setFocus();
    QLineEdit *line = qobject_cast<QLineEdit *>(refused->editor);
    // The text to select is the date edit's or combo's own line edit; a combo that is not editable
    // has none, so only focus moves.
    if (auto *date = qobject_cast<TDBDateEdit *>(refused->editor))
        line = date->lineEdit();
    else if (auto *combo = qobject_cast<QComboBox *>(refused->editor))
        line = combo->lineEdit();
    if (line)
        line->selectAll();
    return true;
}

QString TFrmBaseDataEdit::savedKey(const QString &relocateField) const
{
    // For example, "ID" or "id" returns SavedRecordId; any other field name returns SavedCode.
    return relocateField.compare(QStringLiteral("Id"), Qt::CaseInsensitive) == 0 ? SavedRecordId : SavedCode;
}

void TFrmBaseDataEdit::BtSaveAddClick()
{
    SaveRecord();
    // After a save, the dialog continues on a fresh appended row, so the next save inserts rather
    // than updates.
    EditMode = 1;
    AdoqEdit->append();
}

void TFrmBaseDataEdit::BtSaveExitClick()
{
    SaveRecord();
    accept();
}

void TFrmBaseDataEdit::BtCancelExitClick()
{
    // Cancels before reject; done cancels again and closes the query.
    AdoqEdit->cancel();
    reject();
}

void TFrmBaseDataEdit::done(int result)
{
    // Esc, the close box and "取消退出" leave the row as it was.
    AdoqEdit->cancel();
    // Closed after cancel, so no pending change survives the dialog whichever way it ends.
    AdoqEdit->close();
    TFrmBaseD::done(result);
}

bool TFrmBaseDataEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (isEnterMovingOn(watched, event)) {
        focusNextChild();
        return true;
    }
    return TFrmBaseD::eventFilter(watched, event);
}

// ---- placing editors --------------------------------------------------------------------------

QLineEdit *TFrmBaseDataEdit::addEdit(int row, int pair, const QString &label, const QString &field,
                                     const QString &objectName, int span)
{
    QLineEdit *edit = addFieldEdit(m_grid, Panel1, row, pair, label, objectName, span);
    // Binding after placing ties the editor to the named column of AdoqEdit through DSEdit.
    Binder->bind(edit, field);
    return edit;
}

QComboBox *TFrmBaseDataEdit::addCombo(int row, int pair, const QString &label, const QString &field,
                                      const QString &objectName, bool editable, int span)
{
    QComboBox *combo = addFieldCombo(m_grid, Panel1, row, pair, label, objectName, editable, span);
    Binder->bind(combo, field);
    return combo;
}

TDBDateEdit *TFrmBaseDataEdit::addDate(int row, int pair, const QString &label, const QString &field,
                                       const QString &objectName)
{
    addFieldLabel(m_grid, Panel1, row, pair, label);
    auto *edit = new TDBDateEdit(Panel1);
    edit->setObjectName(objectName);
    // Same columns as the other editors: the label at 2 × pair, the date at 2 × pair + 1.
    m_grid->addWidget(edit, row, pair * 2 + 1);
    Binder->bind(edit, field);
    return edit;
}

QCheckBox *TFrmBaseDataEdit::addCheck(int row, int pair, const QString &caption, const QString &field,
                                      const QString &objectName)
{
    auto *box = new QCheckBox(caption, Panel1);
    box->setObjectName(objectName);
    // No separate label; the caption is shown on the box itself in the field column.
    m_grid->addWidget(box, row, pair * 2 + 1);
    Binder->bind(box, field);
    return box;
}

QPlainTextEdit *TFrmBaseDataEdit::addMemo(int row, int pair, const QString &label, const QString &field,
                                          const QString &objectName, int rowSpan, int span)
{
    addFieldLabel(m_grid, Panel1, row, pair, label, Qt::AlignRight | Qt::AlignTop);
    auto *memo = new QPlainTextEdit(Panel1);
    memo->setObjectName(objectName);
    // Tab leaves the memo instead of typing a tab character.
    memo->setTabChangesFocus(true);
    // A span of s takes 2s − 1 columns: span 2 covers this field's column plus the next pair's
    // label and field columns.
    m_grid->addWidget(memo, row, pair * 2 + 1, rowSpan, span * 2 - 1);
    Binder->bind(memo, field);
    return memo;
}
