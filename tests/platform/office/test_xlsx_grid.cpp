// The workbook a grid export writes, read back cell by cell: types, formats, row marks, title
// and footer, and the dataset left as the grid expects it.
#include "XlsxReader.h"

#include "platform/db/Dataset.h"
#include "platform/office/XlsxGrid.h"
#include "tests/support/FileOnlySuites.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using qj::db::Currency;
using qj::db::FieldKind;
using qj::db::MemTable;
using qj::office::GridColumn;
using qj::office::SheetOptions;
using qj::test::XlsxSheet;

namespace {

/// One field of each kind the grids show, as a query over the loans would give them.
MemTable kinds()
{
    // Its fields are in the same order as kindColumns(), so columns A to G hold Title to Remarks,
    // and appended records list their values in this order.
    return MemTable({{QStringLiteral("Title"), FieldKind::Text, 100},
                     {QStringLiteral("Price"), FieldKind::Double},
                     {QStringLiteral("Fine"), FieldKind::Currency},
                     {QStringLiteral("Times"), FieldKind::Long},
                     {QStringLiteral("BorrowDate"), FieldKind::Date},
                     {QStringLiteral("IsPay"), FieldKind::Boolean},
                     {QStringLiteral("Remarks"), FieldKind::Memo}});
}

std::vector<GridColumn> kindColumns()
{
    // Each column gives a field, a caption and a width in pixels. The sheet width is that width
    // divided by 6, so 80 becomes 13.
    return {{QStringLiteral("Title"), QStringLiteral("书名"), 180},
            {QStringLiteral("Price"), QStringLiteral("价格"), 60},
            {QStringLiteral("Fine"), QStringLiteral("罚款"), 60},
            {QStringLiteral("Times"), QStringLiteral("次数"), 40},
            {QStringLiteral("BorrowDate"), QStringLiteral("借书日期"), 80},
            {QStringLiteral("IsPay"), QStringLiteral("已交"), 40},
            {QStringLiteral("Remarks"), QStringLiteral("备注"), 120}};
}

class XlsxGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // XlsxSheet needs canReadWorkbooks() to read the file back. When it returns false, every
        // test of this fixture is skipped.
        if (!qj::test::canReadWorkbooks())
            GTEST_SKIP() << "the unzip tool is not installed";
    }

    // Every write in a test goes to the same default file, overwriting the last one.
    QString path(const QString &name = QStringLiteral("grid.xlsx")) const { return dir.filePath(name); }

    // A load failure is recorded without stopping the test. The sheet is still returned, so later
    // checks fail on its content.
    XlsxSheet write(MemTable &table, const std::vector<GridColumn> &columns, const SheetOptions &options = {})
    {
        qj::office::writeGridWorkbook(path(), table, columns, options);
        XlsxSheet sheet;
        QString error;
        EXPECT_TRUE(sheet.load(path(), &error)) << error.toStdString();
        return sheet;
    }

    // The folder and every file written in it go when the fixture is destroyed.
    QTemporaryDir dir;
};

KELPO_FILE_ONLY_SUITE(XlsxGridTest);

TEST_F(XlsxGridTest, EveryValueKeepsItsTypeAndFormatAndNothingIsAFormula)
{
    MemTable t = kinds();
    // The texts start with =, + and @, and the memo with -, so writing them as formulas would
    // change them. Each must come back as inline text.
    t.appendRecord({QStringLiteral("=1+1"), 1234.5,
                    QVariant::fromValue(Currency::fromString(QStringLiteral("0.35"))), 42, QDate(2013, 3, 18),
                    true, QStringLiteral("第一行\n第二行")});
    t.appendRecord({QStringLiteral("+86 138"), -0.5, QVariant::fromValue(Currency()), 0, QDate(2013, 12, 1),
                    false, QStringLiteral("-x")});
    t.appendRecord(
        {QStringLiteral("@x"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    t.appendRecord({QStringLiteral("红楼梦（上）"), 0.0, QVariant(), QVariant(), QVariant(), QVariant(),
                    QStringLiteral("123")});
    // An all-null record becomes sheet row 6, under the captions and the four earlier records.
    t.appendRecord({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    const XlsxSheet sheet = write(t, kindColumns());

    const QString text = QStringLiteral("@"), decimal = QStringLiteral("#,##0.00_ "),
                  date = QStringLiteral("yyyy-mm-dd"), general = QStringLiteral("General");
    // The blank type is a cell that carries its column's style but has neither a type nor a value.
    const QString inlineText = QStringLiteral("inlineStr"), number = QStringLiteral("n"), blank;
    struct Case {
        const char *ref;
        QString type;
        QString value;
        QString format;
    } cases[] = {
        {"A2", inlineText, QStringLiteral("=1+1"), text},
        {"A3", inlineText, QStringLiteral("+86 138"), text},
        {"A4", inlineText, QStringLiteral("@x"), text},
        {"A5", inlineText, QStringLiteral("红楼梦（上）"), text},
        {"A6", blank, QString(), text}, // NULL text: formatted, empty
        {"B2", number, QStringLiteral("1234.5"), decimal},
        {"B3", number, QStringLiteral("-0.5"), decimal},
        {"B4", blank, QString(), decimal},
        {"B5", number, QStringLiteral("0"), decimal},
        {"C2", number, QStringLiteral("0.35"), general}, // money keeps the default format
        {"C3", number, QStringLiteral("0"), general},
        {"D2", number, QStringLiteral("42"), general},
        {"E2", number, QStringLiteral("41351"), date}, // 2013-03-18 as a spreadsheet date
        {"E3", number, QStringLiteral("41609"), date},
        {"E4", blank, QString(), date},
        {"F2", inlineText, QStringLiteral("是"), general},
        {"F3", inlineText, QStringLiteral("否"), general},
        {"G2", inlineText, QStringLiteral("第一行\n第二行"), text},
        {"G3", inlineText, QStringLiteral("-x"), text},
        {"G5", inlineText, QStringLiteral("123"), text}, // digits in a text field stay text
    };
    // The expected date serials count days in the 1900 system: 2013-05-20 is 41414, so 2013-03-18,
    // which is 63 days earlier, is 41351, and 2013-12-01, which is 195 days later, is 41609.
    // Yes/No fields are written as the texts 是 and 否.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ref);
        const qj::test::XlsxCell *cell = sheet.cell(QString::fromLatin1(c.ref));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->type, c.type);
        EXPECT_EQ(cell->value, c.value);
        EXPECT_FALSE(cell->formula);
        EXPECT_EQ(sheet.look(QString::fromLatin1(c.ref)).numFmt, c.format);
    }
    // NULL numbers, money, integers and Yes/No of the default format leave no cell at all.
    for (const char *ref : {"C4", "D4", "F4"})
        EXPECT_EQ(sheet.cell(QString::fromLatin1(ref)), nullptr) << ref;
    // The sheet holds captions plus five records, and no cell anywhere is a formula.
    EXPECT_FALSE(sheet.anyFormula());
    EXPECT_EQ(sheet.lastRow(), 6);
}

// Money is written as the grid shows it, to the cent: the sheet shows the window's figures and
// adds them up. Written whole, 3.0149999999999997 reads 3.015 in the file and 3.02 in a sheet.
TEST_F(XlsxGridTest, MoneyIsWrittenAsTheGridShowsIt)
{
    MemTable t({{QStringLiteral("BookPrice"), FieldKind::Double},
                {QStringLiteral("ExceedFund"), FieldKind::Currency},
                {QStringLiteral("ExceedDay"), FieldKind::Double}});
    // Rounding works on the stored double. 3.0149999999999997 is just below 3.015, so it gives
    // 3.01.
    t.appendRecord(
        {3.0149999999999997, QVariant::fromValue(Currency::fromString(QStringLiteral("12.345"))), 2.5});
    // 0.00495 is below half a cent and gives 0. The currency -0.125 rounds away from zero to
    // -0.13.
    t.appendRecord({0.00495, QVariant::fromValue(Currency::fromString(QStringLiteral("-0.125"))), 0.125});
    const XlsxSheet sheet = write(t, {{QStringLiteral("BookPrice"), QStringLiteral("价格"), 60},
                                      {QStringLiteral("ExceedFund"), QStringLiteral("罚款"), 60},
                                      {QStringLiteral("ExceedDay"), QStringLiteral("天数"), 60}});
    // Both Double fields are the same kind, yet only BookPrice is cut to cents; ExceedDay keeps
    // 0.125. Which columns count as money therefore depends on the field, not on its kind alone.
    const struct {
        const char *ref, *value;
    } cases[] = {{"A2", "3.01"}, {"B2", "12.35"}, {"C2", "2.5"},
                 {"A3", "0"},    {"B3", "-0.13"}, {"C3", "0.125"}};
    for (const auto &c : cases) {
        const qj::test::XlsxCell *cell = sheet.cell(QString::fromLatin1(c.ref));
        ASSERT_NE(cell, nullptr) << c.ref;
        EXPECT_EQ(cell->value, QString::fromLatin1(c.value)) << c.ref;
    }
}

TEST_F(XlsxGridTest, CaptionRowIsBoldCentredGreyAndColumnsTakeAPixelWidthOverSix)
{
    MemTable t = kinds();
    const XlsxSheet sheet = write(t, kindColumns());
    const char *captions[] = {"书名", "价格", "罚款", "次数", "借书日期", "已交", "备注"};
    for (int c = 1; c <= 7; ++c) {
        const QString ref = qj::office::ExcelColumnName(c) + QStringLiteral("1");
        SCOPED_TRACE(ref.toStdString());
        ASSERT_NE(sheet.cell(ref), nullptr);
        EXPECT_EQ(sheet.cell(ref)->value, QString::fromUtf8(captions[c - 1]));
        const qj::test::XlsxLook look = sheet.look(ref);
        EXPECT_TRUE(look.bold);
        EXPECT_EQ(look.hAlign, QStringLiteral("center"));
        EXPECT_EQ(look.fill, QStringLiteral("FFC0C0C0"));
        EXPECT_FALSE(look.border);
        // The division is an integer one, so 80 pixels gives width 13 and 40 gives 6.
        EXPECT_EQ(int(sheet.columnWidth(c)), kindColumns()[size_t(c - 1)].width / 6);
    }
    // An empty dataset: the captions and nothing else.
    EXPECT_EQ(sheet.lastRow(), 1);
    // Without a title or a footer nothing is merged.
    EXPECT_TRUE(sheet.merges().isEmpty());
}

TEST_F(XlsxGridTest, QuorbelIdMarksRowsAboveTwoBoldAndThreeAlsoColoured)
{
    MemTable t(
        {{QStringLiteral("Code"), FieldKind::Text, 20}, {QStringLiteral("QuorbelID"), FieldKind::Long}});
    // QuorbelID is not a shown column, yet its value decides the look of each row's cells. Ids 2,
    // 3 and 4 fall on sheet rows 2 to 4, and the null id on row 5.
    for (int id : {2, 3, 4})
        t.appendRecord({QStringLiteral("B%1").arg(id), id});
    t.appendRecord({QStringLiteral("B-null"), QVariant()});
    const XlsxSheet sheet = write(t, {{QStringLiteral("Code"), QStringLiteral("条码"), 60}});

    struct Case {
        const char *ref;
        bool bold;
        QString fill;
        QString font;
    } cases[] = {
        {"A2", false, QString(), QString()},
        {"A3", true, QStringLiteral("FFFFCC99"), QStringLiteral("FF0000FF")},
        {"A4", true, QString(), QString()},
        {"A5", false, QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ref);
        const qj::test::XlsxLook look = sheet.look(QString::fromLatin1(c.ref));
        EXPECT_EQ(look.bold, c.bold);
        EXPECT_EQ(look.fill, c.fill);
        EXPECT_EQ(look.fontColor, c.font);
        EXPECT_EQ(look.numFmt, QStringLiteral("@")); // the mark adds to the column's format
    }
}

TEST_F(XlsxGridTest, TitleAndFooterAreMergedOverTheColumnsWithTheirHeights)
{
    MemTable t = kinds();
    t.appendRecord({QStringLiteral("西游记"), 12.5, QVariant(), 1, QDate(2013, 1, 2), false, QVariant()});
    t.appendRecord({QStringLiteral("水浒传"), 20.0, QVariant(), 2, QDate(2013, 1, 3), true, QVariant()});
    const XlsxSheet sheet =
        write(t, kindColumns(), {QStringLiteral("借书清单"), QStringLiteral("合计: 2 册\n制表: 张三"), true});

    EXPECT_EQ(sheet.cell(QStringLiteral("A1"))->value, QStringLiteral("借书清单"));
    const qj::test::XlsxLook title = sheet.look(QStringLiteral("A1"));
    EXPECT_TRUE(title.bold);
    EXPECT_EQ(title.fontSize, 18);
    EXPECT_EQ(title.hAlign, QStringLiteral("center"));
    EXPECT_EQ(title.vAlign, QStringLiteral("bottom"));
    // With a title, the captions move to row 2, the two records to rows 3 and 4, and the footer to
    // row 5.
    EXPECT_EQ(sheet.rowHeight(1), 24);

    EXPECT_EQ(sheet.cell(QStringLiteral("A2"))->value, QStringLiteral("书名")); // captions under the title
    EXPECT_EQ(sheet.cell(QStringLiteral("A4"))->value, QStringLiteral("水浒传"));
    EXPECT_EQ(sheet.cell(QStringLiteral("A5"))->value, QStringLiteral("合计: 2 册\n制表: 张三"));
    EXPECT_TRUE(sheet.look(QStringLiteral("A5")).wrap);
    EXPECT_EQ(sheet.rowHeight(5), 2 * 14);
    // Both merges span the seven columns, A to G.
    EXPECT_EQ(sheet.merges(), (QStringList{QStringLiteral("A1:G1"), QStringLiteral("A5:G5")}));

    // Borders frame the captions and the data, not the title or the footer.
    for (const char *ref : {"A2", "G2", "A3", "D4", "G4"}) {
        EXPECT_TRUE(sheet.look(QString::fromLatin1(ref)).border) << ref;
        EXPECT_EQ(sheet.look(QString::fromLatin1(ref)).fontSize, 12) << ref;
    }
    for (const char *ref : {"A1", "A5"})
        EXPECT_FALSE(sheet.look(QString::fromLatin1(ref)).border) << ref;
}

TEST_F(XlsxGridTest, ATitleOverAnEmptyDatasetLeavesTitleAndCaptionsOnly)
{
    MemTable t = kinds();
    const XlsxSheet sheet = write(t, kindColumns(), {QStringLiteral("借书清单"), QString(), false});
    // An empty footer adds no row and no merge, so the sheet ends at the captions in row 2.
    EXPECT_EQ(sheet.lastRow(), 2);
    EXPECT_EQ(sheet.cell(QStringLiteral("A2"))->value, QStringLiteral("书名"));
    EXPECT_EQ(sheet.merges(), QStringList{QStringLiteral("A1:G1")});
}

TEST_F(XlsxGridTest, TheDatasetEndsOnItsFirstRecordWithControlsEnabledWhateverHappens)
{
    MemTable t = kinds();
    for (int i = 0; i < 3; ++i)
        t.appendRecord({QStringLiteral("书%1").arg(i), QVariant(), QVariant(), QVariant(), QVariant(),
                        QVariant(), QVariant()});
    // Moving off the first record makes the reset to record 0 observable.
    t.setRecNo(2);
    write(t, kindColumns());
    EXPECT_EQ(t.recNo(), 0);
    EXPECT_FALSE(t.controlsDisabled());

    // A column naming no field of the dataset stops the export before any file is made.
    t.setRecNo(2);
    const QString missing = path(QStringLiteral("missing.xlsx"));
    // The column refers to a field the dataset lacks. The error reason quotes its caption, and the
    // export stops before the file is created.
    try {
        qj::office::writeGridWorkbook(missing, t,
                                      {{QStringLiteral("NoSuchField"), QStringLiteral("无此列"), 60}});
        ADD_FAILURE() << "no error";
    } catch (const qj::office::OfficeError &e) {
        EXPECT_TRUE(e.reason().contains(QStringLiteral("无此列"))) << e.what();
    }
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(t.recNo(), 0);
    EXPECT_FALSE(t.controlsDisabled());
}

TEST_F(XlsxGridTest, AFileThatCannotBeWrittenSaysWhy)
{
    MemTable t = kinds();
    const QString inMissingFolder = dir.filePath(QStringLiteral("no/such/folder/grid.xlsx"));
    // The folder does not exist, so the write throws, yet the dataset's controls are enabled again
    // afterwards.
    EXPECT_THROW(qj::office::writeGridWorkbook(inMissingFolder, t, kindColumns()), qj::office::OfficeError);
    EXPECT_FALSE(t.controlsDisabled());
}

KELPO_FILE_ONLY_SUITE(ExcelColumnNameTest);

TEST(ExcelColumnNameTest, LettersOfTheFirstHundredAndFiftySixColumns)
{
    // Letters count in base 26 with A = 1: 130 is D (4 × 26) plus Z (26), and 156 is EZ. Column
    // 157 and anything below 1 give an empty name.
    const std::pair<int, const char *> cases[] = {{1, "A"},   {2, "B"},   {26, "Z"},   {27, "AA"},
                                                  {52, "AZ"}, {53, "BA"}, {130, "DZ"}, {156, "EZ"},
                                                  {157, ""},  {0, ""},    {-1, ""}};
    for (const auto &[column, letters] : cases)
        EXPECT_EQ(qj::office::ExcelColumnName(column), QString::fromLatin1(letters)) << column;
}

KELPO_FILE_ONLY_SUITE(CountTextLinesTest);

TEST(CountTextLinesTest, LinesAreSeparatedByAnyLineBreak)
{
    // \r\n counts as a single break and a lone \r as one break. A trailing break adds no line, so
    // "a\n" is one line, while an empty line between two breaks counts, so "a\n\nb" is three. The
    // empty text has no lines.
    const std::pair<const char *, int> cases[] = {{"", 0},     {"合计", 1}, {"a\nb", 2},   {"a\r\nb\r\nc", 3},
                                                  {"a\rb", 2}, {"a\n", 1},  {"a\n\nb", 3}, {"\n", 1}};
    for (const auto &[text, lines] : cases)
        EXPECT_EQ(qj::office::CountTextLines(QString::fromUtf8(text)), lines) << text;
}

} // namespace
