/*
 * Turns a component into an image and back. The image holds its class name, its name, its readable
 * and writable Qt properties declared below QObject, and each collection's items as property
 * lists. The same two property routines serve the component and every collection item, and they
 * throw StreamError naming where the fault lies. A mutex-guarded registry, made on first use, maps
 * lower-cased class names to factories, so reading can make a component from a stored class name
 * whatever its case.
 */
#include "XJComponent.h"

#include <QHash>
#include <QMetaProperty>
#include <QMutex>

namespace qj::records {

// The base class has no collections: it lists no items, has nothing to clear, and gives nullptr
// for a new item.
QList<QObject *> TXJComponent::collectionItems(const QString &) const { return {}; }
void TXJComponent::clearCollection(const QString &) {}
QObject *TXJComponent::addCollectionItem(const QString &) { return nullptr; }

PropertyList publishedProperties(const QObject &object)
{
    PropertyList out;
    const QMetaObject *meta = object.metaObject();
    // Starting at QObject's own property count skips objectName and any other QObject property, so
    // Tag and the subclasses' properties are all that is taken.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        // A property that cannot be both read and written is left out, so every stored property
        // can be set again when the image is read.
        if (p.isReadable() && p.isWritable())
            out.append({QString::fromLatin1(p.name()), p.read(&object)});
    }
    return out;
}

void setPublishedProperties(QObject &object, const PropertyList &properties, const QString &where)
{
    const QMetaObject *meta = object.metaObject();
    for (const auto &[key, value] : properties) {
        const int index = meta->indexOfProperty(key.toLatin1().constData());
        // indexOfProperty gives -1 for an unknown name, which is also below QObject's count, so
        // this one test refuses both a name the class lacks and QObject's own properties.
        if (index < QObject::staticMetaObject.propertyCount())
            throw StreamError(QStringLiteral("%1 没有属性 %2").arg(where, key));
        const QMetaProperty p = meta->property(index);
        QVariant v = value;
        // Conversion runs only when the types differ. For example, a stored LongLong 5 for an int
        // property becomes int 5, while a string for an int property is refused.
        if (v.metaType() != p.metaType()) {
            // Only the kinds a stored value can have, each to the same kind of property.
            const bool number = p.metaType().id() == QMetaType::Int ||
                                p.metaType().id() == QMetaType::Double ||
                                p.metaType().id() == QMetaType::LongLong;
            const bool valueNumber = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double;
            // The test comes before convert, so a non-number value, or a number value for a
            // non-number property, is refused without any conversion being tried.
            if (!(number && valueNumber) || !v.convert(p.metaType()))
                throw StreamError(QStringLiteral("%1 的属性 %2 的值类型不对").arg(where, key));
        }
        if (!p.write(&object, v))
            throw StreamError(QStringLiteral("%1 的属性 %2 不能写入").arg(where, key));
    }
}

ComponentImage TXJComponent::image() const
{
    ComponentImage out;
    // The virtual className() is stored, not the Qt meta-object's class name, and it is the key
    // the registry is searched by when reading.
    out.className = className();
    out.name = Name();
    out.properties = publishedProperties(*this);
    for (const QString &name : collectionNames()) {
        CollectionImage c;
        c.name = name;
        for (const QObject *item : collectionItems(name))
            c.items.append(publishedProperties(*item));
        out.collections.append(std::move(c));
    }
    return out;
}

void TXJComponent::applyImage(const ComponentImage &image)
{
    // The class and the name, joined by a space, label every error this image raises; items add
    // ".collection" to it.
    const QString where = image.className + QLatin1Char(' ') + image.name;
    // Properties are set first, so a bad property throws before any collection is emptied.
    // Properties set before the failing one stay set.
    setPublishedProperties(*this, image.properties, where);
    const QStringList own = collectionNames();
    for (const CollectionImage &c : image.collections) {
        if (!own.contains(c.name))
            throw StreamError(QStringLiteral("%1 没有集合 %2").arg(where, c.name));
        // The collection is emptied first, so the image's items replace those present instead of
        // joining them.
        clearCollection(c.name);
        for (const PropertyList &item : c.items)
            setPublishedProperties(*addCollectionItem(c.name), item, where + QLatin1Char('.') + c.name);
    }
}

namespace {
struct Registry {
    QMutex lock;
    QHash<QString, ComponentFactory> factories;
};
Registry &registry()
{
    // A function-local static is made on first use, so a registration run during another file's
    // static initialisation still finds the registry ready.
    static Registry r;
    return r;
}
} // namespace

void registerComponentClass(const QString &className, ComponentFactory factory)
{
    QMutexLocker locker(&registry().lock);
    // The key is lower-cased, so "TXJRctStr" and "txjrctstr" are one class, and the later insert
    // replaces the earlier factory.
    registry().factories.insert(className.toLower(), std::move(factory));
}

bool isComponentClassRegistered(const QString &className)
{
    QMutexLocker locker(&registry().lock);
    return registry().factories.contains(className.toLower());
}

TXJComponent *createComponent(const QString &className, QObject *owner)
{
    ComponentFactory factory;
    {
        QMutexLocker locker(&registry().lock);
        // The factory is copied out under the lock and called after it is released, so a factory
        // that registers or looks up classes does not block on the non-recursive mutex.
        factory = registry().factories.value(className.toLower());
    }
    // value() returns an empty std::function for a name never registered, and that is what this
    // test catches.
    if (!factory)
        throw StreamError(QStringLiteral("类 %1 没有注册").arg(className));
    return factory(owner);
}

} // namespace qj::records
