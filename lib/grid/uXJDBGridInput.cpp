// The data grid's moving between columns and records, its keys, mouse and focus: where typed
// text is posted, where the column exit may veto, and Esc's two steps.
#include "uXJDBGrid.h"

#include "lib/controls/uXJStdUtils.h"
#include "lib/grid/uXJDBGridInplaceEdit.h"
#include "platform/ui/Keys.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

using qj::db::Field;
using qj::db::FieldKind;

// ---------------------------------------------------------------- moving

void TXJCustomDBGrid::showColExitError(const QString &err)
{
    // An empty message means the veto comes without a dialog.
    if (!err.isEmpty())
        qj::controls::MsgDlgOK(qj::controls::icInformation, QStringLiteral("提示"), err);
}

void TXJCustomDBGrid::resetLink()
{
    qj::db::Dataset *ds = Dataset();
    // Esc's first step: typed text (link modified, or editor text that differs from m_editText) is
    // thrown away and the field's own value is shown again. Only when nothing was typed does the
    // second step cancel the dataset's edit or insert.
    const bool cellTyped =
        m_dataLink.Modified() || (editorShowing() && InplaceEditor()->text() != m_editText);
    if (cellTyped) {
        m_dataLink.Modified(false);
        if (editorShowing())
            InvalidateEditor(); // the editor shows the field's own value again
        else
            GetEditText(Col(), Row());
        InvalidateRow(Row());
    } else if (ds && (ds->state() == qj::db::Dataset::State::Edit ||
                      ds->state() == qj::db::Dataset::State::Insert)) {
        ds->cancel();
    }
}

bool TXJCustomDBGrid::allowColExit()
{
    // Typed text must post before the column can be left; a failed post keeps the cursor in place.
    if (!postEditorText())
        return false;
    // Calls made while m_inColExit is set pass without calling ColExit again. This covers calls
    // from inside ColExit and moves whose exit tabMove or mousePressEvent has already handled.
    if (m_inColExit)
        return true;
    bool canExit = true;
    QString err;
    m_inColExit = true;
    // The flag is also reset when ColExit throws, so a throwing ColExit does not switch the check
    // off for later moves.
    try {
        ColExit(canExit, err);
    } catch (...) {
        m_inColExit = false;
        throw;
    }
    m_inColExit = false;
    if (!canExit)
        showColExitError(err);
    return canExit;
}

void TXJCustomDBGrid::clearSelection()
{
    // Bookmarks are cleared only in multi-select mode, but the anchor is reset in every mode.
    if (m_options & dgMultiSelect)
        m_bookmarks.Clear();
    m_selectionAnchor = 0;
}

void TXJCustomDBGrid::moveCol(int rawCol, int direction)
{
    if (!linkActive())
        return;
    const int first = m_indicatorOffset;
    const int last = ColCount() - 1;
    if (last < first)
        return;
    // Targets out of range are clamped to the data columns. For example, Right from the last
    // column passes ColCount(), which becomes last.
    rawCol = std::clamp(rawCol, first, last);
    // Zero-width (hidden) columns are passed over in the direction of travel.
    int step = direction >= 0 ? 1 : -1;
    int c = rawCol;
    // The search first runs in the direction of travel, then in the other direction from the same
    // start; with every column hidden nothing moves. For example, with columns 1 to 4 and 4
    // hidden, Right from 3 runs off the end forward, finds 3 backward, and stops because that
    // equals Col().
    while (c >= first && c <= last && ColWidths(c) <= 0)
        c += step;
    if (c < first || c > last) {
        step = -step;
        c = rawCol;
        while (c >= first && c <= last && ColWidths(c) <= 0)
            c += step;
        if (c < first || c > last)
            return;
    }
    // Staying on the same column needs no column exit.
    if (c == Col())
        return;
    if (!allowColExit())
        return;
    if (!(m_options & dgAlwaysShowEditor))
        HideEditor();
    // m_updatingCell brackets only MoveColRow, and ColEnter runs after it is cleared.
    m_updatingCell = true;
    MoveColRow(c, Row(), true, true);
    m_updatingCell = false;
    ColEnter();
    InvalidateRow(Row());
}

bool TXJCustomDBGrid::moveRecord(int distance, bool select)
{
    qj::db::Dataset *ds = Dataset();
    // A zero distance, an inactive link or no dataset counts as success without asking ColExit.
    if (!linkActive() || !ds || distance == 0)
        return true;
    // A vetoed exit returns false; tabMove relies on this to stop.
    if (!allowColExit())
        return false;
    // An insert that was never typed into is dropped when the operator moves off it. Down
    // drops it and stays on the record that took its place (on the last record nothing
    // happens); Up from the end drops it and lands on the record above; Up from the middle
    // drops it, then moves up.
    if (ds->state() == qj::db::Dataset::State::Insert && !ds->isModified() && !m_dataLink.Modified()) {
        const bool atEnd = ds->recNo() == ds->recordCount() - 1;
        if (distance > 0 && atEnd)
            return true;
        ds->cancel();
        // Example: with five records and an untouched insert at recNo 4, Down returns at once and
        // Up cancels it, staying on the record above.
        if (distance > 0 || atEnd) {
            updateActive();
            updateScrollBar();
            InvalidateGrid();
            return true;
        }
    }
    const qj::db::Dataset::Bookmark before = ds->bookmark();
    // This is measured before the move: a record is added only after a Down from a record already
    // known to be last.
    const bool wasLast = ds->recordCountKnown() && ds->recNo() == ds->knownRecordCount() - 1;
    // The anchor is set on the first extended move. A plain move in multi-select mode drops the
    // whole selection.
    if ((m_options & dgMultiSelect) && select) {
        if (m_selectionAnchor == 0)
            m_selectionAnchor = before;
    } else if (m_options & dgMultiSelect) {
        m_bookmarks.Clear();
        m_selectionAnchor = 0;
    }
    m_dataLink.moveBy(distance);
    // Being on the last record both before and after a Down identifies a Down that hit the end.
    if (distance > 0 && wasLast && ds->recNo() == ds->recordCount() - 1) {
        // Down on the last record: add a record where adding is allowed; the cursor goes to
        // the first data column in any case.
        if (ds->canModify() && !m_readOnly && (m_options & dgEditing)) {
            // Without dgAllowAdd nothing is appended, but the cursor still returns to the first
            // column.
            if (m_options & dgAllowAdd)
                ds->append();
            HideEditor();
            m_updatingCell = true;
            int first = m_indicatorOffset;
            // The first column with width is used, or the last column if every earlier one is
            // hidden.
            while (first < ColCount() - 1 && ColWidths(first) <= 0)
                ++first;
            MoveColRow(first, Row(), true, true);
            m_updatingCell = false;
            ColEnter();
        }
    }
    if ((m_options & dgMultiSelect) && select && m_selectionAnchor) {
        // Shift extends from the anchor; a move back toward it deselects the row left behind.
        const int anchorRow = ds->rowOf(m_selectionAnchor);
        const int fromRow = ds->rowOf(before);
        const int toRow = ds->recNo();
        // Example: with the anchor at row 2, moving from 5 to 4 gives |4-2| < |5-2|, so row 5 is
        // unmarked. Moving from 5 to 6 marks every row from 2 to 6.
        const bool towardAnchor = std::abs(toRow - anchorRow) < std::abs(fromRow - anchorRow);
        if (towardAnchor) {
            // The code goes back to the row left behind to unmark it, then returns to the target
            // row.
            if (ds->gotoBookmark(before)) {
                m_bookmarks.setCurrentRowSelected(false);
                ds->setRecNo(toRow);
            }
        } else {
            const int lo = std::min(anchorRow, toRow), hi = std::max(anchorRow, toRow);
            // The range is walked with controls disabled, and they are enabled again once back on
            // the target row.
            ds->disableControls();
            for (int r = lo; r <= hi; ++r) {
                ds->setRecNo(r);
                m_bookmarks.setCurrentRowSelected(true);
            }
            ds->setRecNo(toRow);
            ds->enableControls();
        }
    }
    updateScrollBar();
    return true;
}

void TXJCustomDBGrid::tabMove(bool back)
{
    qj::db::Dataset *ds = Dataset();
    if (!linkActive() || !ds)
        return;
    const int first = m_indicatorOffset;
    const int last = ColCount() - 1;
    // A tab stop is a column with TabStops set and a positive width.
    auto stop = [&](int c) { return TabStops(c) && ColWidths(c) > 0; };
    int c = Col();
    if (!back) {
        for (++c; c <= last && !stop(c); ++c) {
        }
        if (c <= last) {
            moveCol(c, 1);
            return;
        }
        // Past the last column: the first column of the next row. On the last record of an
        // editable grid that is the new record or, without dgAllowAdd, the same record's first
        // column, as Down does there; a grid that cannot be edited stays where it is.
        const int row = ds->recNo();
        const int col = Col();
        // A veto in moveRecord ends the Tab.
        if (!moveRecord(1, false))
            return;
        // An unchanged record and column means the Down did nothing, for example on the last
        // record of a grid that cannot be edited, so the cursor stays.
        if (ds->recNo() == row && Col() == col)
            return;
        for (c = first; c <= last && !stop(c); ++c) {
        }
        if (c <= last) {
            // The exit was already checked by moveRecord, so m_inColExit keeps moveCol from asking
            // ColExit a second time.
            m_inColExit = true;
            moveCol(c, 1);
            m_inColExit = false;
        }
    } else {
        for (--c; c >= first && !stop(c); --c) {
        }
        if (c >= first) {
            moveCol(c, -1);
            return;
        }
        // Shift+Tab on the first record stops at its first tab stop.
        if (ds->recNo() <= 0)
            return;
        const int row = ds->recNo();
        moveRecord(-1, false);
        // A back move that stayed on the same record, for instance after a veto, ends here.
        if (ds->recNo() == row)
            return;
        for (c = last; c >= first && !stop(c); --c) {
        }
        if (c >= first) {
            m_inColExit = true;
            moveCol(c, -1);
            m_inColExit = false;
        }
    }
}

void TXJCustomDBGrid::toggleCurrentRow()
{
    // On an empty dataset there is nothing to toggle.
    if (!linkActive() || Dataset()->isEmpty())
        return;
    m_bookmarks.setCurrentRowSelected(!m_bookmarks.CurrentRowSelected());
}

void TXJCustomDBGrid::deleteRecords(bool fromEditor)
{
    qj::db::Dataset *ds = Dataset();
    if (!linkActive() || !ds)
        return;
    // Plain Delete deletes records only while no editor is open. Ctrl+Delete comes with fromEditor
    // and is allowed while editing.
    if ((!fromEditor && editorShowing()) || m_readOnly || ds->isEmpty() || !ds->canModify())
        return;
    if ((m_options & dgConfirmDelete) &&
        !qj::controls::MsgDlgOKCancel(QStringLiteral("询问"), QStringLiteral("您是否确定删除?"), 2))
        return;
    // The selected records are removed in one call; with no selection, only the current record
    // goes.
    if (std::vector<qj::db::Dataset::Bookmark> marks = m_bookmarks.Bookmarks(); !marks.empty()) {
        if (!fromEditor)
            std::reverse(marks.begin(), marks.end());
        ds->disableControls();
        try {
            // One pass over the records, not a search per record: "全部选定" on a long list.
            ds->removeRecords(marks);
        } catch (...) {
            ds->enableControls();
            m_bookmarks.Refresh();
            throw;
        }
        ds->enableControls();
        m_bookmarks.Clear();
    } else {
        ds->remove();
    }
    // Text typed into the deleted record goes with it.
    m_dataLink.Modified(false);
    if (editorShowing())
        InvalidateEditor();
    InvalidateGrid();
}

// ---------------------------------------------------------------- keys

bool TXJCustomDBGrid::KeyDown(QKeyEvent *event)
{
    qj::db::Dataset *ds = Dataset();
    if (!linkActive() || !ds)
        return TXJCustomGrid::KeyDown(event);
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const bool alt = mods & Qt::AltModifier;
    const bool keypad = mods & Qt::KeypadModifier;
    int key = event->key();
    // In right-to-left layout Left and Right are swapped, so the cases below work in logical
    // column order.
    if (layoutDirection() == Qt::RightToLeft) {
        if (key == Qt::Key_Left)
            key = Qt::Key_Right;
        else if (key == Qt::Key_Right)
            key = Qt::Key_Left;
    }
    // Ctrl with any jump key drops the multi-selection before moving.
    if (ctrl && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
                 key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End))
        clearSelection();

    const bool rowSelect = m_options & dgRowSelect;
    int dataCols = 0;
    // Counts the showing data columns. With exactly one, Home and End move between records instead
    // of columns.
    for (int i = 0; i < m_columns.Count(); ++i)
        dataCols += m_columns[i]->Showing() ? 1 : 0;

    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Alt combinations are left to the caller, which gets false.
        if (alt)
            return false;
        // Ctrl+Enter toggles the current row's selection instead of moving.
        if (ctrl && qj::ui::isEnterKey(event)) {
            toggleCurrentRow();
            return true;
        }
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !(m_options & dgTabs))
            return false;
        // Enter moves like Tab, and Shift or Backtab moves back.
        tabMove(shift || key == Qt::Key_Backtab);
        return true;
    case Qt::Key_Escape:
        // m_escKey records that Esc was the last key; KeyPress clears it on the next character
        // key.
        m_escKey = true;
        resetLink();
        clearSelection();
        if (!(m_options & dgAlwaysShowEditor))
            HideEditor();
        InvalidateGrid();
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // A page is the data link's buffer count.
        const int page = m_dataLink.bufferCount();
        if (ctrl) {
            // Ctrl+PageUp and Ctrl+PageDown jump to the first or last row the link holds. For
            // example, with recordCount 20 and active record 5, PageUp moves -5 and PageDown moves
            // 14.
            moveRecord(key == Qt::Key_PageUp ? -m_dataLink.activeRecord()
                                             : m_dataLink.recordCount() - 1 - m_dataLink.activeRecord(),
                       false);
        } else {
            clearSelection();
            moveRecord(key == Qt::Key_PageUp ? -page : page, false);
        }
        return true;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
        if (ctrl) {
            if (!allowColExit())
                return true;
            // Ctrl+Home and Ctrl+End go to the first or last record after the column exit. They do
            // not go through moveRecord, so no record is appended at the end.
            key == Qt::Key_Home ? ds->first() : ds->last();
        } else if (dataCols == 1 || rowSelect) {
            clearSelection();
            if (!allowColExit())
                return true;
            key == Qt::Key_Home ? ds->first() : ds->last();
        } else {
            // Otherwise Home and End move to the first or last visible column, searching inward
            // from that edge.
            moveCol(key == Qt::Key_Home ? m_indicatorOffset : ColCount() - 1, key == Qt::Key_Home ? 1 : -1);
        }
        updateScrollBar();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (ctrl) {
            moveCol(key == Qt::Key_Left ? m_indicatorOffset : ColCount() - 1, key == Qt::Key_Left ? 1 : -1);
        } else if (rowSelect) {
            // In row-select mode, Left and Right move between records.
            moveRecord(key == Qt::Key_Left ? -1 : 1, false);
        } else {
            // Plain Left and Right step one column; moveCol skips hidden columns.
            moveCol(Col() + (key == Qt::Key_Left ? -1 : 1), key == Qt::Key_Left ? -1 : 1);
        }
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (ctrl) {
            moveRecord(key == Qt::Key_Up ? -m_dataLink.activeRecord()
                                         : m_dataLink.recordCount() - 1 - m_dataLink.activeRecord(),
                       false);
        } else {
            // Shift extends the multi-selection.
            moveRecord(key == Qt::Key_Up ? -1 : 1, shift);
        }
        return true;
    case Qt::Key_Insert:
        // Insert adds a record only in an editable, add-allowed, writable grid, and only without
        // Ctrl or Shift; the key is consumed in every case.
        if ((m_options & dgEditing) && (m_options & dgAllowAdd) && ds->canModify() && !m_readOnly && !ctrl &&
            !shift) {
            if (!allowColExit())
                return true;
            clearSelection();
            ds->insert();
            updateActive();
        }
        return true;
    case Qt::Key_Delete:
        if (ctrl) {
            deleteRecords(true);
            return true;
        }
        // Plain Delete while the editor is open returns false, leaving it to the editor.
        if (editorShowing())
            return false;
        deleteRecords(false);
        return true;
    case Qt::Key_Plus:
        // Keypad plus toggles the row's selection, and other plus keys go to the base grid.
        if (keypad) {
            toggleCurrentRow();
            return true;
        }
        break;
    case Qt::Key_F2:
        ShowEditor();
        return true;
    case Qt::Key_F:
        if (ctrl) {
            TXJColumn *c = SelectedColumn();
            // Ctrl+F beeps on an empty dataset, a column without a field or a time field;
            // otherwise it calls FindBoxHook if one is set.
            if (ds->isEmpty() || !c || !c->Field() || IsTimeField(c->Field())) {
                QApplication::beep();
                return true;
            }
            if (FindBoxHook)
                FindBoxHook(this);
            return true;
        }
        break;
    default:
        break;
    }
    return TXJCustomGrid::KeyDown(event);
}

bool TXJCustomDBGrid::KeyPress(QKeyEvent *event)
{
    m_escKey = false;
    return TXJCustomGrid::KeyPress(event);
}

// ---------------------------------------------------------------- mouse and focus

bool TXJCustomDBGrid::acquireFocus(const QMouseEvent &press)
{
    if (IsActiveControl())
        return true;
    // A press from the window system has already offered the grid the focus: when the control
    // that had it kept it (text it could not store), it is not asked a second time.
    if (!press.spontaneous() || !(focusPolicy() & Qt::ClickFocus))
        setFocus(Qt::MouseFocusReason);
    // The press continues only if the grid really has the focus now; a control that kept it stops
    // the click.
    return IsActiveControl();
}

void TXJCustomDBGrid::mousePressEvent(QMouseEvent *event)
{
    if (!acquireFocus(*event))
        return;
    const QPoint pos = event->position().toPoint();
    const TGridCoord cell = MouseCoord(pos.x(), pos.y());
    m_titleRightPressed = false;
    m_gridStateAtPress = 0;
    // A press on a divider posts typed text first, and a failed post cancels the sizing.
    if (Sizing(pos.x(), pos.y())) {
        if (!postEditorText())
            return;
        // The value 1 tells mouseReleaseEvent that the press began a resize, so no click is
        // reported.
        m_gridStateAtPress = 1;
        TXJCustomGrid::mousePressEvent(event);
        return;
    }
    if (cell.X < 0 || cell.Y < 0)
        return;
    // The indicator: press the button of the row and toggle its selection.
    if (event->button() == Qt::LeftButton && (m_options & dgIndicator) && cell.X < m_indicatorOffset) {
        m_pressedIndicatorRow = cell.Y;
        m_indicatorPressed = true;
        InvalidateCell(0, cell.Y);
        // A press on a data row's indicator moves there, checking the column exit only for another
        // row, then toggles that row. For example, with Row() 3 and a press at row 6, the link
        // moves by 3.
        if (cell.Y >= m_titleOffset && linkActive()) {
            const int distance = cell.Y - Row();
            if (distance == 0 || allowColExit()) {
                m_dataLink.moveBy(distance);
                toggleCurrentRow();
            }
        }
        return;
    }
    if (cell.Y < m_titleOffset) {
        // A right press on a column title is remembered, and mouseReleaseEvent then opens the
        // title menu.
        if (event->button() == Qt::RightButton && cell.X >= m_indicatorOffset)
            m_titleRightPressed = true;
        if (m_options & dgColumnResize)
            TXJCustomGrid::mousePressEvent(event);
        return;
    }
    if (!linkActive())
        return;
    const bool sameCell = cell.X == Col() && cell.Y == Row();
    if (!sameCell) {
        if (!allowColExit())
            return;
        if (!(m_options & dgAlwaysShowEditor))
            HideEditor();
        // The flag is set after allowColExit has passed, so the column move inside does not ask
        // ColExit again.
        m_inColExit = true;
        m_dataLink.moveBy(cell.Y - Row());
        if (cell.X >= m_indicatorOffset && cell.X != Col())
            moveCol(cell.X, cell.X >= Col() ? 1 : -1);
        m_inColExit = false;
        updateScrollBar();
    }
    // A Ctrl-click toggles the row; a plain click leaves only this row selected.
    if (m_options & dgMultiSelect) {
        if (event->modifiers() & Qt::ControlModifier)
            toggleCurrentRow();
        else {
            m_bookmarks.Clear();
            m_bookmarks.setCurrentRowSelected(true);
        }
    }
    // The editor opens on a left click on the cell that was already current, or on any left click
    // with dgAlwaysShowEditor, but never in row-select mode.
    if (event->button() == Qt::LeftButton && (sameCell || (m_options & dgAlwaysShowEditor)) &&
        !(m_options & dgRowSelect))
        ShowEditor();
}

void TXJCustomDBGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // The release of a right press on a title only calls TitleMenuHook, if one is set.
    if (m_titleRightPressed) {
        m_titleRightPressed = false;
        if (TitleMenuHook)
            TitleMenuHook(this, event->globalPosition().toPoint());
        return;
    }
    if (m_indicatorPressed) {
        m_indicatorPressed = false;
        const int row = m_pressedIndicatorRow;
        m_pressedIndicatorRow = -1;
        InvalidateCell(0, row);
        return;
    }
    // The sizing state is read before the base handler ends it.
    const TGridState state = GridState();
    const bool sized =
        m_gridStateAtPress == 1 || state == TGridState::gsColSizing || state == TGridState::gsRowSizing;
    TXJCustomGrid::mouseReleaseEvent(event);
    if (sized)
        return;
    // Releases over the editor belong to the editor, not to the grid.
    if (editorShowing() && InplaceEditor()->geometry().contains(pos))
        return;
    const TGridCoord cell = MouseCoord(pos.x(), pos.y());
    if (event->button() != Qt::LeftButton || cell.X < m_indicatorOffset || cell.Y < 0)
        return;
    const int dataCol = RawToDataColumn(cell.X);
    // Clicks right of the last data column report no TitleClick or CellClick.
    if (dataCol >= m_columns.Count())
        return;
    if (cell.Y < m_titleOffset)
        TitleClick(m_columns[dataCol]);
    else
        CellClick(SelectedColumn());
}

void TXJCustomDBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    TXJCustomGrid::mouseDoubleClickEvent(event);
}

void TXJCustomDBGrid::wheelEvent(QWheelEvent *event)
{
    if (!linkActive()) {
        TXJCustomGrid::wheelEvent(event);
        return;
    }
    // One notch is 120 units, and wheeling up moves to earlier records. For example, +240 moves
    // two records up, while a delta under 120 gives 0 and is ignored.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        moveRecord(-steps, false);
    // The event is accepted even when nothing moved, so it does not go on to a parent.
    event->accept();
}

void TXJCustomDBGrid::focusInEvent(QFocusEvent *event)
{
    TXJCustomGrid::focusInEvent(event);
    // The editor sets its own hint when it takes focus, so the grid's hint is shown only when no
    // editor is showing.
    if (!editorShowing())
        HotKeyHint(GridKeyHint());
    // In row-select mode the current row is repainted when focus arrives.
    if (m_options & dgRowSelect)
        InvalidateRow(Row());
}

void TXJCustomDBGrid::focusOutEvent(QFocusEvent *event)
{
    // Losing the focus leaves the editor, its list and the pad as they are.
    QAbstractScrollArea::focusOutEvent(event);
    // TXJCustomGrid's focus-out is bypassed; the row is repainted and leaveOnFocusOut gets the
    // event.
    InvalidateRow(Row());
    leaveOnFocusOut(*event, false);
}

bool TXJCustomDBGrid::event(QEvent *event)
{
    // With dgTabs set and no Alt, Tab and Backtab go straight to keyPressEvent; otherwise they
    // take the default path and move the focus.
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        // Tab belongs to the grid (next column), not to the window's focus chain.
        if ((ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) && (m_options & dgTabs) &&
            !(ke->modifiers() & Qt::AltModifier)) {
            keyPressEvent(ke);
            return true;
        }
    }
    return TXJCustomGrid::event(event);
}
