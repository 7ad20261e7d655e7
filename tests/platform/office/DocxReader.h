#pragma once
// Reads back what the document writer made: the table's rows of cell texts, which rows repeat
// as headings, and the paragraphs outside the table, from the zip with the unzip tool; and the
// bytes of any exported file.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace qj::test {

/// The bytes of a file (empty when it cannot be read).
QByteArray readFile(const QString &path);

/// One entry of a zip as the unzip tool reads it (empty when it cannot).
QByteArray unzipEntry(const QString &zip, const QString &entry);

struct DocxContent {
    /// One table of the document.
    struct Table {
        std::vector<int> gridWidths; // each column's width, in twips
        int width = 0;               // as the table states it, in twips
        std::vector<QStringList> rows;
    };
    std::vector<Table> tables; // in order; the fields below run over all of them
    int gridColumns = 0;
    std::vector<int> gridWidths;                        // each column's width, in twips
    int tableWidth = 0;                                 // as the table states it, in twips
    std::vector<QStringList> rows;                      // cell texts; a line break as "\n", a tab as "\t"
    std::vector<std::vector<bool>> unbroken;            // per row, the cells that do not wrap
    std::vector<bool> headerRows;                       // rows that repeat on every page
    QStringList paragraphs;                             // outside the table
    QString font;                                       // the document's East Asian font
    int size = 0;                                       // the document's text size, in half-points
    int cellMargin = 0;                                 // the table's cell margin left and right, in twips
    int pageWidth = 0, leftMargin = 0, rightMargin = 0; // twips
    bool landscape = false;
    bool wellFormed = false;
};

DocxContent readDocx(const QString &path);

} // namespace qj::test
