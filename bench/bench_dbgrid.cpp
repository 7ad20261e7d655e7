// The data grid over the reference load's 100,000 book copies: the first page on screen, and a
// scroll page by page (PgDn) to the last copy, painted at the end as the event loop would paint
// once the keys stop. Goals: the first page under 50 ms, the whole scroll under 1 s. One page
// painted is measured on its own: it bounds how fast a held key can show every page.
#include "RefLoad.h"

#include "app/shell/SystemTables.h"
#include "lib/grid/uXJDBGrid.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>

#include <benchmark/benchmark.h>

namespace {

qj::db::Query &copies()
{
    static qj::db::Connection c;
    static std::unique_ptr<qj::db::Query> q;
    if (!q) {
        c.open(qj::bench::referenceDatabase(), systemTables());
        q = std::make_unique<qj::db::Query>(c);
        q->open(QStringLiteral("select Code, Name, Writer, Publisher, BookPrice, SortCode, RegDate, IsOut"
                               " from Bookinfo order by Code"));
    }
    return *q;
}

std::unique_ptr<TXJDBGrid> makeGrid(qj::db::DataSource &source)
{
    auto grid = std::make_unique<TXJDBGrid>();
    grid->setFont(QFont(QStringLiteral("宋体"), 9));
    grid->setTitleFont(QFont(QStringLiteral("宋体"), 9));
    const char *cols[][2] = {{"Code", "条码"},
                             {"Name", "书名"},
                             {"Writer", "责任者_作者"},
                             {"Publisher", "责任者_出版社"},
                             {"BookPrice", "价格"},
                             {"SortCode", "分类_分类号"},
                             {"RegDate", "分类_登记日期"},
                             {"IsOut", "状态"}};
    grid->Columns().BeginUpdate();
    for (auto &c : cols) {
        TXJColumn *col = grid->Columns().Add();
        col->SetFieldName(QString::fromLatin1(c[0]));
        col->Title()->SetCaption(QString::fromUtf8(c[1]));
    }
    grid->Columns().EndUpdate();
    grid->setFrozenCols(2);
    grid->setDataSource(&source);
    grid->resize(1000, 700);
    return grid;
}

/// Paints the grid as the screen would, into an off-screen pixmap.
void paint(TXJDBGrid &grid, QPixmap &canvas) { grid.render(&canvas); }

void FirstPage(benchmark::State &state)
{
    qj::db::Query &q = copies();
    QPixmap canvas(1000, 700);
    for (auto _ : state) {
        q.first();
        qj::db::DataSource source(&q);
        auto grid = makeGrid(source);
        grid->show();
        paint(*grid, canvas);
        benchmark::DoNotOptimize(grid->RowCount());
    }
}
BENCHMARK(FirstPage)->Unit(benchmark::kMillisecond);

void ScrollToTheEnd(benchmark::State &state)
{
    qj::db::Query &q = copies();
    QPixmap canvas(1000, 700);
    qj::db::DataSource source(&q);
    auto grid = makeGrid(source);
    grid->show();
    int pages = 0;
    for (auto _ : state) {
        q.first();
        pages = 0;
        while (q.recNo() < q.recordCount() - 1) {
            QKeyEvent pgDn(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
            QApplication::sendEvent(grid.get(), &pgDn);
            ++pages;
        }
        paint(*grid, canvas);
    }
    state.counters["pages"] = pages;
    state.counters["records"] = q.recordCount();
}
BENCHMARK(ScrollToTheEnd)->Unit(benchmark::kMillisecond);

void PaintOnePage(benchmark::State &state)
{
    qj::db::Query &q = copies();
    QPixmap canvas(1000, 700);
    qj::db::DataSource source(&q);
    auto grid = makeGrid(source);
    grid->show();
    q.setRecNo(50000);
    for (auto _ : state)
        paint(*grid, canvas);
}
BENCHMARK(PaintOnePage)->Unit(benchmark::kMillisecond);

} // namespace
