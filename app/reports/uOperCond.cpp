/*
 * Holds the condition window of the operator queries: an operator combo, a book code and the
 * borrowing period. The operator choices are loaded from the SystemUser names in InitForm, after
 * the base initialisation, and not in the constructor. BuildCondition combines the filled fields
 * with "and".
 */
#include "uOperCond.h"

#include "app/bases/CodeCombo.h"
#include "app/reports/ReportSql.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

TFrmOperCond::TFrmOperCond(qj::db::Connection &connection, QWidget *parent)
    : TFrmReportCond(connection, parent)
{
    setObjectName(QStringLiteral("FrmOperCond"));
    CbxOper = addCombo(0, 0, QStringLiteral("操作员："), QStringLiteral("CbxOper"));
    EditBcode = addCodeEdit(1, QStringLiteral("图书编号："), QStringLiteral("EditBcode"),
                            QStringLiteral("SpeedButton2"), false);
    addPeriod(2, QStringLiteral("借书日期：从"));
    setTabOrder(CbxOper, EditBcode);
    setTabOrder(EditBcode, DateFrom);
    setTabOrder(DateFrom, DateTo);
    setTabOrder(DateTo, BtConfirm);
    resize(420, 180);
}

void TFrmOperCond::InitForm()
{
    TFrmReportCond::InitForm();
    // The choices are filled from the database each time InitForm runs.
    FillComboChoices(CbxOper, connection(), QStringLiteral("select UseName from SystemUser"));
}

qj::db::SqlCondition TFrmOperCond::BuildCondition() const
{
    qj::db::SqlCondition c = period(QStringLiteral("BorrowDate"));
    // Loans record the operator's name.
    if (!CbxOper->currentText().isEmpty())
        c.andAlso(qj::db::containsText(QStringLiteral("Operator"), CbxOper->currentText()));
    if (!EditBcode->text().isEmpty())
        c.andAlso(qj::db::containsText(QStringLiteral("Code"), EditBcode->text()));
    return c;
}
