// The library on both engines in one run, on the reference load: the book desk checking and
// adding one code and saving a batch of ten loans, and the book list opening its first 1,000
// rows, each on the database file and on a PostgreSQL server over its local socket; then eight
// desks (eight connections) lending and returning at once on the server for 30 seconds, beside
// one desk alone. The single-desk steps and the reads run at the load's size and at ten times it
// (the argument: 1 or 10), each size on its own file and its own server database. Goals: a desk step on the
// server under 5 ms and within 3x of the file; eight desks at least 4x one desk's loans per second; no copy
// lent twice. The desk's check of one code runs beside the same look-ups without the layer, on
// each engine.
//
// The server is the benchmarks' cluster (bench/ServerLoad.h), each size in a database of the
// run's own made from the server copy of the same reference database as the file.
#include "RawPq.h"
#include "RawSql.h"
#include "RefLoad.h"
#include "ServerLoad.h"

#include "app/circulation/DeskEngine.h"
#include "app/shell/SystemTables.h"
#include "app/shell/uPublic.h"
#include "platform/db/Query.h"
#include "platform/db/ServerSchema.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

namespace {

/// The reference load on the server at a multiple of its size, in a database of the run's own:
/// the desks write into it.
QString serverReference(int times = 1)
{
    return qj::bench::serverWorkCopy(qj::bench::referenceDatabase(qj::bench::RefLoadSize::times(times)));
}

enum class Engine { File, Server };

// One library per engine: a copy of the reference file, or the server database, with readers of
// a type that may borrow a hundred books for the saves.
struct Library {
    QTemporaryDir dir;
    qj::db::DatabaseTarget target;
    qj::db::Connection connection;

    Library(Engine engine, int times)
    {
        if (engine == Engine::File) {
            const QString path = QDir(dir.path()).filePath(QStringLiteral("desk.dat"));
            QFile::copy(qj::bench::referenceDatabase(qj::bench::RefLoadSize::times(times)), path);
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            target = qj::db::DatabaseTarget::file(path);
        } else {
            target = qj::db::DatabaseTarget::postgres(serverReference(times));
        }
        connection.open(target, systemTables());
        connection.exec(QStringLiteral("delete from ReaderType where Code='基准'"));
        connection.exec(QStringLiteral(
            "insert into ReaderType(Code,CeQty,RenewTime,IsLimit,LimitDay,CeQty1,IsLimit1,LimitDay1)"
            " values('基准',100,1,false,30,10,false,15)"));
        qj::db::TransactionGuard t(connection);
        for (const QString &prefix : {QStringLiteral("RB"), QStringLiteral("RL")})
            for (int i = 1; i <= 20000; ++i)
                connection.exec(
                    QStringLiteral(
                        "insert into Readerinfo(Code,Name,SortCode,Isstop) values(?,?,'基准',false)"),
                    {prefix + QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')),
                     QStringLiteral("基准读者")});
        t.commit();
        if (engine == Engine::Server)
            connection.execScript(QStringLiteral("ANALYZE Readerinfo"));
    }
};

/// The desks' session: the business date and the operator.
const Session &benchSession()
{
    static const Session session = [] {
        Session s;
        s.businessDate = QDate(2013, 5, 20);
        s.userName = QStringLiteral("管理员");
        return s;
    }();
    return session;
}

Library &library(Engine engine, int times = 1)
{
    static qj::bench::QuietPrompt prompt;
    static bool ready = [] {
        qj::ui::setResponder(&prompt);
        return true;
    }();
    (void)ready;
    static std::map<std::pair<Engine, int>, std::unique_ptr<Library>> libraries;
    auto &lib = libraries[{engine, times}];
    if (!lib)
        lib = std::make_unique<Library>(engine, times);
    return *lib;
}

void DeskCheckAndAddOneCode(benchmark::State &state, Engine engine)
{
    Library &lib = library(engine, int(state.range(0)));
    qj::circ::OperatorQuestions questions;
    qj::circ::DeskEngine desk(lib.connection, qj::circ::DeskProfile::books(), benchSession(), questions);
    desk.loadReader(QStringLiteral("R000001"));
    int n = 0;
    for (auto _ : state) {
        const bool added = desk.enterCode(qj::bench::freeCode(n++));
        state.PauseTiming();
        if (added)
            desk.deleteRow(0);
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(DeskCheckAndAddOneCode, file, Engine::File)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DeskCheckAndAddOneCode, server, Engine::Server)
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond);

// The same look-ups without the layer: the desk's statements through the SQLite C API or libpq,
// each prepared once and kept (PQprepare, then PQexecPrepared by name) as the layer keeps its
// own, their rows read into the C++ types of their columns.
void RawCheckOneCode(benchmark::State &state, Engine engine)
{
    Library &lib = library(engine, int(state.range(0)));
    qj::bench::RunStatement run;
    if (engine == Engine::File) {
        qj::bench::RawStatements &kept = qj::bench::keptStatements(lib.connection.handle());
        run = [&kept](const QString &sql, const QVariantList &values) { return kept.table(sql, values); };
    } else {
        qj::bench::PqStatements &kept = qj::bench::keptPqStatements(lib.target.server);
        run = [&kept](const QString &sql, const QVariantList &values) { return kept.table(sql, values); };
    }
    int n = 0, rows = 0, statements = 0;
    for (auto _ : state) {
        rows = statements = 0;
        for (const qj::bench::RawStep &step :
             qj::bench::deskCodeLookups(qj::bench::freeCode(n++), QStringLiteral("R000001"))) {
            rows += int(run(step.sql, step.values).size());
            ++statements;
        }
    }
    state.counters["rows"] = rows;
    state.counters["statements"] = statements;
}
BENCHMARK_CAPTURE(RawCheckOneCode, file, Engine::File)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RawCheckOneCode, server, Engine::Server)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void DeskSaveTenLoans(benchmark::State &state, Engine engine)
{
    Library &lib = library(engine, int(state.range(0)));
    static std::map<std::pair<Engine, int>, int> nextCodes, readers;
    int &nextCode = nextCodes[{engine, int(state.range(0))}];
    int &reader = readers[{engine, int(state.range(0))}];
    qj::circ::OperatorQuestions questions;
    qj::circ::DeskEngine desk(lib.connection, qj::circ::DeskProfile::books(), benchSession(), questions);
    for (auto _ : state) {
        state.PauseTiming();
        desk.loadReader(QStringLiteral("RB%1").arg(++reader, 5, 10, QLatin1Char('0')));
        while (desk.batchCount() < 10)
            desk.enterCode(qj::bench::freeCode(50000 + nextCode++));
        state.ResumeTiming();
        desk.save();
    }
}
BENCHMARK_CAPTURE(DeskSaveTenLoans, file, Engine::File)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DeskSaveTenLoans, server, Engine::Server)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BookListFirstThousandRows(benchmark::State &state, Engine engine)
{
    Library &lib = library(engine, int(state.range(0)));
    for (auto _ : state) {
        qj::db::Query q(lib.connection);
        q.open(QStringLiteral("select * from Bookinfo limit 1000"));
        benchmark::DoNotOptimize(q.recordCount());
    }
}
BENCHMARK_CAPTURE(BookListFirstThousandRows, file, Engine::File)
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BookListFirstThousandRows, server, Engine::Server)
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond);

// 100,000 book copies read with typed fields through the data layer on each engine, beside the
// same rows read on the server with libpq into the same C++ types (the file's raw read is in
// bench_db). Goal: the layer within 1.3x of the raw read.
const char *const kTypedSql =
    "select Code, Name, Publisher, Writer, BookPrice, RegDate, IsOut, Times from Bookinfo";

void LayerTypedRead(benchmark::State &state, Engine engine)
{
    Library &lib = library(engine, int(state.range(0)));
    for (auto _ : state) {
        qj::db::Query q(lib.connection);
        q.open(QString::fromLatin1(kTypedSql));
        double sum = 0;
        for (int r = 0; r < q.recordCount(); ++r)
            sum += q.value(r, 4).toDouble();
        benchmark::DoNotOptimize(sum);
        state.counters["rows"] = q.recordCount();
    }
}
BENCHMARK_CAPTURE(LayerTypedRead, file, Engine::File)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LayerTypedRead, server, Engine::Server)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void RawLibpqRead(benchmark::State &state)
{
    library(Engine::Server, int(state.range(0)));
    PGconn *conn = PQconnectdb(serverReference(int(state.range(0))).toUtf8().constData());
    for (auto _ : state) {
        PGresult *res = PQexec(conn, kTypedSql);
        struct Row {
            QString code, name, publisher, writer;
            double price;
            QDate reg;
            QString out;
            int times;
        };
        std::vector<Row> rows;
        const int n = PQntuples(res);
        for (int r = 0; r < n; ++r) {
            auto text = [res, r](int c) {
                return PQgetisnull(res, r, c)
                           ? QString()
                           : QString::fromUtf8(PQgetvalue(res, r, c), PQgetlength(res, r, c));
            };
            const char *d = PQgetisnull(res, r, 5) ? nullptr : PQgetvalue(res, r, 5);
            auto num = [d](int from, int len) {
                int v = 0;
                for (int i = from; i < from + len; ++i)
                    v = v * 10 + (d[i] - '0');
                return v;
            };
            rows.push_back({text(0), text(1), text(2), text(3), std::strtod(PQgetvalue(res, r, 4), nullptr),
                            d ? QDate(num(0, 4), num(5, 2), num(8, 2)) : QDate(), text(6),
                            int(std::strtol(PQgetvalue(res, r, 7), nullptr, 10))});
        }
        PQclear(res);
        double sum = 0;
        for (const Row &row : rows)
            sum += row.price;
        benchmark::DoNotOptimize(sum);
        state.counters["rows"] = double(rows.size());
    }
    PQfinish(conn);
}
BENCHMARK(RawLibpqRead)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// Desks lending five copies to a reader and taking them back, each on its own connection, for
// the given time. The copies come from a shared pool, so desks now and then want the same copy.
void DesksAtOnce(benchmark::State &state, int desks, int seconds)
{
    Library &lib = library(Engine::Server);
    for (auto _ : state) {
        std::atomic<long> loans{0}, refused{0}, saves{0};
        std::atomic<qint64> slowestNs{0};
        QElapsedTimer clock;
        clock.start();
        const qint64 until = qint64(seconds) * 1000;
        std::vector<std::thread> threads;
        for (int d = 0; d < desks; ++d) {
            threads.emplace_back([&, d] {
                qj::db::Connection c;
                c.open(lib.target, systemTables());
                qj::circ::OperatorQuestions questions;
                qj::circ::DeskEngine desk(c, qj::circ::DeskProfile::books(), benchSession(), questions);
                std::mt19937 rng(unsigned(20130520 + d));
                int visit = 0;
                auto timedSave = [&] {
                    QElapsedTimer t;
                    t.start();
                    bool ok = true;
                    try {
                        desk.save();
                    } catch (const qj::SilentAbort &) {
                        ok = false;
                    }
                    const qint64 ns = t.nsecsElapsed();
                    for (qint64 seen = slowestNs; ns > seen && !slowestNs.compare_exchange_weak(seen, ns);) {
                    }
                    ++saves;
                    return ok;
                };
                while (clock.elapsed() < until) {
                    // Each desk serves its own readers.
                    const QString code =
                        QStringLiteral("RL%1").arg(1 + d * 2500 + (visit++ % 2500), 5, 10, QLatin1Char('0'));
                    desk.setMode(qj::circ::DeskMode::Borrow);
                    desk.loadReader(code);
                    QStringList lent;
                    for (int tries = 0; lent.size() < 5 && tries < 20; ++tries) {
                        const QString item = qj::bench::freeCode(int(rng() % 5000));
                        if (!lent.contains(item) && desk.enterCode(item))
                            lent << item;
                    }
                    if (lent.isEmpty())
                        continue;
                    if (!timedSave()) {
                        ++refused;
                        continue;
                    }
                    loans += lent.size();
                    desk.setMode(qj::circ::DeskMode::Return);
                    desk.loadReader(code);
                    for (const QString &item : lent)
                        desk.enterCode(item);
                    if (!timedSave())
                        ++refused;
                }
            });
        }
        for (std::thread &t : threads)
            t.join();
        const double elapsed = clock.elapsed() / 1000.0;
        const int doubles =
            lib.connection
                .scalar(QStringLiteral("select count(*) from (select Code from Borrowinfo where State='未还' "
                                       "group by Code having count(*) > 1) x"))
                .toInt();
        state.counters["loans_per_s"] = double(loans) / elapsed;
        state.counters["saves"] = double(saves);
        state.counters["refused"] = double(refused);
        state.counters["slowest_save_ms"] = double(slowestNs) / 1e6;
        state.counters["double_loans"] = doubles;
    }
}
BENCHMARK_CAPTURE(DesksAtOnce, server_1_desk, 1, 10)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(DesksAtOnce, server_8_desks, 8, 30)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace
