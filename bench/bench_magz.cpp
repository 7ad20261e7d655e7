// The periodical catalogue over the periodical twin of the reference load (100,000 issues of 50
// periodicals, 200,000 periodical loans), the titles given their spell codes: the list opened
// (first 1000 issues in code order, with its layout) and quick searches by name and by the
// start of a spell code, each timed to the moment the issues and their totals ("共计",
// "价格合计") are shown, the window's idle-time work included. Each case runs beside the same
// work through the SQLite C API (the first page, then the issues counted and summed), read into
// the same C++ types. Goals: opening under 100 ms, a quick search under 300 ms, each
// within 1.5x of the raw statements, at the twin's size and at ten times it (1,000,000 issues;
// the last argument: 1 or 10), opening flat (at most 1.3x). Each runs on the server too (cases
// named .../server/...), on the server copy of the same database, beside the same statements
// through libpq; read real time there.
#include "AppLoad.h"
#include "RawPq.h"
#include "RawSql.h"
#include "RefLoad.h"
#include "ServerLoad.h"

#include "app/catalogue/CatalogueProfile.h"
#include "app/catalogue/uMagzData.h"
#include "app/shell/uDMData.h"
#include "app/shell/uPublic.h"
#include "platform/db/Query.h"
#include "platform/ui/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <benchmark/benchmark.h>
#include <memory>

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

using qj::bench::Engine;
Engine g_engine = Engine::File; // the engine of the running case

TDMData &dataModule()
{
    return qj::bench::openDataModule(qj::bench::targetOn(g_engine, periodicalDatabase()));
}

void sizeFrom(const benchmark::State &state, int argument)
{
    g_times = int(state.range(argument));
    dataModule();
}

sqlite3 *rawDb() { return dataModule().ADOConnection1.handle(); }

/// What the list does for its statement, through the engine's own client library.
int rawListQuery(const QString &sql, const QString &order, const QVariantList &values)
{
    if (g_engine == Engine::Server)
        return qj::bench::pqListQuery(dataModule().ADOConnection1.target().server, sql, order, values);
    return qj::bench::rawListQuery(rawDb(), sql, order, values);
}

const QString kSelect = QStringLiteral("select * from Magzinfo");
const QString kOrder = QStringLiteral(" order by Code");

void MagzListOpened(benchmark::State &state)
{
    sizeFrom(state, 0);
    for (auto _ : state) {
        auto w = std::make_unique<TFrmMagzData>(DMData->ADOConnection1);
        w->setUpdatesEnabled(false); // painting, which the raw twin has no part of, left out
        w->show();                   // layout, the first page of the first 1000 issues
        // The issues counted and their prices summed, shown after the page; the rest of the
        // thousand is read in idle time, which the operator does not wait for.
        while (w->EditQty->text().isEmpty())
            QCoreApplication::processEvents();
        benchmark::DoNotOptimize(w->EditPrice->text());
        state.counters["rows"] = w->EditQty->text().toInt();
        state.PauseTiming();
        w.reset(); // closing it is not opening it
        state.ResumeTiming();
    }
}
void tenAtBothSizes(benchmark::internal::Benchmark *b)
{
    b->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(10);
}
[[maybe_unused]] const int magzListOpened =
    qj::bench::onBothEngines("MagzListOpened", g_engine, MagzListOpened, tenAtBothSizes);

void RawMagzListOpened(benchmark::State &state)
{
    sizeFrom(state, 0);
    int rows = 0;
    for (auto _ : state)
        rows = rawListQuery(kSelect, kOrder + QStringLiteral(" limit 1000"), {});
    state.counters["rows"] = rows;
}
[[maybe_unused]] const int rawMagzListOpened =
    qj::bench::onBothEngines("RawMagzListOpened", g_engine, RawMagzListOpened, tenAtBothSizes);

// The quick search, 0: a name ("读者", 2,000 issues), 1: the start of a spell code ("zg").
QString typed(int search) { return search == 0 ? QStringLiteral("读者") : QStringLiteral("zg"); }

void MagzListSearch(benchmark::State &state)
{
    sizeFrom(state, 1);
    TFrmMagzData w(DMData->ADOConnection1);
    w.setUpdatesEnabled(false); // painting, which the raw twin has no part of, left out
    w.show();
    w.Editcode->setText(typed(int(state.range(0))));
    for (auto _ : state) {
        w.SbtFindClick();               // the first page read
        qj::bench::untilTotalsShown(w); // the issues found counted, their prices summed
        benchmark::DoNotOptimize(w.EditPrice->text());
    }
    state.counters["rows"] = w.EditQty->text().toInt();
}
void searchCases(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMillisecond)->ArgsProduct({{0, 1}, {1, 10}})->Iterations(10);
}
[[maybe_unused]] const int magzListSearch =
    qj::bench::onBothEngines("MagzListSearch", g_engine, MagzListSearch, searchCases);

void RawMagzListSearch(benchmark::State &state)
{
    sizeFrom(state, 1);
    const qj::db::SqlCondition c = CodeOrNameCondition(typed(int(state.range(0))));
    int rows = 0;
    for (auto _ : state)
        rows = rawListQuery(kSelect + c.whereClause(), kOrder, c.values);
    state.counters["rows"] = rows;
}
[[maybe_unused]] const int rawMagzListSearch =
    qj::bench::onBothEngines("RawMagzListSearch", g_engine, RawMagzListSearch, searchCases);

} // namespace
