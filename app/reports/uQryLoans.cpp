/*
 * Builds the loan query windows, where one class, TFrmQryLoans, serves borrow, return and operator
 * queries, its kind fixed in m_kind at construction. The profile handed to the base routes the
 * search button's find hook back into find(), which opens the condition dialog of the kind and
 * passes its condition and period line to runSearch. statement() then joins the filter box, the
 * kind's own limits and Condition into the row query, and a click on the box re-opens with the
 * current condition. The six small classes only fix the kind, the book or periodical twin, the
 * component name, caption and field set.
 */
#include "uQryLoans.h"

#include "app/reports/ReportFields.h"
#include "app/reports/ReportSql.h"
#include "app/reports/uBorrowCond.h"
#include "app/reports/uLentCond.h"
#include "app/reports/uOperCond.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QCheckBox>
#include <QLabel>

#include <memory>

using qj::rpt::ReportTwin;

namespace fields = qj::rpt::fields;

TFrmQryLoans::TFrmQryLoans(qj::db::Connection &connection, LoanReport kind, const ReportTwin &twin,
                           const QString &componentName, const QString &caption, QStringList fields,
                           QWidget *parent)
    : TFrmReportQuery(
          connection,
          [&] {
              // The profile is built in a lambda because the base constructor needs it before this
              // constructor's body runs.
              QueryProfile p = reportProfile(componentName, caption);
              p.sql = QStringLiteral("select * from ") + twin.loanQuery;
              // The hook is captureless and casts the window back, which holds because this
              // profile is only given to a TFrmQryLoans.
              p.find = [](TMDIBaseQuery &w) { return static_cast<TFrmQryLoans &>(w).find(); };
              return p;
          }(),
          twin, std::move(fields), parent)
    , m_kind(kind)
{
    // Operator queries get no filter box, so ChkDest stays null for them; statement() checks it
    // before reading it.
    if (kind == LoanReport::Operator)
        return;
    // Only Borrow and Lent reach here, so any kind other than Borrow gets the unpaid-fines
    // caption.
    ChkDest = new QCheckBox(
        kind == LoanReport::Borrow ? QStringLiteral("有预约") : QStringLiteral("未交罚款"), Panel1);
    ChkDest->setObjectName(QStringLiteral("ChkDest"));
    addToPanel(ChkDest);
    connect(ChkDest, &QCheckBox::clicked, this, [this] { qj::guarded([this] { ChkDestClick(); }, this); });
}

QString TFrmQryLoans::periodPrefix() const
{
    return m_kind == LoanReport::Lent ? QStringLiteral("还书日期: 从") : QStringLiteral("借书日期: 从");
}

qj::db::SqlCondition TFrmQryLoans::statement() const
{
    // False both when there is no box (operator queries) and when it is unticked.
    const bool filtered = ChkDest && ChkDest->isChecked();
    qj::db::SqlCondition where;
    // The reservation limit applies only to borrow queries with the box ticked.
    if (m_kind == LoanReport::Borrow && filtered)
        where.andAlso(qj::rpt::reservedItems(twin()));
    // Return queries always keep to returned loans; the unpaid-fines limit is added only when
    // ticked. For example an unticked return query gives returnedLoans and Condition.
    if (m_kind == LoanReport::Lent) {
        if (filtered)
            where.andAlso(qj::rpt::unpaidFines());
        where.andAlso(qj::rpt::returnedLoans());
    }
    where.andAlso(Condition);
    // In the order the loans were made (returned, for the return queries), as at the desk.
    return qj::rpt::loanRows(twin(), where,
                             m_kind == LoanReport::Lent ? QStringLiteral("ReturnDate, Id")
                                                        : QStringLiteral("BorrowDate, Id"));
}

void TFrmQryLoans::ChkDestClick()
{
    // The tick has already changed when this runs, so a failing re-open must undo it.
    try {
        OpenWithCondition();
    } catch (...) {
        // setChecked does not emit clicked, so restoring the tick does not start a second search;
        // the exception still goes on to the caller.
        ChkDest->setChecked(!ChkDest->isChecked()); // the box says what the rows shown are
        throw;
    }
}

bool TFrmQryLoans::find()
{
    // The dialog lives only for this call; the switch covers each of the three kinds.
    std::unique_ptr<TFrmReportCond> dialog;
    switch (m_kind) {
    case LoanReport::Borrow:
        dialog = std::make_unique<TFrmBorrowCond>(connection(), this);
        break;
    case LoanReport::Lent:
        dialog = std::make_unique<TFrmLentCond>(connection(), this);
        break;
    case LoanReport::Operator:
        dialog = std::make_unique<TFrmOperCond>(connection(), this);
        break;
    }
    // A cancelled dialog leaves Condition and the caption as they were.
    if (qj::ui::execDialog(*dialog) != QDialog::Accepted)
        return false;
    // The prefix follows the kind, so return queries show "还书日期: 从" before the period.
    runSearch(dialog->Condition, dialog->periodLine(periodPrefix()));
    return true;
}

// Book borrow query; it shares the bookLoans field set with the book return query.
TFrmQryBorrow::TFrmQryBorrow(qj::db::Connection &connection, QWidget *parent)
    : TFrmQryLoans(connection, LoanReport::Borrow, ReportTwin::books(), QStringLiteral("FrmQryBorrow"),
                   QStringLiteral("借书查询"), fields::bookLoans(), parent)
{
}

TFrmQryBorrow1::TFrmQryBorrow1(qj::db::Connection &connection, QWidget *parent)
    : TFrmQryLoans(connection, LoanReport::Borrow, ReportTwin::periodicals(), QStringLiteral("FrmQryBorrow1"),
                   QStringLiteral("借书查询"), fields::magzLoans(), parent)
{
}

TFrmQryLent::TFrmQryLent(qj::db::Connection &connection, QWidget *parent)
    : TFrmQryLoans(connection, LoanReport::Lent, ReportTwin::books(), QStringLiteral("FrmQryLent"),
                   QStringLiteral("还书查询"), fields::bookLoans(), parent)
{
}

// Periodical returns take the magzReturns field set, not the magzLoans set of the periodical
// borrow query.
TFrmQryLent1::TFrmQryLent1(qj::db::Connection &connection, QWidget *parent)
    : TFrmQryLoans(connection, LoanReport::Lent, ReportTwin::periodicals(), QStringLiteral("FrmQryLent1"),
                   QStringLiteral("还书查询"), fields::magzReturns(), parent)
{
}

// Operator queries use their own field sets and, as built above, have no filter box.
TFrmQryOperator::TFrmQryOperator(qj::db::Connection &connection, QWidget *parent)
    : TFrmQryLoans(connection, LoanReport::Operator, ReportTwin::books(), QStringLiteral("FrmQryOperator"),
                   QStringLiteral("操作员查询"), fields::bookOperator(), parent)
{
}

TFrmQryOperator1::TFrmQryOperator1(qj::db::Connection &connection, QWidget *parent)
    : TFrmQryLoans(connection, LoanReport::Operator, ReportTwin::periodicals(),
                   QStringLiteral("FrmQryOperator1"), QStringLiteral("操作员查询"), fields::magzOperator(),
                   parent)
{
}
