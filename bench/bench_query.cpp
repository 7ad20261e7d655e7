// A loans query window over the reference load's 200,000 loans of QryBorrow: the window made,
// shown with its column layout and painted, its rows read, counted ("共" n "条记录") and the
// fines summed in the footer; beside the raw statement read with the SQLite C API into the same
// C++ types, counted and summed. Goal: the window within 1.5x of the raw read.
#include "RawSql.h"
#include "RefLoad.h"

#include "app/bases/uMDIBaseQuery.h"
#include "app/shell/SystemTables.h"
#include "app/shell/uDMData.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

const char *const kSql = "select * from QryBorrow";

TDMData &dataModule()
{
    static TDMData data;
    if (!data.ADOConnection1.isOpen()) {
        data.ADOConnection1.open(qj::bench::referenceDatabase(), systemTables());
        DMData = &data;
    }
    return data;
}

void QueryWindow200k(benchmark::State &state)
{
    dataModule();
    QueryProfile profile;
    profile.componentName = QStringLiteral("FrmQryBorrow");
    profile.caption = QStringLiteral("借书查询");
    profile.sql = QString::fromLatin1(kSql);
    profile.sumFields = {QStringLiteral("ExceedFund")};
    QPixmap canvas(1000, 600);
    for (auto _ : state) {
        TMDIBaseQuery window(DMData->ADOConnection1, profile);
        window.resize(1000, 600);
        window.show();
        window.OpenWithCondition();
        const QString count = window.LbQty->text();
        const int fines =
            int(window.DBGridEh1->queryModel()->fieldNames().indexOf(QStringLiteral("ExceedFund")));
        const QString sum = window.DBGridEh1->queryModel()->footerText(fines);
        window.render(&canvas);
        benchmark::DoNotOptimize(sum);
        state.counters["rows"] = count.toInt();
        state.PauseTiming();
        window.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(QueryWindow200k)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same statement read with the C API into the C++ types of its columns, then counted and
// the fines summed.
void RawStatementWithAggregates(benchmark::State &state)
{
    sqlite3 *db = dataModule().ADOConnection1.handle();
    for (auto _ : state) {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, kSql, -1, &s, nullptr);
        const int columns = sqlite3_column_count(s);
        std::vector<std::vector<QVariant>> rows;
        int fines = -1;
        for (int c = 0; c < columns; ++c)
            if (qstrcmp(sqlite3_column_name(s, c), "ExceedFund") == 0)
                fines = c;
        while (sqlite3_step(s) == SQLITE_ROW)
            rows.push_back(qj::bench::rawRow(s, columns));
        sqlite3_finalize(s);
        double sum = 0;
        for (const auto &row : rows)
            sum += row[size_t(fines)].toDouble();
        benchmark::DoNotOptimize(sum);
        state.counters["rows"] = double(rows.size());
    }
}
BENCHMARK(RawStatementWithAggregates)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
