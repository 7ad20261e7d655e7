#pragma once
// DatasetTableModel: the records of a dataset as the rows of a QTableView, one column per
// DatasetColumn. Every read-only grid of the program shows its dataset through it: the query
// grids (with the footer sums under named columns) and the record lists of the finders, desks
// and circulation lists. The two kinds format values differently, chosen by Display.
//
// The model watches its dataset and lets go of it when the dataset dies first, so a window may
// destroy its tables and grids in any order.
//
// A dataset that reads its records as they are needed (a lazy list) shows the records it has
// read: opening a list of a hundred thousand loans does not count them. The view asks for more
// when it scrolls to the last row shown (canFetchMore(), fetchMore()), and then every record
// is shown, each read when it is first painted.
#include "platform/db/Dataset.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

class QTableView;

/// A column of a grid: the field it shows, its title and its width in pixels.
struct DatasetColumn {
    QString field;
    QString title;
    int width = 80;
};

class DatasetTableModel : public QAbstractTableModel, public qj::db::DatasetObserver {
    Q_OBJECT
public:
    /// How values become text.
    enum class Display {
        /// The query grids: by the field's kind. Dates "yyyy-MM-dd", money with two decimals,
        /// decimals to 15 significant digits, Yes/No as "是"/"否", a memo's first line,
        /// binary as "(BLOB)"; every number kind right-aligned.
        QueryGrid,
        /// The record lists: by the value's own type. Dates (and date-times) "yyyy-MM-dd",
        /// money without trailing zeros, decimals to 15 significant digits, Booleans as
        /// "是"/"否", a memo's whole text; whole numbers, decimals and money right-aligned.
        RecordList,
    };

    /// Horizontal header data of this role is the footer cell's text.
    static constexpr int FooterRole = Qt::UserRole + 40;

    explicit DatasetTableModel(QObject *parent = nullptr)
        : DatasetTableModel(Display::QueryGrid, parent)
    {
    }
    explicit DatasetTableModel(Display display, QObject *parent = nullptr);
    ~DatasetTableModel() override;

    Display display() const { return m_display; }

    /// Shows the dataset (nullptr: nothing). Another dataset of the same fields keeps the
    /// view's columns, widths and order.
    void setDataset(qj::db::Dataset *dataset);
    qj::db::Dataset *dataset() const { return m_dataset; }

    /// The grid's columns; an empty list shows one column per visible field, titled by its label.
    void setColumns(std::vector<DatasetColumn> columns);
    /// The columns shown, in model order.
    const std::vector<DatasetColumn> &columns() const { return m_columns; }
    bool hasOwnColumns() const { return m_ownColumns; }
    /// The field names of the columns, in model order.
    QStringList fieldNames() const;
    /// Gives a view showing this model the columns' widths.
    void applyWidths(QTableView &view) const;

    /// The footer sums, off while no field is named: the fields whose columns show their sum.
    void setSumFields(const QStringList &fields);
    QStringList sumFields() const { return m_sumFields; }
    /// The sum of a column's field over all records: a whole number (qlonglong) for integer
    /// fields, Currency for money, double for decimals; invalid for a column not summed.
    QVariant footerValue(int column) const;
    /// The footer sum as the grid shows it (empty for a column not summed).
    QString footerText(int column) const;

    /// The dataset field of a column; nullptr when the dataset has none of that name.
    qj::db::Field *field(int column) const;
    /// Sorts the records by the column's field, ascending (text in GBK order).
    void sortByColumn(int column);

    /// A value as this model shows it for the field.
    QString displayText(const qj::db::Field &field, const QVariant &value) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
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
    bool rightAligned(const qj::db::Field &field) const;

    Display m_display;
    qj::db::Dataset *m_dataset = nullptr;
    std::vector<DatasetColumn> m_columns;
    bool m_ownColumns = false;
    int m_rowCount = 0;
    std::vector<int> m_fieldIndex; // per column; -1 when the dataset lacks the field
    QStringList m_sumFields;
    mutable std::vector<QVariant> m_sums;
    mutable bool m_sumsValid = false;
};
