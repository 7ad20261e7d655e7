#include "uFindPublish.h"

#include <QLineEdit>

std::function<void(QWidget *)> TFrmFindPublish::addPublisherDialog;

TFrmFindPublish::TFrmFindPublish(QWidget *parent)
    : TFrmFindCode(parent)
{
    setObjectName(QStringLiteral("FrmFindPublish"));
    FinderProfile s;
    s.caption = QStringLiteral("选择出版社");
    s.note = QStringLiteral("注意:名称支持按简拼五笔码查询!");
    s.initialSql = QStringLiteral("select * from Bookpub  order by Isbn");
    s.selectSql = QStringLiteral("select Code,Isbn from BookPub");
    s.orderSql = QStringLiteral("  order by ISBN");
    s.limitSql = QStringLiteral(" limit 30");
    using M = MatchKind;
    s.modes = {{QStringLiteral("按名称查找"),
                QStringLiteral("Isbn"),
                {QStringLiteral("(Code like ?) or (Py like ?) or (Wb like ?) or (Wbh like ?)"),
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
    Edit1->setFocus();
}

void TFrmFindPublish::BtAddClick()
{
    if (!addPublisherDialog)
        return;
    addPublisherDialog(this);
    requery();
}
