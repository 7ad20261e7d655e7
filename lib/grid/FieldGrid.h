#pragma once
// FieldGrid: what the data grid (a record a row) and the vertical grid (a field a row) share. Both
// show columns bound to the fields of a data source and type into the current one's field: the
// column lookup, the text in the cell editor and its way into the field (Field::setText, so the
// field's set-text handler runs for typed text as it does for the data-aware edits), and the
// grid's side of the columns' host.
#include "lib/grid/uXJDBGridColumns.h"
#include "lib/grid/uXJGrid.h"
#include "platform/db/DataSource.h"

#include <QFont>

class QFocusEvent;

enum TXJDBGridOption : quint32 {
    dgEditing = 1u << 0,
    dgAlwaysShowEditor = 1u << 1,
    dgTitles = 1u << 2,
    dgIndicator = 1u << 3,
    dgColumnResize = 1u << 4,
    dgColLines = 1u << 5,
    dgRowLines = 1u << 6,
    dgTabs = 1u << 7,
    dgRowSelect = 1u << 8,
    dgAlwaysShowSelection = 1u << 9,
    dgConfirmDelete = 1u << 10,
    dgCancelOnExit = 1u << 11,
    dgMultiSelect = 1u << 12,
    dgAllowDelete = 1u << 13,
    dgAllowAdd = 1u << 14,
    dgReceiptMode = 1u << 15,
    dgSelectedBar = 1u << 16,
};
Q_DECLARE_FLAGS(TXJDBGridOptions, TXJDBGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TXJDBGridOptions)

class FieldGrid;

/// A field grid's end of its data source: whether the cell editor holds text not yet in the
/// field, and the writing of it (updateRecord()). Pending text belongs to the record it was typed
/// in: it is written into that record or dropped, never into another.
class FieldGridLink : public qj::db::DataLink {
public:
    explicit FieldGridLink(FieldGrid *grid);
    bool Modified() const { return m_modified; }
    /// Marks the editor's text pending (for the current record) or not.
    void Modified(bool on);

protected:
    /// Writes the editor's text into the selected field through its set-text when the current
    /// record is still the one it was typed in (else it is dropped); a refused text (DbError)
    /// stays pending.
    void updateData() override;
    /// An edit that ended without this link's text (cancelled, or posted by another control)
    /// leaves nothing pending: the text typed for it goes, and the editor shows the record again.
    void editingChanged() override;

private:
    FieldGrid *m_fieldGrid;
    bool m_modified = false;
    /// The record the pending text was typed in (0: a new record not yet posted).
    qj::db::Dataset::Bookmark m_typedIn = 0;
};

class FieldGrid : public TXJCustomGrid, public ColumnHost {
    Q_OBJECT
    friend class FieldGridLink;

public:
    explicit FieldGrid(QWidget *parent = nullptr);

    qj::db::DataSource *DataSource() const { return fieldLink().dataSource(); }
    qj::db::Dataset *Dataset() const { return fieldLink().dataset(); }
    TXJDBGridOptions Options() const { return m_options; }
    bool ReadOnly() const { return m_readOnly; }
    QFont TitleFont() const { return m_titleFont; }
    TXJDBGridColumns &Columns() { return m_columns; }
    const TXJDBGridColumns &Columns() const { return m_columns; }

    /// The column of the current cell (-1 outside the columns), its column and its field.
    virtual int SelectedIndex() const = 0;
    TXJColumn *SelectedColumn() const;
    qj::db::Field *SelectedField() const;
    TXJColumn *FindColumnByFieldName(const QString &name) const;

    /// The base grid's options for the grid's own: editing, an editor always shown, the lines,
    /// Tab, receipt mode, column sizing and moving (dgColumnResize) and whole-row selection.
    static TSWGridOptions baseOptionsFor(TXJDBGridOptions options);

    // ColumnHost
    QFont hostFont() const override { return font(); }
    QFont hostTitleFont() const override { return m_titleFont; }
    QColor hostColor() const override { return Color(); }
    QColor hostFixedColor() const override { return FixedColor(); }
    bool hostReadOnly() const override { return m_readOnly; }
    int hostDefaultColWidth() const override { return DefaultColWidth(); }
    bool hostShowsTitles() const override { return m_options & dgTitles; }
    bool hostLinkActive() const override { return fieldLink().active(); }
    const qj::db::Dataset *hostDataset() const override { return fieldLink().dataset(); }
    bool hostLayoutFromDataset() const override { return m_layoutFromDataset; }
    TImeMode hostImeMode() const override { return ImeMode(); }

protected:
    /// The grid's own link to its data source.
    virtual FieldGridLink &fieldLink() = 0;
    virtual const FieldGridLink &fieldLink() const = 0;

    /// Whether the current cell can be typed into; asking puts nothing into edit state.
    bool CanEditModify() override;
    /// The current column's input-method mode.
    TImeMode CurrentImeMode() const override;
    /// Keeps the editor's text; it is pending once it differs from the field's.
    void SetEditText(int col, int row, const QString &value) override;
    int GetEditLimit() override;

    /// After the focus went out of the grid: when it went to another control of the window (not
    /// to another window, a popup, or the grid's own editor and children), the grid was left: an
    /// untouched new record goes (dgCancelOnExit) and typed text is stored; when it cannot be,
    /// the grid takes the focus back. nowhereLeaves: a focus that went to no control at all is
    /// a leaving too. Called as well when the focus left the grid's editor.
    void leaveOnFocusOut(const QFocusEvent &event, bool nowhereLeaves);

    bool linkActive() const { return fieldLink().active(); }
    bool editorShowing() const { return InplaceEditor() && InplaceEditor()->IsVisible(); }
    /// An open editor shows the current field's value as it now is.
    virtual void reloadEditor()
    {
        if (editorShowing())
            InvalidateEditor();
    }
    /// Writes the editor's pending text into the field. Text the field cannot hold is refused:
    /// the field's message is shown, the editor stays open with the text, and false returns.
    bool postEditorText();

    TXJDBGridColumns m_columns;
    TXJDBGridOptions m_options;
    bool m_readOnly = false;
    bool m_layoutFromDataset = false;
    QFont m_titleFont;
    QString m_editText;
};
