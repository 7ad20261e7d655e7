#pragma once
// The data-aware edit (unit uXJDBCtrls): TXJDBEDIT shows and edits one field of a data source,
// with a lookup switch between a code field (while it has the focus) and a name field, and the
// field lookup behind its button.
#include "uXJEdits.h"
#include "uXJFieldLink.h"

namespace qj::controls {

/// The code and name fields an edit switches between.
struct TXJLookupField {
    QString CodeField;
    QString NameField;
    bool Enabled = false;
};

class TXJDBEDIT : public TXJEdit {
    Q_OBJECT
public:
    /// Read-only until its dataset edits.
    explicit TXJDBEDIT(QWidget *parent = nullptr);
    ~TXJDBEDIT() override;

    qj::db::DataSource *DataSource() const { return m_link.dataSource(); }
    /// Ignored while the link's data source is fixed.
    void SetDataSource(qj::db::DataSource *source);
    QString DataField() const { return m_link.FieldName(); }
    /// Binds another field; first drops a MaxLength that was the old text field's size.
    void SetDataField(const QString &name);
    qj::db::Field *Field() const { return m_link.Field(); }
    bool ReadOnly() const { return m_link.readOnly(); }
    void SetReadOnly(bool on) { m_link.setReadOnly(on); }
    TXJLookupField &LookupField() { return m_lookup; }
    /// The longest text; 0: none (a text field's size once bound).
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int length);
    TFieldDataLink &DataLink() { return m_link; }

    /// Asks the link to edit: true when the field may now be changed.
    bool CanModify() const override;
    /// The button's own job, then, for a text edit whose button shows and that may be
    /// changed, the field lookup.
    void ButtonClick() override;
    /// Forgets the typed text and shows the field again, all selected.
    void Reset();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void dataChange();
    void editingChange();
    void updateData();
    /// Writes the text into the record as the edit is left; false, the focus kept and the
    /// field's message shown, when the field refuses it.
    bool updateRecord(QFocusEvent *event);
    TFieldDataLink m_link;
    TXJLookupField m_lookup;
    Qt::Alignment m_fieldAlignment = Qt::AlignLeft;
    int m_maxLength = 0;
    bool m_loading = false; // text being set from the field
    bool m_loaded = false;
};

} // namespace qj::controls
