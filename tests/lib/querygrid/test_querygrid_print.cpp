// The printed query grid: page header lines in their places, column titles on every page, the
// footer sums after the last record, and a page wide enough for the columns.
#include "lib/grid/uXJQueryGrid.h"
#include "lib/gridprint/uXJQueryGridPrint.h"
#include "platform/reports/ReportLines.h"
#include "platform/reports/TsQRAsciiExportFilter.h"
#include "platform/text/GbkBytes.h"
#include "tests/platform/office/XlsxReader.h"
#include "tests/platform/reports/DrawnText.h"
#include "tests/support/FileOnlySuites.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

using namespace qj::db;
using qj::reports::PageItem;
using qj::reports::ReportPage;

namespace {

// Every test gets an empty three-field table and a grid. fill() loads the table and sets the
// grid's columns and sums.
class QueryGridPrintTest : public ::testing::Test {
protected:
    // Codes are B0001, B0002, … (four digits, zero-padded) and names are "[书名]0", "[书名]1", ….
    // Times is always 2, so n rows sum to 2n; for example, 120 rows give the 240 checked on the
    // last page.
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
        // Matches the box top within half a millimetre. Blank texts, such as empty cells or empty
        // header lines, are not counted.
        QStringList texts;
        for (const PageItem &item : page.items)
            if (item.kind == PageItem::Kind::Text && std::abs(item.rect.top() - top) < 0.5 &&
                !item.text.trimmed().isEmpty())
                texts << item.text;
        return texts;
    }

    /// The pages saved as a text file from the preview, the file's GBK bytes.
    static QByteArray exportedText(const TRMReport &report)
    {
        // The temporary folder is deleted when the function returns, so the file is read into
        // memory first. EXPECT rather than ASSERT is used because gtest's ASSERT macros can only
        // be used in functions returning void; a failed open yields an empty array.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("pages.txt"));
        qj::reports::exportPagesAsText(report.pages(), file);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // True if any item on the page, of any kind, has exactly this text.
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

KELPO_FILE_ONLY_SUITE(QueryGridPrintTest);

TEST_F(QueryGridPrintTest, TheHeaderLinesStandInTheirPlacesOnEveryPage)
{
    // Three records fit on one page.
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
    // One header line is the pixel height of "Wg" in the page header font, converted to
    // millimetres. The titles start below five such lines plus 5 more pixels.
    const double line =
        TXJPrintGrid::pixelsToMm(TXJPrintGrid::TextHeight(printer.PageHeaderFont, QStringLiteral("Wg")));
    // The first header line starts at the page margin.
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
            // The family is compared through QFont, so the name matches however the font system
            // resolves 宋体.
            EXPECT_EQ(item.font.family(), QFont(QStringLiteral("宋体")).family());
            EXPECT_EQ(item.font.pointSizeF(), 12); // 16 pixels
            EXPECT_TRUE(item.align & Qt::AlignHCenter);
        }
    // Three columns fit on an A4 portrait page of 210 × 297 mm.
    EXPECT_EQ(page.size, QSizeF(210, 297));

    // Without a title the second line stays empty.
    printer.setCenterLine(2, QString());
    // Prepare runs again on the same printer and rebuilds the pages, so the cleared line no longer
    // prints.
    EXPECT_TRUE(textsAt(printer.Prepare().pages()[0], top + line).isEmpty());
}

TEST_F(QueryGridPrintTest, TitlesRepeatOnEveryPageAndTheSumsFollowTheLastRecord)
{
    // 120 records need more than one page.
    fill(120);
    TXJQueryGridPrinter printer(&grid);
    const TRMReport &report = printer.Prepare();
    ASSERT_GT(report.pageCount(), 1);
    // The column titles repeat on every page, the first and last records land on the first and
    // last pages, and the sum 240 (120 × 2) appears only after the last record.
    for (const ReportPage &page : report.pages())
        EXPECT_TRUE(prints(page, QStringLiteral("书名[全称]")));
    EXPECT_TRUE(prints(report.pages().front(), QStringLiteral("[书名]0")));
    EXPECT_TRUE(prints(report.pages().back(), QStringLiteral("[书名]119")));
    EXPECT_TRUE(prints(report.pages().back(), QStringLiteral("240")));
    EXPECT_FALSE(prints(report.pages().front(), QStringLiteral("240")));

    QTemporaryDir dir;
    // PrintToPdf is expected to report success when writing into the temporary folder.
    EXPECT_TRUE(printer.PrintToPdf(dir.filePath(QStringLiteral("query.pdf"))));
}

TEST_F(QueryGridPrintTest, MoneyPrintsAndExportsToTheCentWithTheSumOfTheAmountsPrinted)
{
    // A price total per class, as the holdings window shows it: a Double column of a money name.
    MemTable sums{{{QStringLiteral("Sortcode"), FieldKind::Text, 20},
                   {QStringLiteral("BookSum"), FieldKind::Double, 0}}};
    sums.appendRecord({QStringLiteral("I"), 0.125});
    sums.appendRecord({QStringLiteral("T"), 1.005});
    sums.appendRecord({QStringLiteral("Z"), 227.9});
    TXJQueryGrid sumsGrid;
    sumsGrid.setDataset(&sums);
    sumsGrid.setColumns({{QStringLiteral("Sortcode"), QStringLiteral("分类编号"), 90},
                         {QStringLiteral("BookSum"), QStringLiteral("金额"), 130}});
    sumsGrid.setSumFields({QStringLiteral("BookSum")});
    TXJQueryGridPrinter printer(&sumsGrid);
    const TRMReport &report = printer.Prepare();
    ASSERT_EQ(report.pageCount(), 1);
    // The amounts are expected as 0.13, 1.01 and 227.90. The sum printed is 229.04, the total of
    // those rounded amounts (0.13+1.01+227.90); summing the raw values instead would give 229.03.
    for (const char *amount : {"0.13", "1.01", "227.90", "229.04"})
        EXPECT_TRUE(prints(report.pages()[0], QString::fromLatin1(amount))) << amount;

    const QByteArray text = exportedText(report);
    // In the text export, each amount follows a space.
    for (const char *amount : {" 0.13", " 1.01", " 227.90", " 229.04"})
        EXPECT_TRUE(text.contains(amount)) << amount;
}

TEST_F(QueryGridPrintTest, AnEmptyResultPrintsTheHeaderAndTitlesAndAWideGridTurnsThePage)
{
    // With no records, the page still carries the header line and the column titles.
    fill(0);
    std::vector<TXJQueryColumn> wide;
    // Twelve columns, all on the Name field, are titled 列0 to 列11 and are 90 pixels each.
    for (int i = 0; i < 12; ++i)
        wide.push_back({QStringLiteral("Name"), QStringLiteral("列%1").arg(i), 90});
    grid.setColumns(wide);
    TXJQueryGridPrinter printer(&grid);
    printer.setCenterLine(1, QStringLiteral("青简图书馆"));
    const TRMReport &report = printer.Prepare();
    ASSERT_EQ(report.pageCount(), 1);
    EXPECT_TRUE(prints(report.pages()[0], QStringLiteral("青简图书馆")));
    EXPECT_TRUE(prints(report.pages()[0], QStringLiteral("列11")));
    // Too wide for portrait, the page turns to landscape: 297 × 210 mm.
    EXPECT_EQ(report.pages()[0].size, QSizeF(297, 210));
    // 12 columns of 90 pixels (286 mm) fit across the landscape page within its margins.
    double right = 0;
    // The rightmost edge of any item must stay inside the right margin, allowing 0.01 mm of
    // rounding.
    for (const PageItem &item : report.pages()[0].items)
        right = std::max(right, item.rect.right());
    EXPECT_LE(right, 297 - printer.Margin + 0.01);
}

TEST_F(QueryGridPrintTest, EachColumnTakesTheWidthOfItsWidestValueAndEveryValuePrintsWhole)
{
    // The daily new-items window's columns at their widths, with a set number and amounts
    // longer than those widths hold at the data font: the page's room goes to them, and the
    // preview (96 dots per inch) and the printer (600) print every value whole.
    MemTable items{{{QStringLiteral("Code"), FieldKind::Text, 30},
                    {QStringLiteral("Name"), FieldKind::Text, 100},
                    {QStringLiteral("CodeSet"), FieldKind::Text, 20},
                    {QStringLiteral("Scode"), FieldKind::Text, 20},
                    {QStringLiteral("SortCode"), FieldKind::Text, 20},
                    {QStringLiteral("BookIsbn"), FieldKind::Text, 20},
                    {QStringLiteral("Publisher"), FieldKind::Text, 100},
                    {QStringLiteral("Writer"), FieldKind::Text, 30},
                    {QStringLiteral("BookPrice"), FieldKind::Double, 0},
                    {QStringLiteral("AvePrice"), FieldKind::Double, 0},
                    {QStringLiteral("BookPage"), FieldKind::Text, 20},
                    {QStringLiteral("PubDate"), FieldKind::Text, 20},
                    {QStringLiteral("Supplier"), FieldKind::Text, 100},
                    {QStringLiteral("RegDate"), FieldKind::Date, 0},
                    {QStringLiteral("YName"), FieldKind::Text, 100}}};
    // One long value per field, in field order. The price and date values are wider than their
    // columns hold at the data font.
    const QVariantList longValues{QStringLiteral("0000012345"),
                                  QStringLiteral("图书馆学概论"),
                                  QStringLiteral("CS-0002"),
                                  QStringLiteral("TP312.8/123"),
                                  QStringLiteral("TP312"),
                                  QStringLiteral("978-7-111-12345-6"),
                                  QStringLiteral("机械工业出版社"),
                                  QStringLiteral("王立"),
                                  1234567.13,
                                  1234567.13,
                                  QStringLiteral("352"),
                                  QStringLiteral("2013-05"),
                                  QStringLiteral("新华书店"),
                                  QDate(2013, 3, 18),
                                  QStringLiteral("Introduction")};
    items.appendRecord(longValues);
    // A second record of short or empty values. Its prices bring each sum to 1234567.13 + 25.5 =
    // 1234592.63.
    items.appendRecord({QStringLiteral("0000012346"), QStringLiteral("红楼梦"), QStringLiteral("1"),
                        QStringLiteral("I242"), QStringLiteral("I"), QString(), QString(), QString(), 25.5,
                        25.5, QString(), QString(), QString(), QDate(2013, 3, 18), QString()});
    TXJQueryGrid dayIn;
    dayIn.setDataset(&items);
    dayIn.setColumns({{QStringLiteral("Code"), QStringLiteral("图书编号"), 90},
                      {QStringLiteral("Name"), QStringLiteral("中文名称"), 180},
                      {QStringLiteral("CodeSet"), QStringLiteral("卷册号"), 50},
                      {QStringLiteral("Scode"), QStringLiteral("索书号"), 90},
                      {QStringLiteral("SortCode"), QStringLiteral("分类号"), 70},
                      {QStringLiteral("BookIsbn"), QStringLiteral("ISBN号"), 110},
                      {QStringLiteral("Publisher"), QStringLiteral("出版社"), 140},
                      {QStringLiteral("Writer"), QStringLiteral("作者"), 90},
                      {QStringLiteral("BookPrice"), QStringLiteral("价格"), 60},
                      {QStringLiteral("AvePrice"), QStringLiteral("成本价"), 60},
                      {QStringLiteral("BookPage"), QStringLiteral("页码"), 50},
                      {QStringLiteral("PubDate"), QStringLiteral("出版日期"), 75},
                      {QStringLiteral("Supplier"), QStringLiteral("供应商"), 120},
                      {QStringLiteral("RegDate"), QStringLiteral("登记日期"), 80},
                      {QStringLiteral("YName"), QStringLiteral("原文名称"), 150}});
    // Both price columns get a sum.
    dayIn.setSumFields({QStringLiteral("BookPrice"), QStringLiteral("AvePrice")});
    TXJQueryGridPrinter printer(&dayIn);
    printer.setCenterLine(2, QStringLiteral("每日进书"));
    const TRMReport &report = printer.Prepare();
    ASSERT_GT(report.pageCount(), 0);
    QStringList printed;
    for (const ReportPage &page : report.pages())
        for (const PageItem &item : page.items) {
            // Skips non-text items, labels, line-layout items and blanks, so that only cell and
            // sum values are checked.
            if (item.kind != PageItem::Kind::Text || item.source == PageItem::Source::Label ||
                item.lineLayout || item.text.trimmed().isEmpty())
                continue;
            SCOPED_TRACE(item.text.toStdString());
            // Each value must be drawn whole at both preview and printer resolution.
            for (const double dpi : {96.0, 600.0})
                EXPECT_EQ(qj::reports::testsupport::drawnText(item, dpi).toStdString(),
                          item.text.toStdString())
                    << dpi;
            // The room is the item's width less the padding on both sides. A fit scale of 1 means
            // the value was not shrunk to fit.
            const double room = item.rect.width() - 2 * qj::reports::FramedTextPadding;
            EXPECT_EQ(qj::reports::fitLine(item, item.text, room).scale, 1);
            printed << item.text;
        }
    // Values from the long record, plus the price sum, must appear among the printed texts.
    for (const char *value : {"CS-0002", "1234567.13", "978-7-111-12345-6", "1234592.63"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(value))) << value;
}

TEST_F(QueryGridPrintTest, TheSumsRowIsNumbersInThePreviewsWorkbook)
{
    // The holdings per class with their sums, saved from the preview as a workbook: the sums
    // are numbers, as the rows above them, the amount in the money format.
    if (!qj::test::canReadWorkbooks())
        GTEST_SKIP() << "unzip is not installed";
    MemTable sums{{{QStringLiteral("Sortcode"), FieldKind::Text, 20},
                   {QStringLiteral("BookQty"), FieldKind::Long, 0},
                   {QStringLiteral("BookSum"), FieldKind::Double, 0}}};
    // The sums are expected as 4+6 = 10 books and 1234567.13+19.07 = 1234586.2, which is how the
    // amount is looked up as cell text below.
    sums.appendRecord({QStringLiteral("I"), 4, 1234567.13});
    sums.appendRecord({QStringLiteral("T"), 6, 19.07});
    TXJQueryGrid sumsGrid;
    sumsGrid.setDataset(&sums);
    sumsGrid.setColumns({{QStringLiteral("Sortcode"), QStringLiteral("分类编号"), 90},
                         {QStringLiteral("BookQty"), QStringLiteral("册数"), 60},
                         {QStringLiteral("BookSum"), QStringLiteral("金额"), 130}});
    sumsGrid.setSumFields({QStringLiteral("BookQty"), QStringLiteral("BookSum")});
    TXJQueryGridPrinter printer(&sumsGrid);
    const TRMReport &report = printer.Prepare();
    ASSERT_EQ(report.pageCount(), 1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("图书分类统计.xlsx"));
    ASSERT_TRUE(report.exportToExcel(path));
    qj::test::XlsxSheet sheet;
    QString error;
    ASSERT_TRUE(sheet.load(path, &error)) << error.toStdString();
    QHash<QString, QString> refOf; // the sheet's cells by their value
    // Maps each cell's text to its reference across columns A to H of every row. A text seen twice
    // keeps its last reference.
    for (int row = 1; row <= sheet.lastRow(); ++row)
        for (const QChar column : QStringLiteral("ABCDEFGH")) {
            const QString ref = column + QString::number(row);
            if (const qj::test::XlsxCell *cell = sheet.cell(ref))
                refOf.insert(cell->value, ref);
        }
    // Both sum cells must be numeric (type "n"). The count takes the General format and the amount
    // takes the money format given here.
    for (const auto &[value, format] : {std::pair{"10", "General"}, std::pair{"1234586.2", "#,##0.00_ "}}) {
        const qj::test::XlsxCell *cell = sheet.cell(refOf.value(QString::fromLatin1(value)));
        ASSERT_TRUE(cell) << value;
        EXPECT_EQ(cell->type.toStdString(), "n") << value;
        EXPECT_EQ(sheet.look(refOf.value(QString::fromLatin1(value))).numFmt.toStdString(), format) << value;
    }
}

TEST_F(QueryGridPrintTest, ALoansQueryExportsToTextAsItsPagesShowIt)
{
    // A loans query window's print saved from the preview as a text file: the records in one
    // ruled grid (the rule between two records is one line, as printed), every date whole.
    MemTable loans{{{QStringLiteral("Code"), FieldKind::Text, 20},
                    {QStringLiteral("Name"), FieldKind::Text, 100},
                    {QStringLiteral("Reader"), FieldKind::Text, 20},
                    {QStringLiteral("Out"), FieldKind::Date, 0},
                    {QStringLiteral("Due"), FieldKind::Date, 0},
                    {QStringLiteral("Times"), FieldKind::Long, 0}}};
    // Six loans alternate two names and two readers. Out and Due step a day per record, and Times
    // is 0 to 5, so its sum is 15.
    for (int i = 0; i < 6; ++i)
        loans.appendRecord({QStringLiteral("B%1").arg(i + 1, 4, 10, QLatin1Char('0')),
                            i % 2 ? QStringLiteral("红楼梦") : QStringLiteral("C++ Primer"),
                            i % 3 ? QStringLiteral("张三") : QStringLiteral("欧阳修"), QDate(2012, 1, 1 + i),
                            QDate(2012, 2, 10 + i), i});
    TXJQueryGrid loansGrid;
    loansGrid.setDataset(&loans);
    loansGrid.setColumns({{QStringLiteral("Code"), QStringLiteral("条码"), 60},
                          {QStringLiteral("Name"), QStringLiteral("书名"), 120},
                          {QStringLiteral("Reader"), QStringLiteral("读者"), 40},
                          {QStringLiteral("Out"), QStringLiteral("借书日期"), 70},
                          {QStringLiteral("Due"), QStringLiteral("应还日期"), 70},
                          {QStringLiteral("Times"), QStringLiteral("次"), 24}});
    loansGrid.setSumFields({QStringLiteral("Times")});
    TXJQueryGridPrinter printer(&loansGrid);
    printer.setCenterLine(1, QStringLiteral("青简图书馆"));
    printer.setCenterLine(2, QStringLiteral("借阅查询"));
    printer.setLeftLine(5, QStringLiteral("借书日期: 从2012-01-01 到 2012-01-31"));
    const TRMReport &report = printer.Prepare();
    ASSERT_EQ(report.pageCount(), 1);
    const QByteArray bytes = exportedText(report);
    // The export is GBK bytes, decoded here so that it can be compared with the page texts.
    const QString text = QTextCodec::codecForName("GBK")->toUnicode(bytes);
    // Every non-blank text on the page, trimmed, must turn up somewhere in the export.
    for (const PageItem &item : report.pages()[0].items) {
        if (item.kind == PageItem::Kind::Text && !item.text.trimmed().isEmpty()) {
            EXPECT_TRUE(text.contains(item.text.trimmed())) << item.text.toStdString();
        }
    }

    // The grid's lines, all as wide in a monospace view (GBK bytes); never two rules in a row.
    const QByteArray bar = qj::text::encodeGbk(QStringLiteral("│"));
    const QByteArray rule = qj::text::encodeGbk(QStringLiteral("─"));
    QList<QByteArray> grid;
    // Keeps only the lines that carry a bar or a rule, which are the lines of the ruled grid.
    for (const QByteArray &line : bytes.split('\n'))
        if (line.contains(bar) || line.contains(rule))
            grid << line;
    // The title row, 6 records and the sums row make 8 rows; each has a rule above it and one rule
    // closes the grid, so 2 × 8 + 1 = 17 lines.
    ASSERT_EQ(grid.size(), 2 * (6 + 2) + 1); // titles, records and sums, each under a rule
    for (qsizetype i = 0; i < grid.size(); ++i) {
        // Every grid line has the same byte length as the first. Odd lines carry bars and even
        // lines are rules, so no two rules are adjacent.
        EXPECT_EQ(grid[i].size(), grid.front().size()) << i;
        EXPECT_EQ(grid[i].contains(bar), i % 2 == 1) << i;
    }
    // The golden file; KELPO_UPDATE_GOLDEN=1 writes it.
    QFile golden(QStringLiteral(KELPO_SOURCE_DIR "/tests/data/reports/query_loans.txt"));
    // When the variable is set to a non-zero value, the export overwrites the golden file before
    // the comparison below.
    if (qEnvironmentVariableIntValue("KELPO_UPDATE_GOLDEN")) {
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
        golden.write(bytes);
        golden.close();
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // Both sides are compared as std::string so that a mismatch prints both texts.
    EXPECT_EQ(text.toStdString(), QTextCodec::codecForName("GBK")->toUnicode(golden.readAll()).toStdString());
}

} // namespace
