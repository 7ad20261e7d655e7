#include "platform/reports/PreparedPages.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace qj::reports {

namespace {

// "*.QRP": the header is the magic, a format version, the page count (little-endian 32-bit) and
// zeros up to 128 bytes; the pages follow as a Qt data stream.
constexpr char QrpMagic[8] = {'K', 'E', 'L', 'P', 'O', 'Q', 'R', 'P'};
constexpr quint16 QrpVersion = 1;
constexpr int QrpVersionOffset = 8;
constexpr int QrpCountOffset = 12;

// The older ".rmp" files: a stream with its own magic and version and no fixed header.
constexpr quint32 RmpMagic = 0x4b524d50; // "KRMP"
constexpr quint16 RmpVersion = 1;

// Bounds that no real page reaches; a file past them is damaged or foreign, and must not make
// the reader allocate or paint without limit.
constexpr double MaxPageMillimetres = 10000;
constexpr qint32 MaxPages = 10'000'000;

// Qt's own list reader reserves whatever count the bytes claim before reading an element, so a
// damaged file could ask for gigabytes; lists and fonts are therefore read by hand, each count
// checked against the bytes left.
template <typename T>
void readList(QDataStream &in, QVector<T> &list, qint64 elementBytes)
{
    quint32 n = 0;
    in >> n;
    if (in.status() != QDataStream::Ok)
        return;
    if (qint64(n) * elementBytes > in.device()->bytesAvailable()) {
        in.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    list.clear();
    for (quint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
        T value;
        in >> value;
        list.push_back(value);
    }
}

void writeBarcode(QDataStream &out, const BarcodeShape &shape)
{
    out << shape.size << shape.bars << shape.circles << shape.hexagonCentres << shape.hexagonDiameter
        << shape.square << shape.error << qint32(shape.texts.size());
    for (const BarcodeShape::Text &t : shape.texts)
        out << t.pos << t.size << qint32(t.halign) << t.text;
}

std::shared_ptr<const BarcodeShape> readBarcode(QDataStream &in)
{
    auto shape = std::make_shared<BarcodeShape>();
    qint32 texts = 0;
    in >> shape->size;
    readList(in, shape->bars, 32);
    readList(in, shape->circles, 32);
    readList(in, shape->hexagonCentres, 16);
    in >> shape->hexagonDiameter >> shape->square >> shape->error >> texts;
    for (qint32 i = 0; i < texts && in.status() == QDataStream::Ok; ++i) {
        BarcodeShape::Text t;
        qint32 halign = 0;
        in >> t.pos >> t.size >> halign >> t.text;
        t.halign = halign;
        shape->texts.push_back(t);
    }
    return shape;
}

// "*.QRP" items keep the font as its description and a picture as PNG bytes, both read in
// bounded steps.
void writeItem(QDataStream &out, const PageItem &item)
{
    QByteArray picture;
    if (!item.image.isNull()) {
        QBuffer buffer(&picture);
        buffer.open(QIODevice::WriteOnly);
        item.image.save(&buffer, "PNG");
    }
    out << qint32(item.kind) << item.rect << item.text << item.font.toString() << qint32(item.align)
        << item.wordWrap << qint32(item.frame) << item.color << item.fill << item.penWidth << item.keepAspect
        << picture << bool(item.barcode);
    if (item.barcode)
        writeBarcode(out, *item.barcode);
}

PageItem readItem(QDataStream &in)
{
    PageItem item;
    qint32 kind = 0, align = 0, frame = 0;
    bool hasBarcode = false;
    QString font;
    QByteArray picture;
    in >> kind >> item.rect >> item.text >> font >> align >> item.wordWrap >> frame >> item.color >>
        item.fill >> item.penWidth >> item.keepAspect >> picture >> hasBarcode;
    if (!font.isEmpty() && !item.font.fromString(font))
        in.setStatus(QDataStream::ReadCorruptData);
    if (!picture.isEmpty())
        item.image = QImage::fromData(picture, "PNG");
    item.kind = PageItem::Kind(kind);
    item.align = Qt::Alignment(align);
    item.frame = frame;
    if (hasBarcode && in.status() == QDataStream::Ok)
        item.barcode = readBarcode(in);
    return item;
}

/// Where, in a font as Qt streams it, the list of families starts after the two names; found
/// once by streaming a known font, -1 when this Qt streams fonts some other way.
int fontFamiliesOffset()
{
    static const int offset = [] {
        QFont font(QStringLiteral("A"));
        font.setFamilies({QStringLiteral("A")});
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << font;
        QDataStream in(bytes);
        QString family, style;
        in >> family >> style;
        const qint64 names = in.device()->pos();
        // The list: one entry, the name "A" in UTF-16.
        const QByteArray list = QByteArray::fromHex("000000010000000200"
                                                    "41");
        const qsizetype at = bytes.indexOf(list, names);
        return at < 0 ? -1 : int(at - names);
    }();
    return offset;
}

/// Whether the font ahead in the stream claims no more family names than bytes remain, so that
/// Qt's reader of it allocates within the file's size.
bool fontFits(QDataStream &in)
{
    const int offset = fontFamiliesOffset();
    const QByteArray ahead = in.device()->peek(4096);
    QDataStream peek(ahead);
    QString family, style;
    peek >> family >> style;
    if (offset < 0 || peek.status() != QDataStream::Ok || peek.skipRawData(offset) != offset)
        return false;
    quint32 families = 0;
    peek >> families;
    return peek.status() == QDataStream::Ok && qint64(families) * 4 <= in.device()->bytesAvailable();
}

/// An item of the older ".rmp" files, which streamed fonts and pictures as Qt does.
PageItem readOldItem(QDataStream &in)
{
    PageItem item;
    qint32 kind = 0, align = 0, frame = 0;
    bool hasBarcode = false;
    in >> kind >> item.rect >> item.text;
    if (in.status() != QDataStream::Ok || !fontFits(in)) {
        in.setStatus(QDataStream::ReadCorruptData);
        return item;
    }
    in >> item.font >> align >> item.wordWrap >> frame >> item.color >> item.fill >> item.penWidth >>
        item.keepAspect >> item.image >> hasBarcode;
    item.kind = PageItem::Kind(kind);
    item.align = Qt::Alignment(align);
    item.frame = frame;
    if (hasBarcode && in.status() == QDataStream::Ok)
        item.barcode = readBarcode(in);
    return item;
}

bool sane(double v) { return std::isfinite(v) && std::abs(v) <= MaxPageMillimetres; }

bool saneRect(const QRectF &r) { return sane(r.x()) && sane(r.y()) && sane(r.width()) && sane(r.height()); }

void writePages(QDataStream &out, const PreparedPages &prepared)
{
    out << prepared.title << qint32(prepared.pages.size());
    for (const ReportPage &page : prepared.pages) {
        out << page.size << qint32(page.items.size());
        for (const PageItem &item : page.items)
            writeItem(out, item);
    }
}

/// Reads the title and the pages; nullopt unless exactly `expected` pages (any count when -1)
/// read cleanly and nothing is left over.
std::optional<PreparedPages> readPages(QDataStream &in, qint32 expected, bool old = false)
{
    PreparedPages prepared;
    qint32 pages = 0;
    in >> prepared.title >> pages;
    if (in.status() != QDataStream::Ok || pages < 0 || pages > MaxPages ||
        (expected >= 0 && pages != expected))
        return std::nullopt;
    for (qint32 p = 0; p < pages; ++p) {
        ReportPage page;
        qint32 items = 0;
        in >> page.size >> items;
        if (in.status() != QDataStream::Ok || items < 0 || !sane(page.size.width()) ||
            !sane(page.size.height()) || page.size.width() <= 0 || page.size.height() <= 0)
            return std::nullopt;
        for (qint32 i = 0; i < items; ++i) {
            PageItem item = old ? readOldItem(in) : readItem(in);
            if (in.status() != QDataStream::Ok || !saneRect(item.rect) || !std::isfinite(item.penWidth) ||
                int(item.kind) < 0 || int(item.kind) > int(PageItem::Kind::Barcode))
                return std::nullopt;
            page.items.push_back(std::move(item));
        }
        prepared.pages.push_back(std::move(page));
    }
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return prepared;
}

std::optional<PreparedPages> decodeOldPages(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint16 version = 0;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != RmpMagic || version != RmpVersion)
        return std::nullopt;
    return readPages(in, -1, true);
}

} // namespace

int preparedHeaderPageCount(const QByteArray &bytes)
{
    if (bytes.size() < PreparedHeaderSize || std::memcmp(bytes.constData(), QrpMagic, sizeof QrpMagic) != 0)
        return -1;
    const qint32 count = qFromLittleEndian<qint32>(bytes.constData() + QrpCountOffset);
    return count < 0 ? -1 : count;
}

QByteArray encodePreparedPages(const PreparedPages &prepared)
{
    QByteArray bytes(PreparedHeaderSize, '\0');
    std::memcpy(bytes.data(), QrpMagic, sizeof QrpMagic);
    qToLittleEndian<quint16>(QrpVersion, bytes.data() + QrpVersionOffset);
    qToLittleEndian<qint32>(qint32(prepared.pages.size()), bytes.data() + QrpCountOffset);
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    writePages(out, prepared);
    return bytes + body;
}

std::optional<PreparedPages> decodePreparedPages(const QByteArray &bytes)
{
    const int count = preparedHeaderPageCount(bytes);
    if (count < 0)
        return decodeOldPages(bytes);
    if (qFromLittleEndian<quint16>(bytes.constData() + QrpVersionOffset) != QrpVersion)
        return std::nullopt;
    QDataStream in(bytes.mid(PreparedHeaderSize));
    in.setVersion(QDataStream::Qt_6_4);
    return readPages(in, count);
}

bool savePreparedPages(const QString &path, const PreparedPages &prepared)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = encodePreparedPages(prepared);
    return file.write(bytes) == bytes.size() && file.commit();
}

std::optional<PreparedPages> loadPreparedPages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decodePreparedPages(file.readAll());
}

} // namespace qj::reports

using namespace qj::reports;

int MergePreparedPages(const QString &target, const QStringList *files)
{
    if (target.isEmpty())
        return -1;
    if (!files)
        return -2;
    if (files->isEmpty())
        return -3;
    PreparedPages merged;
    for (const QString &file : *files) {
        std::optional<PreparedPages> part = loadPreparedPages(file);
        if (!part)
            return -4;
        if (merged.title.isEmpty())
            merged.title = part->title;
        for (ReportPage &page : part->pages)
            merged.pages.push_back(std::move(page));
    }
    return savePreparedPages(target, merged) ? 0 : -5;
}

bool CopyPreparedPages(const QString &source, const QString &target, int fromPage, bool collated, int copies,
                       int toPage)
{
    const std::optional<PreparedPages> in = loadPreparedPages(source);
    if (!in)
        return false;
    PreparedPages out;
    out.title = in->title;
    const int repeats = collated ? 1 : std::max(1, copies);
    for (int i = 1; i <= int(in->pages.size()); ++i) {
        if (fromPage != 0 && (i < fromPage || i > toPage))
            continue;
        for (int r = 0; r < repeats; ++r)
            out.pages.push_back(in->pages[size_t(i - 1)]);
    }
    return savePreparedPages(target, out);
}
