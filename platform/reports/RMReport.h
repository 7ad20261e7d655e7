#pragma once
// The report component of the printing windows: load a template, prepare pages from the bound
// dataset, preview and print. The engine knows no designer: a caller opens it (RMDesigner.h). Templates refer
// to the dataset's fields by name.
#include "platform/reports/ReportPage.h"
#include "platform/reports/ReportTemplate.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QPrinter;
class QWidget;

namespace qj::db {
class Dataset;
class Field;
} // namespace qj::db
namespace qj::reports {
class PreparedPagesReader;
class ReportExpressions;
} // namespace qj::reports

/// The report's view of a dataset (a query or an in-memory table); windows switch the dataset
/// it points at, as the label window does between its two tables.
class TRMDBDataSet {
public:
    TRMDBDataSet() = default;
    explicit TRMDBDataSet(qj::db::Dataset *dataset)
        : m_dataset(dataset)
    {
    }

    void setDataSet(qj::db::Dataset *dataset) { m_dataset = dataset; }
    qj::db::Dataset *dataSet() const { return m_dataset; }

    bool isOpen() const;
    int recordCount() const;
    QStringList fieldNames() const;
    bool hasField(const QString &name) const;
    /// The value of a field (any letter case) in a record; invalid when there is no such field.
    QVariant value(int row, const QString &fieldName) const;

private:
    qj::db::Dataset *m_dataset = nullptr;
};

class TRMReport {
public:
    TRMReport();
    ~TRMReport();
    TRMReport(const TRMReport &) = delete;
    TRMReport &operator=(const TRMReport &) = delete;

    void setDataSet(TRMDBDataSet *dataSet) { m_dataSet = dataSet; }
    TRMDBDataSet *dataSet() const { return m_dataSet; }
    /// Values outside the dataset, printed by [Name] where the dataset has no such field
    /// (the library's name, the rules on the back of reader cards).
    void setVariable(const QString &name, const QString &value);
    QString variable(const QString &name) const;

    /// Loads a template; ".rmf" is appended when the path has no extension and no such file
    /// exists. False when nothing was loaded (the report then holds no template).
    bool load(const QString &path);
    bool isLoaded() const { return m_loaded; }
    QString fileName() const { return m_fileName; }
    QString errorText() const { return m_error; }
    qj::reports::ReportTemplate &reportTemplate() { return m_template; }
    const qj::reports::ReportTemplate &reportTemplate() const { return m_template; }
    void setTemplate(const qj::reports::ReportTemplate &t, const QString &fileName = {});
    /// The preview's title: the template's title, else its file name.
    QString title() const;

    /// Builds the pages from the bound dataset; false when no template is loaded.
    bool prepare();
    /// Receives each page of a run once it is complete.
    using PageSink = std::function<void(qj::reports::ReportPage &&page)>;
    /// The same layout as prepare, each page handed to the sink as soon as it is complete and
    /// not kept, so a long report goes through in the memory of a page (an export writes it as
    /// it comes). Pages that print the page count wait for the last page. False when no
    /// template is loaded.
    bool prepareInto(const PageSink &sink);
    const std::vector<qj::reports::ReportPage> &pages() const { return m_pages; }
    int pageCount() const { return int(m_pages.size()); }

    // The same layout a few records at a time, so a window lays pages out from its event loop
    // and shows the first before the last is done.
    /// Starts laying the pages out afresh; false when no template is loaded.
    bool startPreparing();
    /// Lays out up to `records` more records; true once the run has ended (the last page done).
    bool prepareSome(int records);
    /// Whether an expression of the template asks for the page count as a value (PAGECOUNT), which
    /// needs the pages counted in a first pass before they are laid out for good.
    bool usesPageCount() const;
    /// The first pass: lays the whole report out once and counts its pages; the next run takes
    /// that count (a run that needs one and was not given it counts for itself).
    int measurePageCount();
    /// Ends a run early, keeping the pages laid out so far as a finished report.
    void stopPreparing();
    /// How far the run has come, 0 to 100.
    int preparingProgress() const;
    /// The page as it is shown now: while the run goes on, the page total reads as the pages
    /// laid out so far.
    qj::reports::ReportPage displayPage(int index) const;
    /// Whether the pages are this report's own run (not pages read from a file), so printing
    /// can hand the run to the printer as it is.
    bool hasOwnPages() const { return m_loaded && !m_pagesFromFile; }

    /// The preview window (modal, through the prompt seam). A report with its template lays its
    /// pages out afresh inside the window; pages read from a file are shown as they are.
    void showPreview(QWidget *parent = nullptr);
    /// The print dialog, then the chosen pages printed with the progress window; nothing happens
    /// when there are no pages.
    void printPrepared(QWidget *parent = nullptr);
    /// Prints the prepared pages on a set-up printer (or PDF writer); false without pages.
    bool print(QPrinter &printer) const;
    /// Writes the prepared pages to a PDF file.
    bool printToPdf(const QString &path) const;

    /// Keeps the prepared pages in a file ("*.QRP", PreparedPages.h) so that a report run once
    /// can be previewed or printed again later without the data; false (with `error` set to
    /// why, when given) when it cannot be written.
    bool savePrepared(const QString &path, QString *error = nullptr) const;
    /// Replaces the prepared pages by those of such a file (or of an older ".rmp"); false (pages
    /// untouched) when the file is missing or is not one. `title` receives the title of the report kept
    /// there.
    bool loadPrepared(const QString &path, QString *title = nullptr);
    // The same opening a few pages at a time, so a window shows the first page of a long file
    // at once and stays usable while it reads the rest.
    /// Starts opening a file of prepared pages and reads its first page; false (nothing changed)
    /// when the file is missing or is not one.
    bool startLoadingPrepared(const QString &path, QString *title = nullptr);
    enum class LoadStep { More, Done, Failed };
    /// Reads up to `pages` more pages of the file being opened. Failed: a page was damaged, and
    /// the pages held before the open are back.
    LoadStep loadSomePrepared(int pages);
    /// Ends an open early, keeping the pages read so far.
    void stopLoadingPrepared();
    bool isLoadingPrepared() const { return bool(m_loading); }
    /// How far the open has come, 0 to 100.
    int loadingProgress() const;
    /// Takes pages laid out elsewhere (runs of this report put one after another) as the
    /// report's pages, shown and printed as they are.
    void setPreparedPages(std::vector<qj::reports::ReportPage> pages);
    /// The first page, from `fromPage` on, holding a printed text that contains `text`
    /// (letter case aside); -1 when none does.
    int findText(const QString &text, int fromPage = 0) const;
    /// Writes the printed texts of the prepared pages into an Excel workbook, one sheet, each
    /// text in the cell of its line and column on the page, pages one under the other; a text
    /// printed from a number is that number (PageItem::number).
    bool exportToExcel(const QString &path) const;

    /// Called before a text, field or expression object prints, with its text to change for
    /// this print (a window's last word on what a box shows).
    using OnPrintHandler = std::function<void(const qj::reports::ReportObject &object, QString &text)>;
    void setOnPrint(OnPrintHandler handler) { m_onPrint = std::move(handler); }

    /// A value as a field object prints it with a format ("0.00", "yyyy-MM-dd", "是;否"); money
    /// (a Currency value: the data set gives every money field's amounts so) with two decimals
    /// when there is none.
    static QString valueText(const QVariant &value, const QString &format);
    /// A field's value as a field object prints it: valueText, money rounded to the cent it
    /// shows first.
    static QString fieldValueText(const qj::db::Field &field, const QVariant &value, const QString &format);

private:
    friend class qj::reports::ReportExpressions;
    /// The bands one span prints.
    struct SpanBands {
        const qj::reports::ReportBand *columnHeader = nullptr, *groupHeader = nullptr, *data = nullptr,
                                      *groupFooter = nullptr, *filler = nullptr, *pageSum = nullptr,
                                      *dataFooter = nullptr;
    };
    /// Where a layout run stands between two chunks.
    struct LayoutRun {
        QRectF area;
        const qj::reports::ReportBand *pageHeader = nullptr, *pageFooter = nullptr, *summary = nullptr;
        std::vector<SpanBands> spans;
        int span = 0;            // the span being laid out
        int pageSpan = 0;        // the span the last page belongs to
        int spanPage = 0;        // pages of the current span so far
        bool spanStarts = false; // the next record opens a page (a new span)
        double footerTop = 0;
        double footerBlank = 0; // the page footer's height above its first printed object
        double y = 0;
        int lastRow = 0;
        int row = 0;
        int records = 0;
        int column = 0;
        int columns = 1;
        double cellWidth = 0;
        bool stretches = false; // some text of the data band continues on following pages
        int rowsPerPage = 0;    // fixed rows per page; 0 flows
        int rowsOnPage = 0;
        bool pageHasData = false; // the page's sums are due at its bottom
        bool groupOpen = false;
        QString group; // the open group's value
        const SpanBands &bands() const { return spans[size_t(span)]; }
    };
    bool beginRun();
    /// Pages of the run so far: those handed to a sink and those kept.
    int pagesLaidOut() const { return m_pagesHandedOver + int(m_pages.size()); }
    /// Hands the complete pages to the run's sink (all of them at the run's end; before it,
    /// none once a page holds the page count token).
    void handOverPages(bool runEnded);
    void startRunPage(int row);
    void finishRunPage();
    void finishRun();
    /// The bottom of the rows on a page of the current span (above its page sums).
    double dataBottom() const;
    /// Places a band under what the page holds, on a new page when it does not fit.
    void placeFlowing(const qj::reports::ReportBand &band, int row);
    /// Ends the current span's records (group footer, fillers, data footer); false when a
    /// further span follows.
    bool finishSpan();

    QString fieldText(const qj::reports::ReportObject &object, int row) const;
    /// Whether the object's field (as fieldText last found it) holds numbers, and which.
    qj::reports::PageItem::Number fieldNumber(const qj::reports::ReportObject &object) const;
    /// What a run looks up once per object rather than on every record: the item as the
    /// object draws it, and the dataset column its field reads (-1: none).
    struct ObjectStyle {
        qj::reports::PageItem item;
        const qj::db::Dataset *dataset = nullptr;
        int column = -1;
    };
    ObjectStyle &styleOf(const qj::reports::ReportObject &object) const;
    void placeBand(const qj::reports::ReportBand &band, qj::reports::ReportPage &page, const QPointF &origin,
                   double width, int row, int pageNo) const;

    TRMDBDataSet *m_dataSet = nullptr;
    QHash<QString, QString> m_variables; // lower-case name -> value
    qj::reports::ReportTemplate m_template;
    bool m_loaded = false;
    QString m_fileName;
    QString m_error;
    std::vector<qj::reports::ReportPage> m_pages;
    // The expressions of the run being laid out (or of the last one).
    mutable std::unique_ptr<qj::reports::ReportExpressions> m_expressions;
    OnPrintHandler m_onPrint;
    bool m_pagesFromFile = false;
    std::unique_ptr<LayoutRun> m_run;
    mutable std::unordered_map<const qj::reports::ReportObject *, ObjectStyle> m_styles; // of the run
    const PageSink *m_sink = nullptr; // the run hands its pages over instead of keeping them
    // The room of a page handed over, emptied, for the next page's items: a long run handing
    // its pages over would otherwise grow and give back the same memory for every page.
    std::vector<qj::reports::PageItem> m_spareItems;
    int m_pagesHandedOver = 0;
    // The file being opened, and what the report held before, back if the file is damaged.
    std::unique_ptr<qj::reports::PreparedPagesReader> m_loading;
    std::vector<qj::reports::ReportPage> m_pagesBeforeLoading;
    bool m_fromFileBeforeLoading = false;
    int m_measuredPages = 0;      // the first pass's page count
    bool m_measuredFresh = false; // measured for the next run
};
