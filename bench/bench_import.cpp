// The import wizard: a readers workbook of 10,000 rows and 12 columns, half its codes among the
// reference load's readers, written into Readerinfo with "覆盖" ticked, into the reference load
// and into ten times it (the argument: 1 or 10), beside loading the same workbook alone and
// beside the same rows written through the SQLite C API (each row updated by its code, or
// inserted, in one transaction). Goals: the import under 3 s, flat from one size to the other.
#include "app/catalogue/ImportRows.h"
#include "app/shell/SystemTables.h"
#include "bench/RawSql.h"
#include "bench/RefLoad.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/office/XlsxGrid.h"
#include "platform/office/uXJADODB.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Row count of the workbook; the load-only case also reports it as its "rows" counter.
constexpr int Rows = 10000;

// Each pair holds the workbook heading first and the Readerinfo field it maps to second. Code
// comes first: the raw upsert binds it last in the update and first in the insert.
const char *const Columns[12][2] = {{"编号", "Code"},         {"姓名", "Name"},        {"性别", "Sax"},
                                    {"类别", "SortCode"},     {"登记日期", "RegDate"}, {"白天电话", "TelDay"},
                                    {"晚上电话", "TelNight"}, {"手机", "HandTel"},     {"身份证", "CardId"},
                                    {"部门", "Department"},   {"邮箱", "E_mail"},      {"地址", "Addr"}};

// A function-local static, so the directory is made on first use and stays until the program
// exits. The workbook and every database copy live inside it across all cases.
QTemporaryDir &benchDir()
{
    static QTemporaryDir dir;
    return dir;
}

/// The workbook, written once: a spreadsheet's header row, then the rows; even rows carry a
/// code of the reference load, odd rows a new one.
const QString &workbook()
{
    // An immediately invoked lambda, so the workbook is built and written once per process, on the
    // first call. Each case calls workbook() before its timed loop, so that write is never timed.
    static const QString path = [] {
        std::vector<qj::db::FieldDef> defs;
        std::vector<qj::office::GridColumn> columns;
        for (const auto &c : Columns) {
            const QString name = QString::fromUtf8(c[0]);
            // Only the heading that maps to RegDate gets the date kind; every other column is
            // text.
            defs.push_back(
                {name, name == QStringLiteral("登记日期") ? qj::db::FieldKind::Date : qj::db::FieldKind::Text,
                 100});
            columns.push_back({name, name, 80});
        }
        qj::db::MemTable table(defs);
        for (int i = 0; i < Rows; ++i) {
            // Even i gives R plus i+1 padded to six digits (i=0 → R000001), a code the reference
            // load should already hold. Odd i gives a new code (i=1 → N000002), so the expected
            // split is 5,000 updates and 5,000 inserts.
            const QString code = i % 2 == 0 ? QStringLiteral("R%1").arg(i + 1, 6, 10, QLatin1Char('0'))
                                            : QStringLiteral("N%1").arg(i + 1, 6, 10, QLatin1Char('0'));
            // Values follow the order of Columns. TelNight stays empty, the date steps back one
            // day per row in a 300-day cycle (row 300 repeats row 0), and the department number
            // runs from 1 to 12.
            table.appendRecord(
                {code, QStringLiteral("读者%1").arg(i), i % 2 ? QStringLiteral("男") : QStringLiteral("女"),
                 QStringLiteral("学生"), QDate(2013, 5, 20).addDays(-(i % 300)),
                 QStringLiteral("0571-8%1").arg(i, 7, 10, QLatin1Char('0')), QString(),
                 QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')),
                 QStringLiteral("33010219900101%1").arg(i % 10000, 4, 10, QLatin1Char('0')),
                 QStringLiteral("第%1系").arg(1 + i % 12), QStringLiteral("r%1@example.org").arg(i),
                 QStringLiteral("文一路%1号").arg(i)});
        }
        const QString file = QDir(benchDir().path()).filePath(QStringLiteral("readers.xlsx"));
        qj::office::writeGridWorkbook(file, table, columns);
        return file;
    }();
    return path;
}

void BM_ReadersWorkbookLoadOnly(benchmark::State &state)
{
    const QString file = workbook();
    for (auto _ : state) {
        qj::db::MemTable table;
        // A fresh table each pass, so every iteration parses the whole workbook. Passing the
        // record count to DoNotOptimize keeps the load from being optimised away.
        LoadExcelToMemTable(file, 1, table);
        benchmark::DoNotOptimize(table.recordCount());
    }
    state.counters["rows"] = Rows;
}
BENCHMARK(BM_ReadersWorkbookLoadOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

/// A fresh copy of the reference load at the benchmark's size, for one iteration to write into.
QString freshCopy(const benchmark::State &state)
{
    // The same file name serves every iteration. It is removed first because QFile::copy will not
    // overwrite an existing file, so each pass starts from an untouched copy.
    const QString copy = QDir(benchDir().path()).filePath(QStringLiteral("import.dat"));
    QFile::remove(copy);
    // range(0) is the case argument, 1 or 10, which selects the reference load or ten times it.
    QFile::copy(qj::bench::referenceDatabase(qj::bench::RefLoadSize::times(int(state.range(0)))), copy);
    // Makes the copy writable by its owner, whatever permissions it carried over from the source.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

void BM_ReadersWorkbookImportOverwriting(benchmark::State &state)
{
    const QString file = workbook();
    ImportRequest request;
    request.table = QStringLiteral("ReaderInfo");
    // ImportKeyField picks the field that identifies an existing row, so the benchmark matches
    // rows the way the import itself does.
    request.keyField = ImportKeyField(request.table);
    for (const auto &c : Columns)
        request.mapping.push_back(
            {QString::fromLatin1(c[1]), QString(), QString(), QString::fromUtf8(c[0]), QString()});
    // Stands for the ticked overwrite option; the counts then separate added rows from updated
    // ones.
    request.overwrite = true;
    // Row 1 holds the headings, so data starts on row 2.
    request.firstRowNumber = 2;
    ImportCounts counts;
    for (auto _ : state) {
        // Opening a fresh copy is kept out of the timing. Only the workbook load and ImportRows
        // are measured.
        state.PauseTiming();
        qj::db::Connection connection;
        connection.open(freshCopy(state), systemTables());
        state.ResumeTiming();
        qj::db::MemTable table;
        LoadExcelToMemTable(file, 1, table);
        counts = ImportRows(connection, table, request);
        benchmark::DoNotOptimize(counts.added);
    }
    // Taken from the last iteration. Every iteration writes into a fresh copy, so each should give
    // the same counts.
    state.counters["added"] = counts.added;
    state.counters["updated"] = counts.updated;
}
BENCHMARK(BM_ReadersWorkbookImportOverwriting)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadersWorkbookRawUpsert(benchmark::State &state)
{
    const QString file = workbook();
    QStringList assignments, names;
    for (const auto &c : Columns) {
        names << QString::fromLatin1(c[1]);
        assignments << QString::fromLatin1(c[1]) + QStringLiteral("=?");
    }
    // Sets the 11 non-key columns (mid(1) drops Code) and matches rows by Code, e.g. "update
    // Readerinfo set Name=?,Sax=?,…,Addr=? where Code=?".
    const QByteArray update = (QStringLiteral("update Readerinfo set ") + assignments.mid(1).join(u',') +
                               QStringLiteral(" where Code=?"))
                                  .toUtf8();
    // Lists all 12 columns with 12 placeholders, Code first.
    const QByteArray insert =
        (QStringLiteral("insert into Readerinfo(") + names.join(u',') + QStringLiteral(") values(") +
         QStringList(names.size(), QStringLiteral("?")).join(u',') + QLatin1Char(')'))
            .toUtf8();
    int added = 0, updated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        qj::db::Connection connection;
        connection.open(freshCopy(state), systemTables());
        sqlite3 *db = connection.handle();
        state.ResumeTiming();
        qj::db::MemTable table;
        LoadExcelToMemTable(file, 1, table);
        added = updated = 0;
        // One immediate transaction around every row: the write lock is taken up front and all
        // rows commit together.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt *up = nullptr, *in = nullptr;
        sqlite3_prepare_v2(db, update.constData(), -1, &up, nullptr);
        sqlite3_prepare_v2(db, insert.constData(), -1, &in, nullptr);
        for (int r = 0; r < table.recordCount(); ++r) {
            QVariantList values;
            // Update binding order: table columns 1 to 11, then Code (column 0) last for the where
            // clause.
            for (int c = 1; c < 12; ++c)
                values << table.value(r, c);
            values << table.value(r, 0);
            qj::bench::rawBind(up, values);
            sqlite3_step(up);
            sqlite3_reset(up);
            // sqlite3_changes counts the rows changed by the last statement. Zero means no reader
            // had this code, so the row goes to the insert instead.
            if (sqlite3_changes(db) > 0) {
                ++updated;
                continue;
            }
            // Moves Code from the end to the front to match the insert's column order.
            values.prepend(values.takeLast());
            qj::bench::rawBind(in, values);
            sqlite3_step(in);
            sqlite3_reset(in);
            ++added;
        }
        sqlite3_finalize(up);
        sqlite3_finalize(in);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    state.counters["added"] = added;
    state.counters["updated"] = updated;
}
BENCHMARK(BM_ReadersWorkbookRawUpsert)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
