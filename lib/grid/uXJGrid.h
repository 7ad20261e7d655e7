#pragma once
// TXJCustomGrid: the in-house grid control with its in-place editor.
//
// A QAbstractScrollArea that paints its own cells: fixed (non-scrolling) leading rows and columns,
// one line colour for every grid line, sizes stored only where they differ from the defaults,
// sizing and moving rows and columns with the mouse, range selection, the key table and the
// in-place editor. It stores no cell contents: a derived grid draws each cell (DrawCell) and
// supplies the text the editor edits (GetEditText / SetEditText). Only the visible cells are
// visited, so a grid of any row count paints in the time of one screen.
#include "lib/grid/uXJImeMode.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QPainter;

/// Raised by the grid for out-of-range indices and counts, with one of the messages below.
class EInvalidGridOperation : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    static constexpr const char *IndexOutOfRange = "Grid index out of range";
    static constexpr const char *TooManyDeleted = "Too many rows or columns deleted";
    static constexpr const char *GridTooLarge = "Grid too large for operation";
    static constexpr const char *FixedColTooBig = "Fixed column count must be less than column count";
    static constexpr const char *FixedRowTooBig = "Fixed row count must be less than row count";
};

/// The grid's options, in bit order.
enum TSWGridOption : quint16 {
    goFixedVertLine = 0x0001,     // vertical lines between fixed cells
    goFixedHorzLine = 0x0002,     // horizontal lines between fixed cells
    goVertLine = 0x0004,          // vertical lines between scrollable cells
    goHorzLine = 0x0008,          // horizontal lines between scrollable cells
    goRangeSelect = 0x0010,       // dragging or shift-moving selects a block of cells
    goDrawFocusSelected = 0x0020, // the focused cell is highlighted like the rest of the selection
    goRowSizing = 0x0040,         // row heights can be dragged in the fixed columns
    goColSizing = 0x0080,         // column widths can be dragged in the fixed rows
    goRowMoving = 0x0100,         // rows can be dragged to a new place by their fixed cell
    goColMoving = 0x0200,         // columns can be dragged to a new place by their fixed cell
    goEditing = 0x0400,           // cells can be edited in place
    goTabs = 0x0800,              // Tab and Shift+Tab move between cells
    goRowSelect = 0x1000,         // the whole row is selected; excludes goAlwaysShowEditor
    goAlwaysShowEditor = 0x2000,  // the editor opens as soon as a cell is current
    goThumbTracking = 0x4000,     // the view follows the scroll-bar thumb while it is dragged
    goReceiptMode = 0x8000,       // stored only: the grid gives it no behaviour
};
Q_DECLARE_FLAGS(TSWGridOptions, TSWGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSWGridOptions)

/// A cell's states while it is drawn.
enum TSWGridDrawStateFlag : quint8 { gdSelected = 0x1, gdFocused = 0x2, gdFixed = 0x4 };
Q_DECLARE_FLAGS(TSWGridDrawState, TSWGridDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSWGridDrawState)

/// The direction flags of TimedScroll.
enum TGridScrollDirectionFlag : quint8 { sdLeft = 1, sdRight = 2, sdUp = 4, sdDown = 8 };
Q_DECLARE_FLAGS(TGridScrollDirection, TGridScrollDirectionFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridScrollDirection)

enum class TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };
enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum class TBorderStyle { bsNone, bsSingle };

/// A cell: column X, row Y.
struct TGridCoord {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TGridCoord &, const TGridCoord &) = default;
};

/// A rectangle of cells, corners included.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool contains(int col, int row) const
    {
        return col >= Left && col <= Right && row >= Top && row <= Bottom;
    }
    friend bool operator==(const TGridRect &, const TGridRect &) = default;
};

/// The layout of one axis as the grid is painted now (pixels along the axis, in the viewport).
struct TGridAxisDrawInfo {
    int EffectiveLineWidth = 0;        // 0 when the axis' line options are off, else GridLineWidth
    int FixedBoundary = 0;             // end of the fixed cells (their lines included)
    int GridBoundary = 0;              // end of the last cell drawn, at most GridExtent
    int GridExtent = 0;                // the viewport's size along the axis
    int LastFullVisibleCell = 0;       // last scrollable cell fully in view
    int FullVisBoundary = 0;           // end of that cell (its line included)
    int LastVisibleCell = 0;           // last scrollable cell in view, even partly
    int FixedCellCount = 0;            // FixedCols / FixedRows
    int FirstGridCell = 0;             // LeftCol / TopRow
    int GridCellCount = 0;             // ColCount / RowCount
    int Offset = 0;                    // pixels the first scrollable cell is scrolled by (one column)
    std::function<int(int)> GetExtent; // width / height of a cell
};

struct TGridDrawInfo {
    TGridAxisDrawInfo Horz;
    TGridAxisDrawInfo Vert;
};

class TXJCustomGrid;

/// The in-place cell editor: a frameless line edit (with Qt's input mask) placed over the current
/// cell. Navigation keys go to the grid; editing is refused where the grid cannot modify.
class TXJInplaceEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TXJInplaceEdit(TXJCustomGrid *grid);

    TXJCustomGrid *Grid() const { return m_grid; }

    /// Caret to the end, nothing selected.
    void Deselect();
    /// Hides the editor; gives the focus back to the grid when the editor had it.
    void Hide();
    /// Shows the editor at a rectangle (an empty one hides it).
    void Move(const QRect &rect);
    /// Move, and repaint it.
    void UpdateLoc(const QRect &rect);
    bool IsVisible() const { return isVisible(); }
    /// Repaints the editor and the grid area under it.
    void Invalidate();

    /// Clears the text, then loads the mask, text and maximum length from the grid's hooks.
    virtual void UpdateContents();
    /// Whether a drop-down list of the editor's own is open (a pick list); none in the base.
    virtual bool ListVisible() const { return false; }

protected:
    /// Sets the text 2 pixels inside the editor.
    virtual void BoundsChanged();
    /// Asks the grid's CanEditModify.
    virtual bool EditCanModify();

    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    /// A composition is typed like keys: refused where the grid cannot modify or the cell does
    /// not accept its characters.
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool isEditingKey(const QKeyEvent *event) const;
    TXJCustomGrid *m_grid;
};

/// The grid control. Names of properties and hooks are the established ones; getters take the property's
/// name and setters "set" + name.
class TXJCustomGrid : public QAbstractScrollArea {
    Q_OBJECT
    friend class TXJInplaceEdit;

public:
    static constexpr int MaxExtentCount = 134217725;
    static constexpr int ScrollBarMax = 127; // a scroll bar runs from 0 to 127
    static constexpr int DragTimerInterval = 60;

    explicit TXJCustomGrid(QWidget *parent = nullptr);
    ~TXJCustomGrid() override;

    // ----- properties -----
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(TBorderStyle value);
    QColor Color() const { return m_color; }
    void setColor(const QColor &value);
    QColor FixedColor() const { return m_fixedColor; }
    void setFixedColor(const QColor &value);
    QColor LineColor() const { return m_lineColor; }
    void setLineColor(const QColor &value);
    int GridLineWidth() const { return m_gridLineWidth; }
    void setGridLineWidth(int value);
    TSWGridOptions Options() const { return m_options; }
    void setOptions(TSWGridOptions value);
    /// The input-method mode of the grid (don't-care by default); a derived grid may give each
    /// cell its own (CurrentImeMode).
    TImeMode ImeMode() const { return m_imeMode; }
    void setImeMode(TImeMode mode);
    QString ImeName() const { return m_imeName; }
    void setImeName(const QString &name) { m_imeName = name; }
    TScrollStyle ScrollBars() const { return m_scrollBars; }
    void setScrollBars(TScrollStyle value);

    int Col() const { return m_current.X; }
    void setCol(int value);
    int Row() const { return m_current.Y; }
    void setRow(int value);
    int ColCount() const { return m_colCount; }
    void setColCount(int value);
    int RowCount() const { return m_rowCount; }
    void setRowCount(int value);
    int FixedCols() const { return m_fixedCols; }
    void setFixedCols(int value);
    int FixedRows() const { return m_fixedRows; }
    void setFixedRows(int value);
    int DefaultColWidth() const { return m_defaultColWidth; }
    void setDefaultColWidth(int value); // forgets the stored widths
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(int value); // forgets the stored heights
    int ColWidths(int index) const;
    void setColWidths(int index, int value);
    int RowHeights(int index) const;
    void setRowHeights(int index, int value);
    bool TabStops(int index) const;
    void setTabStops(int index, bool value);
    /// Whether widths / heights are stored (they are only once one differs from the default).
    bool HasStoredColWidths() const { return !m_colWidths.empty(); }
    bool HasStoredRowHeights() const { return !m_rowHeights.empty(); }
    int LeftCol() const { return m_topLeft.X; }
    void setLeftCol(int value);
    int TopRow() const { return m_topLeft.Y; }
    void setTopRow(int value);
    TGridRect Selection() const;
    void setSelection(const TGridRect &value);
    /// Scrollable columns / rows fully in view.
    int VisibleColCount() const;
    int VisibleRowCount() const;
    bool EditorMode() const { return m_editorMode; }
    void setEditorMode(bool value);
    bool DefaultDrawing() const { return m_defaultDrawing; }
    void setDefaultDrawing(bool value) { m_defaultDrawing = value; }
    TXJInplaceEdit *InplaceEditor() const { return m_inplaceEdit; }
    TGridState GridState() const { return m_gridState; }
    /// Pixels by which a single column is scrolled horizontally.
    int ColOffset() const { return m_colOffset; }

    /// The event fired by DrawFooter (never called by this grid or the data grid).
    std::function<void(TXJCustomGrid *sender, int col, int row, QRect &rect, TSWGridDrawState state)>
        OnDrawFooter;

    // ----- operations -----
    /// The cell under a viewport point; (-1, -1) outside the cells.
    TGridCoord MouseCoord(int x, int y) const;
    /// The visible viewport rectangle of a cell (empty when it is not in view).
    QRect CellRect(int col, int row) const;
    /// The visible viewport rectangle of a block of cells.
    QRect BoxRect(int left, int top, int right, int bottom) const;
    void InvalidateCell(int col, int row);
    void InvalidateCol(int col);
    void InvalidateRow(int row);
    void InvalidateGrid();
    /// The editor reloads its cell.
    void InvalidateEditor();
    /// EditorMode on, and the editor shows where CanEditShow allows.
    void ShowEditor();
    /// EditorMode off; the editor's text is handed to SetEditText and the editor hides.
    void HideEditor();
    /// Opens the editor and passes one typed character to it.
    void ShowEditorChar(const QString &ch);
    /// Makes a cell current (SelectCell may refuse); with moveAnchor the selection collapses to
    /// it; with show the view scrolls to it.
    void MoveColRow(int col, int row, bool moveAnchor, bool show);
    /// Moves a column / row to another index (the extents move with it), then ColumnMoved /
    /// RowMoved and the signal colMoved / rowMoved.
    void MoveColumn(int fromIndex, int toIndex);
    void MoveRow(int fromIndex, int toIndex);
    /// True when a viewport point is on a sizable line.
    bool Sizing(int x, int y) const;
    /// Scrolls the painted data by pixels (repaints the grid).
    void ScrollData(int dx, int dy);
    /// The layout of both axes as painted now.
    void CalcDrawInfo(TGridDrawInfo &info) const;

    /// The drag timer: 60 ms ticks while selecting or moving with the mouse. A test (or a
    /// derived grid) can fire a tick itself; a tick acts on the last mouse position seen.
    bool DragTimerActive() const { return m_dragTimer.isActive(); }
    void FireDragTimer() { dragTimerTick(); }

signals:
    void clicked();
    void doubleClicked();
    void colMoved(int fromIndex, int toIndex);
    void rowMoved(int fromIndex, int toIndex);
    void topLeftMoved();

protected:
    // ----- hooks for derived grids (virtual operations) -----

    /// Decides whether a viewport point is on a sizable line: a zone at least 7 pixels wide
    /// centred on a line between scrollable columns (in the fixed rows, with goColSizing) or
    /// rows (in the fixed columns, with goRowSizing).
    virtual void CalcSizingState(int x, int y, TGridState &state, int &index, int &sizingPos, int &sizingOfs,
                                 const TGridDrawInfo &info) const;
    /// Makes the in-place editor; the base makes a TXJInplaceEdit.
    virtual TXJInplaceEdit *CreateEditor();
    /// Whether the editor may show now: goEditing without goRowSelect, EditorMode on, and either
    /// goAlwaysShowEditor or the grid is the active control of its window.
    virtual bool CanEditShow() const;
    /// Draws one cell. The painter's font, pen (text colour) and brush (fill) are set, the cell
    /// is already filled (with DefaultDrawing) and the painter is clipped to the cell.
    virtual void DrawCell(QPainter &painter, int col, int row, const QRect &rect, TSWGridDrawState state) = 0;
    /// Whether a cell may become current; the base allows every cell.
    virtual bool SelectCell(int /*col*/, int /*row*/) { return true; }
    /// Moves the column / row to the end and lowers the count by one.
    virtual void DeleteColumn(int col);
    virtual void DeleteRow(int row);

    /// Inserts (amount > 0) or removes (amount < 0) columns or rows at an index.
    virtual void AdjustSize(int index, int amount, bool rows);
    /// Whether the editor takes a typed character / the grid takes a key.
    virtual bool CanEditAcceptKey(QChar /*key*/) { return true; }
    virtual bool CanGridAcceptKey(int /*key*/, Qt::KeyboardModifiers /*shift*/) { return true; }
    /// Whether the editor may change the text (the can-edit-modify flag). A question only: it
    /// changes nothing, whoever asks and whenever.
    virtual bool CanEditModify() { return m_canEditModify; }
    /// The editor is about to change the cell's text (a key, a paste, a composition): true when
    /// it may. The base answers CanEditModify; a data grid puts its record into edit state here.
    virtual bool StartEditModify() { return CanEditModify(); }
    /// The input-method mode in force at the current cell; the base has the grid's own.
    virtual TImeMode CurrentImeMode() const { return m_imeMode; }
    /// The text the editor edits, the text it hands back, its input mask and its maximum length
    /// (0: no limit; a negative limit makes the cell read-only).
    virtual QString GetEditText(int /*col*/, int /*row*/) { return QString(); }
    virtual void SetEditText(int /*col*/, int /*row*/, const QString & /*value*/) {}
    virtual QString GetEditMask(int /*col*/, int /*row*/) { return QString(); }
    virtual int GetEditLimit() { return 0; }
    /// After a column / row moved.
    virtual void ColumnMoved(int /*fromIndex*/, int /*toIndex*/) {}
    virtual void RowMoved(int /*fromIndex*/, int /*toIndex*/) {}
    /// Fires OnDrawFooter; a derived grid that paints a footer cell calls it.
    virtual void DrawFooter(int col, int row, const QRect &rect, TSWGridDrawState state);
    /// After ColCount or RowCount changed.
    virtual void SizeChanged(int /*oldColCount*/, int /*oldRowCount*/) {}
    /// After the view scrolled: moves a visible editor to the current cell.
    virtual void TopLeftChanged();
    /// Moves the current cell one step in each flagged direction that stays inside the
    /// scrollable cells (the selection extends from the anchor).
    virtual void TimedScroll(TGridScrollDirection direction);
    /// After widths / heights changed: update the scroll range and the editor.
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    /// Mouse moving of columns and rows: whether to begin, to accept a target, to finish.
    virtual bool BeginColumnDrag(int & /*origin*/, int & /*destination*/, const QPoint & /*mousePt*/)
    {
        return true;
    }
    virtual bool BeginRowDrag(int & /*origin*/, int & /*destination*/, const QPoint & /*mousePt*/)
    {
        return true;
    }
    virtual bool CheckColumnDrag(int & /*origin*/, int & /*destination*/, const QPoint & /*mousePt*/)
    {
        return true;
    }
    virtual bool CheckRowDrag(int & /*origin*/, int & /*destination*/, const QPoint & /*mousePt*/)
    {
        return true;
    }
    virtual bool EndColumnDrag(int & /*origin*/, int & /*destination*/, const QPoint & /*mousePt*/)
    {
        return true;
    }
    virtual bool EndRowDrag(int & /*origin*/, int & /*destination*/, const QPoint & /*mousePt*/)
    {
        return true;
    }

    // Keys: a key press on the grid goes to KeyDown, then KeyPress, and a character neither
    // used then opens the editor with it (with goEditing: Backspace and every character from the
    // space up, the main keyboard "+" included). A key the editor does not keep (Up, Down,
    // PgUp, PgDn, Esc, Tab, ...) reaches the grid's keyPressEvent the same way; a key no one
    // uses (Esc) is left to the window.

    /// The key table (navigation, Tab with goTabs, F2); true when the key was used (or dropped
    /// because CanGridAcceptKey refused it).
    virtual bool KeyDown(QKeyEvent *event);
    /// The grid's share of a typed character, also asked by the editor before it types: the
    /// keypad "+" is swallowed (it selects and is never typed into a cell; a derived grid that
    /// toggles a row's selection with it overrides this); Enter toggles the editor unless
    /// goAlwaysShowEditor. True when the character was used.
    virtual bool KeyPress(QKeyEvent *event);
    /// The grid's key-down event for a key typed in the editor, before the editor acts on it;
    /// true consumes the key. The base does nothing.
    virtual bool EditorKeyDown(QKeyEvent * /*event*/) { return false; }
    /// The click and double-click handling (the base emits clicked() / doubleClicked()).
    virtual void Click();
    virtual void DblClick();

    /// Draws a cell's text in a rectangle, inset by a margin, with the painter's pen: the fast
    /// road for DrawCell. Text of simple scripts (Latin, CJK, their punctuation) in the grid's own
    /// font is laid out from a per-grid glyph cache, skipping Qt's shaping, which is most of a
    /// screen's painting time; any other text, or another font on the painter, takes drawText.
    void DrawCellText(QPainter &painter, const QRect &rect, const QString &text,
                      Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, int margin = 2);

    /// Whether the grid is the active control of its window (the editor's focus counts as the
    /// grid's, since the editor hands the window's active control to the grid).
    bool IsActiveControl() const;
    /// The current cell and the anchor (the fixed corner of the range selection).
    TGridCoord Current() const { return m_current; }
    TGridCoord Anchor() const { return m_anchor; }
    /// Moves the current cell, extending the selection from the anchor (with goRangeSelect).
    void MoveCurrentExtending(const TGridCoord &cell);
    /// Makes a cell current, updates the editor and fires Click (keyboard and wheel moves).
    void FocusCell(int col, int row, bool moveAnchor);
    /// Scrolls so that a cell is fully in view.
    void ClampInView(const TGridCoord &cell);
    /// The top-left cell that shows the given cell as the last one in view.
    TGridCoord CalcMaxTopLeft(const TGridCoord &cell, const TGridDrawInfo &info) const;
    /// Sets the top-left scrollable cell (clamped), updating the scroll bars.
    void MoveTopLeft(int left, int top);

    /// The extents as stored: empty while every column (row) has the default size.
    const std::vector<int> &StoredColWidths() const { return m_colWidths; }
    const std::vector<int> &StoredRowHeights() const { return m_rowHeights; }
    /// The virtual-view flag (false in the base).
    bool m_virtualView = false;

    // ----- Qt plumbing -----
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent *event) override;
    /// Input methods: the grid answers for its current cell, and a composition that starts in
    /// a cell opens the editor there and lands in it.
    void inputMethodEvent(QInputMethodEvent *event) override;

public:
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    /// Tells the platform's input method that the current cell or its mode changed.
    void UpdateInputMethod();

private:
    int extent(bool rows, int index) const;
    void setExtent(bool rows, int index, int value);
    void changeCount(bool rows, int newCount);
    void moveExtent(std::vector<int> &extents, int fromIndex, int toIndex);
    void calcAxis(TGridAxisDrawInfo &axis, bool rows) const;
    int cellStart(const TGridAxisDrawInfo &axis, int index) const;
    int coordFromPos(const TGridAxisDrawInfo &axis, int pos) const;
    TGridCoord calcCoordFromPoint(int x, int y, const TGridDrawInfo &info) const;
    int maxTopLeftOf(const TGridAxisDrawInfo &axis) const;

    void paintLines(QPainter &p, const TGridDrawInfo &info, int col0, int col1, int x0, int row0, int row1,
                    int y0, bool fixedCols, bool fixedRows);
    void paintCells(QPainter &p, const TGridDrawInfo &info, int col0, int col1, int x0, int row0, int row1,
                    int y0, const QColor &fill, TSWGridDrawState base, const QRect &clip);
    void paintDragMarker(QPainter &p, const TGridDrawInfo &info);

    void moveCurrent(int col, int row, bool moveAnchor, bool show);
    void keepInScrollableCells();
    void selectionMoved(const TGridRect &oldSelection);
    void invalidateRect(const TGridRect &cells);
    void updateScrollRange();
    void updateScrollPos();
    void scrollBarAction(bool vertical, int action);
    void applyThumb(bool vertical);
    /// A press on a fixed cell starts moving its row or column when the derived grid agrees.
    void beginMoving(bool rows, int index, const QPoint &pt);
    /// While a row or column is moved: the target follows the pointer, scrolling at the ends.
    void moveAndScroll(TGridDrawInfo &info, bool rows, const QPoint &pt);
    void dragTimerTick();
    void stopDragging();

    void updateEdit();
    void hideEdit();
    void updateText();
    void editorFocusOut(QWidget *newFocus);
    void focusLeftGrid();

    TGridCoord m_anchor;
    TBorderStyle m_borderStyle = TBorderStyle::bsSingle;
    bool m_canEditModify = true;
    int m_colCount = 5;
    std::vector<int> m_colWidths; // empty, or one width per column
    std::vector<int> m_tabStops;  // empty, or one flag per column
    TGridCoord m_current;
    int m_defaultColWidth = 64;
    int m_defaultRowHeight = 30;
    int m_fixedCols = 1;
    int m_fixedRows = 1;
    QColor m_fixedColor;
    int m_gridLineWidth = 1;
    TSWGridOptions m_options;
    int m_rowCount = 5;
    std::vector<int> m_rowHeights;
    TScrollStyle m_scrollBars = TScrollStyle::ssBoth;
    TGridCoord m_topLeft;
    int m_sizingIndex = -1;
    int m_sizingPos = 0;
    int m_sizingOfs = 0;
    int m_moveIndex = -1;
    int m_movePos = -1;
    QPoint m_hitTest;
    TXJInplaceEdit *m_inplaceEdit = nullptr;
    int m_inplaceCol = -1;
    int m_inplaceRow = -1;
    int m_colOffset = 0;
    bool m_defaultDrawing = true;
    bool m_editorMode = false;
    QColor m_color;
    QColor m_lineColor;
    TGridState m_gridState = TGridState::gsNormal;
    QTimer m_dragTimer;
    bool m_focusFromEditor = false;
    bool m_imeComposing = false; // a composition is being carried to the editor
    TImeMode m_imeMode = imDontCare;
    QString m_imeName;
    bool m_settingScrollBars = false;
    int m_wheelPending = 0;
    struct TextCache;
    std::unique_ptr<TextCache> m_textCache; // glyphs of the grid's font, for DrawCellText
    QFont m_paintFont;                      // the font set on the painter for the cells
};
