#pragma once
// TFieldDataLink: a data-aware control's end of a data source, bound to one field by name. It
// tells its control when the field's value or the dataset's edit state changes and asks it for
// its text when the record is written. It detaches itself when either side goes: the control
// owns it, and a data source that dies detaches its links.
#include "platform/db/DataSource.h"

#include <QString>

#include <functional>

namespace qj::controls {

class TFieldDataLink : public qj::db::DataLink {
public:
    TFieldDataLink() = default;

    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &name);
    /// The bound field of the open dataset, or null.
    qj::db::Field *Field() const;
    /// Whether the control holds text not yet written into the record.
    bool Modified() const { return m_modified; }
    void SetModified() { m_modified = true; }
    /// Forgets the control's text and shows the field again.
    void Reset();
    /// Set while the control stands inside another control (a grid's cell): its data source may
    /// then not be changed.
    bool DataSourceFixed() const { return m_dataSourceFixed; }
    void SetDataSourceFixed(bool on) { m_dataSourceFixed = on; }
    /// Whether the field can be changed now: active, not read-only, a field that is not
    /// read-only, and the dataset editing or able to.
    bool CanModify() const;
    /// Puts the dataset into edit state for the control; true when it edits.
    bool Edit();

    std::function<void()> OnDataChange;
    std::function<void()> OnEditingChange;
    std::function<void()> OnUpdateData;
    std::function<void()> OnActiveChange;

protected:
    void activeChanged() override;
    void dataSetChanged() override;
    void dataSetScrolled(int distance) override;
    void layoutChanged() override;
    void recordChanged(qj::db::Field *field) override;
    void editingChanged() override;
    void updateData() override;

private:
    void dataChange();
    QString m_fieldName;
    bool m_modified = false;
    bool m_dataSourceFixed = false;
};

/// Whether a field takes a typed character (digits and signs for numbers, digits and date
/// separators for dates, nothing for Yes/No and binary fields, anything for text).
bool FieldAcceptsChar(const qj::db::Field &field, QChar ch);
/// The text a data-aware control shows for the field's value ("yyyy-MM-dd" dates, money with
/// two decimals, empty for null).
QString FieldEditText(const qj::db::Field &field);
/// The same text for a value of the field's kind (the field gives the kind only).
QString FieldValueText(const qj::db::Field &field, const QVariant &value);
/// Whether the field's values are numbers (shown right-aligned).
bool FieldIsNumber(const qj::db::Field &field);

} // namespace qj::controls
