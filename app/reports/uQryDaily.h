#pragma once
// The daily checks: items registered ("每日进书"), lent ("每日借阅"), returned ("每日还书") and
// discarded ("每日报损") on one day, for books and periodicals. They open on the business date;
// another date is queried with " 查询(&F) ".
#include "app/reports/ReportSql.h"
#include "app/reports/uReportQuery.h"

class QDateEdit;

class TFrmQryDaily : public TFrmReportQuery {
    Q_OBJECT
public:
    TFrmQryDaily(qj::db::Connection &connection, qj::rpt::DailyKind kind, const qj::rpt::ReportTwin &twin,
                 const QString &componentName, const QString &caption, QStringList fields,
                 QWidget *parent = nullptr);

    /// Puts the business date into DTPDate and queries it.
    void InitForm() override;
    /// The day's rows for the date in DTPDate.
    qj::db::SqlCondition statement() const override;

    QDateEdit *DTPDate = nullptr;

private:
    bool find();
    qj::rpt::DailyKind m_kind;
};

class TFrmQryDayIn : public TFrmQryDaily {
    Q_OBJECT
public:
    explicit TFrmQryDayIn(qj::db::Connection &connection, QWidget *parent = nullptr);
};

class TFrmQryDayIn1 : public TFrmQryDaily {
    Q_OBJECT
public:
    explicit TFrmQryDayIn1(qj::db::Connection &connection, QWidget *parent = nullptr);
};

class TFrmQryDayBorrow : public TFrmQryDaily {
    Q_OBJECT
public:
    explicit TFrmQryDayBorrow(qj::db::Connection &connection, QWidget *parent = nullptr);
};

class TFrmQryDayBorrow1 : public TFrmQryDaily {
    Q_OBJECT
public:
    explicit TFrmQryDayBorrow1(qj::db::Connection &connection, QWidget *parent = nullptr);
};

class TFrmQryDayLent : public TFrmQryDaily {
    Q_OBJECT
public:
    explicit TFrmQryDayLent(qj::db::Connection &connection, QWidget *parent = nullptr);
};

class TFrmQryDayLent1 : public TFrmQryDaily {
    Q_OBJECT
public:
    explicit TFrmQryDayLent1(qj::db::Connection &connection, QWidget *parent = nullptr);
};

class TFrmQryDayReject : public TFrmQryDaily {
    Q_OBJECT
public:
    explicit TFrmQryDayReject(qj::db::Connection &connection, QWidget *parent = nullptr);
};

class TFrmQryDayReject1 : public TFrmQryDaily {
    Q_OBJECT
public:
    explicit TFrmQryDayReject1(qj::db::Connection &connection, QWidget *parent = nullptr);
};
