// The fault tests make hundreds of small databases and count every write, sync and lock of a
// save; none of them measures the disk. Their temporary folders go to the memory disk where there
// is one, so a sync costs nothing and the suite stays within its minutes.
#include <QFileInfo>
#include <QtGlobal>

namespace {
const bool kOnMemoryDisk = [] {
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    if (shm.isDir() && shm.isWritable())
        qputenv("TMPDIR", "/dev/shm");
    return true;
}();
} // namespace
