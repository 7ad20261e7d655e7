#pragma once
// The one road from the report engine to printers: the list of printers and what is known of each,
// and a print job fed page by page. The system's printers answer by default; tests install their
// own printer and read back the pages in the order they were printed.
#include "platform/reports/ReportPage.h"

#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

namespace qj::reports {

struct PrinterDetails {
    QString model;
    QString location;
    QString comment;
    bool usable = false; // the printer can be reached
    bool busy = false;   // it is printing now
};

class ReportPrinter {
public:
    virtual ~ReportPrinter() = default;
    virtual QStringList printerNames() const = 0;
    /// The printer chosen unless the operator picks another; empty when there is none.
    virtual QString defaultPrinter() const = 0;
    virtual PrinterDetails details(const QString &printer) const = 0;
    /// Whether the printer's driver prints several copies of one job itself.
    virtual bool takesCopies(const QString &printer) const = 0;
    /// The printer's own settings window.
    virtual void showProperties(const QString &printer, QWidget *parent) = 0;

    /// Starts a job of `copies` copies (only asked of a printer that takes copies); false when
    /// the printer cannot be opened.
    virtual bool begin(const QString &printer, const QString &docName, int copies) = 0;
    virtual bool printPage(const ReportPage &page) = 0;
    /// Ends the job; false when it failed.
    virtual bool end() = 0;
    /// Drops the job started (a cancelled print).
    virtual void abort() = 0;
};

/// The printer in use: the system's, or the one a test installed.
ReportPrinter &reportPrinter();
/// Installs a printer (nullptr restores the system's); returns the one installed before.
ReportPrinter *setReportPrinter(ReportPrinter *printer);

/// Starts a page of this paper on a Qt printer or PDF writer (the first page when `first`).
bool startPrinterPage(QPrinter &printer, const ReportPage &page, bool first);

} // namespace qj::reports
