#pragma once
// A fresh database made from db/schema.sql and db/seed.sql, laid out as a program folder in a
// temporary folder (ConSQL.ini, Data/kelpo.dat), and opened. The engine is the run's: the
// embedded file, or, when KELPO_TEST_PGHOST names the test cluster's socket folder (CTest sets
// it for the "pg." run of every test), a new database on that PostgreSQL server, copied from
// the cluster's template and dropped at the end; ConSQL.ini then names it.
#include "app/shell/SystemTables.h"
#include "platform/db/Connection.h"

#include <QTemporaryDir>

#include <memory>

namespace qj::test {

class TestDatabase {
public:
    /// Where the database is: the run's engine, or a file whatever the run (a database file
    /// that the program reads as a file on every engine, such as the source of a data upgrade).
    enum class Placement { RunEngine, File };
    /// withSeed false gives the tables and views only.
    explicit TestDatabase(bool withSeed = true, Placement placement = Placement::RunEngine);
    ~TestDatabase();
    qj::db::Connection &connection() { return *m_connection; }
    QString dir() const { return m_dir.path(); }
    /// The database file (on the embedded engine); Data/kelpo.dat of the folder.
    QString databasePath() const;
    /// Where the database is, to open more connections to it (another desk).
    qj::db::DatabaseTarget target() const { return m_target; }
    bool isServer() const { return m_target.isServer(); }
    /// From now on each of events ("insert", "update", "delete", or several joined by " or ")
    /// on table whose row meets condition (written with "new." or "old.", e.g. "new.BookQty=2";
    /// empty: every row) fails as a full disk or a lost connection would.
    void failWhen(const QString &events, const QString &table, const QString &condition = {});
    /// Points qj::programDir() at the temporary folder for the test's life.
    void useAsProgramDir();

    /// True when this run's tests are on the PostgreSQL server.
    static bool onServer();
    /// The test cluster's connection string without a database name.
    static QString serverConnection();

private:
    QTemporaryDir m_dir;
    qj::db::DatabaseTarget m_target;
    QString m_serverDatabase;
    std::unique_ptr<qj::db::Connection> m_connection;
    bool m_programDir = false;
};

/// Leaves a test that checks a rule of the database file (its locks, its raw values, its path)
/// out of the server run.
#define SKIP_ON_SERVER(why)                                                                                  \
    if (qj::test::TestDatabase::onServer())                                                                  \
    GTEST_SKIP() << "on the server: " << why

/// The first column of every row of sql, joined with commas (NULLs left out).
QString columnText(qj::db::Connection &c, const QString &sql, const QVariantList &params = {});

/// The SQL files a database is made from.
QStringList databaseScripts(bool withSeed = true);

} // namespace qj::test
