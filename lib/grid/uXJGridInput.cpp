// The grid's keys and mouse: the key table, typed characters, clicks, sizing and moving rows and
// columns, the wheel and the drag timer.
#include "uXJGrid.h"

#include "platform/ui/Keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

// ====================================================================================
// Keys
// ====================================================================================

bool TXJCustomGrid::event(QEvent *event)
{
    // Only with goTabs set are Tab and Backtab taken here, before the base class's event handling
    // would use them to move focus to the next widget. With Alt or Control held they still go to
    // the base class.
    if (event->type() == QEvent::KeyPress && (m_options & goTabs)) {
        auto *k = static_cast<QKeyEvent *>(event);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
            !(k->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
            // Sent straight to keyPressEvent so Tab runs through KeyDown's wrapping walk.
            // Returning true keeps the base class from seeing the key.
            keyPressEvent(k);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// Returns true for every navigation key it takes, even one that CanGridAcceptKey refuses. Returns
// false for any other key, so keyPressEvent tries KeyPress and then typed text. The new current
// cell and top-left are worked out on copies, then clamped, and only then applied.
bool TXJCustomGrid::KeyDown(QKeyEvent *e)
{
    int key = e->key();
    // The keypad modifier is dropped so keypad arrows pass the Control and Shift tests below like
    // the plain keys.
    Qt::KeyboardModifiers shift = e->modifiers() & ~Qt::KeypadModifier;
    static const int handled[] = {Qt::Key_Up,     Qt::Key_Down,     Qt::Key_Left, Qt::Key_Right,
                                  Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End,
                                  Qt::Key_Tab,    Qt::Key_Backtab,  Qt::Key_F2};
    if (std::find(std::begin(handled), std::end(handled), key) == std::end(handled))
        return false;
    // Tab is passed back as unhandled when tab navigation is off or Alt is held.
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) &&
        (!(m_options & goTabs) || (shift & Qt::AltModifier)))
        return false;
    // Returning true here swallows a refused key, so it is neither a move nor typed into a cell.
    if (!CanGridAcceptKey(key, shift))
        return true; // dropped

    TGridDrawInfo info;
    CalcDrawInfo(info);
    const bool rowSelect = m_options & goRowSelect;
    // A page counts the fully visible scrollable cells. For example, left column 3 and last fully
    // visible column 9 give a page of 7. max(1, ...) keeps paging moving when not even one cell is
    // fully visible.
    const int pageWidth = std::max(1, info.Horz.LastFullVisibleCell - LeftCol() + 1);
    const int pageHeight = std::max(1, info.Vert.LastFullVisibleCell - TopRow() + 1);
    // In right-to-left layouts the arrows are swapped, so Left still moves toward the visual left.
    if (isRightToLeft()) {
        if (key == Qt::Key_Left)
            key = Qt::Key_Right;
        else if (key == Qt::Key_Right)
            key = Qt::Key_Left;
    }
    TGridCoord cur = m_current;
    TGridCoord topLeft = m_topLeft;
    // With Control, Up and Down scroll the view one row and leave the current cell. Left and Right
    // move both the cell and the view by a page of columns. PageUp and PageDown jump to the top or
    // bottom visible row. Home and End go to the first scrollable cell or the last cell.
    if (shift & Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_Up:
            --topLeft.Y;
            break;
        case Qt::Key_Down:
            ++topLeft.Y;
            break;
        case Qt::Key_Left:
            if (!rowSelect) {
                cur.X -= pageWidth;
                topLeft.X -= pageWidth;
            }
            break;
        case Qt::Key_Right:
            if (!rowSelect) {
                cur.X += pageWidth;
                topLeft.X += pageWidth;
            }
            break;
        case Qt::Key_PageUp:
            cur.Y = TopRow();
            break;
        case Qt::Key_PageDown:
            cur.Y = info.Vert.LastFullVisibleCell;
            break;
        case Qt::Key_Home:
            cur.X = m_fixedCols;
            cur.Y = m_fixedRows;
            break;
        case Qt::Key_End:
            cur.X = m_colCount - 1;
            cur.Y = m_rowCount - 1;
            break;
        default:
            break;
        }
    } else {
        switch (key) {
        case Qt::Key_Up:
            --cur.Y;
            break;
        case Qt::Key_Down:
            ++cur.Y;
            break;
        case Qt::Key_Left:
            // In row-select mode the current column does not change, so Left and Right step rows
            // instead.
            if (rowSelect)
                --cur.Y;
            else
                --cur.X;
            break;
        case Qt::Key_Right:
            if (rowSelect)
                ++cur.Y;
            else
                ++cur.X;
            break;
        // The view moves by the same amount as the cell so the cell keeps its place on screen. The
        // clamping below may shorten either move.
        case Qt::Key_PageDown:
            cur.Y += pageHeight;
            topLeft.Y += pageHeight;
            break;
        case Qt::Key_PageUp:
            cur.Y -= pageHeight;
            topLeft.Y -= pageHeight;
            break;
        case Qt::Key_Home:
            if (rowSelect)
                cur.Y = m_fixedRows;
            else
                cur.X = m_fixedCols;
            break;
        case Qt::Key_End:
            if (rowSelect)
                cur.Y = m_rowCount - 1;
            else
                cur.X = m_colCount - 1;
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: {
            // Backtab, or Tab with Shift held, walks backward.
            const bool back = key == Qt::Key_Backtab || (shift & Qt::ShiftModifier);
            const int startX = cur.X;
            // Steps one column at a time and wraps at a row's end to the first scrollable column
            // of the next row, and from the last row back to the first. It stops at a tab-stop
            // column or when X is back at startX. Example: 5 columns with 1 fixed, going forward
            // from X=4, the walk visits 1 (next row), 2, 3, 4 at most.
            do {
                if (back) {
                    if (--cur.X < m_fixedCols) {
                        cur.X = m_colCount - 1;
                        if (--cur.Y < m_fixedRows)
                            cur.Y = m_rowCount - 1;
                    }
                } else if (++cur.X >= m_colCount) {
                    cur.X = m_fixedCols;
                    if (++cur.Y >= m_rowCount)
                        cur.Y = m_fixedRows;
                }
            } while (!TabStops(cur.X) && cur.X != startX);
            shift = Qt::NoModifier; // Shift+Tab does not extend the selection
            break;
        }
        case Qt::Key_F2:
            // F2 only turns the editor on; cur is unchanged, so no FocusCell call follows.
            setEditorMode(true);
            break;
        default:
            break;
        }
    }
    // The top-left is kept between the first scrollable cell and the largest top-left that still
    // shows the last cell. The max with the fixed count keeps that range valid when every cell
    // already fits.
    const TGridCoord maxTopLeft = CalcMaxTopLeft({m_colCount - 1, m_rowCount - 1}, info);
    topLeft.X = std::clamp(topLeft.X, m_fixedCols, std::max(m_fixedCols, maxTopLeft.X));
    topLeft.Y = std::clamp(topLeft.Y, m_fixedRows, std::max(m_fixedRows, maxTopLeft.Y));
    if (!(topLeft == m_topLeft))
        MoveTopLeft(topLeft.X, topLeft.Y);
    // The cell is clamped last, so moves such as Up on the first scrollable row or a page past the
    // end stop at the edge.
    cur.X = std::clamp(cur.X, m_fixedCols, m_colCount - 1);
    cur.Y = std::clamp(cur.Y, m_fixedRows, m_rowCount - 1);
    if (!(cur == m_current))
        FocusCell(cur.X, cur.Y, !(shift & Qt::ShiftModifier));
    return true;
}

// Runs only for keys KeyDown declined. The keypad plus is swallowed. Enter toggles the editor
// unless goAlwaysShowEditor is set, in which case Enter is left unhandled.
bool TXJCustomGrid::KeyPress(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Plus && (e->modifiers() & Qt::KeypadModifier))
        return true; // the keypad "+" selects; it is never typed into a cell
    if (qj::ui::isEnterKey(e) && !(m_options & goAlwaysShowEditor)) {
        if (m_editorMode)
            HideEditor();
        else
            ShowEditor();
        return true;
    }
    return false;
}

// Navigation keys come first, then the keypad plus and Enter, then typed text. Anything left is
// ignored, so it goes on to the parent widget.
void TXJCustomGrid::keyPressEvent(QKeyEvent *e)
{
    if (KeyDown(e) || KeyPress(e)) {
        e->accept();
        return;
    }
    const QString t = e->text();
    // Text below a space is a control character and is not typed, except Backspace, which is
    // passed as "\b". Control combinations are excluded so shortcuts never reach a cell. For
    // example, Shift+A gives "A" and opens the editor with it.
    if ((m_options & goEditing) && !t.isEmpty() && !(e->modifiers() & Qt::ControlModifier) &&
        (e->key() == Qt::Key_Backspace || t.at(0) >= QLatin1Char(' '))) {
        ShowEditorChar(e->key() == Qt::Key_Backspace ? QStringLiteral("\b") : t);
        e->accept();
        return;
    }
    e->ignore();
}

// ====================================================================================
// Mouse
// ====================================================================================

void TXJCustomGrid::Click() { emit clicked(); }

void TXJCustomGrid::DblClick() { emit doubleClicked(); }

void TXJCustomGrid::mousePressEvent(QMouseEvent *e)
{
    const QPoint pt = e->position().toPoint();
    // m_hitTest keeps the last pointer position for dragTimerTick, which gets no event of its own.
    m_hitTest = pt;
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    // If the grid is not the active control after the focus request, the press goes no further.
    if (!IsActiveControl())
        return;
    if (e->button() != Qt::LeftButton)
        return;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    TGridState state;
    // A press on a sizing line starts column or row sizing and selects nothing. CalcSizingState
    // fills m_sizingIndex, m_sizingPos and m_sizingOfs, which mouseMoveEvent and mouseReleaseEvent
    // then use.
    CalcSizingState(pt.x(), pt.y(), state, m_sizingIndex, m_sizingPos, m_sizingOfs, info);
    if (state != TGridState::gsNormal) {
        m_gridState = state;
        viewport()->update();
        return;
    }
    const TGridCoord cell = calcCoordFromPoint(pt.x(), pt.y(), info);
    // In a scrollable cell with goEditing set, a click on the current cell opens the editor and a
    // click elsewhere moves there. Without editing, the press starts drag-selecting, and Shift
    // extends from the current cell.
    if (cell.X >= m_fixedCols && cell.Y >= m_fixedRows) {
        if (m_options & goEditing) {
            if (cell == m_current) {
                ShowEditor();
            } else {
                moveCurrent(cell.X, cell.Y, true, true);
                updateEdit();
            }
            Click();
        } else {
            m_gridState = TGridState::gsSelecting;
            m_dragTimer.start();
            if (e->modifiers() & Qt::ShiftModifier)
                MoveCurrentExtending(cell);
            else
                moveCurrent(cell.X, cell.Y, true, true);
        }
    } else if ((m_options & goRowMoving) && cell.X >= 0 && cell.X < m_fixedCols && cell.Y >= m_fixedRows) {
        // A press in a fixed column beside a scrollable row drags that row. A press in a fixed row
        // above a scrollable column drags that column.
        beginMoving(true, cell.Y, pt);
    } else if ((m_options & goColMoving) && cell.Y >= 0 && cell.Y < m_fixedRows && cell.X >= m_fixedCols) {
        beginMoving(false, cell.X, pt);
    }
}

// The source index and the drop target both start at the pressed index. The moving state and the
// timer start only when BeginRowDrag or BeginColumnDrag agrees; otherwise the grid stays in its
// normal state.
void TXJCustomGrid::beginMoving(bool rows, int index, const QPoint &pt)
{
    m_moveIndex = index;
    m_movePos = index;
    if (rows ? BeginRowDrag(m_moveIndex, m_movePos, pt) : BeginColumnDrag(m_moveIndex, m_movePos, pt)) {
        m_gridState = rows ? TGridState::gsRowMoving : TGridState::gsColMoving;
        m_dragTimer.start();
        viewport()->update();
    }
}

// Moves the drop target m_movePos as the pointer moves during row or column moving. It is called
// from mouseMoveEvent and from the timer. It returns early while the pointer is over the target,
// past the fixed edge with the target already first, or past the grid's end with the target
// already last.
void TXJCustomGrid::moveAndScroll(TGridDrawInfo &info, bool rows, const QPoint &pt)
{
    const TGridAxisDrawInfo *axis = rows ? &info.Vert : &info.Horz;
    const int mouse = rows ? pt.y() : pt.x();
    int cellHit = coordFromPos(*axis, mouse);
    if (cellHit == m_movePos || (m_movePos == axis->FixedCellCount && mouse < axis->FixedBoundary) ||
        (m_movePos == axis->GridCellCount - 1 && mouse > axis->GridBoundary))
        return;
    // Beyond either end of the view, the view scrolls one row or column toward the pointer.
    auto scrollBy = [&](int step) {
        // Info is rebuilt after scrolling, so axis must be pointed at the new copy before it is
        // read again.
        const int first = axis->FirstGridCell + step;
        if (rows)
            MoveTopLeft(LeftCol(), first);
        else
            MoveTopLeft(first, TopRow());
        CalcDrawInfo(info);
        axis = rows ? &info.Vert : &info.Horz;
    };
    // Pointer before the fixed area: the view scrolls back one cell unless the target is already
    // the first scrollable one, and the target becomes the first visible cell. Pointer past the
    // last fully visible cell: the view scrolls forward only while the target is that cell and not
    // the grid's last, so each timer tick scrolls one step. A pointer over no cell keeps the
    // target.
    if (mouse < axis->FixedBoundary) {
        if (m_movePos > axis->FixedCellCount)
            scrollBy(-1);
        cellHit = axis->FirstGridCell;
    } else if (mouse >= axis->FullVisBoundary) {
        if (m_movePos == axis->LastFullVisibleCell && m_movePos < axis->GridCellCount - 1)
            scrollBy(1);
        cellHit = axis->LastFullVisibleCell;
    } else if (cellHit < 0) {
        cellHit = m_movePos;
    }
    // CheckRowDrag or CheckColumnDrag can refuse the cell; m_movePos then stays where it was.
    const bool ok = rows ? CheckRowDrag(m_moveIndex, cellHit, pt) : CheckColumnDrag(m_moveIndex, cellHit, pt);
    if (ok)
        m_movePos = cellHit;
    viewport()->update();
}

void TXJCustomGrid::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint pt = e->position().toPoint();
    m_hitTest = pt;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    switch (m_gridState) {
    case TGridState::gsNormal:
        // In the normal state only the cursor changes, to a split cursor over a sizing line.
        if (Sizing(pt.x(), pt.y())) {
            TGridState state;
            int index, pos, ofs;
            CalcSizingState(pt.x(), pt.y(), state, index, pos, ofs, info);
            viewport()->setCursor(state == TGridState::gsColSizing ? Qt::SplitHCursor : Qt::SplitVCursor);
        } else {
            viewport()->unsetCursor();
        }
        break;
    case TGridState::gsSelecting: {
        const TGridCoord cell = calcCoordFromPoint(pt.x(), pt.y(), info);
        // The +1 lets the selection reach the partly visible cell just past the last full one.
        // Cells further out are reached by dragTimerTick scrolling.
        if (cell.X >= m_fixedCols && cell.Y >= m_fixedRows && cell.X <= info.Horz.LastFullVisibleCell + 1 &&
            cell.Y <= info.Vert.LastFullVisibleCell + 1 && !(cell == m_current))
            MoveCurrentExtending(cell);
        break;
    }
    case TGridState::gsColMoving:
        moveAndScroll(info, false, pt);
        break;
    case TGridState::gsRowMoving:
        moveAndScroll(info, true, pt);
        break;
    case TGridState::gsColSizing:
        // The sizing line follows the pointer plus the offset taken at the press, so it does not
        // jump. Only the line is redrawn; the size is applied at release.
        m_sizingPos = pt.x() + m_sizingOfs;
        viewport()->update();
        break;
    case TGridState::gsRowSizing:
        m_sizingPos = pt.y() + m_sizingOfs;
        viewport()->update();
        break;
    }
}

void TXJCustomGrid::mouseReleaseEvent(QMouseEvent *e)
{
    const QPoint pt = e->position().toPoint();
    m_hitTest = pt;
    if (e->button() != Qt::LeftButton) {
        return;
    }
    const TGridState state = m_gridState;
    switch (state) {
    case TGridState::gsSelecting:
        // One last move extends the selection to the release point before selecting ends.
        mouseMoveEvent(e);
        m_dragTimer.stop();
        m_gridState = TGridState::gsNormal;
        updateEdit();
        Click();
        break;
    case TGridState::gsColSizing:
    case TGridState::gsRowSizing: {
        const bool rows = state == TGridState::gsRowSizing;
        m_gridState = TGridState::gsNormal;
        TGridDrawInfo info;
        CalcDrawInfo(info);
        // The new size is the line's position minus the cell's start. For example, a column
        // starting at 80 with the line at 150 becomes 70 wide. Sizes of 1 or less, and cells with
        // a negative start, are dropped.
        const int start = cellStart(rows ? info.Vert : info.Horz, m_sizingIndex);
        const int newSize = m_sizingPos - start;
        if (start >= 0 && newSize > 1) {
            if (rows)
                setRowHeights(m_sizingIndex, newSize);
            else
                setColWidths(m_sizingIndex, newSize);
        }
        viewport()->update();
        break;
    }
    case TGridState::gsColMoving:
    case TGridState::gsRowMoving: {
        const bool rows = state == TGridState::gsRowMoving;
        m_dragTimer.stop();
        m_gridState = TGridState::gsNormal;
        const bool ok =
            rows ? EndRowDrag(m_moveIndex, m_movePos, pt) : EndColumnDrag(m_moveIndex, m_movePos, pt);
        // End*Drag can cancel the move, and a drop back on the starting place moves nothing.
        if (ok && m_moveIndex != m_movePos) {
            if (rows)
                MoveRow(m_moveIndex, m_movePos);
            else
                MoveColumn(m_moveIndex, m_movePos);
        }
        updateEdit();
        viewport()->update();
        break;
    }
    default:
        updateEdit();
        break;
    }
}

void TXJCustomGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        DblClick();
}

void TXJCustomGrid::wheelEvent(QWheelEvent *e)
{
    // 120 units are one notch. A negative delta moves the current row down, stopping at the last
    // row; a positive delta moves it up, stopping at the first scrollable row. The remainder is
    // kept, so -180 gives one step and leaves -60.
    int &pending = m_wheelPending; // high-resolution wheels send parts of a notch
    pending += e->angleDelta().y();
    while (pending <= -120) {
        pending += 120;
        if (Row() < m_rowCount - 1)
            setRow(Row() + 1);
    }
    while (pending >= 120) {
        pending -= 120;
        if (Row() > m_fixedRows)
            setRow(Row() - 1);
    }
    e->accept();
}

void TXJCustomGrid::dragTimerTick()
{
    // The timer keeps moving or selecting going while the pointer is held still outside the view.
    if (m_gridState != TGridState::gsSelecting && m_gridState != TGridState::gsColMoving &&
        m_gridState != TGridState::gsRowMoving)
        return;
    const QPoint pt = m_hitTest;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    switch (m_gridState) {
    case TGridState::gsColMoving:
        moveAndScroll(info, false, pt);
        break;
    case TGridState::gsRowMoving:
        moveAndScroll(info, true, pt);
        break;
    case TGridState::gsSelecting: {
        TGridScrollDirection dir;
        // The direction is taken from where the pointer lies against the fixed area and the last
        // fully visible cell. Both axes may combine into a diagonal scroll.
        if (pt.x() < info.Horz.FixedBoundary)
            dir |= sdLeft;
        else if (pt.x() > info.Horz.FullVisBoundary)
            dir |= sdRight;
        if (pt.y() < info.Vert.FixedBoundary)
            dir |= sdUp;
        else if (pt.y() > info.Vert.FullVisBoundary)
            dir |= sdDown;
        if (dir)
            TimedScroll(dir);
        break;
    }
    default:
        break;
    }
}

void TXJCustomGrid::stopDragging()
{
    // Cancel mode: sizing and moving are dropped, selecting ends where it is.
    m_dragTimer.stop();
    // Any sizing line or drop marker is cleared by a repaint.
    if (m_gridState != TGridState::gsNormal) {
        m_gridState = TGridState::gsNormal;
        viewport()->update();
    }
}
