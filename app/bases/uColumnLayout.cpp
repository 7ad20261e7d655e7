/*
 * Reads grid column layouts from TableStructure, applies them to a dataset's fields, a QTableView
 * or the data grid, and writes a table view's current order and widths back. load and ofModule
 * each run one query and hand its cursor to takeRows, which fills the key field and the column
 * list in TableOrder order; every applyLayout overload then walks columns() in that order.
 * columnStates reads a view's header in display order, and saveLayout matches those states against
 * a fresh load of all rows to rewrite each row's TableOrder and ColumnsLength by Id.
 */
#include "uColumnLayout.h"

#include "lib/grid/uXJDBGrid.h"
#include "platform/db/Query.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

namespace {

// Reads the row the query stands on; Id is taken as a 64-bit value.
LayoutColumn readRow(const qj::db::Query &q)
{
    LayoutColumn c;
    c.id = q.fieldByName(QStringLiteral("Id")).value().toLongLong();
    c.field = q.fieldByName(QStringLiteral("ColumnsCode")).asString();
    c.title = q.fieldByName(QStringLiteral("ColumnsName")).asString();
    c.order = q.fieldByName(QStringLiteral("TableOrder")).asInteger();
    c.width = q.fieldByName(QStringLiteral("ColumnsLength")).asInteger();
    c.isKey = q.fieldByName(QStringLiteral("IsKey")).asBoolean();
    c.visible = q.fieldByName(QStringLiteral("IsVisible")).asBoolean();
    return c;
}

} // namespace

ColumnLayout ColumnLayout::load(qj::db::Connection &connection, const QString &tableCode, Rows rows)
{
    ColumnLayout layout;
    layout.m_tableCode = tableCode;
    qj::db::Query q(connection);
    // Id breaks TableOrder ties, so "first" in keyField and find is the same row on every load.
    q.open(QStringLiteral("select * from TableStructure where TableCode=? order by TableOrder, Id"),
           {tableCode});
    layout.takeRows(q, rows);
    return layout;
}

ColumnLayout ColumnLayout::ofModule(qj::db::Connection &connection, const QString &moduleCode, Rows rows)
{
    ColumnLayout layout;
    qj::db::Query q(connection);
    q.open(QStringLiteral("select m.TableCode as LayoutCode, s.* from ModuleTable m "
                          "left join TableStructure s on s.TableCode = m.TableCode "
                          "where m.ModuleCode=? order by s.TableOrder, s.Id"),
           {moduleCode});
    // No ModuleTable row leaves tableCode and the columns empty. A ModuleTable row whose code has
    // no TableStructure rows still gives one joined row, so tableCode is set and takeRows skips
    // that row for its null Id.
    if (q.isEmpty())
        return layout;
    layout.m_tableCode = q.fieldByName(QStringLiteral("LayoutCode")).asString();
    layout.takeRows(q, rows);
    return layout;
}

void ColumnLayout::takeRows(qj::db::Query &q, Rows rows)
{
    for (q.first(); !q.eof(); q.next()) {
        if (q.fieldByName(QStringLiteral("Id")).isNull())
            continue;
        LayoutColumn c = readRow(q);
        // The key is taken before the visibility filter, so a hidden key column still gives
        // keyField.
        if (c.isKey && m_keyField.isEmpty())
            m_keyField = c.field;
        if (c.visible || rows == Rows::All)
            m_columns.push_back(std::move(c));
    }
}

QStringList ColumnLayout::fieldNames() const
{
    QStringList names;
    for (const LayoutColumn &c : m_columns)
        names << c.field;
    return names;
}

const LayoutColumn *ColumnLayout::find(const QString &fieldName) const
{
    for (const LayoutColumn &c : m_columns)
        if (c.field.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QStringList applyLayout(qj::db::Dataset &dataset, const ColumnLayout &layout)
{
    QStringList order;
    // Everything starts hidden, so a field the layout does not name stays hidden.
    for (int i = 0; i < dataset.fieldCount(); ++i)
        dataset.field(i).setVisible(false);
    for (const LayoutColumn &c : layout.columns()) {
        qj::db::Field *field = dataset.findField(c.field);
        // Two layout rows naming one field, letter case aside, keep only the first: rows "Title"
        // then "title" give one entry in order.
        if (!field || order.contains(field->name(), Qt::CaseInsensitive))
            continue;
        field->setDisplayLabel(c.title);
        field->setDisplayWidth(c.width);
        field->setVisible(true);
        order << field->name();
    }
    return order;
}

void applyLayout(QTableView &view, const QStringList &fieldOfColumn, const ColumnLayout &layout)
{
    QHeaderView *header = view.horizontalHeader();
    QAbstractItemModel *model = view.model();
    for (int i = 0; i < fieldOfColumn.size(); ++i)
        view.setColumnHidden(i, true);
    int position = 0;
    for (const LayoutColumn &c : layout.columns()) {
        int column = -1;
        for (int i = 0; i < fieldOfColumn.size() && column < 0; ++i)
            if (fieldOfColumn[i].compare(c.field, Qt::CaseInsensitive) == 0)
                column = i;
        // A column already shown was claimed by an earlier layout row for the same field, so the
        // later row is skipped.
        if (column < 0 || !view.isColumnHidden(column))
            continue;
        view.setColumnHidden(column, false);
        if (model)
            model->setHeaderData(column, Qt::Horizontal, c.title);
        header->resizeSection(column, c.width);
        // Each shown column moves to the next display slot. With fieldOfColumn [A, B, C] and
        // layout rows B, A: B goes to slot 0, A to slot 1, and C stays hidden.
        header->moveSection(header->visualIndex(column), position++);
    }
    header->setDefaultAlignment(Qt::AlignCenter);
}

QList<ColumnState> columnStates(const QTableView &view, const QStringList &fieldOfColumn)
{
    QList<ColumnState> states;
    const QHeaderView *header = view.horizontalHeader();
    // Walking visual positions gives the order after the operator's drags; logicalIndex maps each
    // slot back to its model column.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (column < 0 || column >= fieldOfColumn.size() || header->isSectionHidden(column))
            continue;
        states.append({fieldOfColumn[column], header->sectionSize(column)});
    }
    return states;
}

void saveLayout(qj::db::Connection &connection, const QString &tableCode,
                const QList<ColumnState> &columnsInDisplayOrder)
{
    // All rows are loaded so a field is found even when its row is not marked shown.
    const ColumnLayout layout = ColumnLayout::load(connection, tableCode, ColumnLayout::Rows::All);
    qj::db::Query q(connection);
    // i counts list entries, so an entry without a row leaves a gap: states A, X, B with X unknown
    // give A TableOrder 1 and B TableOrder 3.
    for (int i = 0; i < columnsInDisplayOrder.size(); ++i) {
        const LayoutColumn *row = layout.find(columnsInDisplayOrder[i].field);
        if (!row)
            continue;
        // Each row is its own update; a DbError thrown here leaves the rows already written
        // updated.
        q.exec(QStringLiteral("update TableStructure set ColumnsLength=?, TableOrder=? where Id=?"),
               {columnsInDisplayOrder[i].width, i + 1, row->id});
    }
}

void applyLayout(TXJCustomDBGrid &grid, const ColumnLayout &layout)
{
    TXJDBGridColumns &columns = grid.Columns();
    columns.BeginUpdate();
    // Clear and then Add replace every existing column, and the grid's columns take the order they
    // were added in.
    columns.Clear();
    for (const LayoutColumn &c : layout.columns()) {
        TXJColumn *column = columns.Add();
        column->SetFieldName(c.field);
        column->Title()->SetCaption(c.title);
        column->Title()->SetAlignment(Qt::AlignCenter);
        column->SetWidth(c.width);
    }
    columns.EndUpdate();
}
