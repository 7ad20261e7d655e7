#pragma once
// TFrmLentCond: the conditions of the return queries (period of return, reader, department,
// book).
#include "app/reports/uReportCond.h"

class TFrmLentCond : public TFrmReportCond {
    Q_OBJECT
public:
    explicit TFrmLentCond(qj::db::Connection &connection, QWidget *parent = nullptr);

    QLineEdit *EditRcode, *EditBcode;
    QComboBox *CmbDepartment;

protected:
    qj::db::SqlCondition BuildCondition() const override;
};
