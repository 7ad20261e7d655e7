/*
 * Describes the reader word lists in a WordListProfile: three lists, each with a button name,
 * caption, table and label text. TFrmWordList builds and runs the window from that profile.
 */
#include "app/circulation/uReaderFirstData.h"

namespace {

WordListProfile readerWordLists()
{
    WordListProfile p;
    p.componentName = QStringLiteral("FrmReaderFirstData");
    p.caption = QStringLiteral("读者词库");
    // Departments, addresses and remarks, in this button order.
    p.lists = {{QStringLiteral("SBtDepartment"), QStringLiteral("部  门"), QStringLiteral("Readerdept"),
                QStringLiteral("部门")},
               {QStringLiteral("SBtAddr"), QStringLiteral("地  址"), QStringLiteral("ReaderAddr"),
                QStringLiteral("地址")},
               {QStringLiteral("SBtRemark"), QStringLiteral("备  注"), QStringLiteral("BookRemark"),
                QStringLiteral("备注")}};
    p.buttonsOnLeft = true;
    p.exitCaption = QStringLiteral("退  出");
    // A department or address twice on its list would be offered twice in every choice.
    p.refuseDuplicates = true;
    return p;
}

} // namespace

TFrmReaderFirstData::TFrmReaderFirstData(qj::db::Connection &connection, QWidget *parent)
    : TFrmWordList(connection, readerWordLists(), parent)
{
}
