/*
 * Lists book copies: the shared catalogue list over the book profile with an ISBN quick field. It
 * plugs in the book edit dialog and the book condition dialog.
 */
#include "app/catalogue/uBookData.h"

#include "app/catalogue/uBookCond.h"
#include "app/catalogue/uBookDataEdit.h"
#include "platform/ui/Prompt.h"

#include <QLineEdit>

TFrmBookData::TFrmBookData(qj::db::Connection &connection, QWidget *parent)
    : TCatalogueList(connection, CatalogueProfile::books(), parent)
{
    EditIsbn = addQuickField(QStringLiteral("ISBN号："), QStringLiteral("EditIsbn"),
                             QStringLiteral("支持简拼/五笔码查询,输入后回车"));
}

std::unique_ptr<TFrmBaseDataEdit> TFrmBookData::NewEditDialog()
{
    return std::make_unique<TFrmBookDataEdit>(connection(), this);
}

bool TFrmBookData::ExecConditionDialog(qj::db::SqlCondition &condition)
{
    TFrmBookCond dialog(connection(), this);
    if (qj::ui::execDialog(dialog) != QDialog::Accepted)
        return false;
    condition = dialog.Condition;
    return true;
}

qj::db::SqlCondition TFrmBookData::ownQuickCondition()
{
    const QString isbn = EditIsbn->text().trimmed();
    // A blank ISBN yields an empty condition, so only the shared quick criteria apply.
    return isbn.isEmpty() ? qj::db::SqlCondition{} : IsbnCondition(isbn);
}
