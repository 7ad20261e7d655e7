// The book desk on the reference load: checking and adding one book code, and saving a batch
// of ten loans, each beside the same SQL run directly on SQLite, at the load's size and at ten
// times it (the argument). Goals: one code under 2 ms, the desk within 1.5x of the direct SQL,
// and flat from one size to the other (at most 1.3x).
#include "RawSql.h"
#include "RefLoad.h"

#include "app/circulation/DeskEngine.h"
#include "app/shell/SystemTables.h"
#include "app/shell/uPublic.h"
#include "platform/ui/Prompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <sqlite3.h>

namespace {

struct Library {
    QTemporaryDir dir;
    qj::db::Connection connection;
    qj::bench::QuietPrompt prompt;

    explicit Library(int times)
    {
        // Saves write, so the benchmark works on a copy of the shared reference file.
        const QString path = QDir(dir.path()).filePath(QStringLiteral("desk.dat"));
        QFile::copy(qj::bench::referenceDatabase(qj::bench::RefLoadSize::times(times)), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        connection.open(path, systemTables());
        connection.execScript(
            QStringLiteral("insert or replace into "
                           "ReaderType(Code,CeQty,RenewTime,IsLimit,LimitDay,CeQty1,IsLimit1,LimitDay1)"
                           " values('基准',100,1,0,30,10,0,15);"));
        connection.beginTransaction();
        for (int i = 1; i <= 20000; ++i) {
            connection.exec(
                QStringLiteral("insert into Readerinfo(Code,Name,SortCode,Isstop) values(?,?,'基准',0)"),
                {QStringLiteral("RB%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("基准读者")});
            connection.exec(
                QStringLiteral("insert into Readerinfo(Code,Name,SortCode,Isstop) values(?,?,'基准',0)"),
                {QStringLiteral("RD%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("基准读者")});
        }
        connection.commit();
        qj::ui::setResponder(&prompt);
        session.businessDate = QDate(2013, 5, 20);
        session.userName = QStringLiteral("管理员");
    }
    Session session;
};

/// One library per size, made on first use and kept for the run.
Library &library(int times)
{
    static std::map<int, std::unique_ptr<Library>> libraries;
    auto &lib = libraries[times];
    if (!lib)
        lib = std::make_unique<Library>(times);
    return *lib;
}

// Each reader and each free copy is used once whatever the size.
std::map<int, int> g_nextCode;
std::map<int, int> g_nextReader;

const QString kReader = QStringLiteral("R000001");

void DeskCheckAndAddOneCode(benchmark::State &state)
{
    Library &lib = library(int(state.range(0)));
    qj::circ::OperatorQuestions questions;
    qj::circ::DeskEngine desk(lib.connection, qj::circ::DeskProfile::books(), lib.session, questions);
    desk.loadReader(kReader);
    int n = 0;
    for (auto _ : state) {
        const bool added = desk.enterCode(qj::bench::freeCode(n++));
        state.PauseTiming();
        if (added)
            desk.deleteRow(0);
        state.ResumeTiming();
    }
    // One code more with the statements traced: the ones its raw twin runs, in the same order.
    const QString code = qj::bench::freeCode(n);
    QStringList ran;
    {
        const qj::bench::StatementTrace trace(lib.connection.handle());
        if (desk.enterCode(code))
            desk.deleteRow(0);
        ran = trace.statements();
    }
    QStringList twin;
    for (const qj::bench::RawStep &step : qj::bench::deskCodeLookups(code, kReader))
        twin << step.sql;
    state.counters["statements"] = double(ran.size());
    state.counters["same_statements"] = ran == twin ? 1 : 0;
}
BENCHMARK(DeskCheckAndAddOneCode)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// The same look-ups with the C API: the desk's statements, prepared once and kept as the layer
// keeps its own, their rows read into the C++ types of their columns.
void DirectCheckOneCode(benchmark::State &state)
{
    qj::bench::RawStatements raw(library(int(state.range(0))).connection.handle());
    int n = 0, rows = 0, statements = 0;
    for (auto _ : state) {
        rows = statements = 0;
        for (const qj::bench::RawStep &step : qj::bench::deskCodeLookups(qj::bench::freeCode(n++), kReader)) {
            rows += raw.rows(step.sql, step.values);
            ++statements;
        }
    }
    state.counters["rows"] = rows;
    state.counters["statements"] = statements;
}
BENCHMARK(DirectCheckOneCode)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void DeskSaveTenLoans(benchmark::State &state)
{
    Library &lib = library(int(state.range(0)));
    qj::circ::OperatorQuestions questions;
    qj::circ::DeskEngine desk(lib.connection, qj::circ::DeskProfile::books(), lib.session, questions);
    for (auto _ : state) {
        state.PauseTiming();
        desk.loadReader(
            QStringLiteral("RB%1").arg(++g_nextReader[int(state.range(0))], 5, 10, QLatin1Char('0')));
        while (desk.batchCount() < 10)
            desk.enterCode(qj::bench::freeCode(50000 + g_nextCode[int(state.range(0))]++));
        state.ResumeTiming();
        desk.save();
    }
    // One save more with its statements traced: as many as its raw twin runs.
    desk.loadReader(QStringLiteral("RB%1").arg(++g_nextReader[int(state.range(0))], 5, 10, QLatin1Char('0')));
    while (desk.batchCount() < 10)
        desk.enterCode(qj::bench::freeCode(50000 + g_nextCode[int(state.range(0))]++));
    QStringList ran;
    {
        const qj::bench::StatementTrace trace(lib.connection.handle());
        desk.save();
        ran = trace.statements();
    }
    ran.removeIf([](const QString &sql) {
        return sql.startsWith(QStringLiteral("begin"), Qt::CaseInsensitive) ||
               sql.startsWith(QStringLiteral("commit"), Qt::CaseInsensitive) ||
               sql.startsWith(QStringLiteral("savepoint"), Qt::CaseInsensitive) ||
               sql.startsWith(QStringLiteral("release"), Qt::CaseInsensitive);
    });
    state.counters["statements"] = double(ran.size());
}
BENCHMARK(DeskSaveTenLoans)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// The same save with the C API: the desk's statements, prepared once and kept as the layer keeps
// its own (it prepared all 41 at every save before, where the layer reuses them), each run
// binding, stepping and resetting.
void DirectSaveTenLoans(benchmark::State &state)
{
    sqlite3 *db = library(int(state.range(0))).connection.handle();
    const char *const perLoan[] = {
        "delete from Borrowinfo where Rcode=?1 and Code=?2 and State='预约'",
        "update Bookinfo set isout='外借',times=times+1,Borrowman=?3,BorrowDate='2013-05-20' "
        "where Code=?2 and coalesce(IsOut,'')<>'外借' and coalesce(IsOut,'')<>'报废'",
        "update Readerinfo set BookQty=BookQty+1 where Code=?1",
        "insert into Borrowinfo(Code,Rcode,State,BorrowDate,ReturnDate,Operator) "
        "values(?2,?1,'未还','2013-05-20','2013-06-19','管理员')"};
    const char *const perReader = "update Readerinfo set times=times+1,BorrowDate='2013-05-20' where Code=?1";
    std::map<const char *, sqlite3_stmt *> kept;
    auto run = [db, &kept](const char *sql, const QByteArray &reader, const QByteArray &code) {
        sqlite3_stmt *&s = kept[sql];
        if (!s)
            sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        const int params = sqlite3_bind_parameter_count(s);
        if (params >= 1)
            sqlite3_bind_text(s, 1, reader.constData(), int(reader.size()), SQLITE_TRANSIENT);
        if (params >= 2)
            sqlite3_bind_text(s, 2, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        if (params >= 3)
            sqlite3_bind_text(s, 3, "基准读者", -1, SQLITE_STATIC);
        sqlite3_step(s);
        sqlite3_reset(s);
    };
    int reader = 0;
    for (auto _ : state) {
        const QByteArray r = QStringLiteral("RD%1").arg(++reader, 5, 10, QLatin1Char('0')).toUtf8();
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        for (int i = 0; i < 10; ++i) {
            const QByteArray code = qj::bench::freeCode(50000 + g_nextCode[int(state.range(0))]++).toUtf8();
            for (const char *sql : perLoan)
                run(sql, r, code);
        }
        run(perReader, r, {});
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    }
    for (auto &[sql, s] : kept)
        sqlite3_finalize(s);
    state.counters["statements"] = 10 * 4 + 1;
}
BENCHMARK(DirectSaveTenLoans)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace
