#pragma once
// A workbook of either kind, told apart by its content (a zip or an OLE2 compound file), not by
// the file name's extension.
#include "platform/office/SheetCells.h"

#include <QByteArray>

namespace qj::office {

class ReadProgress;

/// The cells of the workbook's sheet (readXlsx or readXls). Throws ReadError, also for a file
/// that is neither kind; with a progress, counts there and stops when asked (ReadCancelled).
SheetCells readWorkbook(const QByteArray &bytes, ReadProgress *progress = nullptr);

} // namespace qj::office
