#pragma once
// Reads back what the exporters wrote: the first sheet's cells with their types and the look of
// their styles, merged ranges, row heights and column widths. Enough of the format to check a
// workbook the way a spreadsheet program would show it.
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

namespace qj::test {

struct XlsxCell {
    QString type;  // "s" shared text, "inlineStr", "str" formula text, "n" number, "b" Boolean,
                   // "" a blank cell (style only)
    QString value; // the text (a shared one resolved), or the number as written
    bool formula = false;
    int style = 0;
};

/// The look of a cell, resolved from the style sheet.
struct XlsxLook {
    QString numFmt = QStringLiteral("General");
    bool bold = false;
    double fontSize = 11;
    QString fontColor; // "FF0000FF"; empty: automatic
    QString fill;      // "FFC0C0C0"; empty: none
    bool border = false;
    QString hAlign;                            // "center", ...; empty: general
    QString vAlign = QStringLiteral("bottom"); // the spreadsheet's default
    bool wrap = false;
};

/// True when the unzip tool the reader needs is installed (tests skip without it).
bool canReadWorkbooks();

class XlsxSheet {
public:
    /// Loads the first worksheet of the workbook; false (reason in error) when it cannot.
    bool load(const QString &path, QString *error = nullptr);

    const XlsxCell *cell(const QString &ref) const;
    /// The cell's look (a cell not written has the default look).
    XlsxLook look(const QString &ref) const;
    QStringList merges() const { return m_merges; }
    /// Custom height of a row (1-based), 0 when it has none.
    double rowHeight(int row) const { return m_rowHeights.value(row, 0); }
    /// Width of a column (1-based), 0 when none was set.
    double columnWidth(int column) const { return m_columnWidths.value(column, 0); }
    /// The highest row holding a cell (1-based), 0 for an empty sheet.
    int lastRow() const { return m_lastRow; }
    bool anyFormula() const { return m_anyFormula; }

private:
    QHash<QString, XlsxCell> m_cells;
    std::vector<XlsxLook> m_looks;
    QStringList m_merges;
    QMap<int, double> m_rowHeights;
    QMap<int, double> m_columnWidths;
    int m_lastRow = 0;
    bool m_anyFormula = false;
};

} // namespace qj::test
