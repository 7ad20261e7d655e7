#pragma once
// Writes a list of registered components into a blob field of a dataset's current row and reads
// them back (the stored structures of tRctStr.RctData). The bytes are described in STREAM.txt.
#include "XJComponent.h"

#include <QPointer>

#include <functional>
#include <vector>

namespace qj::db {
class Dataset;
}

namespace qj::records {

class TXJStream : public QObject {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject *sender)>;
    using TComponentEvent = std::function<void(QObject *owner, TXJComponent *component)>;
    using TReadComponentEvent = TComponentEvent;
    using TWriteComponentEvent = TComponentEvent;
    using TReadingComponentEvent =
        std::function<void(QObject *owner, TXJComponent *component, bool &allowRead)>;
    using TWritingComponentEvent =
        std::function<void(QObject *owner, TXJComponent *component, bool &allowWrite)>;

    /// StreamWindow starts as the owner, isUseTag as true.
    explicit TXJStream(QObject *owner);

    QString FileName;
    bool isUseTag = true;
    QString FieldName;
    QObject *StreamWindow() const { return m_streamWindow; }
    void setStreamWindow(QObject *window) { m_streamWindow = window; }
    qj::db::Dataset *DataSet = nullptr;

    TNotifyEvent OnRegister;
    TNotifyEvent OnReadFromFile;
    TNotifyEvent OnWriteToFile;
    TNotifyEvent OnReadFromStream;
    TNotifyEvent OnWriteToStream;
    TComponentEvent OnAddComponent;
    TComponentEvent OnRemoveComponent;
    TReadComponentEvent OnReadComponent;
    TWriteComponentEvent OnWriteComponent;
    TReadingComponentEvent OnReadingComponent;
    TWritingComponentEvent OnWritingComponent;

    /// Appends a component to the list to write (nullptr is ignored).
    void AddComponent(TXJComponent *component);
    /// Empties the list, telling OnRemoveComponent of each.
    void ClearComponents();
    int ComponentCount() const { return int(m_components.size()); }

    /// The images of the listed components (those OnWritingComponent lets through) and the end.
    QByteArray WriteToStream();
    /// Makes and reads each component of the bytes, owned by this streamer's owner. Throws
    /// StreamError for bytes of another layout and for a class never registered; nothing
    /// read before the fault is kept.
    void ReadFromStream(const QByteArray &bytes);

    /// The same through the blob field FieldName of DataSet's current row. Nothing happens when
    /// DataSet is not open; a missing field or one that is not binary throws DbError, and so does
    /// writing to a row that is not being edited. The field's bytes are replaced whole.
    void WriteToDataSet();
    void ReadFromDataSet();

    /// The name a read component takes: its own, or when the owner already has a component of
    /// that name, the class name without its first letter and the smallest free number from 1.
    static QString freeName(QObject *owner, const QString &name, const QString &className);

private:
    struct Entry {
        QString name;
        QPointer<TXJComponent> component;
    };
    std::vector<Entry> m_components;
    QPointer<QObject> m_streamWindow;
};

} // namespace qj::records
