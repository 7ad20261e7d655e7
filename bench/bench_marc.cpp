// MARC import: 10,000 CNMARC records (GBK, about twenty fields each, as yaz-marcdump writes
// them) into the pre-catalogue, beside reading and mapping the same file alone. Goal: the
// import under 3 s.
#include "app/catalogue/MarcBooks.h"
#include "app/shell/SystemTables.h"
#include "platform/db/Connection.h"
#include "platform/office/MarcReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Times reading 10,000 copies of the MARC file from one in-memory buffer and mapping them to
// books, first alone and then with the books stored into a fresh database. Both cases share the
// buffer that marcFile builds once. The import case creates its database from the schema and seed
// scripts before the timed loop, so only reading, mapping and storing are measured.
constexpr int Records = 10000;

const QByteArray &marcFile()
{
    // Built on the first call and kept for the process: the file's bytes repeated Records times.
    // If the file cannot be opened, readAll gives nothing and the buffer is empty.
    static const QByteArray file = [] {
        QFile f(QStringLiteral(KELPO_SOURCE_DIR "/tests/data/marc/bench.mrc"));
        f.open(QIODevice::ReadOnly);
        return f.readAll().repeated(Records);
    }();
    return file;
}

void BM_MarcParseOnly(benchmark::State &state)
{
    for (auto _ : state) {
        const auto books = cnmarcBooks(qj::office::readMarcRecords(marcFile()));
        benchmark::DoNotOptimize(books.size());
    }
    state.counters["records"] = Records;
}
BENCHMARK(BM_MarcParseOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MarcImportIntoPreCatalogue(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("marc.dat"));
    qj::db::createDatabase(path, {QStringLiteral(KELPO_SOURCE_DIR "/db/schema.sql"),
                                  QStringLiteral(KELPO_SOURCE_DIR "/db/seed.sql")});
    qj::db::Connection connection;
    connection.open(path, systemTables());
    // The database is never emptied between iterations, so each iteration stores into a
    // pre-catalogue that already holds the earlier iterations' books.
    for (auto _ : state) {
        const auto books = cnmarcBooks(qj::office::readMarcRecords(marcFile()));
        const ImportCounts counts = storeMarcBooks(connection, books, QDate(2013, 5, 20));
        benchmark::DoNotOptimize(counts.added);
    }
    state.counters["records"] = Records;
}
BENCHMARK(BM_MarcImportIntoPreCatalogue)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
