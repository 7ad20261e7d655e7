// The overdue lists at login ("图书逾期未还") on the reference load (200,000 loans) and on ten
// times it (the argument: 1 or 10), on the file and on the server copy (cases named
// .../server/...): the window made, shown and painted with its first rows, as the login waits for
// it (the loans are counted only when the list is scrolled to its end), beside its raw statement
// in the same run, the first page of the loans joined with their books and readers (what the
// window adds to it is the window: made, laid out and painted). Goal: flat from one size to the
// other (at most 1.3x), as its raw statement. Beside them, what the count costs when it comes:
// the overdue loans counted alone (the list's count, through the index on state and due date)
// and through the join. Printed once per size and engine, to stderr: the plans of the list's
// first page and both counts, and of the program's other statements that pick loans by state
// (and due date), which share the index (the server's with `explain analyze`, run, but for the
// clearing's delete). On the server read real time.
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
#include <vector>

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

struct PlannedStatement {
    QString sql;
    QVariantList values;
    bool run = true; // explain analyze on the server (false: a delete, only explained)
};

/// The statements that pick loans by state and due date, or by state alone: the list's page and
/// counts, the overdue report (due before the date and due on it), the day's returns, the
/// clearing of returned loans, the finders of copies with their due dates and of lent copies,
/// and the reservations' list. The periodicals' twins differ only by their tables.
std::vector<PlannedStatement> plannedStatements()
{
    const QDate day = ProgramSession().businessDate;
    return {
        {kFirstPage, dueBefore()},
        {kCountLoans, dueBefore()},
        {kCountJoined, dueBefore()},
        {QStringLiteral("select * from QryBorrow where State='未还' and ReturnDate<?"), {day}},
        {QStringLiteral("select * from QryBorrow where State='未还' and ReturnDate=?"), {day}},
        {QStringLiteral("select * from QryBorrow where State='已还' and ReturnDate=?"), {day.addDays(-30)}},
        {QStringLiteral("Delete from borrowInfo where State=? and ReturnDate>=? and ReturnDate<=?"),
         {QStringLiteral("已还"), day.addDays(-day.day() - 30), day.addDays(-day.day())},
         false},
        {QStringLiteral(
             "select a.Code,a.Name,a.Sortcode,a.BookIsbn,a.isout,a.islimit,b.ReturnDate from Bookinfo a "
             "left join (select Code,ReturnDate from Borrowinfo where State='未还') b on a.Code=b.Code "
             "limit 1000"),
         {}},
        {QStringLiteral(
             "select a.Code,a.Name,a.Sortcode,a.BookIsbn,a.isout,a.islimit,b.ReturnDate,b.BorrowDate,"
             "b.Rcode,b.RName  from (select Code,ReturnDate,BorrowDate,Rcode,RName from QryBorrow "
             "where State='未还') b left join Bookinfo a  on a.Code=b.Code limit 1000"),
         {}},
        {QStringLiteral(
             "select a.Id, a.Code,b.name as BookName,a.Rcode,c.Name as ReaderName,a.BorrowDate from "
             "(Borrowinfo a left join Bookinfo b on a.Code=b.Code) left join Readerinfo c on "
             "a.RCode=c.Code where a.State='预约'"),
         {}},
    };
}

void printPlansOnce(const benchmark::State &state)
{
    static QSet<QString> printed;
    const QString key = QString::number(state.range(0)) + QLatin1Char('/') + qj::bench::engineName(g_engine);
    if (printed.contains(key))
        return;
    printed.insert(key);
    for (const PlannedStatement &p : plannedStatements()) {
        std::fprintf(stderr, "---- x%d %s: %s\n", int(state.range(0)), qj::bench::engineName(g_engine),
                     p.sql.toUtf8().constData());
        qj::bench::printPlan(DMData->ADOConnection1, p.sql, p.values, p.run);
    }
}

void OverdueListAtLogin(benchmark::State &state)
{
    useDatabase(state);
    printPlansOnce(state);
    QPixmap canvas(480, 300);
    int rows = 0, statements = 0;
    for (auto _ : state) {
        TFrmBookExceedList list(DMData->ADOConnection1);
        list.resize(canvas.size());
        list.show();
        list.render(&canvas);
        state.PauseTiming();
        statements = list.AdoqDest->statementsRun();
        rows = list.AdoqDest->recordCount();
        list.close();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["statements"] = statements;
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

void RawFirstPage(benchmark::State &state)
{
    useDatabase(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(rawRead(kFirstPage));
}

void RawCountLoans(benchmark::State &state)
{
    useDatabase(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(rawRead(kCountLoans));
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
[[maybe_unused]] const int rawFirstPage =
    qj::bench::onBothEngines("RawFirstPage", g_engine, RawFirstPage, bothSizes);
[[maybe_unused]] const int rawCountLoans =
    qj::bench::onBothEngines("RawCountLoans", g_engine, RawCountLoans, bothSizes);
[[maybe_unused]] const int rawCountThroughTheJoin =
    qj::bench::onBothEngines("RawCountThroughTheJoin", g_engine, RawCountThroughTheJoin, bothSizes);

} // namespace
