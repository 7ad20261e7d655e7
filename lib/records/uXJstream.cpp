/*
 * Keeps a list of components, each held by its name and a guarded pointer, and turns them into a
 * byte image and back. WriteToStream writes each component that still exists. A callback before
 * each write can veto it. ReadFromStream decodes the images and builds every component first. It
 * then names each one uniquely within the owner, parents it, and reports it. WriteToDataSet and
 * ReadFromDataSet do the same through the binary field FieldName of DataSet; writing needs that
 * dataset in edit or insert state.
 */
#include "uXJstream.h"

#include "platform/db/Dataset.h"

#include <QWidget>

#include <memory>

namespace qj::records {

TXJStream::TXJStream(QObject *owner)
    : QObject(owner)
    , m_streamWindow(owner)
{
}

void TXJStream::AddComponent(TXJComponent *component)
{
    if (!component)
        return;
    // The name is recorded as it is when the component is added.
    m_components.push_back({component->Name(), component});
    if (OnAddComponent)
        OnAddComponent(parent(), component);
}

void TXJStream::ClearComponents()
{
    // Entries are removed from the front one at a time, so OnRemoveComponent sees each component
    // before its entry goes.
    while (!m_components.empty()) {
        if (OnRemoveComponent)
            OnRemoveComponent(parent(), m_components.front().component.data());
        m_components.erase(m_components.begin());
    }
}

QByteArray TXJStream::WriteToStream()
{
    ImageWriter writer;
    for (const Entry &entry : m_components) {
        TXJComponent *component = entry.component.data();
        if (!component)
            continue; // freed since it was listed
        // The tag keeps a visual component's place among its parent's siblings.
        if (isUseTag)
            if (auto *widget = qobject_cast<QWidget *>(component); widget && widget->parentWidget()) {
                // The tag is the parent widget's index among its own parent's children: a parent
                // widget that is the third child gets tag 2.
                QObject *parentOwner = widget->parentWidget()->parent();
                if (parentOwner)
                    component->setTag(int(parentOwner->children().indexOf(widget->parentWidget())));
            }
        // The callback may set allowWrite to false to skip this image; OnWriteComponent still
        // fires for a skipped component.
        bool allowWrite = true;
        if (OnWritingComponent)
            OnWritingComponent(parent(), component, allowWrite);
        if (allowWrite)
            writer.write(component->image());
        if (OnWriteComponent)
            OnWriteComponent(parent(), component);
    }
    QByteArray bytes = writer.finish();
    if (OnWriteToStream)
        OnWriteToStream(this);
    return bytes;
}

// A null owner or an empty name counts as free. Otherwise the first character of className is
// dropped and the lowest free number from 1 is added: for "TXJEdit", with XJEdit1 taken, the
// result is "XJEdit2".
QString TXJStream::freeName(QObject *owner, const QString &name, const QString &className)
{
    auto taken = [owner](const QString &candidate) {
        if (!owner || candidate.isEmpty())
            return false;
        for (QObject *child : owner->children())
            if (child->objectName().compare(candidate, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (!taken(name))
        return name;
    const QString stem = className.mid(1);
    for (int n = 1;; ++n)
        if (!taken(stem + QString::number(n)))
            return stem + QString::number(n);
}

void TXJStream::ReadFromStream(const QByteArray &bytes)
{
    if (OnRegister)
        OnRegister(this);
    const QList<ComponentImage> images = decodeImages(bytes);
    QObject *owner = parent();
    // Every image is made before any is handed on: a fault half-way leaves nothing behind.
    std::vector<std::unique_ptr<TXJComponent>> made;
    for (const ComponentImage &image : images) {
        // Each unique_ptr owns its component until handover, so an exception from createComponent
        // or applyImage deletes those already made.
        std::unique_ptr<TXJComponent> component(createComponent(image.className, nullptr));
        component->applyImage(image);
        made.push_back(std::move(component));
    }
    for (size_t i = 0; i < made.size(); ++i) {
        TXJComponent *component = made[i].release();
        // made[i] and images[i] line up because both were filled in the same order.
        component->setName(freeName(owner, images[int(i)].name, images[int(i)].className));
        component->setParent(owner);
        // A widget ends with the stream window as its parent in place of the owner, when that
        // window is a widget.
        if (auto *widget = qobject_cast<QWidget *>(component);
            widget && qobject_cast<QWidget *>(m_streamWindow.data()))
            widget->setParent(qobject_cast<QWidget *>(m_streamWindow.data()));
        if (OnReadComponent)
            OnReadComponent(owner, component);
    }
    if (OnReadFromStream)
        OnReadFromStream(this);
}

namespace {
qj::db::Field &blobField(qj::db::Dataset &dataset, const QString &name)
{
    qj::db::Field &field = dataset.fieldByName(name);
    // A field that is not binary throws, so neither direction treats other data as an image.
    if (field.kind() != qj::db::FieldKind::Binary)
        throw qj::db::DbError(QStringLiteral("字段 %1 不是二进制字段").arg(name));
    return field;
}
} // namespace

void TXJStream::WriteToDataSet()
{
    // A missing or inactive dataset is skipped silently, but an active one outside edit or insert
    // state throws.
    if (!DataSet || !DataSet->isActive())
        return;
    qj::db::Field &field = blobField(*DataSet, FieldName);
    if (DataSet->state() != qj::db::Dataset::State::Edit &&
        DataSet->state() != qj::db::Dataset::State::Insert)
        throw qj::db::DbError(QStringLiteral("数据集不在编辑状态"));
    field.setValue(WriteToStream());
}

void TXJStream::ReadFromDataSet()
{
    if (!DataSet || !DataSet->isActive())
        return;
    ReadFromStream(blobField(*DataSet, FieldName).asBytes());
}

} // namespace qj::records
