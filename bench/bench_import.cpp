// The import wizard: a readers workbook of 10,000 rows and 12 columns, half its codes among the
// reference load's readers, written into Readerinfo with "覆盖" ticked, beside loading the same
// workbook alone. Goal: the import under 3 s.
#include "app/catalogue/ImportRows.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/office/XlsxGrid.h"
#include "platform/office/uXJADODB.h"
#include "bench/RefLoad.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Rows = 10000;

const char *const Columns[12][2] = {
    {"编号", "Code"},       {"姓名", "Name"},     {"性别", "Sax"},        {"类别", "SortCode"},
    {"登记日期", "RegDate"}, {"白天电话", "TelDay"}, {"晚上电话", "TelNight"}, {"手机", "HandTel"},
    {"身份证", "CardId"},    {"部门", "Department"}, {"邮箱", "E_mail"},     {"地址", "Addr"}};

QTemporaryDir &benchDir()
{
    static QTemporaryDir dir;
    return dir;
}

/// The workbook, written once: a spreadsheet's header row, then the rows; even rows carry a
/// code of the reference load, odd rows a new one.
const QString &workbook()
{
    static const QString path = [] {
        std::vector<qj::db::FieldDef> defs;
        std::vector<qj::office::GridColumn> columns;
        for (const auto &c : Columns) {
            const QString name = QString::fromUtf8(c[0]);
            defs.push_back({name, name == QStringLiteral("登记日期") ? qj::db::FieldKind::Date : qj::db::FieldKind::Text, 100});
            columns.push_back({name, name, 80});
        }
        qj::db::MemTable table(defs);
        for (int i = 0; i < Rows; ++i) {
            const QString code = i % 2 == 0 ? QStringLiteral("R%1").arg(i + 1, 6, 10, QLatin1Char('0'))
                                            : QStringLiteral("N%1").arg(i + 1, 6, 10, QLatin1Char('0'));
            table.appendRecord({code, QStringLiteral("读者%1").arg(i), i % 2 ? QStringLiteral("男") : QStringLiteral("女"),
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
        LoadExcelToMemTable(file, 1, table);
        benchmark::DoNotOptimize(table.recordCount());
    }
    state.counters["rows"] = Rows;
}
BENCHMARK(BM_ReadersWorkbookLoadOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadersWorkbookImportOverwriting(benchmark::State &state)
{
    const QString file = workbook();
    const QString reference = qj::bench::referenceDatabase();
    const QString copy = QDir(benchDir().path()).filePath(QStringLiteral("import.dat"));
    ImportRequest request;
    request.table = QStringLiteral("ReaderInfo");
    request.keyField = ImportKeyField(request.table);
    for (const auto &c : Columns)
        request.mapping.push_back({QString::fromLatin1(c[1]), QString(), QString(), QString::fromUtf8(c[0]), QString()});
    request.overwrite = true;
    request.firstRowNumber = 2;
    ImportCounts counts;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(copy);
        QFile::copy(reference, copy);
        qj::db::Connection connection;
        connection.open(copy);
        state.ResumeTiming();
        qj::db::MemTable table;
        LoadExcelToMemTable(file, 1, table);
        counts = ImportRows(connection, table, request);
        benchmark::DoNotOptimize(counts.added);
    }
    state.counters["added"] = counts.added;
    state.counters["updated"] = counts.updated;
}
BENCHMARK(BM_ReadersWorkbookImportOverwriting)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
