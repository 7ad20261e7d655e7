// The printed query grid: page header lines in their places, column titles on every page, the
// footer sums after the last record, and a page wide enough for the columns.
#include "lib/grid/uXJQueryGrid.h"
#include "lib/gridprint/uXJQueryGridPrint.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qj::db;
using qj::reports::PageItem;
using qj::reports::ReportPage;

namespace {

class QueryGridPrintTest : public ::testing::Test {
protected:
    void fill(int rows)
    {
        for (int i = 0; i < rows; ++i)
            table.appendRecord({QStringLiteral("B%1").arg(i + 1, 4, 10, QLatin1Char('0')),
                                QStringLiteral("[书名]%1").arg(i), 2});
        grid.setDataset(&table);
        grid.setColumns({{QStringLiteral("Code"), QStringLiteral("条码"), 90},
                         {QStringLiteral("Name"), QStringLiteral("书名[全称]"), 200},
                         {QStringLiteral("Times"), QStringLiteral("次数"), 50}});
        grid.setSumFields({QStringLiteral("Times")});
    }

    /// The texts printed on a page whose box starts at that height (millimetres, ±0.5).
    static QStringList textsAt(const ReportPage &page, double top)
    {
        QStringList texts;
        for (const PageItem &item : page.items)
            if (item.kind == PageItem::Kind::Text && std::abs(item.rect.top() - top) < 0.5 &&
                !item.text.trimmed().isEmpty())
                texts << item.text;
        return texts;
    }

    static bool prints(const ReportPage &page, const QString &text)
    {
        for (const PageItem &item : page.items)
            if (item.text == text)
                return true;
        return false;
    }

    MemTable table{{{QStringLiteral("Code"), FieldKind::Text, 20},
                    {QStringLiteral("Name"), FieldKind::Text, 100},
                    {QStringLiteral("Times"), FieldKind::Long, 0}}};
    TXJQueryGrid grid;
};

TEST_F(QueryGridPrintTest, TheHeaderLinesStandInTheirPlacesOnEveryPage)
{
    fill(3);
    TXJQueryGridPrinter printer(&grid);
    printer.setCenterLine(1, QStringLiteral("青简[中心]图书馆"));
    printer.setCenterLine(2, QStringLiteral("借阅统计"));
    printer.setLeftLine(5, QStringLiteral("借书日期: 从2013-03-01 到 2013-03-18"));
    const TRMReport &report = printer.Prepare();
    ASSERT_EQ(report.pageCount(), 1);
    const ReportPage &page = report.pages()[0];
    // Each header line is as high as the header font on the screen; the titles follow the
    // five lines and the header's 5 pixels.
    using qj::gridprint::TXJPrintGrid;
    const double line =
        TXJPrintGrid::pixelsToMm(TXJPrintGrid::TextHeight(printer.PageHeaderFont, QStringLiteral("Wg")));
    const double top = printer.Margin;
    const double titles = top + 5 * line + TXJPrintGrid::pixelsToMm(5);
    EXPECT_EQ(textsAt(page, top),
              QStringList{QStringLiteral("青简[中心]图书馆")}); // brackets print as written
    EXPECT_EQ(textsAt(page, top + line), QStringList{QStringLiteral("借阅统计")});
    EXPECT_TRUE(textsAt(page, top + 2 * line).isEmpty());
    EXPECT_TRUE(textsAt(page, top + 3 * line).isEmpty());
    EXPECT_EQ(textsAt(page, top + 4 * line),
              QStringList{QStringLiteral("借书日期: 从2013-03-01 到 2013-03-18")});
    EXPECT_EQ(textsAt(page, titles),
              (QStringList{QStringLiteral("条码"), QStringLiteral("书名[全称]"), QStringLiteral("次数")}));
    for (const PageItem &item : page.items)
        if (item.text == QStringLiteral("青简[中心]图书馆")) {
            EXPECT_EQ(item.font.family(), QFont(QStringLiteral("宋体")).family());
            EXPECT_EQ(item.font.pointSizeF(), 12); // 16 pixels
            EXPECT_TRUE(item.align & Qt::AlignHCenter);
        }
    EXPECT_EQ(page.size, QSizeF(210, 297));

    // Without a title the second line stays empty.
    printer.setCenterLine(2, QString());
    EXPECT_TRUE(textsAt(printer.Prepare().pages()[0], top + line).isEmpty());
}

TEST_F(QueryGridPrintTest, TitlesRepeatOnEveryPageAndTheSumsFollowTheLastRecord)
{
    fill(120);
    TXJQueryGridPrinter printer(&grid);
    const TRMReport &report = printer.Prepare();
    ASSERT_GT(report.pageCount(), 1);
    for (const ReportPage &page : report.pages())
        EXPECT_TRUE(prints(page, QStringLiteral("书名[全称]")));
    EXPECT_TRUE(prints(report.pages().front(), QStringLiteral("[书名]0")));
    EXPECT_TRUE(prints(report.pages().back(), QStringLiteral("[书名]119")));
    EXPECT_TRUE(prints(report.pages().back(), QStringLiteral("240")));
    EXPECT_FALSE(prints(report.pages().front(), QStringLiteral("240")));

    QTemporaryDir dir;
    EXPECT_TRUE(printer.PrintToPdf(dir.filePath(QStringLiteral("query.pdf"))));
}

TEST_F(QueryGridPrintTest, AnEmptyResultPrintsTheHeaderAndTitlesAndAWideGridTurnsThePage)
{
    fill(0);
    std::vector<TXJQueryColumn> wide;
    for (int i = 0; i < 12; ++i)
        wide.push_back({QStringLiteral("Name"), QStringLiteral("列%1").arg(i), 90});
    grid.setColumns(wide);
    TXJQueryGridPrinter printer(&grid);
    printer.setCenterLine(1, QStringLiteral("青简图书馆"));
    const TRMReport &report = printer.Prepare();
    ASSERT_EQ(report.pageCount(), 1);
    EXPECT_TRUE(prints(report.pages()[0], QStringLiteral("青简图书馆")));
    EXPECT_TRUE(prints(report.pages()[0], QStringLiteral("列11")));
    EXPECT_EQ(report.pages()[0].size, QSizeF(297, 210));
    // 12 columns of 90 pixels (286 mm) fit across the landscape page within its margins.
    double right = 0;
    for (const PageItem &item : report.pages()[0].items)
        right = std::max(right, item.rect.right());
    EXPECT_LE(right, 297 - printer.Margin + 0.01);
}

} // namespace
