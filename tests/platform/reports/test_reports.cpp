// The report layer: templates load and prepare over the datasets their windows bind, pages go
// to PDF with barcodes drawn by libzint, labels fill across the page, and the designer edits and
// saves templates.
#include "platform/db/Query.h"
#include "platform/reports/RMDesigner.h"
#include "platform/reports/RMReport.h"
#include "platform/reports/ReportLines.h"
#include "platform/reports/uXJRptPrev.h"
#include "platform/ui/Clock.h"
#include "tests/platform/office/XlsxReader.h"
#include "tests/platform/reports/DrawnText.h"
#include "tests/support/FileOnlySuites.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>
#include <optional>

using namespace qj::reports;
using qj::db::FieldKind;
using qj::db::MemTable;

namespace {

// Templates are read straight from the source tree's report folder; tests that save one copy it to
// a temporary directory first.
QString shippedTemplate(const QString &name) { return QStringLiteral(KELPO_SOURCE_DIR "/report/") + name; }

// One shipped template with the dataset its window binds, used by the tests that run over every
// shipped template.
struct ShippedTemplate {
    // File name inside the report folder.
    const char *file;
    const char *source;    // table or saved query of the window's list; empty: label table
    QStringList variables; // names the window gives besides the dataset
};

// Built once on first use and shared by every test that walks the list. PrintBar and PrintLab have
// no source, so the tests build their label tables themselves.
const std::vector<ShippedTemplate> &shippedTemplates()
{
    static const std::vector<ShippedTemplate> templates{
        {"BookData.rmf", "Bookinfo", {}},
        {"BookDataPre.rmf", "BookinfoPre", {}},
        {"BookPubData.rmf", "BookPub", {}},
        {"BookRejectData.rmf", "QryReject", {}},
        {"BookShortData.rmf", "BookShort", {}},
        {"MagzData.rmf", "Magzinfo", {}},
        {"MagzOrderData.rmf", "MagzOrder", {}},
        {"MagzRejectData.rmf", "QryReject1", {}},
        {"ReaderData.rmf", "Readerinfo", {}},
        {"ReadertypeData.rmf", "ReaderType", {}},
        {"ReaderCard.rmf", "Readerinfo", {QStringLiteral("CorpName")}},
        {"ReaderCardB.rmf", "Readerinfo", {QStringLiteral("Rcardmemo")}},
        {"PrintBar.rmf", "", {}},
        {"PrintLab.rmf", "", {}},
    };
    return templates;
}

// Returns pointers into page.items; they are valid only while that page object lives unchanged.
std::vector<const PageItem *> itemsOfKind(const ReportPage &page, PageItem::Kind kind)
{
    std::vector<const PageItem *> items;
    for (const PageItem &item : page.items)
        if (item.kind == kind)
            items.push_back(&item);
    return items;
}

// Reader types "类别01" … as the reader-type list's report prints them.
void fillReaderTypes(MemTable &types, int count)
{
    // Eight columns for the reader-type template. Only Code differs between records: record 3 gets
    // "类别03", the number padded to two digits.
    types.create({{QStringLiteral("Code"), FieldKind::Text, 20},
                  {QStringLiteral("CeQty"), FieldKind::Long, 0},
                  {QStringLiteral("LimitDay"), FieldKind::Long, 0},
                  {QStringLiteral("IsLimit"), FieldKind::Boolean, 0},
                  {QStringLiteral("CeQty1"), FieldKind::Long, 0},
                  {QStringLiteral("LimitDay1"), FieldKind::Long, 0},
                  {QStringLiteral("IsLimit1"), FieldKind::Boolean, 0},
                  {QStringLiteral("RenewTime"), FieldKind::Long, 0}});
    // With 90 records the last code is "类别90", which the preview test searches for on the last
    // page.
    for (int i = 1; i <= count; ++i)
        types.appendRecord(
            {QStringLiteral("类别%1").arg(i, 2, 10, QLatin1Char('0')), 5, 30, false, 3, 15, true, 1});
}

// Same as itemsOfKind filtered to texts, but returns the strings, in page order.
QStringList pageTexts(const ReportPage &page)
{
    QStringList texts;
    for (const PageItem *item : itemsOfKind(page, PageItem::Kind::Text))
        texts << item->text;
    return texts;
}

/// The barcode table of the label window, filled with consecutive numbers.
void fillBarcodes(MemTable &table, int from, int count)
{
    // A single 20-character Barcode column. Each code is "A" plus the number padded to six digits:
    // 98 gives "A000098", 101 gives "A000101".
    table.create({{QStringLiteral("Barcode"), FieldKind::Text, 20}});
    for (int n = from; n < from + count; ++n)
        table.appendRecord({QStringLiteral("A%1").arg(n, 6, 10, QLatin1Char('0'))});
}

// Returns false when the tool is not on the PATH, does not finish within 60 s, or exits non-zero.
// Callers treat false as "tool unavailable" and skip. Only standard output is captured, and only
// when out is given.
bool runTool(const QString &tool, const QStringList &args, QByteArray *out = nullptr)
{
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty())
        return false;
    QProcess p;
    p.start(path, args);
    // waitForFinished also answers false when the process never started, so a tool that cannot
    // start counts as failed.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return false;
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

/// A template whose page header holds the texts one under another, 10 mm apart.
ReportTemplate stackedTexts(std::vector<ReportObject> texts)
{
    // Each text is moved down to the band's current height before the band grows by 10 mm. Three
    // texts stand at 0, 10 and 20 mm, and the band ends 10 mm below the last.
    ReportTemplate t;
    ReportBand &band = t.ensureBand(BandKind::PageHeader);
    band.height = 0;
    for (ReportObject &o : texts) {
        o.rect.moveTop(band.height);
        band.objects.push_back(o);
        band.height += 10;
    }
    return t;
}

/// What pdftotext reads from the report's pages printed to PDF; nullopt without the tool.
std::optional<QByteArray> pdfText(const TRMReport &report)
{
    // The temporary directory and the PDF are removed when this returns. A failed print is
    // recorded with EXPECT, since a helper that returns a value cannot ASSERT.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    EXPECT_TRUE(report.printToPdf(pdf));
    QByteArray text;
    // "-" makes pdftotext write to standard output, which runTool captures.
    if (!runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &text))
        return std::nullopt;
    return text;
}

} // namespace

TEST(ReportEngine, aTemplatePreparesAndPrintsToPdfWithItsBarcodes)
{
    MemTable labels;
    // Four codes that cross from 98 to 101, so both the 3-digit and the 4-digit numbers are padded
    // to six digits.
    fillBarcodes(labels, 98, 4);
    TRMDBDataSet dataSet(&labels);
    TRMReport report;
    report.setDataSet(&dataSet);
    ASSERT_TRUE(report.load(shippedTemplate(QStringLiteral("PrintBar.rmf"))));
    ASSERT_TRUE(report.prepare());
    ASSERT_EQ(report.pageCount(), 1);

    const auto barcodes = itemsOfKind(report.pages()[0], PageItem::Kind::Barcode);
    // One Barcode item per record, all on the single page.
    ASSERT_EQ(barcodes.size(), 4u);
    for (const PageItem *b : barcodes) {
        ASSERT_TRUE(b->barcode);
        // An empty error means libzint encoded the text, and more than 20 bars shows it produced a
        // real symbol.
        EXPECT_TRUE(b->barcode->error.isEmpty()) << b->barcode->error.toStdString();
        EXPECT_GT(b->barcode->bars.size(), 20);
    }
    EXPECT_EQ(barcodes[0]->text, QStringLiteral("A000098"));
    EXPECT_EQ(barcodes[3]->text, QStringLiteral("A000101"));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    ASSERT_TRUE(report.printToPdf(pdf));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Every PDF starts with the "%PDF-" header.
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));
    file.close();

    QByteArray text;
    // Without poppler the test stops here as skipped, after the checks that need no tool.
    if (!runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &text))
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    EXPECT_TRUE(text.contains("A000098"));
    EXPECT_TRUE(text.contains("A000101"));

    // The bars are really on the paper: the first label's area of the rendered page is inked.
    ASSERT_TRUE(runTool(QStringLiteral("pdftoppm"),
                        {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                         QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))}));
    QImage png(dir.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(png.isNull());
    const QRectF mm = barcodes[0]->rect;
    // Pixels per millimetre at 50 dpi, about 1.97, so a label 20 mm wide spans about 39 pixels of
    // the image.
    const double px = 50 / 25.4;
    int dark = 0;
    // Counts the pixels darker than 100 of 255 inside the first label's box; more than 100 of them
    // means bars were drawn.
    for (int y = int(mm.top() * px); y < int(mm.bottom() * px); ++y)
        for (int x = int(mm.left() * px); x < int(mm.right() * px); ++x)
            dark += qGray(png.pixel(x, y)) < 100;
    EXPECT_GT(dark, 100);
}

TEST(ReportEngine, aPdfsTextReadsBackAsTheCharactersPrinted)
{
    // Ideographs whose glyph a radical shares (页, 人, 民, 文, 言, 马, 金, 青, 小) and digits after
    // a letter (a call number) are searched for in the PDF as they were printed, in the report's
    // Chinese face, bold, and in a Latin font that takes its Chinese from another face.
    struct Line {
        const char *family;
        bool bold;
        const char *text;
    };
    // Three lines in the report's Chinese face, one of them bold, and one in a Latin font.
    const Line lines[] = {
        {"宋体", false, "第2页 共6页 人民文学出版社"},
        {"宋体", false, "言马金青小 索书号 I247.5/12 第3卷"},
        {"宋体", true, "人民文学 I24"},
        {"Arial", false, "定价 12.50 元 文学"},
    };
    std::vector<ReportObject> texts;
    for (const Line &line : lines) {
        ReportObject o;
        o.rect = QRectF(0, 0, 180, 8);
        o.text = QString::fromUtf8(line.text);
        o.fontFamily = QString::fromUtf8(line.family);
        o.fontSize = 12;
        o.bold = line.bold;
        texts.push_back(o);
    }
    TRMReport report;
    report.setTemplate(stackedTexts(texts));
    ASSERT_TRUE(report.prepare());

    // The spine labels: the call number's class in bold.
    MemTable marks;
    // The four columns PrintLab reads. BarCode is left empty, so the label's text comes from the
    // three shelf-mark parts alone.
    marks.create({{QStringLiteral("Scode1"), FieldKind::Text, 20},
                  {QStringLiteral("Scode2"), FieldKind::Text, 20},
                  {QStringLiteral("Scode3"), FieldKind::Text, 20},
                  {QStringLiteral("BarCode"), FieldKind::Text, 20}});
    marks.appendRecord({QStringLiteral("I24"), QStringLiteral("37"), QStringLiteral("上册"), QString()});
    TRMDBDataSet dataSet(&marks);
    TRMReport labels;
    labels.setDataSet(&dataSet);
    ASSERT_TRUE(labels.load(shippedTemplate(QStringLiteral("PrintLab.rmf"))));
    ASSERT_TRUE(labels.prepare());

    // Both PDFs are printed before the tool check, so printToPdf is checked even when pdftotext is
    // missing.
    const std::optional<QByteArray> text = pdfText(report), labelText = pdfText(labels);
    if (!text || !labelText)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // Removes all whitespace, since pdftotext may break or space a line differently from how it
    // was printed; only the characters are compared.
    const auto compact = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); };
    const QString read = compact(QString::fromUtf8(*text));
    for (const Line &line : lines)
        EXPECT_TRUE(read.contains(compact(QString::fromUtf8(line.text)))) << line.text << "\n"
                                                                          << text->toStdString();
    // The label prints Scode1, Scode2 and Scode3, which read back joined as "I24", "37", "上册".
    EXPECT_EQ(compact(QString::fromUtf8(*labelText)).toStdString(), "I2437上册");
}

TEST(ReportEngine, aBoxTooNarrowForItsTextPrintsTheWholeCharactersThatFit)
{
    // A 23 mm box takes five ideographs of 12 points (4.23 mm each) and part of a sixth: what is
    // printed (and so what the PDF holds) ends at the fifth, however the box aligns its text.
    std::vector<ReportObject> texts;
    // One box per alignment, so the cut must not depend on where the text starts.
    for (const Qt::Alignment align : {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight}) {
        ReportObject o;
        // Five ideographs take 5 x 4.23 = 21.15 mm and six take 25.38 mm, so only five fit in 23
        // mm.
        o.rect = QRectF(0, 0, 23, 8);
        o.text = QStringLiteral("图书馆学概论基础");
        o.fontSize = 12;
        o.align = align | Qt::AlignVCenter;
        o.frame = FrameAll;
        texts.push_back(o);
    }
    TRMReport report;
    report.setTemplate(stackedTexts(texts));
    ASSERT_TRUE(report.prepare());
    const std::optional<QByteArray> text = pdfText(report);
    if (!text)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // pdftotext puts each box on its own line and ends the page with a form feed, which is removed
    // so that only the three box texts are joined.
    QStringList lines = QString::fromUtf8(*text).split(u'\n', Qt::SkipEmptyParts);
    lines.removeAll(QStringLiteral("\f"));
    EXPECT_EQ(lines.join(u'|').toStdString(), "图书馆学概|图书馆学概|图书馆学概");
}

KELPO_FILE_ONLY_SUITE(ReportTextFit);

TEST(ReportTextFit, aValueTooWideForItsBoxPrintsWholeAndTheScreenAndThePrinterDrawTheSame)
{
    // Boxes around each text's width, a twentieth of a millimetre apart, drawn as the preview
    // draws them (96 dots per inch at 100 %, 120 at 125 %), as printers (300, 600) and as a PDF
    // (1200): every resolution draws the same text, and a value (a field's or an expression's
    // text) is never cut, since cut short it could read as another valid value. A label's own
    // text keeps the whole characters that fit.
    using qj::reports::testsupport::drawnText;
    // Fields and expressions are values, which must print whole; Text objects are labels, which
    // may lose trailing characters.
    struct Case {
        ObjectKind kind;
        const char *text;
        Qt::Alignment align;
    };
    const Case cases[] = {
        {ObjectKind::Field, "A-1-10", Qt::AlignLeft},
        {ObjectKind::Field, "CS-0002", Qt::AlignLeft},
        {ObjectKind::Field, "1234567.13", Qt::AlignRight},
        {ObjectKind::Expression, "9999999.99", Qt::AlignRight},
        {ObjectKind::Field, "中华人民共和国图书馆分类法", Qt::AlignLeft},
        {ObjectKind::Text, "TP-12-3", Qt::AlignLeft},
        {ObjectKind::Text, "图书馆学概论", Qt::AlignHCenter},
    };
    for (const Case &c : cases) {
        ReportObject o;
        o.kind = c.kind;
        o.fontSize = 9;
        o.frame = FrameAll;
        o.align = c.align | Qt::AlignVCenter;
        // styledItem takes font, frame and alignment from the object; the text is set afterwards,
        // as preparing would fill it.
        PageItem item = styledItem(o);
        item.text = QString::fromUtf8(c.text);
        // The width at which the framed box exactly holds the text: its measured width plus the
        // padding on both sides.
        const double width = TextMeasure::of(item.font).width(item.text) + 2 * FramedTextPadding;
        int differing = 0;
        // About fifty box widths, 0.05 mm apart, from 2 mm too narrow to 0.5 mm too wide.
        for (double w = width - 2; w < width + 0.5; w += 0.05) {
            item.rect = QRectF(10, 10, w, 6);
            // 1200 dpi stands for the PDF, and every other resolution is compared with it.
            const QString printed = drawnText(item, 1200);
            // A label may drop trailing characters but may add or change none, so what prints must
            // be a prefix of its text.
            if (c.kind == ObjectKind::Text)
                EXPECT_TRUE(item.text.startsWith(printed)) << printed.toStdString();
            else
                EXPECT_EQ(printed.toStdString(), item.text.toStdString()) << "in " << w << " mm";
            // Only the first three mismatches of each case are reported. differing is compared
            // only after the texts differ, so matching resolutions never count.
            for (const double dpi : {96.0, 120.0, 300.0, 600.0})
                if (drawnText(item, dpi) != printed && ++differing <= 3)
                    ADD_FAILURE() << c.text << " in " << w << " mm: " << drawnText(item, dpi).toStdString()
                                  << " at " << dpi << " dpi, " << printed.toStdString() << " printed";
        }
    }
}

TEST(ReportEngine, everyShippedTemplatePrintsTheLongestValuesItsFieldsHold)
{
    // One record holding the longest value of each column the template prints: a text as many
    // characters as its column holds (ideographs for names and words; for a code a shelf mark's
    // letters, digits and hyphens, up to the 30 of the longest codes, copy and shelf), a whole
    // number of its column's range, a date, money up to 9,999,999.99. Every value prints whole;
    // money and dates at their size, a code or a number condensed to no less than half.
    qj::test::TestDatabase db;
    // Columns holding names and words (by name, or table and name).
    const QStringList words{
        "Name",           "BName",   "YName",   "Writer",      "Publisher",    "Translator",
        "RName",          "Remarks", "LinkMan", "Addr",        "Supplier",     "Sax",
        "Department",     "IsOut",   "Pubfreq", "OrderPeriod", "BookPub.Code", "Readerinfo.SortCode",
        "ReaderType.Code"};
    // Set to each template's source before its values are built. isWords reads it through the
    // reference capture, so "table.name" entries match the current template.
    const char *source = "";
    // Booleans count as words, since they print through masks. A column also counts when its bare
    // name or its "source.name" is listed, in any case.
    const auto isWords = [&](const qj::db::Field &f) {
        return f.kind() == FieldKind::Boolean || words.contains(f.name(), Qt::CaseInsensitive) ||
               words.contains(QString::fromLatin1(source) + u'.' + f.name(), Qt::CaseInsensitive);
    };
    // Long and AutoNumber get the greatest int, Short the greatest 16-bit value, and money
    // 9,999,999.99; other doubles get 99999.5.
    const auto longest = [&](const qj::db::Field &f) -> QVariant {
        switch (f.kind()) {
        case FieldKind::Long:
        case FieldKind::AutoNumber:
            return 2147483647;
        case FieldKind::Short:
            return 32767;
        case FieldKind::Date:
            return QDate(2024, 12, 31);
        case FieldKind::Boolean:
            return true;
        case FieldKind::Double:
        case FieldKind::Currency:
            return f.isMoney() ? QVariant::fromValue(qj::db::Currency::fromDouble(9999999.99))
                               : QVariant(99999.5);
        default:
            break;
        }
        // A size of 0 is treated as 50 characters.
        const int size = f.size() > 0 ? f.size() : 50;
        const bool word = isWords(f);
        const QString pattern = word ? QStringLiteral("图书馆藏") : QStringLiteral("TP-12-3");
        // The pattern is repeated past the size and then cut. A 20-character code column gets
        // "TP-12-3TP-12-3TP-12-", and a word column gets exactly size ideographs.
        return pattern.repeated(size / pattern.size() + 1).left(word ? size : std::min(size, 30));
    };
    for (const ShippedTemplate &c : shippedTemplates()) {
        SCOPED_TRACE(c.file);
        source = c.source;
        TRMReport report;
        ASSERT_TRUE(report.load(shippedTemplate(QString::fromLatin1(c.file))));
        std::vector<qj::db::FieldDef> defs;
        QVariantList row;
        QHash<QString, double> leastScale; // printed text -> how far it may be condensed
        // "where 1 = 0" opens the source for its columns only, without reading rows.
        qj::db::Query query(db.connection());
        if (*c.source)
            query.open(QStringLiteral("select * from %1 where 1 = 0").arg(QString::fromLatin1(c.source)));
        // For a label template every referenced name becomes a 20-character text column. For the
        // others only names the query has become columns, so variables get none.
        for (const QString &name : report.reportTemplate().referencedNames()) {
            const qj::db::Field *f = *c.source ? query.findField(name) : nullptr;
            if (!*c.source)
                defs.push_back({name, FieldKind::Text, 20}); // the label window's tables
            else if (f)
                defs.push_back({f->name(), f->kind(), f->size()});
        }
        // One record whose values follow the columns' order.
        MemTable table(defs);
        for (int i = 0; i < table.fieldCount(); ++i)
            row << longest(table.field(i));
        table.appendRecord(row);
        TRMDBDataSet dataSet(&table);
        report.setDataSet(&dataSet);
        // Each variable the window supplies gets a value, so references to it prepare.
        for (const QString &name : c.variables)
            report.setVariable(name, QStringLiteral("青简图书馆"));
        ASSERT_TRUE(report.prepare());
        for (int i = 0; i < table.fieldCount(); ++i) {
            const qj::db::Field &f = table.field(i);
            const bool word = isWords(f);
            const bool full = f.kind() == FieldKind::Date || f.isMoney();
            // Keyed by the text the value prints as: words 0 (no minimum), dates and money 1 (full
            // size), codes and numbers 0.5. Two columns printing the same text share one entry,
            // and the later one wins.
            leastScale.insert(TRMReport::fieldValueText(f, row[i], {}), word ? 0 : full ? 1 : 0.5);
        }
        // Only texts that come from fields are checked; labels and captions may be cut.
        for (const PageItem &item : report.pages()[0].items) {
            if (item.kind != PageItem::Kind::Text || item.source != PageItem::Source::Field)
                continue;
            SCOPED_TRACE(item.text.toStdString());
            // At 600 dpi the drawn text must be the whole value.
            EXPECT_EQ(qj::reports::testsupport::drawnText(item, 600).toStdString(), item.text.toStdString());
            // The room is the box width less the padding on each framed side.
            const double room = item.rect.width() - (item.frame & FrameLeft ? FramedTextPadding : 0) -
                                (item.frame & FrameRight ? FramedTextPadding : 0);
            // A printed text not in the map gets 0, so it has no minimum scale.
            const double least = leastScale.value(item.text, 0);
            // fitLine's scale says how far the line was condensed; it must not fall below the
            // allowed least, within 1e-9.
            EXPECT_GE(fitLine(item, item.text, room).scale, least - 1e-9)
                << "needs " << TextMeasure::of(item.font).width(item.text) * least << " mm, has " << room;
        }
    }
}

TEST(ReportEngine, aMissingTemplateMakesPrepareAnswerFalse)
{
    // A real template and a file of plain text, both in a temporary directory.
    QTemporaryDir dir;
    QFile::copy(shippedTemplate(QStringLiteral("BookPubData.rmf")),
                dir.filePath(QStringLiteral("BookPubData.rmf")));
    QFile plain(dir.filePath(QStringLiteral("Plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a template");
    plain.close();

    struct Case {
        const char *path;
        bool loads;
    };
    // ".rmf" is added only to a path without extension that names no file.
    const Case cases[] = {
        {"BookPubData.rmf", true}, {"BookPubData", true}, {"NoSuchReport.rmf", false},
        {"NoSuchReport", false},   {"Plain", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        TRMReport report;
        // Preparing must succeed exactly when loading did.
        EXPECT_EQ(report.load(dir.filePath(QString::fromLatin1(c.path))), c.loads);
        EXPECT_EQ(report.prepare(), c.loads);
        if (!c.loads) {
            EXPECT_EQ(report.pageCount(), 0);
            // Without pages there is nothing to print, so printToPdf fails.
            EXPECT_FALSE(report.printToPdf(dir.filePath(QStringLiteral("none.pdf"))));
        }
    }
    // A failed load drops the template loaded before it, and printing without pages asks nothing.
    TRMReport report;
    // No extension: the ".rmf" file next to it is found.
    ASSERT_TRUE(report.load(dir.filePath(QStringLiteral("BookPubData"))));
    EXPECT_FALSE(report.load(dir.filePath(QStringLiteral("NoSuchReport"))));
    EXPECT_FALSE(report.prepare());
    qj::test::ScriptedPrompt prompt;
    // printPrepared must open no dialog when there are no pages; ScriptedPrompt records any
    // request.
    report.printPrepared();
    EXPECT_TRUE(prompt.requests().empty());
}

TEST(ReportEngine, everyShippedTemplatePrintsOnlyFieldsOfTheDatasetItsWindowBinds)
{
    qj::test::TestDatabase db;
    using Case = ShippedTemplate;
    for (const Case &c : shippedTemplates()) {
        SCOPED_TRACE(c.file);
        qj::db::Query query(db.connection());
        MemTable labels;
        // The query is the dataset unless the template is one of the label ones.
        qj::db::Dataset *dataset = &query;
        if (*c.source) {
            // Opens the whole source, so hasField below checks its real columns.
            query.open(QStringLiteral("select * from %1").arg(QString::fromLatin1(c.source)));
        } else if (QString::fromLatin1(c.file) == QLatin1String("PrintBar.rmf")) {
            // PrintBar gets three barcode records.
            fillBarcodes(labels, 1, 3);
            dataset = &labels;
        } else {
            // PrintLab gets its four columns with no records, which is enough to check names and
            // to prepare.
            labels.create({{QStringLiteral("Scode1"), FieldKind::Text, 20},
                           {QStringLiteral("Scode2"), FieldKind::Text, 20},
                           {QStringLiteral("Scode3"), FieldKind::Text, 20},
                           {QStringLiteral("BarCode"), FieldKind::Text, 20}});
            dataset = &labels;
        }
        TRMDBDataSet dataSet(dataset);
        TRMReport report;
        report.setDataSet(&dataSet);
        ASSERT_TRUE(report.load(shippedTemplate(QString::fromLatin1(c.file))))
            << report.errorText().toStdString();
        // Every shipped template has a title, which the preview shows in its window title.
        EXPECT_FALSE(report.reportTemplate().title.isEmpty());
        for (const QString &name : report.reportTemplate().referencedNames())
            EXPECT_TRUE(dataSet.hasField(name) || c.variables.contains(name)) << name.toStdString();
        EXPECT_TRUE(report.prepare());
    }
}

TEST(ReportEngine, labelsFillAcrossThenDownAndBreakPages)
{
    MemTable marks;
    marks.create({{QStringLiteral("Scode1"), FieldKind::Text, 20},
                  {QStringLiteral("Scode2"), FieldKind::Text, 20},
                  {QStringLiteral("Scode3"), FieldKind::Text, 20},
                  {QStringLiteral("BarCode"), FieldKind::Text, 20}});
    // Each record's Scode2 is its own number 1 … 32, so the label's number shows its reading
    // position.
    for (int i = 1; i <= 32; ++i)
        marks.appendRecord({QStringLiteral("I247.5"), QString::number(i), QString(), QString()});
    TRMDBDataSet dataSet(&marks);
    TRMReport report;
    report.setDataSet(&dataSet);
    ASSERT_TRUE(report.load(shippedTemplate(QStringLiteral("PrintLab.rmf"))));
    const ReportBand *band = report.reportTemplate().band(BandKind::MasterData);
    ASSERT_TRUE(band);
    ASSERT_TRUE(report.prepare());

    const QRectF area = report.reportTemplate().page.printable();
    const int perRow = band->columns;
    // Only whole rows fit, so the quotient is truncated.
    const int rowsPerPage = int(area.height() / band->height);
    const int perPage = perRow * rowsPerPage;
    // Ceiling division: with 12 labels a page, for instance, (32 + 11) / 12 gives 3 pages.
    ASSERT_EQ(report.pageCount(), (32 + perPage - 1) / perPage);

    // Book numbers in reading order: across a row, then the next row.
    std::vector<std::pair<QPointF, QString>> numbers;
    // The book numbers are the 13-point texts that are not the shared class "I247.5".
    for (const PageItem &item : report.pages()[0].items)
        if (item.kind == PageItem::Kind::Text && item.font.pointSizeF() == 13 &&
            item.text != QLatin1String("I247.5"))
            numbers.push_back({item.rect.topLeft(), item.text});
    // The first page is full, so it holds exactly perPage numbers.
    ASSERT_EQ(int(numbers.size()), perPage);
    const double step = band->columnWidth + band->columnGap;
    // Neighbours in a row are one column width plus gap apart, and the first label of the next row
    // is one band height lower.
    EXPECT_NEAR(numbers[1].first.x() - numbers[0].first.x(), step, 0.01);
    EXPECT_NEAR(numbers[size_t(perRow)].first.y() - numbers[0].first.y(), band->height, 0.01);
    // Record numbers start at 1, so the first label of row two is perRow + 1.
    EXPECT_EQ(numbers[size_t(perRow)].second, QString::number(perRow + 1));
    EXPECT_LE(numbers.back().first.y(), area.bottom());
}

TEST(ReportEngine, listReportsNumberPagesFormatValuesAndTotalAtTheEnd)
{
    // A fixed clock makes [#Date] print 2024-03-05; it is reset at the end so that later tests see
    // the real time.
    qj::setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); });
    MemTable books;
    books.create({{QStringLiteral("Code"), FieldKind::Text, 30},
                  {QStringLiteral("Name"), FieldKind::Text, 100},
                  {QStringLiteral("BookPrice"), FieldKind::Double, 0},
                  {QStringLiteral("RegDate"), FieldKind::Date, 0},
                  {QStringLiteral("IsLimit"), FieldKind::Boolean, 0}});
    // Seventy books at 12.50 each, so the total is 875.00. IsLimit is true for even numbers.
    for (int i = 1; i <= 70; ++i)
        books.appendRecord({QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0')),
                            QStringLiteral("中文图书%1").arg(i), 12.5, QDate(2023, 1, 2), i % 2 == 0});
    ReportTemplate t;
    t.title = QStringLiteral("图书编目");
    // A Text object when no field is given, otherwise a Field object with its format.
    auto addText = [](ReportBand &b, QRectF r, QString text, QString field = {}, QString format = {}) {
        ReportObject o;
        o.kind = field.isEmpty() ? ObjectKind::Text : ObjectKind::Field;
        o.rect = r;
        o.text = text;
        o.field = field;
        o.format = format;
        b.objects.push_back(o);
    };
    ReportBand &header = t.ensureBand(BandKind::PageHeader);
    addText(header, {0, 0, 100, 8}, QStringLiteral("[#Title] 打印日期：[#Date]"));
    ReportBand &data = t.ensureBand(BandKind::MasterData);
    data.height = 7;
    addText(data, {0, 0, 20, 7}, {}, QStringLiteral("Code"));
    addText(data, {20, 0, 60, 7}, QStringLiteral("[Name] / [RegDate]"));
    addText(data, {80, 0, 20, 7}, {}, QStringLiteral("BookPrice"), QStringLiteral("0.00"));
    // The boolean mask prints its first part for true and its second for false: book 1 prints
    // "不限制", book 2 "限制".
    addText(data, {100, 0, 20, 7}, {}, QStringLiteral("IsLimit"), QStringLiteral("限制;不限制"));
    ReportBand &footer = t.ensureBand(BandKind::PageFooter);
    addText(footer, {0, 0, 100, 8}, QStringLiteral("第 [#Page] 页  共 [#Pages] 页"));
    ReportBand &summary = t.ensureBand(BandKind::Summary);
    addText(summary, {0, 0, 100, 8}, QStringLiteral("共 [#Count] 本  价格合计：[#Sum(BookPrice)]"));

    TRMDBDataSet dataSet(&books);
    TRMReport report;
    report.setDataSet(&dataSet);
    report.setTemplate(t, QStringLiteral("BookData.rmf"));
    ASSERT_TRUE(report.prepare());
    // Seventy 7 mm rows need more than one page.
    ASSERT_GE(report.pageCount(), 2);

    const QStringList first = pageTexts(report.pages().front());
    const QStringList last = pageTexts(report.pages().back());
    const QString pages = QString::number(report.pageCount());
    EXPECT_TRUE(first.contains(QStringLiteral("图书编目 打印日期：2024-03-05")));
    EXPECT_TRUE(first.contains(QStringLiteral("第 1 页  共 %1 页").arg(pages)));
    EXPECT_TRUE(last.contains(QStringLiteral("第 %1 页  共 %1 页").arg(pages)));
    EXPECT_TRUE(first.contains(QStringLiteral("B0001")));
    EXPECT_TRUE(first.contains(QStringLiteral("中文图书1 / 2023-01-02")));
    EXPECT_TRUE(first.contains(QStringLiteral("12.50")));
    EXPECT_TRUE(first.contains(QStringLiteral("不限制")));
    EXPECT_TRUE(first.contains(QStringLiteral("限制")));
    // The summary prints only on the last page: 70 x 12.50 = 875.00.
    EXPECT_TRUE(last.contains(QStringLiteral("共 70 本  价格合计：875.00")));
    EXPECT_FALSE(first.contains(QStringLiteral("共 70 本  价格合计：875.00")));

    // Nothing lies in the footer's place but the footer.
    const QRectF area = t.page.printable();
    // Only the footer's "第 …" texts may stand in its height at the bottom of the printable area,
    // within 0.01 mm.
    for (const ReportPage &page : report.pages())
        for (const PageItem &item : page.items) {
            if (!item.text.startsWith(QStringLiteral("第 "))) {
                EXPECT_LE(item.rect.bottom(), area.bottom() - footer.height + 0.01)
                    << item.text.toStdString();
            }
        }
    qj::setClock({});
}

TEST(ReportEngine, anAutoSizedTextShowsWholeAtEveryZoom)
{
    // The box of an auto-sized text is fitted with unhinted metrics; at the preview's zooms the
    // hinted glyphs come out a little wider, and the whole line must still show. The page is
    // compared with one where the box is far wider than the text: the ink must be the same.
    MemTable loans;
    loans.create({{QStringLiteral("Code"), FieldKind::Text, 20}});
    loans.appendRecord({QStringLiteral("B0001")});
    struct Case {
        const char *family;
        double points;
    };
    // Two Chinese sizes and two generic Latin families.
    const Case cases[] = {{"宋体", 9}, {"宋体", 10.5}, {"Sans Serif", 9}, {"Serif", 12}};
    for (const Case &c : cases) {
        ReportTemplate t;
        ReportObject o;
        o.kind = ObjectKind::Text;
        // A 10 mm box, far narrower than the text, so autoSize must widen it.
        o.rect = QRectF(0, 0, 10, 6);
        o.text = QStringLiteral("借书日期: 从2010-01-01 到 2026-12-31");
        o.fontFamily = QString::fromUtf8(c.family);
        o.fontSize = c.points;
        o.autoSize = true;
        t.ensureBand(BandKind::PageHeader).objects.push_back(o);
        TRMDBDataSet dataSet(&loans);
        TRMReport report;
        report.setDataSet(&dataSet);
        report.setTemplate(t, QStringLiteral("LoanQuery.rmf"));
        ASSERT_TRUE(report.prepare());
        // The preview opens at the page's width: that zoom is checked with the others.
        TfrmNetScapePreview preview(&report);
        preview.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.isBusy(); }, 10000));
        // The preview's opening zoom, then 50 % to 200 % in steps of 5 %.
        std::vector<double> zooms{preview.zoom()};
        for (int percent = 50; percent <= 200; percent += 5)
            zooms.push_back(percent / 100.0);
        // Only the top of the page, where the header stands, is painted.
        ReportPage page = report.pages().front();
        ASSERT_EQ(itemsOfKind(page, PageItem::Kind::Text).size(), 1u);
        // The page is cut 5 mm below the text, so each rendering covers only the header.
        page.size.setHeight(page.items.front().rect.bottom() + 5);
        ReportPage roomy = page;
        // The same item in a box 100 mm wider, where nothing can be clipped.
        roomy.items.front().rect.setWidth(page.items.front().rect.width() + 100);
        ReportPage blank;
        blank.size = page.size;
        for (const double zoom : zooms) {
            // 96 dpi is 100 % zoom.
            const double dpi = 96 * zoom;
            const QImage painted = renderPage(page, dpi);
            // If the auto-sized box clipped any glyph, its page would differ from the roomy one.
            EXPECT_EQ(painted, renderPage(roomy, dpi)) << c.family << " " << c.points << "pt at " << zoom;
            // The page must not be blank, so equal images cannot come from a text that failed to
            // draw.
            EXPECT_NE(painted, renderPage(blank, dpi));
        }
    }
}

KELPO_FILE_ONLY_SUITE(ReportPreview);

TEST(ReportPreview, showsThePreparedPagesUnderTheReportsTitle)
{
    MemTable labels;
    // Forty labels fill two pages of this template.
    fillBarcodes(labels, 1, 40);
    TRMDBDataSet dataSet(&labels);
    TRMReport report;
    report.setDataSet(&dataSet);
    ASSERT_TRUE(report.load(shippedTemplate(QStringLiteral("PrintBar.rmf"))));
    ASSERT_TRUE(report.prepare());
    ASSERT_EQ(report.pageCount(), 2);

    qj::test::ScriptedPrompt prompt;
    QString title, pageText;
    int pageAfterNext = -1;
    // Runs when showPreview opens its dialog. It reads the title, moves to the second page and
    // finds the page label, then rejects the dialog so that showPreview returns.
    prompt.handle([&](const qj::ui::PromptRequest &r) {
        auto *preview = qobject_cast<TfrmNetScapePreview *>(r.dialog);
        EXPECT_TRUE(preview);
        EXPECT_TRUE(preview && QTest::qWaitFor([&] { return !preview->isBusy(); }, 10000));
        if (preview) {
            title = preview->windowTitle();
            // Pages are counted from 0, so page 1 is the second page.
            preview->setCurrentPage(1);
            pageAfterNext = preview->currentPage();
            for (QLabel *label : preview->findChildren<QLabel *>())
                if (label->text().trimmed().startsWith(QStringLiteral("第 ")))
                    pageText = label->text();
        }
        return qj::ui::PromptAnswer{QDialog::Rejected, {}, false};
    });
    report.showPreview();
    EXPECT_EQ(title, QStringLiteral("条码标签 - 共 2 页"));
    EXPECT_EQ(pageAfterNext, 1);
    // The page label starts with four spaces.
    EXPECT_EQ(pageText, QStringLiteral("    第 2 页 / 共 2 页"));
}

TEST(ReportDesigner, placesMovesResizesDeletesAndSavesObjects)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PrintBar.rmf"));
    // Saved to a copy, so the shipped file stays as it is.
    ASSERT_TRUE(QFile::copy(shippedTemplate(QStringLiteral("PrintBar.rmf")), path));
    MemTable labels;
    fillBarcodes(labels, 1, 3);
    TRMDBDataSet dataSet(&labels);
    TRMReport report;
    report.setDataSet(&dataSet);
    ASSERT_TRUE(report.load(path));

    TRMDesigner designer(&report);
    designer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));
    ReportTemplate &t = designer.editedTemplate();
    const int band = 0;
    // An object index of -1 selects the band with no object in it.
    designer.select(band, -1);

    // A text placed with the mouse: the tool, then a click on the band.
    auto *canvas = designer.findChild<QWidget *>(QStringLiteral("DesignCanvas"));
    ASSERT_TRUE(canvas);
    const int before = int(t.bands[band].objects.size());
    // The Addtext action arms a pending tool, which the next click on the canvas places.
    for (QAction *a : designer.findChildren<QAction *>())
        if (a->objectName() == QLatin1String("Addtext"))
            a->trigger();
    ASSERT_TRUE(designer.pendingTool().has_value());
    // Pixels per millimetre at 96 dpi and 150 % zoom, about 5.67.
    const double px = 96.0 / 25.4 * 1.5;
    // A point 20 mm right of and 2 mm below the band's top-left corner.
    const QPoint place = (designer.bandArea(band).topLeft() + QPointF(20 * px, 2 * px)).toPoint();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, place);
    // The click adds one object at the end and selects it.
    ASSERT_EQ(int(t.bands[band].objects.size()), before + 1);
    ASSERT_EQ(designer.selectedObject(), before);
    ReportObject *text = &t.bands[band].objects.back();
    EXPECT_EQ(text->kind, ObjectKind::Text);

    // Dragged 10 mm right with the mouse, then moved and resized from the keyboard.
    const QPointF startMm = text->rect.topLeft();
    // A grab point 5 pixels inside the new object, so the press takes the object rather than the
    // band.
    const QPoint grab = place + QPoint(5, 5);
    QTest::mousePress(canvas, Qt::LeftButton, {}, grab);
    // Sent directly so that the move carries the held left button, which the drag needs.
    QMouseEvent move(QEvent::MouseMove, grab + QPoint(int(10 * px), 0),
                     canvas->mapToGlobal(grab + QPoint(int(10 * px), 0)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, grab + QPoint(int(10 * px), 0));
    // The drag moves the object 10 mm right, within half a millimetre, and leaves its top where it
    // was.
    EXPECT_NEAR(text->rect.left() - startMm.x(), 10, 0.51);
    EXPECT_NEAR(text->rect.top(), startMm.y(), 0.01);
    const QSizeF size = text->rect.size();
    // Ctrl with an arrow moves the object 0.5 mm, and Shift with an arrow widens it 0.5 mm, as the
    // checks below show.
    QTest::keyClick(canvas, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_NEAR(text->rect.top(), startMm.y() + 0.5, 0.01);
    EXPECT_NEAR(text->rect.width(), size.width() + 0.5, 0.01);

    text->text = QStringLiteral("图书馆 [Barcode]");
    QFont font(QStringLiteral("宋体"), 12);
    font.setBold(true);
    // The font applies to the selected object, which the saved file shows as 12 points and bold.
    designer.setSelectedFont(font);

    // Every other kind of object, then one deleted again.
    for (ObjectKind kind :
         {ObjectKind::Field, ObjectKind::Line, ObjectKind::Rect, ObjectKind::Picture, ObjectKind::Barcode})
        ASSERT_TRUE(designer.addObject(kind));
    // The placed text plus five added objects.
    ASSERT_EQ(int(t.bands[band].objects.size()), before + 6);
    // The Line sits at before + 2, after the text and the Field.
    designer.select(band, before + 2); // the line
    QTest::keyClick(canvas, Qt::Key_Delete);
    ASSERT_EQ(int(t.bands[band].objects.size()), before + 5);
    EXPECT_TRUE(designer.isModified());
    ASSERT_TRUE(designer.save());
    // Saving clears the modified flag.
    EXPECT_FALSE(designer.isModified());

    ReportTemplate saved;
    // Read back from the file, not from the designer's copy.
    ASSERT_TRUE(saved.load(path));
    const auto &objects = saved.bands[band].objects;
    ASSERT_EQ(int(objects.size()), before + 5);
    EXPECT_EQ(objects[size_t(before)].text, QStringLiteral("图书馆 [Barcode]"));
    EXPECT_EQ(objects[size_t(before)].fontSize, 12);
    EXPECT_TRUE(objects[size_t(before)].bold);
    std::vector<ObjectKind> kinds;
    for (size_t i = size_t(before); i < objects.size(); ++i)
        kinds.push_back(objects[i].kind);
    EXPECT_EQ(kinds, (std::vector<ObjectKind>{ObjectKind::Text, ObjectKind::Field, ObjectKind::Rect,
                                              ObjectKind::Picture, ObjectKind::Barcode}));
    // The report holds the saved design, and the saved file prepares.
    EXPECT_EQ(report.reportTemplate().toJson(), saved.toJson());
    EXPECT_TRUE(report.prepare());
}

TEST(ReportPreview, keepsFindsRepapersAndExportsThePreparedPages)
{
    MemTable types;
    // Ninety types give several pages, and "类别90" is on the last one.
    fillReaderTypes(types, 90);
    TRMDBDataSet dataSet(&types);
    TRMReport report;
    report.setDataSet(&dataSet);
    ASSERT_TRUE(report.load(shippedTemplate(QStringLiteral("ReadertypeData.rmf"))));
    ASSERT_TRUE(report.prepare());
    const int pages = report.pageCount();
    ASSERT_GE(pages, 2);
    // findText answers the index of the page holding the text.
    const int lastPage = report.findText(QStringLiteral("类别90"));
    ASSERT_EQ(lastPage, pages - 1);

    QTemporaryDir dir;
    // The workbook name has no extension; the export adds ".xlsx".
    const QString kept = dir.filePath(QStringLiteral("读者类别.QRP"));
    const QString sheet = dir.filePath(QStringLiteral("读者类别"));
    qj::test::ScriptedPrompt prompt;
    int foundPage = -1, foundAgainPage = -1;
    QSizeF paperAfterSetup;
    // Clicks the buttons in order. Each one's prompt takes the next queued answer: two search
    // texts, the kept file's name, the workbook's name, and then the page setup dialog.
    prompt.handle([&](const qj::ui::PromptRequest &r) {
        auto *preview = qobject_cast<TfrmNetScapePreview *>(r.dialog);
        EXPECT_TRUE(preview);
        EXPECT_TRUE(preview && QTest::qWaitFor([&] { return !preview->isBusy(); }, 10000));
        if (!preview)
            return qj::ui::PromptAnswer{};
        auto click = [&](const char *name) {
            auto *button = preview->findChild<QToolButton *>(QString::fromLatin1(name));
            EXPECT_TRUE(button) << name;
            if (button)
                button->click();
        };
        click("BtFind");
        foundPage = preview->currentPage();
        click("BtFind"); // the same text again: no later page holds it, so back to the first
        foundAgainPage = preview->currentPage();
        click("btnSave");
        click("BtExcel");
        click("BtPageSetup");
        // The new paper is laid out from the event loop, as the first run was.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !preview->isBusy(); }, 10000));
        // Guarded so that a setup that left no pages ends with an empty paper size and fails the
        // checks below rather than crashing.
        if (report.pageCount() > 0)
            paperAfterSetup = report.pages().front().size;
        return qj::ui::PromptAnswer{QDialog::Rejected, {}, false};
    });
    // Queued texts are answered in the order the prompts arrive, so their order follows the
    // clicks.
    prompt.text(QStringLiteral("类别90"));
    prompt.text(QStringLiteral("类别90"));
    prompt.text(kept);
    prompt.text(sheet);
    // The second handler answers the page setup dialog, turning the paper to landscape and
    // accepting it.
    prompt.handle([](const qj::ui::PromptRequest &r) {
        auto *setup = qobject_cast<QPageSetupDialog *>(r.dialog);
        EXPECT_TRUE(setup);
        if (setup) // the operator turns the paper
            setup->printer()->setPageOrientation(QPageLayout::Landscape);
        return qj::ui::PromptAnswer{QDialog::Accepted, {}, true};
    });
    // Taken before the preview opens, since page setup prepares the pages again.
    const QSizeF paperBefore = report.pages().front().size;
    const QStringList lastTexts = pageTexts(report.pages().back());
    report.showPreview();
    EXPECT_TRUE(prompt.allAnswered());
    EXPECT_EQ(foundPage, lastPage);
    EXPECT_EQ(foundAgainPage, lastPage);

    // The kept pages come back without the data, texts and barcodes alike.
    TRMReport reopened;
    ASSERT_TRUE(reopened.loadPrepared(kept));
    ASSERT_EQ(reopened.pageCount(), pages);
    EXPECT_EQ(pageTexts(reopened.pages().back()), lastTexts);
    EXPECT_EQ(reopened.findText(QStringLiteral("类别90")), lastPage);
    // A template file is not a set of prepared pages; the failed load keeps the pages loaded
    // before it.
    EXPECT_FALSE(reopened.loadPrepared(shippedTemplate(QStringLiteral("ReadertypeData.rmf"))));
    EXPECT_EQ(reopened.pageCount(), pages);

    // The workbook holds the texts of the pages.
    ASSERT_TRUE(QFile::exists(sheet + QStringLiteral(".xlsx")));
    QByteArray strings;
    // Without unzip the workbook's contents are not checked.
    if (runTool(
            QStringLiteral("unzip"),
            {QStringLiteral("-p"), sheet + QStringLiteral(".xlsx"), QStringLiteral("xl/sharedStrings.xml")},
            &strings)) {
        EXPECT_TRUE(QString::fromUtf8(strings).contains(QStringLiteral("类别90")));
        EXPECT_TRUE(QString::fromUtf8(strings).contains(QStringLiteral("类别01")));
    }

    // A turned paper prepares the pages again, now across.
    EXPECT_LT(paperBefore.width(), paperBefore.height());
    EXPECT_GT(paperAfterSetup.width(), paperAfterSetup.height());
    // The landscape width equals the portrait height within 0.5 mm.
    EXPECT_NEAR(paperAfterSetup.width(), paperBefore.height(), 0.5);
}

// A spreadsheet sums what the preview's "Excel" writes: a text printed from a number is that
// number (money in the money format), while codes of digits, an ISBN among them, stay the texts
// printed; so it is again for pages kept in a file and opened later.
TEST(ReportPreview, aNumberPrintedFromANumberIsANumberInTheWorkbookAndACodeStaysText)
{
    if (!qj::test::canReadWorkbooks())
        GTEST_SKIP() << "unzip is not installed";
    MemTable books({{QStringLiteral("Code"), FieldKind::Text, 20},
                    {QStringLiteral("ISBN"), FieldKind::Text, 20},
                    {QStringLiteral("BookPrice"), FieldKind::Double, 0},
                    {QStringLiteral("Times"), FieldKind::Long, 0}});
    // 12.345 prints as 12.35, and the ISBN and the codes are all digits.
    books.appendRecord({QStringLiteral("00123"), QStringLiteral("9787111123456"), 12.345, 3});
    books.appendRecord({QStringLiteral("00124"), QStringLiteral("9787111123457"), 1234.5, 12});
    TRMDBDataSet dataSet(&books);
    TRMReport report;
    report.setDataSet(&dataSet);
    ReportTemplate t;
    t.page.width = 160;
    t.page.height = 100;
    // A Field object binds the column, and any other kind holds its text. Each box is 30 mm wide
    // in a 6 mm band.
    const auto place = [&](BandKind band, ObjectKind kind, const QString &text, double left) {
        ReportObject o;
        o.kind = kind;
        (kind == ObjectKind::Field ? o.field : o.text) = text;
        o.rect = QRectF(left, 0, 30, 5);
        t.ensureBand(band).height = 6;
        t.ensureBand(band).objects.push_back(o);
    };
    // Columns stand 30 mm apart, in the order placed, so they land in cells A to D.
    for (const char *field : {"Code", "ISBN", "BookPrice", "Times"})
        place(BandKind::MasterData, ObjectKind::Field, QString::fromLatin1(field),
              30.0 * int(t.ensureBand(BandKind::MasterData).objects.size()));
    place(BandKind::Summary, ObjectKind::Text, QStringLiteral("合计"), 0);
    // SUM falls under BookPrice in column C, and COUNT under Times in column D.
    place(BandKind::Summary, ObjectKind::Expression, QStringLiteral("SUM(BookPrice)"), 60);
    place(BandKind::Summary, ObjectKind::Expression, QStringLiteral("COUNT"), 90);
    report.setTemplate(t);
    // A window's print handler may put words in a number's place: they stay words.
    report.setOnPrint([](const ReportObject &o, QString &text) {
        if (o.field == QLatin1String("Times") && text == QLatin1String("12"))
            text = QStringLiteral("十二次");
    });
    ASSERT_TRUE(report.prepare());

    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("图书.QRP"));
    // The pages are kept to a file and reopened, and both sets are exported and checked against
    // the same cells.
    ASSERT_TRUE(report.savePrepared(kept));
    TRMReport reopened;
    ASSERT_TRUE(reopened.loadPrepared(kept));
    for (const TRMReport *pages : {&report, &reopened}) {
        const QString path =
            dir.filePath(pages == &report ? QStringLiteral("prepared.xlsx") : QStringLiteral("kept.xlsx"));
        ASSERT_TRUE(pages->exportToExcel(path));
        qj::test::XlsxSheet sheet;
        QString error;
        ASSERT_TRUE(sheet.load(path, &error)) << error.toStdString();
        struct Expect {
            const char *cell;
            const char *type; // "s" text, "n" number
            const char *value;
            const char *format;
        };
        // The stored numbers are the printed ones: C1 is 12.35, not 12.345, and C3 is 12.35 +
        // 1234.5 = 1246.85. Codes of digits stay text with the General format.
        const Expect cells[] = {
            {"A1", "s", "00123", "General"},     {"B1", "s", "9787111123456", "General"},
            {"C1", "n", "12.35", "#,##0.00_ "},  {"D1", "n", "3", "General"},
            {"C2", "n", "1234.5", "#,##0.00_ "}, {"D2", "s", "十二次", "General"},
            {"A3", "s", "合计", "General"},      {"C3", "n", "1246.85", "#,##0.00_ "},
            {"D3", "n", "2", "General"},
        };
        for (const Expect &e : cells) {
            const qj::test::XlsxCell *cell = sheet.cell(QString::fromLatin1(e.cell));
            ASSERT_TRUE(cell) << e.cell;
            const char *which = pages == &report ? " prepared" : " kept";
            EXPECT_EQ(cell->type.toStdString(), e.type) << e.cell << which;
            EXPECT_EQ(cell->value.toStdString(), e.value) << e.cell << which;
            EXPECT_EQ(sheet.look(QString::fromLatin1(e.cell)).numFmt.toStdString(), e.format)
                << e.cell << which;
        }
    }
}

TEST(ReportEngine, thePreviewsSaveWritesATextFileWhenTheNameEndsInTxt)
{
    MemTable types;
    fillReaderTypes(types, 3);
    TRMDBDataSet dataSet(&types);
    TRMReport report;
    report.setDataSet(&dataSet);
    ASSERT_TRUE(report.load(shippedTemplate(QStringLiteral("ReadertypeData.rmf"))));
    ASSERT_TRUE(report.prepare());

    QTemporaryDir dir;
    // The name ends in .txt, so the preview's save writes plain text.
    const QString text = dir.filePath(QStringLiteral("读者类别.txt"));
    qj::test::ScriptedPrompt prompt;
    prompt.handle([&](const qj::ui::PromptRequest &r) {
        auto *preview = qobject_cast<TfrmNetScapePreview *>(r.dialog);
        EXPECT_TRUE(preview && QTest::qWaitFor([&] { return !preview->isBusy(); }, 10000));
        if (auto *save = preview ? preview->findChild<QToolButton *>(QStringLiteral("btnSave")) : nullptr)
            save->click();
        return qj::ui::PromptAnswer{QDialog::Rejected, {}, false};
    });
    // The answer to the save button's file-name prompt.
    prompt.text(text);
    report.showPreview();
    EXPECT_TRUE(prompt.allAnswered());

    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // GBK text in CR LF lines: "类别03" is C0 E0 B1 F0 then "03".
    EXPECT_TRUE(bytes.contains(QByteArray("\xC0\xE0\xB1\xF0"
                                          "03")));
    EXPECT_TRUE(bytes.contains("\r\n"));
    // No .QRP file is written beside the text file.
    EXPECT_FALSE(QFile::exists(text + QStringLiteral(".QRP")));
}
