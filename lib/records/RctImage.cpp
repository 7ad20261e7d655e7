/*
 * Encodes component images to CBOR and back. A stream is one indefinite-length array: the
 * signature text, the version number, then one map per component. Each map holds a class, a name,
 * a properties map, and a map of collections whose items are property maps. ImageWriter opens the
 * array and writes the header when constructed, appends one map per write, and closes the array in
 * finish, so finish comes last. decodeImages checks the header, decodes each map, and throws
 * StreamError on anything out of place.
 */
#include "RctImage.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamReader>
#include <QCborStreamWriter>
#include <QCborValue>

namespace qj::records {

namespace {

QCborValue scalarToCbor(const QString &owner, const QString &key, const QVariant &value)
{
    // Only booleans, the listed integer types, floating numbers and text are stored. Any other
    // type throws, naming owner and property, while the map is still being built, before any of
    // that component reaches the writer.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QCborValue(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Char:
        // Each listed integer type, signed or not, is written as a 64-bit integer.
        return QCborValue(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QCborValue(value.toDouble());
    case QMetaType::QString:
        return QCborValue(value.toString());
    default:
        throw StreamError(QStringLiteral("%1 的属性 %2 不能写入结构流(类型 %3)")
                              .arg(owner, key, QString::fromLatin1(value.typeName())));
    }
}

QCborMap propertiesToCbor(const QString &owner, const PropertyList &properties)
{
    QCborMap map;
    for (const auto &[key, value] : properties)
        map.insert(key, scalarToCbor(owner, key, value));
    return map;
}

QCborMap imageToCbor(const ComponentImage &image)
{
    QCborMap map;
    map.insert(QStringLiteral("class"), image.className);
    map.insert(QStringLiteral("name"), image.name);
    map.insert(QStringLiteral("properties"), propertiesToCbor(image.name, image.properties));
    QCborMap collections;
    for (const CollectionImage &c : image.collections) {
        QCborArray items;
        for (const PropertyList &item : c.items)
            items.append(propertiesToCbor(image.name + QLatin1Char('.') + c.name, item));
        collections.insert(c.name, items);
    }
    map.insert(QStringLiteral("collections"), collections);
    return map;
}

[[noreturn]] void bad(const QString &why, const QString &decoderSays = {})
{
    throw StreamError(why, decoderSays);
}

QString requireText(const QCborMap &map, const QString &key, const QString &where)
{
    const QCborValue v = map.value(key);
    if (!v.isString())
        bad(QStringLiteral("%1 缺少文本项 \"%2\"").arg(where, key));
    return v.toString();
}

PropertyList propertiesFromCbor(const QCborValue &value, const QString &where)
{
    if (!value.isMap())
        bad(QStringLiteral("%1 的属性不是映射").arg(where));
    PropertyList out;
    const QCborMap map = value.toMap();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (!it.key().isString())
            bad(QStringLiteral("%1 有非文本的属性名").arg(where));
        const QString key = it.key().toString();
        const QCborValue v = it.value();
        QVariant stored;
        // Integers read back as 64-bit integers and floats as doubles, so a property written as
        // int returns as a qint64.
        if (v.isString())
            stored = v.toString();
        else if (v.isBool())
            stored = v.toBool();
        else if (v.isInteger())
            stored = v.toInteger();
        else if (v.isDouble())
            stored = v.toDouble();
        else
            bad(QStringLiteral("%1 的属性 %2 的值不是文本、逻辑值或数").arg(where, key));
        out.append({key, stored});
    }
    return out;
}

ComponentImage imageFromCbor(const QCborValue &value, int index)
{
    const QString where = QStringLiteral("第 %1 个部件").arg(index + 1);
    if (!value.isMap())
        bad(where + QStringLiteral("不是映射"));
    const QCborMap map = value.toMap();
    ComponentImage image;
    image.className = requireText(map, QStringLiteral("class"), where);
    image.name = requireText(map, QStringLiteral("name"), where);
    // An empty name passes; an empty class does not.
    if (image.className.isEmpty())
        bad(where + QStringLiteral("没有类名"));
    image.properties = propertiesFromCbor(map.value(QStringLiteral("properties")), where);
    const QCborValue collections = map.value(QStringLiteral("collections"));
    if (!collections.isMap())
        bad(where + QStringLiteral("的集合不是映射"));
    const QCborMap cmap = collections.toMap();
    for (auto it = cmap.constBegin(); it != cmap.constEnd(); ++it) {
        if (!it.key().isString() || !it.value().isArray())
            bad(where + QStringLiteral("的集合格式不对"));
        CollectionImage c;
        c.name = it.key().toString();
        for (const QCborValue &item : it.value().toArray())
            c.items.append(propertiesFromCbor(item, where + QLatin1Char(' ') + c.name));
        image.collections.append(std::move(c));
    }
    return image;
}

// A whole text item, however many chunks it was written in.
QString readText(QCborStreamReader &reader)
{
    QString out;
    // readString hands back one chunk per call with status Ok; the loop ends at EndOfString after
    // the last chunk, or on Error.
    auto r = reader.readString();
    while (r.status == QCborStreamReader::Ok) {
        out += r.data;
        r = reader.readString();
    }
    if (r.status == QCborStreamReader::Error)
        bad(QStringLiteral("结构流的签名读不出"), reader.lastError().toString());
    return out;
}

} // namespace

struct ImageWriter::Impl {
    QByteArray bytes;
    QCborStreamWriter writer{&bytes};
};

ImageWriter::ImageWriter()
    : m(new Impl)
{
    m->writer.startArray(); // open-ended: the break that closes it ends the list
    m->writer.append(QLatin1StringView(kStreamSignature));
    m->writer.append(quint64(kStreamVersion));
}

ImageWriter::~ImageWriter() { delete m; }

// Each call appends one whole component map to the open array, so components decode in the order
// written.
void ImageWriter::write(const ComponentImage &image) { imageToCbor(image).toCborValue().toCbor(m->writer); }

QByteArray ImageWriter::finish()
{
    // endArray writes the break that closes the array; without it, decodeImages rejects the stream
    // for a missing end marker.
    m->writer.endArray();
    return m->bytes;
}

QByteArray encodeImages(const QList<ComponentImage> &images)
{
    ImageWriter writer;
    for (const ComponentImage &image : images)
        writer.write(image);
    return writer.finish();
}

QList<ComponentImage> decodeImages(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        bad(QStringLiteral("结构流是空的"));
    QCborStreamReader reader(bytes);
    // enterContainer steps into the array, so the header items and the components are read as its
    // elements.
    if (!reader.isArray() || !reader.enterContainer())
        bad(QStringLiteral("不是结构流(开头不对)"));
    if (!reader.hasNext() || !reader.isString() || readText(reader) != QLatin1String(kStreamSignature))
        bad(QStringLiteral("不是结构流(签名不对)"));
    if (!reader.hasNext() || !reader.isUnsignedInteger())
        bad(QStringLiteral("结构流没有版本号"));
    const quint64 version = reader.toUnsignedInteger();
    // toUnsignedInteger does not advance the reader; next() moves past the version to the first
    // component.
    reader.next();
    if (version != quint64(kStreamVersion))
        bad(QStringLiteral("结构流的版本 %1 不认识").arg(version));
    QList<ComponentImage> images;
    // Each component is decoded whole by QCborValue::fromCbor, which advances the reader. A reader
    // error stops the loop and is reported below, not as a bad component.
    while (reader.lastError() == QCborError::NoError && reader.hasNext()) {
        const QCborValue value = QCborValue::fromCbor(reader);
        if (reader.lastError() != QCborError::NoError)
            break;
        // The index makes messages count components from 1: the third is '第 3 个部件'.
        images.append(imageFromCbor(value, int(images.size())));
    }
    if (reader.lastError() != QCborError::NoError)
        bad(QStringLiteral("结构流已损坏"), reader.lastError().toString());
    // leaveContainer succeeds only when the break ending the array is there, so a stream cut after
    // a whole component is still rejected.
    if (!reader.leaveContainer() || reader.lastError() != QCborError::NoError)
        bad(QStringLiteral("结构流不完整(缺少结束标记)"),
            reader.lastError() != QCborError::NoError ? reader.lastError().toString() : QString());
    return images;
}

} // namespace qj::records
