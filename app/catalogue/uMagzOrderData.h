/*
 * Declares the periodical subscription list and its two dialogs. The list overrides the two
 * factory points of the shared subscription list, so the shared code opens TFrmMagzOrderDataEdit
 * to edit a record and TFrmMagzOrderCond to build a search. The dialogs keep their periodical-only
 * inputs as public members, for the code that builds them.
 */
#pragma once
// TFrmMagzOrderData "期刊征订": the periodical subscription orders (MagzOrder), with the edit
// dialog TFrmMagzOrderDataEdit "征订信息" and the condition dialog TFrmMagzOrderCond.
#include "app/catalogue/Subscriptions.h"

class TFrmMagzOrderData : public TSubscriptionList {
    Q_OBJECT
public:
    explicit TFrmMagzOrderData(qj::db::Connection &connection, QWidget *parent = nullptr);

    // These overrides are the only periodical-specific behaviour of the list; the rest comes from
    // TSubscriptionList.
    std::unique_ptr<TFrmBaseDataEdit> NewEditDialog() override;
    bool ExecConditionDialog(qj::db::SqlCondition &condition) override;
};

class TFrmMagzOrderDataEdit : public TSubscriptionEdit {
    Q_OBJECT
public:
    explicit TFrmMagzOrderDataEdit(qj::db::Connection &connection, QWidget *parent = nullptr);

    QComboBox *CmbPubfreq = nullptr; ///< "出版周期:"
};

class TFrmMagzOrderCond : public TSubscriptionCond {
    Q_OBJECT
public:
    explicit TFrmMagzOrderCond(qj::db::Connection &connection, QWidget *parent = nullptr);

    QLineEdit *EditName = nullptr, *EditPublisher = nullptr, *EditWriter = nullptr, *EditISBN = nullptr,
              *EditPubNo = nullptr, *EditPostNo = nullptr, *EditLinkMan = nullptr, *EditTel = nullptr;
    QComboBox *Cmbpubfreq = nullptr; ///< "出版周期："
};
