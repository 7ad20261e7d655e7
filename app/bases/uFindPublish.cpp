/*
 * Sets up the generic code finder for publishers. It has one search mode that ORs four LIKE
 * criteria over the name and three code columns. The first listing reads all of Bookpub by Isbn
 * with no cap, while searches are capped at 30 rows. Adding goes through a static opener that
 * another window assigns, followed by a requery.
 */
#include "uFindPublish.h"

#include "platform/db/SqlCondition.h"

#include <QLineEdit>

std::function<void(qj::db::Connection &, QWidget *)> TFrmFindPublish::addPublisherDialog;

TFrmFindPublish::TFrmFindPublish(qj::db::Connection &connection, QWidget *parent)
    : TFrmFindCode(connection, parent)
{
    setObjectName(QStringLiteral("FrmFindPublish"));
    FinderProfile s;
    s.caption = QStringLiteral("选择出版社");
    s.note = QStringLiteral("注意:名称支持按简拼五笔码查询!");
    // This has no limit clause, unlike the searches built from selectSql and limitSql.
    s.initialSql = QStringLiteral("select * from Bookpub  order by Isbn");
    s.selectSql = QStringLiteral("select Code,Isbn from BookPub");
    s.orderSql = QStringLiteral("  order by ISBN");
    s.limitSql = QStringLiteral(" limit 30");
    using M = MatchKind;
    using qj::db::likeCriterion;
    // The four criteria each take the typed text as a Contains match, so a fragment found anywhere
    // in any of the four columns selects the row.
    s.modes = {{QStringLiteral("按名称查找"),
                QStringLiteral("Isbn"),
                {QStringLiteral("(%1) or (%2) or (%3) or (%4)")
                     .arg(likeCriterion(QStringLiteral("Code")), likeCriterion(QStringLiteral("Py")),
                          likeCriterion(QStringLiteral("Wb")), likeCriterion(QStringLiteral("Wbh"))),
                 {M::Contains, M::Contains, M::Contains, M::Contains}}}};
    s.columns = {{QStringLiteral("Code"), QStringLiteral("出版社"), 240},
                 {QStringLiteral("Isbn"), QStringLiteral("ISBN"), 120}};
    // The search edit starts empty whatever the caller typed before.
    s.presetSearch = false;
    setProfile(std::move(s));
}

void TFrmFindPublish::InitForm()
{
    TFrmFindCode::InitForm();
    // The focus is set after the base InitForm, so the empty search edit is ready for typing when
    // the dialog opens.
    Edit1->setFocus();
}

void TFrmFindPublish::BtAddClick()
{
    // Until the publisher list assigns addPublisherDialog, the add button is a no-op.
    if (!addPublisherDialog)
        return;
    addPublisherDialog(connection(), this);
    requery();
}
