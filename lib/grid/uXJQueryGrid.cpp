/*
 * Builds a read-only table that selects one row at a time over a DatasetTableModel, with a footer
 * row and a horizontal scroll bar placed under the footer. The view's own horizontal bar stays
 * hidden; its range and value are mirrored both ways with the outer bar. Scrolling, header resizes
 * and moves, and footer changes all repaint the footer. The dataset's record number and the view's
 * current row follow each other, and m_syncing stops each side's update from echoing back.
 * TXJGridFooter paints one cell per visible header section, lined up with the view's viewport,
 * using text from the model's footer role.
 */
#include "lib/grid/uXJQueryGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Row height in pixels; the title row and the footer are two pixels taller.
constexpr int RowHeight = 20;

} // namespace

// ---- TXJQueryGrid ---------------------------------------------------------------------------

TXJQueryGrid::TXJQueryGrid(QWidget *parent)
    : QWidget(parent)
    , m_model(new DatasetTableModel(this))
    , m_view(new QTableView(this))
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
    // The outer bar copies the range and steps, and shows only when there is something to scroll.
    connect(inner, &QScrollBar::rangeChanged, this, [this](int min, int max) {
        m_scroll->setRange(min, max);
        m_scroll->setPageStep(m_view->horizontalScrollBar()->pageStep());
        m_scroll->setSingleStep(m_view->horizontalScrollBar()->singleStep());
        m_scroll->setVisible(max > min);
    });
    // The two value links form a loop, which stops because setValue emits valueChanged only when
    // the value really changes.
    connect(inner, &QScrollBar::valueChanged, m_scroll, &QScrollBar::setValue);
    connect(m_scroll, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    connect(inner, &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    connect(titles, &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    connect(titles, &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    connect(titles, &QHeaderView::geometriesChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_model, &DatasetTableModel::footerChanged, m_footer, qOverload<>(&QWidget::update));

    // An OnTitleClick handler replaces the default of sorting the model by the clicked column.
    connect(titles, &QHeaderView::sectionClicked, this, [this](int column) {
        if (OnTitleClick)
            OnTitleClick(column);
        else
            m_model->sortByColumn(column);
    });
    // After each reset the widths are set again from the column list, and the highlight goes to
    // the dataset's current record.
    connect(m_model, &DatasetTableModel::modelReset, this, [this] {
        applyWidths();
        if (dataset() && dataset()->isActive())
            showRecord(dataset()->recNo());
    });
    connect(m_model, &DatasetTableModel::recordMoved, this, &TXJQueryGrid::showRecord);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // The dataset's cursor follows the operator, so the window's handlers read the
                // record under the highlight.
                if (m_syncing || !current.isValid() || !dataset() || !dataset()->isActive())
                    return;
                // m_syncing is held across setRecNo so a recordMoved signal reaching showRecord
                // returns without moving the view again.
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
    // Focus given to the grid goes to the table.
    setFocusProxy(m_view);
}

void TXJQueryGrid::setColumns(std::vector<TXJQueryColumn> columns)
{
    m_model->setColumns(std::move(columns));
}

// Section i takes the width of column i by logical index, so a section the operator moved keeps
// its own width.
void TXJQueryGrid::applyWidths()
{
    QHeaderView *titles = m_view->horizontalHeader();
    const std::vector<TXJQueryColumn> &columns = m_model->columns();
    for (int i = 0; i < int(columns.size()); ++i)
        titles->resizeSection(i, columns[size_t(i)].width);
}

// Lists columns in their on-screen order, skipping hidden sections, with the title the model
// reports and the width now shown. Moves and resizes by the operator are therefore reflected.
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
    for (QWidget *w :
         {static_cast<QWidget *>(m_view->horizontalHeader()), static_cast<QWidget *>(m_footer)}) {
        // Both Button and Window are set so the color shows whichever role a widget paints its
        // background with.
        QPalette p = w->palette();
        p.setColor(QPalette::Button, color);
        p.setColor(QPalette::Window, color);
        w->setPalette(p);
    }
    m_footer->update();
}

// Moves the highlight to a row and ignores rows outside the model. m_syncing keeps
// currentRowChanged from writing the row back into the dataset.
void TXJQueryGrid::showRecord(int row)
{
    if (m_syncing || row < 0 || row >= m_model->rowCount())
        return;
    m_syncing = true;
    // With no current index the column is -1, which becomes 0. It is then capped at the last
    // column.
    const int column = std::max(0, m_view->currentIndex().column());
    const QModelIndex index = m_model->index(row, std::min(column, m_model->columnCount() - 1));
    if (index.isValid() && index != m_view->currentIndex())
        m_view->setCurrentIndex(index);
    m_syncing = false;
}

// ---- TXJGridFooter --------------------------------------------------------------------------

TXJGridFooter::TXJGridFooter(QTableView *view, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
{
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The height matches the title row.
QSize TXJGridFooter::sizeHint() const { return QSize(100, RowHeight + 2); }

QString TXJGridFooter::cellText(int column) const
{
    if (!m_view->model())
        return {};
    return m_view->model()->headerData(column, Qt::Horizontal, DatasetTableModel::FooterRole).toString();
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
    // Clipping to the viewport's span keeps cells scrolled past either edge off the view's frame.
    painter.setClipRect(QRect(origin, 0, m_view->viewport()->width(), height()));
    for (int visual = 0; visual < titles->count(); ++visual) {
        const int logical = titles->logicalIndex(visual);
        if (titles->isSectionHidden(logical))
            continue;
        // sectionViewportPosition already includes the horizontal scroll, so footer cells follow
        // the rows. Each cell starts below the top line.
        const QRect cell(origin + titles->sectionViewportPosition(logical), 1, titles->sectionSize(logical),
                         height() - 1);
        // Cells wholly outside the footer are skipped.
        if (cell.right() < origin || cell.left() > width())
            continue;
        painter.setPen(line);
        painter.drawLine(cell.topRight(), cell.bottomRight());
        const QString text = cellText(logical);
        if (text.isEmpty())
            continue;
        painter.setPen(palette().color(QPalette::WindowText));
        // Text is right-aligned with 3 pixels of padding on each side.
        painter.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, text);
    }
}
