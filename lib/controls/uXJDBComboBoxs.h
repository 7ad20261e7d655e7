#pragma once
// The data-aware combo box (unit uXJDBComboBoxs): TXJDBComboBox shows and edits one field of a
// data source, typed or chosen from its list.
#include "uXJComboBoxs.h"
#include "uXJFieldLink.h"

namespace qj::controls {

class TXJDBComboBox : public TXJComboBox {
    Q_OBJECT
public:
    explicit TXJDBComboBox(QWidget *parent = nullptr);
    ~TXJDBComboBox() override;

    qj::db::DataSource *DataSource() const { return m_link.dataSource(); }
    void SetDataSource(qj::db::DataSource *source);
    QString DataField() const { return m_link.FieldName(); }
    void SetDataField(const QString &name) { m_link.SetFieldName(name); }
    qj::db::Field *Field() const { return m_link.Field(); }
    bool ReadOnly() const { return m_link.readOnly(); }
    void SetReadOnly(bool on) { m_link.setReadOnly(on); }
    TFieldDataLink &DataLink() { return m_link; }
    /// The simple style cannot be set while the data source is fixed: a database error
    /// "不能替换！！".
    void SetStyle(TComboBoxStyle style) override;
    /// Replaces the list and shows the field again.
    void SetItems(const QStringList &items);
    /// The text the record takes: the typed text, or for the list styles the chosen item.
    QString RecordText() const;

    void showPopup() override;
    void hidePopup() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool listStyle() const;
    void dataChange();
    void updateData();
    void changed();
    void selected(int index);
    TFieldDataLink m_link;
    bool m_loading = false;
    bool m_editedInList = false;
};

} // namespace qj::controls
