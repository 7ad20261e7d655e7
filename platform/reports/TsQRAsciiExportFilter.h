#pragma once
// The text export of prepared pages ("文本输出过滤"): each printed line of a text becomes an
// export cell of fixed-width text (framed sides drawn with "|" and "-"), cells are placed on a
// grid of character columns and rows per page, and the rules become box-drawing characters.
// The file is GBK with CR LF line ends. Pages opened from a file export as well as fresh ones:
// everything needed is on the page.
#include "platform/reports/ReportPage.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace qj::reports {

/// A file the export cannot write; the text names it ("打开文件:...出错！").
class TextExportError : public std::runtime_error {
public:
    explicit TextExportError(const QString &text)
        : std::runtime_error(text.toStdString())
        , m_text(text)
    {
    }
    QString text() const { return m_text; }

private:
    QString m_text;
};

/// What an export says of a file it cannot open: "打开文件:" + name + "出错！" for a file that is
/// there, "生成文件:" + name + "出错！" for one it was to create.
QString fileErrorText(const QString &fileName);

/// The export cell of one printed line of a text item: the line fitted to the cell's length
/// (whole characters only), framed sides as "|" and rows of "-", lines joined by CR LF. GBK.
/// The cell reaches from the character column of the item's left edge to that of its right
/// (columns characterWidth millimetres wide), so cells side by side meet exactly. extraColumns
/// widen it where the character grid is coarser than the print and the line would not fit.
QByteArray exportCell(const PageItem &item, const QString &line, double characterWidth, int extraColumns = 0);
/// The width of one character column of the filter for a font size, in millimetres.
double exportColumnWidth(double fontPoints);

class TsQRAsciiExportFilter {
public:
    static QString description() { return QStringLiteral("文本输出过滤"); }
    static QString fileKind() { return QStringLiteral("文本文件"); }
    static QString extension() { return QStringLiteral("TXT"); }

    explicit TsQRAsciiExportFilter(const QString &fileName);
    ~TsQRAsciiExportFilter();

    /// Opens the file (replacing it when complete); paper in 0.1 mm, the font's point size
    /// sets the character grid. Throws TextExportError.
    void Start(double paperWidth, double paperHeight, double fontPoints);
    /// Places GBK text at (x, y) in 0.1 mm; right alignment ends the text at x.
    void TextOut(double x, double y, Qt::Alignment alignment, const QByteArray &text);
    void EndPage();
    void NewPage();
    /// Completes the file. Throws TextExportError.
    void Finish();

private:
    /// A row of the page: its physical lines (the first count; the others are room kept from
    /// earlier pages).
    struct Row {
        std::vector<QByteArray> lines;
        qsizetype count = 0;
    };
    /// Makes the page's working lines (the first of m_lines, their number returned): the rows'
    /// lines in order with the crossings made.
    qsizetype layOutLines() const;
    /// Writes the pages finished so far.
    void writePages();

    QString m_fileName;
    std::unique_ptr<QSaveFile> m_file;
    std::vector<Row> m_rows; // the first m_rowCount are the page's
    qsizetype m_rowCount = 0;
    // Working room kept from page to page: the page's lines, and the bytes of the pages not yet
    // written.
    mutable std::vector<QByteArray> m_lines;
    mutable std::vector<std::pair<qsizetype, const QByteArray *>> m_crossings; // a line's, from its end
    mutable QByteArray m_madeLine;
    mutable std::vector<qsizetype> m_sides; // where the lines around a line have sides
    QByteArray m_page;
    double m_columnUnit = 1;
    double m_rowUnit = 1;
};

/// Prepared pages through the filter into a file, a page at a time: pages at hand (a page set
/// read from a file) and pages that a run hands over as it lays them out go the same way.
class TextPagesExport {
public:
    /// Opens the file; paper in millimetres. Throws TextExportError.
    TextPagesExport(const QString &fileName, const QSizeF &paper, double fontPoints = 9);
    ~TextPagesExport();
    TextPagesExport(const TextPagesExport &) = delete;
    TextPagesExport &operator=(const TextPagesExport &) = delete;

    /// Writes the page's text items as export cells; the page is not needed afterwards.
    void addPage(const ReportPage &page);
    /// Completes the file. Throws TextExportError.
    void finish();

private:
    class Measures;
    TsQRAsciiExportFilter m_filter;
    std::unique_ptr<Measures> m_measures;
    double m_fontPoints;
    bool m_anyPage = false;
    QStringList m_lines;             // the lines of the text item being placed
    std::vector<QByteArray> m_texts; // a page's lines in GBK, in the order of its text items
    QByteArray m_cell;               // the cell being placed
};

/// Exports prepared pages through the filter into a file. Throws TextExportError.
void exportPagesAsText(const std::vector<ReportPage> &pages, const QString &fileName, double fontPoints = 9);

} // namespace qj::reports
