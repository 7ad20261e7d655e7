// Workbooks: the same content saved as .xlsx and .xls by LibreOffice Calc, a workbook written
// by libxlsxwriter in constant-memory mode, and small hand-made zips for each rule and damage.
#include "platform/office/ReadError.h"
#include "platform/office/ReadProgress.h"
#include "platform/office/SheetCells.h"
#include "platform/office/WorkbookReader.h"
#include "platform/office/XlsReader.h"
#include "platform/office/XlsxReader.h"
#include "tests/platform/office/OfficeFixtures.h"
#include "tests/support/FileOnlySuites.h"

#include <QTemporaryDir>

#include <algorithm>
#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

// The cases below name only the parts of a workbook they need.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace qj::office;
using qj::test::dataFile;

namespace {

using Parts = std::vector<std::pair<QString, QByteArray>>;

QByteArray makeZip(const Parts &parts)
{
    // QTemporaryDir deletes its folder when it goes out of scope, so the archive is read back into
    // memory before returning; the returned bytes do not depend on the file.
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("parts.zip")).toLocal8Bit();
    // APPEND_STATUS_CREATE starts a new archive at this path rather than adding to an existing
    // one.
    zipFile zip = zipOpen64(path.constData(), APPEND_STATUS_CREATE);
    for (const auto &[name, data] : parts) {
        // A zeroed zip_fileinfo gives each entry no timestamp and no file attributes.
        zip_fileinfo info{};
        // Each part is deflated at the default level, and the final argument 1 asks minizip for
        // zip64 headers. Entries appear in the archive in the order the list gives them.
        zipOpenNewFileInZip64(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                              Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1);
        zipWriteInFileInZip(zip, data.constData(), unsigned(data.size()));
        zipCloseFileInZip(zip);
    }
    // The central directory is written only on close, so the file is not an openable zip until
    // this call.
    zipClose(zip, nullptr);
    QFile f(QString::fromLocal8Bit(path));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The default SpreadsheetML namespace and the r: relationships prefix, pasted inside the opening
// tag of each root element. The trailing space in the first literal separates the two attributes.
const QByteArray Ns = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                      R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";

// The variable pieces of a one-sheet .xlsx. Cases use aggregate initialisation and name only the
// leading fields; the rest keep these defaults.
struct Book {
    QByteArray sheetData;     // the rows of sheet 1
    QByteArray sharedStrings; // the <si> items
    QByteArray numFmts;       // <numFmt> items
    // With only this entry, style index 0 is numFmtId 0 (General). A case that uses s="1" or
    // higher replaces the whole list and must keep an entry at index 0.
    QByteArray cellXfs = "<xf numFmtId=\"0\"/>";
    // Inserted before <sheets>, for example <workbookPr date1904="1"/>.
    QByteArray workbookPr;
};

// Builds a workbook with a single sheet S1 reached through rId1. It has no _rels/.rels and no
// content-types part, so the sheet, the shared strings and the styles are found only through
// xl/_rels/workbook.xml.rels. Targets are relative to xl/, except styles, whose target is absolute
// from the package root. The lone cellStyleXfs entry uses format 14, a date. A reader that took a
// cell's format from there instead of from cellXfs would show plain numbers as dates.
QByteArray workbook(const Book &b)
{
    return makeZip({
        {"xl/workbook.xml",
         "<workbook " + Ns + ">" + b.workbookPr +
             "<sheets><sheet name=\"S1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://x/worksheet" Target="worksheets/sheet1.xml"/>)"
         R"(<Relationship Id="rId2" Type="http://x/sharedStrings" Target="sharedStrings.xml"/>)"
         R"(<Relationship Id="rId3" Type="http://x/styles" Target="/xl/styles.xml"/></Relationships>)"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet " + Ns + "><sheetData>" + b.sheetData + "</sheetData></worksheet>"},
        {"xl/sharedStrings.xml", "<sst " + Ns + ">" + b.sharedStrings + "</sst>"},
        {"xl/styles.xml", "<styleSheet " + Ns + "><numFmts>" + b.numFmts +
                              "</numFmts><cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs><cellXfs>" +
                              b.cellXfs + "</cellXfs></styleSheet>"},
    });
}

/// The cells of a sheet as "A1=text" lines, in order.
QStringList dump(const SheetCells &cells)
{
    // Rows are walked from 1 to lastRow(), and each row only over the columns columnsOf() reports.
    // Rows with no cells add no lines. For example, text "x" at row 2, column 3 gives "C2=x".
    QStringList lines;
    for (int row = 1; row <= cells.lastRow(); ++row)
        for (const int column : cells.columnsOf(row))
            lines << cellName(row, column) + QLatin1Char('=') + cells.text(row, column);
    return lines;
}

// Zips, recognised by their leading "PK", go to readXlsx so the part-size limit applies.
// Everything else goes to readWorkbook, which picks the format from the content. A read that does
// not throw returns a marker that no expected reason starts with, so the case fails.
QString readError(const QByteArray &bytes, qint64 limit = MaxWorkbookPartSize)
{
    try {
        // The result is discarded; only whether the read throws matters here.
        bytes.startsWith("PK") ? readXlsx(bytes, limit) : readWorkbook(bytes);
    } catch (const ReadError &e) {
        return e.reason();
    }
    return QStringLiteral("<no error>");
}

} // namespace

KELPO_FILE_ONLY_SUITE(Workbook);

TEST(Workbook, theSameContentSavedAsXlsxAndXlsReadsTheSame)
{
    const QByteArray xlsx = dataFile(QStringLiteral("workbook/readers.xlsx"));
    const QByteArray xls = dataFile(QStringLiteral("workbook/readers.xls"));
    // Asserting the fixtures are present makes a missing data file fail here, rather than as a
    // confusing read error.
    ASSERT_FALSE(xlsx.isEmpty());
    ASSERT_FALSE(xls.isEmpty());
    // Told apart by content: the names do not matter.
    const TextTable fromXlsx = sheetTable(readWorkbook(xlsx), 1);
    const TextTable fromXls = sheetTable(readWorkbook(xls), 1);
    EXPECT_EQ(fromXlsx.columns, fromXls.columns);
    EXPECT_EQ(fromXlsx.rows, fromXls.rows);

    // The column without a heading (J) is left out; the blank row 4 stays as a row.
    EXPECT_EQ(fromXlsx.columns.join(u','),
              QStringLiteral("读者编号,姓名,性别,出生日期,办证时间,押金,电话,停用,备注,合计"));
    // Table rows start at sheet row 2, under the heading in row 1. So rows[2] is the blank sheet
    // row 4, and rows[3] is sheet row 5.
    ASSERT_EQ(fromXlsx.rows.size(), 4u);
    // Values come back as the sheet shows them: leading zeros kept, the phone number as whole
    // digits, and dates in ISO form with seconds on the date-time.
    const std::vector<QString> first = {"000123", "张三",        "男", "2001-05-20", "2013-05-20 14:30:00",
                                        "50.5",   "13800138000", "1",  "一班",       "50.7"};
    EXPECT_EQ(fromXlsx.rows[0], first);
    // Blank cells in the blank row are null QStrings, not empty ones.
    EXPECT_TRUE(std::all_of(fromXlsx.rows[2].begin(), fromXlsx.rows[2].end(),
                            [](const QString &s) { return s.isNull(); }));
    // The leap day must survive the serial-to-date conversion in both formats.
    EXPECT_EQ(fromXlsx.rows[3][3], QStringLiteral("2000-02-29"));
    EXPECT_EQ(fromXlsx.rows[3][9], QStringLiteral("0.3")); // 0.1 + 0.2
    EXPECT_TRUE(fromXlsx.rows[3][6].isNull());             // an empty cell
}

TEST(Workbook, aConstantMemoryWorkbookWithInlineStringsReads)
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("cm.xlsx")).toLocal8Bit();
    lxw_workbook_options options{};
    // In constant-memory mode libxlsxwriter writes strings inline in the sheet instead of in a
    // shared-strings part, so this covers t="inlineStr" cells from a real writer.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(path.constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    worksheet_write_string(sheet, 0, 0, "编号", nullptr);
    worksheet_write_string(sheet, 0, 1, "书名", nullptr);
    worksheet_write_string(sheet, 1, 0, "A000098", nullptr);
    worksheet_write_string(sheet, 1, 1, "红楼梦", nullptr);
    // Thirteen digits fit within 15 significant digits, so the value is expected as plain digits,
    // not in exponent form.
    worksheet_write_number(sheet, 2, 0, 1234567890123.0, nullptr);
    // The file exists on disk only after workbook_close, which also frees the book.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    QFile f(QString::fromLocal8Bit(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // dump lists cells row by row and, within a row, in column order.
    EXPECT_EQ(dump(readWorkbook(f.readAll())),
              QStringList({"A1=编号", "B1=书名", "A2=A000098", "B2=红楼梦", "A3=1234567890123"}));
}

TEST(Workbook, cellsReadAsTheSpreadsheetShowsThem)
{
    struct Case {
        const char *name;
        // Only the named Book fields are set; the others keep their defaults, including the single
        // General style.
        Book book;
        QStringList cells;
    };
    // Rich text joins its runs, keeping the preserved trailing space, and drops <rPh> phonetic
    // runs. _x000D_ becomes a carriage return, while _x005F_ stands for a literal underscore, so
    // a_x005F_x000D_b reads a_x000D_b. A cell or row without r takes the next position after the
    // previous one: B1, then row 2 from C2 gives D2. A formula cell shows its saved <v>, or empty
    // text when there is none.
    const Case cases[] = {
        {"phonetic runs left out of rich text",
         {R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)",
          R"(<si><r><t>东</t></r><r><rPr><b/></rPr><t xml:space="preserve">京 </t></r>)"
          R"(<rPh sb="0" eb="2"><t>トウキョウ</t></rPh><phoneticPr fontId="1"/></si>)"},
         {"A1=东京 "}},
        {"_xHHHH_ escapes undone",
         {R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is><t>a_x005F_x000D_b</t></is></c></row>)",
          "<si><t>第一行_x000D_\n第二行</t></si>"},
         {"A1=第一行\r\n第二行", "B1=a_x000D_b"}},
        {"cells and rows without a reference follow the one before",
         {R"(<row><c t="inlineStr"><is><t>a</t></is></c><c><v>2</v></c></row><row><c r="C2"><v>3</v></c><c><v>4</v></c></row>)"},
         {"A1=a", "B1=2", "C2=3", "D2=4"}},
        {"numbers to 15 significant digits",
         {R"(<row r="1"><c r="A1"><v>0.30000000000000004</v></c><c r="B1"><v>1234567890123</v></c>)"
          R"(<c r="C1"><v>1E+20</v></c><c r="D1"><v>-2.5</v></c><c r="E1"><v>123456789012345678</v></c></row>)"},
         {"A1=0.3", "B1=1234567890123", "C1=1E+20", "D1=-2.5", "E1=1.23456789012346E+17"}},
        {"booleans, errors, formula strings, a formula's saved value",
         {R"(<row r="1"><c r="A1" t="b"><v>1</v></c><c r="B1" t="b"><v>0</v></c><c r="C1" t="e"><v>#DIV/0!</v></c>)"
          R"(<c r="D1" t="str"><f>A1&amp;"x"</f><v>TRUEx</v></c><c r="E1"><f>1+1</f><v>2</v></c></row>)"},
         {"A1=TRUE", "B1=FALSE", "C1=#DIV/0!", "D1=TRUEx", "E1=2"}},
        {"a formula saved without its value has no text",
         {R"(<row r="1"><c r="A1"><f>1+1</f></c><c r="B1" t="str"><f>A1</f></c></row>)"},
         {"A1=", "B1="}},
        {"dates by built-in and custom number formats",
         {R"(<row r="1"><c r="A1" s="1"><v>41414</v></c><c r="B1" s="2"><v>41414.6041666667</v></c>)"
          R"(<c r="C1" s="3"><v>41414</v></c><c r="D1" s="4"><v>0.75</v></c><c r="E1" s="5"><v>41414</v></c>)"
          R"(<c r="F1" s="6"><v>41414</v></c><c r="G1" s="7"><v>59</v></c><c r="H1" s="1"><v>61</v></c></row>)",
          {},
          R"(<numFmt numFmtId="164" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/>)"
          R"(<numFmt numFmtId="165" formatCode="h:mm"/><numFmt numFmtId="166" formatCode="[Red]0.00"/>)"
          R"(<numFmt numFmtId="167" formatCode="&quot;day&quot; 0"/>)",
          R"(<xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="22"/><xf numFmtId="164"/><xf numFmtId="165"/>)"
          R"(<xf numFmtId="166"/><xf numFmtId="167"/><xf numFmtId="14"/>)"},
         {"A1=2013-05-20", "B1=2013-05-20 14:30:00", "C1=2013-05-20", "D1=18:00:00", "E1=41414", "F1=41414",
          "G1=1900-02-28", "H1=1900-03-01"}},
        {"the 1904 date system",
         {R"(<row r="1"><c r="A1" s="1"><v>0</v></c><c r="B1" s="1"><v>39952</v></c></row>)",
          {},
          {},
          R"(<xf numFmtId="0"/><xf numFmtId="14"/>)",
          R"(<workbookPr date1904="1"/>)"},
         {"A1=1904-01-01", "B1=2013-05-20"}},
    };
    // Numbers round to 15 significant digits: 0.30000000000000004 reads 0.3, and
    // 123456789012345678 reads 1.23456789012346E+17. With the 1900 system, serial 41414 is
    // 2013-05-20 and 0.75 of a day is 18:00:00. Serial 59 is 1900-02-28 and serial 61 is
    // 1900-03-01, with serial 60 left as the nonexistent 29 February. The custom 年月日 format still
    // gives ISO text. [Red]0.00 and "day" 0 are not date formats, so they leave 41414 as a number.
    // In the 1904 system, serial 0 is 1904-01-01 and 39952 (41414 − 1462) is 2013-05-20.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Catching the ReadError turns it into a labelled failure, so one bad case does not stop
        // the remaining ones.
        try {
            EXPECT_EQ(dump(readXlsx(workbook(c.book))), c.cells);
        } catch (const ReadError &e) {
            ADD_FAILURE() << e.reason().toStdString();
        }
    }
}

TEST(Workbook, theSheetActiveWhenSavedIsRead)
{
    // The package root relationship points the office document at book/wb.xml, so the reader must
    // follow _rels/.rels rather than assume xl/workbook.xml.
    const QByteArray rels =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId7" Type="http://x/officeDocument" Target="book/wb.xml"/></Relationships>)";
    // activeTab counts from zero, so 1 selects the second sheet, B.
    const QByteArray wb =
        "<workbook " + Ns +
        "><bookViews><workbookView activeTab=\"1\"/></bookViews><sheets>"
        R"(<sheet name="A" sheetId="1" r:id="rId1"/><sheet name="B" sheetId="2" r:id="rId2"/></sheets></workbook>)";
    // Targets resolve against the workbook part's folder. s/one.xml becomes book/s/one.xml, and
    // ../two.xml climbs to two.xml at the package root.
    const QByteArray wbRels =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://x/worksheet" Target="s/one.xml"/>)"
        R"(<Relationship Id="rId2" Type="http://x/worksheet" Target="../two.xml"/></Relationships>)";
    auto sheet = [](const char *text) {
        return "<worksheet " + Ns + "><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" +
               QByteArray(text) + "</t></is></c></row></sheetData></worksheet>";
    };
    const QByteArray zip = makeZip({{"_rels/.rels", rels},
                                    {"book/wb.xml", wb},
                                    {"book/_rels/wb.xml.rels", wbRels},
                                    {"book/s/one.xml", sheet("第一页")},
                                    {"two.xml", sheet("第二页")}});
    // Only the active sheet is read, and its cell comes from the ../ target.
    EXPECT_EQ(dump(readWorkbook(zip)), QStringList{"A1=第二页"});
}

TEST(Workbook, filesThatAreNoUsableWorkbookAreRefusedWithTheReason)
{
    const QByteArray goodSheet = R"(<row r="1"><c r="A1"><v>1</v></c></row>)";
    // 2 << 20 is 2 MiB of spaces, twice the 1 << 20 limit its case passes. The spaces deflate to
    // very little, so only the unpacked size crosses the limit.
    QByteArray bigSheet = "<worksheet><sheetData>" + QByteArray(2 << 20, ' ') + "</sheetData></worksheet>";
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *error;
        // Cases that give no limit use the normal one. The limit reaches only zips (see
        // readError).
        qint64 limit = MaxWorkbookPartSize;
    };
    // The cut zip keeps only its first 100 bytes and loses the central directory. The
    // named-but-missing sheet has no relationships part to resolve rId1. XFE is column 16385, one
    // past XFD, and 1048577 is one row past the last. Index 5 points into an empty <sst>. Bad XML
    // lacks </c>. The OLE2 case is the container signature followed by zeros.
    const Case cases[] = {
        {"an empty file", QByteArray(), "文件是空的"},
        {"a text file", "编号,姓名\r\n", "文件不是Excel工作簿"},
        {"a zip without a workbook", makeZip({{"readme.txt", "hello"}}),
         "文件不是Excel工作簿（没有 xl/workbook.xml）"},
        {"a zip that is cut", workbook({goodSheet}).left(100), "文件不是Excel工作簿（无法作为zip打开）"},
        {"a sheet named but missing",
         makeZip({{"xl/workbook.xml",
                   "<workbook " + Ns + R"(><sheets><sheet r:id="rId1"/></sheets></workbook>)"}}),
         "工作簿中找不到第 1 个工作表"},
        {"bad XML", workbook({R"(<row r="1"><c r="A1"><v>1</v></row>)"}),
         "xl/worksheets/sheet1.xml 第 1 行：XML 错误"},
        {"a document type definition",
         makeZip({{"xl/workbook.xml", R"(<!DOCTYPE x [<!ENTITY a "aaaa">]><workbook/>)"}}),
         "xl/workbook.xml 含有文档类型定义（DTD），拒绝读取"},
        {"a column beyond XFD", workbook({R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)"}),
         "单元格 XFE1 超出工作表范围"},
        {"a row beyond 1048576", workbook({R"(<row r="1048577"><c><v>1</v></c></row>)"}),
         "第 1048577 行超出工作表范围"},
        {"a shared string that is not there", workbook({R"(<row r="1"><c r="B1" t="s"><v>5</v></c></row>)"}),
         "单元格 B1：共享字符串编号“5”无效"},
        {"a part larger than the limit", workbook({bigSheet}), "xl/worksheets/sheet1.xml 解压后超过 1 MB",
         1 << 20},
        {"a cut .xls", dataFile(QStringLiteral("workbook/readers.xls")).left(3000), "Excel工作簿已损坏"},
        {"an OLE2 file that is no workbook",
         QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(2000, '\0'), "Excel工作簿已损坏"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString error = readError(c.bytes, c.limit);
        // A prefix match lets a reason carry more detail after the expected words; the actual
        // reason is printed when it differs.
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error))) << error.toStdString();
    }
}

TEST(Workbook, theTableTakesNamedColumnsAndEveryRowToTheLastValue)
{
    SheetCells cells;
    // Turns a reference such as "V2" into row 2 and column 22, reading the letters in base 26 with
    // A = 1. For example, "A31" gives column 1 and row 31. It scans for the first digit, so every
    // reference passed in has one.
    auto put = [&](const char *ref, const QString &text) {
        int row = 0, column = 0;
        QString r = QString::fromLatin1(ref);
        qsizetype digit = 0;
        while (!r[digit].isDigit())
            ++digit;
        for (const QChar ch : r.left(digit))
            column = column * 26 + (ch.unicode() - 'A' + 1);
        row = r.mid(digit).toInt();
        cells.setText(row, column, text);
    };
    put("A2", "X");
    put("B2", "  "); // an empty heading: the column is skipped, also for the data
    put("C2", "X");  // the same heading again: X1
    put("D2", "X1"); // now taken: X11
    put("V2", " 第22列 ");
    put("A1", "above the heading");
    put("A3", "  a b  "); // kept whole
    put("B3", "skipped");
    put("V5", "x");
    put("A31", "row 31");
    put("C40", "   "); // blank: not a value, the table ends at row 31
    // Row 2 is the heading row, so A1 above it is ignored and data starts at row 3.
    const TextTable table = sheetTable(cells, 2);
    // Headings are trimmed (" 第22列 " becomes "第22列"). A clash appends "1", and a name that is
    // taken again appends another "1": X, X1, X11.
    EXPECT_EQ(table.columns, QStringList({"X", "X1", "X11", "第22列"}));
    // Rows 3 to 31 give 29 rows. Row 40 holds only spaces, so it does not extend the table.
    ASSERT_EQ(table.rows.size(), 29u);
    // In row 3, B is skipped with its heading, and C, D and V hold nothing, so they are null.
    EXPECT_EQ(table.rows[0], (std::vector<QString>{"  a b  ", QString(), QString(), QString()}));
    // rows[2] is sheet row 5, and index 3 is the fourth kept column, V.
    EXPECT_EQ(table.rows[2][3], QStringLiteral("x"));
    EXPECT_EQ(table.rows[28][0], QStringLiteral("row 31"));

    put("E2", "X"); // a third X: X and X1 are both taken
    try {
        sheetTable(cells, 2);
        ADD_FAILURE() << "a third X was accepted";
    } catch (const ReadError &e) {
        // The reason names the cell of the third X and the heading it could not be renamed from.
        EXPECT_EQ(e.reason(), QStringLiteral("单元格 E2：列名“X”重复"));
    }

    SheetCells formulas;
    formulas.setText(1, 1, QStringLiteral("合计"));
    // An uncomputed cell is a formula with no saved result. sheetTable refuses it, rather than
    // reading it as empty.
    formulas.setUncomputed(3, 1, QStringLiteral("SUM(A1:A2)"));
    try {
        sheetTable(formulas, 1);
        ADD_FAILURE() << "a formula without its value was read";
    } catch (const ReadError &e) {
        EXPECT_TRUE(e.reason().startsWith(QStringLiteral("单元格 A3 的公式没有保存计算结果")));
    }
}

// A large workbook takes a while to read: the read counts its steps, forward only, up to the
// end, and stops at the first step after it was asked to, throwing ReadCancelled.
TEST(Workbook, aReadCountsItsStepsAndStopsAtTheNextOneWhenAsked)
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("large.xlsx")).toLocal8Bit();
    lxw_workbook *book = workbook_new(path.constData()); // its texts shared, as a spreadsheet saves them
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    worksheet_write_string(sheet, 0, 0, "编号", nullptr);
    worksheet_write_string(sheet, 0, 1, "姓名", nullptr);
    worksheet_write_string(sheet, 0, 2, "押金", nullptr);
    // 20000 data rows under one heading row, so lastRow() is 20001.
    const int rows = 20000;
    for (int r = 1; r <= rows; ++r) {
        worksheet_write_string(sheet, lxw_row_t(r), 0,
                               QStringLiteral("R%1").arg(r, 6, 10, QLatin1Char('0')).toUtf8().constData(),
                               nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 1, QStringLiteral("读者%1").arg(r).toUtf8().constData(),
                               nullptr);
        worksheet_write_number(sheet, lxw_row_t(r), 2, r % 100, nullptr);
    }
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    QFile f(QString::fromLocal8Bit(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray large = f.readAll();

    std::vector<int> steps;
    ReadProgress whole([&](int permille) { steps.push_back(permille); });
    EXPECT_EQ(readWorkbook(large, &whole).lastRow(), rows + 1);
    EXPECT_GT(steps.size(), 100u);
    // adjacent_find with greater_equal finds the first pair that does not rise; finding none means
    // every step is strictly larger than the one before.
    EXPECT_TRUE(std::adjacent_find(steps.begin(), steps.end(), std::greater_equal<int>()) == steps.end());
    // Steps are in permille, so the last one lands close to 1000.
    EXPECT_GT(steps.back(), 990);

    // Asked to stop once a tenth is read (as the wizard's "取消" asks from its own thread).
    steps.clear();
    // The lambda refers to stopped, which is fully built by the time the read calls it. Cancelling
    // at 100 permille makes the read throw at its next step.
    ReadProgress stopped([&](int permille) {
        steps.push_back(permille);
        if (permille >= 100)
            stopped.cancel();
    });
    EXPECT_THROW(readWorkbook(large, &stopped), ReadCancelled);
    ASSERT_FALSE(steps.empty());
    // The progress keeps the last permille it reported, and the stop lands well before 200.
    EXPECT_EQ(stopped.permille(), steps.back());
    EXPECT_LT(stopped.permille(), 200);

    // A stop asked for before the read stops it at its first step, for both kinds of workbook.
    for (const QByteArray &bytes : {large, dataFile(QStringLiteral("workbook/readers.xls"))}) {
        ReadProgress early;
        early.cancel();
        EXPECT_THROW(readWorkbook(bytes, &early), ReadCancelled);
        // Cancelled before any step, the progress never moves from 0.
        EXPECT_EQ(early.permille(), 0);
    }
}
