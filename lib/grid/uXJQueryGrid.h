#pragma once
// TXJQueryGrid: the read-only grid of the query windows, a table view over a dataset with one
// footer row under the columns. The footer shows, for the columns the window names, the sum of
// the field over all records; a title click sorts the records by that column, ascending, with
// no mark on the title. Windows that only show records (query windows, fine desks) use it as it
// is; the footer reads the model's FooterRole header data (DatasetTableModel's sums).
#include "lib/grid/DatasetTableModel.h"

#include <QStringList>
#include <QTableView>

#include <functional>
#include <vector>

class QScrollBar;
class TXJGridFooter;

/// A column of a query grid: the field it shows, its title and its width in pixels.
using TXJQueryColumn = DatasetColumn;

/// The grid itself: the table view, the footer under it and the horizontal scroll bar under
/// both, so the footer stays beside the last rows shown.
class TXJQueryGrid : public QWidget {
    Q_OBJECT
public:
    explicit TXJQueryGrid(QWidget *parent = nullptr);

    /// The table view (column layouts, context menus and key handling go to it).
    QTableView *view() const { return m_view; }
    DatasetTableModel *queryModel() const { return m_model; }
    void setDataset(qj::db::Dataset *dataset) { m_model->setDataset(dataset); }
    qj::db::Dataset *dataset() const { return m_model->dataset(); }
    /// Sets the columns and gives the view their widths.
    void setColumns(std::vector<TXJQueryColumn> columns);
    void setSumFields(const QStringList &fields) { m_model->setSumFields(fields); }

    /// The shown columns in display order (after the operator dragged them), each with its
    /// current width: what export, printing and the layout save take.
    std::vector<TXJQueryColumn> visibleColumns() const;

    /// The colour of the title row and the footer.
    void setFixedColor(const QColor &color);
    QColor fixedColor() const { return m_fixedColor; }
    TXJGridFooter *footer() const { return m_footer; }

    /// A title click; the default sorts the records by the column, ascending.
    std::function<void(int column)> OnTitleClick;

private:
    void showRecord(int row);
    void applyWidths();

    DatasetTableModel *m_model;
    QTableView *m_view;
    TXJGridFooter *m_footer;
    QScrollBar *m_scroll;
    QColor m_fixedColor;
    bool m_syncing = false;
};

/// The footer row under a table view: one cell per shown column, lined up with the title row
/// and scrolled with it, its text the model's FooterRole header data.
class TXJGridFooter : public QWidget {
    Q_OBJECT
public:
    TXJGridFooter(QTableView *view, QWidget *parent);
    QSize sizeHint() const override;
    /// The text shown under a model column.
    QString cellText(int column) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTableView *m_view;
};
