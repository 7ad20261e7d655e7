/*
 * Holds the condition window of the return queries. The constructor lays out reader and book code
 * edits, the return period and the department. BuildCondition combines the filled fields with
 * "and".
 */
#include "uLentCond.h"

#include "app/reports/ReportSql.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

TFrmLentCond::TFrmLentCond(qj::db::Connection &connection, QWidget *parent)
    : TFrmReportCond(connection, parent)
{
    setObjectName(QStringLiteral("FrmLentCond"));
    EditRcode = addCodeEdit(0, QStringLiteral("读者编号："), QStringLiteral("EditRcode"),
                            QStringLiteral("SpeedButton1"), true);
    EditBcode = addCodeEdit(1, QStringLiteral("图书编号："), QStringLiteral("EditBcode"),
                            QStringLiteral("SpeedButton2"), false);
    addPeriod(2, QStringLiteral("还书日期：从"));
    CmbDepartment = addDepartment(3);
    setTabOrder(EditRcode, EditBcode);
    setTabOrder(EditBcode, DateFrom);
    setTabOrder(DateFrom, DateTo);
    setTabOrder(DateTo, CmbDepartment);
    setTabOrder(CmbDepartment, BtConfirm);
    resize(420, 220);
}

qj::db::SqlCondition TFrmLentCond::BuildCondition() const
{
    // The period tests ReturnDate rather than BorrowDate, so rows are chosen by the day they were
    // returned.
    qj::db::SqlCondition c = period(QStringLiteral("ReturnDate"));
    // Empty fields add no test. The codes match as contained text; the department must match
    // exactly, as a bound value.
    if (!EditRcode->text().isEmpty())
        c.andAlso(qj::db::containsText(QStringLiteral("Rcode"), EditRcode->text()));
    if (!CmbDepartment->currentText().isEmpty())
        c.andAlso(QStringLiteral("Department=?"), {CmbDepartment->currentText()});
    if (!EditBcode->text().isEmpty())
        c.andAlso(qj::db::containsText(QStringLiteral("Code"), EditBcode->text()));
    return c;
}
