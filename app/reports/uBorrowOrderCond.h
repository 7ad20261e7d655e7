#pragma once
// TFrmBorrowOrderCond: the conditions of the reader rankings (period, least loans in it, least
// overdue returns).
#include "app/reports/uReportCond.h"

class TFrmBorrowOrderCond : public TFrmReportCond {
    Q_OBJECT
public:
    explicit TFrmBorrowOrderCond(qj::db::Connection &connection, QWidget *parent = nullptr);

    /// Set by the periodical ranking: the overdue count tested is the periodical one.
    bool Periodical = false;
    /// The period of the loans counted ("BorrowDate>=? and BorrowDate<=?").
    qj::db::SqlCondition DateCondition;
    /// "借阅本数>=" n " 逾期本数>=" m.
    QString countLine() const;

    QLineEdit *EditQty1, *EditQty2;

    void BtConfirmClick() override;

protected:
    qj::db::SqlCondition BuildCondition() const override;
};
