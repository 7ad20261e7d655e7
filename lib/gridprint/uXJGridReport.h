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
#include "lib/gridprint/uXJPrintCustomGrid.h"
#include "platform/reports/RMReport.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TXJCustomDBGrid;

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

class TXJPrintGrid : public TPrintCustomGrid {
public:
    explicit TXJPrintGrid(QObject *owner = nullptr);
    ~TXJPrintGrid() override;

    // ----- the grid printer's own settings (the page, fonts and lines are the base's) -----
    bool SumOnEachPage = false;
    TPrintFont GroupFont;
    QString GroupExpr, GroupTitleExpr;
    QStringList GroupSumExpr;
    QStringList TitleGroup;                    // "field,caption"
    QStringList SumTotalColumn, SumPageColumn; // "field,expression"
    TPrintFont SumFont;
    QColor SumBColor = Qt::white;
    /// Rows per page in fixed-rows mode; 0 computes them from the page. (It hides the base's
    /// rows-per-page estimate of the RTF export, TPrintCustomGrid::RowsPerPage().)
    int RowsPerPage = 0;
    int ExportTxtColsPerRow = 0;
    QStringList ColumnsLayout; // "field,width"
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
    bool BuildReport() override;
    /// Builds, then previews or prints (the owner's window the parent). A build error or a
    /// first pass that fails shows its message ("错误") and stops; the dataset's controls are
    /// disabled meanwhile, and RowsPerPage is the caller's again afterwards.
    void Execute(bool preview) override;
    void Execute(bool preview, QWidget *parent);
    /// The report built in text mode exported through the text filter; a blank name does
    /// nothing. The controls are enabled again even when the export fails (the error then
    /// reaches the caller).
    void ExportText(const QString &fileName) override;
    /// The grid whose columns and rows the RTF export writes (it may be destroyed first: the
    /// printer then has none).
    void SetDBGrid(TXJCustomDBGrid *grid);
    TXJCustomDBGrid *DBGrid() const;
    /// The grid's rows as an RTF document (ExportGridRTF); nothing is written without a grid
    /// or with its dataset closed.
    void ExportRTF(const QString &fileName) override;

    /// The pages of the last build laid out at once (the first pass included).
    bool Prepare();
    /// How many spans the last build made.
    int SpanCount() const;
    /// A hook run between the steps of Execute (the tests make a step fail).
    std::function<void(const char *step)> StepHook;

    /// A text as an expression that evaluates to exactly that text.
    static QString Quoted(const QString &text);

private:
    struct Placed {
        TPrintGridColumn column;
        double left = 0;  // pixels on the span page
        double width = 0; // pixels, scaled
        bool fixed = false;
        size_t index = 0; // among the printed columns
    };
    std::vector<TPrintGridColumn> printedColumns() const;
    /// The pixels each column needs to print its title and its widest value whole at their
    /// size, as the report measures them.
    std::vector<double> columnNeeds(const std::vector<TPrintGridColumn> &columns) const;
    void buildTemplate();
    void buildSpan(qj::reports::ReportTemplate &t, int span, const std::vector<Placed> &cols, bool flowing,
                   double titleRowPx, double rowPx);
    bool usesPageCount() const;
    /// The pages of the last build (once per master record with master rows) handed to the
    /// sink as they are laid out.
    bool prepareInto(const TRMReport::PageSink &sink);
    void setControls(bool enabled);

    qj::db::Dataset *m_dataset = nullptr;
    std::vector<TPrintGridColumn> m_columns;
    qj::db::Dataset *m_master = nullptr;
    std::function<void(int)> m_requery;
    std::unique_ptr<TRMDBDataSet> m_reportData;
    QPointer<TXJCustomDBGrid> m_dbGrid;
    bool m_busy = false;
};

} // namespace qj::gridprint
