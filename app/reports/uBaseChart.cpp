/*
 * Draws one dataset, DsChart, as a pie, bar or line chart, with a checkable button per kind and an
 * exit button above it. points reads the LabelsField and ValuesField columns of every row into
 * label-value pairs; draw discards the previous series and axes and builds the chosen kind from
 * those pairs. The pie uses a wrapping list beside the chart as its legend, and each resize refits
 * that list and the angle of the bar labels. InitForm draws the pie, so the dataset and field
 * names need to be set by then for it to show data.
 */
#include "uBaseChart.h"

#include "platform/db/Dataset.h"
#include "platform/ui/SilentAbort.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>

TFrmBaseChart::TFrmBaseChart(QWidget *parent)
    : TFrmBaseD(parent)
{
    setObjectName(QStringLiteral("FrmBaseChart"));
    setWindowTitle(QStringLiteral("统计图"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *top = new QHBoxLayout(Panel1);
    top->setContentsMargins(8, 4, 8, 4);
    Label1 = new QLabel(QStringLiteral("统计项目："), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    CmbItem = new QComboBox(Panel1);
    CmbItem->setObjectName(QStringLiteral("CmbItem"));
    CmbItem->setMinimumWidth(120);
    top->addWidget(Label1);
    top->addWidget(CmbItem);
    top->addSpacing(16);
    // The buttons are auto-exclusive within Panel1, so checking one unchecks the others; draw also
    // checks the matching one, so a draw started from code shows its kind too.
    auto typeButton = [this, top](const char *name, const QString &text) {
        auto *b = new QToolButton(Panel1);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setAutoRaise(true);
        top->addWidget(b);
        return b;
    };
    SbtType1 = typeButton("SbtType1", QStringLiteral("饼形"));
    SbtType2 = typeButton("SbtType2", QStringLiteral("柱形"));
    SbtType3 = typeButton("SbtType3", QStringLiteral("线形"));
    top->addStretch(1);
    BtExit = new QPushButton(QStringLiteral("退出(&E)"), Panel1);
    BtExit->setObjectName(QStringLiteral("BtExit"));
    BtExit->setAutoDefault(false);
    top->addWidget(BtExit);
    layout->addWidget(Panel1);

    DBChart = new QChartView(this);
    DBChart->setObjectName(QStringLiteral("DBChart"));
    DBChart->setRenderHint(QPainter::Antialiasing);
    DBChart->chart()->setTitle(QStringLiteral("统计图"));
    DBChart->chart()->setPlotAreaBackgroundVisible(false);
    // Entries flow top to bottom and wrap into further columns; the scroll bars are off because
    // fitPieLegend sizes the list to hold every entry.
    PieLegend = new QListWidget(this);
    PieLegend->setObjectName(QStringLiteral("PieLegend"));
    PieLegend->setFlow(QListView::TopToBottom);
    PieLegend->setWrapping(true);
    PieLegend->setResizeMode(QListView::Adjust);
    PieLegend->setUniformItemSizes(true);
    PieLegend->setSelectionMode(QAbstractItemView::NoSelection);
    PieLegend->setFocusPolicy(Qt::NoFocus);
    PieLegend->setFrameShape(QFrame::NoFrame);
    PieLegend->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PieLegend->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PieLegend->setIconSize(QSize(12, 12));
    // Shown only by a pie draw; the bar and line kinds hide it again.
    PieLegend->hide();
    auto *chartRow = new QHBoxLayout;
    chartRow->setContentsMargins(0, 0, 0, 0);
    chartRow->setSpacing(0);
    chartRow->addWidget(DBChart, 1);
    chartRow->addWidget(PieLegend);
    layout->addLayout(chartRow, 1);

    // Wraps a member function pointer so that each click runs it inside qj::guarded, with this
    // window as the widget.
    auto guardedSlot = [this](auto f) { return [this, f] { qj::guarded([&] { (this->*f)(); }, this); }; };
    connect(SbtType1, &QToolButton::clicked, this, guardedSlot(&TFrmBaseChart::SbtType1Click));
    connect(SbtType2, &QToolButton::clicked, this, guardedSlot(&TFrmBaseChart::SbtType2Click));
    connect(SbtType3, &QToolButton::clicked, this, guardedSlot(&TFrmBaseChart::SbtType3Click));
    connect(BtExit, &QPushButton::clicked, this, guardedSlot(&TFrmBaseChart::BtExitClick));
    resize(760, 520);
}

void TFrmBaseChart::InitForm()
{
    TFrmBaseD::InitForm();
    setBackground(Panel1, dialogColor());
    // With no active dataset at this point, points returns nothing and the pie is drawn empty.
    SbtType1Click();
}

QList<QPair<QString, double>> TFrmBaseChart::points() const
{
    QList<QPair<QString, double>> result;
    // An unset or inactive dataset, or a label or value column the dataset lacks, gives an empty
    // list, and every kind then draws without points.
    if (!DsChart || !DsChart->isActive())
        return result;
    const qj::db::Field *labels = DsChart->findField(LabelsField);
    const qj::db::Field *values = DsChart->findField(ValuesField);
    if (!labels || !values)
        return result;
    for (int row = 0; row < DsChart->recordCount(); ++row)
        result.append({DsChart->value(row, labels->index()).toString(),
                       DsChart->value(row, values->index()).toDouble()});
    return result;
}

void TFrmBaseChart::SbtType1Click() { draw(1); }
void TFrmBaseChart::SbtType2Click() { draw(2); }
void TFrmBaseChart::SbtType3Click() { draw(3); }
void TFrmBaseChart::BtExitClick() { closeWindow(); }

void TFrmBaseChart::fillPieLegend()
{
    // Rebuilt on every pie draw, so the entries carry the slices' current labels (percent
    // included) and colours.
    PieLegend->clear();
    for (QPieSlice *slice : PieSeries->slices()) {
        QPixmap swatch(PieLegend->iconSize());
        swatch.fill(slice->brush().color());
        auto *item = new QListWidgetItem(QIcon(swatch), slice->label(), PieLegend);
        // Enabled only: entries cannot be selected, checked or edited.
        item->setFlags(Qt::ItemIsEnabled);
    }
    PieLegend->show();
    fitPieLegend();
}

void TFrmBaseChart::fitPieLegend()
{
    // Nothing to fit while the legend is hidden (bar and line kinds) or empty; resizeEvent calls
    // this for every kind.
    if (!PieLegend->isVisibleTo(this) || PieLegend->count() == 0)
        return;
    // Uniform item sizes let the first entry's hint give every row's height; the width is the
    // widest hint, with spacing on both sides.
    const QSize entry = PieLegend->sizeHintForIndex(PieLegend->model()->index(0, 0)) +
                        QSize(PieLegend->spacing() * 2, PieLegend->spacing() * 2);
    int widest = entry.width();
    for (int i = 0; i < PieLegend->count(); ++i)
        widest = std::max(widest, PieLegend->sizeHintForIndex(PieLegend->model()->index(i, 0)).width() +
                                      PieLegend->spacing() * 2);
    // Example: a 500 px view and 20 px entries give a height of 484 and 24 entries per column; 30
    // entries need (30 + 23) / 24 = 2 columns, so the width is 2 × (widest + 8) + 8.
    const int height = std::max(entry.height(), DBChart->height() - 16);
    const int perColumn = std::max(1, height / std::max(1, entry.height()));
    const int columns = (PieLegend->count() + perColumn - 1) / perColumn;
    PieLegend->setGridSize(QSize(widest + 8, entry.height()));
    PieLegend->setFixedWidth(columns * (widest + 8) + 8);
}

void TFrmBaseChart::fitBarLabels()
{
    if (!BarSeries || BarSeries->barSets().isEmpty())
        return;
    // Only the first set is measured: draw adds exactly one.
    QBarSet *set = BarSeries->barSets().first();
    const QFontMetrics metrics(set->labelFont());
    int widest = 0;
    for (int i = 0; i < set->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(QString::number(set->at(i))));
    // Before the chart is laid out its plot area has no width, so 85% of the view's width is used
    // instead.
    const qreal plot = DBChart->chart()->plotArea().width() > 0 ? DBChart->chart()->plotArea().width()
                                                                : DBChart->width() * 0.85;
    // Example: a 600 px plot with 20 bars leaves 30 px per bar; a label 28 px wide plus 4 exceeds
    // that, so every label turns to -90 degrees.
    const qreal perBar = set->count() > 0 ? plot / set->count() : plot;
    // A label wider than its bar's place would run into its neighbours': it stands upright.
    BarSeries->setLabelsAngle(widest + 4 > perBar ? -90 : 0);
}

void TFrmBaseChart::resizeEvent(QResizeEvent *event)
{
    // The base handling comes first; both fits then read the view's new size.
    TFrmBaseD::resizeEvent(event);
    fitPieLegend();
    fitBarLabels();
}

void TFrmBaseChart::draw(int kind)
{
    QChart *chart = DBChart->chart();
    // removeAllSeries deletes the series; the axes are removed and deleted one by one. The three
    // series pointers are cleared below because they now point at deleted objects.
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    PieSeries = nullptr;
    BarSeries = nullptr;
    LineSeries = nullptr;
    ChartKind = kind;
    (kind == 1 ? SbtType1 : kind == 2 ? SbtType2 : SbtType3)->setChecked(true);

    const QList<QPair<QString, double>> data = points();
    const QString item = CmbItem->currentText();
    if (kind == 1) {
        PieSeries = new QPieSeries(chart);
        double total = 0;
        for (const auto &[label, value] : data)
            total += value;
        for (const auto &[label, value] : data) {
            // Each percent is of the total of all values, and a total of 0 shows 0.0% everywhere.
            // Example: values 3 and 1 give 75.0% and 25.0%.
            const double percent = total > 0 ? value * 100.0 / total : 0.0;
            QPieSlice *slice = PieSeries->append(
                label + QStringLiteral(" ") + QString::number(percent, 'f', 1) + QLatin1Char('%'), value);
            // A slice of 0 keeps its legend entry but shows no label on the chart.
            slice->setLabelVisible(value > 0);
        }
        chart->addSeries(PieSeries);
        // The chart's own legend has one column and drops what does not fit its height (a
        // classification's 22 top classes did not): the legend beside it wraps instead.
        chart->legend()->setVisible(false);
        fillPieLegend();
        return;
    }
    PieLegend->hide();

    QStringList categories;
    for (const auto &point : data)
        categories << point.first;
    auto *xAxis = new QBarCategoryAxis(chart);
    xAxis->append(categories);
    auto *yAxis = new QValueAxis(chart);
    // Counts: whole-number ticks from 0, one step of room above the highest point for its label.
    double top = 0;
    for (const auto &point : data)
        top = std::max(top, point.second);
    // The step grows until at most ten steps span the highest value: ×10 while over 50 steps, ×5
    // while over 20, else ×2. Example: top 137 gives step 10 (13.7 steps), then step 20 (6.85
    // steps), and the range becomes 0 to (6 + 1) × 20 = 140.
    double step = 1;
    while (top / step > 10)
        step *= top / step > 50 ? 10 : top / step > 20 ? 5 : 2;
    yAxis->setTickType(QValueAxis::TicksDynamic);
    yAxis->setTickAnchor(0);
    yAxis->setTickInterval(step);
    // A top of 0 leaves the loop unrun and gives the range 0 to 1 with step 1.
    yAxis->setRange(0, (std::floor(top / step) + 1) * step);
    yAxis->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);
    // The bar and line kinds draw a single series, so the chart's legend stays hidden.
    chart->legend()->setVisible(false);
    if (kind == 2) {
        // The set is named after the statistic chosen in the combo box, or after the value column
        // when the box shows no text.
        auto *set = new QBarSet(item.isEmpty() ? ValuesField : item);
        for (const auto &point : data)
            set->append(point.second);
        BarSeries = new QBarSeries(chart);
        BarSeries->append(set);
        chart->addSeries(BarSeries);
        BarSeries->attachAxis(xAxis);
        BarSeries->attachAxis(yAxis);
        BarSeries->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        BarSeries->setLabelsFormat(QStringLiteral("@value"));
        BarSeries->setLabelsVisible(true);
        // The labels stand above the bars, on the chart's background: drawn in the bars' own
        // colour (white, for labels inside a bar) they vanish there.
        set->setLabelColor(chart->titleBrush().color());
        fitBarLabels();
    } else {
        LineSeries = new QLineSeries(chart);
        // Each point uses its row index as x, so it lines up with the category of the same row on
        // the x axis.
        for (int i = 0; i < data.size(); ++i)
            LineSeries->append(i, data[i].second);
        LineSeries->setPointsVisible(true);
        LineSeries->setPointLabelsVisible(true);
        LineSeries->setPointLabelsFormat(QStringLiteral("@yPoint"));
        chart->addSeries(LineSeries);
        LineSeries->attachAxis(xAxis);
        LineSeries->attachAxis(yAxis);
    }
}
