/*
 * Three export filters (text, Excel and PDF) wrap a page writer each and turn its failure into the
 * message the save dialog shows. The filters live in one list that is built on first use, and its
 * order is the order callers receive from exportFilters. Each filter works only on pages already
 * laid out, so the report that produced them is not needed. exportPagesToPdf draws the pages on a
 * QPrinter set to write PDF, giving each page its own paper setup.
 */
#include "platform/reports/ReportExportFilters.h"

#include "platform/reports/ReportPrinter.h"
#include "platform/reports/TsQRAsciiExportFilter.h"

#include <QPainter>
#include <QPrinter>

namespace qj::reports {

namespace {

// The text writer reports failure by throwing TextExportError; only that exception is caught here,
// so its text reaches `error`, and any other exception passes on to the caller.
class TextFilter final : public ReportExportFilter {
public:
    QString description() const override { return TsQRAsciiExportFilter::fileKind(); }
    QString extension() const override { return TsQRAsciiExportFilter::extension(); }
    bool exportPages(const std::vector<ReportPage> &pages, const QString &, const QString &path,
                     QString *error) const override
    {
        try {
            exportPagesAsText(pages, path);
            return true;
        } catch (const TextExportError &e) {
            if (error)
                *error = e.text();
            return false;
        }
    }
};

class ExcelFilter final : public ReportExportFilter {
public:
    QString description() const override { return QStringLiteral("Excel 文件"); }
    QString extension() const override { return QStringLiteral("xlsx"); }
    // The Excel writer answers only true or false, so the message on failure is always the same
    // fixed text.
    bool exportPages(const std::vector<ReportPage> &pages, const QString &, const QString &path,
                     QString *error) const override
    {
        if (exportPagesToExcel(pages, path))
            return true;
        if (error)
            *error = QStringLiteral("导出Excel失败！");
        return false;
    }
};

class PdfFilter final : public ReportExportFilter {
public:
    QString description() const override { return QStringLiteral("PDF 文件"); }
    QString extension() const override { return QStringLiteral("pdf"); }
    bool exportPages(const std::vector<ReportPage> &pages, const QString &title, const QString &path,
                     QString *error) const override
    {
        if (exportPagesToPdf(pages, title, path))
            return true;
        if (error)
            *error = QStringLiteral("导出PDF失败！");
        return false;
    }
};

// Owns the filters for the life of the program; the static is initialised once, on the first call,
// and the push order here fixes the order of exportFilters.
std::vector<std::unique_ptr<ReportExportFilter>> &registry()
{
    static std::vector<std::unique_ptr<ReportExportFilter>> filters = [] {
        std::vector<std::unique_ptr<ReportExportFilter>> standard;
        standard.push_back(std::make_unique<TextFilter>());
        standard.push_back(std::make_unique<ExcelFilter>());
        standard.push_back(std::make_unique<PdfFilter>());
        return standard;
    }();
    return filters;
}

} // namespace

// The pointers stay valid after the call because they point into the static list, which nothing
// here shrinks.
std::vector<const ReportExportFilter *> exportFilters()
{
    std::vector<const ReportExportFilter *> list;
    for (const auto &filter : registry())
        list.push_back(filter.get());
    return list;
}

// For example, description "Excel 文件" and extension "xlsx" give "Excel 文件 (*.xlsx)".
QString exportFilterLine(const ReportExportFilter &filter)
{
    return filter.description() + QStringLiteral(" (*.") + filter.extension() + QLatin1Char(')');
}

// With no pages, nothing is written and the answer is false. Each page is set up on the printer
// before it is drawn, and startPrinterPage is told whether it is the first. The painter begins
// only after the first page's setup, so that setup applies from the first page on. Any failure
// returns at once, and the result of ending the painter is the result of the whole export.
bool exportPagesToPdf(const std::vector<ReportPage> &pages, const QString &title, const QString &path)
{
    if (pages.empty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // Full-page mode measures coordinates from the paper's edge rather than from the printable
    // area, so items land where the page places them.
    printer.setFullPage(true);
    printer.setDocName(title);
    QPainter painter;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (!startPrinterPage(printer, pages[i], i == 0))
            return false;
        if (i == 0 && !painter.begin(&printer))
            return false;
        paintPage(painter, pages[i], printer.logicalDpiX(), printer.logicalDpiY(), false);
    }
    return painter.end();
}

} // namespace qj::reports
