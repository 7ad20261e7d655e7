#pragma once
// TFrmBaseChart "统计图": a chart of a dataset's rows, one point per row in their order, the
// label from one field and the value from another, drawn as a pie (with each label's percent),
// bars or a line. A derived window offers the value fields in CmbItem.
#include "app/shell/uBaseD.h"

#include <QList>
#include <QPair>

class QBarSeries;
class QChartView;
class QComboBox;
class QLabel;
class QLineSeries;
class QListWidget;
class QPieSeries;
class QPushButton;
class QToolButton;

namespace qj::db {
class Dataset;
}

class TFrmBaseChart : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmBaseChart(QWidget *parent = nullptr);

    /// Draws the pie when the window is shown.
    void InitForm() override;

    QWidget *Panel1 = nullptr;
    QLabel *Label1 = nullptr; // "统计项目："
    QComboBox *CmbItem = nullptr;
    QChartView *DBChart = nullptr;
    /// The pie's legend beside the chart: one entry per class (colour, label, percent), in as
    /// many columns as the height needs, so that no class falls off its end.
    QListWidget *PieLegend = nullptr;
    QToolButton *SbtType1 = nullptr, *SbtType2 = nullptr, *SbtType3 = nullptr; // 饼形, 柱形, 线形
    QPushButton *BtExit = nullptr;                                             // "退出(&E)"

    /// The rows charted (the caller's dataset; the chart only reads it).
    qj::db::Dataset *DsChart = nullptr;
    QString LabelsField;
    QString ValuesField;
    /// 1 pie, 2 bars, 3 line.
    int ChartKind = 1;
    // The series last drawn of each kind (nullptr when another kind is shown).
    QPieSeries *PieSeries = nullptr;
    QBarSeries *BarSeries = nullptr;
    QLineSeries *LineSeries = nullptr;

    /// The points of the chart: each row's label and value, in the rows' order.
    QList<QPair<QString, double>> points() const;

    void SbtType1Click();
    void SbtType2Click();
    void SbtType3Click();
    void BtExitClick();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    /// Clears the chart and draws the points as the kind asks.
    void draw(int kind);
    void fillPieLegend();
    /// Turns the bars' value labels upright where they are wider than a bar's place.
    void fitBarLabels();
    /// Widens the legend to the columns its entries need at its present height.
    void fitPieLegend();
};
