#pragma once
// A printer that records what reaches it and a numbered list report, for the printing tests and
// the screenshots of the preview and the print dialog.
#include "platform/db/Dataset.h"
#include "platform/reports/RMReport.h"
#include "platform/reports/ReportPrinter.h"

#include <vector>

namespace qj::reports::testsupport {

/// A printer that keeps what it was sent: per job its copies and the pages' numbers in order.
class RecordingPrinter final : public ReportPrinter {
public:
    struct Job {
        int copies = 1;
        std::vector<int> pages;
        bool ended = false;
    };
    bool copies = true;
    bool none = false; // a machine without printers
    std::vector<Job> jobs;

    RecordingPrinter() { m_previous = setReportPrinter(this); }
    ~RecordingPrinter() override { setReportPrinter(m_previous); }

    QStringList printerNames() const override
    {
        if (none)
            return {};
        return {QStringLiteral("前台激光"), QStringLiteral("书库针式")};
    }
    QString defaultPrinter() const override { return none ? QString() : QStringLiteral("书库针式"); }
    PrinterDetails details(const QString &printer) const override
    {
        return {printer == QStringLiteral("书库针式") ? QStringLiteral("针式 24 针")
                                                      : QStringLiteral("激光 A4"),
                QStringLiteral("借阅台"), QString(), true, false};
    }
    bool takesCopies(const QString &) const override { return copies; }
    void showProperties(const QString &, QWidget *) override {}
    bool begin(const QString &, const QString &, int n) override
    {
        jobs.push_back(Job{n, {}, false});
        return true;
    }
    bool printPage(const ReportPage &page) override
    {
        for (const PageItem &item : page.items)
            if (item.text.startsWith(QStringLiteral("第")) && item.text.endsWith(QStringLiteral("页")))
                jobs.back().pages.push_back(item.text.mid(1, item.text.size() - 2).toInt());
        return true;
    }
    bool end() override
    {
        jobs.back().ended = true;
        return true;
    }
    void abort() override { jobs.pop_back(); }

private:
    ReportPrinter *m_previous = nullptr;
};

/// A list of `rows` numbered lines, ten to a page, each page headed "第n页".
struct NumberedReport {
    qj::db::MemTable table;
    TRMDBDataSet dataSet{&table};
    TRMReport report;

    explicit NumberedReport(int rows)
    {
        table.create({{QStringLiteral("Name"), qj::db::FieldKind::Text, 20}});
        for (int i = 1; i <= rows; ++i)
            table.appendRecord({QStringLiteral("图书%1").arg(i)});
        ReportTemplate t;
        t.title = QStringLiteral("图书清单");
        ReportBand &header = t.ensureBand(BandKind::PageHeader);
        header.height = 10;
        ReportObject page;
        page.rect = QRectF(0, 0, 40, 8);
        page.text = QStringLiteral("第[#Page]页");
        header.objects.push_back(page);
        ReportBand &data = t.ensureBand(BandKind::MasterData);
        data.height = 26; // ten rows in the 263 mm under the heading
        ReportObject name;
        name.kind = ObjectKind::Field;
        name.field = QStringLiteral("Name");
        name.rect = QRectF(0, 0, 60, 8);
        data.objects.push_back(name);
        report.setDataSet(&dataSet);
        report.setTemplate(t, QStringLiteral("图书清单.rmf"));
    }
};

} // namespace qj::reports::testsupport
