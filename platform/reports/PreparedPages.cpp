#include "platform/reports/PreparedPages.h"

#include <QBuffer>
#include <QByteArrayView>
#include <QDataStream>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <zlib.h>

namespace qj::reports {

namespace {

// "*.QRP": the header is the magic, a format version, the page count (little-endian 32-bit) and
// zeros up to 128 bytes. Version 2 (written now): a block holding the title, then one block per
// page. Version 1 (earlier builds): the title and the pages as one Qt data stream.
constexpr char QrpMagic[8] = {'K', 'E', 'L', 'P', 'O', 'Q', 'R', 'P'};
constexpr quint16 QrpStreamVersion = 1;
constexpr quint16 QrpBlockVersion = 2;
constexpr int QrpVersionOffset = 8;
constexpr int QrpCountOffset = 12;

// The older ".rmp" files: a stream with its own magic and version and no fixed header.
constexpr quint32 RmpMagic = 0x4b524d50; // "KRMP"
constexpr quint16 RmpVersion = 1;

// Bounds that no real page reaches; a file past them is damaged or foreign, and must not make
// the reader allocate or paint without limit.
constexpr double MaxPageMillimetres = 10000;
constexpr qint32 MaxPages = 10'000'000;

// A block: its stored (compressed) size, its size once uncompressed, the CRC-32 of the stored
// bytes, each little-endian 32-bit, then the stored bytes (a zlib stream).
constexpr int BlockHeaderSize = 12;
constexpr quint32 MaxBlockBytes = 512u * 1024 * 1024;
// zlib never packs more than about 1032 bytes into one: a block claiming more is damaged, and
// its claim must not be allocated.
constexpr qint64 MaxInflation = 1032;
// Fast over good ratios: a page of a list compresses about tenfold either way, and a save of
// thousands of pages is waited for.
constexpr int CompressionLevel = 1;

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

// Items of the stream layout keep the font as its description and a picture as PNG bytes,
// both read in bounded steps.
PageItem readStreamItem(QDataStream &in)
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

// ---------------------------------------------------------------------------------------------
// The block layout: plain little-endian values, read back with every count checked against the
// bytes left.

class ByteWriter {
public:
    explicit ByteWriter(QByteArray &out)
        : m_out(out)
    {
    }
    void u8(quint8 v) { m_out.append(char(v)); }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_out.append(b, 4);
    }
    void i32(qint32 v) { u32(quint32(v)); }
    void f64(double v)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        char b[8];
        qToLittleEndian(bits, b);
        m_out.append(b, 8);
    }
    void point(const QPointF &p)
    {
        f64(p.x());
        f64(p.y());
    }
    void size(const QSizeF &s)
    {
        f64(s.width());
        f64(s.height());
    }
    void rect(const QRectF &r)
    {
        f64(r.x());
        f64(r.y());
        f64(r.width());
        f64(r.height());
    }
    void text(const QString &s)
    {
        u32(quint32(s.size()));
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            m_out.append(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
        } else {
            for (QChar c : s) {
                char b[2];
                qToLittleEndian(c.unicode(), b);
                m_out.append(b, 2);
            }
        }
    }
    void bytes(const QByteArray &b)
    {
        u32(quint32(b.size()));
        m_out.append(b);
    }
    void color(const QColor &c)
    {
        u8(quint8(c.spec()));
        if (!c.isValid())
            return;
        const QRgba64 v = c.rgba64();
        u32(quint32(quint64(v) >> 32));
        u32(quint32(quint64(v)));
    }

private:
    QByteArray &m_out;
};

class ByteReader {
public:
    ByteReader(const char *data, qsizetype size)
        : m_at(data)
        , m_end(data + size)
    {
    }
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_at == m_end; }
    qsizetype left() const { return m_end - m_at; }
    void fail() { m_ok = false; }
    /// Whether `count` elements of at least `bytes` bytes each can still follow.
    bool fits(quint32 count, qint64 bytes)
    {
        if (m_ok && qint64(count) * bytes <= left())
            return true;
        m_ok = false;
        return false;
    }
    quint8 u8()
    {
        const char *b = take(1);
        return b ? quint8(*b) : 0;
    }
    quint32 u32()
    {
        const char *b = take(4);
        return b ? qFromLittleEndian<quint32>(b) : 0;
    }
    qint32 i32() { return qint32(u32()); }
    double f64()
    {
        const char *b = take(8);
        if (!b)
            return 0;
        const quint64 bits = qFromLittleEndian<quint64>(b);
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    QPointF point()
    {
        const double x = f64();
        return QPointF(x, f64());
    }
    QSizeF size()
    {
        const double w = f64();
        return QSizeF(w, f64());
    }
    QRectF rect()
    {
        const double x = f64(), y = f64(), w = f64();
        return QRectF(x, y, w, f64());
    }
    QString text()
    {
        const quint32 n = u32();
        if (!fits(n, 2))
            return {};
        QString s(qsizetype(n), Qt::Uninitialized);
        const char *b = take(qsizetype(n) * 2);
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            std::memcpy(s.data(), b, size_t(n) * 2);
        } else {
            for (quint32 i = 0; i < n; ++i)
                s[i] = QChar(qFromLittleEndian<quint16>(b + 2 * i));
        }
        return s;
    }
    QByteArray bytes()
    {
        const quint32 n = u32();
        if (!fits(n, 1))
            return {};
        return QByteArray(take(qsizetype(n)), qsizetype(n));
    }
    QColor color()
    {
        const quint8 kind = u8();
        if (kind == quint8(QColor::Invalid))
            return QColor();
        if (kind > quint8(QColor::ExtendedRgb)) {
            fail();
            return QColor();
        }
        const quint64 high = u32();
        const QColor c = QColor::fromRgba64(QRgba64::fromRgba64((high << 32) | u32()));
        return kind == quint8(QColor::Rgb) ? c : c.convertTo(QColor::Spec(kind));
    }

private:
    const char *take(qsizetype n)
    {
        if (!m_ok || n > left()) {
            m_ok = false;
            return nullptr;
        }
        const char *at = m_at;
        m_at += n;
        return at;
    }
    const char *m_at;
    const char *m_end;
    bool m_ok = true;
};

/// What items of a page share, kept once per page: a list's hundreds of cells have a few styles.
struct ItemStyle {
    QFont font;
    qint32 align = 0;
    qint32 frame = 0;
    QColor color, fill;
    double penWidth = 0;
    quint8 flags = 0; // StyleFlag bits
    quint8 source = 0;

    bool operator==(const ItemStyle &o) const
    {
        return align == o.align && frame == o.frame && flags == o.flags && source == o.source &&
               penWidth == o.penWidth && color == o.color && fill == o.fill && font == o.font;
    }
};

size_t qHash(const ItemStyle &s, size_t seed = 0)
{
    return qHashMulti(seed, s.font, s.align, s.frame, s.color.rgba(), s.fill.rgba(), s.penWidth, s.flags,
                      s.source);
}

// A number's kind rides on two flags, which readers before them pass over: a file keeps reading
// both ways, and a workbook of its pages holds numbers where the file knows them.
enum StyleFlag : quint8 {
    WordWrap = 1,
    KeepAspect = 2,
    AutoSize = 4,
    LineLayout = 8,
    WholeNumber = 16,
    DecimalNumber = 32
};
enum ItemExtra : quint8 { HasImage = 1, HasBarcode = 2 };

ItemStyle styleOf(const PageItem &item)
{
    ItemStyle s;
    s.font = item.font;
    s.align = qint32(item.align);
    s.frame = item.frame;
    s.color = item.color;
    s.fill = item.fill;
    s.penWidth = item.penWidth;
    s.flags = quint8((item.wordWrap ? WordWrap : 0) | (item.keepAspect ? KeepAspect : 0) |
                     (item.autoSize ? AutoSize : 0) | (item.lineLayout ? LineLayout : 0) |
                     (item.number == PageItem::Number::Whole     ? WholeNumber
                      : item.number == PageItem::Number::Decimal ? DecimalNumber
                                                                 : 0));
    s.source = quint8(item.source);
    return s;
}

void writeBarcode(ByteWriter &out, const BarcodeShape &shape)
{
    out.size(shape.size);
    out.u32(quint32(shape.bars.size()));
    for (const QRectF &r : shape.bars)
        out.rect(r);
    out.u32(quint32(shape.circles.size()));
    for (const QRectF &r : shape.circles)
        out.rect(r);
    out.u32(quint32(shape.hexagonCentres.size()));
    for (const QPointF &p : shape.hexagonCentres)
        out.point(p);
    out.f64(shape.hexagonDiameter);
    out.u8(shape.square ? 1 : 0);
    out.text(shape.error);
    out.u32(quint32(shape.texts.size()));
    for (const BarcodeShape::Text &t : shape.texts) {
        out.point(t.pos);
        out.f64(t.size);
        out.i32(t.halign);
        out.text(t.text);
    }
}

std::shared_ptr<const BarcodeShape> readBarcode(ByteReader &in)
{
    auto shape = std::make_shared<BarcodeShape>();
    shape->size = in.size();
    for (QVector<QRectF> *list : {&shape->bars, &shape->circles}) {
        const quint32 n = in.u32();
        if (!in.fits(n, 32))
            return shape;
        list->reserve(qsizetype(n));
        for (quint32 i = 0; i < n; ++i)
            list->push_back(in.rect());
    }
    const quint32 centres = in.u32();
    if (!in.fits(centres, 16))
        return shape;
    shape->hexagonCentres.reserve(qsizetype(centres));
    for (quint32 i = 0; i < centres; ++i)
        shape->hexagonCentres.push_back(in.point());
    shape->hexagonDiameter = in.f64();
    shape->square = in.u8() != 0;
    shape->error = in.text();
    const quint32 texts = in.u32();
    if (!in.fits(texts, 32))
        return shape;
    for (quint32 i = 0; i < texts && in.ok(); ++i) {
        BarcodeShape::Text t;
        t.pos = in.point();
        t.size = in.f64();
        t.halign = in.i32();
        t.text = in.text();
        shape->texts.push_back(t);
    }
    return shape;
}

/// What a save keeps from page to page: a picture printed on every page is made PNG once.
struct PageEncoder {
    QHash<qint64, QByteArray> pictures; // by QImage::cacheKey

    QByteArray png(const QImage &image)
    {
        auto it = pictures.constFind(image.cacheKey());
        if (it != pictures.constEnd())
            return *it;
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        pictures.insert(image.cacheKey(), bytes);
        return bytes;
    }

    /// A page block's bytes before compression: the page size, the page's styles, its pictures,
    /// then the items, each naming its style and picture by number.
    QByteArray raw; // reused from page to page

    const QByteArray &encode(const ReportPage &page)
    {
        QHash<ItemStyle, quint32> styleIndex;
        std::vector<const PageItem *> styleItems;
        QHash<qint64, quint32> pictureIndex;
        std::vector<const QImage *> pictureItems;
        std::vector<quint32> itemStyles;
        itemStyles.reserve(page.items.size());
        for (const PageItem &item : page.items) {
            const ItemStyle style = styleOf(item);
            auto it = styleIndex.constFind(style);
            if (it == styleIndex.constEnd()) {
                it = styleIndex.insert(style, quint32(styleItems.size()));
                styleItems.push_back(&item);
            }
            itemStyles.push_back(*it);
            if (!item.image.isNull() && !pictureIndex.contains(item.image.cacheKey())) {
                pictureIndex.insert(item.image.cacheKey(), quint32(pictureItems.size()));
                pictureItems.push_back(&item.image);
            }
        }
        raw.resize(0);
        ByteWriter out(raw);
        out.size(page.size);
        out.u32(quint32(styleItems.size()));
        for (const PageItem *item : styleItems) {
            const ItemStyle s = styleOf(*item);
            out.text(s.font.toString());
            out.i32(s.align);
            out.i32(s.frame);
            out.color(s.color);
            out.color(s.fill);
            out.f64(s.penWidth);
            out.u8(s.flags);
            out.u8(s.source);
        }
        out.u32(quint32(pictureItems.size()));
        for (const QImage *image : pictureItems)
            out.bytes(png(*image));
        out.u32(quint32(page.items.size()));
        for (size_t i = 0; i < page.items.size(); ++i) {
            const PageItem &item = page.items[i];
            out.u8(quint8(item.kind));
            out.u32(itemStyles[i]);
            out.rect(item.rect);
            out.text(item.text);
            out.u8(quint8((item.image.isNull() ? 0 : HasImage) | (item.barcode ? HasBarcode : 0)));
            if (!item.image.isNull())
                out.u32(pictureIndex.value(item.image.cacheKey()));
            if (item.barcode)
                writeBarcode(out, *item.barcode);
        }
        return raw;
    }
};

bool sanePageSize(const QSizeF &size)
{
    return sane(size.width()) && sane(size.height()) && size.width() > 0 && size.height() > 0;
}

bool saneItem(const PageItem &item)
{
    return saneRect(item.rect) && std::isfinite(item.penWidth) && int(item.kind) >= 0 &&
           int(item.kind) <= int(PageItem::Kind::Barcode);
}

/// What a read keeps from page to page: fonts and pictures met before are not parsed again (and
/// the pages share them).
struct PageDecoder {
    QHash<QString, QFont> fonts;
    QHash<QByteArray, QImage> pictures;

    std::optional<ReportPage> decode(QByteArrayView raw)
    {
        ByteReader in(raw.data(), raw.size());
        ReportPage page;
        page.size = in.size();
        if (!in.ok() || !sanePageSize(page.size))
            return std::nullopt;
        // A style takes at least 24 bytes, a picture 4 and an item 42.
        const quint32 styleCount = in.u32();
        if (!in.fits(styleCount, 24))
            return std::nullopt;
        std::vector<ItemStyle> styles(styleCount);
        for (ItemStyle &s : styles) {
            const QString font = in.text();
            s.align = in.i32();
            s.frame = in.i32();
            s.color = in.color();
            s.fill = in.color();
            s.penWidth = in.f64();
            s.flags = in.u8();
            s.source = in.u8();
            if (!in.ok() || s.source > quint8(PageItem::Source::Field) || !std::isfinite(s.penWidth))
                return std::nullopt;
            if (!font.isEmpty()) {
                auto it = fonts.constFind(font);
                if (it == fonts.constEnd()) {
                    QFont f;
                    if (!f.fromString(font))
                        return std::nullopt;
                    it = fonts.insert(font, f);
                }
                s.font = *it;
            }
        }
        const quint32 pictureCount = in.u32();
        if (!in.fits(pictureCount, 4))
            return std::nullopt;
        std::vector<QImage> images(pictureCount);
        for (QImage &image : images) {
            const QByteArray png = in.bytes();
            if (!in.ok())
                return std::nullopt;
            auto it = pictures.constFind(png);
            if (it == pictures.constEnd())
                it = pictures.insert(png, QImage::fromData(png, "PNG"));
            image = *it;
        }
        const quint32 itemCount = in.u32();
        if (!in.fits(itemCount, 42))
            return std::nullopt;
        page.items.reserve(itemCount);
        for (quint32 i = 0; i < itemCount; ++i) {
            PageItem item;
            item.kind = PageItem::Kind(in.u8());
            const quint32 style = in.u32();
            if (style >= styleCount) {
                in.fail();
                return std::nullopt;
            }
            const ItemStyle &s = styles[style];
            item.font = s.font;
            item.align = Qt::Alignment(s.align);
            item.frame = s.frame;
            item.color = s.color;
            item.fill = s.fill;
            item.penWidth = s.penWidth;
            item.wordWrap = s.flags & WordWrap;
            item.keepAspect = s.flags & KeepAspect;
            item.autoSize = s.flags & AutoSize;
            item.lineLayout = s.flags & LineLayout;
            item.number = (s.flags & DecimalNumber) ? PageItem::Number::Decimal
                          : (s.flags & WholeNumber) ? PageItem::Number::Whole
                                                    : PageItem::Number::None;
            item.source = PageItem::Source(s.source);
            item.rect = in.rect();
            item.text = in.text();
            const quint8 extras = in.u8();
            if (extras & HasImage) {
                const quint32 picture = in.u32();
                if (picture >= pictureCount)
                    return std::nullopt;
                item.image = images[picture];
            }
            if ((extras & HasBarcode) && in.ok())
                item.barcode = readBarcode(in);
            if (!in.ok() || !saneItem(item))
                return std::nullopt;
            page.items.push_back(std::move(item));
        }
        if (!in.ok() || !in.atEnd())
            return std::nullopt;
        return page;
    }
};

/// Compresses block after block with one zlib state: setting one up for each page would cost
/// more than compressing the page (its tables are allocated and cleared every time).
class BlockPacker {
public:
    BlockPacker() { m_ok = deflateInit(&m_z, CompressionLevel) == Z_OK; }
    ~BlockPacker()
    {
        if (m_ok)
            deflateEnd(&m_z);
    }
    BlockPacker(const BlockPacker &) = delete;
    BlockPacker &operator=(const BlockPacker &) = delete;

    /// The block holding these bytes, compressed, with its header; valid until the next call,
    /// empty when zlib fails.
    QByteArrayView pack(QByteArrayView raw)
    {
        if (!m_ok || deflateReset(&m_z) != Z_OK)
            return {};
        const uLong bound = deflateBound(&m_z, uLong(raw.size()));
        m_block.resize(BlockHeaderSize + qsizetype(bound));
        auto *data = reinterpret_cast<Bytef *>(m_block.data() + BlockHeaderSize);
        m_z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(raw.data()));
        m_z.avail_in = uInt(raw.size());
        m_z.next_out = data;
        m_z.avail_out = uInt(bound);
        if (deflate(&m_z, Z_FINISH) != Z_STREAM_END)
            return {};
        const auto stored = quint32(m_z.total_out);
        qToLittleEndian<quint32>(stored, m_block.data());
        qToLittleEndian<quint32>(quint32(raw.size()), m_block.data() + 4);
        qToLittleEndian<quint32>(quint32(crc32(0, data, stored)), m_block.data() + 8);
        return QByteArrayView(m_block.constData(), BlockHeaderSize + qsizetype(stored));
    }

private:
    z_stream m_z{};
    bool m_ok = false;
    QByteArray m_block;
};

/// Uncompresses block after block with one zlib state, as BlockPacker compresses them.
class BlockUnpacker {
public:
    BlockUnpacker() { m_ok = inflateInit(&m_z) == Z_OK; }
    ~BlockUnpacker()
    {
        if (m_ok)
            inflateEnd(&m_z);
    }
    BlockUnpacker(const BlockUnpacker &) = delete;
    BlockUnpacker &operator=(const BlockUnpacker &) = delete;

    /// The uncompressed bytes of a block whose checksum was checked, valid until the next call;
    /// nullopt when they do not come out exactly as long as the header says.
    std::optional<QByteArrayView> unpack(QByteArrayView block)
    {
        const auto stored = qFromLittleEndian<quint32>(block.data());
        const auto rawSize = qFromLittleEndian<quint32>(block.data() + 4);
        if (!m_ok || rawSize == 0 || rawSize > MaxBlockBytes ||
            qint64(rawSize) > qint64(stored) * MaxInflation + 64 || inflateReset(&m_z) != Z_OK)
            return std::nullopt;
        m_raw.resize(qsizetype(rawSize));
        m_z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(block.data() + BlockHeaderSize));
        m_z.avail_in = stored;
        m_z.next_out = reinterpret_cast<Bytef *>(m_raw.data());
        m_z.avail_out = rawSize;
        if (inflate(&m_z, Z_FINISH) != Z_STREAM_END || m_z.total_out != rawSize || m_z.avail_in != 0)
            return std::nullopt;
        return QByteArrayView(m_raw);
    }

private:
    z_stream m_z{};
    bool m_ok = false;
    QByteArray m_raw;
};

/// The block at `at` of `bytes` when it lies wholly inside them and its checksum is right.
std::optional<QByteArrayView> blockAt(const QByteArray &bytes, qsizetype at)
{
    if (bytes.size() - at < BlockHeaderSize)
        return std::nullopt;
    const auto stored = qFromLittleEndian<quint32>(bytes.constData() + at);
    const auto crc = qFromLittleEndian<quint32>(bytes.constData() + at + 8);
    if (qint64(stored) > bytes.size() - at - BlockHeaderSize)
        return std::nullopt;
    const auto *data = reinterpret_cast<const Bytef *>(bytes.constData() + at + BlockHeaderSize);
    if (quint32(crc32(0, data, uInt(stored))) != crc)
        return std::nullopt;
    return QByteArrayView(bytes.constData() + at, BlockHeaderSize + qsizetype(stored));
}

QByteArray titleBlock(const QString &title)
{
    QByteArray raw;
    ByteWriter(raw).text(title);
    return BlockPacker().pack(raw).toByteArray();
}

std::optional<QString> readTitle(QByteArrayView block)
{
    BlockUnpacker unpacker;
    const std::optional<QByteArrayView> raw = unpacker.unpack(block);
    if (!raw)
        return std::nullopt;
    ByteReader in(raw->data(), raw->size());
    QString title = in.text();
    if (!in.ok() || !in.atEnd())
        return std::nullopt;
    return title;
}

/// A file of blocks, checked whole: the title's block and the pages' blocks, as views into the
/// file's bytes.
struct BlockFile {
    QByteArray bytes;
    QByteArrayView title;
    std::vector<QByteArrayView> pages;
};

/// One pass over the block headers; nullopt unless the header states this layout, every block
/// is there with its checksum right, there are as many page blocks as the header says and
/// nothing follows them.
std::optional<BlockFile> scanBlocks(QByteArray bytes)
{
    const int count = preparedHeaderPageCount(bytes);
    if (count < 0 || count > MaxPages ||
        qFromLittleEndian<quint16>(bytes.constData() + QrpVersionOffset) != QrpBlockVersion)
        return std::nullopt;
    // Every page block takes at least its header: a count past that is refused before any
    // memory is taken for it.
    if (qint64(count) * BlockHeaderSize > bytes.size())
        return std::nullopt;
    BlockFile file;
    file.bytes = std::move(bytes);
    qsizetype at = PreparedHeaderSize;
    const std::optional<QByteArrayView> title = blockAt(file.bytes, at);
    if (!title)
        return std::nullopt;
    file.title = *title;
    at += title->size();
    file.pages.reserve(size_t(count));
    for (int p = 0; p < count; ++p) {
        const std::optional<QByteArrayView> page = blockAt(file.bytes, at);
        if (!page)
            return std::nullopt;
        file.pages.push_back(*page);
        at += page->size();
    }
    if (at != file.bytes.size())
        return std::nullopt;
    return file;
}

QByteArray headerFor(int pageCount)
{
    QByteArray header(PreparedHeaderSize, '\0');
    std::memcpy(header.data(), QrpMagic, sizeof QrpMagic);
    qToLittleEndian<quint16>(QrpBlockVersion, header.data() + QrpVersionOffset);
    qToLittleEndian<qint32>(qint32(pageCount), header.data() + QrpCountOffset);
    return header;
}

/// Writes a whole file of blocks: the header, the title's block and the page blocks `block`
/// gives one by one; false when the device takes less than given.
template <class PageBlock>
bool writeBlockFile(QIODevice &out, const QString &title, int pageCount, PageBlock block)
{
    const QByteArray header = headerFor(pageCount), titleBytes = titleBlock(title);
    if (titleBytes.isEmpty() || out.write(header) != header.size() ||
        out.write(titleBytes) != titleBytes.size())
        return false;
    for (int p = 0; p < pageCount; ++p) {
        const QByteArrayView bytes = block(p);
        if (bytes.isEmpty() || out.write(bytes.data(), bytes.size()) != bytes.size())
            return false;
    }
    return true;
}

bool writePages(QIODevice &out, const QString &title, const std::vector<ReportPage> &pages)
{
    PageEncoder encoder;
    BlockPacker packer;
    return writeBlockFile(out, title, int(pages.size()),
                          [&](int p) { return packer.pack(encoder.encode(pages[size_t(p)])); });
}

/// Reads one page of the stream layouts.
std::optional<ReportPage> readStreamPage(QDataStream &in, bool old)
{
    ReportPage page;
    qint32 items = 0;
    in >> page.size >> items;
    if (in.status() != QDataStream::Ok || items < 0 || !sanePageSize(page.size))
        return std::nullopt;
    for (qint32 i = 0; i < items; ++i) {
        PageItem item = old ? readOldItem(in) : readStreamItem(in);
        if (in.status() != QDataStream::Ok || !saneItem(item))
            return std::nullopt;
        page.items.push_back(std::move(item));
    }
    return page;
}

} // namespace

// ---------------------------------------------------------------------------------------------

struct PreparedPagesReader::State {
    QString title;
    int count = 0;
    int read = 0;
    bool failed = false;
    // The block layout.
    std::optional<BlockFile> blocks;
    BlockUnpacker unpacker;
    PageDecoder decoder;
    // The stream layouts.
    std::unique_ptr<QDataStream> stream;
    bool old = false;
};

PreparedPagesReader::PreparedPagesReader(std::unique_ptr<State> state)
    : d(std::move(state))
{
}

PreparedPagesReader::~PreparedPagesReader() = default;

std::unique_ptr<PreparedPagesReader> PreparedPagesReader::fromBytes(QByteArray bytes)
{
    auto state = std::make_unique<State>();
    const int count = preparedHeaderPageCount(bytes);
    const quint16 version = count < 0 ? 0 : qFromLittleEndian<quint16>(bytes.constData() + QrpVersionOffset);
    if (count >= 0 && version == QrpBlockVersion) {
        state->blocks = scanBlocks(std::move(bytes));
        if (!state->blocks)
            return nullptr;
        const std::optional<QString> title = readTitle(state->blocks->title);
        if (!title)
            return nullptr;
        state->title = *title;
        state->count = count;
    } else if (count < 0 || version == QrpStreamVersion) {
        auto in = std::make_unique<QDataStream>(bytes);
        in->setVersion(QDataStream::Qt_6_4);
        qint32 pages = 0;
        if (count >= 0) {
            in->skipRawData(PreparedHeaderSize);
        } else {
            quint32 magic = 0;
            quint16 rmpVersion = 0;
            *in >> magic >> rmpVersion;
            if (in->status() != QDataStream::Ok || magic != RmpMagic || rmpVersion != RmpVersion)
                return nullptr;
            state->old = true;
        }
        *in >> state->title >> pages;
        if (in->status() != QDataStream::Ok || pages < 0 || pages > MaxPages ||
            (count >= 0 && pages != count))
            return nullptr;
        state->count = pages;
        state->stream = std::move(in);
        // Nothing may follow the last page, also when there is none.
        if (pages == 0 && !state->stream->atEnd())
            return nullptr;
    } else {
        return nullptr;
    }
    return std::unique_ptr<PreparedPagesReader>(new PreparedPagesReader(std::move(state)));
}

std::unique_ptr<PreparedPagesReader> PreparedPagesReader::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return fromBytes(file.readAll());
}

QString PreparedPagesReader::title() const { return d->title; }

int PreparedPagesReader::pageCount() const { return d->count; }

int PreparedPagesReader::pagesRead() const { return d->read; }

bool PreparedPagesReader::atEnd() const { return d->read == d->count; }

std::optional<ReportPage> PreparedPagesReader::next()
{
    if (d->failed || atEnd())
        return std::nullopt;
    std::optional<ReportPage> page;
    if (d->blocks) {
        const std::optional<QByteArrayView> raw = d->unpacker.unpack(d->blocks->pages[size_t(d->read)]);
        if (raw)
            page = d->decoder.decode(*raw);
    } else {
        page = readStreamPage(*d->stream, d->old);
        if (page && d->read + 1 == d->count && !d->stream->atEnd())
            page.reset();
    }
    if (!page) {
        d->failed = true;
        return std::nullopt;
    }
    ++d->read;
    if (atEnd()) {
        // What is read is kept by the pages; the file's bytes go.
        d->blocks.reset();
        d->stream.reset();
    }
    return page;
}

int preparedHeaderPageCount(const QByteArray &bytes)
{
    if (bytes.size() < PreparedHeaderSize || std::memcmp(bytes.constData(), QrpMagic, sizeof QrpMagic) != 0)
        return -1;
    const qint32 count = qFromLittleEndian<qint32>(bytes.constData() + QrpCountOffset);
    return count < 0 ? -1 : count;
}

std::optional<ReportPage> decodePreparedPage(const QByteArray &raw) { return PageDecoder().decode(raw); }

QByteArray encodePreparedPages(const PreparedPages &prepared)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!writePages(buffer, prepared.title, prepared.pages))
        return {};
    return bytes;
}

std::optional<PreparedPages> decodePreparedPages(const QByteArray &bytes)
{
    const std::unique_ptr<PreparedPagesReader> reader = PreparedPagesReader::fromBytes(bytes);
    if (!reader)
        return std::nullopt;
    PreparedPages prepared;
    prepared.title = reader->title();
    prepared.pages.reserve(size_t(reader->pageCount()));
    while (!reader->atEnd()) {
        std::optional<ReportPage> page = reader->next();
        if (!page)
            return std::nullopt;
        prepared.pages.push_back(std::move(*page));
    }
    return prepared;
}

bool savePreparedPages(const QString &path, const QString &title, const std::vector<ReportPage> &pages,
                       QString *error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && writePages(file, title, pages) && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

bool savePreparedPages(const QString &path, const PreparedPages &prepared)
{
    return savePreparedPages(path, prepared.title, prepared.pages);
}

std::optional<PreparedPages> loadPreparedPages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decodePreparedPages(file.readAll());
}

namespace {

/// The page blocks of a file, whatever its layout: those of a file of blocks as they are
/// (checked by their checksums, not read), those of the earlier layouts made from its pages.
struct PageBlocks {
    QString title;
    std::optional<BlockFile> file;
    std::vector<QByteArray> made;

    int count() const { return file ? int(file->pages.size()) : int(made.size()); }
    QByteArrayView block(int p) const
    {
        return file ? file->pages[size_t(p)] : QByteArrayView(made[size_t(p)]);
    }
};

std::optional<PageBlocks> pageBlocksOf(const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = in.readAll();
    PageBlocks blocks;
    if (preparedHeaderPageCount(bytes) >= 0 &&
        qFromLittleEndian<quint16>(bytes.constData() + QrpVersionOffset) == QrpBlockVersion) {
        blocks.file = scanBlocks(std::move(bytes));
        if (!blocks.file)
            return std::nullopt;
        const std::optional<QString> title = readTitle(blocks.file->title);
        if (!title)
            return std::nullopt;
        blocks.title = *title;
        return blocks;
    }
    const std::optional<PreparedPages> pages = decodePreparedPages(bytes);
    if (!pages)
        return std::nullopt;
    blocks.title = pages->title;
    PageEncoder encoder;
    BlockPacker packer;
    for (const ReportPage &page : pages->pages)
        blocks.made.push_back(packer.pack(encoder.encode(page)).toByteArray());
    return blocks;
}

} // namespace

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
    // A file listed twice (copies of one report) is read once.
    std::vector<std::shared_ptr<const PageBlocks>> parts;
    QHash<QString, std::shared_ptr<const PageBlocks>> read;
    QString title;
    int count = 0;
    for (const QString &file : *files) {
        std::shared_ptr<const PageBlocks> part = read.value(file);
        if (!part) {
            std::optional<PageBlocks> blocks = pageBlocksOf(file);
            if (!blocks)
                return -4;
            part = std::make_shared<const PageBlocks>(std::move(*blocks));
            read.insert(file, part);
        }
        if (title.isEmpty())
            title = part->title;
        count += part->count();
        parts.push_back(std::move(part));
    }
    if (count > 10'000'000)
        return -5;
    std::vector<std::pair<const PageBlocks *, int>> pages;
    for (const auto &part : parts)
        for (int p = 0; p < part->count(); ++p)
            pages.emplace_back(part.get(), p);
    QSaveFile out(target);
    const bool written =
        out.open(QIODevice::WriteOnly) &&
        writeBlockFile(out, title, count,
                       [&](int p) { return pages[size_t(p)].first->block(pages[size_t(p)].second); }) &&
        out.commit();
    return written ? 0 : -5;
}

bool CopyPreparedPages(const QString &source, const QString &target, int fromPage, bool collated, int copies,
                       int toPage)
{
    const std::optional<PageBlocks> in = pageBlocksOf(source);
    if (!in)
        return false;
    const int repeats = collated ? 1 : std::max(1, copies);
    std::vector<int> chosen;
    for (int i = 1; i <= in->count(); ++i) {
        if (fromPage != 0 && (i < fromPage || i > toPage))
            continue;
        for (int r = 0; r < repeats; ++r)
            chosen.push_back(i - 1);
    }
    QSaveFile out(target);
    return out.open(QIODevice::WriteOnly) &&
           writeBlockFile(out, in->title, int(chosen.size()),
                          [&](int p) { return in->block(chosen[size_t(p)]); }) &&
           out.commit();
}
