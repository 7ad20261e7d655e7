// The grid printer's RTF document: header, font and colour tables, span pages, printed pages,
// cells fitted, escaping, and a failed write that leaves the old file and the controls as they
// were.
#include "RtfFixture.h"

#include "lib/gridprint/uXJGridReport.h"
#include "tests/support/FileOnlySuites.h"

#include <QDir>
#include <QLabel>
#include <QRegularExpression>

#include <csignal>
#include <sys/resource.h>

using namespace qj::gridprint;

namespace {

// Counts occurrences of the bytes, as an int for comparison with int literals.
int count(const QByteArray &text, const QByteArray &what) { return int(text.count(what)); }

TEST_F(RtfExport, ColumnsThatFitMakeOneTableWithTheirOwnWidths)
{
    // 80 + 200 + 100 + 70 = 450 pixels fits the paper, so a single table row definition is
    // expected.
    addNumberedBooks(3);
    open({80, 200, 100, 70});
    const QByteArray rtf = exportRtf();
    EXPECT_EQ(count(rtf, "\\trowd"), 1);
    QStringList edges;
    for (const QRegularExpressionMatch &m :
         QRegularExpression(QStringLiteral("\\\\cellx(\\d+)")).globalMatch(QString::fromLatin1(rtf)))
        edges << m.captured(1);
    // Each \cellx is the cell's cumulative right edge in twips, computed as pixels / screen pixels
    // per inch * 1440, so the edges are at 80, 280, 380 and 450 pixels.
    auto twips = [](int px) {
        return QString::number(std::lround(px / TPrintCustomGrid::screenPixelsPerInch() * 1440));
    };
    EXPECT_EQ(edges, QStringList({twips(80), twips(280), twips(380), twips(450)}));
    const QString text = plainText(rtf);
    EXPECT_TRUE(text.contains(QStringLiteral("条码|书名|作者|定价|\n"))) << qPrintable(text);
    EXPECT_EQ(text.count(QStringLiteral("红楼梦")), 3);
    EXPECT_TRUE(rtf.startsWith(
        "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052\\deftab720"
        "\\paperh16838\\paperw11906\\psz9\\margl850\\margr850\\margt1134\\margb1134{\\fonttbl"));
    // The last page closes with a page break, then the document's outer brace.
    EXPECT_TRUE(rtf.endsWith("{\\page}\r\n}\r\n"));
    // The dataset is moved to record 2 first so that the check below shows the export resets the
    // position rather than keeping it.
    books.next();
    books.next();
    EXPECT_EQ(books.recNo(), 2);
    printer.ExportRTF(path());
    EXPECT_EQ(books.recNo(), 0); // the export ends on the first record
    EXPECT_FALSE(books.controlsDisabled());
}

TEST_F(RtfExport, ColumnsBeyondThePaperContinueOnSpanPagesWithTheFixedColumns)
{
    addNumberedBooks(2);
    // Five 250-pixel columns do not fit. The fixed first column (条码) repeats on each span page
    // beside one further column, which gives four span tables.
    open({250, 250, 250, 250, 250});
    printer.SetFixedCols(1);
    printer.SetPageHeadExpr({QStringLiteral("<<'拼页 '+SPANPAGENUM+'/'+SPANPAGECOUNT")});
    const QByteArray rtf = exportRtf();
    EXPECT_EQ(count(rtf, "\\trowd"), 4);
    const QString text = plainText(rtf);
    for (const char *title : {"条码|书名|\n", "条码|作者|\n", "条码|定价|\n", "条码|条码4|\n"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(title))) << title;
    EXPECT_TRUE(text.contains(QStringLiteral("拼页 4/4")));
    // The first table's last cell ends at the paper's width: the columns were widened to fill it.
    const int available = TPrintCustomGrid::mmToPixels(210 - 16 - 16);
    EXPECT_TRUE(rtf.contains(
        "\\cellx" +
        QByteArray::number(std::lround(available / TPrintCustomGrid::screenPixelsPerInch() * 1440)) +
        "\r\n"));

    // Nine fixed columns is more than the grid's five, so FixedCols falls back to 0 and the five
    // columns pack into three span tables.
    printer.SetFixedCols(9); // more than the grid has: none
    EXPECT_EQ(count(exportRtf("nofixed.rtf"), "\\trowd"), 3);
    EXPECT_EQ(printer.FixedCols(), 0);
}

TEST_F(RtfExport, PagesBreakAfterEveryPRowsRepeatingTheirHeads)
{
    addNumberedBooks(7);
    open();
    printer.SetPageHeadExpr({QStringLiteral("<<'第 '+PAGENUM+' 页' >> '共 '+PAGECOUNT+' 页'")});
    printer.SetPageTitle1(QStringLiteral("馆藏清单"));
    printer.SetGridFootExpr({QStringLiteral("'小计'")});
    struct Case {
        int rowsPerPage;
        std::vector<int> rowsOnPages;
    } cases[] = {{3, {3, 3, 1}}, {-3, {3, 3, 1}}, {0, {7}}, {7, {7}}};
    for (const Case &c : cases) {
        setRowsPerPage(c.rowsPerPage);
        const QString text = plainText(exportRtf());
        // The grid foot text 小计 ends each page, so splitting on it yields one chunk per page. Each
        // chunk must repeat the page head, the title and the column titles, with the right page
        // number and page count.
        const QStringList pages = text.split(QStringLiteral("\n小计\n"), Qt::SkipEmptyParts);
        ASSERT_GE(pages.size(), c.rowsOnPages.size()) << qPrintable(text);
        std::vector<int> rows;
        for (int p = 0; p < int(c.rowsOnPages.size()); ++p) {
            rows.push_back(int(pages[p].count(QStringLiteral("红楼梦"))));
            EXPECT_TRUE(
                pages[p].contains(QStringLiteral("第 %1 页\t\t共 %2 页\n馆藏清单\n条码|书名|作者|定价|\n")
                                      .arg(p + 1)
                                      .arg(c.rowsOnPages.size())))
                << c.rowsPerPage << " page " << p + 1 << qPrintable(pages[p]);
        }
        EXPECT_EQ(rows, c.rowsOnPages) << c.rowsPerPage;
        EXPECT_EQ(text.count(QStringLiteral("馆藏清单")), int(c.rowsOnPages.size()));
    }
    // B003 ends the first page, B004 opens the second.
    setRowsPerPage(3);
    const QByteArray rtf = exportRtf();
    // With 3 rows per page the first break falls after the third row, between B003 and B004.
    const int breakAt = int(rtf.indexOf("{\\page}"));
    EXPECT_LT(rtf.indexOf("B003"), breakAt);
    EXPECT_GT(rtf.indexOf("B004"), breakAt);
    // Data cells reset italic, bold, underline and strike before setting the font. The repeated
    // title row only sets the font.
    EXPECT_TRUE(rtf.contains("\\pard\\nowidctlpar\\cf0\\lang2052\\i0\\b0\\ul0\\strike0\\f0\\fs18\\intbl"));
    EXPECT_TRUE(
        rtf.contains("\\pard\\nowidctlpar\\cf0\\lang2052\\f0\\fs18\\intbl")); // the repeated title row
}

TEST_F(RtfExport, FontsNameTheFontsUsedAndColoursTheirEntry)
{
    addNumberedBooks(1);
    open();
    TPrintFont red;
    red.color = Qt::red;
    red.font.setBold(true);
    // Red bold data gives \b\cf9, where cf9 is the tenth colour-table entry, the pure red one
    // listed. A 10 pt head font gives \fs20 because \fs counts half-points, and black writes no
    // \cf.
    printer.SetDataFont(red);
    TPrintFont head;
    head.font = QFont(QStringLiteral("Noto Sans CJK SC"), 10);
    printer.SetGridHeadFont(head);
    const QByteArray rtf = exportRtf();
    EXPECT_TRUE(rtf.contains("\r\n\\i0\\b0\\ul0\\strike0\\f0\\fs18\\b\\cf9 \r\n"));
    EXPECT_TRUE(rtf.contains("\\lang2052\\i0\\b0\\ul0\\strike0\\f1\\fs20\\intbl")); // black: no colour code
    // Every font used has a font-table entry, so no index is ever -1. f0 is the default font, with
    // its name written as hex bytes, and f1 is the head font.
    EXPECT_FALSE(rtf.contains("\\f-1"));
    EXPECT_TRUE(rtf.contains("{\\fonttbl{\\f0\\froman\\fcharset134 "
                             "\\'cb\\'ce\\'cc\\'e5;}{\\f1\\fswiss\\fcharset134 Noto Sans CJK SC;}}"));
    EXPECT_TRUE(rtf.contains("{\\colortbl\\red0\\green0\\blue0;\\red128\\green0\\blue0;"
                             "\\red0\\green128\\blue0;\\red128\\green128\\blue0;"
                             "\\red0\\green0\\blue128;\\red128\\green0\\blue128;\\red0\\green128\\blue128;"
                             "\\red128\\green128\\blue128;"
                             "\\red192\\green192\\blue192;\\red255\\green0\\blue0;\\red0\\green255\\blue0;"
                             "\\red255\\green255\\blue0;"
                             "\\red0\\green0\\blue255;\\red255\\green0\\blue255;\\red0\\green255\\blue255;"
                             "\\red192\\green192\\blue192;"
                             "\\red128\\green128\\blue128;\\red255\\green255\\blue255;}"
                             "\r\n\\deflang2052\r\n\\viewkind4\\uc1\r\n"));
}

TEST_F(RtfExport, ALandscapePageKeepsThePortraitPaperInItsHeaderAndTurnsItsSection)
{
    addNumberedBooks(1);
    open();
    // The header keeps the portrait paper size and adds \landscape. The section swaps width and
    // height.
    printer.Page().SetOrientation(TPrinterOrientation::poLandscape);
    const QByteArray first = exportRtf().split('\n').first();
    EXPECT_TRUE(first.contains("\\paperh16838\\paperw11906\\psz9"));
    EXPECT_TRUE(first.contains("\\landscape"));
    // The section gives the page as printed, so that word processors turn it.
    EXPECT_TRUE(exportRtf().contains("\\viewkind4\\uc1\r\n\\sectd\\lndscpsxn\\pgwsxn16838\\pghsxn11906\r\n"));
    printer.Page().SetOrientation(TPrinterOrientation::poPortrait);
    // Custom paper writes no header dimensions. Its section width is 100 mm in twips: 100 / 25.4 *
    // 1440 ≈ 5669.
    printer.Page().SetPaperSize(TQRPaperSize::Custom);
    printer.Page().SetWidth(100);
    const QByteArray custom = exportRtf();
    EXPECT_FALSE(custom.contains("\\paperh")); // no table dimensions for custom paper
    EXPECT_TRUE(custom.contains("\\sectd\\pgwsxn5669\\pghsxn16838\r\n"));
}

TEST_F(RtfExport, SpecialCharactersAndDoubleByteTrailBytesSurvive)
{
    // Backslashes and braces in cells, titles and head expressions must be escaped. Double-byte
    // characters must be written as \'hh pairs.
    addBooks({{"C:\\temp", "{x}", "誠藍聖", 1}, {"D:\\{}", "反斜杠\\", "", 2}});
    open();
    printer.SetPageTitle1(QStringLiteral("{标题}\\"));
    printer.SetPageHeadExpr({QStringLiteral("'目录 C:\\书'")});
    const QByteArray rtf = exportRtf();
    EXPECT_TRUE(rtf.contains("C:\\\\temp"));
    EXPECT_TRUE(rtf.contains("\\{x\\}"));
    EXPECT_TRUE(rtf.contains("\\'d5\\'5c")); // 誠: the trail byte is hex, not a backslash
    const QString text = plainText(rtf);
    for (const char *s :
         {"C:\\temp|", "{x}|", "誠藍聖|", "D:\\{}|", "反斜杠\\|", "{标题}\\\n", "目录 C:\\书\n"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;

    EXPECT_EQ(rtfText(QStringLiteral("a\\b{c}")), QByteArray("a\\\\b\\{c\\}"));
    // The trail bytes 7b and 7d have the same values as the brace characters, yet they stay hex,
    // so the output has no unescaped braces.
    EXPECT_EQ(rtfText(QStringLiteral("藍")), QByteArray("\\'cb\\'7b"));
    EXPECT_EQ(rtfText(QStringLiteral("聖")), QByteArray("\\'c2\\'7d"));
}

KELPO_FILE_ONLY_SUITE(RtfCells);

TEST(RtfCells, TextsAreFittedToTheirCellsByAlignment)
{
    // The width is counted in bytes. Right alignment pads width - length - 1 spaces: 10 - 4 - 1 =
    // 5 for "12.5". Centring pads (width - length) / 2: (10 - 2) / 2 = 4. Left alignment and text
    // that does not fit are left unchanged.
    struct Case {
        const char *text;
        int chars;
        Qt::Alignment align;
        const char *fitted;
    } cases[] = {
        {"12.5", 10, Qt::AlignRight, "     12.5"},     {"12.5", 5, Qt::AlignRight, "12.5"},
        {"ab", 10, Qt::AlignHCenter, "    ab"},        {"ab", 10, Qt::AlignLeft, "ab"},
        {"图书", 8, Qt::AlignRight, "   图书"},        {"图书馆藏", 4, Qt::AlignRight, "图书馆藏"},
        {"图书馆藏", 3, Qt::AlignHCenter, "图书馆藏"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fitToCell(QString::fromUtf8(c.text), c.chars, c.align), QString::fromUtf8(c.fitted))
            << c.text;
}

TEST_F(RtfExport, WithoutShownColumnsTheDocumentIsOnlyItsHeadAndIsClosed)
{
    addNumberedBooks(2);
    open();
    // With every column hidden, no table is written, and the document ends right after the view
    // settings with its closing brace.
    for (int i = 0; i < grid->Columns().Count(); ++i)
        grid->Columns()[i]->SetVisible(false);
    const QByteArray rtf = exportRtf();
    EXPECT_FALSE(rtf.contains("\\trowd"));
    EXPECT_TRUE(rtf.endsWith("\\viewkind4\\uc1\r\n}\r\n"));
}

TEST_F(RtfExport, NothingIsWrittenWithoutAnOpenDataset)
{
    addNumberedBooks(1);
    open();
    // A closed dataset and a missing grid each stop the export before any file is made.
    books.close();
    printer.ExportRTF(path());
    EXPECT_FALSE(QFile::exists(path()));
    printer.grid = nullptr;
    printer.ExportRTF(path());
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(RtfExport, PanelsBecomeTheGridHeadLines)
{
    addNumberedBooks(1);
    open();
    QWidget panel;
    // A label on the head panel is printed as a head line before the column titles.
    panel.resize(400, 40);
    auto *label = new QLabel(QStringLiteral("编目员: 王芳"), &panel);
    label->move(0, 5);
    printer.SetGridHeadPanel(&panel);
    const QString text = plainText(exportRtf());
    EXPECT_TRUE(text.contains(QStringLiteral("编目员: 王芳\n条码|"))) << qPrintable(text);
}

TEST_F(RtfExport, AFailedWriteKeepsTheOldFileAndWakesTheControls)
{
    // Sixty rows are enough to pass the 2 KB limit set below.
    addNumberedBooks(60);
    open();
    QFile old(path());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old document");
    old.close();

    // The file system refuses to let the file grow past 2 KB (as a full disk would).
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 2048;
    setrlimit(RLIMIT_FSIZE, &small);
    QString error;
    try {
        printer.ExportRTF(path());
        ADD_FAILURE() << "written whole";
    } catch (const TRTFExportError &e) {
        error = e.text();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);

    // The error names the file, the controls are enabled again, the old content is untouched and
    // no other file is left in the folder.
    EXPECT_EQ(error, QStringLiteral("生成文件:%1出错！").arg(path()));
    EXPECT_FALSE(books.controlsDisabled());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old document"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("grid.rtf")}));

    // A new file that cannot be made is named as one to make, not as one to open.
    const QString unmade = dir.filePath(QStringLiteral("no/such/folder/x.rtf"));
    try {
        printer.ExportRTF(unmade);
        ADD_FAILURE() << "no error";
    } catch (const TRTFExportError &e) {
        EXPECT_EQ(e.text().toStdString(), QStringLiteral("生成文件:%1出错！").arg(unmade).toStdString());
    }
}

} // namespace

TEST_F(RtfExport, TheGridPrinterWritesItsGridsRowsAndNothingOnceTheGridIsGone)
{
    addNumberedBooks(2);
    open();
    // A printer with no grid set writes nothing.
    qj::gridprint::TXJPrintGrid gridPrinter;
    gridPrinter.ExportRTF(path("none.rtf"));
    EXPECT_FALSE(QFile::exists(path("none.rtf"))); // no grid set

    gridPrinter.SetDBGrid(grid);
    gridPrinter.ExportRTF(path("grid.rtf"));
    QFile f(path("grid.rtf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray rtf = f.readAll();
    // The braces must balance, which shows that every group opened is closed.
    EXPECT_TRUE(bracesBalance(rtf));
    const QString text = plainText(rtf);
    EXPECT_TRUE(text.contains(QStringLiteral("条码|书名|作者|定价|"))) << qPrintable(text);
    EXPECT_EQ(text.count(QStringLiteral("红楼梦")), 2);

    // Destroying the window destroys the grid, and the printer then reports no grid and writes
    // nothing.
    window.reset(); // the grid dies before the printer
    EXPECT_EQ(gridPrinter.DBGrid(), nullptr);
    gridPrinter.ExportRTF(path("after.rtf"));
    EXPECT_FALSE(QFile::exists(path("after.rtf")));
}
