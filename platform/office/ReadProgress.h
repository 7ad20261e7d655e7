#pragma once
// How far the read of an outside file has come, and the operator's request to stop it. The read
// runs on one thread and counts its steps; a window on another thread shows the count and asks
// for the stop, which the read obeys at its next step.
#include <QtGlobal>

#include <atomic>
#include <exception>
#include <functional>

namespace qj::office {

/// Thrown out of a read whose stop was asked for: the operator's choice, not a fault of the file.
class ReadCancelled : public std::exception {
public:
    const char *what() const noexcept override { return "the read was cancelled"; }
};

class ReadProgress {
public:
    /// Called on the reading thread each time the share read grows by a step (0 to 1000).
    using Observer = std::function<void(int permille)>;

    explicit ReadProgress(Observer observer = {})
        : m_observer(std::move(observer))
    {
    }
    ReadProgress(const ReadProgress &) = delete;
    ReadProgress &operator=(const ReadProgress &) = delete;

    /// Any thread: the read stops at its next step by throwing ReadCancelled.
    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    /// Any thread: the share of the whole read done, in thousandths.
    int permille() const { return m_permille.load(std::memory_order_relaxed); }

    /// The reading thread: `done` of `total` of the part now being read. Throws ReadCancelled
    /// once a stop was asked for.
    void step(qint64 done, qint64 total);

    /// A part of the read: while it lives, the steps fill thousandths `from` to `to` of the
    /// part around it (the whole read at the outside). A null progress makes it do nothing.
    class Part {
    public:
        Part(ReadProgress *progress, int from, int to);
        ~Part();
        Part(const Part &) = delete;
        Part &operator=(const Part &) = delete;

    private:
        ReadProgress *m_progress;
        double m_from = 0, m_to = 0; // those of the part around it, restored at the end
    };

private:
    Observer m_observer;
    std::atomic<bool> m_cancelled{false};
    std::atomic<int> m_permille{0};
    double m_from = 0, m_to = 1000; // the part being read, in thousandths of the whole
};

/// A step of a read that may have no progress to report to (a null one).
inline void readStep(ReadProgress *progress, qint64 done, qint64 total)
{
    if (progress)
        progress->step(done, total);
}

} // namespace qj::office
