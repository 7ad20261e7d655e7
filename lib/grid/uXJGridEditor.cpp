// The grid's in-place editor, the grid's handling of it, and input methods: a composition that
// starts in a cell is carried into the editor there.
#include "uXJGrid.h"

#include "lib/controls/CharacterLimit.h"
#include "platform/ui/Keys.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include <algorithm>

// ====================================================================================
// TXJInplaceEdit
// ====================================================================================

TXJInplaceEdit::TXJInplaceEdit(TXJCustomGrid *grid)
    : QLineEdit(grid->viewport())
    , m_grid(grid)
{
    setFrame(false);
    setFocusPolicy(Qt::ClickFocus);          // no tab stop
    setContextMenuPolicy(Qt::NoContextMenu); // paste and cut go through the keys' checks
    setAutoFillBackground(true);
    // The grid hears of every change the operator makes, as it is made: Esc can then tell a
    // typed cell from an untouched one.
    connect(this, &QLineEdit::textEdited, this, [this] { m_grid->updateText(); });
    hide();
}

void TXJInplaceEdit::Deselect()
{
    deselect();
    end(false);
}

void TXJInplaceEdit::Hide()
{
    if (!isVisible())
        return;
    if (hasFocus())
        m_grid->setFocus(Qt::OtherFocusReason);
    hide();
}

void TXJInplaceEdit::Move(const QRect &rect)
{
    if (rect.isEmpty()) {
        Hide();
        return;
    }
    if (geometry() != rect)
        setGeometry(rect);
    BoundsChanged();
    if (!isVisible())
        show();
    // While a composition is carried from the grid the input method keeps talking to the grid:
    // the editor takes the focus once the composition is over.
    if (m_grid->hasFocus() && !m_grid->m_imeComposing)
        setFocus(Qt::OtherFocusReason);
}

void TXJInplaceEdit::UpdateLoc(const QRect &rect)
{
    Move(rect);
    Invalidate();
}

void TXJInplaceEdit::Invalidate()
{
    update();
    m_grid->viewport()->update(geometry());
}

void TXJInplaceEdit::UpdateContents()
{
    clear();
    setInputMask(m_grid->GetEditMask(m_grid->Col(), m_grid->Row()));
    const int limit = m_grid->GetEditLimit();
    qj::controls::setCharacterLimit(this, limit);
    setText(m_grid->GetEditText(m_grid->Col(), m_grid->Row()));
    m_grid->m_canEditModify = limit >= 0;
    ApplyImeMode(this, m_grid->CurrentImeMode());
}

void TXJInplaceEdit::BoundsChanged() { setTextMargins(2, 0, 2, 0); }

bool TXJInplaceEdit::EditCanModify() { return m_grid->CanEditModify(); }

bool TXJInplaceEdit::event(QEvent *event)
{
    // With goTabs, Tab and Shift+Tab are the grid's keys rather than focus moves: they go
    // straight to the grid, since on their way up through the viewport the window would take
    // them for a move to the next control.
    // An open list closes with Esc: the key is the editor's, not the window's that holds it.
    if (event->type() == QEvent::ShortcutOverride && ListVisible() &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && (m_grid->Options() & goTabs) &&
            !(k->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
            QCoreApplication::sendEvent(m_grid, k);
            return true;
        }
    }
    return QLineEdit::event(event);
}

bool TXJInplaceEdit::isEditingKey(const QKeyEvent *e) const
{
    if (e->key() == Qt::Key_Backspace || e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut))
        return true;
    const QString t = e->text();
    return !t.isEmpty() && (t.at(0).isPrint() || t.at(0).unicode() > 0x7F);
}

void TXJInplaceEdit::keyPressEvent(QKeyEvent *e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const bool always = m_grid->Options() & goAlwaysShowEditor;
    const bool ctrl = mods & Qt::ControlModifier;
    const int len = int(text().size());
    const int selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    const int selEnd = hasSelectedText() ? selectionEnd() : cursorPosition();
    // An ignored key travels on to the grid (the editor's parent chain).
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Escape:
        e->ignore();
        return;
    case Qt::Key_Insert:
        if (mods == Qt::NoModifier) {
            e->ignore();
            return;
        }
        if (mods == Qt::ShiftModifier && !m_grid->StartEditModify()) {
            e->accept();
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Home:
        if (always && (ctrl || (selStart == 0 && (selEnd == 0 || selEnd == len)))) {
            e->ignore();
            return;
        }
        break;
    case Qt::Key_Right:
    case Qt::Key_End:
        if (always && (ctrl || ((selStart == 0 || selEnd == selStart) && selEnd == len))) {
            e->ignore();
            return;
        }
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!(mods & Qt::AltModifier)) {
            e->ignore();
            return;
        }
        break;
    case Qt::Key_F2:
        if (!m_grid->EditorKeyDown(e))
            Deselect();
        e->accept();
        return;
    case Qt::Key_Delete:
        if (!m_grid->StartEditModify()) {
            e->accept();
            return;
        }
        break;
    default:
        break;
    }
    if (m_grid->EditorKeyDown(e)) {
        e->accept();
        return;
    }
    if (!e->text().isEmpty()) {
        // The grid sees the character first: it swallows the keypad "+" and toggles on Enter.
        if (m_grid->KeyPress(e)) {
            e->accept();
            return;
        }
        const QChar ch = e->text().at(0);
        if (ch.isPrint() && !m_grid->CanEditAcceptKey(ch)) {
            QApplication::beep();
            e->accept();
            return;
        }
        if (isEditingKey(e) && !m_grid->StartEditModify()) {
            e->accept();
            return;
        }
        if (qj::ui::isEnterKey(e)) {
            if (hasSelectedText() && selectedText() == text())
                Deselect();
            else
                selectAll();
            e->accept();
            return;
        }
    } else if ((e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut)) &&
               !m_grid->StartEditModify()) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TXJInplaceEdit::inputMethodEvent(QInputMethodEvent *e)
{
    const QString commit = e->commitString();
    if (!commit.isEmpty() || !e->preeditString().isEmpty() || e->replacementLength() > 0) {
        // The composition (its letters while it is being typed, then the text it gives) goes
        // by the cell's rules for typed characters: Chinese never reaches a number cell.
        const QString typed = e->preeditString() + commit;
        bool refused = !std::all_of(typed.begin(), typed.end(), [this](QChar ch) {
            return !ch.isPrint() || ch.isSpace() || m_grid->CanEditAcceptKey(ch);
        });
        if (refused)
            QApplication::beep();
        else
            refused = !m_grid->StartEditModify();
        if (refused) {
            // Nothing of it is typed, and no composition is left showing in the cell.
            QInputMethodEvent cleared;
            QLineEdit::inputMethodEvent(&cleared);
            return;
        }
    }
    QLineEdit::inputMethodEvent(e);
}

void TXJInplaceEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    m_grid->DblClick();
}

void TXJInplaceEdit::wheelEvent(QWheelEvent *event) { event->ignore(); } // the grid's wheel

void TXJInplaceEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    m_grid->editorFocusOut(QApplication::focusWidget());
}

void TXJInplaceEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    BoundsChanged();
}

// ====================================================================================
// Editor
// ====================================================================================

TXJInplaceEdit *TXJCustomGrid::CreateEditor() { return new TXJInplaceEdit(this); }

bool TXJCustomGrid::IsActiveControl() const
{
    const QWidget *f = window()->focusWidget();
    return f && (f == this || f == viewport() || (m_inplaceEdit && f == m_inplaceEdit));
}

bool TXJCustomGrid::CanEditShow() const
{
    return (m_options & goEditing) && !(m_options & goRowSelect) && m_editorMode && isVisible() &&
           ((m_options & goAlwaysShowEditor) || IsActiveControl());
}

void TXJCustomGrid::ShowEditor()
{
    m_editorMode = true;
    updateEdit();
}

void TXJCustomGrid::HideEditor()
{
    m_editorMode = false;
    hideEdit();
}

void TXJCustomGrid::ShowEditorChar(const QString &ch)
{
    ShowEditor();
    if (m_inplaceEdit && m_inplaceEdit->isVisible()) {
        const int key = ch == QLatin1String("\b") ? int(Qt::Key_Backspace) : 0;
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, ch);
        QCoreApplication::sendEvent(m_inplaceEdit, &e);
    }
}

void TXJCustomGrid::InvalidateEditor()
{
    m_inplaceCol = -1;
    m_inplaceRow = -1;
    updateEdit();
}

void TXJCustomGrid::updateEdit()
{
    if (!CanEditShow())
        return;
    auto updateEditor = [this] {
        m_inplaceCol = Col();
        m_inplaceRow = Row();
        m_inplaceEdit->UpdateContents();
        m_inplaceEdit->selectAll();
    };
    if (!m_inplaceEdit) {
        m_inplaceEdit = CreateEditor();
        updateEditor();
    } else if (Col() != m_inplaceCol || Row() != m_inplaceRow) {
        hideEdit();
        updateEditor();
    }
    if (CanEditShow())
        m_inplaceEdit->Move(CellRect(Col(), Row()));
}

void TXJCustomGrid::UpdateInputMethod()
{
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints | Qt::ImCursorRectangle);
}

QVariant TXJCustomGrid::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (m_imeComposing && m_inplaceEdit && m_inplaceEdit->isVisible()) {
        // The composition is shown in the editor: it answers, in the grid's coordinates.
        const QVariant v = m_inplaceEdit->inputMethodQuery(query);
        const QPoint at = m_inplaceEdit->mapTo(this, QPoint(0, 0));
        if (v.typeId() == QMetaType::QRect)
            return v.toRect().translated(at);
        if (v.typeId() == QMetaType::QRectF)
            return v.toRectF().translated(at);
        return v;
    }
    switch (query) {
    case Qt::ImEnabled:
        return (m_options & goEditing) && !(m_options & goRowSelect) && ImeModeAcceptsInput(CurrentImeMode());
    case Qt::ImHints:
        return int(inputMethodHints() | ImeModeHints(CurrentImeMode()));
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle: {
        // A caret at the start of the current cell: the input method's window opens beside it.
        const QRect cell = CellRect(Col(), Row());
        const QRect caret = cell.isEmpty()
                                ? QRect(0, 0, 1, fontMetrics().height())
                                : QRect(cell.left() + 2, cell.top() + 2, 1, std::max(1, cell.height() - 4));
        return caret.translated(viewport()->geometry().topLeft());
    }
    case Qt::ImInputItemClipRectangle:
        return viewport()->geometry();
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        return 0;
    case Qt::ImSurroundingText:
    case Qt::ImCurrentSelection:
    case Qt::ImTextBeforeCursor:
    case Qt::ImTextAfterCursor:
        return QString();
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void TXJCustomGrid::inputMethodEvent(QInputMethodEvent *e)
{
    const bool composing = !e->preeditString().isEmpty();
    const bool typing = composing || !e->commitString().isEmpty();
    if (!m_inplaceEdit || !m_inplaceEdit->isVisible()) {
        // The start of a composition opens the editor on the current cell, as a typed key does.
        if (!typing || !inputMethodQuery(Qt::ImEnabled).toBool()) {
            e->ignore();
            return;
        }
        m_imeComposing = true;
        ShowEditor();
        if (!m_inplaceEdit || !m_inplaceEdit->isVisible()) {
            m_imeComposing = false;
            e->ignore();
            return;
        }
    }
    m_imeComposing = composing;
    QCoreApplication::sendEvent(m_inplaceEdit, e);
    if (!composing && hasFocus() && m_inplaceEdit->isVisible())
        m_inplaceEdit->setFocus(Qt::OtherFocusReason); // the rest is typed in the editor
    e->accept();
}

void TXJCustomGrid::updateText()
{
    if (m_inplaceEdit && m_inplaceCol >= 0 && m_inplaceRow >= 0)
        SetEditText(m_inplaceCol, m_inplaceRow, m_inplaceEdit->text());
}

void TXJCustomGrid::hideEdit()
{
    if (!m_inplaceEdit)
        return;
    updateText();
    m_inplaceCol = -1;
    m_inplaceRow = -1;
    m_inplaceEdit->Hide();
}

void TXJCustomGrid::editorFocusOut(QWidget *newFocus)
{
    if (newFocus == this || newFocus == viewport())
        m_focusFromEditor = true;
    else
        focusLeftGrid();
}

void TXJCustomGrid::focusLeftGrid()
{
    stopDragging();
    invalidateRect(Selection());
    InvalidateGrid();
    hideEdit(); // the text goes to SetEditText; EditorMode stays
}

void TXJCustomGrid::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    const bool fromEditor = m_focusFromEditor;
    m_focusFromEditor = false;
    if (fromEditor)
        return;
    InvalidateGrid();
    updateEdit();
}

void TXJCustomGrid::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) {
        InvalidateGrid();
        return;
    }
    QWidget *newFocus = QApplication::focusWidget();
    if (m_inplaceEdit && newFocus == m_inplaceEdit)
        return;
    focusLeftGrid();
}
