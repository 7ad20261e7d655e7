/*
 * Shows a dataset as a table model, in record-list or query-grid style. Columns come from
 * setColumns or, when none are given, from the dataset's visible fields; resolveFields maps each
 * column to a field index, with -1 for a name the dataset lacks. The model observes its dataset
 * and rebuilds on open, close, layout and data events, resetting the view only when the columns
 * change and otherwise just inserting or removing rows at the end. The row count follows the
 * dataset's known record count through canFetchMore and fetchMore, and footer sums are cached and
 * recomputed lazily after any change.
 */
#include "lib/grid/DatasetTableModel.h"

#include "lib/grid/ReadFailureNotice.h"
#include "lib/grid/uXJDBGridColumns.h"
#include "platform/db/Money.h"

#include <QTableView>

#include <algorithm>

using qj::db::Currency;
using qj::db::DatasetEvent;
using qj::db::FieldKind;

namespace {

/// A default column's width: the field's width in characters at about seven pixels each.
int defaultWidth(const qj::db::Field &field) { return std::clamp(FieldDisplayWidth(field) * 7 + 8, 40, 240); }

/// A value by its own type, as the record lists show it (money aside).
QString valueText(const QVariant &value)
{
    // Invalid and null values both show as empty cells.
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        // A date-time shows its date only, like a date.
        return value.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Double:
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as 0.3, not
        // 0.30000000000000004.
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    default:
        return value.toString();
    }
}

} // namespace

DatasetTableModel::DatasetTableModel(Display display, QObject *parent)
    : QAbstractTableModel(parent)
    , m_display(display)
{
}

DatasetTableModel::~DatasetTableModel()
{
    // Leaves the observer list so the dataset never calls a destroyed model.
    if (m_dataset)
        m_dataset->removeObserver(this);
}

void DatasetTableModel::setDataset(qj::db::Dataset *dataset)
{
    if (dataset == m_dataset)
        return;
    if (m_dataset)
        m_dataset->removeObserver(this);
    m_dataset = dataset;
    if (m_dataset)
        m_dataset->addObserver(this);
    // Another dataset of the same fields (a window's next search) keeps the view's columns.
    rebuild(false);
}

void DatasetTableModel::setColumns(std::vector<DatasetColumn> columns)
{
    // An empty list switches back to columns derived from the dataset's visible fields.
    m_ownColumns = !columns.empty();
    m_columns = std::move(columns);
    // Passing true forces a model reset even when the new columns equal the old.
    rebuild(true);
}

QStringList DatasetTableModel::fieldNames() const
{
    QStringList names;
    for (const DatasetColumn &c : m_columns)
        names << c.field;
    return names;
}

void DatasetTableModel::setSumFields(const QStringList &fields)
{
    m_sumFields = fields;
    m_sumsValid = false;
    emit footerChanged();
}

void DatasetTableModel::rebuild(bool columnsChanged)
{
    std::vector<DatasetColumn> columns = m_columns;
    if (!m_ownColumns) {
        columns.clear();
        if (m_dataset && m_dataset->isActive())
            for (int i = 0; i < m_dataset->fieldCount(); ++i) {
                const qj::db::Field &f = m_dataset->field(i);
                if (f.isVisible())
                    columns.push_back({f.name(), f.displayLabel(), defaultWidth(f)});
            }
        // Only field and title are compared, so columns differing only in width neither reset the
        // view nor replace the stored columns.
        columnsChanged = columnsChanged || columns.size() != m_columns.size() ||
                         !std::equal(columns.begin(), columns.end(), m_columns.begin(),
                                     [](const DatasetColumn &a, const DatasetColumn &b) {
                                         return a.field == b.field && a.title == b.title;
                                     });
    }
    // A lazy list's records read so far, or all of them once its count is known.
    const int rows = m_dataset && m_dataset->isActive() ? m_dataset->knownRecordCount() : 0;
    if (columnsChanged) {
        // A reset drops the view's column widths and order, so it is kept for real column changes.
        beginResetModel();
        m_columns = std::move(columns);
        resolveFields();
        m_rowCount = rows;
        endResetModel();
    } else {
        // The same columns over other records (a new search, a sort): the view keeps the
        // widths and order the operator gave the columns.
        resolveFields();
        // Rows change only at the end: going from 50 known rows to 20 removes rows 20 to 49, and
        // from 20 to 50 inserts rows 20 to 49.
        if (rows < m_rowCount) {
            beginRemoveRows({}, rows, m_rowCount - 1);
            m_rowCount = rows;
            endRemoveRows();
        } else if (rows > m_rowCount) {
            beginInsertRows({}, m_rowCount, rows - 1);
            m_rowCount = rows;
            endInsertRows();
        }
        // The rows that remain may now hold other records, so all of them are repainted.
        if (rows > 0 && !m_columns.empty())
            emit dataChanged(index(0, 0), index(rows - 1, int(m_columns.size()) - 1));
    }
    m_sumsValid = false;
    emit footerChanged();
    // Rows above zero imply an active dataset, so m_dataset is not null here.
    if (rows > 0)
        emit recordMoved(m_dataset->recNo());
}

void DatasetTableModel::resolveFields()
{
    // Every column starts unresolved, so a closed dataset or an unknown field name yields no field
    // and blank cells.
    m_fieldIndex.assign(m_columns.size(), -1);
    if (!m_dataset || !m_dataset->isActive())
        return;
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (const qj::db::Field *f = m_dataset->findField(m_columns[i].field))
            m_fieldIndex[i] = f->index();
}

qj::db::Field *DatasetTableModel::field(int column) const
{
    // Non-negative indices exist only after resolving against an active dataset, so the dataset
    // dereference here follows from the index check.
    if (column < 0 || column >= int(m_fieldIndex.size()) || m_fieldIndex[size_t(column)] < 0)
        return nullptr;
    return &m_dataset->field(m_fieldIndex[size_t(column)]);
}

void DatasetTableModel::computeSums() const
{
    m_sums.assign(m_columns.size(), QVariant());
    // Marked valid before the early return, so a closed dataset gives empty sums without
    // recomputing on every footer request.
    m_sumsValid = true;
    if (!m_dataset || !m_dataset->isActive())
        return;
    // recordCount, not the known count, so a sum covers all records rather than just the rows
    // shown so far.
    const int rows = m_dataset->recordCount();
    const qj::db::RecordWalk walk(m_dataset);
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const qj::db::Field *f = field(int(c));
        // Only columns whose field name appears in the sum list, compared case-insensitively, are
        // totalled.
        if (!f || !m_sumFields.contains(f->name(), Qt::CaseInsensitive))
            continue;
        const int index = f->index();
        if (f->isMoney()) {
            // The total of the amounts as the rows show them, to the cent.
            Currency sum;
            for (int r = 0; r < rows; ++r)
                sum += qj::db::shownMoney(m_dataset->value(r, index));
            m_sums[c] = QVariant::fromValue(sum);
            continue;
        }
        switch (f->kind()) {
        case FieldKind::Long:
        case FieldKind::Short:
        case FieldKind::AutoNumber: {
            // Integer kinds add up in 64 bits.
            qlonglong sum = 0;
            for (int r = 0; r < rows; ++r)
                sum += m_dataset->value(r, index).toLongLong();
            m_sums[c] = sum;
            break;
        }
        case FieldKind::Double: {
            double sum = 0;
            for (int r = 0; r < rows; ++r)
                sum += m_dataset->value(r, index).toDouble();
            m_sums[c] = sum;
            break;
        }
        default:
            break; // only numbers add up
        }
    }
}

QVariant DatasetTableModel::footerValue(int column) const
{
    // Sums are computed on the first footer request after any change, not on each event.
    if (!m_sumsValid)
        computeSums();
    return column >= 0 && column < int(m_sums.size()) ? m_sums[size_t(column)] : QVariant();
}

QString DatasetTableModel::footerText(int column) const
{
    const QVariant sum = footerValue(column);
    const qj::db::Field *f = field(column);
    // The footer uses the cell formatting; columns without a sum or without a field show nothing.
    return f && sum.isValid() ? displayText(*f, sum) : QString();
}

void DatasetTableModel::sortByColumn(int column)
{
    // A click on an unresolved column does not sort.
    if (qj::db::Field *f = field(column))
        m_dataset->sortBy({f->name()});
}

QString DatasetTableModel::displayText(const qj::db::Field &field, const QVariant &value) const
{
    // Record lists format money with moneyText and everything else with valueText; query grids use
    // FieldDisplayText, except that set booleans show as 是 or 否.
    if (m_display == Display::RecordList)
        return field.isMoney() ? qj::db::moneyText(value) : valueText(value);
    if (field.kind() == FieldKind::Boolean && value.isValid() && !value.isNull())
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    return FieldDisplayText(field, value);
}

bool DatasetTableModel::rightAligned(const qj::db::Field &field) const
{
    // Query grids ask FieldIsNumber; record lists right-align only the long, short, double and
    // currency kinds.
    if (m_display == Display::QueryGrid)
        return qj::controls::FieldIsNumber(field);
    switch (field.kind()) {
    case FieldKind::Long:
    case FieldKind::Short:
    case FieldKind::Double:
    case FieldKind::Currency:
        return true;
    default:
        return false;
    }
}

void DatasetTableModel::applyWidths(QTableView &view) const
{
    // The widths are the defaults derived from the fields or those given to setColumns.
    for (int i = 0; i < int(m_columns.size()); ++i)
        view.setColumnWidth(i, m_columns[size_t(i)].width);
}

int DatasetTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rowCount; }

bool DatasetTableModel::canFetchMore(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_dataset || !m_dataset->isActive())
        return false;
    // More rows exist while a lazy list's count is still unknown or the model shows fewer rows
    // than the dataset knows.
    return !m_dataset->recordCountKnown() || m_rowCount < m_dataset->knownRecordCount();
}

void DatasetTableModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    m_dataset->recordCount(); // learns the count of a lazy list: one statement, no rows read
    rebuild(false);
}

int DatasetTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetTableModel::data(const QModelIndex &index, int role) const
{
    // Only text and alignment are served; other roles get an empty value.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::TextAlignmentRole))
        return {};
    const qj::db::Field *f = field(index.column());
    // Rows beyond what the dataset currently knows stay blank rather than reading past it.
    if (!f || index.row() >= m_rowCount || index.row() >= m_dataset->knownRecordCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return int((rightAligned(*f) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return displayText(*f, m_dataset->value(index.row(), f->index()));
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        // The record lists show their row numbers; the query grids hide the row header.
        return orientation == Qt::Vertical && m_display == Display::QueryGrid
                   ? QVariant()
                   : QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return m_columns[size_t(section)].title;
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    // The footer text travels through header data under its own role, next to the column titles.
    case FooterRole:
        return footerText(section);
    default:
        return {};
    }
}

void DatasetTableModel::datasetDestroyed(qj::db::Dataset &dataset)
{
    if (&dataset != m_dataset)
        return;
    // Dropped without removeObserver, since the dataset is going away; the rebuild then leaves no
    // rows and, for derived columns, none.
    m_dataset = nullptr;
    rebuild(false);
}

void DatasetTableModel::datasetEvent(qj::db::Dataset &dataset, DatasetEvent event)
{
    switch (event) {
    case DatasetEvent::Opened:
    case DatasetEvent::Closed:
    case DatasetEvent::LayoutChanged:
    case DatasetEvent::DataChanged:
        rebuild(false);
        break;
    case DatasetEvent::RecordChanged: {
        // Only the current record changed, so only its row is repainted, while the sums are
        // invalidated.
        const int row = dataset.recNo();
        m_sumsValid = false;
        if (row >= 0 && !m_columns.empty())
            emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
        emit footerChanged();
        break;
    }
    case DatasetEvent::RecordMoved:
        emit recordMoved(dataset.recNo());
        break;
    case DatasetEvent::ReadFailed: {
        // Told over the window the model serves; its rows are painted anew after the box.
        QWidget *window = nullptr;
        // Walks up the parents to the first widget, the window the notice appears over.
        for (QObject *o = parent(); o && !window; o = o->parent())
            window = qobject_cast<QWidget *>(o);
        NoticeReadFailure(
            this, window, dataset, [this] { return m_dataset; },
            [this] {
                if (m_rowCount > 0 && !m_columns.empty())
                    emit dataChanged(index(0, 0), index(m_rowCount - 1, int(m_columns.size()) - 1));
            });
        break;
    }
    default:
        break;
    }
}
