/*
 * Reads the active worksheet of an xlsx workbook held in memory into SheetCells, giving every cell
 * its value as text. Package opens the zip through minizip callbacks over a MemoryStream and
 * unpacks one part at a time under a size cap, and Xml walks a part's tokens, refusing DTDs.
 * readXlsx follows relationships from the package root to the workbook, picks the sheet named by
 * activeTab, loads the shared strings and cellXfs number styles, then streams the sheet's rows and
 * cells and turns each cell type into text. Progress is divided between shared strings and sheet
 * by their stated sizes, and each share is divided again between unpacking and parsing. Any
 * malformed input ends the read with a ReadError.
 */
#include "platform/office/XlsxReader.h"

#include "platform/office/MemoryStream.h"
#include "platform/office/NumberFormat.h"
#include "platform/office/ReadError.h"
#include "platform/office/ReadProgress.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>
#include <cstring>
#include <unzip.h>

namespace qj::office {

namespace {

// Every error leaves through here; being noreturn lets a caller write a check followed by fail
// without a return on that path.
[[noreturn]] void fail(const QString &reason) { throw ReadError(reason); }

// The zip is read with minizip over the bytes in memory. (QuaZip carries its own copy of
// minizip's functions under the same names; in one process with libxlsxwriter, which uses the
// system's minizip, the two copies take each other's calls and the program crashes.)
voidpf ZCALLBACK streamOpen(voidpf opaque, const void *, int)
{
    // minizip calls this once on open; the opaque pointer is the Package's MemoryStream, which is
    // rewound so the zip reads from the first byte, and the file name is ignored.
    auto *s = static_cast<MemoryStream *>(opaque);
    s->position = 0;
    return s;
}

// Gives minizip up to size bytes from the stream's current position; the count read returns is
// what minizip sees.
uLong ZCALLBACK streamRead(voidpf, voidpf stream, void *buffer, uLong size)
{
    return uLong(static_cast<MemoryStream *>(stream)->read(buffer, size));
}

// The package is only ever read, so any write reports zero bytes written.
uLong ZCALLBACK streamWrite(voidpf, voidpf, const void *, uLong) { return 0; }

ZPOS64_T ZCALLBACK streamTell(voidpf, voidpf stream)
{
    return ZPOS64_T(static_cast<MemoryStream *>(stream)->position);
}

// Maps minizip's seek origins onto the C SEEK_ constants that MemoryStream::seek takes, and any
// other origin counts as from the start; minizip expects 0 on success and -1 on failure.
long ZCALLBACK streamSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    const int whence = origin == ZLIB_FILEFUNC_SEEK_CUR   ? SEEK_CUR
                       : origin == ZLIB_FILEFUNC_SEEK_END ? SEEK_END
                                                          : SEEK_SET;
    return static_cast<MemoryStream *>(stream)->seek(std::int64_t(offset), whence) ? 0 : -1;
}

// Closing and error checks do nothing: the stream and its bytes belong to the Package and live
// exactly as long as it does.
int ZCALLBACK streamClose(voidpf, voidpf) { return 0; }
int ZCALLBACK streamError(voidpf, voidpf) { return 0; }

// Owns a copy of the workbook bytes and the minizip handle over them. Copying is deleted because
// m_stream points into this object's own m_bytes. Each lookup by has also makes that entry
// minizip's current file, so statedSize and read both call has before asking for file info or
// opening the entry.
class Package {
public:
    Package(const QByteArray &bytes, qint64 maxPartSize)
        : m_bytes(bytes)
        , m_maxPartSize(maxPartSize)
    {
        m_stream.bytes = &m_bytes;
        zlib_filefunc64_def io{};
        io.zopen64_file = streamOpen;
        io.zread_file = streamRead;
        io.zwrite_file = streamWrite;
        io.ztell64_file = streamTell;
        io.zseek64_file = streamSeek;
        io.zclose_file = streamClose;
        io.zerror_file = streamError;
        io.opaque = &m_stream;
        // The name only reaches streamOpen, which ignores it; a null handle means the bytes are
        // not a readable zip, and the constructor throws, so no Package exists without m_zip.
        m_zip = unzOpen2_64("workbook", &io);
        if (!m_zip)
            fail(QStringLiteral("文件不是Excel工作簿（无法作为zip打开）"));
    }
    ~Package()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    Package(const Package &) = delete;
    Package &operator=(const Package &) = delete;

    bool has(const QString &name)
    {
        // A case sensitivity of 2 asks minizip for a case-insensitive match; an empty name, as
        // left by a relationship that was not found, is false without asking the zip.
        return !name.isEmpty() && unzLocateFile(m_zip, name.toUtf8().constData(), 2) == UNZ_OK;
    }
    /// The size a part says it has once unpacked (0 for a part that is not there): a guess for
    /// the progress, never trusted for memory.
    qint64 statedSize(const QString &name)
    {
        unz_file_info64 info{};
        if (!has(name) || unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return 0;
        // Capped at the part limit so that an entry claiming an enormous size cannot take more of
        // the progress than read would ever accept.
        return qint64(std::min<ZPOS64_T>(info.uncompressed_size, ZPOS64_T(m_maxPartSize)));
    }
    QByteArray read(const QString &name, ReadProgress *progress = nullptr)
    {
        if (!has(name))
            fail(QStringLiteral("工作簿缺少 %1").arg(name));
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            fail(QStringLiteral("无法解压 %1").arg(name));
        // Bit 0 of the zip entry's general purpose flag marks an encrypted entry, which minizip
        // cannot unpack without a password.
        if (info.flag & 1)
            fail(QStringLiteral("%1 已加密").arg(name));
        // Checked before unpacking so an entry that declares too much is refused at once; the
        // limit is shown in MB by shifting 20 bits, e.g. 67108864 >> 20 = 64.
        if (qint64(info.uncompressed_size) > m_maxPartSize)
            fail(QStringLiteral("%1 解压后超过 %2 MB").arg(name).arg(m_maxPartSize >> 20));
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            fail(QStringLiteral("无法解压 %1").arg(name));
        // The size in the zip's directory may lie: count what actually comes out.
        QByteArray data;
        char chunk[65536];
        for (;;) {
            const int n = unzReadCurrentFile(m_zip, chunk, sizeof chunk);
            // A negative count is a minizip error; the current entry is closed before throwing, as
            // on every exit after it was opened.
            if (n < 0) {
                unzCloseCurrentFile(m_zip);
                fail(QStringLiteral("无法解压 %1（数据损坏）").arg(name));
            }
            if (n == 0)
                break;
            // Checked before appending, so data never grows past the limit: with a limit of
            // 1048576 and 1000000 bytes held, a 65536-byte chunk would make 1065536 and fails.
            if (data.size() + n > m_maxPartSize) {
                unzCloseCurrentFile(m_zip);
                fail(QStringLiteral("%1 解压后超过 %2 MB").arg(name).arg(m_maxPartSize >> 20));
            }
            data.append(chunk, n);
            // The stated size serves as the total here, so the progress is only an estimate when
            // the directory is wrong.
            readStep(progress, data.size(), qint64(info.uncompressed_size));
        }
        // Closing the entry after reading it to the end compares the CRC of what came out, and a
        // mismatch is reported as a checksum error.
        if (unzCloseCurrentFile(m_zip) != UNZ_OK)
            fail(QStringLiteral("无法解压 %1（校验错误）").arg(name));
        return data;
    }

private:
    QByteArray m_bytes;
    MemoryStream m_stream;
    unzFile m_zip = nullptr;
    qint64 m_maxPartSize;
};

/// A reader that refuses document type definitions (no entity tricks) and names the part in
/// its errors.
class Xml {
public:
    Xml(const QByteArray &data, const QString &part)
        : m_reader(data)
        , m_part(part)
    {
    }
    // Returns the next start tag, end tag or text token, skipping comments, processing
    // instructions and the like, and false at the end of the document; a DTD or a parse error
    // throws with the part's name. Depth rises on each start and falls on each end.
    bool next()
    {
        for (;;) {
            const auto token = m_reader.readNext();
            if (token == QXmlStreamReader::DTD)
                fail(QStringLiteral("%1 含有文档类型定义（DTD），拒绝读取").arg(m_part));
            if (token == QXmlStreamReader::Invalid) {
                fail(QStringLiteral("%1 第 %2 行：XML 错误：%3")
                         .arg(m_part)
                         .arg(m_reader.lineNumber())
                         .arg(m_reader.errorString()));
            }
            if (token == QXmlStreamReader::EndDocument)
                return false;
            if (token == QXmlStreamReader::StartElement) {
                ++m_depth;
                return true;
            }
            if (token == QXmlStreamReader::EndElement) {
                --m_depth;
                return true;
            }
            // Whitespace between tags also arrives here, so callers read text only where their own
            // state says they are inside a text element.
            if (token == QXmlStreamReader::Characters)
                return true;
        }
    }
    bool isStart(QStringView name) const { return m_reader.isStartElement() && m_reader.name() == name; }
    bool isEnd(QStringView name) const { return m_reader.isEndElement() && m_reader.name() == name; }
    bool isStart() const { return m_reader.isStartElement(); }
    bool isEnd() const { return m_reader.isEndElement(); }
    bool isText() const { return m_reader.isCharacters(); }
    QStringView name() const { return m_reader.name(); }
    QStringView text() const { return m_reader.text(); }
    // Attributes are matched by local name, so a prefixed r:id matches "id"; a missing attribute
    // gives an empty text, which toInt turns into 0.
    QString attribute(QStringView name) const
    {
        for (const QXmlStreamAttribute &a : m_reader.attributes())
            if (a.name() == name)
                return a.value().toString();
        return {};
    }
    bool hasAttribute(QStringView name) const
    {
        for (const QXmlStreamAttribute &a : m_reader.attributes())
            if (a.name() == name)
                return true;
        return false;
    }
    int depth() const { return m_depth; }
    const QString &part() const { return m_part; }
    /// A step of the progress: how far into the part the reader is.
    void step(ReadProgress *progress, qint64 size) const
    {
        // The offset counts characters while size counts the part's bytes, so the step is an
        // approximation.
        readStep(progress, m_reader.characterOffset(), size);
    }

private:
    QXmlStreamReader m_reader;
    QString m_part;
    int m_depth = 0;
};

/// "_x000D_" stands for a character XML cannot hold literally; "_x005F_" escapes an underscore.
QString unescape(const QString &text)
{
    // Text without "_x" cannot hold an escape and is returned as it is.
    if (!text.contains(QLatin1String("_x")))
        return text;
    // Exactly four hex digits between "_x" and "_"; e.g. "a_x000D_b" becomes "a", a carriage
    // return, "b". The expression is static so it is compiled once.
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    auto it = escape.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        // Each escape yields one UTF-16 unit. Matches do not overlap, so "_x005F_x000D_" gives "_"
        // from the first escape and leaves "x000D_" literal, ending as "_x000D_".
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

/// The text of a rich-text item (<si> of the shared strings or <is> of a cell) up to its end
/// tag: the <t> texts of the item and of its runs, leaving out phonetic runs (<rPh>).
QString readRichText(Xml &xml, QStringView endName)
{
    // Reads tokens until endName closes, taking text only inside a <t> and outside every <rPh>;
    // phonetic counts nested phonetic runs. E.g. <si><r><t>ab</t></r><rPh><t>x</t></rPh></si>
    // gives "ab". Escapes are undone once, on the joined text.
    QString text;
    int phonetic = 0;
    bool inText = false;
    while (xml.next()) {
        if (xml.isStart(u"rPh"))
            ++phonetic;
        else if (xml.isEnd(u"rPh"))
            --phonetic;
        else if (xml.isStart(u"t"))
            inText = true;
        else if (xml.isEnd(u"t"))
            inText = false;
        else if (xml.isText() && inText && phonetic == 0)
            text += xml.text();
        else if (xml.isEnd(endName))
            break;
    }
    return unescape(text);
}

// The folder with its trailing slash: "xl/worksheets/sheet1.xml" gives "xl/worksheets/", and a
// part in the root, or the empty root part, gives an empty text.
QString partFolder(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

/// A relationship's target as a path in the package: relative to the folder of the part whose
/// relationships name it, or absolute from the package root.
QString resolveTarget(const QString &base, const QString &target)
{
    // E.g. base "xl/worksheets/" and target "../sharedStrings.xml" give "xl/sharedStrings.xml". A
    // ".." above the root is dropped, as are empty and "." segments, so the path never climbs out
    // of the package.
    QString path = target.startsWith(QLatin1Char('/')) ? target.mid(1) : base + target;
    QStringList parts;
    for (const QString &p : path.split(QLatin1Char('/'))) {
        if (p == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (!p.isEmpty() && p != QLatin1String("."))
            parts << p;
    }
    return parts.join(QLatin1Char('/'));
}

struct Relationship {
    QString type; // the last word of the type URI: "officeDocument", "worksheet", ...
    QString target;
};

QHash<QString, Relationship> readRelationships(Package &zip, const QString &part)
{
    QHash<QString, Relationship> rels;
    // The relationships of "xl/workbook.xml" live in "xl/_rels/workbook.xml.rels", and those of
    // the root part "" in "_rels/.rels". A part without them gives an empty hash.
    const QString relsPart = partFolder(part) + QStringLiteral("_rels/") + part.mid(partFolder(part).size()) +
                             QStringLiteral(".rels");
    if (!zip.has(relsPart))
        return rels;
    Xml xml(zip.read(relsPart), relsPart);
    while (xml.next())
        if (xml.isStart(u"Relationship")) {
            const QString type = xml.attribute(u"Type");
            // A later relationship with an Id already seen replaces the earlier one.
            rels.insert(xml.attribute(u"Id"),
                        Relationship{type.mid(type.lastIndexOf(QLatin1Char('/')) + 1),
                                     resolveTarget(partFolder(part), xml.attribute(u"Target"))});
        }
    return rels;
}

// When several relationships share a type, which one is found depends on the hash's iteration
// order; none gives an empty text.
QString targetOfType(const QHash<QString, Relationship> &rels, const QString &type)
{
    for (const Relationship &r : rels)
        if (r.type == type)
            return r.target;
    return {};
}

// One NumberStyle per <xf> of cellXfs, in document order, so a cell's s attribute indexes the
// vector directly; xf elements outside cellXfs are not counted. A custom numFmt is used only if it
// appears before the xf that names it, as in the schema's element order; other ids, and a missing
// id read as 0, go to the built-in formats.
std::vector<NumberStyle> readStyles(Package &zip, const QString &part)
{
    std::vector<NumberStyle> styles;
    if (part.isEmpty() || !zip.has(part))
        return styles;
    QHash<int, NumberStyle> custom;
    Xml xml(zip.read(part), part);
    bool inCellXfs = false;
    while (xml.next()) {
        if (xml.isStart(u"numFmt")) {
            custom.insert(xml.attribute(u"numFmtId").toInt(),
                          customFormatStyle(xml.attribute(u"formatCode")));
        } else if (xml.isStart(u"cellXfs")) {
            inCellXfs = true;
        } else if (xml.isEnd(u"cellXfs")) {
            inCellXfs = false;
        } else if (inCellXfs && xml.isStart(u"xf")) {
            const int id = xml.attribute(u"numFmtId").toInt();
            if (custom.contains(id))
                styles.push_back(custom.value(id));
            else
                styles.push_back(builtinFormatStyle(id));
        }
    }
    return styles;
}

// Of a part's share of the progress, unpacking it takes the first fifth, reading it the rest.
constexpr int Unpacked = 200;

// The strings in document order, so a cell's shared-string index is a position in the vector. The
// step comes before a string is read, once per 64 strings, the first included.
std::vector<QString> readSharedStrings(Package &zip, const QString &part, ReadProgress *progress)
{
    std::vector<QString> strings;
    if (part.isEmpty() || !zip.has(part))
        return strings;
    QByteArray data;
    {
        // The braces end the unpacking part before the reading part begins, so the two ranges
        // follow one another rather than overlap.
        const ReadProgress::Part unpacking(progress, 0, Unpacked);
        data = zip.read(part, progress);
    }
    const ReadProgress::Part reading(progress, Unpacked, 1000);
    Xml xml(data, part);
    while (xml.next())
        if (xml.isStart(u"si")) {
            if (strings.size() % 64 == 0)
                xml.step(progress, data.size());
            strings.push_back(readRichText(xml, u"si"));
        }
    return strings;
}

/// "B12" -> row 12, column 2; false for a malformed reference. A reference past XFD1048576 is
/// an error of its own.
bool parseReference(const QString &ref, int &row, int &column)
{
    // Column letters count in bijective base 26, ASCII only, either case: "AB12" gives A = 1, then
    // 1 * 26 + 2 = 28, then row 12. Each letter and digit is checked against the sheet limits as
    // it is added, so a long reference fails before the count can overflow.
    qsizetype i = 0;
    qint64 c = 0, r = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (c > SheetCells::MaxColumns)
            fail(QStringLiteral("单元格 %1 超出工作表范围（XFD1048576）").arg(ref.left(32)));
        ++i;
    }
    const qsizetype letters = i;
    while (i < ref.size() && ref[i] >= u'0' && ref[i] <= u'9') {
        r = r * 10 + (ref[i].unicode() - '0');
        if (r > SheetCells::MaxRows)
            fail(QStringLiteral("单元格 %1 超出工作表范围（XFD1048576）").arg(ref.left(32)));
        ++i;
    }
    // Refuses a reference with no letters, no digits, anything after the digits, or row 0; "$A$1"
    // has no leading letter and is refused. row and column are written only on success.
    if (letters == 0 || i == letters || i != ref.size() || r == 0)
        return false;
    row = int(r);
    column = int(c);
    return true;
}

struct SheetRef {
    QString part;
    bool date1904 = false;
};

// workbookPart is an out parameter so the caller can read the workbook's own relationships.
// Without a root officeDocument relationship the usual "xl/workbook.xml" is tried. activeTab
// counts <sheet> elements in order, and a value out of range falls back to the first sheet.
SheetRef activeSheet(Package &zip, QString &workbookPart)
{
    const auto rootRels = readRelationships(zip, QStringLiteral(""));
    workbookPart = targetOfType(rootRels, QStringLiteral("officeDocument"));
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");
    if (!zip.has(workbookPart))
        fail(QStringLiteral("文件不是Excel工作簿（没有 %1）").arg(workbookPart));

    SheetRef ref;
    int activeTab = 0;
    QStringList sheetIds;
    Xml xml(zip.read(workbookPart), workbookPart);
    while (xml.next()) {
        if (xml.isStart(u"workbookPr")) {
            // An xsd boolean, so "1" and "true" turn the 1904 date system on; anything else, or no
            // attribute, leaves it off.
            const QString v = xml.attribute(u"date1904").toLower();
            ref.date1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (xml.isStart(u"workbookView") && xml.hasAttribute(u"activeTab")) {
            // A later workbookView with activeTab overwrites an earlier one.
            activeTab = xml.attribute(u"activeTab").toInt();
        } else if (xml.isStart(u"sheet")) {
            sheetIds << xml.attribute(u"id"); // r:id, whatever the prefix
        }
    }
    if (sheetIds.isEmpty())
        fail(QStringLiteral("工作簿中没有工作表"));
    if (activeTab < 0 || activeTab >= sheetIds.size())
        activeTab = 0;
    const auto rels = readRelationships(zip, workbookPart);
    const auto rel = rels.constFind(sheetIds[activeTab]);
    if (rel == rels.constEnd() || rel->target.isEmpty())
        fail(QStringLiteral("工作簿中找不到第 %1 个工作表").arg(activeTab + 1));
    ref.part = rel->target;
    if (!zip.has(ref.part))
        fail(QStringLiteral("工作簿缺少工作表 %1").arg(ref.part));
    return ref;
}

} // namespace

SheetCells readXlsx(const QByteArray &bytes, qint64 maxPartSize, ReadProgress *progress)
{
    // Every part below is read through this one Package, which throws at once if the bytes are not
    // a zip.
    Package zip(bytes, maxPartSize);
    QString workbookPart;
    const SheetRef sheet = activeSheet(zip, workbookPart);
    const auto rels = readRelationships(zip, workbookPart);
    const QString stringsPart = targetOfType(rels, QStringLiteral("sharedStrings"));
    // The shared strings and the sheet share the progress by their size.
    const qint64 stringsSize = zip.statedSize(stringsPart), sheetSize = zip.statedSize(sheet.part);
    // E.g. stated sizes of 3 MB of strings and 1 MB of sheet give 1000 * 3 / 4 = 750: strings take
    // 0 to 750, the sheet 750 to 1000. With no stated size at all the sheet takes the whole range.
    const int stringsShare =
        stringsSize + sheetSize > 0 ? int(1000 * stringsSize / (stringsSize + sheetSize)) : 0;
    std::vector<QString> strings;
    {
        const ReadProgress::Part reading(progress, 0, stringsShare);
        strings = readSharedStrings(zip, stringsPart, progress);
    }
    // Read outside any progress part; with no styles part the vector is empty and every cell gets
    // a default NumberStyle.
    const std::vector<NumberStyle> styles = readStyles(zip, targetOfType(rels, QStringLiteral("styles")));

    // Lives until the function returns; the unpacking and readingCells parts below are nested
    // within the sheet's share.
    const ReadProgress::Part readingSheet(progress, stringsShare, 1000);
    QByteArray data;
    {
        const ReadProgress::Part unpacking(progress, 0, Unpacked);
        data = zip.read(sheet.part, progress);
    }
    const ReadProgress::Part readingCells(progress, Unpacked, 1000);
    SheetCells cells;
    Xml xml(data, sheet.part);
    int row = 0, column = 0;
    bool inData = false;
    while (xml.next()) {
        if (xml.isStart(u"sheetData")) {
            inData = true;
        } else if (xml.isEnd(u"sheetData")) {
            inData = false;
        } else if (inData && xml.isStart(u"row")) {
            xml.step(progress, data.size());
            // Rows and cells without a reference follow the one before them.
            const QString r = xml.attribute(u"r");
            bool ok = false;
            // An explicit row number must be a positive integer; it is capped at MaxRows + 1
            // before the cast to int so that a huge number is reported as out of range rather than
            // wrapping. A row without r follows the last row, starting from 1, and its first
            // unreferenced cell is column A.
            const qint64 n = r.toLongLong(&ok);
            if (!r.isEmpty() && (!ok || n < 1))
                fail(QStringLiteral("%1：行号“%2”无效").arg(sheet.part, r.left(32)));
            row = r.isEmpty() ? row + 1 : int(std::min<qint64>(n, SheetCells::MaxRows + 1));
            if (row > SheetCells::MaxRows)
                fail(QStringLiteral("第 %1 行超出工作表范围（XFD1048576）")
                         .arg(r.isEmpty() ? QString::number(row) : r.left(32)));
            column = 0;
        } else if (inData && xml.isStart(u"c")) {
            const QString ref = xml.attribute(u"r");
            if (ref.isEmpty()) {
                // A cell before any row lands in row 1; a cell without r takes the column after
                // the previous cell, referenced or not, so B3 followed by such a cell gives C3.
                if (row == 0)
                    row = 1;
                if (++column > SheetCells::MaxColumns)
                    fail(QStringLiteral("第 %1 行的单元格超出工作表范围（XFD1048576）").arg(row));
            } else if (!parseReference(ref, row, column)) {
                fail(QStringLiteral("%1：单元格引用“%2”无效").arg(sheet.part, ref.left(32)));
            }
            const QString type = xml.attribute(u"t");
            // A missing or non-numeric s reads as 0, the first xf; an index the styles do not
            // cover gets the default NumberStyle.
            const int styleIndex = xml.attribute(u"s").toInt();
            const NumberStyle style = styleIndex >= 0 && size_t(styleIndex) < styles.size()
                                          ? styles[size_t(styleIndex)]
                                          : NumberStyle{};
            QString value, formula, inlineText;
            bool hasValue = false, hasFormula = false, hasInline = false;
            // Reads the cell's children up to </c>, joining the text tokens of <v> and of <f>;
            // other children are skipped.
            while (xml.next() && !xml.isEnd(u"c")) {
                if (xml.isStart(u"v")) {
                    hasValue = true;
                    while (xml.next() && !xml.isEnd(u"v"))
                        if (xml.isText())
                            value += xml.text();
                } else if (xml.isStart(u"f")) {
                    hasFormula = true;
                    while (xml.next() && !xml.isEnd(u"f"))
                        if (xml.isText())
                            formula += xml.text();
                } else if (xml.isStart(u"is")) {
                    hasInline = true;
                    inlineText = readRichText(xml, u"is");
                }
            }
            // An inline string takes only the text of <is>; without one the cell stays unset.
            if (type == QLatin1String("inlineStr")) {
                if (hasInline)
                    cells.setText(row, column, inlineText);
                continue;
            }
            // A formula without a cached value is kept as uncomputed; a cell with neither value
            // nor formula stays unset.
            if (!hasValue) {
                if (hasFormula)
                    cells.setUncomputed(row, column, formula);
                continue;
            }
            if (type == QLatin1String("s")) {
                bool ok = false;
                const qint64 index = value.trimmed().toLongLong(&ok);
                if (!ok || index < 0 || size_t(index) >= strings.size())
                    fail(QStringLiteral("单元格 %1：共享字符串编号“%2”无效")
                             .arg(cellName(row, column), value.left(32)));
                cells.setText(row, column, strings[size_t(index)]);
            } else if (type == QLatin1String("b")) {
                cells.setText(row, column,
                              value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE")
                                                                    : QStringLiteral("FALSE"));
            } else if (type == QLatin1String("e")) {
                // An error cell keeps its code as text, e.g. "#N/A".
                cells.setText(row, column, value.trimmed());
            } else if (type == QLatin1String("str")) {
                // A string result of a formula: escapes undone as for shared strings, but not
                // trimmed.
                cells.setText(row, column, unescape(value));
            } else if (type == QLatin1String("d")) {
                // An ISO 8601 date: "2013-05-20T14:30:00".
                QString iso = value.trimmed();
                // Timed when the style shows time or the value carries a time other than midnight:
                // "2013-05-20T00:00:00" under a date-only style gives "2013-05-20", and fractional
                // seconds after the 19th character are cut off.
                const bool timed = style.timed || (iso.contains(QLatin1Char('T')) &&
                                                   !iso.endsWith(QLatin1String("T00:00:00")));
                iso.replace(QLatin1Char('T'), QLatin1Char(' '));
                cells.setText(row, column, timed ? iso.left(19) : iso.left(10));
            } else {
                bool ok = false;
                // Any other type, a plain number or no t at all, must parse as a double; its text
                // comes from workbookValueText with the cell's style and the workbook's date
                // system.
                const double number = value.trimmed().toDouble(&ok);
                if (!ok)
                    fail(
                        QStringLiteral("单元格 %1：数值“%2”无效").arg(cellName(row, column), value.left(32)));
                cells.setText(row, column, workbookValueText(number, style, sheet.date1904));
            }
        }
    }
    return cells;
}

} // namespace qj::office
