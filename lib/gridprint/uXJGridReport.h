#pragma once
// The grid printer: the rows of a dataset, in the columns a grid shows (or a column layout
// names), as a report built in memory and run by the report engine. Columns too wide for the
// page continue in spans (each from a page of its own, the fixed columns repeated); totals
// under the columns, page sums, groups, title groups over columns and fixed rows per page are
// template features the engine prints. Preview, print and the text export go through the
// engine's preview, print dialog and text filter.
//
// Lengths of columns and texts are screen pixels, as the grid shows them; the template is in
// millimetres.
#include "platform/reports/RMReport.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace qj::db {
class Dataset;
}

namespace qj::gridprint {

/// One column as the grid shows it.
struct TPrintGridColumn {
    QString fieldName;
    QString title;
    int width = 64;                                  // pixels
    Qt::Alignment alignment = Qt::AlignLeft;         // of the data
    Qt::Alignment titleAlignment = Qt::AlignHCenter; // of the title
    bool visible = true;
};

class TXJPrintGrid {
public:
    TXJPrintGrid();
    ~TXJPrintGrid();
    TXJPrintGrid(const TXJPrintGrid &) = delete;
    TXJPrintGrid &operator=(const TXJPrintGrid &) = delete;

    // ----- page and frame -----
    double PageWidth = 210, PageLength = 297;        // portrait, millimetres
    bool Landscape = false;
    double LeftMargin = 15, TopMargin = 20, RightMargin = 15, BottomMargin = 20;
    int FixedCols = 0;
    QColor FixedColor = Qt::white;
    bool PrintGridLine = true;
    float RowSpace = 0.5f;
    QStringList PageHeadExpr, PageFootExpr;
    QFont PageHeadFont, PageFootFont;
    QString PageTitle1, PageTitle2;
    QFont PageTitle1Font, PageTitle2Font;
    QStringList GridHeadExpr;
    QStringList GridFootExpr;                        // starts with the page number line
    QFont GridHeadExprFont, GridFootExprFont, GridHeadFont, DataFont;
    QColor GridHeadBColor = Qt::white;
    bool ZoomToPageWidth = false;
    bool AllowSpanPage = true;
    bool AutoPageVertToHorz = true;
    bool TwoPassReport = false;                      // set by Execute
    // ----- the grid's own -----
    bool SumOnEachPage = false;
    QFont GroupFont;
    QString GroupExpr, GroupTitleExpr;
    QStringList GroupSumExpr;
    QStringList TitleGroup;                          // "field,caption"
    QStringList SumTotalColumn, SumPageColumn;       // "field,expression"
    QFont SumFont;
    QColor SumBColor = Qt::white;
    int RowsPerPage = 0;                             // fixed rows per page; 0 computed
    int ExportTxtColsPerRow = 0;
    QStringList ColumnsLayout;                       // "field,width"
    bool MasterForceNewPage = true;
    /// An empty dataset still prints its page header and column titles (the query windows'
    /// printout of a search that found nothing); otherwise nothing is built from it.
    bool PrintEmpty = false;
    /// The document's name in the preview and print queue when it is not a printed title.
    QString DocumentTitle;

    /// The rows to print: a dataset and the columns its grid shows (none: every field, titled
    /// by its label, its display width in characters).
    void SetDataSet(qj::db::Dataset *dataset, std::vector<TPrintGridColumn> columns = {});
    qj::db::Dataset *DataSet() const { return m_dataset; }
    /// Master rows: the report runs once for each, the hook re-querying the detail dataset
    /// for the master's record before its pages are laid out.
    void SetMasterDataSet(qj::db::Dataset *master, std::function<void(int masterRow)> requery);

    /// The report from the settings; false (nothing built) when the dataset is closed or empty
    /// (open enough with master rows) or there are no columns.
    bool BuildReport();
    /// Builds, then previews or prints. A build error or a first pass that fails shows its
    /// message ("错误") and stops; the dataset's controls are disabled meanwhile, and
    /// RowsPerPage is the caller's again afterwards.
    void Execute(bool preview, QWidget *parent = nullptr);
    /// The report built in text mode exported through the text filter; a blank name does
    /// nothing. The controls are enabled again even when the export fails (the error then
    /// reaches the caller).
    void ExportText(const QString &fileName);

    /// The report of the last build (its template, its pages once prepared).
    TRMReport *Report() const { return m_report.get(); }
    /// The pages of the last build laid out at once (the first pass included).
    bool Prepare();
    /// How many spans the last build made.
    int SpanCount() const;
    /// A hook run between the steps of Execute (the tests make a step fail).
    std::function<void(const char *step)> StepHook;

    /// Screen pixels of a text in a font.
    static int TextHeight(const QFont &font);
    static int TextWidth(const QFont &font, const QString &text);
    static double PixelsToMm(double pixels);
    /// A text as an expression that evaluates to exactly that text.
    static QString Quoted(const QString &text);

private:
    struct Placed {
        TPrintGridColumn column;
        double left = 0;       // pixels on the span page
        double width = 0;      // pixels, scaled
        bool fixed = false;
    };
    std::vector<TPrintGridColumn> printedColumns() const;
    bool buildTemplate(qj::reports::ReportTemplate &t);
    void buildSpan(qj::reports::ReportTemplate &t, int span, const std::vector<Placed> &cols, bool flowing,
                   double titleRowPx, double rowPx);
    bool usesPageCount() const;
    void setControls(bool enabled);

    qj::db::Dataset *m_dataset = nullptr;
    std::vector<TPrintGridColumn> m_columns;
    qj::db::Dataset *m_master = nullptr;
    std::function<void(int)> m_requery;
    std::unique_ptr<TRMDBDataSet> m_reportData;
    std::unique_ptr<TRMReport> m_report;
    bool m_textMode = false;
    bool m_busy = false;
};

} // namespace qj::gridprint
