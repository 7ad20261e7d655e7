#include "FieldGrid.h"

#include "lib/controls/uXJStdUtils.h"
#include "platform/db/DbError.h"

#include <QApplication>
#include <QFocusEvent>

using qj::db::Field;
using qj::db::FieldKind;

// ---------------------------------------------------------------- FieldGridLink

FieldGridLink::FieldGridLink(FieldGrid *grid)
    : m_fieldGrid(grid)
{
}

void FieldGridLink::Modified(bool on)
{
    if (on && !m_modified && dataset())
        m_typedIn = dataset()->bookmark();
    m_modified = on;
}

void FieldGridLink::editingChanged()
{
    if (!editing() && m_modified) {
        m_modified = false;
        m_fieldGrid->reloadEditor();
    }
}

void FieldGridLink::updateData()
{
    if (!m_modified)
        return;
    if (!dataset() || dataset()->bookmark() != m_typedIn) {
        m_modified = false; // typed for another record: it never goes into this one
        return;
    }
    Field *f = m_fieldGrid->SelectedField();
    if (f && f->kind() != FieldKind::Boolean)
        f->setText(m_fieldGrid->m_editText);
    m_modified = false;
}

// ---------------------------------------------------------------- FieldGrid

FieldGrid::FieldGrid(QWidget *parent)
    : TXJCustomGrid(parent)
    , m_columns(this)
{
    m_titleFont = font();
}

TXJColumn *FieldGrid::SelectedColumn() const
{
    const int i = SelectedIndex();
    return i >= 0 && i < m_columns.Count() ? m_columns[i] : nullptr;
}

Field *FieldGrid::SelectedField() const
{
    TXJColumn *c = SelectedColumn();
    return c ? c->Field() : nullptr;
}

TXJColumn *FieldGrid::FindColumnByFieldName(const QString &name) const
{
    for (int i = 0; i < m_columns.Count(); ++i)
        if (m_columns[i]->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return m_columns[i];
    return nullptr;
}

bool FieldGrid::CanEditModify()
{
    const FieldGridLink &link = fieldLink();
    if (m_readOnly || !link.active() || link.readOnly())
        return false;
    TXJColumn *c = SelectedColumn();
    Field *f = SelectedField();
    const qj::db::Dataset *ds = Dataset();
    if (!c || c->ReadOnly() || !f || f->isReadOnly() || !ds || !ds->canModify())
        return false;
    return link.editing() || (DataSource() && DataSource()->autoEdit());
}

TImeMode FieldGrid::CurrentImeMode() const
{
    const TXJColumn *c = SelectedColumn();
    const TImeMode mode = c ? c->ImeMode() : ImeMode();
    return mode == imDontCare ? ImeMode() : mode;
}

void FieldGrid::SetEditText(int /*col*/, int /*row*/, const QString &value)
{
    if (value == m_editText)
        return;
    m_editText = value;
    if (linkActive() && CanEditModify())
        fieldLink().Modified(true);
}

int FieldGrid::GetEditLimit()
{
    Field *f = SelectedField();
    return f && f->kind() == FieldKind::Text ? f->size() : 0;
}

bool FieldGrid::postEditorText()
{
    if (editorShowing())
        SetEditText(Col(), Row(), InplaceEditor()->text());
    try {
        fieldLink().updateRecord();
        return true;
    } catch (const qj::db::DbError &e) {
        // The operator corrects the text where it was typed: the editor stays (or comes back)
        // with it, and nothing moves or posts.
        const QString pending = m_editText;
        fieldLink().Modified(true);
        ShowEditor();
        if (editorShowing() && InplaceEditor()->text() != pending) {
            InplaceEditor()->setText(pending);
            m_editText = pending;
        }
        qj::controls::MsgDlgOK(qj::controls::icError, QStringLiteral("提示"), e.message());
        if (editorShowing())
            InplaceEditor()->selectAll();
        return false;
    }
}

TSWGridOptions FieldGrid::baseOptionsFor(TXJDBGridOptions o)
{
    TSWGridOptions g;
    if (o & dgEditing)
        g |= goEditing;
    if (o & dgAlwaysShowEditor)
        g |= goAlwaysShowEditor;
    if (o & dgColumnResize)
        g |= goColSizing | goColMoving;
    if (o & dgColLines)
        g |= goFixedVertLine | goVertLine;
    if (o & dgRowLines)
        g |= goFixedHorzLine | goHorzLine;
    if (o & dgTabs)
        g |= goTabs;
    if (o & dgRowSelect)
        g |= goRowSelect;
    if (o & dgReceiptMode)
        g |= goReceiptMode;
    return g;
}

void FieldGrid::leaveOnFocusOut(const QFocusEvent &event, bool nowhereLeaves)
{
    // Another window coming forward (a message box, the grid's own delete question among them)
    // is not leaving the grid: the record being inserted stays for it to act on.
    if (event.reason() == Qt::ActiveWindowFocusReason || event.reason() == Qt::PopupFocusReason)
        return;
    QWidget *to = QApplication::focusWidget();
    if (to ? to == InplaceEditor() || isAncestorOf(to) : !nowhereLeaves)
        return;
    qj::db::Dataset *ds = Dataset();
    if (!ds || !linkActive())
        return;
    // Leaving the grid: an untouched new record goes, typed text is written into the record.
    if ((m_options & dgCancelOnExit) && ds->state() == qj::db::Dataset::State::Insert && !ds->isModified() &&
        !fieldLink().Modified()) {
        ds->cancel();
        return;
    }
    if (postEditorText())
        return;
    // Back in the grid, the refused text is shown again where it is to be corrected (a grid whose
    // editor hid as the focus went reloads it from the field on the way in).
    const QString refused = m_editText;
    setFocus(Qt::OtherFocusReason);
    if (editorShowing() && InplaceEditor()->text() != refused) {
        InplaceEditor()->setText(refused);
        m_editText = refused;
        InplaceEditor()->selectAll();
    }
}
