// The column dialog, the date dialog and the chart window of the data grid.
#include "GridToolsFixture.h"

#include "lib/controls/uXJStdCtrls.h"
#include "lib/grid/uDBGridChart.h"
#include "lib/grid/uDBGridDlg.h"
#include "lib/grid/uSetQueryDate.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>

using qj::test::ScriptedPrompt;
using qj::ui::PromptAnswer;
using qj::ui::PromptRequest;

namespace {

/// Runs the column dialog: ticks as given (an empty list leaves the list as it opened), then OK
/// or Cancel.
void runColumnDialog(TXJCustomDBGrid *grid, const std::function<void(TFrmDBGridDlg &)> &edit, bool ok)
{
    // The scripted prompt answers the modal dialog that ShowDBGridDlg opens. It is local to one
    // call, so each run installs a fresh handler.
    ScriptedPrompt prompt;
    prompt.handle([&](const PromptRequest &r) {
        // Only the column dialog is expected here. Any other dialog gets an empty answer after the
        // failed expectation, instead of being used.
        auto *d = qobject_cast<TFrmDBGridDlg *>(r.dialog);
        EXPECT_TRUE(d);
        if (!d)
            return PromptAnswer{};
        // The edits are made before the button click, so OK applies them while Cancel discards
        // them.
        edit(*d);
        (ok ? d->BtnOk : d->BtnCancel)->click();
        // The answer reports the same outcome as the button clicked.
        return PromptAnswer{ok ? QDialog::Accepted : QDialog::Rejected, {}, ok};
    });
    // Returns after the handler has answered, so the grid's columns already show the dialog's
    // outcome when the caller checks them.
    ShowDBGridDlg(grid, 0);
}

// Collects each column's Visible flag in grid order, so a whole-grid outcome can be compared with
// one expected list.
QList<bool> visibility(TXJCustomDBGrid *grid)
{
    QList<bool> v;
    for (int i = 0; i < grid->Columns().Count(); ++i)
        v << grid->Columns()[i]->Visible();
    return v;
}

// Collects each column's TabStop flag in grid order, matching the shape of the expected lists in
// the case tables.
QList<bool> tabStops(TXJCustomDBGrid *grid)
{
    QList<bool> v;
    for (int i = 0; i < grid->Columns().Count(); ++i)
        v << grid->Columns()[i]->TabStop();
    return v;
}

// Sets or clears the check of each listed row. Rows are list positions, which follow the grid's
// column order.
void tick(qj::controls::TXJListBox *list, const QList<int> &rows, bool ticked = true)
{
    for (int row : rows)
        list->SetChecked(row, ticked);
}

} // namespace

TEST_F(GridTools, TheColumnDialogListsEveryColumnWithItsPicturesAndTicksTheShownOnes)
{
    fillBooks();
    open();
    // The hidden column 6 is the one row the column list should open unticked.
    grid->Columns()[6]->SetVisible(false);
    runColumnDialog(
        grid,
        [](TFrmDBGridDlg &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("数据编辑框参数设定"));
            EXPECT_EQ(d.SPLabel4->text(), QStringLiteral("显示字段设定："));
            EXPECT_EQ(d.SPLabel1->text(), QStringLiteral("列跳转设定："));
            ASSERT_EQ(d.LbxColumns->count(), 7);
            ASSERT_EQ(d.LbxTabStop->count(), 7);
            for (int i = 0; i < 7; ++i) {
                EXPECT_EQ(d.LbxColumns->Checked(i), i != 6) << i;
                // Every column starts as a Tab stop, yet the Tab-stop list opens with nothing
                // ticked. The case table below shows that an empty Tab-stop list on OK makes every
                // column a Tab stop.
                EXPECT_FALSE(d.LbxTabStop->Checked(i)) << i;
                EXPECT_EQ(d.LbxColumns->ImageIndex(i), 0);
                EXPECT_EQ(d.LbxTabStop->ImageIndex(i), 3);
            }
            EXPECT_EQ(d.LbxColumns->item(1)->text(), QStringLiteral("书名"));
            EXPECT_EQ(d.LbxColumns->visualItemRect(d.LbxColumns->item(0)).height(), 20);
            // Separators are recorded as "-", so the comparison pins both the item order and where
            // the separator sits.
            QStringList menu;
            for (QAction *a : d.PMColumn->actions())
                menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
            EXPECT_EQ(menu, (QStringList{QStringLiteral("全部选定"), QStringLiteral("设为默认值"),
                                         QStringLiteral("-"), QStringLiteral("清除所选列表")}));
        },
        false);
}

TEST_F(GridTools, TheColumnDialogAppliesVisibilityAndTabStopsOnOkOnly)
{
    // Each case pairs the dialog edits and the button with the Visible and TabStop lists expected
    // afterwards.
    struct Case {
        const char *name;
        std::function<void(TFrmDBGridDlg &)> edit;
        bool ok;
        QList<bool> shown;
        QList<bool> stops;
    };
    const QList<bool> all(7, true);
    const Case cases[] = {
        {"untick every column: every column hidden", [](TFrmDBGridDlg &d) { d.N2->trigger(); }, true,
         QList<bool>(7, false), all},
        {"no Tab stop ticked: every column a Tab stop",
         [](TFrmDBGridDlg &d) { tick(d.LbxColumns, {2}, false); },
         true,
         {true, true, false, true, true, false, true},
         all},
        {"Tab stops ticked: only those",
         [](TFrmDBGridDlg &d) {
             // Ticking rows 0 and 3 makes only those columns Tab stops. Visibility stays as the
             // setup left it, with column 5 hidden.
             tick(d.LbxTabStop, {0, 3});
         },
         true,
         {true, true, true, true, true, false, true},
         {true, false, false, true, false, false, false}},
        {"popup: clear then tick all",
         [](TFrmDBGridDlg &d) {
             // Clearing and then ticking every row shows all seven columns. The Tab-stop list is
             // still empty, so every column becomes a Tab stop.
             d.N2->trigger();
             d.N1->trigger();
         },
         true, all, all},
        {"popup: default ticks every column",
         [](TFrmDBGridDlg &d) {
             // After clearing, the default action ticks every column again, as the case name says.
             d.N2->trigger();
             d.N3->trigger();
         },
         true, all, all},
        {"cancel changes nothing",
         [](TFrmDBGridDlg &d) {
             // These edits are thrown away by Cancel. The expected lists are exactly the state set
             // up before the dialog opened.
             d.N2->trigger();
             tick(d.LbxTabStop, {1});
         },
         false,
         {true, true, true, true, true, false, true},
         {true, true, true, true, true, true, false}},
    };
    // Each case refills and reopens the grid, so the outcome of one case cannot leak into the
    // next.
    for (const Case &c : cases) {
        fillBooks();
        open();
        grid->Columns()[5]->SetVisible(false);
        // Column 6 is not a Tab stop, but it still opens unticked in the Tab-stop list. So any OK
        // with that list left empty turns it back into a Tab stop, as the expected lists show.
        grid->Columns()[6]->SetTabStop(false);
        runColumnDialog(grid, c.edit, c.ok);
        EXPECT_EQ(visibility(grid), c.shown) << c.name;
        EXPECT_EQ(tabStops(grid), c.stops) << c.name;
    }
}

TEST_F(GridTools, TwoColumnsWithOneCaptionKeepTheirOwnVisibility)
{
    fillBooks();
    open();
    grid->Columns()[0]->Title()->SetCaption(QStringLiteral("书名")); // the same caption as column 1
    grid->Columns()[0]->SetVisible(false);
    runColumnDialog(
        grid,
        [](TFrmDBGridDlg &d) {
            // Rows are matched to columns by position, not by caption. Column 0 stays unticked
            // although its caption equals column 1's.
            EXPECT_FALSE(d.LbxColumns->Checked(0));
            EXPECT_TRUE(d.LbxColumns->Checked(1));
        },
        true);
    // After OK, each column of the shared caption keeps its own flag.
    EXPECT_FALSE(grid->Columns()[0]->Visible());
    EXPECT_TRUE(grid->Columns()[1]->Visible());
}

// ---------------------------------------------------------------- date dialog

TEST_F(GridTools, TheDateDialogWritesTheDateIntoABrowsingRecordOrLeavesItOnEsc)
{
    struct Case {
        const char *how;
        std::function<void(TFrmSetQueryDate &)> act;
        bool written;
    };
    // Enter and a double-click, sent as the calendar's activated signal, both accept the dialog.
    // Esc rejects it.
    const Case cases[] = {
        {"enter", [](TFrmSetQueryDate &d) { QTest::keyClick(d.MonthCalendar, Qt::Key_Return); }, true},
        {"double-click",
         [](TFrmSetQueryDate &d) { emit d.MonthCalendar->activated(d.MonthCalendar->selectedDate()); }, true},
        {"esc", [](TFrmSetQueryDate &d) { QTest::keyClick(d.MonthCalendar, Qt::Key_Escape); }, false},
    };
    for (const Case &c : cases) {
        fillBooks();
        open();
        selectField("RegDate");
        // The record starts in Browse, so a switch to Edit afterwards shows that the dialog put
        // the dataset into editing.
        ASSERT_EQ(books.state(), qj::db::Dataset::State::Browse);
        ScriptedPrompt prompt;
        prompt.handle([&](const PromptRequest &r) {
            auto *d = qobject_cast<TFrmSetQueryDate *>(r.dialog);
            EXPECT_TRUE(d);
            if (!d)
                return PromptAnswer{};
            EXPECT_EQ(d->windowTitle(), QStringLiteral("选择日期"));
            EXPECT_FALSE(d->PnlTop->isVisibleTo(d));
            EXPECT_EQ(d->MonthCalendar->font().pixelSize(), 16);
            d->show();
            EXPECT_EQ(d->MonthCalendar->selectedDate(), QDate(2013, 3, 18)); // the clock's date
            c.act(*d);
            // The dialog's own result is passed back, so acceptance or rejection comes from the
            // key or signal the case used.
            return PromptAnswer{d->result(), {}, true};
        });
        grid->EditButtonClick(); // the cell button of a date column
        const qj::db::Field &date = books.fieldByName(QStringLiteral("RegDate"));
        // On acceptance the record is in Edit and holds the calendar's selected date. On Esc it
        // stays in Browse with its stored date.
        if (c.written) {
            EXPECT_EQ(books.state(), qj::db::Dataset::State::Edit) << c.how;
            EXPECT_EQ(date.asString(), QStringLiteral("2013-03-18")) << c.how;
        } else {
            EXPECT_EQ(books.state(), qj::db::Dataset::State::Browse) << c.how;
            EXPECT_EQ(date.asString(), QStringLiteral("2012-01-09")) << c.how;
        }
        // Drops any pending edit before the next case refills the books.
        books.cancel();
    }
}

// ---------------------------------------------------------------- chart

namespace {

/// Runs the chart window for the grid with an action on it, answering the messages it shows
/// with OK.
void runChart(TXJCustomDBGrid *grid, ScriptedPrompt &prompt, int messages,
              const std::function<void(TFrmdbGridChart &)> &act)
{
    // The action runs while the chart window is showing. The window is then answered as rejected,
    // which simply closes it.
    prompt.handle([act](const PromptRequest &r) {
        auto *w = qobject_cast<TFrmdbGridChart *>(r.dialog);
        EXPECT_TRUE(w);
        if (w)
            act(*w);
        return PromptAnswer{QDialog::Rejected, {}, false};
    });
    // Queues one OK answer for each message box the action is expected to raise, in the order they
    // appear.
    for (int i = 0; i < messages; ++i)
        prompt.button(QMessageBox::Ok);
    ShowGridChart(grid);
}

// Finds a list row by its exact text, or returns -1 when no row has that text.
int rowOf(qj::controls::TXJListBox *list, const QString &text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text)
            return i;
    return -1;
}

} // namespace

TEST_F(GridTools, TheChartListsTheShownColumnsAndOnlyNumericOnesForValues)
{
    fillBooks();
    open();
    // With this column hidden, it must be missing from both the X list and the numeric lists.
    grid->Columns()[3]->SetVisible(false); // 页数
    ScriptedPrompt prompt;
    runChart(grid, prompt, 0, [](TFrmdbGridChart &w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("图形分析表"));
        EXPECT_EQ(w.size(), QSize(691, 480));
        EXPECT_EQ(w.Notebook->currentWidget(), w.PageSetting);
        QStringList x, y, curr;
        for (int i = 0; i < w.lbx1X->count(); ++i)
            x << w.lbx1X->item(i)->text();
        for (int i = 0; i < w.lbx1Y->count(); ++i)
            y << w.lbx1Y->item(i)->text();
        for (int i = 0; i < w.lbxCurr->count(); ++i)
            curr << w.lbxCurr->item(i)->text();
        // The X list holds every shown column in grid order, whether numeric or not.
        EXPECT_EQ(x,
                  (QStringList{QStringLiteral("条码"), QStringLiteral("书名"), QStringLiteral("定价"),
                               QStringLiteral("登记日期"), QStringLiteral("借出"), QStringLiteral("备注")}));
        // The Y list and the compare list hold only the shown numeric columns. Here that is just
        // 定价.
        EXPECT_EQ(y, QStringList{QStringLiteral("定价")});
        EXPECT_EQ(curr, y);
        EXPECT_EQ(w.cbxGType1->currentText(), QStringLiteral("柱形"));
        EXPECT_EQ(w.cbxGType->currentText(), QStringLiteral("饼形"));
        EXPECT_EQ(w.cbxData->currentText(), QStringLiteral("最后一行"));
    });
}

TEST_F(GridTools, ChartWayOneNeedsAnXAndAYColumnAndPlotsOneSeriesPerYColumn)
{
    fillBooks();
    open();
    ScriptedPrompt prompt;
    runChart(grid, prompt, 2, [&](TFrmdbGridChart &w) {
        // With no X column selected, the first message box is raised and the settings page stays
        // current.
        w.BtnOK1->click(); // no X column
        EXPECT_EQ(w.Notebook->currentWidget(), w.PageSetting);
        w.lbx1X->setCurrentRow(rowOf(w.lbx1X, QStringLiteral("书名")));
        // With an X column but no Y column ticked, the second message box is raised and no series
        // is built.
        w.BtnOK1->click(); // no Y column ticked
        EXPECT_TRUE(w.Series().isEmpty());
        w.lbx1Y->SetChecked(rowOf(w.lbx1Y, QStringLiteral("定价")), true);
        w.lbx1Y->SetChecked(rowOf(w.lbx1Y, QStringLiteral("页数")), true);
        // With both set, the window switches to the result page and builds one series per ticked Y
        // column, in list order.
        w.BtnOK1->click();
        EXPECT_EQ(w.Notebook->currentWidget(), w.PageResult);
        ASSERT_EQ(w.Series().size(), 2);
        EXPECT_EQ(w.Kind(), TGridChartKind::Bar);
        EXPECT_EQ(w.Series()[0].Title, QStringLiteral("定价"));
        EXPECT_EQ(w.Series()[1].Title, QStringLiteral("页数"));
        // There is one label per record, taken from the X column: six books.
        EXPECT_EQ(w.Series()[0].Labels.size(), 6);
        EXPECT_EQ(w.Series()[0].Labels[2], QStringLiteral("三国演义"));
        EXPECT_EQ(w.Series()[0].Values[0], 35.5);
        EXPECT_EQ(w.Series()[1].Values[1], 300);
        EXPECT_EQ(w.dbchart->chart()->series().size(), 1); // one bar series of two sets
        // Back and again as a pie: the series are replaced.
        w.SpeedButton1->click();
        // Returns to the settings page, keeping the earlier choices.
        EXPECT_EQ(w.Notebook->currentWidget(), w.PageSetting);
        w.cbxGType1->setCurrentText(QStringLiteral("饼形"));
        w.lbx1Y->SetChecked(rowOf(w.lbx1Y, QStringLiteral("页数")), false);
        w.BtnOK1->click();
        EXPECT_EQ(w.Kind(), TGridChartKind::Pie);
        // The new run replaces the previous series rather than adding to them.
        EXPECT_EQ(w.Series().size(), 1);
        EXPECT_EQ(w.dbchart->chart()->series().size(), 1);
        // A chart type the list does not know does nothing at all.
        w.cbxGType1->setCurrentText(QStringLiteral("圆环"));
        // Even with no X column selected, no third message appears, as the final message check
        // shows.
        w.lbx1X->clearSelection();
        w.BtnOK1->click();
        EXPECT_EQ(w.Kind(), TGridChartKind::Pie);
    });
    EXPECT_EQ(prompt.messages(),
              (QStringList{QStringLiteral("请设置X坐标字段"), QStringLiteral("请设置Y坐标字段")}));
}

TEST_F(GridTools, BarsOfALongListAreDrawnAtOnceAsTheirOutlineWithEveryValueInTheSeries)
{
    fillBooks();
    for (int i = 0; i < 2500; ++i)
        addBook(QStringLiteral("C%1").arg(i), QStringLiteral("书%1").arg(i), "2.00", i % 500 + 1, false);
    // The cursor is placed on the first record before the grid opens.
    books.first();
    open();
    ScriptedPrompt prompt;
    runChart(grid, prompt, 0, [&](TFrmdbGridChart &w) {
        w.lbx1X->setCurrentRow(rowOf(w.lbx1X, QStringLiteral("书名")));
        w.lbx1Y->SetChecked(rowOf(w.lbx1Y, QStringLiteral("定价")), true);
        w.lbx1Y->SetChecked(rowOf(w.lbx1Y, QStringLiteral("页数")), true);
        w.BtnOK1->click();
        ASSERT_EQ(w.Series().size(), 2);
        // The series keeps every value: 6 books plus 2500 added books gives 2506.
        EXPECT_EQ(w.Series()[1].Values.size(), 2506);
        const QList<QAbstractSeries *> drawn = w.dbchart->chart()->series();
        // Each Y column is drawn as a single area series instead of a bar series.
        ASSERT_EQ(drawn.size(), 2);
        for (QAbstractSeries *s : drawn) {
            auto *area = qobject_cast<QAreaSeries *>(s);
            ASSERT_TRUE(area);
            // Runs of neighbouring bars, few enough to draw at once, from the left edge of the
            // first bar to the right edge of the last, standing on the axis.
            const QLineSeries *top = area->upperSeries();
            // The outline has fewer than 1253 points, well under two per bar, so neighbouring bars
            // must have been merged into runs.
            EXPECT_LT(top->count(), 2 * 2506 / 4);
            // Bars are one unit wide and centred on their index. Bar 0 therefore starts at -0.5,
            // and bar 2505 ends at 2505.5.
            EXPECT_EQ(top->at(0).x(), -0.5);
            EXPECT_EQ(top->at(top->count() - 1).x(), 2505.5);
            EXPECT_EQ(area->lowerSeries()->at(0).y(), 0);
        }
        EXPECT_EQ(drawn[1]->name(), QStringLiteral("页数"));
        // The highest bar of each run: the first run holds book 2's 300 pages, the last book 2506's 500.
        auto *pages = static_cast<QAreaSeries *>(drawn[1])->upperSeries();
        EXPECT_EQ(pages->at(0).y(), 300);
        EXPECT_EQ(pages->at(pages->count() - 1).y(), 500);
    });
}

TEST_F(GridTools, ChartWayTwoComparesColumnsByTheLastRowTheCurrentRowOrTheTotal)
{
    // Each case gives a compare mode, the price value expected for it, and the record the grid
    // shows afterwards.
    struct Case {
        const char *data;
        double price;
        const char *recordAfter;
    };
    // Money adds up exactly: 35.50 + 12.25 + 40.00 + 0.10 + 8.05 + 1.00.
    const Case cases[] = {
        {"合计", 96.90, "<b>&\"引号\""}, {"最后一行", 1.00, "<b>&\"引号\""}, {"当前行", 40.00, "三国演义"}};
    for (const Case &c : cases) {
        fillBooks();
        open();
        gotoName(QStringLiteral("三国演义"));
        ScriptedPrompt prompt;
        runChart(grid, prompt, 1, [&](TFrmdbGridChart &w) {
            w.lbxCurr->SetChecked(rowOf(w.lbxCurr, QStringLiteral("定价")), true);
            w.lbxCurr->SetChecked(rowOf(w.lbxCurr, QStringLiteral("页数")), true);
            // With columns ticked but no row highlighted, the compare message is raised and the
            // settings page stays current.
            w.BtnOK2->click(); // nothing highlighted
            EXPECT_EQ(w.Notebook->currentWidget(), w.PageSetting);
            w.lbxCurr->setCurrentRow(0);
            w.cbxData->setCurrentText(QString::fromUtf8(c.data));
            w.BtnOK2->click();
            EXPECT_EQ(w.Kind(), TGridChartKind::Pie);
            ASSERT_EQ(w.Series().size(), 1);
            // Way two builds a single pie whose labels are the ticked columns.
            EXPECT_EQ(w.Series()[0].Labels, (QStringList{QStringLiteral("定价"), QStringLiteral("页数")}));
            // A sum of six decimal prices is compared with double tolerance rather than exact
            // equality.
            EXPECT_DOUBLE_EQ(w.Series()[0].Values[0], c.price) << c.data;
        });
        EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("请选择比较字段")});
        EXPECT_EQ(current(), QString::fromUtf8(c.recordAfter)) << c.data;
        // Walking the records for the total must re-enable the dataset's controls afterwards.
        EXPECT_FALSE(books.controlsDisabled());
    }
}

TEST_F(GridTools, AGridWithoutNumbersEndsWayOneAndWayTwoWithTheirMessages)
{
    fillBooks();
    open();
    // Hiding these two columns leaves the grid with no shown numeric column.
    for (int i : {2, 3})
        grid->Columns()[i]->SetVisible(false);
    ScriptedPrompt prompt;
    runChart(grid, prompt, 2, [](TFrmdbGridChart &w) {
        EXPECT_EQ(w.lbx1Y->count(), 0);
        // Selecting an X row gets way one past the X check, so it stops at the Y message.
        w.lbx1X->setCurrentRow(0);
        w.BtnOK1->click();
        // Makes sure the settings page is current before way two is tried.
        w.Notebook->setCurrentWidget(w.PageSetting);
        // The compare list is empty as well, so way two ends with its own message.
        w.BtnOK2->click();
    });
    EXPECT_EQ(prompt.messages(),
              (QStringList{QStringLiteral("请设置Y坐标字段"), QStringLiteral("请选择比较字段")}));
}

TEST_F(GridTools, APrintedChartsTextReadsBackAsTheCharactersShown)
{
    // 人, 文 and 页 share their glyphs with radicals in the Chinese fonts: a PDF of the chart
    // must still read back as the ideographs.
    fillBooks();
    // These titles carry 人, 文 and 页, the characters the check below must find in the PDF text.
    addBook(QStringLiteral("B101"), QStringLiteral("人民文学"), "12.00", 80, false);
    addBook(QStringLiteral("B102"), QStringLiteral("第2页"), "8.00", 40, false);
    open();
    // The test is skipped when pdftotext cannot be found on the path.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // The temporary directory, and the PDF inside it, are removed when the test ends.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    ScriptedPrompt prompt;
    runChart(grid, prompt, 0, [&](TFrmdbGridChart &w) {
        w.lbx1X->setCurrentRow(rowOf(w.lbx1X, QStringLiteral("书名")));
        w.lbx1Y->SetChecked(rowOf(w.lbx1Y, QStringLiteral("定价")), true);
        w.BtnOK1->click();
        w.show(); // laid out at its size, as the operator sees it
        // Lets pending layout and paint events run, so the chart has its on-screen geometry before
        // printing.
        QCoreApplication::processEvents();
        // The on-screen title font is recorded to check that printing leaves it as it was.
        const QFont titleOnScreen = w.dbchart->chart()->titleFont();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        w.PrintChart(printer);
        EXPECT_EQ(w.dbchart->chart()->titleFont(), titleOnScreen);
    });
    QProcess read;
    // The "-" argument makes pdftotext write the extracted text to standard output.
    read.start(pdftotext, {pdf, QStringLiteral("-")});
    // Waits up to sixty seconds for the extraction to finish.
    ASSERT_TRUE(read.waitForFinished(60000));
    const QString text = QString::fromUtf8(read.readAllStandardOutput());
    // Each of these strings must appear in the extracted text as the same characters that were
    // shown.
    for (const QString &shown :
         {QStringLiteral("图形分析"), QStringLiteral("人民文学"), QStringLiteral("第2页")})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << " not in: " << text.toStdString();
}
