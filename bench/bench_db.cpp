// Reading every book copy with typed fields through the data layer, beside the same read with
// the SQLite C API, at the reference load (100,000) and at ten times it (the argument). Goal:
// the layer within 1.3x of the raw read at both sizes.
#include "RefLoad.h"

#include "app/shell/SystemTables.h"
#include "platform/db/Query.h"

#include <QDate>

#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <sqlite3.h>

namespace {

const char *const kSql =
    "select Code, Name, Publisher, Writer, BookPrice, RegDate, IsOut, Times from Bookinfo";

qj::db::Connection &connection(int times)
{
    static std::map<int, std::unique_ptr<qj::db::Connection>> connections;
    auto &c = connections[times];
    if (!c) {
        c = std::make_unique<qj::db::Connection>();
        c->open(qj::bench::referenceDatabase(qj::bench::RefLoadSize::times(times)), systemTables());
    }
    return *c;
}

void LayerTypedRead(benchmark::State &state)
{
    qj::db::Connection &c = connection(int(state.range(0)));
    for (auto _ : state) {
        qj::db::Query q(c);
        q.open(QString::fromLatin1(kSql));
        double sum = 0;
        for (int r = 0; r < q.recordCount(); ++r)
            sum += q.value(r, 4).toDouble();
        benchmark::DoNotOptimize(sum);
        state.counters["rows"] = q.recordCount();
    }
}

// The same rows read with the C API into the same C++ types (QString, QDate, double, int).
void RawSqliteRead(benchmark::State &state)
{
    sqlite3 *db = connection(int(state.range(0))).handle();
    for (auto _ : state) {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, kSql, -1, &s, nullptr);
        struct Row {
            QString code, name, publisher, writer;
            double price;
            QDate reg;
            QString out;
            int times;
        };
        std::vector<Row> rows;
        while (sqlite3_step(s) == SQLITE_ROW) {
            auto text = [s](int c) {
                return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)),
                                         sqlite3_column_bytes(s, c));
            };
            const char *d = reinterpret_cast<const char *>(sqlite3_column_text(s, 5));
            auto num = [d](int from, int len) {
                int v = 0;
                for (int i = from; i < from + len; ++i)
                    v = v * 10 + (d[i] - '0');
                return v;
            };
            rows.push_back({text(0), text(1), text(2), text(3), sqlite3_column_double(s, 4),
                            d ? QDate(num(0, 4), num(5, 2), num(8, 2)) : QDate(), text(6),
                            sqlite3_column_int(s, 7)});
        }
        sqlite3_finalize(s);
        double sum = 0;
        for (const Row &r : rows)
            sum += r.price;
        benchmark::DoNotOptimize(sum);
        state.counters["rows"] = double(rows.size());
    }
}

} // namespace

BENCHMARK(LayerTypedRead)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(RawSqliteRead)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
