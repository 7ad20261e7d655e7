#include "SessionDrop.h"

#include "FaultyVfs.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace qj::test {

SessionDrop::SessionDrop(TestDatabase &db, qj::db::Connection &connection)
    : m_db(db)
    , m_connection(connection)
{
    if (db.isServer())
        return;
    // The file keeps the disk it was opened with.
    m_disk = std::make_unique<FaultyVfs>();
    const qj::db::DatabaseTarget target = connection.target();
    connection.close();
    EXPECT_TRUE(connection.open(target, systemTables()));
}

SessionDrop::~SessionDrop() = default;

void SessionDrop::dropNow()
{
    if (m_disk) {
        m_disk->arm(IoCall::Lock, 1, IoFault::IoError);
        return;
    }
    const int pid = m_connection.scalar(QStringLiteral("select pg_backend_pid()")).toInt();
    qj::db::Connection keeper; // the server's administrator
    ASSERT_TRUE(keeper.open(m_db.target(), systemTables()));
    // Answers once the session has ended.
    ASSERT_TRUE(keeper.scalar(QStringLiteral("select pg_terminate_backend(?, 10000)"), {pid}).toBool());
}

} // namespace qj::test
