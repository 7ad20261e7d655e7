/*
 * Builds the ranking windows for readers or catalogue items, the kind fixed in m_kind; statement()
 * picks the reader or item ranking and passes it DateCondition and Condition. There are two ways
 * in: find(), from the search button through the profile's hook, asks a condition dialog, while
 * LaunchRanking takes the period, condition and captions from a caller. Both set DateCondition
 * before the query runs, because statement() reads it.
 */
#include "uQryRanking.h"

#include "app/reports/ReportFields.h"
#include "app/reports/ReportSql.h"
#include "app/reports/uBorrowOrderCond.h"
#include "app/reports/uBorrowOrderCond1.h"
#include "platform/ui/Prompt.h"

#include <QLabel>

using qj::rpt::ReportTwin;

TFrmQryRanking::TFrmQryRanking(qj::db::Connection &connection, RankingReport kind, const ReportTwin &twin,
                               const QString &componentName, const QString &caption, QWidget *parent)
    : TFrmReportQuery(
          connection,
          [&] {
              QueryProfile p = reportProfile(componentName, caption);
              p.find = [](TMDIBaseQuery &w) { return static_cast<TFrmQryRanking &>(w).find(); };
              return p;
          }(),
          twin,
          kind == RankingReport::Readers ? qj::rpt::fields::readerRanking(twin.periodical)
                                         : qj::rpt::fields::itemRanking(twin.periodical),
          parent)
    , m_kind(kind)
{
    // The label starts as "条件:" and is replaced by the count line of each successful search.
    LbCaption1 = new QLabel(QStringLiteral("条件:"), Panel1);
    LbCaption1->setObjectName(QStringLiteral("LbCaption1"));
    addToPanel(LbCaption1);
}

qj::db::SqlCondition TFrmQryRanking::statement() const
{
    return m_kind == RankingReport::Readers ? qj::rpt::readerRanking(twin(), DateCondition, Condition)
                                            : qj::rpt::itemRanking(twin(), DateCondition, Condition);
}

int TFrmQryRanking::LaunchRanking(const qj::db::SqlCondition &dateCondition,
                                  const qj::db::SqlCondition &condition, const QString &captionText,
                                  const QString &countLine)
{
    // Set before Launch, since the statement built during the first query reads it.
    DateCondition = dateCondition;
    LbCaption1->setText(countLine);
    // Whatever Launch returns is handed back to the launcher unchanged.
    return Launch(condition, captionText);
}

bool TFrmQryRanking::find()
{
    // Both ranking dialogs hand back a counting period, a condition and a count line.
    auto ask = [this](auto &dialog) {
        if (qj::ui::execDialog(dialog) != QDialog::Accepted)
            return false;
        // The old period is kept so that a failing search restores it, leaving DateCondition in
        // step with the rows still shown.
        const qj::db::SqlCondition previousPeriod = DateCondition;
        DateCondition = dialog.DateCondition;
        try {
            // The prefix is fixed because both rankings count loans by borrow date.
            runSearch(dialog.Condition, dialog.periodLine(QStringLiteral("借书日期: 从")));
        } catch (...) {
            DateCondition = previousPeriod;
            throw;
        }
        // Set only after the search succeeds, so a failure leaves the previous count line.
        LbCaption1->setText(dialog.countLine());
        return true;
    };
    // Item rankings use TFrmBorrowOrderCond1; reader rankings use TFrmBorrowOrderCond, told
    // through Periodical which twin it serves.
    if (m_kind == RankingReport::Items) {
        TFrmBorrowOrderCond1 dialog(connection(), this);
        return ask(dialog);
    }
    TFrmBorrowOrderCond dialog(connection(), this);
    dialog.Periodical = twin().periodical;
    return ask(dialog);
}

TFrmQryBorrowOrder::TFrmQryBorrowOrder(qj::db::Connection &connection, QWidget *parent)
    : TFrmQryRanking(connection, RankingReport::Readers, ReportTwin::books(),
                     QStringLiteral("FrmQryBorrowOrder"), QStringLiteral("读者排行榜"), parent)
{
}

TFrmQryBorrowOrderq::TFrmQryBorrowOrderq(qj::db::Connection &connection, QWidget *parent)
    : TFrmQryRanking(connection, RankingReport::Readers, ReportTwin::periodicals(),
                     QStringLiteral("FrmQryBorrowOrderq"), QStringLiteral("读者排行榜"), parent)
{
}

TFrmQryBorrowOrder1::TFrmQryBorrowOrder1(qj::db::Connection &connection, QWidget *parent)
    : TFrmQryRanking(connection, RankingReport::Items, ReportTwin::books(),
                     QStringLiteral("FrmQryBorrowOrder1"), QStringLiteral("借书排行榜"), parent)
{
}

TFrmQryBorrowOrderq1::TFrmQryBorrowOrderq1(qj::db::Connection &connection, QWidget *parent)
    : TFrmQryRanking(connection, RankingReport::Items, ReportTwin::periodicals(),
                     QStringLiteral("FrmQryBorrowOrderq1"), QStringLiteral("借书排行榜"), parent)
{
}
