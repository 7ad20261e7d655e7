// The reports on the reference load (100,000 copies, 10,000 readers, 200,000 loans), each class
// split into ten sub-classes: loan statistics per class for a month and for the whole period and
// one drill-down; holdings with and without a state; reader and item rankings for a month and
// the whole period, and the month's items lent at least once; a month's borrow query; the
// overdue list. Each is timed from its condition to the rows in the window's dataset, beside
// the same statement with the same values stepped through the SQLite C API with every column
// read. Goals: within 1.5x of the raw statement; a month's statistics under 200 ms, holdings
// under 300 ms, the whole period's statistics and the item ranking under 2 s. Each runs at the
// load's size and at ten times it (the second argument: 1 or 10): a month's figures flat (at
// most 1.3x), the whole period's at most linear (11x).
// Each statement's query plan is printed once per size, to stderr.
//
// The same on the server (cases named .../server/...): the reports on the server copy of the
// same database, beside the same statement sent through libpq; the plans are the server's
// EXPLAIN ANALYZE. The server's own work is not in the client's CPU time: read real time there.
#include "AppLoad.h"
#include "RawPq.h"
#include "RawSql.h"
#include "RefLoad.h"
#include "ServerLoad.h"

#include "app/reports/ReportSql.h"
#include "app/reports/uQryHoldings.h"
#include "app/reports/uQryLoanStats.h"
#include "app/reports/uQryLoans.h"
#include "app/reports/uQryOverdue.h"
#include "app/reports/uQryRanking.h"
#include "app/shell/uDMData.h"
#include "app/shell/uPublic.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSet>
#include <QSignalBlocker>
#include <QToolButton>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>

namespace {

using qj::db::SqlCondition;
using qj::rpt::ReportTwin;

const QDate kMonthFrom(2013, 3, 1), kMonthTo(2013, 3, 31);
const QDate kAllFrom(2012, 1, 1), kAllTo(2013, 5, 20);

/// The reference load under the current schema (the file name carries the schema's hash), with
/// ten sub-classes under each top class and every copy classed in one of them.
QString reportsDatabase(int times)
{
    QFile schema(QStringLiteral(KELPO_SOURCE_DIR "/db/schema.sql"));
    schema.open(QIODevice::ReadOnly);
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(schema.readAll(), QCryptographicHash::Md5).toHex().left(8));
    return qj::bench::loadedDatabase(
        QDir::temp().filePath(times == 1
                                  ? QStringLiteral("kelpo-refload-reports-%1.dat").arg(hash)
                                  : QStringLiteral("kelpo-refload-reports-x%1-%2.dat").arg(times).arg(hash)),
        qj::bench::RefLoadSize::times(times), [](qj::db::Connection &c) {
            qj::db::TransactionGuard t(c);
            qj::db::Query top(c);
            top.open(QStringLiteral("select sKey, SortCode from Type where ParentKey='00'"));
            for (top.first(); !top.eof(); top.next())
                for (int k = 0; k < 10; ++k)
                    c.exec(QStringLiteral(
                               "insert into Type(sKey, SortCode, SortName, ParentKey) values(?,?,?,?)"),
                           {top.fieldByName(QStringLiteral("sKey")).asString() + QStringLiteral("000") +
                                QString::number(k),
                            top.fieldByName(QStringLiteral("SortCode")).asString() + QString::number(k),
                            QStringLiteral("子类%1").arg(k),
                            top.fieldByName(QStringLiteral("sKey")).asString()});
            c.exec(QStringLiteral("update Bookinfo set SortCode = SortCode || (Id % 10)"));
            t.commit();
        });
}

int g_times = 1; // the multiple of the benchmark running
using qj::bench::Engine;
Engine g_engine = Engine::File; // the engine of the benchmark running

TDMData &dataModule()
{
    return qj::bench::openDataModule(qj::bench::targetOn(g_engine, reportsDatabase(g_times)));
}

void printPlanOnce(const char *name, const SqlCondition &s)
{
    static QSet<QString> printed;
    const QString key = QString::fromLatin1(name) + QString::number(g_times) + QString::number(int(g_engine));
    if (printed.contains(key))
        return;
    printed.insert(key);
    std::fprintf(stderr, "---- %s (x%d, %s)\n%s\n", name, g_times, qj::bench::engineName(g_engine),
                 s.text.toUtf8().constData());
    qj::bench::printPlan(dataModule().ADOConnection1, s.text, s.values, true);
}

/// The statement stepped through the C API with its values bound as the data layer binds them,
/// every column of every row read into a QVariant of its type.
int rawRows(const SqlCondition &s)
{
    if (g_engine == Engine::Server)
        return qj::bench::pqRows(dataModule().ADOConnection1.target().server, s.text, s.values);
    sqlite3 *db = dataModule().ADOConnection1.handle();
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = s.text.toUtf8();
    sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
    for (int i = 0; i < s.values.size(); ++i) {
        const QVariant &v = s.values[i];
        if (v.typeId() == QMetaType::QDate) {
            const QByteArray d = v.toDate().toString(Qt::ISODate).toLatin1();
            sqlite3_bind_text(st, i + 1, d.constData(), int(d.size()), SQLITE_TRANSIENT);
        } else if (v.typeId() == QMetaType::Int) {
            sqlite3_bind_int64(st, i + 1, v.toLongLong());
        } else {
            const QByteArray t = v.toString().toUtf8();
            sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
    }
    const int columns = sqlite3_column_count(st);
    std::vector<std::vector<QVariant>> rows;
    while (sqlite3_step(st) == SQLITE_ROW)
        rows.push_back(qj::bench::rawRow(st, columns));
    sqlite3_finalize(st);
    return int(rows.size());
}

/// One report: the window made once, then per iteration its search from the condition to the
/// rows in its dataset; beside it the raw statement.
template <class Window>
void report(benchmark::State &state, const char *name, const std::function<void(Window &)> &setUp,
            const std::function<void(Window &)> &search)
{
    g_times = int(state.range(1));
    dataModule();
    Window w(DMData->ADOConnection1);
    setUp(w);
    const SqlCondition statement = w.statement();
    printPlanOnce(name, statement);
    const bool raw = state.range(0) == 1;
    int rows = 0;
    for (auto _ : state) {
        if (raw) {
            rows = rawRows(statement);
        } else {
            search(w);
            rows = w.ADOQueryBill->recordCount();
        }
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
    state.SetLabel(raw ? (g_engine == Engine::Server ? "raw libpq" : "raw C API") : "window");
}

template <class Window>
void loanStats(benchmark::State &state, const char *name, QDate from, QDate to, const char *classCode)
{
    report<Window>(
        state, name,
        [&](Window &w) {
            w.DateFrom->setDate(from);
            w.DateTo->setDate(to);
            w.EditSort->setText(QString::fromLatin1(classCode));
            w.BtFindClick(); // the scope of the search
        },
        [](Window &w) { w.BtFindClick(); });
}

void StatsMonth(benchmark::State &s)
{
    loanStats<TFrmQryBorrowS>(s, "loan statistics, a month", kMonthFrom, kMonthTo, "");
}
void StatsWholePeriod(benchmark::State &s)
{
    loanStats<TFrmQryBorrowS>(s, "loan statistics, whole period", kAllFrom, kAllTo, "");
}
void StatsDrillDownMonth(benchmark::State &s)
{
    loanStats<TFrmQryBorrowS>(s, "loan statistics, class I, a month", kMonthFrom, kMonthTo, "I");
}

void holdings(benchmark::State &state, const char *name, const char *itemState)
{
    report<TFrmQryBookDataS>(
        state, name,
        [&](TFrmQryBookDataS &w) {
            w.CmbState->setEditText(QString::fromUtf8(itemState));
            w.BtFindClick();
        },
        [](TFrmQryBookDataS &w) { w.BtFindClick(); });
}
void Holdings(benchmark::State &s) { holdings(s, "holdings", ""); }
void HoldingsInStock(benchmark::State &s) { holdings(s, "holdings in stock", "在馆"); }

template <class Window>
void ranking(benchmark::State &state, const char *name, QDate from, QDate to, const SqlCondition &condition)
{
    report<Window>(
        state, name,
        [&](Window &w) {
            w.DateCondition = qj::rpt::dateRange(QStringLiteral("BorrowDate"), from, to);
            w.Condition = condition;
        },
        [](Window &w) { w.OpenWithCondition(); });
}
SqlCondition readerCounts()
{
    return SqlCondition(qj::rpt::atLeastLoans(0)).andAlso(qj::rpt::atLeastOverdue(ReportTwin::books(), 0));
}
void ReaderRankingMonth(benchmark::State &s)
{
    ranking<TFrmQryBorrowOrder>(s, "reader ranking, a month", kMonthFrom, kMonthTo, readerCounts());
}
void ReaderRankingWholePeriod(benchmark::State &s)
{
    ranking<TFrmQryBorrowOrder>(s, "reader ranking, whole period", kAllFrom, kAllTo, readerCounts());
}
void ItemRankingMonth(benchmark::State &s)
{
    ranking<TFrmQryBorrowOrder1>(s, "item ranking, a month", kMonthFrom, kMonthTo, qj::rpt::atLeastLoans(0));
}
void ItemRankingMonthLent(benchmark::State &s)
{
    ranking<TFrmQryBorrowOrder1>(s, "item ranking, a month, lent at least once", kMonthFrom, kMonthTo,
                                 qj::rpt::atLeastLoans(1));
}
void ItemRankingWholePeriod(benchmark::State &s)
{
    ranking<TFrmQryBorrowOrder1>(s, "item ranking, whole period", kAllFrom, kAllTo, qj::rpt::atLeastLoans(0));
}

void BorrowQueryMonth(benchmark::State &s)
{
    report<TFrmQryBorrow>(
        s, "borrow query, a month",
        [](TFrmQryBorrow &w) {
            w.Condition = qj::rpt::dateRange(QStringLiteral("BorrowDate"), kMonthFrom, kMonthTo);
        },
        [](TFrmQryBorrow &w) { w.OpenWithCondition(); });
}

void OverdueList(benchmark::State &s)
{
    report<TFrmQryBorrowList>(
        s, "overdue list",
        [](TFrmQryBorrowList &w) {
            const QSignalBlocker quiet(w.DTPDate);
            w.DTPDate->setDate(kAllTo);
        },
        [](TFrmQryBorrowList &w) { w.search(); });
}

// Arguments: raw (0 the window, 1 the raw statement) and the multiple; the server's cases are
// named .../server/raw/multiple.
void cases(benchmark::internal::Benchmark *b)
{
    b->ArgsProduct({{0, 1}, {1, 10}})->Unit(benchmark::kMillisecond)->MinTime(2.0);
}
#define REPORT_BENCH(f) [[maybe_unused]] const int f##Cases = qj::bench::onBothEngines(#f, g_engine, f, cases)
REPORT_BENCH(StatsMonth);
REPORT_BENCH(StatsWholePeriod);
REPORT_BENCH(StatsDrillDownMonth);
REPORT_BENCH(Holdings);
REPORT_BENCH(HoldingsInStock);
REPORT_BENCH(ReaderRankingMonth);
REPORT_BENCH(ReaderRankingWholePeriod);
REPORT_BENCH(ItemRankingMonth);
REPORT_BENCH(ItemRankingMonthLent);
REPORT_BENCH(ItemRankingWholePeriod);
REPORT_BENCH(BorrowQueryMonth);
REPORT_BENCH(OverdueList);

} // namespace
