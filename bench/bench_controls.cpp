// The data-aware controls on the reference load: a walk over its 100,000 book copies reading each
// copy's fields, as an exporter walks a dataset with its controls disabled, once with nothing
// bound and once with a data-aware edit and combo box bound to the walked dataset. Goal: the
// bound walk within 1.1 times the unbound one, both measured in the same run (BoundOverUnbound
// reports the ratio).
#include "RefLoad.h"

#include "app/shell/SystemTables.h"
#include "lib/controls/uXJDBComboBoxs.h"
#include "lib/controls/uXJDBCtrls.h"
#include "platform/db/Query.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

qj::db::Query &copies()
{
    static qj::db::Connection c;
    static std::unique_ptr<qj::db::Query> q;
    if (!q) {
        c.open(qj::bench::referenceDatabase(), systemTables());
        q = std::make_unique<qj::db::Query>(c);
        q->open(QStringLiteral(
            "select Code, Name, Writer, Publisher, BookPrice, RegDate from Bookinfo order by Code"));
    }
    return *q;
}

/// Walks every copy with the controls disabled, reading each field; answers the characters read.
qint64 walk(qj::db::Query &q)
{
    qint64 read = 0;
    q.disableControls();
    for (q.first(); !q.eof(); q.next())
        for (int f = 0; f < q.fieldCount(); ++f)
            read += q.field(f).asString().size();
    q.enableControls();
    return read;
}

/// A data-aware edit on Name and a combo box on Publisher, bound to the walked dataset.
struct Bound {
    qj::db::DataSource source;
    QWidget window;
    qj::controls::TXJDBEDIT *edit = new qj::controls::TXJDBEDIT(&window);
    qj::controls::TXJDBComboBox *combo = new qj::controls::TXJDBComboBox(&window);
    explicit Bound(qj::db::Query &q)
        : source(&q)
    {
        edit->SetDataSource(&source);
        edit->SetDataField(QStringLiteral("Name"));
        combo->SetItems({QStringLiteral("人民文学出版社"), QStringLiteral("中华书局")});
        combo->SetDataSource(&source);
        combo->SetDataField(QStringLiteral("Publisher"));
    }
};

void WalkUnbound(benchmark::State &state)
{
    qj::db::Query &q = copies();
    for (auto _ : state)
        benchmark::DoNotOptimize(walk(q));
    state.SetItemsProcessed(state.iterations() * q.recordCount());
}
BENCHMARK(WalkUnbound)->Unit(benchmark::kMillisecond);

void WalkBound(benchmark::State &state)
{
    qj::db::Query &q = copies();
    Bound bound(q);
    for (auto _ : state)
        benchmark::DoNotOptimize(walk(q));
    state.SetItemsProcessed(state.iterations() * q.recordCount());
}
BENCHMARK(WalkBound)->Unit(benchmark::kMillisecond);

/// Both walks in turn in every iteration; the counter "ratio" is bound time over unbound time.
void BoundOverUnbound(benchmark::State &state)
{
    qj::db::Query &q = copies();
    walk(q); // every record read once before either is timed
    qint64 unbound = 0, bound = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(walk(q));
        unbound += t.nsecsElapsed();
        Bound controls(q);
        t.restart();
        benchmark::DoNotOptimize(walk(q));
        bound += t.nsecsElapsed();
    }
    state.counters["ratio"] = unbound > 0 ? double(bound) / double(unbound) : 0;
}
BENCHMARK(BoundOverUnbound)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
