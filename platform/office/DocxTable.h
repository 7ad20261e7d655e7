#pragma once
// A word-processor document (.docx, Office Open XML) holding one table: a title paragraph above,
// a bordered table whose caption row repeats on every page, a footer paragraph below; text in
// 宋体. The package is streamed part by part into a zip, so the rows are never all in memory.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace qj::office {

struct DocxColumn {
    QString caption;
    int width = 64; ///< in the grid's pixels; the table shares the page width by these
};

/// Writes the document to path (replacing any file there). nextRow fills the cells of the next
/// row (one text per column) and answers false when there are no more rows. A line break in a
/// text starts a new line in its cell; characters a document cannot hold (control characters
/// other than tab and line breaks) are dropped. Throws OfficeError when it cannot be written.
void writeTableDocument(const QString &path, const QString &title, const std::vector<DocxColumn> &columns,
                        const std::function<bool(QStringList &cells)> &nextRow, const QString &footer);

/// The text with every character that XML 1.0 cannot hold taken out.
QString xmlSafeText(const QString &text);

} // namespace qj::office
