#pragma once
// A word-processor document (.docx, Office Open XML) holding one table: a title paragraph above,
// a bordered table whose caption row repeats on every page, a footer paragraph below; text in
// 宋体. Columns too many for the page continue in a further table below. The package is streamed
// part by part into a zip, so the rows are never all in memory.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace qj::office {

struct DocxColumn {
    QString caption;
    int width = 64; ///< in the grid's pixels; the table shares the page width by these
    /// The widest (by docxTextEms) of the column's values that must not break over lines: its
    /// numbers, dates, codes. The column is never narrower than this text or its caption needs.
    QString widest;
    /// Every value of the column stays on one line (numbers, dates): its cells do not wrap.
    bool unbroken = false;
};

/// The rows of the table, read from the first once for each table the columns are set in.
struct DocxRows {
    /// Goes back to before the first row.
    std::function<void()> restart;
    /// Fills the cells of the next row (one text per column); false when there are no more.
    std::function<bool(QStringList &cells)> next;
};

/// Writes the document to path (replacing any file there). A line break in a text starts a new
/// line in its cell; characters a document cannot hold (control characters other than tab and
/// line breaks) are dropped. Throws OfficeError when it cannot be written.
///
/// The columns share the page's width as the grid shares its own, except that none is narrower
/// than its caption or its widest value needs; a table that needs more than a portrait page
/// turns the page, and one that needs more than a landscape page is set in a smaller size (down
/// to DocxSmallestSize), its title and footer staying in the body size. The columns that do not
/// fit even so continue in a further table below (and so on), each such table starting with the
/// first column again, which names the row; every table has the caption row and every row.
void writeTableDocument(const QString &path, const QString &title, const std::vector<DocxColumn> &columns,
                        const DocxRows &rows, const QString &footer);

/// The document's sizes, in half-points: the body's, and the smallest a wide table is set in.
constexpr int DocxBodySize = 21;
constexpr int DocxSmallestSize = 12;

/// How wide a text is set in the document's face, in ems of its size: 宋体 gives an ideograph
/// (and every other wide character) a whole em and the rest half; the rest is counted wider, at
/// 0.65, since the face a word processor takes for 宋体 where it is missing may set Latin letters
/// and digits wider. The widest line of a text with line breaks.
double docxTextEms(const QString &text);

/// The text with every character that XML 1.0 cannot hold taken out.
QString xmlSafeText(const QString &text);

} // namespace qj::office
