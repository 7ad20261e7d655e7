#pragma once
// Workbooks of older spreadsheet programs (.xls: BIFF records in an OLE2 compound file), read
// with libfreexl.
#include "platform/office/SheetCells.h"

#include <QByteArray>

namespace qj::office {

/// The cells of the workbook's first sheet as texts, written as readXlsx writes them (dates
/// "yyyy-MM-dd", numbers to 15 significant digits). Throws ReadError when the file is no
/// workbook, is damaged or is protected by a password.
SheetCells readXls(const QByteArray &bytes);

} // namespace qj::office
