/*
 * Holds the condition window of the reader rankings: a borrowing period and two least counts. On
 * confirm, the period is stored apart in DateCondition before the base confirm runs.
 * BuildCondition holds only the count tests; Periodical chooses whether the overdue count comes
 * from the periodical side or the book side.
 */
#include "uBorrowOrderCond.h"

#include "app/reports/ReportSql.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

TFrmBorrowOrderCond::TFrmBorrowOrderCond(qj::db::Connection &connection, QWidget *parent)
    : TFrmReportCond(connection, parent)
{
    setObjectName(QStringLiteral("FrmBorrowOrderCond"));
    addPeriod(0, QStringLiteral("借书日期：从"));
    EditQty1 = addCount(1, QStringLiteral("借阅本数 大于等于："), QStringLiteral("EditQty1"));
    EditQty2 = addCount(2, QStringLiteral("逾期本数 大于等于："), QStringLiteral("EditQty2"));
    setTabOrder(DateFrom, DateTo);
    setTabOrder(DateTo, EditQty1);
    setTabOrder(EditQty1, EditQty2);
    setTabOrder(EditQty2, BtConfirm);
    resize(400, 170);
}

QString TFrmBorrowOrderCond::countLine() const
{
    // The edits' texts go in as typed, not through countOf.
    return QStringLiteral("借阅本数>=") + EditQty1->text() + QStringLiteral(" 逾期本数>=") + EditQty2->text();
}

void TFrmBorrowOrderCond::BtConfirmClick()
{
    // DateCondition is filled first, so it already holds the current period when the base confirm
    // goes on.
    DateCondition = period(QStringLiteral("BorrowDate"));
    TFrmReportCond::BtConfirmClick();
}

qj::db::SqlCondition TFrmBorrowOrderCond::BuildCondition() const
{
    const qj::rpt::ReportTwin &twin =
        Periodical ? qj::rpt::ReportTwin::periodicals() : qj::rpt::ReportTwin::books();
    qj::db::SqlCondition c = qj::rpt::atLeastLoans(countOf(EditQty1));
    c.andAlso(qj::rpt::atLeastOverdue(twin, countOf(EditQty2)));
    return c;
}
