// Screenshots of the grid printer for a person to look at: a span report in the preview on its
// second page (the fixed column repeated, "(续页)") with the zoom menu open. Written only when
// KELPO_SCREENS names a folder.
#include "lib/gridprint/uXJGridReport.h"
#include "platform/db/Dataset.h"
#include "platform/reports/RMReport.h"
#include "platform/reports/uXJRptPrev.h"
#include "tests/support/ScriptedPrompt.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qj::gridprint;
using qj::db::FieldKind;
using qj::db::MemTable;

TEST(GridPrintScreens, zzSpanReportPreview)
{
    if (qEnvironmentVariableIsEmpty("KELPO_SCREENS"))
        GTEST_SKIP() << "KELPO_SCREENS names the folder for screenshots";
    const QDir out(qEnvironmentVariable("KELPO_SCREENS"));
    std::vector<qj::db::FieldDef> defs;
    std::vector<TPrintGridColumn> columns;
    const char *titles[] = {"条码", "书名", "作者",   "出版社", "出版日期",
                            "定价", "页数", "分类号", "索书号", "馆藏地"};
    for (int c = 0; c < 10; ++c) {
        defs.push_back({QStringLiteral("F%1").arg(c), FieldKind::Text, 20});
        columns.push_back({QStringLiteral("F%1").arg(c), QString::fromUtf8(titles[c]), c == 1 ? 200 : 110});
    }
    MemTable books(defs);
    for (int r = 1; r <= 20; ++r) {
        QVariantList values;
        for (int c = 0; c < 10; ++c)
            values << (c == 0 ? QStringLiteral("B%1").arg(r, 5, 10, QLatin1Char('0'))
                              : QStringLiteral("%1-%2").arg(QString::fromUtf8(titles[c])).arg(r));
        books.appendRecord(values);
    }
    TXJPrintGrid grid;
    grid.SetDataSet(&books, columns);
    grid.SetFixedCols(1);
    grid.SetAutoPageVertToHorz(false);
    grid.SetPageTitle1(QStringLiteral("青简图书馆"));
    grid.SetPageTitle2(QStringLiteral("馆藏图书清单"));
    grid.SetPageHeadExpr({QStringLiteral(">>'打印日期: '+#Date")});
    qj::test::ScriptedPrompt prompt;
    prompt.handle([&](const qj::ui::PromptRequest &r) {
        auto *preview = qobject_cast<TfrmNetScapePreview *>(r.dialog);
        EXPECT_TRUE(preview);
        if (!preview)
            return qj::ui::PromptAnswer{};
        preview->resize(1000, 760);
        preview->show();
        QTest::qWait(50);
        while (preview->isBusy())
            QTest::qWait(20);
        // The first page of the second span.
        const int spanStart = preview->report()->pageCount() / 2;
        preview->setCurrentPage(spanStart);
        QTest::qWait(50);
        // Down to the foot of the page, where the span's last rows end with its page line.
        if (QScrollBar *bar = preview->QRPreview1->verticalScrollBar())
            bar->setValue(bar->maximum() / 3);
        QTest::qWait(50);
        QImage shot = preview->grab().toImage();
        shot.save(out.filePath(QStringLiteral("gridprint-span-page.png")));
        // The zoom menu open under its button, drawn into the window's picture.
        const QPoint at = preview->tbLine->mapTo(preview, QPoint(0, preview->tbLine->height()));
        preview->ProcMenu->popup(preview->tbLine->mapToGlobal(QPoint(0, preview->tbLine->height())));
        QTest::qWait(50);
        QPainter painter(&shot);
        painter.drawImage(at, preview->ProcMenu->grab().toImage());
        painter.end();
        preview->ProcMenu->hide();
        shot.save(out.filePath(QStringLiteral("gridprint-span-zoom-menu.png")));
        return qj::ui::PromptAnswer{QDialog::Rejected, {}, false};
    });
    grid.Execute(true);
}
