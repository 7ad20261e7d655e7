#pragma once
// The grid printer's RTF export: the grid's shown columns and the dataset's rows as tables in a
// word-processor document (code page 936), cut into span pages (columns that do not fit the
// paper's width continue on further pages, the fixed columns repeated) and printed pages (the
// rows-per-page estimate), each page with the page head lines, titles, grid head lines and
// title row of the grid printer's settings.
#include <QByteArray>
#include <QString>

#include <stdexcept>

class TXJCustomDBGrid;

namespace qj::gridprint {

class TPrintCustomGrid;

/// The file could not be made or written; the text names it.
class TRTFExportError : public std::runtime_error {
public:
    explicit TRTFExportError(const QString &text)
        : std::runtime_error(text.toStdString())
        , m_text(text)
    {
    }
    QString text() const { return m_text; }

private:
    QString m_text;
};

/// A text as RTF text in code page 936: "\", "{" and "}" take a backslash and every byte of a
/// double-byte character is written as \'hh, so a trail byte that reads as "\" or a brace
/// cannot end a word or a group.
QByteArray rtfText(const QString &text);

/// A text fitted to a cell of `chars` single-byte places: right-aligned texts get blanks before
/// them up to one place short of the cell, centred texts half the room; left-aligned texts and
/// texts as long as the cell or longer stay as they are (nothing is cut, so no double-byte
/// character is split).
QString fitToCell(const QString &text, int chars, Qt::Alignment alignment);

/// Writes the document. Nothing is written without a grid or without an open dataset. The
/// file is written under a temporary name and takes its place only when complete, so a failure
/// leaves any older file as it was; the failure throws TRTFExportError naming the file. The
/// dataset's controls are quiet while it runs (and hear again afterwards, failure or not); it
/// ends on its first record. The printer's grid head and foot panels become its expression
/// lines; a FixedCols above the number of columns becomes 0.
void ExportGridRTF(TPrintCustomGrid &printer, TXJCustomDBGrid *grid, const QString &fileName);

} // namespace qj::gridprint
