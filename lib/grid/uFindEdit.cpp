/*
 * A find box for the data grid: a line edit laid over the current column's title that searches on
 * each change of its text. Each search walks the dataset's records from the first and makes
 * current the first one whose value in the selected column starts with the text, letter case
 * aside. Open records the starting bookmark and resets the exit kind. keyPressEvent sets the exit
 * kind before closeBox, which goes back to that bookmark only for Esc. One box per grid is kept as
 * a direct child of boxParentOf's widget; FindBoxOf finds it there and OpenFindBox makes it on
 * first use.
 */
#include "uFindEdit.h"

#include "lib/grid/uXJDBGrid.h"
#include "lib/grid/uXJDBGridColumns.h"
#include "platform/ui/DbErrorBox.h"

#include <QApplication>
#include <QKeyEvent>

using qj::db::FieldKind;

namespace {

/// Reaches the grid's own test of a typed character (the cell editor's rule) from outside it.
struct GridAccess : TXJCustomDBGrid {
    using TXJCustomDBGrid::CanEditAcceptKey;
};

// The grid's parent widget when it has one, else the grid itself. The box is made as a child of
// this widget and FindBoxOf looks among its direct children, so both must use the same one.
QWidget *boxParentOf(TXJCustomDBGrid *grid) { return grid->parentWidget() ? grid->parentWidget() : grid; }

bool isMoveKey(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

} // namespace

TFindEdit::TFindEdit(TXJCustomDBGrid *grid, QWidget *parent)
    : QLineEdit(parent)
    , m_grid(grid)
{
    setObjectName(QStringLiteral("FindEdit"));
    setFont(grid->TitleFont());
    hide();
    // Every change of the text searches, clear() included; Open blocks signals around its clear()
    // so that emptying the box neither searches nor beeps.
    connect(this, &QLineEdit::textChanged, this, &TFindEdit::textEdited);
}

void TFindEdit::Open()
{
    TXJCustomDBGrid *grid = m_grid;
    // The current column's cell in the title row. When that rectangle is empty, an 80-pixel-wide
    // cell at the viewport's origin with the title row's height is used instead.
    QRect cell = grid->CellRect(grid->Col(), 0);
    if (cell.isEmpty())
        cell = QRect(0, 0, 80, grid->RowHeights(0));
    QWidget *parent = parentWidget();
    const QPoint topLeft = grid->viewport()->mapTo(parent, cell.topLeft());
    const int height = sizeHint().height();
    // Bottom-aligned in the title cell: y = top + cell height - the box's own height. For example,
    // a 30-pixel title and a 22-pixel box put the box 8 pixels down.
    setGeometry(topLeft.x(), topLeft.y() + cell.height() - height, cell.width(), height);
    setFont(grid->TitleFont());
    QPalette pal = palette();
    pal.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
    setPalette(pal);
    // The record to return to on Esc.
    m_start = grid->Dataset() ? grid->Dataset()->bookmark() : 0;
    m_exitKind = ekNone;
    blockSignals(true);
    clear();
    blockSignals(false);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

bool TFindEdit::acceptsChar(QChar ch) const
{
    if (!m_grid)
        return false;
    // CanEditAcceptKey is protected in the grid. Taking its address through the GridAccess
    // subclass and calling it on m_grid applies the cell editor's own character rule here.
    auto test = &GridAccess::CanEditAcceptKey;
    return (m_grid->*test)(ch);
}

bool TFindEdit::Search(const QString &text)
{
    if (!m_grid)
        return false;
    qj::db::Field *field = m_grid->SelectedField();
    qj::db::Dataset *ds = m_grid->Dataset();
    if (!field || !ds || !ds->isActive())
        return false;
    const int column = field->index();
    // Text and memo values are compared as stored; values of other kinds are compared by their
    // display text, as the grid shows them.
    const bool plainText = field->kind() == FieldKind::Text || field->kind() == FieldKind::Memo;
    const qj::db::RecordWalk walk(ds);
    // A linear scan from the first record, so each keystroke starts again from the top. Any value
    // starting with "ab" also starts with "a", so typing "ab" after "a" lands on the same record
    // or a later one.
    for (int row = 0; row < ds->recordCount(); ++row) {
        const QVariant v = ds->value(row, column);
        const QString value = plainText ? v.toString() : FieldDisplayText(*field, v);
        if (value.startsWith(text, Qt::CaseInsensitive)) {
            // setRecNo only when the row differs, so a match on the current record moves nothing.
            if (row != ds->recNo())
                ds->setRecNo(row);
            return true;
        }
    }
    return false;
}

void TFindEdit::beep()
{
    QApplication::beep();
    emit Beeped();
}

void TFindEdit::textEdited(const QString &text)
{
    if (text.isEmpty() || !isVisible())
        return;
    bool found = false;
    // A database error is shown and ends the search without a beep; any other exception counts as
    // not found.
    try {
        found = Search(text);
    } catch (const qj::db::DbError &e) {
        // The records could not be read: said, not taken for "not found".
        qj::ui::showDbError(e, this);
        return;
    } catch (const std::exception &) {
        found = false;
    }
    if (!found)
        beep();
    setFocus(Qt::OtherFocusReason);
}

void TFindEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        // Esc sets ekReturn, which makes closeBox go back to the starting bookmark. Enter and
        // Return set ekKeep and leave the record found.
        m_exitKind = key == Qt::Key_Escape ? ekReturn : ekKeep;
        closeBox();
        return;
    // Caret keys stay in the edit and do not reach the grid.
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
        QLineEdit::keyPressEvent(event);
        return;
    default:
        break;
    }
    if (isMoveKey(key)) {
        // The record moves from the box; the box keeps the focus and its text.
        event->accept();
        // The grid's own key handling moves the record, so the operator can browse near the match
        // while the text stays.
        if (m_grid)
            m_grid->KeyDown(event);
        return;
    }
    const QString typed = event->text();
    // Printable means a first character at or above space and not DEL. Control chords and keys
    // without text go to QLineEdit unchanged.
    const bool printable = !typed.isEmpty() && typed[0].unicode() >= 0x20 && typed[0].unicode() != 0x7F;
    if (printable && !(event->modifiers() & Qt::ControlModifier)) {
        // Each character is tested with the grid cell's rule; one refused character drops the
        // whole key with a beep.
        for (const QChar ch : typed)
            if (!acceptsChar(ch)) {
                event->accept();
                beep();
                return;
            }
        if (event->modifiers() & Qt::AltModifier) {
            // Alt with a letter is typed, not a shortcut of the form.
            event->accept();
            insert(typed);
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TFindEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Losing the focus while shown closes the box with the exit kind as it stands. After Open that
    // is ekNone, so the found record stays.
    if (isVisible())
        closeBox();
}

void TFindEdit::closeBox()
{
    // closeBox hides the box and moves the focus, which can raise focusOutEvent again; m_closing
    // stops that re-entry.
    if (m_closing)
        return;
    m_closing = true;
    TXJCustomDBGrid *grid = m_grid;
    qj::db::Dataset *ds = grid ? grid->Dataset() : nullptr;
    // Only Esc goes back, and only to a bookmark the dataset still calls valid.
    if (m_exitKind == ekReturn && ds && ds->isActive() && ds->bookmarkValid(m_start))
        ds->gotoBookmark(m_start);
    m_start = 0;
    hide();
    selectAll();
    if (grid) {
        grid->InvalidateGrid();
        grid->setFocus(Qt::OtherFocusReason);
    }
    // Reset so that a later close does not go back again.
    m_exitKind = ekNone;
    m_closing = false;
}

TFindEdit *FindBoxOf(TXJCustomDBGrid *grid)
{
    if (!grid)
        return nullptr;
    // Matched by grid as well, so several grids sharing a parent each keep their own box.
    for (TFindEdit *box : boxParentOf(grid)->findChildren<TFindEdit *>(QString(), Qt::FindDirectChildrenOnly))
        if (box->Grid() == grid)
            return box;
    return nullptr;
}

void OpenFindBox(TXJCustomDBGrid *grid)
{
    qj::db::Dataset *ds = grid ? grid->Dataset() : nullptr;
    // No box for a missing grid, an inactive link or an empty dataset: only a beep.
    if (!grid || !grid->DataLink().active() || !ds || ds->isEmpty()) {
        QApplication::beep();
        return;
    }
    TFindEdit *box = FindBoxOf(grid);
    if (!box)
        box = new TFindEdit(grid, boxParentOf(grid));
    box->Open();
}
