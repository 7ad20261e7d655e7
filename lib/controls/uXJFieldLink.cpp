/*
 * Ties one named field of a dataset to a control and formats field values as edit text. The data
 * source's notifications arrive through the lowercase virtuals, which clear the pending-text flag
 * m_modified where the record moved or reloaded and forward to the On… callbacks. updateData
 * writes pending text back through OnUpdateData, and recordChanged does not refresh over it during
 * editing. The free functions sort fields by kind, filter typed characters per kind and turn a
 * value into text.
 */
#include "uXJFieldLink.h"

#include "platform/db/Money.h"

using qj::db::Dataset;
using qj::db::FieldKind;

namespace qj::controls {

void TFieldDataLink::SetFieldName(const QString &name)
{
    // Setting the same name changes nothing; a new name drops any pending text and refreshes from
    // the new field.
    if (name == m_fieldName)
        return;
    m_fieldName = name;
    m_modified = false;
    dataChange();
}

qj::db::Field *TFieldDataLink::Field() const
{
    Dataset *ds = dataset();
    // Null when the link is inactive, has no dataset or no field name, or when findField finds no
    // match.
    return active() && ds && !m_fieldName.isEmpty() ? ds->findField(m_fieldName) : nullptr;
}

void TFieldDataLink::Reset()
{
    m_modified = false;
    dataChange();
}

bool TFieldDataLink::CanModify() const
{
    const qj::db::Field *f = Field();
    if (!f || readOnly() || f->isReadOnly())
        return false;
    // While editing, the field can be written at once; otherwise the dataset must allow changes
    // and the data source must auto-edit.
    if (editing())
        return true;
    Dataset *ds = dataset();
    return ds && ds->canModify() && dataSource()->autoEdit();
}

bool TFieldDataLink::Edit()
{
    if (!CanModify())
        return false;
    return edit();
}

void TFieldDataLink::dataChange()
{
    if (OnDataChange)
        OnDataChange();
}

void TFieldDataLink::activeChanged()
{
    m_modified = false;
    if (OnActiveChange)
        OnActiveChange();
    if (!active())
        dataChange();
}

void TFieldDataLink::dataSetChanged()
{
    m_modified = false;
    dataChange();
}

void TFieldDataLink::dataSetScrolled(int distance)
{
    (void)distance;
    m_modified = false;
    dataChange();
}

void TFieldDataLink::layoutChanged() { dataSetChanged(); }

void TFieldDataLink::recordChanged(qj::db::Field *field)
{
    // A null field means the whole record changed; a change to any other field is ignored.
    if (field && field != Field())
        return;
    // While editing, pending text is kept and not overwritten by a refresh.
    if (!editing())
        m_modified = false;
    if (!m_modified)
        dataChange();
}

void TFieldDataLink::editingChanged()
{
    if (!editing())
        m_modified = false;
    if (OnEditingChange)
        OnEditingChange();
}

void TFieldDataLink::updateData()
{
    // Nothing is written unless there is pending text.
    if (!m_modified)
        return;
    if (OnUpdateData)
        OnUpdateData(); // a refused text throws and stays pending
    m_modified = false;
}

bool FieldIsNumber(const qj::db::Field &field)
{
    switch (field.kind()) {
    case FieldKind::Long:
    case FieldKind::Short:
    case FieldKind::Double:
    case FieldKind::Currency:
    case FieldKind::AutoNumber:
        return true;
    default:
        return false;
    }
}

bool FieldAcceptsChar(const qj::db::Field &field, QChar key)
{
    switch (field.kind()) {
    case FieldKind::Boolean:
    case FieldKind::Binary:
        return false;
    case FieldKind::Long:
    case FieldKind::Short:
    case FieldKind::AutoNumber:
        // Integer kinds take only digits and signs: '5' and '-' pass, '.' is refused.
        return key.isDigit() || key == u'-' || key == u'+';
    case FieldKind::Double:
    case FieldKind::Currency:
        return key.isDigit() || key == u'-' || key == u'+' || key == u'.' || key == u'e' || key == u'E';
    case FieldKind::Date:
        return key.isDigit() || key == u'-' || key == u'/';
    default:
        return true;
    }
}

QString FieldEditText(const qj::db::Field &field) { return FieldValueText(field, field.value()); }

QString FieldValueText(const qj::db::Field &field, const QVariant &value)
{
    // Invalid and null values both show as empty text.
    if (!value.isValid() || value.isNull())
        return {};
    // Money fields are tested before the kind, so the money format wins over the Double or
    // Currency case.
    if (field.isMoney())
        return qj::db::moneyText(value);
    switch (field.kind()) {
    case FieldKind::Date:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case FieldKind::Double:
        return QString::number(value.toDouble(), 'g', 15);
    case FieldKind::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldKind::Binary:
        return QStringLiteral("(BLOB)");
    default:
        return value.toString();
    }
}

} // namespace qj::controls
