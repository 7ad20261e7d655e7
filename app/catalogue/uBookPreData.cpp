/*
 * Lists pre-catalogue records over the pre-catalogue profile. It adds an ISBN quick field, a bulk
 * delete, MARC import and the move into the book catalogue. m_showsFirstRows marks the opening
 * rows, and ShownCondition holds the condition of the last condition dialog or quick search. The
 * bulk delete builds its statement from these two values. A move checks the typed barcode and
 * inserts the description into Bookinfo. Without "保留副本" it also deletes the source row in the same
 * transaction. The list is then requeried and relocated.
 */
#include "app/catalogue/uBookPreData.h"

#include "app/bases/uWindowParts.h"
#include "app/catalogue/uBookCond.h"
#include "app/catalogue/uBookDataPreEdit.h"
#include "app/catalogue/uMarcIn.h"
#include "app/shell/uPublic.h"
#include "platform/db/Connection.h"
#include "platform/db/LazyQuery.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr int kFirstRows = 1000;   // the rows the list opens on
constexpr int kBarcodeLength = 30; // Bookinfo.Code

} // namespace

TFrmBookPreData::TFrmBookPreData(qj::db::Connection &connection, QWidget *parent)
    : TCatalogueList(connection, CatalogueProfile::preCatalogue(), parent)
{
    EditIsbn = addQuickField(QStringLiteral("ISBN号："), QStringLiteral("EditIsbn"),
                             QStringLiteral("支持简拼/五笔码查询,输入后回车"));

    BtDelAll =
        newToolButton(ToolBar1, "BtDelAll", QStringLiteral("批量删除"), QStringLiteral("删除显示的全部记录"));
    auto *tools = static_cast<QHBoxLayout *>(ToolBar1->layout());
    // The bulk delete is placed directly after the single-record delete in the toolbar.
    tools->insertWidget(tools->indexOf(BtDelete) + 1, BtDelAll);

    BtMarc = new QToolButton(Panel3);
    BtMarc->setObjectName(QStringLiteral("BtMarc"));
    BtMarc->setText(QStringLiteral("Marc导入"));
    Btzk = new QToolButton(Panel3);
    Btzk->setObjectName(QStringLiteral("Btzk"));
    Btzk->setText(QStringLiteral("转库(&Z)"));
    Btzk->setToolTip(QStringLiteral("把当前记录转入图书编目"));
    ChkZk = new QCheckBox(QStringLiteral("保留副本"), Panel3);
    ChkZk->setObjectName(QStringLiteral("ChkZk"));
    ChkZk->setChecked(true);
    Panel3Layout->addWidget(BtMarc);
    Panel3Layout->addSpacing(16);
    Panel3Layout->addWidget(Btzk);
    Panel3Layout->addWidget(ChkZk);

    connect(BtDelAll, &QToolButton::clicked, this,
            [this] { qj::guarded([this] { BtDelAllClick(); }, this); });
    connect(BtMarc, &QToolButton::clicked, this, [this] { qj::guarded([this] { BtMarcClick(); }, this); });
    connect(Btzk, &QToolButton::clicked, this, [this] { qj::guarded([this] { BtzkClick(); }, this); });
}

std::unique_ptr<TFrmBaseDataEdit> TFrmBookPreData::NewEditDialog()
{
    return std::make_unique<TFrmBookPreDataEdit>(connection(), this);
}

qj::db::SqlCondition TFrmBookPreData::ownQuickCondition()
{
    const QString isbn = EditIsbn->text().trimmed();
    return isbn.isEmpty() ? qj::db::SqlCondition{} : IsbnCondition(isbn);
}

bool TFrmBookPreData::ExecConditionDialog(qj::db::SqlCondition &condition)
{
    TFrmBookCond dialog(connection(), this);
    dialog.DisableCopyCriteria();
    if (qj::ui::execDialog(dialog) != QDialog::Accepted)
        return false;
    condition = dialog.Condition;
    // Once a condition is chosen the list no longer shows its opening rows. A cancelled dialog
    // returns earlier and keeps both values.
    ShownCondition = condition;
    m_showsFirstRows = false;
    return true;
}

void TFrmBookPreData::SbtFindClick()
{
    // The quick search's condition is kept so that a later bulk delete covers the same rows it
    // opened.
    ShownCondition = QuickSearchCondition();
    m_showsFirstRows = false;
    OpenWhere(ShownCondition);
}

void TFrmBookPreData::BtDelAllClick()
{
    // An inactive or empty list has nothing to delete, so no question is asked.
    if (!ADOqData->isActive() || ADOqData->isEmpty())
        return;
    if (qj::ui::message(this, QStringLiteral("询问"), QStringLiteral("是否删除显示的全部记录？"),
                        qj::ui::PromptIcon::Question,
                        QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    // The rows shown, never more: as the list opens, those are its first thousand.
    QString sql = QStringLiteral("delete from BookinfoPre");
    // The opening list deletes the first kFirstRows Ids, for example the 1000 lowest. After a
    // search, the shown condition's where clause is appended to the delete, with its values bound.
    if (m_showsFirstRows)
        sql +=
            QStringLiteral(" where Id in (select Id from BookinfoPre order by Id limit %1)").arg(kFirstRows);
    else
        sql += ShownCondition.whereClause();
    connection().exec(sql, ShownCondition.values);
    // The list is reopened so that deleted rows disappear.
    Requery();
}

void TFrmBookPreData::BtMarcClick()
{
    ShowMarcIn(connection(), this);
    // The list is requeried so that imported records appear.
    Requery();
}

void TFrmBookPreData::BtzkClick()
{
    if (!ADOqData->isActive() || ADOqData->isEmpty())
        return;
    QString barcode;
    // Cancelling the prompt moves nothing. A blank barcode, one longer than kBarcodeLength, or one
    // already in Bookinfo is reported, and nothing moves either.
    if (!qj::ui::inputText(this, QStringLiteral("请输入图书编号(条码号)"), QString(), barcode))
        return;
    barcode = barcode.trimmed();
    if (barcode.isEmpty()) {
        ShowInfo(QStringLiteral("图书编号(条码号)不能为空!"), this);
        return;
    }
    if (barcode.size() > kBarcodeLength) {
        ShowInfo(QStringLiteral("图书编号(条码号)不能超过%1个字符!").arg(kBarcodeLength), this);
        return;
    }
    if (connection().scalar(QStringLiteral("select count(*) from Bookinfo where Code=?"), {barcode}).toInt() >
        0) {
        ShowInfo(QStringLiteral("图书编号有重复,请重新录入!"), this);
        return;
    }
    // Example: moving the record in row 3 of 10 without keeping a copy continues at row 4's Id.
    // When the record is the last row, or a copy is kept, the list stays on the same Id.
    const int row = ADOqData->recNo();
    const QString id = currentValue(QStringLiteral("Id"));
    const bool keep = ChkZk->isChecked();
    // A moved record leaves the list: the list goes on at the row after it.
    const QString next = !keep && row + 1 < ADOqData->recordCount()
                             ? ADOqData->value(row + 1, QStringLiteral("Id")).toString()
                             : id;
    MoveToCatalogue(id.toInt(), barcode, keep);
    // CurrentKey is set before Requery because the requery rebuilds the dataset; LocateKey then
    // finds that Id again.
    CurrentKey = next;
    Requery();
    LocateKey(QStringLiteral("Id"), CurrentKey);
}

void TFrmBookPreData::MoveToCatalogue(int id, const QString &barcode, bool keepCopy)
{
    // The description as the book dialog copies it (the abstract included), the call number the
    // pre-catalogue gave, and the spell codes a catalogued copy is found by.
    const QStringList columns = CatalogueProfile::books().copiedColumns;
    // The columns come from the book profile, so the insert carries exactly the description the
    // book dialog copies.
    const QString list = columns.join(QStringLiteral(", "));
    const QString name =
        connection().scalar(QStringLiteral("select Name from BookinfoPre where Id=?"), {id}).toString();
    // The spell codes are looked up before the transaction opens. An empty name leaves them empty.
    const NameCodes codes = name.isEmpty() ? NameCodes{} : LookupNameCodes(name);
    qj::db::TransactionGuard guard(connection());
    // Example with copied columns A and B: insert into Bookinfo (Code, A, B, Py, Wb, Wbh, IsOut)
    // select ?, A, B, ?, ?, ? , ? from BookinfoPre where Id=?. The values bind the barcode, the
    // three codes, an empty IsOut and the id.
    connection().exec(QStringLiteral("insert into Bookinfo (Code, ") + list +
                          QStringLiteral(", Py, Wb, Wbh, IsOut) select ?, ") + list +
                          QStringLiteral(", ?, ?, ? , ? from BookinfoPre where Id=?"),
                      {barcode, codes.py, codes.wb, codes.wbh, QStringLiteral(""), id});
    if (!keepCopy)
        connection().exec(QStringLiteral("delete from BookinfoPre where Id=?"), {id});
    // The commit comes only after both the insert and the optional delete, so they land together.
    guard.commit();
}
