/*
 * Lists reader types through a ListProfile handed to TMDIBaseData, with Code as the row key.
 * CanDelete keeps a type that any reader still uses, and NewEditDialog supplies the type edit
 * dialog.
 */
#include "app/circulation/uReaderTypeData.h"

#include "app/circulation/uReaderTypeDataEdit.h"
#include "app/shell/uPublic.h"
#include "platform/db/Connection.h"

TFrmReaderTypeData::TFrmReaderTypeData(qj::db::Connection &connection, QWidget *parent)
    : TMDIBaseData(connection, parent)
{
    ListProfile p;
    p.componentName = QStringLiteral("FrmReaderTypeData");
    p.caption = QStringLiteral("读者类别");
    // The two limits read as the staff speak of them, on the screen, in print and in exports.
    p.selectSql =
        QStringLiteral("select Code,CeQty,RenewTime,LimitDay,CeQty1,LimitDay1,"
                       "CASE WHEN IsLimit = true THEN '限制' ELSE '不限制' END as IsLimit,"
                       "CASE WHEN IsLimit1 = true THEN '限制' ELSE '不限制' END as IsLimit1 from ReaderType");
    // Codes are sorted with the GBK collation, not in byte order.
    p.orderSql = QStringLiteral(" order by Code COLLATE GBK");
    p.table = QStringLiteral("ReaderType");
    p.rowKey = {QStringLiteral("Code")};
    p.reportFile = QStringLiteral("ReadertypeData.rmf");
    // The find and print buttons are hidden in this list.
    p.findVisible = false;
    p.printVisible = false;
    setProfile(p);
}

bool TFrmReaderTypeData::CanDelete()
{
    // "limit 1": a single reader with this SortCode is enough to refuse the delete.
    const QVariant used =
        connection().scalar(QStringLiteral("select Code from Readerinfo where SortCode=? limit 1"),
                            {currentValue(QStringLiteral("Code"))});
    if (used.isValid()) {
        ShowInfo(QStringLiteral("该类型还有读者数据,不能删除!"), this);
        return false;
    }
    return true;
}

std::unique_ptr<TFrmBaseDataEdit> TFrmReaderTypeData::NewEditDialog()
{
    return std::make_unique<TFrmReaderTypeDataEdit>(connection(), this);
}
