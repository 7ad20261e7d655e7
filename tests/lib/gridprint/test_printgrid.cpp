// The grid printer: columns into spans with the fixed columns repeated, the column layout,
// title groups, totals, page sums, groups, fixed rows per page, the first pass, Execute's
// errors and clean-up, and the text export.
#include "lib/gridprint/uXJGridReport.h"
#include "lib/gridprint/uXJPrintGrid.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"
#include "platform/reports/TsQRAsciiExportFilter.h"
#include "platform/reports/uXJRptPrev.h"
#include "tests/support/FileOnlySuites.h"
#include "tests/support/ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

#include <functional>
#include <gtest/gtest.h>

using namespace qj::gridprint;
using namespace qj::reports;
using qj::db::FieldKind;
using qj::db::MemTable;

namespace {

QStringList texts(const ReportPage &page)
{
    QStringList out;
    for (const PageItem &i : page.items)
        if (i.kind == PageItem::Kind::Text)
            out << i.text;
    return out;
}

/// Eight text columns C1..C8 of 100 pixels over `rows` records ("r1c1" ...).
struct Wide {
    MemTable table;
    std::vector<TPrintGridColumn> columns;
    explicit Wide(int rows, int cols = 8)
    {
        std::vector<qj::db::FieldDef> defs;
        for (int c = 1; c <= cols; ++c)
            defs.push_back({QStringLiteral("C%1").arg(c), FieldKind::Text, 10});
        table.create(defs);
        for (int r = 1; r <= rows; ++r) {
            QVariantList values;
            for (int c = 1; c <= cols; ++c)
                values << QStringLiteral("r%1c%2").arg(r).arg(c);
            table.appendRecord(values);
        }
        for (int c = 1; c <= cols; ++c)
            columns.push_back({QStringLiteral("C%1").arg(c), QStringLiteral("列%1").arg(c), 100});
    }
};

/// A printer whose band is exactly `px` screen pixels wide (portrait, no turning).
void bandOf(TXJPrintGrid &grid, double px)
{
    grid.SetAutoPageVertToHorz(false);
    grid.Page().SetPaperSize(TQRPaperSize::Custom);
    grid.Page().SetWidth(TXJPrintGrid::pixelsToMm(px) + grid.Page().LeftMargin() + grid.Page().RightMargin());
}

} // namespace

KELPO_FILE_ONLY_SUITE(PrintGrid);

TEST(PrintGrid, columnsBeyondTheBandContinueOnSpanPagesThatRepeatTheFixedColumn)
{
    Wide wide(3);
    TXJPrintGrid grid;
    grid.SetDataSet(&wide.table, wide.columns);
    grid.SetFixedCols(1);
    bandOf(grid, 500);
    ASSERT_TRUE(grid.BuildReport());
    EXPECT_EQ(grid.SpanCount(), 2);
    // Span 1: columns 1 to 5 unchanged (400 / 400 = 1); span 2: column 1 again, then 6 to 8.
    const ReportTemplate &t = grid.Report()->reportTemplate();
    const auto titles = [&](int span) {
        QStringList out;
        for (const ReportObject &o : t.band(BandKind::ColumnHeader, span)->objects)
            out << o.text;
        return out;
    };
    EXPECT_EQ(titles(0), (QStringList{"列1", "列2", "列3", "列4", "列5"}));
    EXPECT_EQ(titles(1), (QStringList{"列1", "列6", "列7", "列8"}));
    const auto &cells = t.band(BandKind::MasterData, 0)->objects;
    EXPECT_NEAR(cells[1].rect.left(), TXJPrintGrid::pixelsToMm(100), 0.01);
    EXPECT_NEAR(cells[4].rect.width(), TXJPrintGrid::pixelsToMm(101), 0.01);

    ASSERT_TRUE(grid.Prepare());
    ASSERT_EQ(grid.Report()->pageCount(), 2);
    const QStringList second = texts(grid.Report()->pages()[1]);
    EXPECT_TRUE(second.contains("r1c1"));
    EXPECT_TRUE(second.contains("r3c8"));
    EXPECT_FALSE(second.contains("r1c2"));
    EXPECT_TRUE(second.contains(QStringLiteral("第 1 页 (续页)")));
    EXPECT_TRUE(texts(grid.Report()->pages()[0]).contains(QStringLiteral("第 1 页 ")));

    // What the operator sees: page 2 with the repeated column and "(续页)".
    QImage picture = renderPage(grid.Report()->pages()[1], 96);
    EXPECT_FALSE(picture.isNull());
    if (const QString shots = qEnvironmentVariable("KELPO_SCREENS"); !shots.isEmpty())
        picture.save(shots + QStringLiteral("/gridspan-page2.png"));
}

TEST(PrintGrid, theColumnLayoutChoosesOrderAndWidthAndSkipsBadLines)
{
    Wide wide(2, 3);
    TXJPrintGrid grid;
    grid.SetDataSet(&wide.table, wide.columns);
    grid.ColumnsLayout = QStringList{"C3,80", "C1,abc", "Nope,50", "C2,0", "C1,60"};
    ASSERT_TRUE(grid.BuildReport());
    const auto &cells = grid.Report()->reportTemplate().band(BandKind::MasterData)->objects;
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].field, "C3");
    EXPECT_EQ(cells[1].field, "C1");
    EXPECT_NEAR(cells[0].rect.width(), TXJPrintGrid::pixelsToMm(81), 0.01);

    // An empty layout prints the grid's visible columns in grid order.
    wide.columns[1].visible = false;
    grid.SetDataSet(&wide.table, wide.columns);
    grid.ColumnsLayout.clear();
    ASSERT_TRUE(grid.BuildReport());
    const auto &shown = grid.Report()->reportTemplate().band(BandKind::MasterData)->objects;
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].field, "C3");
}

TEST(PrintGrid, titleGroupsTotalsAndGroupSums)
{
    MemTable table(
        {{"Kind", FieldKind::Text, 10}, {"Code", FieldKind::Text, 10}, {"Price", FieldKind::Currency, 0}});
    for (int i = 1; i <= 5; ++i)
        table.appendRecord({i <= 2 ? QStringLiteral("甲") : QStringLiteral("乙"),
                            QStringLiteral("B%1").arg(i),
                            QVariant::fromValue(qj::db::Currency::fromUnits(i * 10000))});
    TXJPrintGrid grid;
    grid.SetDataSet(&table,
                    {{"Kind", "类别", 60}, {"Code", "书号", 60}, {"Price", "价格", 80, Qt::AlignRight}});
    grid.TitleGroup = QStringList{"code,图书", " Price ,图书"};
    grid.SumTotalColumn = QStringList{"Code,'合计'", "price,SUM(Price)"};
    ASSERT_TRUE(grid.BuildReport());
    const ReportTemplate &t = grid.Report()->reportTemplate();
    QStringList titleTexts;
    for (const ReportObject &o : t.band(BandKind::ColumnHeader)->objects)
        titleTexts << o.text;
    // One group caption over the two columns, under it their titles; 类别 two rows high.
    EXPECT_EQ(titleTexts, (QStringList{"图书", "类别", "书号", "价格"}));
    EXPECT_NEAR(t.band(BandKind::ColumnHeader)->objects[0].rect.width(), TXJPrintGrid::pixelsToMm(141), 0.01);
    EXPECT_NEAR(t.band(BandKind::ColumnHeader)->objects[1].rect.height(),
                2 * t.band(BandKind::ColumnHeader)->objects[2].rect.height(), 0.01);
    ASSERT_TRUE(grid.Prepare());
    const QStringList page = texts(grid.Report()->pages()[0]);
    EXPECT_TRUE(page.contains("合计"));
    EXPECT_TRUE(page.contains("15.00")); // money, to the cent

    // Groups: a group band per kind, its sums after it.
    grid.TitleGroup.clear();
    grid.SumTotalColumn.clear();
    grid.GroupExpr = "Kind";
    grid.GroupTitleExpr = "'类别：'+Kind";
    grid.SumPageColumn = QStringList{"Price,SUM(Price)"};
    ASSERT_TRUE(grid.BuildReport());
    ASSERT_TRUE(grid.Prepare());
    const QStringList grouped = texts(grid.Report()->pages()[0]);
    const auto at = [&](const QString &s) { return grouped.indexOf(s); };
    ASSERT_GE(at("类别：甲"), 0);
    EXPECT_LT(at("类别：甲"), at("B1"));
    EXPECT_LT(at("B2"), at("3.00"));
    EXPECT_LT(at("3.00"), at("类别：乙"));
    EXPECT_LT(at("B5"), at("12.00"));
    EXPECT_EQ(grouped.count("价格"), 2); // the titles under each group title

    // A group sum line split by its markers into left, centre and right; a marker inside a
    // quoted literal stays in it.
    grid.SumPageColumn.clear();
    grid.GroupSumExpr = QStringList{"<<'小计' || '共'+'计' >> 'x>>y'"};
    ASSERT_TRUE(grid.BuildReport());
    QStringList sumTexts;
    QList<int> sumAligns;
    for (const ReportObject &o : grid.Report()->reportTemplate().band(BandKind::GroupFooter)->objects) {
        sumTexts << o.text;
        sumAligns << int(o.align & Qt::AlignHorizontal_Mask);
    }
    EXPECT_EQ(sumTexts, (QStringList{"'小计'", "'共'+'计'", "'x>>y'"}));
    EXPECT_EQ(sumAligns, (QList<int>{Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight}));
}

TEST(PrintGrid, fixedRowsWithPageSumsAndAtLeastOneRowPerPage)
{
    Wide wide(10, 2);
    TXJPrintGrid grid;
    grid.SetDataSet(&wide.table, wide.columns);
    grid.SumOnEachPage = true;
    grid.RowsPerPage = 4;
    grid.SumPageColumn = QStringList{"C1,COUNT"};
    ASSERT_TRUE(grid.BuildReport());
    ASSERT_TRUE(grid.Prepare());
    ASSERT_EQ(grid.Report()->pageCount(), 3);
    for (int p = 0; p < 3; ++p) {
        const QStringList page = texts(grid.Report()->pages()[size_t(p)]);
        // The sums row's second cell is blank; two blank rows of two cells fill the last page.
        EXPECT_EQ(page.count(" "), p == 2 ? 5 : 1) << p;
        EXPECT_TRUE(page.contains(p == 2 ? "2" : "4")) << p;
        // The grid foot line prints on every page in the page footer.
        EXPECT_TRUE(page.contains(QStringLiteral("第 %1 页 ").arg(p + 1))) << p;
    }

    // Computed from a page too small for rows: never none.
    grid.RowsPerPage = 0;
    grid.Page().SetPaperSize(TQRPaperSize::Custom);
    grid.Page().SetLength(60);
    grid.SetPageHeadExpr({"'a'", "'b'", "'c'", "'d'", "'e'", "'f'"});
    ASSERT_TRUE(grid.BuildReport());
    EXPECT_EQ(grid.RowsPerPage, 1);
}

TEST(PrintGrid, fixedRowsPrintTheTotalsOnTheLastPageOfRows)
{
    // Four rows a page. The totals stand under the last page's rows: in the room its blank rows
    // leave, or, on a last page full of rows, in the place of its page sums (or of the footer's
    // blank top when there are none); never on a page of their own.
    struct Case {
        const char *rule;
        int records;
        bool pageSums;
        bool lastPageSum;
    };
    const Case cases[] = {
        {"a last page with blank rows", 6, true, true},
        {"a last page full of rows", 8, true, false},
        {"no page sums, a last page full of rows", 8, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        Wide wide(c.records, 2);
        TXJPrintGrid grid;
        grid.SetDataSet(&wide.table, wide.columns);
        grid.SumOnEachPage = true;
        grid.RowsPerPage = 4;
        if (c.pageSums)
            grid.SumPageColumn = QStringList{"C1,COUNT"};
        grid.SumTotalColumn = QStringList{"C2,'共'+COUNT"};
        ASSERT_TRUE(grid.BuildReport());
        ASSERT_TRUE(grid.Prepare());
        ASSERT_EQ(grid.Report()->pageCount(), 2);
        const QStringList first = texts(grid.Report()->pages()[0]), last = texts(grid.Report()->pages()[1]);
        EXPECT_EQ(first.contains("4"), c.pageSums);
        EXPECT_TRUE(last.contains(QStringLiteral("r%1c1").arg(c.records)));
        EXPECT_TRUE(last.contains(QStringLiteral("共%1").arg(c.records)));
        EXPECT_EQ(last.contains(QString::number(c.records - 4)), c.lastPageSum);
    }
}

TEST(PrintGrid, pageCountAsksForTheFirstPassButSpanPageCountDoesNot)
{
    struct Case {
        QStringList foot;
        bool twoPass;
    };
    for (const Case &c :
         {Case{{"PAGENUM+'/'+PAGECOUNT"}, true}, Case{{"SPANPAGENUM+'/'+SPANPAGECOUNT"}, false},
          Case{{"<<'x'", "||'共 '+pagecount"}, true}}) {
        SCOPED_TRACE(c.foot.join(" ").toStdString());
        Wide wide(60, 2);
        TXJPrintGrid grid;
        grid.SetDataSet(&wide.table, wide.columns);
        grid.SetPageFootExpr(c.foot);
        qj::test::ScriptedPrompt prompt;
        QString lastOfFirstPage;
        prompt.handle([&](const qj::ui::PromptRequest &r) {
            auto *preview = qobject_cast<TfrmNetScapePreview *>(r.dialog);
            EXPECT_TRUE(preview);
            grid.Report()->prepareSome(1 << 30);
            if (c.twoPass)
                lastOfFirstPage = texts(grid.Report()->pages()[0]).join('|');
            return qj::ui::PromptAnswer{QDialog::Rejected, {}, false};
        });
        grid.Execute(true);
        EXPECT_EQ(grid.TwoPassReport(), c.twoPass);
        if (c.twoPass) {
            EXPECT_TRUE(lastOfFirstPage.contains("/2") || lastOfFirstPage.contains(QStringLiteral("共 2")))
                << lastOfFirstPage.toStdString();
        }
        EXPECT_FALSE(wide.table.controlsDisabled());
    }
}

TEST(PrintGrid, buildAndFirstPassErrorsAreShownAndEverythingIsRestored)
{
    for (const char *failing : {"build", "firstPass"}) {
        SCOPED_TRACE(failing);
        Wide wide(5, 2);
        TXJPrintGrid grid;
        grid.SetDataSet(&wide.table, wide.columns);
        grid.SumOnEachPage = true; // fixed rows: RowsPerPage is computed...
        grid.SetPageFootExpr({"PAGECOUNT"});
        grid.StepHook = [&](const char *step) {
            if (QLatin1String(step) == QLatin1String(failing))
                throw std::runtime_error("boom");
        };
        qj::test::ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok);
        grid.Execute(true);
        ASSERT_EQ(prompt.requests().size(), 1u);
        EXPECT_EQ(prompt.requests()[0].title, QStringLiteral("错误"));
        EXPECT_EQ(prompt.lastMessage(), QLatin1String(failing) == QLatin1String("build")
                                            ? QStringLiteral("建立报表时，发生错误！")
                                            : QStringLiteral("预处理报表时，发生错误！"));
        EXPECT_EQ(grid.RowsPerPage, 0); // ...and given back as the caller set it
        EXPECT_FALSE(wide.table.controlsDisabled());
        EXPECT_EQ(grid.Report(), nullptr);
    }
}

TEST(PrintGrid, nothingIsBuiltFromAClosedOrEmptySource)
{
    Wide empty(0, 2);
    TXJPrintGrid grid;
    grid.SetDataSet(&empty.table, empty.columns);
    EXPECT_FALSE(grid.BuildReport());
    grid.SetDataSet(nullptr);
    EXPECT_FALSE(grid.BuildReport());
    qj::test::ScriptedPrompt prompt; // nothing is shown
    grid.Execute(true);
}

TEST(PrintGrid, theTextExportWritesTheReportThroughTheTextFilter)
{
    QTemporaryDir dir;
    Wide wide(3, 2);
    TXJPrintGrid grid;
    grid.SetDataSet(&wide.table, wide.columns);
    grid.SetPageTitle1(QStringLiteral("图书清单"));

    grid.ExportText("  "); // blank: nothing
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    const QString path = dir.filePath("grid.txt");
    grid.ExportText(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QTextCodec::codecForName("GBK")->toUnicode(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("图书清单")));
    EXPECT_TRUE(text.contains("r3c2"));
    EXPECT_TRUE(text.contains(QStringLiteral("│")));
    EXPECT_FALSE(wide.table.controlsDisabled());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"grid.txt"}); // no temporary left

    // An unwritable target: the error reaches the caller, the controls are enabled again.
    EXPECT_THROW(grid.ExportText(dir.filePath("missing/grid.txt")), TextExportError);
    EXPECT_FALSE(wide.table.controlsDisabled());
}

TEST(PrintGrid, theTextExportStreamsTheSamePagesAsTheExportOfAllPages)
{
    // Each page goes through the filter as it is laid out; the file is the one the filter
    // writes from all the pages at once.
    // The grid's foot line ("第 n 页") flows under each span's last row, or stands in the page
    // footer of every page with fixed rows; every page ends in two lines of one blank.
    struct Case {
        const char *name;
        std::function<void(TXJPrintGrid &)> set;
        bool footOnEveryPage;
    };
    const std::vector<Case> cases = {
        {"spans over flowing pages", [](TXJPrintGrid &) {}, false},
        {"page count (first pass)",
         [](TXJPrintGrid &g) { g.SetGridFootExpr({"'第 '+PAGENUM+' 页 共 '+PAGECOUNT+' 页'"}); }, false},
        {"fixed rows with page sums",
         [](TXJPrintGrid &g) {
             g.SumOnEachPage = true;
             g.RowsPerPage = 7;
             g.SumPageColumn = QStringList{"C2,COUNT"};
         },
         true},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        Wide wide(40);
        TXJPrintGrid grid;
        grid.SetDataSet(&wide.table, wide.columns);
        grid.SetFixedCols(1);
        grid.SetPageTitle1(QStringLiteral("图书清单"));
        bandOf(grid, 500);
        grid.Page().SetPaperSize(TQRPaperSize::Custom);
        grid.Page().SetLength(120);
        c.set(grid);

        const QString streamed = dir.filePath("streamed.txt"), whole = dir.filePath("whole.txt");
        grid.ExportText(streamed);

        grid.SetTextExport(true);
        ASSERT_TRUE(grid.BuildReport()) << c.name;
        grid.SetTextExport(false);
        ASSERT_TRUE(grid.Prepare()) << c.name;
        EXPECT_GE(grid.Report()->pageCount(), 4) << c.name;
        exportPagesAsText(grid.Report()->pages(), whole, grid.DataFont().font.pointSizeF());

        QFile a(streamed), b(whole);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly)) << c.name;
        const QByteArray streamedBytes = a.readAll();
        EXPECT_FALSE(streamedBytes.isEmpty()) << c.name;
        EXPECT_EQ(streamedBytes, b.readAll()) << c.name;

        const int pages = grid.Report()->pageCount();
        const QStringList lines = QTextCodec::codecForName("GBK")->toUnicode(streamedBytes).split("\r\n");
        EXPECT_EQ(lines.filter(QStringLiteral("第 ")).size(), c.footOnEveryPage ? pages : grid.SpanCount())
            << c.name;
        EXPECT_EQ(streamedBytes.count(" \r\n \r\n"), pages) << c.name;
        EXPECT_TRUE(streamedBytes.endsWith("\r\n \r\n \r\n")) << c.name;
    }
}

TEST(PrintGrid, eachMasterRecordPrintsItsOwnDetailFromANewPage)
{
    MemTable readers({{"Reader", FieldKind::Text, 10}});
    for (const char *r : {"甲", "乙", "丙"})
        readers.appendRecord({QString::fromUtf8(r)});
    MemTable loans({{"Reader", FieldKind::Text, 10}, {"Book", FieldKind::Text, 10}});
    const std::vector<std::pair<const char *, int>> counts = {{"甲", 2}, {"乙", 0}, {"丙", 1}};
    std::vector<int> asked;
    TXJPrintGrid grid;
    grid.SetDataSet(&loans, {{"Reader", "读者", 80}, {"Book", "图书", 80}});
    grid.SetMasterDataSet(&readers, [&](int row) {
        // The caller's query of the detail for the master's record.
        asked.push_back(row);
        loans.emptyTable();
        for (int i = 1; i <= counts[size_t(row)].second; ++i)
            loans.appendRecord({QString::fromUtf8(counts[size_t(row)].first), QStringLiteral("书%1").arg(i)});
    });
    ASSERT_TRUE(grid.BuildReport());
    ASSERT_TRUE(grid.Prepare());
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(grid.Report()->pageCount(), 2); // the reader without loans prints nothing
    const QStringList first = texts(grid.Report()->pages()[0]);
    EXPECT_TRUE(first.contains(QStringLiteral("书2")));
    EXPECT_FALSE(first.contains(QStringLiteral("丙")));
    EXPECT_TRUE(texts(grid.Report()->pages()[1]).contains(QStringLiteral("丙")));
}
