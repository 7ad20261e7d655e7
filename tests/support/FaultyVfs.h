#pragma once
// A disk that fails on cue, for the tests of what a save leaves when the disk refuses it: an
// SQLite VFS registered as the default over the one in use, passing every call through except
// the n-th write, sync or lock after arm(), which fails with the chosen result; its reads are
// counted, and a test may act at each one (a slow disk's time passing on the test's clock). The
// database must be opened after the shim is made (the file keeps the methods of the VFS it opened
// with).
//
// The tests run n = 1, 2, 3 ... until the path completes without meeting the fault, as the
// engine's own I/O-error tests do: every write, sync and lock of a path fails once.
#include <atomic>
#include <functional>

namespace qj::test {

enum class IoCall { Write, Sync, Lock };
enum class IoFault { IoError, DiskFull, Busy };

const char *name(IoCall call);
const char *name(IoFault fault);

class FaultyVfs {
public:
    FaultyVfs();  // registers the shim as the default VFS
    ~FaultyVfs(); // gives the default back; files still open keep working
    FaultyVfs(const FaultyVfs &) = delete;
    FaultyVfs &operator=(const FaultyVfs &) = delete;

    /// From now on the n-th call of that kind (1-based, counted on every file) fails once.
    void arm(IoCall call, int n, IoFault fault);
    /// No more failures.
    void disarm();
    /// The reads made through the shim since it was made, on every file.
    int reads() const { return m_reads.load(); }
    /// Called before each read from now on, on the reading thread (empty: nothing). Set it while
    /// no file of the shim is being read.
    void setOnRead(std::function<void()> onRead) { m_onRead = std::move(onRead); }
    /// Called by the shim's read method.
    void reading();
    /// True once the armed call has failed.
    bool fired() const { return m_fired.load(); }

    /// Called by the shim's file methods: true when this call must fail.
    bool shouldFail(IoCall call);
    IoFault fault() const { return m_fault; }

private:
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_fired{false};
    std::atomic<int> m_left{0};
    std::atomic<int> m_reads{0};
    std::function<void()> m_onRead;
    IoCall m_call = IoCall::Write;
    IoFault m_fault = IoFault::IoError;
};

} // namespace qj::test
