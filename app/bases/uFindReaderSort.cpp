/*
 * Sets up a finder that lists every reader type in GBK collation order. It has no search. Adding
 * needs the ReaderTypes right and a registered opener, and the list is queried again once the
 * opener returns.
 */
#include "uFindReaderSort.h"

#include "app/shell/ModuleRights.h"

std::function<void(qj::db::Connection &, QWidget *)> TFrmFindReaderSort::addReaderTypeDialog;

TFrmFindReaderSort::TFrmFindReaderSort(qj::db::Connection &connection, QWidget *parent)
    : TFrmFindCode(connection, parent)
{
    setObjectName(QStringLiteral("FrmFindReaderSort"));
    FinderProfile s;
    s.caption = QStringLiteral("选择读者类别");
    s.initialSql = QStringLiteral("select * from ReaderType order by Code COLLATE GBK");
    s.columns = {{QStringLiteral("Code"), QStringLiteral("类别"), 160}};
    s.addRight = ModuleRight::ReaderTypes;
    setProfile(std::move(s));
}

void TFrmFindReaderSort::BtAddClick()
{
    // Until an opener is assigned, the add button is a no-op.
    if (!addReaderTypeDialog)
        return;
    addReaderTypeDialog(connection(), this);
    requery();
}
