/*
 * Shows one dataset record turned on its side. Fixed rows over the value column show the record's
 * state, and each field gets a row with its caption to the left and its value in the value column.
 * TVGridDataLink passes the dataset's notices on to LayoutChanged, dataChanged and repaints. Up
 * and Down step between fields, Tab and Enter go to the next editable field and past the record's
 * end to the next or a new record, and Left, Right and the page keys move between records.
 * TDBVGridInplaceEdit edits the selected field; it adds a pick list with type-ahead, an ellipsis
 * button that opens the date or look-up dialog, and an IME candidate pad. Multi-selection keeps
 * record bookmarks in m_selected.
 */
#include "uXJDBVGrid.h"

#include "uXJFieldLookup.h"

#include "lib/controls/uXJStdUtils.h"
#include "lib/grid/uSetQueryDate.h"
#include "platform/db/DbError.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Keys.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

namespace qj::records {

using qj::db::Field;
using qj::db::FieldKind;

namespace {

// A record on its side has no columns to size or move, and its Up and Down read dgRowSelect
// themselves (a record, not a row): the base grid takes the rest.
TSWGridOptions vgridBaseOptions(TXJDBGridOptions o)
{
    // For example, dgEditing | dgColumnResize | dgRowSelect reaches the base grid as just
    // dgEditing.
    return FieldGrid::baseOptionsFor(o & ~TXJDBGridOptions(dgColumnResize | dgRowSelect));
}

bool isEditing(const qj::db::Dataset *ds)
{
    return ds &&
           (ds->state() == qj::db::Dataset::State::Edit || ds->state() == qj::db::Dataset::State::Insert);
}

// Date-kind fields get the date dialog from the ellipsis button instead of the field look-up.
bool isTimeField(const Field *f) { return f && f->kind() == FieldKind::Date; }

void drawCheckBox(QPainter &painter, const QRect &rect, bool checked)
{
    // A 13-pixel box centred in the cell: in a 120 by 20 cell at the origin, its corner is at (53,
    // 3).
    const QRect box(rect.left() + (rect.width() - 13) / 2, rect.top() + (rect.height() - 13) / 2, 13, 13);
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    // The box is shrunk by one pixel so the 1-pixel outline stays inside the 13-pixel square.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    if (checked) {
        painter.setPen(QPen(Qt::black, 2));
        // The tick is drawn as two strokes, down to the lower left point and then up to the right.
        painter.drawLine(box.left() + 3, box.top() + 6, box.left() + 5, box.top() + 9);
        painter.drawLine(box.left() + 5, box.top() + 9, box.left() + 10, box.top() + 3);
    }
    painter.restore();
}

} // namespace

// ---------------------------------------------------------------- TVGridDataLink

TVGridDataLink::TVGridDataLink(TXJCustomDBVGrid *grid)
    : FieldGridLink(grid)
    , m_grid(grid)
{
}

// A dataset opening or closing can change its fields, so the rows are built again.
void TVGridDataLink::activeChanged() { m_grid->LayoutChanged(); }
void TVGridDataLink::dataSetChanged() { m_grid->dataChanged(); }
void TVGridDataLink::dataSetScrolled(int) { m_grid->dataChanged(); }
void TVGridDataLink::recordChanged(Field *) { m_grid->dataChanged(); }
void TVGridDataLink::editingChanged()
{
    // The base link updates first, then the repaint shows the edit or insert marker.
    FieldGridLink::editingChanged();
    m_grid->InvalidateGrid();
}

// ---------------------------------------------------------------- TXJCustomDBVGrid

TXJCustomDBVGrid::TXJCustomDBVGrid(QWidget *parent)
    : FieldGrid(parent)
    , m_dataLink(this)
{
    // dgRowSelect is off by default, so Up and Down step between fields, not records.
    m_options = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs |
                dgConfirmDelete | dgCancelOnExit;
    TXJCustomGrid::setOptions(vgridBaseOptions(m_options));
    setScrollBars(TScrollStyle::ssNone);
    setColor(QColor(Qt::white));
    setDefaultColWidth(120);
    m_imePad = new qj::controls::TXjIMEPad(this);
    m_imePad->OnMouseDown = [this](qj::controls::TXjIMEPad *) { imePadPressed(); };
    // The layout is built even with no source, which gives at least one empty row.
    LayoutChanged();
}

// The link lets go of the source before the grid's members are destroyed.
TXJCustomDBVGrid::~TXJCustomDBVGrid() { m_dataLink.setDataSource(nullptr); }

void TXJCustomDBVGrid::setDataSource(qj::db::DataSource *source)
{
    m_dataLink.setDataSource(source);
    LayoutChanged();
}

void TXJCustomDBVGrid::setOptions(TXJDBGridOptions options)
{
    // The same options need no new layout.
    if (options == m_options)
        return;
    m_options = options;
    // Leaving multi-select drops every bookmarked record.
    if (!(options & dgMultiSelect))
        m_selected.clear();
    TXJCustomGrid::setOptions(vgridBaseOptions(options));
    LayoutChanged();
}

void TXJCustomDBVGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // The editor is hidden so the read-only switch takes effect on the cell being edited.
    HideEditor();
    InvalidateGrid();
}

void TXJCustomDBVGrid::setTitlesWidth(int width)
{
    m_titlesWidth = width;
    // Without titles the width is only stored; LayoutChanged applies it once titles are on.
    if (m_options & dgTitles)
        setColWidths(0, width);
}

void TXJCustomDBVGrid::setTitleFont(const QFont &font)
{
    m_titleFont = font;
    LayoutChanged();
}

void TXJCustomDBVGrid::LayoutChanged()
{
    // m_inLayout stops re-entry while the rows are rebuilt, and SelectCell lets every move through
    // while it is set.
    if (m_inLayout)
        return;
    m_inLayout = true;
    HideEditor();
    const qj::db::Dataset *ds = linkActive() ? Dataset() : nullptr;
    // Rows placed by the window stay (a row placed beside the automatic ones replaces them);
    // without any, every field of the dataset gets a row.
    bool placed = false;
    // The search stops at the first stored (placed) column.
    for (int i = 0; i < m_columns.Count() && !placed; ++i)
        placed = m_columns[i]->IsStored();
    m_layoutFromDataset = !placed;
    if (m_layoutFromDataset) {
        m_columns.RebuildColumns(ds, false);
    } else {
        // Deleting from the back keeps the remaining indexes valid while the automatic rows are
        // removed.
        for (int i = m_columns.Count() - 1; i >= 0; --i)
            if (!m_columns[i]->IsStored())
                m_columns.Delete(i);
    }
    for (int i = 0; i < m_columns.Count(); ++i) {
        TVColumn *c = m_columns[i];
        // Each row is rebound to its field by name. A field the dataset lacks leaves the row empty
        // and not editable.
        c->SetField(ds ? ds->findField(c->FieldName()) : nullptr);
    }
    const int fixedRows = rowOffset();
    const int fixedCols = valueCol();
    // Even with no columns, one field row stays below the fixed rows; with F fixed rows and 0
    // columns, the count is F + 1.
    setRowCount(qMax(1, m_columns.Count()) + fixedRows);
    setColCount(fixedCols + 1);
    setFixedRows(fixedRows);
    setFixedCols(fixedCols);
    QFontMetrics fm(font());
    // For example, a "Wg" height of 15 plus 3 plus a 1-pixel grid line gives 19, which the
    // 20-pixel floor raises to 20.
    int height =
        fm.boundingRect(QStringLiteral("Wg")).height() + 3 + ((m_options & dgRowLines) ? GridLineWidth() : 0);
    if (m_options & dgTitles)
        height = qMax(height, QFontMetrics(m_titleFont).boundingRect(QStringLiteral("Wg")).height() + 4);
    setDefaultRowHeight(qMax(20, height));
    if (m_options & dgTitles)
        setColWidths(0, m_titlesWidth);
    setColWidths(fixedCols, DefaultColWidth());
    // The cursor is moved onto a field row in the value column, off the fixed rows and the title
    // column.
    if (Row() < fixedRows && RowCount() > fixedRows)
        MoveColRow(fixedCols, fixedRows, true, true);
    else if (Col() != fixedCols)
        MoveColRow(fixedCols, Row(), true, true);
    // The flag is cleared before the repaint, so later moves go through SelectCell's checks again.
    m_inLayout = false;
    InvalidateGrid();
}

void TXJCustomDBVGrid::dataChanged()
{
    // Every row shows the record as it now is, also while the text typed into the editor is
    // being stored: that is when a look-up fills the other fields. Only the editor keeps what is
    // being typed until it is stored.
    InvalidateGrid();
    // While the link holds typed, unstored text, the editor keeps that text; otherwise it reloads
    // from the field.
    if (!m_dataLink.Modified())
        InvalidateEditor();
}

void TXJCustomDBVGrid::setSelectedIndex(int index)
{
    // An index out of range is ignored; index 0 is the first row below the fixed rows.
    if (index >= 0 && index < m_columns.Count())
        MoveColRow(valueCol(), index + rowOffset(), true, true);
}

bool TXJCustomDBVGrid::CurrentRowSelected() const
{
    const qj::db::Dataset *ds = Dataset();
    // The current record counts as selected when its bookmark is in m_selected.
    return ds && !ds->isEmpty() &&
           std::find(m_selected.begin(), m_selected.end(), ds->bookmark()) != m_selected.end();
}

void TXJCustomDBVGrid::setCurrentRowSelected(bool selected)
{
    qj::db::Dataset *ds = Dataset();
    // Leaving when the state already matches keeps bookmarks unique and means the erase below
    // always finds its bookmark.
    if (!ds || ds->isEmpty() || CurrentRowSelected() == selected)
        return;
    if (selected)
        m_selected.push_back(ds->bookmark());
    else
        m_selected.erase(std::find(m_selected.begin(), m_selected.end(), ds->bookmark()));
    InvalidateGrid();
}

void TXJCustomDBVGrid::ClearSelection()
{
    m_selected.clear();
    InvalidateGrid();
}

bool TXJCustomDBVGrid::datasetCanModify() const
{
    const qj::db::Dataset *ds = Dataset();
    // Both the dataset and the link must allow changes.
    return ds && ds->canModify() && !m_dataLink.readOnly();
}

bool TXJCustomDBVGrid::editable(int fieldRow) const
{
    if (fieldRow < 0 || fieldRow >= m_columns.Count())
        return false;
    const TVColumn *c = m_columns[fieldRow];
    // A row takes input only when it has a field and neither the column nor the field is
    // read-only.
    return c->Field() && !c->ReadOnly() && !c->Field()->isReadOnly();
}

bool TXJCustomDBVGrid::allowColExit()
{
    // Typed text that cannot be stored stops the move first; after that, OnColExit can still
    // refuse by clearing canExit.
    if (!postEditorText())
        return false;
    bool canExit = true;
    if (OnColExit)
        OnColExit(this, canExit);
    return canExit;
}

bool TXJCustomDBVGrid::SelectCell(int, int row)
{
    // Staying on the same row, or a move during layout, needs no exit checks.
    if (row == Row() || m_inLayout)
        return true;
    if (!allowColExit())
        return false;
    return true;
}

bool TXJCustomDBVGrid::moveRecord(int distance, bool shift)
{
    qj::db::Dataset *ds = Dataset();
    if (!ds || !linkActive())
        return false;
    // Typing counts when the link is marked modified or the editor's text differs from what
    // GetEditText last loaded.
    const bool cellTyped =
        m_dataLink.Modified() || (editorShowing() && InplaceEditor()->text() != m_editText);
    if (cellTyped) {
        if (!allowColExit())
            return false;
        // A move after typing needs dmNext in m_mode; a move without typing needs dmAppend.
        if (!(m_mode & dmNext))
            return false;
    } else if (!(m_mode & dmAppend)) {
        return false;
    }
    // With multi-select and Shift, both the record left and the record reached are marked; any
    // other move clears the selection.
    if ((m_options & dgMultiSelect) && shift)
        setCurrentRowSelected(true);
    else if (!m_selected.empty())
        ClearSelection();
    // The record being edited is posted before the cursor leaves it.
    if (isEditing(ds))
        ds->post();
    ds->moveBy(distance);
    if ((m_options & dgMultiSelect) && shift)
        setCurrentRowSelected(true);
    InvalidateEditor();
    return true;
}

bool TXJCustomDBVGrid::appendRecord()
{
    qj::db::Dataset *ds = Dataset();
    if (!ds || !(m_options & dgEditing) || !datasetCanModify() || m_readOnly || !(m_mode & dmAppend))
        return false;
    if (!allowColExit())
        return false;
    if (ds->state() == qj::db::Dataset::State::Insert && !ds->isModified())
        return false; // an untouched new record is not followed by another
    if (isEditing(ds))
        ds->post();
    ds->append();
    // The new record opens on its first editable field.
    selectEdge(false);
    return true;
}

void TXJCustomDBVGrid::selectEdge(bool last)
{
    const int count = m_columns.Count();
    for (int k = 0; k < count; ++k) {
        // With last set, the scan runs from the bottom: for 5 rows it checks 4, 3, 2, 1, 0.
        const int i = last ? count - 1 - k : k;
        if (editable(i)) {
            setSelectedIndex(i);
            return;
        }
    }
}

void TXJCustomDBVGrid::tabMove(bool back)
{
    const int count = m_columns.Count();
    qj::db::Dataset *ds = Dataset();
    if (count == 0 || !ds)
        return;
    // The walk starts at the selected row, and wrapped allows one turn round the record's ends.
    // For example, with 3 rows, start 1 and only row 1 editable, going forward: 2 is skipped; at 3
    // the record changes, or if that fails, i becomes -1; 0 is skipped; 1 is the start, so the
    // walk stops.
    const int start = SelectedIndex();
    int i = start;
    bool wrapped = false;
    while (true) {
        i += back ? -1 : 1;
        if (i >= count) {
            // Past the last row: the next record (or a new one at the end), its first row.
            const bool atEnd = ds->isEmpty() || ds->recNo() >= ds->recordCount() - 1 ||
                               ds->state() == qj::db::Dataset::State::Insert;
            if (atEnd ? appendRecord() : moveRecord(1, false)) {
                selectEdge(false);
                return;
            }
            // A second fall off the end stops the walk.
            if (wrapped)
                return;
            wrapped = true;
            // -1 makes the next step land on row 0 of the same record.
            i = -1;
            continue;
        }
        if (i < 0) {
            // Going back past the first row opens the previous record's last editable row; at the
            // first record it wraps to the bottom instead.
            if (ds->recNo() > 0 && moveRecord(-1, false)) {
                selectEdge(true);
                return;
            }
            if (wrapped)
                return;
            wrapped = true;
            // count makes the next step land on the last row.
            i = count;
            continue;
        }
        if (i == start)
            return; // once round, no other row takes input
        if (editable(i)) {
            setSelectedIndex(i);
            return;
        }
    }
}

void TXJCustomDBVGrid::resetLink()
{
    qj::db::Dataset *ds = Dataset();
    // A first Escape drops only the typed text; a second, with nothing typed, cancels the record's
    // edit or insert.
    const bool cellTyped =
        m_dataLink.Modified() || (editorShowing() && InplaceEditor()->text() != m_editText);
    if (cellTyped) {
        m_dataLink.Modified(false);
        InvalidateEditor();
    } else if (isEditing(ds)) {
        ds->cancel();
    }
    InvalidateGrid();
}

void TXJCustomDBVGrid::deleteRecords()
{
    qj::db::Dataset *ds = Dataset();
    if (!(m_mode & dmDelete) || !ds || ds->isEmpty() || !datasetCanModify() || m_readOnly)
        return;
    // Several means more than one bookmark; with exactly one selected, the single-record question
    // is asked, but the bookmark path still removes it.
    const bool several = m_selected.size() > 1;
    if ((m_options & dgConfirmDelete) &&
        !qj::controls::MsgDlgOKCancel(
            QStringLiteral("Confirm"),
            several ? QStringLiteral("Delete all selected records?") : QStringLiteral("Delete record?"), 2))
        return;
    if (!m_selected.empty()) {
        // An open edit is cancelled before the bookmarked records are removed.
        if (isEditing(ds))
            ds->cancel();
        // The bookmarks are copied and m_selected is emptied, so the selection is already empty
        // when the records go.
        const std::vector<qj::db::Dataset::Bookmark> marks = m_selected;
        m_selected.clear();
        ds->removeRecords(marks);
    } else {
        ds->remove(); // a record not yet saved is only dropped; the cursor then stands on another
    }
    m_dataLink.Modified(false); // text typed into the deleted record goes with it
    InvalidateGrid();
}

void TXJCustomDBVGrid::toggleBoolean()
{
    Field *f = SelectedField();
    // StartEditModify must put the record into editing (starting one in an empty dataset) before
    // the value flips.
    if (!f || f->kind() != FieldKind::Boolean || !StartEditModify())
        return;
    f->setValue(!f->asBoolean());
    InvalidateCell(Col(), Row());
}

bool TXJCustomDBVGrid::KeyDown(QKeyEvent *event)
{
    // A handler that returns true takes the key from the grid.
    if (OnKeyDown && OnKeyDown(this, event))
        return true;
    // Without an active link, the base grid handles every key.
    if (!linkActive())
        return TXJCustomGrid::KeyDown(event);
    qj::db::Dataset *ds = Dataset();
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const int count = m_columns.Count();
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Alt with these keys is passed on unhandled.
        if (mods & Qt::AltModifier)
            return false;
        // When the typed text cannot be stored, the key is used up and the cursor stays.
        if (!postEditorText())
            return true;
        // Shift+Tab, Backtab and Shift+Enter all walk backwards.
        tabMove(shift || event->key() == Qt::Key_Backtab);
        return true;
    case Qt::Key_Up:
        // Ctrl+Up jumps to the first field; with dgRowSelect, Up moves a record instead of a
        // field.
        if (ctrl)
            setSelectedIndex(0);
        else if (m_options & dgRowSelect)
            moveRecord(-1, shift);
        else if (SelectedIndex() > 0)
            setSelectedIndex(SelectedIndex() - 1);
        return true;
    case Qt::Key_Down:
        if (ctrl)
            setSelectedIndex(count - 1);
        else if (m_options & dgRowSelect)
            moveRecord(1, shift);
        else if (SelectedIndex() < count - 1)
            setSelectedIndex(SelectedIndex() + 1);
        return true;
    case Qt::Key_Left:
        // Left on an untouched, just-appended last record cancels it instead of moving back.
        if (ds->state() == qj::db::Dataset::State::Insert && !ds->isModified() && !m_dataLink.Modified() &&
            ds->recNo() == ds->recordCount() - 1) {
            ds->cancel();
            InvalidateGrid();
        } else {
            moveRecord(-1, shift);
        }
        return true;
    case Qt::Key_Right: {
        // Right at the last record, or in an empty dataset, appends.
        const bool atEnd = ds->isEmpty() || ds->recNo() >= ds->recordCount() - 1;
        if (atEnd)
            appendRecord();
        else
            moveRecord(1, shift);
        return true;
    }
    case Qt::Key_Home:
        // With recNo 4, moveBy(-4) lands on record 0.
        if (ctrl || SelectedIndex() == 0 || (m_options & dgRowSelect))
            moveRecord(-ds->recNo(), false);
        else
            setSelectedIndex(0);
        return true;
    case Qt::Key_End:
        // With recordCount 10 and recNo 3, moveBy(6) lands on the last record, 9.
        if (ctrl || SelectedIndex() == count - 1 || (m_options & dgRowSelect))
            moveRecord(ds->recordCount() - 1 - ds->recNo(), false);
        else
            setSelectedIndex(count - 1);
        return true;
    case Qt::Key_PageUp:
        moveRecord(-1, shift);
        return true;
    case Qt::Key_PageDown:
        moveRecord(1, shift);
        return true;
    case Qt::Key_Escape:
        resetLink();
        ClearSelection();
        // With dgAlwaysShowEditor, the editor stays shown after Escape.
        if (!(m_options & dgAlwaysShowEditor))
            HideEditor();
        return true;
    case Qt::Key_Insert:
        // Only a plain Insert inserts, and only when the dataset, the options, the mode and
        // read-only all allow it.
        if (!ctrl && !shift && datasetCanModify() && (m_options & dgEditing) && (m_mode & dmInsert) &&
            !m_readOnly) {
            if (!allowColExit())
                return true;
            if (isEditing(ds))
                ds->post();
            ds->insert();
        }
        return true;
    case Qt::Key_Delete:
        // Ctrl+Delete deletes records; a plain Delete goes to the base grid.
        if (ctrl) {
            deleteRecords();
            return true;
        }
        break;
    case Qt::Key_Space:
        // Space toggles only Boolean fields and otherwise reaches the base grid.
        if (Field *f = SelectedField(); f && f->kind() == FieldKind::Boolean) {
            toggleBoolean();
            return true;
        }
        break;
    case Qt::Key_F2:
        ShowEditor();
        return true;
    default:
        break;
    }
    return TXJCustomGrid::KeyDown(event);
}

void TXJCustomDBVGrid::EditButtonClick()
{
    // A set handler replaces the built-in dialogs, and read-only suppresses it as well.
    if (OnEditButtonClick) {
        if (!m_readOnly)
            OnEditButtonClick(this);
        return;
    }
    if (m_readOnly)
        return;
    Field *f = SelectedField();
    if (isTimeField(f)) {
        // The record is put into editing first so the date dialog can write the field.
        StartEditModify();
        ShowSetQueryDate(f, this);
    } else {
        ShowFieldLookup(this);
    }
    // The editor reloads whatever the dialog wrote.
    InvalidateEditor();
}

void TXJCustomDBVGrid::imePadPressed()
{
    TVColumn *c = SelectedColumn();
    if (!c || !c->IMEControl())
        return;
    QString code;
    // Item 0 means no candidate is chosen. Then code stays empty, and the field is set to empty
    // text.
    if (m_imePad->ItemIndex() > 0 && OnCellImeCode)
        OnCellImeCode(this, m_imePad->ItemIndex(), code);
    if (Field *f = SelectedField(); f && StartEditModify()) {
        try {
            f->setText(code);
            // m_editText and the link's flag are brought in line with the stored value, so later
            // moves do not see it as typing.
            m_editText = f->asString();
            m_dataLink.Modified(false);
        } catch (const qj::db::DbError &e) {
            qj::controls::MsgDlgOK(qj::controls::icError, QStringLiteral("提示"), e.message());
        }
    }
    m_imePad->ClearCandidates();
    m_imePad->SetItemIndex(0);
    InvalidateEditor();
}

void TXJCustomDBVGrid::DrawCell(QPainter &painter, int col, int row, const QRect &rect,
                                TSWGridDrawState state)
{
    const qj::db::Dataset *ds = linkActive() ? Dataset() : nullptr;
    // The fixed rows draw only the record-state picture, and only over the value column.
    if (row < rowOffset()) {
        // The record's state over the value column.
        if (col < valueCol() || !ds)
            return;
        const bool selected = CurrentRowSelected();
        QString picture;
        if (ds->state() == qj::db::Dataset::State::Edit)
            picture = QStringLiteral("SWDBEDIT");
        else if (ds->state() == qj::db::Dataset::State::Insert)
            picture = QStringLiteral("SWDBINSERT");
        else if (!ds->isEmpty())
            picture = selected ? QStringLiteral("SWDBMULTIARROW") : QStringLiteral("SWDBGARROW");
        if (!picture.isEmpty()) {
            const QPixmap pm = XJBitmapResource(picture);
            // The picture sits 3 pixels in from the left and is centred vertically.
            painter.drawPixmap(rect.left() + 3, rect.top() + (rect.height() - pm.height()) / 2, pm);
        }
        return;
    }
    const int index = row - rowOffset();
    if (index < 0 || index >= m_columns.Count())
        return;
    TVColumn *c = m_columns[index];
    if (col < valueCol()) {
        painter.setFont(c->Title()->Font());
        painter.setPen(c->Title()->FontColor());
        // The title column shows the caption in the title's own font, colour and alignment.
        DrawCellText(painter, rect, c->Title()->Caption(), c->Title()->Alignment() | Qt::AlignVCenter);
        return;
    }
    const bool highlight = (state & gdFocused) || CurrentRowSelected();
    QColor fill = c->Color();
    QColor ink = c->FontColor();
    // Highlight colours apply only with focus, dgAlwaysShowSelection, or a selected record;
    // otherwise the focused cell keeps its column colours.
    if (highlight && (hasFocus() || (m_options & dgAlwaysShowSelection) || CurrentRowSelected())) {
        fill = palette().color(QPalette::Highlight);
        ink = palette().color(QPalette::HighlightedText);
    }
    painter.fillRect(rect, fill);
    Field *f = c->Field();
    // With no field or no records, the cell shows only its fill.
    if (!f || !ds || ds->isEmpty())
        return;
    // Booleans are drawn as a check box and never get the text editor; Space or a second click
    // toggles them.
    if (f->kind() == FieldKind::Boolean) {
        drawCheckBox(painter, rect, f->asBoolean());
        return;
    }
    painter.setFont(c->Font());
    painter.setPen(ink);
    DrawCellText(painter, rect, FieldDisplayText(*f, f->value()), c->Alignment() | Qt::AlignVCenter);
}

TXJInplaceEdit *TXJCustomDBVGrid::CreateEditor() { return new TDBVGridInplaceEdit(this); }

bool TXJCustomDBVGrid::CanEditShow() const
{
    const Field *f = SelectedField();
    const TVColumn *c = SelectedColumn();
    // A designed row whose field the dataset lacks still shows its list, to read only.
    if (!linkActive() || (!f && !(c && c->HasPickList())) || (f && f->kind() == FieldKind::Boolean))
        return false;
    return TXJCustomGrid::CanEditShow();
}

bool TXJCustomDBVGrid::StartEditModify()
{
    if (!CanEditModify())
        return false;
    qj::db::Dataset *ds = Dataset();
    if (ds->isEmpty() && ds->state() == qj::db::Dataset::State::Browse)
        ds->append(); // typing into an empty record starts one
    m_dataLink.edit();
    // Returns whether the link actually entered editing, which is false when the dataset refuses.
    return m_dataLink.editing();
}

QString TXJCustomDBVGrid::GetEditText(int, int)
{
    Field *f = SelectedField();
    const qj::db::Dataset *ds = Dataset();
    // The loaded text is kept in m_editText so later code can tell whether anything was typed.
    m_editText = f && ds && !ds->isEmpty() && f->kind() != FieldKind::Boolean
                     ? FieldDisplayText(*f, f->value())
                     : QString();
    return m_editText;
}

void TXJCustomDBVGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // The cell is found before the base press moves the cursor, so sameCell means the click landed
    // on the cell that was already current.
    const TGridCoord cell = MouseCoord(p.x(), p.y());
    const bool sameCell = cell.X == Col() && cell.Y == Row();
    TXJCustomGrid::mousePressEvent(event);
    // Clicks on the fixed rows stop after the base grid has handled them.
    if (cell.Y < rowOffset() || cell.Y < 0)
        return;
    TVColumn *c = SelectedColumn();
    if (cell.X < valueCol()) {
        if (OnTitleClick && c)
            OnTitleClick(c);
        return;
    }
    if ((m_options & dgMultiSelect) && event->button() == Qt::LeftButton) {
        // Ctrl-click toggles the record's mark; a plain click leaves only the current record
        // marked.
        if (event->modifiers() & Qt::ControlModifier)
            setCurrentRowSelected(!CurrentRowSelected());
        else {
            m_selected.clear();
            setCurrentRowSelected(true);
        }
    }
    // Only a second click on the same cell toggles a Boolean or opens the editor; a first click
    // just moves there.
    if (Field *f = SelectedField(); f && f->kind() == FieldKind::Boolean && sameCell)
        toggleBoolean();
    else if (sameCell)
        ShowEditor();
    if (OnCellClick && c)
        OnCellClick(c);
}

void TXJCustomDBVGrid::focusOutEvent(QFocusEvent *event)
{
    TXJCustomGrid::focusOutEvent(event);
    leaveOnFocusOut(*event, true);
}

// ---------------------------------------------------------------- TDBVGridInplaceEdit

TDBVGridInplaceEdit::TDBVGridInplaceEdit(TXJCustomDBVGrid *grid)
    : TXJInplaceEdit(grid)
    , m_list(new QListWidget(this))
{
    // A tool-tip window that takes no focus, so the editor keeps the keyboard while the list is
    // open.
    m_list->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setAttribute(Qt::WA_ShowWithoutActivating);
    m_list->hide();
    // Clicking an item accepts it.
    connect(m_list, &QListWidget::itemClicked, this, [this] { CloseUp(true); });
}

QRect TDBVGridInplaceEdit::ButtonRect() const
{
    // The simple style has no button. Otherwise the button is a strip at the right, 16 pixels wide
    // or the editor's width if that is narrower.
    if (m_style == esSimple)
        return {};
    const int w = qMin(16, width());
    return QRect(width() - w, 0, w, height());
}

void TDBVGridInplaceEdit::UpdateContents()
{
    TXJInplaceEdit::UpdateContents();
    TVColumn *c = vgrid()->SelectedColumn();
    // An ellipsis column beats a pick list, and a read-only column's pick list gets no arrow
    // button.
    m_style = esSimple;
    if (c && c->ButtonStyle() == cbsEllipsis)
        m_style = esEllipsis;
    else if (c && c->HasPickList() && !c->ReadOnly())
        m_style = esPickList;
    // The right margin keeps the text clear of the button.
    setTextMargins(0, 0, m_style == esSimple ? 0 : 16, 0);
    update();
}

QString TDBVGridInplaceEdit::KeyHint() const
{
    QString hint;
    TVColumn *c = vgrid()->SelectedColumn();
    if (c && c->HasPickList())
        hint += QStringLiteral(" [↓键]:弹出下拉框 ");
    if (m_style == esEllipsis)
        hint += QStringLiteral(" [+键]: 功能相当于点击右边按钮(如弹出对话框选择等)");
    return hint;
}

void TDBVGridInplaceEdit::DropDown()
{
    TVColumn *c = vgrid()->SelectedColumn();
    if (!c || !c->HasPickList())
        return;
    m_list->clear();
    m_list->addItems(c->PickList());
    // The row count is the list's size, capped at DropDownRows with at least 1: 20 items with
    // DropDownRows 8 show 8 rows.
    const int rows = qMin(int(c->PickList().size()), qMax(1, c->DropDownRows()));
    const int rowHeight =
        m_list->sizeHintForRow(0) > 0 ? m_list->sizeHintForRow(0) : fontMetrics().height() + 2;
    int w = width();
    for (const QString &item : c->PickList())
        w = qMax(w, fontMetrics().horizontalAdvance(item) + 8);
    m_list->resize(w, rows * rowHeight + 4);
    if (auto *current = m_list->findItems(text(), Qt::MatchExactly).value(0))
        m_list->setCurrentItem(current);
    QPoint at = mapToGlobal(QPoint(0, height()));
    // When the list would pass the screen's bottom, it opens above the editor instead.
    if (const QScreen *s = screen(); s && at.y() + m_list->height() > s->geometry().bottom())
        at = mapToGlobal(QPoint(0, -m_list->height()));
    m_list->move(at);
    m_search.clear();
    m_list->show();
}

void TDBVGridInplaceEdit::CloseUp(bool accept)
{
    if (!m_list->isVisible())
        return;
    m_list->hide();
    // A choice is taken only if the record can enter editing; it goes to both the editor and the
    // grid's cell.
    if (accept && m_list->currentItem() && vgrid()->StartEditModify()) {
        setText(m_list->currentItem()->text());
        vgrid()->SetEditText(vgrid()->Col(), vgrid()->Row(), text());
    }
}

void TDBVGridInplaceEdit::typeAhead(const QString &typed)
{
    const QDateTime now = qj::clockNow();
    // A pause longer than SearchRestartMs starts a new search, so "a" then "b" typed quickly
    // search for "ab".
    if (!m_searchTime.isValid() || m_searchTime.msecsTo(now) > SearchRestartMs)
        m_search.clear();
    m_searchTime = now;
    // Past MaxSearchLength, further characters are ignored.
    if (m_search.size() < MaxSearchLength)
        m_search += typed;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->text().startsWith(m_search, Qt::CaseInsensitive)) {
            m_list->setCurrentRow(i);
            return;
        }
}

void TDBVGridInplaceEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool keypadPlus = key == Qt::Key_Plus && (event->modifiers() & Qt::KeypadModifier);
    if (key == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
        CloseUp(false);
        vgrid()->KeyDown(event); // deletes the record (after the question), never a word
        return;
    }
    // While the list is open, it takes these keys before the editor does.
    if (m_list->isVisible()) {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            CloseUp(true);
            return;
        case Qt::Key_Escape:
            CloseUp(false);
            m_search.clear();
            return;
        case Qt::Key_Up:
            m_list->setCurrentRow(qMax(0, m_list->currentRow() - 1));
            return;
        case Qt::Key_Down:
            m_list->setCurrentRow(qMin(m_list->count() - 1, m_list->currentRow() + 1));
            return;
        case Qt::Key_Backspace:
            m_search.clear();
            return;
        default:
            // Printable text goes to the type-ahead; any other key falls through to the handling
            // below.
            if (!event->text().isEmpty() && event->text()[0].isPrint()) {
                typeAhead(event->text());
                return;
            }
        }
    }
    // Down without Ctrl, or keypad plus, opens the ellipsis dialog or the pick list, whichever the
    // column has.
    if ((key == Qt::Key_Down && !(event->modifiers() & Qt::ControlModifier)) || keypadPlus) {
        if (m_style == esEllipsis) {
            vgrid()->EditButtonClick();
            return;
        }
        if (m_style == esPickList) {
            DropDown();
            return;
        }
    }
    // Enter while the IME pad is shown takes its candidate instead of moving on.
    if (vgrid()->m_imePad->isVisible() && qj::ui::isEnterKey(event)) {
        vgrid()->m_imePad->hide();
        vgrid()->imePadPressed();
        return;
    }
    // Enter stores the typed value and moves on, as Tab does; the editor would only toggle.
    if (qj::ui::isEnterKey(event) && !(event->modifiers() & Qt::AltModifier) && vgrid()->KeyDown(event)) {
        event->accept(); // used here: a window's key handler may have ignored it on its way
        return;
    }
    TXJInplaceEdit::keyPressEvent(event);
}

void TDBVGridInplaceEdit::keyReleaseEvent(QKeyEvent *event)
{
    TXJInplaceEdit::keyReleaseEvent(event);
    TVColumn *c = vgrid()->SelectedColumn();
    const int key = event->key();
    // Insert, Delete, digits and letters count as typing that refreshes the IME candidates.
    const bool typing = key == Qt::Key_Insert || key == Qt::Key_Delete ||
                        (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z);
    if (c && c->IMEControl() && typing) {
        qj::controls::TXjIMEPad *pad = vgrid()->m_imePad;
        pad->ClearCandidates();
        // The handler fills the pad's candidates from the editor's text.
        if (vgrid()->OnCellTextChange)
            vgrid()->OnCellTextChange(vgrid(), text(), pad);
        if (pad) {
            pad->SetEditControl(this);
            // The pad is 200 pixels wide and placed just under the editor, in the grid's
            // coordinates.
            pad->resize(200, pad->height());
            const QPoint corner = mapTo(vgrid(), QPoint(0, height()));
            pad->ShowAt(corner.x(), corner.y());
        }
    }
}

void TDBVGridInplaceEdit::mousePressEvent(QMouseEvent *event)
{
    // A left click on the button opens the ellipsis dialog, or opens or closes the pick list.
    if (event->button() == Qt::LeftButton && ButtonRect().contains(event->position().toPoint())) {
        if (m_style == esEllipsis)
            vgrid()->EditButtonClick();
        else if (m_list->isVisible())
            CloseUp(false);
        else
            DropDown();
        return;
    }
    TXJInplaceEdit::mousePressEvent(event);
}

void TDBVGridInplaceEdit::paintEvent(QPaintEvent *event)
{
    TXJInplaceEdit::paintEvent(event);
    if (m_style == esSimple)
        return;
    QPainter p(this);
    const QRect r = ButtonRect();
    p.fillRect(r, palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const QPoint c = r.center();
    if (m_style == esEllipsis) {
        // The ellipsis is three 2-pixel dots, 4 pixels apart.
        for (int dx : {-4, 0, 4})
            p.drawRect(c.x() + dx - 1, c.y() + 2, 2, 2);
    } else {
        // The pick-list button shows a small down-pointing triangle.
        const QPolygon arrow(
            {QPoint(c.x() - 3, c.y() - 1), QPoint(c.x() + 3, c.y() - 1), QPoint(c.x(), c.y() + 2)});
        p.drawPolygon(arrow);
    }
}

void TDBVGridInplaceEdit::focusInEvent(QFocusEvent *event)
{
    TXJInplaceEdit::focusInEvent(event);
    // The key hint goes out through OnHotKeyHint and is cleared again when the editor loses focus.
    if (vgrid()->OnHotKeyHint)
        vgrid()->OnHotKeyHint(vgrid(), KeyHint());
}

void TDBVGridInplaceEdit::focusOutEvent(QFocusEvent *event)
{
    // The list and the IME pad close together with the editor's focus.
    m_list->hide();
    vgrid()->m_imePad->hide();
    if (vgrid()->OnHotKeyHint)
        vgrid()->OnHotKeyHint(vgrid(), QString());
    TXJInplaceEdit::focusOutEvent(event);
    // The editor hides with the focus, so its text would be out of sight: going to another
    // control stores it now, into the record it was typed in, where every control shows it.
    vgrid()->leaveOnFocusOut(*event, true);
}

} // namespace qj::records
