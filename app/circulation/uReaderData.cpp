/*
 * The reader list: shows, searches, edits and deletes Readerinfo rows through TMDIBaseData's list
 * profile. The window also adds an Excel import button, a reader count and a card-printing button.
 * Searches come from the reader search dialog or from a quick code and name search that runs on a
 * subquery. Deleting is refused while the reader has a book or periodical still out; otherwise the
 * reader's loan rows in both tables are deleted too.
 */
#include "app/circulation/uReaderData.h"

#include "app/bases/uBaseCond.h"
#include "app/bases/uWindowParts.h"
#include "app/circulation/uPrintReaderCard.h"
#include "app/circulation/uReaderCond.h"
#include "app/circulation/uReaderDataEdit.h"
#include "app/shell/uPublic.h"
#include "platform/db/Connection.h"
#include "platform/db/LazyQuery.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

// The Py, Wb and Wbh search codes come after Photo in this column list.
QString TFrmReaderData::listColumns()
{
    return QStringLiteral("Code,Name,Sax,SortCode,RegDate,TelDay,TelNight,HandTel,CardId,BornDate,Department,"
                          "E_mail,Addr,Remarks,Isstop,DepoSum,Times,BookQty,Overdue,Times1,BookQty1,Overdue1,"
                          "BorrowDate,Photo,Py,Wb,Wbh");
}

TFrmReaderData::TFrmReaderData(qj::db::Connection &connection, QWidget *parent)
    : TMDIBaseData(connection, parent)
{
    ListProfile p;
    p.componentName = QStringLiteral("FrmReaderData");
    p.caption = QStringLiteral("读者管理");
    p.selectSql = QStringLiteral("select ") + listColumns() + QStringLiteral(" from Readerinfo");
    p.orderSql = QStringLiteral(" order by Code");
    // The opening list shows only the first 1000 readers by code.
    p.initialSql = p.selectSql + p.orderSql + QStringLiteral(" limit 1000");
    p.table = QStringLiteral("Readerinfo");
    p.rowKey = {QStringLiteral("Code")};
    p.reportFile = QStringLiteral("ReaderData.rmf");
    p.findCaption = QStringLiteral(" 查询(&F)");
    p.quickLabel = QStringLiteral("编号/姓名:");
    p.quickHint = QStringLiteral("支持简拼/五笔码查询,输入后回车");
    p.deleteQuestion = QStringLiteral("是否删除此记录,连同读者借书数据一起删除？");
    p.totalsAfterCount = true;
    setProfile(p);

    // Without the import wizard the button is seen, and says so by being off.
    BtExcel = newToolButton(ToolBar1, "BtExcel", QStringLiteral("从Excel导入"),
                            QStringLiteral("从Excel文件导入读者"));
    // The button is enabled only when an import hook is set.
    BtExcel->setEnabled(bool(ReaderImportHook));
    connect(BtExcel, &QToolButton::clicked, this, [this] { qj::guarded([this] { BtExcelClick(); }, this); });
    auto *tools = static_cast<QHBoxLayout *>(ToolBar1->layout());
    // Placed just before the exit button on the toolbar.
    tools->insertWidget(tools->indexOf(BtExit), BtExcel);

    auto *total = new QLabel(QStringLiteral("共计:"), Panel3);
    EditQty = new QLineEdit(Panel3);
    EditQty->setObjectName(QStringLiteral("EditQty"));
    EditQty->setReadOnly(true);
    EditQty->setFocusPolicy(Qt::NoFocus);
    EditQty->setAlignment(Qt::AlignRight);
    EditQty->setFixedWidth(80);
    auto *unit = new QLabel(QStringLiteral("人"), Panel3);
    SBtCard = new QToolButton(Panel3);
    SBtCard->setObjectName(QStringLiteral("SBtCard"));
    SBtCard->setText(QStringLiteral("打印借书证"));
    SBtCard->setFocusPolicy(Qt::NoFocus);
    // The count and its labels go to the start of the bottom panel, and the card button goes at
    // its end.
    Panel3Layout->insertWidget(0, total);
    Panel3Layout->insertWidget(1, EditQty);
    Panel3Layout->insertWidget(2, unit);
    Panel3Layout->addWidget(SBtCard);
    connect(SBtCard, &QToolButton::clicked, this, [this] { qj::guarded([this] { SBtCardClick(); }, this); });
}

// Any row with State "未还" for this reader in either loan table blocks the delete. Books are
// checked first, so each message names the first kind found.
bool TFrmReaderData::CanDelete()
{
    const QString code = currentValue(QStringLiteral("Code"));
    auto open = [&](const char *table) {
        return connection()
            .scalar(QStringLiteral("select Id from ") + QLatin1String(table) +
                        QStringLiteral(" where Rcode=? and State=? limit 1"),
                    {code, QStringLiteral("未还")})
            .isValid();
    };
    if (open("Borrowinfo")) {
        ShowInfo(QStringLiteral("该读者还有未还图书,不能删除!"), this);
        return false;
    }
    // An issue still out must stay returnable: the desk finds its borrower by this code.
    if (open("Borrowinfo1")) {
        ShowInfo(QStringLiteral("该读者还有未还期刊,不能删除!"), this);
        return false;
    }
    return true;
}

// Removes every loan row of the reader in both tables, returned ones included.
void TFrmReaderData::DeleteRelated()
{
    const QString code = currentValue(QStringLiteral("Code"));
    connection().exec(QStringLiteral("delete from Borrowinfo where Rcode=?"), {code});
    connection().exec(QStringLiteral("delete from Borrowinfo1 where Rcode=?"), {code});
}

std::unique_ptr<TFrmBaseDataEdit> TFrmReaderData::NewEditDialog()
{
    return std::make_unique<TFrmReaderDataEdit>(connection(), this);
}

bool TFrmReaderData::ExecConditionDialog(qj::db::SqlCondition &condition)
{
    TFrmReaderCond dialog(connection(), this);
    // The condition is replaced only when the dialog is accepted; cancelling leaves it as it was.
    if (qj::ui::execDialog(dialog) != QDialog::Accepted)
        return false;
    condition = dialog.Condition;
    return true;
}

qj::db::SqlCondition TFrmReaderData::QuickCondition(const QString &text)
{
    // The search codes stand after the photo in a reader's row, so testing them row by row reads
    // every photo from disk; the readers' search index holds the searched columns and the card
    // number, so the matches are found there and only they are read from the table.
    const qj::db::SqlCondition matches = ReaderNameCondition(text, {QStringLiteral("Code")});
    // For example, "zs" becomes Code in (select Code from Readerinfo where (...five terms...))
    // with the five values of ReaderNameCondition.
    return {QStringLiteral("Code in (select Code from Readerinfo where ") + matches.text +
                QStringLiteral(")"),
            matches.values};
}

void TFrmReaderData::AfterQuery()
{
    // A search finding more readers than the first page learns its count after the page shows.
    EditQty->setText(ADOqData->isActive() && ADOqData->recordCountKnown()
                         ? QString::number(ADOqData->recordCount())
                         : QString());
}

void TFrmReaderData::BtExcelClick()
{
    if (ReaderImportHook)
        ReaderImportHook(connection(), DBGrid1, QStringLiteral("Share"), QStringLiteral("ReaderInfo"),
                         QString());
    // The list is requeried after the button even when no hook is set.
    Requery();
}

void TFrmReaderData::SBtCardClick()
{
    TFrmPrintReaderCard cards(connection(), this);
    // The cards follow the list's current search result, in its order.
    cards.setReaders(ADOqData);
    qj::ui::execDialog(cards);
}
