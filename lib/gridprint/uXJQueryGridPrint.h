#pragma once
// Printing a query grid (the windows' PrintDBGridEh1) through the grid printer: the shown
// columns in their display order and widths (as its column layout), titles repeated on every
// page, every record, the footer row of sums after the last record, under a page header of
// five lines holding a centre and a left part, on 2 mm margins. Preview, print dialog and PDF
// come from the report engine.
#include "lib/gridprint/uXJGridReport.h"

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

    double Margin = 2; ///< millimetres on every side
    /// The page header's font: "宋体", 16 pixels.
    QFont PageHeaderFont;
    /// The title of the printed document (preview window, print queue).
    QString Title;

    /// Builds the pages from the grid as it stands; answers the report holding them.
    TRMReport &Prepare();
    void Preview(QWidget *parent = nullptr);
    void Print(QWidget *parent = nullptr);
    bool PrintToPdf(const QString &path);

    /// The grid printer set up for the grid as it stands (dataset, column layout, header
    /// lines, sums row, margins).
    qj::gridprint::TXJPrintGrid &printer();

private:
    TXJQueryGrid *m_grid;
    QStringList m_center;
    QStringList m_left;
    qj::gridprint::TXJPrintGrid m_printer;
};
