// The periodical catalogue over the periodical twin of the reference load (100,000 issues of 50
// periodicals, 200,000 periodical loans), the titles given their spell codes: the list opened
// (first 1000 issues in code order, with its layout) and quick searches by name and by the
// start of a spell code. Each case runs beside the same statements through the SQLite C API,
// read into the same C++ types. Goals: opening under 100 ms, a quick search under 300 ms, each
// within 1.5x of the raw statements, at the twin's size and at ten times it (1,000,000 issues;
// the last argument: 1 or 10), opening flat (at most 1.3x).
#include "AppLoad.h"
#include "RawSql.h"
#include "RefLoad.h"

#include "app/catalogue/CatalogueProfile.h"
#include "app/catalogue/uMagzData.h"
#include "app/shell/uDMData.h"
#include "app/shell/uPublic.h"
#include "platform/db/Query.h"
#include "platform/ui/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace {

int g_times = 1; // the multiple of the load the running benchmark works on

/// The periodical twin with the spell codes of its titles, made once beside it.
QString periodicalDatabase()
{
    return qj::bench::derivedDatabase(
        QStringLiteral("kelpo-refload-periodicals-catalogue.dat"),
        [](qj::db::Connection &c) {
            qj::setProgramDir(QStringLiteral(KELPO_SOURCE_DIR "/resources")); // Ime.DCT
            qj::db::Query titles(c);
            titles.open(QStringLiteral("select distinct Name from Magzinfo"));
            for (titles.first(); !titles.eof(); titles.next()) {
                const QString name = titles.fieldByName(QStringLiteral("Name")).asString();
                const NameCodes codes = LookupNameCodes(name);
                c.exec(QStringLiteral("update Magzinfo set Py=?, Wb=?, Wbh=? where Name=?"),
                       {codes.py, codes.wb, codes.wbh, name});
            }
        },
        qj::bench::referencePeriodicalDatabase(qj::bench::RefLoadSize::times(g_times)));
}

TDMData &dataModule() { return qj::bench::openDataModule(periodicalDatabase()); }

void sizeFrom(const benchmark::State &state, int argument)
{
    g_times = int(state.range(argument));
    dataModule();
}

sqlite3 *rawDb() { return dataModule().ADOConnection1.handle(); }

const QString kSelect = QStringLiteral("select * from Magzinfo");
const QString kOrder = QStringLiteral(" order by Code");

void MagzListOpened(benchmark::State &state)
{
    sizeFrom(state, 0);
    for (auto _ : state) {
        TFrmMagzData w;
        w.show(); // layout, the first 1000 issues counted, the first page read, the prices summed
        benchmark::DoNotOptimize(w.EditPrice->text());
        state.counters["rows"] = w.EditQty->text().toInt();
        state.PauseTiming();
        w.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(MagzListOpened)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(10);

void RawMagzListOpened(benchmark::State &state)
{
    sizeFrom(state, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            qj::bench::rawListQuery(rawDb(), kSelect, kOrder + QStringLiteral(" limit 1000"), {}));
    state.counters["rows"] = 1000;
}
BENCHMARK(RawMagzListOpened)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(10);

// The quick search, 0: a name ("读者", 2,000 issues), 1: the start of a spell code ("zg").
QString typed(int search) { return search == 0 ? QStringLiteral("读者") : QStringLiteral("zg"); }

void MagzListSearch(benchmark::State &state)
{
    sizeFrom(state, 1);
    TFrmMagzData w;
    w.show();
    w.Editcode->setText(typed(int(state.range(0))));
    for (auto _ : state) {
        w.SbtFindClick(); // counted, first page read, prices summed
        benchmark::DoNotOptimize(w.EditPrice->text());
    }
    state.counters["rows"] = w.EditQty->text().toInt();
}
BENCHMARK(MagzListSearch)->Unit(benchmark::kMillisecond)->ArgsProduct({{0, 1}, {1, 10}})->Iterations(10);

void RawMagzListSearch(benchmark::State &state)
{
    sizeFrom(state, 1);
    const qj::db::SqlCondition c = CodeOrNameCondition(typed(int(state.range(0))));
    int rows = 0;
    for (auto _ : state)
        rows = qj::bench::rawListQuery(rawDb(), kSelect + c.whereClause(), kOrder, c.values);
    state.counters["rows"] = rows;
}
BENCHMARK(RawMagzListSearch)->Unit(benchmark::kMillisecond)->ArgsProduct({{0, 1}, {1, 10}})->Iterations(10);

} // namespace
