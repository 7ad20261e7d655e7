#pragma once
// A server process that stops answering without closing its connection, as a hung server or a
// network that drops packets looks to the program: the session's process is stopped (SIGSTOP)
// once it runs a statement matching a pattern, and goes on (SIGCONT) when this object goes, or
// after a minute at the latest, the test passed or not.
#include "platform/db/Connection.h"

#include <atomic>
#include <thread>

namespace qj::test {

class SessionStop {
public:
    /// Watches the server session pid from a connection of its own to target; stops it once its
    /// statement is running and matches queryLike (a LIKE pattern over pg_stat_activity.query).
    SessionStop(const qj::db::DatabaseTarget &target, int pid, const QString &queryLike);
    ~SessionStop();
    SessionStop(const SessionStop &) = delete;
    SessionStop &operator=(const SessionStop &) = delete;
    /// True once the process was stopped.
    bool stopped() const { return m_stopped; }

private:
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_over{false};
    std::thread m_thread;
};

} // namespace qj::test
