// The list window over the reference load's 100,000 copies ("select * from Bookinfo order by
// Id", the BookData layout) and over ten times it (the argument: 1 or 10), each figure beside
// its baseline at the same size in the same run (the first page and the edit dialog flat from
// one size to the other, at most 1.3x; the window's memory, window_kb, flat too):
//   first page painted: under 100 ms, under half the raw C API read of all 100,000 rows, and
//     within 1.3x of the same window over 1,000 copies;
//   PgDn to the last copy under 1 s (painted once the keys stop, as the event loop would);
//   Ctrl+End painted under 300 ms;
//   a title click on Name and on BookPrice on a fresh window: the sorted first page within 1.5x
//     of the raw C API running the same ORDER BY (COLLATE GBK for text) to its first row;
//   the book quick search's re-query (bound), with the window's idle-time work after it, within
//     1.5x of the raw statement read to its end;
//   the edit dialog opening one of 100,000 copies within 1.2x of opening it over 10.
// The first page, the title clicks and the quick search run on the server too (cases named
// .../server/...), on the server copy of the same load, beside the same statements through
// libpq (the ORDER BY read to its first page, as the list pages); read real time there.
// The title click on Name has a twin doing its work: the list's own statement for its sorted
// first page (its "limit ? offset ?"), kept prepared as the layer keeps it, its rows read into
// the C++ types of their columns (RawTitleClickPageName; goal within 1.3x); the plain ORDER BY
// to its first row sorts and reads every row, which the list does not.
#include "RawPq.h"
#include "RawSql.h"
#include "RefLoad.h"
#include "ServerLoad.h"

#include "app/bases/uBaseDataEdit.h"
#include "app/bases/uMDIBaseData.h"
#include "app/shell/SystemTables.h"
#include "app/shell/uDMData.h"
#include "lib/grid/uXJDBGrid.h"
#include "platform/db/LazyQuery.h"
#include "platform/db/Query.h"
#include "tests/app/bases/TestWindows.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>

#include <benchmark/benchmark.h>
#include <map>
#include <sqlite3.h>
#include <unistd.h>

namespace {

const char *const kList = "select * from Bookinfo order by Id";

qj::bench::RefLoadSize sizeOf(int copies)
{
    if (copies >= 100000)
        return qj::bench::RefLoadSize::times(copies / 100000);
    qj::bench::RefLoadSize s;
    s.copies = copies;
    if (copies < 100000) {
        s.readers = 100;
        s.loans = 100;
    }
    return s;
}

using qj::bench::Engine;
Engine g_engine = Engine::File; // the engine of the running case

/// The data module on a reference database of that many copies (one open connection each), on
/// the engine of the running case.
void useDatabase(int copies)
{
    static std::map<std::pair<int, Engine>, std::unique_ptr<TDMData>> modules;
    auto &m = modules[{copies, g_engine}];
    if (!m) {
        m = std::make_unique<TDMData>();
        m->ADOConnection1.open(qj::bench::targetOn(g_engine, qj::bench::referenceDatabase(sizeOf(copies))),
                               systemTables());
    }
    DMData = m.get();
}

/// The server copy's connection string, for the libpq baselines.
QString serverConnection() { return DMData->ADOConnection1.target().server; }

class BenchBookEdit : public TFrmBaseDataEdit {
public:
    BenchBookEdit()
        : TFrmBaseDataEdit(DMData->ADOConnection1, {QStringLiteral("FrmBookDataEdit"),
                                                    QStringLiteral("图书信息"),
                                                    QStringLiteral("Bookinfo"),
                                                    {QStringLiteral("Id")},
                                                    true})
    {
        addEdit(0, 0, QStringLiteral("书籍编号:"), QStringLiteral("Code"), QStringLiteral("EditCode"));
        addEdit(0, 1, QStringLiteral("中文名称:"), QStringLiteral("Name"), QStringLiteral("EditName"));
        addEdit(1, 0, QStringLiteral("书籍价格:"), QStringLiteral("BookPrice"), QStringLiteral("EditPrice"));
        addDate(1, 1, QStringLiteral("登记日期:"), QStringLiteral("RegDate"), QStringLiteral("EditRegDate"));
        addMemo(2, 0, QStringLiteral("内容简介:"), QStringLiteral("Remarks"), QStringLiteral("MemoRemarks"),
                1, 2);
    }
};

std::unique_ptr<TestBookList> openWindow(QPixmap &canvas)
{
    auto w = std::make_unique<TestBookList>();
    w->resize(canvas.size());
    w->show();
    w->render(&canvas);
    return w;
}

void sendKey(QWidget *to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(to, &press);
}

/// The copies of the reference load at the benchmark's multiple.
int copiesOf(const benchmark::State &state) { return 100000 * int(state.range(0)); }

/// The resident memory of the process, in kB.
long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// ---- first page -------------------------------------------------------------------------------

void FirstPage(benchmark::State &state, int copies)
{
    useDatabase(copies);
    QPixmap canvas(1000, 700);
    long grown = 0;
    for (auto _ : state) {
        const long before = residentKb();
        auto w = openWindow(canvas);
        // The records the first page knows: asking recordCount() would count the list, which
        // the window leaves to later.
        benchmark::DoNotOptimize(w->ADOqData->knownRecordCount());
        state.PauseTiming();
        grown = std::max(grown, residentKb() - before);
        w.reset();
        state.ResumeTiming();
    }
    state.counters["window_kb"] = double(grown);
}
void ListFirstPage(benchmark::State &state) { FirstPage(state, copiesOf(state)); }
void ListFirstPage1k(benchmark::State &state) { FirstPage(state, 1000); }
void bothSizes(benchmark::internal::Benchmark *b) { b->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond); }
[[maybe_unused]] const int listFirstPage =
    qj::bench::onBothEngines("ListFirstPage", g_engine, ListFirstPage, bothSizes);
BENCHMARK(ListFirstPage1k)->Unit(benchmark::kMillisecond);

/// Baseline: every row of the list read with the C API, each column's text taken.
void RawReadAll(benchmark::State &state)
{
    useDatabase(copiesOf(state));
    if (g_engine == Engine::Server) {
        for (auto _ : state)
            state.counters["rows"] = qj::bench::pqCells(serverConnection(), QString::fromLatin1(kList));
        return;
    }
    sqlite3 *db = DMData->ADOConnection1.handle();
    for (auto _ : state) {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, kList, -1, &s, nullptr);
        qint64 bytes = 0;
        int rows = 0;
        const int columns = sqlite3_column_count(s);
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                sqlite3_column_text(s, c);
                bytes += sqlite3_column_bytes(s, c);
            }
            ++rows;
        }
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(bytes);
        state.counters["rows"] = rows;
    }
}
[[maybe_unused]] const int rawReadAll =
    qj::bench::onBothEngines("RawReadAll", g_engine, RawReadAll, bothSizes);

// ---- scrolling --------------------------------------------------------------------------------

void PgDnToTheLastCopy(benchmark::State &state)
{
    useDatabase(100000);
    QPixmap canvas(1000, 700);
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = openWindow(canvas);
        state.ResumeTiming();
        pages = 0;
        while (w->ADOqData->recNo() < w->ADOqData->recordCount() - 1) {
            sendKey(w->DBGrid1, Qt::Key_PageDown);
            ++pages;
        }
        w->render(&canvas);
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(PgDnToTheLastCopy)->Unit(benchmark::kMillisecond);

void CtrlEnd(benchmark::State &state)
{
    useDatabase(100000);
    QPixmap canvas(1000, 700);
    for (auto _ : state) {
        state.PauseTiming();
        auto w = openWindow(canvas);
        state.ResumeTiming();
        sendKey(w->DBGrid1, Qt::Key_End, Qt::ControlModifier);
        w->render(&canvas);
        benchmark::DoNotOptimize(w->currentValue(QStringLiteral("Code")));
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(CtrlEnd)->Unit(benchmark::kMillisecond);

// ---- title click ------------------------------------------------------------------------------

void TitleClick(benchmark::State &state, const char *field)
{
    useDatabase(copiesOf(state));
    QPixmap canvas(1000, 700);
    for (auto _ : state) {
        state.PauseTiming();
        auto w = openWindow(canvas);
        TXJColumn *column = w->DBGrid1->FindColumnByFieldName(QString::fromLatin1(field));
        state.ResumeTiming();
        w->DBGrid1->OnTitleClick(column);
        w->render(&canvas);
        benchmark::DoNotOptimize(w->currentValue(QStringLiteral("Code")));
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}
void TitleClickName(benchmark::State &state)
{
    TitleClick(state, "Name");
    if (g_engine != Engine::File)
        return;
    // One click more with its statements traced: the ones its twin runs.
    QPixmap canvas(1000, 700);
    auto w = openWindow(canvas);
    QStringList ran;
    {
        const qj::bench::StatementTrace trace(DMData->ADOConnection1.handle());
        w->DBGrid1->OnTitleClick(w->DBGrid1->FindColumnByFieldName(QStringLiteral("Name")));
        w->render(&canvas);
        ran = trace.statements();
    }
    QStringList twin;
    qj::bench::showList(
        [&twin](const QString &sql, const QVariantList &) {
            twin << sql;
            return qj::bench::RawTable();
        },
        QString::fromLatin1(kList), {}, qj::bench::ListSort{QStringLiteral("Name")}, 0);
    state.counters["statements"] = double(ran.size());
    state.counters["same_statements"] = ran == twin ? 1 : 0;
}
void TitleClickBookPrice(benchmark::State &state) { TitleClick(state, "BookPrice"); }
[[maybe_unused]] const int titleClickName =
    qj::bench::onBothEngines("TitleClickName", g_engine, TitleClickName, bothSizes);
[[maybe_unused]] const int titleClickBookPrice =
    qj::bench::onBothEngines("TitleClickBookPrice", g_engine, TitleClickBookPrice, bothSizes);

/// Baseline: the same ORDER BY run with the C API to its first row (on the server: to its first
/// page, as the list reads it there).
void RawOrderByToFirstRow(benchmark::State &state, const char *sql)
{
    useDatabase(copiesOf(state));
    if (g_engine == Engine::Server) {
        const QString page = QString::fromLatin1(sql) + QStringLiteral(" limit ? offset ?");
        for (auto _ : state)
            benchmark::DoNotOptimize(qj::bench::pqRows(serverConnection(), page, {100, 0}));
        return;
    }
    sqlite3 *db = DMData->ADOConnection1.handle();
    for (auto _ : state) {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        if (sqlite3_step(s) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_text(s, 1));
        sqlite3_finalize(s);
    }
}
void RawOrderByName(benchmark::State &state)
{
    RawOrderByToFirstRow(state, "select * from Bookinfo order by Name COLLATE GBK");
}
void RawOrderByBookPrice(benchmark::State &state)
{
    RawOrderByToFirstRow(state, "select * from Bookinfo order by BookPrice");
}
[[maybe_unused]] const int rawOrderByName =
    qj::bench::onBothEngines("RawOrderByName", g_engine, RawOrderByName, bothSizes);

/// The title click's twin: the statements the list runs for its sorted first page (the count
/// it already knows, or leaves to be learnt, is not taken), kept prepared, its rows read.
void RawTitleClickPageName(benchmark::State &state)
{
    useDatabase(copiesOf(state));
    qj::bench::RunStatement run;
    if (g_engine == Engine::Server) {
        qj::bench::PqStatements &kept = qj::bench::keptPqStatements(serverConnection());
        run = [&kept](const QString &sql, const QVariantList &values) { return kept.table(sql, values); };
    } else {
        qj::bench::RawStatements &kept = qj::bench::keptStatements(DMData->ADOConnection1.handle());
        run = [&kept](const QString &sql, const QVariantList &values) { return kept.table(sql, values); };
    }
    int rows = 0;
    for (auto _ : state) {
        const qj::bench::ListShown shown = qj::bench::showList(
            run, QString::fromLatin1(kList), {}, qj::bench::ListSort{QStringLiteral("Name")}, 0);
        rows = int(shown.page.size());
    }
    state.counters["rows"] = rows;
}
[[maybe_unused]] const int rawTitleClickPageName =
    qj::bench::onBothEngines("RawTitleClickPageName", g_engine, RawTitleClickPageName, bothSizes);
[[maybe_unused]] const int rawOrderByBookPrice =
    qj::bench::onBothEngines("RawOrderByBookPrice", g_engine, RawOrderByBookPrice, bothSizes);

// ---- search -----------------------------------------------------------------------------------

// A title found in many copies, and one found in none (the whole table is searched).
const char *const kSearches[] = {"计算机", "红"};

/// Lets the window do what it does in idle time after a search, until it rests (no statement
/// run in two rounds of events in a row).
void untilIdle(TestBookList &w)
{
    for (int quiet = 0; quiet < 2;) {
        const int before = w.ADOqData->statementsRun();
        QCoreApplication::processEvents();
        quiet = w.ADOqData->statementsRun() == before ? quiet + 1 : 0;
    }
}

// Arguments: the search (0, 1) and the multiple of the load. The search as the window runs it:
// the statement, the first page painted, and the window's idle-time work after it until it
// rests. The rows found are counted once, after the timed runs.
void SearchRequery(benchmark::State &state)
{
    useDatabase(100000 * int(state.range(1)));
    QPixmap canvas(1000, 700);
    auto w = openWindow(canvas);
    const QString text = QString::fromUtf8(kSearches[state.range(0)]);
    int statements = 0;
    for (auto _ : state) {
        const int before = w->ADOqData->statementsRun();
        w->OpenWhere(w->QuickCondition(text));
        w->render(&canvas);
        untilIdle(*w);
        statements = w->ADOqData->statementsRun() - before;
    }
    state.counters["statements"] = statements;
    state.counters["rows"] = w->ADOqData->recordCount();
}
void searchCases(benchmark::internal::Benchmark *b)
{
    b->ArgsProduct({{0, 1}, {1, 10}})->Unit(benchmark::kMillisecond);
}
[[maybe_unused]] const int searchRequery =
    qj::bench::onBothEngines("SearchRequery", g_engine, SearchRequery, searchCases);

/// Baseline: the same bound statement read with the C API to its end.
void RawSearchToItsEnd(benchmark::State &state)
{
    useDatabase(100000 * int(state.range(1)));
    sqlite3 *db = DMData->ADOConnection1.handle();
    const QByteArray sql = QStringLiteral("select * from Bookinfo where (code like ? or Name like ? or "
                                          "Scode=? or Py like ? or Wb like ? or Wbh like ?) "
                                          "order by Id")
                               .toUtf8();
    const QString text = QString::fromUtf8(kSearches[state.range(0)]);
    const QByteArray any = ("%" + text + "%").toUtf8();
    const QByteArray exact = text.toUtf8();
    const QByteArray start = (text + "%").toUtf8();
    if (g_engine == Engine::Server) {
        const QString like = QLatin1Char('%') + text + QLatin1Char('%'), prefix = text + QLatin1Char('%');
        for (auto _ : state)
            state.counters["rows"] = qj::bench::pqRows(serverConnection(), QString::fromUtf8(sql),
                                                       {like, like, text, prefix, prefix, prefix});
        return;
    }
    for (auto _ : state) {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr);
        sqlite3_bind_text(s, 1, any.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 2, any.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 3, exact.constData(), -1, SQLITE_STATIC);
        for (int i = 4; i <= 6; ++i)
            sqlite3_bind_text(s, i, start.constData(), -1, SQLITE_STATIC);
        int rows = 0;
        const int columns = sqlite3_column_count(s);
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c)
                sqlite3_column_text(s, c);
            ++rows;
        }
        sqlite3_finalize(s);
        state.counters["rows"] = rows;
    }
}
[[maybe_unused]] const int rawSearchToItsEnd =
    qj::bench::onBothEngines("RawSearchToItsEnd", g_engine, RawSearchToItsEnd, searchCases);

// ---- edit dialog ------------------------------------------------------------------------------

void EditDialogOpen(benchmark::State &state, int copies)
{
    useDatabase(copies);
    const int id =
        int(DMData->ADOConnection1.scalar(QStringLiteral("select max(Id) from Bookinfo")).toInt() * 3 / 4);
    for (auto _ : state) {
        BenchBookEdit d;
        d.EditMode = 2;
        d.RecordId = id;
        d.show();
        benchmark::DoNotOptimize(d.AdoqEdit->recordCount());
        d.close();
    }
}
void EditDialogOpenLoad(benchmark::State &state) { EditDialogOpen(state, copiesOf(state)); }
void EditDialogOpen10(benchmark::State &state) { EditDialogOpen(state, 10); }
BENCHMARK(EditDialogOpenLoad)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(EditDialogOpen10)->Unit(benchmark::kMillisecond);

} // namespace
