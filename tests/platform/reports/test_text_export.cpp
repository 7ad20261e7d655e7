// Printed lines and the text export: one line routine for screen, print and export; export
// cells with framed sides; ruled tables exported with box-drawing characters (golden files);
// the files the export cannot write.
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"
#include "platform/reports/RMReport.h"
#include "platform/reports/ReportLines.h"
#include "platform/reports/TsQRAsciiExportFilter.h"
#include "platform/text/GbkBytes.h"
#include "tests/support/FileOnlySuites.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

using namespace qj::reports;
using qj::db::FieldKind;
using qj::db::MemTable;

namespace {

// Every measure and export cell in these tests uses this font, at 9 points unless another size is
// given.
QFont songti(double points = 9)
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(points);
    return f;
}

// Export output is GBK bytes, so tests decode it to Unicode to compare and search it as text.
QString fromGbk(const QByteArray &bytes) { return QTextCodec::codecForName("GBK")->toUnicode(bytes); }

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, so a missing export or golden file
    // fails the comparison instead of stopping the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// A list of books as a ruled table: framed titles over framed cells, a page footer.
ReportTemplate ruledTable()
{
    ReportTemplate t;
    t.title = QStringLiteral("图书清单");
    // A page 150 wide with 10 left and right margins leaves 130 across; the four columns take 22 +
    // 48 + 25 + 20 = 115, the same width the page-number footer spans.
    t.page.width = 150;
    t.page.height = 80;
    t.page.marginLeft = t.page.marginRight = 10;
    t.page.marginTop = t.page.marginBottom = 8;
    struct Column {
        const char *title;
        const char *field;
        double width;
        Qt::Alignment align;
    };
    const Column columns[] = {{"编号", "Code", 22, Qt::AlignLeft},
                              {"书名", "Name", 48, Qt::AlignLeft},
                              {"价格", "Price", 25, Qt::AlignRight},
                              {"状态", "State", 20, Qt::AlignHCenter}};
    // The three bands are ensured before band() is dereferenced below, so the references are taken
    // only after the bands exist.
    for (BandKind kind : {BandKind::ColumnHeader, BandKind::MasterData, BandKind::PageFooter})
        t.ensureBand(kind);
    ReportBand &head = *t.band(BandKind::ColumnHeader);
    ReportBand &data = *t.band(BandKind::MasterData);
    ReportBand &foot = *t.band(BandKind::PageFooter);
    // Titles and cells fill their 6-high rows, so each row's frames touch the next row's.
    head.height = data.height = 6;
    foot.height = 8;
    double x = 0;
    for (const Column &c : columns) {
        ReportObject title;
        title.text = QString::fromUtf8(c.title);
        // A column's title and its cell share the same x and width, so the header frames sit over
        // the data columns; x then moves on by the column width.
        title.rect = QRectF(x, 0, c.width, 6);
        title.frame = FrameAll;
        title.align = Qt::AlignHCenter | Qt::AlignVCenter;
        head.objects.push_back(title);
        ReportObject cell;
        cell.kind = ObjectKind::Field;
        cell.field = QString::fromLatin1(c.field);
        // Only the Price column gets the "0.00" format; the other fields print without one.
        cell.format = c.field == QLatin1String("Price") ? QStringLiteral("0.00") : QString();
        cell.rect = QRectF(x, 0, c.width, 6);
        // Data cells have no top frame: a row's top edge is the bottom frame of the row above or
        // of the header, so no rule is drawn twice.
        cell.frame = FrameLeft | FrameRight | FrameBottom;
        cell.align = c.align | Qt::AlignVCenter;
        data.objects.push_back(cell);
        x += c.width;
    }
    ReportObject page;
    // The footer uses both [#Page] and [#Pages]; the streaming test replaces this text to drop
    // [#Pages].
    page.text = QStringLiteral("第 [#Page] 页 共 [#Pages] 页");
    page.rect = QRectF(0, 2, 115, 5);
    page.align = Qt::AlignHCenter | Qt::AlignVCenter;
    foot.objects.push_back(page);
    return t;
}

void fillBooks(MemTable &table, int count)
{
    table.create({{QStringLiteral("Code"), FieldKind::Text, 10},
                  {QStringLiteral("Name"), FieldKind::Text, 60},
                  {QStringLiteral("Price"), FieldKind::Currency, 0},
                  {QStringLiteral("State"), FieldKind::Text, 4}});
    const char *names[] = {"红楼梦", "C++ Primer", "The Art of Computer Programming", "图书馆学概论",
                           "誠藍聖"};
    // Codes are numbered from one and zero-padded to four digits, so i = 0 gives "B0001" and i =
    // 11 gives "B0012"; names cycle every five records, the price grows with the record number,
    // and the state alternates, with even i taking "在架".
    for (int i = 0; i < count; ++i)
        table.appendRecord({QStringLiteral("B%1").arg(i + 1, 4, 10, QLatin1Char('0')),
                            QString::fromUtf8(names[i % 5]),
                            QVariant::fromValue(qj::db::Currency::fromUnits((i + 1) * 123400)),
                            i % 2 ? QStringLiteral("借出") : QStringLiteral("在架")});
}

// Golden files are read from the source tree, so an update lands beside the test sources.
QString golden(const QString &name) { return QStringLiteral(KELPO_SOURCE_DIR "/tests/data/reports/") + name; }

/// Compares an export with its golden file; KELPO_UPDATE_GOLDEN=1 writes the golden file.
void expectGolden(const QString &exported, const QString &name)
{
    const QByteArray actual = readFile(exported);
    // With KELPO_UPDATE_GOLDEN set to a nonzero integer, the golden file is overwritten with this
    // export before the comparisons, so they pass and the new file can be inspected.
    if (qEnvironmentVariableIntValue("KELPO_UPDATE_GOLDEN")) {
        QFile f(golden(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(actual);
    }
    // The decoded comparison comes first so a failure prints readable text; the byte comparison
    // then also catches differences that decoding to Unicode does not show.
    EXPECT_EQ(fromGbk(actual).toStdString(), fromGbk(readFile(golden(name))).toStdString());
    EXPECT_EQ(actual, readFile(golden(name)));
}

} // namespace

TEST(ReportLines, oneRoutineBreaksTextsIntoLines)
{
    // Every width in these cases comes from one measure of the export font, so they hold whatever
    // that font's metrics are.
    const TextMeasure m(songti());
    // w is the width of ten Latin letters, the width most cases break to.
    const double w = m.width(QStringLiteral("abcdefghij"));
    struct Case {
        const char *text;
        double width;
        bool autoSize, wrap;
        QStringList lines;
    };
    // Each case gives text, width, autoSize, wrap and the expected lines: a CRLF breaks a line
    // whatever autoSize is, wrap off keeps only the first line, a break keeps its trailing space
    // on the line before it, a hyphen ends its line, and empty text still yields one empty line
    // rather than none.
    const std::vector<Case> cases = {
        {"first\r\nsecond", w, false, true, {"first", "second"}},
        {"first\r\nsecond", w, true, true, {"first", "second"}},
        {"aaa bbb ccc ddd", w, false, true, {"aaa bbb ", "ccc ddd"}},
        {"aaa bbb ccc ddd", w, false, false, {"aaa bbb "}},
        // A word too wide for an empty line keeps what fits.
        {"abcdefghijklmnop", w, false, true, {"abcdefghi"}},
        // ... and after a word, it stands alone, shortened to fit.
        {"ab abcdefghijklmnop", w, false, true, {"ab ", "abcdefghij"}},
        {"well-known words", w, false, true, {"well-", "known ", "words"}},
        // Chinese characters are never split.
        {"图书馆学概论图书馆学概论", m.width(QStringLiteral("图书馆")) + 0.1, false, true, {"图书馆"}},
        {"", w, false, true, {""}},
    };
    // The case's text is streamed with a failure so the failing case can be told apart.
    for (const Case &c : cases)
        EXPECT_EQ(formatLines(QString::fromUtf8(c.text), c.width, m, c.autoSize, c.wrap), c.lines) << c.text;
}

TEST(ReportLines, exportCellsFitTheirTextBetweenTheFrames)
{
    PageItem item;
    item.font = songti();
    // unit is the width one export character column stands for at 9 points; the cell is ten
    // columns wide.
    const double unit = exportColumnWidth(9);
    item.rect = QRectF(0, 0, unit * 10, 5);
    item.frame = FrameLeft | FrameRight;
    item.align = Qt::AlignRight;
    // The two side frames take two of the ten columns, leaving eight: "12.5" is right-aligned
    // behind four spaces, and a twelve-digit text is cut to its first eight characters.
    EXPECT_EQ(exportCell(item, QStringLiteral("12.5"), unit), QByteArray("|    12.5|"));
    EXPECT_EQ(exportCell(item, QStringLiteral("123456789012"), unit), QByteArray("|12345678|"));
    // A line ending in Chinese loses whole characters.
    EXPECT_EQ(fromGbk(exportCell(item, QStringLiteral("abc图书馆学"), unit)), QStringLiteral("|abc图书 |"));
    item.align = Qt::AlignHCenter;
    item.frame = FrameAll;
    // With all four frames the cell gains a rule line above and below, joined to the text line
    // with CRLF.
    EXPECT_EQ(exportCell(item, QStringLiteral("ab"), unit),
              QByteArray("-----------\r\n|  ab    |\r\n-----------"));
    item.frame = FrameNone;
    item.align = Qt::AlignLeft;
    // An empty unframed cell still fills its ten columns with spaces.
    EXPECT_EQ(exportCell(item, QString(), unit), QByteArray("          "));
    // From here the item comes from an expression; the expected strings show it laid out wider
    // than the field cell, "x" followed by ten spaces and a single space becoming thirteen.
    item.source = PageItem::Source::Expression;
    EXPECT_EQ(exportCell(item, QStringLiteral("x"), unit), QByteArray("x          "));
    EXPECT_EQ(exportCell(item, QStringLiteral(" "), unit), QByteArray("             "));
    item.autoSize = true;
    // With autoSize the cell follows its text: the full-width "￥" takes two GBK bytes, "5" one,
    // and three spaces follow.
    EXPECT_EQ(fromGbk(exportCell(item, QStringLiteral("￥5"), unit)), QStringLiteral("￥5   "));
}

KELPO_FILE_ONLY_SUITE(TextExport);

TEST(TextExport, aRuledTableExportsWithBoxDrawingCharacters)
{
    MemTable books;
    fillBooks(books, 9);
    // The dataset wraps the in-memory table that the report reads its records from.
    TRMDBDataSet data(&books);
    TRMReport report;
    report.setDataSet(&data);
    report.setTemplate(ruledTable());
    ASSERT_TRUE(report.prepare());
    // Nine records on this 80-high page give two pages, so the export holds a page break.
    ASSERT_EQ(report.pageCount(), 2);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("books.txt"));
    exportPagesAsText(report.pages(), file);
    const QByteArray bytes = readFile(file);
    const QString text = fromGbk(bytes);
    // Each box-drawing glyph for corners, junctions, edges and rules must appear somewhere in the
    // export.
    for (const char *glyph : {"┌", "┬", "┐", "├", "┼", "┤", "└", "┴", "┘", "│", "─"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(glyph))) << glyph;
    // A name from fillBooks must come through the GBK export unchanged.
    EXPECT_TRUE(text.contains(QStringLiteral("誠藍聖")));
    // A pair of bare LFs would mean a line written without its CR; the next check requires every
    // LF to follow a CR, and the file ends with the two single-space lines that close each page.
    EXPECT_FALSE(bytes.contains("\n\n"));
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
    EXPECT_TRUE(bytes.endsWith(" \r\n \r\n"));
    // Every line of a table is as wide as the others in a monospace view (a GBK double-byte
    // character takes two columns): a rule over an odd number of columns ends in a half-width
    // "-", there being no half-width box-drawing character.
    const QList<QByteArray> lines = bytes.split('\n');
    const QByteArray bar = qj::text::encodeGbk(QStringLiteral("│")),
                     rule = qj::text::encodeGbk(QStringLiteral("─"));
    // Only lines holding the GBK vertical bar or horizontal rule count as table lines, and each
    // must match the byte count of the file's first line.
    for (const QByteArray &line : lines) {
        if (line.contains(bar) || line.contains(rule)) {
            EXPECT_EQ(line.size(), lines.front().size()) << fromGbk(line).toStdString();
        }
    }
    // An odd-width rule shows as "─-": the half-width hyphen closes it just before the junction.
    EXPECT_TRUE(text.contains(QStringLiteral("─-┬")));
    expectGolden(file, QStringLiteral("ruled_table.txt"));
}

TEST(TextExport, pagesHandedOverAsTheyAreLaidOutExportAsTheWholeSet)
{
    // With the page count printed, the pages wait for the last; without, each goes on its own.
    for (const bool pageCount : {true, false}) {
        MemTable books;
        fillBooks(books, 30);
        TRMDBDataSet data(&books);
        TRMReport report;
        report.setDataSet(&data);
        ReportTemplate t = ruledTable();
        if (!pageCount)
            t.band(BandKind::PageFooter)->objects.front().text = QStringLiteral("第 [#Page] 页");
        report.setTemplate(t);
        QTemporaryDir dir;
        const QString streamed = dir.filePath(QStringLiteral("streamed.txt"));
        int pages = 0, progressAtFirstPage = -1;
        {
            // finish() is called once after the last page, and the exporter goes out of scope
            // before the file is read below.
            TextPagesExport out(streamed, QSizeF(t.page.width, t.page.height));
            // prepareInto hands each page to the callback as it is laid out; addPage writes it,
            // and pages counts them for the comparison with the full run.
            ASSERT_TRUE(report.prepareInto([&](ReportPage &&page) {
                // Progress is sampled only when the first page is handed over; it reads 100 when
                // the pages waited for the count.
                if (pages++ == 0)
                    progressAtFirstPage = report.preparingProgress();
                out.addPage(page);
            }));
            out.finish();
        }
        EXPECT_EQ(report.pageCount(), 0); // none kept
        // The first page went before the run had got far, unless it waited for the count.
        EXPECT_EQ(progressAtFirstPage == 100, pageCount) << progressAtFirstPage;
        // With the page count, 100 has already passed the check above; without it the first page
        // must go out before progress reaches 50.
        EXPECT_LT(progressAtFirstPage, pageCount ? 101 : 50);

        // A second, ordinary run keeps all its pages, so the streamed file can be compared with
        // the whole-set export.
        ASSERT_TRUE(report.prepare());
        EXPECT_EQ(report.pageCount(), pages);
        // Thirty records give at least four pages, so streaming crosses several page breaks.
        EXPECT_GE(pages, 4);
        const QString whole = dir.filePath(QStringLiteral("whole.txt"));
        exportPagesAsText(report.pages(), whole);
        EXPECT_EQ(readFile(streamed), readFile(whole)) << pageCount;
        // The total appears in the file only when the footer asks for it.
        EXPECT_EQ(fromGbk(readFile(streamed)).contains(QStringLiteral("共 %1 页").arg(pages)), pageCount);
    }
}

TEST(TextExport, aTableOfLabelsWithoutRulesKeepsItsColumns)
{
    MemTable books;
    fillBooks(books, 3);
    TRMDBDataSet data(&books);
    TRMReport report;
    report.setDataSet(&data);
    ReportTemplate t = ruledTable();
    // Frames are cleared on every object in every band, so no rules are drawn and the golden file
    // holds only the text columns.
    for (ReportBand &band : t.bands)
        for (ReportObject &o : band.objects)
            o.frame = FrameNone;
    report.setTemplate(t);
    ASSERT_TRUE(report.prepare());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plain.txt"));
    exportPagesAsText(report.pages(), file);
    expectGolden(file, QStringLiteral("plain_table.txt"));
}

TEST(TextExport, aFileThatCannotBeWrittenIsNamedAndTheOldOneKept)
{
    QTemporaryDir dir;
    // The path runs through folders that do not exist.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/out.txt"));
    try {
        // An empty page list still reaches the file, so the errors here come from the path alone.
        exportPagesAsText({}, missing);
        ADD_FAILURE() << "no error";
    } catch (const TextExportError &e) {
        // A path whose folder is missing is reported as a create error, with the full path in the
        // message.
        EXPECT_EQ(e.text(), QStringLiteral("生成文件:") + missing + QStringLiteral("出错！"));
    }
    // A target that is there but cannot be written (a folder of that name).
    const QString folder = dir.filePath(QStringLiteral("folder.txt"));
    // mkpath makes a folder with the file's name, so the target exists but cannot be opened as a
    // file.
    ASSERT_TRUE(QDir().mkpath(folder));
    try {
        exportPagesAsText({}, folder);
        ADD_FAILURE() << "no error";
    } catch (const TextExportError &e) {
        // An existing target that cannot be opened is reported as an open error, not a create
        // error.
        EXPECT_EQ(e.text(), QStringLiteral("打开文件:") + folder + QStringLiteral("出错！"));
    }
    const QString locked = dir.filePath(QStringLiteral("locked.txt"));
    {
        QFile f(locked);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // With owner read only, opening for write fails for an ordinary user.
    QFile::setPermissions(locked, QFile::ReadOwner);
    if (!QFileInfo(locked).isWritable()) { // root may write any file
        try {
            exportPagesAsText({}, locked);
            ADD_FAILURE() << "no error";
        } catch (const TextExportError &e) {
            EXPECT_EQ(e.text(), QStringLiteral("打开文件:") + locked + QStringLiteral("出错！"));
        }
        // The failed export leaves the earlier contents in place.
        EXPECT_EQ(readFile(locked), QByteArray("old"));
    }
}

TEST(ReportLines, autoSizeKeepsTheAlignedEdgeAndOnPrintHasTheLastWord)
{
    MemTable books;
    fillBooks(books, 1);
    TRMDBDataSet data(&books);
    TRMReport report;
    report.setDataSet(&data);
    ReportTemplate t;
    t.page.width = 100;
    t.page.height = 50;
    // ensureBand returns the band, so it is filled in place.
    ReportBand &band = t.ensureBand(BandKind::MasterData);
    band.height = 10;
    // Three autosized copies of one field share a 40-wide box starting at x = 10 and differ only
    // in alignment.
    for (Qt::Alignment align : {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter}) {
        ReportObject o;
        o.kind = ObjectKind::Field;
        o.field = QStringLiteral("Code");
        // A height of 2 is less than a line; the last check shows autoSize grows the box to at
        // least one line.
        o.rect = QRectF(10, 0, 40, 2);
        o.align = align | Qt::AlignVCenter;
        o.autoSize = true;
        band.objects.push_back(o);
    }
    report.setTemplate(t);
    // Only the third object has the AlignHCenter bit, so only its text is bracketed, and the page
    // item carries the changed text.
    report.setOnPrint([](const ReportObject &o, QString &text) {
        if (o.align & Qt::AlignHCenter)
            text = QStringLiteral("[") + text + QStringLiteral("]");
    });
    ASSERT_TRUE(report.prepare());
    const auto &items = report.pages().at(0).items;
    // One record and three objects give three page items in template order.
    ASSERT_EQ(items.size(), 3u);
    const double width = TextMeasure(songti()).width(QStringLiteral("B0001"));
    // left is where x = 10 lands on the page, offset by the left margin.
    const double left = t.page.marginLeft + 10;
    // Left alignment keeps the left edge and shrinks the width to that of "B0001".
    EXPECT_NEAR(items[0].rect.left(), left, 0.01);
    EXPECT_NEAR(items[0].rect.width(), width, 0.01);
    // Right alignment keeps the right edge at 10 + 40 and moves the left edge instead.
    EXPECT_NEAR(items[1].rect.right(), left + 40, 0.01);
    EXPECT_NEAR(items[1].rect.width(), width, 0.01);
    EXPECT_EQ(items[2].text, QStringLiteral("[B0001]"));
    // The centred box keeps its centre at 10 + 20 whatever its new width.
    EXPECT_NEAR(items[2].rect.center().x(), left + 20, 0.01);
    EXPECT_GE(items[0].rect.height(), TextMeasure(songti()).lineHeight() - 0.01);
}

TEST(ReportLines, aStretchingMemoContinuesOnTheNextPage)
{
    MemTable notes({{QStringLiteral("Memo"), FieldKind::Memo, 0}});
    // Five CRLF-separated lines in one record, then a one-character record.
    notes.appendRecord({QStringLiteral("第一行\r\n第二行\r\n第三行\r\n第四行\r\n第五行")});
    notes.appendRecord({QStringLiteral("短")});
    TRMDBDataSet data(&notes);
    TRMReport report;
    report.setDataSet(&data);
    ReportTemplate t;
    t.page.width = 100;
    t.page.height = 60;
    ReportBand &band = t.ensureBand(BandKind::MasterData);
    const double line = TextMeasure(songti()).lineHeight();
    // Band and memo box are each a little over two lines high, so each box shows two lines of the
    // memo.
    band.height = line * 2 + 1;
    ReportObject memo;
    memo.kind = ObjectKind::Field;
    memo.field = QStringLiteral("Memo");
    memo.rect = QRectF(0, 0, 60, line * 2 + 0.5);
    // autoStretch with wordWrap lets the memo run on past its box rather than be cut.
    memo.autoStretch = true;
    memo.wordWrap = true;
    band.objects.push_back(memo);
    report.setTemplate(t);
    ASSERT_TRUE(report.prepare());
    std::vector<QStringList> pages;
    // Texts of all pages are gathered in page order, so the check below does not depend on where
    // the page breaks fall.
    for (const ReportPage &page : report.pages()) {
        QStringList texts;
        for (const PageItem &item : page.items)
            texts << item.text;
        pages.push_back(texts);
    }
    // Each page holds two 2-line boxes: the memo runs on over the next box and page.
    ASSERT_GE(pages.size(), 1u);
    QStringList all;
    for (const QStringList &p : pages)
        all += p;
    // The five lines go out two per box, the last box holding the fifth alone, and the short
    // record follows; lines within a box are joined by a bare CR.
    EXPECT_EQ(all, QStringList({"第一行\r第二行", "第三行\r第四行", "第五行", "短"}));
}

TEST(TextExport, framedCellsExportAsTheGridThePageShows)
{
    // Pages of framed cells as a grid printer lays them out: cells side by side overlap by their
    // frame, rows meet at their frames. The export keeps every printed text whole (the character
    // grid is coarser than the print: a field's cell is widened to hold what its box prints, and
    // the columns right of it move as far), and frames that meet are one rule.
    struct Cell {
        double width;
        const char *text;
        int frame;
        Qt::Alignment align;
        PageItem::Source source;
    };
    // F and E shorten the two sources the cases use.
    const auto F = PageItem::Source::Field;
    const auto E = PageItem::Source::Expression;
    struct Case {
        const char *name;
        double left, rowHeight;
        std::vector<std::vector<Cell>> rows;
        const char *text;
    };
    const std::vector<Case> cases = {
        {"rows of framed cells share the rules between them",
         5,
         6.88,
         {{{16, "条码", FrameAll, Qt::AlignLeft, F}, {12, "读者", FrameAll, Qt::AlignLeft, F}},
          {{16, "B0001", FrameAll, Qt::AlignLeft, F}, {12, "张三", FrameAll, Qt::AlignLeft, F}},
          {{16, "B0002", FrameAll, Qt::AlignLeft, F}, {12, "李四", FrameAll, Qt::AlignLeft, F}}},
         "  ┌─────-┬───┐\r\n"
         "  │条码       │读者  │\r\n"
         "  ├─────-┼───┤\r\n"
         "  │B0001      │张三  │\r\n"
         "  ├─────-┼───┤\r\n"
         "  │B0002      │李四  │\r\n"
         "  └─────-┴───┘\r\n"},
        {"a date wider than its cell on the character grid stays whole",
         5,
         6.88,
         {{{18.79, "借书日期", FrameAll, Qt::AlignHCenter, F}, {11.64, "次", FrameAll, Qt::AlignHCenter, F}},
          {{18.79, "2012-01-01", FrameAll, Qt::AlignLeft, F}, {11.64, "12", FrameAll, Qt::AlignRight, F}}},
         "  ┌──────-┬───┐\r\n"
         "  │ 借书日期    │ 次   │\r\n"
         "  ├──────-┼───┤\r\n"
         "  │2012-01-01   │    12│\r\n"
         "  └──────-┴───┘\r\n"},
        {"a narrow empty column keeps its rows in line",
         5,
         6.88,
         {{{12, "甲", FrameAll, Qt::AlignLeft, F},
           {1, "", FrameAll, Qt::AlignLeft, F},
           {12, "乙", FrameAll, Qt::AlignLeft, F}},
          {{12, "1", FrameAll, Qt::AlignLeft, F},
           {1, "", FrameAll, Qt::AlignLeft, F},
           {12, "2", FrameAll, Qt::AlignLeft, F}}},
         "  ┌───-┬─┬───┐\r\n"
         "  │甲     │  │乙    │\r\n"
         "  ├───-┼─┼───┤\r\n"
         "  │1      │  │2     │\r\n"
         "  └───-┴─┴───┘\r\n"},
        {"a row of sums keeps its right side under the column's",
         5,
         6.88,
         {{{16, "B0001", FrameAll, Qt::AlignLeft, F}, {12, "3", FrameAll, Qt::AlignRight, F}},
          {{16, " ", FrameAll, Qt::AlignLeft, E}, {12, "15", FrameAll, Qt::AlignRight, E}}},
         "  ┌─────-┬───┐\r\n"
         "  │B0001      │     3│\r\n"
         "  ├─────-┼───┤\r\n"
         "  │           │    15│\r\n"
         "  └─────-┴───┘\r\n"},
        {"cells framed at the sides and below under framed titles",
         5,
         4.5,
         {{{16, "条码", FrameAll, Qt::AlignHCenter, F}, {12, "读者", FrameAll, Qt::AlignHCenter, F}},
          {{16, "B0001", FrameLeft | FrameRight | FrameBottom, Qt::AlignLeft, F},
           {12, "张三", FrameLeft | FrameRight | FrameBottom, Qt::AlignLeft, F}},
          {{16, "B0002", FrameLeft | FrameRight | FrameBottom, Qt::AlignLeft, F},
           {12, "李四", FrameLeft | FrameRight | FrameBottom, Qt::AlignLeft, F}}},
         "  ┌─────-┬───┐\r\n"
         "  │  条码     │读者  │\r\n"
         "  ├─────-┼───┤\r\n"
         "  │B0001      │张三  │\r\n"
         "  ├─────-┼───┤\r\n"
         "  │B0002      │李四  │\r\n"
         "  └─────-┴───┘\r\n"},
        {"columns whose edges round apart meet at one side",
         15,
         6.88,
         {{{26.46, "列1", FrameAll, Qt::AlignLeft, F},
           {26.46, "列2", FrameAll, Qt::AlignLeft, F},
           {26.46, "列3", FrameAll, Qt::AlignLeft, F},
           {26.46, "列4", FrameAll, Qt::AlignLeft, F}}},
         "       ┌────────-┬────────┬────────-┬────────┐\r\n"
         "       │列1              │列2             │列3              │列4             │\r\n"
         "       └────────-┴────────┴────────-┴────────┘\r\n"},
    };
    // 25.4 / 96 is one pixel at 96 dots per inch; each item is made that much wider and taller
    // than its step so neighbours overlap by a frame, as a grid printer lays them out.
    const double overlap = 25.4 / 96; // one pixel
    for (const Case &c : cases) {
        ReportPage page;
        page.size = QSizeF(120, 60);
        double y = 10;
        for (const std::vector<Cell> &row : c.rows) {
            // With left 5 the table starts two columns in; with left 15 it starts seven in.
            double x = c.left;
            for (const Cell &cell : row) {
                PageItem item;
                // The rect gets the overlap, but x and y advance by the nominal width and height,
                // so the next cell starts one pixel inside this one.
                item.rect = QRectF(x, y, cell.width + overlap, c.rowHeight + overlap);
                item.text = QString::fromUtf8(cell.text);
                item.font = songti();
                item.frame = cell.frame;
                item.align = cell.align | Qt::AlignVCenter;
                item.source = cell.source;
                page.items.push_back(item);
                x += cell.width;
            }
            y += c.rowHeight;
        }
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("grid.txt"));
        exportPagesAsText({page}, file);
        const QString text = fromGbk(readFile(file));
        // Every page ends with two lines holding a single space, appended here to each expected
        // text.
        EXPECT_EQ(text.toStdString(), std::string(c.text) + " \r\n \r\n") << c.name;
    }
}

TEST(TextExport, aColumnIsAsWideOnEveryPageWhateverItsTexts)
{
    // Two pages of the same framed columns, the first with values as long as the boxes print, the
    // second with short ones: a field's cell holds whatever its box prints, so every column is as
    // wide on both pages and the long values stay whole.
    struct Column {
        double width;
        const char *title, *longValue, *shortValue;
    };
    // Each column has a title, a value as long as its box prints, and a short value; 18.79 is the
    // date width also used in the grid cases.
    const Column columns[] = {{16, "书名", "人民文学出", "甲"}, {18.79, "日期", "2012-01-01", "1"}};
    const double overlap = 25.4 / 96;
    std::vector<ReportPage> pages(2);
    for (size_t p = 0; p < pages.size(); ++p) {
        pages[p].size = QSizeF(120, 60);
        double x = 5;
        for (const Column &c : columns) {
            for (int row = 0; row < 3; ++row) {
                PageItem item;
                // Rows are 6.88 apart from y = 10, each box one pixel larger than its step so the
                // frames overlap.
                item.rect = QRectF(x, 10 + 6.88 * row, c.width + overlap, 6.88 + overlap);
                // Row 0 is a label title on both pages; rows 1 and 2 carry the long values on the
                // first page and the short ones on the second.
                item.text = QString::fromUtf8(row == 0 ? c.title : p == 0 ? c.longValue : c.shortValue);
                item.source = row == 0 ? PageItem::Source::Label : PageItem::Source::Field;
                item.font = songti();
                item.frame = FrameAll;
                item.align = Qt::AlignLeft | Qt::AlignVCenter;
                pages[p].items.push_back(item);
            }
            x += c.width;
        }
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pages.txt"));
    exportPagesAsText(pages, file);
    const QStringList written =
        fromGbk(readFile(file)).split(QStringLiteral(" \r\n \r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(written.size(), 2);
    const QStringList first = written[0].split(QStringLiteral("\r\n")),
                      second = written[1].split(QStringLiteral("\r\n"));
    ASSERT_EQ(first.size(), second.size());
    // Lines alternate rule and text from the top rule, so even indices are rules and must match
    // exactly.
    for (qsizetype i = 0; i < first.size(); i += 2) // the rules
        EXPECT_EQ(first[i].toStdString(), second[i].toStdString());
    for (qsizetype i = 1; i < first.size(); i += 2) // the cells' lines, as long on both pages
        EXPECT_EQ(qj::office::encodeGbk(first[i]).size(), qj::office::encodeGbk(second[i]).size()) << i;
    EXPECT_TRUE(written[0].contains(QStringLiteral("人民文学出"))) << written[0].toStdString();
    EXPECT_TRUE(written[0].contains(QStringLiteral("2012-01-01"))) << written[0].toStdString();
}

TEST(TextExport, linesCloserThanTheFiltersRowsKeepARowEach)
{
    // Rows of a small font, 2.5 mm apart, exported on the rows of a 9-point font (3.2 mm): each
    // line keeps a row of its own rather than one writing over another; a text a little lower on
    // the same line shares its row.
    ReportPage page;
    page.size = QSizeF(100, 60);
    // Each label is 20 wide and 2.5 high in a 6-point font, aligned to its top left.
    const auto label = [&](double x, double y, const char *text) {
        PageItem item;
        item.rect = QRectF(x, y, 20, 2.5);
        item.text = QString::fromUtf8(text);
        item.font = songti(6);
        item.align = Qt::AlignLeft | Qt::AlignTop;
        page.items.push_back(item);
    };
    const char *rows[] = {"一", "二", "三", "四", "五", "六"};
    // Six labels 2.5 apart run from y = 10 to y = 22.5, each closer to the next than one export
    // row.
    for (int i = 0; i < 6; ++i)
        label(5, 10 + 2.5 * i, rows[i]);
    // "甲" sits 0.4 lower than the first label and to its right, and is expected on the first line.
    label(30, 10.4, "甲");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("dense.txt"));
    exportPagesAsText({page}, file);
    // Each of the six labels gets a line of its own, x = 5 shows as two leading spaces, and the
    // page closes with two single-space lines.
    EXPECT_EQ(fromGbk(readFile(file)).toStdString(), std::string("  一           甲         \r\n"
                                                                 "  二        \r\n"
                                                                 "  三        \r\n"
                                                                 "  四        \r\n"
                                                                 "  五        \r\n"
                                                                 "  六        \r\n"
                                                                 " \r\n \r\n"));
}
