#pragma once
// "数据输出" to Word: a data grid's shown columns and every record as one table of a new
// word-processor document (.docx) in the user's documents folder, opened in the desktop's word
// processor.
#include <QString>

class TXJCustomDBGrid;

/// Writes the title paragraph (when given), the table (the caption row first, repeated on every
/// page, then one row per record; Yes/No as "是"/"否") and the footer paragraph (when given)
/// into a new document named after the grid's window and the time, then opens it. True when it
/// was written and opened; "WORD没有正确安装！" and false when no program opens it (the file
/// stays); a failed write is reported and gives false. The dataset ends on its last record.
bool ExportGridToWord(TXJCustomDBGrid *grid, const QString &title = {}, const QString &footer = {});

/// The document alone, written to path (replacing a file there); throws OfficeError.
void WriteGridDocument(TXJCustomDBGrid *grid, const QString &path, const QString &title = {},
                       const QString &footer = {});
