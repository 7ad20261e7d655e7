#pragma once
// "数据图表" of a data grid: the chart window TFrmdbGridChart. Way one plots chosen numeric
// columns over every record, labelled by a chosen column; way two compares chosen numeric
// columns by one value each (the last record's, the current record's or the total).
#include <QDialog>
#include <QList>
#include <QStringList>

#include <optional>

class QComboBox;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TXJCustomDBGrid;

namespace qj::controls {
class TXJGroupBox;
class TXJLabel;
class TXJListBox;
} // namespace qj::controls

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QPrinter;
QT_END_NAMESPACE

enum class TGridChartKind { Bar, Line, Pie };

/// A series of the chart: its title and one label and value per point.
struct TGridChartSeries {
    QString Title;
    QStringList Labels;
    QList<double> Values;
};

/// The chart kind a combo box text names ("柱形", "线形", "饼形"); nothing for any other text.
std::optional<TGridChartKind> ChartKindOf(const QString &text);

class TFrmdbGridChart : public QDialog {
    Q_OBJECT
public:
    TFrmdbGridChart(TXJCustomDBGrid *grid, QWidget *parent = nullptr);

    TXJCustomDBGrid *Grid() const { return m_grid; }
    /// Lists the grid's shown columns: every one in lbx1X, the numeric ones in lbx1Y and lbxCurr.
    void FillLists();

    /// Way one: one series per ticked Y column, one point per record, labelled by the X column.
    void BtnOK1Click();
    /// Way two: one series, one point per ticked column, valued by cbxData.
    void BtnOK2Click();
    /// Prints the chart on a printer the operator chooses.
    void BtnPrintClick();
    /// Draws the chart on the printer's page, its texts in the fonts reports print in (a PDF's
    /// text reads back as the characters shown).
    void PrintChart(QPrinter &printer);

    /// What the chart shows now.
    const QList<TGridChartSeries> &Series() const { return m_series; }
    TGridChartKind Kind() const { return m_kind; }

    QStackedWidget *Notebook = nullptr;
    QWidget *PageSetting = nullptr;
    QWidget *PageResult = nullptr;
    qj::controls::TXJGroupBox *XJGroupBox2 = nullptr;
    qj::controls::TXJGroupBox *XJGroupBox1 = nullptr;
    qj::controls::TXJLabel *XJLabel1 = nullptr;
    qj::controls::TXJLabel *XJLabel2 = nullptr;
    qj::controls::TXJLabel *XJLabel3 = nullptr;
    qj::controls::TXJListBox *lbx1X = nullptr;
    qj::controls::TXJListBox *lbx1Y = nullptr;
    qj::controls::TXJListBox *lbxCurr = nullptr;
    QComboBox *cbxGType1 = nullptr;
    QComboBox *cbxGType = nullptr;
    QComboBox *cbxData = nullptr;
    QPushButton *BtnOK1 = nullptr;
    QPushButton *BtnOK2 = nullptr;
    QToolButton *BtnClose = nullptr;
    QToolButton *BtnPrint = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QChartView *dbchart = nullptr;

private:
    /// The value of a column's field by cbxData; moves the dataset as the choice says.
    double columnValue(int column, const QString &how);
    void showSeries(TGridChartKind kind, const QList<TGridChartSeries> &series);

    TXJCustomDBGrid *m_grid;
    QList<TGridChartSeries> m_series;
    TGridChartKind m_kind = TGridChartKind::Pie;
};

/// Opens a new chart window for the grid, modally; it is freed when it closes.
void ShowGridChart(TXJCustomDBGrid *grid);
