/*
 * Keeps a worksheet's cells in a map of rows, each a map of columns, so rows and columns come back
 * in ascending order. A formula cell saved without a result keeps its formula but reads as empty
 * text. cellName turns a position into a letter-and-number name for messages. sheetTable turns the
 * cells under a header row into named columns and rows of text, and throws ReadError on the first
 * uncomputed cell it has to read.
 */
#include "platform/office/SheetCells.h"

#include "platform/office/ReadError.h"

#include <QSet>

namespace qj::office {

void SheetCells::setText(int row, int column, const QString &text)
{
    // Writing the same cell again replaces it, whether it held text or an uncomputed formula.
    m_rows[row][column] = Cell{text, false};
}

void SheetCells::setUncomputed(int row, int column, const QString &formula)
{
    m_rows[row][column] = Cell{formula, true};
}

QString SheetCells::text(int row, int column) const
{
    const auto r = m_rows.find(row);
    if (r == m_rows.end())
        return {};
    const auto c = r->second.find(column);
    // An uncomputed cell gives a null QString, as a missing one does; only isUncomputed tells them
    // apart.
    return c == r->second.end() || c->second.uncomputed ? QString() : c->second.text;
}

bool SheetCells::isUncomputed(int row, int column) const
{
    const auto r = m_rows.find(row);
    if (r == m_rows.end())
        return false;
    const auto c = r->second.find(column);
    return c != r->second.end() && c->second.uncomputed;
}

std::vector<int> SheetCells::columnsOf(int row) const
{
    std::vector<int> columns;
    const auto r = m_rows.find(row);
    if (r != m_rows.end())
        for (const auto &[column, cell] : r->second)
            columns.push_back(column);
    return columns;
}

QString cellName(int row, int column)
{
    QString letters;
    // Base 26 with no zero digit. Column 28 gives 'B', then c = 27 / 26 = 1 gives 'A', so row 5
    // becomes "AB5". Column 26 gives only 'Z'. Column 0 gives no letters, just the row number.
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

namespace {

QString checkedText(const SheetCells &cells, int row, int column)
{
    if (cells.isUncomputed(row, column))
        throw ReadError(QStringLiteral("单元格 %1 的公式没有保存计算结果（请在电子表格程序中打开后重新保存）")
                            .arg(cellName(row, column)));
    return cells.text(row, column);
}

} // namespace

TextTable sheetTable(const SheetCells &cells, int headerRow)
{
    TextTable table;
    QSet<QString> taken; // lower case: field names compare without case
    for (const int column : cells.columnsOf(headerRow)) {
        const QString title = checkedText(cells, headerRow, column).trimmed();
        if (title.isEmpty())
            continue;
        QString name = title;
        // A second "Name", in any case, becomes "Name1". A third finds "name1" taken as well and
        // is rejected.
        if (taken.contains(name.toLower()))
            name = title + QLatin1Char('1');
        if (taken.contains(name.toLower()))
            throw ReadError(
                QStringLiteral("单元格 %1：列名“%2”重复").arg(cellName(headerRow, column), title));
        taken.insert(name.toLower());
        table.columns << name;
        table.sourceColumns.push_back(column);
    }
    // Without a named column there are no rows either.
    if (table.columns.isEmpty())
        return table;

    int lastRow = headerRow;
    // Scans up from the sheet's last row. The first row with a non-blank value in a named column
    // ends the scan through the outer condition, because break leaves only the inner loop. Only
    // named columns count, so text in unnamed columns never lengthens the table, while an
    // uncomputed cell in a named column already throws here.
    for (int row = cells.lastRow(); row > headerRow && lastRow == headerRow; --row)
        for (const int column : table.sourceColumns)
            if (!checkedText(cells, row, column).trimmed().isEmpty()) {
                lastRow = row;
                break;
            }
    table.rows.reserve(size_t(lastRow - headerRow));
    for (int row = headerRow + 1; row <= lastRow; ++row) {
        std::vector<QString> values;
        values.reserve(table.sourceColumns.size());
        for (const int column : table.sourceColumns) {
            const QString text = checkedText(cells, row, column);
            values.push_back(text.trimmed().isEmpty() ? QString() : text);
        }
        table.rows.push_back(std::move(values));
    }
    return table;
}

} // namespace qj::office
