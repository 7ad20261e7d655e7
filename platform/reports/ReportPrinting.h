#pragma once
// Printing prepared pages as the print dialog chose: which pages, how many copies, collated or
// not. A report still holding its own run goes to the printer whole (the printer makes the
// copies when its driver can, else the pages go that many times); a range, the current page or
// pages read from a file go through files of prepared pages, picked and merged.
#include "platform/reports/ReportPage.h"

#include <QString>

#include <memory>
#include <vector>

class TRMReport;
class QWidget;

namespace qj::reports {

/// What the print dialog hands back.
struct PrintChoice {
    QString printer;
    int copies = 1;
    int fromPage = 0; // 0: all pages; -1: the current page; else 1-based
    int toPage = 0;
    bool collate = true;
};

/// One job for the printer: pages, and the copies its driver makes of them.
struct PrintJob {
    std::shared_ptr<const std::vector<ReportPage>> pages;
    int copies = 1;
};

/// The jobs that print the report's pages as chosen; `currentPage` is 1-based. Empty (with
/// `error` set) when the temporary files cannot be written.
std::vector<PrintJob> planPrint(const TRMReport &report, PrintChoice choice, int currentPage,
                                QString *error = nullptr);

/// Prints jobs page by page through the report printer, so a window can show progress and
/// cancel between pages.
class PrintRun {
public:
    PrintRun(QString printer, QString docName, std::vector<PrintJob> jobs);
    ~PrintRun();
    PrintRun(const PrintRun &) = delete;
    PrintRun &operator=(const PrintRun &) = delete;

    /// Prints the next page; false when nothing is left (finished, failed or cancelled).
    bool step();
    /// Prints everything left; true when all of it printed.
    bool runAll();
    void cancel();
    bool finished() const { return m_finished; }
    bool failed() const { return m_failed; }
    bool cancelled() const { return m_cancelled; }
    /// Pages printed of all, 0 to 100.
    int progress() const;

private:
    QString m_printer;
    QString m_docName;
    std::vector<PrintJob> m_jobs;
    size_t m_job = 0;
    size_t m_page = 0;
    int m_printed = 0;
    int m_total = 0;
    bool m_open = false;
    bool m_finished = false;
    bool m_failed = false;
    bool m_cancelled = false;
};

/// Asks with the print dialog, then prints with the progress window; `currentPage` is 1-based.
/// Nothing happens without pages or when the dialog is cancelled.
void printReport(TRMReport &report, QWidget *parent, int currentPage = 1);

} // namespace qj::reports
