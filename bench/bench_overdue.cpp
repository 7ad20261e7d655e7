// The overdue lists at login ("图书逾期未还") on the reference load (200,000 loans) and on ten
// times it (the argument: 1 or 10), on the file and on the server copy (cases named
// .../server/...): the window made, shown and painted with its first rows and its count (the
// grid's scroll bar), beside its raw statements in the same run: the first page of the loans
// joined with their books and readers plus the count of the overdue loans alone, and, to show
// what the count through the join costs, that count too. Goal: within 1.5x of the raw
// statements and no worse than linear from one size to the other (the count walks the overdue
// loans of the index on state and due date). The plans of both counts are printed once per size
// and engine, to stderr. On the server read real time.
#include "AppLoad.h"
#include "RawPq.h"
#include "RefLoad.h"
#include "ServerLoad.h"

#include "app/circulation/uBookExccedlist.h"
#include "app/shell/uDMData.h"
#include "app/shell/uPublic.h"
#include "platform/db/LazyQuery.h"
#include "platform/db/Query.h"

#include <QPixmap>
#include <QSet>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>

namespace {

using qj::bench::Engine;
Engine g_engine = Engine::File; // the engine of the running case

const QString kOverdue = QStringLiteral(" where State='未还' and ReturnDate<?");
const QString kFirstPage = QStringLiteral("select * from QryBorrow") + kOverdue +
                           QStringLiteral(" order by ReturnDate, Id limit 100 offset 0");
const QString kCountLoans = QStringLiteral("select count(*) from Borrowinfo") + kOverdue;
const QString kCountJoined =
    QStringLiteral("select count(*) from (select * from QryBorrow") + kOverdue + QStringLiteral(") q");

TDMData &useDatabase(const benchmark::State &state)
{
    return qj::bench::openDataModule(qj::bench::targetOn(
        g_engine, qj::bench::referenceDatabase(qj::bench::RefLoadSize::times(int(state.range(0))))));
}

QVariantList dueBefore() { return {ProgramSession().businessDate}; }

void printPlansOnce(const benchmark::State &state)
{
    static QSet<QString> printed;
    const QString key = QString::number(state.range(0)) + QLatin1Char('/') + qj::bench::engineName(g_engine);
    if (printed.contains(key))
        return;
    printed.insert(key);
    for (const QString &sql : {kCountLoans, kCountJoined}) {
        std::fprintf(stderr, "---- x%d %s: %s\n", int(state.range(0)), qj::bench::engineName(g_engine),
                     sql.toUtf8().constData());
        qj::bench::printPlan(DMData->ADOConnection1, sql, dueBefore(), false);
    }
}

void OverdueListAtLogin(benchmark::State &state)
{
    useDatabase(state);
    printPlansOnce(state);
    QPixmap canvas(480, 300);
    int rows = 0;
    for (auto _ : state) {
        TFrmBookExceedList list;
        list.resize(canvas.size());
        list.show();
        list.render(&canvas);
        rows = list.AdoqDest->recordCount();
        state.PauseTiming();
        list.close();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

/// A statement's rows read to the end with the C API (or libpq), each column's text taken.
int rawRead(const QString &sql)
{
    if (g_engine == Engine::Server)
        return qj::bench::pqCells(DMData->ADOConnection1.target().server, sql, dueBefore());
    sqlite3 *db = DMData->ADOConnection1.handle();
    sqlite3_stmt *s = nullptr;
    const QByteArray text = sql.toUtf8();
    sqlite3_prepare_v2(db, text.constData(), -1, &s, nullptr);
    const QByteArray date = ProgramSession().businessDate.toString(Qt::ISODate).toLatin1();
    sqlite3_bind_text(s, 1, date.constData(), int(date.size()), SQLITE_STATIC);
    int cells = 0;
    const int columns = sqlite3_column_count(s);
    while (sqlite3_step(s) == SQLITE_ROW)
        for (int c = 0; c < columns; ++c, ++cells)
            benchmark::DoNotOptimize(sqlite3_column_text(s, c));
    sqlite3_finalize(s);
    return cells;
}

void RawFirstPageAndCount(benchmark::State &state)
{
    useDatabase(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(rawRead(kFirstPage));
        benchmark::DoNotOptimize(rawRead(kCountLoans));
    }
}

void RawCountThroughTheJoin(benchmark::State &state)
{
    useDatabase(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(rawRead(kCountJoined));
}

void bothSizes(benchmark::internal::Benchmark *b) { b->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond); }
[[maybe_unused]] const int overdueListAtLogin =
    qj::bench::onBothEngines("OverdueListAtLogin", g_engine, OverdueListAtLogin, bothSizes);
[[maybe_unused]] const int rawFirstPageAndCount =
    qj::bench::onBothEngines("RawFirstPageAndCount", g_engine, RawFirstPageAndCount, bothSizes);
[[maybe_unused]] const int rawCountThroughTheJoin =
    qj::bench::onBothEngines("RawCountThroughTheJoin", g_engine, RawCountThroughTheJoin, bothSizes);

} // namespace
