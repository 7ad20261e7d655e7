/*
 * Keeps the publishers in BookPub, keyed by name (Code) with an optional ISBN prefix. The list
 * blocks deleting a publisher that any Bookinfo row names. Its quick search matches the name, the
 * exact prefix or the spell codes. The dialog warns on leaving a field whose prefix another
 * publisher holds, and it refuses to save without a name or with such a prefix. On save it stores
 * spell codes taken from the name and turns a blank prefix into null. The name is read-only when
 * an existing publisher is edited, and AddPublisher opens the dialog in mode 1.
 */
#include "app/catalogue/uBookPubData.h"

#include "app/bases/uBaseCond.h"
#include "app/bases/uFindPublish.h"
#include "app/shell/uPublic.h"
#include "lib/controls/CharacterLimit.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QFocusEvent>
#include <QLineEdit>

// ---- the list ---------------------------------------------------------------------------------

TFrmBookPubData::TFrmBookPubData(qj::db::Connection &connection, QWidget *parent)
    : TMDIBaseData(connection, parent)
{
    ListProfile p;
    p.componentName = QStringLiteral("FrmBookPubData");
    p.caption = QStringLiteral("出版社");
    p.selectSql = QStringLiteral("select * from BookPub");
    // Several publishers may lack a prefix: the name completes the order.
    p.orderSql = QStringLiteral(" order by Isbn, Code");
    p.table = QStringLiteral("BookPub");
    // The name is the row key and the relocation field, so the list finds a saved publisher again
    // by its name.
    p.rowKey = {QStringLiteral("Code")};
    p.relocateField = QStringLiteral("Code");
    p.reportFile = QStringLiteral("BookPubData.rmf");
    p.findCaption = QStringLiteral(" 查询(&F)");
    p.quickLabel = QStringLiteral("出版社/Isbn:");
    p.quickHint = QStringLiteral("支持拼音五笔码查询,输入后回车");
    setProfile(p);
}

bool TFrmBookPubData::CanDelete()
{
    // Books refer to a publisher by its name, so a count above zero for the current name blocks
    // the delete.
    const QVariant used =
        connection().scalar(QStringLiteral("select count(*) from Bookinfo where Publisher=?"),
                            {currentValue(QStringLiteral("Code"))});
    if (used.toInt() > 0) {
        ShowInfo(QStringLiteral("该出版社还有图书数据,不能删除!"), this);
        return false;
    }
    return true;
}

std::unique_ptr<TFrmBaseDataEdit> TFrmBookPubData::NewEditDialog()
{
    return std::make_unique<TFrmBookPubDataEdit>(connection(), this);
}

qj::db::SqlCondition TFrmBookPubData::QuickCondition(const QString &text)
{
    qj::db::SqlCondition c;
    // The five placeholders bind in order: the name pattern, the exact prefix, then the three
    // spell-code patterns built from the same text.
    c.andAlso(QStringLiteral("(") + likeCriterion(QStringLiteral("Code")) + QStringLiteral(" or Isbn=? or ") +
                  likeCriterion(QStringLiteral("Py")) + QStringLiteral(" or ") +
                  likeCriterion(QStringLiteral("Wb")) + QStringLiteral(" or ") +
                  likeCriterion(QStringLiteral("Wbh")) + QStringLiteral(")"),
              {likeAnywhere(text), text, likeStart(text), likeStart(text), likeStart(text)});
    return c;
}

// ---- the edit dialog --------------------------------------------------------------------------

TFrmBookPubDataEdit::TFrmBookPubDataEdit(qj::db::Connection &connection, QWidget *parent)
    : TFrmBaseDataEdit(connection,
                       {QStringLiteral("FrmBookPubDataEdit"),
                        QStringLiteral("图书类别"),
                        QStringLiteral("BookPub"),
                        {QStringLiteral("Code")},
                        false},
                       parent)
{
    EditCode = addEdit(0, 0, QStringLiteral("出版社:"), QStringLiteral("Code"), QStringLiteral("EditCode"));
    EditIsbn = addEdit(1, 0, QStringLiteral("Isbn:"), QStringLiteral("Isbn"), QStringLiteral("EditIsbn"));
    EditCode->setMinimumWidth(260);
    EditCode->installEventFilter(this);
    EditIsbn->installEventFilter(this);
    resize(420, 150);
}

void TFrmBookPubDataEdit::FormShow()
{
    TFrmBaseDataEdit::FormShow();
    // The name is limited to 50 characters.
    qj::controls::setCharacterLimit(EditCode, 50);
    // A publisher's name is what the books carry: it is not changed afterwards.
    EditCode->setReadOnly(EditMode == 2);
    EditCode->setFocus();
}

bool TFrmBookPubDataEdit::prefixTaken(const QString &prefix)
{
    // A blank prefix is never taken, in line with SaveRecord storing it as null.
    if (prefix.trimmed().isEmpty())
        return false;
    // In mode 2 the publisher's own row is excluded by its key, so re-saving its unchanged prefix
    // is not a duplicate.
    if (EditMode == 2)
        return connection()
                   .scalar(QStringLiteral("select count(*) from BookPub where Isbn=? and Code<>?"),
                           {prefix.trimmed(), KeyValue})
                   .toInt() > 0;
    return connection()
               .scalar(QStringLiteral("select count(*) from BookPub where Isbn=?"), {prefix.trimmed()})
               .toInt() > 0;
}

void TFrmBookPubDataEdit::CheckIsbn()
{
    // Leaving a field only warns; CanSave enforces the same rule.
    if (prefixTaken(EditIsbn->text()))
        ShowInfo(QStringLiteral("该出版社Isbn已有重复！请重新录入"), this);
}

bool TFrmBookPubDataEdit::CanSave()
{
    if (EditCode->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("名称必须填写！"), this);
        EditCode->setFocus();
        return false;
    }
    if (prefixTaken(EditIsbn->text())) {
        ShowInfo(QStringLiteral("该出版社Isbn已有重复！请重新录入"), this);
        EditIsbn->setFocus();
        return false;
    }
    return true;
}

void TFrmBookPubDataEdit::SaveRecord()
{
    qj::db::Field &name = AdoqEdit->fieldByName(QStringLiteral("Code"));
    qj::db::Field &isbn = AdoqEdit->fieldByName(QStringLiteral("Isbn"));
    // The spell codes are refreshed from the name before the base save writes the record. An empty
    // name leaves the stored codes alone.
    if (!name.asString().isEmpty()) {
        const NameCodes codes = LookupNameCodes(name.asString());
        AdoqEdit->fieldByName(QStringLiteral("PY")).setValue(codes.py);
        AdoqEdit->fieldByName(QStringLiteral("WBH")).setValue(codes.wbh);
        AdoqEdit->fieldByName(QStringLiteral("WB")).setValue(codes.wb);
    }
    // No prefix is none, not an empty one: several publishers may lack it.
    if (isbn.asString().trimmed().isEmpty())
        isbn.setValue(QVariant());
    else
        isbn.setValue(isbn.asString().trimmed());
    TFrmBaseDataEdit::SaveRecord();
}

void TFrmBookPubDataEdit::BtSaveAddClick()
{
    TFrmBaseDataEdit::BtSaveAddClick();
    // The name is made editable again, since FormShow locks it in mode 2, and the focus moves
    // there for the next entry.
    EditCode->setReadOnly(false);
    EditCode->setFocus();
}

bool TFrmBookPubDataEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && (watched == EditCode || watched == EditIsbn)) {
        // Not when a box of our own takes the focus.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // The check is also skipped while the dialog is not visible.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible())
            qj::guarded([this] { CheckIsbn(); }, this);
    }
    return TFrmBaseDataEdit::eventFilter(watched, event);
}

void AddPublisher(qj::db::Connection &connection, QWidget *parent)
{
    TFrmBookPubDataEdit dialog(connection, parent);
    // Mode 1 starts the dialog on a new publisher.
    dialog.EditMode = 1;
    qj::ui::execDialog(dialog);
}
