#pragma once
// A fresh database made from db/schema.sql and db/seed.sql, laid out as a program folder in a
// temporary folder (ConSQL.ini, Data/kelpo.dat), and opened. The engine is the run's: the
// embedded file, or, when KELPO_TEST_PGHOST names the test cluster's socket folder (CTest sets
// it for the "pg." run of every test), a new database on that PostgreSQL server, copied from
// the cluster's template and dropped at the end; ConSQL.ini then names it.
#include "platform/db/Connection.h"

#include <QTemporaryDir>
#include <memory>

namespace qj::test {

class TestDatabase {
public:
    /// withSeed false gives the tables and views only.
    explicit TestDatabase(bool withSeed = true);
    ~TestDatabase();
    qj::db::Connection &connection() { return *m_connection; }
    QString dir() const { return m_dir.path(); }
    /// The database file (on the embedded engine); Data/kelpo.dat of the folder.
    QString databasePath() const;
    /// Where the database is, to open more connections to it (another desk).
    qj::db::DatabaseTarget target() const { return m_target; }
    bool isServer() const { return m_target.isServer(); }
    /// From now on every insert or update of table whose new row meets condition (written with
    /// "new.", e.g. "new.BookQty=2") fails as a full disk or a lost connection would.
    void failWritesWhen(const QString &table, const QString &condition);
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
#define SKIP_ON_SERVER(why)                                                                        \
    if (qj::test::TestDatabase::onServer())                                                        \
    GTEST_SKIP() << "on the server: " << why

/// The SQL files a database is made from.
QStringList databaseScripts(bool withSeed = true);

} // namespace qj::test
