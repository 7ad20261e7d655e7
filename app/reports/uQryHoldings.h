#pragma once
// The holdings per class ("馆藏图书分类统计", "馆藏期刊分类统计"): the items and the sum of their
// prices per class, of every state or of one ("在馆", "外借", "报废"), at the top level or
// below a chosen class. The footer shows the totals.
#include "app/reports/uQryPerClass.h"

class QComboBox;
class QLabel;

class TFrmQryHoldings : public TFrmQryPerClass {
    Q_OBJECT
public:
    TFrmQryHoldings(qj::db::Connection &connection, const qj::rpt::ReportTwin &twin,
                    const QString &componentName, const QString &caption, QWidget *parent = nullptr);

    /// The counts of the classes and state of the last search (the first: top level, every state).
    qj::db::SqlCondition statement() const override;

    QLabel *Label12 = nullptr;     // "状态:"
    QComboBox *CmbState = nullptr; // "在馆", "外借", "报废"; another text is no filter

private:
    bool find();
    qj::rpt::ItemState m_state = qj::rpt::ItemState::Any;
};

class TFrmQryBookDataS : public TFrmQryHoldings {
    Q_OBJECT
public:
    explicit TFrmQryBookDataS(qj::db::Connection &connection, QWidget *parent = nullptr);
};

class TFrmQryMagzDataS : public TFrmQryHoldings {
    Q_OBJECT
public:
    explicit TFrmQryMagzDataS(qj::db::Connection &connection, QWidget *parent = nullptr);
};
