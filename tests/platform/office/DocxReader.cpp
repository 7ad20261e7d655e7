/*
 * Reads a .docx back for checks. unzipEntry pipes one entry out of the unzip tool, and readDocx
 * walks word/document.xml once, holding the running paragraph text, the current row's cells and a
 * table depth, then scans word/styles.xml. Each table start adds a Table, and its grid, width and
 * rows go both to that last Table and to the document-wide fields, so the flat fields run over all
 * tables in order.
 */
#include "DocxReader.h"

#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>

namespace qj::test {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives empty bytes rather than an error, so callers test for
    // emptiness.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray unzipEntry(const QString &zip, const QString &entry)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, entry});
    // Waits at most 30 seconds; a non-zero exit gives empty bytes, which readDocx then sees as a
    // document with no rows.
    p.waitForFinished(30000);
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

DocxContent readDocx(const QString &path)
{
    DocxContent d;
    QXmlStreamReader x(unzipEntry(path, QStringLiteral("word/document.xml")));
    int depthInTable = 0;
    QString text;
    QStringList row;
    // Text is cleared at each paragraph start and taken whole at each cell end, so a cell records
    // the text since its last paragraph began.
    while (!x.atEnd()) {
        x.readNext();
        const QStringView name = x.qualifiedName();
        if (x.isStartElement()) {
            if (name == u"w:tbl") {
                ++depthInTable;
                d.tables.emplace_back();
            } else if (name == u"w:gridCol") {
                ++d.gridColumns;
                d.gridWidths.push_back(x.attributes().value(QStringLiteral("w:w")).toInt());
                d.tables.back().gridWidths.push_back(d.gridWidths.back());
            } else if (name == u"w:tblW") {
                d.tableWidth = x.attributes().value(QStringLiteral("w:w")).toInt();
                d.tables.back().width = d.tableWidth;
            } else if (name == u"w:tr") {
                row.clear();
                // headerRows and unbroken gain one entry per row in step with rows, so index i of
                // each names the same row.
                d.headerRows.push_back(false);
                d.unbroken.emplace_back();
            } else if (name == u"w:tc")
                d.unbroken.back().push_back(false);
            else if (name == u"w:noWrap")
                d.unbroken.back().back() = true;
            else if (name == u"w:pgSz") {
                d.pageWidth = x.attributes().value(QStringLiteral("w:w")).toInt();
                d.landscape = x.attributes().value(QStringLiteral("w:orient")) == u"landscape";
            } else if (name == u"w:pgMar") {
                d.leftMargin = x.attributes().value(QStringLiteral("w:left")).toInt();
                d.rightMargin = x.attributes().value(QStringLiteral("w:right")).toInt();
            } else if (name == u"w:tblHeader")
                d.headerRows.back() = true;
            else if (name == u"w:p")
                text.clear();
            else if (name == u"w:t")
                text += x.readElementText();
            else if (name == u"w:br")
                text += u'\n';
            else if (name == u"w:tab")
                text += u'\t';
        } else if (x.isEndElement()) {
            if (name == u"w:tbl")
                --depthInTable;
            else if (name == u"w:tc")
                row << text;
            else if (name == u"w:tr") {
                d.rows.push_back(row);
                d.tables.back().rows.push_back(row);
            } else if (name == u"w:p" && depthInTable == 0)
                d.paragraphs << text;
        }
    }
    // Empty or unreadable document XML yields no rows, so wellFormed needs both a clean parse and
    // at least one row.
    d.wellFormed = !x.hasError() && !d.rows.empty();
    QXmlStreamReader styles(unzipEntry(path, QStringLiteral("word/styles.xml")));
    while (!styles.atEnd()) {
        if (styles.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = styles.attributes();
        // Each rFonts overwrites font, so the last one's East Asian name wins, while size and
        // cellMargin keep the first value met because they are set only while still 0.
        if (styles.qualifiedName() == u"w:rFonts")
            d.font = a.value(QStringLiteral("w:eastAsia")).toString();
        else if (styles.qualifiedName() == u"w:sz" && d.size == 0)
            d.size = a.value(QStringLiteral("w:val")).toInt();
        else if (styles.qualifiedName() == u"w:left" && d.cellMargin == 0)
            d.cellMargin = a.value(QStringLiteral("w:w")).toInt();
    }
    return d;
}

} // namespace qj::test
