// The book fine desk on the reference load (200,000 loans, about 42,000 of them unpaid fines):
// loading a reader with their unpaid fines, and charging one, each beside the same SQL run
// directly on SQLite. Goals: each under 5 ms and within 1.5x of the direct SQL.
#include "RefLoad.h"

#include "app/circulation/FineDesk.h"
#include "app/shell/SystemTables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <vector>

namespace {

struct Fine {
    int id;
    QString reader;
};

struct Library {
    QTemporaryDir dir;
    qj::db::Connection connection;
    QStringList readers;            // readers with unpaid fines, in code order
    std::vector<Fine> desk, direct; // fines for each side to charge, never the same

    Library()
    {
        // Charges write, so the benchmark works on a copy of the shared reference file.
        const QString path = QDir(dir.path()).filePath(QStringLiteral("fines.dat"));
        QFile::copy(qj::bench::referenceDatabase(), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        connection.open(path, systemTables());
        qj::db::Query q(connection);
        q.open(QStringLiteral(
            "select Id,Rcode from Borrowinfo where State='已还' and IsPay=false and ExceedFund<>0 "
            "order by Rcode,Id"));
        for (int r = 0; r < q.recordCount(); ++r) {
            const Fine f{q.value(r, QStringLiteral("Id")).toInt(),
                         q.value(r, QStringLiteral("Rcode")).toString()};
            if (readers.isEmpty() || readers.last() != f.reader)
                readers << f.reader;
            (r % 2 ? direct : desk).push_back(f);
        }
    }
};

Library &library()
{
    static Library lib;
    return lib;
}

void FineDeskLoadReader(benchmark::State &state)
{
    Library &lib = library();
    qj::circ::OperatorQuestions questions;
    qj::circ::FineDesk desk(lib.connection, qj::circ::FineProfile::books(), questions);
    int n = 0;
    for (auto _ : state) {
        desk.loadReader(lib.readers[n++ % lib.readers.size()]);
        benchmark::DoNotOptimize(desk.unpaid().recordCount());
    }
}
BENCHMARK(FineDeskLoadReader)->Unit(benchmark::kMillisecond);

/// Runs a statement with text parameters and reads every column of every row as text.
int readAll(sqlite3 *db, const char *sql, const QList<QByteArray> &texts)
{
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    for (int i = 0; i < texts.size(); ++i)
        sqlite3_bind_text(s, i + 1, texts[i].constData(), int(texts[i].size()), SQLITE_TRANSIENT);
    int rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(s); ++c)
            benchmark::DoNotOptimize(QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c)));
        ++rows;
    }
    sqlite3_finalize(s);
    return rows;
}

const char *const kReaderSql = "select * from Readerinfo where Code=?1";
const char *const kUnpaidSql = "select a.Id,a.Code,b.Name,a.BorrowDate,a.ReturnDate,a.ExceedDay,a.ExceedFund "
                               "from Borrowinfo a left join Bookinfo b on a.code=b.code "
                               "where a.RCode=?1 and a.State='已还' and a.IsPay=0 and a.ExceedFund<>0";

void DirectLoadReader(benchmark::State &state)
{
    Library &lib = library();
    sqlite3 *db = lib.connection.handle();
    int n = 0;
    for (auto _ : state) {
        const QByteArray reader = lib.readers[n++ % lib.readers.size()].toUtf8();
        readAll(db, kReaderSql, {reader});
        benchmark::DoNotOptimize(readAll(db, kUnpaidSql, {reader}));
    }
}
BENCHMARK(DirectLoadReader)->Unit(benchmark::kMillisecond);

// Charging: the transaction with its one update, then the reader's list read again.
void FineDeskChargeOne(benchmark::State &state)
{
    Library &lib = library();
    qj::circ::OperatorQuestions questions;
    qj::circ::FineDesk desk(lib.connection, qj::circ::FineProfile::books(), questions);
    size_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const Fine &f = lib.desk[n++ % lib.desk.size()];
        desk.loadReader(f.reader);
        for (int r = 0; r < desk.unpaid().recordCount(); ++r)
            if (desk.unpaid().value(r, QStringLiteral("Id")).toInt() == f.id)
                desk.pick(r);
        state.ResumeTiming();
        benchmark::DoNotOptimize(desk.charge(1));
    }
}
BENCHMARK(FineDeskChargeOne)->Unit(benchmark::kMillisecond);

void DirectChargeOne(benchmark::State &state)
{
    Library &lib = library();
    sqlite3 *db = lib.connection.handle();
    size_t n = 0;
    for (auto _ : state) {
        const Fine &f = lib.direct[n++ % lib.direct.size()];
        const QByteArray reader = f.reader.toUtf8();
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(
            db,
            "update Borrowinfo set IsPay=1,ExceedFund=?1 where Id=?2 and RCode=?3 and State='已还' "
            "and IsPay=0",
            -1, &s, nullptr);
        sqlite3_bind_double(s, 1, 0.5);
        sqlite3_bind_int(s, 2, f.id);
        sqlite3_bind_text(s, 3, reader.constData(), int(reader.size()), SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_finalize(s);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(readAll(db, kUnpaidSql, {reader}));
    }
}
BENCHMARK(DirectChargeOne)->Unit(benchmark::kMillisecond);

} // namespace
