#include "Maintenance.h"

#include "Backend.h"
#include "Query.h"
#include "Statement.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>

namespace qj::db {

namespace {

void requireOpen(Connection &connection)
{
    if (!connection.isOpen())
        throw DbError(DbErrorKind::NotConnected, QStringLiteral("数据库未连接"));
}

void tell(const StageHandler &onStage, MaintenanceStage stage)
{
    if (onStage)
        onStage(stage);
}

/// Writes a consistent copy of the open database src into the file dest, an empty file the
/// caller made with the permissions the copy is to have (the engine does not create it), with
/// the engine's online backup: committed data only, page by page.
void copyDatabaseInto(sqlite3 *src, const QString &dest)
{
    sqlite3 *out = nullptr;
    const QByteArray p = QFile::encodeName(dest);
    if (sqlite3_open_v2(p.constData(), &out, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const DbError e = detail::sqliteError(out, dest);
        sqlite3_close(out);
        throw e;
    }
    sqlite3_backup *backup = sqlite3_backup_init(out, "main", src, "main");
    if (!backup) {
        const DbError e = detail::sqliteError(out, dest);
        sqlite3_close(out);
        throw e;
    }
    // Another workstation committing at this moment holds the file briefly: wait for it as long
    // as a statement would.
    QElapsedTimer waited;
    waited.start();
    int rc;
    do {
        rc = sqlite3_backup_step(backup, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(20);
    } while ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited.elapsed() < 5000);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        const DbError e = rc == SQLITE_BUSY || rc == SQLITE_LOCKED
                              ? DbError(QStringLiteral("数据库正被其他用户使用"), rc)
                              : detail::sqliteError(out, dest);
        sqlite3_close(out);
        throw e;
    }
    if (sqlite3_close(out) != SQLITE_OK)
        throw DbError(QStringLiteral("无法写入 ") + dest);
}

/// Puts from in place of to in one step (a rename within one folder replaces atomically).
void replaceFile(const QString &from, const QString &to)
{
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
    if (ec)
        throw DbError(QStringLiteral("无法替换 ") + to + QStringLiteral(": ") +
                      QString::fromLocal8Bit(ec.message().c_str()));
}

void removeFile(const QString &path)
{
    // A dangling link is a file to remove too (QFileInfo::exists follows links).
    if ((QFileInfo::exists(path) || QFileInfo(path).isSymLink()) && !QFile::remove(path))
        throw DbError(QStringLiteral("无法删除临时文件 ") + path);
}

void requireSound(const QString &path, Connection &reference)
{
    const QString why = checkDatabaseFile(path, reference.systemTables(), &reference);
    if (!why.isEmpty())
        throw DbError(why);
}

/// Renames the checked copy over the connection's database and reopens it. When anything fails
/// the connection is reopened on the database as it was.
void replaceDatabase(Connection &connection, const QString &copy)
{
    const QString database = connection.path();
    // The new file takes the old one's permissions (a database shared by a group stays so).
    QFile::setPermissions(copy, QFile::permissions(database));
    connection.close();
    try {
        replaceFile(copy, database);
    } catch (...) {
        connection.open(database, connection.systemTables());
        throw;
    }
    // From here the copy is the database: the operation is done whatever follows. A reopen that
    // meets a passing fault (a lock, a disk that refused one write of the open's check) is made
    // once more, so the operator is not told that a restore or compaction failed that took place.
    // The copy passed checkDatabaseFile a moment ago (a database of this system, every page
    // read) and was made in this folder, so it takes writes: the reopen does not check it a
    // second time, which would read every page again.
    QString error;
    const DatabaseTarget file = DatabaseTarget::file(database);
    if (!connection.openUnchecked(file, &error) && !connection.openUnchecked(file, &error))
        throw DbError(QStringLiteral("数据库已替换，但无法重新打开: ") + error);
}

/// Runs work, which leaves a checked copy in workFile and then replaces the database by it; on
/// any failure removes workFile and makes sure the connection is open on the database again.
void withWorkFile(Connection &connection, const QString &workFile, const std::function<void()> &work)
{
    const QString database = connection.path();
    removeWorkFile(workFile); // a leftover of an earlier failure would stop the copy
    createOwnerOnlyFile(workFile);
    try {
        work();
    } catch (...) {
        try {
            removeWorkFile(workFile);
        } catch (const DbError &) {
            // The failure that got here is the one to report.
        }
        if (!connection.isOpen())
            connection.open(database, connection.systemTables());
        throw;
    }
}

/// Writes the server's tables into dest, a new database file of this system's layout (made from
/// the schema built into the program): every row of every table, AutoNumber keys included.
void copyServerInto(Connection &server, const QString &dest)
{
    // dest is the caller's owner-only temporary file: the copy holds every reader's data, so
    // only its owner reads it, as a copy of the file does.
    createDatabaseIn(dest, {QStringLiteral(":/qj/db/schema.sql")});
    Connection file;
    QString error;
    if (!file.open(dest, server.systemTables(), &error))
        throw DbError(error);
    // One snapshot of the server for the whole copy, while the desks go on saving.
    TransactionGuard reading(server);
    server.execScript(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
    TransactionGuard writing(file);
    copyCommonTables(server, file, {});
    writing.commit();
    reading.commit();
}

/// Gives a server database its restore mark (Backend.h) where it has none yet (a database made
/// before there was one), committed before the restore begins: a workstation that connects while
/// the restore runs then finds the mark held and waits for the restore to end.
void ensureRestoreMark(Connection &server)
{
    const QString table = QString::fromLatin1(detail::kRestoreMarkTable);
    if (server.scalar(QStringLiteral("select to_regclass(?) is not null"), {table}).toBool())
        return;
    TransactionGuard making(server);
    server.execScript(QStringLiteral("create table %1 (generation bigint not null)").arg(table));
    server.exec(QStringLiteral("insert into %1 (generation) values (0)").arg(table));
    making.commit();
}

/// Replaces every table's rows on the server by the file's, in one transaction: the other
/// workstations see the old data or the restored data, never a mixture. The same transaction
/// moves the restore mark on, which tells a workstation whose session was away meanwhile that
/// the data it read are gone; and it holds the mark from its start, so that no workstation
/// starts on the data being replaced. Refused while another session is connected: its windows
/// would keep rows of the data before. The connection then starts again on the restored data.
void restoreServerFrom(Connection &server, const QString &backupFile, const StageHandler &onStage)
{
    Connection source;
    QString error;
    if (!source.open(backupFile, server.systemTables(), &error, nullptr, Connection::OpenMode::ReadOnly))
        throw DbError(error);
    tell(onStage, MaintenanceStage::Checked);
    ensureRestoreMark(server);
    const QString mark = QString::fromLatin1(detail::kRestoreMarkTable);
    {
        TransactionGuard transaction(server);
        server.execScript(QStringLiteral("lock table %1 in access exclusive mode").arg(mark));
        // Counted again with the mark held: a workstation started since the operator was asked.
        if (const int others = otherConnectionCount(server); others > 0)
            throw DbError(DbErrorKind::Locked,
                          QStringLiteral("另有%1个工作站正连接着数据库, 不能恢复数据").arg(others));
        copyCommonTables(source, server, {});
        // AutoNumber keys go on after the largest one restored.
        for (const QString &table : server.tableNames()) {
            Query shape(server);
            shape.open(QStringLiteral("select * from %1 where 1=0").arg(server.quoteIdentifier(table)));
            for (int c = 0; c < shape.fieldCount(); ++c)
                if (shape.field(c).kind() == FieldKind::AutoNumber)
                    server.scalar(QStringLiteral("select setval(pg_get_serial_sequence(?, ?), "
                                                 "coalesce((select max(%1) from %2), 0) + 1, false)")
                                      .arg(server.quoteIdentifier(shape.field(c).name()),
                                           server.quoteIdentifier(table)),
                                  {table.toLower(), shape.field(c).name().toLower()});
        }
        server.exec(QStringLiteral("update %1 set generation = generation + 1").arg(mark));
        transaction.commit();
    }
    tell(onStage, MaintenanceStage::Copied);
    // This workstation's own windows were closed for the restore: its connection takes the
    // restored data, and their generation, as its own (a drop later reconnects as usual). A
    // reopen that meets a passing fault is made once more, as for a replaced file.
    const DatabaseTarget target = server.target();
    const QStringList tables = server.systemTables();
    if (!server.open(target, tables, &error) && !server.open(target, tables, &error))
        throw DbError(QStringLiteral("数据库已恢复，但无法重新连接: ") + error);
    tell(onStage, MaintenanceStage::Replaced);
}

} // namespace

QString checkDatabaseFile(const QString &path, const QStringList &systemTables, Connection *reference)
{
    Connection candidate;
    QString why;
    if (!candidate.open(path, systemTables, &why, nullptr, Connection::OpenMode::ReadOnly))
        return why;
    try {
        Statement check(candidate, QStringLiteral("PRAGMA quick_check"));
        check.bind({});
        QStringList problems;
        while (check.step())
            problems << check.value(0, FieldKind::Text).toString();
        if (problems != QStringList{QStringLiteral("ok")})
            return QStringLiteral("数据库已损坏: ") + problems.join(QLatin1Char('\n'));
        if (reference) {
            QSet<QString> present;
            for (const QString &table : dataTableNames(candidate))
                present.insert(table.toLower());
            QStringList missing;
            for (const QString &table : dataTableNames(*reference))
                if (!present.contains(table.toLower()))
                    missing << table;
            if (!missing.isEmpty())
                return QStringLiteral("缺少数据表: ") + missing.join(QStringLiteral(", "));
        }
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

void backupDatabase(Connection &connection, const QString &targetFile, const StageHandler &onStage)
{
    requireOpen(connection);
    const QFileInfo target(targetFile);
    QTemporaryFile temp(target.absoluteDir().filePath(target.fileName() + QStringLiteral(".XXXXXX")));
    if (!temp.open())
        throw DbError(DbErrorKind::ReadOnly,
                      QStringLiteral("无法写入 ") + targetFile + QStringLiteral(": ") + temp.errorString());
    temp.close(); // the name stays reserved, and the file is removed with temp unless kept
    if (connection.isServer())
        copyServerInto(connection, temp.fileName());
    else
        copyDatabaseInto(connection.handle(), temp.fileName());
    tell(onStage, MaintenanceStage::Copied);
    requireSound(temp.fileName(), connection);
    tell(onStage, MaintenanceStage::Checked);
    replaceFile(temp.fileName(), target.absoluteFilePath());
    temp.setAutoRemove(false);
    tell(onStage, MaintenanceStage::Replaced);
}

void restoreDatabase(Connection &connection, const QString &backupFile, const QString &workFile,
                     const StageHandler &onStage)
{
    requireOpen(connection);
    requireSound(backupFile, connection);
    if (connection.isServer()) {
        restoreServerFrom(connection, backupFile, onStage);
        return;
    }
    withWorkFile(connection, workFile, [&] {
        {
            Connection source;
            QString error;
            if (!source.open(backupFile, connection.systemTables(), &error, nullptr,
                             Connection::OpenMode::ReadOnly))
                throw DbError(error);
            copyDatabaseInto(source.handle(), workFile);
        }
        tell(onStage, MaintenanceStage::Copied);
        requireSound(workFile, connection);
        tell(onStage, MaintenanceStage::Checked);
        replaceDatabase(connection, workFile);
        tell(onStage, MaintenanceStage::Replaced);
    });
}

void compactDatabase(Connection &connection, const QString &workFile, const StageHandler &onStage)
{
    requireOpen(connection);
    if (connection.isServer()) {
        // The server compacts and re-plans in place, while the other workstations go on working.
        // The library's own tables only: the server's catalogue is its keeper's business, and
        // the library's login may not vacuum it.
        QStringList tables;
        for (const QString &table : connection.tableNames())
            tables << connection.quoteIdentifier(table);
        if (!tables.isEmpty()) {
            // A large library's vacuum says nothing for longer than a hung server may: the
            // server answers when it is done.
            const AnswerLimitRaised vacuum(connection, Connection::AnswerWait::Unlimited);
            connection.execScript(QStringLiteral("VACUUM ANALYZE ") + tables.join(QStringLiteral(", ")));
        }
        tell(onStage, MaintenanceStage::Copied);
        tell(onStage, MaintenanceStage::Checked);
        tell(onStage, MaintenanceStage::Replaced);
        return;
    }
    withWorkFile(connection, workFile, [&] {
        connection.exec(QStringLiteral("VACUUM INTO ?"), {workFile});
        tell(onStage, MaintenanceStage::Copied);
        requireSound(workFile, connection);
        tell(onStage, MaintenanceStage::Checked);
        replaceDatabase(connection, workFile);
        tell(onStage, MaintenanceStage::Replaced);
    });
}

void createOwnerOnlyFile(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw DbError(DbErrorKind::ReadOnly, QStringLiteral("无法创建 ") + path + QStringLiteral(": ") +
                                                 QString::fromLocal8Bit(std::strerror(errno)));
    ::close(fd);
}

void removeWorkFile(const QString &workFile)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        removeFile(workFile + QLatin1String(suffix));
}

int otherConnectionCount(Connection &connection)
{
    requireOpen(connection);
    if (!connection.isServer())
        return 0;
    // A session of another login shows no kind to the library's login: one with a login is a
    // client all the same (the server's own workers on the database, such as autovacuum, have none).
    return connection
        .scalar(QStringLiteral("select count(*) from pg_stat_activity where datname = current_database() "
                               "and pid <> pg_backend_pid() and (backend_type = 'client backend' "
                               "or (backend_type is null and usesysid is not null))"))
        .toInt();
}

QStringList dataTableNames(Connection &connection)
{
    requireOpen(connection);
    QStringList names = connection.tableNames();
    std::sort(names.begin(), names.end());
    return names;
}

QString quoteIdentifier(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

namespace {

/// How many values one insert of the copy carries: many rows a statement, prepared once per
/// table, well within what either engine takes in one statement.
constexpr int kValuesPerInsert = 900;
/// How many rows the server sends at a time when it is the source.
constexpr int kRowsPerFetch = 2000;

/// A column of the source as the copy reads it.
struct SourceColumn {
    QString name;
    FieldKind kind = FieldKind::Text;
    bool declared = false; // false: a column without a declared type, read as its value comes
};

/// The source table's columns, from an empty result (nothing is read).
std::vector<SourceColumn> sourceColumns(Connection &source, const QString &table)
{
    Statement shape(source, QStringLiteral("select * from %1 where 1=0").arg(source.quoteIdentifier(table)));
    shape.bind({});
    std::vector<SourceColumn> columns(size_t(shape.columnCount()));
    for (int c = 0; c < shape.columnCount(); ++c) {
        SourceColumn &column = columns[size_t(c)];
        column.name = shape.columnName(c);
        const QString declared = shape.declaredType(c);
        column.declared = !declared.isEmpty();
        if (column.declared)
            column.kind = fieldKindFromDeclType(declared);
    }
    return columns;
}

/// Runs select on the source and hands each row to take, without ever holding the whole result:
/// the file engine steps one statement; the server, which would send a whole result at once,
/// sends it a chunk at a time from a cursor of its own, inside a transaction on the source (the
/// caller's, or one for the read alone).
void forEachSourceRow(Connection &source, const QString &table, const QString &select,
                      const std::function<void(const Statement &)> &take)
{
    if (!source.isServer()) {
        Statement rows(source, select);
        rows.bind({});
        while (rows.step())
            take(rows);
        return;
    }
    std::optional<TransactionGuard> reading;
    if (!source.inTransaction())
        reading.emplace(source);
    // A cursor (and so a fetch statement) of its own per table: the fetch's columns are the
    // table's.
    const QString cursor = source.quoteIdentifier(QStringLiteral("qj_copy_") + table.toLower());
    source.execScript(QStringLiteral("declare %1 no scroll cursor for %2").arg(cursor, select));
    const QString fetch = QStringLiteral("fetch forward %1 from %2").arg(kRowsPerFetch).arg(cursor);
    for (int fetched = kRowsPerFetch; fetched == kRowsPerFetch;) {
        Statement rows(source, fetch);
        rows.bind({});
        for (fetched = 0; rows.step(); ++fetched)
            take(rows);
    }
    source.execScript(QStringLiteral("close ") + cursor);
    if (reading)
        reading->commit();
}

/// True when a value read as the source's kind needs no conversion to go in as the target's:
/// the same kind, read as its C++ type, is what the conversion would give back. A double is
/// still converted, as the conversion refuses one that is not finite.
bool readAsKind(FieldKind source, FieldKind target)
{
    return source == target && source != FieldKind::Double;
}

void copyTable(Connection &source, const QString &sourceTable, Connection &target, const QString &targetTable,
               const QStringList &skipColumns)
{
    // The target's columns and their kinds, from an empty result.
    Query shape(target);
    shape.open(QStringLiteral("select * from %1 where 1=0").arg(target.quoteIdentifier(targetTable)));

    struct Column {
        SourceColumn from;
        FieldKind targetKind;
        bool asRead; // the value read is already of the target's kind
    };
    std::vector<Column> columns;
    QStringList sourceNames, targetNames;
    for (const SourceColumn &from : sourceColumns(source, sourceTable)) {
        if (skipColumns.contains(from.name, Qt::CaseInsensitive))
            continue;
        const Field *to = shape.findField(from.name);
        if (!to)
            continue;
        columns.push_back({from, to->kind(), from.declared && readAsKind(from.kind, to->kind())});
        sourceNames << source.quoteIdentifier(from.name);
        targetNames << target.quoteIdentifier(to->name());
    }

    target.exec(QStringLiteral("delete from %1").arg(target.quoteIdentifier(targetTable)));
    if (columns.empty())
        return;

    // Rows go in as they are read, many to a statement: the table is never held in memory.
    const int width = int(columns.size());
    const int rowsPerInsert = std::max(1, kValuesPerInsert / width);
    const QString row =
        QLatin1Char('(') + QStringList(width, QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    const auto insertOf = [&](int rowCount) {
        return QStringLiteral("insert into %1 (%2) values %3")
            .arg(target.quoteIdentifier(targetTable), targetNames.join(QLatin1Char(',')),
                 QStringList(rowCount, row).join(QLatin1Char(',')));
    };
    std::optional<Statement> insert;
    QVariantList values;
    values.reserve(qsizetype(rowsPerInsert) * width);
    const auto flush = [&] {
        const int rowCount = int(values.size()) / width;
        if (rowCount == rowsPerInsert) {
            if (!insert)
                insert.emplace(target, insertOf(rowsPerInsert));
            insert->bind(values);
            insert->step();
        } else if (rowCount > 0) {
            target.exec(insertOf(rowCount), values);
        }
        values.clear();
    };
    forEachSourceRow(source, sourceTable,
                     QStringLiteral("select %1 from %2")
                         .arg(sourceNames.join(QLatin1Char(',')), source.quoteIdentifier(sourceTable)),
                     [&](const Statement &from) {
                         for (int c = 0; c < width; ++c) {
                             const Column &column = columns[size_t(c)];
                             if (column.asRead)
                                 values << from.value(c, column.targetKind);
                             else
                                 values << coerceToKind(column.from.declared ? from.value(c, column.from.kind)
                                                                             : from.value(c),
                                                        column.targetKind);
                         }
                         if (values.size() == qsizetype(rowsPerInsert) * width)
                             flush();
                     });
    flush();
}

struct IndexDef {
    QString name;
    QString create; // the statement that makes it again
};

/// The indexes of a table that its rows can go in without: those made by CREATE INDEX, none
/// behind its key or a UNIQUE constraint (those check the rows as they come).
std::vector<IndexDef> separateIndexes(Connection &connection, const QString &table)
{
    Query q(connection);
    if (connection.isServer())
        q.open(QStringLiteral(
                   "select ci.relname::text, pg_get_indexdef(ix.indexrelid) from pg_index ix "
                   "join pg_class ci on ci.oid = ix.indexrelid join pg_class ct on ct.oid = ix.indrelid "
                   "join pg_namespace n on n.oid = ct.relnamespace "
                   "where n.nspname = current_schema() and lower(ct.relname) = lower(?) "
                   "and not exists (select 1 from pg_constraint k where k.conindid = ix.indexrelid) "
                   "order by 1"),
               {table});
    else
        q.open(QStringLiteral("select name, sql from sqlite_master where type = 'index' and sql is not null "
                              "and tbl_name = ? collate nocase order by name"),
               {table});
    std::vector<IndexDef> indexes;
    for (int r = 0; r < q.recordCount(); ++r)
        indexes.push_back({q.value(r, 0).toString(), q.value(r, 1).toString()});
    return indexes;
}

} // namespace

void copyCommonTables(Connection &source, Connection &target, const TableCopyRules &rules)
{
    // The whole copy is one transaction: with the engine's small default page cache it would
    // spill pages to the file and read them back while the indexes fill. A larger cache for the
    // copy's length only (kilobytes, as the engine counts a negative size).
    const bool file = !target.isServer();
    const auto setCache = [&](qlonglong size) {
        if (file)
            target.exec(QStringLiteral("PRAGMA cache_size = ") + QString::number(size));
    };
    const QVariant cacheSize = file ? target.scalar(QStringLiteral("PRAGMA cache_size")) : QVariant();
    const qlonglong copyCache = -262144;
    // The file engine sorts an index's entries in runs as large as the page cache: a run of a
    // quarter gigabyte is sorted by a list that misses the processor's caches at nearly every
    // step, which at a million rows took more than all the rest of the copy. Its smallest runs
    // (about a megabyte) fit those caches and are merged from a temporary file: the indexes are
    // made again with the smallest cache.
    const qlonglong indexSortCache = -1024;
    setCache(copyCache);
    const auto restoreCache = qScopeGuard([&] {
        try {
            setCache(cacheSize.toLongLong());
        } catch (const DbError &) {
        }
    });
    const QStringList sourceTables = dataTableNames(source);
    QHash<QString, QString> targetTables; // lower-case name -> name as the target has it
    for (const QString &table : dataTableNames(target))
        targetTables.insert(table.toLower(), table);
    for (int i = 0; i < sourceTables.size(); ++i) {
        const QString &table = sourceTables[i];
        if (rules.progress)
            rules.progress(i, int(sourceTables.size()));
        const auto found = targetTables.constFind(table.toLower());
        if (found == targetTables.constEnd() || (rules.skipTable && rules.skipTable(table)))
            continue;
        const std::vector<IndexDef> deferred =
            rules.indexesAfterRows ? separateIndexes(target, found.value()) : std::vector<IndexDef>();
        for (const IndexDef &index : deferred)
            target.exec(QStringLiteral("drop index ") + target.quoteIdentifier(index.name));
        copyTable(source, table, target, found.value(), rules.skipColumns);
        if (deferred.empty())
            continue;
        setCache(indexSortCache);
        for (const IndexDef &index : deferred)
            target.exec(index.create);
        setCache(copyCache);
    }
}

} // namespace qj::db
