#pragma once
// TFrmBookShortData "图书征订": the book subscription orders (BookShort), with the edit dialog
// TFrmBookShortDataEdit and the condition dialog TFrmBookShortCond. The book edit dialog counts
// every new copy of an ordered title or ISBN as arrived.
#include "app/catalogue/Subscriptions.h"

class TFrmBookShortData : public TSubscriptionList {
    Q_OBJECT
public:
    explicit TFrmBookShortData(qj::db::Connection &connection, QWidget *parent = nullptr);

    std::unique_ptr<TFrmBaseDataEdit> NewEditDialog() override;
    bool ExecConditionDialog(qj::db::SqlCondition &condition) override;
};

class TFrmBookShortDataEdit : public TSubscriptionEdit {
    Q_OBJECT
public:
    explicit TFrmBookShortDataEdit(qj::db::Connection &connection, QWidget *parent = nullptr);

    QLineEdit *EditPublisher = nullptr;
    QToolButton *SpeedButton3 = nullptr; ///< the publisher finder

    /// The publisher finder: a chosen publisher goes into the field; the focus returns to it.
    void SpeedButton3Click();
};

class TFrmBookShortCond : public TSubscriptionCond {
    Q_OBJECT
public:
    explicit TFrmBookShortCond(qj::db::Connection &connection, QWidget *parent = nullptr);

    QLineEdit *EditName = nullptr, *EditYName = nullptr, *EditPublisher = nullptr, *EditWriter = nullptr,
              *EditISBN = nullptr, *EditTranslator = nullptr;
};
