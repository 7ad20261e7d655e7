/*
 * Writes zip packages through minizip one entry at a time. ZipWriter opens the archive, and
 * beginEntry opens a deflated entry and hands out a ZipEntryDevice. That device gathers small
 * writes into a 256 KiB buffer before passing them to the compressor. endEntry flushes that buffer
 * and closes the entry, and beginEntry and close both end an entry still open, so at most one is
 * open at once. The device remembers a failed compressor write, and endEntry turns it into an
 * OfficeError.
 */
#include "platform/office/ZipArchive.h"

#include "platform/office/XlsxGrid.h"
#include "platform/ui/Clock.h"

#include <QFile>
#include <QIODevice>

#include <minizip/zip.h>
#include <zlib.h>

namespace qj::office {

/// The device of one entry: writes pass through a buffer of its own, so the many small writes
/// of an XML writer reach the compressor in large pieces.
class ZipEntryDevice : public QIODevice {
public:
    explicit ZipEntryDevice(zipFile zip)
        : m_zip(zip)
    {
        m_buffer.reserve(BufferSize);
        // The device is opened at once, so the writer's QIODevice::write calls reach writeData; a
        // device left closed would refuse them.
        open(QIODevice::WriteOnly);
    }
    bool failed() const { return m_failed; }
    bool flushBuffer()
    {
        // A failed write is not retried and the buffer is dropped either way, so the failure
        // sticks and later data is discarded.
        if (!m_buffer.isEmpty() && !m_failed)
            m_failed = zipWriteInFileInZip(m_zip, m_buffer.constData(), unsigned(m_buffer.size())) != ZIP_OK;
        m_buffer.clear();
        return !m_failed;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_failed)
            return -1;
        // Example: with 200 KiB buffered and 100 KiB arriving, 300 KiB exceeds 256 KiB, so the 200
        // KiB goes out first and the new 100 KiB is buffered.
        if (m_buffer.size() + size > BufferSize && !flushBuffer())
            return -1;
        // A piece at least as large as the buffer bypasses it. The check above has already flushed
        // anything buffered, so the byte order is kept.
        if (size >= BufferSize) {
            m_failed = zipWriteInFileInZip(m_zip, data, unsigned(size)) != ZIP_OK;
            return m_failed ? -1 : size;
        }
        m_buffer.append(data, size);
        return size;
    }

private:
    static constexpr qint64 BufferSize = 256 * 1024;
    zipFile m_zip;
    QByteArray m_buffer;
    bool m_failed = false;
};

namespace {

QString tr(const char *text) { return QString::fromUtf8(text); }

// The entry's time stamp from the program clock, in struct tm form: the year in full, the month
// counted from 0.
zip_fileinfo entryInfo()
{
    zip_fileinfo info{};
    const QDateTime now = qj::clockNow();
    info.tmz_date.tm_year = uInt(now.date().year());
    info.tmz_date.tm_mon = uInt(now.date().month() - 1);
    info.tmz_date.tm_mday = uInt(now.date().day());
    info.tmz_date.tm_hour = uInt(now.time().hour());
    info.tmz_date.tm_min = uInt(now.time().minute());
    info.tmz_date.tm_sec = uInt(now.time().second());
    return info;
}

} // namespace

ZipWriter::ZipWriter(const QString &path)
    : m_path(path)
{
    // The path is converted to the file-system encoding; APPEND_STATUS_CREATE starts a new archive
    // at it.
    m_zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!m_zip)
        throw OfficeError(tr("无法创建文件“%1”").arg(path));
}

ZipWriter::~ZipWriter()
{
    if (m_zip) {
        // The device is dropped without flushing or closing its entry, and the archive is closed
        // as it stands.
        m_entry.reset();
        zipClose(static_cast<zipFile>(m_zip), nullptr);
    }
}

QIODevice *ZipWriter::beginEntry(const QString &name)
{
    if (m_entry)
        endEntry();
    const zip_fileinfo info = entryInfo();
    // The entry name goes in as UTF-8, with no extra fields and no comment, deflated at zlib's
    // default level.
    if (zipOpenNewFileInZip64(static_cast<zipFile>(m_zip), name.toUtf8().constData(), &info, nullptr, 0,
                              nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0) != ZIP_OK)
        throw OfficeError(tr("无法写入文件“%1”").arg(m_path));
    m_entry = std::make_unique<ZipEntryDevice>(static_cast<zipFile>(m_zip));
    return m_entry.get();
}

void ZipWriter::endEntry()
{
    if (!m_entry)
        return;
    // The entry is closed even when the flush failed, and both results are checked only
    // afterwards.
    const bool written = m_entry->flushBuffer();
    m_entry.reset();
    const bool closed = zipCloseFileInZip(static_cast<zipFile>(m_zip)) == ZIP_OK;
    if (!written || !closed)
        throw OfficeError(tr("无法写入文件“%1”").arg(m_path));
}

void ZipWriter::addEntry(const QString &name, const QByteArray &data)
{
    QIODevice *device = beginEntry(name);
    device->write(data);
    endEntry();
}

void ZipWriter::close()
{
    endEntry();
    const int rc = zipClose(static_cast<zipFile>(m_zip), nullptr);
    // m_zip is cleared before the check, so the destructor never closes the archive a second time.
    m_zip = nullptr;
    if (rc != ZIP_OK)
        throw OfficeError(tr("无法写入文件“%1”").arg(m_path));
}

} // namespace qj::office
