#pragma once
// Grid column layouts kept in the database: ModuleTable names a window's layout code and
// TableStructure holds one row per column (field, title, width, position, key, shown).
// A layout is applied to a dataset's fields (the in-house data grid reads their labels, widths,
// visibility and the column order it is handed), to the in-house data grid's columns (list and
// word-list windows) or to a QTableView whose columns are named by field (the desks).
#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class QTableView;
class TXJCustomDBGrid;

namespace qj::db {
class Dataset;
class Query;
} // namespace qj::db

/// One TableStructure row.
struct LayoutColumn {
    qint64 id = 0;
    QString field; ///< ColumnsCode
    QString title; ///< ColumnsName
    int order = 0; ///< TableOrder, 1-based
    int width = 0; ///< ColumnsLength, pixels
    bool isKey = false;
    bool visible = true;
};

/// The rows of one layout code, in TableOrder order.
class ColumnLayout {
public:
    enum class Rows { Visible, All };

    ColumnLayout() = default;
    /// Reads the layout: the shown rows by TableOrder (list and query windows, desks) or all
    /// rows of the code (word-list windows).
    static ColumnLayout load(qj::db::Connection &connection, const QString &tableCode,
                             Rows rows = Rows::Visible);
    /// The layout of a window, its code found through ModuleTable by the window's component
    /// name, in the one statement a window's opening spends on it. tableCode() is empty when
    /// the window has no ModuleTable row.
    static ColumnLayout ofModule(qj::db::Connection &connection, const QString &moduleCode,
                                 Rows rows = Rows::Visible);

    QString tableCode() const { return m_tableCode; }
    /// The key field: ColumnsCode of the first IsKey row by TableOrder, shown or not; empty
    /// when no row is marked.
    QString keyField() const { return m_keyField; }
    const std::vector<LayoutColumn> &columns() const { return m_columns; }
    bool isEmpty() const { return m_columns.empty(); }
    /// The fields of the columns, in layout order.
    QStringList fieldNames() const;
    /// The row of a field: the first, in TableOrder order, whose ColumnsCode is the field name
    /// (letter case aside). The whole name must match, so "Code" never takes the row of
    /// "CodeSet". nullptr when the layout has no row for the field.
    const LayoutColumn *find(const QString &fieldName) const;

private:
    /// Takes the rows the query read (TableStructure's columns, in TableOrder order); a row
    /// without an Id (a window whose code has no rows, through the outer join) is none.
    void takeRows(qj::db::Query &q, Rows rows);

    QString m_tableCode;
    QString m_keyField;
    std::vector<LayoutColumn> m_columns;
};

/// Gives each field of the dataset named by the layout its title, width and shown state, and
/// hides the fields the layout does not name. Answers the column order (field names, layout
/// order) for the grid; layout rows naming no field of the dataset are left out.
QStringList applyLayout(qj::db::Dataset &dataset, const ColumnLayout &layout);

/// The same for a table view whose model column i shows the field fieldOfColumn[i]: the
/// layout's columns are shown in layout order with their titles (model header data) and
/// widths; the other columns are hidden.
void applyLayout(QTableView &view, const QStringList &fieldOfColumn, const ColumnLayout &layout);

/// Replaces the data grid's columns by the layout's, in layout order, each with its title
/// (centred) and width.
void applyLayout(TXJCustomDBGrid &grid, const ColumnLayout &layout);

/// A column as the grid shows it now: its field and current width.
struct ColumnState {
    QString field;
    int width = 0;
};

/// The shown columns of a table view in their display order (after the operator dragged them).
QList<ColumnState> columnStates(const QTableView &view, const QStringList &fieldOfColumn);

/// Stores the grid's current widths and order: the column at display position i gets
/// TableOrder i + 1 and its width. Rows of hidden columns keep their TableOrder. Throws DbError.
void saveLayout(qj::db::Connection &connection, const QString &tableCode,
                const QList<ColumnState> &columnsInDisplayOrder);
