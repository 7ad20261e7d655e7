/*
 * Provides the daily query windows. TFrmQryDaily is built from a daily kind, a twin for books or
 * periodicals, and a field set. Its profile sends the search to find(), which opens the rows of
 * statement() for the date in DTPDate and then sets the caption. InitForm resets the date to the
 * business date and clicks BtFind, so each window opens on that day's rows. The eight subclasses
 * only choose kind, twin, component name, caption and fields.
 */
#include "uQryDaily.h"

#include "app/reports/ReportControls.h"
#include "app/reports/ReportFields.h"
#include "app/shell/uPublic.h"

#include <QDateEdit>
#include <QToolButton>

using qj::rpt::DailyKind;
using qj::rpt::ReportTwin;
namespace fields = qj::rpt::fields;

TFrmQryDaily::TFrmQryDaily(qj::db::Connection &connection, DailyKind kind, const ReportTwin &twin,
                           const QString &componentName, const QString &caption, QStringList fieldSet,
                           QWidget *parent)
    : TFrmReportQuery(
          connection,
          [&] {
              QueryProfile p = reportProfile(componentName, caption);
              p.find = [](TMDIBaseQuery &w) { return static_cast<TFrmQryDaily &>(w).find(); };
              return p;
          }(),
          twin, std::move(fieldSet), parent)
    , m_kind(kind)
{
    DTPDate = newDatePicker(Panel1, QStringLiteral("DTPDate"));
    // The constructor sets the business date here, and InitForm sets it again on each
    // initialisation.
    DTPDate->setDate(ProgramSession().businessDate);
    addToPanel(DTPDate);
}

void TFrmQryDaily::InitForm()
{
    TFrmReportQuery::InitForm();
    // Resetting the date drops any day left from an earlier search.
    DTPDate->setDate(ProgramSession().businessDate);
    // The caption is set from the business date; find then sets it again from DTPDate, which now
    // holds the same date.
    CaptionText = QStringLiteral("日期: ") + ProgramSession().businessDate.toString(Qt::ISODate);
    // Clicking BtFind queries the day at once, just as the button would.
    BtFind->click();
}

qj::db::SqlCondition TFrmQryDaily::statement() const
{
    // Only the stored kind, the twin and the picked date decide the rows.
    return qj::rpt::dailyRows(twin(), m_kind, DTPDate->date());
}

bool TFrmQryDaily::find()
{
    OpenWithCondition();
    // The caption follows the open, so if opening throws, it keeps the previous date.
    CaptionText = QStringLiteral("日期: ") + DTPDate->date().toString(Qt::ISODate);
    return true;
}

// The book and periodical versions differ in twin and field set. For registrations, the flag of
// newItems picks the periodical fields.
TFrmQryDayIn::TFrmQryDayIn(qj::db::Connection &connection, QWidget *parent)
    : TFrmQryDaily(connection, DailyKind::NewItems, ReportTwin::books(), QStringLiteral("FrmQryDayIn"),
                   QStringLiteral("每日进书"), fields::newItems(false), parent)
{
}

TFrmQryDayIn1::TFrmQryDayIn1(qj::db::Connection &connection, QWidget *parent)
    : TFrmQryDaily(connection, DailyKind::NewItems, ReportTwin::periodicals(), QStringLiteral("FrmQryDayIn1"),
                   QStringLiteral("每日进书"), fields::newItems(true), parent)
{
}

TFrmQryDayBorrow::TFrmQryDayBorrow(qj::db::Connection &connection, QWidget *parent)
    : TFrmQryDaily(connection, DailyKind::Loans, ReportTwin::books(), QStringLiteral("FrmQryDayBorrow"),
                   QStringLiteral("每日借阅"), fields::bookLoans(), parent)
{
}

// Periodical loans use their own field set, not bookLoans.
TFrmQryDayBorrow1::TFrmQryDayBorrow1(qj::db::Connection &connection, QWidget *parent)
    : TFrmQryDaily(connection, DailyKind::Loans, ReportTwin::periodicals(),
                   QStringLiteral("FrmQryDayBorrow1"), QStringLiteral("每日借阅"), fields::magzDayLoans(),
                   parent)
{
}

// Book returns reuse the bookLoans field set.
TFrmQryDayLent::TFrmQryDayLent(qj::db::Connection &connection, QWidget *parent)
    : TFrmQryDaily(connection, DailyKind::Returns, ReportTwin::books(), QStringLiteral("FrmQryDayLent"),
                   QStringLiteral("每日还书"), fields::bookLoans(), parent)
{
}

TFrmQryDayLent1::TFrmQryDayLent1(qj::db::Connection &connection, QWidget *parent)
    : TFrmQryDaily(connection, DailyKind::Returns, ReportTwin::periodicals(),
                   QStringLiteral("FrmQryDayLent1"), QStringLiteral("每日还书"), fields::magzReturns(),
                   parent)
{
}

TFrmQryDayReject::TFrmQryDayReject(qj::db::Connection &connection, QWidget *parent)
    : TFrmQryDaily(connection, DailyKind::Rejects, ReportTwin::books(), QStringLiteral("FrmQryDayReject"),
                   QStringLiteral("每日报损"), fields::rejects(false), parent)
{
}

TFrmQryDayReject1::TFrmQryDayReject1(qj::db::Connection &connection, QWidget *parent)
    : TFrmQryDaily(connection, DailyKind::Rejects, ReportTwin::periodicals(),
                   QStringLiteral("FrmQryDayReject1"), QStringLiteral("每日报损"), fields::rejects(true),
                   parent)
{
}
