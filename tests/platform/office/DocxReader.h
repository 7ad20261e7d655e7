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
    int gridColumns = 0;
    std::vector<QStringList> rows; // cell texts; a line break as "\n", a tab as "\t"
    std::vector<bool> headerRows;  // rows that repeat on every page
    QStringList paragraphs;        // outside the table
    QString font;                  // the document's East Asian font
    bool wellFormed = false;
};

DocxContent readDocx(const QString &path);

} // namespace qj::test
