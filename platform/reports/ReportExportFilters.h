#pragma once
// The kinds of file the preview's "保存" writes besides prepared pages. Each filter writes pages
// already laid out, so pages opened from a file export as well as a report just run. Filters
// register once at start; the preview's save dialog lists them in that order.
#include "platform/reports/ReportPage.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace qj::reports {

class ReportExportFilter {
public:
    virtual ~ReportExportFilter() = default;
    /// As the save dialog lists it ("Excel 文件").
    virtual QString description() const = 0;
    /// The file extension, without the dot ("xlsx").
    virtual QString extension() const = 0;
    /// Writes the pages; false (the message in `error`) when it cannot.
    virtual bool exportPages(const std::vector<ReportPage> &pages, const QString &title, const QString &path,
                             QString *error) const = 0;
};

/// The text, Excel and PDF filters, in that order.
std::vector<const ReportExportFilter *> exportFilters();
/// The save dialog's filter line for one filter ("Excel 文件 (*.xlsx)").
QString exportFilterLine(const ReportExportFilter &filter);

/// The pages' texts in a workbook, each in the cell of its line and column on the page; a text
/// printed from a number is that number there, whole or in the money format (PageItem::number).
bool exportPagesToExcel(const std::vector<ReportPage> &pages, const QString &path);
/// The pages in a PDF file, each at its own paper size.
bool exportPagesToPdf(const std::vector<ReportPage> &pages, const QString &title, const QString &path);

} // namespace qj::reports
