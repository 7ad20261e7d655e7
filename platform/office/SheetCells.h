#pragma once
// The cells of one worksheet as the import reads them: texts by row and column (both from 1),
// and the table of named columns that the import wizard takes from them.
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace qj::office {

class SheetCells {
public:
    static constexpr int MaxRows = 1048576; // the largest sheet a workbook can hold: XFD1048576
    static constexpr int MaxColumns = 16384;

    void setText(int row, int column, const QString &text);
    /// A formula cell saved without its computed value (a file written by a program that does
    /// not calculate): it has no text to give.
    void setUncomputed(int row, int column, const QString &formula);

    QString text(int row, int column) const;
    bool isUncomputed(int row, int column) const;
    /// The last row holding any cell (0 for an empty sheet).
    int lastRow() const { return m_rows.empty() ? 0 : m_rows.rbegin()->first; }
    /// The columns holding cells in a row, in order.
    std::vector<int> columnsOf(int row) const;

private:
    struct Cell {
        QString text;
        bool uncomputed = false;
    };
    std::map<int, std::map<int, Cell>> m_rows;
};

/// "A1", "XFD1048576".
QString cellName(int row, int column);

/// The rows under a header row with the columns the header names.
struct TextTable {
    QStringList columns;
    std::vector<int> sourceColumns;         // the sheet column of each named column
    std::vector<std::vector<QString>> rows; // null QString for an empty cell
};

/// Columns: every cell of the header row whose trimmed text is not empty, in sheet order,
/// named by that text, or by the text + "1" when the name is taken; a name taken both ways is
/// an error. Rows: every row under the header up to the last one holding a value in a named
/// column (blank rows between stay, as rows of empty cells). A cell keeps its whole text,
/// untrimmed; one whose text is blank is empty. Throws ReadError naming the cell.
TextTable sheetTable(const SheetCells &cells, int headerRow);

} // namespace qj::office
