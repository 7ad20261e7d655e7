/*
 * Binds the picture combo box to one field through a TFieldDataLink. The link's callbacks load the
 * field's text into the box, write the box's text into the field, and set the line edit's
 * read-only state as editing starts or ends. User changes arrive through editTextChanged, the line
 * edit's textEdited and activated. Each asks the link to start editing and marks it modified, or
 * else reloads the field's text. m_loading mutes these handlers while dataChange or SetItems
 * change the box themselves, and m_editedInList tells hidePopup whether a choice was made. Leaving
 * the box writes the record; a database error keeps the focus and shows its message.
 */
#include "uXJDBComboBoxs.h"

#include "uXJStdUtils.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace qj::controls {

TXJDBComboBox::TXJDBComboBox(QWidget *parent)
    : TXJComboBox(parent)
{
    // Inside this constructor the call reaches this class's SetStyle, which also connects the line
    // edit and reloads the field's text.
    SetStyle(TComboBoxStyle::csDropDown);
    m_link.OnDataChange = [this] { dataChange(); };
    m_link.OnUpdateData = [this] { updateData(); };
    m_link.OnEditingChange = [this] {
        if (lineEdit())
            lineEdit()->setReadOnly(!m_link.editing() && !m_link.CanModify());
    };
    connect(this, &QComboBox::editTextChanged, this, [this] { changed(); });
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) { selected(index); });
}

TXJDBComboBox::~TXJDBComboBox()
{
    // The callbacks are cleared before detaching, so detaching cannot call back into a box that is
    // being destroyed.
    m_link.OnDataChange = nullptr;
    m_link.OnUpdateData = nullptr;
    m_link.OnEditingChange = nullptr;
    m_link.setDataSource(nullptr);
}

void TXJDBComboBox::SetDataSource(qj::db::DataSource *source)
{
    // With a fixed data source, the call is silently ignored.
    if (!m_link.DataSourceFixed())
        m_link.setDataSource(source);
}

void TXJDBComboBox::SetStyle(TComboBoxStyle style)
{
    if (style == TComboBoxStyle::csSimple && m_link.DataSourceFixed())
        throw qj::db::DbError(QStringLiteral("不能替换！！"));
    TXJComboBox::SetStyle(style);
    if (lineEdit()) {
        // The style change can leave a different line edit, and this drops any earlier textEdited
        // link to this box so that one edit does not call changed twice.
        disconnect(lineEdit(), &QLineEdit::textEdited, this, nullptr);
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] { changed(); });
    }
    dataChange();
}

void TXJDBComboBox::SetItems(const QStringList &items)
{
    // m_loading keeps clear and addItems from counting as user edits; dataChange then picks the
    // field's item from the new list.
    m_loading = true;
    clear();
    addItems(items);
    m_loading = false;
    dataChange();
}

bool TXJDBComboBox::listStyle() const
{
    return Style() == TComboBoxStyle::csDropDownList || Style() == TComboBoxStyle::csOwnerDrawFixed ||
           Style() == TComboBoxStyle::csOwnerDrawVariable;
}

QString TXJDBComboBox::RecordText() const
{
    if (listStyle())
        return currentIndex() >= 0 ? itemText(currentIndex()) : QString();
    return currentText();
}

void TXJDBComboBox::dataChange()
{
    // While the list is open, reloading is skipped so that the field's text does not overwrite the
    // row being chosen (except in the simple style).
    if (DroppedDown() && Style() != TComboBoxStyle::csSimple)
        return;
    const qj::db::Field *f = m_link.Field();
    const QString text = f ? FieldEditText(*f) : QString();
    m_loading = true;
    setUpdatesEnabled(false);
    // The match is exact and case-sensitive: field text "abc" does not select an item "ABC" and
    // falls to the no-match branch.
    const int index = findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (Style() == TComboBoxStyle::csSimple) {
        setEditText(text);
    } else if (index >= 0) {
        setCurrentIndex(index);
        if (isEditable())
            setEditText(text);
    } else {
        setCurrentIndex(-1);
        // The list styles show an empty box when the field's text is not in the list.
        if (!listStyle())
            setEditText(text); // a typed value not in the list still shows
    }
    setUpdatesEnabled(true);
    m_loading = false;
}

void TXJDBComboBox::updateData()
{
    if (qj::db::Field *f = m_link.Field())
        f->setText(RecordText());
}

void TXJDBComboBox::changed()
{
    if (m_loading)
        return;
    // When the link can start editing, the change is marked for writing back.
    if (m_link.Edit())
        m_link.SetModified();
    else
        dataChange(); // a dataset that cannot edit keeps the field's text
}

void TXJDBComboBox::selected(int index)
{
    (void)index;
    if (m_loading)
        return;
    if (!m_link.Edit()) {
        // A choice the dataset cannot take: the field's value comes back, and the list opens again.
        dataChange();
        if (Style() != TComboBoxStyle::csSimple)
            showPopup();
        return;
    }
    // Remembered so that hidePopup does not reload the field's text over the choice.
    m_editedInList = true;
    m_link.SetModified();
}

void TXJDBComboBox::showPopup()
{
    // Editing is requested as the list opens, and the result is ignored; a refusal is dealt with
    // in selected.
    m_link.Edit();
    m_editedInList = false;
    TXJComboBox::showPopup();
}

void TXJDBComboBox::hidePopup()
{
    TXJComboBox::hidePopup();
    // After a choice, or with the link already modified, the box keeps its text.
    if (!m_editedInList && !m_link.Modified())
        dataChange(); // closed without a choice: the field's text again
}

void TXJDBComboBox::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const QString typed = event->text();
    const QChar ch = typed.isEmpty() ? QChar() : typed.at(0);
    if (key == Qt::Key_Escape) {
        // Escape undoes the unsaved change through the link and selects the text; the key is not
        // passed on.
        m_link.Reset();
        if (lineEdit())
            lineEdit()->selectAll();
        event->accept();
        return;
    }
    // Each of these keys tries to start editing first; only Up and Down, which would move the
    // current item, are swallowed when editing cannot start.
    if (key == Qt::Key_Backspace || (key >= 32 && key <= 255) || key == Qt::Key_Up || key == Qt::Key_Down ||
        key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Delete) {
        if (!m_link.Edit() && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            event->accept(); // the list may not move the value
            return;
        }
    }
    // "+" and Ctrl combinations skip the field's character check; "+" goes on to TXJComboBox.
    if (!ch.isNull() && ch.unicode() >= 32 && ch != u'+' && !(event->modifiers() & Qt::ControlModifier))
        if (const qj::db::Field *f = m_link.Field(); f && !FieldAcceptsChar(*f, ch)) {
            QApplication::beep();
            event->accept();
            return;
        }
    TXJComboBox::keyPressEvent(event);
}

void TXJDBComboBox::focusInEvent(QFocusEvent *event)
{
    TXJComboBox::focusInEvent(event);
    // On focus-in, read-only follows CanModify alone, not the link's editing state.
    if (lineEdit())
        lineEdit()->setReadOnly(!m_link.CanModify());
}

void TXJDBComboBox::focusOutEvent(QFocusEvent *event)
{
    // A popup or another window taking the focus does not count as leaving, so nothing is written.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) {
        TXJComboBox::focusOutEvent(event);
        return;
    }
    try {
        m_link.updateRecord();
    } catch (const qj::db::DbError &e) {
        // As the edit: the text stays selected, the focus stays, and the field's message shows.
        QComboBox::focusOutEvent(event);
        setFocus(Qt::OtherFocusReason);
        if (lineEdit())
            lineEdit()->selectAll();
        MsgDlgOK(icError, QStringLiteral("提示"), e.message());
        return;
    }
    TXJComboBox::focusOutEvent(event);
}

} // namespace qj::controls
