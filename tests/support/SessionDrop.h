#pragma once
// The next statement of a connection fails as it does right after the server restarted: on the
// server the connection's session is ended (pg_terminate_backend, as a restart or an
// administrator would); a file has no session, so there the disk refuses the lock of the next
// statement (FaultyVfs). Either way the statement after it runs again, as it does once the
// program has connected anew.
#include "platform/db/Connection.h"

#include <memory>

namespace qj::test {

class FaultyVfs;
class TestDatabase;

class SessionDrop {
public:
    /// On a file, the connection is opened again on a disk that can fail.
    SessionDrop(TestDatabase &db, qj::db::Connection &connection);
    ~SessionDrop();
    /// From now on the connection's next statement fails, once.
    void dropNow();

private:
    TestDatabase &m_db;
    qj::db::Connection &m_connection;
    std::unique_ptr<FaultyVfs> m_disk;
};

} // namespace qj::test
