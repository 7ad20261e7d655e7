#pragma once
// A grid's rows as an xlsx workbook: one caption row (bold, centred, grey), then one row per
// record of the dataset, each cell typed and formatted by its field's kind, with an optional
// title above and footer below. The data grid, the query grid and the export dialog all write
// through here.
//
// The workbook is written in constant-memory mode: rows stream to disk in order, so a hundred
// thousand records cost no more memory than one. Such a writer cannot go back to restyle a
// cell, so every cell's format (kind, row mark, border) is settled before it is written.
#include <QString>

#include <stdexcept>
#include <vector>

namespace qj::db {
class Dataset;
}

namespace qj::office {

/// A shown column of a grid: the dataset field, the caption above it and its width in the
/// grid's pixels (the sheet column is width / 6 characters wide).
struct GridColumn {
    QString field;
    QString caption;
    int width = 64;
};

struct SheetOptions {
    /// Merged over all columns in the first row, 18 pt bold, centred; empty: no title row.
    QString title;
    /// Merged over all columns in the row after the data, one 14-point line per text line;
    /// empty: no footer.
    QString footer;
    /// Thin borders around the caption and data cells, in 12 pt.
    bool borders = false;
};

/// An export that could not be written; the text says why, for the operator.
class OfficeError : public std::runtime_error {
public:
    explicit OfficeError(const QString &reason)
        : std::runtime_error(reason.toStdString())
        , m_reason(reason)
    {
    }
    QString reason() const { return m_reason; }

private:
    QString m_reason;
};

/// Writes the records of the dataset, from the first to the end, into a new workbook at path
/// (replacing any file there). Text is always written as text, so a value beginning with "=",
/// "+", "-" or "@" stays what the operator typed; numbers, money and dates are numbers with
/// their formats; nothing is ever a formula. A record whose "QuorbelID" field is above 2 is
/// bold, and exactly 3 also has an orange fill and a blue font.
/// The dataset's controls are disabled while it is walked; whatever happens it ends on its
/// first record with its controls enabled. Throws OfficeError (a column names no field of the
/// dataset, the file cannot be written, the sheet is full).
void writeGridWorkbook(const QString &path, qj::db::Dataset &dataset, const std::vector<GridColumn> &columns,
                       const SheetOptions &options = {});

/// The letters of a sheet column numbered from 1: 1 "A" ... 26 "Z", 27 "AA" ... 156 "EZ";
/// outside 1 to 156 an empty text (the grids never export more columns).
QString ExcelColumnName(int column);

/// The number of lines of a text: line breaks ("\r\n", "\n" or "\r") separate them, a break at
/// the very end opens no further line, and the empty text has none.
int CountTextLines(const QString &text);

} // namespace qj::office
