// The report engine's layout features that grid reports print with: spans (the records again
// on pages of their own, the fixed columns repeated), group bands on an expression, the data
// footer, fixed rows per page with the filler band and page sums, and the first pass that
// counts the pages for PAGECOUNT. The templates are written to JSON and read back, so the
// features are the file's too.
#include "lib/gridprint/uXJPrintGrid.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"
#include "platform/reports/RMDesigner.h"
#include "platform/reports/RMReport.h"
#include "tests/support/FileOnlySuites.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qj::reports;
using qj::db::FieldKind;
using qj::db::MemTable;

namespace {

// A fixed caption 5 mm high at x, top 0 within its band.
ReportObject text(const QString &t, double x = 0, double w = 20)
{
    ReportObject o;
    o.kind = ObjectKind::Text;
    o.text = t;
    o.rect = QRectF(x, 0, w, 5);
    return o;
}

// Both callers that pass reset = true print sums that restart: page sums and group footers, whose
// expected values hold only the records since the last print.
ReportObject expression(const QString &e, bool reset = false)
{
    ReportObject o;
    o.kind = ObjectKind::Expression;
    o.text = e;
    o.rect = QRectF(0, 0, 40, 5);
    o.resetAfterPrint = reset;
    return o;
}

ReportObject field(const QString &name, double x)
{
    ReportObject o;
    o.kind = ObjectKind::Field;
    o.field = name;
    o.rect = QRectF(x, 0, 20, 5);
    return o;
}

/// The template as the file holds it: written and read back.
ReportTemplate roundTrip(const ReportTemplate &t)
{
    ReportTemplate back;
    EXPECT_TRUE(back.fromJson(t.toJson()));
    // Writing back what was read must give the same JSON, so nothing is lost in either direction.
    EXPECT_EQ(back.toJson(), t.toJson());
    return back;
}

// Keeps only the text items, in the page's own order; field values and expression results show up
// here too, as the expectations below rely on.
QStringList texts(const ReportPage &page)
{
    QStringList out;
    for (const PageItem &i : page.items)
        if (i.kind == PageItem::Kind::Text)
            out << i.text;
    return out;
}

// Record i has code "Bi", kind 甲 for i ≤ 3 and 乙 after, and a price that prints as i (i * 10000
// units), e.g. five records sum to 6 for 甲 and 9 for 乙.
struct Books {
    MemTable table{{{QStringLiteral("Code"), FieldKind::Text, 10},
                    {QStringLiteral("Kind"), FieldKind::Text, 10},
                    {QStringLiteral("Price"), FieldKind::Currency, 0}}};
    // Declared after table, so the table exists when the data set is built from it.
    TRMDBDataSet data{&table};
    explicit Books(int rows)
    {
        for (int i = 1; i <= rows; ++i)
            table.appendRecord({QStringLiteral("B%1").arg(i),
                                i <= 3 ? QStringLiteral("甲") : QStringLiteral("乙"),
                                QVariant::fromValue(qj::db::Currency::fromUnits(i * 10000))});
    }
};

/// A page of 100 mm less 10 mm margins: a 10 mm header, 5 mm rows, a 10 mm footer.
ReportTemplate frame()
{
    // 90 mm between the margins, less 10 mm of header and 10 mm of footer, leaves 70 mm for the
    // other bands, i.e. fourteen 5 mm rows.
    ReportTemplate t;
    t.page.width = 100;
    t.page.height = 100;
    t.page.marginTop = t.page.marginBottom = 5;
    t.ensureBand(BandKind::PageHeader).height = 10;
    t.ensureBand(BandKind::PageFooter).height = 10;
    return t;
}

} // namespace

KELPO_FILE_ONLY_SUITE(GridSpans);

TEST(GridSpans, eachSpanPrintsTheRecordsOnItsOwnPagesWithTheFixedColumnRepeated)
{
    Books books(15);
    ReportTemplate t = frame();
    // As the expected strings show, PAGENUM starts again at 1 in the second span, and the IF
    // condition holds on both of its pages.
    t.band(BandKind::PageFooter)
        ->objects.push_back(expression(QStringLiteral("'第 '+PAGENUM+' 页'+IF(SPANPAGENUM>1,' (续页)','')")));
    // Span 0: code and kind; span 1: code again (the fixed column) and price.
    for (int span : {0, 1}) {
        ReportBand &head = t.ensureBand(BandKind::ColumnHeader, span);
        head.height = 5;
        head.objects = {text(QStringLiteral("书号")),
                        text(span == 0 ? QStringLiteral("类别") : QStringLiteral("价格"), 20)};
        ReportBand &data = t.ensureBand(BandKind::MasterData, span);
        data.height = 5;
        data.objects = {field(QStringLiteral("Code"), 0),
                        field(span == 0 ? QStringLiteral("Kind") : QStringLiteral("Price"), 20)};
    }
    t = roundTrip(t);
    EXPECT_EQ(t.spanCount(), 2);

    TRMReport report;
    report.setDataSet(&books.data);
    report.setTemplate(t);
    ASSERT_TRUE(report.prepare());
    // 90 mm less header, titles and footer: 13 rows a page, so each span takes two pages.
    ASSERT_EQ(report.pageCount(), 4);
    const QStringList first = texts(report.pages()[0]);
    EXPECT_TRUE(first.contains(QStringLiteral("类别")));
    EXPECT_TRUE(first.contains(QStringLiteral("第 1 页")));
    const QStringList spanStart = texts(report.pages()[2]);
    EXPECT_TRUE(spanStart.contains(QStringLiteral("书号")));
    EXPECT_TRUE(spanStart.contains(QStringLiteral("价格")));
    EXPECT_FALSE(spanStart.contains(QStringLiteral("类别")));
    EXPECT_TRUE(spanStart.contains(QStringLiteral("B1"))); // the fixed column again, from the first record
    EXPECT_TRUE(spanStart.contains(QStringLiteral("第 1 页 (续页)")));
    EXPECT_TRUE(texts(report.pages()[3]).contains(QStringLiteral("第 2 页 (续页)")));
    EXPECT_TRUE(texts(report.pages()[3]).contains(QStringLiteral("B15")));
}

TEST(GridSpans, pageCountIsMeasuredInAFirstPassOnlyWhenAskedFor)
{
    struct Case {
        const char *footer;
        bool measured;
        const char *lastPage;
    };
    // Only PAGECOUNT, in either case, asks for the first pass. 20 records at 14 rows a page make
    // two pages; SPANPAGECOUNT shows 1 on page 2 without one, and the bracketed text stays
    // literal.
    const std::vector<Case> cases = {
        {"PAGENUM+'/'+PAGECOUNT", true, "2/2"},
        {"pagenum+'/'+pagecount", true, "2/2"},
        {"PAGENUM+'/'+SPANPAGECOUNT", false, "2/1"},
        {"'[#Pages]'", false, "[#Pages]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.footer);
        Books books(20);
        ReportTemplate t = frame();
        t.band(BandKind::PageFooter)->objects.push_back(expression(QString::fromUtf8(c.footer)));
        ReportBand &data = t.ensureBand(BandKind::MasterData);
        data.height = 5;
        data.objects = {field(QStringLiteral("Code"), 0)};
        TRMReport report;
        report.setDataSet(&books.data);
        report.setTemplate(roundTrip(t));
        EXPECT_EQ(report.usesPageCount(), c.measured);
        ASSERT_TRUE(report.prepare());
        ASSERT_EQ(report.pageCount(), 2);
        // The first page knows the count before the second is laid out.
        if (c.measured) {
            EXPECT_TRUE(texts(report.pages()[0]).contains(QStringLiteral("1/2")));
        }
        EXPECT_TRUE(texts(report.pages()[1]).contains(QString::fromUtf8(c.lastPage)));
    }
}

TEST(GridSpans, fixedRowsFillTheLastPageAndPageSumsStandAtEveryPageBottom)
{
    Books books(7);
    ReportTemplate t = frame();
    // 7 records at 3 a page make pages of 3, 3 and 1; the last page gets two filler bands to make
    // up its three rows, then the data footer with the full total 28 = 1 + … + 7.
    t.rowsPerPage = 3;
    ReportBand &data = t.ensureBand(BandKind::MasterData);
    data.height = 5;
    data.objects = {field(QStringLiteral("Code"), 0), field(QStringLiteral("Price"), 20)};
    // Only the field is formatted; the SUM expressions print bare numbers, such as 6.
    data.objects[1].format = QStringLiteral("0.00");
    ReportBand &filler = t.ensureBand(BandKind::Filler);
    filler.height = 5;
    filler.objects = {text(QStringLiteral("空"))};
    ReportBand &sums = t.ensureBand(BandKind::PageSum);
    sums.height = 5;
    sums.objects = {expression(QStringLiteral("'小计 '+SUM(Price)"), true)};
    ReportBand &totals = t.ensureBand(BandKind::DataFooter);
    totals.height = 5;
    totals.objects = {expression(QStringLiteral("'合计 '+SUM(Price)"))};
    TRMReport report;
    report.setDataSet(&books.data);
    report.setTemplate(roundTrip(t));
    ASSERT_TRUE(report.prepare());
    ASSERT_EQ(report.pageCount(), 3);
    const std::vector<QStringList> expected = {
        {QStringLiteral("B1"), QStringLiteral("1.00"), QStringLiteral("B2"), QStringLiteral("2.00"),
         QStringLiteral("B3"), QStringLiteral("3.00"), QStringLiteral("小计 6")},
        {QStringLiteral("B4"), QStringLiteral("4.00"), QStringLiteral("B5"), QStringLiteral("5.00"),
         QStringLiteral("B6"), QStringLiteral("6.00"), QStringLiteral("小计 15")},
        {QStringLiteral("B7"), QStringLiteral("7.00"), QStringLiteral("空"), QStringLiteral("空"),
         QStringLiteral("合计 28"), QStringLiteral("小计 7")},
    };
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(texts(report.pages()[size_t(p)]), expected[size_t(p)]) << "page " << p + 1;
    // The page sums sit right above the page footer, whatever the rows above them.
    const auto sumTop = [&](int p) { return report.pages()[size_t(p)].items.back().rect.top(); };
    // 100 less the 5 mm margin, the 10 mm footer and the sum's own 5 mm gives 80. This relies on
    // the page sum being the last item on each page.
    EXPECT_DOUBLE_EQ(sumTop(0), 100 - 5 - 10 - 5);
    // Page 3 has filler and the data footer above it, yet its sum stands at the same height.
    EXPECT_DOUBLE_EQ(sumTop(2), sumTop(0));
}

TEST(GridSpans, groupsOpenWhereTheExpressionChangesAndCloseWithTheirSums)
{
    Books books(5);
    ReportTemplate t = frame();
    // The records come with kind 甲 first, so the expression changes just once, at B4, and makes
    // two groups.
    ReportBand &head = t.ensureBand(BandKind::GroupHeader);
    head.expression = QStringLiteral("Kind");
    head.height = 5;
    head.objects = {expression(QStringLiteral("'类别: '+Kind"))};
    ReportBand &data = t.ensureBand(BandKind::MasterData);
    data.height = 5;
    data.objects = {field(QStringLiteral("Code"), 0)};
    ReportBand &foot = t.ensureBand(BandKind::GroupFooter);
    foot.height = 5;
    // With the reset, COUNT in the second group gives 2, not 5.
    foot.objects = {expression(QStringLiteral("'小计 '+SUM(Price)+' 共 '+COUNT"), true)};
    // The summary is not reset, so it totals all five records: 15.
    t.ensureBand(BandKind::Summary).objects = {expression(QStringLiteral("'总计 '+SUM(Price)"))};
    TRMReport report;
    report.setDataSet(&books.data);
    report.setTemplate(roundTrip(t));
    ASSERT_TRUE(report.prepare());
    ASSERT_EQ(report.pageCount(), 1);
    EXPECT_EQ(texts(report.pages()[0]),
              (QStringList{QStringLiteral("类别: 甲"), QStringLiteral("B1"), QStringLiteral("B2"),
                           QStringLiteral("B3"), QStringLiteral("小计 6 共 3"), QStringLiteral("类别: 乙"),
                           QStringLiteral("B4"), QStringLiteral("B5"), QStringLiteral("小计 9 共 2"),
                           QStringLiteral("总计 15")}));
}

TEST(GridSpans, spanTotalsCountEachRecordOnceInTheirOwnSpan)
{
    Books books(4);
    ReportTemplate t = frame();
    // Each span runs over the same 4 records; each data footer gives 1 + 2 + 3 + 4 = 10, and the
    // single summary on the last page also gives 10, not 20.
    t.ensureBand(BandKind::Summary).objects = {expression(QStringLiteral("'总 '+SUM(Price)"))};
    for (int span : {0, 1}) {
        ReportBand &data = t.ensureBand(BandKind::MasterData, span);
        data.height = 5;
        data.objects = {field(QStringLiteral("Code"), 0)};
        ReportBand &foot = t.ensureBand(BandKind::DataFooter, span);
        foot.height = 5;
        foot.objects = {expression(QStringLiteral("'合计%1 '+SUM(Price)").arg(span))};
    }
    TRMReport report;
    report.setDataSet(&books.data);
    report.setTemplate(roundTrip(t));
    ASSERT_TRUE(report.prepare());
    // One page per span, since 4 rows fit on a page.
    ASSERT_EQ(report.pageCount(), 2);
    EXPECT_TRUE(texts(report.pages()[0]).contains(QStringLiteral("合计0 10")));
    EXPECT_TRUE(texts(report.pages()[1]).contains(QStringLiteral("合计1 10")));
    EXPECT_TRUE(texts(report.pages()[1]).contains(QStringLiteral("总 10")));
}

TEST(GridSpans, theDesignerKeepsSpansGroupsAndFixedRows)
{
    ReportTemplate t = frame();
    t.rowsPerPage = 12;
    ReportBand &head = t.ensureBand(BandKind::GroupHeader);
    head.expression = QStringLiteral("Kind");
    head.objects = {expression(QStringLiteral("Kind"))};
    for (int span : {0, 1}) {
        ReportBand &data = t.ensureBand(BandKind::MasterData, span);
        data.height = 5;
        data.objects = {field(QStringLiteral("Code"), 0)};
        // Every span gets its own filler and its own resetting page sum, so the file must keep
        // bands per span.
        t.ensureBand(BandKind::Filler, span).objects = {text(QStringLiteral(" "))};
        t.ensureBand(BandKind::PageSum, span).objects = {expression(QStringLiteral("SUM(Price)"), true)};
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("spans.rmf"));
    ASSERT_TRUE(t.save(path));
    Books books(3);
    TRMReport report;
    report.setDataSet(&books.data);
    ASSERT_TRUE(report.load(path));
    TRMDesigner designer(&report);
    QStringList captions;
    // Captions show a group header's expression in brackets and number spans from one, so span 1
    // reads 第2拼页.
    for (const ReportBand &b : designer.editedTemplate().bands)
        captions << bandCaption(b);
    EXPECT_TRUE(captions.contains(QStringLiteral("分组头 [Kind]")));
    EXPECT_TRUE(captions.contains(QStringLiteral("主数据 第2拼页")));
    designer.select(0, 0);
    // The template is saved after an edit, so the checks cover what the designer writes, not only
    // a copy of the loaded file.
    designer.moveSelected(1, 0);
    const QString saved = dir.filePath(QStringLiteral("spans2.rmf"));
    ASSERT_TRUE(designer.saveTo(saved));
    ReportTemplate back;
    ASSERT_TRUE(back.load(saved));
    EXPECT_EQ(back.rowsPerPage, 12);
    EXPECT_EQ(back.spanCount(), 2);
    ASSERT_TRUE(back.band(BandKind::GroupHeader));
    EXPECT_EQ(back.band(BandKind::GroupHeader)->expression, QStringLiteral("Kind"));
    ASSERT_TRUE(back.band(BandKind::PageSum, 1));
    // The reset flag of the second span's page sum survives the designer's save.
    EXPECT_TRUE(back.band(BandKind::PageSum, 1)->objects[0].resetAfterPrint);
}
