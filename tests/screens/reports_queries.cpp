// A look at the report windows as the operator sees them: the borrow query with its rows and
// count, its condition dialog, the holdings, the loan statistics and their chart as a pie and as
// bars. Written only when KELPO_SCREENS names a folder.
#include "app/reports/uBorrowCond.h"
#include "app/reports/uBorrowOrderCond.h"
#include "app/reports/uBorrowStatChart.h"
#include "app/reports/uQryHoldings.h"
#include "app/reports/uQryLoanStats.h"
#include "app/reports/uQryLoans.h"
#include "app/reports/uQryOverdue.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/app/reports/ReportsFixture.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using qj::test::ScriptedPrompt;
using qj::test::withDialog;

// Writes screenshots of the report windows over the program database and skips when KELPO_SCREENS
// is empty. These are the two condition dialogs, the borrow query with hits and with none, the
// overdue list, the holdings, the loan statistics and a drill-down, and the statistics chart in
// three forms. Every picture goes through one save helper, which waits and then grabs, and a
// failed save reports the file name. The chart is raised by clicking BtChart, and the
// ScriptedPrompt handler installed just before that click drives it and closes it.
TEST_F(ReportsTest, ReportScreens)
{
    if (qEnvironmentVariableIsEmpty("KELPO_SCREENS"))
        GTEST_SKIP() << "KELPO_SCREENS names the folder for screenshots";
    const QDir out(qEnvironmentVariable("KELPO_SCREENS"));
    // The 50 ms wait is there for the charts, but it runs before every grab.
    auto save = [&](QWidget &w, const char *name) {
        // Charts lay their labels out in the event loop after a series changes.
        QTest::qWait(50);
        EXPECT_TRUE(w.grab().save(out.filePath(QString::fromLatin1(name)))) << name;
    };

    TFrmBorrowCond cond(programDb());
    cond.show();
    cond.EditRcode->setText(QStringLiteral("R001"));
    save(cond, "borrow-condition.png");
    cond.hide();

    TFrmBorrowOrderCond rank(programDb());
    rank.show();
    save(rank, "ranking-condition.png");
    rank.hide();

    TFrmQryBorrow borrow(programDb());
    // The clause's two placeholders take the two dates in order. OpenWithCondition reruns the
    // query with them.
    borrow.Condition = {QStringLiteral("BorrowDate>=? and BorrowDate<=?"),
                        {QDate(2013, 3, 1), QDate(2013, 3, 18)}};
    borrow.CaptionText = QStringLiteral("借书日期: 从2013-03-01 到 2013-03-18");
    // The label is set from CaptionText by hand, so the picture shows the caption along with the
    // rows.
    borrow.LbCaption->setText(borrow.CaptionText);
    borrow.OpenWithCondition();
    borrow.resize(1000, 460);
    borrow.show();
    save(borrow, "borrow-query.png");
    // The range is chosen to give the empty result that the file name says.
    borrow.Condition = {QStringLiteral("BorrowDate>=? and BorrowDate<=?"),
                        {QDate(2000, 1, 1), QDate(2000, 1, 2)}};
    borrow.OpenWithCondition();
    save(borrow, "borrow-query-no-hits.png");

    TFrmQryBorrowList overdue(programDb());
    overdue.resize(1000, 360);
    overdue.show();
    save(overdue, "overdue-list.png");

    TFrmQryBookDataS holdings(programDb());
    holdings.OpenWithCondition();
    holdings.resize(620, 560);
    holdings.show();
    save(holdings, "holdings.png");

    TFrmQryBorrowS stats(programDb());
    stats.resize(700, 560);
    stats.show();
    save(stats, "loan-stats.png");
    // Sort "I" with BtFind gives the drill-down. Clearing it and finding again brings back the
    // full statistics before the chart opens from them.
    stats.EditSort->setText(QStringLiteral("I"));
    stats.BtFind->click();
    save(stats, "loan-stats-drilldown.png");
    stats.EditSort->clear();
    stats.BtFind->click();

    ScriptedPrompt prompt;
    // withDialog hands the prompt's dialog over as a TFrmBorrowStatChart.
    prompt.handle(withDialog<TFrmBorrowStatChart>([&](TFrmBorrowStatChart &chart) {
        chart.resize(900, 600);
        save(chart, "chart-pie.png");
        chart.SbtType2->click();
        save(chart, "chart-bars.png");
        // The item is chosen before SbtType3 is clicked, so the third chart is drawn for 未还数.
        chart.CmbItem->setCurrentText(QStringLiteral("未还数"));
        chart.SbtType3->click();
        save(chart, "chart-line-notqty.png");
        // BtExit closes the chart from inside the handler, so the BtChart click below can return.
        chart.BtExit->click();
    }));
    stats.BtChart->click();
}
