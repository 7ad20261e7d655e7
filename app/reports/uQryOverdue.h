#pragma once
// The overdue lists of the report menus ("逾期查询"): open loans due before a date ("今日超期")
// or on it ("今日到期"), of all readers or of one department. A date change or a click on
// either button queries again; the department applies at the next of those.
#include "app/reports/uReportQuery.h"

class QComboBox;
class QDateEdit;
class QRadioButton;

class TFrmQryOverdue : public TFrmReportQuery {
    Q_OBJECT
public:
    TFrmQryOverdue(qj::db::Connection &connection, const qj::rpt::ReportTwin &twin,
                   const QString &componentName, QStringList fields, QWidget *parent = nullptr);

    /// The business date, the departments, then the search of the selected button.
    void InitForm() override;
    /// The loans of the selected button for DTPDate and the department in CmbDepartment.
    qj::db::SqlCondition statement() const override;
    /// The window's own search (date changes, button clicks).
    void search();

    QDateEdit *DTPDate = nullptr;
    QComboBox *CmbDepartment = nullptr;
    QRadioButton *Rbt1 = nullptr; // "今日超期"
    QRadioButton *Rbt2 = nullptr; // "今日到期"
};

class TFrmQryBorrowList : public TFrmQryOverdue {
    Q_OBJECT
public:
    explicit TFrmQryBorrowList(qj::db::Connection &connection, QWidget *parent = nullptr);
};

class TFrmQryBorrowList1 : public TFrmQryOverdue {
    Q_OBJECT
public:
    explicit TFrmQryBorrowList1(qj::db::Connection &connection, QWidget *parent = nullptr);
};
