#pragma once
// The loans per class ("图书借还分类统计", "期刊借还分类统计"): loans made in a period per class,
// how many are returned and how many still out, at the top level or below a chosen class, with
// a chart of the rows shown. The window starts again (current month up to the business date,
// top level) each time it is shown and each time the focus comes back to it from another window
// of the program (the picker, the chart, the preview, the column setup), but not when the
// operator returns from another application.
#include "app/reports/uQryPerClass.h"

class QDateEdit;
class QLabel;

class TFrmQryLoanStats : public TFrmQryPerClass {
    Q_OBJECT
public:
    TFrmQryLoanStats(qj::db::Connection &connection, const qj::rpt::ReportTwin &twin,
                     const QString &componentName, const QString &caption, QWidget *parent = nullptr);

    /// Runs the initialisation when the window is shown.
    void InitForm() override;
    /// The initialisation: the period back to the business date's month, the report title, the
    /// top level counted.
    void FormActivate();
    /// The loans of the pickers' period for the classes of the last search.
    qj::db::SqlCondition statement() const override;
    /// The chart of the rows shown, their loans first.
    void BtChartClick();

    QLabel *Label2 = nullptr; // "借书日期：从"
    QDateEdit *DateFrom = nullptr;
    QLabel *Label1 = nullptr; // "到"
    QDateEdit *DateTo = nullptr;
    QLabel *Label3 = nullptr; // "类别："
    QToolButton *BtChart = nullptr;

protected:
    bool event(QEvent *event) override;

private:
    bool find();
    QString periodLine() const;
    bool m_initialising = false;
};

class TFrmQryBorrowS : public TFrmQryLoanStats {
    Q_OBJECT
public:
    explicit TFrmQryBorrowS(qj::db::Connection &connection, QWidget *parent = nullptr);
};

class TFrmQryBorrowqS : public TFrmQryLoanStats {
    Q_OBJECT
public:
    explicit TFrmQryBorrowqS(qj::db::Connection &connection, QWidget *parent = nullptr);
};
