#include "TestDatabase.h"

#include "platform/ui/AppPaths.h"

#include <QDir>
#include <QFile>

namespace qj::test {

QStringList databaseScripts(bool withSeed)
{
    QStringList files{QStringLiteral(KELPO_SOURCE_DIR "/db/schema.sql")};
    if (withSeed)
        files << QStringLiteral(KELPO_SOURCE_DIR "/db/seed.sql");
    return files;
}

TestDatabase::TestDatabase(bool withSeed)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("Data"));
    QFile ini(QDir(m_dir.path()).filePath(QStringLiteral("ConSQL.ini")));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[Server]\r\nPath=\r\n");
    qj::db::createDatabase(databasePath(), databaseScripts(withSeed));
    m_connection = std::make_unique<qj::db::Connection>();
    QString error;
    if (!m_connection->open(databasePath(), &error))
        throw qj::db::DbError(error);
}

TestDatabase::~TestDatabase()
{
    m_connection.reset();
    if (m_programDir)
        qj::setProgramDir({});
}

QString TestDatabase::databasePath() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("Data/kelpo.dat"));
}

void TestDatabase::useAsProgramDir()
{
    qj::setProgramDir(m_dir.path());
    m_programDir = true;
}

} // namespace qj::test
