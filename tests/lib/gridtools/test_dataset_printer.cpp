// The plain-lines printout of a dataset (TXJDatasetToPrinter): every page carries the header
// lines, the title and the captions, one line per record, the footer lines at its foot; it
// reaches the printer through the report engine's print dialog and printer, which record here
// what was printed, page by page.
#include "lib/grid/uXjdbTrans.h"
#include "platform/db/Query.h"
#include "platform/reports/ReportPrinter.h"
#include "platform/reports/uXJQrprogress.h"
#include "platform/reports/uXJRptPrev.h"
#include "platform/reports/uXJRrtPrDlg.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <gtest/gtest.h>

using namespace qj::reports;
using qj::test::ScriptedPrompt;
using qj::ui::PromptAnswer;
using qj::ui::PromptRequest;

namespace {

/// A printer that keeps every page it is sent, job by job.
class PagePrinter final : public ReportPrinter {
public:
    std::vector<std::vector<ReportPage>> jobs;
    PagePrinter() { m_previous = setReportPrinter(this); }
    ~PagePrinter() override { setReportPrinter(m_previous); }
    QStringList printerNames() const override { return {QStringLiteral("前台激光")}; }
    QString defaultPrinter() const override { return QStringLiteral("前台激光"); }
    PrinterDetails details(const QString &) const override
    {
        return {QStringLiteral("激光 A4"), QString(), QString(), true, false};
    }
    bool takesCopies(const QString &) const override { return true; }
    void showProperties(const QString &, QWidget *) override {}
    bool begin(const QString &, const QString &, int) override
    {
        jobs.emplace_back();
        return true;
    }
    bool printPage(const ReportPage &page) override
    {
        jobs.back().push_back(page);
        return true;
    }
    bool end() override { return true; }
    void abort() override { jobs.pop_back(); }

private:
    ReportPrinter *m_previous = nullptr;
};

/// The print dialog taken as it opens (all pages, one copy), then the progress window run.
void acceptPrintDialog(ScriptedPrompt &prompt)
{
    prompt.handle([](const PromptRequest &r) {
        auto *dialog = qobject_cast<TRptPrintForm *>(r.dialog);
        EXPECT_TRUE(dialog);
        if (!dialog)
            return PromptAnswer{};
        dialog->Button1->click();
        return PromptAnswer{QDialog::Accepted, {}, true};
    });
    prompt.handle([](const PromptRequest &r) {
        auto *progress = qobject_cast<TPrintProgressForm *>(r.dialog);
        EXPECT_TRUE(progress);
        return progress ? PromptAnswer{progress->exec(), {}, true} : PromptAnswer{};
    });
}

/// A face's line height and the width of a digit in millimetres, measured as the printout
/// measures them, so that the expected pages hold for whatever face the desktop gives for Arial.
struct FaceMeasures {
    double line = 0;
    double digit = 0;
    explicit FaceMeasures(const QFont &font)
    {
        QImage fine(1, 1, QImage::Format_RGB32);
        fine.setDotsPerMeterX(std::lround(1200 / 0.0254));
        fine.setDotsPerMeterY(std::lround(1200 / 0.0254));
        const QFontMetricsF metrics(font, &fine);
        line = metrics.height() * 25.4 / 1200;
        digit = metrics.horizontalAdvance(QStringLiteral("0")) * 25.4 / 1200;
    }
};

QFont arial(double points, bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

/// Every text of the pages, one line each, in terms the installed faces do not change: across in
/// millimetres (a column sized by its field in digits of the body face), down in lines of the
/// body face from the top margin, its height in lines of its own face; then font, alignment and
/// text.
QString pageList(const std::vector<ReportPage> &pages, double top, double autoColumnLeft)
{
    const FaceMeasures body(arial(10));
    QString out;
    for (size_t p = 0; p < pages.size(); ++p) {
        out += QStringLiteral("page %1 (%2 mm across)\n").arg(p + 1).arg(pages[p].size.width(), 0, 'f', 1);
        for (const PageItem &item : pages[p].items) {
            if (item.kind != PageItem::Kind::Text)
                continue;
            const QChar align = item.align & Qt::AlignHCenter ? u'C'
                                : item.align & Qt::AlignRight ? u'R'
                                                              : u'L';
            const QString width =
                std::abs(item.rect.x() - autoColumnLeft) < 0.01
                    ? QStringLiteral("%1 digits").arg(item.rect.width() / body.digit, 0, 'f', 2)
                    : QStringLiteral("%1 mm").arg(item.rect.width(), 0, 'f', 1);
            out += QStringLiteral("  %1 mm  line %2  %3  %4 lines  %5 %6%7 %8 |%9|\n")
                       .arg(item.rect.x(), 5, 'f', 1)
                       .arg((item.rect.y() - top) / body.line, 5, 'f', 2)
                       .arg(width, 12)
                       .arg(item.rect.height() / FaceMeasures(item.font).line, 0, 'f', 2)
                       .arg(item.font.family())
                       .arg(item.font.pointSizeF())
                       .arg(item.font.bold() ? QStringLiteral("B") : QString())
                       .arg(align)
                       .arg(item.text);
        }
    }
    return out;
}

QString golden(const QString &name)
{
    return QStringLiteral(KELPO_SOURCE_DIR "/tests/data/gridtools/") + name;
}

/// Compares a page list with its golden file; KELPO_UPDATE_GOLDEN=1 writes the golden file.
void expectGolden(const QString &actual, const QString &name)
{
    if (qEnvironmentVariableIntValue("KELPO_UPDATE_GOLDEN")) {
        QFile f(golden(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(actual.toUtf8());
    }
    QFile f(golden(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    EXPECT_EQ(actual.toStdString(), QString::fromUtf8(f.readAll()).toStdString());
}

/// Books in the database of the run's engine, read back by a query: codes, titles (one with
/// report brackets), prices and dates.
class DatasetPrinter : public ::testing::Test {
protected:
    qj::test::TestDatabase db;
    qj::db::Query books{db.connection()};

    void addBooks(int count)
    {
        for (int i = 1; i <= count; ++i)
            db.connection().exec(
                QStringLiteral("insert into Bookinfo (Code, Name, BookPrice, RegDate) values (?, ?, ?, ?)"),
                {QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0')),
                 i == 2 ? QStringLiteral("[Name] 与 #Page") : QStringLiteral("图书馆学概论 第%1卷").arg(i),
                 12.5 * i, QDate(2013, 3, i % 28 + 1)});
        books.open(QStringLiteral("select Code, Name, BookPrice, RegDate from Bookinfo order by Code"));
        books.fieldByName(QStringLiteral("Code")).setDisplayLabel(QStringLiteral("条码"));
        books.fieldByName(QStringLiteral("Name")).setDisplayLabel(QStringLiteral("书名"));
        books.fieldByName(QStringLiteral("BookPrice")).setDisplayLabel(QStringLiteral("定价"));
        books.fieldByName(QStringLiteral("RegDate")).setDisplayLabel(QStringLiteral("登记日期"));
    }

    /// A small page, so that a few records make several pages: A6 across, and as high as the
    /// head's seven lines, eleven records and half a line take above the footer's 10 mm in the
    /// body face, whatever face the desktop gives for Arial.
    TXJDatasetToPrinter printer()
    {
        TXJDatasetToPrinter p;
        p.DataSet = &books;
        p.Header = QStringList{QStringLiteral("青简图书馆"), QStringLiteral("[内部资料]")};
        p.Footer = QStringList{QStringLiteral("制表: 流通部")};
        p.Title = QStringLiteral("新书通报");
        p.Columns = {{QStringLiteral("Code"), 18},
                     {QStringLiteral("Name"), 60},
                     {QStringLiteral("BookPrice"), 20},
                     {QStringLiteral("RegDate"), 0}};
        p.PageWidth = 148;
        p.PageHeight = p.TopMargin + 18.5 * FaceMeasures(arial(10)).line + 10;
        return p;
    }
};

} // namespace

TEST_F(DatasetPrinter, everyPageCarriesTheHeadTheRecordsAndTheFooterAsTheyReachThePrinter)
{
    addBooks(25);
    PagePrinter recorder;
    ScriptedPrompt prompt;
    acceptPrintDialog(prompt);
    const TXJDatasetToPrinter p = printer();
    p.Print();
    ASSERT_TRUE(prompt.allAnswered());
    ASSERT_EQ(recorder.jobs.size(), 1u);
    const std::vector<ReportPage> &pages = recorder.jobs[0];
    ASSERT_GE(pages.size(), 2u);
    expectGolden(pageList(pages, p.TopMargin, 10 + 18 + 60 + 20),
                 QStringLiteral("dataset_printer_pages.txt"));
    if (!qEnvironmentVariableIsEmpty("KELPO_SCREENS"))
        renderPage(pages[0], 150)
            .save(
                QDir(qEnvironmentVariable("KELPO_SCREENS")).filePath(QStringLiteral("dataset_printer.png")));

    // The rules the golden list shows, page by page.
    int records = 0;
    for (const ReportPage &page : pages) {
        std::vector<const PageItem *> texts;
        for (const PageItem &item : page.items)
            texts.push_back(&item);
        ASSERT_GE(texts.size(), 8u);
        // Header lines centred on the paper, from the top margin, one line apart.
        const double lh = texts[0]->rect.height();
        EXPECT_EQ(texts[0]->text, QStringLiteral("青简图书馆"));
        EXPECT_EQ(texts[1]->text, QStringLiteral("[内部资料]"));
        EXPECT_NEAR(texts[0]->rect.top(), 5, 0.01);
        EXPECT_NEAR(texts[1]->rect.top(), 5 + lh, 0.01);
        EXPECT_NEAR(texts[0]->rect.center().x(), 74, 0.01);
        EXPECT_TRUE(texts[0]->align & Qt::AlignHCenter);
        // The title two lines further, Arial 16 bold, centred; the captions two lines under it.
        EXPECT_EQ(texts[2]->text, QStringLiteral("新书通报"));
        EXPECT_NEAR(texts[2]->rect.top(), 5 + 4 * lh, 0.01);
        EXPECT_EQ(texts[2]->font.pointSizeF(), 16);
        EXPECT_TRUE(texts[2]->font.bold());
        EXPECT_EQ(texts[2]->font.family(), QStringLiteral("Arial"));
        const QStringList captions{QStringLiteral("条码"), QStringLiteral("书名"), QStringLiteral("定价"),
                                   QStringLiteral("登记日期")};
        double x = 10;
        for (int c = 0; c < 4; ++c) {
            const PageItem &caption = *texts[size_t(3 + c)];
            EXPECT_EQ(caption.text, captions[c]);
            EXPECT_TRUE(caption.font.bold());
            EXPECT_NEAR(caption.rect.left(), x, 0.01);
            EXPECT_NEAR(caption.rect.top(), 5 + 6 * lh, 0.01);
            x += caption.rect.width();
        }
        // Records, a line each, under the captions and above the footer.
        const PageItem &footer = *texts.back();
        EXPECT_EQ(footer.text, QStringLiteral("制表: 流通部"));
        EXPECT_NEAR(footer.rect.top(), p.PageHeight - 10, 0.01);
        for (size_t i = 7; i + 1 < texts.size(); i += 4) {
            EXPECT_NEAR(texts[i]->rect.top(), 5 + (7 + (i - 7) / 4) * lh, 0.01);
            EXPECT_LE(texts[i]->rect.bottom(), footer.rect.top() + 0.01);
            EXPECT_FALSE(texts[i]->font.bold());
            ++records;
        }
    }
    EXPECT_EQ(records, 25);
    // Brackets in a value print as written; the second book, its price and date.
    EXPECT_EQ(pages[0].items[11].text, QStringLiteral("B002"));
    EXPECT_EQ(pages[0].items[12].text, QStringLiteral("[Name] 与 #Page"));
    EXPECT_EQ(pages[0].items[13].text, QStringLiteral("25.00")); // money, to the cent
    EXPECT_EQ(pages[0].items[14].text, QStringLiteral("2013-03-03"));
}

TEST_F(DatasetPrinter, anEmptyDatasetPrintsOnePageOfHeadAndFooterAndEveryFieldWithoutColumns)
{
    addBooks(0);
    PagePrinter recorder;
    ScriptedPrompt prompt;
    acceptPrintDialog(prompt);
    TXJDatasetToPrinter p = printer();
    p.Columns.clear();
    p.Print();
    ASSERT_EQ(recorder.jobs.size(), 1u);
    ASSERT_EQ(recorder.jobs[0].size(), 1u);
    QStringList texts;
    for (const PageItem &item : recorder.jobs[0][0].items)
        texts << item.text;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("青简图书馆"), QStringLiteral("[内部资料]"),
                                  QStringLiteral("新书通报"), QStringLiteral("条码"), QStringLiteral("书名"),
                                  QStringLiteral("定价"), QStringLiteral("登记日期"),
                                  QStringLiteral("制表: 流通部")}));
}

TEST_F(DatasetPrinter, withoutAColumnListEveryFieldFitsAPortraitA4ByHowWideItsDataPrints)
{
    // Six fields whose display widths together are far wider than the paper: they share its
    // width by how wide their data prints.
    addBooks(3);
    books.open(QStringLiteral(
        "select Code, Name, Writer, Publisher, BookPrice, RegDate from Bookinfo order by Code"));
    TXJDatasetToPrinter p = printer();
    p.Columns.clear();
    p.PageWidth = 210;
    p.PageHeight = 297;
    const ReportTemplate t = p.Layout();
    const ReportBand &data = *t.band(BandKind::MasterData);
    ASSERT_EQ(data.objects.size(), 6u);
    // Side by side from the margin to the paper's printable width, none off the paper.
    EXPECT_NEAR(data.objects.front().rect.left(), 0, 0.01);
    EXPECT_NEAR(data.objects.back().rect.right(), t.page.printable().width(), 0.01);
    for (size_t i = 1; i < data.objects.size(); ++i)
        EXPECT_NEAR(data.objects[i].rect.left(), data.objects[i - 1].rect.right(), 0.01);
    // The titles ("图书馆学概论 第1卷") print wider than the codes ("B001").
    EXPECT_GT(data.objects[1].rect.width(), data.objects[0].rect.width());
}

TEST_F(DatasetPrinter, aCancelledPrintDialogPrintsNothingAndThePreviewShowsThePages)
{
    addBooks(25);
    PagePrinter recorder;
    ScriptedPrompt prompt;
    prompt.handle([](const PromptRequest &r) {
        EXPECT_TRUE(qobject_cast<TRptPrintForm *>(r.dialog));
        return PromptAnswer{QDialog::Rejected, {}, true};
    });
    QString caption;
    prompt.handle([&](const PromptRequest &r) {
        auto *preview = qobject_cast<TfrmNetScapePreview *>(r.dialog);
        EXPECT_TRUE(preview);
        if (preview) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !preview->isBusy(); }, 10000));
            caption = preview->windowTitle();
        }
        return PromptAnswer{QDialog::Rejected, {}, false};
    });
    const TXJDatasetToPrinter p = printer();
    p.Print();
    EXPECT_TRUE(recorder.jobs.empty());
    p.Preview();
    EXPECT_TRUE(prompt.allAnswered());
    EXPECT_TRUE(caption.startsWith(QStringLiteral("新书通报 - 共 "))) << caption.toStdString();
}

TEST_F(DatasetPrinter, refusesAMissingOrClosedDatasetAndAColumnNamingNoField)
{
    addBooks(3);
    qj::db::Query closed(db.connection());
    struct Case {
        const char *rule;
        qj::db::Dataset *dataset;
        const char *field;
        const char *message;
    };
    const Case cases[] = {
        {"no dataset", nullptr, "Code", "Dataset is not active"},
        {"a closed dataset", &closed, "Code", "Dataset is not active"},
        {"a column naming no field", &books, "Publisher", "字段 Publisher 不存在"},
    };
    for (const Case &c : cases) {
        PagePrinter recorder;
        TXJDatasetToPrinter p = printer();
        p.DataSet = c.dataset;
        p.Columns = {{QString::fromLatin1(c.field), 20}};
        try {
            p.Print();
            ADD_FAILURE() << c.rule << ": printed";
        } catch (const TXJDBToPrinterError &e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(c.message)) << c.rule;
        }
        EXPECT_TRUE(recorder.jobs.empty()) << c.rule;
    }
}
