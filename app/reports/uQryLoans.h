#pragma once
// The loan queries: borrow queries ("借书查询", with the "有预约" filter), return queries
// ("还书查询", with "未交罚款") and operator queries ("操作员查询"), each for books and
// periodicals. " 查询(&F) " asks for a new condition in the report's dialog; the filter box
// re-runs the current condition at once.
#include "app/reports/uReportQuery.h"

class QCheckBox;

enum class LoanReport { Borrow, Lent, Operator };

class TFrmQryLoans : public TFrmReportQuery {
    Q_OBJECT
public:
    TFrmQryLoans(qj::db::Connection &connection, LoanReport kind, const qj::rpt::ReportTwin &twin,
                 const QString &componentName, const QString &caption, QStringList fields,
                 QWidget *parent = nullptr);

    LoanReport kind() const { return m_kind; }
    /// The period line's prefix: "借书日期: 从", or "还书日期: 从" for returns.
    QString periodPrefix() const;

    /// The report's rows for Condition, with the filter box's limit when it is ticked.
    qj::db::SqlCondition statement() const override;

    /// "有预约" (borrow queries) or "未交罚款" (return queries); none in the operator queries.
    QCheckBox *ChkDest = nullptr;
    /// Runs the current condition again with or without the filter.
    void ChkDestClick();

private:
    bool find();
    LoanReport m_kind;
};

class TFrmQryBorrow : public TFrmQryLoans {
    Q_OBJECT
public:
    explicit TFrmQryBorrow(qj::db::Connection &connection, QWidget *parent = nullptr);
};

class TFrmQryBorrow1 : public TFrmQryLoans {
    Q_OBJECT
public:
    explicit TFrmQryBorrow1(qj::db::Connection &connection, QWidget *parent = nullptr);
};

class TFrmQryLent : public TFrmQryLoans {
    Q_OBJECT
public:
    explicit TFrmQryLent(qj::db::Connection &connection, QWidget *parent = nullptr);
};

class TFrmQryLent1 : public TFrmQryLoans {
    Q_OBJECT
public:
    explicit TFrmQryLent1(qj::db::Connection &connection, QWidget *parent = nullptr);
};

class TFrmQryOperator : public TFrmQryLoans {
    Q_OBJECT
public:
    explicit TFrmQryOperator(qj::db::Connection &connection, QWidget *parent = nullptr);
};

class TFrmQryOperator1 : public TFrmQryLoans {
    Q_OBJECT
public:
    explicit TFrmQryOperator1(qj::db::Connection &connection, QWidget *parent = nullptr);
};
