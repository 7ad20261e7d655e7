#include "platform/office/DocxTable.h"

#include "platform/office/XlsxGrid.h"
#include "platform/office/ZipArchive.h"

#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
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
// A cell's text stands 57 twips (1 mm) in from either side (the cell margins the table states);
// a little more keeps the borders and the rounding of a word processor off the text.
constexpr int CellMargin = 57;
constexpr int CellRoom = 2 * CellMargin + 30;
// 宋体 sets a Latin letter or digit in half an em; a desktop without it takes another face,
// which may set them wider: DejaVu Sans, what fontconfig gives for 宋体 where no alias names a
// Chinese face, has digits of 0.64 em.
constexpr double NarrowEms = 0.65;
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

/// Every run of the document in 宋体, of the table's size (10.5 points, the size Chinese
/// documents call 五号, unless a wide table is set smaller), table cells without space after
/// their paragraphs.
QByteArray stylesPart(int size)
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
               "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
               "<w:docDefaults><w:rPrDefault><w:rPr>"
               "<w:rFonts w:ascii=\"宋体\" w:eastAsia=\"宋体\" w:hAnsi=\"宋体\" w:cs=\"宋体\"/>"
               "<w:sz w:val=\"%1\"/><w:szCs w:val=\"%1\"/><w:lang w:val=\"en-US\" w:eastAsia=\"zh-CN\"/>"
               "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" "
               "w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>"
               "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
               "w:val=\"Normal\"/></w:style>"
               "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal "
               "Table\"/>"
               "<w:tblPr><w:tblCellMar><w:left w:w=\"%2\" w:type=\"dxa\"/><w:right w:w=\"%2\" "
               "w:type=\"dxa\"/>"
               "</w:tblCellMar></w:tblPr></w:style>"
               "</w:styles>")
        .arg(size)
        .arg(CellMargin)
        .toUtf8();
}

/// Whether a character takes a whole em in 宋体: the wide characters of East Asian scripts
/// (ideographs, kana, hangul, their punctuation and the full-width forms).
bool isWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000;
}

/// One table of the document: which of the columns it holds, in order, and each one's width in
/// twips.
struct TablePart {
    std::vector<size_t> columns;
    std::vector<int> widths;
};

/// How the columns stand on the page: the page turned or not, the size of their text, and the
/// tables they are set in (one, unless they are too wide for the page at the smallest size).
struct TableLayout {
    bool landscape = false;
    int size = DocxBodySize;
    std::vector<TablePart> parts;
};

/// The columns of each table: as many as fit the width, in order; a table after the first
/// starts with the first column again, which names the row (a barcode, a title), so that each
/// row of a later table can be read against its row in the first. Each table takes at least
/// one column of its own.
std::vector<std::vector<size_t>> splitColumns(const std::vector<int> &need, int textWidth)
{
    const size_t n = need.size();
    std::vector<std::vector<size_t>> parts;
    for (size_t next = 0; next < n || parts.empty();) {
        std::vector<size_t> part;
        int used = 0;
        if (next > 0) {
            part.push_back(0);
            used = need[0];
        }
        const size_t first = next;
        while (next < n && (next == first || used + need[next] <= textWidth)) {
            used += need[next];
            part.push_back(next++);
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

TableLayout layOut(const std::vector<DocxColumn> &columns)
{
    const size_t n = columns.size();
    std::vector<double> ems(n);
    for (size_t c = 0; c < n; ++c)
        ems[c] = std::max(docxTextEms(columns[c].caption), docxTextEms(columns[c].widest));
    // What the columns need at a size (half-points: an em is ten twips a half-point).
    const auto needs = [&](int size) {
        std::vector<int> need(n);
        for (size_t c = 0; c < n; ++c)
            need[c] = int(std::ceil(ems[c] * size * 10)) + CellRoom;
        return need;
    };
    const auto sum = [](const std::vector<int> &widths) {
        return std::accumulate(widths.begin(), widths.end(), 0);
    };
    const auto pixelsOf = [&](const std::vector<size_t> &part) {
        int total = 0;
        for (const size_t c : part)
            total += std::max(columns[c].width, 1);
        return total;
    };
    std::vector<size_t> all(n);
    std::iota(all.begin(), all.end(), size_t(0));

    TableLayout layout;
    std::vector<int> need = needs(layout.size);
    // A table wider than a portrait page, as the grid shows it or as its texts need, turns it.
    layout.landscape =
        qint64(pixelsOf(all)) * TwipsPerPixel > PageShort - 2 * Margin || sum(need) > PageShort - 2 * Margin;
    const int textWidth = (layout.landscape ? PageLong : PageShort) - 2 * Margin;
    // One too wide still is set smaller, in half-points, until its texts fit or the size is the
    // smallest that is read comfortably; what does not fit even so continues below.
    while (sum(need) > textWidth && layout.size > DocxSmallestSize)
        need = needs(--layout.size);
    for (std::vector<size_t> &columnsOfPart : splitColumns(need, textWidth)) {
        TablePart part;
        part.columns = std::move(columnsOfPart);
        const size_t m = part.columns.size();
        for (const size_t c : part.columns)
            part.widths.push_back(need[c]);
        // What the page has beyond the needs goes to the columns the grid shows wider than
        // they need, by how much wider: none gets less than it needs.
        const int room = textWidth - sum(part.widths);
        if (room > 0 && m > 0) {
            const int pixels = pixelsOf(part.columns);
            std::vector<double> over(m);
            double overall = 0;
            for (size_t k = 0; k < m; ++k) {
                const double share = double(textWidth) * std::max(columns[part.columns[k]].width, 1) / pixels;
                over[k] = std::max(0.0, share - part.widths[k]);
                overall += over[k];
            }
            for (size_t k = 0; k < m; ++k)
                part.widths[k] += int(overall > 0 ? room * over[k] / overall : double(room) / double(m));
        }
        layout.parts.push_back(std::move(part));
    }
    return layout;
}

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

/// Writes a paragraph's runs: line breaks become breaks, tabs tabs, the rest text. A run outside
/// the table states the body size when the table's differs.
void writeRuns(QXmlStreamWriter &x, const QString &text, bool bold = false, int tableSize = DocxBodySize)
{
    if (text.isEmpty())
        return;
    x.writeStartElement(QStringLiteral("w:r"));
    if (bold || tableSize != DocxBodySize) {
        x.writeStartElement(QStringLiteral("w:rPr"));
        if (bold)
            x.writeEmptyElement(QStringLiteral("w:b"));
        if (tableSize != DocxBodySize)
            for (const char *size : {"w:sz", "w:szCs"}) {
                x.writeEmptyElement(QString::fromLatin1(size));
                x.writeAttribute(QStringLiteral("w:val"), QString::number(DocxBodySize));
            }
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

/// A paragraph in the body size, whatever size the document's table takes.
void writeParagraph(QXmlStreamWriter &x, const QString &text, int tableSize, bool centred = false,
                    bool bold = false)
{
    x.writeStartElement(QStringLiteral("w:p"));
    if (centred || tableSize != DocxBodySize) {
        x.writeStartElement(QStringLiteral("w:pPr"));
        if (centred) {
            x.writeEmptyElement(QStringLiteral("w:jc"));
            x.writeAttribute(QStringLiteral("w:val"), QStringLiteral("center"));
        }
        if (tableSize != DocxBodySize) {
            x.writeStartElement(QStringLiteral("w:rPr"));
            for (const char *size : {"w:sz", "w:szCs"}) {
                x.writeEmptyElement(QString::fromLatin1(size));
                x.writeAttribute(QStringLiteral("w:val"), QString::number(DocxBodySize));
            }
            x.writeEndElement(); // w:rPr
        }
        x.writeEndElement(); // w:pPr
    }
    writeRuns(x, text, bold, tableSize);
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

/// A row of a table: the cells of the part's columns. A cell of an unbroken column (noWrap,
/// by the document's column) keeps its text on one line.
void writeRow(QXmlStreamWriter &x, const QStringList &cells, const TablePart &part,
              const std::vector<bool> &noWrap, bool header)
{
    x.writeStartElement(QStringLiteral("w:tr"));
    if (header) {
        x.writeStartElement(QStringLiteral("w:trPr"));
        x.writeEmptyElement(QStringLiteral("w:tblHeader"));
        x.writeEndElement();
    }
    for (const size_t c : part.columns) {
        x.writeStartElement(QStringLiteral("w:tc"));
        const QString text = qsizetype(c) < cells.size() ? cells[qsizetype(c)] : QString();
        if (noWrap[c] && !text.isEmpty()) {
            x.writeStartElement(QStringLiteral("w:tcPr"));
            x.writeEmptyElement(QStringLiteral("w:noWrap"));
            x.writeEndElement();
        }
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

/// One bordered table of the part's columns: the caption row, repeated on every page, then every
/// row from the first. flush is called whenever the writer's buffer has grown large.
void writeTable(QXmlStreamWriter &x, const std::vector<DocxColumn> &columns, const TablePart &part,
                const DocxRows &rows, const std::function<void()> &flush)
{
    x.writeStartElement(QStringLiteral("w:tbl"));
    x.writeStartElement(QStringLiteral("w:tblPr"));
    x.writeEmptyElement(QStringLiteral("w:tblW"));
    x.writeAttribute(QStringLiteral("w:w"),
                     QString::number(std::accumulate(part.widths.begin(), part.widths.end(), 0)));
    x.writeAttribute(QStringLiteral("w:type"), QStringLiteral("dxa"));
    x.writeStartElement(QStringLiteral("w:tblBorders"));
    for (const char *side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"})
        writeBorder(x, QString::fromLatin1(side));
    x.writeEndElement(); // w:tblBorders
    // The cell margins the widths count on, stated on the table itself: a word processor that
    // passes over the default table style's would otherwise take its own, wider ones.
    x.writeStartElement(QStringLiteral("w:tblCellMar"));
    for (const char *side : {"w:left", "w:right"}) {
        x.writeEmptyElement(QString::fromLatin1(side));
        x.writeAttribute(QStringLiteral("w:w"), QString::number(CellMargin));
        x.writeAttribute(QStringLiteral("w:type"), QStringLiteral("dxa"));
    }
    x.writeEndElement(); // w:tblCellMar
    x.writeEmptyElement(QStringLiteral("w:tblLayout"));
    x.writeAttribute(QStringLiteral("w:type"), QStringLiteral("fixed"));
    x.writeEndElement(); // w:tblPr
    x.writeStartElement(QStringLiteral("w:tblGrid"));
    for (const int width : part.widths) {
        x.writeEmptyElement(QStringLiteral("w:gridCol"));
        x.writeAttribute(QStringLiteral("w:w"), QString::number(width));
    }
    x.writeEndElement(); // w:tblGrid

    std::vector<bool> noWrap;
    QStringList cells;
    for (const DocxColumn &c : columns) {
        cells << c.caption;
        noWrap.push_back(c.unbroken);
    }
    // A caption fits its column (none is narrower than its caption needs): it is not broken.
    writeRow(x, cells, part, std::vector<bool>(columns.size(), true), true);
    rows.restart();
    for (cells.clear(); rows.next(cells); cells.clear()) {
        writeRow(x, cells, part, noWrap, false);
        flush();
    }
    x.writeEndElement(); // w:tbl
}

} // namespace

double docxTextEms(const QString &text)
{
    double widest = 0, line = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (c == u'\r' || c == u'\n') {
            widest = std::max(widest, line);
            line = 0;
        } else {
            line += isWide(c) ? 1.0 : NarrowEms;
        }
    }
    return std::max(widest, line);
}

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
                        const DocxRows &rows, const QString &footer)
{
    ZipWriter zip(path);
    zip.addEntry(QStringLiteral("[Content_Types].xml"), ContentTypes);
    zip.addEntry(QStringLiteral("_rels/.rels"), PackageRels);
    zip.addEntry(QStringLiteral("word/_rels/document.xml.rels"), DocumentRels);
    const TableLayout layout = layOut(columns);
    const bool landscape = layout.landscape;
    zip.addEntry(QStringLiteral("word/styles.xml"), stylesPart(layout.size));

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
        writeParagraph(x, title, layout.size, true, true);
    const auto flushWhenLarge = [&] {
        if (buffer.size() > BufferSize)
            flush();
    };
    for (size_t p = 0; p < layout.parts.size(); ++p) {
        if (p > 0) // tables one after the other would be taken for one
            writeParagraph(x, QString(), layout.size);
        writeTable(x, columns, layout.parts[p], rows, flushWhenLarge);
    }

    writeParagraph(x, QString(), layout.size);
    if (!footer.isEmpty())
        writeParagraph(x, footer, layout.size);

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
