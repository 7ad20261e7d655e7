/*
 * Binds a TXJEdit to one field through a TFieldDataLink. dataChange loads the field's text,
 * alignment and length limit; updateData writes the text back; and editingChange makes the edit
 * writable only while the link is editing. Editing keys ask the link to start editing first, and
 * textChanged then marks the link modified unless dataChange is loading. Leaving the edit writes
 * the record; a refused write keeps the focus, leaves the text selected and shows the error. A
 * lookup edit switches the link to its code field while focused and to its name field otherwise.
 */
#include "uXJDBCtrls.h"

#include "CharacterLimit.h"
#include "uXJLookupHooks.h"
#include "uXJStdUtils.h"

#include <QApplication>
#include <QKeyEvent>

using qj::db::FieldKind;

namespace qj::controls {

TXJDBEDIT::TXJDBEDIT(QWidget *parent)
    : TXJEdit(parent)
{
    // The edit starts read-only; only editingChange makes it writable, once the link is editing.
    setReadOnly(true);
    m_link.OnDataChange = [this] { dataChange(); };
    m_link.OnEditingChange = [this] { editingChange(); };
    m_link.OnUpdateData = [this] { updateData(); };
    connect(this, &QLineEdit::textChanged, this, [this] {
        // m_loading keeps dataChange's own setText from counting as a user change.
        if (!m_loading && m_link.editing())
            m_link.SetModified();
    });
}

TXJDBEDIT::~TXJDBEDIT()
{
    m_link.OnDataChange = nullptr;
    m_link.OnEditingChange = nullptr;
    m_link.OnUpdateData = nullptr;
    m_link.setDataSource(nullptr);
}

void TXJDBEDIT::SetDataSource(qj::db::DataSource *source)
{
    if (m_link.DataSourceFixed())
        return;
    m_link.setDataSource(source);
    dataChange();
}

void TXJDBEDIT::SetDataField(const QString &name)
{
    // A limit taken from the old text field's size is cleared so that dataChange can take the new
    // field's size; for example, size 20 with limit 20 becomes 0, and a new field of size 10 then
    // gets 10. A limit set by hand to another value stays.
    if (const qj::db::Field *f = m_link.Field();
        f && f->kind() == FieldKind::Text && m_maxLength == f->size())
        SetMaxLength(0);
    m_link.SetFieldName(name);
}

void TXJDBEDIT::SetMaxLength(int length)
{
    // A negative length becomes 0, which dataChange treats as no limit set.
    m_maxLength = qMax(0, length);
    setCharacterLimit(this, m_maxLength);
}

// Edit is non-const, so asking CanModify also puts the dataset into editing whenever it can.
bool TXJDBEDIT::CanModify() const { return const_cast<TFieldDataLink &>(m_link).Edit(); }

void TXJDBEDIT::dataChange()
{
    m_loading = true;
    if (const qj::db::Field *f = m_link.Field()) {
        const Qt::Alignment alignment = FieldIsNumber(*f) ? Qt::AlignRight : Qt::AlignLeft;
        // The text is cleared and realigned only when the alignment really changes: numbers go
        // right, everything else left.
        if (alignment != m_fieldAlignment) {
            clear();
            m_fieldAlignment = alignment;
            setAlignment(alignment | Qt::AlignVCenter);
        }
        if (f->kind() == FieldKind::Text && m_maxLength == 0)
            SetMaxLength(f->size());
        setText(FieldEditText(*f));
        if (m_link.editing() && m_link.Modified())
            m_link.SetModified();
    } else {
        // Without a field, the edit is empty and aligned left.
        m_fieldAlignment = Qt::AlignLeft;
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        clear();
    }
    m_loading = false;
}

void TXJDBEDIT::editingChange() { setReadOnly(!m_link.editing()); }

void TXJDBEDIT::updateData()
{
    if (qj::db::Field *f = m_link.Field())
        f->setText(text());
}

void TXJDBEDIT::Reset()
{
    m_link.Reset();
    // After the link reloads the field, all the text is selected so that typing replaces it.
    selectAll();
}

bool TXJDBEDIT::updateRecord(QFocusEvent *event)
{
    try {
        m_link.updateRecord();
        return true;
    } catch (const qj::db::DbError &e) {
        // The text stays, all selected, and the edit keeps the focus; the operator is told why
        // (as the grid tells of a refused cell), not left stuck without a reason.
        QLineEdit::focusOutEvent(event);
        setFocus(Qt::OtherFocusReason);
        selectAll();
        MsgDlgOK(icError, QStringLiteral("提示"), e.message());
        selectAll();
        return false;
    }
}

void TXJDBEDIT::ButtonClick()
{
    TXJEdit::ButtonClick();
    // A lookup runs only for a writable text edit with a visible button, and only if a
    // ShowFieldLookup handler is set; it receives this edit.
    if (!ReadOnly() && DataType() == TEditDataType::edtText && Button()->ButtonWidth() > 0)
        if (const TShowFieldLookup &lookup = ShowFieldLookup())
            lookup(this);
}

bool TXJDBEDIT::event(QEvent *event)
{
    // After loading (the first polish) a lookup edit starts on its name field.
    if (event->type() == QEvent::Polish && !m_loaded) {
        m_loaded = true;
        // If the edit already has the focus, it keeps the code field that focusInEvent set.
        if (m_lookup.Enabled && !hasFocus())
            m_link.SetFieldName(m_lookup.NameField);
    }
    return TXJEdit::event(event);
}

void TXJDBEDIT::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Escape resets only a modified field; otherwise it goes on to the base.
    if (key == Qt::Key_Escape && m_link.Modified()) {
        Reset();
        event->accept();
        return;
    }
    const QString typed = event->text();
    const QChar ch = typed.isEmpty() ? QChar() : typed.at(0);
    // 127 is excluded along with the control characters below 32.
    const bool printable =
        !ch.isNull() && ch.unicode() >= 32 && ch.unicode() != 127 && !(mods & Qt::ControlModifier);
    // A character the field cannot hold is refused with a beep ("+" belongs to a showing button).
    if (printable && !(ch == u'+' && Button()->ButtonWidth() > 0))
        if (const qj::db::Field *f = m_link.Field(); f && !FieldAcceptsChar(*f, ch)) {
            QApplication::beep();
            event->accept();
            return;
        }
    // Shift+Insert is treated as a paste, alongside the standard Paste and Cut sequences.
    const bool startsEditing = key == Qt::Key_Delete ||
                               (key == Qt::Key_Insert && (mods & Qt::ShiftModifier)) ||
                               key == Qt::Key_Backspace || event->matches(QKeySequence::Paste) ||
                               event->matches(QKeySequence::Cut) || printable;
    if (startsEditing)
        m_link.Edit(); // a dataset that cannot edit leaves the edit read-only: the key does nothing
    TXJEdit::keyPressEvent(event);
}

void TXJDBEDIT::focusInEvent(QFocusEvent *event)
{
    // Getting the focus back from a popup keeps the current field; any other focus-in switches to
    // the code field.
    if (m_lookup.Enabled && event->reason() != Qt::PopupFocusReason)
        m_link.SetFieldName(m_lookup.CodeField);
    TXJEdit::focusInEvent(event);
}

void TXJDBEDIT::focusOutEvent(QFocusEvent *event)
{
    // A pad of ours popping up, or another window (a message box) coming forward, is not leaving.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) {
        TXJEdit::focusOutEvent(event);
        return;
    }
    // A refused write stops here, because updateRecord has already run QLineEdit's handler and
    // taken the focus back.
    if (!updateRecord(event))
        return;
    TXJEdit::focusOutEvent(event);
    // After a successful write, a lookup edit shows its name field again.
    if (m_lookup.Enabled)
        m_link.SetFieldName(m_lookup.NameField);
}

} // namespace qj::controls
