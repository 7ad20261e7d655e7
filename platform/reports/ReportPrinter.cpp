/*
 * Puts Qt's printer support behind the ReportPrinter interface and lets another printer be
 * installed in its place. SystemPrinter answers questions about printers through QPrinterInfo and
 * runs one job at a time: begin makes a high-resolution QPrinter, each printPage sets that page's
 * paper and paints the page with a painter opened on the first page, and end or abort closes the
 * painter and drops the printer. reportPrinter returns the installed printer when one is set, else
 * a single static SystemPrinter.
 */
#include "platform/reports/ReportPrinter.h"

#include "platform/ui/Prompt.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

namespace qj::reports {

namespace {

// A page wider than it is tall, say 297 × 210 mm, becomes paper of 210 × 297 mm turned to
// landscape; a square page counts as portrait. ExactMatch keeps the size as given instead of
// taking a near standard size, and zero margins put the page's millimetre origin at the paper's
// corner.
QPageLayout layoutFor(const ReportPage &page)
{
    // The page is kept as printed; the printer wants the paper upright and turned.
    const bool landscape = page.size.width() > page.size.height();
    const QSizeF upright = landscape ? page.size.transposed() : page.size;
    return QPageLayout(QPageSize(upright, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

/// The machine's printers through Qt.
class SystemPrinter final : public ReportPrinter {
public:
    QStringList printerNames() const override { return QPrinterInfo::availablePrinterNames(); }
    QString defaultPrinter() const override { return QPrinterInfo::defaultPrinterName(); }

    PrinterDetails details(const QString &name) const override
    {
        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        PrinterDetails d;
        d.model = info.makeAndModel();
        d.location = info.location();
        d.comment = info.description();
        d.usable = !info.isNull() && info.state() != QPrinter::Error;
        d.busy = info.state() == QPrinter::Active;
        return d;
    }

    bool takesCopies(const QString &name) const override
    {
        // A throwaway printer made only to ask the driver; nothing is printed with it.
        QPrinter probe(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
        return probe.supportsMultipleCopies();
    }

    void showProperties(const QString &name, QWidget *parent) override
    {
        QPrinter printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
        QPageSetupDialog dialog(&printer, parent);
        qj::ui::execDialog(dialog);
    }

    bool begin(const QString &name, const QString &docName, int copies) override
    {
        // Each begin replaces any printer left from an earlier job; copies below 1 are raised to
        // 1, and full-page mode matches the zero margins of layoutFor.
        m_printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
        m_printer->setDocName(docName);
        m_printer->setCopyCount(std::max(1, copies));
        m_printer->setFullPage(true);
        m_first = true;
        return true;
    }

    bool printPage(const ReportPage &page) override
    {
        if (!m_printer)
            return false;
        // The paper is set before the painter opens on the first page; later pages start with
        // newPage inside startPrinterPage.
        if (!startPrinterPage(*m_printer, page, m_first))
            return false;
        if (m_first && !m_painter.begin(m_printer.get()))
            return false;
        m_first = false;
        // Painted without the white paper background, at the printer's logical resolution so
        // millimetres come out true.
        paintPage(m_painter, page, m_printer->logicalDpiX(), m_printer->logicalDpiY(), false);
        return true;
    }

    bool end() override
    {
        // A job in which no page opened the painter still counts as ended well.
        const bool ok = !m_painter.isActive() || m_painter.end();
        m_printer.reset();
        return ok;
    }

    void abort() override
    {
        if (m_printer)
            m_printer->abort();
        if (m_painter.isActive())
            m_painter.end();
        m_printer.reset();
    }

private:
    std::unique_ptr<QPrinter> m_printer;
    QPainter m_painter;
    bool m_first = true;
};

// One pointer shared by reportPrinter and setReportPrinter; null means the system printers are in
// use.
ReportPrinter *&installed()
{
    static ReportPrinter *printer = nullptr;
    return printer;
}

} // namespace

bool startPrinterPage(QPrinter &printer, const ReportPage &page, bool first)
{
    const QPageLayout layout = layoutFor(page);
    // The layout is always set for the first page and afterwards only when the paper changes, so a
    // report mixing portrait and landscape pages gets each page on its own paper.
    if (first || !printer.pageLayout().isEquivalentTo(layout))
        printer.setPageLayout(layout);
    // The first page needs no newPage, since the job begins on a page already.
    return first || printer.newPage();
}

ReportPrinter &reportPrinter()
{
    // Made on first use; the installed pointer is looked at on every call, so installing or
    // clearing a printer takes effect at once.
    static SystemPrinter system;
    return installed() ? *installed() : system;
}

ReportPrinter *setReportPrinter(ReportPrinter *printer)
{
    ReportPrinter *previous = installed();
    installed() = printer;
    return previous;
}

} // namespace qj::reports
