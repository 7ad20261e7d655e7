#pragma once
// Printing a query grid (the windows' grid printer, PrintDBGridEh1): the shown columns in their
// display order, titles repeated on every page, every record, the footer row of sums at the end,
// under a page header of five centre lines and five left lines. Preview, printer and PDF all
// come from the report layer.
#include "platform/reports/RMReport.h"

#include <QFont>
#include <QStringList>
#include <memory>

class QWidget;
class TXJQueryGrid;

class TXJQueryGridPrinter {
public:
    static constexpr int HeaderLines = 5;

    explicit TXJQueryGridPrinter(TXJQueryGrid *grid);
    ~TXJQueryGridPrinter();

    /// The page header's centre and left lines, numbered 1 to 5 as the windows set them; an
    /// empty line keeps its place.
    void setCenterLine(int line, const QString &text);
    void setLeftLine(int line, const QString &text);
    QString centerLine(int line) const;
    QString leftLine(int line) const;

    double Margin = 2;   ///< millimetres on every side
    /// The page header's font: "宋体", 16 pixels.
    QFont PageHeaderFont;
    /// The title of the printed document (preview window, print queue).
    QString Title;

    /// Builds the pages from the grid as it stands; answers the report holding them.
    TRMReport &Prepare();
    void Preview(QWidget *parent = nullptr);
    void Print(QWidget *parent = nullptr);
    bool PrintToPdf(const QString &path);

    /// The report template the pages are built from (the page chosen, bands and objects).
    qj::reports::ReportTemplate buildTemplate() const;

private:
    TXJQueryGrid *m_grid;
    QStringList m_center;
    QStringList m_left;
    std::unique_ptr<TRMDBDataSet> m_dataSet;
    std::unique_ptr<TRMReport> m_report;
};
