// The statistics per class: holdings by state and loans of a period, at the top level and one
// level below a chosen class (by the first L + 4 characters of the class key), their footer
// totals, the class picker, the chart, and the loan statistics starting again when the focus
// comes back from another window of the program.
#include "ReportsFixture.h"

#include "app/catalogue/uSortSet.h"
#include "app/reports/uBorrowStatChart.h"
#include "app/reports/uQryHoldings.h"
#include "app/reports/uQryLoanStats.h"
#include "app/reports/uQryLoans.h"
#include "lib/gridprint/uXJQueryGridPrint.h"
#include "platform/db/DbError.h"
#include "tests/app/ProgramDatabase.h"

#include <QBarSeries>
#include <QBarSet>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QToolButton>

using qj::test::ScriptedPrompt;
using qj::test::withDialog;

namespace {

class ClassStats : public ReportsTest {
protected:
    /// "code:count/sum" (holdings) or "code:loans/returned/out" (loans) of the rows with any count,
    /// and the number of rows.
    static QString rows(const TMDIBaseQuery &w, const QStringList &counts)
    {
        QStringList shown;
        const qj::db::Dataset &d = *w.ADOQueryBill;
        bool any;
        for (int r = 0; r < d.recordCount(); ++r) {
            QStringList values;
            any = false;
            for (const QString &f : counts) {
                values << QString::number(d.value(r, f).toDouble());
                any = any || d.value(r, f).toDouble() != 0;
            }
            if (any)
                shown << d.value(r, QStringLiteral("Sortcode")).toString() + QLatin1Char(':') +
                             values.join(QLatin1Char('/'));
        }
        return shown.join(QLatin1Char(' ')) + QStringLiteral(" (%1 rows)").arg(d.recordCount());
    }
    static QString footer(const TMDIBaseQuery &w, const QString &field)
    {
        const int column = int(w.DBGridEh1->queryModel()->fieldNames().indexOf(field));
        return w.DBGridEh1->queryModel()->footerText(column);
    }
    const QStringList holdingCounts{"BookQty", "BookSum"};
    const QStringList loanCounts{"BookQty", "BeQty", "NotQty"};
};

} // namespace

TEST_F(ClassStats, holdingsCountEveryStateAndDrillDownByTheNextFourCharacters)
{
    TFrmQryBookDataS w(programDb());
    w.OpenWithCondition(); // the launcher's first query
    w.show();
    EXPECT_EQ(rows(w, holdingCounts), QStringLiteral("I:4/85.5 T:2/55 (22 rows)"));
    EXPECT_EQ(footer(w, QStringLiteral("BookQty")), QStringLiteral("6"));
    EXPECT_EQ(footer(w, QStringLiteral("BookSum")), QStringLiteral("140.50"));

    const struct {
        const char *state, *classCode;
        const char *shown;
    } cases[] = {
        {"在馆", "", "I:3/55 (22 rows)"}, // NULL, '' and any other text are in stock
        {"外借", "", "I:1/30.5 T:1/40 (22 rows)"},
        {"报废", "", "T:1/15 (22 rows)"},
        {"在架上", "", "I:4/85.5 T:2/55 (22 rows)"}, // not a state of the list: no filter
        {"", "I", "I2:2/50.5 I3:1/25 (2 rows)"},     // B003, classed in I itself, is in no sub-class
        {"外借", "I", "I2:1/30.5 (2 rows)"},
        {"", "I2", "I24:1/30.5 (1 rows)"},
        {"", "XX", " (0 rows)"}, // no such class
        {"", "O'Brien", " (0 rows)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.state) + "/" + c.classCode);
        w.CmbState->setEditText(QString::fromUtf8(c.state));
        w.EditSort->setText(QString::fromUtf8(c.classCode));
        w.BtFind->click();
        EXPECT_EQ(rows(w, holdingCounts), QString::fromUtf8(c.shown));
    }
    w.EditSort->setText(QStringLiteral("I"));
    w.CmbState->setEditText(QString());
    w.BtFind->click();
    EXPECT_EQ(footer(w, QStringLiteral("BookQty")), QStringLiteral("3"));
    EXPECT_EQ(footer(w, QStringLiteral("BookSum")), QStringLiteral("75.50"));

    TFrmQryMagzDataS magz(programDb());
    magz.OpenWithCondition();
    EXPECT_EQ(rows(magz, holdingCounts), QStringLiteral("I:2/20 (22 rows)"));
}

TEST_F(ClassStats, thePickerPutsTheCodeInAndTheKeyStaysFoundWhenThePickerGivesNone)
{
    const struct {
        const char *name;
        QString code, key;
        QString shownCode, keyAfter;
    } cases[] = {
        {"code and key", QStringLiteral("I2"), QStringLiteral("00090001"), QStringLiteral("I2"),
         QStringLiteral("00090001")},
        {"a code without its key", QStringLiteral("I2"), QString(), QStringLiteral("I2"),
         QStringLiteral("00090001")},
        {"nothing chosen", QString(), QString(), QStringLiteral("T"), QStringLiteral("0018")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TFrmQryBookDataS w(programDb());
        w.OpenWithCondition();
        w.show();
        w.EditSort->setText(QStringLiteral("T"));
        ScriptedPrompt prompt;
        prompt.handle([&](const qj::ui::PromptRequest &request) {
            auto *picker = qobject_cast<TFrmSortSet *>(request.dialog);
            EXPECT_NE(picker, nullptr);
            if (!picker)
                return qj::ui::PromptAnswer{};
            picker->SelectedSortCode = c.code;
            picker->SelectedClassKey = c.key;
            return qj::ui::PromptAnswer{QDialog::Accepted, {}, true};
        });
        w.SpeedButton1->click();
        EXPECT_EQ(w.EditSort->text(), c.shownCode);
        EXPECT_EQ(w.classKey(), c.keyAfter);
        EXPECT_EQ(w.ADOQueryBill->recordCount(), 22); // the grid waits for " 查询(&F) "
    }
}

TEST_F(ClassStats, loanStatisticsCountLoansOfThePeriodBothEndsIncludedAndNoReservations)
{
    TFrmQryBorrowS w(programDb());
    w.show();
    EXPECT_EQ(w.DateFrom->date(), QDate(2013, 3, 1));
    EXPECT_EQ(w.DateTo->date(), QDate(2013, 3, 18));
    EXPECT_EQ(w.CaptionText, QStringLiteral("借书日期: 从2013-03-01 到 2013-03-18"));
    EXPECT_EQ(w.ReportTitle, QStringLiteral("图书借阅分类统计"));
    EXPECT_FALSE(w.LbCaption->isVisible());
    EXPECT_EQ(w.BtChart->text(), QStringLiteral("统计图"));
    // I: loans 1, 2, 11 (03-01) and 13; the reservation of B002 on 03-16 is no loan.
    EXPECT_EQ(rows(w, loanCounts), QStringLiteral("I:4/3/1 T:2/1/1 (22 rows)"));
    EXPECT_EQ(footer(w, QStringLiteral("BookQty")), QStringLiteral("6"));

    const struct {
        QDate from, to;
        const char *classCode;
        const char *shown;
    } cases[] = {
        {QDate(2013, 3, 2), QDate(2013, 3, 10), "", "I:2/1/1 T:2/1/1 (22 rows)"}, // 03-10 is in
        {QDate(2013, 3, 2), QDate(2013, 3, 9), "", "I:2/1/1 T:1/1/0 (22 rows)"},
        {QDate(2013, 3, 1), QDate(2013, 3, 18), "I", "I2:3/2/1 (2 rows)"},
        {QDate(2013, 3, 18), QDate(2013, 3, 1), "", " (22 rows)"}, // from after to: nothing
        {QDate(2013, 3, 1), QDate(2013, 3, 18), "XX", " (0 rows)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        w.DateFrom->setDate(c.from);
        w.DateTo->setDate(c.to);
        w.EditSort->setText(QString::fromLatin1(c.classCode));
        w.BtFind->click();
        EXPECT_EQ(rows(w, loanCounts), QString::fromUtf8(c.shown));
    }
    EXPECT_EQ(w.CaptionText, QStringLiteral("借书日期: 从2013-03-01 到 2013-03-18"));

    TFrmQryBorrowqS magz(programDb());
    magz.show();
    EXPECT_EQ(rows(magz, loanCounts), QStringLiteral("I:2/1/1 (22 rows)"));
    EXPECT_EQ(magz.ReportTitle, QStringLiteral("期刊借阅分类统计"));

    // The title belongs to the statistics: another query window prints none.
    TFrmQryBorrow other(programDb());
    other.setupPageHeader();
    EXPECT_TRUE(other.PrintDBGridEh1->centerLine(2).isEmpty());
    w.setupPageHeader();
    EXPECT_EQ(w.PrintDBGridEh1->centerLine(2), QStringLiteral("图书借阅分类统计"));
}

TEST_F(ClassStats, loanStatisticsStartAgainWhenAnotherWindowOfTheProgramClosesOverThem)
{
    TFrmQryBorrowS w(programDb());
    w.show();
    QApplication::setActiveWindow(&w);
    auto drillDown = [&] {
        w.DateFrom->setDate(QDate(2013, 3, 5));
        w.EditSort->setText(QStringLiteral("I"));
        w.BtFind->click();
        ASSERT_EQ(w.ADOQueryBill->recordCount(), 2);
    };

    drillDown();
    QApplication::setActiveWindow(nullptr); // the operator went to another application
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(w.ADOQueryBill->recordCount(), 2);
    EXPECT_EQ(w.DateFrom->date(), QDate(2013, 3, 5));

    TFrmBaseD other(&w); // a window of the program over it: the picker, the chart, a preview
    other.setWindowModality(Qt::ApplicationModal);
    other.show();
    EXPECT_EQ(w.ADOQueryBill->recordCount(), 2);
    other.hide();
    EXPECT_EQ(w.ADOQueryBill->recordCount(), 22);
    EXPECT_EQ(w.DateFrom->date(), QDate(2013, 3, 1));
    EXPECT_EQ(w.EditSort->text(), QStringLiteral("I")); // kept for the next search

    // A failing initialisation shows its error once, not again when its box closes.
    drillDown();
    conn().execScript(QStringLiteral("drop view QryBorrowSort;"));
    ScriptedPrompt prompt;
    prompt.handle([](const qj::ui::PromptRequest &request) {
        QMessageBox box; // the error box, modal over the window
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        box.hide();
        EXPECT_EQ(request.kind, qj::ui::PromptRequest::Kind::Message);
        return qj::ui::PromptAnswer{QMessageBox::Ok, {}, true};
    });
    other.show();
    other.hide();
    EXPECT_EQ(prompt.requests().size(), 1u);
    EXPECT_EQ(w.ADOQueryBill->recordCount(), 2);
}

TEST_F(ClassStats, theChartDrawsOnePointPerRowAndKeepsItsCountAcrossKinds)
{
    TFrmQryBorrowS w(programDb());
    w.show();
    ScriptedPrompt prompt;
    prompt.handle(withDialog<TFrmBorrowStatChart>([&](TFrmBorrowStatChart &chart) {
        EXPECT_EQ(chart.windowTitle(), QStringLiteral("统计图"));
        EXPECT_EQ(chart.ChartKind, 1);
        ASSERT_NE(chart.PieSeries, nullptr);
        EXPECT_EQ(chart.PieSeries->count(), 22);
        EXPECT_EQ(chart.PieSeries->slices().at(8)->label(), QStringLiteral("I 66.7%")); // 4 of 6

        chart.SbtType2->click();
        ASSERT_NE(chart.BarSeries, nullptr);
        EXPECT_EQ(chart.ChartKind, 2);
        EXPECT_EQ(chart.BarSeries->barSets().at(0)->at(8), 4.0);

        chart.CmbItem->setCurrentText(QStringLiteral("未还数")); // redraws the bars with it
        EXPECT_EQ(chart.ValuesField, QStringLiteral("NotQty"));
        ASSERT_NE(chart.BarSeries, nullptr);
        EXPECT_EQ(chart.BarSeries->barSets().at(0)->at(8), 1.0);

        chart.SbtType3->click();
        ASSERT_NE(chart.LineSeries, nullptr);
        EXPECT_EQ(chart.LineSeries->count(), 22);
        EXPECT_EQ(chart.LineSeries->at(17).y(), 1.0); // T
        chart.SbtType1->click();
        EXPECT_EQ(chart.ValuesField, QStringLiteral("NotQty"));
        EXPECT_EQ(chart.PieSeries->slices().at(8)->label(), QStringLiteral("I 50.0%"));

        chart.CmbItem->setEditText(QStringLiteral("其他")); // not an item: the count stays
        EXPECT_EQ(chart.ValuesField, QStringLiteral("NotQty"));
        chart.BtExit->click();
    }));
    w.BtChart->click();
    EXPECT_TRUE(prompt.allAnswered());

    // An empty result draws no points.
    w.EditSort->setText(QStringLiteral("XX"));
    w.BtFind->click();
    prompt.handle(withDialog<TFrmBorrowStatChart>([](TFrmBorrowStatChart &chart) {
        EXPECT_EQ(chart.PieSeries->count(), 0);
        chart.SbtType2->click();
        EXPECT_EQ(chart.BarSeries->barSets().at(0)->count(), 0);
        chart.BtExit->click();
    }));
    w.BtChart->click();
}

namespace {

/// The statistics noting, as each run works, the cursor and whether its controls take clicks;
/// the first run also gets a click on " 查询(&F) " queued, as an impatient operator gives one.
class WatchedLoanStats : public TFrmQryBorrowS {
public:
    WatchedLoanStats()
        : TFrmQryBorrowS(programDb())
    {
    }
    qj::db::SqlCondition statement() const override
    {
        auto *self = const_cast<WatchedLoanStats *>(this);
        const QCursor *cursor = QApplication::overrideCursor();
        self->seen << QStringLiteral("%1 find:%2 class:%3")
                          .arg(cursor && cursor->shape() == Qt::WaitCursor ? "wait" : "arrow")
                          .arg(BtFind->isEnabled())
                          .arg(EditSort->isEnabled());
        if (clickWhileRunning) {
            self->clickWhileRunning = false;
            QMetaObject::invokeMethod(BtFind, &QToolButton::click, Qt::QueuedConnection);
        }
        if (fail)
            throw qj::db::DbError(QStringLiteral("no such table: Borrowinfo"));
        return TFrmQryBorrowS::statement();
    }
    QStringList seen;
    bool clickWhileRunning = false;
    bool fail = false;
};

} // namespace

TEST_F(ClassStats, aRunShowsTheWaitCursorAndAClickMeanwhileStartsNoSecondRun)
{
    WatchedLoanStats w;
    w.show();
    w.seen.clear();
    w.EditSort->setFocus();
    w.clickWhileRunning = true;
    w.BtFind->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.seen, QStringList{QStringLiteral("wait find:0 class:0")});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(w.BtFind->isEnabled());
    EXPECT_TRUE(w.EditSort->isEnabled());
    EXPECT_EQ(rows(w, loanCounts), QStringLiteral("I:4/3/1 T:2/1/1 (22 rows)"));

    // A failing run gives the cursor and the controls back too.
    w.EditSort->setText(QStringLiteral("I"));
    {
        ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok);
        w.fail = true;
        w.BtFind->click();
        w.fail = false;
        EXPECT_FALSE(prompt.requests().empty());
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(w.BtFind->isEnabled());
    EXPECT_TRUE(w.EditSort->isEnabled());
    w.BtFind->click();
    EXPECT_EQ(rows(w, loanCounts), QStringLiteral("I2:3/2/1 (2 rows)"));
}
