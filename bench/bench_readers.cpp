// The reader windows on the reference load (10,000 readers among 100,000 copies and 200,000
// loans), with every reader's search codes filled and 2,000 readers holding a 50 KB photo; each
// figure beside the same statement run through the SQLite C API in the same run:
//   opening "读者管理" (the first 1000 readers by code, with the layout): under 100 ms;
//   a quick search by name and by search code: under 100 ms;
//   the empty quick search (all 10,000 readers): under 100 ms;
//   the edit dialog opening one reader with a photo: under 50 ms;
// each within 1.5x of its raw statement. The list reads no photos; the dialog reads one reader.
// Each runs on the load and on ten times it (100,000 readers, 20,000 photos; the argument: 1 or
// 10): opening the list and the dialog flat (at most 1.3x), the searches no worse than their
// raw statement. The list and its searches run on the server too (cases named .../server/...),
// on the server copy of the same database, beside the same statements through libpq; read real
// time there.
#include "AppLoad.h"
#include "RawPq.h"
#include "RawSql.h"
#include "RefLoad.h"
#include "ServerLoad.h"

#include "app/bases/uDataBinder.h"
#include "app/circulation/uReaderData.h"
#include "app/circulation/uReaderDataEdit.h"
#include "app/shell/SystemTables.h"
#include "app/shell/uDMData.h"
#include "app/shell/uPublic.h"
#include "platform/db/LazyQuery.h"
#include "platform/db/Query.h"
#include "platform/ui/AppPaths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>

#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <random>
#include <sqlite3.h>

namespace {

/// A photo of about 50 KB: a PNG of noise, which does not compress.
QByteArray photoOf50K()
{
    QImage image(120, 110, QImage::Format_RGB32);
    std::mt19937 rng(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, rng());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

int g_times = 1; // the multiple of the load the running benchmark works on

/// The reference load with the readers' search codes and a photo for one reader in five, made
/// once per size and kept in the temporary folder.
QString readersDatabase()
{
    return qj::bench::derivedDatabase(
        QStringLiteral("kelpo-refload-readers-2.dat"),
        [](qj::db::Connection &c) {
            qj::setProgramDir(QStringLiteral(KELPO_SOURCE_DIR "/resources")); // Ime.DCT
            // A reference load written before the readers' search index was added lacks it.
            c.exec(QStringLiteral(
                "create index if not exists Readerinfo_Search on Readerinfo(Py,Wb,Wbh,Name,Code)"));
            qj::db::Query readers(c);
            readers.open(QStringLiteral("select Code,Name from Readerinfo order by Code"));
            const QByteArray photo = photoOf50K();
            int i = 0;
            for (readers.first(); !readers.eof(); readers.next(), ++i) {
                const NameCodes codes =
                    LookupNameCodes(readers.fieldByName(QStringLiteral("Name")).asString());
                c.exec(QStringLiteral("update Readerinfo set Py=?,Wb=?,Wbh=?,PhotoBmp=? where Code=?"),
                       {codes.py, codes.wb, codes.wbh, i % 5 == 0 ? QVariant(photo) : QVariant(),
                        readers.fieldByName(QStringLiteral("Code")).asString()});
            }
        },
        qj::bench::referenceDatabase(qj::bench::RefLoadSize::times(g_times)));
}

using qj::bench::Engine;
Engine g_engine = Engine::File; // the engine of the running case

void useDatabase()
{
    static std::map<std::pair<int, Engine>, std::unique_ptr<TDMData>> modules;
    auto &module = modules[{g_times, g_engine}];
    if (!module) {
        module = std::make_unique<TDMData>();
        module->ADOConnection1.open(qj::bench::targetOn(g_engine, readersDatabase()), systemTables());
    }
    DMData = module.get();
}

void sizeFrom(const benchmark::State &state)
{
    g_times = int(state.range(0));
    useDatabase();
}

/// A name of the load and its pinyin initials, for the searches.
struct Searched {
    QString name, py;
};
Searched searched()
{
    useDatabase();
    qj::db::Query q(DMData->ADOConnection1);
    q.open(QStringLiteral("select Name,Py from Readerinfo where Code='R000123'"));
    return {q.fieldByName(QStringLiteral("Name")).asString().left(2),
            q.fieldByName(QStringLiteral("Py")).asString().left(2)};
}

/// Baseline: a statement read to its end with the C API, each row taken into C++ values.
int rawRead(const QString &sql, const QStringList &values = {})
{
    if (g_engine == Engine::Server) {
        QVariantList bound;
        for (const QString &v : values)
            bound << v;
        return qj::bench::pqRows(DMData->ADOConnection1.target().server, sql, bound);
    }
    sqlite3 *db = DMData->ADOConnection1.handle();
    sqlite3_stmt *s = nullptr;
    const QByteArray text = sql.toUtf8();
    sqlite3_prepare_v2(db, text.constData(), -1, &s, nullptr);
    QList<QByteArray> bound;
    for (int i = 0; i < values.size(); ++i) {
        bound << values[i].toUtf8();
        sqlite3_bind_text(s, i + 1, bound.last().constData(), int(bound.last().size()), SQLITE_STATIC);
    }
    int rows = 0;
    const int columns = sqlite3_column_count(s);
    while (sqlite3_step(s) == SQLITE_ROW) {
        benchmark::DoNotOptimize(qj::bench::rawRow(s, columns));
        ++rows;
    }
    sqlite3_finalize(s);
    return rows;
}

QString listSql(const QString &where = {})
{
    return QStringLiteral("select ") + TFrmReaderData::listColumns() + QStringLiteral(" from Readerinfo") +
           where + QStringLiteral(" order by Code");
}

const QString kQuickWhere = QStringLiteral(
    " where Code in (select Code from Readerinfo where (Code like ? escape '\\' or Name like ? escape '\\'"
    " or Py like ? escape '\\' or Wb like ? escape '\\' or Wbh like ? escape '\\'))");

// ---- opening the list -------------------------------------------------------------------------

void ReaderListOpen(benchmark::State &state)
{
    sizeFrom(state);
    QPixmap canvas(1000, 700);
    for (auto _ : state) {
        auto w = std::make_unique<TFrmReaderData>(DMData->ADOConnection1);
        w->resize(canvas.size());
        w->show();
        w->render(&canvas);
        state.counters["rows"] = w->ADOqData->recordCount();
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}
void bothSizes(benchmark::internal::Benchmark *b) { b->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond); }
[[maybe_unused]] const int readerListOpen =
    qj::bench::onBothEngines("ReaderListOpen", g_engine, ReaderListOpen, bothSizes);

void RawListOpen(benchmark::State &state)
{
    sizeFrom(state);
    for (auto _ : state)
        state.counters["rows"] = rawRead(listSql() + QStringLiteral(" limit 1000"));
}
[[maybe_unused]] const int rawListOpen =
    qj::bench::onBothEngines("RawListOpen", g_engine, RawListOpen, bothSizes);

// ---- the quick search -------------------------------------------------------------------------

void QuickSearch(benchmark::State &state, const QString &text)
{
    sizeFrom(state);
    QPixmap canvas(1000, 700);
    TFrmReaderData w(DMData->ADOConnection1);
    w.resize(canvas.size());
    w.show();
    w.Editcode->setText(text);
    for (auto _ : state) {
        w.SbtFindClick();
        w.render(&canvas);
        // The count the window shows after the first page (idle time), outside the timing.
        state.PauseTiming();
        state.counters["rows"] = w.ADOqData->recordCount();
        state.ResumeTiming();
    }
}
void RawQuickSearch(benchmark::State &state, const QString &text)
{
    sizeFrom(state);
    const QString like = QLatin1Char('%') + text + QLatin1Char('%'), start = text + QLatin1Char('%');
    for (auto _ : state)
        state.counters["rows"] = rawRead(listSql(kQuickWhere), {like, like, start, start, start});
}
void QuickSearchByName(benchmark::State &state)
{
    sizeFrom(state);
    QuickSearch(state, searched().name);
}
void RawQuickSearchByName(benchmark::State &state)
{
    sizeFrom(state);
    RawQuickSearch(state, searched().name);
}
void QuickSearchBySearchCode(benchmark::State &state)
{
    sizeFrom(state);
    QuickSearch(state, searched().py);
}
void RawQuickSearchBySearchCode(benchmark::State &state)
{
    sizeFrom(state);
    RawQuickSearch(state, searched().py);
}
[[maybe_unused]] const int quickSearchByName =
    qj::bench::onBothEngines("QuickSearchByName", g_engine, QuickSearchByName, bothSizes);
[[maybe_unused]] const int rawQuickSearchByName =
    qj::bench::onBothEngines("RawQuickSearchByName", g_engine, RawQuickSearchByName, bothSizes);
[[maybe_unused]] const int quickSearchBySearchCode =
    qj::bench::onBothEngines("QuickSearchBySearchCode", g_engine, QuickSearchBySearchCode, bothSizes);
[[maybe_unused]] const int rawQuickSearchBySearchCode =
    qj::bench::onBothEngines("RawQuickSearchBySearchCode", g_engine, RawQuickSearchBySearchCode, bothSizes);

void EmptyQuickSearch(benchmark::State &state)
{
    sizeFrom(state);
    QuickSearch(state, QString());
}
void RawEveryReader(benchmark::State &state)
{
    sizeFrom(state);
    for (auto _ : state)
        state.counters["rows"] = rawRead(listSql());
}
[[maybe_unused]] const int emptyQuickSearch =
    qj::bench::onBothEngines("EmptyQuickSearch", g_engine, EmptyQuickSearch, bothSizes);
[[maybe_unused]] const int rawEveryReader =
    qj::bench::onBothEngines("RawEveryReader", g_engine, RawEveryReader, bothSizes);

// ---- the edit dialog --------------------------------------------------------------------------

void EditDialogOpen(benchmark::State &state)
{
    sizeFrom(state);
    for (auto _ : state) {
        TFrmReaderDataEdit d(DMData->ADOConnection1);
        d.EditMode = 2;
        d.KeyField = QStringLiteral("Code");
        d.KeyValue = QStringLiteral("R000501"); // one of the readers with a photo
        d.show();
        benchmark::DoNotOptimize(d.DBImage1->pixmap().width());
        state.PauseTiming();
        d.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(EditDialogOpen)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void RawEditRow(benchmark::State &state)
{
    sizeFrom(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            rawRead(QStringLiteral("select * from Readerinfo where Code=?"), {QStringLiteral("R000501")}));
}
BENCHMARK(RawEditRow)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace
