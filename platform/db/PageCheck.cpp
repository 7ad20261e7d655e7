#include "PageCheck.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace qj::db {

namespace {

std::atomic<PageCheckWatch *> g_installed{nullptr};

/// Waits out the budget on a thread of its own. The engine walks a table's pages inside one step
/// of its program and calls no progress handler meanwhile, so only a call from another thread
/// ends the walk on time.
class SteadyClockWatch final : public PageCheckWatch {
public:
    ~SteadyClockWatch() override { stop(); }

    void start(std::chrono::milliseconds budget, std::function<void()> spent) override
    {
        m_finished = false;
        m_watcher = std::thread([this, budget, spent = std::move(spent)] {
            std::unique_lock lock(m_mutex);
            if (!m_done.wait_for(lock, budget, [this] { return m_finished; }))
                spent();
        });
    }
    void stop() override
    {
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        if (m_watcher.joinable())
            m_watcher.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_watcher;
};

} // namespace

void setPageCheckWatch(PageCheckWatch *watch) { g_installed = watch; }

namespace detail {

PageCheckBudget::PageCheckBudget(std::function<void()> spent)
    : m_watch(g_installed.load())
{
    if (!m_watch) {
        m_own = std::make_unique<SteadyClockWatch>();
        m_watch = m_own.get();
    }
    m_watch->start(kPageCheckBudget, std::move(spent));
}

PageCheckBudget::~PageCheckBudget() { m_watch->stop(); }

} // namespace detail

} // namespace qj::db
