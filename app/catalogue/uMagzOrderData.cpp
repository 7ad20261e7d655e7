/*
 * Periodical subscription orders: the list, its edit dialog and its condition dialog each build on
 * the shared subscription base with the periodicals profile, and add only what differs for
 * periodicals. The list makes its edit and condition dialogs on demand, each sharing the list's
 * connection. The edit dialog lays out the periodical-only fields above the shared order fields.
 * The condition dialog places its inputs in a grid and ties each one to a column and a match rule.
 */
#include "app/catalogue/uMagzOrderData.h"

#include "platform/db/Connection.h"

#include <QComboBox>
#include <QLineEdit>

TFrmMagzOrderData::TFrmMagzOrderData(qj::db::Connection &connection, QWidget *parent)
    : TSubscriptionList(connection, SubscriptionProfile::periodicals(), parent)
{
}

// A fresh edit dialog on each call, parented to the list and using the list's connection; the
// caller owns it through the unique_ptr.
std::unique_ptr<TFrmBaseDataEdit> TFrmMagzOrderData::NewEditDialog()
{
    return std::make_unique<TFrmMagzOrderDataEdit>(connection(), this);
}

// The condition dialog lives only for this call; runConditionDialog runs it against condition and
// its result is passed straight back.
bool TFrmMagzOrderData::ExecConditionDialog(qj::db::SqlCondition &condition)
{
    TFrmMagzOrderCond dialog(connection(), this);
    return runConditionDialog(dialog, condition);
}

TFrmMagzOrderDataEdit::TFrmMagzOrderDataEdit(qj::db::Connection &connection, QWidget *parent)
    : TSubscriptionEdit(connection, SubscriptionProfile::periodicals(), ProgramSession(), parent)
{
    // Rows 3 to 5 hold the periodical fields in two columns; in each addEdit the second text is
    // the record column bound to the edit and the third is the edit's object name.
    addEdit(3, 0, QStringLiteral("编辑部:"), QStringLiteral("Writer"), QStringLiteral("EditWriter"));
    CmbPubfreq =
        addCombo(3, 1, QStringLiteral("出版周期:"), QStringLiteral("Pubfreq"), QStringLiteral("CmbPubfreq"));
    CmbPubfreq->addItems(PeriodicalFrequencies());
    // Index -1 leaves the frequency unchosen instead of showing the first frequency as if it had
    // been picked.
    CmbPubfreq->setCurrentIndex(-1);
    addEdit(4, 0, QStringLiteral("统一刊号:"), QStringLiteral("PubNo"), QStringLiteral("EditPubNo"));
    addEdit(4, 1, QStringLiteral("邮发代号:"), QStringLiteral("PostNo"), QStringLiteral("EditPostNo"));
    addEdit(5, 0, QStringLiteral("起止订期:"), QStringLiteral("OrderPeriod"),
            QStringLiteral("EditOrderPeriod"));
    addEdit(5, 1, QStringLiteral("创刊年:"), QStringLiteral("StartYear"), QStringLiteral("EditStartYear"));
    // The shared order fields start at row 6, directly below the last periodical row, so the two
    // groups never share a grid cell.
    placeOrderFields(6);
    resize(620, 520);
}

TFrmMagzOrderCond::TFrmMagzOrderCond(qj::db::Connection &connection, QWidget *parent)
    : TSubscriptionCond(connection, SubscriptionProfile::periodicals(), parent)
{
    EditCode = addEdit(0, 0, QStringLiteral("登记编号："), QStringLiteral("EditCode"));
    EditName = addEdit(0, 1, QStringLiteral("期刊名称："), QStringLiteral("EditName"));
    EditPublisher = addEdit(1, 0, QStringLiteral("出版社："), QStringLiteral("EditPublisher"));
    EditWriter = addEdit(1, 1, QStringLiteral("编辑人："), QStringLiteral("EditWriter"));
    EditISBN = addEdit(2, 0, QStringLiteral("ISBN号："), QStringLiteral("EditISBN"));
    addClassField(2, 1);
    EditPubNo = addEdit(3, 0, QStringLiteral("统一刊号："), QStringLiteral("EditPubNo"));
    EditPostNo = addEdit(3, 1, QStringLiteral("邮发代号："), QStringLiteral("EditPostNo"));
    EditLinkMan = addEdit(4, 0, QStringLiteral("联系人："), QStringLiteral("EditLinkMan"));
    EditTel = addEdit(4, 1, QStringLiteral("联系电话："), QStringLiteral("EditTel"));
    Cmbpubfreq = addCombo(5, 0, QStringLiteral("出版周期："), QStringLiteral("Cmbpubfreq"));
    Cmbpubfreq->addItems(PeriodicalFrequencies());
    Cmbpubfreq->setCurrentIndex(-1);
    // Both the index and the edit text are cleared, so the frequency condition starts with no
    // value.
    Cmbpubfreq->setEditText(QString());
    // Every criterion matches by containment except two: the ISBN must equal the typed text, and
    // the class code uses the class-code rule.
    addCriterion(EditCode, QStringLiteral("Code"), Match::Contains);
    addCriterion(EditName, QStringLiteral("Name"), Match::Contains);
    addCriterion(EditPublisher, QStringLiteral("Publisher"), Match::Contains);
    addCriterion(EditWriter, QStringLiteral("Writer"), Match::Contains);
    addCriterion(EditISBN, QStringLiteral("BookIsbn"), Match::Equals);
    addCriterion(EditSort, QStringLiteral("Sortcode"), Match::ClassCode);
    addCriterion(EditPostNo, QStringLiteral("PostNo"), Match::Contains);
    addCriterion(EditPubNo, QStringLiteral("PubNo"), Match::Contains);
    addCriterion(Cmbpubfreq, QStringLiteral("Pubfreq"), Match::Contains);
    addCriterion(EditTel, QStringLiteral("Tel"), Match::Contains);
    addCriterion(EditLinkMan, QStringLiteral("LinkMan"), Match::Contains);
}
