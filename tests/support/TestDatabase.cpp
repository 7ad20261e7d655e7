/*
 * Gives each test a database of its own, together with a ConSQL.ini describing it and an open
 * connection. On the PostgreSQL server named by KELPO_TEST_PGHOST the database is created from a
 * template; otherwise it is a copy of a file built once from the scripts. Every look at the run's
 * engine goes through serverHost, so a file-only suite that touches the engine fails. The
 * destructor closes the connection before it drops a server database. failWhen adds triggers that
 * make chosen writes fail with a disk I/O error on either engine.
 */
#include "TestDatabase.h"

#include "FileOnlySuites.h"

#include "platform/db/Statement.h"
#include "platform/ui/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace qj::test {

QStringList databaseScripts(bool withSeed)
{
    // The schema always comes first; the seed follows it only when asked for.
    QStringList files{QStringLiteral(KELPO_SOURCE_DIR "/db/schema.sql")};
    if (withSeed)
        files << QStringLiteral(KELPO_SOURCE_DIR "/db/seed.sql");
    return files;
}

namespace {

// The one place that reads the run's engine (KELPO_TEST_PGHOST): a test that asks, or that
// makes a database on it, belongs to a suite that runs on both engines (FileOnlySuites.h).
QString serverHost(const char *asked)
{
    checkMayUseRunEngine(asked);
    return qEnvironmentVariable("KELPO_TEST_PGHOST");
}

} // namespace

bool TestDatabase::onServer() { return !serverHost("TestDatabase::onServer").isEmpty(); }

QString TestDatabase::serverConnection()
{
    return QStringLiteral("host=%1 user=postgres").arg(serverHost("TestDatabase::serverConnection"));
}

namespace {

// The connection that creates and drops the tests' databases, kept for the whole run.
qj::db::Connection &serverAdmin()
{
    // Opened on first use and again whenever it is found closed; a failure to open throws DbError.
    static qj::db::Connection admin;
    if (!admin.isOpen()) {
        QString error;
        if (!admin.openUnchecked(qj::db::DatabaseTarget::postgres(TestDatabase::serverConnection() +
                                                                  QStringLiteral(" dbname=postgres")),
                                 &error))
            throw qj::db::DbError(QStringLiteral("test cluster not reachable: ") + error);
    }
    return admin;
}

/// A database file made from the scripts once per run and copied for each test: the scripts
/// take far longer to run than the file to copy, and the fault tests make hundreds.
QString madeDatabase(bool withSeed)
{
    // The folder lives for the whole run, and each of the two files is made in it only until one
    // build succeeds.
    static QTemporaryDir folder;
    const QString path = folder.filePath(withSeed ? QStringLiteral("seed.dat") : QStringLiteral("empty.dat"));
    if (!QFile::exists(path)) {
        // Built under a temporary name and then renamed, so the path exists only once the file is
        // complete; if createDatabase throws, the next call tries again.
        const QString making = path + QStringLiteral(".making");
        qj::db::createDatabase(making, databaseScripts(withSeed));
        QFile::rename(making, path);
    }
    return path;
}

} // namespace

TestDatabase::TestDatabase(bool withSeed, Placement placement)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("Data"));
    QByteArray ini = "[Server]\r\nPath=\r\n";
    // Any placement other than RunEngine, or an empty server host, takes the file copy below.
    if (placement == Placement::RunEngine && !serverHost("a TestDatabase on the run's engine").isEmpty()) {
        static int counter = 0;
        // The process id plus a per-process counter keeps names apart between tests and between
        // test programs on one cluster: kt_4242_3 is the third database of process 4242.
        m_serverDatabase = QStringLiteral("kt_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        serverAdmin().execScript(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
                                     .arg(m_serverDatabase, withSeed ? QStringLiteral("kelpo_seed")
                                                                     : QStringLiteral("kelpo_empty")));
        m_target = qj::db::DatabaseTarget::postgres(serverConnection() + QStringLiteral(" dbname=") +
                                                    m_serverDatabase);
        ini += "Engine=PostgreSQL\r\nConnection=" + m_target.server.toUtf8() + "\r\n";
    } else {
        if (!QFile::copy(madeDatabase(withSeed), databasePath()))
            throw qj::db::DbError(QStringLiteral("cannot copy the test database to ") + databasePath());
        m_target = qj::db::DatabaseTarget::file(databasePath());
    }
    QFile file(QDir(m_dir.path()).filePath(QStringLiteral("ConSQL.ini")));
    if (file.open(QIODevice::WriteOnly))
        file.write(ini);
    file.close();
    m_connection = std::make_unique<qj::db::Connection>();
    QString error;
    if (!m_connection->open(m_target, systemTables(), &error))
        throw qj::db::DbError(error);
}

TestDatabase::~TestDatabase()
{
    // This object's connection closes first, so the drop below has no session of its own to end;
    // FORCE ends any others.
    m_connection.reset();
    // The program folder is cleared only if useAsProgramDir pointed it here.
    if (m_programDir)
        qj::setProgramDir({});
    if (!m_serverDatabase.isEmpty()) {
        try {
            serverAdmin().execScript(
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverDatabase));
        } catch (const qj::db::DbError &) {
            // The cluster goes at the end of the run anyway.
        }
    }
}

QString TestDatabase::databasePath() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("Data/kelpo.dat"));
}

void TestDatabase::failWhen(const QString &events, const QString &table, const QString &condition)
{
    static int counter = 0;
    const QString name = QStringLiteral("qj_fail_%1").arg(++counter);
    // With an empty condition, every row fails.
    const QString when = condition.isEmpty() ? QStringLiteral("true") : condition;
    if (isServer()) {
        // On PostgreSQL, one row-level function and one trigger cover all the events. The function
        // returns old for a delete and new otherwise, because a before trigger that returns null
        // skips the row without an error.
        m_connection->execScript(
            QStringLiteral(
                "create function %1() returns trigger language plpgsql as $$ begin if %2 then "
                "raise exception 'disk I/O error'; end if; if TG_OP = 'DELETE' then return old; end if; "
                "return new; end $$; "
                "create trigger %1 before %3 on %4 for each row execute function %1();")
                .arg(name, when, events, table));
        return;
    }
    // SQLite triggers take one event each, so "insert or update" on the first call gives the
    // triggers qj_fail_1_insert and qj_fail_1_update, each aborting when the condition holds.
    for (const QString &event : events.split(QStringLiteral(" or ")))
        m_connection->execScript(QStringLiteral("create trigger %1_%2 before %2 on %3 when %4 begin select "
                                                "raise(abort,'disk I/O error'); end;")
                                     .arg(name, event.trimmed(), table, when));
}

// Steps through every row and joins the first column's non-null values as text with commas: rows
// 'a', NULL and 'b' give "a,b", and no rows give an empty string.
QString columnText(qj::db::Connection &c, const QString &sql, const QVariantList &params)
{
    qj::db::Statement st(c, sql);
    st.bind(params);
    QStringList out;
    while (st.step())
        if (!st.isNull(0))
            out << st.value(0, qj::db::FieldKind::Text).toString();
    return out.join(QLatin1Char(','));
}

void TestDatabase::useAsProgramDir()
{
    qj::setProgramDir(m_dir.path());
    m_programDir = true;
}

} // namespace qj::test
