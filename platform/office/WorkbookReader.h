#pragma once
// A workbook of either kind, told apart by its content (a zip or an OLE2 compound file), not by
// the file name's extension.
#include "platform/office/SheetCells.h"

#include <QByteArray>

namespace qj::office {

/// The cells of the workbook's sheet (readXlsx or readXls). Throws ReadError, also for a file
/// that is neither kind.
SheetCells readWorkbook(const QByteArray &bytes);

} // namespace qj::office
