/*
 * Reads the active worksheet of a BIFF8 workbook from a compound file held in memory. CompoundFile
 * rebuilds the allocation tables and the directory, and gives a stream's bytes by following its
 * sector chain. Records walks a stream's records, and Pieces reads data, strings above all, across
 * a record and its CONTINUE records. readGlobals first collects shared strings, number formats,
 * sheet offsets and the date mode from the globals substream. readXls then picks a sheet and turns
 * its cell records into texts, throwing ReadError on damage.
 */
#include "platform/office/XlsReader.h"

#include "platform/office/NumberFormat.h"
#include "platform/office/ReadError.h"
#include "platform/office/ReadProgress.h"

#include <QHash>
#include <QtEndian>

#include <cstring>
#include <vector>

namespace qj::office {

namespace {

[[noreturn]] void fail(const QString &reason) { throw ReadError(reason); }
[[noreturn]] void damaged(const char *what)
{
    fail(QStringLiteral("Excel工作簿已损坏（%1）").arg(QString::fromUtf8(what)));
}

// Read byte by byte (the value qFromLittleEndian gives): once the size checks are inlined into
// the record loop, GCC sees a path through the shared empty array that the checks rule out and
// warns about it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
// Throws before any read that would leave the buffer, so callers can pass offsets taken straight
// from the file. The bytes are combined little-endian.
quint16 u16(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at + 2 > b.size())
        damaged("记录太短");
    const auto *p = reinterpret_cast<const uchar *>(b.constData()) + at;
    return quint16(p[0] | p[1] << 8);
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at + 4 > b.size())
        damaged("记录太短");
    const auto *p = reinterpret_cast<const uchar *>(b.constData()) + at;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// ---- The compound file: sectors chained by the allocation table --------------------------

constexpr quint32 EndOfChain = 0xFFFFFFFE;

class CompoundFile {
public:
    explicit CompoundFile(const QByteArray &bytes)
        : m_bytes(bytes)
    {
        if (bytes.size() < 512 || !bytes.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
            fail(QStringLiteral("文件不是Excel工作簿"));
        const quint16 shift = u16(bytes, 0x1E);
        const quint16 miniShift = u16(bytes, 0x20);
        // Sectors are 2^shift bytes. Only 512- and 4096-byte sectors with 64-byte mini sectors are
        // accepted.
        if ((shift != 9 && shift != 12) || miniShift != 6)
            damaged("扇区大小");
        m_sector = 1 << shift;
        m_miniSector = 1 << miniShift;
        m_miniCutoff = u32(bytes, 0x38);

        // The allocation table's sectors: 109 in the header, the rest in a chain of their own.
        std::vector<quint32> fatSectors;
        // The first 109 allocation-table sector numbers sit in four-byte slots from 0x4C. The
        // chain holding any further ones starts at the sector named at 0x44.
        for (int i = 0; i < 109; ++i)
            fatSectors.push_back(u32(bytes, 0x4C + 4 * i));
        quint32 difat = u32(bytes, 0x44);
        // Values at or above EndOfChain - 4 end the chain. The guard of 65536 sectors stops a
        // chain that loops.
        for (int guard = 0; difat < EndOfChain - 4 && guard < 1 << 16; ++guard) {
            const qsizetype at = sectorOffset(difat);
            // Each further sector lists m_sector / 4 - 1 sector numbers, 127 for 512-byte sectors.
            // Its last four bytes name the next sector of that chain.
            for (int i = 0; i < m_sector / 4 - 1; ++i)
                fatSectors.push_back(u32(bytes, at + 4 * i));
            difat = u32(bytes, at + m_sector - 4);
        }
        for (const quint32 s : fatSectors) {
            // Entries at or above EndOfChain - 4 name no sector and are skipped.
            if (s >= EndOfChain - 4)
                continue;
            const qsizetype at = sectorOffset(s);
            for (int i = 0; i < m_sector / 4; ++i)
                m_fat.push_back(u32(bytes, at + 4 * i));
        }
        // The directory is a plain chain through the main table, starting at the sector named at
        // 0x30. It must hold at least one 128-byte entry, because offset 116 of the first entry is
        // read below.
        m_directory = chain(m_fat, u32(bytes, 0x30), false);
        if (m_directory.size() < 128)
            damaged("目录");
        const QByteArray ministreamFat = chain(m_fat, u32(bytes, 0x3C), false);
        for (qsizetype i = 0; i + 4 <= ministreamFat.size(); i += 4)
            m_miniFat.push_back(u32(ministreamFat, i));
        // The ministream's chain starts at offset 116 of the first directory entry and goes
        // through the main table. It is built last: chain reads m_ministream only for mini chains,
        // and the constructor never asks for one.
        m_ministream = chain(m_fat, u32(m_directory, 116), false);
    }

    /// The bytes of a stream named name (letter case aside); empty when there is none.
    QByteArray stream(const QString &name, bool *found) const
    {
        *found = false;
        for (qsizetype at = 0; at + 128 <= m_directory.size(); at += 128) {
            // The name length in bytes at 64 counts a terminating null. It is capped at the 64
            // bytes the name field holds, and names under 2 bytes are skipped. Only entries whose
            // byte at 66 is 2 are matched.
            const int nameBytes = std::min<int>(u16(m_directory, at + 64), 64);
            if (m_directory[at + 66] != 2 || nameBytes < 2)
                continue;
            const QString entry = QString::fromUtf16(
                reinterpret_cast<const char16_t *>(m_directory.constData() + at), nameBytes / 2 - 1);
            if (entry.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            *found = true;
            const quint32 start = u32(m_directory, at + 116);
            const quint32 size = u32(m_directory, at + 120);
            // Streams smaller than the cutoff read at 0x38 follow the mini table through the
            // ministream; larger ones follow the main table. A chain gives whole sectors, so the
            // data is cut to the size at 120, and a chain shorter than that size throws.
            QByteArray data =
                size < m_miniCutoff ? chain(m_miniFat, start, true) : chain(m_fat, start, false);
            if (data.size() < qsizetype(size))
                damaged("数据流不完整");
            data.truncate(size);
            return data;
        }
        return {};
    }

private:
    qsizetype sectorOffset(quint32 sector) const
    {
        // The header fills the place of sector 0, so sector s starts at (s + 1) × size. With
        // 512-byte sectors, sector 0 is at 512 and sector 3 at 2048. The 64-bit product cannot
        // overflow for any 32-bit sector number.
        const qint64 at = (qint64(sector) + 1) * m_sector;
        if (at + m_sector > m_bytes.size())
            damaged("扇区超出文件");
        return qsizetype(at);
    }

    QByteArray chain(const std::vector<quint32> &table, quint32 start, bool mini) const
    {
        QByteArray data;
        // A chain that loops would never end: no chain is longer than its table.
        for (size_t steps = 0; start < EndOfChain - 4; ++steps) {
            // A chain with more steps than its table has entries must loop, and a sector number
            // past the table cannot be followed; both throw.
            if (steps > table.size() || start >= table.size())
                damaged("扇区链");
            if (mini) {
                // Mini sectors are 64-byte slices of the ministream, so mini sector 5 starts at
                // byte 320.
                const qsizetype at = qsizetype(start) * m_miniSector;
                if (at + m_miniSector > m_ministream.size())
                    damaged("小扇区超出范围");
                data.append(m_ministream.constData() + at, m_miniSector);
            } else {
                data.append(m_bytes.constData() + sectorOffset(start), m_sector);
            }
            start = table[start];
        }
        return data;
    }

    // Only a reference: the bytes passed in must outlive the CompoundFile.
    const QByteArray &m_bytes;
    int m_sector = 512;
    int m_miniSector = 64;
    quint32 m_miniCutoff = 4096;
    std::vector<quint32> m_fat;
    std::vector<quint32> m_miniFat;
    QByteArray m_directory;
    QByteArray m_ministream;
};

// ---- BIFF8 records ----------------------------------------------------------------------

struct Record {
    quint16 id = 0;
    QByteArray data;
};

/// The records of a substream from offset at to its EOF (or the end of the stream).
class Records {
public:
    Records(const QByteArray &stream, qsizetype at)
        : m_stream(stream)
        , m_at(at)
    {
    }
    bool next(Record &record)
    {
        // Fewer than four bytes left ends the records quietly. A record whose stated length runs
        // past the stream throws instead.
        if (m_at + 4 > m_stream.size())
            return false;
        record.id = u16(m_stream, m_at);
        const quint16 length = u16(m_stream, m_at + 2);
        if (m_at + 4 + length > m_stream.size())
            damaged("记录超出数据流");
        record.data = m_stream.mid(m_at + 4, length);
        m_at += 4 + length;
        return true;
    }
    /// Where the next record starts.
    qsizetype position() const { return m_at; }
    /// The next record when it has this id (CONTINUE, STRING); it is then consumed.
    bool nextIf(quint16 id, Record &record)
    {
        // Peeks at the next id without moving; the record is consumed only when the id matches.
        if (m_at + 4 > m_stream.size() || u16(m_stream, m_at) != id)
            return false;
        return next(record);
    }

private:
    // Only a reference, so the stream must outlive the Records.
    const QByteArray &m_stream;
    qsizetype m_at;
};

/// Reads across a record and the CONTINUE records after it. Characters of a string carry on
/// in the next piece after a fresh option byte (compressed or not); other data simply carries
/// on.
class Pieces {
public:
    explicit Pieces(std::vector<QByteArray> pieces)
        : m_pieces(std::move(pieces))
    {
    }
    bool atEnd()
    {
        // Skips finished pieces, empty ones included, so atEnd is true only when no byte is left
        // in any piece.
        while (m_piece < m_pieces.size() && m_at >= m_pieces[m_piece].size()) {
            ++m_piece;
            m_at = 0;
        }
        return m_piece >= m_pieces.size();
    }
    quint8 byte()
    {
        if (atEnd())
            damaged("字符串超出记录");
        return quint8(m_pieces[m_piece][m_at++]);
    }
    quint16 word() { return quint16(byte() | byte() << 8); }
    quint32 dword() { return quint32(word()) | quint32(word()) << 16; }
    void skip(quint32 n)
    {
        for (; n > 0; --n)
            byte();
    }
    QString chars(quint32 count, bool wide)
    {
        QString text;
        // Caps the up-front reservation whatever count the file claims; the text still grows to
        // count characters.
        text.reserve(qsizetype(std::min<quint32>(count, 8224)));
        while (count > 0) {
            // Crossing into a new piece in the middle of a string reads a fresh option byte. Its
            // bit 0 sets the width for the rest, so a string can switch between one-byte and
            // two-byte characters part way.
            if (m_piece < m_pieces.size() && m_at >= m_pieces[m_piece].size()) {
                ++m_piece;
                m_at = 0;
                wide = byte() & 1; // a string that goes on in the next piece
            }
            // A one-byte character becomes the low byte of a UTF-16 unit.
            text += QChar(char16_t(wide ? word() : byte()));
            --count;
        }
        return text;
    }
    /// An XLUnicodeRichExtendedString: its characters, runs and phonetic data skipped.
    QString richString()
    {
        // Reads a 16-bit character count, then an option byte. Bit 3 adds a 16-bit run count and
        // bit 2 a 32-bit size of extra data. After the characters, 4 bytes per run and the extra
        // data are skipped, so the next string starts in the right place.
        const quint16 count = word();
        const quint8 flags = byte();
        const quint16 runs = (flags & 8) ? word() : 0;
        const quint32 extended = (flags & 4) ? dword() : 0;
        const QString text = chars(count, flags & 1);
        skip(quint32(runs) * 4);
        skip(extended);
        return text;
    }

private:
    std::vector<QByteArray> m_pieces;
    size_t m_piece = 0;
    qsizetype m_at = 0;
};

/// An XLUnicodeString (16-bit count) at the start of data + at.
QString unicodeString(const QByteArray &data, qsizetype at)
{
    // An offset equal to the size passes and gives an empty piece; the count read then throws.
    if (at < 0 || at > data.size())
        damaged("字符串超出记录");
    return Pieces({data.mid(at)}).richString();
}

double rkValue(quint32 rk)
{
    double value;
    // With bit 1 set, the upper 30 bits are a signed integer: (5 << 2) | 2 = 22 gives 5. Otherwise
    // they are the top 30 bits of a double whose other bits are zero. Bit 0 then divides by 100,
    // so (1234 << 2) | 3 gives 12.34.
    if (rk & 2) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 1) ? value / 100 : value;
}

QString errorText(quint8 code)
{
    // Any code not listed, unknown ones included, reads as #N/A.
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    default:
        return QStringLiteral("#N/A");
    }
}

// What the globals substream gives the sheet reader. Sheet offsets and worksheet flags are pushed
// together in BOUNDSHEET order, so they always have the same length. Strings are indexed by SST
// position and styles by XF index.
struct Globals {
    bool date1904 = false;
    int activeTab = 0;
    std::vector<quint32> sheetOffsets;
    std::vector<bool> worksheets;
    std::vector<QString> strings;
    std::vector<NumberStyle> xfStyles;
};

// Steps of the progress are counted every so many records or strings of a stream.
constexpr int RecordsPerStep = 256;

Globals readGlobals(const QByteArray &stream, ReadProgress *progress)
{
    Globals g;
    QHash<int, NumberStyle> formats;
    std::vector<int> xfFormats;
    Records records(stream, 0);
    Record r;
    // The first record must have id 0x0809 with 0x0600 at its start; anything else is refused with
    // ReadError.
    if (!records.next(r) || r.id != 0x0809 || u16(r.data, 0) != 0x0600)
        fail(QStringLiteral("只能读取Excel 97及以后版本的工作簿"));
    // Reads up to the record with id 0x000A or the end of the stream. Progress is reported every
    // 256 records by stream position.
    for (int n = 0; records.next(r) && r.id != 0x000A; ++n) {
        if (n % RecordsPerStep == 0)
            readStep(progress, records.position(), stream.size());
        switch (r.id) {
        case 0x002F: // FILEPASS
            fail(QStringLiteral("Excel工作簿有密码保护"));
        case 0x0022: // DATEMODE
            g.date1904 = u16(r.data, 0) == 1;
            break;
        case 0x003D: // WINDOW1
            g.activeTab = u16(r.data, 10);
            break;
        case 0x0085: // BOUNDSHEET
            g.sheetOffsets.push_back(u32(r.data, 0));
            // A zero at byte 5 marks a worksheet. Other sheets still keep their offset, so a tab
            // number stays an index into both vectors.
            g.worksheets.push_back(r.data.size() > 5 && r.data[5] == 0);
            break;
        case 0x041E: // FORMAT
            // A later FORMAT with the same id replaces an earlier one in the hash.
            formats.insert(u16(r.data, 0), customFormatStyle(unicodeString(r.data, 2)));
            break;
        case 0x00E0: // XF
            // XF records are kept in order, so an XF's index is its position. Their styles are
            // resolved after the loop, once every FORMAT has been seen, whichever comes first in
            // the stream.
            xfFormats.push_back(u16(r.data, 2));
            break;
        case 0x00FC: { // SST and its CONTINUE records
            const qsizetype start = records.position();
            // The strings start at byte 8 of the SST and the count is at byte 4. The CONTINUE
            // records after it are gathered so that strings can run across them.
            std::vector<QByteArray> pieces{r.data.mid(8)};
            const quint32 unique = u32(r.data, 4);
            Record more;
            while (records.nextIf(0x003C, more))
                pieces.push_back(more.data);
            const qsizetype end = records.position();
            Pieces sst(std::move(pieces));
            // Stops early when the pieces run out, so a count larger than the data leaves fewer
            // strings; LABELSST then rejects any index past them.
            for (quint32 i = 0; i < unique && !sst.atEnd(); ++i) {
                if (i % RecordsPerStep == 0)
                    readStep(progress, start + qsizetype(qint64(end - start) * i / unique), stream.size());
                g.strings.push_back(sst.richString());
            }
            break;
        }
        default:
            break;
        }
    }
    for (const int id : xfFormats)
        g.xfStyles.push_back(formats.contains(id) ? formats.value(id) : builtinFormatStyle(id));
    return g;
}

} // namespace

SheetCells readXls(const QByteArray &bytes, ReadProgress *progress)
{
    const CompoundFile file(bytes);
    bool found = false;
    const QByteArray stream = file.stream(QStringLiteral("Workbook"), &found);
    // With no Workbook stream, a Book stream gets its own message, different from that for a file
    // with neither stream.
    if (!found) {
        file.stream(QStringLiteral("Book"), &found);
        fail(found ? QStringLiteral("只能读取Excel 97及以后版本的工作簿")
                   : QStringLiteral("文件中没有Excel工作簿"));
    }
    const Globals g = readGlobals(stream, progress);
    if (g.sheetOffsets.empty())
        fail(QStringLiteral("工作簿中没有工作表"));
    // The active tab is used when it is in range and a worksheet; otherwise the search starts at
    // 0. It then moves forward to the first worksheet, so with a chart at tab 0, a worksheet at
    // tab 1 and active tab 0, tab 1 is read.
    size_t sheet = size_t(g.activeTab) < g.sheetOffsets.size() && g.worksheets[size_t(g.activeTab)]
                       ? size_t(g.activeTab)
                       : 0;
    while (sheet < g.worksheets.size() && !g.worksheets[sheet])
        ++sheet;
    if (sheet >= g.sheetOffsets.size())
        fail(QStringLiteral("工作簿中没有工作表"));

    // An XF index past the table gives a default NumberStyle instead of throwing.
    auto style = [&](quint16 xf) { return xf < g.xfStyles.size() ? g.xfStyles[xf] : NumberStyle{}; };
    SheetCells cells;
    auto set = [&](const QByteArray &data, const QString &text) {
        // Record rows and columns count from 0, SheetCells from 1.
        cells.setText(u16(data, 0) + 1, u16(data, 2) + 1, text);
    };
    // The BOUNDSHEET offset is a position in the Workbook stream and must land on a record with id
    // 0x0809.
    Records records(stream, qsizetype(g.sheetOffsets[sheet]));
    Record r;
    if (!records.next(r) || r.id != 0x0809)
        damaged("工作表起始记录");
    for (int n = 0; records.next(r) && r.id != 0x000A; ++n) {
        if (n % RecordsPerStep == 0)
            readStep(progress, records.position(), stream.size());
        switch (r.id) {
        case 0x00FD: { // LABELSST
            const quint32 index = u32(r.data, 6);
            if (index >= g.strings.size())
                fail(QStringLiteral("单元格 %1：共享字符串编号“%2”无效")
                         .arg(cellName(u16(r.data, 0) + 1, u16(r.data, 2) + 1))
                         .arg(index));
            set(r.data, g.strings[index]);
            break;
        }
        case 0x0204: // LABEL
        case 0x00D6: // RSTRING
            set(r.data, unicodeString(r.data, 6));
            break;
        case 0x0203: { // NUMBER
            if (r.data.size() < 14)
                damaged("数值记录");
            // The 8-byte double at offset 6, assembled little-endian from two 32-bit halves.
            const quint64 bits = quint64(u32(r.data, 6)) | quint64(u32(r.data, 10)) << 32;
            double value;
            std::memcpy(&value, &bits, sizeof value);
            set(r.data, workbookValueText(value, style(u16(r.data, 4)), g.date1904));
            break;
        }
        case 0x027E: // RK
            set(r.data, workbookValueText(rkValue(u32(r.data, 6)), style(u16(r.data, 4)), g.date1904));
            break;
        case 0x00BD: { // MULRK: several RK cells of a row
            const quint16 row = u16(r.data, 0);
            const quint16 first = u16(r.data, 2);
            // Each 6-byte entry from offset 4 holds an XF index and then an RK value. The 4-byte
            // row and first column plus 2 trailing bytes are subtracted, so a 24-byte record gives
            // 3 cells, in columns first + 1 to first + 3.
            const qsizetype count = (r.data.size() - 6) / 6;
            for (qsizetype i = 0; i < count; ++i) {
                const qsizetype at = 4 + 6 * i;
                cells.setText(
                    row + 1, int(first + i + 1),
                    workbookValueText(rkValue(u32(r.data, at + 2)), style(u16(r.data, at)), g.date1904));
            }
            break;
        }
        case 0x0205: { // BOOLERR
            if (r.data.size() < 8)
                damaged("逻辑值记录");
            // When byte 7 is set, byte 6 is an error code; otherwise byte 6 is the boolean.
            const quint8 value = quint8(r.data[6]);
            set(r.data, r.data[7] ? errorText(value)
                        : value   ? QStringLiteral("TRUE")
                                  : QStringLiteral("FALSE"));
            break;
        }
        case 0x0006: { // FORMULA: its saved result
            if (r.data.size() < 14)
                damaged("公式记录");
            const QByteArray result = r.data.mid(6, 8);
            // When the result's last two bytes are both 0xFF it is not a number, and byte 0 gives
            // its kind. Any other bit pattern is the double itself.
            if (quint8(result[6]) == 0xFF && quint8(result[7]) == 0xFF) {
                const quint8 kind = quint8(result[0]);
                if (kind == 0) {
                    Record text;
                    // A string result follows in a STRING record; without one the cell is left
                    // unset. Kinds other than 0, 1 and 2 set nothing, so such cells stay absent.
                    if (records.nextIf(0x0207, text)) // STRING
                        set(r.data, unicodeString(text.data, 0));
                } else if (kind == 1) {
                    set(r.data, result[2] ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
                } else if (kind == 2) {
                    set(r.data, errorText(quint8(result[2])));
                }
            } else {
                double value;
                // Copied raw, then put in host order by qFromLittleEndian.
                std::memcpy(&value, result.constData(), sizeof value);
                set(r.data, workbookValueText(qFromLittleEndian(value), style(u16(r.data, 4)), g.date1904));
            }
            break;
        }
        default:
            break;
        }
    }
    return cells;
}

} // namespace qj::office
