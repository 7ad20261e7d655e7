/*
 * The chart window of a data grid has two pages. On the settings page the operator picks columns
 * and a chart kind, and the result page shows the chart. Way one charts every record: one column's
 * cell text labels the points, and each ticked number column becomes a series. Way two compares
 * several number columns by a single value each: the last row, the current row or the total. Both
 * ways hand lists of TGridChartSeries to showSeries, which rebuilds the chart and keeps the kind
 * and series. PrintChart prints the view with the report fonts swapped in and then restores the
 * screen fonts.
 */
#include "uDBGridChart.h"

#include "lib/controls/uXJStdCtrls.h"
#include "lib/grid/uDBGridDlg.h"
#include "lib/grid/uXJDBGrid.h"
#include "lib/grid/uXjdbTrans.h"
#include "platform/reports/PrintFonts.h"
#include "platform/ui/Prompt.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QValueAxis>

#include <functional>
#include <vector>

using qj::controls::TXJGroupBox;
using qj::controls::TXJLabel;
using qj::controls::TXJListBox;

namespace {

/// The chart window open now.
QPointer<TFrmdbGridChart> FrmdbGridChart;

/// Pie slices drawn at most: the chart component lays slices out in time that grows with the
/// square of their number, and past this many a pie says nothing more; the records after them
/// are drawn as one slice "其他".
constexpr int MaxPieSlices = 500;
/// Legend entries per point (a single series) at most; beyond, the legend names the series.
constexpr int MaxPointLegend = 60;
/// Bars drawn one by one at most per column: past this many they are about two pixels wide or
/// less, their borders hide them, and the chart component, which makes an item of each, takes
/// seconds over a long list. Such a column is drawn as the outline of its bars, a run of
/// neighbouring bars at a time from the lowest to the highest of them: what the screen can show
/// of the bars, drawn at once.
constexpr int MaxSingleBars = 300;

QString valueText(double v) { return QString::number(v, 'g', 12); }

/// A stored number as a plain number (money included).
double numberOf(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<qj::db::Currency>())
        return v.value<qj::db::Currency>().toDouble();
    return v.toDouble();
}

QString legendText(const QString &label, double value, double total)
{
    // A zero total (no values, or values cancelling out) shows 0% instead of dividing by zero.
    // Example: label "A", value 25, total 200 gives "A  25 (12.5%)".
    const double pct = total != 0 ? value * 100.0 / total : 0;
    return QStringLiteral("%1  %2 (%3%)").arg(label, valueText(value), QString::number(pct, 'f', 1));
}

double totalOf(const TGridChartSeries &s)
{
    // A plain float sum. Negative values lower it, and it feeds the legend percentages and the
    // pie-label test.
    double total = 0;
    for (double v : s.Values)
        total += v;
    return total;
}

QToolButton *flatButton(QWidget *parent, const char *name, const QString &caption,
                        QStyle::StandardPixmap icon)
{
    // A flat tool button (raised only under the mouse) with its caption under a standard style
    // icon, at a fixed 64×44 pixels.
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setFixedSize(64, 44);
    return b;
}

QComboBox *typeCombo(QWidget *parent, const char *name, const QStringList &items, const QString &text)
{
    // Typed text is allowed, as in the original list; a text that names no kind does nothing.
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->addItems(items);
    c->setCurrentText(text);
    return c;
}

} // namespace

std::optional<TGridChartKind> ChartKindOf(const QString &text)
{
    // Any other text, such as one typed into the editable combo, gives nullopt, and both OK
    // handlers then return without doing anything.
    if (text == QStringLiteral("饼形"))
        return TGridChartKind::Pie;
    if (text == QStringLiteral("柱形"))
        return TGridChartKind::Bar;
    if (text == QStringLiteral("线形"))
        return TGridChartKind::Line;
    return std::nullopt;
}

TFrmdbGridChart::TFrmdbGridChart(TXJCustomDBGrid *grid, QWidget *parent)
    : QDialog(parent)
    , m_grid(grid)
{
    setObjectName(QStringLiteral("FrmdbGridChart"));
    setWindowTitle(QStringLiteral("图形分析表"));
    // Closing destroys the window. ShowGridChart follows it through a QPointer, so it frees only a
    // window still alive.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(QFont(QStringLiteral("宋体"), 9));
    setFixedSize(691, 480);

    Notebook = new QStackedWidget(this);
    Notebook->setObjectName(QStringLiteral("Notebook"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Notebook);

    // ---- page "Setting"
    PageSetting = new QWidget(Notebook);
    PageSetting->setObjectName(QStringLiteral("Setting"));
    auto *setting = new QHBoxLayout(PageSetting);
    XJGroupBox2 = new TXJGroupBox(QStringLiteral("方式一 "), PageSetting);
    XJGroupBox2->setObjectName(QStringLiteral("XJGroupBox2"));
    XJGroupBox1 = new TXJGroupBox(QStringLiteral("方式二"), PageSetting);
    XJGroupBox1->setObjectName(QStringLiteral("XJGroupBox1"));
    // The two ways share the page width 3 to 2.
    setting->addWidget(XJGroupBox2, 3);
    setting->addWidget(XJGroupBox1, 2);

    // Tick lists (check boxes and images, extended selection) serve the Y and compare columns. The
    // X list allows a single selection without ticks.
    auto makeList = [](QWidget *parent, const char *name, bool ticks) {
        auto *list = new TXJListBox(parent);
        list->setObjectName(QString::fromLatin1(name));
        list->SetListBoxStyle(
            ticks ? qj::controls::TXJListBoxStyle(qj::controls::lbsCheckBox | qj::controls::lbsBitmap)
                  : qj::controls::TXJListBoxStyle());
        list->SetImageList(GridToolImages());
        list->SetItemHeight(20);
        list->setSelectionMode(ticks ? QAbstractItemView::ExtendedSelection
                                     : QAbstractItemView::SingleSelection);
        return list;
    };
    auto makeLabel = [](QWidget *parent, const char *name, const QString &caption) {
        auto *label = new TXJLabel(caption, parent);
        label->setObjectName(QString::fromLatin1(name));
        return label;
    };

    auto *way1 = new QVBoxLayout(XJGroupBox2);
    auto *lists1 = new QHBoxLayout;
    auto *xColumn = new QVBoxLayout;
    XJLabel1 = makeLabel(XJGroupBox2, "XJLabel1", QStringLiteral("X坐标"));
    lbx1X = makeList(XJGroupBox2, "lbx1X", false);
    xColumn->addWidget(XJLabel1);
    xColumn->addWidget(lbx1X);
    auto *yColumn = new QVBoxLayout;
    XJLabel2 = makeLabel(XJGroupBox2, "XJLabel2", QStringLiteral("Y坐标"));
    lbx1Y = makeList(XJGroupBox2, "lbx1Y", true);
    yColumn->addWidget(XJLabel2);
    yColumn->addWidget(lbx1Y);
    lists1->addLayout(xColumn);
    lists1->addLayout(yColumn);
    way1->addLayout(lists1, 1);
    auto *bottom1 = new QHBoxLayout;
    bottom1->addWidget(new QLabel(QStringLiteral("图表类型："), XJGroupBox2));
    cbxGType1 = typeCombo(XJGroupBox2, "cbxGType1",
                          {QStringLiteral("柱形"), QStringLiteral("线形"), QStringLiteral("饼形")},
                          QStringLiteral("柱形"));
    bottom1->addWidget(cbxGType1);
    bottom1->addStretch(1);
    BtnOK1 = new QPushButton(QStringLiteral("确定"), XJGroupBox2);
    BtnOK1->setObjectName(QStringLiteral("BtnOK1"));
    bottom1->addWidget(BtnOK1);
    way1->addLayout(bottom1);

    auto *way2 = new QVBoxLayout(XJGroupBox1);
    XJLabel3 = makeLabel(XJGroupBox1, "XJLabel3", QStringLiteral("当前比较字段"));
    lbxCurr = makeList(XJGroupBox1, "lbxCurr", true);
    way2->addWidget(XJLabel3);
    way2->addWidget(lbxCurr, 1);
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(new QLabel(QStringLiteral("图表类型："), XJGroupBox1));
    cbxGType = typeCombo(XJGroupBox1, "cbxGType",
                         {QStringLiteral("柱形"), QStringLiteral("线形"), QStringLiteral("饼形")},
                         QStringLiteral("饼形"));
    typeRow->addWidget(cbxGType, 1);
    way2->addLayout(typeRow);
    auto *dataRow = new QHBoxLayout;
    dataRow->addWidget(new QLabel(QStringLiteral("数据："), XJGroupBox1));
    // The chosen text goes as is to columnValue. Any text other than these three gives 0 for every
    // column.
    cbxData = typeCombo(XJGroupBox1, "cbxData",
                        {QStringLiteral("最后一行"), QStringLiteral("当前行"), QStringLiteral("合计")},
                        QStringLiteral("最后一行"));
    dataRow->addWidget(cbxData, 1);
    BtnOK2 = new QPushButton(QStringLiteral("确定"), XJGroupBox1);
    BtnOK2->setObjectName(QStringLiteral("BtnOK2"));
    dataRow->addWidget(BtnOK2);
    way2->addLayout(dataRow);

    // ---- page "Result"
    PageResult = new QWidget(Notebook);
    PageResult->setObjectName(QStringLiteral("Result"));
    auto *result = new QVBoxLayout(PageResult);
    result->setContentsMargins(0, 0, 0, 0);
    result->setSpacing(0);
    auto *top = new QFrame(PageResult);
    top->setObjectName(QStringLiteral("Panel1"));
    top->setFrameShape(QFrame::StyledPanel);
    auto *topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(4, 2, 4, 2);
    BtnClose = flatButton(top, "BtnClose", QStringLiteral("取消退出"), QStyle::SP_DialogCloseButton);
    BtnPrint = flatButton(top, "BtnPrint", QStringLiteral("打印"), QStyle::SP_FileDialogDetailedView);
    SpeedButton1 = flatButton(top, "SpeedButton1", QStringLiteral("上一页"), QStyle::SP_ArrowBack);
    topRow->addWidget(BtnClose);
    topRow->addWidget(BtnPrint);
    topRow->addWidget(SpeedButton1);
    topRow->addStretch(1);
    result->addWidget(top);

    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("图形分析"));
    chart->setTitleFont(QFont(QStringLiteral("宋体"), 12, QFont::Bold));
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->legend()->setFont(QFont(QStringLiteral("宋体"), 9));
    chart->setMargins(QMargins(10, 5, 10, 5));
    chart->setBackgroundRoundness(0);
    // The chart as it stands before the first one is made: an empty pie.
    chart->addSeries(new QPieSeries);
    dbchart = new QChartView(chart, PageResult);
    dbchart->setObjectName(QStringLiteral("dbchart"));
    dbchart->setRenderHint(QPainter::Antialiasing);
    dbchart->setRubberBand(QChartView::NoRubberBand);
    result->addWidget(dbchart, 1);

    Notebook->addWidget(PageSetting);
    Notebook->addWidget(PageResult);
    // The window opens on the settings page. The OK buttons switch to the result page, and "上一页"
    // switches back.
    Notebook->setCurrentWidget(PageSetting);

    connect(BtnOK1, &QPushButton::clicked, this, [this] { BtnOK1Click(); });
    connect(BtnOK2, &QPushButton::clicked, this, [this] { BtnOK2Click(); });
    connect(BtnPrint, &QToolButton::clicked, this, [this] { BtnPrintClick(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { Notebook->setCurrentWidget(PageSetting); });
    connect(BtnClose, &QToolButton::clicked, this, &QDialog::close);
}

// Every visible column goes into the X list. Only a column with a number field also goes into the
// Y and compare lists. Item data keeps the column's index in the grid, so skipped columns do not
// shift it. Example: column 0 hidden, 1 text, 2 number gives X items holding 1 and 2, and Y item 0
// holding 2.
void TFrmdbGridChart::FillLists()
{
    lbx1X->clear();
    lbx1Y->clear();
    lbxCurr->clear();
    const TXJDBGridColumns &columns = m_grid->Columns();
    for (int i = 0; i < columns.Count(); ++i) {
        const TXJColumn *c = columns[i];
        if (!c->Visible())
            continue;
        lbx1X->addItem(c->Title()->Caption());
        lbx1X->SetItemData(lbx1X->count() - 1, i);
        if (!c->Field() || !qj::controls::FieldIsNumber(*c->Field()))
            continue;
        for (TXJListBox *list : {lbx1Y, lbxCurr}) {
            list->addItem(c->Title()->Caption());
            list->SetItemData(list->count() - 1, i);
            list->SetImageIndex(list->count() - 1, 2);
        }
    }
    Notebook->setCurrentWidget(PageSetting);
}

void TFrmdbGridChart::BtnOK1Click()
{
    // The kind is checked before the X column, so a typed unknown kind quits silently.
    const std::optional<TGridChartKind> kind = ChartKindOf(cbxGType1->currentText());
    if (!kind)
        return;
    const QList<QListWidgetItem *> chosen = lbx1X->selectedItems();
    if (chosen.isEmpty()) {
        qj::ui::message(this, QString(), QStringLiteral("请设置X坐标字段"), qj::ui::PromptIcon::None);
        return;
    }
    Notebook->setCurrentWidget(PageResult);
    const TXJDBGridColumns &columns = m_grid->Columns();
    // The item's data, not its row in the list, picks the grid column.
    const qj::db::Field *xField = columns[lbx1X->ItemData(lbx1X->row(chosen.first()))]->Field();
    qj::db::Dataset *ds = m_grid->Dataset();
    // A missing or inactive dataset counts as no rows. The walk covers both reading loops below
    // and is given nullptr when there is nothing to read.
    const int rows = ds && ds->isActive() ? ds->recordCount() : 0;
    const qj::db::RecordWalk walk(rows > 0 ? ds : nullptr);
    QStringList labels;
    for (int row = 0; row < rows; ++row)
        labels << (xField ? ExportCellText(*xField, ds->value(row, xField->index())) : QString());
    QList<TGridChartSeries> series;
    // Each ticked Y item, in list order, becomes a series with the same labels. A column with no
    // field is skipped.
    for (int i = 0; i < lbx1Y->count(); ++i) {
        if (!lbx1Y->Checked(i))
            continue;
        const qj::db::Field *yField = columns[lbx1Y->ItemData(i)]->Field();
        if (!yField)
            continue;
        TGridChartSeries s{lbx1Y->item(i)->text(), labels, {}};
        s.Values.reserve(rows);
        for (int row = 0; row < rows; ++row)
            s.Values << numberOf(ds->value(row, yField->index()));
        series << s;
    }
    // The chart is rebuilt even with no series, which clears the previous chart, before the
    // operator is asked for a Y column.
    showSeries(*kind, series);
    if (series.isEmpty())
        qj::ui::message(this, QString(), QStringLiteral("请设置Y坐标字段"), qj::ui::PromptIcon::None);
}

// Gives the value of the column's field as how asks. "最后一行" reads the last record, "当前行" reads the
// current one, and "合计" sums all records. No field, a missing, inactive or empty dataset, or any
// other text gives 0. quiet lasts for the whole call, so it spans every cursor move.
double TFrmdbGridChart::columnValue(int column, const QString &how)
{
    const qj::db::Field *field = m_grid->Columns()[column]->Field();
    qj::db::Dataset *ds = m_grid->Dataset();
    if (!field || !ds || !ds->isActive() || ds->isEmpty())
        return 0;
    TDisabledControls quiet(ds);
    // The cursor is left on the last record.
    if (how == QStringLiteral("最后一行")) {
        ds->last();
        return field->asCurrency().toDouble();
    }
    if (how == QStringLiteral("当前行"))
        return field->asCurrency().toDouble();
    if (how == QStringLiteral("合计")) {
        // Money adds up exactly: the total of amounts is a Currency sum, not a float one.
        qj::db::Currency total;
        const qj::db::RecordWalk walk(ds);
        // Values are read by row without moving the cursor, and nulls add nothing. A non-money
        // number is turned into Currency as it is added, so the sum itself stays a Currency sum.
        for (int row = 0; row < ds->recordCount(); ++row) {
            const QVariant v = ds->value(row, field->index());
            if (!v.isNull())
                total += field->kind() == qj::db::FieldKind::Currency
                             ? v.value<qj::db::Currency>()
                             : qj::db::Currency::fromDouble(v.toDouble());
        }
        // Like "最后一行", a total leaves the cursor on the last record.
        ds->last();
        return total.toDouble();
    }
    return 0;
}

void TFrmdbGridChart::BtnOK2Click()
{
    const std::optional<TGridChartKind> kind = ChartKindOf(cbxGType->currentText());
    if (!kind)
        return;
    if (lbxCurr->selectedItems().isEmpty()) {
        qj::ui::message(this, QString(), QStringLiteral("请选择比较字段"), qj::ui::PromptIcon::None);
        return;
    }
    // One series titled by the data choice. Each ticked compare column adds one point, labelled by
    // its title.
    TGridChartSeries s{cbxData->currentText(), {}, {}};
    for (int i = 0; i < lbxCurr->count(); ++i) {
        if (!lbxCurr->Checked(i))
            continue;
        s.Labels << lbxCurr->item(i)->text();
        s.Values << columnValue(lbxCurr->ItemData(i), cbxData->currentText());
    }
    Notebook->setCurrentWidget(PageResult);
    showSeries(*kind, {s});
}

void TFrmdbGridChart::showSeries(TGridChartKind kind, const QList<TGridChartSeries> &series)
{
    // The kind and series are kept before the chart is touched, so they always describe the chart
    // last asked for.
    m_kind = kind;
    m_series = series;
    QChart *chart = dbchart->chart();
    // Drops the previous chart's series, so a bar series looked up below can only come from this
    // call.
    chart->removeAllSeries();
    // A legend entry per point only for a single series of at most 60 values. Example: one series
    // of 40 values gives one entry per point, while 61 values or two series give one entry per
    // series.
    const bool perPoint = series.size() == 1 && series.first().Values.size() <= MaxPointLegend;
    for (int k = 0; k < series.size(); ++k) {
        const TGridChartSeries &s = series[k];
        const double total = totalOf(s);
        switch (kind) {
        case TGridChartKind::Pie: {
            auto *pie = new QPieSeries;
            pie->setName(s.Title);
            QList<QPieSlice *> slices;
            // Past 500 values, the first 499 are slices and the rest are summed into "其他", so a
            // pie never exceeds 500 slices. Example: 1200 values gives 499 slices plus one of 701
            // values.
            const int shown = s.Values.size() > MaxPieSlices ? MaxPieSlices - 1 : int(s.Values.size());
            for (int i = 0; i < shown; ++i)
                slices << new QPieSlice(s.Labels.value(i), s.Values[i]);
            if (shown < s.Values.size()) {
                double rest = 0;
                for (qsizetype i = shown; i < s.Values.size(); ++i)
                    rest += s.Values[i];
                slices << new QPieSlice(QStringLiteral("其他"), rest);
            }
            pie->append(slices);
            // A slice too thin to hold its label keeps it only in the legend, where nothing
            // crowds it off the chart.
            for (QPieSlice *slice : slices)
                slice->setLabelVisible(slices.size() <= 30 && total > 0 && slice->value() / total >= 0.03);
            // Pies side by side, one per series.
            pie->setHorizontalPosition((k + 0.5) / series.size());
            // Example: two series stand at 0.25 and 0.75 of the width, each 0.45 in size. A single
            // series stands centred at 0.8.
            pie->setPieSize(std::min(0.8, 0.9 / series.size()));
            chart->addSeries(pie);
            const QList<QLegendMarker *> markers = chart->legend()->markers(pie);
            // Each slice's legend entry gets its value and percentage of the series total, and the
            // "其他" slice counts toward that total.
            for (int i = 0; i < markers.size() && i < slices.size(); ++i)
                markers[i]->setLabel(legendText(slices[i]->label(), slices[i]->value(), total));
            break;
        }
        case TGridChartKind::Bar: {
            // Past 300 values, the column is drawn as an area between an upper and a lower outline
            // instead of bars.
            if (s.Values.size() > MaxSingleBars) {
                auto *top = new QLineSeries;
                auto *bottom = new QLineSeries;
                QList<QPointF> high, low;
                const qsizetype n = s.Values.size();
                // run is the number of values rounded up to whole runs of 300. Example: 1000
                // values gives run 4 and 250 runs. Each run's upper edge is its highest value and
                // its lower edge its lowest, both clamped to include 0. It spans first−0.5 to
                // last+0.5, the same width its bars would cover.
                const qsizetype run = (n + MaxSingleBars - 1) / MaxSingleBars;
                for (qsizetype first = 0; first < n; first += run) {
                    const qsizetype last = std::min(n, first + run) - 1;
                    double most = 0, least = 0; // every bar stands on the axis
                    for (qsizetype i = first; i <= last; ++i) {
                        most = std::max(most, s.Values[i]);
                        least = std::min(least, s.Values[i]);
                    }
                    high << QPointF(first - 0.5, most) << QPointF(last + 0.5, most);
                    low << QPointF(first - 0.5, least) << QPointF(last + 0.5, least);
                }
                top->replace(high);
                bottom->replace(low);
                auto *area = new QAreaSeries(top, bottom);
                // Parented to the area, the two outlines are freed with it when the chart's series
                // are removed.
                top->setParent(area);
                bottom->setParent(area);
                area->setName(s.Title);
                chart->addSeries(area);
                if (series.size() > 1) {
                    // Several columns overlap: each lets the others show through.
                    QColor fill = area->color();
                    // About 59% opaque (150 of 255), and the border takes the same colour.
                    fill.setAlpha(150);
                    area->setColor(fill);
                }
                area->setBorderColor(area->color());
                break;
            }
            // One bar series holds every column's set, so their bars stand side by side.
            QBarSeries *bars = nullptr;
            // A later series of this call finds the bar series an earlier one added and appends
            // its set to it.
            for (QAbstractSeries *existing : chart->series())
                if (auto *b = qobject_cast<QBarSeries *>(existing))
                    bars = b;
            if (!bars) {
                bars = new QBarSeries;
                chart->addSeries(bars);
            }
            // Each value becomes a set of its own holding one value, so each bar has its own
            // colour and legend entry. All of them stand at x 0.
            if (perPoint) {
                for (int i = 0; i < s.Values.size(); ++i) {
                    auto *set = new QBarSet(legendText(s.Labels.value(i), s.Values[i], total));
                    *set << s.Values[i];
                    bars->append(set);
                }
            } else {
                auto *set = new QBarSet(s.Title);
                set->append(s.Values);
                bars->append(set);
                // Narrow bars show their colour, not a light border around nothing.
                if (s.Values.size() > MaxPointLegend)
                    set->setBorderColor(set->color());
            }
            break;
        }
        case TGridChartKind::Line: {
            auto *line = new QLineSeries;
            line->setName(s.Title);
            QList<QPointF> points;
            points.reserve(s.Values.size());
            for (int i = 0; i < s.Values.size(); ++i)
                points << QPointF(i, s.Values[i]);
            line->replace(points);
            // Points are marked only on lines of at most 60 values.
            line->setPointsVisible(s.Values.size() <= MaxPointLegend);
            chart->addSeries(line);
            break;
        }
        }
    }
    // The chart draws no axes; bars and lines still need them, hidden, to be placed.
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        // removeAxis hands the axis back to the caller, so each is deleted here instead of leaking
        // with every new chart.
        delete axis;
    }
    // Pies need no axes, and bars or lines get them only when at least one series was added.
    if (kind != TGridChartKind::Pie && !chart->series().isEmpty()) {
        // Starting at 0 keeps zero inside the value range whatever the data.
        double low = 0, high = 0;
        int points = 0;
        for (const TGridChartSeries &s : series)
            for (double v : s.Values) {
                low = std::min(low, v);
                high = std::max(high, v);
            }
        for (const TGridChartSeries &s : series)
            points = std::max(points, int(s.Values.size()));
        // Bars stand at 0, 1, 2 ... (all of a single series' points at 0 when they are sets of
        // their own), lines run from the first point to the last.
        auto *x = new QValueAxis;
        if (kind == TGridChartKind::Bar)
            x->setRange(-0.5, (perPoint ? 1 : points) - 0.5);
        else
            x->setRange(0, std::max(points - 1, 1));
        auto *y = new QValueAxis;
        // The top gets 5% headroom. Example: values from −10 to 200 give −10 to 210. All-zero
        // values give 0 to 1 instead of an empty range.
        y->setRange(low, high > low ? high * 1.05 : low + 1);
        for (QAbstractAxis *axis : std::initializer_list<QAbstractAxis *>{x, y}) {
            axis->setVisible(false);
            chart->addAxis(axis, axis == x ? Qt::AlignBottom : Qt::AlignLeft);
        }
        for (QAbstractSeries *s : chart->series()) {
            // Every series, the area outlines included, is placed on the same pair of axes.
            s->attachAxis(x);
            s->attachAxis(y);
        }
    }
    chart->legend()->setVisible(true);
}

void TFrmdbGridChart::BtnPrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    // Nothing prints unless the print dialog is accepted.
    if (qj::ui::execDialog(dialog) != QDialog::Accepted)
        return;
    PrintChart(printer);
}

void TFrmdbGridChart::PrintChart(QPrinter &printer)
{
    // Each text of the chart in the font reports print in (on a PDF, the one whose text reads
    // back as the characters shown), then back to the screen's.
    QChart *chart = dbchart->chart();
    // Each entry sets one text back to the screen font it had. The entries are collected as fonts
    // are swapped and run after the drawing.
    std::vector<std::function<void()>> restore;
    // The screen font is taken by value, so the restore still holds it after the print font is
    // set.
    auto swap = [&](QFont font, const std::function<void(const QFont &)> &set) {
        set(qj::reports::pdfFont(font));
        restore.push_back([font, set] { set(font); });
    };
    swap(chart->titleFont(), [chart](const QFont &f) { chart->setTitleFont(f); });
    swap(chart->legend()->font(), [chart](const QFont &f) { chart->legend()->setFont(f); });
    for (QAbstractAxis *axis : chart->axes()) {
        swap(axis->labelsFont(), [axis](const QFont &f) { axis->setLabelsFont(f); });
        swap(axis->titleFont(), [axis](const QFont &f) { axis->setTitleFont(f); });
    }
    for (QAbstractSeries *series : chart->series()) {
        if (auto *pie = qobject_cast<QPieSeries *>(series))
            for (QPieSlice *slice : pie->slices())
                swap(slice->labelFont(), [slice](const QFont &f) { slice->setLabelFont(f); });
        if (auto *bars = qobject_cast<QBarSeries *>(series))
            for (QBarSet *set : bars->barSets())
                swap(set->labelFont(), [set](const QFont &f) { set->setLabelFont(f); });
    }
    // The chart lays its texts out again for their new fonts when its posted layout requests
    // are handled: before drawing, or the legend and axes would be drawn as they were laid out.
    QCoreApplication::sendPostedEvents();
    {
        // The painter lives in its own scope, so it ends and the job finishes before the screen
        // fonts come back.
        QPainter painter(&printer);
        dbchart->render(&painter);
    }
    for (const std::function<void()> &back : restore)
        back();
}

void ShowGridChart(TXJCustomDBGrid *grid)
{
    // Without a grid nothing opens.
    if (!grid)
        return;
    // The window stands over the grid's top-level window and is filled from the grid's columns
    // before it is run.
    auto *window = new TFrmdbGridChart(grid, grid->window());
    FrmdbGridChart = window;
    window->FillLists();
    // After the dialog returns, the QPointer is null once the window has been destroyed, so the
    // delete below reaches only a window still alive.
    qj::ui::execDialog(*window);
    // Closing frees it; a window that was never shown is freed here.
    if (FrmdbGridChart)
        delete FrmdbGridChart.data();
}
