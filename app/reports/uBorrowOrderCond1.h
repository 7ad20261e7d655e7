#pragma once
// TFrmBorrowOrderCond1: the conditions of the item rankings (least loans in the period).
#include "app/reports/uReportCond.h"

class TFrmBorrowOrderCond1 : public TFrmReportCond {
    Q_OBJECT
public:
    explicit TFrmBorrowOrderCond1(qj::db::Connection &connection, QWidget *parent = nullptr);

    /// The period of the loans counted ("BorrowDate>=? and BorrowDate<=?").
    qj::db::SqlCondition DateCondition;
    /// "借阅次数>=" n.
    QString countLine() const;

    QLineEdit *EditQty;

    void BtConfirmClick() override;

protected:
    qj::db::SqlCondition BuildCondition() const override;
};
