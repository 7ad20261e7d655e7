// Printing and prepared pages: the print dialog's choices reach the printer in the order the
// operator asked for (copies, collation, ranges, the current page, pages opened from a file, a
// printer that makes no copies); "*.QRP" files keep their page count in their header through
// copying and merging, and a damaged or foreign one changes nothing; the preview lays pages out
// from the event loop and stops when asked.
#include "platform/db/Query.h"
#include "platform/reports/PreparedPages.h"
#include "platform/reports/RMReport.h"
#include "platform/reports/ReportExportFilters.h"
#include "platform/reports/ReportPrinter.h"
#include "platform/reports/ReportPrinting.h"
#include "platform/reports/uXJQrprogress.h"
#include "platform/reports/uXJRptPrev.h"
#include "platform/reports/uXJRrtPrDlg.h"
#include "tests/platform/reports/PrintingFixture.h"
#include "tests/support/EarlierQrpLayout.h"
#include "tests/support/FileOnlySuites.h"
#include "tests/support/ScriptedPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace qj::reports;
using qj::db::FieldKind;
using qj::db::MemTable;
using qj::reports::testsupport::NumberedReport;
using qj::reports::testsupport::RecordingPrinter;
using qj::reports::testsupport::streamQrpFile;

namespace {

// Pages from to to, both included, with the whole run repeated times times: range(1, 5, 2) gives
// 1,2,3,4,5,1,2,3,4,5, the order of collated copies. When from is greater than to, the list is
// empty.
std::vector<int> range(int from, int to, int times = 1)
{
    std::vector<int> pages;
    for (int t = 0; t < times; ++t)
        for (int p = from; p <= to; ++p)
            pages.push_back(p);
    return pages;
}

// Each page repeated times before the next one: repeated({2, 3}, 3) gives 2,2,2,3,3,3, the order
// of uncollated copies.
std::vector<int> repeated(std::initializer_list<int> pages, int times)
{
    std::vector<int> out;
    for (int p : pages)
        for (int t = 0; t < times; ++t)
            out.push_back(p);
    return out;
}

// A file's whole contents, or an empty array when it cannot be opened. A missing file therefore
// reads as no bytes and does not stop the test here.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE inside a void helper returns only from the helper. The failure is recorded, and the
// calling test goes on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

/// A file as the preview kept pages before "*.QRP": its own magic, Qt's streaming of fonts and
/// pictures, no header.
QByteArray oldRmpFile(const TRMReport &report)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    // The magic and format number 1 come first, then the title and the page count. After these,
    // each page gives its size and item count, followed by its items.
    out << quint32(0x4b524d50) << quint16(1) << report.title() << qint32(report.pageCount());
    for (const ReportPage &page : report.pages()) {
        out << page.size << qint32(page.items.size());
        for (const PageItem &item : page.items)
            out << qint32(item.kind) << item.rect << item.text << item.font << qint32(item.align)
                << item.wordWrap << qint32(item.frame) << item.color << item.fill << item.penWidth
                << item.keepAspect << item.image << false;
    }
    return bytes;
}

/// The "第n页" numbers heading the pages, in order.
std::vector<int> pageNumbers(const std::vector<ReportPage> &pages)
{
    std::vector<int> numbers;
    for (const ReportPage &page : pages) {
        // The first item of each NumberedReport page is its "第n页" heading. Dropping its first and
        // last characters leaves the number: "第12页" gives 12.
        const QString text = page.items.front().text;
        numbers.push_back(text.mid(1, text.size() - 2).toInt());
    }
    return numbers;
}

/// A page with one item of every kind and every setting an item keeps, and a list of cells
/// sharing a few styles.
ReportPage variedPage(int number)
{
    ReportPage page;
    // A4 in millimetres, the same page size that every page of the file carries.
    page.size = QSizeF(210, 297);
    PageItem heading;
    // The height is fractional, so the round trip has to keep coordinates that are not whole
    // numbers.
    heading.rect = QRectF(10, 10, 190, 12.5);
    heading.text = QStringLiteral("第%1页").arg(number);
    heading.font = QFont(QStringLiteral("宋体"), 14);
    heading.font.setBold(true);
    heading.align = Qt::AlignHCenter | Qt::AlignTop;
    heading.wordWrap = true;
    heading.frame = 5;
    heading.color = QColor(10, 20, 200);
    heading.fill = QColor(255, 255, 200, 128);
    heading.penWidth = 0.35;
    // The source, autoSize and lineLayout fields are set here so that expectSamePage compares each
    // one after reading.
    heading.source = PageItem::Source::Expression;
    heading.autoSize = true;
    heading.lineLayout = true;
    page.items.push_back(heading);
    // There are 30 rows of 3 cells, 90 in all. They share one font, two alignments and one frame,
    // which makes the repeated styles of a real list.
    for (int row = 0; row < 30; ++row)
        for (int column = 0; column < 3; ++column) {
            PageItem cell;
            cell.rect = QRectF(10 + column * 60, 30 + row * 8, 60, 8);
            // Column 0 holds "图书n-row" and the others hold row × 1.5, so row 3 gives "4.5" and the
            // decimal text has to survive as well.
            cell.text =
                column == 0 ? QStringLiteral("图书%1-%2").arg(number).arg(row) : QString::number(row * 1.5);
            cell.font = QFont(QStringLiteral("宋体"), 9);
            cell.align = column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter;
            cell.frame = 15;
            cell.source = PageItem::Source::Field;
            page.items.push_back(cell);
        }
    PageItem line;
    line.kind = PageItem::Kind::Line;
    // The line is given by its two ends, which makes a rect of zero height at y = 280.
    line.rect = QRectF(QPointF(10, 280), QPointF(200, 280));
    line.penWidth = 0.5;
    page.items.push_back(line);
    PageItem box;
    box.kind = PageItem::Kind::Rect;
    box.rect = QRectF(5, 5, 200, 287);
    box.color = Qt::red;
    page.items.push_back(box);
    PageItem picture;
    picture.kind = PageItem::Kind::Image;
    picture.rect = QRectF(170, 10, 20, 10);
    // An 8 × 4 ARGB image with a translucent fill, so alpha has to survive the round trip.
    picture.image = QImage(8, 4, QImage::Format_ARGB32);
    picture.image.fill(QColor(0, 128, 255, 200));
    picture.keepAspect = false;
    page.items.push_back(picture);
    PageItem code;
    code.kind = PageItem::Kind::Barcode;
    code.rect = QRectF(10, 270, 60, 8);
    code.text = QStringLiteral("978%1").arg(number);
    // A Code 128 barcode of "978n". expectSamePage checks its encoded size, bars, text count and
    // error.
    code.barcode = encodeBarcode(QStringLiteral("code128"), code.text, true);
    page.items.push_back(code);
    return page;
}

// Compares every field an item keeps, item by item and in order. Both images are converted to
// ARGB32 first, so only a stored pixel format that differs is not counted. Barcodes are compared
// by presence, then by size, bars, number of texts and error.
void expectSamePage(const ReportPage &read, const ReportPage &written)
{
    EXPECT_EQ(read.size, written.size);
    ASSERT_EQ(read.items.size(), written.items.size());
    for (size_t i = 0; i < read.items.size(); ++i) {
        // Each failure carries the index of its item.
        SCOPED_TRACE(i);
        const PageItem &a = read.items[i], &b = written.items[i];
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.rect, b.rect);
        EXPECT_EQ(a.text, b.text);
        EXPECT_EQ(a.font, b.font);
        EXPECT_EQ(a.align, b.align);
        EXPECT_EQ(a.wordWrap, b.wordWrap);
        EXPECT_EQ(a.frame, b.frame);
        EXPECT_EQ(a.color, b.color);
        EXPECT_EQ(a.fill, b.fill);
        EXPECT_EQ(a.penWidth, b.penWidth);
        EXPECT_EQ(a.keepAspect, b.keepAspect);
        EXPECT_EQ(a.source, b.source);
        EXPECT_EQ(a.autoSize, b.autoSize);
        EXPECT_EQ(a.lineLayout, b.lineLayout);
        EXPECT_EQ(a.image.convertToFormat(QImage::Format_ARGB32),
                  b.image.convertToFormat(QImage::Format_ARGB32));
        // ASSERT stops this item's checks when only one side has a barcode, so the dereferences
        // below run only when both sides have one.
        ASSERT_EQ(bool(a.barcode), bool(b.barcode));
        if (a.barcode) {
            EXPECT_EQ(a.barcode->size, b.barcode->size);
            EXPECT_EQ(a.barcode->bars, b.barcode->bars);
            EXPECT_EQ(a.barcode->texts.size(), b.barcode->texts.size());
            EXPECT_EQ(a.barcode->error, b.barcode->error);
        }
    }
}

} // namespace

KELPO_FILE_ONLY_SUITE(ReportPrinting);

TEST(ReportPrinting, theChosenPagesReachThePrinterInTheOrderAsked)
{
    // One print choice, the report state it starts from, and the jobs the recording printer should
    // end up holding.
    struct Case {
        const char *rule;
        bool fromFile;      // the pages were opened from a "*.QRP"
        bool printerCopies; // the driver makes copies itself
        PrintChoice choice;
        int currentPage;
        std::vector<RecordingPrinter::Job> expected;
    };
    // Every PrintChoice gets an empty printer name. The run is given its printer by name below.
    const QString p;
    // Each choice reads as printer, copies, from, to, collate. From 0 to 0 means all pages, and -1
    // to -1 means the current page, which is 1-based here: currentPage 4 prints page 4. Each
    // expected job is the copies asked of the driver, the page numbers in order, and whether it
    // ended. Only whole-report prints on a printer that makes copies hand the copies to the driver
    // (copies 2, pages 1–5). Without that, whole-report prints go once per copy, and ranges repeat
    // their pages inside one job of copies 1.
    const std::vector<Case> cases = {
        {"three collated copies of pages 2-3 go as 2,3,2,3,2,3",
         false,
         true,
         {p, 3, 2, 3, true},
         1,
         {{1, {2, 3, 2, 3, 2, 3}, true}}},
        {"three uncollated copies of pages 2-3 go as 2,2,2,3,3,3",
         false,
         true,
         {p, 3, 2, 3, false},
         1,
         {{1, repeated({2, 3}, 3), true}}},
        {"the current page prints alone", false, true, {p, 1, -1, -1, true}, 4, {{1, {4}, true}}},
        {"all pages twice: the printer makes the copies",
         false,
         true,
         {p, 2, 0, 0, true},
         1,
         {{2, range(1, 5), true}}},
        {"all pages twice on a printer without copies: the report goes twice",
         false,
         false,
         {p, 2, 0, 0, true},
         1,
         {{1, range(1, 5), true}, {1, range(1, 5), true}}},
        {"all pages uncollated become pages 1 to the last, each repeated",
         false,
         true,
         {p, 2, 0, 0, false},
         1,
         {{1, repeated({1, 2, 3, 4, 5}, 2), true}}},
        {"pages opened from a file go through the files, merged per copy",
         true,
         true,
         {p, 2, 0, 0, true},
         1,
         {{1, range(1, 5, 2), true}}},
        {"pages opened from a file, one copy", true, true, {p, 1, 0, 0, true}, 1, {{1, range(1, 5), true}}},
        {"a range running past the last page prints the pages there are",
         false,
         true,
         {p, 2, 4, 9, true},
         1,
         {{1, {4, 5, 4, 5}, true}}},
        {"a range of an opened file", true, true, {p, 2, 2, 3, false}, 1, {{1, {2, 2, 3, 3}, true}}},
        {"a range wholly past the last page prints nothing", false, true, {p, 1, 7, 9, true}, 1, {}},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        // Fifty rows at ten to a page make five pages.
        NumberedReport numbered(50);
        TRMReport &report = numbered.report;
        ASSERT_TRUE(report.prepare());
        ASSERT_EQ(report.pageCount(), 5);
        // The pages are saved to a ".QRP" and opened again, so the print reads the file rather
        // than the report's own run. After the load, hasOwnPages turns false.
        if (c.fromFile) {
            const QString kept = dir.filePath(QStringLiteral("清单.QRP"));
            ASSERT_TRUE(report.savePrepared(kept));
            ASSERT_TRUE(report.loadPrepared(kept));
            EXPECT_FALSE(report.hasOwnPages());
        }
        // The recording printer replaces the report printer for as long as it lives, and puts the
        // previous one back when the case ends.
        RecordingPrinter printer;
        printer.copies = c.printerCopies;
        QString error;
        // "书库针式" is one of the two names the recording printer lists. planPrint leaves error empty
        // on the choices it accepts.
        PrintRun run(QStringLiteral("书库针式"), report.title(),
                     planPrint(report, c.choice, c.currentPage, &error));
        EXPECT_TRUE(error.isEmpty());
        // runAll prints the whole plan before it returns, so progress must stand at 100. A range
        // wholly past the last page plans no job at all.
        EXPECT_TRUE(run.runAll());
        EXPECT_EQ(run.progress(), 100);
        ASSERT_EQ(printer.jobs.size(), c.expected.size());
        for (size_t j = 0; j < c.expected.size(); ++j) {
            EXPECT_EQ(printer.jobs[j].copies, c.expected[j].copies);
            EXPECT_EQ(printer.jobs[j].pages, c.expected[j].pages);
            EXPECT_TRUE(printer.jobs[j].ended);
        }
        // The three files of a print are gone after it.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).size() <= 1);
    }
}

// The prompts are answered in the order the preview raises them: the preview, its print dialog,
// the range message, and the progress window.
TEST(ReportPrinting, thePreviewsPrintButtonAsksThenPrintsWithProgress)
{
    NumberedReport numbered(50);
    RecordingPrinter printer;
    qj::test::ScriptedPrompt prompt;
    bool stayed = false;
    QString progressCaption, progressEnd;
    prompt.handle([&](const qj::ui::PromptRequest &r) {
        auto *preview = qobject_cast<TfrmNetScapePreview *>(r.dialog);
        EXPECT_TRUE(preview);
        if (!preview)
            return qj::ui::PromptAnswer{};
        // The preview has to finish laying out the five pages before the current page is set and
        // Print is pressed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !preview->isBusy(); }, 10000));
        preview->setCurrentPage(3);
        preview->btnPrint->click();
        // The print dialog, its message and the progress window are all answered from inside this
        // click, before the preview's own answer returns.
        return qj::ui::PromptAnswer{QDialog::Rejected, {}, false};
    });
    prompt.handle([&](const qj::ui::PromptRequest &r) {
        auto *dialog = qobject_cast<TRptPrintForm *>(r.dialog);
        EXPECT_TRUE(dialog);
        if (!dialog)
            return qj::ui::PromptAnswer{};
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("打印..."));
        EXPECT_EQ(dialog->CB1->currentText(), QStringLiteral("书库针式"));
        EXPECT_EQ(dialog->lblType->text(), QStringLiteral("针式 24 针"));
        EXPECT_EQ(dialog->lblCommon->text(), QStringLiteral("连接正常"));
        // The "to" edit starts at the report's last page, 5, and "all pages" is chosen.
        EXPECT_EQ(dialog->ToEdt->text(), QStringLiteral("5"));
        EXPECT_TRUE(dialog->RB1->isChecked());
        // A range that is not whole numbers is named, and the dialog stays.
        dialog->ToEdt->setText(QStringLiteral("3页"));
        EXPECT_TRUE(dialog->RB3->isChecked());
        dialog->FromEdt->setText(QStringLiteral("2"));
        dialog->Button1->click();
        // The first OK, with "3页" as the end, must leave the dialog open.
        stayed = dialog->result() != QDialog::Accepted;
        dialog->ToEdt->setText(QStringLiteral("3"));
        dialog->E1->setValue(3);
        dialog->chkCollate->setChecked(true);
        dialog->Button1->click();
        EXPECT_EQ(dialog->FromPage, 2);
        EXPECT_EQ(dialog->ToPage, 3);
        EXPECT_EQ(dialog->Copies, 3);
        return qj::ui::PromptAnswer{QDialog::Accepted, {}, true};
    });
    // This OK is queued between the dialog's handler and the progress handler, because the range
    // message appears during the dialog's first OK.
    prompt.button(QMessageBox::Ok); // the range message
    prompt.handle([&](const qj::ui::PromptRequest &r) {
        auto *progress = qobject_cast<TPrintProgressForm *>(r.dialog);
        EXPECT_TRUE(progress);
        if (!progress)
            return qj::ui::PromptAnswer{};
        progressCaption = progress->windowTitle();
        // exec runs the print itself. The window then shows 100 % and closes without further
        // input.
        const int result = progress->exec(); // prints, shows 100 % and closes itself
        progressEnd = progress->Info->text();
        return qj::ui::PromptAnswer{result, {}, true};
    });
    numbered.report.showPreview();
    EXPECT_TRUE(prompt.allAnswered());
    EXPECT_TRUE(stayed);
    EXPECT_EQ(prompt.messages().value(0),
              QStringLiteral("打印范围须是两个页码（整数），前一个不大于后一个！"));
    EXPECT_EQ(progressCaption, QStringLiteral("正在打印..."));
    EXPECT_EQ(progressEnd, QStringLiteral("100 %"));
    ASSERT_EQ(printer.jobs.size(), 1u);
    // Three collated copies of pages 2–3 go as one job that repeats the pair, the same as the
    // first case of the plan table.
    EXPECT_EQ(printer.jobs[0].pages, (std::vector<int>{2, 3, 2, 3, 2, 3}));
}

// With none set, the printer lists no names and no default. The list stays empty, OK brings the
// message, the dialog stays open and no job starts.
TEST(ReportPrinting, withoutAPrinterThePrintDialogSaysSoAndStays)
{
    RecordingPrinter printer;
    printer.none = true;
    NumberedReport numbered(50);
    ASSERT_TRUE(numbered.report.prepare());
    qj::test::ScriptedPrompt prompt;
    prompt.button(QMessageBox::Ok);
    TRptPrintForm dialog;
    dialog.setReport(&numbered.report);
    EXPECT_EQ(dialog.CB1->count(), 0);
    dialog.Button1->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(prompt.messages().value(0), QStringLiteral("没有可用的打印机！"));
    EXPECT_TRUE(printer.jobs.empty());
}

TEST(ReportPrinting, thePrintDialogReadsItsRangeAsTheOperatorMeantIt)
{
    RecordingPrinter printer;
    NumberedReport numbered(50);
    ASSERT_TRUE(numbered.report.prepare());
    ASSERT_EQ(numbered.report.pageCount(), 5);
    struct Case {
        const char *rule;
        int button; // 1 all, 2 current, 3 range
        QString from, to;
        bool accepted;
        int fromPage, toPage;
        const char *refusal; // the message of a range refused
    };
    const char *const notNumbers = "打印范围须是两个页码（整数），前一个不大于后一个！";
    // An accepted choice sets FromPage and ToPage. All pages gives 0, 0 and the current page gives
    // -1, -1, the same values PrintChoice uses above. A range that runs past page 5 is kept as
    // typed (4, 9). A range wholly past page 5 is refused with the page total.
    const std::vector<Case> cases = {
        {"all pages", 1, "1", "5", true, 0, 0, ""},
        {"the current page", 2, "1", "5", true, -1, -1, ""},
        {"a range", 3, "2", "4", true, 2, 4, ""},
        {"a range running past the end", 3, "4", "9", true, 4, 9, ""},
        {"an empty end", 3, "2", "", false, 0, 0, notNumbers},
        {"a fraction", 3, "2", "3.5", false, 0, 0, notNumbers},
        {"backwards", 3, "4", "2", false, 0, 0, notNumbers},
        {"a range past the end", 3, "7", "9", false, 0, 0, "打印范围内没有页：报表共 5 页！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        qj::test::ScriptedPrompt prompt;
        // Only the refused cases raise a message, so only they queue its OK.
        if (!c.accepted)
            prompt.button(QMessageBox::Ok);
        TRptPrintForm dialog;
        dialog.setReport(&numbered.report);
        dialog.FromEdt->setText(c.from);
        dialog.ToEdt->setText(c.to);
        (c.button == 1 ? dialog.RB1 : c.button == 2 ? dialog.RB2 : dialog.RB3)->setChecked(true);
        dialog.Button1->click();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        // With no message shown, value(0) gives an empty string, which matches the empty refusal
        // of the accepted cases.
        EXPECT_EQ(prompt.messages().value(0).toStdString(), c.refusal);
        if (c.accepted) {
            EXPECT_EQ(dialog.FromPage, c.fromPage);
            EXPECT_EQ(dialog.ToPage, c.toPage);
        }
    }
    // Typing anything but digits in the first edit clears it.
    TRptPrintForm dialog;
    dialog.FromEdt->setFocus();
    QTest::keyClicks(dialog.FromEdt, QStringLiteral("2a"));
    EXPECT_EQ(dialog.FromEdt->text(), QString());
}

KELPO_FILE_ONLY_SUITE(PreparedPagesFile);

TEST(PreparedPagesFile, mergeAndCopyKeepThePageCountInTheHeader)
{
    QTemporaryDir dir;
    // Fifty rows make five pages and twenty rows make two.
    NumberedReport five(50), two(20);
    ASSERT_TRUE(five.report.prepare());
    ASSERT_TRUE(two.report.prepare());
    const QString a = dir.filePath(QStringLiteral("a.QRP")), b = dir.filePath(QStringLiteral("b.QRP"));
    ASSERT_TRUE(five.report.savePrepared(a));
    ASSERT_TRUE(two.report.savePrepared(b));
    // The file opens with the eight bytes "KELPOQRP", and preparedHeaderPageCount reads the page
    // count from the header alone.
    EXPECT_EQ(fileBytes(a).left(8), QByteArray("KELPOQRP"));
    EXPECT_EQ(preparedHeaderPageCount(fileBytes(a)), 5);

    const QString merged = dir.filePath(QStringLiteral("merged.QRP"));
    const QStringList both{a, b}, none, missing{a, dir.filePath(QStringLiteral("无.QRP"))};
    struct Case {
        const char *rule;
        QString target;
        const QStringList *files;
        int code;
    };
    // MergePreparedPages reports each kind of bad input with its own code: -1 no target, -2 no
    // list, -3 an empty list, -4 a listed file it cannot read, -5 a target whose folder is
    // missing. It returns 0 on success.
    const std::vector<Case> cases = {
        {"no target name", QString(), &both, -1},
        {"no list", merged, nullptr, -2},
        {"an empty list", merged, &none, -3},
        {"a listed file missing", merged, &missing, -4},
        {"a target in no folder", dir.filePath(QStringLiteral("无/merged.QRP")), &both, -5},
        {"two files", merged, &both, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(MergePreparedPages(c.target, c.files), c.code);
    }
    // The merged file holds the five pages of a followed by the two of b, and its header says 7.
    EXPECT_EQ(preparedHeaderPageCount(fileBytes(merged)), 7);
    const auto pages = loadPreparedPages(merged);
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->pages.size(), 7u);

    const QString copied = dir.filePath(QStringLiteral("copied.QRP"));
    // From the five-page file, these arguments give a six-page copy. The call below gives all five
    // pages once, and the same copy is written over.
    ASSERT_TRUE(CopyPreparedPages(a, copied, 2, false, 3, 3));
    EXPECT_EQ(preparedHeaderPageCount(fileBytes(copied)), 6);
    ASSERT_TRUE(CopyPreparedPages(a, copied, 0, true, 3, 0));
    EXPECT_EQ(preparedHeaderPageCount(fileBytes(copied)), 5);
    // A missing source fails, and the earlier copy is left as it was.
    EXPECT_FALSE(CopyPreparedPages(dir.filePath(QStringLiteral("无.QRP")), copied, 0, true, 1, 0));
}

TEST(PreparedPagesFile, aDamagedOrForeignFileIsRefusedAndChangesNothing)
{
    QTemporaryDir dir;
    NumberedReport numbered(50);
    ASSERT_TRUE(numbered.report.prepare());
    const QString good = dir.filePath(QStringLiteral("good.QRP"));
    ASSERT_TRUE(numbered.report.savePrepared(good));
    const QByteArray bytes = fileBytes(good);
    QByteArray wrongCount = bytes;
    wrongCount[12] = 9; // the header says nine pages, five follow
    QByteArray trailing = bytes + QByteArray("x");
    QByteArray badVersion = bytes;
    // Byte 8 holds the layout number: 2 is the block layout and 1 the earlier one, as the tests
    // below read it. 7 is neither.
    badVersion[8] = 7;
    QByteArray flipped = bytes; // a byte of the last page's block changed: its checksum is wrong
    flipped[bytes.size() - 20] = char(flipped[bytes.size() - 20] ^ 0x40);
    QByteArray streamUnderNewHeader = streamQrpFile(numbered.report);
    // The earlier stream layout, relabelled with the block layout's number, so the block reader
    // has to refuse the contents.
    streamUnderNewHeader[8] = 2;
    const QByteArray stream = streamQrpFile(numbered.report);
    struct Case {
        const char *rule;
        QByteArray bytes;
    };
    std::vector<Case> cases = {
        {"an empty file", QByteArray()},
        {"a header alone", bytes.left(PreparedHeaderSize)},
        {"cut in the header", bytes.left(60)},
        {"cut in the title's block header", bytes.left(PreparedHeaderSize + 6)},
        {"cut by one byte", bytes.chopped(1)},
        {"a wrong page count", wrongCount},
        {"bytes after the last page", trailing},
        {"an unknown version", badVersion},
        {"a changed byte in a page", flipped},
        {"the older layout under the new version", streamUnderNewHeader},
        {"the older layout cut in its pages", stream.left(stream.size() * 2 / 3)},
        {"the older layout cut by one byte", stream.chopped(1)},
        {"a template", fileBytes(QStringLiteral(KELPO_SOURCE_DIR "/report/ReadertypeData.rmf"))},
        {"text", QByteArray("报表文件").append(QByteArray(200, ' '))},
    };
    // Cut anywhere among the blocks: at each eighth of the file.
    for (int eighth = 1; eighth < 8; ++eighth)
        cases.push_back({"cut in the blocks", bytes.left(bytes.size() * eighth / 8)});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        // Each input is refused both in memory and as a file. The report keeps its own two pages,
        // with the same first heading, and still counts them as its own.
        EXPECT_FALSE(decodePreparedPages(c.bytes).has_value());
        const QString path = dir.filePath(QStringLiteral("bad.QRP"));
        writeBytes(path, c.bytes);
        NumberedReport kept(20);
        ASSERT_TRUE(kept.report.prepare());
        const QString before = kept.report.pages().front().items.front().text;
        EXPECT_FALSE(kept.report.loadPrepared(path));
        EXPECT_EQ(kept.report.pageCount(), 2);
        EXPECT_EQ(kept.report.pages().front().items.front().text, before);
        EXPECT_TRUE(kept.report.hasOwnPages());
    }

    // Pages kept by the older preview still open.
    const QString old = dir.filePath(QStringLiteral("old.rmp"));
    // The old ".rmp" written from the five-page report is opened by an empty report, and the title
    // comes back through the pointer.
    writeBytes(old, oldRmpFile(numbered.report));
    NumberedReport reopened(0);
    QString oldTitle;
    ASSERT_TRUE(reopened.report.loadPrepared(old, &oldTitle));
    EXPECT_EQ(oldTitle, QStringLiteral("图书清单"));
    ASSERT_EQ(reopened.report.pageCount(), 5);
    EXPECT_EQ(reopened.report.pages()[4].items.front().text, QStringLiteral("第5页"));
    // The heading's font survives the old layout's own font streaming.
    EXPECT_EQ(reopened.report.pages()[4].items.front().font, numbered.report.pages()[4].items.front().font);

    // Through the preview: the operator is told, and the pages on show stay.
    const QString bad = dir.filePath(QStringLiteral("bad.QRP"));
    // The good file minus its last 10 bytes. It uses the same path the cases above wrote to.
    writeBytes(bad, bytes.left(bytes.size() - 10));
    qj::test::ScriptedPrompt prompt;
    int pagesAfter = -1;
    // Each click on ToolButton1 asks for a file to open, answered in turn by the texts queued
    // below. The first two open attempts fail with a message and leave the five pages on show. The
    // third opens good.QRP, which the title then names.
    prompt.handle([&](const qj::ui::PromptRequest &r) {
        auto *preview = qobject_cast<TfrmNetScapePreview *>(r.dialog);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !preview->isBusy(); }, 10000));
        preview->ToolButton1->click();
        preview->ToolButton1->click();
        preview->ToolButton1->click();
        pagesAfter = numbered.report.pageCount();
        EXPECT_EQ(preview->windowTitle(), QStringLiteral("查看已保存文件 - good.QRP - 共 5 页"));
        return qj::ui::PromptAnswer{QDialog::Rejected, {}, false};
    });
    // The file names and OKs are queued in the order the three opens ask for them.
    prompt.text(bad);
    prompt.button(QMessageBox::Ok);
    prompt.text(dir.filePath(QStringLiteral("没有.QRP")));
    prompt.button(QMessageBox::Ok);
    prompt.text(good);
    numbered.report.showPreview();
    EXPECT_EQ(prompt.messages(),
              (QStringList{QStringLiteral("不是保存的报表文件！"), QStringLiteral("文件不存在！")}));
    EXPECT_EQ(pagesAfter, 5);
}

TEST(PreparedPagesFile, pagesComeBackAsTheyWereWrittenInAMuchSmallerFile)
{
    // A title and three pages built by variedPage, so every kind of item and every setting goes
    // through the encoder.
    PreparedPages written{QStringLiteral("借阅清单"), {}};
    for (int n = 1; n <= 3; ++n)
        written.pages.push_back(variedPage(n));
    const QByteArray bytes = encodePreparedPages(written);
    EXPECT_EQ(preparedHeaderPageCount(bytes), 3);
    // The encoder writes the block layout, number 2.
    EXPECT_EQ(bytes.at(8), 2); // the block layout
    const std::optional<PreparedPages> read = decodePreparedPages(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->title, written.title);
    ASSERT_EQ(read->pages.size(), 3u);
    for (size_t p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        expectSamePage(read->pages[p], written.pages[p]);
    }
    // A report without pages, and one of pages without items.
    for (const PreparedPages &empty :
         {PreparedPages{QString(), {}},
          PreparedPages{QStringLiteral("空"), {ReportPage{QSizeF(100, 50), {}}}}}) {
        const std::optional<PreparedPages> back = decodePreparedPages(encodePreparedPages(empty));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->title, empty.title);
        EXPECT_EQ(back->pages.size(), empty.pages.size());
    }

    // A list of a thousand rows takes a fraction of what the earlier layout took.
    NumberedReport list(1000);
    ASSERT_TRUE(list.report.prepare());
    // The thousand rows make 100 pages. Encoded in blocks they must take under a quarter of the
    // bytes of the earlier stream layout.
    EXPECT_LT(encodePreparedPages(PreparedPages{list.report.title(), list.report.pages()}).size() * 4,
              streamQrpFile(list.report).size());
}

TEST(PreparedPagesFile, filesOfEarlierBuildsStillOpenAndAreCopiedAndMerged)
{
    QTemporaryDir dir;
    NumberedReport numbered(50);
    ASSERT_TRUE(numbered.report.prepare());
    const QString stream = dir.filePath(QStringLiteral("stream.QRP")),
                  rmp = dir.filePath(QStringLiteral("old.rmp")),
                  blocks = dir.filePath(QStringLiteral("blocks.QRP"));
    writeBytes(stream, streamQrpFile(numbered.report));
    writeBytes(rmp, oldRmpFile(numbered.report));
    ASSERT_TRUE(numbered.report.savePrepared(blocks));
    // The file an earlier build wrote, kept with the fuzzer's seeds.
    const QString shipped = QStringLiteral(KELPO_SOURCE_DIR "/tests/data/fuzz/qrp/two-pages.QRP");
    // The file kept in the repository is in layout 1, so the earlier reader is still tested
    // against real bytes.
    ASSERT_EQ(fileBytes(shipped).at(8), 1);

    struct Case {
        QString path;
        std::vector<int> pages;
    };
    // The stream file and the ".rmp" hold the five pages. The kept file holds two.
    for (const Case &c : {Case{stream, {1, 2, 3, 4, 5}}, Case{rmp, {1, 2, 3, 4, 5}}, Case{shipped, {1, 2}}}) {
        SCOPED_TRACE(c.path.toStdString());
        NumberedReport reopened(0);
        QString title;
        ASSERT_TRUE(reopened.report.loadPrepared(c.path, &title));
        EXPECT_EQ(title, QStringLiteral("图书清单"));
        EXPECT_EQ(pageNumbers(reopened.report.pages()), c.pages);
        // On the second page, item 1 is the first name cell. Its font and text come through each
        // layout.
        EXPECT_EQ(reopened.report.pages()[1].items[1].font, numbered.report.pages()[1].items[1].font);
        EXPECT_EQ(reopened.report.pages()[1].items[1].text, numbered.report.pages()[1].items[1].text);
    }

    // Merged and copied, whatever the layouts: the result is in the block layout.
    const QString merged = dir.filePath(QStringLiteral("merged.QRP"));
    const QStringList all{stream, blocks, rmp, shipped};
    // The merge takes the files in list order, 5 + 5 + 5 + 2 pages, which makes 17. It is written
    // in the block layout whatever layouts it read.
    ASSERT_EQ(MergePreparedPages(merged, &all), 0);
    const QByteArray mergedBytes = fileBytes(merged);
    EXPECT_EQ(preparedHeaderPageCount(mergedBytes), 17);
    EXPECT_EQ(mergedBytes.at(8), 2);
    const auto pages = decodePreparedPages(mergedBytes);
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->title, QStringLiteral("图书清单"));
    EXPECT_EQ(pageNumbers(pages->pages),
              (std::vector<int>{1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2}));
    const QString copied = dir.filePath(QStringLiteral("copied.QRP"));
    for (const QString &source : {stream, blocks}) {
        SCOPED_TRACE(source.toStdString());
        // From either layout the copy holds pages 2, 2, 3, 3, and its header says 4.
        ASSERT_TRUE(CopyPreparedPages(source, copied, 2, false, 2, 3));
        EXPECT_EQ(preparedHeaderPageCount(fileBytes(copied)), 4);
        const auto copy = loadPreparedPages(copied);
        ASSERT_TRUE(copy);
        EXPECT_EQ(pageNumbers(copy->pages), (std::vector<int>{2, 2, 3, 3}));
        EXPECT_EQ(copy->pages[2].items.back().text, numbered.report.pages()[2].items.back().text);
        // The earlier layout kept less of an item (not what printed a text, nor its line layout).
        if (source == blocks)
            expectSamePage(copy->pages[2], numbered.report.pages()[2]);
    }
    // A merge list naming a damaged file writes nothing.
    writeBytes(dir.filePath(QStringLiteral("cut.QRP")), fileBytes(blocks).chopped(3));
    const QStringList withCut{blocks, dir.filePath(QStringLiteral("cut.QRP"))};
    const QString untouched = dir.filePath(QStringLiteral("untouched.QRP"));
    EXPECT_EQ(MergePreparedPages(untouched, &withCut), -4);
    EXPECT_FALSE(QFile::exists(untouched));
}

TEST(PreparedPagesFile, aFileOpensAPageAtATimeAndADamagedPageBringsBackThePagesBefore)
{
    QTemporaryDir dir;
    NumberedReport numbered(50);
    ASSERT_TRUE(numbered.report.prepare());
    const QString good = dir.filePath(QStringLiteral("good.QRP"));
    ASSERT_TRUE(numbered.report.savePrepared(good));

    NumberedReport opening(20);
    ASSERT_TRUE(opening.report.prepare());
    QString title;
    // The header and the first page are read at once. One page of five is 20 % loaded, and the
    // report's own pages are set aside while the file opens.
    ASSERT_TRUE(opening.report.startLoadingPrepared(good, &title));
    EXPECT_EQ(title, QStringLiteral("图书清单"));
    EXPECT_EQ(opening.report.pageCount(), 1); // the first page at once
    EXPECT_TRUE(opening.report.isLoadingPrepared());
    EXPECT_FALSE(opening.report.hasOwnPages());
    EXPECT_EQ(opening.report.loadingProgress(), 20);
    // Each call reads at most that many more pages. Two more make three, and it returns More while
    // pages remain. A call with room for the rest returns Done.
    EXPECT_EQ(opening.report.loadSomePrepared(2), TRMReport::LoadStep::More);
    EXPECT_EQ(opening.report.pageCount(), 3);
    EXPECT_EQ(opening.report.loadSomePrepared(10), TRMReport::LoadStep::Done);
    EXPECT_FALSE(opening.report.isLoadingPrepared());
    EXPECT_EQ(pageNumbers(opening.report.pages()), (std::vector<int>{1, 2, 3, 4, 5}));

    // Stopped: the pages read so far stay.
    NumberedReport stopped(20);
    // The first page is read at the start and one more in the call, so stopping keeps pages 1 and
    // 2.
    ASSERT_TRUE(stopped.report.startLoadingPrepared(good));
    EXPECT_EQ(stopped.report.loadSomePrepared(1), TRMReport::LoadStep::More);
    stopped.report.stopLoadingPrepared();
    EXPECT_FALSE(stopped.report.isLoadingPrepared());
    EXPECT_EQ(pageNumbers(stopped.report.pages()), (std::vector<int>{1, 2}));

    // A run of the report's own ends the open: no page of the file joins the run's.
    ASSERT_TRUE(stopped.report.startLoadingPrepared(good));
    ASSERT_TRUE(stopped.report.prepare());
    EXPECT_FALSE(stopped.report.isLoadingPrepared());
    EXPECT_TRUE(stopped.report.hasOwnPages());
    EXPECT_EQ(stopped.report.loadSomePrepared(5), TRMReport::LoadStep::Done);
    EXPECT_EQ(stopped.report.pageCount(), 2);

    // Every checksum right, but the third page holds an item far off any paper: the first two
    // pages are read, then the pages of before come back.
    PreparedPages damaged{numbered.report.title(), numbered.report.pages()};
    // The first item of the third page is moved to x = 1e9. savePreparedPages writes correct
    // checksums, so only the reader's check on the item's place can catch it.
    damaged.pages[2].items.front().rect = QRectF(1e9, 0, 10, 10);
    const QString bad = dir.filePath(QStringLiteral("bad.QRP"));
    ASSERT_TRUE(savePreparedPages(bad, damaged));
    NumberedReport kept(20);
    ASSERT_TRUE(kept.report.prepare());
    const QString before = kept.report.pages()[1].items[1].text;
    ASSERT_TRUE(kept.report.startLoadingPrepared(bad));
    // The first page came at the start and the second comes here. The third fails, and the
    // report's own two pages come back unchanged.
    EXPECT_EQ(kept.report.loadSomePrepared(1), TRMReport::LoadStep::More);
    EXPECT_EQ(kept.report.loadSomePrepared(5), TRMReport::LoadStep::Failed);
    EXPECT_FALSE(kept.report.isLoadingPrepared());
    EXPECT_EQ(kept.report.pageCount(), 2);
    EXPECT_EQ(kept.report.pages()[1].items[1].text, before);
    EXPECT_TRUE(kept.report.hasOwnPages());
    // The whole-file load refuses the same file and leaves the two pages too.
    EXPECT_FALSE(kept.report.loadPrepared(bad));
    EXPECT_EQ(kept.report.pageCount(), 2);
}

TEST(PreparedPagesFile, thePreviewShowsALongFilesFirstPageAtOnceAndStaysUsable)
{
    // Five thousand pages of eighty cells: more than one turn of the event loop reads.
    PreparedPages big{QStringLiteral("借阅清单"), {}};
    for (int n = 1; n <= 5000; ++n) {
        ReportPage page;
        page.size = QSizeF(210, 297);
        PageItem heading;
        heading.rect = QRectF(10, 5, 100, 8);
        heading.text = QStringLiteral("第%1页").arg(n);
        page.items.push_back(heading);
        for (int i = 0; i < 80; ++i) {
            PageItem cell;
            // Eighty cells in 4 columns of 45 mm and 20 rows of 12 mm.
            cell.rect = QRectF(10 + (i % 4) * 45, 15 + (i / 4) * 12, 45, 12);
            cell.text = QStringLiteral("借书%1-%2").arg(n).arg(i);
            cell.frame = 15;
            page.items.push_back(cell);
        }
        big.pages.push_back(std::move(page));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("借阅.QRP"));
    ASSERT_TRUE(savePreparedPages(path, big));
    // From here the pages exist only in the file, which the preview reads back.
    big.pages.clear();

    NumberedReport numbered(20);
    ASSERT_TRUE(numbered.report.prepare());
    qj::test::ScriptedPrompt prompt;
    prompt.handle([&](const qj::ui::PromptRequest &r) {
        auto *preview = qobject_cast<TfrmNetScapePreview *>(r.dialog);
        preview->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !preview->isBusy(); }, 10000));
        // ToolButton1 asks for a file, answered by the first queued path, and starts reading it
        // page by page from the event loop.
        preview->ToolButton1->click();
        // The first page is on show and the rest is being read.
        EXPECT_GE(numbered.report.pageCount(), 1);
        EXPECT_LT(numbered.report.pageCount(), 5000);
        EXPECT_TRUE(preview->isBusy());
        EXPECT_EQ(preview->statusText(), QStringLiteral(" 正在打开..."));
        EXPECT_EQ(preview->btnClose->text(), QStringLiteral("停止"));
        EXPECT_FALSE(preview->btnPrint->isEnabled());
        EXPECT_FALSE(preview->btnSave->isEnabled());
        if (!qEnvironmentVariableIsEmpty("KELPO_SCREENS"))
            preview->grab().save(qEnvironmentVariable("KELPO_SCREENS") + QStringLiteral("/qrp-opening.png"));
        // Pages turn and the zoom changes meanwhile; the window does not close.
        EXPECT_TRUE(QTest::qWaitFor([&] { return numbered.report.pageCount() >= 2; }, 5000));
        preview->btnNextPage->click();
        EXPECT_EQ(preview->currentPage(), 1);
        preview->btnOnePage->click();
        EXPECT_TRUE(preview->MenuPage->isChecked());
        // A close request during the read is refused, and the window stays.
        preview->close();
        EXPECT_TRUE(preview->isVisible());
        // The read of all 5000 pages may take long, hence the wide wait.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !preview->isBusy(); }, 60000));
        EXPECT_EQ(numbered.report.pageCount(), 5000);
        EXPECT_EQ(preview->statusText(), QStringLiteral(" 预览处理完成"));
        EXPECT_EQ(preview->windowTitle(), QStringLiteral("查看已保存文件 - 借阅.QRP - 共 5000 页"));
        EXPECT_EQ(numbered.report.pages()[4999].items.front().text, QStringLiteral("第5000页"));
        EXPECT_TRUE(preview->btnPrint->isEnabled());

        // Opened again and stopped: the pages read so far stay, as a stopped run's do.
        preview->ToolButton1->click();
        EXPECT_TRUE(preview->isBusy());
        preview->btnClose->click();
        EXPECT_FALSE(preview->isBusy());
        EXPECT_EQ(preview->statusText(), QStringLiteral(" 用户终止"));
        EXPECT_GE(numbered.report.pageCount(), 1);
        EXPECT_LT(numbered.report.pageCount(), 5000);
        return qj::ui::PromptAnswer{QDialog::Rejected, {}, false};
    });
    prompt.text(path);
    prompt.text(path);
    numbered.report.showPreview();
    EXPECT_TRUE(prompt.messages().isEmpty());
}

TEST(PreparedPagesFile, everyInputOfTheFuzzCorpusReadsOrIsRefused)
{
    // The fuzzer's findings and seeds, replayed so a mended reader stays mended.
    const QDir corpus(QStringLiteral(KELPO_SOURCE_DIR "/tests/data/fuzz/qrp"));
    // The corpus holds files of every layout together with the fuzzer's findings, so the folder
    // must not be empty.
    const QStringList files = corpus.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    int read = 0;
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        // As the fuzzer does: the bytes as a file, and as one page block's contents.
        const QByteArray bytes = fileBytes(corpus.filePath(name));
        // Each file is tried as a whole file and as one page block's raw contents. Every page
        // either form yields is rendered, so reading and drawing both run on the input.
        const auto pages = decodePreparedPages(bytes);
        if (pages) {
            ++read;
            for (const ReportPage &page : pages->pages)
                renderPage(page, 20);
        }
        if (const auto page = decodePreparedPage(bytes)) {
            ++read;
            renderPage(*page, 20);
        }
    }
    // At least one file must decode in some form, so the replay does not pass by refusing
    // everything.
    EXPECT_GT(read, 0);
}

KELPO_FILE_ONLY_SUITE(ReportPreviewRun);

TEST(ReportPreviewRun, theFirstPageShowsBeforeTheLastAndStopEndsTheRun)
{
    // Twenty thousand rows make 2000 pages, more than can be laid out before the checks below.
    NumberedReport numbered(20000);
    qj::test::ScriptedPrompt prompt;
    prompt.handle([&](const qj::ui::PromptRequest &r) {
        auto *preview = qobject_cast<TfrmNetScapePreview *>(r.dialog);
        EXPECT_TRUE(preview);
        if (!preview)
            return qj::ui::PromptAnswer{};
        preview->show();
        // The first pages appear while the run is still going.
        EXPECT_TRUE(QTest::qWaitFor([&] { return numbered.report.pageCount() >= 3; }, 10000));
        EXPECT_TRUE(preview->isBusy());
        EXPECT_EQ(preview->statusText(), QStringLiteral(" 正在生成..."));
        EXPECT_EQ(preview->btnClose->text(), QStringLiteral("停止"));
        EXPECT_EQ(preview->btnClose->toolTip(), QStringLiteral("终止预览处理"));
        EXPECT_FALSE(preview->btnPrint->isEnabled());
        EXPECT_TRUE(preview->btnPageWidth->isChecked());
        // It cannot be closed meanwhile.
        preview->close();
        QTest::qWait(20);
        EXPECT_TRUE(preview->isVisible());
        EXPECT_TRUE(preview->isBusy());

        // The press stops the run. The pages laid out so far become the finished report, with "退出"
        // on the button and Print enabled.
        preview->btnClose->click();
        const int kept = numbered.report.pageCount();
        EXPECT_FALSE(preview->isBusy());
        EXPECT_EQ(preview->statusText(), QStringLiteral(" 用户终止"));
        EXPECT_EQ(preview->btnClose->text(), QStringLiteral("退出"));
        EXPECT_TRUE(preview->btnPrint->isEnabled());
        EXPECT_LT(kept, 2000);
        EXPECT_EQ(preview->windowTitle(), QStringLiteral("图书清单 - 共 %1 页").arg(kept));
        // End, PageUp and Home move the 0-based current page to the last page, the one before it
        // and the first.
        QTest::keyClick(preview, Qt::Key_End);
        EXPECT_EQ(preview->currentPage(), kept - 1);
        QTest::keyClick(preview, Qt::Key_PageUp);
        EXPECT_EQ(preview->currentPage(), kept - 2);
        QTest::keyClick(preview, Qt::Key_Home);
        EXPECT_EQ(preview->currentPage(), 0);
        const QLabel *panel = nullptr;
        // The last status label whose text contains "共" is taken as the page panel.
        for (const QLabel *l : preview->StatusBar->findChildren<QLabel *>())
            if (l->text().contains(QStringLiteral("共")))
                panel = l;
        EXPECT_TRUE(panel && panel->text() == QStringLiteral("    第 1 页 / 共 %1 页").arg(kept));
        // The stopped run is a finished report: the page total is filled in.
        for (const PageItem &item : numbered.report.pages().back().items)
            EXPECT_FALSE(item.text.contains(QChar(1)));
        // Now that it reads "退出", the same button closes the preview.
        preview->btnClose->click();
        EXPECT_FALSE(preview->isVisible());
        return qj::ui::PromptAnswer{QDialog::Rejected, {}, false};
    });
    numbered.report.showPreview();
    EXPECT_TRUE(prompt.allAnswered());
}

TEST(ReportPreviewRun, aReportPreparedBeforeIsLaidOutAfreshFirstPageBeforeTheLast)
{
    // The caller prepared the list, then rows were added: the preview shows the rows as they
    // stand, and its first page comes while later ones are still being laid out.
    NumberedReport numbered(30);
    // Thirty rows make three pages. Rows are then added up to 3000, which lays out as 300 pages.
    ASSERT_TRUE(numbered.report.prepare());
    ASSERT_EQ(numbered.report.pageCount(), 3);
    for (int i = 31; i <= 3000; ++i)
        numbered.table.appendRecord({QStringLiteral("图书%1").arg(i)});
    TfrmNetScapePreview preview(&numbered.report);
    // The preview starts a fresh run as soon as it is built, instead of showing the three pages
    // prepared earlier.
    EXPECT_TRUE(preview.isBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return numbered.report.pageCount() > 0; }, 10000));
    EXPECT_TRUE(preview.isBusy());
    // The first pages show up while the 300 are still being laid out.
    EXPECT_LT(numbered.report.pageCount(), 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.isBusy(); }, 20000));
    EXPECT_EQ(numbered.report.pageCount(), 300);
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("图书清单 - 共 300 页"));
}

TEST(ReportPreviewRun, saveWritesTheKindOfTheChosenFilterAndSuggestsTheReportsName)
{
    NumberedReport numbered(30);
    TfrmNetScapePreview preview(&numbered.report);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.isBusy(); }, 10000));
    EXPECT_EQ(preview.suggestedName(QStringLiteral("QRP")), QStringLiteral("图书清单.QRP"));
    int text = -1;
    // The save dialog lists the prepared pages as filter 0 and the export filters after it, so the
    // text filter's number is its position plus one.
    const std::vector<const ReportExportFilter *> filters = exportFilters();
    for (size_t i = 0; i < filters.size(); ++i)
        if (filters[i]->extension().compare(QStringLiteral("TXT"), Qt::CaseInsensitive) == 0)
            text = int(i) + 1; // the dialog lists the prepared pages first
    ASSERT_GT(text, 0);
    QTemporaryDir dir;
    struct Case {
        const char *rule;
        QString name;
        int filter;
        QString written;
    };
    // Filter -1 means no known filter was chosen. The typed extension then decides the kind, and a
    // name with no extension is saved as prepared pages.
    const std::vector<Case> cases = {
        {"the text filter chosen, no extension typed", QStringLiteral("清单"), text,
         QStringLiteral("清单.TXT")},
        {"the prepared pages chosen, no extension typed", QStringLiteral("清单2"), 0,
         QStringLiteral("清单2.QRP")},
        {"the filter unknown: the extension decides", QStringLiteral("清单3.txt"), -1,
         QStringLiteral("清单3.txt")},
        {"the filter unknown, no extension: prepared pages", QStringLiteral("清单4"), -1,
         QStringLiteral("清单4.QRP")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_TRUE(preview.saveAs(dir.filePath(c.name), c.filter));
        EXPECT_TRUE(QFile::exists(dir.filePath(c.written)));
        // Nothing else under the name: no prepared pages where text was asked for.
        for (const QString &other : {QStringLiteral(".QRP"), QStringLiteral(".TXT"), QString()})
            if (c.name + other != c.written) {
                EXPECT_FALSE(QFile::exists(dir.filePath(c.name + other))) << (c.name + other).toStdString();
            }
    }
    // The text export ends its lines with CR LF.
    EXPECT_TRUE(fileBytes(dir.filePath(QStringLiteral("清单.TXT"))).contains(QByteArray("\r\n")));
    // The 30 rows saved as prepared pages give a header count of 3.
    EXPECT_EQ(preparedHeaderPageCount(fileBytes(dir.filePath(QStringLiteral("清单2.QRP")))), 3);

    // Prepared pages that cannot be written: the message names the file and says why.
    {
        qj::test::ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok);
        // The folder does not exist. The message names the file with ".QRP" added and native
        // separators, then a reason that is not empty.
        const QString missing = dir.filePath(QStringLiteral("没有的文件夹/清单5"));
        EXPECT_FALSE(preview.saveAs(missing, 0));
        const QString shown = prompt.messages().value(0);
        const QString named =
            QStringLiteral("保存报表失败！\n文件：%1.QRP\n原因：").arg(QDir::toNativeSeparators(missing));
        EXPECT_TRUE(shown.startsWith(named) && shown.size() > named.size()) << shown.toStdString();
    }

    // A report without a file of its own (a grid printed at run time) is named by its title.
    TRMReport untitled;
    ReportTemplate t = numbered.report.reportTemplate();
    untitled.setDataSet(numbered.report.dataSet());
    untitled.setTemplate(t);
    TfrmNetScapePreview other(&untitled);
    EXPECT_EQ(other.suggestedName(QStringLiteral("pdf")), QStringLiteral("图书清单.pdf"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !other.isBusy(); }, 10000));
}

TEST(ReportPreviewRun, newPaperIsLaidOutFromTheEventLoopLikeTheFirstRun)
{
    NumberedReport numbered(50);
    TfrmNetScapePreview preview(&numbered.report);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.isBusy(); }, 10000));
    ASSERT_EQ(numbered.report.pageCount(), 5);
    qj::test::ScriptedPrompt prompt;
    prompt.handle([&](const qj::ui::PromptRequest &r) {
        auto *setup = qobject_cast<QPageSetupDialog *>(r.dialog);
        EXPECT_TRUE(setup);
        if (setup)
            setup->printer()->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                                        QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        return qj::ui::PromptAnswer{QDialog::Accepted, {}, true};
    });
    // The page setup dialog is answered with landscape A4 and 10 mm margins, and the preview
    // starts a new run from the event loop.
    preview.pageSetup();
    EXPECT_TRUE(prompt.allAnswered());
    EXPECT_TRUE(preview.isBusy());
    EXPECT_EQ(preview.btnClose->text(), QStringLiteral("停止"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.isBusy(); }, 10000));
    ASSERT_GT(numbered.report.pageCount(), 0);
    const QSizeF paper = numbered.report.pages().front().size;
    // The first page laid out afterwards is landscape A4, 297 × 210 mm, within half a millimetre.
    EXPECT_NEAR(paper.width(), 297, 0.5);
    EXPECT_NEAR(paper.height(), 210, 0.5);
    EXPECT_EQ(preview.statusText(), QStringLiteral(" 预览处理完成"));
}

TEST(ReportPreviewRun, zoomItemsAndButtonsFollowEachOther)
{
    NumberedReport numbered(30);
    TfrmNetScapePreview preview(&numbered.report);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.isBusy(); }, 10000));
    EXPECT_TRUE(preview.btnPageWidth->isChecked()); // the first page pressed it
    // Each case gives the zoom menu's item text, the zoom it must set, and the toolbar button that
    // must be checked. A null button means none of the three is checked.
    const std::vector<std::tuple<QString, double, QToolButton *>> cases = {
        {QStringLiteral("200%"), 2.0, nullptr},
        {QStringLiteral("100%"), 1.0, preview.btn100},
        {QStringLiteral("25%"), 0.25, nullptr},
    };
    for (const auto &[item, zoom, button] : cases) {
        // The item is triggered from the preview's own zoom menu, as the operator would pick it.
        for (QAction *a : preview.ProcMenu->actions())
            if (a->text() == item)
                a->trigger();
        EXPECT_DOUBLE_EQ(preview.zoom(), zoom) << item.toStdString();
        for (QToolButton *b : {preview.btn100, preview.btnOnePage, preview.btnPageWidth})
            EXPECT_EQ(b->isChecked(), b == button) << item.toStdString();
    }
    // The one-page button checks its menu item, and the page-width menu item checks its button, so
    // the two controls track each other.
    preview.btnOnePage->click();
    EXPECT_TRUE(preview.MenuPage->isChecked());
    preview.MenuWidth->trigger();
    EXPECT_TRUE(preview.btnPageWidth->isChecked());
}

TEST(PreparedPagesFile, writesTheFuzzSeedsWhenAsked)
{
    if (qEnvironmentVariableIsEmpty("KELPO_QRP_SEEDS"))
        GTEST_SKIP() << "KELPO_QRP_SEEDS names the folder for the fuzzer's seed files";
    const QString out = qEnvironmentVariable("KELPO_QRP_SEEDS");
    // Twelve rows make two pages. The empty report below lays out one page that holds only its
    // heading.
    NumberedReport numbered(12);
    ASSERT_TRUE(numbered.report.prepare());
    // Files in the block layout; those of the stream layout and the ".rmp" are kept as they
    // were written by earlier builds.
    ASSERT_TRUE(numbered.report.savePrepared(out + QStringLiteral("/two-pages-blocks.QRP")));
    NumberedReport empty(0);
    ASSERT_TRUE(empty.report.prepare());
    ASSERT_TRUE(empty.report.savePrepared(out + QStringLiteral("/one-heading-blocks.QRP")));
    PreparedPages varied{QStringLiteral("借阅清单"), {variedPage(1)}};
    ASSERT_TRUE(savePreparedPages(out + QStringLiteral("/varied-blocks.QRP"), varied));
    // One page block's contents, uncompressed, for the reader the fuzzer reaches directly.
    const QByteArray file = encodePreparedPages(varied);
    // The title block starts right after the header. Its length, read little-endian from its
    // start, plus its 12-byte block header, gives where the first page block begins.
    const qsizetype titleEnd =
        PreparedHeaderSize + 12 + qFromLittleEndian<quint32>(file.constData() + PreparedHeaderSize);
    // The stored contents of the first page block follow its 12-byte block header.
    const QByteArray stored = file.mid(titleEnd + 12);
    QByteArray sized(4, '\0');
    // qUncompress expects the uncompressed size as a 4-byte big-endian prefix. The block keeps
    // that size little-endian 4 bytes into its header, so it is rewritten in that order before the
    // stored bytes.
    qToBigEndian<quint32>(qFromLittleEndian<quint32>(file.constData() + titleEnd + 4), sized.data());
    writeBytes(out + QStringLiteral("/varied-page-raw.bin"), qUncompress(sized + stored));
}
