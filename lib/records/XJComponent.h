#pragma once
// What the streamer can write and read: a component with a name, published properties (Q_PROPERTY
// of its own classes, QObject's left out) and owned collections of items with published
// properties; and the registry that makes a component of a class name when an image is read.
#include "RctImage.h"

#include <QObject>
#include <QStringList>

#include <functional>

namespace qj::records {

class TXJComponent : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE setTag)
public:
    explicit TXJComponent(QObject *owner = nullptr)
        : QObject(owner)
    {
    }

    /// The class name stored in images ("TXJRctStr").
    virtual QString className() const = 0;
    QString Name() const { return objectName(); }
    void setName(const QString &name) { setObjectName(name); }
    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    /// The owned collections, each a list of items with published properties.
    virtual QStringList collectionNames() const { return {}; }
    virtual QList<QObject *> collectionItems(const QString &collection) const;
    /// Empties a collection before it is read.
    virtual void clearCollection(const QString &collection);
    /// A new item at the end of the collection; nullptr when there is no such collection.
    virtual QObject *addCollectionItem(const QString &collection);

    /// The image of this component: class, name, every published property, its collections.
    ComponentImage image() const;
    /// Takes the properties and collections of an image (not its name). Throws StreamError for
    /// a property or collection this class does not have, or a value it cannot hold.
    void applyImage(const ComponentImage &image);

private:
    int m_tag = 0;
};

/// The published properties of an object, in declaration order.
PropertyList publishedProperties(const QObject &object);
/// Sets published properties by name; throws StreamError for one the object lacks or cannot take.
void setPublishedProperties(QObject &object, const PropertyList &properties, const QString &where);

/// Makes a component of a class for an owner.
using ComponentFactory = std::function<TXJComponent *(QObject *owner)>;

/// Registers a class for reading (a second registration of a name replaces the first).
void registerComponentClass(const QString &className, ComponentFactory factory);
bool isComponentClassRegistered(const QString &className);
/// A new component of a registered class; throws StreamError for a class never registered.
TXJComponent *createComponent(const QString &className, QObject *owner);

} // namespace qj::records
