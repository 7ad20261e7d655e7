#pragma once
// Workbooks of today's spreadsheet programs (.xlsx: a zip of XML parts), read with minizip and
// QXmlStreamReader, no spreadsheet program needed.
#include "platform/office/SheetCells.h"

#include <QByteArray>

namespace qj::office {

class ReadProgress;

/// The largest part of a workbook that is unpacked; a larger one is refused rather than let a
/// small file fill the memory.
constexpr qint64 MaxWorkbookPartSize = 200LL * 1024 * 1024;

/// The cells of the sheet that was active when the workbook was saved, as texts: shared and
/// inline strings (phonetic guides left out, _xHHHH_ escapes undone), dates and times by their
/// number format as "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss" (1900 and 1904 date systems),
/// numbers to 15 significant digits, TRUE/FALSE, error codes, and a formula's saved value.
/// Throws ReadError naming the part or cell: not a zip, no workbook, a missing sheet, bad XML,
/// a document type definition, a cell beyond XFD1048576, a part over MaxWorkbookPartSize.
/// With a progress, counts its steps there (the strings' and the sheet's parts unpacked and read)
/// and throws ReadCancelled at the first step after a stop was asked for.
SheetCells readXlsx(const QByteArray &bytes, qint64 maxPartSize = MaxWorkbookPartSize,
                    ReadProgress *progress = nullptr);

} // namespace qj::office
