#pragma once
// TXJCustomDBGrid / TXJDBGrid: the data grid of the list windows. Rows are the records of a data
// source, columns come from the column collection, titles can be multi-level. Beyond an ordinary
// data grid: Enter moves like Tab, Delete asks "您是否确定删除?", the keypad "+", Ctrl+Enter, the
// indicator and Ctrl+click select rows, frozen leading columns, Boolean check boxes, a hook that
// restyles a cell's text, and a column-exit veto.
#include "lib/controls/uFormDress.h"
#include "lib/controls/uXjIMEPad.h"
#include "lib/grid/FieldGrid.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QScrollBar;
class TXJCustomDBGrid;
class TXJDBGridInplaceEdit;

/// The grid's end of its data source: passes the dataset's events to the grid.
class TGridDataLink : public FieldGridLink {
public:
    explicit TGridDataLink(TXJCustomDBGrid *grid);
    /// Writes the editor's text into the selected field when it was changed.
    using qj::db::DataLink::updateRecord;

protected:
    void activeChanged() override;
    void dataSetChanged() override;
    void dataSetScrolled(int distance) override;
    void layoutChanged() override;
    void recordChanged(qj::db::Field *field) override;
    void editingChanged() override;
    void focusControl(qj::db::Field *field) override;
    /// A record could not be read as it was painted: told once, read again on a later paint.
    void readFailed() override;

private:
    TXJCustomDBGrid *m_grid;
};

/// The selected rows. Usually the bookmarks of their records, kept sorted; after "全部选定" the
/// list stands for every record the dataset had then, and holds the ones deselected since
/// instead: marking a million rows costs what marking one does, and records added later are not
/// selected, as they would not be had each record been marked.
class TBookmarkList {
public:
    using Bookmark = qj::db::Dataset::Bookmark;

    explicit TBookmarkList(TXJCustomDBGrid *grid)
        : m_grid(grid)
    {
    }
    int Count() const;
    /// The selected bookmarks in ascending order (after "全部选定" one pass over the records).
    std::vector<Bookmark> Bookmarks() const;
    /// Whether the current record is selected; setting it adds or removes it and repaints.
    bool CurrentRowSelected() const;
    void setCurrentRowSelected(bool selected);
    bool Contains(Bookmark bookmark) const;
    /// Selects every record of the dataset, those not read yet included (their count is learnt
    /// first); the current record stays where it is.
    void SelectAll();
    void Clear();
    /// Drops the bookmarks whose records are gone.
    void Refresh();

private:
    Bookmark current() const;
    /// Whether the bookmark is in m_items; index: where it is or would go.
    bool listed(Bookmark bookmark, int *index = nullptr) const;
    /// Whether the record of this bookmark is one of those "全部选定" took (made before it).
    bool coveredByAll(Bookmark bookmark) const { return m_all && bookmark != 0 && bookmark < m_allBelow; }
    /// Turns "every record but these" into the list of the records it holds.
    void listEveryRecord();
    TXJCustomDBGrid *m_grid;
    bool m_all = false;            // "全部选定": every record with a bookmark below m_allBelow...
    Bookmark m_allBelow = 0;       // ...but those in m_items
    std::vector<Bookmark> m_items; // sorted: the selected ones, or with m_all the left-out ones
};

class TXJCustomDBGrid : public FieldGrid {
    Q_OBJECT
    friend class TGridDataLink;
    friend class TBookmarkList;
    friend class TXJDBGridInplaceEdit;

public:
    explicit TXJCustomDBGrid(QWidget *parent = nullptr);
    ~TXJCustomDBGrid() override;

    // ----- properties -----
    void setDataSource(qj::db::DataSource *source);
    void setOptions(TXJDBGridOptions options);
    void setReadOnly(bool readOnly);
    int FrozenCols() const { return m_frozenCols; }
    void setFrozenCols(int count);
    void setTitleFont(const QFont &font);
    QColor TitleFontColor() const { return m_titleFontColor; }
    void setTitleFontColor(const QColor &color);
    TBookmarkList &SelectedRows() { return m_bookmarks; }
    TGridDataLink &DataLink() { return m_dataLink; }

    /// The data column of the current cell.
    int SelectedIndex() const override;
    void setSelectedIndex(int index);
    TXJColumn *FindColumnByTitle(const QString &caption) const;
    /// The title tree of the last layout.
    const THeadTreeNode *TitleRoot() const { return m_titleRoot.get(); }
    const std::vector<TXJLeafCol> &Leaves() const { return m_leaves; }
    int TitleOffset() const { return m_titleOffset; }
    int IndicatorOffset() const { return m_indicatorOffset; }
    /// The grid row of a record of the data link's window, and back.
    int DataRowOf(int gridRow) const { return gridRow - m_titleOffset; }
    /// The grid column of a data column, and back (-1 outside the data columns).
    int RawToDataColumn(int col) const { return col - m_indicatorOffset; }
    int DataToRawColumn(int col) const { return col + m_indicatorOffset; }
    QScrollBar *RecordScrollBar() const { return m_vertBar; }

    void BeginLayout();
    void EndLayout();
    void BeginUpdate() { ++m_updateLock; }
    void EndUpdate()
    {
        if (m_updateLock > 0)
            --m_updateLock;
    }
    /// Lays the grid out again from its columns and data source.
    void LayoutChanged();
    /// How many times the grid has built its title rows, each over every column: changes made
    /// to many columns inside one update of the columns build them once.
    int titleBuildCount() const { return m_titleBuilds; }

    // ----- events -----
    std::function<void(TXJColumn *column)> OnCellClick;
    std::function<void(TXJColumn *column)> OnTitleClick;
    std::function<void(QObject *sender)> OnColEnter;
    std::function<void(QObject *sender, bool &canExit, QString &err)> OnColExit;
    std::function<void(QObject *sender, const QString &cellText, qj::controls::TXjIMEPad *&imePad)>
        OnCellTextChange;
    std::function<void(QObject *sender, const QString &hint)> OnHotKeyHint;
    std::function<void(QObject *sender, int itemIndex, QString &code)> OnCellImeCode;
    std::function<void(QObject *sender, const QString &fieldName, QString &text, QColor &color)>
        OnGetCellTextStyle;
    std::function<void(QObject *sender, int fromIndex, int toIndex)> OnColumnMoved;
    std::function<void(QObject *sender, const QRect &rect, qj::db::Field *field, TSWGridDrawState state)>
        OnDrawDataCell;
    std::function<void(QObject *sender, const QRect &rect, int dataCol, TXJColumn *column,
                       TSWGridDrawState state)>
        OnDrawColumnCell;
    std::function<void(QObject *sender)> OnEditButtonClick;
    std::function<void(QObject *sender)> OnSaveTitleClick;
    /// Filled by the title-row menu and find box: show the menu at a point, open the find box.
    std::function<void(TXJCustomDBGrid *grid, const QPoint &globalPos)> TitleMenuHook;
    std::function<void(TXJCustomDBGrid *grid)> FindBoxHook;
    /// The date dialog and the field lookup that the cell button opens when nothing else does.
    std::function<void(qj::db::Field *field, TXJCustomDBGrid *grid)> ShowSetQueryDateHook;
    std::function<void(TXJCustomDBGrid *grid)> ShowFieldLookupHook;

    // ----- overridable event operations -----
    virtual void CellClick(TXJColumn *column);
    virtual void ColEnter();
    virtual void DrawDataCell(const QRect &rect, qj::db::Field *field, TSWGridDrawState state);
    virtual void DrawColumnCell(const QRect &rect, int dataCol, TXJColumn *column, TSWGridDrawState state);
    virtual void TitleClick(TXJColumn *column);
    virtual void EditButtonClick();
    virtual void ColExit(bool &canExit, QString &err);
    virtual void CellTextChange(const QString &text, qj::controls::TXjIMEPad *&imePad);
    /// The candidate pad the cell editor fills and shows; a press on it gives the grid the choice.
    qj::controls::TXjIMEPad *ImePad() const { return m_imePad; }
    virtual void CellImeCode(int itemIndex, QString &code);
    virtual void GetCellTextStyle(const QString &fieldName, QString &text, QColor &color);
    virtual void HotKeyHint(const QString &text);
    virtual void ShowPopupEditor(TXJColumn *column, int x = -1, int y = -1);

    /// The hint given when the grid takes the focus with the editor hidden.
    static QString GridKeyHint();
    /// Whether a field holds dates (or times): the cell button opens the date dialog for it and
    /// the find box does not search it.
    static bool IsTimeField(const qj::db::Field *field);

    // ----- ColumnHost -----
    QColor hostTitleFontColor() const override { return m_titleFontColor; }
    void hostColumnChanged(TXJColumn *column) override;
    void hostColumnsChanged() override { LayoutChanged(); }

    /// The key table of the data grid (public so the cell editor can pass keys on).
    bool KeyDown(QKeyEvent *event) override;

protected:
    void DrawCell(QPainter &painter, int col, int row, const QRect &rect, TSWGridDrawState state) override;
    TXJInplaceEdit *CreateEditor() override;
    bool CanEditShow() const override;
    bool CanEditAcceptKey(QChar key) override;
    /// Typing starts: the record goes into edit state (when the data source allows it).
    bool StartEditModify() override;
    QString GetEditText(int col, int row) override;
    QString GetEditMask(int col, int row) override;
    void ColumnMoved(int fromIndex, int toIndex) override;
    void ColWidthsChanged() override;
    void TopLeftChanged() override;
    void TimedScroll(TGridScrollDirection direction) override;
    bool KeyPress(QKeyEvent *event) override;

    virtual bool HighlightCell(int dataCol, int dataRow, const QString &value, TSWGridDrawState state);
    virtual void LinkActive(bool active);
    virtual void Scroll(int distance);
    virtual void SetColumnAttributes();

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

    void DrawTitleCell(QPainter &painter, int dataCol, const QRect &rect, TSWGridDrawState state);
    void DrawIndicatorCell(QPainter &painter, int row, const QRect &rect);
    /// Draws text in a cell as the grid does: vertically centred, offset dx from the side.
    static void WriteText(QPainter &painter, const QRect &rect, int dx, int dy, const QString &text,
                          Qt::Alignment alignment);
    static void DrawCheckBox(QPainter &painter, const QRect &rect, bool checked, bool enabled = true);

private:
    void internalLayout();
    void updateRowCount();
    void updateActive();
    void updateScrollBar();
    void invalidateTitles();
    void invalidateIndicator();
    void recordChanged();
    /// An open editor shows the current field's value as it now is (also while the focus is
    /// elsewhere).
    void reloadEditor() override;
    /// The grid takes the focus for a mouse press; false when it could not.
    bool acquireFocus(const QMouseEvent &press);
    /// Esc: the first one reverts the cell being edited, the next one the whole record.
    void resetLink();
    /// Builds the title tree; a tree that cannot be built falls back to one-level titles and
    /// its error text is returned (empty when all went well).
    QString buildTitles(int titleRow);
    /// Posts pending editor text, then asks OnColExit; false when either refused.
    bool allowColExit();
    void showColExitError(const QString &err);
    void moveCol(int rawCol, int direction);
    /// Moves the record cursor by distance (Up, Down, pages) with the rules of inserts,
    /// appends, the exit veto and the Shift selection; false when the column exit vetoed it.
    bool moveRecord(int distance, bool select);
    void clearSelection();
    void deleteRecords(bool fromEditor);
    void toggleCurrentRow();
    void tabMove(bool back);
    void vertScrollAction(int action);
    void positionScrollBar();
    bool isFrozenColumn(int rawCol) const;
    int titleHeight() const;
    bool datasetCanModify() const;
    FieldGridLink &fieldLink() override { return m_dataLink; }
    const FieldGridLink &fieldLink() const override { return m_dataLink; }

    TGridDataLink m_dataLink;
    TBookmarkList m_bookmarks;
    QColor m_titleFontColor = Qt::black;
    bool m_escKey = false;
    int m_titleOffset = 1;
    int m_indicatorOffset = 1;
    int m_updateLock = 0;
    int m_layoutLock = 0;
    bool m_layoutPending = false;
    bool m_inColExit = false;
    bool m_inLayout = false;
    int m_titleBuilds = 0;
    bool m_selecting = false;
    int m_indicatorArrowRow = -1;
    qj::db::Dataset::Bookmark m_selectionAnchor = 0;
    int m_pressedIndicatorRow = -1;
    bool m_titleRightPressed = false;
    bool m_indicatorPressed = false;
    std::unique_ptr<THeadTreeNode> m_titleRoot;
    std::vector<TXJLeafCol> m_leaves;
    int m_titleMargin = 5;
    int m_frozenCols = 0;
    bool m_updatingCell = false;
    int m_gridStateAtPress = 0;
    QScrollBar *m_vertBar = nullptr;
    qj::controls::TXjIMEPad *m_imePad = nullptr; // owned as a child: freed with the grid
    void imePadPressed();
    bool m_settingBar = false;
    QString m_titleError;      // of the last layout
    QString m_titleErrorShown; // told to the operator once, not at every layout
};

/// The data grid as windows place it; all of its logic is in TXJCustomDBGrid.
class TXJDBGrid : public TXJCustomDBGrid, public qj::controls::IXJDressable {
    Q_OBJECT
public:
    explicit TXJDBGrid(QWidget *parent = nullptr)
        : TXJCustomDBGrid(parent)
    {
    }

    /// The grid's share of the dialog dressing: its title captions are translated and the grid
    /// is laid out again so that the heading bands show them; a title font in the colour marker
    /// takes the configured label colour.
    void DressControl(const qj::controls::TXJDressContext &context) override;
};
