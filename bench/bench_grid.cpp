// The grid's painting cost: a full screen of a 100,000-row grid, and scrolling it by
// a page (goal: under 5 ms a page). Google Benchmark; the main comes from benchmark_main or the
// bench program, and a headless QApplication is made here when none exists yet.
#include "lib/grid/uXJGrid.h"
#include "platform/ui/Application.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

namespace {

QApplication &ensureApplication()
{
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return *app;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_grid";
    static char *argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    qj::ui::installFontSubstitutions();
    return app;
}

/// A grid that draws a text in every cell, as a list window's grid does.
class TextGrid : public TXJCustomGrid {
public:
    using TXJCustomGrid::TXJCustomGrid;
    bool withText = true;
    bool fastText = true; // DrawCellText, or Qt's drawText with its shaping

protected:
    void DrawCell(QPainter &p, int col, int row, const QRect &rect, TSWGridDrawState state) override
    {
        if (!withText)
            return;
        const QString text = (state & gdFixed)
                                 ? (row == 0 ? QStringLiteral("字段%1").arg(col) : QString::number(row))
                                 : QStringLiteral("%1-%2 图书").arg(row).arg(col);
        if (fastText)
            DrawCellText(p, rect, text, Qt::AlignLeft | Qt::AlignVCenter, 4);
        else
            p.drawText(rect.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
};

/// Makes the application before any widget of the object that derives from it.
struct WithApplication {
    WithApplication() { ensureApplication(); }
};

/// A 100,000-row grid whose viewport fills a 1920 x 1080 screen.
struct Screen : WithApplication {
    TextGrid grid;
    QImage image;
    Screen()
    {
        grid.setBorderStyle(TBorderStyle::bsNone);
        grid.setFont(QFont(QStringLiteral("宋体"), 9)); // the windows' font, as the program maps it
        grid.setColCount(24);
        grid.setRowCount(100000);
        grid.setDefaultColWidth(90);
        grid.setDefaultRowHeight(24);
        grid.resize(1920, 1080);
        grid.show();
        image = QImage(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    }
    void paint() { grid.viewport()->render(&image); }
};

void BM_GridPaintFullScreen(benchmark::State &state)
{
    Screen s;
    for (auto _ : state) {
        s.paint();
        benchmark::DoNotOptimize(s.image.constBits());
    }
    state.counters["rows_in_view"] = s.grid.VisibleRowCount();
    state.counters["cols_in_view"] = s.grid.VisibleColCount();
}
BENCHMARK(BM_GridPaintFullScreen)->Unit(benchmark::kMillisecond);

/// The same screen with every text laid out by Qt's drawText (shaping each string).
void BM_GridPaintFullScreenQtDrawText(benchmark::State &state)
{
    Screen s;
    s.grid.fastText = false;
    for (auto _ : state) {
        s.paint();
        benchmark::DoNotOptimize(s.image.constBits());
    }
}
BENCHMARK(BM_GridPaintFullScreenQtDrawText)->Unit(benchmark::kMillisecond);

/// The grid's own share: lines, fills and the cell walk, with cells that draw nothing.
void BM_GridPaintFullScreenEmptyCells(benchmark::State &state)
{
    Screen s;
    s.grid.withText = false;
    for (auto _ : state) {
        s.paint();
        benchmark::DoNotOptimize(s.image.constBits());
    }
}
BENCHMARK(BM_GridPaintFullScreenEmptyCells)->Unit(benchmark::kMillisecond);

void BM_GridScrollOnePage(benchmark::State &state)
{
    Screen s;
    QScrollBar *bar = s.grid.verticalScrollBar();
    for (auto _ : state) {
        if (s.grid.TopRow() > 99000)
            bar->triggerAction(QAbstractSlider::SliderToMinimum);
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        s.paint();
        benchmark::DoNotOptimize(s.image.constBits());
    }
    state.counters["top_row"] = s.grid.TopRow();
}
BENCHMARK(BM_GridScrollOnePage)->Unit(benchmark::kMillisecond);

/// The scrolling alone, without painting: what the view's move costs.
void BM_GridScrollOnePageNoPaint(benchmark::State &state)
{
    Screen s;
    QScrollBar *bar = s.grid.verticalScrollBar();
    for (auto _ : state) {
        if (s.grid.TopRow() > 99000)
            bar->triggerAction(QAbstractSlider::SliderToMinimum);
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    }
}
BENCHMARK(BM_GridScrollOnePageNoPaint)->Unit(benchmark::kMicrosecond);

void BM_GridPageDownKey(benchmark::State &state)
{
    Screen s;
    QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    for (auto _ : state) {
        if (s.grid.Row() > 99000)
            s.grid.MoveColRow(1, 1, true, true);
        QCoreApplication::sendEvent(&s.grid, &pageDown);
        s.paint();
        benchmark::DoNotOptimize(s.image.constBits());
    }
}
BENCHMARK(BM_GridPageDownKey)->Unit(benchmark::kMillisecond);

} // namespace
