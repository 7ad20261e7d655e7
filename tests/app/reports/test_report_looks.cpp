// What the report windows show beside their rows: every column title whole, no row where the
// search found none, a value on every bar of the statistics chart and every class in its pie's
// legend.
#include "ReportsFixture.h"

#include "app/reports/uBaseChart.h"
#include "app/reports/uBorrowStatChart.h"
#include "app/reports/uQryDaily.h"
#include "app/reports/uQryHoldings.h"
#include "app/reports/uQryLoanStats.h"
#include "app/reports/uQryLoans.h"
#include "tests/app/ProgramDatabase.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QListWidget>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using qj::test::ScriptedPrompt;
using qj::test::withDialog;

namespace {

// Adds nothing to ReportsTest; it only gives these tests their own suite name.
class ReportLooks : public ReportsTest {};

// One report window to try: a label that names it in failure messages, and a factory, so each case
// builds a fresh window of its own.
struct WindowCase {
    const char *name;
    std::function<std::unique_ptr<TMDIBaseQuery>()> make;
};

// Builds a factory for any window class that is constructed from programDb(), cast up to
// TMDIBaseQuery so different windows fit one case table.
template <class Window>
std::function<std::unique_ptr<TMDIBaseQuery>()> window()
{
    return [] { return std::unique_ptr<TMDIBaseQuery>(std::make_unique<Window>(programDb())); };
}

// The condition is set before OpenWithCondition, which runs the search with it. The window is
// resized and shown first, so column widths and footer visibility are read from a shown window of
// a fixed size; isVisible is false for any widget whose window is hidden.
std::unique_ptr<TMDIBaseQuery> opened(const WindowCase &c, const qj::db::SqlCondition &condition)
{
    std::unique_ptr<TMDIBaseQuery> w = c.make();
    w->Condition = condition;
    w->resize(1000, 460);
    w->show();
    w->OpenWithCondition();
    return w;
}

} // namespace

TEST_F(ReportLooks, EveryColumnShowsItsWholeTitle)
{
    const WindowCase cases[] = {
        {"借阅查询", window<TFrmQryBorrow>()},
        {"期刊借阅查询", window<TFrmQryBorrow1>()},
        {"还书及罚款查询", window<TFrmQryLent>()},
        {"操作员查询", window<TFrmQryOperator>()},
        {"操作员查询(期刊)", window<TFrmQryOperator1>()},
        {"每日借书", window<TFrmQryDayBorrow>()},
        {"每日借书(期刊)", window<TFrmQryDayBorrow1>()},
        {"每日还书", window<TFrmQryDayLent>()},
    };
    for (const WindowCase &c : cases) {
        std::unique_ptr<TMDIBaseQuery> w = opened(c, kMarch);
        QTableView *view = w->DBGridEh1->view();
        const QHeaderView *header = view->horizontalHeader();
        const QFontMetrics metrics(header->font());
        // PM_HeaderMargin is the gap on one side of a header's text, so it is doubled. For
        // example, a title 80 px wide with a margin of 4 needs a column of at least 88.
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        // A failed ASSERT ends the whole test, not just this case, so the windows after it go
        // unchecked.
        ASSERT_GT(view->model()->columnCount(), 3) << c.name;
        for (int i = 0; i < view->model()->columnCount(); ++i) {
            const QString title = view->model()->headerData(i, Qt::Horizontal).toString();
            EXPECT_GE(view->columnWidth(i), metrics.horizontalAdvance(title) + margins)
                << c.name << ": " << title.toStdString();
        }
    }
}

// A date range with no loans gives no rows and no footer. kMarch gives rows, but no footer because
// that window sums nothing. The classification statistics, opened with an empty condition, show
// rows and a footer of sums.
TEST_F(ReportLooks, ASearchWithoutHitsShowsNoRowAndSumsShowOnlyUnderRows)
{
    // A two-day range the test expects every loan to lie outside, with both dates bound as
    // parameters.
    const qj::db::SqlCondition nothing{QStringLiteral("BorrowDate>=? and BorrowDate<=?"),
                                       {QDate(2000, 1, 1), QDate(2000, 1, 2)}};
    struct Case {
        WindowCase window;
        qj::db::SqlCondition condition;
        bool rows, footer;
    } const cases[] = {
        {{"借阅查询 without hits", window<TFrmQryBorrow>()}, nothing, false, false},
        {{"借阅查询 with hits (nothing summed)", window<TFrmQryBorrow>()}, kMarch, true, false},
        {{"图书分类统计 (sums)", window<TFrmQryBookDataS>()}, {}, true, true},
    };
    for (const Case &c : cases) {
        std::unique_ptr<TMDIBaseQuery> w = opened(c.window, c.condition);
        // Compares whether any row exists rather than a count, so the case holds for any number of
        // hits.
        EXPECT_EQ(w->DBGridEh1->view()->model()->rowCount() > 0, c.rows) << c.window.name;
        EXPECT_EQ(w->DBGridEh1->footer()->isVisible(), c.footer) << c.window.name << ": the footer row";
    }
}

TEST_F(ReportLooks, EveryBarCarriesItsValueAndThePieNamesEveryClass)
{
    TFrmQryBorrowS stats(programDb());
    stats.resize(700, 560);
    stats.show();
    // Read before the chart opens; the pie's legend must hold exactly this many entries.
    const int classes = stats.ADOQueryBill->recordCount();
    ASSERT_GE(classes, 20) << "the top classes of the classification";
    bool shown = false;
    ScriptedPrompt prompt;
    // The handler runs when the chart dialog is shown by the BtChart click below. shown records
    // that it ran, since otherwise none of the expectations inside it could fail.
    prompt.handle(withDialog<TFrmBorrowStatChart>([&](TFrmBorrowStatChart &chart) {
        shown = true;
        chart.resize(760, 520);
        // Lets the resize and layout take effect before any geometry is read.
        QTest::qWait(20);
        auto *legend = chart.findChild<QListWidget *>(QStringLiteral("PieLegend"));
        ASSERT_NE(legend, nullptr) << "the pie's legend";
        EXPECT_TRUE(legend->isVisible());
        ASSERT_EQ(legend->count(), classes);
        // Each entry's rectangle must lie inside the viewport, so every class can be read without
        // scrolling.
        const QRect room = legend->viewport()->rect();
        for (int i = 0; i < legend->count(); ++i) {
            const QRect at = legend->visualItemRect(legend->item(i));
            EXPECT_TRUE(room.contains(at)) << legend->item(i)->text().toStdString() << " is cut off";
        }
        // The last entry must begin with "Z", so the legend runs to the last class instead of
        // stopping short.
        EXPECT_EQ(legend->item(classes - 1)->text().left(1), QStringLiteral("Z"));

        // After this click the legend is expected to be hidden and the bar series to carry its
        // labels.
        chart.SbtType2->click();
        QTest::qWait(20);
        EXPECT_FALSE(legend->isVisible()) << "bars need no legend of classes";
        ASSERT_NE(chart.BarSeries, nullptr);
        EXPECT_TRUE(chart.BarSeries->isLabelsVisible());
        EXPECT_EQ(chart.BarSeries->labelsPosition(), QAbstractBarSeries::LabelsOutsideEnd);
        const QColor label = chart.BarSeries->barSets().first()->labelColor();
        const QBrush background = chart.DBChart->chart()->backgroundBrush();
        // With a gradient background, its first stop's colour stands for the background; otherwise
        // the brush's plain colour does.
        const QColor ground =
            background.gradient() ? background.gradient()->stops().first().second : background.color();
        // QColor lightness runs from 0 to 255. For example, a label of 20 on a background of 235
        // differs by 215 and passes; 120 on 200 differs by 80 and fails.
        EXPECT_GT(std::abs(label.lightness() - ground.lightness()), 100)
            << "a label above its bar stands out from the chart's background: " << label.name().toStdString()
            << " on " << ground.name().toStdString();
        // Closes the dialog before the handler returns its answer.
        chart.BtExit->click();
    }));
    stats.BtChart->click();
    // Fails if the chart dialog never came up.
    EXPECT_TRUE(shown);
}
