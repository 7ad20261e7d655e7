#include "lib/grid/uXJQueryGrid.h"

#include "lib/grid/uXJDBGridColumns.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

using qj::db::Currency;
using qj::db::DatasetEvent;
using qj::db::FieldKind;

namespace {

constexpr int RowHeight = 20;

/// A default column's width: the field's width in characters at about seven pixels each.
int defaultWidth(const qj::db::Field &field)
{
    return std::clamp(FieldDisplayWidth(field) * 7 + 8, 40, 240);
}

} // namespace

// ---- TXJQueryGridModel ----------------------------------------------------------------------

TXJQueryGridModel::TXJQueryGridModel(QObject *parent) : QAbstractTableModel(parent) {}

TXJQueryGridModel::~TXJQueryGridModel()
{
    if (m_dataset)
        m_dataset->removeObserver(this);
}

void TXJQueryGridModel::setDataset(qj::db::Dataset *dataset)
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

void TXJQueryGridModel::setColumns(std::vector<TXJQueryColumn> columns)
{
    m_ownColumns = !columns.empty();
    m_columns = std::move(columns);
    rebuild(true);
}

QStringList TXJQueryGridModel::fieldNames() const
{
    QStringList names;
    for (const TXJQueryColumn &c : m_columns)
        names << c.field;
    return names;
}

void TXJQueryGridModel::setSumFields(const QStringList &fields)
{
    m_sumFields = fields;
    m_sumsValid = false;
    emit footerChanged();
}

void TXJQueryGridModel::rebuild(bool columnsChanged)
{
    std::vector<TXJQueryColumn> columns = m_columns;
    if (!m_ownColumns) {
        columns.clear();
        if (m_dataset && m_dataset->isActive())
            for (int i = 0; i < m_dataset->fieldCount(); ++i) {
                const qj::db::Field &f = m_dataset->field(i);
                if (f.isVisible())
                    columns.push_back({f.name(), f.displayLabel(), defaultWidth(f)});
            }
        columnsChanged = columnsChanged || columns.size() != m_columns.size()
                         || !std::equal(columns.begin(), columns.end(), m_columns.begin(),
                                        [](const TXJQueryColumn &a, const TXJQueryColumn &b) {
                                            return a.field == b.field && a.title == b.title;
                                        });
    }
    const int rows = m_dataset && m_dataset->isActive() ? m_dataset->recordCount() : 0;
    if (columnsChanged) {
        beginResetModel();
        m_columns = std::move(columns);
        resolveFields();
        m_rowCount = rows;
        endResetModel();
    } else {
        // The same columns over other records (a new search, a sort): the view keeps the
        // widths and order the operator gave the columns.
        resolveFields();
        if (rows < m_rowCount) {
            beginRemoveRows({}, rows, m_rowCount - 1);
            m_rowCount = rows;
            endRemoveRows();
        } else if (rows > m_rowCount) {
            beginInsertRows({}, m_rowCount, rows - 1);
            m_rowCount = rows;
            endInsertRows();
        }
        if (rows > 0 && !m_columns.empty())
            emit dataChanged(index(0, 0), index(rows - 1, int(m_columns.size()) - 1));
    }
    m_sumsValid = false;
    emit footerChanged();
    if (rows > 0)
        emit recordMoved(m_dataset->recNo());
}

void TXJQueryGridModel::resolveFields()
{
    m_fieldIndex.assign(m_columns.size(), -1);
    if (!m_dataset || !m_dataset->isActive())
        return;
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (const qj::db::Field *f = m_dataset->findField(m_columns[i].field))
            m_fieldIndex[i] = f->index();
}

qj::db::Field *TXJQueryGridModel::field(int column) const
{
    if (column < 0 || column >= int(m_fieldIndex.size()) || m_fieldIndex[size_t(column)] < 0)
        return nullptr;
    return &m_dataset->field(m_fieldIndex[size_t(column)]);
}

void TXJQueryGridModel::computeSums() const
{
    m_sums.assign(m_columns.size(), QVariant());
    m_sumsValid = true;
    if (!m_dataset || !m_dataset->isActive())
        return;
    const int rows = m_dataset->recordCount();
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const qj::db::Field *f = field(int(c));
        if (!f || !m_sumFields.contains(f->name(), Qt::CaseInsensitive))
            continue;
        const int index = f->index();
        switch (f->kind()) {
        case FieldKind::Long:
        case FieldKind::Short:
        case FieldKind::AutoNumber: {
            qlonglong sum = 0;
            for (int r = 0; r < rows; ++r)
                sum += m_dataset->value(r, index).toLongLong();
            m_sums[c] = sum;
            break;
        }
        case FieldKind::Currency: {
            Currency sum;
            for (int r = 0; r < rows; ++r) {
                const QVariant v = m_dataset->value(r, index);
                if (!v.isNull())
                    sum += v.value<Currency>();
            }
            m_sums[c] = QVariant::fromValue(sum);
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
            break;   // only numbers add up
        }
    }
}

QVariant TXJQueryGridModel::footerValue(int column) const
{
    if (!m_sumsValid)
        computeSums();
    return column >= 0 && column < int(m_sums.size()) ? m_sums[size_t(column)] : QVariant();
}

QString TXJQueryGridModel::footerText(int column) const
{
    const QVariant sum = footerValue(column);
    const qj::db::Field *f = field(column);
    return f && sum.isValid() ? displayText(*f, sum) : QString();
}

void TXJQueryGridModel::sortByColumn(int column)
{
    if (qj::db::Field *f = field(column))
        m_dataset->sortBy({f->name()});
}

QString TXJQueryGridModel::displayText(const qj::db::Field &field, const QVariant &value)
{
    if (field.kind() == FieldKind::Boolean && value.isValid() && !value.isNull())
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    return FieldDisplayText(field, value);
}

int TXJQueryGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int TXJQueryGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TXJQueryGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::TextAlignmentRole))
        return {};
    const qj::db::Field *f = field(index.column());
    if (!f || index.row() >= m_rowCount || index.row() >= m_dataset->recordCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return int((FieldIsNumeric(*f) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return displayText(*f, m_dataset->value(index.row(), f->index()));
}

QVariant TXJQueryGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return orientation == Qt::Vertical ? QVariant() : QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole: return m_columns[size_t(section)].title;
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    case FooterRole: return footerText(section);
    default: return {};
    }
}

void TXJQueryGridModel::datasetDestroyed(qj::db::Dataset &dataset)
{
    if (&dataset != m_dataset)
        return;
    m_dataset = nullptr;
    rebuild(false);
}

void TXJQueryGridModel::datasetEvent(qj::db::Dataset &dataset, DatasetEvent event)
{
    switch (event) {
    case DatasetEvent::Opened:
    case DatasetEvent::Closed:
    case DatasetEvent::LayoutChanged:
    case DatasetEvent::DataChanged:
        rebuild(false);
        break;
    case DatasetEvent::RecordChanged: {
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
    default:
        break;
    }
}

// ---- TXJQueryGrid ---------------------------------------------------------------------------

TXJQueryGrid::TXJQueryGrid(QWidget *parent)
    : QWidget(parent), m_model(new TXJQueryGridModel(this)), m_view(new QTableView(this))
{
    m_view->setObjectName(QStringLiteral("view"));
    m_view->setModel(m_model);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setTabKeyNavigation(false);
    m_view->setWordWrap(false);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(RowHeight);
    QHeaderView *titles = m_view->horizontalHeader();
    titles->setFont(QFont(QStringLiteral("宋体"), 10));
    titles->setDefaultAlignment(Qt::AlignCenter);
    titles->setSectionsMovable(true);
    titles->setSectionsClickable(true);
    titles->setSortIndicatorShown(false);
    titles->setHighlightSections(false);
    titles->setStretchLastSection(false);
    titles->setFixedHeight(RowHeight + 2);

    m_footer = new TXJGridFooter(m_view, this);
    m_footer->setObjectName(QStringLiteral("footer"));
    // The view's own horizontal bar would sit between the rows and the footer; this one sits
    // under the footer and moves the view.
    m_scroll = new QScrollBar(Qt::Horizontal, this);
    m_scroll->setObjectName(QStringLiteral("hscroll"));
    m_scroll->hide();
    QScrollBar *inner = m_view->horizontalScrollBar();
    connect(inner, &QScrollBar::rangeChanged, this, [this](int min, int max) {
        m_scroll->setRange(min, max);
        m_scroll->setPageStep(m_view->horizontalScrollBar()->pageStep());
        m_scroll->setSingleStep(m_view->horizontalScrollBar()->singleStep());
        m_scroll->setVisible(max > min);
    });
    connect(inner, &QScrollBar::valueChanged, m_scroll, &QScrollBar::setValue);
    connect(m_scroll, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    connect(inner, &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    connect(titles, &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    connect(titles, &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    connect(titles, &QHeaderView::geometriesChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_model, &TXJQueryGridModel::footerChanged, m_footer, qOverload<>(&QWidget::update));

    connect(titles, &QHeaderView::sectionClicked, this, [this](int column) {
        if (OnTitleClick)
            OnTitleClick(column);
        else
            m_model->sortByColumn(column);
    });
    connect(m_model, &TXJQueryGridModel::modelReset, this, [this] {
        applyWidths();
        if (dataset() && dataset()->isActive())
            showRecord(dataset()->recNo());
    });
    connect(m_model, &TXJQueryGridModel::recordMoved, this, &TXJQueryGrid::showRecord);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // The dataset's cursor follows the operator, so the window's handlers read the
                // record under the highlight.
                if (m_syncing || !current.isValid() || !dataset() || !dataset()->isActive())
                    return;
                m_syncing = true;
                if (dataset()->recNo() != current.row())
                    dataset()->setRecNo(current.row());
                m_syncing = false;
            });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);
    layout->addWidget(m_scroll);
    setFocusProxy(m_view);
}

void TXJQueryGrid::setColumns(std::vector<TXJQueryColumn> columns)
{
    m_model->setColumns(std::move(columns));
}

void TXJQueryGrid::applyWidths()
{
    QHeaderView *titles = m_view->horizontalHeader();
    const std::vector<TXJQueryColumn> &columns = m_model->columns();
    for (int i = 0; i < int(columns.size()); ++i)
        titles->resizeSection(i, columns[size_t(i)].width);
}

std::vector<TXJQueryColumn> TXJQueryGrid::visibleColumns() const
{
    std::vector<TXJQueryColumn> shown;
    const QHeaderView *titles = m_view->horizontalHeader();
    const std::vector<TXJQueryColumn> &columns = m_model->columns();
    for (int visual = 0; visual < titles->count(); ++visual) {
        const int logical = titles->logicalIndex(visual);
        if (logical < 0 || logical >= int(columns.size()) || titles->isSectionHidden(logical))
            continue;
        TXJQueryColumn c = columns[size_t(logical)];
        c.title = m_model->headerData(logical, Qt::Horizontal).toString();
        c.width = titles->sectionSize(logical);
        shown.push_back(c);
    }
    return shown;
}

void TXJQueryGrid::setFixedColor(const QColor &color)
{
    m_fixedColor = color;
    for (QWidget *w : {static_cast<QWidget *>(m_view->horizontalHeader()), static_cast<QWidget *>(m_footer)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Button, color);
        p.setColor(QPalette::Window, color);
        w->setPalette(p);
    }
    m_footer->update();
}

void TXJQueryGrid::showRecord(int row)
{
    if (m_syncing || row < 0 || row >= m_model->rowCount())
        return;
    m_syncing = true;
    const int column = std::max(0, m_view->currentIndex().column());
    const QModelIndex index = m_model->index(row, std::min(column, m_model->columnCount() - 1));
    if (index.isValid() && index != m_view->currentIndex())
        m_view->setCurrentIndex(index);
    m_syncing = false;
}

// ---- TXJGridFooter --------------------------------------------------------------------------

TXJGridFooter::TXJGridFooter(QTableView *view, QWidget *parent) : QWidget(parent), m_view(view)
{
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize TXJGridFooter::sizeHint() const { return QSize(100, RowHeight + 2); }

QString TXJGridFooter::cellText(int column) const
{
    if (!m_view->model())
        return {};
    return m_view->model()->headerData(column, Qt::Horizontal, TXJQueryGridModel::FooterRole).toString();
}

void TXJGridFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor line = palette().color(QPalette::Mid);
    painter.setPen(line);
    painter.drawLine(0, 0, width(), 0);
    const QHeaderView *titles = m_view->horizontalHeader();
    // The columns start where the view's rows do: past its frame (and row header).
    const int origin = m_view->viewport()->mapTo(parentWidget(), QPoint(0, 0)).x() - x();
    painter.setClipRect(QRect(origin, 0, m_view->viewport()->width(), height()));
    for (int visual = 0; visual < titles->count(); ++visual) {
        const int logical = titles->logicalIndex(visual);
        if (titles->isSectionHidden(logical))
            continue;
        const QRect cell(origin + titles->sectionViewportPosition(logical), 1,
                         titles->sectionSize(logical), height() - 1);
        if (cell.right() < origin || cell.left() > width())
            continue;
        painter.setPen(line);
        painter.drawLine(cell.topRight(), cell.bottomRight());
        const QString text = cellText(logical);
        if (text.isEmpty())
            continue;
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, text);
    }
}
