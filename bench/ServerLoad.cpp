#include "ServerLoad.h"

#include "app/shell/SystemTables.h"
#include "platform/db/Query.h"
#include "platform/db/ServerSchema.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <map>

namespace qj::bench {

namespace {

// The cluster of the run: the one named by KELPO_BENCH_CLUSTER, or a throw-away one started on
// first use and stopped when the program ends.
class Cluster {
public:
    Cluster()
    {
        m_dir = qEnvironmentVariable("KELPO_BENCH_CLUSTER");
        if (!m_dir.isEmpty())
            return;
        m_dir =
            QDir::tempPath() + QStringLiteral("/kelpo-pgbench-%1").arg(QCoreApplication::applicationPid());
        m_owned = true;
        // A server that syncs every commit, as a library's does and as the file does.
        qputenv("KELPO_PG_DURABLE", "1");
        run({QStringLiteral("start"), m_dir, QStringLiteral(KELPO_CREATEDB)});
    }
    ~Cluster()
    {
        if (m_owned)
            run({QStringLiteral("stop"), m_dir});
    }
    /// Copying a ten-times load in, indexing and analysing it, and copying a database of a
    /// gigabyte say nothing for longer than a silent server may: the cluster's statements wait
    /// however long they take.
    QString connection(const QString &database) const
    {
        return QStringLiteral("host=%1 user=postgres dbname=%2 tcp_user_timeout=0").arg(m_dir, database);
    }

private:
    static void run(const QStringList &args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(KELPO_SOURCE_DIR "/tools/pg-test-cluster.sh"), args);
        p.waitForFinished(180000);
    }
    QString m_dir;
    bool m_owned = false;
};

Cluster &cluster()
{
    static Cluster c;
    return c;
}

/// The database's name for a file: the file's name (which carries its size and schema) hashed,
/// as the server's names are short.
QString databaseNameOf(const QString &path)
{
    return QStringLiteral("kb_") +
           QString::fromLatin1(
               QCryptographicHash::hash(QFileInfo(path).completeBaseName().toUtf8(), QCryptographicHash::Md5)
                   .toHex()
                   .left(16));
}

struct IndexDef {
    QString name, create;
};

/// The indexes that the rows can go in without: every one not behind a key or UNIQUE constraint.
std::vector<IndexDef> separateIndexes(qj::db::Connection &server)
{
    qj::db::Query q(server);
    q.open(QStringLiteral("select ci.relname::text, pg_get_indexdef(ix.indexrelid) from pg_index ix "
                          "join pg_class ci on ci.oid = ix.indexrelid "
                          "join pg_class ct on ct.oid = ix.indrelid "
                          "join pg_namespace n on n.oid = ct.relnamespace "
                          "where n.nspname = current_schema() "
                          "and not exists (select 1 from pg_constraint k where k.conindid = ix.indexrelid) "
                          "order by 1"));
    std::vector<IndexDef> indexes;
    for (int r = 0; r < q.recordCount(); ++r)
        indexes.push_back({q.value(r, 0).toString(), q.value(r, 1).toString()});
    return indexes;
}

void copyInto(const QString &path, const QString &database)
{
    qj::db::Connection file, server;
    QString error;
    if (!file.open(path, systemTables(), &error))
        throw qj::db::DbError(error);
    if (!server.open(qj::db::DatabaseTarget::postgres(cluster().connection(database)), systemTables(),
                     &error))
        throw qj::db::DbError(error);
    qj::db::TransactionGuard t(server);
    // One sort per index after the rows rather than millions of scattered index writes.
    const std::vector<IndexDef> indexes = separateIndexes(server);
    for (const IndexDef &index : indexes)
        server.execScript(QStringLiteral("DROP INDEX ") + server.quoteIdentifier(index.name));
    qj::db::copyRows(file, server);
    // A variant of the load may carry an index the empty database lacks; the file's own
    // indexes are the ones the benchmarks read with.
    qj::db::Query fileIndexes(file);
    fileIndexes.open(
        QStringLiteral("select name from sqlite_master where type = 'index' and sql is not null"));
    QStringList made;
    for (const IndexDef &index : indexes) {
        server.execScript(index.create);
        made << index.name.toLower();
    }
    for (int r = 0; r < fileIndexes.recordCount(); ++r)
        if (!made.contains(fileIndexes.value(r, 0).toString().toLower()))
            std::fprintf(stderr, "index %s of the file is not on the server\n",
                         fileIndexes.value(r, 0).toString().toUtf8().constData());
    t.commit();
    server.execScript(QStringLiteral("ANALYZE"));
}

} // namespace

const char *engineName(Engine engine) { return engine == Engine::File ? "file" : "server"; }

QString clusterConnection(const QString &database) { return cluster().connection(database); }

QString serverCopy(const QString &path)
{
    static std::map<QString, QString> copies;
    QString &copy = copies[path];
    if (!copy.isEmpty())
        return copy;
    const QString name = databaseNameOf(path);
    qj::db::Connection admin;
    QString error;
    if (!admin.openUnchecked(
            qj::db::DatabaseTarget::postgres(cluster().connection(QStringLiteral("postgres"))), &error))
        throw qj::db::DbError(error);
    const bool kept =
        admin.scalar(QStringLiteral("select count(*) from pg_database where datname = ?"), {name}).toInt() >
        0;
    if (!kept) {
        // Made under another name: a run stopped half-way leaves no half-filled copy behind.
        const QString building = name + QStringLiteral("_part");
        admin.execScript(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(building));
        admin.execScript(QStringLiteral("CREATE DATABASE %1 TEMPLATE kelpo_empty").arg(building));
        QElapsedTimer t;
        t.start();
        copyInto(path, building);
        admin.execScript(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, name));
        std::fprintf(stderr, "%s copied to the server (%s) in %.1f s\n",
                     QFileInfo(path).fileName().toUtf8().constData(), name.toUtf8().constData(),
                     t.elapsed() / 1000.0);
    }
    copy = cluster().connection(name);
    return copy;
}

QString serverWorkCopy(const QString &path)
{
    // Dropped at the end of the run, before the cluster stops (made after it, so gone first).
    struct WorkCopies {
        std::map<QString, QString> names; // path -> database
        ~WorkCopies()
        {
            try {
                qj::db::Connection admin;
                admin.openUnchecked(
                    qj::db::DatabaseTarget::postgres(cluster().connection(QStringLiteral("postgres"))));
                for (const auto &[path, name] : names)
                    admin.execScript(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
            } catch (const qj::db::DbError &) {
            }
        }
    };
    const QString source = serverCopy(path); // the cluster first, so it outlives the copies
    static WorkCopies work;
    auto it = work.names.find(path);
    if (it == work.names.end()) {
        const QString kept = databaseNameOf(path);
        const QString name = kept + QStringLiteral("_w%1").arg(QCoreApplication::applicationPid());
        qj::db::Connection admin;
        admin.openUnchecked(
            qj::db::DatabaseTarget::postgres(cluster().connection(QStringLiteral("postgres"))));
        admin.execScript(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        admin.execScript(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, kept));
        it = work.names.emplace(path, name).first;
    }
    (void)source;
    return cluster().connection(it->second);
}

qj::db::DatabaseTarget targetOn(Engine engine, const QString &path)
{
    return engine == Engine::File ? qj::db::DatabaseTarget::file(path)
                                  : qj::db::DatabaseTarget::postgres(serverCopy(path));
}

int onBothEngines(const char *name, Engine &current, void (*body)(benchmark::State &),
                  const std::function<void(benchmark::internal::Benchmark *)> &apply)
{
    for (const Engine engine : {Engine::File, Engine::Server}) {
        const std::string caseName =
            engine == Engine::File ? std::string(name) : std::string(name) + "/" + engineName(engine);
        benchmark::internal::Benchmark *b =
            benchmark::RegisterBenchmark(caseName.c_str(), [&current, body, engine](benchmark::State &state) {
                current = engine;
                body(state);
                current = Engine::File; // the cases registered on their own run on the file
            });
        apply(b);
        // The server's work is not in the client's CPU time: its cases run for their real time.
        if (engine == Engine::Server)
            b->UseRealTime();
    }
    return 0;
}

} // namespace qj::bench
