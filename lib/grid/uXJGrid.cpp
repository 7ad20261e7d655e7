// The grid control: properties, sizes, layout of the cells, painting, the current cell and the
// view, moving and sizing rows and columns, and the scroll bars. The editor and input methods are
// in uXJGridEditor.cpp, keys and mouse in uXJGridInput.cpp.
#include "uXJGrid.h"

#include <QEvent>
#include <QGlyphRun>
#include <QHash>
#include <QPaintEvent>
#include <QPainter>
#include <QRawFont>
#include <QScrollBar>
#include <QVarLengthArray>

#include <algorithm>

namespace {

// Throws EInvalidGridOperation with the message; it is marked noreturn, so the setters that call
// it on bad input go no further.
[[noreturn]] void invalidOp(const char *message) { throw EInvalidGridOperation(message); }

/// Moves a row or column index along with a move from one index to another.
void moveAdjust(int &cellPos, int fromIndex, int toIndex)
{
    // Example of a move from 2 to 5: index 2 becomes 5 and indexes 3 to 5 become 2 to 4; from 5 to
    // 2, index 5 becomes 2 and 2 to 4 become 3 to 5; indexes outside the moved span stay.
    if (cellPos == fromIndex)
        cellPos = toIndex;
    else if (cellPos > fromIndex && cellPos <= toIndex)
        --cellPos;
    else if (cellPos < fromIndex && cellPos >= toIndex)
        ++cellPos;
}

// Smallest width in pixels of the zone around a grid line in which sizing starts; a wider line
// uses its own width (see CalcSizingState).
constexpr int SizingZone = 7;

} // namespace

// ====================================================================================
// TXJCustomGrid: construction and properties
// ====================================================================================

TXJCustomGrid::TXJCustomGrid(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    // Grid lines in both blocks and range selection are on by default; the colours come from the
    // palette and the lines are black.
    m_options = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    m_color = palette().color(QPalette::Base);
    m_fixedColor = palette().color(QPalette::Button);
    m_lineColor = Qt::black;
    // The view, the current cell and the anchor all start at the first scrollable cell, so the
    // selection starts as that single cell.
    m_topLeft = {m_fixedCols, m_fixedRows};
    m_current = m_topLeft;
    m_anchor = m_current;

    setFocusPolicy(Qt::StrongFocus);         // TabStop
    setAttribute(Qt::WA_InputMethodEnabled); // a composition may start in any cell
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // paintEvent paints every pixel of the viewport, including the area past the last cell, so Qt
    // need not erase it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    // Mouse moves reach the grid even when no button is pressed.
    viewport()->setMouseTracking(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()}) {
        const bool vertical = bar == verticalScrollBar();
        bar->setRange(0, 0);
        // Each bar's steps and drags go to scrollBarAction, and the release of its thumb goes to
        // applyThumb; the bars' values never scroll pixels themselves.
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, vertical](int action) { scrollBarAction(vertical, action); });
        connect(bar, &QAbstractSlider::sliderReleased, this, [this, vertical] { applyThumb(vertical); });
    }
    m_dragTimer.setInterval(DragTimerInterval);
    connect(&m_dragTimer, &QTimer::timeout, this, [this] { dragTimerTick(); });
    // The initial size fits the starting column and row counts at their default sizes.
    resize(m_colCount * m_defaultColWidth, m_rowCount * m_defaultRowHeight);
}

TXJCustomGrid::~TXJCustomGrid() = default;

void TXJCustomGrid::setBorderStyle(TBorderStyle value)
{
    m_borderStyle = value;
    // bsSingle gives the sunken panel frame; any other style gives no frame.
    setFrameStyle(value == TBorderStyle::bsSingle ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
}

void TXJCustomGrid::setColor(const QColor &value)
{
    m_color = value;
    InvalidateGrid();
}

void TXJCustomGrid::setFixedColor(const QColor &value)
{
    m_fixedColor = value;
    InvalidateGrid();
}

void TXJCustomGrid::setLineColor(const QColor &value)
{
    m_lineColor = value;
    InvalidateGrid();
}

// The line width changes how many cells fit in the view, so the scroll range is computed again; a
// negative width is stored as 0.
void TXJCustomGrid::setGridLineWidth(int value)
{
    if (value == m_gridLineWidth)
        return;
    m_gridLineWidth = std::max(0, value);
    updateScrollRange();
    InvalidateGrid();
}

void TXJCustomGrid::setOptions(TSWGridOptions value)
{
    // Row selection and an always-shown editor exclude each other: the editor flag is dropped
    // whenever goRowSelect is set.
    if (value & goRowSelect)
        value &= ~TSWGridOptions(goAlwaysShowEditor);
    m_options = value;
    // While the editor is in use its visibility is left alone; otherwise the editor follows
    // goAlwaysShowEditor at once.
    if (!m_editorMode) {
        if (value & goAlwaysShowEditor)
            ShowEditor();
        else
            HideEditor();
    }
    // Goes through moveCurrent, so the current column is pinned to the first scrollable one and
    // the anchor to the last column.
    if (value & goRowSelect)
        moveCurrent(Col(), Row(), true, false);
    updateScrollRange();
    InvalidateGrid();
}

void TXJCustomGrid::setImeMode(TImeMode mode)
{
    m_imeMode = mode;
    // Both the open in-place editor and the grid's own input method take the new mode.
    if (m_inplaceEdit)
        ApplyImeMode(m_inplaceEdit, CurrentImeMode());
    UpdateInputMethod();
}

void TXJCustomGrid::setScrollBars(TScrollStyle value)
{
    m_scrollBars = value;
    // A bar is allowed only by its own style or by ssBoth; an allowed bar shows as needed and any
    // other is kept off.
    const bool h = value == TScrollStyle::ssHorizontal || value == TScrollStyle::ssBoth;
    const bool v = value == TScrollStyle::ssVertical || value == TScrollStyle::ssBoth;
    setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    updateScrollRange();
}

void TXJCustomGrid::setCol(int value)
{
    // Only a real change goes through FocusCell, which also scrolls the cell into view, updates
    // the editor and calls Click.
    if (value != Col())
        FocusCell(value, Row(), true);
}

void TXJCustomGrid::setRow(int value)
{
    if (value != Row())
        FocusCell(Col(), value, true);
}

void TXJCustomGrid::setColCount(int value)
{
    // A grid keeps at least one column; a count above MaxExtentCount throws.
    if (value < 1)
        value = 1;
    if (value > MaxExtentCount)
        invalidOp(EInvalidGridOperation::GridTooLarge);
    // Fixed columns must stay fewer than the count, so they shrink first: 3 fixed columns and a
    // new count of 3 leave 2 fixed.
    if (value <= m_fixedCols)
        setFixedCols(value - 1);
    changeCount(false, value);
}

void TXJCustomGrid::setRowCount(int value)
{
    if (value < 1)
        value = 1;
    if (value > MaxExtentCount)
        invalidOp(EInvalidGridOperation::GridTooLarge);
    if (value <= m_fixedRows)
        setFixedRows(value - 1);
    changeCount(true, value);
}

void TXJCustomGrid::changeCount(bool rows, int newCount)
{
    const int oldCols = m_colCount, oldRows = m_rowCount;
    int &count = rows ? m_rowCount : m_colCount;
    // Setting the same count does nothing: no hook and no repaint.
    if (newCount == count)
        return;
    if (newCount < 0)
        invalidOp(EInvalidGridOperation::TooManyDeleted);
    std::vector<int> &extents = rows ? m_rowHeights : m_colWidths;
    // Sizes are stored only after one differs from the default; the vector then follows the count,
    // new entries take the default size and new tab stops are on.
    if (!extents.empty())
        extents.resize(size_t(newCount), rows ? m_defaultRowHeight : m_defaultColWidth);
    if (!rows && !m_tabStops.empty())
        m_tabStops.resize(size_t(newCount), 1);
    count = newCount;

    // Keep the current cell, the anchor and the view inside the new size.
    auto clampCell = [&](TGridCoord &c) {
        // The lower bound is the first scrollable index, but never past the last cell; for
        // example, shrinking from 50 rows to 10 moves a current row 30 to row 9.
        c.X = std::clamp(c.X, std::min(m_fixedCols, m_colCount - 1), m_colCount - 1);
        c.Y = std::clamp(c.Y, std::min(m_fixedRows, m_rowCount - 1), m_rowCount - 1);
    };
    clampCell(m_current);
    clampCell(m_anchor);
    clampCell(m_topLeft);
    // Under row selection the anchor always spans to the last column.
    if (m_options & goRowSelect)
        m_anchor.X = m_colCount - 1;
    // The editor's cell no longer exists, so the editor is hidden before the repaint.
    if (m_inplaceCol >= m_colCount || m_inplaceRow >= m_rowCount)
        hideEdit();
    // Derived grids get the old counts before the bars and the view are brought up to date.
    SizeChanged(oldCols, oldRows);
    updateScrollRange();
    InvalidateGrid();
    updateEdit();
}

void TXJCustomGrid::setFixedCols(int value)
{
    // The fixed count must lie from 0 to ColCount-1, so at least one column stays scrollable; any
    // other value throws.
    if (value < 0)
        invalidOp(EInvalidGridOperation::IndexOutOfRange);
    if (value >= m_colCount)
        invalidOp(EInvalidGridOperation::FixedColTooBig);
    // A layout sets the count it already has again and again: the cursor and the view stay.
    if (value == m_fixedCols)
        return;
    m_fixedCols = value;
    keepInScrollableCells();
    // The pixel offset belongs to the single-column scroll mode and starts again from the left.
    m_colOffset = 0;
    updateScrollRange();
    InvalidateGrid();
}

void TXJCustomGrid::setFixedRows(int value)
{
    if (value < 0)
        invalidOp(EInvalidGridOperation::IndexOutOfRange);
    if (value >= m_rowCount)
        invalidOp(EInvalidGridOperation::FixedRowTooBig);
    if (value == m_fixedRows)
        return;
    m_fixedRows = value;
    keepInScrollableCells();
    updateScrollRange();
    InvalidateGrid();
}

void TXJCustomGrid::keepInScrollableCells()
{
    // The view starts at the first scrollable cell at the earliest; the current cell and the
    // anchor move only when they fell among the fixed cells.
    m_topLeft.X = std::clamp(m_topLeft.X, m_fixedCols, m_colCount - 1);
    m_topLeft.Y = std::clamp(m_topLeft.Y, m_fixedRows, m_rowCount - 1);
    // Example: with 2 fixed columns, a current column 0 moves to 2 while a current column 7 stays
    // at 7.
    for (TGridCoord *c : {&m_current, &m_anchor}) {
        c->X = std::clamp(c->X, m_fixedCols, m_colCount - 1);
        c->Y = std::clamp(c->Y, m_fixedRows, m_rowCount - 1);
    }
    if (m_options & goRowSelect)
        m_anchor.X = m_colCount - 1;
}

void TXJCustomGrid::setDefaultColWidth(int value)
{
    // Every stored width is dropped, so all columns take the new default, including the ones sized
    // before.
    m_colWidths.clear();
    m_defaultColWidth = value;
    ColWidthsChanged();
    InvalidateGrid();
}

void TXJCustomGrid::setDefaultRowHeight(int value)
{
    m_rowHeights.clear();
    m_defaultRowHeight = value;
    RowHeightsChanged();
    InvalidateGrid();
}

int TXJCustomGrid::extent(bool rows, int index) const
{
    const std::vector<int> &v = rows ? m_rowHeights : m_colWidths;
    // The default is returned when no size was ever stored or the index lies outside the stored
    // ones, so reads never fail, not even for index -1.
    if (v.empty() || index < 0 || size_t(index) >= v.size())
        return rows ? m_defaultRowHeight : m_defaultColWidth;
    return v[size_t(index)];
}

void TXJCustomGrid::setExtent(bool rows, int index, int value)
{
    const int count = rows ? m_rowCount : m_colCount;
    if (index < 0 || index >= count)
        invalidOp(EInvalidGridOperation::IndexOutOfRange);
    value = std::max(0, value);
    std::vector<int> &v = rows ? m_rowHeights : m_colWidths;
    const int def = rows ? m_defaultRowHeight : m_defaultColWidth;
    if (v.empty()) {
        if (value == def)
            return; // a size equal to the default is not stored
        // On the first stored size, the vector is made for all cells with the default and then
        // changed at the index; 5 columns of default 64 with column 2 set to 100 give 64, 64, 100,
        // 64, 64.
        v.assign(size_t(count), def);
    }
    // An unchanged size fires no change hook and no repaint.
    if (v[size_t(index)] == value)
        return;
    v[size_t(index)] = value;
    if (rows)
        RowHeightsChanged();
    else
        ColWidthsChanged();
    InvalidateGrid();
}

int TXJCustomGrid::ColWidths(int index) const { return extent(false, index); }
void TXJCustomGrid::setColWidths(int index, int value) { setExtent(false, index, value); }
int TXJCustomGrid::RowHeights(int index) const { return extent(true, index); }
void TXJCustomGrid::setRowHeights(int index, int value) { setExtent(true, index, value); }

bool TXJCustomGrid::TabStops(int index) const
{
    // Every column is a tab stop until one is turned off; the stored values are 1 and 0.
    if (m_tabStops.empty() || index < 0 || size_t(index) >= m_tabStops.size())
        return true;
    return m_tabStops[size_t(index)] != 0;
}

void TXJCustomGrid::setTabStops(int index, bool value)
{
    if (index < 0 || index >= m_colCount)
        invalidOp(EInvalidGridOperation::IndexOutOfRange);
    if (m_tabStops.empty()) {
        // Turning a tab stop on while none is stored changes nothing, so no vector is made.
        if (value)
            return;
        m_tabStops.assign(size_t(m_colCount), 1);
    }
    m_tabStops[size_t(index)] = value ? 1 : 0;
}

void TXJCustomGrid::setLeftCol(int value)
{
    if (value != LeftCol())
        MoveTopLeft(value, TopRow());
}

void TXJCustomGrid::setTopRow(int value)
{
    if (value != TopRow())
        MoveTopLeft(LeftCol(), value);
}

TGridRect TXJCustomGrid::Selection() const
{
    // The normalised box between the anchor and the current cell: anchor (5, 7) and current (2, 3)
    // give Left 2, Top 3, Right 5, Bottom 7.
    return TGridRect{std::min(m_anchor.X, m_current.X), std::min(m_anchor.Y, m_current.Y),
                     std::max(m_anchor.X, m_current.X), std::max(m_anchor.Y, m_current.Y)};
}

void TXJCustomGrid::setSelection(const TGridRect &value)
{
    const TGridRect old = Selection();
    // The current cell goes to the top-left corner and the anchor collapses onto it; only with
    // goRangeSelect does the anchor then take the bottom-right corner, otherwise the selection is
    // that one cell.
    moveCurrent(value.Left, value.Top, true, false);
    if (m_options & goRangeSelect) {
        m_anchor = {value.Right, value.Bottom};
        if (m_options & goRowSelect)
            m_anchor.X = m_colCount - 1;
    }
    // The current cell is scrolled into view, and the union of the old and the new selection is
    // repainted.
    ClampInView(m_current);
    selectionMoved(old);
}

int TXJCustomGrid::VisibleColCount() const
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // Only fully visible scrollable columns from LeftCol are counted; a view too narrow for even
    // one column still gives 1, because calcAxis reports the first scrollable cell as fully
    // visible.
    return std::max(0, info.Horz.LastFullVisibleCell - LeftCol() + 1);
}

int TXJCustomGrid::VisibleRowCount() const
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    return std::max(0, info.Vert.LastFullVisibleCell - TopRow() + 1);
}

void TXJCustomGrid::setEditorMode(bool value)
{
    if (!value) {
        HideEditor();
        return;
    }
    ShowEditor();
    if (m_inplaceEdit)
        m_inplaceEdit->Deselect();
}

// ====================================================================================
// Layout
// ====================================================================================

void TXJCustomGrid::calcAxis(TGridAxisDrawInfo &axis, bool rows) const
{
    // Lines take space only when one of the axis's two line options is on; with both off the cells
    // touch and no line pixels are counted.
    const TSWGridOptions lineOptions =
        rows ? TSWGridOptions(goFixedHorzLine | goHorzLine) : TSWGridOptions(goFixedVertLine | goVertLine);
    axis.EffectiveLineWidth = (m_options & lineOptions) ? m_gridLineWidth : 0;
    axis.FixedCellCount = rows ? m_fixedRows : m_fixedCols;
    axis.FirstGridCell = rows ? m_topLeft.Y : m_topLeft.X;
    axis.GridCellCount = rows ? m_rowCount : m_colCount;
    axis.GridExtent = rows ? viewport()->height() : viewport()->width();
    // Only columns have a pixel offset, which is used when a single column is scrolled by pixels.
    axis.Offset = rows ? 0 : m_colOffset;
    axis.GetExtent = [this, rows](int i) { return extent(rows, i); };
    const int lw = axis.EffectiveLineWidth;

    int fixedBoundary = 0;
    // FixedBoundary is where the first scrollable cell starts: every fixed cell plus the line
    // after it.
    for (int i = 0; i < axis.FixedCellCount; ++i)
        fixedBoundary += extent(rows, i) + lw;
    axis.FixedBoundary = fixedBoundary;

    int boundary = fixedBoundary - axis.Offset;
    axis.GridBoundary = boundary;
    axis.FullVisBoundary = boundary;
    // Both last cells start as the first scrollable one, so a view too small for even that cell
    // still reports it as fully visible.
    axis.LastFullVisibleCell = axis.FirstGridCell;
    axis.LastVisibleCell = axis.FirstGridCell;
    for (int i = axis.FirstGridCell; i < axis.GridCellCount; ++i) {
        const int start = boundary;
        boundary += extent(rows, i) + lw;
        // A cell still counts as fully visible when only its trailing line is cut off. Example
        // with line width 1, 20-pixel cells and a 100-pixel view: the ends run 21, 42, 63, 84,
        // then 105 > 101. So cell 4, which starts at 84, is the last visible cell, cell 3 is the
        // last full one, and the grid ends at 100.
        if (boundary > axis.GridExtent + lw) {
            if (start < axis.GridExtent)
                axis.LastVisibleCell = i;
            boundary = axis.GridExtent;
            break;
        }
        axis.LastFullVisibleCell = i;
        axis.LastVisibleCell = i;
        axis.FullVisBoundary = boundary;
    }
    // When every cell fits, the grid ends after the last cell's line and the rest of the viewport
    // is background.
    axis.GridBoundary = std::min(boundary, axis.GridExtent);
}

void TXJCustomGrid::CalcDrawInfo(TGridDrawInfo &info) const
{
    calcAxis(info.Horz, false);
    calcAxis(info.Vert, true);
}

int TXJCustomGrid::cellStart(const TGridAxisDrawInfo &axis, int index) const
{
    const int lw = axis.EffectiveLineWidth;
    // Returns -1 for an index outside the grid, for a scrollable cell before the view or past its
    // last visible cell, and for any start at or past the viewport's edge.
    if (index < 0 || index >= axis.GridCellCount)
        return -1;
    // Fixed cells are measured from the viewport's edge, scrollable ones from FixedBoundary minus
    // the pixel offset.
    if (index < axis.FixedCellCount) {
        int pos = 0;
        for (int i = 0; i < index; ++i)
            pos += axis.GetExtent(i) + lw;
        return pos < axis.GridExtent ? pos : -1;
    }
    if (index < axis.FirstGridCell || index > axis.LastVisibleCell)
        return -1;
    int pos = axis.FixedBoundary - axis.Offset;
    for (int i = axis.FirstGridCell; i < index; ++i)
        pos += axis.GetExtent(i) + lw;
    return pos < axis.GridExtent ? pos : -1;
}

int TXJCustomGrid::coordFromPos(const TGridAxisDrawInfo &axis, int pos) const
{
    const int lw = axis.EffectiveLineWidth;
    // This is the inverse of cellStart: a position on the line after a cell belongs to that cell,
    // since each step includes the line; outside the drawn grid the result is -1.
    if (pos < 0 || pos >= axis.GridBoundary)
        return -1;
    if (pos < axis.FixedBoundary) {
        int start = 0;
        for (int i = 0; i < axis.FixedCellCount; ++i) {
            start += axis.GetExtent(i) + lw;
            if (pos < start)
                return i;
        }
        return -1;
    }
    int start = axis.FixedBoundary - axis.Offset;
    for (int i = axis.FirstGridCell; i < axis.GridCellCount; ++i) {
        start += axis.GetExtent(i) + lw;
        if (pos < start)
            return i;
        // The search stops once the cells pass the viewport's edge, since nothing beyond it is on
        // screen.
        if (start >= axis.GridExtent)
            break;
    }
    return -1;
}

TGridCoord TXJCustomGrid::calcCoordFromPoint(int x, int y, const TGridDrawInfo &info) const
{
    return TGridCoord{coordFromPos(info.Horz, x), coordFromPos(info.Vert, y)};
}

TGridCoord TXJCustomGrid::MouseCoord(int x, int y) const
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    TGridCoord c = calcCoordFromPoint(x, y, info);
    // A point is a cell only when both axes hit one; otherwise both coordinates are -1.
    if (c.X < 0 || c.Y < 0)
        c = {-1, -1};
    return c;
}

QRect TXJCustomGrid::BoxRect(int left, int top, int right, int bottom) const
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    auto axisBox = [this](const TGridAxisDrawInfo &a, int lo, int hi, int &start, int &end) {
        // A low end that lies before the view starts at the first visible scrollable cell instead.
        if (lo >= a.FixedCellCount && lo < a.FirstGridCell)
            lo = a.FirstGridCell;
        // A high end that lies before the view leaves only the fixed cells in the box, and may
        // empty it (hi < lo).
        if (hi >= a.FixedCellCount && hi < a.FirstGridCell)
            hi = a.FixedCellCount - 1;
        // A high end past the view is cut back to the last visible cell.
        if (hi >= a.FixedCellCount && hi > a.LastVisibleCell)
            hi = a.LastVisibleCell;
        if (hi < lo)
            return false;
        start = cellStart(a, lo);
        const int last = cellStart(a, hi);
        if (start < 0 || last < 0)
            return false;
        // The end takes the last cell without its line and stops at the viewport's edge; the start
        // of a scrollable part never reaches into the fixed area.
        end = std::min(last + a.GetExtent(hi), a.GridExtent);
        start = std::max(start, lo >= a.FixedCellCount ? a.FixedBoundary : 0);
        return end > start;
    };
    int x0, x1, y0, y1;
    if (!axisBox(info.Horz, std::min(left, right), std::max(left, right), x0, x1) ||
        !axisBox(info.Vert, std::min(top, bottom), std::max(top, bottom), y0, y1))
        return QRect();
    // The box's end is exclusive and QRect's corners are inclusive, hence the -1; an empty QRect
    // means no part of the box is on screen.
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

QRect TXJCustomGrid::CellRect(int col, int row) const { return BoxRect(col, row, col, row); }

int TXJCustomGrid::maxTopLeftOf(const TGridAxisDrawInfo &axis) const
{
    // The first cell from which the last one is still in view.
    const int lw = axis.EffectiveLineWidth;
    const int start = axis.GridCellCount - 1;
    int result = start;
    int line = axis.GridExtent + lw;
    // Walks back from the last cell, taking each cell and its line from the space left, until the
    // fixed area is reached; hidden cells of size 0 neither cost space nor become the result.
    // Example with no fixed cells, line width 1, a 100-pixel view and ten 20-pixel cells: the
    // space left goes 80, 59, 38, 17, then -4 at cell 5. So the result is 6, and cells 6 to 9 fill
    // the view.
    for (int i = start; i >= axis.FixedCellCount; --i) {
        const int e = axis.GetExtent(i);
        if (e > 0) {
            line -= e + lw;
            if (line < axis.FixedBoundary) {
                // When nothing but hidden cells at the end has fitted, the first shown cell
                // becomes the top-left even though it is too large for the view, so it is still
                // shown.
                if (result == start && axis.GetExtent(start) <= 0)
                    result = i;
                break;
            }
            result = i;
        }
    }
    return std::max(result, axis.FixedCellCount);
}

TGridCoord TXJCustomGrid::CalcMaxTopLeft(const TGridCoord &cell, const TGridDrawInfo &info) const
{
    TGridAxisDrawInfo h = info.Horz, v = info.Vert;
    // Treating the axes as ending at the given cell gives the furthest top-left from which that
    // cell is still fully in view; for the last cell this is the scrolling limit.
    h.GridCellCount = cell.X + 1;
    v.GridCellCount = cell.Y + 1;
    return TGridCoord{maxTopLeftOf(h), maxTopLeftOf(v)};
}

bool TXJCustomGrid::Sizing(int x, int y) const
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    TGridState state;
    int index, pos, ofs;
    CalcSizingState(x, y, state, index, pos, ofs, info);
    // True when the point lies in a column or row sizing zone.
    return state != TGridState::gsNormal;
}

void TXJCustomGrid::CalcSizingState(int x, int y, TGridState &state, int &index, int &sizingPos,
                                    int &sizingOfs, const TGridDrawInfo &info) const
{
    state = TGridState::gsNormal;
    index = -1;
    sizingPos = 0;
    sizingOfs = 0;
    auto calcAxisState = [&](const TGridAxisDrawInfo &a, int pos, TGridState newState) {
        int range = a.EffectiveLineWidth;
        int back = 0;
        // The zone is the line itself when the line is at least SizingZone wide; a thinner line
        // gets a zone of SizingZone pixels centred on it. Example with a 1-pixel line at x 100:
        // back is 3, so x 97 to 104 starts sizing.
        if (range < SizingZone) {
            range = SizingZone;
            back = (range - a.EffectiveLineWidth) >> 1;
        }
        int line = a.FixedBoundary - a.Offset;
        for (int i = a.FirstGridCell; i < a.GridCellCount; ++i) {
            line += a.GetExtent(i);
            if (line > a.GridBoundary)
                break;
            if (pos >= line - back && pos <= line - back + range) {
                state = newState;
                sizingPos = line;
                sizingOfs = line - pos;
                index = i;
                return;
            }
            line += a.EffectiveLineWidth;
        }
        // At the viewport's right or bottom edge, when the cell there is only partly shown, the
        // edge itself sizes that cell, the one after the last full one.
        if (a.GridBoundary == a.GridExtent && pos >= a.GridExtent - back && pos <= a.GridExtent &&
            a.LastFullVisibleCell + 1 < a.GridCellCount) {
            state = newState;
            sizingPos = a.GridExtent;
            sizingOfs = a.GridExtent - pos;
            index = a.LastFullVisibleCell + 1;
        }
    };
    // Columns are sized only from the fixed rows and rows only from the fixed columns, and only on
    // lines right of or below the fixed area.
    if (x > info.Horz.FixedBoundary && (m_options & goColSizing)) {
        if (y >= info.Vert.FixedBoundary)
            return;
        calcAxisState(info.Horz, x, TGridState::gsColSizing);
    } else if (y > info.Vert.FixedBoundary && (m_options & goRowSizing)) {
        if (x >= info.Horz.FixedBoundary)
            return;
        calcAxisState(info.Vert, y, TGridState::gsRowSizing);
    }
}

// ====================================================================================
// Painting
// ====================================================================================

void TXJCustomGrid::paintLines(QPainter &p, const TGridDrawInfo &info, int col0, int col1, int x0, int row0,
                               int row1, int y0, bool fixedCols, bool fixedRows)
{
    const int lwH = info.Horz.EffectiveLineWidth; // width of the vertical lines
    const int lwV = info.Vert.EffectiveLineWidth; // height of the horizontal lines
    const bool fixedBlock = fixedCols || fixedRows;
    // The fixed blocks follow the fixed line options and the data block follows the normal ones.
    const bool vertOn = fixedBlock ? bool(m_options & goFixedVertLine) : bool(m_options & goVertLine);
    const bool horzOn = fixedBlock ? bool(m_options & goFixedHorzLine) : bool(m_options & goHorzLine);
    // A line that is turned off still takes its width (see calcAxis), so it is filled with the
    // cells' background instead of being left unpainted.
    const QColor offColor = fixedBlock ? m_fixedColor : m_color;
    const int xEnd = fixedCols ? info.Horz.FixedBoundary : info.Horz.GridBoundary;
    const int yEnd = fixedRows ? info.Vert.FixedBoundary : info.Vert.GridBoundary;
    const int xStart = fixedCols ? 0 : info.Horz.FixedBoundary;
    const int yStart = fixedRows ? 0 : info.Vert.FixedBoundary;
    // Nothing is drawn when the block has no width or height, for example when there are no fixed
    // columns.
    if (xEnd <= xStart || yEnd <= yStart)
        return;

    if (lwH > 0) {
        const QColor c = vertOn ? m_lineColor : offColor;
        int x = x0;
        // Each vertical line sits after its column's width, counted from the block's first pixel;
        // drawing stops past the block's end.
        for (int col = col0; col <= col1 && x < xEnd; ++col) {
            x += extent(false, col);
            p.fillRect(QRect(x, yStart, lwH, yEnd - yStart), c);
            x += lwH;
        }
    }
    if (lwV > 0) {
        const QColor c = horzOn ? m_lineColor : offColor;
        int y = y0;
        for (int row = row0; row <= row1 && y < yEnd; ++row) {
            y += extent(true, row);
            p.fillRect(QRect(xStart, y, xEnd - xStart, lwV), c);
            y += lwV;
        }
    }
}

void TXJCustomGrid::paintCells(QPainter &p, const TGridDrawInfo &info, int col0, int col1, int x0, int row0,
                               int row1, int y0, const QColor &fill, TSWGridDrawState base, const QRect &clip)
{
    const int lwH = info.Horz.EffectiveLineWidth;
    const int lwV = info.Vert.EffectiveLineWidth;
    // Whether the focused state is drawn at all depends on IsActiveControl.
    const bool active = IsActiveControl();
    const bool editorShowing = m_inplaceEdit && m_inplaceEdit->isVisible();
    const TGridRect sel = Selection();
    const QPalette &pal = palette();
    const QColor highlight = pal.color(QPalette::Highlight);
    const QColor highlightText = pal.color(QPalette::HighlightedText);
    const QColor text = pal.color(QPalette::Text);
    const bool fixedBlock = base & gdFixed;
    p.setFont(font());
    // The grid font is kept in m_paintFont, by which DrawCellText tells that its fast glyph path
    // may be used.
    m_paintFont = p.font();
    QFont &gridFont = m_paintFont;

    int y = y0;
    for (int row = row0; row <= row1 && y < clip.bottom() + 1; ++row) {
        const int h = extent(true, row);
        // Rows and cells wholly outside the clip are skipped, but their sizes still advance the
        // position.
        if (y + h > clip.top()) {
            int x = x0;
            for (int col = col0; col <= col1 && x < clip.right() + 1; ++col) {
                const int w = extent(false, col);
                const QRect cell(x, y, w, h);
                // A cell whose line alone is in the clip is drawn too: a heading band paints
                // over the line after its column.
                if (w > 0 && h > 0 && x + w + lwH > clip.left()) {
                    TSWGridDrawState state = base;
                    const bool focused = active && col == m_current.X && row == m_current.Y;
                    if (focused)
                        state |= gdFocused;
                    // Fixed cells are never drawn selected.
                    if (!fixedBlock && sel.contains(col, row))
                        state |= gdSelected;
                    // The focused cell under a visible in-place editor is not painted, because the
                    // editor covers it.
                    if (!(focused && editorShowing)) {
                        p.setClipRect(cell & clip);
                        if (m_defaultDrawing) {
                            // The grid's font, pen and brush for every cell; a DrawCell that
                            // changed them gets them back (checked cheaply: no font compare).
                            if (!p.font().isCopyOf(gridFont)) {
                                p.setFont(font());
                                gridFont = p.font();
                            }
                            // A cell is highlighted when it is selected and either not focused or
                            // goDrawFocusSelected or goRowSelect is on, so the focused cell of a
                            // range normally shows in the plain colours.
                            const bool highlighted =
                                (state & gdSelected) &&
                                (!(state & gdFocused) || (m_options & (goDrawFocusSelected | goRowSelect)));
                            const QColor &back = highlighted ? highlight : fill;
                            const QColor &fore = highlighted ? highlightText : text;
                            p.fillRect(cell, back);
                            // The pen and the brush are set only when they differ, which spares
                            // the painter needless state changes.
                            if (p.brush().style() != Qt::SolidPattern || p.brush().color() != back)
                                p.setBrush(back);
                            if (p.pen().style() != Qt::SolidLine || p.pen().color() != fore)
                                p.setPen(fore);
                        }
                        DrawCell(p, col, row, cell, state);
                        // The frame is left out while the editor is always shown and under row
                        // selection, which gets one frame around the whole row in paintEvent.
                        if (m_defaultDrawing && (state & gdFocused) &&
                            !((m_options & goEditing) && (m_options & goAlwaysShowEditor)) &&
                            !(m_options & goRowSelect)) {
                            // The focus rectangle: a 2-pixel frame in the selection colour
                            // (darker on a highlighted cell, so that it still shows).
                            const QColor frame = (state & gdSelected) && (m_options & goDrawFocusSelected)
                                                     ? highlight.darker(160)
                                                     : highlight;
                            p.fillRect(QRect(x, y, w, 2), frame);
                            p.fillRect(QRect(x, y + h - 2, w, 2), frame);
                            p.fillRect(QRect(x, y, 2, h), frame);
                            p.fillRect(QRect(x + w - 2, y, 2, h), frame);
                        }
                    }
                }
                x += w + lwH;
            }
        }
        y += h + lwV;
    }
}

void TXJCustomGrid::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    const QRect clip = event->rect();
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const TGridAxisDrawInfo &H = info.Horz;
    const TGridAxisDrawInfo &V = info.Vert;
    // Only the scrollable columns carry the pixel offset; rows have none.
    const int scrollX0 = H.FixedBoundary - H.Offset;
    const int scrollY0 = V.FixedBoundary;
    const int lastCol = std::min(H.LastVisibleCell, m_colCount - 1);
    const int lastRow = std::min(V.LastVisibleCell, m_rowCount - 1);

    struct Block {
        int col0, col1, x0, row0, row1, y0;
        bool fixedCols, fixedRows;
        QRect area;
    };
    // Four blocks are painted: the fixed corner, the fixed rows over the scrolled columns, the
    // fixed columns beside the scrolled rows, and the data. Each block is clipped to its area, so
    // a scrolled cell never paints over a fixed one.
    const Block blocks[4] = {
        {0, m_fixedCols - 1, 0, 0, m_fixedRows - 1, 0, true, true,
         QRect(QPoint(0, 0), QPoint(H.FixedBoundary - 1, V.FixedBoundary - 1))},
        {LeftCol(), lastCol, scrollX0, 0, m_fixedRows - 1, 0, false, true,
         QRect(QPoint(H.FixedBoundary, 0), QPoint(H.GridBoundary - 1, V.FixedBoundary - 1))},
        {0, m_fixedCols - 1, 0, TopRow(), lastRow, scrollY0, true, false,
         QRect(QPoint(0, V.FixedBoundary), QPoint(H.FixedBoundary - 1, V.GridBoundary - 1))},
        {LeftCol(), lastCol, scrollX0, TopRow(), lastRow, scrollY0, false, false,
         QRect(QPoint(H.FixedBoundary, V.FixedBoundary), QPoint(H.GridBoundary - 1, V.GridBoundary - 1))},
    };
    for (const Block &b : blocks) {
        const QRect area = b.area & clip;
        // A block is skipped when it does not meet the damaged area or has no cells, as with the
        // corner and side blocks of a grid without fixed columns, where col1 is -1.
        if (area.isEmpty() || b.col1 < b.col0 || b.row1 < b.row0)
            continue;
        const bool fixed = b.fixedCols || b.fixedRows;
        p.setClipRect(area);
        // The lines are drawn first and the cells over them.
        if (m_gridLineWidth > 0)
            paintLines(p, info, b.col0, b.col1, b.x0, b.row0, b.row1, b.y0, b.fixedCols, b.fixedRows);
        paintCells(p, info, b.col0, b.col1, b.x0, b.row0, b.row1, b.y0, fixed ? m_fixedColor : m_color,
                   fixed ? TSWGridDrawState(gdFixed) : TSWGridDrawState(), area);
    }
    p.setClipping(false);

    // One focus frame around the selected row.
    if ((m_options & goRowSelect) && m_defaultDrawing && IsActiveControl()) {
        // BoxRect clips the row's frame to the visible part of the row.
        const QRect r = BoxRect(m_fixedCols, m_current.Y, m_colCount - 1, m_current.Y);
        if (!r.isEmpty()) {
            QPen pen(palette().color(QPalette::Highlight).darker(130), 1);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }

    // The client area right of and below the last cell.
    if (H.GridBoundary < viewport()->width())
        p.fillRect(QRect(H.GridBoundary, 0, viewport()->width() - H.GridBoundary, viewport()->height()) &
                       clip,
                   m_color);
    // The strip below the grid stops at the grid's right edge, because the area right of the grid
    // has already been filled over the full height.
    if (V.GridBoundary < viewport()->height())
        p.fillRect(
            QRect(0, V.GridBoundary, std::max(0, H.GridBoundary), viewport()->height() - V.GridBoundary) &
                clip,
            m_color);

    // The sizing or moving marker is drawn last, over the cells.
    paintDragMarker(p, info);
}

void TXJCustomGrid::paintDragMarker(QPainter &p, const TGridDrawInfo &)
{
    const QColor marker = palette().color(QPalette::Highlight);
    switch (m_gridState) {
    case TGridState::gsColSizing:
        p.fillRect(QRect(m_sizingPos, 0, 1, viewport()->height()), marker);
        break;
    case TGridState::gsRowSizing:
        p.fillRect(QRect(0, m_sizingPos, viewport()->width(), 1), marker);
        break;
    case TGridState::gsColMoving: {
        const QRect r = CellRect(m_movePos, 0);
        if (r.isEmpty())
            break;
        // The marker sits on the target column's left edge when the column moves left and on its
        // right edge when it moves right, which is the side it will land on.
        const bool left = m_movePos < m_moveIndex;
        const int x = left ? r.left() : r.right() + 1;
        p.fillRect(QRect(x - 1, 0, 2, viewport()->height()), marker);
        break;
    }
    case TGridState::gsRowMoving: {
        const QRect r = CellRect(0, m_movePos);
        if (r.isEmpty())
            break;
        // The same holds for rows: the top edge when the row moves up, the bottom edge when it
        // moves down.
        const bool up = m_movePos < m_moveIndex;
        const int y = up ? r.top() : r.bottom() + 1;
        p.fillRect(QRect(0, y - 1, viewport()->width(), 2), marker);
        break;
    }
    default:
        break;
    }
}

// Glyph data of the grid font for DrawCellText: the raw font at one DPI, its metrics, and the
// glyph index and rounded advance of each UTF-16 code unit met so far. It is dropped on every font
// change and rebuilt when the DPI differs.
struct TXJCustomGrid::TextCache {
    int dpi = 0; // of the device the glyphs were sized for
    QRawFont raw;
    qreal ascent = 0;
    qreal descent = 0;
    struct Glyph {
        quint32 index;
        int advance;
    };
    QHash<char16_t, Glyph> glyphs;
};

namespace {
/// Characters that need no shaping: Latin, general punctuation, CJK symbols, kana, Han,
/// full-width forms. Anything else (combining marks, complex scripts, surrogates) is shaped.
bool isSimpleChar(char16_t c)
{
    // Soft hyphen, zero-width characters, direction marks and bidirectional embedding controls are
    // cut out of the ranges, so text that contains them is shaped.
    return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0x24F && c != 0xAD) ||
           (c >= 0x2000 && c <= 0x206F && (c < 0x200B || c > 0x200F) && (c < 0x202A || c > 0x202E)) ||
           (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xFF01 && c <= 0xFFEF);
}
} // namespace

void TXJCustomGrid::DrawCellText(QPainter &p, const QRect &rect, const QString &text, Qt::Alignment align,
                                 int margin)
{
    if (text.isEmpty())
        return;
    // The margin narrows the text box on the left and right only.
    const QRect r = rect.adjusted(margin, 0, -margin, 0);
    // The fast path is taken only for the grid's own font, tested with the cheap isCopyOf; a font
    // that DrawCell set itself goes through drawText.
    const bool gridFont = !m_paintFont.family().isNull() && p.font().isCopyOf(m_paintFont);
    const int dpi = p.device() ? p.device()->logicalDpiY() : 0;
    // The cache is made on first use and made anew when the device's DPI changes, since the glyph
    // advances depend on it.
    if (gridFont && (!m_textCache || m_textCache->dpi != dpi)) {
        m_textCache = std::make_unique<TextCache>();
        m_textCache->dpi = dpi;
        m_textCache->raw = QRawFont::fromFont(p.font());
        m_textCache->ascent = m_textCache->raw.ascent();
        m_textCache->descent = m_textCache->raw.descent();
    }
    QVarLengthArray<quint32, 64> indexes;
    QVarLengthArray<QPointF, 64> positions;
    bool simple = gridFont && m_textCache->raw.isValid();
    int x = 0;
    // Glyphs are looked up character by character; the first character that needs shaping or has
    // no glyph sends the whole text through drawText.
    for (qsizetype i = 0; simple && i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (!isSimpleChar(c)) {
            simple = false;
            break;
        }
        auto it = m_textCache->glyphs.constFind(c);
        if (it == m_textCache->glyphs.constEnd()) {
            const QList<quint32> g = m_textCache->raw.glyphIndexesForString(QString(QChar(c)));
            const QList<QPointF> a = m_textCache->raw.advancesForGlyphIndexes(g);
            // Advances are rounded to whole pixels and added up without kerning, so x ends as the
            // text's width.
            TextCache::Glyph glyph{g.value(0), a.isEmpty() ? 0 : qRound(a[0].x())};
            it = m_textCache->glyphs.insert(c, glyph);
        }
        if (it->index == 0) { // the font has no such glyph: Qt's font fallback draws it
            simple = false;
            break;
        }
        indexes.append(it->index);
        positions.append(QPointF(x, 0));
        x += it->advance;
    }
    if (!simple) {
        p.drawText(r, int(align) | Qt::TextSingleLine, text);
        return;
    }
    int left = r.left();
    // Example for a box from x 10 to 109 and a 40-pixel text: right alignment starts the text at
    // 70 and centring starts it at 40.
    if (align & Qt::AlignRight)
        left = r.right() + 1 - x;
    else if (align & Qt::AlignHCenter)
        left = r.left() + (r.width() - x) / 2;
    const qreal ascent = m_textCache->ascent, descent = m_textCache->descent;
    qreal baseline;
    // For top alignment the baseline lies one ascent below the top, for bottom alignment one
    // descent above the bottom; otherwise the ascent-plus-descent box is centred. A 20-pixel box
    // with ascent 12 and descent 4 gives a baseline 14 pixels below its top.
    if (align & Qt::AlignTop)
        baseline = r.top() + ascent;
    else if (align & Qt::AlignBottom)
        baseline = r.bottom() + 1 - descent;
    else
        baseline = r.top() + (r.height() - (ascent + descent)) / 2 + ascent;
    QGlyphRun run;
    run.setRawFont(m_textCache->raw);
    run.setRawData(indexes.constData(), positions.constData(), int(indexes.size()));
    // The baseline is rounded to a whole pixel and the glyph run is drawn in one call.
    p.drawGlyphRun(QPointF(left, qRound(baseline)), run);
}

void TXJCustomGrid::DrawFooter(int col, int row, const QRect &rect, TSWGridDrawState state)
{
    if (OnDrawFooter) {
        // The handler gets a copy, so changing the rectangle has no effect on the caller.
        QRect copy = rect;
        OnDrawFooter(this, col, row, copy, state);
    }
}

void TXJCustomGrid::InvalidateCell(int col, int row)
{
    const QRect r = CellRect(col, row);
    if (!r.isEmpty())
        viewport()->update(r.adjusted(-2, -2, 2, 2));
}

void TXJCustomGrid::InvalidateCol(int col)
{
    // BoxRect keeps only the visible part, so an off-screen column requests no update.
    const QRect r = BoxRect(col, 0, col, m_rowCount - 1);
    if (!r.isEmpty())
        viewport()->update(r);
}

void TXJCustomGrid::InvalidateRow(int row)
{
    const QRect r = BoxRect(0, row, m_colCount - 1, row);
    if (!r.isEmpty())
        viewport()->update(r);
}

void TXJCustomGrid::InvalidateGrid() { viewport()->update(); }

void TXJCustomGrid::invalidateRect(const TGridRect &cells)
{
    const QRect r = BoxRect(cells.Left, cells.Top, cells.Right, cells.Bottom);
    if (!r.isEmpty())
        viewport()->update(r.adjusted(-2, -2, 2, 2));
}

void TXJCustomGrid::ScrollData(int dx, int dy)
{
    Q_UNUSED(dx);
    Q_UNUSED(dy);
    // Painting a screen of cells is cheap, and the fixed cells must not move: repaint it all.
    InvalidateGrid();
}

// ====================================================================================
// Current cell, selection, view
// ====================================================================================

void TXJCustomGrid::moveCurrent(int col, int row, bool moveAnchor, bool show)
{
    // Coordinates outside the grid throw before any hook runs.
    if (col < 0 || row < 0 || col >= m_colCount || row >= m_rowCount)
        invalidOp(EInvalidGridOperation::IndexOutOfRange);
    // SelectCell may refuse the cell; then nothing changes, not even the editor or the view.
    if (!SelectCell(col, row))
        return;
    const TGridRect oldSel = Selection();
    const TGridCoord oldCurrent = m_current;
    m_current = {col, row};
    // A move hides the editor unless it is always shown, and the input method is updated only for
    // a real move.
    if (!(m_options & goAlwaysShowEditor))
        HideEditor();
    if (!(m_current == oldCurrent))
        UpdateInputMethod();
    // Without range selection every move collapses the selection onto the current cell; with it,
    // the anchor stays unless moveAnchor is set, which extends the selection.
    if (moveAnchor || !(m_options & goRangeSelect)) {
        m_anchor = m_current;
        if (m_options & goRowSelect)
            m_anchor.X = m_colCount - 1;
    }
    // Under row selection the current column is always the first scrollable one, whatever column
    // was asked for, and the anchor is the last column, so the selection covers the whole row.
    if (m_options & goRowSelect)
        m_current.X = m_fixedCols;
    if (show)
        ClampInView(m_current);
    // The change of the selection is repainted, then the old and the new current cells for their
    // focus state.
    selectionMoved(oldSel);
    InvalidateCell(oldCurrent.X, oldCurrent.Y);
    InvalidateCell(m_current.X, m_current.Y);
}

void TXJCustomGrid::MoveColRow(int col, int row, bool moveAnchor, bool show)
{
    moveCurrent(col, row, moveAnchor, show);
}

// The anchor stays, so the selection grows from it to the cell, and the view follows.
void TXJCustomGrid::MoveCurrentExtending(const TGridCoord &cell) { moveCurrent(cell.X, cell.Y, false, true); }

void TXJCustomGrid::FocusCell(int col, int row, bool moveAnchor)
{
    moveCurrent(col, row, moveAnchor, true);
    // After the move the editor is updated and Click fires, in that order.
    updateEdit();
    Click();
}

void TXJCustomGrid::selectionMoved(const TGridRect &oldSelection)
{
    const TGridRect now = Selection();
    // Example: a selection going from the single cell (2, 3) to the box (2, 3)-(5, 7) repaints (2,
    // 3)-(5, 7).
    if (now == oldSelection)
        return;
    // Repaint the union of both blocks: simple, and only visible cells are painted anyway.
    invalidateRect(TGridRect{std::min(now.Left, oldSelection.Left), std::min(now.Top, oldSelection.Top),
                             std::max(now.Right, oldSelection.Right),
                             std::max(now.Bottom, oldSelection.Bottom)});
}

void TXJCustomGrid::ClampInView(const TGridCoord &cell)
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // Only a cell outside the fully visible part moves the view, and only on the axis where it
    // lies outside.
    if (cell.X > info.Horz.LastFullVisibleCell || cell.Y > info.Vert.LastFullVisibleCell ||
        cell.X < LeftCol() || cell.Y < TopRow()) {
        const TGridCoord maxTopLeft = CalcMaxTopLeft(cell, info);
        TGridCoord topLeft = m_topLeft;
        // A cell before the view becomes the first one shown; a cell after the view is brought to
        // the far edge with the top-left from CalcMaxTopLeft, so the view moves as little as
        // possible.
        if (cell.X < LeftCol())
            topLeft.X = cell.X;
        else if (cell.X > info.Horz.LastFullVisibleCell)
            topLeft.X = maxTopLeft.X;
        if (cell.Y < TopRow())
            topLeft.Y = cell.Y;
        else if (cell.Y > info.Vert.LastFullVisibleCell)
            topLeft.Y = maxTopLeft.Y;
        // The new view never starts among the fixed cells.
        MoveTopLeft(std::max(topLeft.X, m_fixedCols), std::max(topLeft.Y, m_fixedRows));
    }
}

void TXJCustomGrid::MoveTopLeft(int left, int top)
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // The view can range from the first scrollable cell to the top-left from which the last cell
    // is fully in view; a grid that fits has the fixed count as its only value.
    const TGridCoord maxTopLeft = CalcMaxTopLeft({m_colCount - 1, m_rowCount - 1}, info);
    left = std::clamp(left, m_fixedCols, std::max(m_fixedCols, maxTopLeft.X));
    top = std::clamp(top, m_fixedRows, std::max(m_fixedRows, maxTopLeft.Y));
    // An unchanged view skips the whole chain below, including the signal.
    if (left == m_topLeft.X && top == m_topLeft.Y)
        return;
    m_topLeft = {left, top};
    // The order is the bar positions, then the editor's place through TopLeftChanged, the input
    // method, the repaint and, last, the topLeftMoved signal.
    updateScrollPos();
    TopLeftChanged();
    UpdateInputMethod();
    InvalidateGrid();
    emit topLeftMoved();
}

void TXJCustomGrid::TopLeftChanged()
{
    // The editor follows its cell only in editor mode.
    if (m_editorMode && m_inplaceEdit)
        m_inplaceEdit->UpdateLoc(CellRect(Col(), Row()));
}

void TXJCustomGrid::TimedScroll(TGridScrollDirection direction)
{
    TGridCoord next = m_current;
    // Each flag in the direction moves one cell, so sdLeft with sdDown moves diagonally; a move
    // stops at the fixed cells and at the last cell, and it extends the selection.
    if ((direction & sdLeft) && next.X > m_fixedCols)
        --next.X;
    if ((direction & sdRight) && next.X < m_colCount - 1)
        ++next.X;
    if ((direction & sdUp) && next.Y > m_fixedRows)
        --next.Y;
    if ((direction & sdDown) && next.Y < m_rowCount - 1)
        ++next.Y;
    if (next != m_current)
        MoveCurrentExtending(next);
}

void TXJCustomGrid::ColWidthsChanged()
{
    updateScrollRange();
    // A visible editor is moved to its cell's new rectangle.
    if (m_inplaceEdit && m_inplaceEdit->isVisible())
        m_inplaceEdit->UpdateLoc(CellRect(Col(), Row()));
}

void TXJCustomGrid::RowHeightsChanged()
{
    updateScrollRange();
    if (m_inplaceEdit && m_inplaceEdit->isVisible())
        m_inplaceEdit->UpdateLoc(CellRect(Col(), Row()));
}

// ====================================================================================
// Moving, deleting, inserting
// ====================================================================================

void TXJCustomGrid::moveExtent(std::vector<int> &extents, int fromIndex, int toIndex)
{
    if (extents.empty())
        return;
    // The size is erased and then inserted, so toIndex is its final place: 10, 20, 30, 40 moved
    // from 1 to 3 become 10, 30, 40, 20. Nothing happens when no sizes are stored.
    const int v = extents[size_t(fromIndex)];
    extents.erase(extents.begin() + fromIndex);
    extents.insert(extents.begin() + toIndex, v);
}

void TXJCustomGrid::MoveColumn(int fromIndex, int toIndex)
{
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= m_colCount || toIndex >= m_colCount)
        invalidOp(EInvalidGridOperation::IndexOutOfRange);
    if (fromIndex == toIndex)
        return;
    moveExtent(m_colWidths, fromIndex, toIndex);
    // The tab stops, the current cell, the anchor and the editor's column all move with the
    // column, so they stay on the same data.
    moveExtent(m_tabStops, fromIndex, toIndex);
    moveAdjust(m_current.X, fromIndex, toIndex);
    moveAdjust(m_anchor.X, fromIndex, toIndex);
    if (m_inplaceCol >= 0)
        moveAdjust(m_inplaceCol, fromIndex, toIndex);
    // The ColumnMoved hook runs before the colMoved signal, and both run before the widths-changed
    // hook.
    ColumnMoved(fromIndex, toIndex);
    emit colMoved(fromIndex, toIndex);
    if (!m_colWidths.empty())
        ColWidthsChanged();
    InvalidateGrid();
    updateEdit();
}

void TXJCustomGrid::MoveRow(int fromIndex, int toIndex)
{
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= m_rowCount || toIndex >= m_rowCount)
        invalidOp(EInvalidGridOperation::IndexOutOfRange);
    if (fromIndex == toIndex)
        return;
    moveExtent(m_rowHeights, fromIndex, toIndex);
    moveAdjust(m_current.Y, fromIndex, toIndex);
    moveAdjust(m_anchor.Y, fromIndex, toIndex);
    if (m_inplaceRow >= 0)
        moveAdjust(m_inplaceRow, fromIndex, toIndex);
    RowMoved(fromIndex, toIndex);
    emit rowMoved(fromIndex, toIndex);
    if (!m_rowHeights.empty())
        RowHeightsChanged();
    InvalidateGrid();
    updateEdit();
}

void TXJCustomGrid::DeleteColumn(int col)
{
    // The column is first moved to the end, so shrinking the count drops it, and the widths, tab
    // stops and cells after it shift one place to the left.
    MoveColumn(col, m_colCount - 1);
    setColCount(m_colCount - 1);
}

void TXJCustomGrid::DeleteRow(int row)
{
    MoveRow(row, m_rowCount - 1);
    setRowCount(m_rowCount - 1);
}

void TXJCustomGrid::AdjustSize(int index, int amount, bool rows)
{
    if (amount == 0)
        return;
    int &count = rows ? m_rowCount : m_colCount;
    const int newCount = count + amount;
    // A new count below 1 or below the index, an index outside 0 to the count, or a count above
    // MaxExtentCount throws; a zero amount does nothing.
    if (newCount < index || newCount < 1)
        invalidOp(EInvalidGridOperation::TooManyDeleted);
    if (newCount > MaxExtentCount)
        invalidOp(EInvalidGridOperation::GridTooLarge);
    if (index < 0 || index > count)
        invalidOp(EInvalidGridOperation::IndexOutOfRange);
    const int oldCols = m_colCount, oldRows = m_rowCount;
    // The editor is hidden before the indexes change under it.
    hideEdit();
    auto adjust = [&](std::vector<int> &v, int def) {
        if (v.empty())
            return;
        // New cells take the default size and are tab stops; a deletion that runs past the stored
        // entries stops at their end.
        if (amount > 0)
            v.insert(v.begin() + index, size_t(amount), def);
        else
            v.erase(v.begin() + index, v.begin() + std::min<int>(int(v.size()), index - amount));
    };
    adjust(rows ? m_rowHeights : m_colWidths, rows ? m_defaultRowHeight : m_defaultColWidth);
    if (!rows)
        adjust(m_tabStops, 1);
    count = newCount;
    TGridCoord cur = m_current;
    int &c = rows ? cur.Y : cur.X;
    // The current index moves with the cells after the change, and one inside the deleted span
    // lands on the index. Example: deleting 3 rows at index 4 moves row 5 to 4 and row 8 to 5.
    if (c >= index) {
        if (amount < 0 && c < index - amount)
            c = index;
        else
            c += amount;
    }
    const int fixed = rows ? m_fixedRows : m_fixedCols;
    // Fixed cells must stay fewer than the count, so they are cut to count - 1.
    if (fixed >= count) {
        if (rows)
            m_fixedRows = count - 1;
        else
            m_fixedCols = count - 1;
    }
    cur.X = std::clamp(cur.X, std::min(m_fixedCols, m_colCount - 1), m_colCount - 1);
    cur.Y = std::clamp(cur.Y, std::min(m_fixedRows, m_rowCount - 1), m_rowCount - 1);
    m_topLeft.X = std::clamp(m_topLeft.X, m_fixedCols, m_colCount - 1);
    m_topLeft.Y = std::clamp(m_topLeft.Y, m_fixedRows, m_rowCount - 1);
    // The anchor collapses onto the new current cell; moveCurrent then runs SelectCell, the editor
    // and the scrolling.
    m_anchor = cur;
    m_current = cur;
    moveCurrent(cur.X, cur.Y, true, true);
    SizeChanged(oldCols, oldRows);
    updateScrollRange();
    InvalidateGrid();
}

// ====================================================================================
// Scroll bars
// ====================================================================================

void TXJCustomGrid::updateScrollRange()
{
    // Guards against re-entry: setting a bar's range can show or hide the bar, which resizes the
    // viewport and comes back here through resizeEvent.
    if (m_settingScrollBars)
        return;
    m_settingScrollBars = true;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const TGridCoord maxTopLeft = CalcMaxTopLeft({m_colCount - 1, m_rowCount - 1}, info);
    const bool hAllowed = m_scrollBars == TScrollStyle::ssHorizontal || m_scrollBars == TScrollStyle::ssBoth;
    const bool vAllowed = m_scrollBars == TScrollStyle::ssVertical || m_scrollBars == TScrollStyle::ssBoth;

    QScrollBar *v = verticalScrollBar();
    if (vAllowed && maxTopLeft.Y > m_fixedRows) {
        // The bar runs from 0 to ScrollBarMax however many rows there are. Its value is a share of
        // the rows up to the last top row, and its page step is the share of the rows in view: 20
        // rows in view of a span of 100 give a fifth of ScrollBarMax.
        v->setRange(0, ScrollBarMax);
        const int visible = std::max(1, info.Vert.LastFullVisibleCell - TopRow() + 1);
        v->setPageStep(std::clamp(
            int(qint64(ScrollBarMax) * visible / std::max(1, maxTopLeft.Y - m_fixedRows)), 1, ScrollBarMax));
    } else {
        v->setRange(0, 0);
    }

    QScrollBar *h = horizontalScrollBar();
    // A single column scrolls by pixels over its overflow: an 800-pixel column in a 500-pixel
    // client area gives a range of 0 to 300, a step of one digit's width and a page of 500.
    if (hAllowed && m_colCount == 1) {
        // One column scrolls by pixels.
        const int client = info.Horz.GridExtent - info.Horz.FixedBoundary;
        const int maxOffset = std::max(0, extent(false, 0) - client);
        h->setRange(0, maxOffset);
        h->setSingleStep(std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0'))));
        h->setPageStep(std::max(1, client));
        m_colOffset = std::clamp(m_colOffset, 0, maxOffset);
    } else if (hAllowed && maxTopLeft.X > m_fixedCols) {
        // Cell scrolling has no pixel offset.
        m_colOffset = 0;
        h->setRange(0, ScrollBarMax);
        const int visible = std::max(1, info.Horz.LastFullVisibleCell - LeftCol() + 1);
        h->setPageStep(std::clamp(
            int(qint64(ScrollBarMax) * visible / std::max(1, maxTopLeft.X - m_fixedCols)), 1, ScrollBarMax));
    } else {
        m_colOffset = 0;
        h->setRange(0, 0);
    }
    m_settingScrollBars = false;

    // A larger view may leave the top-left cell past its largest possible place.
    const TGridCoord clamped{std::clamp(m_topLeft.X, m_fixedCols, std::max(m_fixedCols, maxTopLeft.X)),
                             std::clamp(m_topLeft.Y, m_fixedRows, std::max(m_fixedRows, maxTopLeft.Y))};
    if (!(clamped == m_topLeft))
        MoveTopLeft(clamped.X, clamped.Y);
    updateScrollPos();
}

void TXJCustomGrid::updateScrollPos()
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const TGridCoord maxTopLeft = CalcMaxTopLeft({m_colCount - 1, m_rowCount - 1}, info);
    QScrollBar *v = verticalScrollBar();
    // A bar whose thumb is held down is left alone, so the code does not fight the drag.
    if (v->maximum() > 0 && !v->isSliderDown()) {
        const qint64 span = std::max(1, maxTopLeft.Y - m_fixedRows);
        // Example: 1 fixed row, a last top row of 101 and a top row of 51 give a span of 100 and a
        // value of half ScrollBarMax.
        v->setValue(int(qint64(TopRow() - m_fixedRows) * ScrollBarMax / span));
    }
    QScrollBar *h = horizontalScrollBar();
    if (h->maximum() > 0 && !h->isSliderDown()) {
        if (m_colCount == 1) {
            h->setValue(m_colOffset);
        } else {
            const qint64 span = std::max(1, maxTopLeft.X - m_fixedCols);
            h->setValue(int(qint64(LeftCol() - m_fixedCols) * ScrollBarMax / span));
        }
    }
}

void TXJCustomGrid::scrollBarAction(bool vertical, int action)
{
    QScrollBar *bar = vertical ? verticalScrollBar() : horizontalScrollBar();
    if (!vertical && m_colCount == 1) {
        // Pixel scrolling of a single column: the bar's own steps are the grid's steps.
        if (action == QAbstractSlider::SliderMove && !(m_options & goThumbTracking))
            return;
        // Without thumb tracking, a drag changes nothing until the release, where applyThumb reads
        // the bar's value.
        m_colOffset = std::clamp(bar->sliderPosition(), 0, bar->maximum());
        TopLeftChanged();
        InvalidateGrid();
        return;
    }
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const TGridAxisDrawInfo &axis = vertical ? info.Vert : info.Horz;
    const TGridCoord maxTopLeft = CalcMaxTopLeft({m_colCount - 1, m_rowCount - 1}, info);
    const int fixed = axis.FixedCellCount;
    const int maxTop = std::max(fixed, vertical ? maxTopLeft.Y : maxTopLeft.X);
    const int first = axis.FirstGridCell;
    const int page = std::max(1, axis.LastFullVisibleCell - first + 1);
    int next = first;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        // A single step skips rows or columns of size 0, so it lands on a shown cell whenever
        // there is one before the limit.
        next = first + 1;
        while (next < maxTop && axis.GetExtent(next) <= 0)
            ++next;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        next = first - 1;
        while (next > fixed && axis.GetExtent(next) <= 0)
            --next;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        // A page is the count of cells fully in view, at least 1.
        next = first + page;
        break;
    case QAbstractSlider::SliderPageStepSub:
        next = first - page;
        break;
    case QAbstractSlider::SliderToMinimum:
        next = fixed;
        break;
    case QAbstractSlider::SliderToMaximum:
        next = maxTop;
        break;
    case QAbstractSlider::SliderMove:
        if (!(m_options & goThumbTracking))
            return; // the view follows when the thumb is released
        // The thumb's position maps back onto the top cells: at half of ScrollBarMax, with 1 fixed
        // row and a last top row of 101, the view starts at row 51.
        next = fixed + int(qint64(bar->sliderPosition()) * (maxTop - fixed) / ScrollBarMax);
        break;
    default:
        return;
    }
    // Every step ends in the range from the first scrollable cell to the last top-left.
    next = std::clamp(next, fixed, maxTop);
    if (vertical)
        MoveTopLeft(LeftCol(), next);
    else
        MoveTopLeft(next, TopRow());
    // After a step the thumb snaps to the cell's place; during a drag it stays where the pointer
    // holds it.
    if (action != QAbstractSlider::SliderMove) {
        const qint64 span = std::max(1, maxTop - fixed);
        bar->setSliderPosition(int(qint64(next - fixed) * ScrollBarMax / span));
    }
}

void TXJCustomGrid::applyThumb(bool vertical)
{
    QScrollBar *bar = vertical ? verticalScrollBar() : horizontalScrollBar();
    if (!vertical && m_colCount == 1) {
        m_colOffset = std::clamp(bar->value(), 0, bar->maximum());
        TopLeftChanged();
        InvalidateGrid();
        return;
    }
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const TGridCoord maxTopLeft = CalcMaxTopLeft({m_colCount - 1, m_rowCount - 1}, info);
    const int fixed = vertical ? m_fixedRows : m_fixedCols;
    const int maxTop = std::max(fixed, vertical ? maxTopLeft.Y : maxTopLeft.X);
    // The released thumb's value is mapped to the top cell as in scrollBarAction, and the thumb
    // then snaps to that cell's place; this runs with or without thumb tracking.
    const int next = fixed + int(qint64(bar->value()) * (maxTop - fixed) / ScrollBarMax);
    if (vertical)
        MoveTopLeft(LeftCol(), next);
    else
        MoveTopLeft(next, TopRow());
    updateScrollPos();
}

// Left empty so that QAbstractScrollArea never scrolls the viewport's pixels when a bar changes.
void TXJCustomGrid::scrollContentsBy(int, int)
{
    // The view is kept by the top-left cell, not by the bars' values: see scrollBarAction.
}

// ====================================================================================
// Size, showing, font
// ====================================================================================

void TXJCustomGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new size changes how many cells fit, so the bars, and possibly the top-left cell, are set
    // again.
    updateScrollRange();
    if (m_inplaceEdit && m_inplaceEdit->isVisible())
        m_inplaceEdit->UpdateLoc(CellRect(Col(), Row()));
}

void TXJCustomGrid::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    updateScrollRange();
    updateEdit(); // with goAlwaysShowEditor the editor shows with the grid
}

void TXJCustomGrid::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // The cached glyphs belong to the old font, so the cache is dropped and rebuilt on the next
    // fast draw.
    if (event->type() == QEvent::FontChange)
        m_textCache.reset();
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        InvalidateGrid();
}
