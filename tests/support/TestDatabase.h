#pragma once
// A fresh database made from db/schema.sql and db/seed.sql in a temporary folder, laid out as a
// program folder (ConSQL.ini, Data/kelpo.dat), and opened.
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
    QString databasePath() const;
    /// Points qj::programDir() at the temporary folder for the test's life.
    void useAsProgramDir();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<qj::db::Connection> m_connection;
    bool m_programDir = false;
};

/// The SQL files a database is made from.
QStringList databaseScripts(bool withSeed = true);

} // namespace qj::test
