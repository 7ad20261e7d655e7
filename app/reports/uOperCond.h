#pragma once
// TFrmOperCond: the conditions of the operator queries (operator, book, period of lending).
#include "app/reports/uReportCond.h"

class TFrmOperCond : public TFrmReportCond {
    Q_OBJECT
public:
    explicit TFrmOperCond(qj::db::Connection &connection, QWidget *parent = nullptr);
    void InitForm() override;

    QComboBox *CbxOper;
    QLineEdit *EditBcode;

protected:
    qj::db::SqlCondition BuildCondition() const override;
};
