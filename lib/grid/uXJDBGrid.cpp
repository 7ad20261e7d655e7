// The data grid: its data link, the selected rows, layout and the title tree, drawing, events and
// the editing hooks. Moving, keys, mouse and focus are in uXJDBGridInput.cpp.
#include "uXJDBGrid.h"

#include "lib/controls/XJColors.h"
#include "lib/controls/uXJFieldLink.h"
#include "lib/controls/uXJGraphics.h"
#include "lib/controls/uXJStdUtils.h"
#include "lib/grid/ReadFailureNotice.h"
#include "lib/grid/uXJDBGridInplaceEdit.h"
#include "lib/grid/uXJDBGridTitleMenu.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

using qj::db::Dataset;
using qj::db::Field;
using qj::db::FieldKind;

namespace {

/// cl3DLight: the light face of 3-D elements, the colour of selected rows and restyled cells.
const QColor kLight3D(0xE3, 0xE3, 0xE3);
const QColor kReceiptFixed(0xF0, 0xF0, 0xF0);

/// A raised inner edge around a heading that keeps its own fill colour.
void drawRaisedEdge(QPainter &p, const QRect &r, const QPalette &pal, bool left = true, bool top = true)
{
    // Light on the top and left, dark on the bottom and right. The left and top can be dropped, as
    // DrawTitleCell does for a band cut at the indicator.
    if (r.isEmpty())
        return;
    const QColor light = pal.color(QPalette::Light), dark = pal.color(QPalette::Dark);
    if (top)
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), light);
    if (left)
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), light);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), dark);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), dark);
}

} // namespace

// ---------------------------------------------------------------- TGridDataLink

TGridDataLink::TGridDataLink(TXJCustomDBGrid *grid)
    : FieldGridLink(grid)
    , m_grid(grid)
{
}

void TGridDataLink::activeChanged()
{
    // Opening or closing the link makes the grid drop its selection and lay itself out again; the
    // link's modified flag is then cleared.
    m_grid->LinkActive(active());
    Modified(false);
}

void TGridDataLink::dataSetChanged()
{
    // The row count comes first, because updateActive and the scroll bar read the rows the grid
    // now has.
    Modified(false);
    m_grid->updateRowCount();
    m_grid->updateScrollBar();
    m_grid->updateActive();
    m_grid->reloadEditor(); // the records changed under it: show what is there now
    m_grid->InvalidateGrid();
}

// The distance is not used: Scroll redraws from the link's current window.
void TGridDataLink::dataSetScrolled(int distance) { m_grid->Scroll(distance); }

void TGridDataLink::readFailed()
{
    TXJCustomDBGrid *grid = m_grid;
    // NoticeReadFailure gets the grid's dataset through the first lambda and repaints the grid
    // through the second.
    NoticeReadFailure(
        grid, grid, *dataset(), [grid] { return grid->Dataset(); }, [grid] { grid->InvalidateGrid(); });
}

void TGridDataLink::layoutChanged()
{
    // m_layoutFromDataset marks a layout started by the dataset. The old value is restored
    // afterwards, so a nested call keeps an outer true.
    const bool was = m_grid->m_layoutFromDataset;
    m_grid->m_layoutFromDataset = true;
    m_grid->LayoutChanged();
    m_grid->m_layoutFromDataset = was;
}

// The changed field is not passed on: the grid repaints the whole current row.
void TGridDataLink::recordChanged(Field *) { m_grid->recordChanged(); }

void TGridDataLink::editingChanged()
{
    FieldGridLink::editingChanged();
    m_grid->invalidateIndicator();
}

void TGridDataLink::focusControl(Field *field)
{
    if (!field)
        return;
    // The first column bound to the field is selected and its editor shown; a field with no column
    // is ignored.
    for (int i = 0; i < m_grid->m_columns.Count(); ++i)
        if (m_grid->m_columns[i]->Field() == field) {
            m_grid->setSelectedIndex(i);
            m_grid->ShowEditor();
            return;
        }
}

// ---------------------------------------------------------------- TBookmarkList

qj::db::Dataset::Bookmark TBookmarkList::current() const
{
    // Throws DbError on a closed or missing dataset, so CurrentRowSelected and
    // setCurrentRowSelected need an active dataset.
    qj::db::Dataset *ds = m_grid->Dataset();
    if (!ds || !ds->isActive())
        throw qj::db::DbError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    return ds->bookmark();
}

bool TBookmarkList::listed(Bookmark bookmark, int *index) const
{
    // m_items is kept sorted, so a binary search finds the bookmark and index gets the insertion
    // point. For example, items {3,7,9} searched for 8 give index 2 and false.
    const auto it = std::lower_bound(m_items.begin(), m_items.end(), bookmark);
    if (index)
        *index = int(it - m_items.begin());
    return it != m_items.end() && *it == bookmark;
}

bool TBookmarkList::Contains(Bookmark bookmark) const
{
    // In all-mode m_items lists the records left out. A record counts as selected when
    // coveredByAll takes it and it is not listed.
    if (m_all)
        return coveredByAll(bookmark) && !listed(bookmark);
    return listed(bookmark);
}

int TBookmarkList::Count() const
{
    if (!m_all)
        return int(m_items.size());
    qj::db::Dataset *ds = m_grid->Dataset();
    if (!ds || !ds->isActive())
        return 0;
    // Nothing left out and no record made since: every record is selected.
    if (m_items.empty() && ds->nextBookmark() == m_allBelow)
        return ds->recordCount();
    // Otherwise each record is tested one by one. For example, 10 records, with 2 left out and 1
    // made after SelectAll, count 7.
    int count = 0;
    for (int row = 0, rows = ds->recordCount(); row < rows; ++row)
        count += Contains(ds->bookmarkAt(row)) ? 1 : 0;
    return count;
}

std::vector<TBookmarkList::Bookmark> TBookmarkList::Bookmarks() const
{
    // In all-mode the bookmarks are gathered by walking every record, then sorted into the list's
    // order.
    if (!m_all)
        return m_items;
    std::vector<Bookmark> marks;
    qj::db::Dataset *ds = m_grid->Dataset();
    if (!ds || !ds->isActive())
        return marks;
    const int rows = ds->recordCount();
    marks.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row)
        if (const Bookmark b = ds->bookmarkAt(row); Contains(b))
            marks.push_back(b);
    std::sort(marks.begin(), marks.end());
    return marks;
}

bool TBookmarkList::CurrentRowSelected() const { return Contains(current()); }

void TBookmarkList::setCurrentRowSelected(bool selected)
{
    const Bookmark b = current();
    if (b == 0)
        return;
    // In all-mode, a record that coveredByAll does not take can only be selected after the
    // selection is turned into a plain list of the records selected now. After that it is inserted
    // like any other.
    if (m_all && !coveredByAll(b)) {
        if (!selected)
            return; // a record made after "全部选定" is not selected
        listEveryRecord();
    }
    int index = 0;
    const bool found = listed(b, &index);
    // With every record selected the list holds the ones left out.
    if ((found != m_all) == selected)
        return;
    if (found)
        m_items.erase(m_items.begin() + index);
    else
        m_items.insert(m_items.begin() + index, b);
    m_grid->InvalidateGrid();
}

void TBookmarkList::SelectAll()
{
    qj::db::Dataset *ds = m_grid->Dataset();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    ds->recordCount(); // a list still reading its records gives each of them its bookmark
    m_all = true;
    // The dataset's next bookmark at this moment; Count compares the dataset's next bookmark
    // against it to tell whether any record was made since.
    m_allBelow = ds->nextBookmark();
    m_items.clear();
    m_grid->InvalidateGrid();
}

void TBookmarkList::listEveryRecord()
{
    // Bookmarks is read while m_all is still true, so it expands all-mode into the records
    // selected now before the mode is dropped.
    std::vector<Bookmark> marks = Bookmarks();
    m_all = false;
    m_items = std::move(marks);
}

void TBookmarkList::Clear()
{
    // Nothing selected: no repaint.
    if (!m_all && m_items.empty())
        return;
    m_all = false;
    m_items.clear();
    m_grid->InvalidateGrid();
}

void TBookmarkList::Refresh()
{
    qj::db::Dataset *ds = m_grid->Dataset();
    if (!ds)
        return;
    // The bookmarks listed (with "全部选定" the records left out) whose records are still there,
    // in one pass over the records rather than a search of them per bookmark. A record listed is
    // one the list knows: those it has not read up to yet have no bookmark to list.
    std::vector<Bookmark> kept;
    if (ds->isActive())
        for (int row = 0, rows = ds->knownRecordCount(); row < rows; ++row)
            if (const Bookmark b = ds->bookmarkAt(row); listed(b))
                kept.push_back(b);
    // Sorted again because the rows need not run in bookmark order, and listed relies on a sorted
    // list.
    std::sort(kept.begin(), kept.end());
    m_items = std::move(kept);
}

// ---------------------------------------------------------------- TXJCustomDBGrid

bool TXJCustomDBGrid::IsTimeField(const Field *field) { return field && field->kind() == FieldKind::Date; }

TXJCustomDBGrid::TXJCustomDBGrid(QWidget *parent)
    : FieldGrid(parent)
    , m_dataLink(this)
    , m_bookmarks(this)
    , m_titleRoot(std::make_unique<THeadTreeNode>(QStringLiteral("根接点"), 10, 0))
{
    // The default options; baseOptionsFor turns them into the base grid's options.
    m_options = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs |
                dgConfirmDelete | dgCancelOnExit;
    TXJCustomGrid::setOptions(baseOptionsFor(m_options));
    setScrollBars(TScrollStyle::ssHorizontal);
    setColCount(2);
    setRowCount(2);
    setColor(QColor(Qt::white));
    // The record bar stands beside the cells: it moves the dataset, not the rows of the grid.
    m_vertBar = new QScrollBar(Qt::Vertical, this);
    m_vertBar->setFocusPolicy(Qt::NoFocus);
    m_vertBar->hide();
    // Bar actions go to vertScrollAction, which moves the dataset rather than the grid's rows.
    connect(m_vertBar, &QScrollBar::actionTriggered, this, [this](int action) { vertScrollAction(action); });
    m_imePad = new qj::controls::TXjIMEPad(this);
    // A click on the IME pad writes its chosen candidate into the cell through imePadPressed.
    m_imePad->OnMouseDown = [this](qj::controls::TXjIMEPad *) { imePadPressed(); };
    LayoutChanged();
    // The title menu, the find box and the date dialog: every data grid has them.
    InstallGridTools(*this);
}

TXJCustomDBGrid::~TXJCustomDBGrid() { m_dataLink.setDataSource(nullptr); }

void TXJCustomDBGrid::setDataSource(qj::db::DataSource *source)
{
    // The same source again: nothing happens, and the selection is kept.
    if (source == m_dataLink.dataSource())
        return;
    // The selection is dropped before the link moves, because its bookmarks belong to the old
    // dataset.
    m_bookmarks.Clear();
    m_dataLink.setDataSource(source);
    LinkActive(m_dataLink.active());
}

void TXJCustomDBGrid::setOptions(TXJDBGridOptions options)
{
    // Row select excludes editing: both editing options are dropped before the comparison. For
    // example, dgRowSelect | dgEditing is stored as dgRowSelect alone.
    if (options & dgRowSelect)
        options &= ~TXJDBGridOptions(dgEditing | dgAlwaysShowEditor);
    const TXJDBGridOptions relayout = dgEditing | dgAlwaysShowEditor | dgTitles | dgIndicator | dgColLines |
                                      dgRowLines | dgRowSelect | dgAlwaysShowSelection;
    // XOR gives the options that differ. Only a change in relayout's options lays the grid out
    // again; any other change is only repainted.
    const TXJDBGridOptions changed = options ^ m_options;
    if (!changed)
        return;
    m_options = options;
    // Turning multi-select off drops the selection.
    if ((changed & dgMultiSelect) && !(options & dgMultiSelect))
        m_bookmarks.Clear();
    TXJCustomGrid::setOptions(baseOptionsFor(options));
    if (changed & relayout)
        LayoutChanged();
    else
        InvalidateGrid();
}

void TXJCustomDBGrid::setReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    HideEditor();
    LayoutChanged();
}

void TXJCustomDBGrid::setFrozenCols(int count)
{
    if (count < 0 && count == m_frozenCols)
        return;
    m_frozenCols = count;
    LayoutChanged();
}

void TXJCustomDBGrid::setTitleFont(const QFont &font)
{
    m_titleFont = font;
    LayoutChanged();
}

void TXJCustomDBGrid::setTitleFontColor(const QColor &color)
{
    m_titleFontColor = color;
    invalidateTitles();
}

// Col counts the indicator column; RawToDataColumn turns it into an index into the columns.
int TXJCustomDBGrid::SelectedIndex() const { return RawToDataColumn(Col()); }

void TXJCustomDBGrid::setSelectedIndex(int index)
{
    const int raw = DataToRawColumn(index);
    // An index that lands on the indicator or past the last column is ignored.
    if (raw >= m_indicatorOffset && raw < ColCount())
        MoveColRow(raw, Row(), true, true);
}

TXJColumn *TXJCustomDBGrid::FindColumnByTitle(const QString &caption) const
{
    // Captions are compared case-insensitively and the first match is returned.
    for (int i = 0; i < m_columns.Count(); ++i)
        if (m_columns[i]->Title()->Caption().compare(caption, Qt::CaseInsensitive) == 0)
            return m_columns[i];
    return nullptr;
}

QString TXJCustomDBGrid::GridKeyHint()
{
    return QStringLiteral(" [+键]: 选择当前记录 ") + QStringLiteral(" [CTRL键] + [F键]: 查找当前列 ");
}

void TXJCustomDBGrid::BeginLayout() { ++m_layoutLock; }

void TXJCustomDBGrid::EndLayout()
{
    // The layout runs once, when the outermost EndLayout is reached and a layout was asked for
    // meanwhile. An EndLayout with no lock open does nothing.
    if (m_layoutLock > 0 && --m_layoutLock == 0 && m_layoutPending)
        LayoutChanged();
}

// ---------------------------------------------------------------- layout

void TXJCustomDBGrid::LayoutChanged()
{
    // While a layout lock or a column update is open, the request is only remembered in
    // m_layoutPending.
    if (m_layoutLock > 0 || m_columns.UpdateCount() > 0) {
        m_layoutPending = true;
        return;
    }
    // A layout asked for during internalLayout, by its own width or row changes, is dropped.
    if (m_inLayout)
        return;
    m_layoutPending = false;
    internalLayout();
    // Captions that cannot be grouped are told once, after the grid is whole again; the
    // same captions laid out again are not told again.
    if (m_titleError.isEmpty()) {
        // Cleared, so that the same error text is told again if it comes back after a clean
        // layout.
        m_titleErrorShown.clear();
    } else if (m_titleError != m_titleErrorShown) {
        m_titleErrorShown = m_titleError;
        qj::controls::MsgDlgOK(qj::controls::icError, QStringLiteral("提示"), m_titleError);
    }
}

QString TXJCustomDBGrid::buildTitles(int titleRow)
{
    ++m_titleBuilds;
    try {
        // On success the error text is empty.
        BuildTitleTree(m_titleRoot.get(), m_leaves, m_columns, titleRow);
        return {};
    } catch (const ETitleTreeError &e) {
        // One-level titles: every showing column under its own caption.
        m_titleRoot->FreeAllChild();
        // m_leaves keeps one entry per column, with no leaf for hidden columns, so DrawTitleCell
        // can index it by data column.
        m_leaves.assign(size_t(m_columns.Count()), {});
        for (int c = 0; c < m_columns.Count(); ++c) {
            m_leaves[size_t(c)].FColumn = m_columns[c];
            if (m_columns[c]->Showing())
                m_leaves[size_t(c)].FLeaf = m_titleRoot->Add(
                    m_titleRoot.get(), m_columns[c]->Title()->Caption(), titleRow, m_columns[c]->Width());
        }
        // The grouping error's text becomes m_titleError, which LayoutChanged shows.
        return e.text();
    }
}

void TXJCustomDBGrid::internalLayout()
{
    m_inLayout = true;
    // Done resets m_inLayout on every way out, exceptions included.
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_inLayout};

    // The editor is hidden first because the columns and cells change under it.
    HideEditor();
    m_indicatorOffset = (m_options & dgIndicator) ? 1 : 0;
    qj::db::Dataset *ds = Dataset();
    const bool active = linkActive();

    // Bind the columns: a window's own columns by name, the grid's default ones one per field.
    if (m_columns.State() == TXJDBGridColumnsState::csDefault) {
        if (active) {
            m_columns.BeginUpdate();
            m_columns.RebuildColumns(ds, false);
            for (int i = 0; i < m_columns.Count(); ++i)
                m_columns[i]->m_visible = m_columns[i]->m_field->isVisible();
            m_columns.EndUpdate();
        } else if (m_columns.Count() > 0) {
            m_columns.BeginUpdate();
            m_columns.Clear();
            m_columns.EndUpdate();
        }
        // Any layout asked for during the column update above is done by this one.
        m_layoutPending = false;
    } else {
        for (int i = 0; i < m_columns.Count(); ++i) {
            TXJColumn *c = m_columns[i];
            // Customised columns are bound again by name on every layout; with an inactive link
            // each one loses its field.
            c->m_field = (active && ds) ? ds->findField(c->FieldName()) : nullptr;
        }
    }

    // Frozen columns: the first FrozenCols showing columns, with the hidden ones among and
    // directly after them, become fixed columns of the base grid.
    int hidden = 0;
    int shown = 0;
    int i = 0;
    // For example, FrozenCols 2 over columns showing, hidden, showing, hidden, showing: the first
    // loop stops at index 3 with shown 2 and hidden 1, and the second loop adds index 3, making
    // hidden 2. That gives frozen 2 and, with the indicator, 1 + 2 + 2 = 5 fixed columns.
    for (; i < m_columns.Count() && shown < m_frozenCols; ++i) {
        if (m_columns[i]->Showing())
            ++shown;
        else
            ++hidden;
    }
    for (; i < m_columns.Count() && !m_columns[i]->Showing(); ++i)
        ++hidden;
    const int frozen = std::max(0, std::min(m_frozenCols, shown));
    BeginUpdate();
    setColCount(std::max(1, m_columns.Count() + m_indicatorOffset));
    int fixed =
        m_indicatorOffset +
        ((active || m_columns.State() == TXJDBGridColumnsState::csCustomized) ? frozen + hidden : hidden);
    // At least one column stays outside the fixed ones.
    fixed = std::min(fixed, ColCount() - 1);
    if (frozen == 0 && hidden > 0 && m_frozenCols == 0)
        fixed = m_indicatorOffset; // nothing is frozen: hidden leading columns need not be fixed
    setFixedCols(std::max(0, fixed));

    // Rows: titles, then the records of the link's window.
    m_titleOffset = (m_options & dgTitles) ? 1 : 0;
    const int lineExtra = (m_options & dgRowLines) ? GridLineWidth() : 0;
    // Row heights up to 25 follow the font: text height + 3 + the line width, at least 20. For
    // example, an 18-pixel font with 1-pixel lines gives 22.
    if (DefaultRowHeight() <= 25) {
        const int textRow = QFontMetrics(font()).height() + 3 + lineExtra;
        setDefaultRowHeight(std::max(20, textRow));
    }
    // A title row needs at least one data row under it.
    if (m_titleOffset > 0 && RowCount() < 2)
        setRowCount(2);
    setFixedRows(m_titleOffset);
    if (m_titleOffset > 0) {
        // The title height starts from the font, then is raised to the tree's full height so every
        // band level fits.
        const int titleRow = QFontMetrics(m_titleFont).height() + 4;
        setRowHeights(0, titleRow);
        // The title tree: bands over the columns whose captions share a first word.
        m_titleError = buildTitles(titleRow);
        const int h = CalcTitleHeights(m_titleRoot.get(), m_titleFont, m_titleMargin);
        setRowHeights(0, std::max(titleRow, h - 1));
    } else {
        m_titleError.clear();
        m_titleRoot->FreeAllChild();
        m_leaves.clear();
    }
    EndUpdate();

    // The row count comes first: updateActive needs the rows, and updateScrollBar the link's
    // buffer count set there.
    updateRowCount();
    SetColumnAttributes();
    updateActive();
    updateScrollBar();
    InvalidateGrid();
}

void TXJCustomDBGrid::SetColumnAttributes()
{
    qj::db::Dataset *ds = Dataset();
    for (int i = 0; i < m_columns.Count(); ++i) {
        TXJColumn *c = m_columns[i];
        Field *f = c->Field();
        const bool stop =
            c->Showing() && !c->ReadOnly() && linkActive() && f && !f->isReadOnly() && ds && c->TabStop();
        setTabStops(i + m_indicatorOffset, stop);
        // Hidden columns stay as zero-width cells, so data and raw column indices keep matching.
        setColWidths(i + m_indicatorOffset, c->Showing() ? std::max(0, c->Width()) : 0);
    }
    if (m_options & dgIndicator) {
        setColWidths(0, 11);
        setTabStops(0, false);
    }
    // The first column is kept at least 20 wide, so the indicator's 11 ends as 20.
    if (ColCount() > 0 && ColWidths(0) < 20)
        setColWidths(0, 20);
}

int TXJCustomDBGrid::titleHeight() const
{
    int h = 0;
    for (int r = 0; r < m_titleOffset && r < RowCount(); ++r)
        h += RowHeights(r) + ((m_options & dgRowLines) ? GridLineWidth() : 0);
    return h;
}

void TXJCustomDBGrid::updateRowCount()
{
    const int line = (m_options & dgRowLines) ? GridLineWidth() : 0;
    const int avail = viewport()->height() - titleHeight();
    // Whole rows that fit under the titles, at least one. For example, a 300-pixel viewport, a
    // title height of 25 and rows of 20 plus a 1-pixel line give 275 / 21 = 13 buffered records.
    const int rows = std::max(1, avail / std::max(1, DefaultRowHeight() + line));
    m_dataLink.setBufferCount(rows);
    const int records = linkActive() ? m_dataLink.recordCount() : 0;
    // m_updatingCell makes recordChanged ignore notifications raised while the rows change.
    m_updatingCell = true;
    setRowCount(std::max(m_titleOffset + 1, m_titleOffset + records));
    m_updatingCell = false;
}

void TXJCustomDBGrid::updateActive()
{
    if (!linkActive())
        return;
    // The link's active record within its window, shifted past the title rows.
    const int row = m_titleOffset + m_dataLink.activeRecord();
    if (row >= RowCount())
        return;
    int col = Col();
    // The current column is kept, or moved off the indicator onto the first data column.
    if (col < m_indicatorOffset)
        col = std::min(m_indicatorOffset, ColCount() - 1);
    if (row != Row() || col != Col()) {
        m_updatingCell = true;
        // m_updatingCell marks this move as following the dataset, so recordChanged ignores what
        // it raises.
        MoveColRow(col, row, true, false);
        m_updatingCell = false;
    }
    // The indicator is repainted only when the arrow belongs on another row; DrawIndicatorCell
    // records the arrow's row.
    if (m_indicatorArrowRow != row)
        invalidateIndicator();
}

void TXJCustomDBGrid::Scroll(int distance)
{
    (void)distance;
    // Much the same steps as dataSetChanged, but the link's modified flag is left as it is.
    updateRowCount();
    updateActive();
    updateScrollBar();
    InvalidateGrid();
    reloadEditor();
}

void TXJCustomDBGrid::LinkActive(bool active)
{
    (void)active;
    // The link opened or closed: the selection is dropped and the layout rebuilt.
    m_bookmarks.Clear();
    LayoutChanged();
}

void TXJCustomDBGrid::recordChanged()
{
    // Ignored while the grid is itself moving to the link's record.
    if (m_updatingCell)
        return;
    InvalidateRow(Row());
    // A modified record keeps the editor's unsaved text.
    if (!m_dataLink.Modified())
        reloadEditor();
}

void TXJCustomDBGrid::reloadEditor()
{
    FieldGrid::reloadEditor();
    // The editor stays open while another control has the focus (a look-up made there changes
    // this record's fields): the base grid reloads it only once the focus is back, so it is
    // given the current field's value here, at the current cell.
    if (editorShowing() && !CanEditShow() && m_layoutLock == 0 && !m_inLayout && linkActive()) {
        InplaceEditor()->UpdateContents();
        InplaceEditor()->Move(CellRect(Col(), Row()));
    }
}

void TXJCustomDBGrid::hostColumnChanged(TXJColumn *column)
{
    // A column changed on its own: its width is applied if it is showing, and its cells are
    // repainted.
    const int raw = DataToRawColumn(column->Index());
    if (raw >= 0 && raw < ColCount() && column->Showing())
        setColWidths(raw, std::max(0, column->Width()));
    InvalidateCol(raw);
}

void TXJCustomDBGrid::invalidateTitles()
{
    for (int r = 0; r < m_titleOffset; ++r)
        InvalidateRow(r);
}

void TXJCustomDBGrid::invalidateIndicator()
{
    if (m_indicatorOffset > 0)
        InvalidateCol(0);
}

// ---------------------------------------------------------------- vertical record bar

void TXJCustomDBGrid::positionScrollBar()
{
    // The bar takes a right viewport margin of its own width and is shown only with an active,
    // non-empty dataset. Margin, geometry and visibility are set only when they differ.
    const int w = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const bool show = linkActive() && Dataset() && !Dataset()->isEmpty();
    if (viewportMargins().right() != (show ? w : 0))
        setViewportMargins(0, 0, show ? w : 0, 0);
    if (show) {
        const QRect vp = viewport()->geometry();
        const QRect bar(vp.right() + 1, vp.top(), w, vp.height());
        if (m_vertBar->geometry() != bar)
            m_vertBar->setGeometry(bar);
        if (!m_vertBar->isVisible())
            m_vertBar->show();
    } else if (m_vertBar->isVisible()) {
        m_vertBar->hide();
    }
}

void TXJCustomDBGrid::updateScrollBar()
{
    // vertScrollAction does nothing while m_settingBar is set, so setting the bar here cannot move
    // the dataset.
    m_settingBar = true;
    positionScrollBar();
    qj::db::Dataset *ds = Dataset();
    if (linkActive() && ds) {
        // Our datasets are sequenced: the bar runs by record number, over the records known (a
        // list still reading its records widens it as they come).
        const int page = m_dataLink.bufferCount();
        // Bar values are record numbers plus one. For example, record 0 of 50 known records gives
        // range 1 to 50 and value 1.
        m_vertBar->setRange(1, std::max(1, ds->knownRecordCount()));
        m_vertBar->setPageStep(page);
        m_vertBar->setSingleStep(1);
        m_vertBar->setValue(ds->recNo() + 1);
    }
    m_settingBar = false;
}

void TXJCustomDBGrid::vertScrollAction(int action)
{
    qj::db::Dataset *ds = Dataset();
    if (!linkActive() || !ds || m_settingBar)
        return;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        moveRecord(1, false);
        break;
    case QAbstractSlider::SliderSingleStepSub:
        moveRecord(-1, false);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        // Page steps call clearSelection, then move by one window of records.
        clearSelection();
        moveRecord(m_dataLink.bufferCount(), false);
        break;
    case QAbstractSlider::SliderPageStepSub:
        clearSelection();
        moveRecord(-m_dataLink.bufferCount(), false);
        break;
    case QAbstractSlider::SliderToMinimum:
        // Jumps ask allowColExit first, so a cell that may not be left keeps its record.
        if (allowColExit())
            ds->first();
        break;
    case QAbstractSlider::SliderToMaximum:
        if (allowColExit())
            ds->last();
        break;
    case QAbstractSlider::SliderMove: {
        // Slider positions start at 1 and record numbers at 0.
        const int target = m_vertBar->sliderPosition() - 1;
        if (allowColExit())
            ds->setRecNo(target);
        break;
    }
    default:
        break;
    }
    // The bar is set again to where the dataset actually went.
    updateScrollBar();
}

void TXJCustomDBGrid::resizeEvent(QResizeEvent *event)
{
    // The viewport's new height changes how many records fit, so the bar, the row count, the
    // active row and the bar's range follow in that order.
    TXJCustomGrid::resizeEvent(event);
    positionScrollBar();
    updateRowCount();
    updateActive();
    updateScrollBar();
}

// ---------------------------------------------------------------- drawing

bool TXJCustomDBGrid::isFrozenColumn(int rawCol) const
{
    // Frozen columns are the fixed columns after the indicator.
    return rawCol >= m_indicatorOffset && rawCol < FixedCols();
}

bool TXJCustomDBGrid::HighlightCell(int dataCol, int dataRow, const QString &value, TSWGridDrawState state)
{
    (void)value;
    // Frozen columns are never highlighted.
    if (isFrozenColumn(DataToRawColumn(dataCol)))
        return false;
    if ((m_options & dgMultiSelect) && linkActive()) {
        qj::db::Dataset *ds = Dataset();
        // With multi-select, a selected record is highlighted whatever has the focus.
        const qj::db::Dataset::Bookmark b = ds->bookmarkAt(m_dataLink.firstRecord() + dataRow);
        if (b && m_bookmarks.Contains(b))
            return true;
    }
    // Otherwise only a selected cell is highlighted: when the selection is always shown, or the
    // grid or its editor has the focus, and, during an update lock, only in row-select mode.
    return (state & gdSelected) && ((m_options & dgAlwaysShowSelection) || hasFocus() || editorShowing()) &&
           (m_updateLock == 0 || (m_options & dgRowSelect));
}

void TXJCustomDBGrid::WriteText(QPainter &painter, const QRect &rect, int dx, int dy, const QString &text,
                                Qt::Alignment alignment)
{
    (void)dy;
    const QFontMetrics fm(painter.font());
    const int width = fm.horizontalAdvance(text);
    int x;
    // Right alignment leaves 3 pixels before the edge, left alignment starts dx in, and centring
    // splits the spare width. For example, a 100-wide cell and 40-wide text start 30 in.
    if (alignment & Qt::AlignRight)
        x = rect.right() + 1 - width - 3;
    else if (alignment & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - width) / 2;
    else
        x = rect.left() + dx;
    // Centred vertically by the font's height; dy is not used.
    const int y = rect.top() + rect.height() / 2 - fm.height() / 2;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.drawText(QPoint(x, y + fm.ascent()), text);
    painter.restore();
}

void TXJCustomDBGrid::DrawCheckBox(QPainter &painter, const QRect &rect, bool checked, bool enabled)
{
    // A 13-pixel box centred in the cell, with the tick drawn as two strokes inside it.
    const QRect box(rect.left() + (rect.width() - 13) / 2, rect.top() + (rect.height() - 13) / 2, 13, 13);
    painter.save();
    painter.setPen(QPen(enabled ? QColor(Qt::black) : QColor(Qt::gray), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    if (checked) {
        QPen tick(enabled ? QColor(Qt::black) : QColor(Qt::gray), 2);
        painter.setPen(tick);
        painter.drawLine(box.left() + 3, box.top() + 6, box.left() + 5, box.top() + 9);
        painter.drawLine(box.left() + 5, box.top() + 9, box.left() + 10, box.top() + 3);
    }
    painter.restore();
}

void TXJCustomDBGrid::paintEvent(QPaintEvent *event)
{
    // Every paint draws every heading level: the marks only say what this paint has done.
    m_titleRoot->ClearDrawn();
    TXJCustomGrid::paintEvent(event);
}

void TXJCustomDBGrid::DrawCell(QPainter &painter, int col, int row, const QRect &rect, TSWGridDrawState state)
{
    if (col < m_indicatorOffset) {
        if (row >= m_titleOffset || m_indicatorOffset > 0)
            DrawIndicatorCell(painter, row, rect);
        return;
    }
    const int dataCol = RawToDataColumn(col);
    if (dataCol < 0 || dataCol >= m_columns.Count())
        return;
    if (row < m_titleOffset) {
        DrawTitleCell(painter, dataCol, rect, state);
        return;
    }
    TXJColumn *column = m_columns[dataCol];
    if (!column->Showing())
        return;
    const bool frozen = isFrozenColumn(col);
    if (!linkActive()) {
        painter.fillRect(rect, Color());
        return;
    }
    const int dataRow = row - m_titleOffset;
    const int record = m_dataLink.firstRecord() + dataRow;
    qj::db::Dataset *ds = Dataset();
    // Rows past the records known are filled blank.
    if (record >= ds->knownRecordCount()) {
        painter.fillRect(rect, frozen ? Color() : column->Color());
        return;
    }
    Field *field = column->Field();
    const QVariant value = field ? ds->value(record, field->index()) : QVariant();
    QString text = field ? FieldDisplayText(*field, value) : QString();

    QFont f = column->Font();
    QColor fore = column->FontColor();
    QColor back = column->Color();
    if (HighlightCell(dataCol, dataRow, text, state)) {
        back = palette().color(QPalette::Highlight);
        fore = palette().color(QPalette::HighlightedText);
    }
    const qj::db::Dataset::Bookmark mark = ds->bookmarkAt(record);
    // With dgSelectedBar, a selected record's row uses the light colour and black text, over any
    // highlight.
    if ((m_options & dgSelectedBar) && mark && m_bookmarks.Contains(mark)) {
        back = kLight3D;
        fore = Qt::black;
    }
    // The style hook marks a cell by changing its colour. A changed colour makes the text bold on
    // the light fill.
    QColor styled = fore;
    GetCellTextStyle(field ? field->name() : column->FieldName(), text, styled);
    if (styled != fore) {
        f.setBold(true);
        back = kLight3D;
        fore = styled;
    }
    if (!isEnabled())
        fore = Qt::gray;
    // Frozen columns end in the grid's colour with black text, over any highlight or style.
    if (frozen) {
        back = Color();
        fore = Qt::black;
    }
    painter.fillRect(rect, back);
    painter.setFont(f);
    painter.setPen(fore);
    // With DefaultDrawing off, the cell is filled but left empty for the hooks to draw.
    if (DefaultDrawing()) {
        if (field && field->kind() == FieldKind::Boolean)
            DrawCheckBox(painter, rect, value.toBool(), isEnabled());
        else
            WriteText(painter, rect, 2, 2, text, column->Alignment());
    }
    // OnDrawDataCell is called only for default columns; OnDrawColumnCell is called for every
    // column.
    if (m_columns.State() == TXJDBGridColumnsState::csDefault)
        DrawDataCell(rect, field, state);
    DrawColumnCell(rect, dataCol, column, state);
    // The focus rectangle of the current cell is the base grid's.
}

void TXJCustomDBGrid::DrawIndicatorCell(QPainter &painter, int row, const QRect &rect)
{
    painter.fillRect(rect, FixedColor());
    // Outside receipt mode the indicator is drawn as a button face, pressed on
    // m_pressedIndicatorRow.
    if (!(m_options & dgReceiptMode))
        qj::controls::DrawButtonFrame(painter, rect, row == m_pressedIndicatorRow && row >= m_titleOffset,
                                      palette());
    if (row < m_titleOffset || !linkActive())
        return;
    qj::db::Dataset *ds = Dataset();
    const int record = m_dataLink.firstRecord() + row - m_titleOffset;
    if (record >= ds->knownRecordCount())
        return;
    const bool active = record == ds->recNo();
    const qj::db::Dataset::Bookmark mark = ds->bookmarkAt(record);
    const bool selected = mark && m_bookmarks.Contains(mark);
    if (!active && !selected)
        return;
    QString picture;
    // Selection wins over the edit and insert states, which win over the plain arrow.
    if (selected)
        picture = QStringLiteral("SWDBMULTIDOT"); // the current row of a selection too
    else if (ds->state() == qj::db::Dataset::State::Edit)
        picture = QStringLiteral("SWDBEDIT");
    else if (ds->state() == qj::db::Dataset::State::Insert)
        picture = QStringLiteral("SWDBINSERT");
    else
        picture = QStringLiteral("SWDBGARROW");
    const QPixmap pm = XJBitmapResource(picture);
    // The picture is right-aligned one pixel from the edge and centred vertically, one pixel low.
    const int x = rect.right() - 1 - pm.width();
    const int y = rect.top() + (rect.height() - pm.height()) / 2 + 1;
    painter.drawPixmap(x, y, pm);
    // Remembered so that updateActive repaints the indicator only when the arrow's row changes.
    if (active)
        m_indicatorArrowRow = row;
}

void TXJCustomDBGrid::DrawTitleCell(QPainter &painter, int dataCol, const QRect &rect, TSWGridDrawState state)
{
    (void)state;
    if (size_t(dataCol) >= m_leaves.size())
        return;
    const TXJLeafCol &lc = m_leaves[size_t(dataCol)];
    THeadTreeNode *leaf = lc.FLeaf;
    if (!leaf)
        return;
    const bool receipt = m_options & dgReceiptMode;
    const bool colLines = m_options & dgColLines;
    const QColor fixed = FixedColor();
    const QColor ink = lc.FColumn->Title()->FontColor();
    painter.setFont(lc.FColumn->Title()->Font());

    // The leaf: the bottom part of the title cell.
    QRect leafRect(rect.left(), rect.bottom() + 1 - leaf->Height, rect.width(), leaf->Height);
    leafRect.setTop(std::max(leafRect.top(), rect.top()));
    painter.fillRect(leafRect, fixed);
    if (!receipt)
        drawRaisedEdge(painter, leafRect.adjusted(0, 0, 1, 0), palette());
    painter.setPen(ink);
    WriteText(painter, leafRect, 1, 1, leaf->Text, Qt::AlignHCenter);

    // The bands above it. Each title cell paints its slice of every band over it, the line
    // after the cell included while the band goes on past it: together the slices make one
    // area as wide as the band's columns and the lines between them, with the band's text
    // drawn whole across it, whichever of its columns are in view.
    const int rawCol = DataToRawColumn(dataCol);
    // The width of the vertical line between columns, zero when none is drawn.
    const int lw = (TXJCustomGrid::Options() & (goFixedVertLine | goVertLine)) ? GridLineWidth() : 0;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const bool fixedCol = rawCol < FixedCols();
    // The fixed part or the scrolling part of the grid, whichever holds this cell, so bands of
    // scrolled columns never paint over fixed ones.
    const QRect area(
        QPoint(fixedCol ? 0 : info.Horz.FixedBoundary, rect.top()),
        QPoint((fixedCol ? info.Horz.FixedBoundary : info.Horz.GridBoundary) - 1, rect.bottom()));
    // This cell plus the line after it.
    const QRect reach(rect.left(), rect.top(), rect.width() + lw, rect.height());
    const int indicatorRight = m_indicatorOffset > 0 ? CellRect(0, 0).right() : -1;
    // Walks down to a band's first leaf, or to its final one when last is set (children form a
    // ring, Next coming back to Child). Returns that leaf's raw column, or -1 when no column has
    // the leaf.
    auto rawColumnOf = [this](const THeadTreeNode *node, bool last) {
        while (node->Child) {
            const THeadTreeNode *c = node->Child;
            if (last)
                while (c->Next && c->Next != node->Child)
                    c = c->Next;
            node = c;
        }
        for (size_t i = 0; i < m_leaves.size(); ++i)
            if (m_leaves[i].FLeaf == node)
                return DataToRawColumn(int(i));
        return -1;
    };
    THeadTreeNode *node = leaf;
    int bottom = leafRect.top() - 1;
    while (node->Host && node->Host != m_titleRoot.get()) {
        THeadTreeNode *band = node->Host;
        const int firstRaw = rawColumnOf(band, false), lastRaw = rawColumnOf(band, true);
        // Stops at a band with no column, or one that ends before this column.
        if (firstRaw < 0 || lastRaw < rawCol)
            break;
        // The band's left is this cell's left minus the columns before it; its right is this
        // cell's left plus its columns up to the last, less the trailing line. For example, a band
        // over raw columns 2 to 4, drawn from raw 3 at x 100 with widths 50 and lw 1, runs from 49
        // to 200.
        int left = rect.left();
        for (int c = firstRaw; c < rawCol; ++c)
            left -= ColWidths(c) + lw;
        int right = rect.left();
        for (int c = rawCol; c <= lastRaw; ++c)
            right += ColWidths(c) + lw;
        right -= lw + 1;
        QRect bandRect(QPoint(left, bottom + 1 - band->Height), QPoint(right, bottom));
        int dx = 1;
        // A band reaching under the indicator is cut to start just after it, and its text is drawn
        // with no left offset.
        if (indicatorRight >= 0 && bandRect.left() <= indicatorRight) {
            bandRect.setLeft(indicatorRight + 1 + 1);
            dx = 0;
        }
        painter.save();
        // Clipped to the band, this cell's reach and its part of the grid, so each cell paints
        // only its own slice.
        painter.setClipRect(bandRect & reach & area, Qt::ReplaceClip);
        painter.fillRect(bandRect, fixed);
        if (!receipt && colLines && (m_options & dgRowLines))
            drawRaisedEdge(painter, bandRect, palette(), dx != 0, true);
        painter.setPen(ink);
        WriteText(painter, bandRect, dx, 1, band->Text, Qt::AlignHCenter);
        // A line under each band: black, or the grid's line colour in receipt mode.
        painter.fillRect(QRect(bandRect.left(), bandRect.bottom(), bandRect.width(), 1),
                         receipt ? LineColor() : QColor(Qt::black));
        painter.restore();
        band->Drawn = true;
        // The next band up sits directly above this one.
        bottom = bandRect.top() - 1;
        node = band;
    }
}

void TXJCustomDBGrid::DrawDataCell(const QRect &rect, Field *field, TSWGridDrawState state)
{
    if (OnDrawDataCell)
        OnDrawDataCell(this, rect, field, state);
}

void TXJCustomDBGrid::DrawColumnCell(const QRect &rect, int dataCol, TXJColumn *column,
                                     TSWGridDrawState state)
{
    if (OnDrawColumnCell)
        OnDrawColumnCell(this, rect, dataCol, column, state);
}

// ---------------------------------------------------------------- events

void TXJCustomDBGrid::CellClick(TXJColumn *column)
{
    if (OnCellClick)
        OnCellClick(column);
}

void TXJCustomDBGrid::TitleClick(TXJColumn *column)
{
    if (OnTitleClick)
        OnTitleClick(column);
}

void TXJCustomDBGrid::ColEnter()
{
    UpdateInputMethod();
    if (OnColEnter)
        OnColEnter(this);
}

void TXJCustomDBGrid::ColExit(bool &canExit, QString &err)
{
    if (OnColExit)
        OnColExit(this, canExit, err);
}

void TXJCustomDBGrid::CellTextChange(const QString &text, qj::controls::TXjIMEPad *&imePad)
{
    if (OnCellTextChange)
        OnCellTextChange(this, text, imePad);
}

void TXJCustomDBGrid::imePadPressed()
{
    // The pad has hidden itself; the chosen candidate's code goes into the cell.
    TXJColumn *c = SelectedColumn();
    // Only a selected column with an IME control takes the pad's choice.
    if (!c || !c->IMEControl())
        return;
    QString code;
    // At index 0 no code is asked for, so an empty code is written.
    if (m_imePad->ItemIndex() > 0)
        CellImeCode(m_imePad->ItemIndex(), code);
    // The field is written only when editing can start. A DbError is shown, and the editor still
    // gets the code.
    if (Field *f = SelectedField(); f && StartEditModify()) {
        try {
            f->setText(code);
            m_editText = code;
        } catch (const qj::db::DbError &e) {
            qj::controls::MsgDlgOK(qj::controls::icError, QStringLiteral("提示"), e.message());
        }
    }
    // With an editor the code goes into it as well, the pad is reset and the editor takes the
    // focus.
    if (TXJInplaceEdit *editor = InplaceEditor()) {
        editor->setText(code);
        m_imePad->ClearCandidates();
        m_imePad->SetItemIndex(0);
        editor->setFocus();
        return;
    }
    m_imePad->ClearCandidates();
    m_imePad->SetItemIndex(0);
}

void TXJCustomDBGrid::CellImeCode(int itemIndex, QString &code)
{
    if (OnCellImeCode)
        OnCellImeCode(this, itemIndex, code);
}

void TXJCustomDBGrid::GetCellTextStyle(const QString &fieldName, QString &text, QColor &color)
{
    if (OnGetCellTextStyle)
        OnGetCellTextStyle(this, fieldName, text, color);
}

void TXJCustomDBGrid::HotKeyHint(const QString &text)
{
    if (OnHotKeyHint)
        OnHotKeyHint(this, text);
}

void TXJCustomDBGrid::EditButtonClick()
{
    // A handler replaces the built-in action and is not called when the grid is read-only.
    if (OnEditButtonClick) {
        if (!m_readOnly)
            OnEditButtonClick(this);
        return;
    }
    if (m_readOnly) {
        // Read-only without a handler goes to ShowPopupEditor, which does nothing for these
        // datasets.
        ShowPopupEditor(SelectedColumn());
        return;
    }
    Field *f = SelectedField();
    // Date fields open the date dialog and other fields the field look-up, each through a hook
    // that may be unset.
    if (IsTimeField(f)) {
        if (ShowSetQueryDateHook)
            ShowSetQueryDateHook(f, this);
    } else if (ShowFieldLookupHook) {
        ShowFieldLookupHook(this);
    }
}

void TXJCustomDBGrid::ShowPopupEditor(TXJColumn *column, int x, int y)
{
    // Only nested dataset fields have a popup editor, and our datasets have none.
    (void)column;
    (void)x;
    (void)y;
}

// ---------------------------------------------------------------- editing hooks

bool TXJCustomDBGrid::datasetCanModify() const
{
    qj::db::Dataset *ds = Dataset();
    return ds && ds->canModify();
}

TXJInplaceEdit *TXJCustomDBGrid::CreateEditor() { return new TXJDBGridInplaceEdit(this); }

bool TXJCustomDBGrid::CanEditShow() const
{
    // No editor during a layout or a layout lock, or without an active link.
    return m_layoutLock == 0 && !m_inLayout && linkActive() && TXJCustomGrid::CanEditShow();
}

bool TXJCustomDBGrid::CanEditAcceptKey(QChar key)
{
    Field *f = SelectedField();
    if (!f || !linkActive())
        return false;
    return qj::controls::FieldAcceptsChar(*f, key); // the data-aware edits' rule too
}

bool TXJCustomDBGrid::StartEditModify()
{
    if (!CanEditModify())
        return false;
    // Editing starts through the link; the result says whether the link actually went into
    // editing.
    m_dataLink.edit();
    return m_dataLink.editing();
}

QString TXJCustomDBGrid::GetEditText(int, int)
{
    Field *f = SelectedField();
    // Boolean fields have no edit text: they are drawn as check boxes.
    m_editText = f && f->kind() != FieldKind::Boolean ? FieldDisplayText(*f, f->value()) : QString();
    return m_editText;
}

QString TXJCustomDBGrid::GetEditMask(int col, int row)
{
    (void)col;
    (void)row;
    return QString();
}

void TXJCustomDBGrid::ColumnMoved(int fromIndex, int toIndex)
{
    const int from = RawToDataColumn(fromIndex);
    const int to = RawToDataColumn(toIndex);
    // A move from or to the indicator is ignored.
    if (from < 0 || to < 0)
        return;
    m_columns.Move(from, to);
    if (OnColumnMoved)
        OnColumnMoved(this, from, to);
}

void TXJCustomDBGrid::ColWidthsChanged()
{
    TXJCustomGrid::ColWidthsChanged();
    if (m_inLayout)
        return;
    // A width dragged by the operator becomes the column's.
    BeginLayout();
    for (int i = 0; i < m_columns.Count(); ++i) {
        TXJColumn *c = m_columns[i];
        const int raw = DataToRawColumn(i);
        if (raw < ColCount() && c->Showing() && ColWidths(raw) != c->Width())
            c->SetWidth(ColWidths(raw));
    }
    m_layoutPending = false;
    EndLayout();
    if (m_options & dgTitles) {
        // m_inLayout is set around the rebuild, so any LayoutChanged called meanwhile returns at
        // once.
        m_inLayout = true;
        buildTitles(RowHeights(0)); // a width never makes a grouping error of its own
        setRowHeights(0, std::max(RowHeights(0), CalcTitleHeights(m_titleRoot.get(), m_titleFont) - 1));
        m_inLayout = false;
        invalidateTitles();
    }
}

void TXJCustomDBGrid::TopLeftChanged()
{
    TXJCustomGrid::TopLeftChanged();
    // Bands span several columns, so a scroll repaints the title rows.
    if (m_options & dgTitles)
        invalidateTitles();
}

void TXJCustomDBGrid::TimedScroll(TGridScrollDirection direction)
{
    if (linkActive()) {
        // Up moves to the record just before the window: -activeRecord - 1. Down moves to the
        // first one after it: for example, 20 records shown with active 5 gives +15.
        if (direction & sdUp)
            moveRecord(-m_dataLink.activeRecord() - 1, false);
        if (direction & sdDown)
            moveRecord(m_dataLink.recordCount() - m_dataLink.activeRecord(), false);
    }
    // Sideways directions go to the base grid.
    if (direction & (sdLeft | sdRight))
        TXJCustomGrid::TimedScroll(direction & (sdLeft | sdRight));
}

// ---------------------------------------------------------------- TXJDBGrid

void TXJDBGrid::DressControl(const qj::controls::TXJDressContext &context)
{
    // The title tree holds the captions: the grid is laid out again (once, by the end of the
    // column update when a caption changed) so that it is rebuilt from the new ones.
    setImeMode(imDontCare);
    bool translatedAny = false;
    Columns().BeginUpdate();
    for (int i = 0; i < Columns().Count(); ++i) {
        TXJColumnTitle *title = Columns()[i]->Title();
        const QString caption = title->Caption();
        const QString translated = context.translate(caption);
        // An unchanged caption is not written back: a title that follows its field's label
        // keeps following it.
        if (translated != caption) {
            title->SetCaption(translated);
            translatedAny = true;
        }
    }
    Columns().EndUpdate();
    // No caption changed, so EndUpdate laid nothing out: the layout is asked for here instead.
    if (Columns().Count() > 0 && !translatedAny)
        LayoutChanged();
    // A title colour holding the marker value takes the settings' label colour.
    if (context.settings && qj::controls::IsColourMarker(TitleFontColor()))
        setTitleFontColor(context.settings->LabelColor);
}
