/*
 * Holds the condition window of the item rankings: a least loan count and a borrowing period. As
 * in the reader ranking, confirm stores the period in DateCondition, and BuildCondition keeps only
 * the count test.
 */
#include "uBorrowOrderCond1.h"

#include "app/reports/ReportSql.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

TFrmBorrowOrderCond1::TFrmBorrowOrderCond1(qj::db::Connection &connection, QWidget *parent)
    : TFrmReportCond(connection, parent)
{
    setObjectName(QStringLiteral("FrmBorrowOrderCond1"));
    EditQty = addCount(0, QStringLiteral("借阅次数  大于等于："), QStringLiteral("EditQty"));
    addPeriod(1, QStringLiteral("借书日期：从"));
    setTabOrder(EditQty, DateFrom);
    setTabOrder(DateFrom, DateTo);
    setTabOrder(DateTo, BtConfirm);
    resize(400, 140);
}

// The count goes in as typed, not through countOf.
QString TFrmBorrowOrderCond1::countLine() const { return QStringLiteral("借阅次数>=") + EditQty->text(); }

void TFrmBorrowOrderCond1::BtConfirmClick()
{
    // The period is stored before the base confirm proceeds.
    DateCondition = period(QStringLiteral("BorrowDate"));
    TFrmReportCond::BtConfirmClick();
}

qj::db::SqlCondition TFrmBorrowOrderCond1::BuildCondition() const
{
    return qj::rpt::atLeastLoans(countOf(EditQty));
}
