/*
 * The discarded-periodicals list and its edit dialog are the shared discard list and editor with
 * the periodicals profile; the list creates a new editor on each request.
 */
#include "app/catalogue/uMagzRejectData.h"

#include "platform/db/Connection.h"

TFrmMagzRejectData::TFrmMagzRejectData(qj::db::Connection &connection, QWidget *parent)
    : TDiscardList(connection, DiscardProfile::periodicals(), parent)
{
}

std::unique_ptr<TFrmBaseDataEdit> TFrmMagzRejectData::NewEditDialog()
{
    return std::make_unique<TFrmMagzRejectDataEdit>(connection(), this);
}

TFrmMagzRejectDataEdit::TFrmMagzRejectDataEdit(qj::db::Connection &connection, QWidget *parent)
    : TDiscardEdit(connection, DiscardProfile::periodicals(), ProgramSession(), parent)
{
}
