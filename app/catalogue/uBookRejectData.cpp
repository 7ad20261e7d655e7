/*
 * Book discard list and its edit dialog, both built on the shared discard bases with
 * DiscardProfile::books(); the list's NewEditDialog makes the edit dialog on the list's own
 * connection.
 */
#include "app/catalogue/uBookRejectData.h"

#include "platform/db/Connection.h"

TFrmBookRejectData::TFrmBookRejectData(qj::db::Connection &connection, QWidget *parent)
    : TDiscardList(connection, DiscardProfile::books(), parent)
{
}

std::unique_ptr<TFrmBaseDataEdit> TFrmBookRejectData::NewEditDialog()
{
    return std::make_unique<TFrmBookRejectDataEdit>(connection(), this);
}

TFrmBookRejectDataEdit::TFrmBookRejectDataEdit(qj::db::Connection &connection, QWidget *parent)
    : TDiscardEdit(connection, DiscardProfile::books(), ProgramSession(), parent)
{
}
