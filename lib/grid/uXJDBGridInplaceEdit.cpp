/*
 * Implements the grid's in-place cell editor and its drop-down pick list. UpdateContents picks one
 * of four edit styles from the selected column, and BoundsChanged reserves room for the button
 * through the text margins. paintEvent draws a button glyph, a drop-down arrow or, for Boolean
 * fields, a check box instead of text. DropDown fills the TPopupListbox and places it below or
 * above the editor. The list never takes the focus, so the editor forwards keys to it while it is
 * open, and the list calls CloseUp back on mouse release. Keys the editor does not consume go to
 * the grid's KeyDown or to the base editor.
 */
#include "uXJDBGridInplaceEdit.h"

#include "lib/controls/uXJGraphics.h"
#include "lib/grid/uXJDBGrid.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

using qj::db::Dataset;
using qj::db::Field;
using qj::db::FieldKind;

// Used by both the constructor's palette and the Boolean paint path, so the check-box cell and the
// text editor share one background.
static QColor infoBackground() { return QColor(0xFF, 0xFF, 0xE1); }

// ---------------------------------------------------------------- TPopupListbox

TPopupListbox::TPopupListbox(TXJDBGridInplaceEdit *editor)
    : QListWidget(editor)
    , m_editor(editor)
{
    // A top-most tool window that never takes the focus from the editor.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus);
    // Together with Qt::NoFocus below, showing the list does not activate it. Keyboard focus stays
    // on the editor, which forwards keys to the list with sendEvent.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setUniformItemSizes(true);
    // DropDown sizes the width from the widest item, so no horizontal bar is shown.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list stays hidden until DropDown sets its geometry and shows it.
    hide();
}

// One item is the font's line height plus two pixels. DropDown uses this for each item's size hint
// and for the list height; for example, a 14-pixel font gives 16-pixel items.
int TPopupListbox::ItemHeight() const { return QFontMetrics(font()).height() + 2; }

void TPopupListbox::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Backspace and Esc both clear the type-ahead text. Backspace is consumed here, while Esc
    // falls through to the base list handler because its text is not printable.
    if (key == Qt::Key_Backspace || key == Qt::Key_Escape) {
        m_searchText.clear();
        if (key == Qt::Key_Backspace)
            return;
    }
    const QString text = event->text();
    // Printable characters typed without Ctrl feed this incremental search instead of the list's
    // default keyboard search.
    if (!text.isEmpty() && text[0].isPrint() && !(event->modifiers() & Qt::ControlModifier)) {
        const QDateTime now = qj::clockNow();
        // The first key, or a gap of more than SearchRestartMs since the previous key, starts a
        // new search. For example, 'a' then 'b' within 2000 ms searches for "ab", but a 'b' after
        // 2500 ms searches for "b" alone.
        if (!m_searchTime.isValid() || m_searchTime.msecsTo(now) > SearchRestartMs)
            m_searchText.clear();
        m_searchTime = now;
        // Characters past MaxSearchLength are dropped, but the search still runs with the text
        // already kept.
        if (m_searchText.size() < MaxSearchLength)
            m_searchText += text;
        // Scans from the top for the first item that begins with the search text, ignoring case.
        // With no match the current row stays as it was.
        for (int i = 0; i < count(); ++i)
            if (item(i)->text().startsWith(m_searchText, Qt::CaseInsensitive)) {
                setCurrentRow(i);
                scrollToItem(item(i));
                break;
            }
        // The key is consumed even when nothing matched.
        return;
    }
    QListWidget::keyPressEvent(event);
}

void TPopupListbox::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler runs first, so a click has already updated the selection before the current
    // item is read.
    QListWidget::mouseReleaseEvent(event);
    const QPoint p = event->position().toPoint();
    // A release inside the list accepts the item under the pointer or, over empty space, whatever
    // item was current. A release outside the list closes it without taking a value.
    if (rect().contains(p)) {
        if (QListWidgetItem *it = itemAt(p))
            setCurrentItem(it);
        m_editor->CloseUp(true);
    } else {
        m_editor->CloseUp(false);
    }
}

// ---------------------------------------------------------------- TXJDBGridInplaceEdit

TXJDBGridInplaceEdit::TXJDBGridInplaceEdit(TXJCustomDBGrid *grid)
    : TXJInplaceEdit(grid)
    , m_buttonWidth(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent))
{
    // The button strip is as wide as a standard scroll bar, and the editor's base colour is the
    // shared tool-tip background.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, infoBackground());
    setPalette(pal);
    setAutoFillBackground(true);
}

TXJDBGridInplaceEdit::~TXJDBGridInplaceEdit() = default;

// The constructor accepts only a TXJCustomDBGrid, which is what makes this static downcast hold.
TXJCustomDBGrid *TXJDBGridInplaceEdit::dbGrid() const { return static_cast<TXJCustomDBGrid *>(Grid()); }

// The editor works on whichever column the grid has selected. This can be null, so callers check
// it.
TXJColumn *TXJDBGridInplaceEdit::column() const { return dbGrid()->SelectedColumn(); }

bool TXJDBGridInplaceEdit::isBooleanCell() const
{
    Field *f = dbGrid()->SelectedField();
    // A cell with no field is not treated as Boolean.
    return f && f->kind() == FieldKind::Boolean;
}

// A Boolean cell can be toggled only while the grid allows modifying the current record.
bool TXJDBGridInplaceEdit::booleanModifiable() const { return isBooleanCell() && dbGrid()->CanEditModify(); }

void TXJDBGridInplaceEdit::toggleBoolean()
{
    Field *f = dbGrid()->SelectedField();
    // Nothing changes if there is no field or if the data link's edit() returns false.
    if (!f || !dbGrid()->DataLink().edit())
        return;
    f->setValue(!f->asBoolean());
    // Boolean cells keep no text, so the check box is the only content. The grid row is repainted
    // so the cell shows the new value.
    clear();
    update();
    dbGrid()->InvalidateRow(dbGrid()->Row());
}

QRect TXJDBGridInplaceEdit::ButtonRect() const
{
    // Simple editors have no button; the empty rect makes every contains() test on it fail.
    if (m_editStyle == esSimple)
        return {};
    // In right-to-left layout the button sits at the left edge.
    if (layoutDirection() == Qt::RightToLeft)
        return QRect(0, 0, m_buttonWidth, height());
    return QRect(width() - m_buttonWidth, 0, m_buttonWidth, height());
}

void TXJDBGridInplaceEdit::setEditStyle(TEditStyle style)
{
    // The list widget is created on the first pick-list style, parented to the editor, and kept
    // for later cells.
    if (style == esPickList && !m_pickList) {
        m_pickList = new TPopupListbox(this);
    }
    // Only the pick-list style gets an active list. esDataList gets none here, so DropDown returns
    // early for it and its arrow is drawn grey.
    m_activeList = style == esPickList ? m_pickList : nullptr;
    // Margins depend on the style, so they are recomputed only when the style changes.
    if (style != m_editStyle) {
        m_editStyle = style;
        BoundsChanged();
    }
    TXJColumn *c = column();
    // The read-only state follows the current column every time, even when the style is unchanged.
    setReadOnly(c && c->ReadOnly());
    update();
}

void TXJDBGridInplaceEdit::UpdateContents()
{
    TXJColumn *c = column();
    TEditStyle style = esSimple;
    if (c) {
        // The order of these tests matters. An ellipsis wins over a pick list. cbsNone or a column
        // without a field forces a plain editor. A pick list is offered only for a writable column
        // that has one, so a read-only column with a pick list stays esSimple.
        if (c->ButtonStyle() == cbsEllipsis)
            style = esEllipsis;
        else if (c->ButtonStyle() == cbsNone)
            style = esSimple;
        else if (!c->Field())
            style = esSimple;
        else if (c->HasPickList() && !c->ReadOnly())
            style = esPickList;
    }
    // The style is set before the base UpdateContents loads the text, so margins and read-only
    // state already fit the new column.
    setEditStyle(style);
    TXJInplaceEdit::UpdateContents();
    if (c)
        setFont(c->Font());
    // Boolean cells never show text; paintEvent draws the check box instead.
    if (isBooleanCell())
        clear();
}

void TXJDBGridInplaceEdit::BoundsChanged()
{
    // The base sets the margins first; only the side next to the button is then replaced.
    TXJInplaceEdit::BoundsChanged();
    const QMargins m = textMargins();
    // A simple editor gets a 2-pixel right margin. In RTL the left margin becomes the button width
    // minus 2, and in LTR the right margin becomes the button width, so text stops before the
    // button.
    if (m_editStyle == esSimple)
        setTextMargins(m.left(), m.top(), 2, m.bottom());
    else if (layoutDirection() == Qt::RightToLeft)
        setTextMargins(m_buttonWidth - 2, m.top(), m.right(), m.bottom());
    else
        setTextMargins(m.left(), m.top(), m_buttonWidth, m.bottom());
}

QString TXJDBGridInplaceEdit::KeyHint() const
{
    QString hint;
    TXJColumn *c = column();
    // This tests HasPickList rather than the edit style, so a read-only column with a pick list
    // still gets the Down-key hint.
    if (c && c->HasPickList())
        hint += QStringLiteral(" [↓键]:弹出下拉框 ");
    if (c && c->ButtonStyle() == cbsEllipsis)
        hint += QStringLiteral(" [+键]: 功能相当于点击右边按钮(如弹出对话框选择等)");
    return hint;
}

void TXJDBGridInplaceEdit::DropDown()
{
    // The list opens only once, and only for the pick list; esDataList or a missing list does
    // nothing.
    if (m_listVisible || !m_activeList || m_activeList != m_pickList)
        return;
    TXJColumn *c = column();
    Field *f = dbGrid()->SelectedField();
    if (!c)
        return;
    m_pickList->setFont(font());
    QPalette pal = m_pickList->palette();
    pal.setColor(QPalette::Base, palette().color(QPalette::Base));
    m_pickList->setPalette(pal);
    // The list is refilled from the column on each drop-down, so edits to the column's pick list
    // show the next time it opens.
    m_pickList->clear();
    m_pickList->addItems(c->PickList());
    const int itemHeight = m_pickList->ItemHeight();
    for (int i = 0; i < m_pickList->count(); ++i)
        m_pickList->item(i)->setSizeHint(QSize(0, itemHeight));
    // The height shows at most DropDownRows items, plus 4 pixels for the frame. For example, 10
    // items, 7 rows and 16-pixel items give 7*16+4 = 116 pixels.
    const int rows = std::min<int>(m_pickList->count(), c->DropDownRows());
    const int h = rows * itemHeight + 4;
    // The selected item is the one equal to the field's text; none for an empty field.
    m_pickList->setCurrentRow(-1);
    if (f && !f->isNull()) {
        // This matches the display text exactly and with case, unlike the type-ahead search.
        const QString current = FieldDisplayText(*f, f->value());
        for (int i = 0; i < m_pickList->count(); ++i)
            if (m_pickList->item(i)->text() == current) {
                m_pickList->setCurrentRow(i);
                break;
            }
    }
    int w = width();
    const QFontMetrics fm(font());
    int widest = 0;
    for (const QString &s : c->PickList())
        widest = std::max(widest, fm.horizontalAdvance(s));
    const int scroll = m_pickList->count() > rows ? m_pickList->verticalScrollBar()->sizeHint().width() : 0;
    // The list is at least as wide as the editor and widens to the widest item plus 8 pixels. A
    // scroll bar's width is added when not all items fit. For example, editor 80, widest 120, 12
    // items in 7 rows and bar 16 give 144.
    w = std::max(w, widest + 8 + scroll);
    QPoint p = mapToGlobal(QPoint(0, height()));
    const QScreen *screen = this->screen();
    // If the list's bottom would pass the screen's bottom, it is moved up so that it ends at the
    // editor's top edge.
    if (screen && p.y() + h > screen->geometry().bottom())
        p.setY(mapToGlobal(QPoint(0, 0)).y() - h);
    m_pickList->setGeometry(p.x(), p.y(), w, h);
    m_pickList->show();
    // This flag is what every key and mouse path tests; CloseUp clears it.
    m_listVisible = true;
    update();
}

void TXJDBGridInplaceEdit::CloseUp(bool accept)
{
    if (!m_listVisible)
        return;
    // A mouse grab held by the editor is released before the list hides.
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    QString value;
    bool taken = false;
    // The value is read before hide(). With no current item, nothing is written even on accept.
    if (m_activeList == m_pickList && m_pickList->currentItem()) {
        value = m_pickList->currentItem()->text();
        taken = true;
    }
    m_pickList->hide();
    m_listVisible = false;
    update();
    // Accepting writes only while the grid still allows modifying. The field gets the text first,
    // then the editor mirrors it and selects it all.
    if (accept && taken && dbGrid()->CanEditModify()) {
        if (Field *f = dbGrid()->SelectedField()) {
            f->setText(value);
            setText(value);
            selectAll();
            // The value went straight into the field, so the link's modified flag is cleared and
            // the grid row repainted.
            dbGrid()->DataLink().Modified(false);
            dbGrid()->InvalidateRow(dbGrid()->Row());
        }
    }
}

void TXJDBGridInplaceEdit::stopTracking()
{
    // Ends a press on the button and repaints only if tracking was on.
    if (m_tracking) {
        m_tracking = false;
        m_pressed = false;
        update();
    }
}

void TXJDBGridInplaceEdit::trackButton(const QPoint &pos)
{
    // While tracking, the button shows as pressed only while the pointer is over it, and it
    // repaints only when that changes.
    const bool pressed = ButtonRect().contains(pos);
    if (pressed != m_pressed) {
        m_pressed = pressed;
        update(ButtonRect());
    }
}

void TXJDBGridInplaceEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const auto mods = event->modifiers();
    // Keypad plus is the shortcut for the cell's button: it opens the list, clicks the ellipsis or
    // toggles a Boolean.
    const bool keypadPlus = key == Qt::Key_Plus && (mods & Qt::KeypadModifier);
    TXJCustomDBGrid *grid = dbGrid();

    // The drop-down keys of the list styles come first.
    if (m_editStyle == esPickList || m_editStyle == esDataList) {
        // While the list is open, Enter accepts and Esc cancels. With Alt held, these keys fall
        // through.
        if ((qj::ui::isEnterKey(event) || key == Qt::Key_Escape) && !(mods & Qt::AltModifier) &&
            m_listVisible) {
            CloseUp(key != Qt::Key_Escape);
            return;
        }
        // Down opens the list. Ctrl+Down is not taken here.
        if (key == Qt::Key_Down && !m_listVisible && !(mods & Qt::ControlModifier)) {
            DropDown();
            return;
        }
        // Keypad plus only opens the list; while the list is open, the key is swallowed.
        if (keypadPlus) {
            if (!m_listVisible)
                DropDown();
            return;
        }
        // Every other key goes to the open list. This is how type-ahead and arrow keys reach a
        // list that never has focus.
        if (m_listVisible) {
            QApplication::sendEvent(m_pickList, event);
            return;
        }
    }
    if (keypadPlus && m_editStyle == esEllipsis) {
        grid->EditButtonClick();
        return;
    }
    // Enter goes to the grid, whose KeyDown moves on like Tab.
    if (qj::ui::isEnterKey(event)) {
        grid->KeyDown(event);
        return;
    }
    if (key == Qt::Key_Delete && (mods & Qt::ControlModifier)) {
        grid->KeyDown(event); // deletes records (after the question), never a word
        return;
    }
    // Space, Ctrl alone or keypad plus toggle a modifiable Boolean cell.
    if (isBooleanCell() && (key == Qt::Key_Space || key == Qt::Key_Control || keypadPlus) &&
        booleanModifiable()) {
        toggleBoolean();
        return;
    }
    // Left in an empty editor moves to the previous column unless this is the first column with
    // width. For example, with indicator offset 1 and column 1 hidden, first is 2, so Left at
    // column 2 stays in the editor.
    if (key == Qt::Key_Left && text().isEmpty()) {
        int first = grid->IndicatorOffset();
        while (first < grid->ColCount() - 1 && grid->ColWidths(first) <= 0)
            ++first;
        if (grid->Col() > first) {
            grid->KeyDown(event);
            return;
        }
    }
    // F always goes to the grid first, and only Ctrl+F stops there. A plain F then also reaches
    // the editor as text.
    if (key == Qt::Key_F) {
        grid->KeyDown(event);
        if (mods & Qt::ControlModifier)
            return;
    }
    if (isBooleanCell() && !event->text().isEmpty() && event->text()[0].isPrint())
        return; // a check box takes no text
    TXJInplaceEdit::keyPressEvent(event);
}

void TXJDBGridInplaceEdit::keyReleaseEvent(QKeyEvent *event)
{
    TXJInplaceEdit::keyReleaseEvent(event);
    TXJColumn *c = column();
    const int key = event->key();
    // Only keys that can change the text (digits, letters, Insert, Delete, F1 to F11) refresh the
    // candidate pad.
    const bool typing = key == Qt::Key_Insert || key == Qt::Key_Delete ||
                        (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z) ||
                        (key >= Qt::Key_F1 && key <= Qt::Key_F11);
    if (c && c->IMEControl() && typing) {
        // The window's handler fills the candidate pad from the cell text; the pad shows under
        // the editor, which keeps the focus.
        qj::controls::TXjIMEPad *pad = dbGrid()->ImePad();
        pad->ClearCandidates();
        dbGrid()->CellTextChange(text(), pad);
        if (pad) {
            pad->SetEditControl(this);
            // The pad is placed at the editor's bottom-left corner, in the grid's coordinates.
            const QPoint corner = mapTo(dbGrid(), QPoint(0, height()));
            pad->ShowAt(corner.x(), corner.y());
        }
    }
}

void TXJDBGridInplaceEdit::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // A left press on the button of a non-simple style is handled here; a press while the list is
    // open closes it without accepting.
    if (event->button() == Qt::LeftButton && m_editStyle != esSimple && ButtonRect().contains(p)) {
        if (m_listVisible) {
            CloseUp(false);
            return;
        }
        m_tracking = true;
        m_pressed = true;
        update(ButtonRect());
        // List styles open on the press. The ellipsis fires later, in mouseReleaseEvent.
        if (m_editStyle == esPickList || m_editStyle == esDataList)
            DropDown();
        return;
    }
    // A left press anywhere else on a modifiable Boolean cell toggles it.
    if (event->button() == Qt::LeftButton && booleanModifiable()) {
        toggleBoolean();
        return;
    }
    TXJInplaceEdit::mousePressEvent(event);
}

void TXJDBGridInplaceEdit::mouseMoveEvent(QMouseEvent *event)
{
    if (m_tracking) {
        const QPoint p = event->position().toPoint();
        trackButton(p);
        // Once the pointer moves over the open list, tracking ends and the button is drawn
        // released.
        if (m_listVisible && m_pickList->geometry().contains(mapToGlobal(p)))
            stopTracking();
        return;
    }
    TXJInplaceEdit::mouseMoveEvent(event);
}

void TXJDBGridInplaceEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_tracking) {
        // The ellipsis fires only when the button is still pressed and the release is on it.
        const bool onButton = m_pressed && ButtonRect().contains(event->position().toPoint());
        stopTracking();
        if (onButton && event->button() == Qt::LeftButton && m_editStyle == esEllipsis)
            dbGrid()->EditButtonClick();
        return;
    }
    TXJInplaceEdit::mouseReleaseEvent(event);
}

void TXJDBGridInplaceEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Double clicks on the button are kept from the base editor.
    if (m_editStyle != esSimple && ButtonRect().contains(event->position().toPoint()))
        return;
    TXJInplaceEdit::mouseDoubleClickEvent(event);
}

void TXJDBGridInplaceEdit::paintEvent(QPaintEvent *event)
{
    // Boolean cells skip the line edit's painting: the background plus a check box for the field's
    // value, unchecked when there is no field.
    if (isBooleanCell()) {
        QPainter p(this);
        p.fillRect(rect(), infoBackground());
        Field *f = dbGrid()->SelectedField();
        TXJCustomDBGrid::DrawCheckBox(p, rect(), f && f->asBoolean(), isEnabled());
        return;
    }
    TXJInplaceEdit::paintEvent(event);
    if (m_editStyle == esSimple)
        return;
    QPainter p(this);
    const QRect b = ButtonRect();
    if (m_editStyle == esEllipsis) {
        qj::controls::DrawButtonFrame(p, b, m_pressed, palette());
        TXJColumn *c = column();
        const QPixmap glyph = c ? c->Glyph() : QPixmap();
        // The glyph is centred and shifted one pixel right and down while pressed.
        if (!glyph.isNull())
            p.drawPixmap(b.left() + (b.width() - glyph.width()) / 2 + (m_pressed ? 1 : 0),
                         b.top() + (b.height() - glyph.height()) / 2 + (m_pressed ? 1 : 0), glyph);
    } else {
        // A flat drop-down arrow, inactive without a list.
        p.fillRect(b, palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(b.adjusted(0, 0, -1, -1));
        // The arrow is black with an active list and grey otherwise.
        const QColor ink = m_activeList ? QColor(Qt::black) : QColor(Qt::gray);
        const int cx = b.center().x() + (m_pressed ? 1 : 0);
        const int cy = b.center().y() + (m_pressed ? 1 : 0);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // The triangle is 8 pixels wide and 4 tall around the button centre, and shifts with the
        // press like the glyph.
        const QPoint tri[3] = {QPoint(cx - 4, cy - 2), QPoint(cx + 4, cy - 2), QPoint(cx, cy + 2)};
        p.drawPolygon(tri, 3);
    }
}

void TXJDBGridInplaceEdit::focusInEvent(QFocusEvent *event)
{
    TXJInplaceEdit::focusInEvent(event);
    // The grid shows the editor's KeyHint while the editor has focus; the grid's own focusInEvent
    // gives its hint only when no editor shows.
    dbGrid()->HotKeyHint(KeyHint());
}

// QLineEdit's handler is called directly, bypassing TXJInplaceEdit's focus-out handling.
void TXJDBGridInplaceEdit::focusOutEvent(QFocusEvent *event)
{
    // Losing the focus changes nothing: the list and the pad stay where they are.
    QLineEdit::focusOutEvent(event);
}

void TXJDBGridInplaceEdit::hideEvent(QHideEvent *event)
{
    // When the editor is hidden, an open list closes without writing and any button press is
    // cleared.
    if (m_listVisible)
        CloseUp(false);
    stopTracking();
    TXJInplaceEdit::hideEvent(event);
}

bool TXJDBGridInplaceEdit::event(QEvent *event)
{
    if (event->type() == QEvent::CursorChange || event->type() == QEvent::HoverMove) {
        // An arrow over the button, the text cursor elsewhere.
    }
    return TXJInplaceEdit::event(event);
}
