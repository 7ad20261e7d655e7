#include "platform/office/BufferedDbfFile.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace qj::office {

namespace {

/// Large enough that a table of a million records goes out in about a hundred writes.
constexpr qint64 BufferSize = 1 << 20;

/// An open file and the bytes written to it that have not reached it yet: those from
/// bufferStart on, a run without gaps.
struct BufferedFile {
    QFile file;
    std::vector<char> buffer;
    qint64 bufferStart = 0;
    qint64 buffered = 0; // bytes of buffer in use
    qint64 position = 0;
    bool failed = false;
    bool *failedOut = nullptr;

    void fail()
    {
        failed = true;
        if (failedOut)
            *failedOut = true;
    }

    void writeOut(const char *data, qint64 at, qint64 size)
    {
        if (!file.seek(at) || file.write(data, size) != size)
            fail();
    }

    void flush()
    {
        if (buffered > 0)
            writeOut(buffer.data(), bufferStart, buffered);
        buffered = 0;
    }

    qint64 write(const char *data, qint64 size)
    {
        qint64 offset = position - bufferStart;
        // Only a write that joins or overlaps what is buffered, and fits, stays in the buffer.
        if (buffered == 0 || offset < 0 || offset > buffered || offset + size > BufferSize) {
            flush();
            bufferStart = position;
            offset = 0;
        }
        if (size > BufferSize) {
            writeOut(data, position, size);
        } else {
            if (buffer.empty())
                buffer.resize(size_t(BufferSize)); // at the first write: a file only read needs none
            std::memcpy(buffer.data() + offset, data, size_t(size));
            buffered = std::max(buffered, offset + size);
        }
        position += size;
        return failed ? 0 : size;
    }

    qint64 read(char *data, qint64 size)
    {
        flush();
        const qint64 n = file.seek(position) ? file.read(data, size) : -1;
        if (n <= 0)
            return 0;
        position += n;
        return n;
    }

    qint64 end() const { return std::max(file.size(), bufferStart + buffered); }
};

BufferedFile *asFile(SAFile f) { return reinterpret_cast<BufferedFile *>(f); }

SAFile openFile(const char *name, const char *access)
{
    const bool create = std::strchr(access, 'w') != nullptr;
    const bool update = create || std::strchr(access, '+') != nullptr;
    if (!create && std::strchr(access, 'r') == nullptr)
        return nullptr; // appending: shapelib never asks for it
    auto *f = new BufferedFile;
    f->file.setFileName(QFile::decodeName(name));
    QIODevice::OpenMode mode = QIODevice::Unbuffered | (update ? QIODevice::ReadWrite : QIODevice::ReadOnly);
    if (create)
        mode |= QIODevice::Truncate;
    if (!f->file.open(mode)) {
        delete f;
        return nullptr;
    }
    return reinterpret_cast<SAFile>(f);
}

SAOffset readFile(void *data, SAOffset size, SAOffset count, SAFile f)
{
    if (size == 0)
        return 0;
    return SAOffset(asFile(f)->read(static_cast<char *>(data), qint64(size * count))) / size;
}

SAOffset writeFile(void *data, SAOffset size, SAOffset count, SAFile f)
{
    if (size == 0)
        return 0;
    return SAOffset(asFile(f)->write(static_cast<const char *>(data), qint64(size * count))) / size;
}

SAOffset seekFile(SAFile f, SAOffset offset, int whence)
{
    BufferedFile *file = asFile(f);
    const auto by = qint64(offset); // SEEK_CUR and SEEK_END may go back: offset is then negative
    const qint64 target = whence == SEEK_CUR   ? file->position + by
                          : whence == SEEK_END ? file->end() + by
                                               : by;
    if (target < 0)
        return SAOffset(-1);
    file->position = target;
    return 0;
}

SAOffset tellFile(SAFile f) { return SAOffset(asFile(f)->position); }

int flushFile(SAFile f)
{
    BufferedFile *file = asFile(f);
    file->flush();
    return file->failed ? -1 : 0;
}

int closeFile(SAFile f)
{
    BufferedFile *file = asFile(f);
    file->flush();
    file->file.close();
    if (file->file.error() != QFileDevice::NoError)
        file->fail();
    const bool failed = file->failed;
    delete file;
    return failed ? -1 : 0;
}

int removeFile(const char *name) { return QFile::remove(QFile::decodeName(name)) ? 0 : -1; }

} // namespace

SAHooks bufferedDbfHooks()
{
    SAHooks hooks{};
    SASetupDefaultHooks(&hooks);
    hooks.FOpen = openFile;
    hooks.FRead = readFile;
    hooks.FWrite = writeFile;
    hooks.FSeek = seekFile;
    hooks.FTell = tellFile;
    hooks.FFlush = flushFile;
    hooks.FClose = closeFile;
    hooks.Remove = removeFile;
    return hooks;
}

void watchDbfWrites(DBFHandle dbf, bool &failed)
{
    BufferedFile *file = asFile(dbf->fp);
    file->failedOut = &failed;
    if (file->failed)
        failed = true;
}

} // namespace qj::office
