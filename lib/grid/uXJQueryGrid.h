#pragma once
// TXJQueryGrid: the read-only grid of the query windows, a table view over a dataset with one
// footer row under the columns. The footer shows, for the columns the window names, the sum of
// the field over all records; a title click sorts the records by that column, ascending, with
// no mark on the title. Windows that only show records (query windows, fine desks) use it as it
// is; the footer reads any model's FooterRole header data, so other models can fill it too.
#include "platform/db/Dataset.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <vector>

class QScrollBar;
class TXJGridFooter;

/// A column of a query grid: the field it shows, its title and its width in pixels.
struct TXJQueryColumn {
    QString field;
    QString title;
    int width = 80;
};

/// The records of a dataset as table rows, one column per TXJQueryColumn. Without columns of
/// its own the model shows every field of the dataset, titled by its label.
class TXJQueryGridModel : public QAbstractTableModel, public qj::db::DatasetObserver {
    Q_OBJECT
public:
    /// Horizontal header data of this role is the footer cell's text.
    static constexpr int FooterRole = Qt::UserRole + 40;

    explicit TXJQueryGridModel(QObject *parent = nullptr);
    ~TXJQueryGridModel() override;

    void setDataset(qj::db::Dataset *dataset);
    qj::db::Dataset *dataset() const { return m_dataset; }

    /// The window's columns; an empty list goes back to one column per field.
    void setColumns(std::vector<TXJQueryColumn> columns);
    /// The columns shown, in model order.
    const std::vector<TXJQueryColumn> &columns() const { return m_columns; }
    bool hasOwnColumns() const { return m_ownColumns; }
    /// The field names of the columns, in model order.
    QStringList fieldNames() const;

    /// The fields whose columns show their sum in the footer.
    void setSumFields(const QStringList &fields);
    QStringList sumFields() const { return m_sumFields; }
    /// The sum of a column's field over all records: a whole number (qlonglong) for integer
    /// fields, Currency for money, double for decimals; invalid for a column not summed.
    QVariant footerValue(int column) const;
    QString footerText(int column) const;

    /// The dataset field of a column; nullptr when the dataset has none of that name.
    qj::db::Field *field(int column) const;
    /// Sorts the records by the column's field, ascending (text in GBK order).
    void sortByColumn(int column);

    /// A value as the query grids show it: dates "yyyy-MM-dd", money with two decimals,
    /// Yes/No as "是"/"否", a memo's first line.
    static QString displayText(const qj::db::Field &field, const QVariant &value);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void datasetEvent(qj::db::Dataset &dataset, qj::db::DatasetEvent event) override;
    /// The dataset died before the model: the model shows nothing from then on.
    void datasetDestroyed(qj::db::Dataset &dataset) override;

signals:
    /// The dataset's cursor moved to another record.
    void recordMoved(int row);
    /// The sums may have changed (records reloaded, sorted or edited).
    void footerChanged();

private:
    /// Takes the dataset's records (and, without columns of its own, its fields) again.
    void rebuild(bool columnsChanged);
    void resolveFields();
    void computeSums() const;

    qj::db::Dataset *m_dataset = nullptr;
    std::vector<TXJQueryColumn> m_columns;
    bool m_ownColumns = false;
    int m_rowCount = 0;
    std::vector<int> m_fieldIndex;   // per column; -1 when the dataset lacks the field
    QStringList m_sumFields;
    mutable std::vector<QVariant> m_sums;
    mutable bool m_sumsValid = false;
};

/// The grid itself: the table view, the footer under it and the horizontal scroll bar under
/// both, so the footer stays beside the last rows shown.
class TXJQueryGrid : public QWidget {
    Q_OBJECT
public:
    explicit TXJQueryGrid(QWidget *parent = nullptr);

    /// The table view (column layouts, context menus and key handling go to it).
    QTableView *view() const { return m_view; }
    TXJQueryGridModel *queryModel() const { return m_model; }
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

    TXJQueryGridModel *m_model;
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
