// The grid's exports: delimited text, HTML, Word, and the export dialog that runs them all.
#include "GridToolsFixture.h"

#include "lib/controls/uXJEdits.h"
#include "lib/grid/uXJExcelExport.h"
#include "lib/grid/uXJTranOut.h"
#include "lib/grid/uXJWordExport.h"
#include "lib/grid/uXjdbTrans.h"
#include "lib/gridprint/uXJPrintGridEx.h"
#include "platform/office/ExportFile.h"
#include "platform/reports/RMReport.h"
#include "platform/reports/uXJRptPrev.h"
#include "platform/ui/Launcher.h"
#include "tests/platform/office/DocxReader.h"
#include "tests/support/FileOnlySuites.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextCodec>

#include <algorithm>
#include <map>
#include <sys/stat.h>

using qj::test::readFile;
using qj::test::ScriptedPrompt;
using qj::ui::PromptAnswer;
using qj::ui::PromptRequest;

namespace {

// Decodes the GBK bytes the exports write, so Chinese in a written file can be compared as text;
// the HTML files and the text export's last line are read through it.
QString fromGbk(const QByteArray &bytes) { return QTextCodec::codecForName("GBK")->toUnicode(bytes); }
// Encodes expected text as GBK, so a line of the text export can be compared byte for byte, and so
// the memo's length is counted in GBK bytes (two per ideograph), not in characters.
QByteArray gbk(const QString &text) { return QTextCodec::codecForName("GBK")->fromUnicode(text); }

// The grid fixture, with the export folder set to a temporary folder and a launcher that records
// what it is asked to open, so no program starts and every written file can be listed.
class Exports : public GridTools {
protected:
    // Removed with the fixture, so each test starts with an empty folder; every export that picks
    // its own folder writes here.
    QTemporaryDir dir;
    // Each target the launcher was asked to open, in order; tests clear it between cases and count
    // it.
    QStringList opened;
    // What the recording launcher answers; false plays a desktop where opening the file fails.
    bool launcherWorks = true;

    // The base SetUp runs first and fixes the clock at 2013-03-18 14:30:05, which gives the
    // timestamped names such as 图书编目_20130318_143005.docx asserted below.
    void SetUp() override
    {
        GridTools::SetUp();
        qj::office::setExportFolder(dir.path());
        // Records the target and answers with launcherWorks, read at each launch, so a test can
        // change it after SetUp.
        qj::ui::setLauncher([this](const qj::ui::LaunchRequest &r) {
            opened << r.target;
            return launcherWorks;
        });
    }
    // Undoes SetUp's hooks and the desktop opener query one test sets, then lets the base destroy
    // the window before it restores the clock.
    void TearDown() override
    {
        qj::ui::setDesktopOpenerQuery({});
        qj::ui::setLauncher({});
        qj::office::setExportFolder(QString());
        GridTools::TearDown();
    }
    // A name inside the temporary folder; the UTF-8 decoding keeps Chinese names intact.
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    // Hidden files are listed too, so an exact comparison also fails on a stray hidden file.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    /// Shows only the columns of these fields, in the grid's order.
    void showOnly(const QStringList &fields)
    {
        // Only visibility changes: hidden columns keep their place, so the shown ones stay in the
        // grid's order.
        for (int i = 0; i < grid->Columns().Count(); ++i)
            grid->Columns()[i]->SetVisible(fields.contains(grid->Columns()[i]->FieldName()));
    }
};

} // namespace

// A suite of the free helpers, with no grid or window.
KELPO_FILE_ONLY_SUITE(ExportNames);

TEST(ExportNames, QuotingAndExtensionsFollowTheirRules)
{
    // The embedded quotes are doubled and the whole value wrapped: say "hi" becomes "say ""hi"""
    // in quotes.
    EXPECT_EQ(QuoteValue(QStringLiteral("say \"hi\""), u'"'), QStringLiteral("\"say \"\"hi\"\"\""));
    // Every value is quoted, an empty one as two quotes, so a tab inside a value cannot be taken
    // for the separator.
    EXPECT_EQ(JoinQuoted({QStringLiteral("a\tb"), QString(), QStringLiteral("书")}, u'\t', u'"'),
              QStringLiteral("\"a\tb\"\t\"\"\t\"书\""));
    // No values give an empty string, not a pair of quotes.
    EXPECT_EQ(JoinQuoted({}, u'\t', u'"'), QString());
    // Only the last extension of the last path part goes: a dot in a folder name, with slash or
    // backslash, is kept, and "a.tar.gz" loses only ".gz".
    const std::pair<const char *, const char *> removed[] = {{"/tmp/书目.txt", "/tmp/书目"},
                                                             {"/tmp/a.b/书目", "/tmp/a.b/书目"},
                                                             {"a.tar.gz", "a.tar"},
                                                             {"plain", "plain"},
                                                             {"C:\\data.old\\list", "C:\\data.old\\list"}};
    for (const auto &[name, expected] : removed) {
        QString n = QString::fromUtf8(name);
        // RemoveExt changes its argument in place.
        RemoveExt(n);
        EXPECT_EQ(n, QString::fromUtf8(expected)) << name;
    }
    QString n = QStringLiteral("/tmp/a.b/list.txt");
    // The new extension is given without its dot and replaces only the last one; the dot in the
    // folder a.b stays.
    ChangeExt(n, QStringLiteral("mem"));
    EXPECT_EQ(n, QStringLiteral("/tmp/a.b/list.mem"));
}

// The export tests on the shown grid of books.
KELPO_FILE_ONLY_SUITE(Exports);

TEST_F(Exports, TextHasOneQuotedGbkLinePerRecordAndMemoContentBesideIt)
{
    // The last book gets a memo holding a tab and quotes, the second an empty code, negative
    // pages, a null date and the memo "ab", so each edge case reaches the text export.
    fillBooks();
    books.last();
    books.edit();
    books.fieldByName(QStringLiteral("Remarks")).setValue(QStringLiteral("精装\t\"上册\""));
    books.post();
    // first then next: the second record, B002.
    books.first();
    books.next();
    books.edit();
    books.fieldByName(QStringLiteral("Code")).setValue(QString());
    books.fieldByName(QStringLiteral("Pages")).setValue(-7);
    books.fieldByName(QStringLiteral("RegDate")).setValue(QVariant());
    books.fieldByName(QStringLiteral("Remarks")).setValue(QStringLiteral("ab"));
    books.post();
    open();
    showOnly({QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Price"),
              QStringLiteral("Pages"), QStringLiteral("RegDate"), QStringLiteral("IsLoan"),
              QStringLiteral("Remarks")});
    TXJDatasetToText text;
    QDir().mkpath(path("a.b"));
    // The subfolder has a dot in its name, which must not be taken for an extension of 书目.
    ExportGridToText(text, grid, path("a.b/书目")); // no extension: ".txt" is added

    // The memo contents go to a side file with the same base name and the ending .mem.
    EXPECT_EQ(QDir(path("a.b")).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("书目.mem"), QStringLiteral("书目.txt")}));
    const QByteArray bytes = readFile(path("a.b/书目.txt"));
    const QList<QByteArray> lines = bytes.split('\n');
    // Six records give six lines; splitting on LF leaves the CR on each line and an empty last
    // piece.
    ASSERT_EQ(lines.size(), 7); // six lines, each ended by CR LF
    EXPECT_TRUE(lines.last().isEmpty());
    // The date comes from addBook: 120 pages, 120 % 28 + 1 = 9, so 2012-01-09; the memo column
    // holds "0", the byte size of the empty memo.
    EXPECT_EQ(lines[0], gbk(QStringLiteral(
                            "\"B001\"\t\"红楼梦\"\t\"35.50\"\t\"120\"\t\"2012-01-09\"\t\"True\"\t\"0\"\r")));
    // The empty code and null date print as empty quotes, the memo "ab" as its size 2.
    EXPECT_EQ(lines[1], gbk(QStringLiteral(
                            "\"\"\t\"Gone with the Wind\"\t\"12.25\"\t\"-7\"\t\"\"\t\"False\"\t\"2\"\r")));
    // Ten pages give 10 % 28 + 1 = 11, so 2012-01-11; the quotes inside the title are doubled, and
    // the memo column holds its GBK size: four ideographs at two bytes plus a tab and two quotes,
    // 11.
    const QString last =
        QStringLiteral(
            "\"B006\"\t\"<b>&\"\"引号\"\"\"\t\"1.00\"\t\"10\"\t\"2012-01-11\"\t\"False\"\t\"%1\"\r")
            .arg(gbk(QStringLiteral("精装\t\"上册\"")).size());
    // Compared after decoding, since the expected line is built as text with the size inserted.
    EXPECT_EQ(fromGbk(lines[5]), last);
    // The memo contents in row order, their sizes in the text tell where each ends.
    EXPECT_EQ(readFile(path("a.b/书目.mem")), "ab" + gbk(QStringLiteral("精装\t\"上册\"")));
    EXPECT_EQ(current(), QStringLiteral("<b>&\"引号\"")); // the dataset ends on its last record
}

// The books' remarks are all null here, so no memo content is written.
TEST_F(Exports, TextWithoutMemoContentWritesNoSideFileAndAnEmptyListAnEmptyFile)
{
    fillBooks();
    open();
    TXJDatasetToText text;
    ExportGridToText(text, grid, path("list.csv")); // an extension: the name as given
    // No .mem file beside it.
    EXPECT_EQ(files(), QStringList{QStringLiteral("list.csv")});

    // Closing and recreating the table empties it while the grid stays on the same source.
    books.close();
    books.create(bookFields());
    ExportGridToText(text, grid, path("empty.txt"));
    EXPECT_TRUE(readFile(path("empty.txt")).isEmpty());
    // An empty list still creates the file, with no bytes.
    EXPECT_TRUE(QFile::exists(path("empty.txt")));
}

TEST_F(Exports, TextRefusesAMissingGridOrAClosedDataset)
{
    fillBooks();
    open();
    TXJDatasetToText text;
    // A null grid and a grid whose dataset is closed, each with its own message.
    const std::pair<TXJCustomDBGrid *, const char *> cases[] = {{nullptr, "网格参数不存在"},
                                                                {grid, "Dataset is not active"}};
    // Closed after open, so the grid exists but its dataset is inactive.
    books.close();
    for (const auto &[g, message] : cases) {
        try {
            ExportGridToText(text, g, path("x.txt"));
            ADD_FAILURE() << message;
        } catch (const TXJDBToTextError &e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(message));
        }
    }
    // Neither refusal leaves a file, not even an empty one.
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(Exports, HtmlEscapesTextsAndLetsTheHandlerFormatCells)
{
    fillBooks();
    // The first book's title gets an ampersand, to see it escaped in a data cell.
    books.first();
    books.edit();
    books.fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("a&b"));
    books.post();
    open();
    showOnly({QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Price")});
    // The caption's angle brackets must come out as entities.
    grid->Columns()[0]->Title()->SetCaption(QStringLiteral("条码<号>"));
    TXJDataSetToHTML html;
    QStringList seen;
    // Rows and columns count from 1 with the caption row as row 1: row 1 column 3 is the Price
    // caption, row 2 column 1 the first book's code.
    html.OnFormatCell = [&](TXJDataSetToHTML *, int row, int column, const QString &field, QString &attrs,
                            QString &data) {
        seen << QStringLiteral("%1,%2,%3").arg(row).arg(column).arg(field);
        // Data set by the handler is written as given, not escaped.
        if (row == 1 && column == 3)
            data = QStringLiteral("<i>定价</i>"); // a handler's own markup stays
        if (row == 2 && column == 1)
            attrs = QStringLiteral("bgcolor=\"#FF0000\"");
    };
    ExportGridToHTML(html, grid, path("books.htm"));
    // Lines end with CR LF.
    const QStringList lines = fromGbk(readFile(path("books.htm"))).split(QStringLiteral("\r\n"));
    // rows="6" counts the records, not the caption row; captions are th without nowrap, data cells
    // td with nowrap.
    const QStringList head = lines.mid(0, 11);
    EXPECT_EQ(head, (QStringList{
                        QStringLiteral("<html>"), QStringLiteral("<head> <title> DataSet </title> </head>"),
                        QStringLiteral("<body>"),
                        QStringLiteral(
                            "<table border = \"1\" rows = \"6\" bordercolor=\"#000000\" cellspacing=\"0\" "
                            "cellpadding=\"2\">"),
                        QStringLiteral("<tr>"), QStringLiteral("<th  >条码&lt;号&gt; </th>"),
                        QStringLiteral("<th  >书名 </th>"), QStringLiteral("<th  ><i>定价</i> </th>"),
                        QStringLiteral("</tr>"), QStringLiteral("<tr>"),
                        QStringLiteral("<td nowrap bgcolor=\"#FF0000\" >B001 </td>")}));
    EXPECT_EQ(lines[11], QStringLiteral("<td nowrap  >a&amp;b </td>"));
    EXPECT_EQ(lines[12], QStringLiteral("<td nowrap  >35.50 </td>"));
    // The sixth title escapes <, >, & and the quotes.
    EXPECT_TRUE(lines.contains(QStringLiteral("<td nowrap  >&lt;b&gt;&amp;&quot;引号&quot; </td>")));
    // The file ends with the closing tags and a last CR LF, hence the empty final piece.
    EXPECT_EQ(lines.mid(lines.size() - 4), (QStringList{QStringLiteral("</table>"), QStringLiteral("</body>"),
                                                        QStringLiteral("</html>"), QString()}));
    // The handler is called row by row, each row's columns left to right.
    EXPECT_EQ(seen.mid(0, 4), (QStringList{QStringLiteral("1,1,Code"), QStringLiteral("1,2,Name"),
                                           QStringLiteral("1,3,Price"), QStringLiteral("2,1,Code")}));
}

TEST_F(Exports, HtmlOfAnEmptyListHasTheCaptionRowOnlyAndEmptyCellsAreNbsp)
{
    // No fillBooks: the fixture's table has no records.
    open();
    showOnly({QStringLiteral("Code")});
    TXJDataSetToHTML html;
    // A Header and Footer replace the default html, head and body lines; the table lines are still
    // written between them.
    html.Header = QStringList{QStringLiteral("<html><body>")};
    html.Footer = QStringList{QStringLiteral("</body></html>")};
    // Unlike the text export, no extension is added.
    ExportGridToHTML(html, grid, path("empty")); // the name as typed
    EXPECT_EQ(
        fromGbk(readFile(path("empty"))),
        QStringLiteral(
            "<html><body>\r\n<table border = \"1\" rows = \"0\" bordercolor=\"#000000\" cellspacing=\"0\" "
            "cellpadding=\"2\">\r\n<tr>\r\n<th  >条码 </th>\r\n</tr>\r\n</table>\r\n</body></html>\r\n"));

    // A record with an empty code gives a cell written as &nbsp.
    books.appendRecord({QString(), QStringLiteral("x")});
    ExportGridToHTML(html, grid, path("empty"));
    EXPECT_TRUE(fromGbk(readFile(path("empty"))).contains(QStringLiteral("<td nowrap  >&nbsp </td>")));
}

TEST_F(Exports, WordIsOneTableOfTheShownColumnsWithYesAndNoInChinese)
{
    fillBooks();
    books.first();
    books.edit();
    // A control character and markup characters in a title: the Word table drops the former and
    // keeps <&> as text.
    books.fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("红楼\x07梦 <&>"));
    books.post();
    open();
    showOnly({QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("IsLoan")});
    ScriptedPrompt prompt;
    // True when the launcher reports the document opened.
    EXPECT_TRUE(ExportGridToWord(grid));
    ASSERT_EQ(opened.size(), 1);
    // Named from the window title and the clock's time, in the export folder.
    EXPECT_EQ(opened.first(), path("图书编目_20130318_143005.docx"));
    const qj::test::DocxContent d = qj::test::readDocx(opened.first());
    ASSERT_TRUE(d.wellFormed);
    EXPECT_EQ(d.gridColumns, 3);
    // The caption row and the six books.
    ASSERT_EQ(d.rows.size(), 7u);
    EXPECT_EQ(d.rows[0],
              (QStringList{QStringLiteral("条码"), QStringLiteral("书名"), QStringLiteral("借出")}));
    // The caption row is marked as the table's header row.
    EXPECT_TRUE(d.headerRows[0]);
    EXPECT_EQ(d.rows[1],
              (QStringList{QStringLiteral("B001"), QStringLiteral("红楼梦 <&>"), QStringLiteral("是")}));
    // The second book is not on loan.
    EXPECT_EQ(d.rows[2][2], QStringLiteral("否"));
    // The document's font is the grid's 宋体.
    EXPECT_EQ(d.font, QStringLiteral("宋体"));
    // The export walks the dataset and leaves it on its last record, with its controls enabled
    // again.
    EXPECT_EQ(current(), QStringLiteral("<b>&\"引号\""));
    EXPECT_FALSE(books.controlsDisabled());
}

namespace {

/// How wide a text is at least in 宋体 itself, in ems: an ideograph one, any other character half.
/// Faces taken for it elsewhere are only wider, so a column narrower than this cannot hold it.
double simSunEms(const QString &text)
{
    // Characters from U+2E80 up count one em, others half: "价格" is 2 ems, "1234.50" is 3.5.
    double ems = 0;
    for (const QChar ch : text)
        ems += ch.unicode() >= 0x2E80 ? 1.0 : 0.5;
    return ems;
}

// A column as a grid shows it: field, kind, caption, and width in grid pixels.
struct SheetColumn {
    const char *field;
    qj::db::FieldKind kind;
    const char *caption;
    int width; // grid pixels
};

/// The subscription list's twenty columns as the grid shows them, over three orders.
const std::vector<SheetColumn> &subscriptionColumns()
{
    using K = qj::db::FieldKind;
    // Built once; the order is the grid's column order and the order of the values in
    // subscriptionRow.
    static const std::vector<SheetColumn> columns{
        {"Code", K::Text, "登记编号", 80},      {"Name", K::Text, "中文名称", 180},
        {"YName", K::Text, "原文名称", 150},    {"Sortcode", K::Text, "分类号", 70},
        {"Publisher", K::Text, "出版社", 140},  {"Writer", K::Text, "作者", 90},
        {"Translator", K::Text, "译者", 80},    {"Language", K::Text, "语系", 50},
        {"BookIsbn", K::Text, "ISBN号", 110},   {"BookPrice", K::Currency, "价格", 60},
        {"RegQty", K::Long, "订购数量", 60},    {"BeBuy", K::Long, "已到数量", 60},
        {"BookSum", K::Double, "订购金额", 80}, {"RegDate", K::Date, "订购日期", 80},
        {"Tel", K::Text, "联系电话", 100},      {"LinkMan", K::Text, "联系人", 70},
        {"Addr", K::Text, "通信地址", 180},     {"Bank", K::Text, "开户行", 120},
        {"BankNo", K::Text, "银行帐号", 140},   {"Remarks", K::Memo, "备注", 160}};
    return columns;
}

// Price, ISBN and sum come as Latin-1 strings, the sum turned into a double; n is the registration
// day in March, so 1 to 31.
QVariantList subscriptionRow(int n, const char *price, const char *isbn, const char *sum)
{
    return {QStringLiteral("BS%1").arg(n, 4, 10, QLatin1Char('0')),
            QStringLiteral("中国图书馆分类法（第五版）使用手册"),
            QStringLiteral("Introduction to Algorithms"),
            QStringLiteral("TP301.6"),
            QStringLiteral("清华大学出版社"),
            QStringLiteral("张三"),
            QStringLiteral("李四"),
            QStringLiteral("中文"),
            QString::fromLatin1(isbn),
            QString::fromLatin1(price),
            n * 3,
            n,
            QString::fromLatin1(sum).toDouble(),
            QDate(2013, 3, n),
            QStringLiteral("010-62781234"),
            QStringLiteral("王五"),
            QStringLiteral("北京市海淀区清华园一号"),
            QStringLiteral("工商银行海淀支行"),
            QStringLiteral("6222021234567890123"),
            QStringLiteral("急需")};
}

} // namespace

// A column of the document is never narrower than its caption or its widest number, date or
// code needs in the document's face: "0.20" under 价格 once wrapped over three lines in a column
// of 0.75 cm, when twenty columns took their share of the page as the grid showed them. A table
// too wide for a turned page is set smaller and still fits it; numbers and dates never wrap.
TEST_F(Exports, WordColumnsHoldTheirCaptionsAndNumbersUnbrokenOnTheirPage)
{
    // One grid layout and what its document must be.
    struct Case {
        const char *name;
        std::vector<const char *> fields; // shown, in the grid's order; empty: all twenty
        // Whether the page must be turned.
        bool landscape;
        // Whether the type must be smaller than 21 half-points.
        bool smaller;
    };
    // Twenty columns at their grid widths need a turned page and smaller type; four columns
    // squeezed to 12 pixels stay portrait at full size, so the grid's widths do not shrink the
    // document's columns.
    const Case cases[] = {
        {"the twenty columns of the subscription list", {}, true, true},
        {"four narrow columns", {"Code", "BookPrice", "RegDate", "BankNo"}, false, false},
    };
    const std::vector<SheetColumn> &all = subscriptionColumns();
    std::vector<qj::db::FieldDef> defs;
    // Every field defined with the same size, 60.
    for (const SheetColumn &c : all)
        defs.push_back({QString::fromLatin1(c.field), c.kind, 60});
    qj::db::MemTable orders(defs);
    // The first record holds the price "0.20" that once wrapped.
    orders.appendRecord(subscriptionRow(1, "0.20", "978-7-302-12345-6", "0.6"));
    orders.appendRecord(subscriptionRow(2, "1234.50", "9787111123457", "12345.5"));
    orders.appendRecord(subscriptionRow(3, "35.00", "7-111-12345-X", "315"));
    qj::db::DataSource ordersSource(&orders);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own grid in a local window, destroyed with it at the end of the
        // case.
        QWidget window;
        window.setWindowTitle(QStringLiteral("图书征订"));
        auto *sheet = new TXJDBGrid(&window);
        std::vector<const SheetColumn *> shown;
        sheet->Columns().BeginUpdate();
        for (const SheetColumn &col : all) {
            // An empty field list keeps all twenty; otherwise a column not listed is skipped.
            if (!c.fields.empty() && std::none_of(c.fields.begin(), c.fields.end(),
                                                  [&](const char *f) { return !qstrcmp(f, col.field); }))
                continue;
            TXJColumn *column = sheet->Columns().Add();
            column->SetFieldName(QString::fromLatin1(col.field));
            column->Title()->SetCaption(QString::fromUtf8(col.caption));
            // The narrow case: a grid squeezed to a few pixels a column.
            column->SetWidth(c.fields.empty() ? col.width : 12);
            shown.push_back(&col);
        }
        sheet->Columns().EndUpdate();
        sheet->setDataSource(&ordersSource);
        const QString file = dir.filePath(QStringLiteral("征订.docx"));
        // Written straight to the named file, which is read back below.
        WriteGridDocument(sheet, file);
        sheet->setDataSource(nullptr);

        const qj::test::DocxContent d = qj::test::readDocx(file);
        ASSERT_TRUE(d.wellFormed);
        ASSERT_EQ(d.gridWidths.size(), shown.size());
        // The caption row and three records.
        ASSERT_EQ(d.rows.size(), 4u);
        EXPECT_EQ(d.landscape, c.landscape);
        EXPECT_EQ(d.size < 21, c.smaller) << d.size;
        EXPECT_GE(d.size, 12); // six points at the least
        // d.size counts half-points, so half-points times 10 is twips per em: at the smallest, 12,
        // an em is 120 twips.
        const int twipsPerEm = d.size * 10;
        int total = 0;
        for (size_t i = 0; i < shown.size(); ++i) {
            const SheetColumn &col = *shown[i];
            // The caption, and each value that must stay whole: every one of a number or date
            // column, a code's in a text column.
            double ems = simSunEms(QString::fromUtf8(col.caption));
            // Every kind but text and memo: currency, long, double and date values must not wrap.
            const bool unbroken = col.kind != qj::db::FieldKind::Text && col.kind != qj::db::FieldKind::Memo;
            for (size_t r = 1; r < d.rows.size(); ++r) {
                const QString &text = d.rows[r][int(i)];
                // A code has no space and only half-em characters: "978-7-302-12345-6" is one,
                // "清华大学出版社" is not.
                const bool code = !text.contains(u' ') && simSunEms(text) == 0.5 * text.size();
                if (unbroken || (col.kind == qj::db::FieldKind::Text && code))
                    ems = std::max(ems, simSunEms(text));
                // Only non-empty number and date cells are kept from wrapping; text codes are
                // measured but may still break.
                EXPECT_EQ(d.unbroken[r][i], unbroken && !text.isEmpty()) << col.field;
            }
            // At size 12, 价格 with "1234.50" needs 3.5 × 120 = 420 twips plus both cell margins.
            EXPECT_GE(d.gridWidths[i], ems * twipsPerEm + 2 * d.cellMargin) << col.field << " " << ems;
            total += d.gridWidths[i];
        }
        // The price "0.20" is among the values measured; the table stays on its page.
        EXPECT_EQ(d.rows[1][int(
                      std::find_if(shown.begin(), shown.end(),
                                   [](const SheetColumn *col) { return !qstrcmp(col->field, "BookPrice"); }) -
                      shown.begin())],
                  QStringLiteral("0.20"));
        // The columns together fit between the page's margins, and the table's width is their sum.
        EXPECT_LE(total, d.pageWidth - d.leftMargin - d.rightMargin);
        EXPECT_EQ(d.tableWidth, total);
    }
}

namespace {

/// The periodical catalogue's thirty-three shown columns, as its layout gives them.
const std::vector<SheetColumn> &periodicalColumns()
{
    using K = qj::db::FieldKind;
    // Thirty-three columns, their captions all distinct, so a caption finds its column below.
    static const std::vector<SheetColumn> columns{
        {"Code", K::Text, "期刊编号", 90},     {"Name", K::Text, "期刊名称", 160},
        {"Orderyear", K::Text, "年度", 45},    {"PeriodNo", K::Text, "期号", 45},
        {"ZPeriodNo", K::Text, "总期号", 55},  {"PeriodSt", K::Text, "缺期", 60},
        {"IsNew", K::Boolean, "现刊", 40},     {"Scode", K::Text, "索刊号", 90},
        {"SortCode", K::Text, "分类号", 70},   {"BookIsbn", K::Text, "ISSN号", 90},
        {"PubNo", K::Text, "统一刊号", 90},    {"PostNo", K::Text, "邮发代号", 70},
        {"Pubfreq", K::Text, "出版周期", 60},  {"Writer", K::Text, "编辑部", 120},
        {"Publisher", K::Text, "出版社", 140}, {"BookPrice", K::Double, "价格", 60},
        {"PubDate", K::Date, "出版日期", 80},  {"BookPage", K::Text, "页码", 50},
        {"BookPosi", K::Text, "架位", 60},     {"IsOut", K::Text, "状态", 45},
        {"IsLimit", K::Text, "限制", 45},      {"RegDate", K::Date, "登记日期", 80},
        {"Borrowman", K::Text, "借阅人", 70},  {"BorrowDate", K::Date, "借阅日期", 80},
        {"Times", K::Long, "借阅次数", 60},    {"AvePrice", K::Double, "成本价", 60},
        {"SortNum", K::Text, "书次号", 50},    {"Attach", K::Text, "附件", 60},
        {"language", K::Text, "语系", 50},     {"Print", K::Text, "印刷", 50},
        {"Size", K::Text, "尺寸", 50},         {"Grade", K::Text, "分级", 50},
        {"Supplier", K::Text, "供应商", 120}};
    return columns;
}

/// A periodical whose numbers and codes are as wide as a catalogue holds.
QVariantList periodicalRow(int n)
{
    // n is the day of the publication date, so 1 to 31; 现刊 alternates with n, and 成本价 1234567.13
    // is the widest number.
    return {QStringLiteral("QK2013000012345%1").arg(n),
            QStringLiteral("中国图书馆学报（双月刊）"),
            QStringLiteral("2013"),
            QStringLiteral("12"),
            QStringLiteral("1234"),
            QStringLiteral("缺3、5、7期"),
            n % 2 == 0,
            QStringLiteral("G25/1234-%1").arg(n),
            QStringLiteral("G250.76"),
            QStringLiteral("1001-8867"),
            QStringLiteral("CN11-2746/G2"),
            QStringLiteral("82-123"),
            QStringLiteral("双月刊"),
            QStringLiteral("《中国图书馆学报》编辑部"),
            QStringLiteral("国家图书馆出版社"),
            1234.56 + n,
            QDate(2013, 3, n),
            QStringLiteral("128"),
            QStringLiteral("A-12-03"),
            QStringLiteral("外借"),
            QStringLiteral("限制"),
            QDate(2013, 3, 18),
            QStringLiteral("欧阳文华"),
            QDate(2013, 4, 1),
            123456,
            1234567.13,
            QStringLiteral("12345"),
            QStringLiteral("光盘1张"),
            QStringLiteral("中文"),
            QStringLiteral("2013年第1次"),
            QStringLiteral("16开"),
            QStringLiteral("核心期刊"),
            QStringLiteral("北京市报刊发行局")};
}

} // namespace

// Thirty-three columns need more than a turned page at six points: 期刊编目 once ran 6.3 cm past
// the paper's edge, its last seven columns never printed and 成本价 1234567.13 cut to "1234".
// What does not fit continues in a further table below, after 期刊编号 again: every column and
// every value reaches the paper, whole.
TEST_F(Exports, WordColumnsBeyondTheTurnedPageContinueInATableBelowAfterTheFirstColumn)
{
    const std::vector<SheetColumn> &all = periodicalColumns();
    std::vector<qj::db::FieldDef> defs;
    for (const SheetColumn &c : all)
        defs.push_back({QString::fromLatin1(c.field), c.kind, 100});
    qj::db::MemTable issues(defs);
    for (int n = 1; n <= 3; ++n)
        issues.appendRecord(periodicalRow(n));
    qj::db::DataSource issuesSource(&issues);
    QWidget window;
    window.setWindowTitle(QStringLiteral("期刊编目"));
    auto *sheet = new TXJDBGrid(&window);
    sheet->Columns().BeginUpdate();
    for (const SheetColumn &col : all) {
        TXJColumn *column = sheet->Columns().Add();
        column->SetFieldName(QString::fromLatin1(col.field));
        column->Title()->SetCaption(QString::fromUtf8(col.caption));
        column->SetWidth(col.width);
    }
    sheet->Columns().EndUpdate();
    sheet->setDataSource(&issuesSource);
    const QString file = dir.filePath(QStringLiteral("期刊.docx"));
    WriteGridDocument(sheet, file);
    sheet->setDataSource(nullptr);

    const qj::test::DocxContent d = qj::test::readDocx(file);
    ASSERT_TRUE(d.wellFormed);
    EXPECT_TRUE(d.landscape);
    EXPECT_EQ(d.size, 12); // set as small as it goes before it continues
    ASSERT_FALSE(d.tables.empty());
    // More columns than a turned page holds at six points, so at least one further table.
    EXPECT_GE(d.tables.size(), 2u);
    const int twipsPerEm = d.size * 10;
    const qj::test::DocxContent::Table &first = d.tables.front();
    QStringList captions; // every column's caption, each once, in the grid's order
    for (size_t t = 0; t < d.tables.size(); ++t) {
        SCOPED_TRACE(t);
        const qj::test::DocxContent::Table &table = d.tables[t];
        // Every table repeats the caption row and all three records.
        ASSERT_EQ(table.rows.size(), 4u); // the captions and every record
        const QStringList &heads = table.rows[0];
        ASSERT_EQ(heads.size(), qsizetype(table.gridWidths.size()));
        // A later table starts with the column that names the row, for every record.
        if (t > 0) {
            EXPECT_EQ(heads[0], QStringLiteral("期刊编号"));
            // From r = 0, so the caption and every code of the first column match the first
            // table's.
            for (size_t r = 0; r < table.rows.size(); ++r)
                EXPECT_EQ(table.rows[r][0], first.rows[r][0]);
        }
        // A later table's repeated first column is left out, so captions holds each column once.
        captions << heads.mid(t > 0 ? 1 : 0);
        int total = 0;
        for (qsizetype i = 0; i < heads.size(); ++i) {
            // Columns are found by caption, which works since the 33 captions differ.
            const auto col = std::find_if(all.begin(), all.end(), [&](const SheetColumn &c) {
                return QString::fromUtf8(c.caption) == heads[i];
            });
            ASSERT_NE(col, all.end()) << heads[i].toStdString();
            // The caption and every value that must stay whole fit the column.
            double ems = simSunEms(heads[i]);
            // Only text may wrap here; booleans, numbers and dates are measured whole.
            const bool unbroken = col->kind != qj::db::FieldKind::Text;
            for (size_t r = 1; r < table.rows.size(); ++r) {
                const QString &text = table.rows[r][i];
                // Text cells that are codes, such as "CN11-2746/G2", count as well.
                if (unbroken || (!text.contains(u' ') && simSunEms(text) == 0.5 * text.size()))
                    ems = std::max(ems, simSunEms(text));
            }
            // 成本价 "1234567.13" is 10 half-em characters, 5 ems: 600 twips at size 12 plus the
            // margins.
            EXPECT_GE(table.gridWidths[size_t(i)], ems * twipsPerEm + 2 * d.cellMargin) << col->field;
            total += table.gridWidths[size_t(i)];
        }
        // On the paper: within the margins of the turned page.
        EXPECT_LE(total, d.pageWidth - d.leftMargin - d.rightMargin);
        EXPECT_EQ(table.width, total);
    }
    QStringList expected;
    for (const SheetColumn &c : all)
        expected << QString::fromUtf8(c.caption);
    // Every caption once, in the grid's order: no column is lost or printed twice across the
    // tables.
    EXPECT_EQ(captions, expected);
    // The widest number whole in its cell, in the one table that has its column.
    int costs = 0;
    for (const qj::test::DocxContent::Table &table : d.tables) {
        const qsizetype at = table.rows[0].indexOf(QStringLiteral("成本价"));
        if (at < 0)
            continue;
        ++costs;
        EXPECT_EQ(table.rows[1][at], QStringLiteral("1234567.13"));
    }
    // The widest number reaches the paper whole, in exactly one table.
    EXPECT_EQ(costs, 1);
}

TEST_F(Exports, WordWithoutAWordProcessorSaysSoAndKeepsTheDocument)
{
    fillBooks();
    open();
    // The launcher now reports that opening failed.
    launcherWorks = false;
    ScriptedPrompt prompt;
    // Queues OK for the message box the failure raises.
    prompt.button(QMessageBox::Ok);
    EXPECT_FALSE(ExportGridToWord(grid));
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("WORD没有正确安装！")});
    // The document stays in the folder under its timestamped name.
    EXPECT_EQ(files(), QStringList{QStringLiteral("图书编目_20130318_143005.docx")});
}

// ---------------------------------------------------------------- export dialog

namespace {

/// Runs the export dialog on the grid: chooses a format (-1: none), types the name and presses
/// "确定"; tells whether the dialog was still open afterwards.
bool runTranOut(TXJCustomDBGrid *grid, ScriptedPrompt &prompt, int format, const QString &name,
                const std::function<void()> &answers = {})
{
    // Set inside the handler, read after ShowTranOut returns.
    bool stillOpen = false;
    prompt.handle([&](const PromptRequest &r) {
        auto *d = qobject_cast<TFrmTranOut *>(r.dialog);
        EXPECT_TRUE(d);
        if (!d)
            return PromptAnswer{};
        // Shown, so isVisible after OK tells whether OK closed the dialog or left it open.
        d->show();
        if (format >= 0)
            d->RGPSelect->findChild<QRadioButton *>(QStringLiteral("RGPSelect%1").arg(format))->click();
        d->EdtFileName->setText(name);
        // Runs after the name is typed and before OK, to queue answers to the prompts OK raises,
        // such as a message box or a save dialog.
        if (answers)
            answers();
        d->BtnOK->click();
        stillOpen = d->isVisible();
        // Closed either way, before the rejected answer goes back to ShowTranOut.
        d->close();
        return PromptAnswer{QDialog::Rejected, {}, false};
    });
    ShowTranOut(grid);
    return stillOpen;
}

} // namespace

TEST_F(Exports, TheExportDialogOffersFiveFormatsAndTheNameOnlyForFiles)
{
    fillBooks();
    open();
    ScriptedPrompt prompt;
    prompt.handle([&](const PromptRequest &r) {
        auto *d = qobject_cast<TFrmTranOut *>(r.dialog);
        EXPECT_TRUE(d);
        if (!d)
            return PromptAnswer{};
        EXPECT_EQ(d->windowTitle(), QStringLiteral("数据导出窗口"));
        // The dialog keeps a fixed size.
        EXPECT_EQ(d->size(), QSize(452, 225));
        EXPECT_EQ(d->RGPSelect->title(), QStringLiteral("导出格式"));
        QStringList items;
        for (QRadioButton *b : d->RGPSelect->findChildren<QRadioButton *>())
            items << b->text();
        EXPECT_EQ(
            items,
            (QStringList{QStringLiteral("Word     OFFICE的Word格式"),
                         QStringLiteral("Excel    OFFICE的Excel格式"), QStringLiteral("Txt      本文格式"),
                         QStringLiteral("Html     网页格式"), QStringLiteral("DBF      文件数据库格式")}));
        // No format chosen when it opens, and the name edit enabled.
        EXPECT_EQ(d->ItemIndex(), -1);
        EXPECT_TRUE(d->EdtFileName->isEnabled());
        EXPECT_EQ(d->EdtFileName->Button()->Hint(), QStringLiteral("请点击此按钮选定或设定数据..."));
        // Word (0) and Excel (1) disable the name and hide its button; text, HTML and dBase enable
        // them; the order checks both changes.
        const std::pair<int, bool> choices[] = {{0, false}, {2, true}, {1, false}, {3, true}, {4, true}};
        for (const auto &[choice, enabled] : choices) {
            d->SetItemIndex(choice);
            EXPECT_EQ(d->EdtFileName->isEnabled(), enabled) << choice;
            EXPECT_EQ(d->EdtFileName->Button()->isVisibleTo(d), enabled) << choice;
        }
        return PromptAnswer{QDialog::Rejected, {}, false};
    });
    ShowTranOut(grid);
    // The edit's button asks for the name through the save dialog.
    prompt.handle([&](const PromptRequest &r) {
        auto *d = qobject_cast<TFrmTranOut *>(r.dialog);
        d->SetItemIndex(TFrmTranOut::tfText);
        // The button raises the save dialog, answered by the text queued below, and the edit shows
        // that path with native separators.
        d->EdtFileName->ButtonClick();
        EXPECT_EQ(d->EdtFileName->text(), QDir::toNativeSeparators(path("chosen.txt")));
        return PromptAnswer{QDialog::Rejected, {}, false};
    });
    prompt.text(path("chosen.txt"));
    ShowTranOut(grid);
}

TEST_F(Exports, EachChoiceOfTheExportDialogWritesItsFileAndCloses)
{
    struct Case {
        const char *name;
        int format;
        const char *typed;
        // The file name in the folder; an empty string means none.
        const char *file; // the file it writes in the folder ("" none)
        bool opens;
        bool stillOpen;
        // The expected message; "*" accepts any one message.
        const char *message;
    };
    // Text adds ".txt" to a bare name, HTML keeps ".htm", dBase adds nothing, Word ignores the
    // name for its timestamped one and opens it; an empty name or a missing folder keeps the
    // dialog open with a message.
    const Case cases[] = {
        {"nothing chosen", -1, "", "", false, false, nullptr},
        {"text", TFrmTranOut::tfText, "书目", "书目.txt", false, false, nullptr},
        {"html", TFrmTranOut::tfHtml, "书目.htm", "书目.htm", false, false, nullptr},
        {"dbase", TFrmTranOut::tfDbf, "书目", "书目", false, false, nullptr},
        {"word", TFrmTranOut::tfWord, "", "图书编目_20130318_143005.docx", true, false, nullptr},
        {"text without a name", TFrmTranOut::tfText, "", "", false, true, "文件名不能为空"},
        {"a folder that is not there", TFrmTranOut::tfHtml, "no/such/folder/x.htm", "", false, true, "*"},
    };
    for (const Case &c : cases) {
        // fillBooks drops the window, so each case runs on a fresh grid over a refilled table.
        fillBooks();
        open();
        for (const QString &f : files())
            QFile::remove(path(f.toUtf8().constData()));
        opened.clear();
        ScriptedPrompt prompt;
        // An empty typed name stays empty rather than becoming the folder's path.
        const QString typed = QString::fromUtf8(c.typed).isEmpty() ? QString() : path(c.typed);
        const bool stillOpen = runTranOut(grid, prompt, c.format, typed, [&] {
            // An OK is queued only where a message box is expected, so the prompt counts any extra
            // one.
            if (c.message)
                prompt.button(QMessageBox::Ok);
        });
        EXPECT_EQ(stillOpen, c.stillOpen) << c.name;
        EXPECT_EQ(files(), QString::fromUtf8(c.file).isEmpty() ? QStringList()
                                                               : QStringList{QString::fromUtf8(c.file)})
            << c.name;
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.name;
        // The exact text is checked unless any message is accepted.
        if (c.message && QString::fromUtf8(c.message) != QStringLiteral("*")) {
            EXPECT_EQ(prompt.messages(), QStringList{QString::fromUtf8(c.message)}) << c.name;
        } else {
            EXPECT_EQ(prompt.messages().size(), c.message ? 1 : 0) << c.name;
        }
    }
    // The dBase table the dialog wrote is a dBase table.
    fillBooks();
    open();
    ScriptedPrompt prompt;
    runTranOut(grid, prompt, TFrmTranOut::tfDbf, path("t.dbf"));
    // The first byte of the file the dialog wrote is compared.
    EXPECT_EQ(readFile(path("t.dbf")).left(1), QByteArray("\x03"));
}

TEST_F(Exports, ExcelIsWrittenUnderTheChosenNameAndOpenedOrNothingWhenTheSaveDialogIsCancelled)
{
    fillBooks();
    open();
    {
        ScriptedPrompt prompt;
        // The name edit is left empty: Excel asks through the save dialog, answered with 图书, and
        // ".xlsx" is added.
        EXPECT_FALSE(
            runTranOut(grid, prompt, TFrmTranOut::tfExcel, QString(), [&] { prompt.text(path("图书")); }));
        EXPECT_EQ(files(), QStringList{QStringLiteral("图书.xlsx")});
        EXPECT_EQ(opened, QStringList{path("图书.xlsx")});
        // An xlsx workbook is a zip archive, which begins with "PK".
        EXPECT_EQ(readFile(path("图书.xlsx")).left(2), QByteArray("PK"));
    }
    {
        ScriptedPrompt prompt;
        // A cancelled save dialog writes nothing and opens nothing: the earlier file and launch
        // are all there is.
        EXPECT_FALSE(runTranOut(grid, prompt, TFrmTranOut::tfExcel, QString(), [&] { prompt.cancel(); }));
        EXPECT_EQ(files(), QStringList{QStringLiteral("图书.xlsx")});
        EXPECT_EQ(opened.size(), 1);
    }
}

// What is written is an xlsx workbook, and its name says so: a spreadsheet program checks the
// content against the name's ending and warns of a workbook named ".xls".
TEST_F(Exports, TheDialogsWorkbookTakesTheEndingOfWhatIsWritten)
{
    fillBooks();
    open();
    // ".xls" in any case becomes ".xlsx", ".XLSX" is kept as typed, any other ending gets ".xlsx"
    // appended.
    const std::pair<const char *, const char *> names[] = {{"dlg.xls", "dlg.xlsx"},
                                                           {"名单.XLS", "名单.xlsx"},
                                                           {"书目.XLSX", "书目.XLSX"},
                                                           {"目录.txt", "目录.txt.xlsx"}};
    for (const auto &[typed, written] : names) {
        for (const QString &f : files())
            QFile::remove(dir.filePath(f));
        opened.clear();
        ScriptedPrompt prompt;
        runTranOut(grid, prompt, TFrmTranOut::tfExcel, QString(), [&] { prompt.text(path(typed)); });
        EXPECT_EQ(files(), QStringList{QString::fromUtf8(written)}) << typed;
        EXPECT_EQ(opened, QStringList{path(written)}) << typed;
    }
}

// ---------------------------------------------------------------- every export alike

namespace {

/// One export as the operator starts it, and the file it writes in the export folder.
struct ExportRoute {
    const char *name;
    const char *file;
    // Starts the export on the grid with the prompt and the export folder.
    std::function<void(TXJCustomDBGrid *, ScriptedPrompt &, const QString &folder)> run;
};

std::vector<ExportRoute> everyExport()
{
    // Excel's name goes to its save dialog, since the dialog's name edit is disabled for Excel.
    auto viaDialog = [](int format, const char *typed) {
        return [format, typed](TXJCustomDBGrid *grid, ScriptedPrompt &prompt, const QString &folder) {
            const QString name = QDir(folder).filePath(QString::fromUtf8(typed));
            runTranOut(grid, prompt, format, format == TFrmTranOut::tfExcel ? QString() : name, [&] {
                if (format == TFrmTranOut::tfExcel)
                    prompt.text(name);
            });
        };
    };
    // Seven routes: two direct exports into the export folder and the dialog's five formats.
    return {
        {"Word into the documents folder", "图书编目_20130318_143005.docx",
         [](TXJCustomDBGrid *grid, ScriptedPrompt &, const QString &) { ExportGridToWord(grid); }},
        {"Excel into the documents folder", "图书编目_20130318_143005.xlsx",
         [](TXJCustomDBGrid *grid, ScriptedPrompt &, const QString &) { TXJExcelExport().ExportGrid(grid); }},
        {"the dialog's Word", "图书编目_20130318_143005.docx", viaDialog(TFrmTranOut::tfWord, "")},
        {"the dialog's Excel", "图书.xlsx", viaDialog(TFrmTranOut::tfExcel, "图书")},
        {"the dialog's text", "书目.txt", viaDialog(TFrmTranOut::tfText, "书目")},
        {"the dialog's HTML", "书目.htm", viaDialog(TFrmTranOut::tfHtml, "书目.htm")},
        {"the dialog's dBase table", "书目.dbf", viaDialog(TFrmTranOut::tfDbf, "书目.dbf")},
    };
}

mode_t permissionsOf(const QString &path)
{
    // Zero-initialised and stat's result unchecked, so a missing file reads as 0.
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    // Keeps the permission, setuid, setgid and sticky bits, dropping the file-type bits.
    return st.st_mode & 07777;
}

} // namespace

TEST_F(Exports, EveryExportFileHasThePermissionsANewFileOfTheUserGets)
{
    fillBooks();
    open();
    // With umask 027 a new file's 0666 becomes 0640, which every route must give.
    const mode_t saved = ::umask(027); // a library that shares exports with its group only
    for (const ExportRoute &e : everyExport()) {
        for (const QString &f : files())
            QFile::remove(dir.filePath(f));
        ScriptedPrompt prompt;
        // Any prompt an export raises gets its default answer.
        prompt.setAnswerAllWithDefault(true);
        e.run(grid, prompt, dir.path());
        ASSERT_EQ(files(), QStringList{QString::fromUtf8(e.file)}) << e.name;
        EXPECT_EQ(permissionsOf(path(e.file)), mode_t(0640)) << e.name;
    }
    ::umask(saved);
}

TEST_F(Exports, AnExportThatNoProgramIsRegisteredForSaysSoAndIsNotOpened)
{
    // The desktop's opener starts for any file; only the registration tells.
    QStringList asked;
    // An empty answer means no program is registered for that MIME type.
    qj::ui::setDesktopOpenerQuery([&](const QString &mimeType) {
        asked << mimeType;
        return QString();
    });
    const QString docx =
        QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document");
    const QString xlsx = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    const std::map<QString, std::pair<QString, QString>> expected{
        {QStringLiteral("Word into the documents folder"), {docx, QStringLiteral("WORD没有正确安装！")}},
        {QStringLiteral("Excel into the documents folder"), {xlsx, QStringLiteral("没有发现Excel!")}},
        {QStringLiteral("the dialog's Word"), {docx, QStringLiteral("WORD没有正确安装！")}},
        {QStringLiteral("the dialog's Excel"), {xlsx, QStringLiteral("没有发现Excel!")}},
    };
    fillBooks();
    open();
    for (const ExportRoute &e : everyExport()) {
        const auto it = expected.find(QString::fromUtf8(e.name));
        if (it == expected.end())
            continue; // the files the operator names are not opened
        for (const QString &f : files())
            QFile::remove(dir.filePath(f));
        opened.clear();
        asked.clear();
        ScriptedPrompt prompt;
        prompt.setAnswerAllWithDefault(true);
        e.run(grid, prompt, dir.path());
        // Each opening export asks once, for its own document type.
        EXPECT_EQ(asked, QStringList{it->second.first}) << e.name;
        EXPECT_TRUE(opened.isEmpty()) << e.name;
        EXPECT_EQ(prompt.messages(), QStringList{it->second.second}) << e.name;
        // The written file stays when it cannot be opened.
        EXPECT_EQ(files(), QStringList{QString::fromUtf8(e.file)}) << e.name << ": the file stays";
    }

    // A registered program: the file is opened and nothing is said.
    qj::ui::setDesktopOpenerQuery([](const QString &) { return QStringLiteral("libreoffice-calc.desktop"); });
    opened.clear();
    ScriptedPrompt prompt;
    // A non-empty result, one launch, no message.
    EXPECT_FALSE(TXJExcelExport().ExportGrid(grid).isEmpty());
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(prompt.messages().isEmpty());
}

TEST_F(Exports, PrintGridExPreviewsTheGridUnderItsTitlesWithTheFootLines)
{
    fillBooks();
    open();
    // Hides the Remarks column, the grid's seventh.
    grid->Columns()[6]->SetVisible(false);
    qj::test::ScriptedPrompt prompt;
    QStringList firstPage;
    QString caption;
    prompt.handle([&](const qj::ui::PromptRequest &r) {
        auto *preview = qobject_cast<TfrmNetScapePreview *>(r.dialog);
        EXPECT_TRUE(preview);
        if (!preview)
            return qj::ui::PromptAnswer{};
        TRMReport *report = preview->report();
        // Prepares pages up to a count no list here reaches, so the first page is complete before
        // it is read.
        report->prepareSome(1 << 30);
        caption = report->title();
        for (const qj::reports::PageItem &item : report->pages()[0].items)
            firstPage << item.text;
        return qj::ui::PromptAnswer{QDialog::Rejected, {}, false};
    });
    // The foot lines are expressions: the quoted parts joined give 制表: 管理员, and PAGENUM gives 第 1
    // 页 on the first page.
    PrintGridEx(grid, QStringLiteral("图书馆"), QStringLiteral("图书清单"), true,
                QStringLiteral("<<'制表: '+'管理员'\n>>'第 '+PAGENUM+' 页'"));
    EXPECT_TRUE(prompt.allAnswered());
    EXPECT_EQ(caption, QStringLiteral("图书清单"));
    for (const char *text :
         {"图书馆", "图书清单", "条码", "定价", "红楼梦", "35.50", "制表: 管理员", "第 1 页"})
        EXPECT_TRUE(firstPage.contains(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(firstPage.contains(QStringLiteral("备注"))); // a hidden column is not printed
    // Printing leaves the dataset's controls enabled.
    EXPECT_FALSE(books.controlsDisabled());
}
