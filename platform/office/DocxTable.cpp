#include "platform/office/DocxTable.h"

#include "platform/office/XlsxGrid.h"
#include "platform/office/ZipArchive.h"

#include <QXmlStreamWriter>

#include <numeric>

namespace qj::office {

namespace {

const QString W = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

// Page sizes in twentieths of a point: A4 with 2 cm margins each side.
constexpr int PageShort = 11906, PageLong = 16838, Margin = 1134;
// A grid pixel is 15 twips at the screen's 96 pixels per inch; the document's 10.5-point text is
// larger than the grid's 9-point text, so a column needs about 18 twips per grid pixel to hold
// what it holds on screen.
constexpr int TwipsPerPixel = 18;
constexpr qsizetype BufferSize = 128 * 1024;

const char *const ContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "<Override PartName=\"/word/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
    "</Types>";

const char *const PackageRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";

const char *const DocumentRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/></Relationships>";

/// Every run of the document in 宋体 10.5 points (the size Chinese documents call 五号), table
/// cells without space after their paragraphs.
const char *const Styles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:docDefaults><w:rPrDefault><w:rPr>"
    "<w:rFonts w:ascii=\"宋体\" w:eastAsia=\"宋体\" w:hAnsi=\"宋体\" w:cs=\"宋体\"/>"
    "<w:sz w:val=\"21\"/><w:szCs w:val=\"21\"/><w:lang w:val=\"en-US\" w:eastAsia=\"zh-CN\"/>"
    "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" "
    "w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>"
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
    "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal Table\"/>"
    "<w:tblPr><w:tblCellMar><w:left w:w=\"57\" w:type=\"dxa\"/><w:right w:w=\"57\" w:type=\"dxa\"/>"
    "</w:tblCellMar></w:tblPr></w:style>"
    "</w:styles>";

bool xmlAllows(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

void writeText(QXmlStreamWriter &x, const QString &text)
{
    x.writeStartElement(QStringLiteral("w:t"));
    // Spaces at either end are kept only when the text says so.
    if (text.front().isSpace() || text.back().isSpace())
        x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    x.writeCharacters(text);
    x.writeEndElement();
}

/// Writes a paragraph's runs: line breaks become breaks, tabs tabs, the rest text.
void writeRuns(QXmlStreamWriter &x, const QString &text, bool bold = false)
{
    if (text.isEmpty())
        return;
    x.writeStartElement(QStringLiteral("w:r"));
    if (bold) {
        x.writeStartElement(QStringLiteral("w:rPr"));
        x.writeEmptyElement(QStringLiteral("w:b"));
        x.writeEndElement();
    }
    const QString safe = xmlSafeText(text);
    qsizetype start = 0;
    auto flush = [&](qsizetype end) {
        if (end > start)
            writeText(x, start == 0 && end == safe.size() ? safe : safe.mid(start, end - start));
    };
    for (qsizetype i = 0; i < safe.size(); ++i) {
        const QChar ch = safe[i];
        if (ch != u'\n' && ch != u'\r' && ch != u'\t')
            continue;
        flush(i);
        if (ch == u'\t')
            x.writeEmptyElement(QStringLiteral("w:tab"));
        else if (!(ch == u'\n' && i > 0 && safe[i - 1] == u'\r'))
            x.writeEmptyElement(QStringLiteral("w:br"));
        start = i + 1;
    }
    flush(safe.size());
    x.writeEndElement(); // w:r
}

void writeParagraph(QXmlStreamWriter &x, const QString &text, bool centred = false, bool bold = false)
{
    x.writeStartElement(QStringLiteral("w:p"));
    if (centred) {
        x.writeStartElement(QStringLiteral("w:pPr"));
        x.writeEmptyElement(QStringLiteral("w:jc"));
        x.writeAttribute(QStringLiteral("w:val"), QStringLiteral("center"));
        x.writeEndElement();
    }
    writeRuns(x, text, bold);
    x.writeEndElement();
}

void writeBorder(QXmlStreamWriter &x, const QString &side)
{
    x.writeEmptyElement(side);
    x.writeAttribute(QStringLiteral("w:val"), QStringLiteral("single"));
    x.writeAttribute(QStringLiteral("w:sz"), QStringLiteral("4"));
    x.writeAttribute(QStringLiteral("w:space"), QStringLiteral("0"));
    x.writeAttribute(QStringLiteral("w:color"), QStringLiteral("000000"));
}

void writeRow(QXmlStreamWriter &x, const QStringList &cells, int columnCount, bool header)
{
    x.writeStartElement(QStringLiteral("w:tr"));
    if (header) {
        x.writeStartElement(QStringLiteral("w:trPr"));
        x.writeEmptyElement(QStringLiteral("w:tblHeader"));
        x.writeEndElement();
    }
    for (int c = 0; c < columnCount; ++c) {
        x.writeStartElement(QStringLiteral("w:tc"));
        const QString text = c < cells.size() ? cells[c] : QString();
        if (text.isEmpty()) {
            x.writeEmptyElement(QStringLiteral("w:p"));
        } else {
            x.writeStartElement(QStringLiteral("w:p"));
            writeRuns(x, text, header);
            x.writeEndElement(); // w:p
        }
        x.writeEndElement(); // w:tc
    }
    x.writeEndElement(); // w:tr
}

} // namespace

QString xmlSafeText(const QString &text)
{
    bool clean = true;
    for (const QChar ch : text)
        if (ch.unicode() < 0x20 || ch.isSurrogate() || ch.unicode() >= 0xFFFE) {
            clean = false;
            break;
        }
    if (clean)
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += ch;
            out += text[++i];
        } else if (!ch.isSurrogate() && xmlAllows(ch.unicode())) {
            out += ch;
        }
    }
    return out;
}

void writeTableDocument(const QString &path, const QString &title, const std::vector<DocxColumn> &columns,
                        const std::function<bool(QStringList &cells)> &nextRow, const QString &footer)
{
    ZipWriter zip(path);
    zip.addEntry(QStringLiteral("[Content_Types].xml"), ContentTypes);
    zip.addEntry(QStringLiteral("_rels/.rels"), PackageRels);
    zip.addEntry(QStringLiteral("word/_rels/document.xml.rels"), DocumentRels);
    zip.addEntry(QStringLiteral("word/styles.xml"), Styles);

    // A table wider than a portrait page turns the page.
    const int pixels = std::accumulate(columns.begin(), columns.end(), 0, [](int sum, const DocxColumn &c) {
        return sum + std::max(c.width, 1);
    });
    const bool landscape = pixels * TwipsPerPixel > PageShort - 2 * Margin;
    const int textWidth = (landscape ? PageLong : PageShort) - 2 * Margin;

    // The writer fills a text buffer that goes into the zip entry, as UTF-8, a large piece at a
    // time: far cheaper than handing the entry every small piece the writer makes.
    QIODevice *entry = zip.beginEntry(QStringLiteral("word/document.xml"));
    QString buffer;
    buffer.reserve(BufferSize + 4096);
    auto flush = [&] {
        entry->write(buffer.toUtf8());
        buffer.clear();
    };
    QXmlStreamWriter x(&buffer);
    x.writeStartDocument(QStringLiteral("1.0"), true);
    x.writeStartElement(QStringLiteral("w:document"));
    x.writeNamespace(W, QStringLiteral("w"));
    x.writeStartElement(QStringLiteral("w:body"));
    if (!title.isEmpty())
        writeParagraph(x, title, true, true);

    x.writeStartElement(QStringLiteral("w:tbl"));
    x.writeStartElement(QStringLiteral("w:tblPr"));
    x.writeEmptyElement(QStringLiteral("w:tblW"));
    x.writeAttribute(QStringLiteral("w:w"), QString::number(textWidth));
    x.writeAttribute(QStringLiteral("w:type"), QStringLiteral("dxa"));
    x.writeStartElement(QStringLiteral("w:tblBorders"));
    for (const char *side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"})
        writeBorder(x, QString::fromLatin1(side));
    x.writeEndElement(); // w:tblBorders
    x.writeEmptyElement(QStringLiteral("w:tblLayout"));
    x.writeAttribute(QStringLiteral("w:type"), QStringLiteral("fixed"));
    x.writeEndElement(); // w:tblPr
    x.writeStartElement(QStringLiteral("w:tblGrid"));
    for (const DocxColumn &c : columns) {
        x.writeEmptyElement(QStringLiteral("w:gridCol"));
        x.writeAttribute(QStringLiteral("w:w"),
                         QString::number(qint64(textWidth) * std::max(c.width, 1) / std::max(pixels, 1)));
    }
    x.writeEndElement(); // w:tblGrid

    const int n = int(columns.size());
    QStringList cells;
    for (const DocxColumn &c : columns)
        cells << c.caption;
    writeRow(x, cells, n, true);
    for (cells.clear(); nextRow(cells); cells.clear()) {
        writeRow(x, cells, n, false);
        if (buffer.size() > BufferSize)
            flush();
    }
    x.writeEndElement(); // w:tbl

    writeParagraph(x, QString());
    if (!footer.isEmpty())
        writeParagraph(x, footer);

    x.writeStartElement(QStringLiteral("w:sectPr"));
    x.writeEmptyElement(QStringLiteral("w:pgSz"));
    x.writeAttribute(QStringLiteral("w:w"), QString::number(landscape ? PageLong : PageShort));
    x.writeAttribute(QStringLiteral("w:h"), QString::number(landscape ? PageShort : PageLong));
    if (landscape)
        x.writeAttribute(QStringLiteral("w:orient"), QStringLiteral("landscape"));
    x.writeEmptyElement(QStringLiteral("w:pgMar"));
    for (const char *side : {"w:top", "w:right", "w:bottom", "w:left"})
        x.writeAttribute(QString::fromLatin1(side), QString::number(Margin));
    x.writeEndElement(); // w:sectPr
    x.writeEndElement(); // w:body
    x.writeEndElement(); // w:document
    x.writeEndDocument();
    flush();
    zip.close();
}

} // namespace qj::office
