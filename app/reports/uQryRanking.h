#pragma once
// The rankings: readers by items on loan with their loans of a period ("读者排行榜"), and
// catalogue items by their loans of a period ("借书排行榜"), for books and periodicals. Only
// loans count, not reservations. OrderId is each row's position, 1 for the first.
#include "app/reports/uReportQuery.h"

class QLabel;

enum class RankingReport { Readers, Items };

class TFrmQryRanking : public TFrmReportQuery {
    Q_OBJECT
public:
    TFrmQryRanking(qj::db::Connection &connection, RankingReport kind, const qj::rpt::ReportTwin &twin,
                   const QString &componentName, const QString &caption, QWidget *parent = nullptr);

    RankingReport kind() const { return m_kind; }

    /// The period of the loans counted ("BorrowDate>=? and BorrowDate<=?").
    qj::db::SqlCondition DateCondition;
    /// "条件:", then the count line of the search.
    QLabel *LbCaption1 = nullptr;

    /// The ranking of DateCondition filtered by Condition.
    qj::db::SqlCondition statement() const override;

    /// The launchers' way in: the counting period, the condition, the period and count lines,
    /// the first query and the window modally.
    int LaunchRanking(const qj::db::SqlCondition &dateCondition, const qj::db::SqlCondition &condition,
                      const QString &captionText, const QString &countLine);

private:
    bool find();
    RankingReport m_kind;
};

class TFrmQryBorrowOrder : public TFrmQryRanking {
    Q_OBJECT
public:
    explicit TFrmQryBorrowOrder(qj::db::Connection &connection, QWidget *parent = nullptr);
};

class TFrmQryBorrowOrderq : public TFrmQryRanking {
    Q_OBJECT
public:
    explicit TFrmQryBorrowOrderq(qj::db::Connection &connection, QWidget *parent = nullptr);
};

class TFrmQryBorrowOrder1 : public TFrmQryRanking {
    Q_OBJECT
public:
    explicit TFrmQryBorrowOrder1(qj::db::Connection &connection, QWidget *parent = nullptr);
};

class TFrmQryBorrowOrderq1 : public TFrmQryRanking {
    Q_OBJECT
public:
    explicit TFrmQryBorrowOrderq1(qj::db::Connection &connection, QWidget *parent = nullptr);
};
