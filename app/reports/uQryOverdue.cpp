/*
 * Builds the overdue windows, which replace the hidden search button with a date picker, a
 * department box and two radio buttons on the panel. statement() asks for the overdue loans of the
 * picker's date, the selected button and the department text, and search() sets the caption from
 * the date and opens. Date changes and button clicks search again; the department box has no
 * connection, so a new department shows only at the next of those.
 */
#include "uQryOverdue.h"

#include "app/bases/CodeCombo.h"
#include "app/reports/ReportControls.h"
#include "app/reports/ReportFields.h"
#include "app/reports/ReportSql.h"
#include "app/shell/uPublic.h"
#include "platform/ui/SilentAbort.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>

using qj::rpt::ReportTwin;

TFrmQryOverdue::TFrmQryOverdue(qj::db::Connection &connection, const ReportTwin &twin,
                               const QString &componentName, QStringList fieldSet, QWidget *parent)
    : TFrmReportQuery(connection, reportProfile(componentName, QStringLiteral("逾期查询")), twin,
                      std::move(fieldSet), parent)
{
    // The window's own controls start each search, so the base search button is hidden.
    BtFind->setVisible(false);
    DTPDate = newDatePicker(Panel1, QStringLiteral("DTPDate"));
    // The date is set before its signal is connected below, so no search runs during construction.
    DTPDate->setDate(ProgramSession().businessDate);
    addToPanel(DTPDate);
    auto *department = new QLabel(QStringLiteral("部门:"), Panel1);
    addToPanel(department);
    CmbDepartment = new QComboBox(Panel1);
    CmbDepartment->setObjectName(QStringLiteral("CmbDepartment"));
    CmbDepartment->setEditable(true);
    CmbDepartment->setInsertPolicy(QComboBox::NoInsert);
    CmbDepartment->setMinimumWidth(120);
    addToPanel(CmbDepartment);
    Rbt1 = new QRadioButton(QStringLiteral("今日超期"), Panel1);
    Rbt1->setObjectName(QStringLiteral("Rbt1"));
    // The two buttons share Panel1 as parent, so Qt's auto-exclusive radio buttons keep one of
    // them selected.
    Rbt1->setChecked(true);
    addToPanel(Rbt1);
    Rbt2 = new QRadioButton(QStringLiteral("今日到期"), Panel1);
    Rbt2->setObjectName(QStringLiteral("Rbt2"));
    addToPanel(Rbt2);

    auto guardedSearch = [this] { qj::guarded([this] { search(); }, this); };
    connect(DTPDate, &QDateEdit::dateChanged, this, guardedSearch);
    // clicked fires once for the user's click, whereas toggled would fire for both buttons on each
    // switch and search twice.
    connect(Rbt1, &QRadioButton::clicked, this, guardedSearch);
    connect(Rbt2, &QRadioButton::clicked, this, guardedSearch);
}

void TFrmQryOverdue::InitForm()
{
    TFrmReportQuery::InitForm();
    {
        // The blocker keeps the date change from searching before the department list is filled;
        // the single search follows below.
        const QSignalBlocker quiet(DTPDate);
        DTPDate->setDate(ProgramSession().businessDate);
    }
    // Filled before the search so the department text it reads comes from the current list.
    FillCodeCombo(CmbDepartment, connection(), QStringLiteral("Readerdept"));
    // The first search follows the selected button, as every later one does.
    qj::guarded([this] { search(); }, this);
}

qj::db::SqlCondition TFrmQryOverdue::statement() const
{
    // Rbt2 passes true; with Rbt1 selected the flag is false.
    return qj::rpt::overdueLoans(twin(), DTPDate->date(), Rbt2->isChecked(), CmbDepartment->currentText());
}

void TFrmQryOverdue::search()
{
    // The caption shows the date in ISO form (yyyy-MM-dd).
    CaptionText = QStringLiteral("日期: ") + DTPDate->date().toString(Qt::ISODate);
    OpenWithCondition();
}

TFrmQryBorrowList::TFrmQryBorrowList(qj::db::Connection &connection, QWidget *parent)
    : TFrmQryOverdue(connection, ReportTwin::books(), QStringLiteral("FrmQryBorrowList"),
                     qj::rpt::fields::bookOverdue(), parent)
{
}

TFrmQryBorrowList1::TFrmQryBorrowList1(qj::db::Connection &connection, QWidget *parent)
    : TFrmQryOverdue(connection, ReportTwin::periodicals(), QStringLiteral("FrmQryBorrowList1"),
                     qj::rpt::fields::magzOverdue(), parent)
{
}
