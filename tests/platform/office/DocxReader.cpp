#include "DocxReader.h"

#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>

namespace qj::test {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray unzipEntry(const QString &zip, const QString &entry)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, entry});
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
    while (!x.atEnd()) {
        x.readNext();
        const QStringView name = x.qualifiedName();
        if (x.isStartElement()) {
            if (name == u"w:tbl")
                ++depthInTable;
            else if (name == u"w:gridCol")
                ++d.gridColumns;
            else if (name == u"w:tr") {
                row.clear();
                d.headerRows.push_back(false);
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
            else if (name == u"w:tr")
                d.rows.push_back(row);
            else if (name == u"w:p" && depthInTable == 0)
                d.paragraphs << text;
        }
    }
    d.wellFormed = !x.hasError() && !d.rows.empty();
    QXmlStreamReader styles(unzipEntry(path, QStringLiteral("word/styles.xml")));
    while (!styles.atEnd())
        if (styles.readNext() == QXmlStreamReader::StartElement && styles.qualifiedName() == u"w:rFonts")
            d.font = styles.attributes().value(QStringLiteral("w:eastAsia")).toString();
    return d;
}

} // namespace qj::test
