/*
 * Sets up a finder that lists every Booksupplier entry in GBK collation order, with a single
 * column and no search modes.
 */
#include "uFindSupplier.h"

TFrmFindSupplier::TFrmFindSupplier(qj::db::Connection &connection, QWidget *parent)
    : TFrmFindCode(connection, parent)
{
    setObjectName(QStringLiteral("FrmFindSupplier"));
    FinderProfile s;
    s.caption = QStringLiteral("选择供应商");
    s.initialSql = QStringLiteral("select * from Booksupplier order by Code COLLATE GBK");
    s.columns = {{QStringLiteral("Code"), QStringLiteral("供应商名称"), 300}};
    setProfile(std::move(s));
}
