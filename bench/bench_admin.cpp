// Whole-database operations on the reference database (about 70 MB) and on ten times it (the
// argument: 1 or 10), each beside the raw SQLite C API doing the same work at the same size in
// the same run; each at most linear from one size to the other (11x).
//   backup with its check: under 1 s, within 1.3x of sqlite3_backup_step(-1) plus the same check
//   compaction (VACUUM INTO, check, replace, reopen): under 3 s, within 1.5x of raw VACUUM INTO
//     plus the check
//   search codes for 100,000 copies with empty codes: under 3 s, within 1.5x of the raw API
//     writing the same codes in one transaction
//   the upgrade of the reference database into a fresh one: under 10 s, within 1.5x of the
//     engine copying the same tables and columns by itself (an attached source, "insert into
//     ... select") with the same indexes made after the rows, and growing no faster than it
#include "RefLoad.h"

#include "app/admin/uParameter.h"
#include "app/admin/uUpData.h"
#include "app/shell/SystemTables.h"
#include "app/shell/uPublic.h"
#include "platform/db/Maintenance.h"
#include "platform/db/Query.h"
#include "platform/ui/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <sqlite3.h>

namespace {

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

QString scratchPath(const QString &name) { return QDir(scratch().path()).filePath(name); }

QString referencePath(int times)
{
    return qj::bench::referenceDatabase(qj::bench::RefLoadSize::times(times));
}

/// A private copy of the reference database at each size (the compaction and the codes change
/// their file).
QString workingCopy(int times)
{
    static std::map<int, QString> paths;
    QString &path = paths[times];
    if (path.isEmpty()) {
        path = scratchPath(QStringLiteral("kelpo-x%1.dat").arg(times));
        QFile::copy(referencePath(times), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    return path;
}

qj::db::Connection &reference(int times)
{
    static std::map<int, std::unique_ptr<qj::db::Connection>> connections;
    auto &c = connections[times];
    if (!c) {
        c = std::make_unique<qj::db::Connection>();
        c->open(referencePath(times), systemTables());
    }
    return *c;
}

int timesOf(const benchmark::State &state) { return int(state.range(0)); }

void check(benchmark::State &state, const QString &file, qj::db::Connection &against)
{
    const QString why = qj::db::checkDatabaseFile(file, systemTables(), &against);
    if (!why.isEmpty())
        state.SkipWithError(why.toStdString().c_str());
}

// ---- backup ---------------------------------------------------------------------------------

void LayerBackup(benchmark::State &state)
{
    const QString target = scratchPath(QStringLiteral("Bck.QJB"));
    // Opened before the clock runs (the opening's own check of the file is not the backup's).
    qj::db::Connection &database = reference(timesOf(state));
    for (auto _ : state)
        qj::db::backupDatabase(database, target);
}

void RawBackupStepPlusCheck(benchmark::State &state)
{
    const QString target = scratchPath(QStringLiteral("raw.QJB"));
    qj::db::Connection &database = reference(timesOf(state));
    for (auto _ : state) {
        QFile::remove(target);
        sqlite3 *out = nullptr;
        sqlite3_open(QFile::encodeName(target).constData(), &out);
        sqlite3_backup *b = sqlite3_backup_init(out, "main", database.handle(), "main");
        sqlite3_backup_step(b, -1);
        sqlite3_backup_finish(b);
        sqlite3_close(out);
        check(state, target, database);
    }
}

// ---- compaction -----------------------------------------------------------------------------

void LayerCompaction(benchmark::State &state)
{
    qj::db::Connection c;
    c.open(workingCopy(timesOf(state)), systemTables());
    const QString work = scratchPath(QStringLiteral("DBtmp.mdb"));
    for (auto _ : state)
        qj::db::compactDatabase(c, work);
}

void RawVacuumIntoPlusCheck(benchmark::State &state)
{
    qj::db::Connection c;
    c.open(workingCopy(timesOf(state)), systemTables());
    const QString work = scratchPath(QStringLiteral("raw.mdb"));
    const QByteArray sql = "VACUUM INTO '" + QFile::encodeName(work) + "'";
    for (auto _ : state) {
        QFile::remove(work);
        sqlite3_exec(c.handle(), sql.constData(), nullptr, nullptr, nullptr);
        check(state, work, c);
    }
}

// ---- search codes ---------------------------------------------------------------------------

void pointAtDictionary()
{
    qj::setProgramDir(QStringLiteral(KELPO_SOURCE_DIR "/resources"));
    ResetNameCodeCache();
}

void emptyCodes(qj::db::Connection &c)
{
    c.exec(QStringLiteral("update Bookinfo set Py=null, Wb=null, Wbh=null"));
}

void LayerSearchCodes(benchmark::State &state)
{
    pointAtDictionary();
    qj::db::Connection c;
    c.open(workingCopy(timesOf(state)), systemTables());
    for (auto _ : state) {
        state.PauseTiming();
        emptyCodes(c);
        state.ResumeTiming();
        state.counters["rows"] = regenerateSearchCodes(c, SearchCodeKind::Books);
    }
}

// The same rows read, the same codes computed and written with prepared statements in one
// transaction.
void RawSearchCodes(benchmark::State &state)
{
    pointAtDictionary();
    qj::db::Connection c;
    c.open(workingCopy(timesOf(state)), systemTables());
    sqlite3 *db = c.handle();
    for (auto _ : state) {
        state.PauseTiming();
        emptyCodes(c);
        state.ResumeTiming();
        sqlite3_stmt *read = nullptr;
        sqlite3_prepare_v2(
            db, "select Id, Name from Bookinfo where Name <> '' and (Py is null or Py = '') order by Code",
            -1, &read, nullptr);
        std::vector<std::pair<int, QString>> rows;
        while (sqlite3_step(read) == SQLITE_ROW)
            rows.emplace_back(sqlite3_column_int(read, 0),
                              QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(read, 1)),
                                                sqlite3_column_bytes(read, 1)));
        sqlite3_finalize(read);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt *write = nullptr;
        sqlite3_prepare_v2(db, "update Bookinfo set Py=?, Wb=?, Wbh=? where Id=?", -1, &write, nullptr);
        for (const auto &[id, name] : rows) {
            const NameCodes codes = LookupNameCodes(name);
            const QByteArray py = codes.py.toUtf8(), wb = codes.wb.toUtf8(), wbh = codes.wbh.toUtf8();
            sqlite3_bind_text(write, 1, py.constData(), int(py.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(write, 2, wb.constData(), int(wb.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(write, 3, wbh.constData(), int(wbh.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(write, 4, id);
            sqlite3_step(write);
            sqlite3_reset(write);
        }
        sqlite3_finalize(write);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.counters["rows"] = double(rows.size());
    }
}

// ---- upgrade --------------------------------------------------------------------------------

void LayerUpgradeIntoFreshDatabase(benchmark::State &state)
{
    const QString target = scratchPath(QStringLiteral("fresh.dat"));
    qj::db::Connection source;
    source.open(referencePath(timesOf(state)), systemTables(), nullptr, nullptr,
                qj::db::Connection::OpenMode::ReadOnly);
    for (auto _ : state) {
        state.PauseTiming();
        qj::db::createDatabase(target, {QStringLiteral(KELPO_SOURCE_DIR "/db/schema.sql"),
                                        QStringLiteral(KELPO_SOURCE_DIR "/db/seed.sql")});
        qj::db::Connection fresh;
        fresh.open(target, systemTables());
        state.ResumeTiming();
        upgradeDatabase(source, fresh, true);
        state.counters["books"] = fresh.scalar(QStringLiteral("select count(*) from Bookinfo")).toDouble();
    }
}

/// Runs sql on db, stopping the benchmark at a failure.
bool rawExec(benchmark::State &state, sqlite3 *db, const QString &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    state.SkipWithError(error ? error : "sqlite3_exec");
    sqlite3_free(error);
    return false;
}

// The same tables and columns copied by the engine alone: the source attached to the fresh
// database, one "insert into ... select ... from" per table in one transaction, and the same
// separate indexes dropped before the rows and made again after them. The page cache is the
// quarter gigabyte the upgrade takes for its rows, for the whole copy: the plain copy, without
// the upgrade's small cache while it sorts an index.
void RawUpgradeIntoFreshDatabase(benchmark::State &state)
{
    const QString target = scratchPath(QStringLiteral("fresh-raw.dat"));
    const QString source = referencePath(timesOf(state));
    for (auto _ : state) {
        state.PauseTiming();
        qj::db::createDatabase(target, {QStringLiteral(KELPO_SOURCE_DIR "/db/schema.sql"),
                                        QStringLiteral(KELPO_SOURCE_DIR "/db/seed.sql")});
        // What to copy, read before the clock runs: the tables both sides hold, their columns
        // but Id, and the target's separate indexes.
        struct Copy {
            QString table, columns;
            QStringList indexNames, indexStatements;
        };
        std::vector<Copy> copies;
        {
            qj::db::Connection from, to;
            from.open(source, systemTables(), nullptr, nullptr, qj::db::Connection::OpenMode::ReadOnly);
            to.open(target, systemTables());
            const QStringList targetTables = qj::db::dataTableNames(to);
            for (const QString &table : qj::db::dataTableNames(from)) {
                if (isUpgradeSkipped(table, true) || !targetTables.contains(table, Qt::CaseInsensitive))
                    continue;
                QStringList common;
                const QStringList theirs = to.tableColumns(table);
                for (const QString &column : from.tableColumns(table))
                    if (column != QLatin1String("id") && theirs.contains(column))
                        common << qj::db::quoteIdentifier(column);
                Copy copy{table, common.join(QLatin1Char(',')), {}, {}};
                qj::db::Query indexes(to);
                indexes.open(
                    QStringLiteral("select name, sql from sqlite_master where type = 'index' and sql "
                                   "is not null and tbl_name = ? collate nocase"),
                    {table});
                for (int r = 0; r < indexes.recordCount(); ++r) {
                    copy.indexNames << qj::db::quoteIdentifier(indexes.value(r, 0).toString());
                    copy.indexStatements << indexes.value(r, 1).toString();
                }
                copies.push_back(copy);
            }
        }
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(target).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI,
                        nullptr);
        sqlite3_exec(db, "PRAGMA cache_size = -262144", nullptr, nullptr, nullptr);
        // The reference load is read only, never written.
        const QByteArray sourceUri = "file:" + QFile::encodeName(source) + "?mode=ro";
        sqlite3_stmt *attach = nullptr;
        sqlite3_prepare_v2(db, "attach database ? as old", -1, &attach, nullptr);
        sqlite3_bind_text(attach, 1, sourceUri.constData(), int(sourceUri.size()), SQLITE_TRANSIENT);
        state.ResumeTiming();
        bool ok = sqlite3_step(attach) == SQLITE_DONE;
        sqlite3_finalize(attach);
        if (!ok)
            state.SkipWithError(sqlite3_errmsg(db));
        ok = ok && rawExec(state, db, QStringLiteral("begin"));
        for (const Copy &copy : copies) {
            if (!ok)
                break;
            const QString name = qj::db::quoteIdentifier(copy.table);
            ok = rawExec(state, db, QStringLiteral("delete from main.%1").arg(name));
            for (const QString &index : copy.indexNames)
                ok = ok && rawExec(state, db, QStringLiteral("drop index main.%1").arg(index));
            ok = ok && (copy.columns.isEmpty() ||
                        rawExec(state, db,
                                QStringLiteral("insert into main.%1 (%2) select %2 from old.%1")
                                    .arg(name, copy.columns)));
            for (const QString &index : copy.indexStatements)
                ok = ok && rawExec(state, db, index);
        }
        ok = ok && rawExec(state, db, QStringLiteral("commit"));
        state.PauseTiming();
        sqlite3_stmt *count = nullptr;
        sqlite3_prepare_v2(db, "select count(*) from Bookinfo", -1, &count, nullptr);
        if (sqlite3_step(count) == SQLITE_ROW)
            state.counters["books"] = double(sqlite3_column_int64(count, 0));
        sqlite3_finalize(count);
        sqlite3_close(db);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(LayerBackup)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(RawBackupStepPlusCheck)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(LayerCompaction)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(RawVacuumIntoPlusCheck)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(LayerSearchCodes)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(RawSearchCodes)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(LayerUpgradeIntoFreshDatabase)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(RawUpgradeIntoFreshDatabase)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(2);
