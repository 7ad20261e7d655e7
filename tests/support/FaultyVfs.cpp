/*
 * Wraps the default SQLite VFS in a pass-through shim whose file methods ask the live FaultyVfs,
 * through g_shim, whether the current write, sync or lock must fail. Opening a file through the
 * shim opens the real file into the bytes that follow the shim's own handle. Every file method
 * then forwards to that real handle, unless failNow says to fail, in which case failure picks the
 * result code. Reads are reported to the object through reading() before they are forwarded. The
 * real VFS and the shim's registration record are filled in on the first FaultyVfs and reused by
 * later ones; each construction points g_shim at the new object and makes the shim the default
 * again.
 */
#include "FaultyVfs.h"

#include <cstring>
#include <sqlite3.h>

namespace qj::test {

// Returns "?" for a value outside the enum, such as one cast from an int.
const char *name(IoCall call)
{
    switch (call) {
    case IoCall::Write:
        return "write";
    case IoCall::Sync:
        return "sync";
    case IoCall::Lock:
        return "lock";
    }
    return "?";
}

const char *name(IoFault fault)
{
    switch (fault) {
    case IoFault::IoError:
        return "SQLITE_IOERR";
    case IoFault::DiskFull:
        return "SQLITE_FULL";
    case IoFault::Busy:
        return "SQLITE_BUSY";
    }
    return "?";
}

namespace {

// The live FaultyVfs, or null once it is destroyed; while it is null every shim method passes
// straight through.
FaultyVfs *g_shim = nullptr;
// The VFS that was default when the first FaultyVfs was made; every call the shim does not fail
// goes to it.
sqlite3_vfs *g_real = nullptr;
sqlite3_vfs g_vfs;

// The shim's file: the real file's handle follows it in the same allocation.
struct ShimFile {
    sqlite3_file base;
    // Valid only because g_vfs.szOsFile asks the engine for sizeof(ShimFile) plus the real VFS's
    // file size, so the real handle's bytes start right after the shim's.
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};
ShimFile *shim(sqlite3_file *f) { return reinterpret_cast<ShimFile *>(f); }

// Disk-full and busy give the same code whatever the call. An I/O error gets the extended code of
// its call, so arm(IoCall::Sync, 2, IoFault::IoError) makes the second sync return
// SQLITE_IOERR_FSYNC.
int failure(IoCall call)
{
    switch (g_shim->fault()) {
    case IoFault::DiskFull:
        return SQLITE_FULL;
    case IoFault::Busy:
        return SQLITE_BUSY;
    case IoFault::IoError:
        break;
    }
    switch (call) {
    case IoCall::Write:
        return SQLITE_IOERR_WRITE;
    case IoCall::Sync:
        return SQLITE_IOERR_FSYNC;
    case IoCall::Lock:
        return SQLITE_IOERR_LOCK;
    }
    return SQLITE_IOERR;
}

// Checks g_shim for null because files opened through the shim keep calling here after their
// FaultyVfs is gone; each call of the armed kind also counts down in shouldFail.
bool failNow(IoCall call) { return g_shim && g_shim->shouldFail(call); }

int xClose(sqlite3_file *f)
{
    sqlite3_file *r = shim(f)->real();
    return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int xRead(sqlite3_file *f, void *b, int n, sqlite3_int64 o)
{
    // Counted before the real read, so a hook set with setOnRead runs ahead of the data being
    // fetched.
    if (g_shim)
        g_shim->reading();
    auto *r = shim(f)->real();
    return r->pMethods->xRead(r, b, n, o);
}
int xWrite(sqlite3_file *f, const void *b, int n, sqlite3_int64 o)
{
    if (failNow(IoCall::Write))
        return failure(IoCall::Write);
    auto *r = shim(f)->real();
    return r->pMethods->xWrite(r, b, n, o);
}
int xTruncate(sqlite3_file *f, sqlite3_int64 s)
{
    auto *r = shim(f)->real();
    return r->pMethods->xTruncate(r, s);
}
int xSync(sqlite3_file *f, int flags)
{
    if (failNow(IoCall::Sync))
        return failure(IoCall::Sync);
    auto *r = shim(f)->real();
    return r->pMethods->xSync(r, flags);
}
int xFileSize(sqlite3_file *f, sqlite3_int64 *s)
{
    auto *r = shim(f)->real();
    return r->pMethods->xFileSize(r, s);
}
int xLock(sqlite3_file *f, int level)
{
    if (failNow(IoCall::Lock))
        return failure(IoCall::Lock);
    auto *r = shim(f)->real();
    return r->pMethods->xLock(r, level);
}
int xUnlock(sqlite3_file *f, int level)
{
    auto *r = shim(f)->real();
    return r->pMethods->xUnlock(r, level);
}
int xCheckReservedLock(sqlite3_file *f, int *out)
{
    auto *r = shim(f)->real();
    return r->pMethods->xCheckReservedLock(r, out);
}
int xFileControl(sqlite3_file *f, int op, void *arg)
{
    auto *r = shim(f)->real();
    return r->pMethods->xFileControl(r, op, arg);
}
int xSectorSize(sqlite3_file *f)
{
    auto *r = shim(f)->real();
    return r->pMethods->xSectorSize(r);
}
int xDeviceCharacteristics(sqlite3_file *f)
{
    auto *r = shim(f)->real();
    return r->pMethods->xDeviceCharacteristics(r);
}

// Version 1 methods only: without shared-memory methods the engine keeps to rollback journals,
// the mode every database of this system runs in.
const sqlite3_io_methods kMethods = {
    1,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

int xOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    // The real handle is zeroed and the shim's methods are left null before the real open. The
    // shim's methods go in only if the real open set its own, because the engine calls xClose on
    // any file whose pMethods is set, even after a failed open.
    ShimFile *s = shim(f);
    std::memset(s->real(), 0, size_t(g_real->szOsFile));
    s->base.pMethods = nullptr;
    const int rc = g_real->xOpen(g_real, name, s->real(), flags, outFlags);
    if (s->real()->pMethods)
        s->base.pMethods = &kMethods;
    return rc;
}
int xDelete(sqlite3_vfs *, const char *n, int sync) { return g_real->xDelete(g_real, n, sync); }
int xAccess(sqlite3_vfs *, const char *n, int flags, int *out)
{
    return g_real->xAccess(g_real, n, flags, out);
}
int xFullPathname(sqlite3_vfs *, const char *n, int size, char *out)
{
    return g_real->xFullPathname(g_real, n, size, out);
}
void *xDlOpen(sqlite3_vfs *, const char *n) { return g_real->xDlOpen(g_real, n); }
void xDlError(sqlite3_vfs *, int n, char *m) { g_real->xDlError(g_real, n, m); }
void (*xDlSym(sqlite3_vfs *, void *h, const char *s))(void) { return g_real->xDlSym(g_real, h, s); }
void xDlClose(sqlite3_vfs *, void *h) { g_real->xDlClose(g_real, h); }
int xRandomness(sqlite3_vfs *, int n, char *out) { return g_real->xRandomness(g_real, n, out); }
int xSleep(sqlite3_vfs *, int us) { return g_real->xSleep(g_real, us); }
int xCurrentTime(sqlite3_vfs *, double *t) { return g_real->xCurrentTime(g_real, t); }
int xGetLastError(sqlite3_vfs *, int n, char *m)
{
    // A VFS may leave xGetLastError null; 0 is returned then.
    return g_real->xGetLastError ? g_real->xGetLastError(g_real, n, m) : 0;
}
int xCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *t) { return g_real->xCurrentTimeInt64(g_real, t); }

} // namespace

// sqlite3_initialize comes first so that the default VFS can be looked up. The registration record
// is filled only on the first construction, and the VFS found then stays the one underneath for
// the rest of the run.
FaultyVfs::FaultyVfs()
{
    sqlite3_initialize();
    if (!g_real) {
        g_real = sqlite3_vfs_find(nullptr);
        g_vfs = sqlite3_vfs{};
        // Version 2 adds xCurrentTimeInt64 to the version 1 methods.
        g_vfs.iVersion = 2;
        g_vfs.szOsFile = int(sizeof(ShimFile)) + g_real->szOsFile;
        g_vfs.mxPathname = g_real->mxPathname;
        g_vfs.zName = "qj_faulty";
        g_vfs.xOpen = xOpen;
        g_vfs.xDelete = xDelete;
        g_vfs.xAccess = xAccess;
        g_vfs.xFullPathname = xFullPathname;
        g_vfs.xDlOpen = xDlOpen;
        g_vfs.xDlError = xDlError;
        g_vfs.xDlSym = xDlSym;
        g_vfs.xDlClose = xDlClose;
        g_vfs.xRandomness = xRandomness;
        g_vfs.xSleep = xSleep;
        g_vfs.xCurrentTime = xCurrentTime;
        g_vfs.xGetLastError = xGetLastError;
        g_vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    }
    g_shim = this;
    // With the default flag set, every database opened from now on without naming a VFS goes
    // through the shim; a database already open keeps its VFS.
    sqlite3_vfs_register(&g_vfs, 1);
}

// Disarms first, so no armed fault outlasts the object, even on files that are still open.
FaultyVfs::~FaultyVfs()
{
    disarm();
    sqlite3_vfs_register(g_real, 1);
    // The shim stays registered (not default): files opened through it may outlive this object
    // and keep calling its methods, which pass through once g_shim is gone.
    g_shim = nullptr;
}

// m_armed is cleared before the other fields change and is set again last, so a shouldFail on
// another thread never sees a half-set fault armed; the count restarts at n and fired is cleared.
void FaultyVfs::arm(IoCall call, int n, IoFault fault)
{
    m_armed = false;
    m_call = call;
    m_fault = fault;
    m_left = n;
    m_fired = false;
    m_armed = true;
}

void FaultyVfs::disarm() { m_armed = false; }

void FaultyVfs::reading()
{
    ++m_reads;
    if (m_onRead)
        m_onRead();
}

// Each call of the armed kind counts m_left down, and the call that takes it to zero fails and
// disarms. With n = 3, the first two writes pass, the third fails and later writes pass again.
bool FaultyVfs::shouldFail(IoCall call)
{
    if (!m_armed.load() || call != m_call)
        return false;
    if (--m_left == 0) {
        m_armed = false;
        m_fired = true;
        return true;
    }
    return false;
}

} // namespace qj::test
