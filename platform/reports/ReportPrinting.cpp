/*
 * Turns the print dialog's choice into printer jobs and feeds them to the report printer one page
 * at a time. planPrint either hands over the report's own pages whole, or writes the pages to
 * temporary files of prepared pages, picks the chosen ones and merges repeated copies, then reads
 * the result back as one job. PrintRun walks the jobs through step, opening the printer at a job's
 * first page and ending it after its last, and stops for good once finished, failed or cancelled.
 * printReport joins the dialog, the plan, the progress window and the failure message.
 */
#include "platform/reports/ReportPrinting.h"

#include "platform/reports/PreparedPages.h"
#include "platform/reports/RMReport.h"
#include "platform/reports/ReportPrinter.h"
#include "platform/reports/uXJQrprogress.h"
#include "platform/reports/uXJRrtPrDlg.h"
#include "platform/ui/Prompt.h"

#include <QTemporaryDir>

namespace qj::reports {

std::vector<PrintJob> planPrint(const TRMReport &report, PrintChoice choice, int currentPage, QString *error)
{
    std::vector<PrintJob> jobs;
    const int count = report.pageCount();
    // No pages gives no jobs and leaves error untouched.
    if (count == 0)
        return jobs;
    // Any negative fromPage means the current page: with currentPage 5 the range is 5 to 5.
    if (choice.fromPage < 0)
        choice.fromPage = choice.toPage = currentPage;
    const int copies = std::max(1, choice.copies);
    const bool collated = copies == 1 || choice.collate;
    // Uncollated copies of every page are made an explicit range 1 to count, so they take the file
    // path below.
    if (!collated && choice.fromPage <= 0) {
        choice.fromPage = 1;
        choice.toPage = count;
    }

    // Reached only for all pages and collated (or single) copies. When the driver cannot repeat a
    // job, 3 copies become 3 jobs of one copy sharing the same page vector, so each copy prints
    // whole.
    if (choice.fromPage <= 0 && report.hasOwnPages()) {
        auto pages = std::make_shared<const std::vector<ReportPage>>(report.pages());
        if (copies >= 2 && !reportPrinter().takesCopies(choice.printer))
            jobs.assign(size_t(copies), PrintJob{pages, 1});
        else
            jobs.push_back(PrintJob{pages, copies});
        return jobs;
    }

    // Picked and repeated pages go file to file, as a saved report would; the folder and its
    // three files are removed when done.
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return std::vector<PrintJob>();
    };
    QTemporaryDir dir;
    if (!dir.isValid())
        return fail(QStringLiteral("无法建立临时文件！"));
    const QString all = dir.filePath(QStringLiteral("all.QRP"));
    const QString chosen = dir.filePath(QStringLiteral("chosen.QRP"));
    const QString merged = dir.filePath(QStringLiteral("merged.QRP"));
    // Only the chosen range goes into the first file: a page or two of a report of thousands is
    // written and read again in no time, and the pages picked are the same.
    std::vector<ReportPage> range;
    // A range past the end is cut to the report: from 8 to 12 of 10 pages copies pages 8, 9 and
    // 10, and the file then sees them as pages 1 to 3.
    int from = choice.fromPage, to = choice.toPage;
    if (from > 0) {
        const int last = std::min(to, count);
        for (int page = from; page <= last; ++page)
            range.push_back(report.pages()[size_t(page - 1)]);
        from = 1;
        to = int(range.size());
        // A range starting beyond the last page prints nothing, and this is not an error.
        if (range.empty())
            return jobs; // no page of the report lies in the range
    }
    if (!savePreparedPages(all, report.title(), from > 0 ? range : report.pages()) ||
        !CopyPreparedPages(all, chosen, from, collated, copies, to))
        return fail(QStringLiteral("无法建立临时文件！"));
    QString printed = chosen;
    // Collated copies are made by merging the chosen file with itself: 3 copies merge a list
    // holding chosen.QRP three times. A nonzero result of MergePreparedPages is taken as failure.
    if (copies > 1 && collated) {
        const QStringList list(copies, chosen);
        if (MergePreparedPages(merged, &list) != 0)
            return fail(QStringLiteral("无法建立临时文件！"));
        printed = merged;
    }
    std::optional<PreparedPages> pages = loadPreparedPages(printed);
    if (!pages)
        return fail(QStringLiteral("无法建立临时文件！"));
    if (!pages->pages.empty())
        jobs.push_back(PrintJob{std::make_shared<const std::vector<ReportPage>>(std::move(pages->pages)), 1});
    return jobs;
}

PrintRun::PrintRun(QString printer, QString docName, std::vector<PrintJob> jobs)
    : m_printer(std::move(printer))
    , m_docName(std::move(docName))
    , m_jobs(std::move(jobs))
{
    for (const PrintJob &job : m_jobs)
        m_total += int(job.pages->size());
    // With no pages the run is finished from the start, and step never touches the printer.
    if (m_total == 0)
        m_finished = true;
}

PrintRun::~PrintRun()
{
    // A run dropped in the middle of a job aborts that job rather than leaving it open.
    if (m_open)
        reportPrinter().abort();
}

bool PrintRun::step()
{
    if (m_finished || m_failed || m_cancelled)
        return false;
    // Empty jobs are passed over; while the run is not finished some pages remain, so m_job stays
    // in range.
    while (m_job < m_jobs.size() && m_jobs[m_job].pages->empty())
        ++m_job;
    ReportPrinter &printer = reportPrinter();
    const PrintJob &job = m_jobs[m_job];
    if (!m_open) {
        // A job is opened at its first page with its own copy count; failing to open fails the
        // run.
        if (!printer.begin(m_printer, m_docName, job.copies)) {
            m_failed = true;
            return false;
        }
        m_open = true;
    }
    // A page that cannot be printed drops the whole open job.
    if (!printer.printPage((*job.pages)[m_page])) {
        printer.abort();
        m_open = false;
        m_failed = true;
        return false;
    }
    ++m_printed;
    // After a job's last page the job is ended and the next step opens the next job: two jobs of 3
    // pages go begin, 3 pages, end, begin, 3 pages, end.
    if (++m_page == job.pages->size()) {
        m_open = false;
        m_page = 0;
        ++m_job;
        if (!printer.end()) {
            m_failed = true;
            return false;
        }
    }
    if (m_printed == m_total)
        m_finished = true;
    // The step that prints the last page already returns false, so callers tell success by
    // finished().
    return !m_finished;
}

bool PrintRun::runAll()
{
    while (step()) {
    }
    return m_finished;
}

void PrintRun::cancel()
{
    // Cancelling after the run finished or failed changes nothing.
    if (m_finished || m_failed)
        return;
    if (m_open)
        reportPrinter().abort();
    m_open = false;
    m_cancelled = true;
}

// Widened to 64 bits so printed × 100 cannot overflow; 1 page of 3 gives 33, and an empty run
// reads 100.
int PrintRun::progress() const { return m_total == 0 ? 100 : int(qint64(m_printed) * 100 / m_total); }

void printReport(TRMReport &report, QWidget *parent, int currentPage)
{
    if (report.pageCount() == 0)
        return;
    TRptPrintForm dialog(parent);
    dialog.setReport(&report);
    if (qj::ui::execDialog(dialog) != QDialog::Accepted)
        return;
    QString error;
    std::vector<PrintJob> jobs = planPrint(report, dialog.choice(), currentPage, &error);
    // Only a planning error stops here; an empty plan without error still makes a run, which is
    // finished at once.
    if (!error.isEmpty()) {
        qj::ui::message(parent, QStringLiteral("提示"), error, qj::ui::PromptIcon::Warning);
        return;
    }
    PrintRun run(dialog.choice().printer, report.title(), std::move(jobs));
    ShowPrintProgress(run, parent);
    // Only failure is reported; a cancelled run ends silently.
    if (run.failed())
        qj::ui::message(parent, QStringLiteral("提示"), QStringLiteral("打印失败！"),
                        qj::ui::PromptIcon::Warning);
}

} // namespace qj::reports

// Printing a prepared report from here takes page 1 as the current page.
void TRMReport::printPrepared(QWidget *parent) { qj::reports::printReport(*this, parent, 1); }
