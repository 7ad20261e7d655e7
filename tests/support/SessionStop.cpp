/*
 * Runs the watch on a thread of its own, over a connection of its own, so that the test's
 * connection can be busy running the statement that gets stopped.
 */
#include "SessionStop.h"

#include "app/shell/SystemTables.h"

#include <QElapsedTimer>

#include <chrono>
#include <csignal>

namespace qj::test {

SessionStop::SessionStop(const qj::db::DatabaseTarget &target, int pid, const QString &queryLike)
{
    m_thread = std::thread([this, target, pid, queryLike] {
        try {
            qj::db::Connection watcher;
            if (watcher.open(target, systemTables())) {
                QElapsedTimer waited;
                waited.start();
                // Polls every 10 ms for up to a minute and stops the process as soon as the
                // session shows up active on a matching query.
                while (!m_over && waited.elapsed() < 60000) {
                    if (watcher
                            .scalar(QStringLiteral("select count(*) from pg_stat_activity where pid = ? and "
                                                   "state = 'active' and query like ?"),
                                    {pid, queryLike})
                            .toInt() > 0) {
                        m_stopped = ::kill(pid, SIGSTOP) == 0;
                        break;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            }
        } catch (const qj::db::DbError &) {
            // Nothing stopped: the test sees it.
        }
        // Waits in up to 600 sleeps of 100 ms, a minute, or until the destructor sets m_over, then
        // sends SIGCONT whether or not the process was stopped.
        for (int i = 0; i < 600 && !m_over; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::kill(pid, SIGCONT);
    });
}

SessionStop::~SessionStop()
{
    m_over = true;
    m_thread.join();
}

} // namespace qj::test
