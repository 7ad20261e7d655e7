#pragma once
// The page check at the start of a database file (a read-write open) reads every page of the
// file, so that a damaged one is found at once rather than in the middle of a save. On a large
// file or a slow disk the walk would hold the start for as long as it takes: it gets
// kPageCheckBudget instead, after which it stops and lets the file through.
#include <chrono>
#include <functional>
#include <memory>

namespace qj::db {

inline constexpr std::chrono::milliseconds kPageCheckBudget{2000};

/// What tells a page check that its budget is spent: started with the budget and the call that
/// ends the check, and stopped once the check is over, after which it calls nothing (stop waits
/// for a call under way). The program's own watch waits on the steady clock on a thread of its
/// own; a test installs one that keeps the time it chooses.
class PageCheckWatch {
public:
    virtual ~PageCheckWatch() = default;
    virtual void start(std::chrono::milliseconds budget, std::function<void()> spent) = 0;
    virtual void stop() = 0;
};

/// Installs the watch of the page checks that start from now on (null: the steady clock's
/// again); the caller keeps it alive while it is installed.
void setPageCheckWatch(PageCheckWatch *watch);

namespace detail {

/// kPageCheckBudget on the watch in force for the life of this object: spent is called once the
/// budget is spent, never after the object is gone.
class PageCheckBudget {
public:
    explicit PageCheckBudget(std::function<void()> spent);
    ~PageCheckBudget();
    PageCheckBudget(const PageCheckBudget &) = delete;
    PageCheckBudget &operator=(const PageCheckBudget &) = delete;

private:
    std::unique_ptr<PageCheckWatch> m_own; // the steady clock's, when no other is installed
    PageCheckWatch *m_watch = nullptr;
};

} // namespace detail

} // namespace qj::db
