/*
 * Reads a dBase table held in memory into its field descriptions and the values of its live
 * records. The header is checked by hand first. shapelib then reads the bytes through hooks that
 * serve a thread-local MemoryStream, which openTable must point at before DBFOpenLL and which
 * Handle clears again on every exit. Each value is converted by its field's type, text being
 * decoded as GBK, and deleted records are counted rather than returned. Any inconsistency throws
 * ReadError with a message naming the record and field.
 */
#include "platform/office/DbfReader.h"

#include "platform/office/MemoryStream.h"
#include "platform/office/ReadError.h"
#include "platform/text/GbkText.h"

#include <QDate>
#include <QtEndian>

#include <cstring>
#include <shapefil.h>

namespace qj::office {

namespace {

[[noreturn]] void fail(const QString &reason) { throw ReadError(reason); }

// shapelib reads through hooks without a context pointer: the bytes being read are the one
// open "file" of this thread.
thread_local MemoryStream *openTable = nullptr;
thread_local MemoryStream tableFile;

SAFile memOpen(const char *name, const char *)
{
    const qsizetype n = qsizetype(std::strlen(name));
    // Any other name, or no table set on this thread, yields null. Each open rewinds to the start.
    if (n < 4 || qstricmp(name + n - 4, ".dbf") != 0 || !openTable)
        return nullptr; // no code-page (.cpg) or memo file beside it
    openTable->position = 0;
    return reinterpret_cast<SAFile>(openTable);
}

SAOffset memRead(void *p, SAOffset size, SAOffset count, SAFile file)
{
    auto *f = reinterpret_cast<MemoryStream *>(file);
    // The position may lie past the end after a seek, which leaves nothing available.
    const std::uint64_t available =
        f->position < std::uint64_t(f->bytes->size()) ? std::uint64_t(f->bytes->size()) - f->position : 0;
    if (size == 0)
        return 0;
    // Only whole items are read: with size 32 and 70 bytes left, 2 items (64 bytes) are returned.
    const SAOffset whole = std::min<SAOffset>(count, SAOffset(available / size));
    return SAOffset(f->read(p, whole * size) / size);
}

// Writes report no items written, since the table is only ever opened for reading.
SAOffset memWrite(void *, SAOffset, SAOffset, SAFile) { return 0; }

SAOffset memSeek(SAFile file, SAOffset offset, int whence)
{
    return reinterpret_cast<MemoryStream *>(file)->seek(std::int64_t(offset), whence) ? 0 : SAOffset(-1);
}

SAOffset memTell(SAFile file) { return SAOffset(reinterpret_cast<MemoryStream *>(file)->position); }
int memFlush(SAFile) { return 0; }
int memClose(SAFile) { return 0; }
int memRemove(const char *) { return -1; }
void memError(const char *) {}
// Text that does not parse gives 0.0.
double memAtof(const char *text) { return QByteArray(text).trimmed().toDouble(); }

struct Handle {
    DBFHandle dbf = nullptr;
    // Runs on a thrown ReadError too, so a later memOpen on this thread finds no stale table.
    ~Handle()
    {
        if (dbf)
            DBFClose(dbf);
        openTable = nullptr;
    }
};

/// The header is read by hand first: shapelib trusts its counts and lengths.
void checkHeader(const QByteArray &bytes)
{
    // 33 bytes is the 32-byte header plus at least the 0x0D that ends the field descriptors.
    if (bytes.size() < 33)
        fail(QStringLiteral("文件太短，不是DBF表"));
    const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
    // The little-endian header fields are the record count at byte 4, the header length at byte 8
    // and the record length at byte 10.
    const quint32 records = qFromLittleEndian<quint32>(b + 4);
    const quint16 headerLength = qFromLittleEndian<quint16>(b + 8);
    const quint16 recordLength = qFromLittleEndian<quint16>(b + 10);
    if (headerLength < 33 || headerLength > bytes.size())
        fail(QStringLiteral("DBF表头长度 %1 与文件大小 %2 不符").arg(headerLength).arg(bytes.size()));
    int widths = 1; // the deletion mark
    int fields = 0;
    // The 32-byte field descriptors start at byte 32 and run up to 0x0D or the end of the header.
    // Byte 16 of each holds the width: fields 10 and 8 wide require a record length of 19.
    for (int at = 32; at + 32 <= headerLength && b[at] != 0x0D; at += 32) {
        widths += b[at + 16];
        ++fields;
    }
    if (fields == 0)
        fail(QStringLiteral("DBF表没有字段"));
    if (widths != recordLength)
        fail(QStringLiteral("DBF记录长度 %1 与字段宽度之和 %2 不符").arg(recordLength).arg(widths));
    // The sum is done in 64 bits so that a large count times the record length cannot overflow.
    const qint64 needed = qint64(headerLength) + qint64(records) * recordLength;
    if (needed > bytes.size())
        fail(QStringLiteral("DBF表头记有 %1 条记录，需要 %2 字节，文件只有 %3 字节（文件不完整）")
                 .arg(records)
                 .arg(needed)
                 .arg(bytes.size()));
}

QVariant fieldValue(DBFHandle dbf, int record, int index, const DbfField &field)
{
    if (DBFIsAttributeNULL(dbf, record, index))
        return {};
    const char *raw = DBFReadStringAttribute(dbf, record, index);
    if (!raw)
        fail(QStringLiteral("第 %1 条记录无法读取").arg(record + 1));
    const QByteArray text = QByteArray(raw).trimmed(); // copied: shapelib reuses its buffer
    auto bad = [&](const QString &what) {
        fail(QStringLiteral("第 %1 条记录，字段 %2：%3“%4”无效")
                 .arg(record + 1)
                 .arg(field.name, what, QString::fromLatin1(text.left(40))));
    };
    switch (field.type) {
    case 'C': {
        const auto decoded = qj::text::decodeGbk(text);
        if (!decoded)
            fail(QStringLiteral("第 %1 条记录，字段 %2：文字不是GBK编码").arg(record + 1).arg(field.name));
        // Blank text and a missing value both read as null.
        return decoded->isEmpty() ? QVariant() : QVariant(*decoded);
    }
    case 'N':
    case 'F': {
        if (text.isEmpty())
            return {};
        bool ok = false;
        // With no decimals an integer is tried first. Text such as "12.5", or a number too large
        // for qlonglong, falls back to double.
        if (field.decimals == 0) {
            const qlonglong n = text.toLongLong(&ok);
            if (ok)
                return n;
        }
        const double d = text.toDouble(&ok);
        if (!ok)
            bad(QStringLiteral("数值"));
        return d;
    }
    case 'D': {
        if (text.isEmpty())
            return {};
        const QDate d = QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyyMMdd"));
        if (!d.isValid())
            bad(QStringLiteral("日期"));
        return d;
    }
    case 'L': {
        // Empty text and any letter other than these give null.
        const char c = text.isEmpty() ? '?' : text[0];
        if (c == 'T' || c == 't' || c == 'Y' || c == 'y')
            return true;
        if (c == 'F' || c == 'f' || c == 'N' || c == 'n')
            return false;
        return {};
    }
    default:
        return {};
    }
}

} // namespace

DbfTable readDbf(const QByteArray &bytes)
{
    // Throws before the thread's table is set, so a rejected file leaves no hook state behind.
    checkHeader(bytes);
    SAHooks hooks{};
    hooks.FOpen = memOpen;
    hooks.FRead = memRead;
    hooks.FWrite = memWrite;
    hooks.FSeek = memSeek;
    hooks.FTell = memTell;
    hooks.FFlush = memFlush;
    hooks.FClose = memClose;
    hooks.Remove = memRemove;
    hooks.Error = memError;
    hooks.Atof = memAtof;

    tableFile = MemoryStream{&bytes, 0};
    // Must come before DBFOpenLL, whose open call reaches memOpen.
    openTable = &tableFile;
    Handle handle;
    // The name only has to end in .dbf for memOpen to accept it.
    handle.dbf = DBFOpenLL("table.dbf", "rb", &hooks);
    if (!handle.dbf)
        fail(QStringLiteral("文件不是可读的DBF表"));

    DbfTable table;
    const int fieldCount = DBFGetFieldCount(handle.dbf);
    for (int i = 0; i < fieldCount; ++i) {
        // The buffer is zero-filled and one longer than the name field, so the name read is always
        // terminated.
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        DbfField field;
        DBFGetFieldInfo(handle.dbf, i, name, &field.width, &field.decimals);
        field.type = DBFGetNativeFieldType(handle.dbf, i);
        const auto decoded = qj::text::decodeGbk(QByteArray(name).trimmed());
        // Positions in the messages are 1-based.
        if (!decoded || decoded->isEmpty())
            fail(QStringLiteral("第 %1 个字段的名称无效").arg(i + 1));
        field.name = *decoded;
        table.fields.push_back(field);
    }
    const int records = DBFGetRecordCount(handle.dbf);
    // The reservation counts deleted records too, so capacity can exceed the rows kept.
    table.rows.reserve(size_t(records));
    for (int r = 0; r < records; ++r) {
        if (DBFIsRecordDeleted(handle.dbf, r)) {
            ++table.deletedRecords;
            continue;
        }
        QVariantList row;
        row.reserve(fieldCount);
        for (int i = 0; i < fieldCount; ++i)
            row << fieldValue(handle.dbf, r, i, table.fields[size_t(i)]);
        table.rows.push_back(std::move(row));
    }
    return table;
}

} // namespace qj::office
