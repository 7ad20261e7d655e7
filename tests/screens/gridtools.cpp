// A look at the grid tools as the operator sees them, over 1,000 book copies from the reference
// generator (KELPO_SCREENS_COPIES asks for another number, e.g. the full 100,000): the title
// menu, the find box, the column dialog, bar and pie charts, the export dialog, and the files of
// all five formats. Written only when KELPO_SCREENS names a folder.
#include "bench/RefLoad.h"
#include "lib/controls/uXJEdits.h"
#include "lib/controls/uXJStdCtrls.h"
#include "lib/grid/uDBGridChart.h"
#include "lib/grid/uDBGridDlg.h"
#include "lib/grid/uFindEdit.h"
#include "lib/grid/uXJDBGridTitleMenu.h"
#include "lib/grid/uXJTranOut.h"
#include "lib/grid/uXJWordExport.h"
#include "lib/grid/uXjdbTrans.h"
#include "platform/db/Query.h"
#include "platform/office/ExportFile.h"
#include "platform/ui/Launcher.h"
#include "tests/lib/gridtools/GridToolsFixture.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QtCharts/QChartView>

#include <cstdio>

using qj::test::ScriptedPrompt;
using qj::ui::PromptAnswer;
using qj::ui::PromptRequest;

// Writes screenshots and export files of the grid tools over a generated book catalogue, and skips
// when KELPO_SCREENS is empty. One query feeds a nine-column grid in a shown window. The title
// menu and the find box are opened and grabbed directly. Each dialog (columns, charts, export) is
// raised by a Show call that asks the ScriptedPrompt, and the handler installed just before that
// call drives the dialog, saves its picture and gives the answer. Last, the five exporters write
// their files while the export folder and the launcher are redirected, and both are reset at the
// end.
TEST(GridToolsScreens, MenuFindBoxDialogsChartsAndFiles)
{
    // Without the folder the test skips, so a normal suite run never writes anything here.
    if (qEnvironmentVariableIsEmpty("KELPO_SCREENS"))
        GTEST_SKIP() << "KELPO_SCREENS names the folder for screenshots";
    const QString out = qEnvironmentVariable("KELPO_SCREENS");
    qj::test::TestDatabase db;
    // An unset KELPO_SCREENS_COPIES gives 1000 copies. A set value goes through
    // qEnvironmentVariableIntValue, which yields 0 for text that is not a number.
    const int copies = qEnvironmentVariableIsEmpty("KELPO_SCREENS_COPIES")
                           ? 1000
                           : qEnvironmentVariableIntValue("KELPO_SCREENS_COPIES");
    // The generated load fills Bookinfo, which the query below reads in Code order.
    qj::bench::generateReferenceLoad(db.connection(), {copies, 50, 100});
    qj::db::Query q(db.connection());
    q.open(QStringLiteral("select Code, Name, Writer, Publisher, BookPrice, SortCode, RegDate, Times, IsOut"
                          " from Bookinfo order by Code"));
    // A title and a price an exporter must not take for markup or a formula.
    q.edit();
    q.fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("<b>&红楼梦"));
    q.fieldByName(QStringLiteral("Writer")).setValue(QStringLiteral("=1+1"));
    q.post();
    // The grid and the DBF exporter at the end both read this same query, the grid through this
    // source and the exporter directly.
    qj::db::DataSource source(&q);

    QWidget window;
    window.setWindowTitle(QStringLiteral("图书编目"));
    auto *layout = new QVBoxLayout(&window);
    auto *grid = new TXJDBGrid(&window);
    layout->addWidget(grid);
    grid->setFont(QFont(QStringLiteral("宋体"), 9));
    grid->setTitleFont(QFont(QStringLiteral("宋体"), 9));
    // Each row holds the field name, the caption and the width as text. The width is parsed with
    // toInt, so "170" gives 170.
    const char *cols[][3] = {
        {"Code", "条码", "80"},         {"Name", "书名", "170"},     {"Writer", "作者", "70"},
        {"Publisher", "出版社", "130"}, {"BookPrice", "价格", "60"}, {"SortCode", "分类号", "60"},
        {"RegDate", "登记日期", "80"},  {"Times", "借阅次数", "60"}, {"IsOut", "状态", "50"}};
    // The nine Adds are bracketed by BeginUpdate and EndUpdate, and the data source is bound only
    // after EndUpdate.
    grid->Columns().BeginUpdate();
    for (auto &c : cols) {
        TXJColumn *col = grid->Columns().Add();
        col->SetFieldName(QString::fromLatin1(c[0]));
        col->Title()->SetCaption(QString::fromUtf8(c[1]));
        col->SetWidth(QByteArray(c[2]).toInt());
    }
    grid->Columns().EndUpdate();
    grid->setDataSource(&source);
    window.resize(900, 460);
    window.show();
    // The window is made active and the grid takes focus so that the Ctrl+F click below reaches
    // the grid.
    QApplication::setActiveWindow(&window);
    grid->setFocus();
    QApplication::processEvents();

    // The title menu, drawn where it opens over the window.
    ShowTitleMenu(*grid, grid->viewport()->mapToGlobal(grid->CellRect(2, 0).center()));
    QMenu *menu = TitleMenuOf(*grid);
    QApplication::processEvents();
    // A menu opens as its own window, so the window grab leaves it out. It is painted in at its
    // global position mapped into window coordinates.
    QImage shot = window.grab().toImage();
    {
        QPainter p(&shot);
        p.drawPixmap(window.mapFromGlobal(menu->pos()), menu->grab());
    }
    shot.save(out + QStringLiteral("/gridtools-title-menu.png"));
    // The menu is hidden so that it does not stay open over the later shots.
    menu->hide();

    // The find box over the title of 书名, a title found by its start.
    grid->setSelectedIndex(1);
    // Ctrl+F opens the find box over the selected column. Index 1 is the 书名 column in the order
    // added above.
    QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
    // The ASSERT stops the test here if the key did not open a box.
    TFindEdit *box = FindBoxOf(grid);
    ASSERT_TRUE(box);
    // The text arrives as an input-method commit, the way typed Chinese does, rather than as key
    // clicks.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("中国"));
    QApplication::sendEvent(box, &commit);
    QApplication::processEvents();
    window.grab().save(out + QStringLiteral("/gridtools-find-box.png"));
    // Escape closes the box before the dialogs start.
    QTest::keyClick(box, Qt::Key_Escape);

    ScriptedPrompt prompt;
    // The column dialog with two columns unticked.
    prompt.handle([&](const PromptRequest &r) {
        auto *d = qobject_cast<TFrmDBGridDlg *>(r.dialog);
        // The indexes count rows in the dialog's own lists. The dialog is shown and grabbed with
        // these ticks set, before BtnOk applies them.
        d->LbxColumns->SetChecked(5, false);
        d->LbxColumns->SetChecked(7, false);
        d->LbxTabStop->SetChecked(0, true);
        d->LbxTabStop->SetChecked(1, true);
        d->show();
        QApplication::processEvents();
        d->grab().save(out + QStringLiteral("/gridtools-column-dialog.png"));
        d->BtnOk->click();
        // The Accepted answer matches the BtnOk click, so the grab after ShowDBGridDlg shows the
        // grid with the unticked columns applied.
        return PromptAnswer{QDialog::Accepted, {}, true};
    });
    ShowDBGridDlg(grid, 0);
    QApplication::processEvents();
    window.grab().save(out + QStringLiteral("/gridtools-two-columns-hidden.png"));

    // Charts: prices of the first 30 copies as bars, then price and loans compared as a pie.
    qj::db::Query first30(db.connection());
    // A second, never-shown grid with three columns gives the chart a short list. It reads from
    // its own query over the same connection.
    first30.open(QStringLiteral("select Code, Name, BookPrice, Times from Bookinfo order by Code LIMIT 12"));
    qj::db::DataSource source30(&first30);
    TXJDBGrid small;
    small.Columns().BeginUpdate();
    for (auto &c :
         {std::pair{"Name", "书名"}, std::pair{"BookPrice", "价格"}, std::pair{"Times", "借阅次数"}}) {
        TXJColumn *col = small.Columns().Add();
        col->SetFieldName(QString::fromLatin1(c.first));
        col->Title()->SetCaption(QString::fromUtf8(c.second));
    }
    small.Columns().EndUpdate();
    small.setDataSource(&source30);
    // This handler walks both chart pages. It ticks the first Y entry, draws bars with BtnOK1,
    // then switches with SpeedButton1 and draws a pie of the 合计 values of two ticked entries with
    // BtnOK2. The Rejected answer just closes it.
    prompt.handle([&](const PromptRequest &r) {
        auto *w = qobject_cast<TFrmdbGridChart *>(r.dialog);
        w->show();
        w->lbx1Y->SetChecked(0, true);
        w->lbx1Y->setCurrentRow(0);
        w->lbx1X->setCurrentRow(0);
        QApplication::processEvents();
        w->grab().save(out + QStringLiteral("/gridtools-chart-setting.png"));
        w->BtnOK1->click();
        QApplication::processEvents();
        w->grab().save(out + QStringLiteral("/gridtools-chart-bars.png"));
        w->SpeedButton1->click();
        w->lbxCurr->SetChecked(0, true);
        w->lbxCurr->SetChecked(1, true);
        w->lbxCurr->setCurrentRow(0);
        w->cbxData->setCurrentText(QStringLiteral("合计"));
        w->BtnOK2->click();
        QApplication::processEvents();
        w->grab().save(out + QStringLiteral("/gridtools-chart-pie.png"));
        return PromptAnswer{QDialog::Rejected, {}, false};
    });
    ShowGridChart(&small);

    // The whole list: every price as a bar, and their total as a pie.
    prompt.handle([&](const PromptRequest &r) {
        auto *w = qobject_cast<TFrmdbGridChart *>(r.dialog);
        w->show();
        // The lookup finds a list row by its text and returns -1 when absent. Over the full grid,
        // the rows are found by caption instead of by fixed positions.
        auto row = [](QListWidget *list, const QString &text) {
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text() == text)
                    return i;
            return -1;
        };
        // restart returns the time since the last start and starts again, so each printed time
        // covers only its own chart.
        QElapsedTimer clock;
        clock.start();
        w->lbx1X->setCurrentRow(row(w->lbx1X, QStringLiteral("书名")));
        w->lbx1Y->SetChecked(row(w->lbx1Y, QStringLiteral("价格")), true);
        w->BtnOK1->click();
        QApplication::processEvents();
        w->grab().save(out + QStringLiteral("/gridtools-chart-all-bars.png"));
        // Timings go to stdout only. Nothing is checked against them.
        std::printf("bars of %d prices: %lld ms\n", copies, qint64(clock.restart()));
        w->SpeedButton1->click();
        w->lbxCurr->SetChecked(row(w->lbxCurr, QStringLiteral("价格")), true);
        w->lbxCurr->setCurrentRow(row(w->lbxCurr, QStringLiteral("价格")));
        w->cbxData->setCurrentText(QStringLiteral("合计"));
        w->BtnOK2->click();
        QApplication::processEvents();
        w->grab().save(out + QStringLiteral("/gridtools-chart-all-total.png"));
        std::printf("total of %d prices: %lld ms\n", copies, qint64(clock.restart()));
        return PromptAnswer{QDialog::Rejected, {}, false};
    });
    // Same chart steps as above, now over every copy of the full grid.
    ShowGridChart(grid);

    // The export dialog with the text format chosen.
    prompt.handle([&](const PromptRequest &r) {
        auto *d = qobject_cast<TFrmTranOut *>(r.dialog);
        d->show();
        // The text format and a file name are set only for the picture. The dialog is rejected, so
        // nothing is exported from it.
        d->SetItemIndex(TFrmTranOut::tfText);
        d->EdtFileName->setText(QStringLiteral("/home/馆员/图书清单.txt"));
        QApplication::processEvents();
        d->grab().save(out + QStringLiteral("/gridtools-export-dialog.png"));
        return PromptAnswer{QDialog::Rejected, {}, false};
    });
    ShowTranOut(grid);

    // The files, for the word processor, the spreadsheet program and the browser to show.
    qj::office::setExportFolder(out);
    // Launch requests are answered true without starting any program, so the exporters' opening of
    // their files does nothing here.
    qj::ui::setLauncher([](const qj::ui::LaunchRequest &) { return true; });
    WriteGridDocument(grid, out + QStringLiteral("/gridtools-export.docx"));
    ExportGridToExcelFile(grid, out + QStringLiteral("/gridtools-export.xlsx"));
    // HTML and text each take an exporter object along with the grid. DBF is given the query as
    // its DataSet instead of the grid.
    TXJDataSetToHTML html;
    ExportGridToHTML(html, grid, out + QStringLiteral("/gridtools-export.htm"));
    TXJDatasetToText text;
    ExportGridToText(text, grid, out + QStringLiteral("/gridtools-export.txt"));
    TXJDataSetToDBF dbf;
    dbf.DataSet = &q;
    ExportDataSetToDBF(dbf, out + QStringLiteral("/gridtools-export.dbf"));
    // Both settings are reset so that later tests start with no stub launcher and no export
    // folder.
    qj::ui::setLauncher({});
    qj::office::setExportFolder(QString());
}
